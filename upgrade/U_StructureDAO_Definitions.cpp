/*
 * Cuts the SQL of a table definition into elements, tokens and clauses that can be changed as
 * strings and written back. Elements scans characters while the column and key readers work on the
 * tokens of Jetons, but both rely on FinCitation and FinGroupe, so they agree on where a quoted
 * part or a parenthesis ends. A column is read by LireColonne and written back by EcrireColonne.
 * Nothing is kept between calls but constant word lists.
 */
#include "U_StructureDAO_Definitions.h"

namespace DefinitionsSQL {

namespace {

// Digits count as letters, so a size or a number such as 20 becomes a word token too.
bool EstLettre(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The end (exclusive) of a quoted token starting at i with Fin as closing character; doubled
// closing characters stand for themselves.
qsizetype FinCitation(const QString& t, qsizetype i, QChar Fin)
{
    qsizetype j = i + 1;
    while (j < t.size()) {
        if (t[j] == Fin) {
            // A closing bracket has no doubled form: with ']' the first one met ends the name.
            if (Fin != u']' && j + 1 < t.size() && t[j + 1] == Fin) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    // An unclosed quote runs to the end of the text, so callers still advance and stop.
    return t.size();
}

// Expects i on the opening parenthesis and returns the position after its match. Quoted parts are
// jumped over, so in (a <> ')') the quoted parenthesis does not close the group.
qsizetype FinGroupe(const QString& t, qsizetype i)
{
    int niveau = 0;
    qsizetype j = i;
    while (j < t.size()) {
        const QChar c = t[j];
        if (c == u'\'' || c == u'"' || c == u'`')
            j = FinCitation(t, j, c);
        else if (c == u'[')
            j = FinCitation(t, j, u']');
        else {
            if (c == u'(')
                ++niveau;
            else if (c == u')' && --niveau == 0)
                return j + 1;
            ++j;
        }
    }
    return t.size();
}

const QStringList& MotsClauses()
{
    static const QStringList mots{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("NOT"),
                                  QStringLiteral("NULL"), QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                  QStringLiteral("DEFAULT"), QStringLiteral("COLLATE"), QStringLiteral("REFERENCES"),
                                  QStringLiteral("GENERATED"), QStringLiteral("AS")};
    return mots;
}

bool DebutClause(const QList<TJeton>& j, qsizetype i)
{
    if (j[i].Genre != TJeton::Mot || !MotsClauses().contains(j[i].Texte, Qt::CaseInsensitive))
        return false;
    // NULL in NOT NULL, and NULL or DEFAULT after SET in a foreign key action, continue the clause
    // under way; taken as starts they would cut it in two.
    if ((j[i].Est("NULL") || j[i].Est("DEFAULT")) && i > 0 && (j[i - 1].Est("NOT") || j[i - 1].Est("SET")))
        return false;
    return true;
}

// The group still has its parentheses, which Elements needs to find its content. Only the first
// token of each element is kept, so ("A", [B] DESC) gives A and B.
QStringList ColonnesGroupe(const QString& Groupe)
{
    QStringList colonnes;
    QStringList elements;
    if (!Elements(Groupe, elements))
        return colonnes;
    for (const QString& e : elements)
        colonnes << SansGuillemets(NomElement(e));
    return colonnes;
}

} // namespace

// Spaces are dropped and a parenthesised group stays one raw token: VARCHAR(20) NOT NULL gives
// VARCHAR, (20), NOT, NULL. Each pass moves at least one character on, as fin starts at i + 1.
QList<TJeton> Jetons(const QString& t)
{
    QList<TJeton> jetons;
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        qsizetype fin = i + 1;
        TJeton::TGenre genre = TJeton::Autre;
        if (c == u'\'') {
            fin = FinCitation(t, i, c);
            genre = TJeton::Chaine;
        } else if (c == u'"' || c == u'`') {
            fin = FinCitation(t, i, c);
            genre = TJeton::Nom;
        } else if (c == u'[') {
            fin = FinCitation(t, i, u']');
            genre = TJeton::Nom;
        } else if (c == u'(') {
            fin = FinGroupe(t, i);
            genre = TJeton::Groupe;
        } else if (EstLettre(c)) {
            while (fin < t.size() && (EstLettre(t[fin]) || t[fin] == u'.'))
                ++fin;
            // A dot is accepted after the first character, which keeps 1.5 in one piece.
            genre = TJeton::Mot;
        } else if ((c == u'-' || c == u'+') && i + 1 < t.size() && t[i + 1].isDigit()) {
            while (fin < t.size() && (EstLettre(t[fin]) || t[fin] == u'.'))
                ++fin;
            // A sign directly before a digit joins the number, so DEFAULT -1 is two tokens and not
            // three.
            genre = TJeton::Mot;
        }
        jetons.append({genre, t.mid(i, fin - i)});
        i = fin;
    }
    return jetons;
}

// A group is glued to a word before it, giving VARCHAR(20); other tokens are parted by one space,
// whatever spacing the source had.
QString Assembler(const QList<TJeton>& Jetons)
{
    QString texte;
    for (qsizetype i = 0; i < Jetons.size(); ++i) {
        const bool colle = i > 0 && Jetons[i].Genre == TJeton::Groupe && Jetons[i - 1].Genre == TJeton::Mot;
        if (i > 0 && !colle)
            texte += u' ';
        texte += Jetons[i].Texte;
    }
    return texte;
}

QString SansGuillemets(const QString& Nom)
{
    // Doubled quotes inside the name are halved, which undoes Citer: "a""b" gives a"b.
    if (Nom.size() >= 2 && ((Nom.startsWith(u'"') && Nom.endsWith(u'"')) || (Nom.startsWith(u'`') && Nom.endsWith(u'`'))))
        return Nom.mid(1, Nom.size() - 2).replace(QString(2, Nom[0]), QString(Nom[0]));
    if (Nom.size() >= 2 && Nom.startsWith(u'[') && Nom.endsWith(u']'))
        return Nom.mid(1, Nom.size() - 2);
    return Nom;
}

QString Citer(const QString& Nom)
{
    return u'"' + QString(Nom).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Commas split only at the outer level: in ("A" DECIMAL(10,2), "B" INTEGER) the comma of (10,2) is
// jumped over and two elements come out. Text after the closing parenthesis is ignored.
bool Elements(const QString& Creation, QStringList& Resultat)
{
    Resultat.clear();
    qsizetype ouverture = -1;
    for (qsizetype i = 0; i < Creation.size(); ++i) {
        const QChar c = Creation[i];
        // Quoted parts before the parenthesis are skipped too, so a table named "a(b)" does not
        // open the list. The - 1 makes up for the loop's ++i.
        if (c == u'\'' || c == u'"' || c == u'`')
            i = FinCitation(Creation, i, c) - 1;
        else if (c == u'[')
            i = FinCitation(Creation, i, u']') - 1;
        else if (c == u'(') {
            ouverture = i;
            break;
        }
    }
    if (ouverture < 0)
        return false;
    const qsizetype fermeture = FinGroupe(Creation, ouverture) - 1;
    const QString interieur = Creation.mid(ouverture + 1, fermeture - ouverture - 1);
    qsizetype debut = 0;
    // The loop goes one past the last character so that the final element, which no comma follows,
    // is stored as well.
    for (qsizetype i = 0; i <= interieur.size(); ++i) {
        if (i == interieur.size() || interieur[i] == u',') {
            const QString element = interieur.mid(debut, i - debut).trimmed();
            if (!element.isEmpty())
                Resultat << element;
            debut = i + 1;
            continue;
        }
        const QChar c = interieur[i];
        if (c == u'\'' || c == u'"' || c == u'`')
            i = FinCitation(interieur, i, c) - 1;
        else if (c == u'[')
            i = FinCitation(interieur, i, u']') - 1;
        else if (c == u'(')
            i = FinGroupe(interieur, i) - 1;
    }
    return true;
}

// The name keeps its quotes; callers that compare or store it must pass it through SansGuillemets.
QString NomElement(const QString& Element)
{
    const QList<TJeton> j = Jetons(Element);
    return j.isEmpty() ? QString() : j.first().Texte;
}

// Est matches only bare words, so a column quoted as "CHECK" is not taken for a constraint.
bool EstContrainteTable(const QString& Element)
{
    const QList<TJeton> j = Jetons(Element);
    return !j.isEmpty()
           && (j[0].Est("CONSTRAINT") || j[0].Est("PRIMARY") || j[0].Est("UNIQUE") || j[0].Est("CHECK")
               || j[0].Est("FOREIGN"));
}

// Example: "A" VARCHAR(20) CONSTRAINT c CHECK ("A" <> '') NOT NULL gives the name A, the type
// VARCHAR(20) and two clauses, the named check and NOT NULL. The type stays empty when a clause
// follows the name directly.
TColonne LireColonne(const QString& Element)
{
    const QList<TJeton> j = Jetons(Element);
    TColonne colonne;
    if (j.isEmpty())
        return colonne;
    colonne.Nom = SansGuillemets(j[0].Texte);
    qsizetype i = 1;
    QList<TJeton> type;
    while (i < j.size() && !DebutClause(j, i))
        type << j[i++];
    colonne.Type = Assembler(type);
    QList<TJeton> clause;
    bool apresContrainte = false;
    for (; i < j.size(); ++i) {
        if (DebutClause(j, i) && !apresContrainte && !clause.isEmpty()) {
            colonne.Clauses << Assembler(clause);
            clause.clear();
        }
        // The constraint's name is taken untested, so one spelled like a keyword starts no clause.
        // apresContrainte then keeps the next keyword, here CHECK, in the same clause as its name.
        if (j[i].Est("CONSTRAINT")) {
            clause << j[i];
            if (i + 1 < j.size())
                clause << j[++i];
            apresContrainte = true;
            continue;
        }
        apresContrainte = false;
        clause << j[i];
    }
    if (!clause.isEmpty())
        colonne.Clauses << Assembler(clause);
    return colonne;
}

// Clauses are written in list order and the name is always put in double quotes, even if it was
// read bare or in brackets.
QString EcrireColonne(const TColonne& Colonne)
{
    QString texte = Citer(Colonne.Nom);
    if (!Colonne.Type.isEmpty())
        texte += u' ' + Colonne.Type;
    for (const QString& clause : Colonne.Clauses)
        texte += u' ' + clause;
    return texte;
}

QString GenreClause(const QString& Clause)
{
    const QList<TJeton> j = Jetons(Clause);
    qsizetype i = 0;
    // Skips CONSTRAINT and its name, so a named check gives CHECK just as an unnamed one does; NOT
    // NULL gives NOT.
    if (!j.isEmpty() && j[0].Est("CONSTRAINT"))
        i = 2;
    return i < j.size() ? j[i].Texte.toUpper() : QString();
}

QString NomContrainte(const QString& Clause)
{
    const QList<TJeton> j = Jetons(Clause);
    return j.size() >= 2 && j[0].Est("CONSTRAINT") ? SansGuillemets(j[1].Texte) : QString();
}

// Litteral is set only when the result is true and Aucun false; otherwise it keeps what the caller
// had in it.
bool LitteralDefaut(const QString& DefaultValue, QString& Litteral, bool& Aucun)
{
    const QString valeur = DefaultValue.trimmed();
    Aucun = valeur.isEmpty();
    if (Aucun)
        return true;
    if (valeur.size() >= 2 && valeur.startsWith(u'"') && valeur.endsWith(u'"')) {
        const QString texte = valeur.mid(1, valeur.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        // The text changes quoting style: "l'an" between double quotes becomes 'l''an'.
        Litteral = u'\'' + QString(texte).replace(u'\'', QStringLiteral("''")) + u'\'';
        return true;
    }
    static const QStringList vrais{QStringLiteral("VRAI"), QStringLiteral("TRUE"), QStringLiteral("OUI"), QStringLiteral("YES")};
    static const QStringList faux{QStringLiteral("FAUX"), QStringLiteral("FALSE"), QStringLiteral("NON"), QStringLiteral("NO")};
    if (vrais.contains(valeur.toUpper())) {
        // Jet stores true as -1, not 1.
        Litteral = QStringLiteral("-1");
        return true;
    }
    if (faux.contains(valeur.toUpper())) {
        Litteral = QStringLiteral("0");
        return true;
    }
    QString nombre = valeur;
    nombre.replace(u',', u'.');
    bool ok = false;
    nombre.toDouble(&ok);
    if (ok) {
        Litteral = nombre;
        return true;
    }
    return false;
}

// On false the column lists and Reference are left as they were, but Nom may already hold the name
// of a constraint of another kind; test the result before using it.
bool LireCleEtrangere(const QString& Element, QString& Nom, QStringList& Colonnes, QString& Reference,
                      QStringList& ColonnesReference)
{
    const QList<TJeton> j = Jetons(Element);
    qsizetype i = 0;
    Nom.clear();
    if (j.size() > 2 && j[0].Est("CONSTRAINT")) {
        Nom = SansGuillemets(j[1].Texte);
        i = 2;
    }
    // From i come FOREIGN, KEY, the column group, REFERENCES and the table, hence the bound on i +
    // 4 before any of them is read.
    if (i + 4 >= j.size() || !j[i].Est("FOREIGN") || !j[i + 1].Est("KEY") || j[i + 2].Genre != TJeton::Groupe
        || !j[i + 3].Est("REFERENCES"))
        return false;
    Colonnes = ColonnesGroupe(j[i + 2].Texte);
    Reference = SansGuillemets(j[i + 4].Texte);
    // The referenced columns may be omitted, which in SQLite means the parent's primary key; the
    // list is then empty.
    ColonnesReference = i + 5 < j.size() && j[i + 5].Genre == TJeton::Groupe ? ColonnesGroupe(j[i + 5].Texte) : QStringList();
    return true;
}

} // namespace DefinitionsSQL
