// Transaction blocks of the MySQL engine: the writes of a block are buffered, sent in batches
// inside one server transaction, and committed when the block ends, or rolled back whole.

#include "U_ZUBMoteurMySQL.h"

#include "SysUtils.h"
#include "U_ZUBLog.h"

#include <QMutexLocker>

#include <atomic>
#include <utility>

namespace {

constexpr int NbMaxInstructionsLot = 300;
constexpr qsizetype TailleMaxLot = 4194304;
const QString PointEcriture = QStringLiteral("melix_ecriture");
// Shared by every engine, so that a number names one write transaction of the process.
std::atomic<quint64> NumerosEcrituresGroupees{0};

} // namespace

void TZUBMoteurMySQL::DebutBlocTransactionnel()
{
    Tracer(QStringLiteral("DebutBlocTransactionnel"));
    // A second block is refused before anything is committed: the group's commit would take the
    // active block's sent writes with it.
    if (BlocTransactionnelActif())
        ActiverBlocTransactionnel();
    // A block of its own ends with its own commit or roll back: what a group holds is committed
    // first, so that the block's roll back cannot take it.
    if (FGroupe && !FTransactionEcriture)
        ValiderGroupe();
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

void TZUBMoteurMySQL::EnvoyerInsertionDansBloc(const QString& Table, const QByteArray& Instruction)
{
    // After a failed batch nothing more of the block is sent: its end reports the failure.
    if (FBlocEnEchec)
        return;
    while (!ListeTransactions.isEmpty())
        EnvoyerBloc();
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    OuvrirTransactionBloc(connexion);
    try {
        connexion.ExecuterInsertionUtf8(Table, Instruction);
    } catch (const Exception& e) {
        FBlocEnEchec = true;
        FEchecBloc = e.Message();
        AbandonnerBloc();
        throw;
    }
    ++FNbEnvoyesNonValides;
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
    try {
        AnnulerTransactionServeur();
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
    AnnulerTransactionServeur();
}

void TZUBMoteurMySQL::AnnulerTransactionServeur()
{
    if (!FMySQLDataBase)
        return;
    // A transaction lost with its session is ended here, unless a write transaction holding it
    // goes on, whose own end will say it is lost.
    if (!FMySQLDataBase->TransactionOuverte()) {
        if (!FTransactionEcriture)
            FMySQLDataBase->AnnulerTransaction();
        return;
    }
    if (FGroupe && FTransactionEcriture) {
        FEcritureAnnulee = true;
        RevenirAuPointEcriture(*FMySQLDataBase);
        return;
    }
    FMySQLDataBase->AnnulerTransaction();
}

void TZUBMoteurMySQL::RevenirAuPointEcriture(TZUBConnexionMySQL& Connexion)
{
    QMutexLocker verrou(&Connexion.Verrou());
    // Nothing was sent since the savepoint was asked for: there is nothing to undo (the savepoint
    // of that name on the server is the previous transaction's). It stays asked for, as it stays
    // set after a roll back to it.
    if (Connexion.PointEnAttente())
        return;
    try {
        Connexion.Executer(QStringLiteral("ROLLBACK TO SAVEPOINT ") + PointEcriture);
    } catch (...) {
        // The transaction's rows must not stay in the group: all of it goes.
        Connexion.AnnulerTransaction();
        throw;
    }
}

void TZUBMoteurMySQL::DebutTransactionEcriture()
{
    Tracer(QStringLiteral("DebutTransactionEcriture"));
    if (FBlocTransactionnelActif || FTransactionEcriture)
        throw TZUBDALException(QStringLiteral("Une transaction d'écriture ne peut commencer dans un bloc ou une autre "
                                              "transaction !"));
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    if (FGroupe) {
        DebutEcritureGroupee(connexion);
        return;
    }
    connexion.OuvrirTransaction();
    FTransactionEcriture = true;
}

void TZUBMoteurMySQL::DebutEcritureGroupee(TZUBConnexionMySQL& Connexion)
{
    VerifierGroupe(Connexion);
    if (!FEchecGroupe.isEmpty())
        throw TZUBDALException(FEchecGroupe);
    if (!Connexion.TransactionOuverte())
        Connexion.OuvrirTransaction();
    if (FEcrituresGroupe == 0)
        FPerduesGroupe = Connexion.TransactionsPerdues();
    // Sent with the transaction's first statement: one round trip less, none for a transaction
    // that writes nothing.
    Connexion.PoserPointEnAttente(PointEcriture);
    FTransactionEcriture = true;
    FEcritureAnnulee = false;
    FNumeroEcritureGroupee = ++NumerosEcrituresGroupees;
}

void TZUBMoteurMySQL::VerifierGroupe(TZUBConnexionMySQL& Connexion)
{
    if (FEcrituresGroupe == 0)
        return;
    if (Connexion.TransactionsPerdues() != FPerduesGroupe) {
        FEchecGroupe = QStringLiteral("Les %1 dernières transactions d'écriture ont été annulées par la base de données, "
                                      "rien n'en a été écrit !")
                           .arg(std::exchange(FEcrituresGroupe, 0));
        return;
    }
    // Another engine of the connection committed the group's transaction: nothing is lost.
    if (!Connexion.TransactionOuverte())
        FEcrituresGroupe = 0;
}

void TZUBMoteurMySQL::ValiderTransactionEcriture()
{
    Tracer(QStringLiteral("ValiderTransactionEcriture"));
    FTransactionEcriture = false;
    // A block abandoned inside it rolled the whole transaction back.
    const bool perdue = !FMySQLDataBase || !FMySQLDataBase->TransactionOuverte()
                        || (FGroupe && FMySQLDataBase->TransactionsPerdues() != FPerduesGroupe);
    if (perdue) {
        // Lost with the session rather than rolled back by a block: said as the loss it is.
        const bool rompue = FMySQLDataBase && FMySQLDataBase->TransactionRompue();
        if (FGroupe && FMySQLDataBase)
            VerifierGroupe(*FMySQLDataBase);
        if (FMySQLDataBase && !FMySQLDataBase->TransactionOuverte())
            FMySQLDataBase->AnnulerTransaction();
        if (rompue)
            throw TZUBDALTransactionPerdue(QStringLiteral("La connexion au serveur MySQL a été perdue pendant la transaction "
                                                          "d'écriture : rien n'en a été écrit !"));
        throw TZUBDALException(QStringLiteral("La transaction d'écriture a été annulée, rien n'a été écrit !"));
    }
    if (!FGroupe) {
        try {
            FMySQLDataBase->ValiderTransaction();
        } catch (...) {
            // A commit refused or lost ends the transaction: nothing of it stays pending.
            if (!FMySQLDataBase->TransactionOuverte())
                FMySQLDataBase->AnnulerTransaction();
            throw;
        }
        return;
    }
    // Kept in the group's transaction, committed with it; one rolled back by a block is over.
    FMySQLDataBase->OublierPointEnAttente();
    if (std::exchange(FEcritureAnnulee, false))
        throw TZUBDALException(QStringLiteral("La transaction d'écriture a été annulée, rien n'a été écrit !"));
    ++FEcrituresGroupe;
    FDerniereEcritureGroupeeValidee = FNumeroEcritureGroupee;
}

void TZUBMoteurMySQL::AnnulerTransactionEcriture()
{
    Tracer(QStringLiteral("AnnulerTransactionEcriture"));
    const bool groupee = FGroupe && FTransactionEcriture;
    FTransactionEcriture = false;
    FEcritureAnnulee = false;
    if (!FMySQLDataBase)
        return;
    if (!FMySQLDataBase->TransactionOuverte()) {
        FMySQLDataBase->AnnulerTransaction();
        return;
    }
    if (groupee) {
        RevenirAuPointEcriture(*FMySQLDataBase);
        FMySQLDataBase->OublierPointEnAttente();
    } else {
        FMySQLDataBase->AnnulerTransaction();
    }
}

void TZUBMoteurMySQL::OuvrirGroupeEcritures()
{
    Tracer(QStringLiteral("OuvrirGroupeEcritures"));
    FGroupe = true;
}

void TZUBMoteurMySQL::FermerGroupeEcritures()
{
    Tracer(QStringLiteral("FermerGroupeEcritures"));
    if (!FGroupe)
        return;
    if (FTransactionEcriture || FBlocTransactionnelActif)
        throw TZUBDALException(QStringLiteral("Le groupe d'écritures ne peut être fermé pendant une transaction d'écriture "
                                              "ou un bloc !"));
    FGroupe = false;
    ValiderGroupe();
}

void TZUBMoteurMySQL::ValiderGroupe()
{
    if (FMySQLDataBase)
        VerifierGroupe(*FMySQLDataBase);
    FEcrituresGroupe = 0;
    if (FMySQLDataBase && !FMySQLDataBase->TransactionOuverte())
        FMySQLDataBase->AnnulerTransaction();
    if (const QString echec = std::exchange(FEchecGroupe, QString()); !echec.isEmpty())
        throw TZUBDALException(echec);
    if (!FMySQLDataBase || !FMySQLDataBase->TransactionOuverte())
        return;
    QMutexLocker verrou(&FMySQLDataBase->Verrou());
    try {
        FMySQLDataBase->ValiderTransaction();
    } catch (...) {
        // What cannot be committed is not left pending for the next transaction.
        try {
            FMySQLDataBase->AnnulerTransaction();
        } catch (const Exception& e) {
            ZUBLog::Signaler(QStringLiteral("TZUBMoteurMySQL.ValiderGroupe : ") + e.Message());
        }
        throw;
    }
}

qint64 TZUBMoteurMySQL::PasCompteursConsecutifs()
{
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    if (FGenerationPas != 0 && FGenerationPas == connexion.Generation())
        return FPasCompteurs;
    std::unique_ptr<TResultatMySQL> resultat =
        connexion.Interroger(QStringLiteral("SELECT @@innodb_autoinc_lock_mode, @@auto_increment_increment"));
    qint64 pas = 0;
    if (resultat->Suivant()) {
        bool modeLu = false, pasLu = false;
        const int mode = resultat->Texte(0).toInt(&modeLu);
        const qint64 increment = resultat->Texte(1).toLongLong(&pasLu);
        if (modeLu && pasLu && (mode == 0 || mode == 1) && increment >= 1)
            pas = increment;
    }
    FPasCompteurs = pas;
    FGenerationPas = connexion.Generation();
    return pas;
}
