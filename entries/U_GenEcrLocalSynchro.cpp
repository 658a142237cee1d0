#include "U_GenEcrLocalSynchro.h"

#include "EGestion.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QRandomGenerator>

#include <chrono>
#include <exception>

namespace {

QString Texte(const QString& Valeur) { return ZUBValSQLJet::Texte(Valeur); }
QString Montant(Currency Valeur) { return ZUBValSQL::Monnaie(Valeur); }
QString Entier(qint64 Valeur) { return QString::number(Valeur); }

// The engine answers -1 for a statement that failed; a run may not go on past it.
void Ecrire(TZUBDataBase& Base, const QString& Requete)
{
    if (Base.Executer(Requete) < 0)
        throw EGestion(QStringLiteral("Synchronisation : échec de la requête %1").arg(Requete));
}

QString NomBaseSynchro()
{
    static const QString lettres = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString nom = QStringLiteral("DB_D_THREADSYNCHRO");
    for (int i = 0; i < 10; ++i) nom += lettres.at(QRandomGenerator::global()->bounded(lettres.size()));
    return nom;
}

QString InsertionEcriture(const TEcriture& e, quint32 Run)
{
    return QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_EXT, ECR_REF, ECR_GED, "
                          "ECR_STATUT, ECR_EIC, ECR_TYPE_FACT, ECR_CODE_TEMP, ECR_THREADID) VALUES (%1, %2, %3, %4, %5, "
                          "%6, %7, %8, %9, %10, %11, %12)")
        .arg(Entier(e.ECR_ANNEE), Entier(e.ECR_MOIS), Texte(QString(e.ECR_MON)), Texte(e.JNL_CODE),
             ZUBValSQLJet::Booleen(e.ECR_EXT), Texte(e.ECR_REF), Texte(e.ECR_GED), Entier(e.ECR_STATUT),
             Entier(e.ECR_EIC))
        .arg(Entier(e.ECR_TYPE_FACT), Entier(e.ECR_CODE), Entier(qint32(Run)));
}

QString InsertionLigne(const TLigneEcriture& l, int EcrCode, quint32 Run)
{
    return QStringLiteral("INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_ORDRE, LE_JOUR, LE_PIECE, LE_FACTURE, LE_LIB, "
                          "CPT_CODE, TVA_CODE, LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_TAUX, "
                          "LE_CODE_TEMP, LE_THREADID) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                          "%13, %14, %15)")
        .arg(Entier(EcrCode), Entier(l.LE_ORDRE), Entier(l.LE_JOUR), Texte(l.LE_PIECE), Texte(l.LE_FACTURE),
             Texte(l.LE_LIB), Texte(l.CPT_CODE), Texte(l.TVA_CODE), Montant(l.LE_DEB_ORG))
        .arg(Montant(l.LE_CRE_ORG), Montant(l.LE_DEB_ORG), Montant(l.LE_CRE_ORG), ZUBValSQLJet::Reel(l.LE_TAUX),
             Entier(l.LE_CODE), Entier(qint32(Run)));
}

} // namespace

quint32 NouvelIdentifiantRun()
{
    quint32 run = 0;
    while (run == 0) run = QRandomGenerator::system()->generate();
    return run;
}

TSynchroniserEcritureLocale::TSynchroniserEcritureLocale(QList<TEcritureLocale> Ecritures, QList<TInfoBalance> Balances,
                                                         TOuvrirBaseSynchro OuvrirBase)
    : FEcritures(std::move(Ecritures)), FBalances(std::move(Balances)), FOuvrirBase(std::move(OuvrirBase)),
      FRun(NouvelIdentifiantRun())
{
    FAvancement.Max = 4;
}

TSynchroniserEcritureLocale::~TSynchroniserEcritureLocale() { Attendre(); }

void TSynchroniserEcritureLocale::Lancer()
{
    FAvancement.Etat = ttesEnCours;
    FThread = std::thread([this] { Executer(); });
}

void TSynchroniserEcritureLocale::Attendre()
{
    if (FThread.joinable()) FThread.join();
}

TAvancementSynchro TSynchroniserEcritureLocale::Avancement() const
{
    std::lock_guard verrou(FVerrou);
    return FAvancement;
}

QMap<int, int> TSynchroniserEcritureLocale::CodesEcritures() const
{
    std::lock_guard verrou(FVerrou);
    return FCodes;
}

void TSynchroniserEcritureLocale::Etape(const QString& Libelle)
{
    std::lock_guard verrou(FVerrou);
    FAvancement.Libelle = Libelle;
    ++FAvancement.Avancement;
}

// The thread's body: the steps in their fixed order; any failure is recorded for the caller and
// the run's rows are removed.
void TSynchroniserEcritureLocale::Executer()
{
    std::unique_ptr<TZUBDataBase> base;
    try {
        base = FOuvrirBase(NomBaseSynchro());
        Etape(QStringLiteral("Ecritures"));
        EcrireEcritures(*base);
        Etape(QStringLiteral("Lignes d'écritures"));
        RelireCodes(*base);
        EcrireLignes(*base);
        Etape(QStringLiteral("Balance"));
        AppliquerBalancesEtLibererMarqueurs(*base);
        Etape(QStringLiteral("Terminé"));
        std::lock_guard verrou(FVerrou);
        FAvancement.Etat = ttesTermine;
    } catch (const std::exception& e) {
        QString message = QString::fromUtf8(e.what());
        if (base) {
            try {
                Compenser(*base);
            } catch (const std::exception& e2) {
                message += QStringLiteral("\r\nLes écritures de la synchronisation n'ont pu être retirées : ") +
                           QString::fromUtf8(e2.what());
            }
        }
        std::lock_guard verrou(FVerrou);
        FAvancement.Etat = ttesErreur;
        FAvancement.MessageErreur = message;
        FCodes.clear();
    }
}

void TSynchroniserEcritureLocale::EcrireEcritures(TZUBDataBase& Base)
{
    TZUBBlocTransactionnel bloc(Base);
    for (const TEcritureLocale& e : FEcritures) Ecrire(Base, InsertionEcriture(e.Entete, FRun));
    bloc.Valider();
}

// Reads back the real codes of the run's entries; a read that misses rows is tried again a
// bounded number of times, then the step fails.
void TSynchroniserEcritureLocale::RelireCodes(TZUBDataBase& Base)
{
    QMap<int, int> codes;
    for (int tentative = 0; tentative < TentativesRelecture; ++tentative) {
        TZUBQuery requete;
        requete.SetDataBase(&Base);
        requete.SetSQL(QStringLiteral("SELECT ECR_CODE, ECR_CODE_TEMP FROM ECRITURE WHERE (ECR_THREADID = %1)")
                           .arg(Entier(qint32(FRun))));
        requete.Open();
        codes.clear();
        for (requete.First(); !requete.Eof(); requete.Next())
            codes.insert(requete.FieldByName(QStringLiteral("ECR_CODE_TEMP")).AsInteger(),
                         requete.FieldByName(QStringLiteral("ECR_CODE")).AsInteger());
        if (codes.size() == FEcritures.size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (codes.size() != FEcritures.size())
        throw EGestion(QStringLiteral("Synchronisation : %1 écriture(s) relue(s) sur %2")
                           .arg(codes.size())
                           .arg(FEcritures.size()));
    std::lock_guard verrou(FVerrou);
    FCodes = codes;
}

void TSynchroniserEcritureLocale::EcrireLignes(TZUBDataBase& Base)
{
    TZUBBlocTransactionnel bloc(Base);
    for (const TEcritureLocale& e : FEcritures) {
        const int code = FCodes.value(e.Entete.ECR_CODE);
        for (const TLigneEcriture& l : e.Lignes) Ecrire(Base, InsertionLigne(l, code, FRun));
    }
    bloc.Valider();
}

// Balance movements summed by account, then the markers of the run's rows set back to 0, in one
// block: a failure leaves neither applied.
void TSynchroniserEcritureLocale::AppliquerBalancesEtLibererMarqueurs(TZUBDataBase& Base)
{
    QMap<QString, std::pair<Currency, Currency>> totaux;
    for (const TInfoBalance& b : FBalances) {
        auto& t = totaux[b.CPT_CODE];
        t.first += b.Debit;
        t.second += b.Credit;
    }
    TZUBBlocTransactionnel bloc(Base);
    for (auto it = totaux.cbegin(); it != totaux.cend(); ++it) {
        TZUBQuery existe;
        existe.SetDataBase(&Base);
        existe.SetSQL(QStringLiteral("SELECT CPT_CODE FROM BALANCE WHERE (CPT_CODE = %1)").arg(Texte(it.key())));
        existe.Open();
        if (existe.Eof())
            Ecrire(Base, QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, BAL_DEB_N, BAL_CRE_N) VALUES "
                                         "(%1, %2, %3, %4)")
                              .arg(Texte(it.key()), Texte(QString(TypeCompte(it.key()))), Montant(it->first),
                                   Montant(it->second)));
        else
            Ecrire(Base, QStringLiteral("UPDATE BALANCE SET BAL_DEB_N = BAL_DEB_N + %1, BAL_CRE_N = BAL_CRE_N + %2 "
                                         "WHERE (CPT_CODE = %3)")
                              .arg(Montant(it->first), Montant(it->second), Texte(it.key())));
    }
    Ecrire(Base, QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_CODE_TEMP = 0, LE_THREADID = 0 WHERE (LE_THREADID = %1)")
                      .arg(Entier(qint32(FRun))));
    Ecrire(Base, QStringLiteral("UPDATE ECRITURE SET ECR_CODE_TEMP = 0, ECR_THREADID = 0 WHERE (ECR_THREADID = %1)")
                      .arg(Entier(qint32(FRun))));
    bloc.Valider();
}

// Each table is cleaned on its own, so that a table that cannot be reached does not keep the
// run's rows in the others; the first failure is raised once all were tried.
void TSynchroniserEcritureLocale::Compenser(TZUBDataBase& Base)
{
    const QString run = Entier(qint32(FRun));
    const QStringList requetes = {
        QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE (LE_THREADID = %1)").arg(run),
        QStringLiteral("DELETE FROM ECRITURE WHERE (ECR_THREADID = %1)").arg(run),
    };
    QString echec;
    for (const QString& requete : requetes) {
        try {
            TZUBBlocTransactionnel bloc(Base);
            Ecrire(Base, requete);
            bloc.Valider();
        } catch (const std::exception& e) {
            if (echec.isEmpty()) echec = QString::fromUtf8(e.what());
        }
    }
    if (!echec.isEmpty()) throw EGestion(echec);
}
