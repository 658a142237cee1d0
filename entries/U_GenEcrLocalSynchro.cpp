#include "U_GenEcrLocalSynchro.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_Lettrage.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QRandomGenerator>

#include <chrono>
#include <exception>

namespace {

QString Texte(const QString& Valeur) { return ZUBValSQLJet::Texte(Valeur); }
QString Montant(Currency Valeur) { return ZUBValSQL::Monnaie(Valeur); }
QString Entier(qint64 Valeur) { return QString::number(Valeur); }
QString Booleen(bool Valeur) { return ZUBValSQLJet::Booleen(Valeur); }
QString Date(TDateTime Valeur) { return ZUBValSQLJet::LaDate(Valeur); }
QString Lettre(QChar Valeur) { return Texte(Valeur.isNull() ? QString() : QString(Valeur)); }

// A statement on the database's own schema; the engine raises when it fails.
void Ecrire(TZUBDataBase& Base, const QString& Requete)
{
    Base.VerifierConnectee();
    Base.Moteur()->EnvoyerRequete(Requete);
}

QString NomBaseSynchro()
{
    static const QString lettres = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-/*_");
    QString nom = QStringLiteral("DB_D_THREADSYNCHRO");
    for (int i = 0; i < 10; ++i) nom += lettres.at(QRandomGenerator::global()->bounded(lettres.size()));
    return nom;
}

// "INSERT INTO T (a, b) VALUES (x, y)" or "UPDATE T SET a = x, b = y WHERE (Cle = Code)".
QString Instruction(const QString& Table, const QList<std::pair<const char*, QString>>& Colonnes, const QString& Cle,
                    int Code)
{
    QStringList noms, valeurs;
    for (const auto& [nom, valeur] : Colonnes) {
        noms << QLatin1String(nom);
        valeurs << valeur;
    }
    if (Cle.isEmpty())
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, noms.join(QStringLiteral(", ")),
                                                                    valeurs.join(QStringLiteral(", ")));
    QStringList affectations;
    for (int i = 0; i < noms.size(); ++i) affectations << noms.at(i) + QStringLiteral(" = ") + valeurs.at(i);
    return QStringLiteral("UPDATE %1 SET %2 WHERE (%3 = %4)").arg(Table, affectations.join(QStringLiteral(", ")), Cle,
                                                               Entier(Code));
}

QList<std::pair<const char*, QString>> ColonnesEcriture(const TEcritureLocale& e, bool Insertion, quint32 Run)
{
    const TEcriture& t = e.Entete;
    if (t.ECR_MON.isNull()) throw EGestion(QStringLiteral("Synchronisation : écriture %1 sans monnaie").arg(t.ECR_CODE));
    QList<std::pair<const char*, QString>> c = {
        {"ECR_CODE_TEMP", Entier(Insertion ? t.ECR_CODE : 0)},
        {"ECR_ANNEE", Entier(t.ECR_ANNEE)}, {"ECR_MOIS", Entier(t.ECR_MOIS)}, {"ECR_MON", Lettre(t.ECR_MON)},
        {"ECR_EXT", Booleen(t.ECR_EXT)}, {"ECR_REF", Texte(t.ECR_REF)}, {"JNL_CODE", Texte(t.JNL_CODE)},
        {"ECR_GED", Texte(t.ECR_GED)}, {"ECR_NETVANE", Date(t.ECR_NETVANE)}, {"ECR_STATUT", Entier(t.ECR_STATUT)},
        {"ECR_NOTE", Texte(e.ECR_NOTE)}, {"ECR_URL", Texte(e.ECR_URL)}, {"ECR_COL_VAL", Texte(e.ECR_COL_VAL)},
        {"ECR_COL_SAI", Texte(e.ECR_COL_SAI)}, {"ECR_NUM_FEC", Entier(e.ECR_NUM_FEC)},
        {"ECR_DATE_VAL", Date(e.ECR_DATE_VAL)}, {"ECR_DATE_SAI", Date(e.ECR_DATE_SAI)},
        {"ECR_COL_ORG", Texte(e.ECR_COL_ORG)}, {"ECR_DATE_ORG", Date(e.ECR_DATE_ORG)},
        {"ECR_TYPE_FACT", Entier(t.ECR_TYPE_FACT)}, {"ECR_EIC", Entier(t.ECR_EIC)},
        {"ECR_THREADID", Entier(qint32(Run))}};
    return c;
}

QList<std::pair<const char*, QString>> ColonnesHistoEcriture(const TEcritureLocale& e, bool Insertion, quint32 Run)
{
    const TEcriture& t = e.Entete;
    if (t.ECR_MON.isNull()) throw EGestion(QStringLiteral("Synchronisation : écriture %1 sans monnaie").arg(t.ECR_CODE));
    return {{"HE_CODE_TEMP", Entier(Insertion ? t.ECR_CODE : 0)},
            {"HE_ANNEE", Entier(t.ECR_ANNEE)}, {"HE_MOIS", Entier(t.ECR_MOIS)}, {"HE_MON", Lettre(t.ECR_MON)},
            {"HE_EXT", Booleen(t.ECR_EXT)}, {"HE_REF", Texte(t.ECR_REF)}, {"JNL_CODE", Texte(t.JNL_CODE)},
            {"HE_GED", Texte(t.ECR_GED)}, {"HE_STATUT", Entier(t.ECR_STATUT)}, {"HE_NOTE", Texte(e.ECR_NOTE)},
            {"HE_URL", Texte(e.ECR_URL)}, {"HE_COL_VAL", Texte(e.ECR_COL_VAL)}, {"HE_COL_SAI", Texte(e.ECR_COL_SAI)},
            {"HE_NUM_FEC", Entier(e.ECR_NUM_FEC)}, {"HE_DATE_VAL", Date(e.ECR_DATE_VAL)},
            {"HE_DATE_SAI", Date(e.ECR_DATE_SAI)}, {"HE_COL_ORG", Texte(e.ECR_COL_ORG)},
            {"HE_DATE_ORG", Date(e.ECR_DATE_ORG)}, {"HE_TYPE_FACT", Entier(t.ECR_TYPE_FACT)},
            {"HE_THREADID", Entier(qint32(Run))}};
}

QList<std::pair<const char*, QString>> ColonnesLigne(const TLigneLocale& r, int EcrCode, bool Insertion, quint32 Run)
{
    const TLigneEcriture& l = r.Ligne;
    QList<std::pair<const char*, QString>> c = {{"ECR_CODE", Entier(EcrCode)}};
    if (Insertion) c.append({"LE_CODE_TEMP", Entier(l.LE_CODE)});
    c << std::pair{"LE_JOUR", Entier(l.LE_JOUR)} << std::pair{"LE_PIECE", Texte(l.LE_PIECE)}
      << std::pair{"LE_FACTURE", Texte(l.LE_FACTURE)} << std::pair{"LE_LIB", Texte(l.LE_LIB)}
      << std::pair{"LE_LET", Texte(l.LE_LET)} << std::pair{"LE_LETP1", Booleen(l.LE_LETP1)}
      << std::pair{"LE_LET_PARTIEL", Booleen(l.LE_LET_PARTIEL)} << std::pair{"LE_ANC", Date(l.LE_ANC)}
      << std::pair{"LE_RAPP", Date(l.LE_RAPP)} << std::pair{"LE_DEB_ORG", Montant(l.LE_DEB_ORG)}
      << std::pair{"LE_CRE_ORG", Montant(l.LE_CRE_ORG)} << std::pair{"LE_DEB_PIV", Montant(r.LE_DEB_PIV)}
      << std::pair{"LE_CRE_PIV", Montant(r.LE_CRE_PIV)} << std::pair{"LE_VAL_ECR", Entier(l.LE_VAL_ECR)}
      << std::pair{"LE_FOLIO", Entier(l.LE_FOLIO)} << std::pair{"LE_BQE_DOSSIER", Entier(l.LE_BQE_DOSSIER)}
      << std::pair{"LE_BQE_TIERS", Entier(l.LE_BQE_TIERS)} << std::pair{"LE_ORDRE", Entier(l.LE_ORDRE)}
      << std::pair{"CPT_CODE", Texte(l.CPT_CODE)} << std::pair{"TVA_CODE", Texte(l.TVA_CODE)}
      << std::pair{"LE_QTE", Montant(l.LE_QTE)} << std::pair{"LE_CHAMP_LIBRE1", Texte(l.LE_CHAMP_LIBRE1)}
      << std::pair{"LE_CHAMP_LIBRE2", Texte(l.LE_CHAMP_LIBRE2)} << std::pair{"LE_GED", Texte(l.LE_GED)}
      << std::pair{"LE_TAUX", ZUBValSQLJet::Reel(l.LE_TAUX)} << std::pair{"LE_DATE_TVA", Date(l.LE_DATE_TVA)}
      << std::pair{"LE_CONV", Booleen(l.LE_CONV)} << std::pair{"LE_NOTE", Texte(l.LE_NOTE)}
      << std::pair{"LE_URL", Texte(r.LE_URL)} << std::pair{"UN_CODE", Texte(l.UN_CODE)}
      << std::pair{"LE_REGL", Lettre(l.LE_REGL)} << std::pair{"LE_CPT_TRF", Texte(l.LE_CPT_TRF)}
      << std::pair{"LE_QTE2", Montant(l.LE_QTE2)} << std::pair{"UN_CODE2", Texte(l.UN_CODE2)}
      << std::pair{"LE_INFOS_EIC", Texte(l.LE_INFOS_EIC)};
    // An updated line keeps its lettering date.
    if (Insertion) c.append({"LE_DATE_LET", Date(l.LE_DATE_LET)});
    c.append({"LE_THREADID", Entier(qint32(Run))});
    return c;
}

QList<std::pair<const char*, QString>> ColonnesHistoLigne(const TLigneLocale& r, int EcrCode, bool Insertion, quint32 Run)
{
    const TLigneEcriture& l = r.Ligne;
    QList<std::pair<const char*, QString>> c = {{"HE_CODE", Entier(EcrCode)}};
    if (Insertion) c.append({"HLE_CODE_TEMP", Entier(l.LE_CODE)});
    c << std::pair{"HLE_JOUR", Entier(l.LE_JOUR)} << std::pair{"HLE_PIECE", Texte(l.LE_PIECE)}
      << std::pair{"HLE_FACTURE", Texte(l.LE_FACTURE)} << std::pair{"HLE_LIB", Texte(l.LE_LIB)}
      << std::pair{"HLE_LET", Texte(l.LE_LET)} << std::pair{"HLE_LETP1", Booleen(l.LE_LETP1)}
      << std::pair{"HLE_LET_PARTIEL", Booleen(l.LE_LET_PARTIEL)} << std::pair{"HLE_RAPP", Date(l.LE_RAPP)}
      << std::pair{"HLE_DEB_ORG", Montant(l.LE_DEB_ORG)} << std::pair{"HLE_CRE_ORG", Montant(l.LE_CRE_ORG)}
      << std::pair{"HLE_DEB_PIV", Montant(r.LE_DEB_PIV)} << std::pair{"HLE_CRE_PIV", Montant(r.LE_CRE_PIV)}
      << std::pair{"HLE_ORDRE", Entier(l.LE_ORDRE)} << std::pair{"CPT_CODE", Texte(l.CPT_CODE)}
      << std::pair{"TVA_CODE", Texte(l.TVA_CODE)} << std::pair{"HLE_QTE", Montant(l.LE_QTE)}
      << std::pair{"HLE_CHAMP_LIBRE1", Texte(l.LE_CHAMP_LIBRE1)} << std::pair{"HLE_CHAMP_LIBRE2", Texte(l.LE_CHAMP_LIBRE2)}
      << std::pair{"HLE_GED", Texte(l.LE_GED)} << std::pair{"HLE_TAUX", ZUBValSQLJet::Reel(l.LE_TAUX)}
      << std::pair{"HLE_DATE_TVA", Date(l.LE_DATE_TVA)} << std::pair{"HLE_CONV", Booleen(l.LE_CONV)}
      << std::pair{"HLE_NOTE", Texte(l.LE_NOTE)} << std::pair{"HLE_URL", Texte(r.LE_URL)}
      << std::pair{"UN_CODE", Texte(l.UN_CODE)} << std::pair{"HLE_REGL", Lettre(l.LE_REGL)}
      << std::pair{"HLE_QTE2", Montant(l.LE_QTE2)} << std::pair{"UN_CODE2", Texte(l.UN_CODE2)};
    if (Insertion) c.append({"HLE_DATE_LET", Date(l.LE_DATE_LET)});
    c.append({"HLE_THREADID", Entier(qint32(Run))});
    return c;
}

} // namespace

bool TDonneesSynchro::Vide() const
{
    return Ecritures.empty() && Lignes.empty() && HistoEcritures.empty() && HistoLignes.empty() &&
           SectionsDerev.empty() && Echeances.isEmpty() && EcheancesASupprimer.isEmpty() && Analytique.isEmpty() &&
           HistoAnalytique.isEmpty() && RepartTVA.isEmpty() && Balances.isEmpty() && Lettrage.isEmpty();
}

quint32 NouvelIdentifiantRun()
{
    quint32 run = 0;
    while (run == 0) run = QRandomGenerator::system()->generate();
    return run;
}

std::unique_ptr<TZUBDataBase> OuvrirBaseDossierSynchro(const QString& Nom)
{
    auto base = std::make_unique<TZUBDataBase>(Nom);
    base->SetDatabaseName(Nom);
    InitBDD(base.get(), RepertoireDossier() + QStringLiteral("\\D_COMPTA.MDB"), false);
    RendreConnexionPrivee(*base);
    return base;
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
                                                         TOuvrirBaseSynchro OuvrirBase)
    : FEcrCode(EcrCode), F(std::move(Donnees)), FOuvrirBase(std::move(OuvrirBase)), FRun(NouvelIdentifiantRun())
{
}

TSynchroniserEcritureLocale::~TSynchroniserEcritureLocale()
{
    try {
        AttendreFin();
    } catch (const std::exception& e) {
        // A destructor may not raise: the failure is kept in the state, nobody reads it any more.
        Echouer(QString::fromUtf8(e.what()));
    }
}

void TSynchroniserEcritureLocale::Executer(bool Asynchrone)
{
    {
        std::lock_guard verrou(FVerrou);
        FAvancement.Etat = ttesEnCours;
    }
    try {
        FBase = FOuvrirBase(NomBaseSynchro());
    } catch (const std::exception& e) {
        Echouer(QString::fromUtf8(e.what()));
        FFinalise = true;
        if (!Asynchrone) throw;
        return;
    }
    if (Asynchrone) {
        FThread = std::thread([this] { ExecuterTraitement(); });
        return;
    }
    ExecuterTraitement();
    Finaliser();
    const TAvancementSynchro fin = ObtenirAvancementSynchro();
    if (fin.Etat == ttesErreur) throw EGestion(fin.MessageErreur);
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
    if (FBase && !FFinalise) Finaliser();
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
// main thread, then removes what the run inserted.
void TSynchroniserEcritureLocale::ExecuterTraitement()
{
    try {
        SynchroniserEcritures(false);
        SynchroniserEcritures(true);
        SynchroniserLignes(false);
        SynchroniserLignes(true);
        SynchroniserEcheances();
        SynchroniserAnalytique(false);
        SynchroniserAnalytique(true);
        SynchroniserSectionsDerevisees();
        SynchroniserRepartitionsTVA();
    } catch (const std::exception& e) {
        std::lock_guard verrou(FVerrou);
        FErreurThread = QString::fromUtf8(e.what());
    }
    FThreadFini = true;
}

// On the main thread, once the writing is through: balances, lettering and the markers' reset in
// one block of the dossier's own connection, then the shared entry tables are refreshed. Any
// failure, here or on the thread, removes the run's rows and is reported in the state.
void TSynchroniserEcritureLocale::Finaliser()
{
    FFinalise = true;
    QString erreur;
    {
        std::lock_guard verrou(FVerrou);
        erreur = FErreurThread;
    }
    if (erreur.isEmpty()) {
        try {
            TZUBDataBase& dossier = DataModuleBDDCompta().DatabaseD_COMPTA();
            TZUBBlocTransactionnel bloc(dossier);
            SynchroniserBalances();
            SynchroniserLettrage();
            DemarrerAvancement(0, QStringLiteral("Finalisation du traitement..."));
            EffacerMarquesThread(dossier);
            bloc.Valider();
        } catch (const std::exception& e) {
            erreur = QString::fromUtf8(e.what());
        }
    }
    if (!erreur.isEmpty()) {
        try {
            Compenser();
        } catch (const std::exception& e) {
            erreur += QStringLiteral("\r\nLes écritures de la synchronisation n'ont pu être retirées : ") +
                      QString::fromUtf8(e.what());
        }
        Echouer(erreur);
    }
    if (!F.Ecritures.empty()) {
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        if (dm.TableECRITURE().Active()) ZUBBdd::RafraichirTables({&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE()});
    }
    FBase.reset();
    std::lock_guard verrou(FVerrou);
    if (FAvancement.Etat != ttesErreur) FAvancement.Etat = ttesTermine;
}

void TSynchroniserEcritureLocale::RecupererCodesDistants(const QString& Requete, QMap<int, int>& Codes, int Attendus)
{
    QMap<int, int> lus;
    for (int tentative = 0; tentative < TentativesRelecture; ++tentative) {
        auto requete = ZUBBdd::CreerRequete(*FBase, Requete.arg(qint32(FRun)), true);
        lus.clear();
        for (requete->First(); !requete->Eof(); requete->Next()) {
            const int temp = requete->Fields(1).AsInteger();
            if (temp != 0) lus.insert(temp, requete->Fields(0).AsInteger());
        }
        if (lus.size() >= Attendus) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (lus.size() < Attendus)
        throw EGestion(QStringLiteral("Synchronisation : %1 enregistrement(s) relu(s) sur %2").arg(lus.size()).arg(Attendus));
    std::lock_guard verrou(FVerrou);
    for (auto it = lus.cbegin(); it != lus.cend(); ++it)
        if (Codes.contains(it.key())) Codes[it.key()] = it.value();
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
    TZUBBlocTransactionnel bloc(*FBase, true);
    const QString table = Histo ? QStringLiteral("HISTO_ECRITURE") : QStringLiteral("ECRITURE");
    for (const auto& [code, e] : ecritures) {
        const bool insertion = code <= 0;
        const auto colonnes = Histo ? ColonnesHistoEcriture(e, insertion, FRun) : ColonnesEcriture(e, insertion, FRun);
        Ecrire(*FBase, Instruction(table, colonnes, insertion ? QString() : Histo ? QStringLiteral("HE_CODE")
                                                                                 : QStringLiteral("ECR_CODE"), code));
        inserees += insertion;
        IncrementerAvancement();
    }
    bloc.Valider();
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
    TZUBBlocTransactionnel bloc(*FBase, true);
    const QString table = Histo ? QStringLiteral("HISTO_LIGNE_ECRITURE") : QStringLiteral("LIGNE_ECRITURE");
    for (auto it = lignes.crbegin(); it != lignes.crend(); ++it) {
        const auto& [code, l] = *it;
        if (codesEcr.contains(l.ECR_CODE)) {
            const bool insertion = code <= 0;
            const int ecr = codesEcr.value(l.ECR_CODE);
            const auto colonnes =
                Histo ? ColonnesHistoLigne(l, ecr, insertion, FRun) : ColonnesLigne(l, ecr, insertion, FRun);
            Ecrire(*FBase, Instruction(table, colonnes, insertion ? QString() : Histo ? QStringLiteral("HLE_CODE")
                                                                                     : QStringLiteral("LE_CODE"), code));
            inserees += insertion;
        }
        IncrementerAvancement();
    }
    bloc.Valider();
    RecupererCodesDistants(Histo ? QStringLiteral("SELECT HLE_CODE, HLE_CODE_TEMP FROM HISTO_LIGNE_ECRITURE WHERE "
                                                  "HLE_THREADID = %1")
                                 : QStringLiteral("SELECT LE_CODE, LE_CODE_TEMP FROM LIGNE_ECRITURE WHERE LE_THREADID = %1"),
                           FCodesLe, FNbLeInserees + inserees);
    FNbLeInserees += inserees;
}
