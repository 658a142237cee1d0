#include "U_PossedeZUBPaie.h"

#include "D_BDDCommun.h"
#include "U_UqaClientPaie.h"
#include "U_ZUBDossier.h"
#include "U_ZUBOutils.h"

bool PossedeZUBPaiePlateforme(const QString& CodeAdr)
{
    const QString cabinet = TUqaClientZUBPaie::GetCodeCabinet(CodeAdr);
    if (CodeAdr.isEmpty() || cabinet.isEmpty()) return false;
    const std::unique_ptr<TUqaClientZUBPaie> paie = TUqaClientZUBPaie::Instancier();
    const std::unique_ptr<ZUBPaieParametres> parametres = paie->RecupererParametres(cabinet);
    if (!parametres || parametres->AdresseServeurDossiers.isEmpty()) return false;
    const std::unique_ptr<TZUBOutils> outils = TZUBOutils::Creer();
    if (!outils) return false;
    const TZUBConnexionSysteme compte = DataModuleBDDCommun().CompteSysteme();
    if (!outils->ConnectMaintenance(compte.Login, compte.Password, parametres->AdresseServeurDossiers)) return false;
    return outils->BaseExiste(QStringLiteral("paie_") + CodeAdr.toLower());
}

void InstallerPossedeZUBPaie()
{
    ZUBDossier::DefinirPossedeZUBPaie(PossedeZUBPaiePlateforme);
}
