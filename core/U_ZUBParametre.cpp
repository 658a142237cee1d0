/*
 * Keeps the program's arguments in one process-wide list and finds, reads, adds, replaces or
 * blanks switches in it. Initialiser fills the list and traces the masked line; later calls work
 * on that same list, and Finaliser and ToutSupprimer empty it. Lookups go through EstLeSwitch,
 * which ignores letter case, whereas Remplacer and Supprimer rebuild the old argument with Lire
 * and look for an exact match. The Ajouter overloads end in AjouterArgument, which stores the text
 * as given, without the upper-casing that Initialiser applies to names.
 */
#include "U_ZUBParametre.h"

#include "SysUtils.h"
#include "U_ZUBLog.h"

#include <Exceptions.h>

#include <functional>

namespace {

// The arguments of the line, each as a whole: nothing typed inside one (a blank, a "ÿ", any length)
// is taken for a separator or cut.
QStringList& Arguments()
{
    static QStringList arguments;
    return arguments;
}

// Switches whose values never appear in a log.
const QStringList& SwitchsSecrets()
{
    // Each entry is upper-cased and carries its "=", because ObtenirChaineMasquee compares it with
    // the start of the upper-cased argument. The "=" keeps "/MDPC=" from covering "/MDPC_SQL=x",
    // so each of them needs its own entry.
    static const QStringList secrets{QStringLiteral("/MDPC="), QStringLiteral("/MDPC_SQL="),
                                     QStringLiteral("/PASSCRYPTE="), QStringLiteral("/UUID="),
                                     QStringLiteral("-CONNEXION=")};
    return secrets;
}

bool EstSeparateur(QChar c)
{
    return c == u'=' || c == u':';
}

// Whether Argument (upper-cased) is the switch Nom (upper-cased): the name,
// then the end of the argument or a separator; a name that ends with its
// separator only needs to begin the argument.
bool EstLeSwitch(QStringView Argument, QStringView Nom)
{
    // An empty name begins every text, so without this test it would match the first argument
    // whatever it was.
    if (Nom.isEmpty() || !Argument.startsWith(Nom)) return false;
    if (Argument.size() == Nom.size() || EstSeparateur(Nom.back())) return true;
    // The index is in range here: the argument begins with the name and is longer than it. For
    // "/FICHIER" the next character decides: "/FICHIER:x" matches, "/FICHIER_LOG=x" does not.
    return EstSeparateur(Argument[Nom.size()]);
}

// Index of the first argument that is the switch Param, -1 when none is.
qsizetype IndexSwitch(const QString& Param)
{
    const QString nom = UpperCase(Param);
    const QStringList& arguments = Arguments();
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (EstLeSwitch(UpperCase(arguments.at(i)), nom)) return i;
    return -1;
}

// The line as a text, each argument through Montrer.
QString Texte(const std::function<QString(const QString&)>& Montrer)
{
    QString ligne;
    for (const QString& argument : Arguments()) {
        const QString montre = Montrer(argument);
        // The quotes are chosen from the text after Montrer, so a secret holding a blank is
        // written as its switch and asterisks, without quotes.
        ligne += u' ' + (montre.contains(u' ') ? u'"' + montre + u'"' : montre);
    }
    return ligne;
}

// With IgnorerEspaces, split keeps empty parts: "/A  /B" with two blanks adds "/A", an empty
// argument and "/B".
void AjouterArgument(const QString& Param, const QString& Valeur, bool IgnorerEspaces)
{
    if (IgnorerEspaces)
        Arguments() << (Param + Valeur).split(u' ');
    else
        Arguments() << Param + Valeur;
}

} // namespace

void ZUBParametre::Initialiser(const QStringList& Arguments)
{
    ::Arguments().clear();
    for (const QString& argument : Arguments) {
        // Only the part before the first "=" is upper-cased: "/fichier=Data=x" is kept as
        // "/FICHIER=Data=x". An argument with no "=" is upper-cased whole.
        const qsizetype egal = argument.indexOf(u'=');
        ::Arguments() << (egal < 0 ? UpperCase(argument) : UpperCase(argument.left(egal)) + argument.mid(egal));
    }
    // The trace takes the masked text; ObtenirChaineComplete would write the passwords to the log.
    ZUBLog::Ecrire(QStringLiteral("Paramètres"), ObtenirChaineMasquee());
}

void ZUBParametre::Initialiser(int argc, const char* const* argv)
{
    QStringList arguments;
    // Starts at 1 to leave out the program name, which is argv[0].
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    Initialiser(arguments);
}

void ZUBParametre::Finaliser()
{
    Arguments().clear();
}

QString ZUBParametre::ObtenirChaineComplete()
{
    return Texte([](const QString& Argument) { return Argument; });
}

QString ZUBParametre::ObtenirChaineMasquee()
{
    return Texte([](const QString& Argument) {
        const QString nom = UpperCase(Argument);
        // A switch with nothing after its "=" is shown unchanged. The number of asterisks is
        // fixed, so the length of the value does not show.
        for (const QString& secret : SwitchsSecrets())
            if (nom.startsWith(secret) && Argument.size() > secret.size())
                return Argument.left(secret.size()) + QStringLiteral("********");
        return Argument;
    });
}

bool ZUBParametre::Existe(const QString& Param)
{
    return IndexSwitch(Param) >= 0;
}

QString ZUBParametre::Lire(const QString& Param, QChar Separateur, QChar SepParams)
{
    // The form with its separator is looked for first, so with "/A" and "/A=1" on the line,
    // Lire("/A") gives "1" although the bare "/A" comes earlier. The second search serves a Param
    // that already ends with its separator, such as "/A=".
    qsizetype index = IndexSwitch(Param + Separateur);
    if (index < 0) index = IndexSwitch(Param);
    if (index < 0) return QString();

    const QString& argument = Arguments().at(index);
    const qsizetype separateur = argument.indexOf(Separateur);
    if (separateur < 0) return QString();
    QString valeur = argument.mid(separateur + 1);
    // With SepParams ";", "/A=x;y" gives "x"; with the default blank the value is returned whole,
    // blanks included.
    if (SepParams != u' ') {
        if (const qsizetype fin = valeur.indexOf(SepParams); fin >= 0) valeur.truncate(fin);
    }
    return valeur;
}

QStringList ZUBParametre::LireTous(const QString& Param, QChar Separateur)
{
    // The separator is part of the name searched, so a bare "/A" adds nothing to the result, while
    // "/A=" adds an empty value.
    const QString nom = UpperCase(Param + Separateur);
    QStringList valeurs;
    for (const QString& argument : Arguments())
        if (EstLeSwitch(UpperCase(argument), nom)) valeurs << argument.mid(argument.indexOf(Separateur) + 1);
    return valeurs;
}

void ZUBParametre::Ajouter(const QString& Param, bool IgnorerEspaces)
{
    AjouterArgument(Param, QString(), IgnorerEspaces);
}

void ZUBParametre::Ajouter(const QString& Param, const QString& Valeur, bool IgnorerEspaces)
{
    AjouterArgument(Param, Valeur, IgnorerEspaces);
}

// This overload is needed for string literals: without it C++ would prefer converting the pointer
// to bool, and the call would go to Ajouter(Param, IgnorerEspaces), losing the value.
void ZUBParametre::Ajouter(const QString& Param, const char* Valeur, bool IgnorerEspaces)
{
    AjouterArgument(Param, QString::fromUtf8(Valeur), IgnorerEspaces);
}

void ZUBParametre::Ajouter(const QStringList& Param, bool IgnorerEspaces)
{
    for (const QString& p : Param) AjouterArgument(p, QString(), IgnorerEspaces);
}

// Pairs the lists by position. When Valeur is the shorter one, the pairs before the gap are
// already on the line when the exception leaves; surplus values are ignored.
void ZUBParametre::Ajouter(const QStringList& Param, const QStringList& Valeur, bool IgnorerEspaces)
{
    for (qsizetype i = 0; i < Param.size(); ++i) {
        if (i >= Valeur.size())
            throw ERangeError(QStringLiteral("Erreur d'étendue : pas de valeur pour le paramètre %1")
                                  .arg(Param[i]));
        AjouterArgument(Param[i], Valeur[i], IgnorerEspaces);
    }
}

// For a switch with a value, Param must include its separator ("/A="), since both branches join
// Param and Valeur directly.
void ZUBParametre::AjouterOuRemplacer(const QString& Param, const QString& Valeur, QChar Separateur)
{
    if (Existe(Param))
        Remplacer(Param, Valeur, Separateur);
    else
        Ajouter(Param, Valeur, false);
}

void ZUBParametre::Remplacer(const QString& Param, const QString& Valeur, QChar Separateur)
{
    // Param must be written as stored, separator and letter case included, because the comparison
    // below is exact. Passing the blank to Lire keeps the value uncut. Every argument equal to the
    // first one found changes: with "/A=1", "/A=2", "/A=1", replacing "/A=" by "3" gives "/A=3",
    // "/A=2", "/A=3".
    const QString ancien = Param + Lire(Param, Separateur, u' ');
    for (QString& argument : Arguments())
        if (argument == ancien) argument = Param + Valeur;
}

void ZUBParametre::Supprimer(const QString& Param, QChar Separateur)
{
    // Follows the same exact-match rule as Remplacer. An emptied argument no longer matches a
    // switch, but still shows as one blank in the text of the line.
    const QString ancien = Param + Lire(Param, Separateur, u' ');
    // The argument is emptied; its place in the line stays.
    for (QString& argument : Arguments())
        if (argument == ancien) argument.clear();
}

void ZUBParametre::ToutSupprimer()
{
    Arguments().clear();
}

void ZUBParametre::ToutSupprimerEtAjouter(const QString& Param, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QString& Param, const QString& Valeur, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, Valeur, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QString& Param, const char* Valeur, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, Valeur, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QStringList& Param, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QStringList& Param, const QStringList& Valeur,
                                          bool IgnorerEspaces)
{
    // The old line is gone before the new pairs are checked, so an ERangeError leaves only the
    // pairs added up to that point.
    ToutSupprimer();
    Ajouter(Param, Valeur, IgnorerEspaces);
}
