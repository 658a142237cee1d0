// The default import of one dossier's file: the accounting interface import.
#include "U_ImportMultiDossier.h"

#include "U_IntMelixCompta.h"

void ImporterFichierCompta(const QString& Fichier, TStringList& Rapport, bool EffacementMouvements, TAttente*)
{
    TImportationComptaMelix import;
    import.SetRAZ(true);
    import.SetFichier(Fichier);
    import.SetErreurs(&Rapport);
    import.SetEffacementMouvements(EffacementMouvements);
    import.Executer();
}
