// The general helpers' own text, number and date routines.
#include "U_UtilsDivers.h"

#include "FormatSettings.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

#include <limits>

namespace {

// EchapperChaineSQL has a parameter of the same name, which hides this constant there.
const QChar Guillemet = u'"';

} // namespace

// One pass over the text: each replacement is written to the result and
// never read again, so no replacement acts on another's output and the text
// itself may hold any character.
QString EchapperChaineJet(const QString& Chaine)
{
    QString resultat;
    resultat.reserve(Chaine.size() + 8);
    for (QChar c : Chaine) {
        // Quotes are doubled, wildcards put in brackets, and a colon is replaced by a space, so it
        // cannot be recovered: 12" #3: becomes 12"" [#]3 and a space.
        if (c == Guillemet) resultat += QStringLiteral("\"\"");
        else if (c == u'#' || c == u'*' || c == u'?') resultat += u'[' + QString(c) + u']';
        else if (c == u':') resultat += u' ';
        else resultat += c;
    }
    return resultat;
}

QString EchapperChaineSQL(const QString& Chaine, const QString& Guillemet, bool EchapperJokers)
{
    // With any other Guillemet, an empty one included, quotes pass unchanged; backslashes are
    // still doubled.
    const bool echapperGuillemet = Guillemet == QStringLiteral("'") || Guillemet == QStringLiteral("\"");
    QString resultat;
    resultat.reserve(Chaine.size() + 8);
    for (QChar c : Chaine) {
        // Working from the source character by character keeps the added backslashes from being
        // doubled in turn: with a single quote as Guillemet, l'a\b becomes l\'a\\b.
        if (c == u'\\') resultat += QStringLiteral("\\\\");
        else if (echapperGuillemet && QString(c) == Guillemet) resultat += u'\\' + QString(c);
        else if (EchapperJokers && (c == u'%' || c == u'_')) resultat += u'\\' + QString(c);
        else resultat += c;
    }
    return resultat;
}

QString TexteSQLEchappe(const QString& Chaine)
{
    // The same constant is escaped and then put around the text, so the two must change together.
    // "%" and "_" stay as they are.
    return EntreGuillemets(EchapperChaineSQL(Chaine, QString(Guillemet), false));
}

QString EntreGuillemets(const QString& Chaine)
{
    // Nothing is escaped here: a text that may hold a double quote must be escaped before the
    // call.
    return Guillemet + Chaine + Guillemet;
}

QString ValSQLTexte(const QString& Chaine)
{
    return ZUBValSQLJet::Texte(Chaine);
}

QString ValeurOuGuillemets(const QString& Chaine)
{
    return Chaine.isEmpty() ? QStringLiteral("\"\"") : Chaine;
}

QString ConcatSQL(const QStringList& Elements)
{
    // Blank elements are literals and get quotes; the others are taken as SQL expressions and go
    // in as they are. NOM, a space and PRENOM give CONCAT(NOM," ",PRENOM).
    QStringList termes;
    for (const QString& element : Elements)
        termes << (Trim(element).isEmpty() ? EntreGuillemets(element) : element);
    return QStringLiteral("CONCAT(%1)").arg(termes.join(u','));
}

int RemplacerChaine(QString& Chaine, const QString& Ancienne, const QString& Nouvelle, bool Tout)
{
    // Counted before any change, and returned whole even when Tout is false: two occurrences give
    // 2 though only the first is replaced.
    const int nombre = ZUBChaine::CompterOccurences(Chaine, Ancienne);
    if (nombre == 0) return 0;
    if (Tout) Chaine.replace(Ancienne, Nouvelle, Qt::CaseSensitive);
    else Chaine.replace(Chaine.indexOf(Ancienne, 0, Qt::CaseSensitive), Ancienne.size(), Nouvelle);
    return nombre;
}

QString SoulignesEnEspaces(const QString& Chaine)
{
    QString resultat = Chaine;
    return resultat.replace(u'_', u' ');
}

bool EstNumerique(const QString& Chaine, bool EspacesAutorises)
{
    const QString texte = Trim(Chaine);
    if (texte.isEmpty() || texte == QStringLiteral("-")) return false;
    // The separator is the process's: where it is a comma, "1.5" is refused.
    const QChar separateur = FormatSettings().DecimalSeparator;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        // Characters are tested one by one, not the number as a whole, so "1,2,3" passes with a
        // comma separator. A caller that needs a value must still convert it and handle failure,
        // as ValeurCleCurrency does.
        const bool accepte = (c == u'-' && i == 0) || (c >= u'0' && c <= u'9') || c == separateur
                             || (c == u' ' && i > 0 && EspacesAutorises);
        if (!accepte) return false;
    }
    return true;
}

bool EstNumeriqueOuVide(const QString& Chaine)
{
    return Trim(Chaine).isEmpty() || EstNumerique(Chaine, false);
}

int BooleenEnEntier(bool Valeur)
{
    return Valeur ? 1 : 0;
}

int BinaireEnEntier(const QString& Chaine)
{
    if (Chaine.size() >= 256)
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : nombre binaire de %1 caractères")
                              .arg(Chaine.size()));
    qint64 valeur = 0;
    for (QChar c : Chaine) {
        // Any character other than "1" counts as 0. "101" goes through 1, 2 and 5; an empty text
        // gives 0. The limit is checked after each digit, so the 64-bit value never comes near
        // overflowing, and leading zeros do no harm.
        valeur = valeur * 2 + (c == u'1' ? 1 : 0);
        if (valeur > std::numeric_limits<int>::max())
            throw EIntOverflow(QStringLiteral("Débordement d'entier : \"%1\"").arg(Chaine));
    }
    return static_cast<int>(valeur);
}

QString EntierEnBinaire(int Valeur)
{
    // Unsigned, so that the right shift brings in zeros and the loop ends for negative numbers
    // too: -1 gives 32 ones, a text BinaireEnEntier refuses as too large. 6 is built from its low
    // bit up: "0", "10", "110".
    quint32 reste = static_cast<quint32>(Valeur);
    if (reste == 0) return QStringLiteral("0");
    QString resultat;
    for (; reste != 0; reste >>= 1)
        resultat.prepend((reste & 1) ? u'1' : u'0');
    return resultat;
}

int IndexDansTableau(const QString& Chaine, const QStringList& Tableau, bool CasSensible)
{
    for (qsizetype i = 0; i < Tableau.size(); ++i)
        if (CasSensible ? Tableau[i] == Chaine : SameText(Tableau[i], Chaine)) return static_cast<int>(i);
    return -1;
}

TDateTime ConvertirChaineEnDate(const QString& Chaine)
{
    TDateTime date;
    // A blank text and an unreadable one give the same default date, so the caller cannot tell
    // them apart.
    if (Trim(Chaine).isEmpty() || !TryStrToDate(Chaine, date)) return TDateTime();
    return date;
}

int NbJoursDansMois(int Mois, int Annee)
{
    // Checked here so that the message names the month.
    if (Mois < 1 || Mois > 12)
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : mois %1").arg(Mois));
    // The year goes first here, the reverse of this function's own order; it matters for February,
    // 29 days in 2024 and 28 in 2023.
    return DaysInAMonth(Annee, Mois);
}

bool EstDernierJourMois(TDateTime LaDate)
{
    int annee = 0, mois = 0, jour = 0;
    // Only the calendar day is compared, so any time on the last day counts.
    DecodeDate(LaDate, annee, mois, jour);
    return jour == NbJoursDansMois(mois, annee);
}
