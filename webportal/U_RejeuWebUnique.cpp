#include "U_RejeuWebUnique.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "SysUtils.h"
#include "EGestion.h"
#include "U_CopieDiffereeWeb.h"
#include "U_GenEcrGenerateur.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QCryptographicHash>
#include <QSet>

#include <optional>

namespace {

QString PrefixeMarques(const QString& Genre)
{
    return QStringLiteral("Rejeu web %1 ").arg(Genre);
}

// The mark's name as the dossier stores it.
QString NomMarqueStocke(const QString& Genre, int Code, const QString& Empreinte)
{
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(Empreinte.toUtf8(), QCryptographicHash::Sha1).toHex());
    return PrefixeMarques(Genre) + Format(QStringLiteral("%d %s"), {Code, digest});
}

// The mark's name as a literal of the dossier's statements.
QString NomMarque(const QString& Genre, int Code, const QString& Empreinte)
{
    return ZUBValSQLJet::Texte(NomMarqueStocke(Genre, Code, Empreinte));
}

// The copy's part the mark recorded; empty for a mark without one.
TCopieDiffereeWeb CopieDeLaMarque(const QString& Marque)
{
    auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                  QStringLiteral("SELECT IF_INFO FROM INFOS_FENETRE WHERE IF_FENETRE = ") + Marque, true);
    q->First();
    return q->Eof() ? TCopieDiffereeWeb() : TCopieDiffereeWeb::Lire(q->Fields(0).AsString());
}

// Sends the copy's part and removes the row in one transaction of the copy; raises its failure.
void EnvoyerCopieDuRejeu(const TCopieDiffereeWeb& Copie, const QString& Genre, int Code,
                         const std::function<void()>& RetirerDeLaCopie)
{
    const QString echec = EnvoyerCopieDiffereeWeb(Copie, Format(QStringLiteral("de l'opération Webvane %s %d"), {Genre, Code}),
                                                  RetirerDeLaCopie);
    if (!echec.isEmpty())
        throw EGestion(echec);
}

// Sends the copy's part of the row, or only removes the row when there is none.
void TerminerRejeu(const TCopieDiffereeWeb& Copie, const QString& Genre, int Code, const std::function<void()>& RetirerDeLaCopie)
{
    if (Copie.Vide())
        RetirerDeLaCopie();
    else
        EnvoyerCopieDuRejeu(Copie, Genre, Code, RetirerDeLaCopie);
}

// TenirCopie: what the change writes to the copy itself waits in a transaction of the copy held
// from before the change until the dossier's commit, so that a refusal of the dossier takes it
// back; the copy's part failing afterwards, those writes stand and the mark sends the part again.
bool AppliquerRejeu(const QString& Genre, int Code, const QString& Empreinte,
                    const std::function<bool(TCopieDiffereeWeb& Copie)>& Appliquer, const std::function<void()>& RetirerDeLaCopie,
                    bool TenirCopie)
{
    const QString marque = NomMarque(Genre, Code, Empreinte);
    if (RejeuWebMarque(Genre, Code, Empreinte)) {
        TerminerRejeu(CopieDeLaMarque(marque), Genre, Code, RetirerDeLaCopie);
    } else {
        std::optional<TZUBTransactionEcriture> copieTenue;
        if (TenirCopie)
            copieTenue.emplace(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA());
        TCopieDiffereeWeb copie;
        try {
            TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
            if (!Appliquer(copie))
                return false;
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                                QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES (%1, %2)")
                                    .arg(marque, ZUBValSQLJet::Texte(copie.Texte())));
            transaction.Valider();
        } catch (...) {
            // Rolled back: the module's tables the change went through hold what the dossier lost.
            RelireTablesEcritures(Format(QStringLiteral("Opération Webvane %s %d"), {Genre, Code}));
            throw;
        }
        try {
            TerminerRejeu(copie, Genre, Code, RetirerDeLaCopie);
        } catch (...) {
            if (copieTenue)
                copieTenue->Valider();
            throw;
        }
        if (copieTenue)
            copieTenue->Valider();
    }
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE = ") + marque);
    return true;
}

}  // namespace

bool RejeuWebMarque(const QString& Genre, int Code, const QString& Empreinte)
{
    auto q = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta,
        QStringLiteral("SELECT COUNT(*) AS NB FROM INFOS_FENETRE WHERE IF_FENETRE = ") + NomMarque(Genre, Code, Empreinte), true);
    q->First();
    return !q->Eof() && q->Fields(0).AsInteger() > 0;
}

void RetirerMarquesTerminees(const QString& Genre, const QList<QPair<int, QString>>& Lignes)
{
    QSet<QString> enCours;
    for (const auto& [code, empreinte] : Lignes)
        enCours.insert(NomMarqueStocke(Genre, code, empreinte));
    QStringList terminees;
    auto marques = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE"), true);
    for (marques->First(); !marques->Eof(); marques->Next()) {
        const QString marque = marques->Fields(0).AsString();
        if (marque.startsWith(PrefixeMarques(Genre)) && !enCours.contains(marque))
            terminees << marque;
    }
    for (const QString& marque : terminees)
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                            QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE = ") + ZUBValSQLJet::Texte(marque));
}

bool AppliquerRejeuWebUneFois(const QString& Genre, int Code, const QString& Empreinte, const std::function<bool()>& Appliquer,
                              const std::function<void()>& RetirerDeLaCopie)
{
    return AppliquerRejeu(Genre, Code, Empreinte, [&Appliquer](TCopieDiffereeWeb&) { return Appliquer(); }, RetirerDeLaCopie,
                          false);
}

bool AppliquerRejeuWebUneFois(const QString& Genre, int Code, const QString& Empreinte,
                              const std::function<bool(TCopieDiffereeWeb& Copie)>& Appliquer,
                              const std::function<void()>& RetirerDeLaCopie)
{
    return AppliquerRejeu(Genre, Code, Empreinte, Appliquer, RetirerDeLaCopie, true);
}
