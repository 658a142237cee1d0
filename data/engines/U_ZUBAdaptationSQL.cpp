/*
 * Adapts SQL to an engine's dialect by editing the statement's text in place, one construct at a
 * time. The statement string carries the whole state from step to step. Jet2MySQL::Transformer
 * chains the steps for MySQL, and their order matters: CSTR becomes CONCAT before the LIKE step
 * looks for CONCAT, blanks are reduced before the TRUE and FALSE comparisons are sought, and
 * DATESERIAL becomes DATE before the TIMESERIAL loop looks back for a date to join. The helpers
 * that write to an output string return the source index to go on from.
 */
#include "U_ZUBAdaptationSQL.h"

#include "U_ZUBAdaptationSQL_Texte.h"

#include "Exceptions.h"
#include "SysUtils.h"
#include "U_ZUBValSQL.h"

#include <QStringList>

using namespace AdaptationTexte;

namespace {

bool EstGuillemet(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Text before the first blank (the whole text without one).
QString PremierMot(const QString& Texte)
{
    const qsizetype blanc = Texte.indexOf(QLatin1Char(' '));
    return blanc < 0 ? Texte : Texte.left(blanc);
}

QString SansBlancsAGauche(const QString& Texte)
{
    qsizetype i = 0;
    while (i < Texte.size() && Texte[i] == QLatin1Char(' '))
        ++i;
    return Texte.mid(i);
}

// Copies Texte with its quoted strings as they are; every other character goes to Traiter,
// which appends what it makes of it and returns the index to go on from.
template <typename F>
QString HorsChaines(const QString& Texte, bool EchappementActif, F Traiter)
{
    QString sortie;
    sortie.reserve(Texte.size());
    for (qsizetype i = 0; i < Texte.size();) {
        if (EstGuillemet(Texte[i])) {
            // An unclosed string runs to the end of the text, so what follows its quote is copied
            // unchanged and the loop ends.
            const qsizetype fin = FinChaine(Texte, i, EchappementActif);
            const qsizetype jusque = fin < 0 ? Texte.size() : fin;
            sortie += QStringView(Texte).mid(i, jusque - i);
            i = jusque;
        } else {
            // Traiter must return an index beyond i, or the loop would not advance.
            i = Traiter(sortie, i);
        }
    }
    return sortie;
}

// Every run of blanks outside quoted strings becomes one blank.
QString ReduireEspaces(const QString& Requete, bool EchappementActif)
{
    const QString texte = Requete.trimmed();
    return HorsChaines(texte, EchappementActif, [&texte](QString& sortie, qsizetype i) {
        const QChar c = texte[i];
        sortie += c;
        ++i;
        // The first blank of a run is already written; the others are passed over, so three blanks
        // give one. Tabs and line breaks inside the text are left.
        if (c == QLatin1Char(' '))
            while (i < texte.size() && texte[i] == QLatin1Char(' '))
                ++i;
        return i;
    });
}

// Jet wildcards of one LIKE literal, opened by the quote at Debut, written to
// Sortie. A one-character class "[c]" is Jet's escape of c: it stays as it is
// for Jet and becomes the bare character for SQLite, where *, ? and # are not
// wildcards. Returns the index after the closing quote.
qsizetype AdapterDeclarationLike(const QString& Requete, qsizetype Debut, QString& Sortie, bool MoteurSQLite)
{
    const QChar quote = Requete[Debut];
    const qsizetype fermeture = Requete.indexOf(quote, Debut + 1);
    if (fermeture < 0)
        throw Exception(QStringLiteral("AdapterDeclarationLike: Caractère de fermeture pour la déclaration LIKE non trouvé !"));
    Sortie += quote;
    for (qsizetype i = Debut + 1; i < fermeture; ++i) {
        const QChar c = Requete[i];
        // For the pattern [*]a* Jet gets [*]a% and SQLite gets *a%: the bracketed star is a
        // literal one in both. The bound on i keeps the class within the literal.
        const bool classeUnique = c == QLatin1Char('[') && i + 2 < fermeture && Requete[i + 2] == QLatin1Char(']');
        if (classeUnique) {
            if (MoteurSQLite)
                Sortie += Requete[i + 1];
            else
                Sortie += QStringView(Requete).mid(i, 3);
            i += 2;
        } else if (c == QLatin1Char('*'))
            Sortie += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            Sortie += QLatin1Char('_');
        else if (MoteurSQLite && (c == QLatin1Char('[') || c == QLatin1Char(']')))
            continue;
        else
            Sortie += c;
    }
    Sortie += quote;
    return fermeture + 1;
}

// Operand of LIKE starting at i: a literal, or a parenthesised expression
// whose literals are all patterns. Returns the index after what was written.
qsizetype AdapterOperandeLike(const QString& Requete, qsizetype i, QString& Sortie, bool MoteurSQLite)
{
    if (EstGuillemet(Requete[i]))
        return AdapterDeclarationLike(Requete, i, Sortie, MoteurSQLite);
    // A field or other operand is neither read nor written here; the caller copies it from the
    // index returned.
    if (Requete[i] != QLatin1Char('('))
        return i;
    // The opening parenthesis is counted by the first turn of the loop, which ends at its match or
    // at the end of the text. Parentheses inside literals do not count, as these are handled
    // whole.
    int profondeur = 0;
    while (i < Requete.size()) {
        const QChar c = Requete[i];
        if (EstGuillemet(c)) {
            i = AdapterDeclarationLike(Requete, i, Sortie, MoteurSQLite);
            continue;
        }
        Sortie += c;
        ++i;
        if (c == QLatin1Char('('))
            ++profondeur;
        else if (c == QLatin1Char(')') && --profondeur == 0)
            break;
    }
    return i;
}

} // namespace

// A call NAME( outside strings at a word boundary; -1 when none.
qsizetype AdaptationTexte::PosAppel(const QString& Requete, const QString& Nom, qsizetype Depuis)
{
    return PosMotHorsChaines(Requete, Nom + QLatin1Char('('), Depuis);
}

// DATEVALUE('dd/mm/yyyy') becomes DATESERIAL(yyyy,mm,dd), for both engines.
void AdaptationTexte::RemplacerDateValue(QString& Requete)
{
    // Searching from pos + 1 gets past a call that was left as it stands, which would otherwise be
    // found for ever.
    for (qsizetype pos = PosAppel(Requete, QStringLiteral("DATEVALUE")); pos >= 0;
         pos = PosAppel(Requete, QStringLiteral("DATEVALUE"), pos + 1)) {
        const qsizetype ouverture = pos + 9;
        qsizetype fermeture = ParentheseFermante(Requete, ouverture);
        if (fermeture < 0)
            fermeture = Requete.size() - 1;
        const QString appel = Requete.mid(pos, fermeture - pos + 1);
        const QChar quote = appel.contains(QLatin1Char('"')) ? QLatin1Char('"') : QLatin1Char('\'');
        // Splitting DATEVALUE('05/03/2020') at the quote puts the date in piece 1, and the result
        // is DATESERIAL(2020,03,05). Without quotes the date is empty.
        const QStringList morceaux = appel.split(quote);
        const QString date = morceaux.size() > 1 ? morceaux[1].trimmed() : QString();
        const QString jour = date.section(QLatin1Char('/'), 0, 0);
        const QString mois = date.section(QLatin1Char('/'), 1, 1);
        // Read to the end of the text, so that a further slash stays in the year part instead of
        // being dropped unseen.
        const QString annee = date.section(QLatin1Char('/'), 2);
        // The parts leave their quotes: only numbers may, or the text of a literal would become
        // part of the statement. Anything else is left to the engine, which refuses it.
        if (!EstEntier(jour) || !EstEntier(mois) || !EstEntier(annee))
            continue;
        Requete.replace(pos, appel.size(), QStringLiteral("DATESERIAL(%1,%2,%3)").arg(annee, mois, jour));
    }
}

QString ZUBAdaptationSQL::ExtraireOrdre(const QString& Requete)
{
    QString texte = SansBlancsAGauche(Requete);
    // Opening parentheses may be mixed with blanks: "( (select A" gives SELECT.
    while (texte.startsWith(QLatin1Char('(')))
        texte = SansBlancsAGauche(texte.mid(1));
    return PremierMot(texte).toUpper();
}

void ZUBAdaptationSQL::RemplacerTopEnLimit(QString& Requete)
{
    if (Requete.startsWith(QLatin1String("INSERT INTO "), Qt::CaseInsensitive))
        return;
    RemplacerTout(Requete, QStringLiteral("\r\nTOP "), QStringLiteral("\r\n TOP "));
    // FROM and TOP are looked for outside quoted strings only: a value holding " TOP " and
    // " FROM " must not move the statement's text around its quotes.
    const qsizetype from = PosHorsChaines(Requete, QStringLiteral(" FROM "));
    // Only a TOP before the first FROM is taken; one in a subquery further on stays.
    const qsizetype top = from < 0 ? -1 : PosHorsChaines(Requete.left(from), QStringLiteral(" TOP "));
    if (top < 0)
        return;
    // SELECT DISTINCT TOP 5 A FROM T gives the first word SELECT, DISTINCT between, the number 5
    // and the rest A FROM T, joined as SELECT DISTINCT A FROM T LIMIT 5.
    const QString premierMot = PremierMot(Requete);
    // What stands between the first word and TOP (DISTINCT) must stay, or
    // the rows would no longer be distinct.
    const QString entre = premierMot.size() < top ? Requete.mid(premierMot.size(), top - premierMot.size()).trimmed()
                                                  : QString();
    const QString reste = SansBlancsAGauche(Requete.mid(top + 5));
    QString nombre = PremierMot(reste);
    nombre = nombre.section(QLatin1Char(','), 0, 0);
    const qsizetype blanc = reste.indexOf(QLatin1Char(' '));
    const QString queue = blanc < 0 ? QString() : SansBlancsAGauche(reste.mid(blanc + 1));
    const QString debut = entre.isEmpty() ? premierMot : premierMot + QLatin1Char(' ') + entre;
    // LIMIT has to close the statement, after any ORDER BY. The three texts are filled in by one
    // arg call, so a %1 within a LIKE pattern of the statement is not taken for a placeholder.
    Requete = QStringLiteral("%1 %2 LIMIT %3").arg(debut, queue, nombre);
}

void ZUBAdaptationSQL::RemplacerConcat(QString& Requete)
{
    for (qsizetype pos = PosAppel(Requete, QStringLiteral("CONCAT")); pos >= 0;
         pos = PosAppel(Requete, QStringLiteral("CONCAT"))) {
        // CONCAT(A,LEFT(B,2),C) becomes (A&LEFT(B,2)&C). Dropping the name also lets the search
        // restart from the beginning, which finds a nested CONCAT on a later turn.
        Requete.remove(pos, 6);
        // profondeur counts the grouping parentheses, imbrication those opened by a function call
        // and whatever is nested in it. Commas change only where imbrication is 0, as the others
        // separate a call's arguments.
        int profondeur = 0;
        int imbrication = 0;
        for (qsizetype i = pos; i < Requete.size(); ++i) {
            const QChar c = Requete[i];
            if (EstGuillemet(c)) {
                const qsizetype fin = FinChaine(Requete, i);
                if (fin < 0)
                    break;
                i = fin - 1;
            } else if (c == QLatin1Char('(')) {
                // A letter or digit right before the parenthesis makes it a call; i > pos leaves
                // out CONCAT's own parenthesis, which counts as grouping.
                const bool appel = i > pos && Requete[i - 1].unicode() < 128 && Requete[i - 1].isLetterOrNumber();
                if (imbrication > 0 || appel)
                    ++imbrication;
                else
                    ++profondeur;
            } else if (c == QLatin1Char(')')) {
                if (imbrication > 0)
                    --imbrication;
                else if (--profondeur == 0)
                    break;
            } else if (c == QLatin1Char(',') && imbrication == 0)
                Requete[i] = QLatin1Char('&');
        }
    }
}

void ZUBAdaptationSQL::RemplacerConditionNull(QString& Requete, bool EchappementActif)
{
    // With single blanks, the spellings with and without a blank before NULL cover the comparisons
    // sought below.
    Requete = ReduireEspaces(Requete, EchappementActif);
    RemplacerTout(Requete, QStringLiteral("\r\nWHERE "), QStringLiteral("\r\n WHERE "));
    // Text before WHERE is left alone: in UPDATE T SET A = NULL WHERE B = NULL the first is an
    // assignment and only the second becomes IS NULL.
    const qsizetype where = PosHorsChaines(Requete, QStringLiteral(" WHERE "));
    if (where < 0)
        return;
    const QString tete = Requete.left(where + 1).trimmed();
    QString reste = Requete.mid(where + 1);
    RemplacerMotHorsChaines(reste, QStringLiteral("<>NULL"), QStringLiteral(" IS NOT NULL"));
    RemplacerMotHorsChaines(reste, QStringLiteral("<> NULL"), QStringLiteral(" IS NOT NULL"));
    RemplacerMotHorsChaines(reste, QStringLiteral("=NULL"), QStringLiteral(" IS NULL"));
    RemplacerMotHorsChaines(reste, QStringLiteral("= NULL"), QStringLiteral(" IS NULL"));
    Requete = tete + QLatin1Char(' ') + reste;
}

void ZUBAdaptationSQL::RemplacerConditionLike(QString& Requete, bool MoteurSQLite)
{
    RemplacerTout(Requete, QStringLiteral("\r\nLIKE "), QStringLiteral("\r\n LIKE "));
    const QString like = QStringLiteral(" LIKE ");
    QString sortie;
    sortie.reserve(Requete.size());
    qsizetype pos = 0;
    for (;;) {
        const qsizetype trouve = PosHorsChaines(Requete, like, pos);
        if (trouve < 0) {
            sortie += QStringView(Requete).mid(pos);
            break;
        }
        sortie += QStringView(Requete).mid(pos, trouve + like.size() - pos);
        qsizetype i = trouve + like.size();
        while (i < Requete.size() && Requete[i] == QLatin1Char(' '))
            ++i;
        if (i >= Requete.size())
            break;
        // The name is copied as it is, so that its parenthesis comes next and the literals among
        // its arguments are treated as patterns.
        if (QStringView(Requete).mid(i, 6).compare(QLatin1String("CONCAT"), Qt::CaseInsensitive) == 0) {
            sortie += QStringView(Requete).mid(i, 6);
            i += 6;
        }
        // Where nothing was adapted, the index comes back unchanged and the next turn copies the
        // operand with the text up to the following LIKE.
        pos = i < Requete.size() ? AdapterOperandeLike(Requete, i, sortie, MoteurSQLite) : i;
    }
    Requete = sortie;
}

void Jet2MySQL::RemplacerTopEnLimit(QString& Requete)
{
    ZUBAdaptationSQL::RemplacerTopEnLimit(Requete);
}

void Jet2MySQL::GererCaractereEchappement(QString& Requete)
{
    QString sortie;
    sortie.reserve(Requete.size() + 16);
    for (qsizetype i = 0; i < Requete.size();) {
        const QChar c = Requete[i];
        if (!EstGuillemet(c)) {
            sortie += c;
            ++i;
            continue;
        }
        const qsizetype fermeture = Requete.indexOf(c, i + 1);
        if (fermeture < 0) {
            sortie += QStringView(Requete).mid(i);
            break;
        }
        // The first and last characters of what TexteMySQL returns are cut off and the original
        // quote put in their place, so a double-quoted string stays double-quoted.
        const QString echappe = ZUBValSQL::TexteMySQL(Requete.mid(i + 1, fermeture - i - 1));
        sortie += c + echappe.mid(1, echappe.size() - 2) + c;
        i = fermeture + 1;
    }
    Requete = sortie;
}

void Jet2MySQL::RetirerEtoileDelete(QString& Requete)
{
    if (PremierMot(Requete).toUpper() != QLatin1String("DELETE"))
        return;
    RemplacerTout(Requete, QStringLiteral("\r\nFROM "), QStringLiteral("\r\n FROM "));
    const qsizetype from = Requete.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    if (from < 0)
        return;
    QString tete = Requete.left(from);
    // DELETE * FROM T loses its star, while DELETE T.* FROM T keeps it, since MySQL accepts the
    // form with a table name.
    if (tete.contains(QLatin1Char('*')) && !tete.contains(QLatin1String(".*"))) {
        tete.remove(QLatin1Char('*'));
        Requete = tete + Requete.mid(from);
    }
}

void Jet2MySQL::RetirerCrochets(QString& Requete)
{
    if (!Requete.contains(QLatin1Char('[')))
        return;
    const QString texte = Requete;
    // Brackets around names go, those inside strings stay: [Nom] = '[x]' becomes Nom = '[x]'.
    Requete = HorsChaines(texte, true, [&texte](QString& sortie, qsizetype i) {
        if (texte[i] != QLatin1Char('[') && texte[i] != QLatin1Char(']'))
            sortie += texte[i];
        return i + 1;
    });
}

void Jet2MySQL::RemplacerDateSerial(QString& Requete)
{
    // Run first, so that the dates it turns into DATESERIAL calls are rewritten by the loop below.
    RemplacerDateValue(Requete);
    const QString nom = QStringLiteral("DATESERIAL");
    for (qsizetype pos = PosAppel(Requete, nom); pos >= 0; pos = PosAppel(Requete, nom, pos + 1)) {
        qsizetype ouverture = pos + nom.size();
        qsizetype fermeture = ParentheseFermante(Requete, ouverture);
        if (fermeture < 0)
            fermeture = Requete.size() - 1;
        // MAX over DATE values gives a text on MySQL: DATE( around it keeps a date.
        if (pos >= 4 && Requete.mid(pos - 4, 4).compare(QLatin1String("MAX("), Qt::CaseInsensitive) == 0) {
            // The closing parenthesis goes in first, while fermeture is still right; the five
            // characters of DATE( then move the three positions by five.
            Requete.insert(fermeture + 1, QLatin1Char(')'));
            Requete.insert(pos - 4, QLatin1String("DATE("));
            pos += 5;
            ouverture += 5;
            fermeture += 5;
        }
        const QStringList args = Arguments(Requete, ouverture, fermeture);
        QString annee = args.value(0), mois = args.value(1), jour = args.value(2);
        QString remplacement;
        // Plain numbers make a literal, DATE('2020-3-5'); with an expression the text is put
        // together by the server, as DATE(CONCAT(YEAR(D), '-', 1, '-', 1)).
        if (args.size() == 3 && EstEntier(annee) && EstEntier(mois) && EstEntier(jour)) {
            // 30 December 1899 is Jet's day zero, the date a pure time carries; it becomes MySQL's
            // zero date.
            if (annee.toInt() == 1899 && mois.toInt() == 12 && jour.toInt() == 30) {
                annee = QStringLiteral("0000");
                mois = jour = QStringLiteral("00");
            }
            remplacement = QStringLiteral("DATE('%1-%2-%3')").arg(annee, mois, jour);
        } else
            remplacement = QStringLiteral("DATE(CONCAT(%1, '-', %2, '-', %3))").arg(annee, mois, jour);
        Requete.replace(pos, fermeture - pos + 1, remplacement);
    }
}

namespace {
// Position of the "+" that stands right before Pos (blanks aside), or -1.
qsizetype PositionDuPlus(const QString& Requete, qsizetype Pos)
{
    qsizetype i = Pos - 1;
    while (i >= 0 && Requete.at(i).isSpace())
        --i;
    return i >= 0 && Requete.at(i) == u'+' ? i : -1;
}

// Start of the DATE(...) call that ends right before the "+" standing before Pos, or -1: the
// form a Jet date-and-time literal takes once its DATESERIAL has been rewritten.
qsizetype DateAvantPlus(const QString& Requete, qsizetype Pos)
{
    qsizetype i = PositionDuPlus(Requete, Pos);
    if (i < 0)
        return -1;
    --i;
    while (i >= 0 && Requete.at(i).isSpace())
        --i;
    if (i < 0 || Requete.at(i) != u')')
        return -1;
    // Walks back from the closing parenthesis to its match, skipping parentheses within single
    // quotes. A doubled quote flips the flag twice and so changes nothing.
    int profondeur = 0;
    bool chaine = false;
    for (; i >= 0; --i) {
        const QChar c = Requete.at(i);
        if (c == u'\'')
            chaine = !chaine;
        else if (!chaine && c == u')')
            ++profondeur;
        else if (!chaine && c == u'(' && --profondeur == 0)
            break;
    }
    const qsizetype debut = i - 4;
    if (i < 0 || debut < 0 || Requete.mid(debut, 4).compare(QLatin1String("DATE"), Qt::CaseInsensitive) != 0)
        return -1;
    // A longer name that merely ends in DATE, such as LASTDATE(, is not the DATE function.
    if (debut > 0 && (Requete.at(debut - 1).isLetterOrNumber() || Requete.at(debut - 1) == u'_'))
        return -1;
    return debut;
}
} // namespace

void Jet2MySQL::Transformer(QString& Requete)
{
    Requete = Requete.trimmed();
    if (Requete.isEmpty())
        return;
    // A closing semicolon would otherwise end up before the LIMIT that the TOP step appends.
    if (Requete.endsWith(QLatin1Char(';')))
        Requete.chop(1);
    RemplacerMotHorsChaines(Requete, QStringLiteral("iif("), QStringLiteral("if("));
    // Jet's conversions of a text to a date and of a value to a text.
    RemplacerMotHorsChaines(Requete, QStringLiteral("CDATE("), QStringLiteral("TIMESTAMP("));
    RemplacerMotHorsChaines(Requete, QStringLiteral("CSTR("), QStringLiteral("CONCAT("));
    RetirerEtoileDelete(Requete);
    RetirerCrochets(Requete);
    RemplacerConditionLike(Requete, false);
    RemplacerTopEnLimit(Requete);
    if (SansBlancsAGauche(Requete).startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        RemplacerMotHorsChaines(Requete, QStringLiteral("LEN("), QStringLiteral("LENGTH("));
    RemplacerConditionNull(Requete);
    // Replaced in the whole statement outside strings, assignments included: SET A=TRUE becomes
    // SET A= 1.
    for (const char* faux : {"= FALSE", "=FALSE"})
        RemplacerMotHorsChaines(Requete, QLatin1String(faux), QStringLiteral("= 0"));
    for (const char* vrai : {"= TRUE", "=TRUE"})
        RemplacerMotHorsChaines(Requete, QLatin1String(vrai), QStringLiteral("= 1"));
    RemplacerDateSerial(Requete);
    const QString nom = QStringLiteral("TIMESERIAL");
    for (qsizetype pos = PosAppel(Requete, nom); pos >= 0; pos = PosAppel(Requete, nom, pos + 1)) {
        const qsizetype ouverture = pos + nom.size();
        qsizetype fermeture = ParentheseFermante(Requete, ouverture);
        if (fermeture < 0)
            fermeture = Requete.size() - 1;
        const QStringList args = Arguments(Requete, ouverture, fermeture);
        // Only whole numbers are accepted. Requete already holds the earlier steps' changes when
        // this raises.
        if (args.size() != 3 || !EstEntier(args[0]) || !EstEntier(args[1]) || !EstEntier(args[2]))
            throw Exception(QStringLiteral("Utilisation d'opérateurs dans la fonction TimeSerial non géré !"));
        // DATE('2020-3-5')+TIMESERIAL(8,30,0) becomes TIMESTAMP(DATE('2020-3-5'), '8:30:0'). A
        // time with no date before it becomes the text '0-0-0 8:30:0'.
        const qsizetype date = DateAvantPlus(Requete, pos);
        if (date >= 0) {
            // A date plus a time: the server would add them as numbers, so the pair becomes
            // one date-and-time value.
            const QString jour = Requete.mid(date, PositionDuPlus(Requete, pos) - date).trimmed();
            Requete.replace(date, fermeture - date + 1,
                            QStringLiteral("TIMESTAMP(%1, '%2:%3:%4')").arg(jour, args[0], args[1], args[2]));
            pos = date;
        } else
            Requete.replace(pos, fermeture - pos + 1,
                            QStringLiteral("'0-0-0 %1:%2:%3'").arg(args[0], args[1], args[2]));
    }
}

QString ZUBAdaptationSQL::TableSupprimee(const QString& Requete)
{
    // The statement must hold " TABLE "; all that follows is taken for the name, so DROP TABLE IF
    // EXISTS [Ma Table]; gives Ma Table.
    const qsizetype pos = Requete.indexOf(QStringLiteral(" TABLE "), 0, Qt::CaseInsensitive);
    QString nom = Trim(Requete.mid(pos + 7));
    if (nom.startsWith(QStringLiteral("IF EXISTS "), Qt::CaseInsensitive))
        nom = Trim(nom.mid(10));
    // Removed before the delimiters, which are cut by position: the last character must be the
    // closing one by then.
    if (nom.endsWith(u';'))
        nom.chop(1);
    nom = Trim(nom);
    if (nom.size() >= 2 && (nom.front() == u'[' || nom.front() == u'"' || nom.front() == u'`'))
        nom = nom.mid(1, nom.size() - 2);
    return nom;
}
