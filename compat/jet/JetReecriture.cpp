/*
 * Rewrites Jet statements as token lists so that SQLite gives Jet's results: binary "+" and "-"
 * become jetplus and jetmoins calls, "&" becomes "||" between grouped operands, and values written
 * to money columns go through jetmonnaie. Both operator passes share Niveau, which walks one
 * parenthesis level, gathers the elements between two limits in a segment and hands it to Vider or
 * ViderConcatenation, calling itself for groups. Reecrire starts from the raw text and chains null
 * characters, money and exact arithmetic, while Controler and Concatener work on a list the caller
 * has already cut.
 */
#include "JetReecriture.h"

#include <cstring>

namespace JetReecriture {

using namespace JetJetons;

namespace {

// Words that end an operand of "+" or "-": clauses, and operators that bind less tightly.
const char* const MotsLimites[] = {
    "SELECT", "DISTINCT", "DISTINCTROW", "ALL", "FROM", "WHERE", "AND", "OR", "XOR", "EQV", "IMP", "NOT", "AS",
    "ON", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "USING", "GROUP", "ORDER", "BY",
    "HAVING", "LIMIT", "OFFSET", "UNION", "EXCEPT", "INTERSECT", "SET", "VALUES", "INTO", "INSERT", "UPDATE",
    "DELETE", "WHEN", "THEN", "ELSE", "IS", "IN", "LIKE", "GLOB", "MATCH", "REGEXP", "BETWEEN", "ESCAPE", "EXISTS",
    "ISNULL", "NOTNULL", "ASC", "DESC", "TOP", "PERCENT", "WITH", "RECURSIVE", "RETURNING", "DEFAULT", "WINDOW",
    "PARTITION"};

// Symbols of the operators that bind less tightly than "+" and "-", and the separators.
const char* const SymbolesLimites[] = {",", ";", "=", "<>", "!=", "<", ">", "<=", ">=", "&", "|"};

// A limit ends the run of operands and is copied as it is; a sign is an operator the current pass
// may rewrite; the rest belongs to an operand.
enum class Sorte { Blanc, Limite, Signe, Autre };

// One token, or a whole group already rewritten, which the segment then treats as a single piece.
struct Element {
    Jetons Texte;
    Sorte Genre = Sorte::Autre;
    bool FinOperande = false; // a value, a name or a group: what a binary operator follows
};

// Compares through Jeton::Est, so case is ignored and bracketed names or strings do not match.
bool EstParmi(const Jeton& j, const auto& liste)
{
    for (const char* mot : liste)
        if (j.Est(mot))
            return true;
    return false;
}

bool EstSymbole(const Jeton& j, const char* texte)
{
    return j.Type == TypeJeton::Symbole && j.Texte == QLatin1String(texte);
}

// LEFT and RIGHT name a join or, before "(", a function.
bool EstMotLimite(const Jetons& jetons, qsizetype i, qsizetype fin)
{
    const Jeton& j = jetons[i];
    if (j.Type != TypeJeton::Mot || !EstParmi(j, MotsLimites))
        return false;
    if (!j.Est("LEFT") && !j.Est("RIGHT"))
        return true;
    // LEFT JOIN ends an operand, while LEFT(Nom, 2) is part of one. A next token at or past fin
    // lies outside the range being read and does not count.
    const qsizetype suivant = Suivant(jetons, i);
    return suivant >= fin || !EstSymbole(jetons[suivant], "(");
}

// What a pass puts in place of the operators it rewrites: "+" and "-" (exact calls), or Jet's
// "&" (SQLite's "||" between grouped operands).
enum class Passe { Exacte, Concatenation };

// Sorts one token for the current pass. In the exact pass "&" is a limit, since it binds less
// tightly than "+". In the concatenation pass "+" and "-" are plain parts of an operand, so that a
// + 1 & b keeps a + 1 whole. "*" and "/" leave FinOperande false, which makes the sign in a * -b
// unary; "?" is the one symbol that counts as a value.
Element ElementDe(const Jetons& jetons, qsizetype i, qsizetype fin, Passe passe)
{
    const Jeton& j = jetons[i];
    Element e{{j}, Sorte::Autre, false};
    const bool concatenation = EstSymbole(j, "&");
    if (j.Type == TypeJeton::Blanc)
        e.Genre = Sorte::Blanc;
    else if (passe == Passe::Concatenation && (concatenation || EstSymbole(j, "+") || EstSymbole(j, "-")))
        e.Genre = concatenation ? Sorte::Signe : Sorte::Autre;
    else if (EstMotLimite(jetons, i, fin) || (j.Type == TypeJeton::Symbole && EstParmi(j, SymbolesLimites)))
        e.Genre = Sorte::Limite;
    else if (EstSymbole(j, "+") || EstSymbole(j, "-"))
        e.Genre = Sorte::Signe;
    else
        e.FinOperande = j.Type != TypeJeton::Symbole || j.Texte == QLatin1String("?");
    return e;
}

// The ")" that closes the "(" at i, or -1.
qsizetype Fermante(const Jetons& jetons, qsizetype i, qsizetype fin)
{
    // The "(" at i is itself counted, so the level is back to 0 on its partner.
    int niveau = 0;
    for (; i < fin; ++i) {
        if (EstSymbole(jetons[i], "("))
            ++niveau;
        else if (EstSymbole(jetons[i], ")") && --niveau == 0)
            return i;
    }
    return -1;
}

// The END of the CASE at i, or -1.
qsizetype FinCase(const Jetons& jetons, qsizetype i, qsizetype fin)
{
    // Parentheses are jumped over whole, so a CASE or END within them is not counted here. Nested
    // CASEs raise the count, and the END that brings it back to 0 is the one returned.
    int cas = 0;
    for (; i < fin; ++i) {
        if (EstSymbole(jetons[i], "(")) {
            i = Fermante(jetons, i, fin);
            if (i < 0)
                return -1;
        } else if (jetons[i].Est("CASE"))
            ++cas;
        else if (jetons[i].Est("END") && --cas == 0)
            return i;
    }
    return -1;
}

// The texts of [debut, fin) joined, without the blanks at either end. The result is empty when the
// range holds only blanks, which is how Vider spots a missing operand.
Jetons SansBlancsAuxBords(const QList<Element>& elements, qsizetype debut, qsizetype fin)
{
    while (debut < fin && elements[debut].Genre == Sorte::Blanc)
        ++debut;
    while (fin > debut && elements[fin - 1].Genre == Sorte::Blanc)
        --fin;
    Jetons texte;
    for (qsizetype k = debut; k < fin; ++k)
        texte += elements[k].Texte;
    return texte;
}

// Gauche may itself be a call, which is how a chain of signs nests to the left.
Jetons Appel(const char* Fonction, const Jetons& Gauche, const Jetons& Droite)
{
    Jetons appel{{TypeJeton::Mot, QLatin1String(Fonction)}, {TypeJeton::Symbole, QStringLiteral("(")}};
    appel += Gauche;
    appel += {{TypeJeton::Symbole, QStringLiteral(",")}, {TypeJeton::Blanc, QStringLiteral(" ")}};
    appel += Droite;
    appel.append({TypeJeton::Symbole, QStringLiteral(")")});
    return appel;
}

// One run of operands between two limits: its binary signs become calls, left to right.
void Vider(QList<Element>& segment, Jetons& sortie)
{
    // Only binary signs are collected: a sign counts when the last element that is not a blank
    // ends an operand. In a - -b the first sign follows a and is kept; the second follows a sign
    // and stays in the right operand, giving jetmoins(a, -b).
    QList<qsizetype> signes;
    qsizetype precedent = -1;
    for (qsizetype k = 0; k < segment.size(); ++k) {
        if (segment[k].Genre == Sorte::Blanc)
            continue;
        if (segment[k].Genre == Sorte::Signe && precedent >= 0 && segment[precedent].FinOperande)
            signes << k;
        precedent = k;
    }
    // The blanks at both ends are held outside the calls and written back around them, so the
    // neighbouring words stay separated.
    qsizetype premier = 0;
    while (premier < segment.size() && segment[premier].Genre == Sorte::Blanc)
        ++premier;
    qsizetype dernier = segment.size();
    while (dernier > premier && segment[dernier - 1].Genre == Sorte::Blanc)
        --dernier;
    // A sign with nothing after it is SQLite's to refuse, as written.
    if (!signes.isEmpty() && SansBlancsAuxBords(segment, signes.back() + 1, dernier).isEmpty())
        signes.clear();
    if (signes.isEmpty()) {
        for (const Element& e : segment)
            sortie += e.Texte;
        segment.clear();
        return;
    }
    // The left operand grows at each turn: a + b - c starts as a, becomes jetplus(a, b), then
    // jetmoins(jetplus(a, b), c), which keeps the left-to-right order of the signs.
    Jetons calcul = SansBlancsAuxBords(segment, premier, signes.front());
    for (qsizetype s = 0; s < signes.size(); ++s) {
        const qsizetype fin = s + 1 < signes.size() ? signes[s + 1] : dernier;
        const bool plus = segment[signes[s]].Texte.front().Texte == QLatin1String("+");
        calcul = Appel(plus ? "jetplus" : "jetmoins", calcul, SansBlancsAuxBords(segment, signes[s] + 1, fin));
    }
    for (qsizetype k = 0; k < premier; ++k)
        sortie += segment[k].Texte;
    sortie += calcul;
    for (qsizetype k = dernier; k < segment.size(); ++k)
        sortie += segment[k].Texte;
    segment.clear();
}

// One run of operands between two limits in Jet's dialect: "&" becomes "||", and each operand
// made of several tokens is put in parentheses, since "||" binds tighter than the arithmetic
// where "&" binds less tightly.
void ViderConcatenation(QList<Element>& segment, Jetons& sortie)
{
    QList<qsizetype> premiers, derniers; // the bounds of each operand of a "&"
    qsizetype premier = -1, dernier = -1, nombre = 0;
    bool concatenation = false;
    // Closes the current operand. Its bounds are kept only when it has more than one element,
    // since a single name, text or group needs no parentheses.
    const auto fermer = [&] {
        if (nombre > 1) {
            premiers << premier;
            derniers << dernier;
        }
        premier = dernier = -1;
        nombre = 0;
    };
    // For a + 1 & b, the first operand runs from a to 1 with three elements and gets parentheses,
    // while b has one and gets none: (a + 1) || b.
    for (qsizetype k = 0; k < segment.size(); ++k) {
        if (segment[k].Genre == Sorte::Blanc)
            continue;
        if (segment[k].Genre == Sorte::Signe) {
            concatenation = true;
            fermer();
            continue;
        }
        premier = premier < 0 ? k : premier;
        dernier = k;
        ++nombre;
    }
    fermer();
    for (qsizetype k = 0; k < segment.size(); ++k) {
        // The bounds are also recorded for a segment without "&"; this test keeps such a segment
        // as written.
        if (concatenation && premiers.contains(k))
            sortie.append({TypeJeton::Symbole, QStringLiteral("(")});
        if (segment[k].Genre == Sorte::Signe)
            sortie.append({TypeJeton::Symbole, QStringLiteral("||")});
        else
            sortie += segment[k].Texte;
        if (concatenation && derniers.contains(k))
            sortie.append({TypeJeton::Symbole, QStringLiteral(")")});
    }
    segment.clear();
}

// The tokens of [debut, fin), one parenthesis level, rewritten; groups (parentheses, CASE ...
// END) are operands of this level, rewritten inside. False when the groups do not balance.
bool Niveau(const Jetons& jetons, qsizetype debut, qsizetype fin, Jetons& sortie, Passe passe)
{
    // Both functions empty the segment into sortie, so the walk below is the same for the two
    // passes.
    const auto vider = passe == Passe::Exacte ? Vider : ViderConcatenation;
    QList<Element> segment;
    for (qsizetype i = debut; i < fin; ++i) {
        const Jeton& j = jetons[i];
        const bool parenthese = EstSymbole(j, "(");
        if (parenthese || j.Est("CASE")) {
            // The group is rewritten on its own before it joins the segment as one operand, then i
            // moves to its closing token. An unclosed group makes the whole rewrite fail.
            const qsizetype k = parenthese ? Fermante(jetons, i, fin) : FinCase(jetons, i, fin);
            if (k < 0)
                return false;
            Element groupe{{j}, Sorte::Autre, true};
            Jetons dedans;
            if (!Niveau(jetons, i + 1, k, dedans, passe))
                return false;
            groupe.Texte += dedans;
            groupe.Texte.append(jetons[k]);
            segment << groupe;
            i = k;
            continue;
        }
        // The closing token of a group is consumed with it, so one met here has no opening.
        if (EstSymbole(j, ")") || j.Est("END"))
            return false;
        Element e = ElementDe(jetons, i, fin, passe);
        if (e.Genre == Sorte::Limite) {
            vider(segment, sortie);
            sortie += e.Texte;
        } else
            segment << e;
    }
    // The last run has no limit after it and still has to be written.
    vider(segment, sortie);
    return true;
}

// The statement's first word, after its opening parentheses.
qsizetype PremierMot(const Jetons& jetons)
{
    for (qsizetype i = 0; i < jetons.size(); ++i)
        if (jetons[i].Type != TypeJeton::Blanc && !EstSymbole(jetons[i], "("))
            return i;
    return jetons.size();
}

// Tells whether the statement reads or changes rows. RendreExact leaves the others, such as
// CREATE, alone.
bool EstDonnees(const Jetons& jetons)
{
    const qsizetype i = PremierMot(jetons);
    return i < jetons.size()
        && (jetons[i].Est("SELECT") || jetons[i].Est("INSERT") || jetons[i].Est("UPDATE") || jetons[i].Est("DELETE")
            || jetons[i].Est("REPLACE") || jetons[i].Est("WITH"));
}

// Needed because the tokenizer lets an unclosed string or name run to the end of the statement.
// For 'a'' the last two quotes form a pair, the loop runs out and the answer is false.
bool ChaineFermee(const QString& texte)
{
    const QChar guillemet = texte.front();
    const QChar fin = guillemet == u'[' ? QChar(u']') : guillemet;
    if (texte.size() < 2)
        return false;
    if (guillemet == u'[' || guillemet == u'`')
        return texte.back() == fin;
    // A doubled quote stays inside: the text is closed when its last quote is alone.
    for (qsizetype k = 1; k < texte.size(); ++k)
        if (texte[k] == guillemet) {
            if (k + 1 < texte.size() && texte[k + 1] == guillemet)
                ++k;
            else
                return k == texte.size() - 1;
        }
    return false;
}

// The value expression of a selected item, without its alias: its range in the item.
void ExpressionSansAlias(const Jetons& item, qsizetype& fin)
{
    // Begins with the whole item and moves fin back only for an alias. Prix * 2 AS T ends before
    // AS. Without AS the last name must follow a value: Prix T ends before T, while in T.Prix the
    // last name follows a point and belongs to the expression.
    fin = item.size();
    const qsizetype dernier = Precedent(item, fin);
    // END is read as a word but closes a CASE, so it is not taken for an alias.
    if (dernier < 0 || !item[dernier].EstNom() || item[dernier].EstMotCle() || item[dernier].Est("END"))
        return;
    const qsizetype avant = Precedent(item, dernier);
    if (avant < 0)
        return;
    if (item[avant].Est("AS")) {
        fin = avant;
        return;
    }
    const Jeton& a = item[avant];
    const bool valeur = (a.EstNom() && !a.EstMotCle()) || a.Type == TypeJeton::Chaine || a.Type == TypeJeton::Nombre
                     || EstSymbole(a, ")");
    if (valeur)
        fin = dernier;
}

Jetons Envelopper(const Jetons& valeur, qsizetype fin)
{
    // Wraps the tokens before fin and keeps the blanks at the edges, and whatever starts at fin,
    // outside the call: Prix * 2 AS T becomes jetmonnaie(Prix * 2) AS T. An empty value is
    // returned as it came, so no call without an argument is written.
    qsizetype debut = 0;
    while (debut < fin && valeur[debut].Type == TypeJeton::Blanc)
        ++debut;
    qsizetype dernier = fin;
    while (dernier > debut && valeur[dernier - 1].Type == TypeJeton::Blanc)
        --dernier;
    if (debut == dernier)
        return valeur;
    Jetons resultat(valeur.begin(), valeur.begin() + debut);
    resultat += {{TypeJeton::Mot, QStringLiteral("jetmonnaie")}, {TypeJeton::Symbole, QStringLiteral("(")}};
    resultat += Jetons(valeur.begin() + debut, valeur.begin() + dernier);
    resultat.append({TypeJeton::Symbole, QStringLiteral(")")});
    resultat += Jetons(valeur.begin() + dernier, valeur.end());
    return resultat;
}

// The inverse of DecouperVirgules: the parts kept their blanks, so putting the commas back
// restores the text.
Jetons Joindre(const QList<Jetons>& parties)
{
    Jetons texte;
    for (qsizetype k = 0; k < parties.size(); ++k) {
        if (k > 0)
            texte.append({TypeJeton::Symbole, QStringLiteral(",")});
        texte += parties[k];
    }
    return texte;
}

// The tokens [debut, fin) replaced.
void Remplacer(Jetons& jetons, qsizetype debut, qsizetype fin, const Jetons& par)
{
    // Indexes past debut no longer hold after this when par differs in length from the range it
    // replaces.
    Jetons resultat = jetons.mid(0, debut);
    resultat += par;
    resultat += jetons.mid(fin);
    jetons = resultat;
}

// The first of the words at the level of Depuis; Liste.size() when none.
qsizetype PremierParmi(const Jetons& jetons, qsizetype depuis, std::initializer_list<const char*> mots)
{
    // Chercher gives the list's size on a miss, so qMin needs no special case.
    qsizetype premier = jetons.size();
    for (const char* mot : mots)
        premier = qMin(premier, Chercher(jetons, mot, depuis));
    return premier;
}

// The items of a selection (SELECT [DISTINCT] a, b FROM ...) rounded where the target is money.
void ArrondirSelection(Jetons& jetons, qsizetype select, const QList<bool>& monnaie)
{
    qsizetype debut = Suivant(jetons, select);
    if (debut < jetons.size() && (jetons[debut].Est("DISTINCT") || jetons[debut].Est("ALL")))
        debut = Suivant(jetons, debut);
    // The items of a compound selection are spread over its parts: left as written.
    if (PremierParmi(jetons, select + 1, {"UNION", "EXCEPT", "INTERSECT"}) < jetons.size())
        return;
    // The selection ends at the first clause of its own level; the FROM of a subquery in
    // parentheses lies deeper and is not seen.
    const qsizetype fin = PremierParmi(jetons, debut, {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "WINDOW"});
    QList<Jetons> items = DecouperVirgules(Jetons(jetons.begin() + debut, jetons.begin() + fin));
    for (qsizetype k = 0; k < items.size(); ++k) {
        // A "*" stands for a number of columns not known here, so items can no longer be matched
        // to targets by position. The items are put back only at the end, so returning now leaves
        // the selection as written.
        const qsizetype dernier = Precedent(items[k], items[k].size());
        if (dernier >= 0 && EstSymbole(items[k][dernier], "*"))
            return;
        if (k < monnaie.size() && monnaie[k]) {
            qsizetype expression = 0;
            ExpressionSansAlias(items[k], expression);
            items[k] = Envelopper(items[k], expression);
        }
    }
    Remplacer(jetons, debut, fin, Joindre(items));
}

void ArrondirInsertion(Jetons& jetons, qsizetype insert, const Schema& schema)
{
    // INTO is searched for instead of being expected next, which lets INSERT OR REPLACE INTO
    // through.
    const qsizetype table = Suivant(jetons, Chercher(jetons, "INTO", insert + 1));
    if (table >= jetons.size() || !jetons[table].EstNom())
        return;
    const QString nomTable = jetons[table].Nom();
    if (!schema.AMonnaie(nomTable))
        return;
    qsizetype suite = Suivant(jetons, table);
    QStringList colonnes;
    // Testing premiereColonne against the size also guarantees that suite is within the list,
    // since Suivant only moves forward. A "(" followed by SELECT opens a query, not a list of
    // columns.
    const qsizetype premiereColonne = Suivant(jetons, suite);
    if (premiereColonne < jetons.size() && EstSymbole(jetons[suite], "(") && !jetons[premiereColonne].Est("SELECT")) {
        const qsizetype fermeture = FinNiveau(jetons, suite + 1);
        for (const Jetons& colonne : DecouperVirgules(Jetons(jetons.begin() + suite + 1, jetons.begin() + fermeture))) {
            // An empty place still adds a name, so the columns after it keep their positions.
            const qsizetype nom = Suivant(colonne, -1);
            colonnes << (nom < colonne.size() ? colonne[nom].Nom() : QString());
        }
        // Moves past the list to VALUES or SELECT. Without a list, the columns are taken in the
        // order the schema gives them.
        suite = Suivant(jetons, fermeture);
    } else
        colonnes = schema.Colonnes(nomTable);
    // One flag per target column, in the order of the values: the k-th value is rounded when the
    // k-th flag is set.
    QList<bool> monnaie;
    bool une = false;
    for (const QString& colonne : colonnes) {
        monnaie << schema.EstMonnaie(nomTable, colonne);
        une = une || monnaie.back();
    }
    if (!une || suite >= jetons.size())
        return;
    if (jetons[suite].Est("SELECT")) {
        ArrondirSelection(jetons, suite, monnaie);
        return;
    }
    if (!jetons[suite].Est("VALUES"))
        return;
    // Every row of VALUES (...), (...).
    for (qsizetype i = Suivant(jetons, suite); i < jetons.size() && EstSymbole(jetons[i], "(");) {
        // This index holds only until Remplacer, because wrapped values lengthen the row.
        const qsizetype fermeture = FinNiveau(jetons, i + 1);
        QList<Jetons> valeurs = DecouperVirgules(Jetons(jetons.begin() + i + 1, jetons.begin() + fermeture));
        for (qsizetype k = 0; k < valeurs.size() && k < monnaie.size(); ++k)
            if (monnaie[k])
                valeurs[k] = Envelopper(valeurs[k], valeurs[k].size());
        const Jetons ligne = Joindre(valeurs);
        Remplacer(jetons, i + 1, fermeture, ligne);
        // After the replacement the closing ")" sits at i + 1 + ligne.size(); a "," beyond it
        // announces another row.
        const qsizetype apres = Suivant(jetons, i + 1 + ligne.size());
        if (apres >= jetons.size() || !EstSymbole(jetons[apres], ","))
            break;
        i = Suivant(jetons, apres);
    }
}

void ArrondirModification(Jetons& jetons, qsizetype update, const Schema& schema)
{
    qsizetype table = Suivant(jetons, update);
    // In UPDATE OR IGNORE T, two words are passed over to reach the table.
    if (table < jetons.size() && jetons[table].Est("OR"))
        table = Suivant(jetons, Suivant(jetons, table));
    if (table >= jetons.size() || !jetons[table].EstNom())
        return;
    const QString nomTable = jetons[table].Nom();
    if (!schema.AMonnaie(nomTable))
        return;
    const qsizetype set = Chercher(jetons, "SET", table + 1);
    if (set >= jetons.size())
        return;
    const qsizetype fin = PremierParmi(jetons, set + 1, {"WHERE", "FROM", "RETURNING", "ORDER", "LIMIT"});
    QList<Jetons> affectations = DecouperVirgules(Jetons(jetons.begin() + set + 1, jetons.begin() + fin));
    // Stays false when no value is wrapped, and the statement is then not rebuilt.
    bool change = false;
    for (Jetons& affectation : affectations) {
        // The first "=" outside parentheses separates the column from its value; later ones belong
        // to the value. The last name before it is kept, so T.Prix gives Prix.
        qsizetype egal = Chercher(affectation, "=", 0);
        QString colonne;
        // A list of columns set together, (A, B) = (...), is left as written.
        for (qsizetype k = 0; k < egal && k < affectation.size(); ++k)
            if (affectation[k].EstNom())
                colonne = affectation[k].Nom();
            else if (EstSymbole(affectation[k], "("))
                egal = affectation.size();
        if (egal >= affectation.size() || colonne.isEmpty() || !schema.EstMonnaie(nomTable, colonne))
            continue;
        // The value is copied before the erase and put back wrapped: Prix = Prix * 1.1 becomes
        // Prix = jetmonnaie(Prix * 1.1). The blank after "=" stays where it was.
        const Jetons valeur = Envelopper(Jetons(affectation.begin() + egal + 1, affectation.end()),
                                         affectation.size() - egal - 1);
        affectation.erase(affectation.begin() + egal + 1, affectation.end());
        affectation += valeur;
        change = true;
    }
    if (change)
        Remplacer(jetons, set + 1, fin, Joindre(affectations));
}

// The position of the first of the characters outside texts and bracketed names, or -1.
qsizetype HorsTextes(const QString& requete, const char* caracteres, qsizetype depuis = 0)
{
    for (qsizetype i = depuis; i < requete.size(); ++i) {
        // A doubled quote needs no special case: 'l''an' is read as two texts side by side. The
        // code 0 is excluded below because std::strchr would match it on the terminator of its own
        // list.
        const QChar c = requete[i];
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            // An unclosed text hides all that follows it, so nothing more can be found.
            const qsizetype fin = requete.indexOf(c == u'[' ? QChar(u']') : c, i + 1);
            if (fin < 0)
                return -1;
            i = fin;
        } else if (c.unicode() > 0 && c.unicode() < 128 && std::strchr(caracteres, c.toLatin1()))
            return i;
    }
    return -1;
}

const QChar Nul(u'\0');

} // namespace

// Stops at the first refusal and fills Erreur with its message; Erreur is left alone when the
// statement passes.
bool Controler(const Jetons& Jetons, QString& Erreur)
{
    for (qsizetype i = 0; i < Jetons.size(); ++i) {
        const Jeton& j = Jetons[i];
        if ((j.Type == TypeJeton::Chaine || j.Type == TypeJeton::Nom) && !ChaineFermee(j.Texte)) {
            Erreur = j.Type == TypeJeton::Chaine ? QStringLiteral("Texte entre guillemets non terminé : %1").arg(j.Texte)
                                                 : QStringLiteral("Nom entre crochets non terminé : %1").arg(j.Texte);
            return false;
        }
        // A string may hold a null character, since RemplacerCaracteresNuls can rebuild one
        // written in single quotes.
        if (j.Type != TypeJeton::Chaine && j.Texte.contains(Nul)) {
            Erreur = QStringLiteral("Le caractère nul (code 0) n'est admis que dans un texte entre guillemets");
            return false;
        }
        // Only blanks and more ";" may follow a ";": SELECT 1;; passes, while SELECT 1; SELECT 2
        // is refused.
        if (EstSymbole(j, ";"))
            for (qsizetype k = i + 1; k < Jetons.size(); ++k)
                if (Jetons[k].Type != TypeJeton::Blanc && !EstSymbole(Jetons[k], ";")) {
                    Erreur = QStringLiteral("Une requête ne peut contenir qu'une instruction");
                    return false;
                }
    }
    return true;
}

// SQLite stops reading a statement at a null character, so a text holding one is rebuilt from its
// pieces: a and b on either side of it give ('a'||char(0)||'b'). The parentheses keep the result a
// single operand wherever the text stood.
void RemplacerCaracteresNuls(Jetons& Jetons)
{
    for (qsizetype i = 0; i < Jetons.size(); ++i) {
        const Jeton j = Jetons[i];
        if (j.Type != TypeJeton::Chaine || !j.Texte.startsWith(u'\'') || !j.Texte.contains(Nul))
            continue;
        // Taking off the outer quotes supposes a closed text. Quotes doubled inside stay doubled,
        // so each piece can be quoted again as it is, and an empty piece becomes ''.
        const QStringList morceaux = j.Texte.mid(1, j.Texte.size() - 2).split(Nul);
        JetJetons::Jetons concatenation{{TypeJeton::Symbole, QStringLiteral("(")}};
        for (qsizetype k = 0; k < morceaux.size(); ++k) {
            if (k > 0)
                concatenation += {{TypeJeton::Symbole, QStringLiteral("||")}, {TypeJeton::Mot, QStringLiteral("char")},
                                  {TypeJeton::Symbole, QStringLiteral("(")}, {TypeJeton::Nombre, QStringLiteral("0")},
                                  {TypeJeton::Symbole, QStringLiteral(")")}, {TypeJeton::Symbole, QStringLiteral("||")}};
            concatenation.append({TypeJeton::Chaine, u'\'' + morceaux[k] + u'\''});
        }
        concatenation.append({TypeJeton::Symbole, QStringLiteral(")")});
        Remplacer(Jetons, i, i + 1, concatenation);
        // Jumps to the last inserted token; the loop's own step then moves past it.
        i += concatenation.size() - 1;
    }
}

void RendreExact(Jetons& Jetons)
{
    if (!EstDonnees(Jetons))
        return;
    // A sign inside a string is part of that token and does not count. A unary sign does, but
    // Vider leaves it as written.
    bool signe = false;
    for (const Jeton& j : Jetons)
        signe = signe || EstSymbole(j, "+") || EstSymbole(j, "-");
    if (!signe)
        return;
    // The result is built apart, so a failure halfway leaves Jetons as it was.
    JetJetons::Jetons sortie;
    // Groups that do not balance are SQLite's to refuse, as written.
    if (Niveau(Jetons, 0, Jetons.size(), sortie, Passe::Exacte))
        Jetons = sortie;
}

void Concatener(Jetons& Jetons)
{
    bool concatenation = false;
    for (const Jeton& j : Jetons)
        concatenation = concatenation || EstSymbole(j, "&");
    if (!concatenation)
        return;
    JetJetons::Jetons sortie;
    if (Niveau(Jetons, 0, Jetons.size(), sortie, Passe::Concatenation)) {
        Jetons = sortie;
        return;
    }
    // Groups that do not balance are SQLite's to refuse, as written.
    for (Jeton& j : Jetons)
        if (EstSymbole(j, "&"))
            j.Texte = QStringLiteral("||");
}

void ArrondirMonnaie(Jetons& Jetons, const Schema& Schema)
{
    const qsizetype ordre = PremierMot(Jetons);
    if (ordre >= Jetons.size())
        return;
    // REPLACE INTO has the same shape as an insertion and shares its path.
    if (Jetons[ordre].Est("INSERT") || Jetons[ordre].Est("REPLACE"))
        ArrondirInsertion(Jetons, ordre, Schema);
    else if (Jetons[ordre].Est("UPDATE"))
        ArrondirModification(Jetons, ordre, Schema);
}

bool UneSeuleInstruction(const QString& Requete)
{
    // A ";" inside a string or a bracketed name is not seen. Blanks and further ";" may follow the
    // first one found.
    const qsizetype fin = HorsTextes(Requete, ";");
    if (fin < 0)
        return true;
    for (qsizetype i = fin + 1; i < Requete.size(); ++i)
        if (Requete[i] != u';' && !Requete[i].isSpace())
            return false;
    return true;
}

bool Reecrire(QString& Requete, const Schema* Schema, QString& Erreur)
{
    qsizetype debut = 0;
    // Opening blanks and parentheses are passed over, so the first word is found in "(SELECT" too.
    while (debut < Requete.size() && (Requete[debut].isSpace() || Requete[debut] == u'('))
        ++debut;
    qsizetype fin = debut;
    while (fin < Requete.size() && Requete[fin].isLetter())
        ++fin;
    const QString ordre = Requete.mid(debut, fin - debut).toUpper();
    const bool donnees = ordre == u"SELECT" || ordre == u"INSERT" || ordre == u"UPDATE" || ordre == u"DELETE"
                      || ordre == u"REPLACE" || ordre == u"WITH";
    // These tests on the text decide whether it has to be cut at all; when none holds, Requete is
    // left untouched. Signs within quotes or brackets are ignored, so '2024-01-05' causes no
    // rewrite. A null Schema turns the money rounding off.
    const bool nul = Requete.contains(Nul);
    const bool signe = donnees && HorsTextes(Requete, "+-") >= 0;
    const bool affectation = Schema && (ordre == u"INSERT" || ordre == u"UPDATE" || ordre == u"REPLACE");
    if (!nul && !signe && !affectation)
        return true;
    JetJetons::Jetons jetons = Decouper(Requete);
    if (nul) {
        for (const Jeton& j : jetons)
            if (j.Texte.contains(Nul) && !(j.Type == TypeJeton::Chaine && j.Texte.startsWith(u'\''))) {
                Erreur = QStringLiteral("Le caractère nul (code 0) n'est admis que dans un texte entre guillemets");
                return false;
            }
        // Null characters outside single-quoted texts were refused just above, so those that
        // remain are in texts this call can rebuild.
        RemplacerCaracteresNuls(jetons);
    }
    if (affectation)
        ArrondirMonnaie(jetons, *Schema);
    // Coming after the rounding, this also goes inside the new calls: SET Prix = Prix + 1 ends as
    // SET Prix = jetmonnaie(jetplus(Prix, 1)).
    if (signe)
        RendreExact(jetons);
    Requete = Assembler(jetons);
    return true;
}

} // namespace JetReecriture
