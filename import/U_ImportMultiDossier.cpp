#include "U_ImportMultiDossier.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"
#include "TAttente.h"
#include "U_Appli.h"
#include "U_ArretMemoire.h"
#include "U_AttenteDossierTenu.h"
#include "U_CodeCabinetDossier.h"
#include "U_BilansMiseAJour.h"
#include "U_ConseilsImport.h"
#include "U_DecoupageMultiDossier.h"
#include "FichierEntier.h"
#include "U_FichiersInterfaceLus.h"
#include "U_LigneMultiDossier.h"
#include "U_LignesImportees.h"
#include "U_LignesVoisines.h"
#include "U_EchecOuvertureDit.h"
#include "U_OuvertureDossier.h"
#include "U_ReperesDossier.h"
#include "U_RepriseImport.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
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
#include <QScopeGuard>

#include <new>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <utility>

#include <sys/stat.h>

namespace {

const TAppli AppliDossier{aCompta, aImmo, aPlaq};

// The import writes entries and finds each again by its key; it never walks the dossier's entries.
// Partly loaded, the table read every entry's key of the dossier at its first insert, so that ten
// lines into a large dossier cost as much as its history; in search mode it reads nothing then,
// and a key search reads the one entry it looks for.
void EcrituresEnRecherche()
{
    TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
    ecritures.Close();
    ecritures.SetModeChargement(mcRecherche);
    ecritures.FastOpen();
}

// The origin handed to the import, its identities moved there: after the import only the lines'
// origins are told (the lines not imported), so that the identities are held once.
TOrigineLignes PourImport(TOrigineLignes& Origine)
{
    return TOrigineLignes{Origine.Fichier, Origine.Lignes, Origine.NumeroImport, std::exchange(Origine.Empreintes, {})};
}

// The path with its extension (the text after the last dot of the name) replaced by Extension.
QString ChangerExtension(const QString& Chemin, const QString& Extension)
{
    const QFileInfo info(Chemin);
    const QString nom = info.fileName();
    const qsizetype point = nom.lastIndexOf(u'.');
    return info.dir().filePath((point > 0 ? nom.left(point) : nom) + Extension);
}

} // namespace

TRapportLog::TRapportLog(const QString& FichierLog, std::function<QString(int)> Juge)
    : FLog(std::make_unique<TZUBLogHorodatage>(FichierLog, TZUBLogHorodatage::THorloge(), std::move(Juge)))
{
    // The timestamped log loses a line it cannot write and goes on; but this log is the run's only
    // report: a run that cannot write it would import, refuse lines and end on success with none
    // of it told. Its first lines are written by now: one lost (a full disk, a pipe) stops the run
    // before any dossier.
    if (FLog->LignesPerdues() == 0) return;
    // Its cause as the log met it: nothing is tried again by its name, which may no longer be
    // the file judged.
    throw EInOutError(QStringLiteral("Le fichier log \"%1\" ne peut pas être écrit (%2) : aucun fichier n'a été importé.")
                          .arg(FichierLog, FLog->CausePerte()));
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

QString TRapportLog::CausePerte() const
{
    return FLog->CausePerte();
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
    FDossiersDuFichier.clear();
    FSauvegarde.clear();
    FRapportErreursPerduDit = false;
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
        CompterLaissesParArret();
        Conclure();
        throw;
    } catch (const std::exception& e) {
        FCodeSortie = SortieErreur;
        // Told first by lines that need no memory, made ready by the program.
        if (dynamic_cast<const std::bad_alloc*>(&e)) ArretMemoire::Signaler();
        FRapport.Ajouter(QStringLiteral("*** Traitement interrompu : %1 ***").arg(MessageException(e)));
        CompterLaissesParArret();
        Conclure();
        throw;
    }
    if (!FNonIntegres.isEmpty() && FCodeSortie == SortieIntegre)
        // A file set aside with dossiers refused for good ends otherwise than a file kept for a rerun.
        FCodeSortie = FAReprendre.isEmpty() && !FSauvegarde.isEmpty() ? SortieDossiersRefuses : SortieErreur;
    Conclure();
}

// The run's closing line: its dossiers and lines counted, where the entries file went, its date and
// duration.
void TImportMultiDossier::Conclure()
{
    DireRapportErreursPerdu();
    const auto somme = [this](const QStringList& Dossiers) {
        int lignes = 0;
        for (const QString& dossier : Dossiers) lignes += FBilan.Lignes.value(dossier);
        return lignes;
    };
    QStringList refuses = FNonIntegres;
    for (const QString& dossier : std::as_const(FAReprendre)) refuses.removeOne(dossier);
    int importees = 0, refusees = somme(refuses), renommes = 0, coupes = 0, deplacees = 0;
    for (const QString& dossier : std::as_const(FBilan.Integres)) {
        // A dossier's errors may name more than its lines (an error of its end pass): never more
        // lines refused than it had, never fewer than none imported.
        const int lignes = FBilan.Lignes.value(dossier);
        const int refuseesDossier = std::clamp(FBilan.Refusees.value(dossier), 0, lignes);
        importees += lignes - refuseesDossier;
        refusees += refuseesDossier;
        renommes += FBilan.ComptesRenommes.value(dossier);
        coupes += FBilan.JournauxCoupes.value(dossier);
        deplacees += FBilan.LignesDeplacees.value(dossier);
    }
    QString dossiers = QStringLiteral("%1 dossier(s) intégré(s)").arg(FBilan.Integres.size());
    if (!FBilan.DejaIntegres.isEmpty())
        dossiers += QStringLiteral(", %1 déjà intégré(s) par une exécution précédente").arg(FBilan.DejaIntegres.size());
    dossiers += QStringLiteral(", %1 laissé(s) pour une reprise, %2 refusé(s)").arg(QString::number(FAReprendre.size()), QString::number(refuses.size()));
    QString lignes = QStringLiteral("%1 ligne(s) importée(s), %2 refusée(s)").arg(QString::number(importees), QString::number(refusees));
    int dejaImportees = 0;
    for (const int nombre : std::as_const(FBilan.DejaImportees)) dejaImportees += nombre;
    if (dejaImportees > 0)
        lignes += QStringLiteral(", %1 déjà importée(s)").arg(dejaImportees);
    if (const int enAttente = somme(FAReprendre); enAttente > 0)
        lignes += QStringLiteral(", %1 en attente de reprise").arg(enAttente);
    // Values the import changed are counted where a reader of the last line only sees them.
    if (renommes > 0)
        lignes += QStringLiteral(", %1 compte(s) renommé(s) en 471").arg(renommes);
    if (coupes > 0)
        lignes += QStringLiteral(", %1 code(s) journal coupé(s) à 4 caractères").arg(coupes);
    if (deplacees > 0)
        lignes += QStringLiteral(", %1 ligne(s) déplacée(s) au premier jour de l'exercice").arg(deplacees);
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
    try {
        FReprise = std::make_unique<TRepriseImport>(RepertoireCabinet(), FRepTemporaire,
                                                    TDecoupageMultiDossier::CodeCabinetFichier(codeCabinet), FichierEntrees,
                                                    EffacementMouvements);
    } catch (const EFichierEnCoursImport& e) {
        // The record names the file the live run holds; what that means here and what to do follow.
        throw EFichierEnCoursImport(ConseilsImport::FichierEnCoursImport(e.Message(), Fenetre));
    }
    // A resume does what the stopped run was asked: deleting the movements of the dossiers it had
    // not reached, or not, whatever this run was asked.
    FEffacement = FReprise->EffacementMouvements();
    TDecoupageMultiDossier decoupage(FReprise->Repertoire(), codeCabinet);
    decoupage.Rapporter = [this](const QString& Ligne) { FRapport.Ajouter(Ligne); };
    decoupage.Attente = Attente;
    decoupage.DefinirCodesDossiers(CodesDossiersCabinet());
    {
        const TMesurePhase mesure(Chrono, TPhaseImport::Decoupage);
        try {
            decoupage.Executer(FichierEntrees, FReprise->Entrees());
        } catch (...) {
            // A new run stopped before touching any dossier (a bad line) leaves nothing to resume:
            // its folder goes with its record and lock.
            if (!FReprise->Reprise())
                FReprise->Terminer();
            throw;
        }
    }
    VerifierAvantDossiers(FichierEntrees, decoupage.SLListeIN());
    for (const QString& avertissement : FReprise->Avertissements()) FRapport.Ajouter(avertissement);
    if (FReprise->Reprise()) FRapport.Ajouter(ConseilsImport::Reprise(FEffacement, EffacementMouvements));

    QStringList fichiers;
    const QString nomEntrees = QFileInfo(CheminWindows::VersLocal(FichierEntrees)).fileName();
    const TStringList& liste = decoupage.SLListeIN();
    for (int i = 0; i < liste.Count(); ++i) fichiers << liste.Strings(i).left(liste.Strings(i).lastIndexOf(u';'));
    QStringList locaux;
    for (const QString& fichier : std::as_const(fichiers)) locaux << CheminWindows::VersLocal(fichier);
    FFichiersLus = std::make_unique<TFichiersInterfaceLus>(locaux);
    for (int i = 0; i < liste.Count(); ++i) FDossiersDuFichier << liste.Strings(i).mid(liste.Strings(i).lastIndexOf(u';') + 1);
    for (int i = 0; i < liste.Count(); ++i) {
        const QString item = liste.Strings(i);
        const qsizetype separateur = item.lastIndexOf(u';');
        const QString fichier = item.left(separateur);
        const QString dossier = item.mid(separateur + 1);
        const TOrigineLignes origine{nomEntrees, decoupage.LignesSource(fichier), FReprise->Numero()};
        FBilan.Lignes[dossier] += int(origine.Lignes.size() - origine.Lignes.count(0));
        FPartieOuverte = FEnteteDite = false;
        if (Annulee()) {
            LaisserPourReprise(dossier, origine);
            continue;
        }
        FLibellesModifies = decoupage.LibellesModifies(dossier);
        FLignesLibelles = decoupage.LignesLibellesModifies(dossier);
        FLignesSeparateurs = decoupage.LignesSeparateursRetires(dossier);
        for (int libelle = 0; libelle < 2; ++libelle)
            FLignesLibellesCoupes[libelle] = decoupage.LignesLibelleCoupe(dossier, libelle);
        FFichierEntrees = nomEntrees;
        FJournauxCoupes = decoupage.JournauxCoupes(dossier);
        FLignesCoupees = decoupage.LignesCoupees(dossier);
        FBilan.JournauxCoupes[dossier] = decoupage.NombreJournauxCoupes(dossier);
        if (Attente)
            Attente->SetEntete(QStringLiteral("Dossier \"%1\" (%2/%3)").arg(dossier, QString::number(i + 1), QString::number(liste.Count())));
        TraiterFichier(fichier, dossier, origine);
    }
    if (Attente)
        Attente->SetEntete(QString());
    FFichiersLus.reset();
    SupprimerFichiersInterface(fichiers);
    // While a dossier is left for a rerun, the file and the record stay for it; a run that wrote
    // into no dossier leaves nothing to resume nor to guard: its rerun is a new run.
    if ((FAReprendre.isEmpty() && RapportEntier() && MettreDeCote()) || !FReprise->AEcrit())
        FReprise->Terminer();
    FReprise.reset();
}

// A report that lost lines (a log on a full disk) may have lost refused lines with them, and an
// error report switched off by a failed write the causes of failures: the file is not set aside on
// either. It keeps its name and the exit code says so; the same command run again finds every
// dossier integrated and sets it aside.
bool TImportMultiDossier::RapportEntier()
{
    const bool lignesPerdues = FRapport.LignesPerdues() > 0;
    const QString echecErreurs = ZUBLog::EchecEcriture();
    if (!lignesPerdues && echecErreurs.isEmpty())
        return true;
    // The log's loss first: the error report's, if any, is told with the closing line.
    const QString perte = lignesPerdues ? QStringLiteral("Le rapport n'a pas pu être écrit en entier") : echecErreurs;
    FRapportErreursPerduDit = !lignesPerdues;
    FCodeSortie = SortieErreur;
    FRapport.Ajouter(ConseilsImport::GardeSonNom(perte, Fenetre));
    return false;
}

// The error report switched off by a failed write, not told yet: its lines are lost from then on.
// A run that set its file aside had its error report whole until then and ends as its file says;
// any other ends with 2, a disk having failed under one of its files.
void TImportMultiDossier::DireRapportErreursPerdu()
{
    const QString perte = ZUBLog::EchecEcriture();
    if (perte.isEmpty() || FRapportErreursPerduDit)
        return;
    FRapportErreursPerduDit = true;
    if (FSauvegarde.isEmpty())
        FCodeSortie = SortieErreur;
    FRapport.Ajouter(QStringLiteral("*** %1. ***").arg(perte));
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
        if (FReprise->EmpreinteRelue() != FReprise->EmpreinteFichier())
            throw EInOutError(QStringLiteral("Le fichier \"%1\" a été modifié pendant sa lecture (il était peut-être encore en "
                                             "cours d'écriture) : il n'a pas été importé et aucun dossier n'a été modifié. "
                                             "Relancez l'import une fois le fichier complet.")
                                  .arg(FichierEntrees));
        FReprise->VerifierDossiersEnAttente(dossiers);
    } catch (...) {
        SupprimerFichiersInterface(fichiers);
        if (!FReprise->Reprise())
            FReprise->Terminer();
        throw;
    }
}

void TImportMultiDossier::Tirets()
{
    FRapport.Ajouter(QString(100, u'-'));
}

// The dossier's part of the report begins once: a wait told before its heading opened it already.
void TImportMultiDossier::OuvrirPartieDossier()
{
    if (FPartieOuverte) return;
    FPartieOuverte = true;
    Tirets();
}

// A wait is told as it begins, in the part of the dossier it concerns: its heading first, when the
// part is not open yet.
void TImportMultiDossier::DireAttente(const QString& CodeDossier, const QString& Phrase)
{
    if (!FPartieOuverte) EnteteDossier(CodeDossier);
    FRapport.Ajouter(Phrase);
}

void TImportMultiDossier::EnteteDossier(const QString& CodeDossier)
{
    OuvrirPartieDossier();
    FRapport.Ajouter(QStringLiteral("Rapport intégration dans le dossier \"%1\" : ").arg(CodeDossier));
    FEnteteDite = true;
}

void TImportMultiDossier::RapportDossier(const QString& CodeDossier)
{
    if (!FEnteteDite) EnteteDossier(CodeDossier);
    for (const QString& ligne : FBasesCreees) FRapport.Ajouter(ligne);
    for (const QString& ligne : FLignesReprise) FRapport.Ajouter(ligne);
    for (const QString& ligne : FLignesDejaImportees) FRapport.Ajouter(ligne);
    for (const QString& bilan : FBilansMiseAJour) FRapport.Ajouter(bilan);
    for (int i = 0; i < FSLListeRapportIN.Count(); ++i) FRapport.Ajouter(FSLListeRapportIN.Strings(i));
    if (FLibellesModifies > 0)
        FRapport.Ajouter(QStringLiteral("%1 libellé(s) modifié(s) (fichier %2, ligne(s) %3) : les caractères que le fichier "
                                        "d'interface ne peut pas contenir ont été remplacés par leur forme simple (« Œ » par "
                                        "« OE », « – » par « - », « ’ » par « ' ») et les caractères de contrôle retirés.")
                             .arg(QString::number(FLibellesModifies), FFichierEntrees, ConseilsImport::DecrireLignes(FLignesLibelles)));
    for (int libelle = 0; libelle < 2; ++libelle)
        if (!FLignesLibellesCoupes[libelle].isEmpty())
            FRapport.Ajouter(QStringLiteral("Fichier %1, ligne(s) %2, colonne %3 (libellé %4) : libellé de plus de %5 caractères, "
                                            "coupé à ses %5 premiers caractères.")
                                 .arg(FFichierEntrees, ConseilsImport::DecrireLignes(FLignesLibellesCoupes[libelle]),
                                      QString::number(6 + libelle), libelle == 0 ? QStringLiteral("A") : QStringLiteral("B"),
                                      QString::number(LongueurLibelleInterface)));
    if (!FLignesSeparateurs.isEmpty())
        FRapport.Ajouter(QStringLiteral("Fichier %1, ligne(s) %2 : un libellé entre guillemets contenait « ; » (ou une "
                                        "tabulation), le séparateur des colonnes du fichier d'interface ; ce caractère a été "
                                        "retiré du libellé.")
                             .arg(FFichierEntrees, ConseilsImport::DecrireLignes(FLignesSeparateurs)));
    for (const QString& journal : std::as_const(FJournauxCoupes)) FRapport.Ajouter(journal);
}

void TImportMultiDossier::TraiterFichier(const QString& Fichier, const QString& CodeDossier, const TOrigineLignes& Origine)
{
    FSLListeRapportIN.Clear();
    FBilansMiseAJour.clear();
    FLignesReprise.clear();
    FLignesDejaImportees.clear();
    FBasesCreees.clear();
    FOrigineRestante.reset();
    FVoisinsPossibles = false;
    FLignesNouvelles.clear();
    FEmpreintesPrises.clear();
    if (FReprise->Integre(CodeDossier)) {
        FBilan.DejaIntegres << CodeDossier;
        OuvrirPartieDossier();
        FRapport.Ajouter(QStringLiteral("Le dossier \"%1\" a déjà été intégré lors d'une exécution précédente interrompue.")
                             .arg(CodeDossier));
        return;
    }
    if (!ZUBFichier::Existe(CheminWindows::VersLocal(Fichier))) {
        OuvrirPartieDossier();
        FRapport.Ajouter(QStringLiteral("Le fichier \"%1\" n'existe pas !").arg(Fichier));
        LaisserDossier(CodeDossier);
        return;
    }
    FermerEtDire();
    if (QString conseil; !DossierImportable(CodeDossier, conseil)) {
        RapporterLignesNonImportees(Origine);
        FRapport.Ajouter(conseil);
        FNonIntegres << CodeDossier;
        return;
    }
    if (!RepertoireDossierPresent(CodeDossier, Origine)) return;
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
        OuvrirPartieDossier();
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
        OuvrirPartieDossier();
        FRapport.Ajouter(ConseilsImport::DossierImporteAilleurs(CodeDossier, Fenetre));
        RapporterLignesNonImportees(Origine);
        LaisserDossier(CodeDossier);
        return;
    }
    if (!AucuneExecutionNeLeTient(CodeDossier, Origine)) return;
    // A dossier another program holds open is waited for, then left for the rerun with what to do.
    const TAttenteDossierTenu tenu(CodeDossier, RepertoireDossierImporte(CodeDossier), AttenteVerrou, Attente,
                                   [this, CodeDossier](const QString& Ligne) { DireAttente(CodeDossier, Ligne); }, Fenetre);
    // That wait given up was said in the window and is told in the report: the opening's own error
    // box would tell it a second time.
    const TEchecOuvertureDit dit([&tenu] { return tenu.Abandonnee(); });
    try {
        ImporterDossier(Fichier, CodeDossier, Origine);
    } catch (const EArretApplication&) {
        throw;
    } catch (const EImportArreteParLeSysteme&) {
        SignalerArret(CodeDossier, Origine, TArret::Systeme);
    } catch (const EImportAnnuleParLUtilisateur&) {
        SignalerArret(CodeDossier, Origine, TArret::Utilisateur);
    } catch (const std::exception& e) {
        if (tenu.Annulee())
            SignalerArret(CodeDossier, Origine, TArret::Utilisateur);
        else if (tenu.Abandonnee())
            SignalerArret(CodeDossier, Origine, TArret::DossierTenu);
        // The wait window of the interface import has shown the message and the error report holds it.
        else if (dynamic_cast<const EAbort*>(&e))
            SignalerEchec(Fichier, CodeDossier, Origine, QStringLiteral("l'import a été interrompu (voir le rapport d'erreurs)"));
        else
            SignalerEchec(Fichier, CodeDossier, Origine, MessageException(e));
    }
}

// The runs are looked at again once the dossier's lock is held, whatever the start found: a run
// alive then may have stopped while this one waited for the dossier, and no run writes into it now
// but this one. A stopped run that holds it, or a run that began it and did not integrate it,
// refuses this file for it as at the start; this run would otherwise count that run's lines as its
// own, and that run's rerun or abandon would then remove them. A record that cannot be read
// refuses it too, with its cause. The dossier is left for the rerun of this file, its lock let go.
bool TImportMultiDossier::AucuneExecutionNeLeTient(const QString& CodeDossier, const TOrigineLignes& Origine)
{
    try {
        FReprise->VerifierDossierAuVerrou(CodeDossier);
        return true;
    } catch (const Exception& e) {
        FVerrou.reset();
        OuvrirPartieDossier();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été importé : %2 ***").arg(CodeDossier, e.Message()));
        RapporterLignesNonImportees(Origine);
        FRapport.Ajouter(ConseilsImport::DossierLaisse());
        LaisserDossier(CodeDossier);
        return false;
    }
}

// The dossier's folder, where its files are, as the opening will find it.
QString TImportMultiDossier::RepertoireDossierImporte(const QString& CodeDossier)
{
    return CheminWindows::VersLocal(
        CheminWindows::Joindre(ParametrageCommun().RepCompta, CodeCabinetDossier(CodeCabinet(), CodeDossier)));
}

// The report and the wait window say why the run stands still, and for how long at most.
void TImportMultiDossier::DireAttenteVerrou(const QString& CodeDossier)
{
    const QString message = QStringLiteral("Le dossier \"%1\" est en cours d'importation par un autre programme : l'import attend "
                                           "la fin de celui-ci (%2 s au plus).")
                                .arg(CodeDossier, QString::number(AttenteVerrou));
    DireAttente(CodeDossier, message);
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
    OuvrirPartieDossier();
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

// A run stopped past its split (memory, a full disk) keeps its record: the dossiers it had not
// integrated nor refused wait for its resume, and the closing line counts them so.
void TImportMultiDossier::CompterLaissesParArret()
{
    for (const QString& dossier : std::as_const(FDossiersDuFichier))
        if (!FBilan.Integres.contains(dossier) && !FBilan.DejaIntegres.contains(dossier) && !FNonIntegres.contains(dossier)) {
            FNonIntegres << dossier;
            FAReprendre << dossier;
        }
}

// The user's lines a dossier left aside holds, so that the user finds them in the file.
void TImportMultiDossier::RapporterLignesNonImportees(const TOrigineLignes& Origine)
{
    const QString lignes = ConseilsImport::DecrireLignes(Origine.Lignes);
    if (!lignes.isEmpty())
        FRapport.Ajouter(QStringLiteral("Lignes du fichier %1 non importées : %2").arg(Origine.Fichier, lignes));
}

// The dossier imported last is closed, then its lock let go, whether the closing failed or not.
void TImportMultiDossier::FermerDossierImporte()
{
    const TMesurePhase mesure(Chrono, TPhaseImport::Ouverture);
    const auto liberer = qScopeGuard([this] { FVerrou.reset(); });
    FermerDossier(AppliDossier, true);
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
        OuvrirPartieDossier();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" du cabinet \"%2\" n'existe pas ! ***").arg(CodeDossier, CodeCabinet()));
        // Between quotes a trailing blank is easily missed.
        if (CodeDossier.endsWith(u' ') || CodeDossier.endsWith(u'\t'))
            FRapport.Ajouter(QStringLiteral("Le code \"%1\" se termine par un blanc : retirez ce blanc du fichier.").arg(CodeDossier));
        Conseil = ConseilsImport::DossierAbsent();
        return false;
    }
    const TField& motDePasse = requete->FieldByName(QStringLiteral("DOS_MDP"));
    if (!motDePasse.IsNull() && !motDePasse.AsString().isEmpty()) {
        OuvrirPartieDossier();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" du cabinet \"%2\" n'a pas été traité car il est protégé "
                                        "par un mot de passe ! ***")
                             .arg(CodeDossier, CodeCabinet()));
        Conseil = ConseilsImport::DossierProtege();
        return false;
    }
    return true;
}

// A dossier whose folder or entries base is not there (a share not mounted, a folder renamed, a
// base moved away) is refused for good:
// its opening would make it again, empty, and its lines would go into a base the firm does not
// use. A folder that cannot be checked leaves the dossier for the rerun, and so does a dossier a
// stopped run began: what that run wrote is removed from it only once its folder is back.
bool TImportMultiDossier::RepertoireDossierPresent(const QString& CodeDossier, const TOrigineLignes& Origine)
{
    // A client of the data web service has its dossiers on the service, not in folders of its own.
    if (DataModuleBDDCommun().ModeAccesClient()) return true;
    bool absent = false;
    QString refus = RefusRepertoireDossier(RepertoireDossierImporte(CodeDossier), &absent);
    // Its entries base moved away (a backup, a restore half done) is the same case: an empty one
    // made in its place would take the lines the real one, put back, would lack.
    if (refus.isEmpty()) refus = RefusBaseEcrituresDossier(CodeCabinet(), CodeDossier, &absent);
    if (refus.isEmpty()) return true;
    OuvrirPartieDossier();
    FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été importé : %2 ***").arg(CodeDossier, refus));
    RapporterLignesNonImportees(Origine);
    if (!absent || FReprise->Reperes(CodeDossier)) {
        FRapport.Ajouter(ConseilsImport::DossierLaisse());
        LaisserDossier(CodeDossier);
        return false;
    }
    FRapport.Ajouter(ConseilsImport::RepertoireDossierAbsent());
    FNonIntegres << CodeDossier;
    return false;
}

// The bases the dossier's opening made from the model, each told (never its entries base, which
// is refused when missing).
void TImportMultiDossier::NoterBasesCreees(const QStringList& Bases)
{
    for (const QString& base : Bases) FBasesCreees << BaseCreee(base);
}

QString TImportMultiDossier::BaseCreee(const QString& Base)
{
    return QStringLiteral("La base \"%1\" du dossier manquait dans son répertoire : elle a été créée vide à partir du modèle.").arg(Base);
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
            // Its folder is never made; a base missing from it is, and told.
            const TOuvertureDossierExistant existant;
            const auto noter = qScopeGuard([&] { NoterBasesCreees(existant.BasesCreees()); });
            OuvrirDossier(CodeDossier, AppliDossier, true, true, true, true, true);
            EcrituresEnRecherche();
        }
        if (const auto reperes = FReprise->Reperes(CodeDossier)) {
            const TRetraitDossier retrait = RetirerEcritsInterrompus(*reperes, FReprise->Numero());
            FLignesReprise << QStringLiteral("Reprise : %1 écriture(s) et %2 ligne(s) écrites par l'exécution interrompue ont "
                                             "été retirées du dossier \"%3\" avant de l'importer à nouveau.")
                                  .arg(QString::number(retrait.Ecritures), QString::number(retrait.Lignes), CodeDossier);
        } else
            FReprise->DebutDossier(CodeDossier, LireReperesDossier(DataModuleBDDCompta().DatabaseD_COMPTA()));
    }
    // Between the dossier's steps (its opening, the lines it holds already set aside, its entries,
    // its report) the windows repaint and the wait window keeps its place above: a step is seconds.
    if (Attente)
        Attente->Rafraichir();
    // A file kept from an earlier attempt says nothing of this one.
    QFile::remove(ChangerExtension(CheminWindows::VersLocal(Fichier), QStringLiteral(".ERR")));
    TOrigineLignes& origine = FOrigineRestante.emplace(Origine);
    const TLignesDuFichier lignes = EcarterDejaImportees(Fichier, CodeDossier, origine);
    if (Attente)
        Attente->Rafraichir();
    TBilanFichier bilan;
    // A dossier that holds every line of its file already has nothing to import: it is integrated.
    const bool integre = lignes.Nouvelles == 0 && lignes.Ecartees > 0
                             ? true
                             : ImporterFichier(Fichier, PourImport(origine), FSLListeRapportIN, FEffacement, Attente, bilan);
    if (integre && lignes.Nouvelles > 0 && FVoisinsPossibles) DireVoisinage(CodeDossier);
    if (Attente)
        Attente->Rafraichir();
    RapportDossier(CodeDossier);
    if (integre) {
        // Integrated once the record says so: a record that cannot say it fails the dossier (its
        // lines removed), which the closing line then counts as such.
        FReprise->FinDossier(CodeDossier);
        FBilan.Integres << CodeDossier;
        FBilan.Refusees[CodeDossier] = bilan.LignesRefusees;
        FBilan.ComptesRenommes[CodeDossier] = bilan.ComptesRenommes;
        FBilan.LignesDeplacees[CodeDossier] = bilan.LignesDeplacees;
        if (bilan.LignesRefusees > 0) FRapport.Ajouter(ConseilsImport::LignesRefusees());
        return;
    }
    FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré ***").arg(CodeDossier));
    // Without the lines the dossier already holds: they were told apart above.
    RapporterLignesNonImportees(origine);
    FRapport.Ajouter(ConseilsImport::DossierLaisse());
    LaisserDossier(CodeDossier);
}

QString TImportMultiDossier::RepertoireCabinet()
{
    // Beside the commons file, where the dossiers' import locks are; the commons folder when the
    // commons are on a server.
    const QString verrou = TVerrouDossierImport::FichierVerrou(CodeCabinet(), QStringLiteral("X"));
    const QString commun = verrou.isEmpty() ? CheminWindows::VersLocal(ParametrageCommun().RepCommun) : QFileInfo(verrou).path();
    // Never a folder relative to wherever the program was started: no collaborator would find it.
    if (commun.isEmpty())
        throw EInOutError(QStringLiteral("Le répertoire des communs du cabinet n'est pas défini : l'import y garde ce qu'il a "
                                         "importé dans chaque dossier, aucun dossier ne peut donc être importé."));
    return QDir(commun).filePath(QStringLiteral("IMPORT_") + TDecoupageMultiDossier::CodeCabinetFichier(CodeCabinet()));
}

namespace {

// The lines kept: a group's block ("1", its records, "3") whose records all go goes whole.
QVector<bool> LignesGardees(const TLignesFichier& Lignes, const QVector<bool>& RecordsEcartes)
{
    QVector<bool> gardees(Lignes.Nombre(), true);
    qsizetype debutBloc = -1;
    bool enregistrements = false, unGarde = false;
    for (qsizetype i = 0; i < Lignes.Nombre(); ++i) {
        if (RecordsEcartes[i]) {
            gardees[i] = false;
            enregistrements = true;
        } else if (Lignes.CommencePar(i, '1') && Lignes.Octets(i) == "1") {
            debutBloc = i;
            enregistrements = unGarde = false;
        } else if (Lignes.CommencePar(i, '3') && Lignes.Octets(i) == "3") {
            if (debutBloc >= 0 && enregistrements && !unGarde) gardees[debutBloc] = gardees[i] = false;
            debutBloc = -1;
        } else {
            enregistrements = unGarde = true;
        }
    }
    return gardees;
}

// The interface file, its lines' origins and identities rewritten with the lines kept only: the
// lines are copied from the file as it was read into the new one, never held all at once.
void RetirerLignes(const QString& Fichier, const TLignesFichier& Lignes, const QVector<bool>& Gardees, TOrigineLignes& Origine)
{
    QVector<int> origines;
    std::deque<TEmpreinteLigne> empreintes;
    EcrireFichierEntier(Fichier, [&](const std::function<void(QByteArrayView)>& Morceau) {
        for (qsizetype i = 0; i < Lignes.Nombre(); ++i) {
            if (!Gardees[i]) continue;
            Morceau(Lignes.Octets(i));
            Morceau("\r\n");
            origines << Origine.Lignes.value(i);
            empreintes.push_back(Origine.Empreintes[std::size_t(i)]);
        }
    });
    Origine.Lignes = origines;
    Origine.Empreintes = std::move(empreintes);
}

} // namespace

TImportMultiDossier::TLignesDuFichier TImportMultiDossier::EcarterDejaImportees(const QString& Fichier, const QString& CodeDossier,
                                                                               TOrigineLignes& Origine)
{
    const TMesurePhase mesure(Chrono, TPhaseImport::EcrituresImportees);
    const QString local = CheminWindows::VersLocal(Fichier);
    TFichierInterfaceLu lu = FFichiersLus ? FFichiersLus->Prendre(local) : LireFichierInterface(local);
    const TLignesFichier& lignes = lu.Lignes;
    // The import writes each line's identity as read here (16 bytes a line, held once).
    Origine.Empreintes = std::move(lu.Empreintes);
    TLignesDuFichier resultat;
    for (qsizetype i = 0; i < lignes.Nombre(); ++i)
        if (EstLigneEcriture(lignes, i)) ++resultat.Nouvelles;
    // Deleting the movements takes the lines the dossier held away: every line imports.
    if (FEffacement || !RegleLignesUneFois) return resultat;
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    // A dossier holding no imported line holds none of the file's: the identities are not gathered
    // to be looked for (16 bytes a line more, on a dossier's first import).
    if (!DossierTientDesLignesImportees(base, CodeDossier)) return resultat;
    std::vector<TEmpreinteLigne> recherchees;
    recherchees.reserve(std::size_t(resultat.Nouvelles));
    for (qsizetype i = 0; i < lignes.Nombre(); ++i)
        if (EstLigneEcriture(lignes, i)) recherchees.push_back(Origine.Empreintes[std::size_t(i)]);
    // None of the file's lines there may be found, but earlier imports may hold the entries they
    // change: what became of each line is told all the same.
    TLignesImportees importees(base, CodeDossier, std::move(recherchees));
    // The dossier holds imported lines: what became of each line of the file is told in its terms
    // once the import is over (DireVoisinage), from the identities of the lines left to import and
    // of those found there.
    FVoisinsPossibles = true;
    QVector<bool> ecartes(lignes.Nombre(), false);
    QVector<int> origines;
    std::vector<qsizetype> absentes;
    for (qsizetype i = 0; i < lignes.Nombre(); ++i) {
        if (!EstLigneEcriture(lignes, i)) continue;
        const TEmpreinteLigne& empreinte = Origine.Empreintes[std::size_t(i)];
        if (importees.Prendre(empreinte)) {
            ecartes[i] = true;
            origines << Origine.Lignes.value(i);
            ++FEmpreintesPrises[TexteEmpreinte(empreinte)];
        } else {
            absentes.push_back(i);
        }
    }
    ReconnaitreLecturesAnciennes(base, CodeDossier, lignes, absentes, Origine, ecartes, origines);
    if (origines.isEmpty()) return resultat;
    resultat.Ecartees = int(origines.size());
    resultat.Nouvelles -= resultat.Ecartees;
    RetirerLignes(local, lignes, LignesGardees(lignes, ecartes), Origine);
    FBilan.DejaImportees[CodeDossier] += resultat.Ecartees;
    FBilan.Lignes[CodeDossier] -= resultat.Ecartees;
    OublierLignesEcartees(origines, resultat.Nouvelles == 0, CodeDossier);
    RapporterDejaImportees(origines, Origine.Fichier);
    return resultat;
}

// A line the dossier does not hold under its identity may hold it under the one an earlier version
// gave it, reading a UTF-8 line of a file that is not UTF-8 as a whole as Windows-1252: the same
// line of the user's file, set aside as such. Only the lines not found are read again, and only
// those with an accent have such an identity.
void TImportMultiDossier::ReconnaitreLecturesAnciennes(TZUBDataBase& Base, const QString& CodeDossier, const TLignesFichier& Lignes,
                                                       const std::vector<qsizetype>& Absentes, const TOrigineLignes& Origine,
                                                       QVector<bool>& Ecartes, QVector<int>& Origines)
{
    std::vector<std::pair<qsizetype, TEmpreinteLigne>> anciennes;
    for (const qsizetype i : Absentes)
        if (const std::optional<TEmpreinteLigne> ancienne = EmpreinteLectureAncienne(Lignes.Octets(i))) anciennes.emplace_back(i, *ancienne);
    std::optional<TLignesImportees> importees;
    if (!anciennes.empty()) {
        std::vector<TEmpreinteLigne> recherchees;
        for (const auto& [i, empreinte] : anciennes) recherchees.push_back(empreinte);
        importees.emplace(Base, CodeDossier, std::move(recherchees));
    }
    auto ancienne = anciennes.cbegin();
    for (const qsizetype i : Absentes) {
        const bool aUneAncienne = ancienne != anciennes.cend() && ancienne->first == i;
        if (aUneAncienne && importees->Prendre(ancienne->second)) {
            Ecartes[i] = true;
            Origines << Origine.Lignes.value(i);
            ++FEmpreintesPrises[TexteEmpreinte(ancienne->second)];
        } else {
            FLignesNouvelles[TexteEmpreinte(Origine.Empreintes[std::size_t(i)])] << Origine.Lignes.value(i);
        }
        if (aUneAncienne) ++ancienne;
    }
}

// The report of a dossier speaks of the lines it imports: what the splitter changed in the lines
// it holds already (labels, separators, cut journal codes) was told when they came in.
void TImportMultiDossier::OublierLignesEcartees(const QVector<int>& Lignes, bool Toutes, const QString& CodeDossier)
{
    if (Toutes) {
        FLibellesModifies = 0;
        FLignesLibelles.clear();
        FLignesSeparateurs.clear();
        for (auto& coupes : FLignesLibellesCoupes) coupes.clear();
        FJournauxCoupes.clear();
        FBilan.JournauxCoupes[CodeDossier] = 0;
        return;
    }
    const QSet<int> ecartees(Lignes.cbegin(), Lignes.cend());
    const auto oublier = [&ecartees](QVector<int>& Numeros) {
        return Numeros.removeIf([&ecartees](int Numero) { return ecartees.contains(Numero); });
    };
    oublier(FLignesSeparateurs);
    for (auto& coupes : FLignesLibellesCoupes) oublier(coupes);
    // Each line is there once per label changed: the labels of the lines left are counted exactly.
    if (oublier(FLignesLibelles) > 0) FLibellesModifies = int(FLignesLibelles.size());
}

// What became of the lines the import brought in, beside the entries an earlier import wrote under
// their journal, date and reference. The lines are in the dossier by now: a comparison that cannot
// be read takes nothing back, it is said instead.
void TImportMultiDossier::DireVoisinage(const QString& CodeDossier)
{
    const auto reperes = FReprise->Reperes(CodeDossier);
    // A record of an earlier version numbers no entry: the run's entries cannot be told apart.
    if (!reperes || FReprise->Numero() == 0) return;
    try {
        const TVoisinage voisinage = LireVoisinage(DataModuleBDDCompta().DatabaseD_COMPTA(), *reperes, FReprise->Numero());
        FLignesDejaImportees << DecrireVoisinage(voisinage, std::move(FLignesNouvelles), std::move(FEmpreintesPrises), FFichierEntrees);
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        FLignesDejaImportees << QStringLiteral("Les lignes importées n'ont pas pu être comparées aux écritures déjà importées de "
                                               "mêmes journal, date et pièce : %1. Elles sont bien dans le dossier.")
                                    .arg(MessageException(e));
    }
}

// The report names the lines of the user's file the dossier held already, and the way to import a
// line a second time.
void TImportMultiDossier::RapporterDejaImportees(const QVector<int>& Lignes, const QString& FichierEntrees)
{
    FLignesDejaImportees << QStringLiteral("%1 ligne(s) du fichier %2 déjà importée(s) dans ce dossier par un import précédent : "
                                           "elles n'ont pas été importées à nouveau.")
                                .arg(QString::number(Lignes.size()), FichierEntrees);
    if (const QString texte = ConseilsImport::DecrireLignes(Lignes); !texte.isEmpty())
        FLignesDejaImportees << QStringLiteral("Lignes du fichier %1 déjà importées : %2").arg(FichierEntrees, texte);
    for (const int ligne : Lignes)
        if (const auto coupe = FLignesCoupees.constFind(ligne); coupe != FLignesCoupees.cend())
            FLignesDejaImportees << QStringLiteral("Ligne %1 du fichier %2 : %3. Ainsi coupée, elle est identique à une ligne déjà "
                                                   "dans le dossier et n'a pas été importée. Si c'est une autre ligne (sa pièce ou son "
                                                   "journal ne diffère qu'après la coupe), raccourcissez-les dans le fichier pour "
                                                   "qu'ils diffèrent avant la coupe, puis importez-le de nouveau.")
                                        .arg(QString::number(ligne), FichierEntrees, coupe.value());
    FLignesDejaImportees << QStringLiteral("Pour importer une seconde fois une ligne déjà importée, changez sa pièce, ou "
                                           "supprimez d'abord les mouvements du dossier (« Supprimer les mouvements "
                                           "existants avant import sur l'exercice N et N+1 » dans la fenêtre de l'import).");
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

void TImportMultiDossier::SignalerEchec(const QString& Fichier, const QString& CodeDossier, const TOrigineLignes& Origine,
                                        const QString& Message)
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
    // The lines the dossier held already were told as such: they are in it, not left.
    RapporterLignesNonImportees(FOrigineRestante ? *FOrigineRestante : Origine);
    FRapport.Ajouter(ConseilsImport::DossierLaisse());
    FermerEtDire();
}

// The run stopped inside the dossier (the system asked, the user cancelled) or the dossier was held
// by another program past the wait: what the import wrote goes and the dossier is left for the
// rerun, which the line says. A system's stop is told once more by the run's own report.
void TImportMultiDossier::SignalerArret(const QString& CodeDossier, const TOrigineLignes& Origine, TArret Cause)
{
    // The lines the dossier held already are not left for the rerun: they are in it.
    const TOrigineLignes& restantes = FOrigineRestante ? *FOrigineRestante : Origine;
    LaisserDossier(CodeDossier);
    RapportDossier(CodeDossier);
    switch (Cause) {
    case TArret::Systeme:
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré : l'import a été arrêté pendant son "
                                        "traitement. Il sera importé à la prochaine exécution de ce fichier. ***")
                             .arg(CodeDossier));
        break;
    case TArret::Utilisateur:
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré : vous avez annulé l'import pendant son "
                                        "traitement. Il sera importé, avec les dossiers qui le suivent, à la prochaine "
                                        "exécution de ce fichier. ***")
                             .arg(CodeDossier));
        break;
    case TArret::DossierTenu:
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré : %2 ***")
                             .arg(CodeDossier, TAttenteDossierTenu::PhraseEchec(CodeDossier, AttenteVerrou, Fenetre)));
        break;
    }
    if (FReprise->Reperes(CodeDossier))
        FRapport.Ajouter(RetirerApresEchec(CodeDossier));
    RapporterLignesNonImportees(restantes);
    FermerEtDire();
}

// The dossier open is closed; a closing that fails (the program's row left in the dossier) does not
// undo its import: it is said in the run's report, where the user looks, and in the error report.
void TImportMultiDossier::FermerEtDire()
{
    const QString dossier = DossierOuvert() ? CodeDossier() : QString();
    try {
        FermerDossierImporte();
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        const QString message = QStringLiteral("La fermeture du dossier \"%1\" a échoué : %2").arg(dossier, MessageException(e));
        ZUBLog::Signaler(message);
        FRapport.Ajouter(QStringLiteral("*** %1 ***").arg(message));
    }
}

void TImportMultiDossier::Abandonner(const QString& FichierEntrees)
{
    const auto executions = TRepriseImport::EnAttenteDuFichier(
        RepertoireCabinet(), TDecoupageMultiDossier::CodeCabinetFichier(CodeCabinet()), FichierEntrees);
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
    // Named as the user knows it, by its file and start: its folder is the program's own business.
    FRapport.Ajouter(QStringLiteral("Abandon de l'exécution interrompue de l'import du fichier \"%1\", commencée le %2")
                         .arg(Execution.Fichier, Execution.TexteDebut()));
    ZUBBddJetFichiers::TVerrou verrou;
    const QString fichierVerrou = QDir(Execution.Repertoire).filePath(QStringLiteral("IMPORT.LCK"));
    if (!verrou.PrendreFichierVerrou(fichierVerrou)) {
        // Not abandoned is no success, even for a run that had integrated every dossier it began.
        FCodeSortie = SortieErreur;
        if (!verrou.ErreurOuverture().isEmpty())
            FRapport.Ajouter(QStringLiteral("*** Cette exécution n'a pas été abandonnée : son verrou \"%1\" ne peut pas être "
                                            "créé ni pris : %2 ***")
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
    if (!Execution.Supprimer(verrou))
        ZUBLog::Signaler(QStringLiteral("Le dossier \"%1\" n'a pas pu être supprimé.").arg(Execution.Repertoire));
    // The work files this user's session kept for the run (a ".ERR" file) go with it.
    QDir(CheminWindows::VersLocal(CheminWindows::Joindre(FRepTemporaire, QFileInfo(Execution.Repertoire).fileName())))
        .removeRecursively();
    FRapport.Ajouter(QStringLiteral("L'exécution interrompue a été abandonnée. ")
                     + ConseilsImport::ApresAbandon(Execution.EffacementMouvements, Execution.Fichier));
}

bool TImportMultiDossier::RetirerDossierAbandonne(const TExecutionEnAttente& Execution, const QString& CodeDossier)
{
    FermerEtDire();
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
            // As for an import: the folder and the entries base are never made, another base is, and said.
            const TOuvertureDossierExistant existant;
            OuvrirDossier(CodeDossier, AppliDossier, true, true, true, true, true);
            for (const QString& base : existant.BasesCreees()) FRapport.Ajouter(BaseCreee(base));
        }
        const TRetraitDossier retrait = RetirerEcritsInterrompus(Execution.Reperes.value(CodeDossier), Execution.Numero);
        FRapport.Ajouter(QStringLiteral("%1 écriture(s) et %2 ligne(s) écrites par l'exécution interrompue ont été retirées "
                                        "du dossier \"%3\".")
                             .arg(QString::number(retrait.Ecritures), QString::number(retrait.Lignes), CodeDossier));
        // Its deletion of the movements may have been committed before the stop: the abandon does
        // not bring them back, and whoever reads "0 écriture(s)" must know it.
        if (Execution.EffacementMouvements)
            FRapport.Ajouter(QStringLiteral("L'exécution interrompue supprimait les mouvements des exercices N et N+1 : ceux du "
                                            "dossier \"%1\" ont pu être supprimés avant l'arrêt, et l'abandon ne les rend pas. "
                                            "S'il en manque, reprenez-les d'une sauvegarde du dossier.")
                                 .arg(CodeDossier));
        retire = true;
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        FRapport.Ajouter(QStringLiteral("*** Ce que l'exécution interrompue avait écrit dans le dossier \"%1\" n'a pas pu "
                                        "être retiré : %2 ***")
                             .arg(CodeDossier, MessageException(e)));
        FNonIntegres << CodeDossier;
    }
    FermerEtDire();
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
    for (int rang = 1;; ++rang)
        if (const QString nom = NomSauvegarde(Fichier, rang); !QFile::exists(nom)) return nom;
}

// Whether the file under Chemin is the one the run opened, split and digested (same device, same
// inode as its descriptor); nothing when no file can be looked at under that name (none there, or
// a look that fails: the renaming then says why, or the file is not taken for the run's).
std::optional<bool> TImportMultiDossier::FichierDeLExecution(const QString& Chemin)
{
    struct stat nomme {};
    struct stat ouvert {};
    if (::stat(QFile::encodeName(Chemin).constData(), &nomme) != 0) return std::nullopt;
    if (::fstat(FReprise->Entrees().handle(), &ouvert) != 0) return false;
    return nomme.st_dev == ouvert.st_dev && nomme.st_ino == ouvert.st_ino;
}

// The file set aside is the file the run imported, whatever the moment: a name that holds another
// file by now (an export program renaming its next file over it) is left alone, and the file
// renamed is checked after the renaming, when nothing can come under that name any more: the same
// file as the run's descriptor, its content, read again through that descriptor, the content
// imported. A file changed (lines added or rewritten) or replaced is not set aside with lines
// nobody imported: it keeps its name and the record stays, so that a run of the new content is
// refused until this one is abandoned, rather than importing its first lines again. The file
// itself is set aside, whatever name the run was given (a symbolic link): a link renamed would
// leave the file under its name, and its run would import it again.
bool TImportMultiDossier::MettreDeCote()
{
    const QString local = FReprise->Fichier();
    // Gone, the file is reported by the renaming, which cannot find it.
    if (!FichierDeLExecution(local).value_or(true)) return GarderFichierChange(QString());
    const QString prefere = ChangerExtension(local, QStringLiteral(".SAV"));
    const QString nom = NomSauvegardeLibre(local);
    if (!CheminWindows::RenommerSansEcraser(local, nom)) {
        const QString cause = CauseErreurSysteme(errno, TAccesFichier::Ecriture);
        FCodeSortie = SortieErreur;
        FRapport.Ajouter(ConseilsImport::GardeSonNom(
            QStringLiteral("Le fichier d'entrées \"%1\" n'a pas pu être renommé en \"%2\" : %3").arg(local, nom, cause), Fenetre));
        return false;
    }
    try {
        if (!FichierDeLExecution(nom).value_or(false) || FReprise->EmpreinteRelue() != FReprise->EmpreinteFichier())
            return GarderFichierChange(nom);
    } catch (const EInOutError& e) {
        return RendreSonNom(nom, MessageException(e));
    }
    // Said at once, before anything else can stop the run: the file is no longer under its name,
    // so the next file of that name is a new one. Until then, an edited copy in its place would
    // import the lines already imported a second time.
    try {
        FReprise->Achever();
    } catch (const EInOutError& e) {
        return RendreSonNom(nom, MessageException(e));
    }
    FSauvegarde = nom;
    if (nom != prefere)
        FRapport.Ajouter(QStringLiteral("Le fichier \"%1\" existe déjà : le fichier d'entrées a été renommé \"%2\".")
                             .arg(prefere, nom));
    return true;
}

// The file under the run's name changed or was replaced since the run read it: it keeps that name
// (Sauvegarde, when it was renamed, gives it back) and the run ends on 2.
bool TImportMultiDossier::GarderFichierChange(const QString& Sauvegarde)
{
    const QString local = FReprise->Fichier();
    if (!Sauvegarde.isEmpty() && !CheminWindows::RenommerSansEcraser(Sauvegarde, local))
        return RendreSonNom(Sauvegarde, QStringLiteral("Le fichier \"%1\" a été modifié ou remplacé pendant l'import").arg(local));
    FCodeSortie = SortieErreur;
    FRapport.Ajouter(ConseilsImport::FichierModifiePendantImport(local));
    return false;
}

// The record could not say the run finished: the file takes its name back, as the exit code 2
// says, so that the rerun finds it, finds every dossier integrated and sets it aside.
bool TImportMultiDossier::RendreSonNom(const QString& Sauvegarde, const QString& Cause)
{
    FCodeSortie = SortieErreur;
    const QString local = FReprise->Fichier();
    if (CheminWindows::RenommerSansEcraser(Sauvegarde, local)) {
        FRapport.Ajouter(ConseilsImport::GardeSonNom(Cause, Fenetre));
        return false;
    }
    const QString cause = CauseErreurSysteme(errno, TAccesFichier::Ecriture);
    FSauvegarde = Sauvegarde;
    FRapport.Ajouter(QStringLiteral("*** %1 ; le fichier d'entrées, renommé \"%2\", n'a pas pu reprendre son nom \"%3\" (%4) : "
                                    "redonnez-lui ce nom, puis %5. ***")
                         .arg(Cause, Sauvegarde, local, cause, ConseilsImport::Relancer(Fenetre)));
    return false;
}
