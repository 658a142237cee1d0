/*
 * Runs the opening of the shared bases as the work of a wait window. OuvertureCommun starts the
 * window, which calls back OuvertureCommunSurTraitement, where the general commons come first and
 * the applications in FAppli decide what follows. The firm, collaborator and applications have to
 * be set before the run, since the callback reads them from the object.
 */
#include "U_UtilsGestion_OuvrirCommun.h"

#include "U_DataModuleBDDGuideRev.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_InitBDD.h"

TAttenteOuvrirCommun::TAttenteOuvrirCommun()
    : AttenteOuvrirCommun(QStringLiteral("AttenteOuvrirCommun"))
{
    // The callback holds this, so the object has to stay in place while the window can run.
    AttenteOuvrirCommun.SurTraitement = [this](TAttente*) { OuvertureCommunSurTraitement(); };
}

void TAttenteOuvrirCommun::OuvertureCommun()
{
    AttenteOuvrirCommun.Executer();
}

void TAttenteOuvrirCommun::OuvertureCommunSurTraitement()
{
    // The commons bases opened here share one schema and one description on a server: the first
    // one's schema check serves the others.
    const TSchemasVerifiesOuverture schemas;
    TAttente& attente = AttenteOuvrirCommun;
    attente.SetTitre(QStringLiteral("Patientez..."));
    attente.SetTexte(QStringLiteral("Ouverture des communs..."));
    ModuleCommun().OuvrirCommunGeneral(FCabinet, FCollab, FAppli, attente);
    // Each of the four applications needs the accounting commons; only aPlaq and aORI add a base
    // of their own after it.
    if (FAppli.Contient(aCompta) || FAppli.Contient(aImmo) || FAppli.Contient(aPlaq) || FAppli.Contient(aORI)) {
        attente.SetTexte(QStringLiteral("Ouverture des communs (%1)...")
                             .arg(ModuleCommun().ModeAccesClient() ? QStringLiteral("Bizvane") : QStringLiteral("Ledvane")));
        ModuleCompta().OuvrirCommun(false);
        if (FAppli.Contient(aPlaq)) {
            attente.SetTexte(QStringLiteral("Ouverture des résidents (plaquette)..."));
            DataModuleBDDPlaq().OuvrirCommun(false);
        }
        if (FAppli.Contient(aORI))
            DataModuleBDDGuideRev().OuvrirCommun();
    }
    if (FAppli.Contient(aPaie)) {
        attente.SetTexte(QStringLiteral("Ouverture des communs (Payvane)..."));
        ModulePaie().OuvrirCommun(&attente);
    }
}
