#include "U_CopieEcritureWeb.h"

#include "U_CopieEnAttenteWeb.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"

#include <exception>
#include <utility>

TCopieEcritureWeb::TCopieEcritureWeb() = default;

namespace {

TZUBDataBase& BaseCopie()
{
    return DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
}

} // namespace

TCopieEcritureWeb::~TCopieEcritureWeb()
{
    if (FTransaction) {
        try {
            Valider();
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("Copie web : fin de la transaction de l'écriture en cours : %1")
                                 .arg(QString::fromUtf8(e.what())));
        }
    }
    // What was not removed in a transaction of the dossier goes in one statement.
    RetirerCopiesFaites(FMarquesFaites, QStringLiteral("des écritures copiées"));
    RetirerMarquesFaites(FAutresMarquesFaites, QStringLiteral("des lettrages copiés"));
    // The copies that waited for a caller follow once the dossier's transaction is over.
    if (FDifferees.isEmpty() || DossierDansTransactionAppelant(true) || CopieWebEnTransaction())
        return;
    try {
        // The letterings first, as the integration takes them: their lines as the dossier holds them.
        if (const QString echec = EnvoyerLettragesEnAttente(); !echec.isEmpty())
            ZUBLog::Signaler(QStringLiteral("Copie web du lettrage : %1").arg(echec));
        ReprendreCopiesMarquees(FDifferees);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Copie web des écritures en attente : %1").arg(QString::fromUtf8(e.what())));
    }
}

void TCopieEcritureWeb::Ouvrir(int EcrCode)
{
    if (FTransaction || EnEchec() || !DossierPublieSurWeb(false))
        return;
    if (FDifferee)
        throw TAttenteAppelant();
    // Within another change's transaction, that change's mark answers for this one.
    const bool dansUnChangement = CopieWebEnTransaction();
    // Inside a caller's transaction of the dossier the mark alone is written, in that
    // transaction; so is it for a later change of an entry whose copy waits already.
    if (!dansUnChangement && (DossierDansTransactionAppelant() || FDifferees.contains(EcrCode))) {
        MarquerCopieEnAttente(EcrCode);
        FDifferee = true;
        if (!FDifferees.contains(EcrCode))
            FDifferees << EcrCode;
        throw TAttenteAppelant();
    }
    // The replays of the entry's line order still queued go first: run after this change, one
    // would put back the order of an earlier validation over what the change writes.
    DataModuleBDDCompta().TachesCopieWeb().Devancer(EcrCode, BaseCopie());
    if (!dansUnChangement) {
        MarquerCopieEnAttente(EcrCode);
        FEcrCode = EcrCode;
    }
    Ouvrir(QStringLiteral("de l'écriture %1").arg(EcrCode));
}

void TCopieEcritureWeb::Ouvrir(const QString& Objet)
{
    if (FTransaction || EnEchec() || !DossierPublieSurWeb(false))
        return;
    FObjet = Objet;
    TZUBDataBase& base = BaseCopie();
    FTransaction = std::make_unique<TZUBTransactionEcriture>(base);
    if (FTransaction->Ouverte() || !CopieWebEnTransaction())
        return;
    // Another change holds the connection's transaction (an entry being changed): this one is
    // whole within it, its own failure taking back only what it sent.
    FPointDeReprise = QStringLiteral("copie_web_%1").arg(reinterpret_cast<quintptr>(this));
    try {
        ZUBBdd::ExecuterSQL(base, QStringLiteral("SAVEPOINT ") + FPointDeReprise);
    } catch (...) {
        FPointDeReprise.clear();
        throw;
    }
}

void TCopieEcritureWeb::Valider()
{
    const auto transaction = std::move(FTransaction);
    if (const QString point = std::exchange(FPointDeReprise, QString()); !point.isEmpty())
        ZUBBdd::ExecuterSQL(BaseCopie(), QStringLiteral("RELEASE SAVEPOINT ") + point);
    transaction->Valider();
    if (const int code = std::exchange(FEcrCode, 0); code > 0)
        FMarquesFaites << code;
    FAutresMarquesFaites << std::exchange(FMarquesAssociees, QStringList());
}

void TCopieEcritureWeb::AssocierMarque(const QString& Nom)
{
    if (!Nom.isEmpty() && FTransaction)
        FMarquesAssociees << Nom;
}

void TCopieEcritureWeb::OuvrirPourLigne(int LeCode)
{
    if (FTransaction || EnEchec() || !DossierPublieSurWeb(false))
        return;
    Ouvrir(ZUBBdd::RecupererValeurChampInteger(DataModuleBDDCompta().DatabaseD_COMPTA(), QStringLiteral("LIGNE_ECRITURE"),
                                               QStringLiteral("LE_CODE"), LeCode, QStringLiteral("ECR_CODE")));
}

void TCopieEcritureWeb::Echouer(const QString& Cause)
{
    // Its destructor rolls back what it opened; a lost session has already lost it on the server.
    FTransaction.reset();
    if (const QString point = std::exchange(FPointDeReprise, QString()); !point.isEmpty()) {
        try {
            ZUBBdd::ExecuterSQL(BaseCopie(), QStringLiteral("ROLLBACK TO SAVEPOINT ") + point);
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("Copie web %1 : retour au point de reprise : %2").arg(FObjet, QString::fromUtf8(e.what())));
        }
    }
    // The marks of the entry and the others stay, for the next integration.
    FEcrCode = 0;
    FMarquesAssociees.clear();
    if (EnEchec())
        return;
    FEchec = Cause;
    ZUBLog::Signaler(QStringLiteral("Copie web %1 : %2").arg(FObjet, Cause));
}

QString TCopieEcritureWeb::Terminer()
{
    FDifferee = false;
    if (FTransaction) {
        try {
            Valider();
        } catch (const std::exception& e) {
            Echouer(QString::fromUtf8(e.what()));
        }
    }
    return std::exchange(FEchec, QString());
}

bool CopieWebEnTransaction()
{
    const TZUBDAL* moteur = BaseCopie().Moteur();
    return moteur && moteur->TransactionEcritureGeree()
           && (moteur->TransactionEcritureActive() || moteur->BlocTransactionnelActif());
}

QString EnvoyerCopieWeb(const QString& Objet, const QStringList& Requetes)
{
    if (Requetes.isEmpty() || !DossierPublieSurWeb(false))
        return QString();
    TCopieEcritureWeb copie;
    copie.Ecrire([&] {
        copie.Ouvrir(Objet);
        for (const QString& requete : Requetes)
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), requete);
    });
    return copie.Terminer();
}

void EcrireCopieEntiere(int EcrCode, const std::function<void()>& Ecriture)
{
    TCopieEcritureWeb copie;
    try {
        copie.Ouvrir(EcrCode);
    } catch (const TCopieEcritureWeb::TAttenteAppelant&) {
        throw EGestion(QStringLiteral("la copie de l'écriture %1 attend la fin de la transaction du dossier").arg(EcrCode));
    }
    try {
        Ecriture();
    } catch (const std::exception& e) {
        copie.Echouer(QString::fromUtf8(e.what()));
        throw;
    }
    if (const QString echec = copie.Terminer(); !echec.isEmpty())
        throw EGestion(echec);
}
