/*
 * Finds out whether a payroll base exists by going from address code to firm, from firm to payroll
 * parameters, then to the dossiers server named there. Each step needs the one before, and the
 * first empty result ends the search with false.
 */
#include "U_PossedeZUBPaie.h"

#include "U_ModulesDonnees.h"
#include "U_UqaClientPaie.h"
#include "U_ZUBDossier.h"
#include "U_ZUBOutils.h"

bool PossedeZUBPaiePlateforme(const QString& CodeAdr)
{
    const QString cabinet = TUqaClientZUBPaie::GetCodeCabinet(CodeAdr);
    if (CodeAdr.isEmpty() || cabinet.isEmpty()) return false;
    const std::unique_ptr<TUqaClientZUBPaie> paie = TUqaClientZUBPaie::Instancier();
    return PossedeZUBPaieCabinet(CodeAdr, cabinet, *paie);
}

bool PossedeZUBPaieCabinet(const QString& CodeAdr, const QString& CodeCabinet, TUqaClientBaseZUBPaie& Paie)
{
    const std::unique_ptr<ZUBPaieParametres> parametres = Paie.RecupererParametres(CodeCabinet);
    if (!parametres || parametres->AdresseServeurDossiers.isEmpty()) return false;
    const std::unique_ptr<TZUBOutils> outils = TZUBOutils::Creer();
    if (!outils) return false;
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    // The base can only be looked up once this connection is open on the firm's own server.
    if (!outils->ConnectMaintenance(login, motDePasse, parametres->AdresseServeurDossiers)) return false;
    // Address code AB12 looks for the base paie_ab12.
    return outils->BaseExiste(QStringLiteral("paie_") + CodeAdr.toLower());
}

void InstallerPossedeZUBPaie()
{
    ZUBDossier::DefinirPossedeZUBPaie(PossedeZUBPaiePlateforme);
}
