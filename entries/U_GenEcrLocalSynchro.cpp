#include "U_GenEcrLocalSynchro.h"

#include "U_GenEcrLocalInsertion.h"
#include "U_GenEcrLocalRuns.h"

#include "D_BDDCompta.h"
#include "U_CopieEnAttenteWeb.h"
#include "EGestion.h"
#include "U_Lettrage.h"
#include "U_Appli.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <optional>

namespace {

Variant VTexte(const QString& Valeur) { return Variant(Valeur); }
Variant VEntier(int Valeur) { return Variant(Valeur); }
Variant VBool(bool Valeur) { return Variant(Valeur); }
Variant VDate(TDateTime Valeur) { return Variant(Valeur); }
Variant VLettre(QChar Valeur) { return Variant(Valeur.isNull() ? QString() : QString(Valeur)); }

// A statement on the database's own schema; the engine raises when it fails.
void EcrireSynchro(TZUBDataBase& Base, const QString& Requete)
{
    Base.VerifierConnectee();
    Base.Moteur()->EnvoyerRequete(Requete);
}

// "UPDATE T SET a = x, b = y WHERE (Cle = Code)".
QString Modification(const QString& Table, const TLigneAEcrire& Ligne, const QString& Cle, int Code)
{
    QStringList affectations;
    const QList<const char*>& noms = Ligne.Noms();
    for (qsizetype i = 0; i < noms.size(); ++i)
        affectations << QLatin1String(noms[i]) + QStringLiteral(" = ") + LitteralSQL(Ligne.Valeurs()[i]);
    return QStringLiteral("UPDATE %1 SET %2 WHERE (%3 = %4)").arg(Table, affectations.join(QStringLiteral(", ")), Cle,
                                                               QString::number(Code));
}

// Run 0: the row is written untagged, as the markers' reset leaves it. An inserted row takes the
// import run's number when there is one.
void ColonnesEcriture(TLigneAEcrire& c, const TEcritureLocale& e, bool Insertion, quint32 Run, qint32 Import)
{
    const TEcriture& t = e.Entete;
    if (t.ECR_MON.isNull()) throw EGestion(QStringLiteral("Synchronisation : écriture %1 sans monnaie").arg(t.ECR_CODE));
    c.Vider();
    c << std::pair{"ECR_CODE_TEMP", VEntier(Insertion && Run != 0 ? t.ECR_CODE : 0)} << std::pair{"ECR_ANNEE", VEntier(t.ECR_ANNEE)}
      << std::pair{"ECR_MOIS", VEntier(t.ECR_MOIS)} << std::pair{"ECR_MON", VLettre(t.ECR_MON)}
      << std::pair{"ECR_EXT", VBool(t.ECR_EXT)} << std::pair{"ECR_REF", VTexte(t.ECR_REF)}
      << std::pair{"JNL_CODE", VTexte(t.JNL_CODE)} << std::pair{"ECR_GED", VTexte(t.ECR_GED)}
      << std::pair{"ECR_NETVANE", VDate(t.ECR_NETVANE)} << std::pair{"ECR_STATUT", VEntier(t.ECR_STATUT)}
      << std::pair{"ECR_NOTE", VTexte(e.ECR_NOTE)} << std::pair{"ECR_URL", VTexte(e.ECR_URL)}
      << std::pair{"ECR_COL_VAL", VTexte(e.ECR_COL_VAL)} << std::pair{"ECR_COL_SAI", VTexte(e.ECR_COL_SAI)}
      << std::pair{"ECR_NUM_FEC", VEntier(e.ECR_NUM_FEC)} << std::pair{"ECR_DATE_VAL", VDate(e.ECR_DATE_VAL)}
      << std::pair{"ECR_DATE_SAI", VDate(e.ECR_DATE_SAI)} << std::pair{"ECR_COL_ORG", VTexte(e.ECR_COL_ORG)}
      << std::pair{"ECR_DATE_ORG", VDate(e.ECR_DATE_ORG)} << std::pair{"ECR_TYPE_FACT", VEntier(t.ECR_TYPE_FACT)}
      << std::pair{"ECR_EIC", VEntier(t.ECR_EIC)} << std::pair{"ECR_THREADID", VEntier(qint32(Run))};
    if (Insertion && Import != 0) c << std::pair{"ECR_IMPORT", VEntier(Import)};
}

void ColonnesHistoEcriture(TLigneAEcrire& c, const TEcritureLocale& e, bool Insertion, quint32 Run, qint32 Import)
{
    const TEcriture& t = e.Entete;
    if (t.ECR_MON.isNull()) throw EGestion(QStringLiteral("Synchronisation : écriture %1 sans monnaie").arg(t.ECR_CODE));
    c.Vider();
    c << std::pair{"HE_CODE_TEMP", VEntier(Insertion && Run != 0 ? t.ECR_CODE : 0)} << std::pair{"HE_ANNEE", VEntier(t.ECR_ANNEE)}
      << std::pair{"HE_MOIS", VEntier(t.ECR_MOIS)} << std::pair{"HE_MON", VLettre(t.ECR_MON)}
      << std::pair{"HE_EXT", VBool(t.ECR_EXT)} << std::pair{"HE_REF", VTexte(t.ECR_REF)}
      << std::pair{"JNL_CODE", VTexte(t.JNL_CODE)} << std::pair{"HE_GED", VTexte(t.ECR_GED)}
      << std::pair{"HE_STATUT", VEntier(t.ECR_STATUT)} << std::pair{"HE_NOTE", VTexte(e.ECR_NOTE)}
      << std::pair{"HE_URL", VTexte(e.ECR_URL)} << std::pair{"HE_COL_VAL", VTexte(e.ECR_COL_VAL)}
      << std::pair{"HE_COL_SAI", VTexte(e.ECR_COL_SAI)} << std::pair{"HE_NUM_FEC", VEntier(e.ECR_NUM_FEC)}
      << std::pair{"HE_DATE_VAL", VDate(e.ECR_DATE_VAL)} << std::pair{"HE_DATE_SAI", VDate(e.ECR_DATE_SAI)}
      << std::pair{"HE_COL_ORG", VTexte(e.ECR_COL_ORG)} << std::pair{"HE_DATE_ORG", VDate(e.ECR_DATE_ORG)}
      << std::pair{"HE_TYPE_FACT", VEntier(t.ECR_TYPE_FACT)} << std::pair{"HE_THREADID", VEntier(qint32(Run))};
    if (Insertion && Import != 0) c << std::pair{"HE_IMPORT", VEntier(Import)};
}

void ColonnesLigne(TSortieColonnes& c, const TLigneLocale& r, int EcrCode, bool Insertion, quint32 Run, bool AvecImport = false)
{
    const TLigneEcriture& l = r.Ligne;
    c.Entier("ECR_CODE", EcrCode);
    if (Insertion || Run == 0) c.Entier("LE_CODE_TEMP", Insertion && Run != 0 ? l.LE_CODE : 0);
    c.Entier("LE_JOUR", l.LE_JOUR);
    c.Texte("LE_PIECE", l.LE_PIECE);
    c.Texte("LE_FACTURE", l.LE_FACTURE);
    c.Texte("LE_LIB", l.LE_LIB);
    c.Texte("LE_LET", l.LE_LET);
    c.Booleen("LE_LETP1", l.LE_LETP1);
    c.Booleen("LE_LET_PARTIEL", l.LE_LET_PARTIEL);
    c.Date("LE_ANC", l.LE_ANC);
    c.Date("LE_RAPP", l.LE_RAPP);
    c.Montant("LE_DEB_ORG", l.LE_DEB_ORG);
    c.Montant("LE_CRE_ORG", l.LE_CRE_ORG);
    c.Montant("LE_DEB_PIV", r.LE_DEB_PIV);
    c.Montant("LE_CRE_PIV", r.LE_CRE_PIV);
    c.Entier("LE_VAL_ECR", l.LE_VAL_ECR);
    c.Entier("LE_FOLIO", l.LE_FOLIO);
    c.Entier("LE_BQE_DOSSIER", l.LE_BQE_DOSSIER);
    c.Entier("LE_BQE_TIERS", l.LE_BQE_TIERS);
    c.Entier("LE_ORDRE", l.LE_ORDRE);
    c.Texte("CPT_CODE", l.CPT_CODE);
    c.Texte("TVA_CODE", l.TVA_CODE);
    c.Montant("LE_QTE", l.LE_QTE);
    c.Texte("LE_CHAMP_LIBRE1", l.LE_CHAMP_LIBRE1);
    c.Texte("LE_CHAMP_LIBRE2", l.LE_CHAMP_LIBRE2);
    c.Texte("LE_GED", l.LE_GED);
    c.Reel("LE_TAUX", l.LE_TAUX);
    c.Date("LE_DATE_TVA", l.LE_DATE_TVA);
    c.Booleen("LE_CONV", l.LE_CONV);
    c.Texte("LE_NOTE", l.LE_NOTE);
    c.Texte("LE_URL", r.LE_URL);
    c.Texte("UN_CODE", l.UN_CODE);
    c.Lettre("LE_REGL", l.LE_REGL);
    c.Texte("LE_CPT_TRF", l.LE_CPT_TRF);
    c.Montant("LE_QTE2", l.LE_QTE2);
    c.Texte("UN_CODE2", l.UN_CODE2);
    c.Texte("LE_INFOS_EIC", l.LE_INFOS_EIC);
    // Where the entries have ECR_IMPORT: the rows of one writer all have it, or none.
    if (Insertion && AvecImport) c.Texte("LE_IMPORT", l.LE_IMPORT);
    // An updated line keeps its lettering date.
    if (Insertion) c.Date("LE_DATE_LET", l.LE_DATE_LET);
    c.Entier("LE_THREADID", qint32(Run));
}

void ColonnesHistoLigne(TSortieColonnes& c, const TLigneLocale& r, int EcrCode, bool Insertion, quint32 Run)
{
    const TLigneEcriture& l = r.Ligne;
    c.Entier("HE_CODE", EcrCode);
    if (Insertion || Run == 0) c.Entier("HLE_CODE_TEMP", Insertion && Run != 0 ? l.LE_CODE : 0);
    c.Entier("HLE_JOUR", l.LE_JOUR);
    c.Texte("HLE_PIECE", l.LE_PIECE);
    c.Texte("HLE_FACTURE", l.LE_FACTURE);
    c.Texte("HLE_LIB", l.LE_LIB);
    c.Texte("HLE_LET", l.LE_LET);
    c.Booleen("HLE_LETP1", l.LE_LETP1);
    c.Booleen("HLE_LET_PARTIEL", l.LE_LET_PARTIEL);
    c.Date("HLE_RAPP", l.LE_RAPP);
    c.Montant("HLE_DEB_ORG", l.LE_DEB_ORG);
    c.Montant("HLE_CRE_ORG", l.LE_CRE_ORG);
    c.Montant("HLE_DEB_PIV", r.LE_DEB_PIV);
    c.Montant("HLE_CRE_PIV", r.LE_CRE_PIV);
    c.Entier("HLE_ORDRE", l.LE_ORDRE);
    c.Texte("CPT_CODE", l.CPT_CODE);
    c.Texte("TVA_CODE", l.TVA_CODE);
    c.Montant("HLE_QTE", l.LE_QTE);
    c.Texte("HLE_CHAMP_LIBRE1", l.LE_CHAMP_LIBRE1);
    c.Texte("HLE_CHAMP_LIBRE2", l.LE_CHAMP_LIBRE2);
    c.Texte("HLE_GED", l.LE_GED);
    c.Reel("HLE_TAUX", l.LE_TAUX);
    c.Date("HLE_DATE_TVA", l.LE_DATE_TVA);
    c.Booleen("HLE_CONV", l.LE_CONV);
    c.Texte("HLE_NOTE", l.LE_NOTE);
    c.Texte("HLE_URL", r.LE_URL);
    c.Texte("UN_CODE", l.UN_CODE);
    c.Lettre("HLE_REGL", l.LE_REGL);
    c.Montant("HLE_QTE2", l.LE_QTE2);
    c.Texte("UN_CODE2", l.UN_CODE2);
    if (Insertion) c.Date("HLE_DATE_LET", l.LE_DATE_LET);
    c.Entier("HLE_THREADID", qint32(Run));
}

} // namespace

// Prefixe and 10 random characters.
QString NomBaseSynchro(const QString& Prefixe)
{
    static const QString lettres = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-/*_");
    QString nom = Prefixe;
    for (int i = 0; i < 10; ++i) nom += lettres.at(QRandomGenerator::global()->bounded(lettres.size()));
    return nom;
}

bool TDonneesSynchro::Vide() const
{
    return Ecritures.empty() && Lignes.empty() && HistoEcritures.empty() && HistoLignes.empty() &&
           SectionsDerev.empty() && Echeances.isEmpty() && EcheancesASupprimer.isEmpty() && Analytique.isEmpty() &&
           HistoAnalytique.isEmpty() && RepartTVA.isEmpty() && Balances.isEmpty() && Lettrage.isEmpty() &&
           Delettrages.isEmpty() && LignesStockeesSupprimees.isEmpty() &&
           ChargesPeriodiques.isEmpty() && VMP.isEmpty() && ComptesVistane.isEmpty() && EcrituresVistane.isEmpty() &&
           LignesVistane.isEmpty() && BalancesVistane.isEmpty();
}

quint32 NouvelIdentifiantRun()
{
    quint32 run = 0;
    while (run == 0) run = QRandomGenerator::system()->generate();
    return run;
}

namespace {

// A database of the open dossier prepared by InitBDD, on a connection of its own.
std::unique_ptr<TZUBDataBase> OuvrirBaseDuDossier(const QString& Nom, const QString& Fichier)
{
    auto base = std::make_unique<TZUBDataBase>(Nom);
    base->SetDatabaseName(Nom);
    InitBDD(base.get(), RepertoireDossier() + u'\\' + Fichier, false);
    RendreConnexionPrivee(*base);
    return base;
}

} // namespace

std::unique_ptr<TZUBDataBase> OuvrirBaseDossierSynchro(const QString& Nom)
{
    return OuvrirBaseDuDossier(Nom, QStringLiteral("D_COMPTA.MDB"));
}

std::unique_ptr<TZUBDataBase> OuvrirBaseRevisionSynchro(const QString& Nom)
{
    return OuvrirBaseDuDossier(Nom, QStringLiteral("D_REVISION.MDB"));
}

void RendreConnexionPrivee(TZUBDataBase& Base)
{
    if (!Base.Moteur() || Base.Moteur()->ConnexionPrivee) return;
    const bool ouverte = Base.Connected();
    if (ouverte) Base.Close();
    Base.Moteur()->ConnexionPrivee = true;
    if (ouverte) Base.Open();
}

std::function<void(const QString&)>& TSynchroniserEcritureLocale::SurEtape()
{
    static std::function<void(const QString&)> crochet;
    return crochet;
}

TSynchroniserEcritureLocale::TSynchroniserEcritureLocale(int EcrCode, TDonneesSynchro Donnees,
                                                         TOuvrirBaseSynchro OuvrirBase,
                                                         TOuvrirBaseSynchro OuvrirBaseRevision)
    : FEcrCode(EcrCode), F(std::move(Donnees)), FOuvrirBase(std::move(OuvrirBase)),
      FOuvrirBaseRevision(std::move(OuvrirBaseRevision)), FRun(NouvelIdentifiantRun())
{
}

TSynchroniserEcritureLocale::~TSynchroniserEcritureLocale()
{
    try {
        AttendreFin();
    } catch (const std::exception& e) {
        // A destructor may not raise: the failure goes to the error report.
        ZUBLog::Signaler(QStringLiteral("Synchronisation des écritures : %1").arg(QString::fromUtf8(e.what())));
    }
}

void TSynchroniserEcritureLocale::Executer(bool Asynchrone)
{
    {
        std::lock_guard verrou(FVerrou);
        FAvancement.Etat = ttesEnCours;
    }
    // Waited for, in one transaction: no thread and no connection of its own, the run writes on
    // the dossier's connection, its rows and its closing block committed together.
    const bool surPlace = FUneTransaction && !Asynchrone;
    try {
        if (surPlace) {
            FCible = &DataModuleBDDCompta().DatabaseD_COMPTA();
        } else {
            FBase = FOuvrirBase(NomBaseSynchro());
            FCible = FBase.get();
        }
        // The run is seen alive before it writes; what dead runs left goes first.
        FVie = std::make_unique<TVieRun>(*FCible, FRun);
        RetirerRunsInterrompus(*FCible);
        if (surPlace) FTransaction = std::make_unique<TZUBTransactionEcriture>(*FCible);
        // Nothing of the run can be committed before its closing block, nor left by a kill: its
        // rows need no tag, and take their keys as they are inserted.
        FCodesALInsertion = FTransaction && FTransaction->Ouverte() && TInsertionEnMasse::LitLesCompteurs(*FCible);
    } catch (const std::exception& e) {
        Echouer(MessageEchec(e));
        FFinalise = true;
        FTransaction.reset();
        FVie.reset();
        FBase.reset();
        FCible = nullptr;
        if (!Asynchrone) throw;
        return;
    }
    if (Asynchrone) {
        FThread = std::thread([this] { ExecuterTraitement(); });
        return;
    }
    FSurLeFilPrincipal = true;
    ExecuterTraitement();
    Finaliser();
    const TAvancementSynchro fin = ObtenirAvancementSynchro();
    if (fin.Etat != ttesErreur) return;
    // Exhausted memory stops the caller's work, as anywhere else: it is no error of the entry.
    if (FMemoireInsuffisante) throw std::bad_alloc();
    throw EGestion(fin.MessageErreur);
}

TAvancementSynchro TSynchroniserEcritureLocale::ObtenirAvancementSynchro()
{
    if (FThreadFini && !FFinalise) {
        if (FThread.joinable()) FThread.join();
        Finaliser();
    }
    std::lock_guard verrou(FVerrou);
    return FAvancement;
}

void TSynchroniserEcritureLocale::AttendreFin()
{
    if (FThread.joinable()) FThread.join();
    if (FCible && !FFinalise) Finaliser();
}

int TSynchroniserEcritureLocale::ObtenirEcrCodeDistant() const { return ObtenirEcrCodeDistant(FEcrCode); }

int TSynchroniserEcritureLocale::ObtenirEcrCodeDistant(int Code) const
{
    std::lock_guard verrou(FVerrou);
    const int distant = FCodesEcr.value(Code, 0);
    return Code != 0 && distant != 0 ? distant : Code;
}

int TSynchroniserEcritureLocale::ObtenirLeCodeDistant(int LeCode) const
{
    std::lock_guard verrou(FVerrou);
    const int distant = FCodesLe.value(LeCode, 0);
    return distant != 0 ? distant : LeCode;
}

void TSynchroniserEcritureLocale::DemarrerAvancement(int Max, const QString& Libelle)
{
    if (SurEtape()) SurEtape()(Libelle);
    std::lock_guard verrou(FVerrou);
    FAvancement.Libelle = Libelle;
    FAvancement.Avancement = 0;
    FAvancement.Max = Max;
}

void TSynchroniserEcritureLocale::IncrementerAvancement()
{
    std::lock_guard verrou(FVerrou);
    ++FAvancement.Avancement;
}

QString TSynchroniserEcritureLocale::MessageEchec(const std::exception& E)
{
    if (dynamic_cast<const std::bad_alloc*>(&E)) FMemoireInsuffisante = true;
    return MessageException(E);
}

void TSynchroniserEcritureLocale::Echouer(const QString& Message)
{
    std::lock_guard verrou(FVerrou);
    FAvancement.Etat = ttesErreur;
    if (FAvancement.MessageErreur.isEmpty()) FAvancement.MessageErreur = Message;
    FCodesEcr.clear();
    FCodesLe.clear();
    FCodesEch.clear();
}

// The writing steps, on the run's thread and connection. A failure is recorded; Finaliser, on the
// main thread, then removes what the run inserted. In one write transaction, the steps' blocks
// belong to it: a failure rolls the whole of it back, and a kill leaves nothing of the run.
void TSynchroniserEcritureLocale::ExecuterTraitement()
{
    try {
        std::optional<TZUBTransactionEcriture> transaction;
        if (FUneTransaction && !FTransaction) transaction.emplace(*FCible);
        // A run in the dossier's own transaction is taken back whole by its rollback.
        if (!FTransaction) SauvegarderRangeesChargees();
        SynchroniserEcritures(false);
        SynchroniserEcritures(true);
        // A run waited for writes on the main thread: the copy's rows are written meanwhile, each
        // line's once its code is known (as each statement obtains it when the run takes its
        // codes at insertion, else once the lines' step read them back).
        if (FSurLeFilPrincipal) FCopieWeb = DemarrerCopieWeb();
        SynchroniserLignes(false);
        SynchroniserLignes(true);
        SynchroniserEcheances();
        SynchroniserAnalytique(false);
        SynchroniserAnalytique(true);
        SynchroniserSectionsDerevisees();
        SynchroniserRepartitionsTVA();
        if (transaction) transaction->Valider();
    } catch (const std::exception& e) {
        const QString message = MessageEchec(e);
        std::lock_guard verrou(FVerrou);
        FErreurThread = message;
    }
    SignalerFinTraitement();
    FThreadFini = true;
}

// On the main thread, once the writing is through: balances, review links, lettering and the
// markers' reset in one block of the dossier's own connection (the review links in a block of
// the review database committed just after it), then the shared entry tables are refreshed. Any
// failure before the dossier's commit, here or on the thread, removes the run's rows, leaves the
// review database as it was and is reported in the state.
void TSynchroniserEcritureLocale::Finaliser()
{
    FFinalise = true;
    QString erreur;
    {
        std::lock_guard verrou(FVerrou);
        erreur = FErreurThread;
    }
    SignalerFinTraitement();
    // The copy's rows are written meanwhile when nothing of the closing block goes to the copy.
    if (erreur.isEmpty() && !FCopieWeb) FCopieWeb = DemarrerCopieWeb();
    TRevisionEnCours revision;
    QString marqueCopie;
    if (erreur.isEmpty()) {
        try {
            TZUBDataBase& dossier = DataModuleBDDCompta().DatabaseD_COMPTA();
            TZUBBlocTransactionnel bloc(dossier);
            SynchroniserBalances();
            revision = MettreAJourORIs();
            SynchroniserSuppressionsStockees();
            SynchroniserLettrage();
            DemarrerAvancement(0, QStringLiteral("Finalisation du traitement..."));
            if (!FCodesALInsertion) EffacerMarquesThread(dossier);
            marqueCopie = MarquerCopieWebDuRun();
            bloc.Valider();
            // On the dossier's connection the run's rows are committed with the closing block.
            if (FTransaction) FTransaction->Valider();
        } catch (const std::exception& e) {
            erreur = MessageEchec(e);
            // The review block goes back before the run's rows are removed.
            revision.Fermer();
        }
    }
    // Not committed: every row of the run goes back with it, and nothing is left to remove.
    if (FTransaction) {
        FToutAnnule = !erreur.isEmpty() && FTransaction->Ouverte();
        FTransaction.reset();
    }
    // The dossier's rows stand now: a review block that cannot be committed does not take them
    // back, the failure is reported with the codes kept.
    QString erreurRevision;
    if (erreur.isEmpty() && revision.Bloc) {
        try {
            revision.Bloc->Valider();
        } catch (const std::exception& e) {
            erreurRevision = QStringLiteral("Les écritures sont enregistrées mais les liens de révision n'ont pu être "
                                            "mis à jour : ") +
                             QString::fromUtf8(e.what());
        }
    }
    revision.Fermer();
    // The dossier's rows stand: a copy that cannot follow leaves them, and says so.
    QString erreurCopie;
    if (erreur.isEmpty()) {
        try {
            if (FCopieWeb)
                TerminerCopieWeb(*FCopieWeb);
            else
                SynchroniserCopieWeb();
            for (const TLigneStockeeSupprimee& l : std::as_const(F.LignesStockeesSupprimees))
                if (l.Copie) SupprimerLigneStockeeDeLaCopie(l.LE_CODE);
        } catch (const std::exception& e) {
            erreurCopie = QStringLiteral("Les écritures sont enregistrées mais la copie web n'a pu être mise à jour : ") +
                          QString::fromUtf8(e.what());
            ZUBLog::Signaler(erreurCopie);
        }
    }
    // The run's lettering, recorded in the closing block, follows the run's entries into the copy.
    if (erreur.isEmpty() && erreurCopie.isEmpty() && !DossierDansTransactionAppelant(true))
        if (const QString echec = EnvoyerLettragesEnAttente(); !echec.isEmpty())
            erreurCopie = QStringLiteral("Les écritures sont enregistrées mais la copie web n'a pu être mise à jour : ") + echec;
    // The copy holds the run's entries: their mark goes. One left behind only makes the next
    // integration find them equal.
    if (erreur.isEmpty() && erreurCopie.isEmpty() && !marqueCopie.isEmpty()) {
        try {
            RetirerMarqueEnAttente(marqueCopie);
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("Copie web : la marque « %1 » n'a pu être retirée : %2")
                                 .arg(marqueCopie, QString::fromUtf8(e.what())));
        }
    }
    // The dossier's rows went back: so do the copy's, before the run's rows are removed.
    FCopieWeb.reset();
    if (!erreur.isEmpty()) {
        try {
            Compenser();
        } catch (const std::exception& e) {
            erreur += QStringLiteral("\r\nLes écritures de la synchronisation n'ont pu être retirées : ") +
                      QString::fromUtf8(e.what());
        }
        // A rolled-back block leaves the data module's copies of the rows it touched to be read again.
        try {
            TDataModuleBDDCompta& dm = DataModuleBDDCompta();
            ZUBBdd::RafraichirTables({&dm.TableCOMPTE(), &dm.TableBALANCEBrute()});
        } catch (const std::exception& e) {
            erreur += QStringLiteral("\r\n") + QString::fromUtf8(e.what());
        }
        Echouer(erreur);
    }
    if (erreur.isEmpty() && !F.Ecritures.empty()) {
        // The rows are written; a cache that cannot be read again is reported, not the run.
        try {
            TDataModuleBDDCompta& dm = DataModuleBDDCompta();
            if (dm.TableECRITURE().Active()) ZUBBdd::RafraichirTables({&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE()});
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("Synchronisation des écritures : %1").arg(QString::fromUtf8(e.what())));
        }
    }
    FVie.reset();
    FBase.reset();
    FCible = nullptr;
    std::lock_guard verrou(FVerrou);
    for (const QString& message : {erreurRevision, erreurCopie})
        if (!message.isEmpty()) {
            FAvancement.Etat = ttesErreur;
            if (FAvancement.MessageErreur.isEmpty()) FAvancement.MessageErreur = message;
        }
    if (FAvancement.Etat != ttesErreur) FAvancement.Etat = ttesTermine;
}

void TSynchroniserEcritureLocale::TRevisionEnCours::Fermer()
{
    Bloc.reset();
    Base.reset();
}

// Main thread, inside the dossier's block, when the review application is installed: the review
// database's references to lines built in memory take the lines' real codes, on a connection and
// in a block of its own, left open for the caller to commit. The database is not opened when no
// line referenced there was written by the run.
TSynchroniserEcritureLocale::TRevisionEnCours TSynchroniserEcritureLocale::MettreAJourORIs()
{
    TRevisionEnCours revision;
    if (!ApplisInstallees().Contient(aORI)) return revision;
    // Announced whenever the review application is there, even with nothing to rewrite.
    DemarrerAvancement(0, QStringLiteral("Mise à jour des ORIs..."));
    if (F.ChargesPeriodiques.isEmpty() && F.VMP.isEmpty()) return revision;
    QMap<int, int> codesLe;
    {
        std::lock_guard verrou(FVerrou);
        codesLe = FCodesLe;
    }
    QStringList requetes;
    auto ajouter = [&](const QList<int>& Codes, const QString& Table) {
        for (int code : Codes) {
            const int reel = codesLe.value(code, 0);
            if (reel != 0 && reel != code)
                requetes << QStringLiteral("UPDATE %1 SET LE_CODE = %2 WHERE LE_CODE = %3")
                                .arg(Table, QString::number(reel), QString::number(code));
        }
    };
    ajouter(F.ChargesPeriodiques, QStringLiteral("CHARGE_PERIODIQUE"));
    ajouter(F.VMP, QStringLiteral("LIGNE_VMP"));
    if (requetes.isEmpty()) return revision;
    revision.Base = FOuvrirBaseRevision(NomBaseSynchro(QStringLiteral("DB_D_THREADSYNCHRO_REV")));
    revision.Bloc = std::make_unique<TZUBBlocTransactionnel>(*revision.Base);
    for (const QString& requete : requetes) ZUBBdd::ExecuterSQL(*revision.Base, requete);
    return revision;
}

void TSynchroniserEcritureLocale::RecupererCodesDistants(const QString& Requete, QMap<int, int>& Codes, int Attendus)
{
    QMap<int, int> lus;
    for (int tentative = 0; tentative < TentativesRelecture; ++tentative) {
        auto requete = ZUBBdd::CreerRequete(*FCible, Requete.arg(qint32(FRun)), true);
        lus.clear();
        for (requete->First(); !requete->Eof(); requete->Next()) {
            const int temp = requete->Fields(1).AsInteger();
            if (temp != 0) lus.insert(temp, requete->Fields(0).AsInteger());
        }
        if (lus.size() >= Attendus) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (lus.size() < Attendus)
        throw EGestion(QStringLiteral("Synchronisation : %1 enregistrement(s) relu(s) sur %2")
                           .arg(QString::number(lus.size()), QString::number(Attendus)));
    {
        std::lock_guard verrou(FVerrou);
        for (auto it = lus.cbegin(); it != lus.cend(); ++it)
            if (Codes.contains(it.key())) Codes[it.key()] = it.value();
    }
    FCodesPublies.notify_all();
}

// On the server a step that reads its counters sends its statements at once, inside the run's
// own transaction: a block would hold them until its end. On the files the block is the
// transaction's, and what lets the rows go through one prepared statement.
bool TSynchroniserEcritureLocale::BlocParEtape() const
{
    return !FCodesALInsertion || FCible->Moteur()->NomMoteur() == QStringLiteral("Jet");
}

// The inserted rows' temporary codes, in the order they were written, take the counters read.
void TSynchroniserEcritureLocale::AttribuerCodes(const QList<int>& Temporaires, const std::vector<qint64>& Compteurs,
                                                 QMap<int, int>& Codes)
{
    if (std::size_t(Temporaires.size()) != Compteurs.size())
        throw EGestion(QStringLiteral("Synchronisation : %1 compteur(s) lu(s) sur %2")
                           .arg(QString::number(Compteurs.size()), QString::number(Temporaires.size())));
    {
        std::lock_guard verrou(FVerrou);
        for (qsizetype i = 0; i < Temporaires.size(); ++i) Codes[Temporaires[i]] = int(Compteurs[std::size_t(i)]);
    }
    FCodesPublies.notify_all();
}

// The codes of the lines the statements sent so far inserted, told to the copy's writer.
void TSynchroniserEcritureLocale::PublierCodesLignes(const QList<int>& Temporaires, const std::vector<qint64>& Compteurs,
                                                     std::size_t& Publies)
{
    const std::size_t obtenus = std::min(Compteurs.size(), std::size_t(Temporaires.size()));
    if (obtenus <= Publies) return;
    {
        std::lock_guard verrou(FVerrou);
        for (; Publies < obtenus; ++Publies) FCodesLe[Temporaires[qsizetype(Publies)]] = int(Compteurs[Publies]);
    }
    FCodesPublies.notify_all();
}

int TSynchroniserEcritureLocale::CodeLigneDossier(int LeCode)
{
    std::unique_lock verrou(FVerrou);
    int code = 0;
    FCodesPublies.wait(verrou, [this, LeCode, &code] { return (code = FCodesLe.value(LeCode, 0)) != 0 || FTraitementFini; });
    return code;
}

void TSynchroniserEcritureLocale::AttendreFinTraitement()
{
    std::unique_lock verrou(FVerrou);
    FCodesPublies.wait(verrou, [this] { return FTraitementFini; });
}

void TSynchroniserEcritureLocale::SignalerFinTraitement()
{
    {
        std::lock_guard verrou(FVerrou);
        FTraitementFini = true;
    }
    FCodesPublies.notify_all();
}

void TSynchroniserEcritureLocale::SynchroniserEcritures(bool Histo)
{
    const auto& ecritures = Histo ? F.HistoEcritures : F.Ecritures;
    if (ecritures.empty()) return;
    DemarrerAvancement(int(ecritures.size()), Histo ? QStringLiteral("Génération des écritures d'historiques...")
                                                    : QStringLiteral("Génération des écritures..."));
    int inserees = 0;
    {
        std::lock_guard verrou(FVerrou);
        for (const auto& [code, e] : ecritures) FCodesEcr.insert(code, code > 0 ? code : 0);
    }
    std::optional<TZUBBlocTransactionnel> bloc;
    if (BlocParEtape()) bloc.emplace(*FCible, true);
    const QString table = Histo ? QStringLiteral("HISTO_ECRITURE") : QStringLiteral("ECRITURE");
    TInsertionEnMasse insertions(*FCible, table);
    if (FCodesALInsertion) insertions.LireLesCompteurs(Histo ? QStringLiteral("HE_CODE") : QStringLiteral("ECR_CODE"));
    QList<int> temporaires;
    TLigneAEcrire colonnes;
    for (const auto& [code, e] : ecritures) {
        const bool insertion = code <= 0;
        if (Histo)
            ColonnesHistoEcriture(colonnes, e, insertion, Marque(), FNumeroImport);
        else
            ColonnesEcriture(colonnes, e, insertion, Marque(), FNumeroImport);
        if (insertion) {
            insertions.Ajouter(colonnes);
            temporaires << code;
        } else {
            FAvant.Ecrite(table, colonnes.Noms());
            EcrireSynchro(*FCible, Modification(table, colonnes, Histo ? QStringLiteral("HE_CODE") : QStringLiteral("ECR_CODE"), code));
        }
        inserees += insertion;
        IncrementerAvancement();
    }
    insertions.Terminer();
    if (bloc) bloc->Valider();
    if (FCodesALInsertion) {
        AttribuerCodes(temporaires, insertions.Compteurs(), FCodesEcr);
        return;
    }
    RecupererCodesDistants(Histo ? QStringLiteral("SELECT HE_CODE, HE_CODE_TEMP FROM HISTO_ECRITURE WHERE HE_THREADID = %1")
                                 : QStringLiteral("SELECT ECR_CODE, ECR_CODE_TEMP FROM ECRITURE WHERE ECR_THREADID = %1"),
                           FCodesEcr, FNbEcrInserees + inserees);
    FNbEcrInserees += inserees;
}

// Lines last code first: the loaded lines (descending), then those built in memory in the order
// they were made. A line whose entry is not in the run is skipped.
void TSynchroniserEcritureLocale::SynchroniserLignes(bool Histo)
{
    const auto& lignes = Histo ? F.HistoLignes : F.Lignes;
    if (lignes.empty()) return;
    DemarrerAvancement(int(lignes.size()), Histo ? QStringLiteral("Génération des lignes d'écriture d'historiques...")
                                                 : QStringLiteral("Génération des lignes d'écritures..."));
    QMap<int, int> codesEcr;
    {
        std::lock_guard verrou(FVerrou);
        codesEcr = FCodesEcr;
        for (const auto& [code, l] : lignes)
            if (codesEcr.contains(l.ECR_CODE)) FCodesLe.insert(code, code > 0 ? code : 0);
    }
    int inserees = 0;
    std::optional<TZUBBlocTransactionnel> bloc;
    if (BlocParEtape()) bloc.emplace(*FCible, true);
    const QString table = Histo ? QStringLiteral("HISTO_LIGNE_ECRITURE") : QStringLiteral("LIGNE_ECRITURE");
    TInsertionEnMasse insertions(*FCible, table);
    if (FCodesALInsertion) insertions.LireLesCompteurs(Histo ? QStringLiteral("HLE_CODE") : QStringLiteral("LE_CODE"));
    QList<int> temporaires;
    std::size_t publies = 0;
    TLigneAEcrire colonnes;
    for (auto it = lignes.crbegin(); it != lignes.crend(); ++it) {
        const auto& [code, l] = *it;
        const auto entree = codesEcr.constFind(l.ECR_CODE);
        if (entree != codesEcr.cend()) {
            const bool insertion = code <= 0;
            const int ecr = entree.value();
            if (insertion) {
                // The line stays in the run's data until the writer is through: its row may be
                // bound after later ones were given. (What the row keeps fits in the function
                // without an allocation.)
                const quint32 marque = Marque();
                if (Histo)
                    insertions.AjouterRangee([&l = l, ecr, marque](TSortieColonnes& C) { ColonnesHistoLigne(C, l, ecr, true, marque); });
                else if (FNumeroImport != 0)
                    insertions.AjouterRangee([&l = l, ecr, marque](TSortieColonnes& C) { ColonnesLigne(C, l, ecr, true, marque, true); });
                else
                    insertions.AjouterRangee([&l = l, ecr, marque](TSortieColonnes& C) { ColonnesLigne(C, l, ecr, true, marque); });
                temporaires << code;
                if (FCodesALInsertion) PublierCodesLignes(temporaires, insertions.Compteurs(), publies);
            } else {
                colonnes.Vider();
                TColonnesDeLigne valeurs(colonnes);
                if (Histo)
                    ColonnesHistoLigne(valeurs, l, ecr, false, Marque());
                else
                    ColonnesLigne(valeurs, l, ecr, false, Marque());
                FAvant.Ecrite(table, colonnes.Noms());
                EcrireSynchro(*FCible, Modification(table, colonnes, Histo ? QStringLiteral("HLE_CODE") : QStringLiteral("LE_CODE"), code));
            }
            inserees += insertion;
        }
        IncrementerAvancement();
    }
    insertions.Terminer();
    if (bloc) bloc->Valider();
    if (FCodesALInsertion) {
        AttribuerCodes(temporaires, insertions.Compteurs(), FCodesLe);
        return;
    }
    RecupererCodesDistants(Histo ? QStringLiteral("SELECT HLE_CODE, HLE_CODE_TEMP FROM HISTO_LIGNE_ECRITURE WHERE "
                                                  "HLE_THREADID = %1")
                                 : QStringLiteral("SELECT LE_CODE, LE_CODE_TEMP FROM LIGNE_ECRITURE WHERE LE_THREADID = %1"),
                           FCodesLe, FNbLeInserees + inserees);
    FNbLeInserees += inserees;
}
