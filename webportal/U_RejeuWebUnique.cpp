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

// The database of that alias, which holds the change and its mark.
TZUBDataBase& BaseDuRejeu(const QString& Base)
{
    if (Base == AliasBDDDossierCompta)
        return DataModuleBDDCompta().DatabaseD_COMPTA();
    TZUBDataBase* base = RechercherDataBase(Base);
    if (!base)
        throw EGestion(Format(QStringLiteral("La base \"%s\" du dossier n'est pas ouverte !"), {Base}));
    return *base;
}

// The fixed-asset and review files have no INFOS_FENETRE: their marks go to one made there, with
// the two columns a mark uses, before the first change replayed on them (on the server these
// databases share the dossier's schema, whose table is found).
void PreparerMarques(const QString& Base)
{
    if (Base == AliasBDDDossierCompta || ZUBBdd::ExisteTable(BaseDuRejeu(Base), QStringLiteral("INFOS_FENETRE")))
        return;
    ZUBBdd::ExecuterSQL(Base, QStringLiteral("CREATE TABLE INFOS_FENETRE (IF_FENETRE VARCHAR(100), IF_INFO LONGTEXT)"));
}

// The database of alias Base holds the mark.
bool MarquePresente(const QString& Base, const QString& Marque)
{
    auto q = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT COUNT(*) AS NB FROM INFOS_FENETRE WHERE IF_FENETRE = ") + Marque,
                                  true);
    q->First();
    return !q->Eof() && q->Fields(0).AsInteger() > 0;
}

// The copy's part the mark recorded; empty for a mark without one.
TCopieDiffereeWeb CopieDeLaMarque(const QString& Base, const QString& Marque)
{
    auto q = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT IF_INFO FROM INFOS_FENETRE WHERE IF_FENETRE = ") + Marque, true);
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

// Base: the dossier's database the change writes, which holds its mark. TenirCopie: what the
// change writes to the copy itself waits in a transaction of the copy held from before the change
// until the dossier's commit, so that a refusal of the dossier takes it back; the copy's part
// failing afterwards, those writes stand and the mark sends the part again.
// Without RetirerDeLaCopie, the row and its mark are both left: the change is only applied once.
bool AppliquerRejeu(const QString& Base, const QString& Genre, int Code, const QString& Empreinte,
                    const std::function<bool(TCopieDiffereeWeb& Copie)>& Appliquer, const std::function<void()>& RetirerDeLaCopie,
                    bool TenirCopie)
{
    const QString marque = NomMarque(Genre, Code, Empreinte);
    PreparerMarques(Base);
    if (MarquePresente(Base, marque)) {
        if (!RetirerDeLaCopie)
            return true;
        TerminerRejeu(CopieDeLaMarque(Base, marque), Genre, Code, RetirerDeLaCopie);
    } else {
        std::optional<TZUBTransactionEcriture> copieTenue;
        if (TenirCopie)
            copieTenue.emplace(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA());
        TCopieDiffereeWeb copie;
        try {
            TZUBTransactionEcriture transaction(BaseDuRejeu(Base));
            if (!Appliquer(copie))
                return false;
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES (%1, %2)")
                                          .arg(marque, ZUBValSQLJet::Texte(copie.Texte())));
            transaction.Valider();
        } catch (...) {
            // Rolled back: the module's tables the change went through hold what the dossier lost.
            if (Base == AliasBDDDossierCompta)
                RelireTablesEcritures(Format(QStringLiteral("Opération Webvane %s %d"), {Genre, Code}));
            throw;
        }
        if (!RetirerDeLaCopie)
            return true;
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
    ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE = ") + marque);
    return true;
}

}  // namespace

bool RejeuWebMarque(const QString& Genre, int Code, const QString& Empreinte)
{
    return MarquePresente(AliasBDDDossierCompta, NomMarque(Genre, Code, Empreinte));
}

void RetirerMarquesTerminees(const QString& Genre, const QList<QPair<int, QString>>& Lignes)
{
    QSet<QString> enCours;
    for (const auto& [code, empreinte] : Lignes)
        enCours.insert(NomMarqueStocke(Genre, code, empreinte));
    // A replay on the fixed-asset or review database left its mark there, when it is a file of
    // its own that holds marks.
    for (const QString& base : {AliasBDDDossierCompta, QStringLiteral("DB_D_IMMO"), QStringLiteral("DB_D_REVISION")}) {
        if (base != AliasBDDDossierCompta) {
            const TZUBDataBase* ouverte = RechercherDataBase(base);
            if (!ouverte || !ouverte->Moteur() || !ouverte->Connected()
                || !ZUBBdd::ExisteTable(BaseDuRejeu(base), QStringLiteral("INFOS_FENETRE")))
                continue;
        }
        QStringList terminees;
        auto marques = ZUBBdd::CreerRequete(base, QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE"), true);
        for (marques->First(); !marques->Eof(); marques->Next()) {
            const QString marque = marques->Fields(0).AsString();
            if (marque.startsWith(PrefixeMarques(Genre)) && !enCours.contains(marque))
                terminees << marque;
        }
        for (const QString& marque : terminees)
            ZUBBdd::ExecuterSQL(base, QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE = ") + ZUBValSQLJet::Texte(marque));
    }
}

bool AppliquerRejeuWebUneFois(const QString& Genre, int Code, const QString& Empreinte, const std::function<bool()>& Appliquer,
                              const std::function<void()>& RetirerDeLaCopie)
{
    return AppliquerRejeuWebUneFois(AliasBDDDossierCompta, Genre, Code, Empreinte, Appliquer, RetirerDeLaCopie);
}

bool AppliquerRejeuWebUneFois(const QString& Base, const QString& Genre, int Code, const QString& Empreinte,
                              const std::function<bool()>& Appliquer, const std::function<void()>& RetirerDeLaCopie)
{
    return AppliquerRejeu(Base, Genre, Code, Empreinte, [&Appliquer](TCopieDiffereeWeb&) { return Appliquer(); },
                          RetirerDeLaCopie, false);
}

bool AppliquerRejeuWebUneFois(const QString& Genre, int Code, const QString& Empreinte,
                              const std::function<bool(TCopieDiffereeWeb& Copie)>& Appliquer,
                              const std::function<void()>& RetirerDeLaCopie)
{
    return AppliquerRejeu(AliasBDDDossierCompta, Genre, Code, Empreinte, Appliquer, RetirerDeLaCopie, true);
}

bool AppliquerRejeuWebSansRetrait(const QString& Base, const QString& Genre, int Code, const QString& Empreinte,
                                  const std::function<bool()>& Appliquer)
{
    return AppliquerRejeu(Base, Genre, Code, Empreinte, [&Appliquer](TCopieDiffereeWeb&) { return Appliquer(); }, nullptr,
                          false);
}
