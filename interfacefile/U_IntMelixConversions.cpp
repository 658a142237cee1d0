/*
 * Turns the raw fields of an interface line into the values the import stores: account and journal
 * codes, signed numbers, dates, debit and credit. An account code is trimmed and upper-cased,
 * sorted by its first character, then rid of the characters it may not hold. The lookups and
 * creations ask the dossier for its own spelling of a code before adding anything. The dossier,
 * the warning list and the options all come in through the arguments. Most refusals come back as a
 * text or false, but an empty CAB_CPT09 or a malformed AAMMJJ date raises.
 */
#include "U_IntMelixConversions.h"

#include "Exceptions.h"
#include "TStringList.h"
#include "U_UtilsDivers.h"
#include "U_ZUBException.h"
#include "U_ZUBType.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// "Ligne <n>", or where the line comes from in the user's file when that is known.
QString LieuConversion(const TContexteConversion& Contexte)
{
    return Contexte.Lieu.isEmpty() ? QStringLiteral("Ligne %1").arg(Contexte.NumLgn) : Contexte.Lieu;
}

// ASCII digits alone, where QChar::isDigit would take those of other scripts: Nombre2 subtracts
// "0" and relies on this.
bool EstChiffre(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// True for an empty text, which lets a code of a single digit such as "6" receive its "G" in
// ConvertirCodeCompte.
bool QueDesChiffres(QStringView texte)
{
    for (QChar c : texte)
        if (!EstChiffre(c))
            return false;
    return true;
}

// Capitals are enough, as ConvertirCodeCompte upper-cases the code before it gets here.
bool ContientLettre(QStringView texte)
{
    for (QChar c : texte)
        if (c >= u'A' && c <= u'Z')
            return true;
    return false;
}

// The characters an account code keeps as they are; any other becomes "_".
bool CaractereCompteAutorise(QChar c)
{
    return EstChiffre(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' || c == u'_'
           || c == u' ';
}

int Nombre2(QStringView deuxChiffres)
{
    return (deuxChiffres[0].unicode() - u'0') * 10 + (deuxChiffres[1].unicode() - u'0');
}

QString TypeNonGere(const QString& code)
{
    return QStringLiteral("Type de compte non géré (%1) !").arg(code);
}

// Codes beginning with "0" or "9", by the first character of CAB_CPT09.
QString ConvertirCompte09(const QString& code, IDossierImportation& dossier)
{
    const QString parametre = dossier.ParametreCpt09();
    if (parametre.isEmpty())
        throw EZUBException(QStringLiteral("ConvertirCodeCompte"),
                            QStringLiteral("Le paramètre CAB_CPT09 du cabinet n'est pas renseigné, "
                                           "le compte \"%1\" ne peut pas être converti !").arg(code));
    // "1" and "2" put the letter before the whole code, "C" and "F" put it in place of the first
    // digit. "0123" gives "C0123" under "1" and "C123" under "C"; "9123" gives "F9123" and "F123".
    const bool zero = code[0] == u'0';
    switch (parametre[0].unicode()) {
    case u'1': return (zero ? u'C' : u'F') + code;
    case u'2': return (zero ? u'F' : u'C') + code;
    case u'C': return (zero ? u'C' : u'F') + code.mid(1);
    case u'F': return (zero ? u'F' : u'C') + code.mid(1);
    default: return code;
    }
}

// Cuts the trailing "0" and blanks past the account length, then pads a code
// without letters with "0" up to it. A dossier without a length keeps its code.
// The code is cut as a view and made once, at its final size.
QString LimiterCompte(QStringView code, int longueur)
{
    if (longueur <= 0)
        return code.toString();
    // Only filler is cut, so a code may stay longer than the length. With length 8, "4110000000"
    // becomes "41100000", but "4112345678" keeps its ten characters.
    while (code.size() > longueur && (code.back() == u'0' || code.back() == u' '))
        code.chop(1);
    // A code with a letter is never padded: "401DUP" stays as it is, while "411" becomes
    // "41100000" for length 8.
    if (ContientLettre(code) || code.size() >= longueur)
        return code.toString();
    QString resultat(longueur, u'0');
    std::copy(code.cbegin(), code.cend(), resultat.begin());
    return resultat;
}

// Why a general account's code is no account's, said to whoever typed it: a letter O typed for a
// zero is the usual slip, and hard to see.
QString RaisonCompteNonConforme(QStringView code)
{
    QString raison = QStringLiteral("un compte général commence par deux chiffres");
    const QStringView debut = code.left(2);
    // Every character of the pair must be an O or a digit: "6O1" gets the hint, "OD1" does not.
    if (debut.contains(u'O') && std::all_of(debut.cbegin(), debut.cend(), [](QChar c) { return c == u'O' || EstChiffre(c); }))
        raison += QStringLiteral(", et la lettre « O » y a été tapée à la place du chiffre zéro");
    return raison;
}

QString ConvertirCompteGeneral(const QString& code, QString& erreur, const TContexteConversion& ctx)
{
    // Returned before the length rule, which would pad "40" to "40000000" for length 8;
    // CreerCompteImporte recognises these two short codes and creates no account for them.
    if (code == u"G40" || code == u"G41")
        return code.mid(1);
    QStringView suite = QStringView(code).mid(1);
    // Also true for "G" alone, where both counts are zero; such a code is refused rather than
    // renamed.
    if (suite.count(u'0') == suite.size()) {
        erreur = TypeNonGere(code);
        return code;
    }
    // Only the first two characters must be digits; letters may follow, as in "G40A".
    if (suite.size() >= 2 && EstChiffre(suite[0]) && EstChiffre(suite[1]))
        return ctx.LimiterCodeComptes ? LimiterCompte(suite, ctx.Dossier.LongueurCompte()) : suite.toString();
    const QString avant = suite.toString();
    // The code is kept behind the prefix, so "GABC" gives "471ABC", and "G6" gives "4716", padded
    // to "47160000" when codes are limited to length 8.
    const QString resultat = QStringLiteral("471") + avant;
    const QString avertissement =
        QStringLiteral("Le compte général \"%1\" n'était pas conforme et a été renommé en \"%2\" : %3")
            .arg(avant, resultat, RaisonCompteNonConforme(avant));
    ctx.ListeAvert.Add(ctx.Lieu.isEmpty() ? avertissement : ctx.Lieu + QStringLiteral(" : ") + avertissement);
    // The code is recorded as it was before the renaming, without its "G".
    if (ctx.Renommes)
        ctx.Renommes->insert(avant);
    return ctx.LimiterCodeComptes ? LimiterCompte(resultat, ctx.Dossier.LongueurCompte()) : resultat;
}

} // namespace

QString ConvertirCodeCompte(const QString& Code, QString& Erreur, const TContexteConversion& Contexte)
{
    // Cleared first, so that a string reused from line to line does not carry an earlier refusal.
    Erreur.clear();
    // Past this test the trimmed code has at least one character, which the at(0) calls below
    // need.
    if (Code.trimmed().isEmpty()) {
        Erreur = LieuConversion(Contexte) + QStringLiteral(" : N° de compte non renseigné !");
        return Code;
    }
    QString code = Code.toUpper().trimmed();
    // Read through at(): the code mostly shares the given text, which a write access would copy.
    if (code.at(0) >= u'1' && code.at(0) <= u'8' && QueDesChiffres(QStringView(code).mid(1))) {
        code.prepend(u'G');
        // The line is imported: a warning, not an error counted among the ignored lines.
        Contexte.ListeAvert.Add(LieuConversion(Contexte) + QStringLiteral(" : Ajout automatique du type de compte ") + code);
    }
    switch (code.at(0).unicode()) {
    case u'0':
    case u'9':
        code = ConvertirCompte09(code, Contexte.Dossier);
        break;
    case u'C':
    case u'F':
    case u'X':
        break;
    case u'G':
        code = ConvertirCompteGeneral(code, Erreur, Contexte);
        break;
    default:
        // The refused code still goes through the cleaning below and is returned: the caller must
        // read Erreur, not the result, to know of the refusal.
        Erreur = TypeNonGere(code);
        break;
    }
    // Most codes hold only kept characters: the pattern is run on the others alone.
    if (std::all_of(code.cbegin(), code.cend(), CaractereCompteAutorise))
        return code;
    static const QRegularExpression illegaux(QStringLiteral("[^0-9a-zA-Z._ ]"));
    QString nettoye = code;
    nettoye.replace(illegaux, QStringLiteral("_"));
    if (nettoye != code)
        Contexte.ListeAvert.Add(QStringLiteral("%1: Le compte '%2' contenait des caractères illégaux, il a été renommé '%3'")
                                  .arg(LieuConversion(Contexte), code, nettoye));
    return nettoye;
}

bool NettoyerCode(QString& Code)
{
    if (Code == u"..")
        return true;
    QString resultat;
    resultat.reserve(Code.size());
    for (QChar c : Code) {
        // The filter works on c, a copy of the character, and may change it; a null afterwards
        // means it was refused.
        ZUBChaine::CaracteresCodeAutorise(c, false, false);
        // The key filter lets backspace through for edits; a code never holds it.
        if (!c.isNull() && c != QChar(8))
            resultat += c;
    }
    // Sizes are compared, not contents: a character the filter merely rewrites does not count as
    // removed.
    const bool inchange = resultat.size() == Code.size();
    Code = resultat;
    return inchange;
}

QString ConvertirNombreSigne(const QString& Valeur)
{
    if (Valeur.trimmed().isEmpty())
        return QStringLiteral("0");
    if (EstNumerique(Valeur, false))
        return Valeur;
    QString resultat = Valeur;
    const QChar derniere = resultat.back();
    // "p" stands for 0 and "y" for 9: "123s" gives "-1233". The blank test above guarantees that
    // there is a last character.
    if (derniere >= u'p' && derniere <= u'y')
        resultat.back() = QChar(u'0' + (derniere.unicode() - u'p'));
    return u'-' + resultat;
}

QString CompteDuDossier(IDossierImportation& Dossier, const QString& Code)
{
    const QString enregistre = Dossier.CompteEnregistre(Code);
    return enregistre.isEmpty() ? Code : enregistre;
}

QString JournalDuDossier(IDossierImportation& Dossier, const QString& Code)
{
    const QString enregistre = Dossier.JournalEnregistre(Code);
    return enregistre.isEmpty() ? Code : enregistre;
}

QString CreerCompteImporte(IDossierImportation& Dossier, const QString& Code, const QString& Libelle,
                           bool& CompteCree)
{
    // Holding the label by reference is sound because the overload calls the function before it
    // returns.
    return CreerCompteImporte(Dossier, Code, [&Libelle] { return Libelle; }, CompteCree);
}

QString CreerCompteImporte(IDossierImportation& Dossier, const QString& Code,
                           const std::function<QString()>& Libelle, bool& CompteCree)
{
    if (Code == u"40" || Code == u"41")
        return Code;
    // The dossier's spelling wins over the given one, so a difference of case alone does not
    // create a second account.
    if (const QString enregistre = Dossier.CompteEnregistre(Code); !enregistre.isEmpty())
        return enregistre;
    if (Dossier.CreerCompte(Code, Libelle()))
        CompteCree = true;
    return Code;
}

QString CreerJournalImporte(IDossierImportation& Dossier, const QString& Code, const QString& Nature)
{
    // Looked up first, because the call below appends a row without asking whether the journal
    // exists.
    if (const QString enregistre = Dossier.JournalEnregistre(Code); !enregistre.isEmpty())
        return enregistre;
    Dossier.AjouterJournal(Code, Nature, QStringLiteral("B"));
    return Code;
}

bool DateAAMMJJLue(QStringView Valeur, int& Annee, int& Mois, int& Jour)
{
    // Both tests come before any part is written: on false the three outputs keep their former
    // values.
    if (Valeur.size() != 6 || !QueDesChiffres(Valeur))
        return false;
    const int aa = Nombre2(Valeur.sliced(0, 2));
    // "801231" falls in 2080 and "810101" in 1981.
    Annee = aa <= 80 ? 2000 + aa : 1900 + aa;
    Mois = Nombre2(Valeur.sliced(2, 2));
    Jour = Nombre2(Valeur.sliced(4, 2));
    return true;
}

void LireDateAAMMJJ(const QString& Valeur, int& Annee, int& Mois, int& Jour)
{
    if (!DateAAMMJJLue(Valeur, Annee, Mois, Jour))
        throw EConvertError(QStringLiteral("La date \"%1\" n'est pas une date au format AAMMJJ !").arg(Valeur));
}

TDateTime LireDateAAAAMMJJ(const QString& Valeur)
{
    TDateTime date = 0;
    // The size and digit tests come first, so the three slices are complete numbers; TryEncodeDate
    // then refuses days such as "20230230".
    if (Valeur.size() == 8 && QueDesChiffres(Valeur) && Valeur != u"00000000"
        && TryEncodeDate(Valeur.left(4).toInt(), Valeur.mid(4, 2).toInt(), Valeur.mid(6, 2).toInt(), date))
        return date;
    return 0;
}

bool RepartirMontant(const QString& Sens, Currency Montant, Currency& Debit, Currency& Credit)
{
    return RepartirMontant(QStringView(Sens), Montant, Debit, Credit);
}

bool RepartirMontant(QStringView Sens, Currency Montant, Currency& Debit, Currency& Credit)
{
    Debit = Credit = Currency();
    if (Sens.size() != 1 || Sens[0] < u'0' || Sens[0] > u'3')
        return false;
    // Even codes go to the debit, odd ones to the credit, and from "2" on the sign turns: "2" with
    // 50 gives a debit of -50 and a credit of 0.
    const bool debit = Sens[0] == u'0' || Sens[0] == u'2';
    (debit ? Debit : Credit) = Sens[0] <= u'1' ? Montant : -Montant;
    return true;
}

QChar LettreReglement(QStringView Valeur)
{
    // Only these exact values give "R": "0A" answers "0", and a blank that was not cut off is
    // returned as a blank.
    return Valeur.isEmpty() || Valeur == u"0" || Valeur == u"00" ? QChar(u'R') : Valeur.at(0);
}
