// The rewrite steps of the SQLite engine.

#include "U_ZUBAdaptationSQL.h"

#include "U_ZUBAdaptationSQL_Texte.h"

#include "Exceptions.h"

#include <QStringList>

using namespace AdaptationTexte;

namespace {

// A type word at the start of a line, or after a blank and before a blank,
// ";", "," or ")", becomes the new word.
void RemplacerTypeColonne(QString& Requete, const QString& Ancien, const QString& Nouveau)
{
    RemplacerTout(Requete, QStringLiteral("\r\n") + Ancien, QStringLiteral("\r\n ") + Nouveau);
    // The delimiters are part of the pattern, so " LONG," becomes " INTEGER," while " LONGTEXT,"
    // is not touched by the LONG rule.
    for (const char* suite : {" ", ";", ","})
        RemplacerMotHorsChaines(Requete, QLatin1Char(' ') + Ancien + QLatin1String(suite),
                                QLatin1Char(' ') + Nouveau + QLatin1String(suite));
    Requete.replace(QLatin1Char(' ') + Ancien + QLatin1Char(')'), QLatin1Char(' ') + Nouveau + QLatin1Char(')'));
}

// Both positions refer to the text as it was when the call was searched: once the statement is
// edited before or inside the call they no longer hold, so each loop searches again after a
// replacement. Debut stays -1 when no call was found, and Args is then empty.
struct Appel {
    qsizetype Debut = -1;
    qsizetype Fin = -1; // the closing parenthesis
    QStringList Args;
};

// The first call NAME( outside strings at or after Depuis.
Appel TrouverAppel(const QString& Requete, const QString& Nom, qsizetype Depuis = 0)
{
    Appel appel;
    // The parenthesis is part of the search: "MID (" with a blank is not found. The boundary on
    // the left keeps a longer name that merely ends in Nom from matching.
    appel.Debut = PosMotHorsChaines(Requete, Nom + QLatin1Char('('), Depuis);
    if (appel.Debut < 0)
        return appel;
    const qsizetype ouverture = appel.Debut + Nom.size();
    appel.Fin = ParentheseFermante(Requete, ouverture);
    if (appel.Fin < 0)
        appel.Fin = Requete.size() - 1;
    appel.Args = Arguments(Requete, ouverture, appel.Fin);
    return appel;
}

// An empty argument or an expression fails the test, as does a count other than three:
// (2024,1+1,5) is refused because "1+1" is not a plain integer.
bool ArgumentsEntiers(const Appel& appel)
{
    if (appel.Args.size() != 3)
        return false;
    for (const QString& arg : appel.Args)
        if (!EstEntier(arg))
            return false;
    return true;
}

QString DeuxChiffres(const QString& Entier)
{
    return QStringLiteral("%1").arg(Entier.toInt(), 2, 10, QLatin1Char('0'));
}

// The arguments are read by index, so ExigerEntiers must have accepted the call first. The zero
// padding gives the fixed width of SQLite's date text: (2024,3,5) becomes "2024-03-05".
QString TexteDate(const Appel& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.Args[0].toInt(), 4, 10, QLatin1Char('0'))
        .arg(date.Args[1].toInt(), 2, 10, QLatin1Char('0'))
        .arg(date.Args[2].toInt(), 2, 10, QLatin1Char('0'));
}

QString TexteHeure(const Appel& heure)
{
    return DeuxChiffres(heure.Args[0]) + QLatin1Char(':') + DeuxChiffres(heure.Args[1]) + QLatin1Char(':')
         + DeuxChiffres(heure.Args[2]);
}

// Only literal numbers can be written into the date text at rewriting time; a column or a
// calculation there has no value yet, so the statement is refused with an exception.
void ExigerEntiers(const Appel& appel, const char* fonction)
{
    if (!ArgumentsEntiers(appel))
        throw Exception(QStringLiteral("Utilisation d'opérateurs dans la fonction %1 non géré !")
                            .arg(QLatin1String(fonction)));
}

// A TIMESERIAL call right after position Apres, behind a "+": the date-and-time
// literal form DATESERIAL(..) + TIMESERIAL(..).
Appel HeureAjoutee(const QString& Requete, qsizetype Apres)
{
    qsizetype i = Apres;
    while (i < Requete.size() && Requete[i] == QLatin1Char(' '))
        ++i;
    if (i >= Requete.size() || Requete[i] != QLatin1Char('+'))
        return {};
    ++i;
    while (i < Requete.size() && Requete[i] == QLatin1Char(' '))
        ++i;
    Appel heure = TrouverAppel(Requete, QStringLiteral("TIMESERIAL"), i);
    // The search runs to the end of the statement, so a call found further on belongs to another
    // expression; only one starting exactly after the "+" is part of this literal.
    if (heure.Debut != i)
        return {};
    return heure;
}

// Jet's "text" literals as SQLite's 'text': SQLite reads a double-quoted word as a column name
// first, so a value equal to a column's name would compare the column with itself.
void GuillemetsEnApostrophes(QString& Requete)
{
    if (!Requete.contains(QLatin1Char('"')))
        return;
    QString sortie;
    sortie.reserve(Requete.size() + 8);
    for (qsizetype i = 0; i < Requete.size();) {
        const QChar c = Requete[i];
        if (c == QLatin1Char('\'')) {
            // Single-quoted literals are copied as they are, so a double quote inside one is not
            // taken for the start of a literal. One that is never closed is copied to the end of
            // the text.
            const qsizetype fin = FinChaine(Requete, i);
            const qsizetype jusque = fin < 0 ? Requete.size() : fin;
            sortie += QStringView(Requete).mid(i, jusque - i);
            i = jusque;
            continue;
        }
        if (c != QLatin1Char('"')) {
            sortie += c;
            ++i;
            continue;
        }
        // The literal runs to the quote that is not doubled.
        QString contenu;
        qsizetype j = i + 1;
        for (; j < Requete.size(); ++j) {
            if (Requete[j] == QLatin1Char('"')) {
                // A doubled quote stands for one quote inside the literal, and an apostrophe has
                // to be doubled because it becomes the delimiter: "L'an ""2""" gives 'L''an "2"'.
                if (j + 1 < Requete.size() && Requete[j + 1] == QLatin1Char('"')) {
                    contenu += QLatin1Char('"');
                    ++j;
                    continue;
                }
                break;
            }
            contenu += Requete[j] == QLatin1Char('\'') ? QStringLiteral("''") : QString(Requete[j]);
        }
        // The closing quote is missing: the rest is copied unchanged from its opening quote, and
        // the converted content is dropped.
        if (j >= Requete.size()) {
            sortie += QStringView(Requete).mid(i);
            break;
        }
        sortie += QLatin1Char('\'') + contenu + QLatin1Char('\'');
        i = j + 1;
    }
    Requete = sortie;
}

} // namespace

void Jet2SQLite::RemplacerTopEnLimit(QString& Requete)
{
    ZUBAdaptationSQL::RemplacerTopEnLimit(Requete);
}

void Jet2SQLite::AdapterTypesColonnes(QString& Requete)
{
    const QString ordre = ExtraireOrdre(Requete);
    if (ordre != QLatin1String("CREATE") && ordre != QLatin1String("ALTER"))
        return;
    // A temporary ";" gives a type word that ends the statement a delimiter to match: "ADD C LONG"
    // is then found as " LONG;". The chop at the end takes it off again, so no step in between may
    // add text after it.
    Requete += QLatin1Char(';');
    const char* paires[][2] = {{"COUNTER", "INTEGER"}, {"AUTOINC", "INTEGER"}, {"BYTE", "INTEGER"},
                               {"LONG", "INTEGER"}, {"DATE", "DATETIME"}};
    for (const auto& paire : paires)
        RemplacerTypeColonne(Requete, QLatin1String(paire[0]), QLatin1String(paire[1]));
    RemplacerTout(Requete, QStringLiteral("\r\nTEXT"), QStringLiteral("\r\n TEXT"));
    // TEXT must become VARCHAR before LONGTEXT and MEMO become TEXT; in the other order those long
    // columns would go on to match here and end as VARCHAR too.
    RemplacerMotHorsChaines(Requete, QStringLiteral(" TEXT "), QStringLiteral(" VARCHAR "));
    Requete.replace(QLatin1String(" TEXT("), QLatin1String(" VARCHAR("));
    RemplacerTypeColonne(Requete, QStringLiteral("LONGTEXT"), QStringLiteral("TEXT"));
    RemplacerTypeColonne(Requete, QStringLiteral("MEMO"), QStringLiteral("TEXT"));
    Requete.chop(1);
}

// Dates become the SQLite text form 'yyyy-mm-dd hh:mm:ss'. A time alone is
// on day 0 of the date scale, 30/12/1899, as a date-and-time value holds it;
// the date-and-time literal DATESERIAL(..) + TIMESERIAL(..) becomes one text,
// since "+" on two texts would add numbers.
void Jet2SQLite::RemplacerFonctionsDate(QString& Requete)
{
    // DATEVALUE calls are turned into DATESERIAL first, so the loop below handles both forms.
    RemplacerDateValue(Requete);
    for (Appel date = TrouverAppel(Requete, QStringLiteral("DATESERIAL")); date.Debut >= 0;
         date = TrouverAppel(Requete, QStringLiteral("DATESERIAL"), date.Debut + 1)) {
        ExigerEntiers(date, "DateSerial");
        // DATESERIAL(2024,3,5) + TIMESERIAL(8,30,0) is replaced as a whole, through the end of the
        // time call, by DATETIME('2024-03-05 08:30:00'); without a time the text ends in 00:00:00.
        const Appel heure = HeureAjoutee(Requete, date.Fin + 1);
        QString heureTexte = QStringLiteral("00:00:00");
        qsizetype fin = date.Fin;
        if (heure.Debut >= 0) {
            ExigerEntiers(heure, "TimeSerial");
            heureTexte = TexteHeure(heure);
            fin = heure.Fin;
        }
        Requete.replace(date.Debut, fin - date.Debut + 1,
                        QStringLiteral("DATETIME('%1 %2')").arg(TexteDate(date), heureTexte));
    }
    // This must follow the date loop: a TIMESERIAL rewritten earlier would no longer be recognised
    // behind its DATESERIAL. Those left here stand alone, so TIMESERIAL(8,30,0) becomes
    // DATETIME('1899-12-30 08:30:00').
    for (Appel heure = TrouverAppel(Requete, QStringLiteral("TIMESERIAL")); heure.Debut >= 0;
         heure = TrouverAppel(Requete, QStringLiteral("TIMESERIAL"), heure.Debut + 1)) {
        ExigerEntiers(heure, "TimeSerial");
        Requete.replace(heure.Debut, heure.Fin - heure.Debut + 1,
                        QStringLiteral("DATETIME('1899-12-30 %1')").arg(TexteHeure(heure)));
    }
}

void Jet2SQLite::RemplacerMid(QString& Requete)
{
    // Searching again one character after the start, not after the end, reaches calls nested in
    // the arguments: MID(MID(A,1,5),2,3) first becomes SUBSTR(MID(A,1,5),2,3), then the inner call
    // is found. The form with only two arguments raises the exception.
    for (Appel mid = TrouverAppel(Requete, QStringLiteral("MID")); mid.Debut >= 0;
         mid = TrouverAppel(Requete, QStringLiteral("MID"), mid.Debut + 1)) {
        if (mid.Args.size() < 3 || mid.Args[0].isEmpty() || mid.Args[1].isEmpty() || mid.Args[2].isEmpty())
            throw Exception(QStringLiteral("Utilisation de la fonction MID sans paramètre non géré !"));
        Requete.replace(mid.Debut, mid.Fin - mid.Debut + 1,
                        QStringLiteral("SUBSTR(%1)").arg(mid.Args.join(QLatin1Char(','))));
    }
}

void Jet2SQLite::RemplacerConcatenation(QString& Requete)
{
    // CONCAT is first turned into "&" expressions, so the loop below converts those and the
    // statement's own "&" alike. It resumes after the two characters just written, and an "&"
    // inside a literal stays.
    RemplacerConcat(Requete);
    if (!Requete.contains(QLatin1Char('&')))
        return;
    // A backslash escapes nothing in SQLite: 'C:\' is a whole string.
    for (qsizetype pos = PosHorsChaines(Requete, QStringLiteral("&")); pos >= 0;
         pos = PosHorsChaines(Requete, QStringLiteral("&"), pos + 2))
        Requete.replace(pos, 1, QLatin1String("||"));
}

void Jet2SQLite::AdapterDropIndex(QString& Requete)
{
    const QString texte = Requete.trimmed();
    if (!texte.startsWith(QLatin1String("DROP INDEX")))
        return;
    // SQLite's DROP INDEX names no table: "DROP INDEX I ON T" is cut to "DROP INDEX I". Without "
    // ON " the statement keeps its text, outer blanks included.
    const qsizetype on = texte.indexOf(QLatin1String(" ON "));
    if (on >= 0)
        Requete = texte.left(on);
}

void Jet2SQLite::RemplacerBooleens(QString& Requete)
{
    // TRUE and FALSE are replaced only next to "=" or a comma. The pairs run in order, so "(TRUE,
    // FALSE)" becomes "(TRUE, 0)" and then "(1 , 0)".
    const char* paires[][2] = {{"= TRUE", "= 1"}, {"=TRUE", "= 1"},   {"= FALSE", "= 0"}, {"=FALSE", "= 0"},
                               {", TRUE", ", 1"}, {",TRUE", ", 1"},   {", FALSE", ", 0"}, {",FALSE", ", 0"},
                               {"TRUE,", "1 ,"},  {"TRUE ,", "1 ,"},  {"FALSE,", "0 ,"},  {"FALSE ,", "0 ,"}};
    for (const auto& paire : paires)
        RemplacerMotHorsChaines(Requete, QLatin1String(paire[0]), QLatin1String(paire[1]));
}

void Jet2SQLite::AdapterRequeteCommune(QString& Requete)
{
    // Literals are brought to single quotes before the other steps. Blanks are reduced next,
    // because later patterns such as "DROP INDEX" and "= TRUE" expect at most one blank.
    GuillemetsEnApostrophes(Requete);
    RemplacerConditionNull(Requete, false);
    AdapterTypesColonnes(Requete);
    RemplacerFonctionsDate(Requete);
    RemplacerMid(Requete);
    RemplacerConcatenation(Requete);
    // Jet has no comments: "A--1" is A minus -1, which SQLite would cut at "--", dropping the
    // rest of the statement (its WHERE with it).
    for (qsizetype pos = PosHorsChaines(Requete, QStringLiteral("--")); pos >= 0;
         pos = PosHorsChaines(Requete, QStringLiteral("--"), pos + 2))
        Requete.insert(pos + 1, QLatin1Char(' '));
    Jet2MySQL::RetirerEtoileDelete(Requete);
    AdapterDropIndex(Requete);
    RemplacerBooleens(Requete);
}

// LIKE patterns are rewritten on this path only, and TOP only in AdapterRequeteGeneree, so the two
// entry points are not interchangeable.
void Jet2SQLite::AdapterRequete(QString& Requete)
{
    RemplacerConditionLike(Requete, true);
    AdapterRequeteCommune(Requete);
}

void Jet2SQLite::AdapterRequeteGeneree(QString& Requete)
{
    AdapterRequeteCommune(Requete);
    RemplacerTopEnLimit(Requete);
}
