// Transaction blocks of the MySQL engine: the writes of a block are buffered, sent in batches
// inside one server transaction, and committed when the block ends, or rolled back whole.

#include "U_ZUBMoteurMySQL.h"

#include "SysUtils.h"
#include "U_ZUBLog.h"

#include <QMutexLocker>

namespace {

constexpr int NbMaxInstructionsLot = 300;
constexpr qsizetype TailleMaxLot = 4194304;

} // namespace

void TZUBMoteurMySQL::DebutBlocTransactionnel()
{
    Tracer(QStringLiteral("DebutBlocTransactionnel"));
    ActiverBlocTransactionnel();
    ListeTransactions.clear();
    FNbEnvoyesNonValides = 0;
    FBlocEnEchec = false;
    FEchecBloc.clear();
}

void TZUBMoteurMySQL::Bufferiser(const QString& Requete)
{
    // After a failed batch nothing more of the block is kept: its end reports the failure.
    if (FBlocEnEchec)
        return;
    ListeTransactions << Requete;
    if (ListeTransactions.size() >= NbMaxInstructionsLot)
        EnvoyerBloc();
}

void TZUBMoteurMySQL::EnvoyerBloc()
{
    Tracer(QStringLiteral("EnvoyerBloc"));
    QString lot;
    int nombre = 0;
    while (!ListeTransactions.isEmpty() && nombre < NbMaxInstructionsLot) {
        QString instruction = Trim(ListeTransactions.front());
        if (!instruction.endsWith(u';'))
            instruction += u';';
        // A statement longer than a whole batch goes alone in its own request.
        if (nombre > 0 && lot.size() + instruction.size() > TailleMaxLot)
            break;
        lot += instruction + QStringLiteral("\r\n");
        ++nombre;
        ListeTransactions.removeFirst();
    }
    if (nombre == 0)
        return;
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    OuvrirTransactionBloc(connexion);
    try {
        connexion.Executer(lot);
    } catch (const Exception& e) {
        FBlocEnEchec = true;
        FEchecBloc = e.Message();
        AbandonnerBloc();
        throw;
    }
    FNbEnvoyesNonValides += nombre;
    ++FNbEnvoisBloc;
}

void TZUBMoteurMySQL::OuvrirTransactionBloc(TZUBConnexionMySQL& Connexion)
{
    // Writes already sent live only in the server transaction of their session: when that
    // session was lost (and perhaps replaced by a fresh one), they are gone, and going on would
    // commit the rest of the block alone.
    if (FNbEnvoyesNonValides > 0 && !Connexion.TransactionOuverte()) {
        FBlocEnEchec = true;
        FEchecBloc = QStringLiteral("la connexion au serveur MySQL a été perdue pendant le bloc transactionnel.");
        AbandonnerBloc();
        throw TZUBDALException(QStringLiteral("Le bloc transactionnel a été annulé, rien n'a été écrit : ") + FEchecBloc);
    }
    try {
        Connexion.OuvrirTransaction();
    } catch (const Exception& e) {
        FBlocEnEchec = true;
        FEchecBloc = e.Message();
        AbandonnerBloc();
        throw;
    }
}

void TZUBMoteurMySQL::AbandonnerBloc()
{
    ListeTransactions.clear();
    FNbEnvoyesNonValides = 0;
    if (!FMySQLDataBase || !FMySQLDataBase->TransactionOuverte())
        return;
    try {
        FMySQLDataBase->AnnulerTransaction();
    } catch (const Exception& e) {
        // The session was dropped, which rolls the transaction back on the server.
        ZUBLog::Signaler(QStringLiteral("TZUBMoteurMySQL.AbandonnerBloc : ") + e.Message());
    }
}

void TZUBMoteurMySQL::FinBlocTransactionnel()
{
    Tracer(QStringLiteral("FinBlocTransactionnel"));
    try {
        if (FBlocEnEchec)
            throw TZUBDALException(QStringLiteral("Le bloc transactionnel a été annulé, rien n'a été écrit : ") + FEchecBloc);
        while (!ListeTransactions.isEmpty())
            EnvoyerBloc();
        if (FNbEnvoyesNonValides > 0)
            OuvrirTransactionBloc(Connexion());
        // Inside a write transaction the block's statements are part of it: they are committed with it.
        if (FMySQLDataBase && FMySQLDataBase->TransactionOuverte() && !FTransactionEcriture)
            FMySQLDataBase->ValiderTransaction();
    } catch (...) {
        FBlocTransactionnelActif = false;
        FBlocEnEchec = false;
        AbandonnerBloc();
        throw;
    }
    FBlocTransactionnelActif = false;
    FNbEnvoyesNonValides = 0;
}

void TZUBMoteurMySQL::AnnulerBlocTransactionnel()
{
    FBlocTransactionnelActif = false;
    ChampAutoAIgnorer = false;
    FBlocEnEchec = false;
    ListeTransactions.clear();
    FNbEnvoyesNonValides = 0;
    if (FMySQLDataBase && FMySQLDataBase->TransactionOuverte())
        FMySQLDataBase->AnnulerTransaction();
}

void TZUBMoteurMySQL::DebutTransactionEcriture()
{
    Tracer(QStringLiteral("DebutTransactionEcriture"));
    if (FBlocTransactionnelActif || FTransactionEcriture)
        throw TZUBDALException(QStringLiteral("Une transaction d'écriture ne peut commencer dans un bloc ou une autre "
                                              "transaction !"));
    Connexion().OuvrirTransaction();
    FTransactionEcriture = true;
}

void TZUBMoteurMySQL::ValiderTransactionEcriture()
{
    Tracer(QStringLiteral("ValiderTransactionEcriture"));
    FTransactionEcriture = false;
    // A block abandoned inside it rolled the whole transaction back.
    if (!FMySQLDataBase || !FMySQLDataBase->TransactionOuverte())
        throw TZUBDALException(QStringLiteral("La transaction d'écriture a été annulée, rien n'a été écrit !"));
    FMySQLDataBase->ValiderTransaction();
}

void TZUBMoteurMySQL::AnnulerTransactionEcriture()
{
    Tracer(QStringLiteral("AnnulerTransactionEcriture"));
    FTransactionEcriture = false;
    if (FMySQLDataBase && FMySQLDataBase->TransactionOuverte())
        FMySQLDataBase->AnnulerTransaction();
}
