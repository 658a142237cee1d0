#include "U_CopieEnAttenteWeb.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrSuppression.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <algorithm>
#include <exception>

namespace {

const QString PrefixeMarque = QStringLiteral("Copie web écriture ");

QString Marque(int EcrCode)
{
    return PrefixeMarque + QString::number(EcrCode);
}

// The entry brought equal in the copy; raises its failure.
void Reprendre(int EcrCode)
{
    if (ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE"), EcrCode)) {
        TGenererEcriture generateur;
        generateur.SetGarderEcartConvAuChargement(true);
        generateur.ChargerEcriture(EcrCode, false);
        // An entry the copy lacks was never counted by the copy's balance: its lines are.
        generateur.RecopierDansNetvane(QString(), true);
        return;
    }
    if (const QString echec = RetirerEcritureDeLaCopie(EcrCode); !echec.isEmpty())
        throw EGestion(echec);
}

} // namespace

void MarquerCopieEnAttente(int EcrCode)
{
    if (EcrCode < 1 || !DossierPublieSurWeb(false)
        || ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE"), Marque(EcrCode)))
        return;
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES (%1, '')")
                                                   .arg(ZUBValSQLJet::Texte(Marque(EcrCode))));
}

void RetirerCopiesEnAttente(const QList<int>& Codes)
{
    if (Codes.isEmpty())
        return;
    QStringList marques;
    for (const int code : Codes)
        marques << ZUBValSQLJet::Texte(Marque(code));
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE IN (%1)")
                                                   .arg(marques.join(QStringLiteral(", "))));
}

void RetirerCopiesFaites(const QList<int>& Codes, const QString& Objet)
{
    try {
        RetirerCopiesEnAttente(Codes);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Copie web %1 : retrait des marques : %2").arg(Objet, QString::fromUtf8(e.what())));
    }
}

QList<int> CopiesEnAttente()
{
    QList<int> codes;
    // Read whole and sorted here: the table is small, and no pattern syntax is shared by the engines.
    auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE"), true);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString nom = q->Fields(0).AsString();
        bool nombre = false;
        const int code = nom.startsWith(PrefixeMarque) ? nom.mid(PrefixeMarque.size()).toInt(&nombre) : 0;
        if (nombre && code > 0 && !codes.contains(code))
            codes << code;
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

QStringList ReprendreCopiesEnAttente()
{
    QStringList echecs;
    if (!DossierPublieSurWeb(false))
        return echecs;
    for (const int code : CopiesEnAttente()) {
        try {
            Reprendre(code);
            RetirerCopiesEnAttente({code});
        } catch (const std::exception& e) {
            const QString message = QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : %2")
                                        .arg(QString::number(code), QString::fromUtf8(e.what()));
            ZUBLog::Signaler(message);
            echecs << message;
        }
    }
    return echecs;
}
