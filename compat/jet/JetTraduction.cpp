#include "JetTraduction.h"

#include "JetDates.h"
#include "JetTraductionDDL.h"
#include "JetJetons.h"
#include "JetReecriture.h"

namespace JetTraduction {

using namespace JetJetons;

namespace {

// The word at i is called as a function: "(" follows it.
bool AppelDeFonction(const Jetons& jetons, qsizetype i)
{
    const qsizetype suivant = Suivant(jetons, i);
    return suivant < jetons.size() && jetons[suivant].Texte == QLatin1String("(");
}

// Literals and operators that differ between the dialects. False on a #date#
// that is no date: SQLite would read its "#" as a parameter and its quotes as
// strings, so what lies between the two "#" must not go through.
bool TraduireJetons(Jetons& jetons, QString& erreur)
{
    for (qsizetype i = 0; i < jetons.size(); ++i) {
        Jeton& j = jetons[i];
        if (j.Type == TypeJeton::Chaine && j.Texte.startsWith(QLatin1Char('"'))) {
            QString contenu = j.Texte.mid(1, j.Texte.size() - 2);
            contenu.replace(QLatin1String("\"\""), QLatin1String("\""));
            contenu.replace(QLatin1String("'"), QLatin1String("''"));
            j.Texte = QLatin1Char('\'') + contenu + QLatin1Char('\'');
        } else if (j.Type == TypeJeton::DateDiese) {
            double serie = 0;
            if (!JetDates::Lire(j.Texte.mid(1, j.Texte.size() - 2), serie, true)) {
                erreur = QStringLiteral("Date incorrecte : %1").arg(j.Texte);
                return false;
            }
            const QString texte = JetDates::Texte(serie);
            j = {TypeJeton::Nombre, texte.isEmpty() ? QStringLiteral("0") : QLatin1Char('\'') + texte + QLatin1Char('\'')};
        } else if (j.Type == TypeJeton::Mot && !PrecedePoint(jetons, i)) {
            if (j.Est("TRUE"))
                j = {TypeJeton::Nombre, QStringLiteral("-1")};
            else if (j.Est("FALSE"))
                j = {TypeJeton::Nombre, QStringLiteral("0")};
            else if ((j.Est("LEFT") || j.Est("RIGHT")) && AppelDeFonction(jetons, i))
                // SQLite keeps LEFT and RIGHT for joins: it reads them as function names only quoted.
                j = {TypeJeton::Nom, QLatin1Char('"') + j.Texte.toLower() + QLatin1Char('"')};
        } else if (j.Texte == QLatin1String("-") && i + 1 < jetons.size() && jetons[i + 1].Texte.startsWith(QLatin1Char('-')))
            // Jet has no comments: "A--1" is A minus -1, which SQLite would cut at "--".
            jetons.insert(i + 1, {TypeJeton::Blanc, QStringLiteral(" ")});
    }
    return true;
}

// DATESERIAL(..) + TIMESERIAL(..), the date-and-time literal: "+" on two
// date texts would add numbers, so both go to jetajouterdates().
void JoindreDateEtHeure(Jetons& jetons)
{
    for (qsizetype i = 0; i < jetons.size(); ++i) {
        if (!jetons[i].Est("DATESERIAL"))
            continue;
        const qsizetype ouverture = Suivant(jetons, i);
        if (ouverture >= jetons.size() || jetons[ouverture].Texte != QLatin1String("("))
            continue;
        const qsizetype fermeture = FinNiveau(jetons, ouverture + 1);
        const qsizetype plus = Suivant(jetons, fermeture);
        const qsizetype heure = Suivant(jetons, plus);
        if (heure >= jetons.size() || jetons[plus].Texte != QLatin1String("+") || !jetons[heure].Est("TIMESERIAL"))
            continue;
        const qsizetype ouvertureHeure = Suivant(jetons, heure);
        if (ouvertureHeure >= jetons.size())
            continue;
        const qsizetype fin = FinNiveau(jetons, ouvertureHeure + 1);
        jetons.insert(jetons.begin() + qMin(fin + 1, jetons.size()), {TypeJeton::Symbole, QStringLiteral(")")});
        jetons[plus] = {TypeJeton::Symbole, QStringLiteral(",")};
        jetons.insert(jetons.begin() + i, {TypeJeton::Symbole, QStringLiteral("(")});
        jetons.insert(jetons.begin() + i, {TypeJeton::Mot, QStringLiteral("jetajouterdates")});
        i = fin + 3;
    }
}

// SELECT [DISTINCT] TOP n: TOP leaves, LIMIT n closes the SELECT (at the
// parenthesis that ends its sub-query, or at the end of the statement).
bool TraduireTop(Jetons& jetons, QString& erreur)
{
    for (qsizetype i = 0; i < jetons.size(); ++i) {
        if (!jetons[i].Est("SELECT"))
            continue;
        qsizetype k = Suivant(jetons, i);
        if (k < jetons.size() && jetons[k].Est("DISTINCTROW"))
            jetons[k].Texte = QStringLiteral("DISTINCT");
        if (k < jetons.size() && (jetons[k].Est("DISTINCT") || jetons[k].Est("ALL")))
            k = Suivant(jetons, k);
        if (k >= jetons.size() || !jetons[k].Est("TOP"))
            continue;
        const qsizetype n = Suivant(jetons, k);
        if (n >= jetons.size() || jetons[n].Type != TypeJeton::Nombre) {
            erreur = QStringLiteral("TOP doit être suivi d'un nombre de lignes");
            return false;
        }
        const QString nombre = jetons[n].Texte;
        const qsizetype apres = Suivant(jetons, n);
        if (apres < jetons.size() && jetons[apres].Est("PERCENT")) {
            erreur = QStringLiteral("TOP ... PERCENT n'est pas géré");
            return false;
        }
        jetons.erase(jetons.begin() + k, jetons.begin() + apres);
        const qsizetype fin = FinNiveau(jetons, i);
        const Jetons limite{{TypeJeton::Blanc, QStringLiteral(" ")}, {TypeJeton::Mot, QStringLiteral("LIMIT")},
                            {TypeJeton::Blanc, QStringLiteral(" ")}, {TypeJeton::Nombre, nombre}};
        for (qsizetype k = 0; k < limite.size(); ++k)
            jetons.insert(jetons.begin() + fin + k, limite[k]);
    }
    return true;
}

// The table a qualifier names in a FROM clause: "T AS A" or "T A" give T
// for A; a name that is no alias is the table itself.
QString TableDuQualificatif(const Jetons& source, const QString& qualificatif)
{
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (!source[i].EstNom() || source[i].Nom().compare(qualificatif, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype avant = Precedent(source, i);
        if (avant >= 0 && source[avant].Est("AS"))
            avant = Precedent(source, avant);
        if (avant >= 0 && source[avant].EstNom() && !source[avant].EstMotCle())
            return source[avant].Texte;
    }
    return qualificatif;
}

bool ContientJointure(const Jetons& jetons)
{
    for (const Jeton& j : jetons)
        if (j.Est("JOIN"))
            return true;
    return false;
}

// One table an update with a join reads: its name (empty for a sub-query), the name its columns
// are qualified with (its alias, else its name; empty for a sub-query without one), the
// columns a sub-query's select list gives, where it is written in the source (its first and last
// tokens), whether it is inside a join in parentheses and whether it is nested deeper than is read
// (its tables and columns then unknown).
struct TableLue {
    QString Nom;
    QString Qualificatif;
    QStringList ColonnesSousRequete;
    qsizetype Debut = 0;
    qsizetype Fin = 0;
    bool EntreParentheses = false;
    bool TropImbriquee = false;
};

QStringList ColonnesDe(const TableLue& Table, const JetReecriture::Schema* Schema)
{
    if (Table.Nom.isEmpty())
        return Table.ColonnesSousRequete;
    return Schema ? Schema->Colonnes(Table.Nom) : QStringList();
}

// The alias after the token at i, "AS A" or "A"; i moves onto it.
QString LireAlias(const Jetons& Source, qsizetype& i)
{
    qsizetype k = Suivant(Source, i);
    if (k < Source.size() && Source[k].Est("AS"))
        k = Suivant(Source, k);
    if (k >= Source.size() || !Source[k].EstNom() || Source[k].EstMotCle())
        return {};
    i = k;
    return Source[k].Nom();
}

// Parentheses read inside one another at most: a statement nested deeper is not read further,
// rather than the stack run out; its tables beyond are unknown and an unqualified column refused.
constexpr int ProfondeurLue = 64;

void LireSource(const Jetons& Source, qsizetype Debut, const JetReecriture::Schema* Schema, QList<TableLue>& Tables,
                int Profondeur = 0);

// The columns of the sub-query whose SELECT is at Select and whose ")" is at Fin, into SousRequete:
// each item's alias or column name; "*" and "Q.*" give the columns of the tables its FROM reads.
void LireSelection(const Jetons& Source, qsizetype Select, qsizetype Fin, const JetReecriture::Schema* Schema,
                   int Profondeur, TableLue& SousRequete)
{
    qsizetype debut = Suivant(Source, Select);
    if (debut < Fin && (Source[debut].Est("DISTINCT") || Source[debut].Est("DISTINCTROW") || Source[debut].Est("ALL")))
        debut = Suivant(Source, debut);
    if (debut < Fin && Source[debut].Est("TOP"))
        debut = Suivant(Source, Suivant(Source, debut));
    const qsizetype from = qMin(Chercher(Source, "FROM", debut), Fin);
    QList<TableLue> lues;
    if (from < Fin)
        LireSource(Source, from + 1, Schema, lues, Profondeur + 1);
    QStringList& colonnes = SousRequete.ColonnesSousRequete;
    for (const TableLue& lue : lues)
        SousRequete.TropImbriquee = SousRequete.TropImbriquee || lue.TropImbriquee;
    for (const Jetons& element : DecouperVirgules(Jetons(Source.begin() + qMin(debut, from), Source.begin() + from))) {
        Jetons utiles;
        for (const Jeton& j : element)
            if (j.Type != TypeJeton::Blanc)
                utiles << j;
        if (utiles.isEmpty())
            continue;
        if (utiles.last().Texte == QLatin1String("*")) {
            const QString qualificatif = utiles.size() == 3 ? utiles.first().Nom() : QString();
            for (const TableLue& lue : lues)
                if (qualificatif.isEmpty() || qualificatif.compare(lue.Qualificatif, Qt::CaseInsensitive) == 0)
                    colonnes << ColonnesDe(lue, Schema);
        } else if (utiles.last().EstNom())
            colonnes << utiles.last().Nom();
    }
}

// The tables a join reads from Debut to the end of its level: the first reference and the one
// after each JOIN, a join in parentheses read inside them.
void LireSource(const Jetons& Source, qsizetype Debut, const JetReecriture::Schema* Schema, QList<TableLue>& Tables,
                int Profondeur)
{
    if (Profondeur > ProfondeurLue) {
        TableLue inconnue;
        inconnue.TropImbriquee = true;
        Tables << inconnue;
        return;
    }
    const bool entreParentheses = Profondeur > 0;
    for (qsizetype i = Suivant(Source, Debut - 1); i < Source.size() && Source[i].Texte != QLatin1String(")");) {
        qsizetype fin = i;
        if (Source[i].Texte == QLatin1String("(")) {
            fin = FinNiveau(Source, i + 1);
            const qsizetype premier = Suivant(Source, i);
            if (premier < fin && Source[premier].Est("SELECT")) {
                TableLue sousRequete;
                LireSelection(Source, premier, fin, Schema, Profondeur, sousRequete);
                sousRequete.Qualificatif = LireAlias(Source, fin);
                sousRequete.Debut = i;
                sousRequete.Fin = fin;
                sousRequete.EntreParentheses = entreParentheses;
                Tables << sousRequete;
            } else
                LireSource(Source, i + 1, Schema, Tables, Profondeur + 1);
        } else if (Source[i].EstNom() && !Source[i].EstMotCle()) {
            TableLue table{Source[i].Nom(), Source[i].Nom(), {}, i, i, entreParentheses};
            if (const QString alias = LireAlias(Source, fin); !alias.isEmpty())
                table.Qualificatif = alias;
            table.Fin = fin;
            Tables << table;
        }
        const qsizetype jointure = Chercher(Source, "JOIN", fin + 1);
        if (jointure >= Source.size())
            return;
        i = Suivant(Source, jointure);
    }
}

// The qualifier of the one table of the join that has Colonne. Jet finds an unqualified column
// in whichever table has it; SQLite's update would write it into the first table's column of that
// name, or fail. False with the refusal, naming the column, when no table or several have it,
// when it is a sub-query's, or when a table is nested too deep to be read (it may have it too).
bool QualificatifDeLaColonne(const QList<TableLue>& tables, const JetReecriture::Schema* Schema, const QString& Colonne,
                             QString& Qualificatif, QString& Erreur)
{
    QStringList toutes;
    QStringList tenantes;
    const TableLue* tenante = nullptr;
    bool tropImbriquee = false;
    for (const TableLue& table : tables) {
        tropImbriquee = tropImbriquee || table.TropImbriquee;
        const QString nom = table.Nom.isEmpty() ? QStringLiteral("une sous-requête") : table.Qualificatif;
        toutes << nom;
        if (ColonnesDe(table, Schema).contains(Colonne, Qt::CaseInsensitive)) {
            tenantes << nom;
            tenante = &table;
        }
    }
    if (!tropImbriquee && tenantes.size() == 1 && !tenante->Nom.isEmpty()) {
        Qualificatif = tenante->Qualificatif;
        return true;
    }
    Erreur = QStringLiteral("Instruction Jet non traduisible : la colonne %1 de la mise à jour avec jointure ").arg(Colonne);
    if (tropImbriquee)
        Erreur += QStringLiteral("n'est pas qualifiée et ses tables sont imbriquées dans plus de %1 parenthèses ; la qualifier "
                                 "par sa table")
                      .arg(ProfondeurLue);
    else if (tenantes.size() == 1)
        Erreur += QStringLiteral("est celle d'une sous-requête, qui ne peut pas être modifiée");
    else if (tenantes.size() > 1)
        Erreur += QStringLiteral("appartient à plusieurs de ses tables (%1) ; la qualifier par sa table")
                      .arg(tenantes.join(QStringLiteral(", ")));
    else if (!Schema)
        Erreur += QStringLiteral("n'est pas qualifiée ; la qualifier par sa table");
    else
        Erreur += QStringLiteral("n'appartient à aucune de ses tables (%1)").arg(toutes.join(QStringLiteral(", ")));
    return false;
}

// A table's name as written ("[Lignes]", "L"), bare.
QString NomNu(const QString& Table)
{
    const Jetons jetons = Decouper(Table);
    return jetons.size() == 1 ? jetons.front().Nom() : Table;
}

// The name that reads Table's rowid: "rowid", unless the table has a column of that name, which
// SQLite then reads in its place (a joined write would change the rows whose column holds the
// joined rows' numbers); then "_rowid_" or "oid", SQLite's other names for it. A table that has
// all three has no name left for its rowid: its joined writes are refused.
bool NomRowid(const QString& Table, const JetReecriture::Schema* Schema, QString& Nom, QString& Erreur)
{
    const QStringList colonnes = Schema ? Schema->Colonnes(Table) : QStringList();
    for (const char* nom : {"rowid", "_rowid_", "oid"}) {
        if (!colonnes.contains(QLatin1String(nom), Qt::CaseInsensitive)) {
            Nom = QLatin1String(nom);
            return true;
        }
    }
    Erreur = QStringLiteral("Instruction Jet non traduisible : la table %1 a des colonnes ROWID, _ROWID_ et OID, qui cachent le "
                            "numéro de ses lignes ; une écriture avec jointure ne peut pas la désigner")
                 .arg(Table);
    return false;
}

// The rowid of the table Qualificatif names, as its join reads it (Rowid: the name that reads it in
// that table); Source is that join, its tables read into Tables. SQLite shows no rowid of a table
// inside a join in parentheses: the table is read there through a sub-query that gives its rowid
// as a column, written into Source.
QString RowidLisible(const QList<TableLue>& Tables, const QString& Qualificatif, const QString& Rowid, Jetons& Source)
{
    const QString cite = Citer(Qualificatif);
    for (const TableLue& lue : Tables) {
        if (!lue.EntreParentheses || lue.Nom.isEmpty() || lue.Qualificatif.compare(Qualificatif, Qt::CaseInsensitive) != 0)
            continue;
        const QString nom = Source[lue.Debut].Texte;
        Source.erase(Source.begin() + lue.Debut, Source.begin() + lue.Fin + 1);
        const Jetons lecture = Decouper(QStringLiteral("(SELECT %1 AS jet_rowid, * FROM %2) AS %3").arg(Rowid, nom, cite));
        for (qsizetype k = 0; k < lecture.size(); ++k)
            Source.insert(lue.Debut + k, lecture[k]);
        return cite + QStringLiteral(".jet_rowid");
    }
    return cite + QLatin1Char('.') + Rowid;
}

// The one table the list between DELETE and FROM names ("T.*", "T", "T.C", after DISTINCTROW):
// Jet deletes whole rows of that table. Empty for "*" alone; false, the reason said, when the
// list names two tables (SQLite deletes from one).
bool CibleSuppression(const Jetons& Liste, QString& Qualificatif, QString& Erreur)
{
    QStringList noms;
    for (const Jetons& element : DecouperVirgules(Liste)) {
        QList<Jeton> utiles;
        for (const Jeton& j : element)
            if (j.Type != TypeJeton::Blanc && !j.Est("DISTINCTROW") && !j.Est("DISTINCT"))
                utiles << j;
        if (utiles.isEmpty() || !utiles[0].EstNom())
            continue;
        if (!noms.contains(utiles[0].Nom(), Qt::CaseInsensitive))
            noms << utiles[0].Nom();
    }
    if (noms.size() > 1) {
        Erreur = QStringLiteral("Instruction Jet non traduisible : la suppression avec jointure nomme plusieurs tables (%1) ; "
                                "écrire une suppression par table")
                     .arg(noms.join(QStringLiteral(", ")));
        return false;
    }
    Qualificatif = noms.value(0);
    return true;
}

// DELETE [*|T.*] FROM source [WHERE ...]. A source with a join must name, as T.*, the table
// whose rows go: Jet refuses "DELETE *" there, and any table picked in its place could lose
// rows nobody asked to delete. A join inside the condition (a sub-query's) is no join of the
// source: the one table of the source is the one deleted from.
bool TraduireDelete(Jetons& jetons, const JetReecriture::Schema* Schema, QString& erreur)
{
    const qsizetype del = Suivant(jetons, -1);
    const qsizetype from = Chercher(jetons, "FROM", del + 1);
    if (from >= jetons.size())
        return true;
    Jetons reste(jetons.begin() + from + 1, jetons.end());
    while (!reste.isEmpty() && reste.front().Type == TypeJeton::Blanc)
        reste.removeFirst();
    if (!ContientJointure(Jetons(reste.begin(), reste.begin() + Chercher(reste, "WHERE", 0)))) {
        jetons.erase(jetons.begin() + del + 1, jetons.begin() + from);
        jetons.insert(jetons.begin() + del + 1, {TypeJeton::Blanc, QStringLiteral(" ")});
        return true;
    }
    QString qualificatif;
    if (!CibleSuppression(Jetons(jetons.begin() + del + 1, jetons.begin() + from), qualificatif, erreur))
        return false;
    if (qualificatif.isEmpty()) {
        erreur = QStringLiteral("Instruction Jet non traduisible : la suppression avec jointure ne nomme pas la table dont les lignes "
                                "sont supprimées ; écrire DELETE T.* FROM … avec cette table T");
        return false;
    }
    QList<TableLue> tables;
    LireSource(reste, 0, nullptr, tables);
    const QString table = TableDuQualificatif(reste, qualificatif);
    QString nomRowid;
    if (!NomRowid(NomNu(table), Schema, nomRowid, erreur))
        return false;
    const QString rowid = RowidLisible(tables, qualificatif, nomRowid, reste);
    jetons = Decouper(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM ").arg(table, nomRowid, rowid));
    jetons += reste;
    jetons.append({TypeJeton::Symbole, QStringLiteral(")")});
    return true;
}

// The target of one assignment: "c" or "Q.c", nothing else. Any other token (a literal, a second
// dot) would otherwise be dropped and the names around it taken for a table and a column.
// Colonne is written as it was given, Nom is the column's bare name.
bool LireCible(const Jetons& cible, QString& qual, QString& colonne, QString& nom)
{
    QList<Jeton> utiles;
    for (const Jeton& j : cible)
        if (j.Type != TypeJeton::Blanc)
            utiles << j;
    if (utiles.size() == 1 && utiles[0].EstNom()) {
        colonne = utiles[0].Texte;
        nom = utiles[0].Nom();
        return true;
    }
    if (utiles.size() != 3 || !utiles[0].EstNom() || utiles[1].Texte != QLatin1String(".") || !utiles[2].EstNom())
        return false;
    // The qualifier's bare name: it is quoted again where it is written, compared where it is read.
    qual = utiles[0].Nom();
    colonne = utiles[2].Texte;
    nom = utiles[2].Nom();
    return true;
}

// UPDATE [DISTINCTROW] source-with-join SET [Q.]c = v, ... [WHERE w]. Every value is worked out
// from the rows as they were before the statement, as Jet does, whatever the order SQLite writes
// them in: the join is read whole first (SQLite's UPDATE … FROM keeps its rows, then writes), so a
// value or a condition that reads another row of the target (a table joined to itself) never
// reads a row already written, nor finds no row any more.
bool TraduireUpdate(Jetons& jetons, const JetReecriture::Schema* Schema, QString& erreur)
{
    const qsizetype upd = Suivant(jetons, -1);
    const qsizetype set = Chercher(jetons, "SET", upd + 1);
    if (set >= jetons.size())
        return true;
    qsizetype debutSource = upd + 1;
    const qsizetype distinct = Suivant(jetons, upd);
    if (distinct < set && jetons[distinct].Est("DISTINCTROW"))
        debutSource = distinct + 1;
    const Jetons source(jetons.begin() + debutSource, jetons.begin() + set);
    if (!ContientJointure(source)) {
        // Without a join, DISTINCTROW changes nothing Jet writes; SQLite does not know the word.
        if (debutSource != upd + 1)
            jetons.erase(jetons.begin() + upd + 1, jetons.begin() + debutSource);
        return true;
    }
    const qsizetype where = Chercher(jetons, "WHERE", set + 1);
    QList<TableLue> tables;
    LireSource(source, 0, Schema, tables);
    const QString condition = where < jetons.size() ? Assembler(Jetons(jetons.begin() + where + 1, jetons.end())).trimmed()
                                                   : QString();
    const QList<Jetons> affectations = DecouperVirgules(Jetons(jetons.begin() + set + 1, jetons.begin() + where));
    QString qualificatif;
    QStringList colonnes;
    QStringList valeurs;
    for (const Jetons& affectation : affectations) {
        const qsizetype egal = Chercher(affectation, "=", 0);
        if (egal >= affectation.size()) {
            erreur = QStringLiteral("Affectation sans \"=\" dans la mise à jour");
            return false;
        }
        QString colonne;
        QString nom;
        QString qual;
        if (!LireCible(Jetons(affectation.begin(), affectation.begin() + egal), qual, colonne, nom)) {
            erreur = QStringLiteral("Instruction Jet non traduisible : cible de mise à jour illisible");
            return false;
        }
        if (qual.isEmpty() && !QualificatifDeLaColonne(tables, Schema, nom, qual, erreur))
            return false;
        // SQLite updates one table: an assignment to another table of the join would be written
        // into the first one's column of that name.
        if (!qualificatif.isEmpty() && qual.compare(qualificatif, Qt::CaseInsensitive) != 0) {
            erreur = QStringLiteral("Instruction Jet non traduisible : la mise à jour avec jointure modifie deux tables (%1 et %2) ; "
                                    "écrire une mise à jour par table")
                         .arg(qualificatif, qual);
            return false;
        }
        if (qualificatif.isEmpty())
            qualificatif = qual;
        colonnes << colonne;
        valeurs << Assembler(Jetons(affectation.begin() + egal + 1, affectation.end())).trimmed();
    }
    // Every part is placed once, by a single arg(): a value holding "%1" or any
    // other text is never read again as a place to fill.
    const QString table = TableDuQualificatif(source, qualificatif);
    QString nomRowid;
    if (!NomRowid(NomNu(table), Schema, nomRowid, erreur))
        return false;
    Jetons sourceEcrite = source;
    const QString rowid = RowidLisible(tables, qualificatif, nomRowid, sourceEcrite);
    QStringList sets;
    QStringList lues{rowid + QStringLiteral(" AS jet_rowid")};
    for (qsizetype k = 0; k < colonnes.size(); ++k) {
        sets << QStringLiteral("%1 = jet_valeurs.jet_v%2").arg(colonnes[k], QString::number(k + 1));
        lues << QStringLiteral("%1 AS jet_v%2").arg(valeurs[k], QString::number(k + 1));
    }
    const QString texte = QStringLiteral("UPDATE %1 AS jet_cible SET %2 FROM (SELECT %3 FROM %4%5) AS jet_valeurs "
                                         "WHERE jet_cible.%6 = jet_valeurs.jet_rowid")
                              .arg(table, sets.join(QStringLiteral(", ")), lues.join(QStringLiteral(", ")),
                                   Assembler(sourceEcrite).trimmed(),
                                   condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition, nomRowid);
    jetons = Decouper(texte);
    return true;
}

} // namespace

bool Traduire(const QString& Jet, QString& SQLite, QString& Erreur, const JetReecriture::Schema* Schema)
{
    Jetons jetons = Decouper(Jet.trimmed());
    if (!JetReecriture::Controler(jetons, Erreur))
        return false;
    while (!jetons.isEmpty() && (jetons.back().Texte == QLatin1String(";") || jetons.back().Type == TypeJeton::Blanc))
        jetons.removeLast();
    if (!TraduireJetons(jetons, Erreur))
        return false;
    JetReecriture::RemplacerCaracteresNuls(jetons);
    JoindreDateEtHeure(jetons);
    JetReecriture::Concatener(jetons);
    const qsizetype premier = Suivant(jetons, -1);
    const QString ordre = premier < jetons.size() ? jetons[premier].Texte.toUpper() : QString();
    bool ok = true;
    if (ordre == QLatin1String("DELETE"))
        ok = TraduireDelete(jetons, Schema, Erreur);
    else if (ordre == QLatin1String("UPDATE"))
        ok = TraduireUpdate(jetons, Schema, Erreur);
    else if (ordre == QLatin1String("CREATE") || ordre == QLatin1String("ALTER") || ordre == QLatin1String("DROP"))
        ok = JetTraductionDDL::Traduire(jetons, Erreur);
    ok = ok && TraduireTop(jetons, Erreur);
    if (!ok)
        return false;
    if (Schema)
        JetReecriture::ArrondirMonnaie(jetons, *Schema);
    JetReecriture::RendreExact(jetons);
    SQLite = Assembler(jetons);
    return true;
}

} // namespace JetTraduction
