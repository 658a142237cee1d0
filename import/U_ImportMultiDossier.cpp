#include "U_ImportMultiDossier.h"

#include "CheminWindows.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "TAttente.h"
#include "U_Appli.h"
#include "U_BilansMiseAJour.h"
#include "U_ConseilsImport.h"
#include "U_DecoupageMultiDossier.h"
#include "U_OuvertureDossier.h"
#include "U_ReperesDossier.h"
#include "U_RepriseImport.h"
#include "U_UtilsGestion_Acces.h"
#include "U_VerrouDossierImport.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace {

const TAppli AppliDossier{aCompta, aImmo, aPlaq};

// The path with its extension (the text after the last dot of the name) replaced by Extension.
QString ChangerExtension(const QString& Chemin, const QString& Extension)
{
    const QFileInfo info(Chemin);
    const QString nom = info.fileName();
    const qsizetype point = nom.lastIndexOf(u'.');
    return info.dir().filePath((point > 0 ? nom.left(point) : nom) + Extension);
}

// The line numbers, ascending, with runs of following numbers written "9 à 12": "4, 9 à 12".
QString DecrireLignes(QVector<int> Lignes)
{
    Lignes.removeAll(0);
    std::sort(Lignes.begin(), Lignes.end());
    QStringList parties;
    for (qsizetype i = 0; i < Lignes.size();) {
        qsizetype j = i;
        while (j + 1 < Lignes.size() && Lignes[j + 1] <= Lignes[j] + 1) ++j;
        parties << (Lignes[j] == Lignes[i] ? QString::number(Lignes[i])
                                            : QStringLiteral("%1 à %2").arg(QString::number(Lignes[i]), QString::number(Lignes[j])));
        i = j + 1;
    }
    return parties.join(QStringLiteral(", "));
}

} // namespace

TRapportLog::TRapportLog(const QString& FichierLog) : FLog(std::make_unique<TZUBLogHorodatage>(FichierLog))
{
    // The timestamped log loses a line it cannot write and goes on; but this log is the run's only
    // report: a run that cannot write it would import, refuse lines and end on success with none
    // of it told.
    QFile log(CheminWindows::VersLocal(FichierLog));
    if (!log.open(QIODevice::Append))
        throw EInOutError(QStringLiteral("Le fichier log \"%1\" ne peut pas être écrit (%2) : aucun fichier n'a été importé.")
                              .arg(FichierLog, log.errorString()));
}

TRapportLog::~TRapportLog() = default;

void TRapportLog::Ajouter(const QString& Ligne)
{
    FLog->Ecrire(Ligne);
}

int TRapportLog::LignesPerdues() const
{
    return FLog->LignesPerdues();
}

TImportMultiDossier::TImportMultiDossier(IRapportImport& Rapport, const QString& RepTemporaire)
    : AttenteVerrou(TVerrouDossierImport::AttenteParDefaut()), FRapport(Rapport), FRepTemporaire(RepTemporaire)
{
}

TImportMultiDossier::~TImportMultiDossier() = default;

void TImportMultiDossier::Executer(const QString& FichierEntrees)
{
    FCodeSortie = SortieIntegre;
    FNonIntegres.clear();
    FAReprendre.clear();
    FSauvegarde.clear();
    FRapport.Vider();
    FBilan = {};
    FDuree.start();
    FDebut = QDateTime::currentDateTime();
    try {
        ExecuterTraitement(FichierEntrees);
    } catch (const EArretApplication& e) {
        FCodeSortie = e.CodeSortie();
        throw;
    } catch (const EAbort&) {
        FCodeSortie = SortieErreur;
        Conclure();
        throw;
    } catch (const std::exception& e) {
        FCodeSortie = SortieErreur;
        FRapport.Ajouter(QStringLiteral("*** Traitement interrompu : %1 ***").arg(MessageException(e)));
        Conclure();
        throw;
    }
    if (!FNonIntegres.isEmpty()) FCodeSortie = SortieErreur;
    Conclure();
}

// The run's closing line: its dossiers and lines counted, where the entries file went, its date and
// duration.
void TImportMultiDossier::Conclure()
{
    const auto somme = [this](const QStringList& Dossiers) {
        int lignes = 0;
        for (const QString& dossier : Dossiers) lignes += FBilan.Lignes.value(dossier);
        return lignes;
    };
    QStringList refuses = FNonIntegres;
    for (const QString& dossier : std::as_const(FAReprendre)) refuses.removeOne(dossier);
    int importees = 0, refusees = somme(refuses), renommes = 0, coupes = 0;
    for (const QString& dossier : std::as_const(FBilan.Integres)) {
        // A dossier's errors may name more than its lines (an error of its end pass): never more
        // lines refused than it had, never fewer than none imported.
        const int lignes = FBilan.Lignes.value(dossier);
        const int refuseesDossier = std::clamp(FBilan.Refusees.value(dossier), 0, lignes);
        importees += lignes - refuseesDossier;
        refusees += refuseesDossier;
        renommes += FBilan.ComptesRenommes.value(dossier);
        coupes += FBilan.JournauxCoupes.value(dossier);
    }
    QString dossiers = QStringLiteral("%1 dossier(s) intégré(s)").arg(FBilan.Integres.size());
    if (!FBilan.DejaIntegres.isEmpty())
        dossiers += QStringLiteral(", %1 déjà intégré(s) par une exécution précédente").arg(FBilan.DejaIntegres.size());
    dossiers += QStringLiteral(", %1 laissé(s) pour une reprise, %2 refusé(s)").arg(QString::number(FAReprendre.size()), QString::number(refuses.size()));
    QString lignes = QStringLiteral("%1 ligne(s) importée(s), %2 refusée(s)").arg(QString::number(importees), QString::number(refusees));
    if (const int enAttente = somme(FAReprendre); enAttente > 0)
        lignes += QStringLiteral(", %1 en attente de reprise").arg(enAttente);
    // Values the import changed are counted where a reader of the last line only sees them.
    if (renommes > 0)
        lignes += QStringLiteral(", %1 compte(s) renommé(s) en 471").arg(renommes);
    if (coupes > 0)
        lignes += QStringLiteral(", %1 code(s) journal coupé(s) à 4 caractères").arg(coupes);
    const QString entrees = FSauvegarde.isEmpty() ? QStringLiteral("fichier d'entrées conservé sous son nom")
                                                  : QStringLiteral("fichier d'entrées renommé \"%1\"").arg(FSauvegarde);
    const qint64 secondes = FDuree.elapsed() / 1000;
    const QString duree = QStringLiteral("%1:%2:%3")
                              .arg(secondes / 3600, 2, 10, QChar(u'0'))
                              .arg(secondes / 60 % 60, 2, 10, QChar(u'0'))
                              .arg(secondes % 60, 2, 10, QChar(u'0'));
    FRapport.Ajouter(QString(100, u'='));
    // The run's date, which a report printed from the window would not show otherwise.
    const QString lancement = FDebut.toString(QStringLiteral("'lancé le 'dd/MM/yyyy' à 'hh:mm:ss"));
    FRapport.Ajouter(
        QStringLiteral("*** Fin du traitement : %1 ; %2 ; %3 ; %4 ; durée %5 ***").arg(dossiers, lignes, entrees, lancement, duree));
}

void TImportMultiDossier::ExecuterTraitement(const QString& FichierEntrees)
{
    if (AbandonnerReprise) {
        Abandonner(FichierEntrees);
        return;
    }
    const QString codeCabinet = CodeCabinet();
    FReprise = std::make_unique<TRepriseImport>(FRepTemporaire, TDecoupageMultiDossier::CodeCabinetFichier(codeCabinet), FichierEntrees);
    TDecoupageMultiDossier decoupage(FReprise->Repertoire(), codeCabinet);
    decoupage.Rapporter = [this](const QString& Ligne) { FRapport.Ajouter(Ligne); };
    decoupage.Attente = Attente;
    decoupage.DefinirCodesDossiers(CodesDossiersCabinet());
    {
        const TMesurePhase mesure(Chrono, TPhaseImport::Decoupage);
        try {
            decoupage.Executer(FichierEntrees);
        } catch (...) {
            // A new run stopped before touching any dossier (a bad line) leaves nothing to resume:
            // its folder goes with its record and lock.
            if (!FReprise->Reprise())
                FReprise->Terminer();
            throw;
        }
    }
    VerifierAvantDossiers(FichierEntrees, decoupage.SLListeIN());
    if (EffacementMouvements) FReprise->NoterEffacementMouvements();
    for (const QString& avertissement : FReprise->Avertissements()) FRapport.Ajouter(avertissement);
    if (FReprise->Reprise())
        FRapport.Ajouter(QStringLiteral("Reprise d'une exécution précédente interrompue de ce fichier"));

    QStringList fichiers;
    const QString nomEntrees = QFileInfo(CheminWindows::VersLocal(FichierEntrees)).fileName();
    const TStringList& liste = decoupage.SLListeIN();
    for (int i = 0; i < liste.Count(); ++i) {
        const QString item = liste.Strings(i);
        const qsizetype separateur = item.lastIndexOf(u';');
        const QString fichier = item.left(separateur);
        fichiers << fichier;
        const QString dossier = item.mid(separateur + 1);
        const TOrigineLignes origine{nomEntrees, decoupage.LignesSource(fichier), FReprise->Numero()};
        FBilan.Lignes[dossier] += int(origine.Lignes.size() - origine.Lignes.count(0));
        if (Annulee()) {
            LaisserPourReprise(dossier, origine);
            continue;
        }
        FLibellesModifies = decoupage.LibellesModifies(dossier);
        FJournauxCoupes = decoupage.JournauxCoupes(dossier);
        FBilan.JournauxCoupes[dossier] = decoupage.NombreJournauxCoupes(dossier);
        if (Attente)
            Attente->SetEntete(QStringLiteral("Dossier \"%1\" (%2/%3)").arg(dossier, QString::number(i + 1), QString::number(liste.Count())));
        TraiterFichier(fichier, dossier, origine);
    }
    if (Attente)
        Attente->SetEntete(QString());
    SupprimerFichiersInterface(fichiers);
    // While a dossier is left for a rerun, the file and the record stay for it; a run that wrote
    // into no dossier leaves nothing to resume nor to guard: its rerun is a new run.
    if (FAReprendre.isEmpty() && InchangeDepuisLaLecture() && MettreDeCote())
        FReprise->Terminer();
    else if (!FReprise->AEcrit())
        FReprise->Terminer();
    FReprise.reset();
}

// Before any dossier, the run is held back when the file split is not the content the record was
// made for (a file still being written when the run began: a rerun of the whole file would import
// its first lines a second time), or when a stopped run of another file wrote into one of this
// file's dossiers (importing them now would import that run's lines twice or leave the dossier it
// was cutting half-written). The interface files just written go, and a new run's folder too.
void TImportMultiDossier::VerifierAvantDossiers(const QString& FichierEntrees, const TStringList& ListeIN)
{
    QStringList fichiers, dossiers;
    for (int i = 0; i < ListeIN.Count(); ++i) {
        const QString item = ListeIN.Strings(i);
        const qsizetype separateur = item.lastIndexOf(u';');
        fichiers << item.left(separateur);
        dossiers << item.mid(separateur + 1);
    }
    try {
        if (TRepriseImport::Empreinte(CheminWindows::VersLocal(FichierEntrees)) != FReprise->EmpreinteFichier())
            throw EInOutError(QStringLiteral("Le fichier \"%1\" a été modifié pendant sa lecture (il était peut-être encore en "
                                             "cours d'écriture) : il n'a pas été importé et aucun dossier n'a été modifié. "
                                             "Relancez l'import une fois le fichier complet.")
                                  .arg(FichierEntrees));
        FReprise->VerifierDossiersEnAttente(dossiers);
        VerifierDejaImporte(FichierEntrees);
    } catch (...) {
        SupprimerFichiersInterface(fichiers);
        if (!FReprise->Reprise())
            FReprise->Terminer();
        throw;
    }
}

// A content a finished run integrated (the same export saved twice, a colleague's rerun, a copy
// of a file set aside) would import every line a second time: it is refused while a dossier still
// holds that run's entries, found by the number they carry. Deleting the movements lets it in:
// asked for this run, or done in the dossiers beforehand. A dossier that cannot be looked at (held
// by another program, not opened) is held as the run left it, and the message says so rather than
// send the user to delete entries that may be gone already.
void TImportMultiDossier::VerifierDejaImporte(const QString& FichierEntrees)
{
    const auto& terminee = FReprise->Terminee();
    if (!terminee || EffacementMouvements) return;
    const QStringList cabinet = CodesDossiersCabinet();
    QStringList tenus;
    QStringList illisibles;
    for (const QString& dossier : terminee->Integres) {
        if (!cabinet.contains(dossier)) continue;
        const std::optional<bool> tient = TientEcritures(dossier, terminee->Numero);
        if (!tient)
            illisibles << u'"' + dossier + u'"';
        else if (*tient)
            tenus << u'"' + dossier + u'"';
    }
    if (tenus.isEmpty() && illisibles.isEmpty()) return;
    const QString encore = tenus.isEmpty() ? QString()
                                           : QStringLiteral(" et ses écritures sont encore dans les dossiers %1")
                                                 .arg(tenus.join(QStringLiteral(", ")));
    const QString nonLus = illisibles.isEmpty()
                               ? QString()
                               : QStringLiteral(" ; les dossiers %1 n'ont pas pu être ouverts pour vérifier si elles y sont "
                                                "encore (voir le journal) : relancez l'import quand ils sont accessibles")
                                     .arg(illisibles.join(QStringLiteral(", ")));
    throw EFichierDejaImporte(
        QStringLiteral("Le fichier \"%1\" a déjà été importé : l'import du fichier \"%2\", de même contenu, commencé le %3, "
                       "s'est terminé%4%5. Il n'a pas été importé et aucun dossier n'a été modifié. Pour l'importer à nouveau, "
                       "supprimez d'abord les mouvements de ces dossiers (« Supprimer les mouvements existants avant import "
                       "sur l'exercice N et N+1 » dans la fenêtre de l'import), puis relancez-le.")
            .arg(FichierEntrees, terminee->Fichier, terminee->Debut.toString(QStringLiteral("dd/MM/yyyy à HH:mm")), encore,
                 nonLus));
}

// Whether the dossier holds entries of run Numero; nothing when it cannot be looked at (its lock
// held by another program, the dossier not opened, the count refused).
std::optional<bool> TImportMultiDossier::TientEcritures(const QString& CodeDossier, qint32 Numero)
{
    FermerDossierImporte();
    FVerrou = TVerrouDossierImport::Prendre(CodeCabinet(), CodeDossier, AttenteVerrou, [this] { return Annulee(); });
    if (!FVerrou) {
        ZUBLog::Signaler(QStringLiteral("Le dossier \"%1\" est importé par un autre programme : les écritures de l'import %2 "
                                        "n'y ont pas été cherchées.")
                             .arg(CodeDossier, QString::number(Numero)));
        return std::nullopt;
    }
    std::optional<bool> tient;
    try {
        {
            const TMesurePhase mesure(Chrono, TPhaseImport::Ouverture);
            OuvrirDossier(CodeDossier, AppliDossier, true, true, true, true, true);
        }
        TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
        qint64 ecritures = 0;
        for (const QString& table : {QStringLiteral("ECRITURE WHERE ECR_IMPORT"), QStringLiteral("HISTO_ECRITURE WHERE HE_IMPORT")})
            ecritures += ZUBBdd::CreerRequete(base, QStringLiteral("SELECT COUNT(*) FROM %1 = %2").arg(table, QString::number(Numero)),
                                              true)
                             ->Fields(0)
                             .AsLargeInt();
        tient = ecritures > 0;
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Lecture des écritures de l'import %1 dans le dossier \"%2\" : %3")
                             .arg(QString::number(Numero), CodeDossier, MessageException(e)));
    }
    FermerDossierImporte();
    return tient;
}

void TImportMultiDossier::Tirets()
{
    FRapport.Ajouter(QString(100, u'-'));
}

void TImportMultiDossier::RapportDossier(const QString& CodeDossier)
{
    Tirets();
    FRapport.Ajouter(QStringLiteral("Rapport intégration dans le dossier \"%1\" : ").arg(CodeDossier));
    for (const QString& ligne : FLignesReprise) FRapport.Ajouter(ligne);
    for (const QString& bilan : FBilansMiseAJour) FRapport.Ajouter(bilan);
    for (int i = 0; i < FSLListeRapportIN.Count(); ++i) FRapport.Ajouter(FSLListeRapportIN.Strings(i));
    if (FLibellesModifies > 0)
        FRapport.Ajouter(QStringLiteral("%1 libellé(s) modifié(s) : les caractères que le fichier d'interface ne peut pas "
                                        "contenir ont été remplacés par leur forme simple (« Œ » par « OE », « – » par "
                                        "« - », « ’ » par « ' ») et les caractères de contrôle retirés.")
                             .arg(FLibellesModifies));
    for (const QString& journal : std::as_const(FJournauxCoupes)) FRapport.Ajouter(journal);
}

void TImportMultiDossier::TraiterFichier(const QString& Fichier, const QString& CodeDossier, const TOrigineLignes& Origine)
{
    FSLListeRapportIN.Clear();
    FBilansMiseAJour.clear();
    FLignesReprise.clear();
    if (FReprise->Integre(CodeDossier)) {
        FBilan.DejaIntegres << CodeDossier;
        Tirets();
        FRapport.Ajouter(QStringLiteral("Le dossier \"%1\" a déjà été intégré lors d'une exécution précédente interrompue.")
                             .arg(CodeDossier));
        return;
    }
    if (!ZUBFichier::Existe(CheminWindows::VersLocal(Fichier))) {
        Tirets();
        FRapport.Ajouter(QStringLiteral("Le fichier \"%1\" n'existe pas !").arg(Fichier));
        LaisserDossier(CodeDossier);
        return;
    }
    FermerDossierImporte();
    if (QString conseil; !DossierImportable(CodeDossier, conseil)) {
        RapporterLignesNonImportees(Origine);
        FRapport.Ajouter(conseil);
        FNonIntegres << CodeDossier;
        return;
    }
    try {
        // Asked only once the dossier was found taken: the wait is said before it is spent.
        bool attenteDite = false;
        FVerrou = TVerrouDossierImport::Prendre(CodeCabinet(), CodeDossier, AttenteVerrou, [&] {
            if (!attenteDite) {
                attenteDite = true;
                DireAttenteVerrou(CodeDossier);
            }
            return Annulee();
        });
    } catch (const EGestion& e) {
        // The lock cannot be taken at all: its own reason, not another program's import.
        Tirets();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré : %2 ***").arg(CodeDossier, e.Message()));
        LaisserDossier(CodeDossier);
        return;
    }
    // A cancel or a system stop during the wait for another program's import.
    if (!FVerrou && Annulee()) {
        LaisserPourReprise(CodeDossier, Origine);
        return;
    }
    if (!FVerrou) {
        Tirets();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré : il est en cours d'importation par un autre "
                                        "programme. Relancez la même commande une fois cet import terminé : les dossiers "
                                        "intégrés ne le seront pas deux fois. ***")
                             .arg(CodeDossier));
        RapporterLignesNonImportees(Origine);
        LaisserDossier(CodeDossier);
        return;
    }
    try {
        ImporterDossier(Fichier, CodeDossier, Origine);
    } catch (const EArretApplication&) {
        throw;
    } catch (const EImportArreteParLeSysteme&) {
        SignalerArret(CodeDossier, Origine);
    } catch (const EAbort&) {
        // The wait window of the interface import has shown the message and the error report holds it.
        SignalerEchec(Fichier, CodeDossier, QStringLiteral("l'import a été interrompu (voir le rapport d'erreurs)"));
    } catch (const std::exception& e) {
        SignalerEchec(Fichier, CodeDossier, MessageException(e));
    }
}

// The report and the wait window say why the run stands still, and for how long at most.
void TImportMultiDossier::DireAttenteVerrou(const QString& CodeDossier)
{
    const QString message = QStringLiteral("Le dossier \"%1\" est en cours d'importation par un autre programme : l'import attend "
                                           "la fin de celui-ci (%2 s au plus).")
                                .arg(CodeDossier, QString::number(AttenteVerrou));
    FRapport.Ajouter(message);
    if (Attente)
        Attente->SetTexte(message);
}

bool TImportMultiDossier::Annulee() const
{
    return Attente && Attente->AnnulationDemandee();
}

// A dossier the run did not reach once a cancel was asked: left, with its lines, for the rerun.
void TImportMultiDossier::LaisserPourReprise(const QString& CodeDossier, const TOrigineLignes& Origine)
{
    Tirets();
    FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été traité : l'import a été annulé. Il sera importé à la "
                                    "prochaine exécution de ce fichier. ***")
                         .arg(CodeDossier));
    RapporterLignesNonImportees(Origine);
    LaisserDossier(CodeDossier);
}

// Not integrated, left for the rerun of the same file; the record keeps it, so that no other file
// imports it meanwhile.
void TImportMultiDossier::LaisserDossier(const QString& CodeDossier)
{
    FNonIntegres << CodeDossier;
    FAReprendre << CodeDossier;
    FReprise->LaisserDossier(CodeDossier);
}

// The user's lines a dossier left aside holds, so that the user finds them in the file.
void TImportMultiDossier::RapporterLignesNonImportees(const TOrigineLignes& Origine)
{
    const QString lignes = DecrireLignes(Origine.Lignes);
    if (!lignes.isEmpty())
        FRapport.Ajouter(QStringLiteral("Lignes du fichier %1 non importées : %2").arg(Origine.Fichier, lignes));
}

// The dossier imported last is closed, then its lock let go.
void TImportMultiDossier::FermerDossierImporte()
{
    const TMesurePhase mesure(Chrono, TPhaseImport::Ouverture);
    FermerDossier(AppliDossier, true);
    FVerrou.reset();
}

QStringList TImportMultiDossier::CodesDossiersCabinet()
{
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT DOS_CODE FROM DOSSIER WHERE CAB_CODE = %1").arg(ZUBValSQLJet::Texte(CodeCabinet())), true);
    QStringList codes;
    for (requete->First(); !requete->Eof(); requete->Next()) codes << requete->Fields(0).AsString();
    return codes;
}

// The splitter gave the dossier's stored spelling to every code that differs from it only in
// letter case: any other difference is another code. The server's comparison would also take a
// code with trailing blanks ("D1 ") or without its accents for the stored one, which the dossier's
// opening would then not find: such a code is a dossier the firm does not have, on every storage.
bool TImportMultiDossier::DossierImportable(const QString& CodeDossier, QString& Conseil)
{
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT DOS_CODE, DOS_MDP FROM DOSSIER WHERE (CAB_CODE = %1) AND (DOS_CODE = %2)")
            .arg(ZUBValSQLJet::Texte(CodeCabinet()), ZUBValSQLJet::Texte(CodeDossier)),
        true);
    if (requete->IsEmpty() || requete->FieldByName(QStringLiteral("DOS_CODE")).AsString() != CodeDossier) {
        Tirets();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" du cabinet \"%2\" n'existe pas ! ***").arg(CodeDossier, CodeCabinet()));
        // Between quotes a trailing blank is easily missed.
        if (CodeDossier.endsWith(u' ') || CodeDossier.endsWith(u'\t'))
            FRapport.Ajouter(QStringLiteral("Le code \"%1\" se termine par un blanc : retirez ce blanc du fichier.").arg(CodeDossier));
        Conseil = ConseilsImport::DossierAbsent();
        return false;
    }
    const TField& motDePasse = requete->FieldByName(QStringLiteral("DOS_MDP"));
    if (!motDePasse.IsNull() && !motDePasse.AsString().isEmpty()) {
        Tirets();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" du cabinet \"%2\" n'a pas été traité car il est protégé "
                                        "par un mot de passe ! ***")
                             .arg(CodeDossier, CodeCabinet()));
        Conseil = ConseilsImport::DossierProtege();
        return false;
    }
    return true;
}

// The marks are recorded before the import writes anything; a dossier an earlier run began keeps
// its first marks, and what that run wrote goes before the import starts again.
void TImportMultiDossier::ImporterDossier(const QString& Fichier, const QString& CodeDossier, const TOrigineLignes& Origine)
{
    {
        const TMesurePhase mesure(Chrono, TPhaseImport::Ouverture);
        {
            // The opening brings the dossier's bases up to date: commands that failed there are
            // told in the dossier's report, which nobody else reads in an unattended run.
            const TRetenueBilansMiseAJour bilans(FBilansMiseAJour);
            OuvrirDossier(CodeDossier, AppliDossier, true, true, true, true, true);
        }
        if (const auto reperes = FReprise->Reperes(CodeDossier)) {
            const TRetraitDossier retrait = RetirerEcritsInterrompus(*reperes, FReprise->Numero());
            FLignesReprise << QStringLiteral("Reprise : %1 écriture(s) et %2 ligne(s) écrites par l'exécution interrompue ont "
                                             "été retirées du dossier \"%3\" avant de l'importer à nouveau.")
                                  .arg(QString::number(retrait.Ecritures), QString::number(retrait.Lignes), CodeDossier);
        } else
            FReprise->DebutDossier(CodeDossier, LireReperesDossier(DataModuleBDDCompta().DatabaseD_COMPTA()));
    }
    // A file kept from an earlier attempt says nothing of this one.
    QFile::remove(ChangerExtension(CheminWindows::VersLocal(Fichier), QStringLiteral(".ERR")));
    TBilanFichier bilan;
    const bool integre = ImporterFichier(Fichier, Origine, FSLListeRapportIN, EffacementMouvements, Attente, bilan);
    RapportDossier(CodeDossier);
    if (integre) {
        FBilan.Integres << CodeDossier;
        FBilan.Refusees[CodeDossier] = bilan.LignesRefusees;
        FBilan.ComptesRenommes[CodeDossier] = bilan.ComptesRenommes;
        FReprise->FinDossier(CodeDossier);
        if (bilan.LignesRefusees > 0) FRapport.Ajouter(ConseilsImport::LignesRefusees());
        return;
    }
    FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré ***").arg(CodeDossier));
    RapporterLignesNonImportees(Origine);
    FRapport.Ajouter(ConseilsImport::DossierLaisse());
    LaisserDossier(CodeDossier);
}

// Removes what run Numero wrote above the open dossier's marks and rebuilds its balance from what
// is left.
TRetraitDossier TImportMultiDossier::RetirerEcritsInterrompus(const TReperesDossier& Reperes, qint32 Numero)
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    const TRetraitDossier retrait = RetirerAuDelaDesReperes(module.DatabaseD_COMPTA(), Reperes, Numero);
    module.CreerBalance();
    std::vector<TZUBTable*> ouvertes;
    for (TZUBTable* table : {&module.TableECRITURE(), &module.TableLIGNE_ECRITURE(), &module.TableBALANCEBrute()})
        if (table->Active())
            ouvertes.push_back(table);
    ZUBBdd::RafraichirTables(ouvertes);
    return retrait;
}

// What the failed import wrote goes now; when that fails too (the server lost), the next run of
// the file removes it before anything else.
QString TImportMultiDossier::RetirerApresEchec(const QString& CodeDossier)
{
    try {
        RetirerEcritsInterrompus(*FReprise->Reperes(CodeDossier), FReprise->Numero());
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Retrait de l'import du dossier \"%1\" après l'échec : %2").arg(CodeDossier, MessageException(e)));
        return QStringLiteral("Ce qui avait été écrit dans le dossier \"%1\" en sera retiré à la prochaine exécution de ce fichier.")
            .arg(CodeDossier);
    }
    return QStringLiteral("Ce qui avait été écrit dans le dossier \"%1\" en a été retiré.").arg(CodeDossier);
}

void TImportMultiDossier::SignalerEchec(const QString& Fichier, const QString& CodeDossier, const QString& Message)
{
    LaisserDossier(CodeDossier);
    const QString local = CheminWindows::VersLocal(Fichier);
    const QString conserve = ChangerExtension(local, QStringLiteral(".ERR"));
    if (QFile::exists(local)) {
        QFile::remove(conserve);
        if (!QFile::rename(local, conserve))
            ZUBLog::Signaler(QStringLiteral("Le fichier \"%1\" n'a pas pu être renommé en \"%2\".").arg(local, conserve));
    }
    RapportDossier(CodeDossier);
    FRapport.Ajouter(QStringLiteral("*** L'intégration du dossier \"%1\" a échoué : %2 ***").arg(CodeDossier, Message));
    // Without marks the import never began writing (the dossier did not open).
    if (FReprise->Reperes(CodeDossier))
        FRapport.Ajouter(RetirerApresEchec(CodeDossier));
    if (QFile::exists(conserve))
        FRapport.Ajouter(QStringLiteral("Son fichier d'interface est conservé sous le nom \"%1\".").arg(conserve));
    FRapport.Ajouter(ConseilsImport::DossierLaisse());
    try {
        FermerDossierImporte();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du dossier \"%1\" après l'échec : %2").arg(CodeDossier, MessageException(e)));
    }
}

// The system stopped the run inside the dossier: what the import wrote goes and the dossier is left
// for the rerun. The run's report ends on the stop, told once as the system's.
void TImportMultiDossier::SignalerArret(const QString& CodeDossier, const TOrigineLignes& Origine)
{
    LaisserDossier(CodeDossier);
    RapportDossier(CodeDossier);
    FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré : l'import a été arrêté pendant son "
                                    "traitement. Il sera importé à la prochaine exécution de ce fichier. ***")
                         .arg(CodeDossier));
    if (FReprise->Reperes(CodeDossier))
        FRapport.Ajouter(RetirerApresEchec(CodeDossier));
    RapporterLignesNonImportees(Origine);
    try {
        FermerDossierImporte();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du dossier \"%1\" après l'arrêt : %2").arg(CodeDossier, MessageException(e)));
    }
}

void TImportMultiDossier::Abandonner(const QString& FichierEntrees)
{
    const auto executions = TRepriseImport::EnAttenteDuFichier(
        FRepTemporaire, TDecoupageMultiDossier::CodeCabinetFichier(CodeCabinet()), FichierEntrees);
    if (executions.empty()) {
        FRapport.Ajouter(QStringLiteral("Aucune exécution interrompue de l'import du fichier \"%1\" n'est en attente : rien "
                                        "n'a été abandonné.")
                             .arg(FichierEntrees));
        return;
    }
    for (const TExecutionEnAttente& execution : executions) AbandonnerExecution(execution);
}

// The run's folder is held while its dossiers are cleared, so that no rerun resumes it meanwhile;
// it goes only once every dossier it had begun is cleared.
void TImportMultiDossier::AbandonnerExecution(const TExecutionEnAttente& Execution)
{
    Tirets();
    FRapport.Ajouter(QStringLiteral("Abandon de l'exécution interrompue de l'import du fichier \"%1\" (%2)")
                         .arg(Execution.Fichier, Execution.Repertoire));
    ZUBBddJetFichiers::TVerrou verrou;
    const QString fichierVerrou = QDir(Execution.Repertoire).filePath(QStringLiteral("IMPORT.LCK"));
    if (!verrou.PrendreFichierVerrou(fichierVerrou)) {
        // Not abandoned is no success, even for a run that had integrated every dossier it began.
        FCodeSortie = SortieErreur;
        if (!verrou.ErreurOuverture().isEmpty())
            FRapport.Ajouter(QStringLiteral("*** Cette exécution n'a pas été abandonnée : son verrou \"%1\" ne peut pas être "
                                            "créé : %2 ***")
                                 .arg(fichierVerrou, verrou.ErreurOuverture()));
        else
            FRapport.Ajouter(QStringLiteral("*** Cette exécution est en cours dans un autre programme : elle n'a pas été "
                                            "abandonnée ***"));
        FNonIntegres << Execution.Commences;
        return;
    }
    bool retire = true;
    for (const QString& dossier : Execution.Commences)
        retire = RetirerDossierAbandonne(Execution, dossier) && retire;
    for (const QString& dossier : Execution.Integres) FRapport.Ajouter(ConseilsImport::DossierIntegreAbandonne(dossier));
    if (!retire) {
        FRapport.Ajouter(QStringLiteral("*** L'exécution n'a pas été abandonnée : relancez l'abandon une fois le problème "
                                        "réglé ***"));
        return;
    }
    verrou.Liberer();
    if (!Execution.Supprimer())
        ZUBLog::Signaler(QStringLiteral("Le dossier \"%1\" n'a pas pu être supprimé.").arg(Execution.Repertoire));
    FRapport.Ajouter(QStringLiteral("L'exécution interrompue a été abandonnée. ")
                     + ConseilsImport::ApresAbandon(Execution.EffacementMouvements));
}

bool TImportMultiDossier::RetirerDossierAbandonne(const TExecutionEnAttente& Execution, const QString& CodeDossier)
{
    FermerDossierImporte();
    FVerrou = TVerrouDossierImport::Prendre(CodeCabinet(), CodeDossier, AttenteVerrou);
    if (!FVerrou) {
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" est en cours d'importation par un autre programme : ce que "
                                        "l'exécution interrompue y avait écrit n'a pas été retiré ***")
                             .arg(CodeDossier));
        FNonIntegres << CodeDossier;
        return false;
    }
    bool retire = false;
    try {
        {
            const TMesurePhase mesure(Chrono, TPhaseImport::Ouverture);
            OuvrirDossier(CodeDossier, AppliDossier, true, true, true, true, true);
        }
        const TRetraitDossier retrait = RetirerEcritsInterrompus(Execution.Reperes.value(CodeDossier), Execution.Numero);
        FRapport.Ajouter(QStringLiteral("%1 écriture(s) et %2 ligne(s) écrites par l'exécution interrompue ont été retirées "
                                        "du dossier \"%3\".")
                             .arg(QString::number(retrait.Ecritures), QString::number(retrait.Lignes), CodeDossier));
        retire = true;
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        FRapport.Ajouter(QStringLiteral("*** Ce que l'exécution interrompue avait écrit dans le dossier \"%1\" n'a pas pu "
                                        "être retiré : %2 ***")
                             .arg(CodeDossier, MessageException(e)));
        FNonIntegres << CodeDossier;
    }
    try {
        FermerDossierImporte();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du dossier \"%1\" : %2").arg(CodeDossier, MessageException(e)));
    }
    return retire;
}

void TImportMultiDossier::SupprimerFichiersInterface(const QStringList& Fichiers)
{
    for (const QString& fichier : Fichiers) {
        const QString local = CheminWindows::VersLocal(fichier);
        if (QFile::exists(local) && !QFile::remove(local))
            ZUBLog::Signaler(QStringLiteral("Le fichier \"%1\" n'a pas pu être supprimé.").arg(local));
    }
}

QString TImportMultiDossier::NomSauvegardeLibre(const QString& Fichier)
{
    const QString nom = ChangerExtension(Fichier, QStringLiteral(".SAV"));
    if (!QFile::exists(nom)) return nom;
    const QString base = nom.chopped(4);
    for (int i = 2;; ++i) {
        const QString autre = base + QStringLiteral("_%1.SAV").arg(i);
        if (!QFile::exists(autre)) return autre;
    }
}

// A file changed since the run split it (lines a program still writing it added) is not set aside
// with lines nobody imported: it keeps its name and the record stays, so that a run of the new
// content is refused until this one is abandoned, rather than importing its first lines again.
bool TImportMultiDossier::InchangeDepuisLaLecture()
{
    // The file the setting aside renames, whatever the name given points to by now.
    const QString local = FReprise->Fichier();
    // A file gone is reported by the setting aside, which cannot rename it.
    if (!QFile::exists(local) || TRepriseImport::Empreinte(local) == FReprise->EmpreinteFichier())
        return true;
    FCodeSortie = SortieErreur;
    FRapport.Ajouter(ConseilsImport::FichierModifiePendantImport(local));
    return false;
}

// The file itself is set aside, whatever name the run was given (a symbolic link): a link renamed
// would leave the file under its name, and its run would import it again.
bool TImportMultiDossier::MettreDeCote()
{
    const QString local = FReprise->Fichier();
    const QString prefere = ChangerExtension(local, QStringLiteral(".SAV"));
    const QString nom = NomSauvegardeLibre(local);
    if (!QFile::rename(local, nom)) {
        FCodeSortie = SortieErreur;
        FRapport.Ajouter(QStringLiteral("*** Le fichier \"%1\" n'a pas pu être renommé en \"%2\" : il serait importé une "
                                        "seconde fois ***")
                             .arg(local, nom));
        return false;
    }
    FSauvegarde = nom;
    // Said at once, before anything else can stop the run: the file is no longer under its name,
    // so the next file of that name is a new one. Until then, an edited copy in its place would
    // import the lines already imported a second time.
    FReprise->Achever();
    if (nom != prefere)
        FRapport.Ajouter(QStringLiteral("Le fichier \"%1\" existe déjà : le fichier d'entrées a été renommé \"%2\".")
                             .arg(prefere, nom));
    return true;
}
