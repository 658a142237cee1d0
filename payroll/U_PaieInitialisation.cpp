/*
 * Connects the payroll to the rest of the program through two adapters that keep no state of their
 * own and forward to the payroll data module. One answers questions about the payroll year and
 * periods, the other opens and closes dossiers and commons. InitialiserPaie registers both and
 * hands over their ownership, along with the upgrade steps and the routine that frees the data
 * module. A tool can then open a firm and shut everything down again in one call.
 */
#include "U_PaieInitialisation.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "D_BDDPaie.h"
#include "U_CodeCabinetDossier.h"
#include "U_FinProgramme.h"
#include "U_MajPaieEtapes.h"
#include "U_ModulesApplications.h"
#include "U_ModulesDonnees.h"
#include "U_OuvertureDossier.h"
#include "U_OuvrirCabinet.h"
#include "U_Paie.h"
#include "U_UtilsGestion_Acces.h"

#include <memory>

namespace {

class TModulePaieDonnees : public TModulePaie {
public:
    int Millesime() const override { return MillesimePaieEnCours(); }
    void BornesPeriode(int Millesime, int Periode, TDateTime& Debut, TDateTime& Fin) const override
    {
        const TPeriode periode = TPeriodesDePaie::PeriodeToBornes(Periode, Millesime);
        Debut = periode.Deb;
        Fin = periode.Fin;
    }
    void OuvrirCommun(TAttente* Attente) override { DataModuleBDDPaie().OuvrirCommun(Attente); }
};

class TApplicationPaie : public TModuleApplication {
public:
    // A dossier opened without a year chosen opens its latest one.
    bool OuvrirDossier(const QString& DosCode, bool Script, bool, bool LeverErreurSiPasOuvert,
                       bool VerifierReparerCompacterSiBesoin) override
    {
        // A Millesime of 0 stands for no year chosen. The year must be settled before the opening
        // below, and one already set is kept.
        TDataModuleBDDPaie& module = DataModuleBDDPaie();
        if (module.Millesime == 0) module.Millesime = DernierMillesimeDossierPaie(CodeCabinetDossier(CodeCabinet(), DosCode));
        return module.OuvrirDossier(DosCode, Script, LeverErreurSiPasOuvert, VerifierReparerCompacterSiBesoin);
    }
    void FermerDossier(bool) override
    {
        // The existence test comes first so that a close asks for the data module when there is
        // one already.
        if (DataModuleBDDPaieExiste()) DataModuleBDDPaie().FermerDossier();
    }
    void FermerCommun() override
    {
        if (DataModuleBDDPaieExiste()) DataModuleBDDPaie().FermerCommun();
    }
};

} // namespace

bool OuvrirEtFermerCabinetPaie()
{
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aPaie};
    if (!ouverture.Executer()) return false;
    // Errors met while shutting down are thrown, one per line, so they are not mistaken for the
    // false of a firm that did not open.
    if (const QStringList erreurs = TerminerProgramme(); !erreurs.isEmpty()) throw EGestion(erreurs.join(u'\n'));
    return true;
}

void InitialiserPaie()
{
    EnregistrerEtapesPaie();
    DefinirModulePaie(std::make_unique<TModulePaieDonnees>());
    DefinirModuleApplication(aPaie, std::make_unique<TApplicationPaie>());
    EnregistrerLiberationModule(QStringLiteral("Paie"), LibererDataModuleBDDPaie);
}
