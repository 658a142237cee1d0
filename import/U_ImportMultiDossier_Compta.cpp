// The default import of one dossier's file: the accounting interface import.
#include "U_ImportMultiDossier.h"

#include "EGestion.h"
#include "U_IntMelixCompta.h"

#include <utility>

namespace {

bool Importer(const QString& Fichier, TOrigineLignes Origine, TStringList& Rapport, bool EffacementMouvements,
              TAttente* Attente, TBilanFichier& Bilan, TChronoImport* Chrono)
{
    QString echec;
    bool arrete = false;
    bool annule = false;
    bool refuse = false;
    {
        TImportationComptaMelix import;
        import.SetRAZ(true);
        import.SetFichier(Fichier);
        import.SetErreurs(&Rapport);
        import.SetNumeroImport(Origine.NumeroImport);
        import.SetOrigineLignes(std::move(Origine));
        import.SetEffacementMouvements(EffacementMouvements);
        import.SetChrono(Chrono);
        import.SetAttenteAppelant(Attente);
        import.Executer();
        Bilan.LignesRefusees = import.LignesRefusees();
        Bilan.ComptesRenommes = import.ComptesRenommes();
        Bilan.LignesDeplacees = import.LignesDeplacees();
        echec = import.Echec();
        arrete = import.ArreteParLeSysteme();
        annule = import.AnnuleParLUtilisateur();
        refuse = import.Refuse();
    }
    if (arrete)
        throw EImportArreteParLeSysteme(echec);
    if (annule)
        throw EImportAnnuleParLUtilisateur(echec);
    if (!echec.isEmpty())
        throw EGestion(echec);
    return !refuse;
}

} // namespace

bool ImporterFichierCompta(const QString& Fichier, TOrigineLignes Origine, TStringList& Rapport,
                           bool EffacementMouvements, TAttente* Attente, TBilanFichier& Bilan)
{
    return Importer(Fichier, std::move(Origine), Rapport, EffacementMouvements, Attente, Bilan, nullptr);
}

TImporterFichier ImportComptaChronometre(TChronoImport* Chrono)
{
    return [Chrono](const QString& Fichier, TOrigineLignes Origine, TStringList& Rapport, bool EffacementMouvements,
                    TAttente* Attente, TBilanFichier& Bilan) {
        return Importer(Fichier, std::move(Origine), Rapport, EffacementMouvements, Attente, Bilan, Chrono);
    };
}
