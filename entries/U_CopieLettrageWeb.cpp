/*
 * Turns a record of lettered lines and accounts into UPDATE statements for the web copy, and finds
 * the lines whose letter in the copy has gone its own way. RequetesLettrageCopieWeb sorts the
 * record's sets, reads them from the dossier in batches and returns the statements without running
 * them. LignesChangeesSurLePortail compares both databases and must be called before those
 * statements run: afterwards the copy agrees with the dossier and the difference is gone.
 */
#include "U_CopieLettrageWeb.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_GenEcrSuppression.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QMap>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// Codes per statement: bounded, whatever the size of a group.
constexpr qsizetype TailleLot = 500;

// A QSet has no stable order; sorting gives the same record the same batches each time.
template <class T>
QList<T> Tries(const QSet<T>& Valeurs)
{
    QList<T> liste(Valeurs.cbegin(), Valeurs.cend());
    std::sort(liste.begin(), liste.end());
    return liste;
}

// The dossier's rows Requete reads, its "%1" given the literals of one batch.
std::unique_ptr<TZUBQuery> LireLot(const QString& Requete, const QStringList& Litteraux)
{
    // The literals are pasted in as they come, so callers quote texts first and pass at least one:
    // an empty list would leave "IN ()", which is not valid SQL.
    return ZUBBdd::CreerRequete(AliasBDDDossierCompta, Requete.arg(Litteraux.join(u',')), true);
}

// The lines of one batch grouped by the lettering they hold: one statement per lettering.
void RequetesLignes(const QList<int>& Lot, QStringList& Requetes)
{
    QStringList codes;
    for (const int code : Lot)
        codes << QString::number(code);
    auto lignes = LireLot(QStringLiteral("SELECT LE_CODE, LE_LET, LE_LETP1, LE_LET_PARTIEL, LE_DATE_LET FROM LIGNE_ECRITURE "
                                         "WHERE LE_CODE IN (%1)"),
                          codes);
    QMap<std::tuple<QString, bool, bool, double>, QStringList> parLettrage;
    for (lignes->First(); !lignes->Eof(); lignes->Next())
        parLettrage[{lignes->Fields(1).AsString(), lignes->Fields(2).AsBoolean(), lignes->Fields(3).AsBoolean(),
                     static_cast<double>(lignes->Fields(4).AsDateTime())}]
            << QString::number(lignes->Fields(0).AsInteger());
    for (auto it = parLettrage.cbegin(); it != parLettrage.cend(); ++it) {
        const auto& [lettre, letP1, partiel, date] = it.key();
        // Both arguments go in one arg call, so a "%2" inside a letter is not taken for the place
        // of the codes.
        Requetes << QStringLiteral("UPDATE LIGNE_ECRITURE SET %1 WHERE LE_CODE_MDB IN (%2)")
                        .arg(AffectationsCopieWeb(ValeursLettrageCopieWeb(lettre, letP1, partiel, TDateTime(date))),
                             it.value().join(u','));
    }
}

// The last codes of one batch of accounts, read in one statement.
void RequetesComptes(const QList<QString>& Lot, QStringList& Requetes)
{
    QStringList comptes;
    for (const QString& compte : Lot)
        comptes << ZUBValSQLJet::Texte(compte);
    auto derniers = LireLot(QStringLiteral("SELECT CPT_CODE, CPT_DER_LET FROM COMPTE WHERE CPT_CODE IN (%1) ORDER BY CPT_CODE"),
                            comptes);
    for (derniers->First(); !derniers->Eof(); derniers->Next())
        Requetes << QStringLiteral("UPDATE COMPTE SET CPT_DER_LET = %1 WHERE (CPT_CODE = %2)")
                        .arg(TexteCopieWeb(derniers->Fields(1).AsString()), TexteCopieWeb(derniers->Fields(0).AsString()));
}

} // namespace

void TLettrageCopieWeb::Noter(int Ligne, const QString& Lettre)
{
    // Noted with "A", then with "B", a line keeps "A": the copy may still hold "A", which compared
    // with "B" would look like the portal's change.
    if (Lignes.contains(Ligne))
        return;
    Lignes.insert(Ligne);
    Anciennes.insert(Ligne, Lettre);
}

void TLettrageCopieWeb::Ajouter(const TLettrageCopieWeb& Autre)
{
    // A line named here already keeps what was known of it first, its former letter or none.
    for (auto it = Autre.Anciennes.cbegin(); it != Autre.Anciennes.cend(); ++it)
        if (!Lignes.contains(it.key()))
            Anciennes.insert(it.key(), it.value());
    // Joined only after the loop: done first, it would make every line look named already and no
    // former letter would be taken over.
    Lignes.unite(Autre.Lignes);
    Comptes.unite(Autre.Comptes);
}

void TLettrageCopieWeb::Vider()
{
    Lignes.clear();
    Comptes.clear();
    Anciennes.clear();
}

QSet<int> LignesChangeesSurLePortail(const TLettrageCopieWeb& Lettrage)
{
    QSet<int> changees;
    const QList<int> lignes = Tries(QSet<int>(Lettrage.Anciennes.keyBegin(), Lettrage.Anciennes.keyEnd()));
    for (qsizetype debut = 0; debut < lignes.size(); debut += TailleLot) {
        QStringList codes;
        for (const int code : lignes.mid(debut, TailleLot))
            codes << QString::number(code);
        QHash<int, QString> dossier;
        auto locales = LireLot(QStringLiteral("SELECT LE_CODE, LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE IN (%1)"), codes);
        for (locales->First(); !locales->Eof(); locales->Next())
            dossier.insert(locales->Fields(0).AsInteger(), locales->Fields(1).AsString());
        auto copie = ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                          QStringLiteral("SELECT LE_CODE_MDB, LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE_MDB IN (%1)")
                                              .arg(codes.join(u',')),
                                          true);
        for (copie->First(); !copie->Eof(); copie->Next()) {
            const int code = copie->Fields(0).AsInteger();
            const QString lettre = copie->Fields(1).AsString();
            // With former letter "A" and "B" in the dossier, a copy holding "A" is merely late and
            // one holding "B" is up to date; "C" counts as changed. Without the contains test, a
            // line gone from the dossier would be compared with an empty letter.
            if (dossier.contains(code) && lettre != Lettrage.Anciennes.value(code) && lettre != dossier.value(code))
                changees.insert(code);
        }
    }
    return changees;
}

TValeursCopieWeb ValeursLettrageCopieWeb(const QString& Lettre, bool LetP1, bool Partiel, TDateTime DateLettrage)
{
    return {{QStringLiteral("LE_LET"), TexteChampCopieWeb(Lettre)},
            {QStringLiteral("LE_LETP1"), QString::number(BooleenEnEntier(LetP1))},
            {QStringLiteral("LE_LET_PARTIEL"), QString::number(BooleenEnEntier(Partiel))},
            {QStringLiteral("LE_DATE_LET"), DateSerialSQL(DateLettrage)}};
}

QStringList RequetesLettrageCopieWeb(const TLettrageCopieWeb& Lettrage)
{
    QStringList requetes;
    const QList<int> lignes = Tries(Lettrage.Lignes);
    // mid stops at the end of the list: 1200 lines go as 500, 500 and 200, and an empty set reads
    // nothing.
    for (qsizetype debut = 0; debut < lignes.size(); debut += TailleLot)
        RequetesLignes(lignes.mid(debut, TailleLot), requetes);
    const QList<QString> comptes = Tries(Lettrage.Comptes);
    for (qsizetype debut = 0; debut < comptes.size(); debut += TailleLot)
        RequetesComptes(comptes.mid(debut, TailleLot), requetes);
    return requetes;
}
