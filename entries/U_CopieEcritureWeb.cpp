#include "U_CopieEcritureWeb.h"

#include "D_BDDCompta.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"

#include <exception>
#include <utility>

TCopieEcritureWeb::TCopieEcritureWeb() = default;

TCopieEcritureWeb::~TCopieEcritureWeb()
{
    if (!FTransaction)
        return;
    try {
        FTransaction->Valider();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Copie web : fin de la transaction de l'écriture en cours : %1")
                             .arg(QString::fromUtf8(e.what())));
    }
}

void TCopieEcritureWeb::Ouvrir(int EcrCode)
{
    Ouvrir(QStringLiteral("de l'écriture %1").arg(EcrCode));
}

void TCopieEcritureWeb::Ouvrir(const QString& Objet)
{
    if (FTransaction || EnEchec() || !DossierPublieSurWeb(false))
        return;
    FObjet = Objet;
    FTransaction = std::make_unique<TZUBTransactionEcriture>(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA());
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
    if (EnEchec())
        return;
    FEchec = Cause;
    ZUBLog::Signaler(QStringLiteral("Copie web %1 : %2").arg(FObjet, Cause));
}

QString TCopieEcritureWeb::Terminer()
{
    if (auto transaction = std::move(FTransaction)) {
        try {
            transaction->Valider();
        } catch (const std::exception& e) {
            Echouer(QString::fromUtf8(e.what()));
        }
    }
    return std::exchange(FEchec, QString());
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
