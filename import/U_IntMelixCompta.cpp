#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_DossierImportation.h"
#include "U_ZUBLog.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBTable.h"

TImportationComptaMelix::TImportationComptaMelix() : FDossier(std::make_unique<TDossierImportation>())
{
    SetDossierCourant(FDossier.get());
    for (TStringList* liste : {&ListeUnite, &ListeBanques, &ListeSecAna, &ListeRegroupements, &FListeDocGed})
        liste->SetSorted(true);
    FPertesDebut = PertesStockageDossier();
}

IPertesStockage* TImportationComptaMelix::StockageDossier()
{
    return dynamic_cast<IPertesStockage*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur());
}

quint64 TImportationComptaMelix::PertesStockageDossier()
{
    IPertesStockage* stockage = StockageDossier();
    return stockage ? stockage->PertesStockage() : 0;
}

// A transaction the storage undid by itself (the server's session lost, a dossier file on a full
// or failing disk) takes with it what the import had written in it, and what follows would run
// without it: the dossier's import stops whole, left for the next run of the file, and none of
// its lines is refused for it. Told as such whatever statement met it. So does a server that kept
// a statement waiting past its limit on another program's work: the entry is right, and the file
// goes on only once it can be written.
QString TImportationComptaMelix::PerteStockage(const std::exception* Erreur)
{
    const auto* perte = dynamic_cast<const TZUBDALTransactionPerdue*>(Erreur);
    const auto* attente = dynamic_cast<const TZUBDALAttenteDepassee*>(Erreur);
    if (!perte && !attente && PertesStockageDossier() == FPertesDebut)
        return QString();
    const IPertesStockage* stockage = StockageDossier();
    QString cause = stockage && !attente ? stockage->MessagePerteStockage() : QString();
    if (cause.isEmpty() && (perte || attente))
        cause = static_cast<const TZUBDALException*>(Erreur)->Message();
    // Said the same in the window and in a command's log: the file run again, whichever way.
    return QStringLiteral("La base du dossier n'a pas pu être écrite : %1 Le dossier est laissé pour une reprise : une fois "
                          "le problème réglé, relancez l'import de ce fichier, il le reprendra.")
        .arg(cause);
}

// An import cut short by an error: the whole entries the open group holds stay written.
TImportationComptaMelix::~TImportationComptaMelix()
{
    try {
        FermerGroupeEcritures();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Écriture du dernier groupe d'écritures : ") + MessageException(e));
    }
}

void TImportationComptaMelix::AjouterCompteRendu(const QString& Texte)
{
    (FErreurs ? *FErreurs : FormIntErreursComptaMelix).Add(Texte);
}

void TImportationComptaMelix::RecupererLigne(QString& Ligne)
{
    if (Ligne.isEmpty())
        return;
    if (!Ligne.startsWith(u'O') && !Observation.isEmpty())
        EcrireObservation();
    switch (Ligne.at(0).unicode()) {
    case u'1':
        ErreurEcrJnlBoque = false;
        EcritureSupANp1 = false;
        NbLigIN = 0;
        break;
    case u'2':
        ImporterEcriture(Ligne, false);
        break;
    case u'H':
        ImporterEcriture(Ligne, true);
        break;
    case u'5':
        SupprimerEcrituresReference(Ligne);
        break;
    case u'6':
        ImporterDossier(Ligne);
        break;
    case u'B':
        ImporterBanqueDossier(Ligne);
        break;
    case u'I':
        ImporterBanqueTiers(Ligne);
        break;
    case u'O':
        AjouterObservation(Ligne);
        break;
    case u'Q':
        ImporterUnite(Ligne);
        break;
    case u'R':
        ImporterRegroupement(Ligne);
        break;
    case u'T':
        ImporterTiers(Ligne);
        break;
    default:
        // First-pass records, sub-records met outside their entry and "3": nothing to do.
        break;
    }
}
