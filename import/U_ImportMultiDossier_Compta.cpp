// The default import of one dossier's file: the accounting interface import.
#include "U_ImportMultiDossier.h"

#include "EGestion.h"
#include "U_IntMelixCompta.h"

bool ImporterFichierCompta(const QString& Fichier, const TOrigineLignes& Origine, TStringList& Rapport,
                           bool EffacementMouvements, TAttente*)
{
    QString echec;
    bool refuse = false;
    {
        TImportationComptaMelix import;
        import.SetRAZ(true);
        import.SetFichier(Fichier);
        import.SetErreurs(&Rapport);
        import.SetOrigineLignes(Origine);
        import.SetEffacementMouvements(EffacementMouvements);
        import.Executer();
        echec = import.Echec();
        refuse = import.Refuse();
    }
    if (!echec.isEmpty())
        throw EGestion(echec);
    return !refuse;
}
