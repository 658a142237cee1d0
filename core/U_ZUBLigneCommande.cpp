/*
 * Checks a program's command line before it runs and words the refusals in French on the error
 * stream. The raw argv bytes are tested apart, since bytes lost in decoding can't be seen in a
 * QString. After that there are two ways: lists of "/NAME=value" switches go through
 * VerifierParametres, while programs with a QCommandLineParser call VerifierLigneCommande first
 * and then the checks that read the parsed result. Functions returning a text give an empty one
 * when nothing is wrong; the Verifier ones print the first refusal found and return false.
 */
#include "U_ZUBLigneCommande.h"

#include "TexteMontrable.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>

// The end of a name sets how it is matched: "=" or ":" means a value is attached, anything else
// must match whole. A new switch has to be added with the right ending, since SwitchConnu relies
// on it.
const QStringList& ZUBLigneCommande::ParametresFondation()
{
    static const QStringList noms = {
        QStringLiteral("/FICHIERCONFIG="), QStringLiteral("/CABINET="), QStringLiteral("/UTIL="), QStringLiteral("/MDPC="),
        QStringLiteral("/CONFIG:"), QStringLiteral("/CONFIG="), QStringLiteral("/CNX="), QStringLiteral("/UUID="),
        QStringLiteral("/LOGIN="), QStringLiteral("/LOGIN"), QStringLiteral("/PASSCRYPTE="), QStringLiteral("/MDPC_SQL="),
        QStringLiteral("/UTIL_SQL="), QStringLiteral("/SERVER="), QStringLiteral("/BASE="), QStringLiteral("/REPBASE="),
        QStringLiteral("/TRACER"), QStringLiteral("/DOSSIER="), QStringLiteral("/NONRAZTEMP"), QStringLiteral("/COMPRESSPDF-"),
        QStringLiteral("/THEME-"), QStringLiteral("/COULEUR="), QStringLiteral("/MACRO="), QStringLiteral("/URLWEBVANE="),
        QStringLiteral("/ACCES_COLLAB_BVW"), QStringLiteral("/BASEMTLOCALE-"), QStringLiteral("/REPCOMMUNMT="),
        QStringLiteral("/REPEXEGED="), QStringLiteral("/CRYPTER-"), QStringLiteral("/MAJ_AUTONOME"),
        QStringLiteral("/LIAISONSERVEUR"), QStringLiteral("/FORCE_CHOIX_MODULE"), QStringLiteral("/NOMS"),
        QStringLiteral("/INTERRO_GL"), QStringLiteral("/SAISIEPANIERE"),
    };
    return noms;
}

// Here a trailing blank means that the value is the next argument, "=" that it is attached, and no
// ending that the option stands alone. The blank is part of the convention and must stay.
const QStringList& ZUBLigneCommande::OptionsFenetresQt()
{
    static const QStringList noms = {
        QStringLiteral("-platform "), QStringLiteral("-platformpluginpath "), QStringLiteral("-platformtheme "),
        QStringLiteral("-plugin "),   QStringLiteral("-qwindowgeometry "),    QStringLiteral("-qwindowicon "),
        QStringLiteral("-qwindowtitle "), QStringLiteral("-display "),        QStringLiteral("-geometry "),
        QStringLiteral("-style "),    QStringLiteral("-stylesheet "),         QStringLiteral("-session "),
        QStringLiteral("-style="),    QStringLiteral("-stylesheet="),         QStringLiteral("-reverse"),
        QStringLiteral("-widgetcount"), QStringLiteral("-nograb"),            QStringLiteral("-dograb"),
    };
    return noms;
}

namespace {

// Case is ignored, and a switch that takes a value is also known without its separator: "/CNX=x",
// "/cnx=x" and "/CNX" all match "/CNX=", while "/TRACERX" does not match "/TRACER".
bool SwitchConnu(const QStringList& Reconnus, const QString& Argument)
{
    return std::any_of(Reconnus.cbegin(), Reconnus.cend(), [&](const QString& nom) {
        if (!nom.startsWith(u'/')) return false;
        const bool avecValeur = nom.endsWith(u'=') || nom.endsWith(u':');
        return avecValeur ? Argument.startsWith(nom, Qt::CaseInsensitive) || Argument.compare(nom.chopped(1), Qt::CaseInsensitive) == 0
                          : Argument.compare(nom, Qt::CaseInsensitive) == 0;
    });
}

// The option of Reconnus Argument is ("-style", "-style=fusion"): its name, empty when none.
QString OptionConnue(const QStringList& Reconnus, const QString& Argument)
{
    for (const QString& nom : Reconnus) {
        if (!nom.startsWith(u'-')) continue;
        // Unlike the switches, options are compared with their case. The blank is chopped before
        // comparing, but the name is returned with it, which tells ParametreInconnu to skip the
        // value.
        if (nom.endsWith(u' ') ? Argument == nom.chopped(1) : nom.endsWith(u'=') ? Argument.startsWith(nom) : Argument == nom)
            return nom;
    }
    return QString();
}

// The switches whose empty value has a meaning: a password that is none.
bool VidePermis(const QString& Nom)
{
    // The names keep their "=", so the caller must pass the separator along with the name.
    static const QStringList noms = {QStringLiteral("/MDPC="), QStringLiteral("/MDPC_SQL="), QStringLiteral("/PASSCRYPTE=")};
    return noms.contains(Nom, Qt::CaseInsensitive);
}

// A value of blanks only (" ", a no-break space...), read back trimmed, is an empty one.
bool EstBlanc(QStringView Valeur)
{
    return Valeur.trimmed().isEmpty();
}

// The separator of a switch ("=" or ":"), -1 when it has none.
qsizetype Separateur(const QString& Argument)
{
    const qsizetype egal = Argument.indexOf(u'=');
    const qsizetype deuxPoints = Argument.indexOf(u':');
    // With one of them missing its -1 loses against the other; with both missing the result is -1.
    if (egal < 0 || deuxPoints < 0) return std::max(egal, deuxPoints);
    // The first one ends the name, the other belongs to the value: in "/BASE=C:\x" it is the "=",
    // in "/CONFIG:a=b" the ":".
    return std::min(egal, deuxPoints);
}

} // namespace

void ZUBLigneCommande::EcrireErreur(const QString& Message)
{
    QTextStream(stderr) << LignesMontrables(Message) << u'\n';
}

// Returns the first argument that is neither a known switch nor a known option, a plain word
// included. An empty result means that all are known.
QString ZUBLigneCommande::ParametreInconnu(const QStringList& Arguments, const QStringList& AutresParametres)
{
    const QStringList reconnus = ParametresFondation() + AutresParametres;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString& argument = Arguments.at(i);
        if (argument.startsWith(u'/')) {
            if (SwitchConnu(reconnus, argument)) continue;
        } else if (const QString option = OptionConnue(reconnus, argument); !option.isEmpty()) {
            // Its value follows it.
            if (option.endsWith(u' ')) ++i;
            continue;
        }
        // An empty argument (a variable a script left unset) is named as such.
        if (argument.isEmpty()) return QStringLiteral("\"\"");
        // What follows the "=" is left out, so a mistyped password switch does not put its value
        // in the message: "/MDPX=abc" gives "/MDPX=".
        const qsizetype egal = argument.indexOf(u'=');
        return egal < 0 ? argument : argument.left(egal + 1);
    }
    return QString();
}

QString ZUBLigneCommande::ParametreVide(const QStringList& Arguments)
{
    for (const QString& argument : Arguments) {
        if (!argument.startsWith(u'/')) continue;
        const qsizetype separateur = Separateur(argument);
        // A switch with no separator at all, such as "/TRACER", is not counted as empty. The
        // password switches may be empty only when written with "=", as VidePermis compares the
        // whole name.
        if (separateur >= 0 && EstBlanc(QStringView(argument).mid(separateur + 1)) && !VidePermis(argument.left(separateur + 1)))
            return argument;
    }
    return QString();
}

QString ZUBLigneCommande::ParametreRepete(const QStringList& Arguments)
{
    QStringList vus;
    for (const QString& argument : Arguments) {
        if (!argument.startsWith(u'/')) continue;
        const qsizetype separateur = Separateur(argument);
        // With -1, left returns the whole argument, which is what a switch without value needs.
        // The separator and the case are dropped, so "/config:a" and "/CONFIG=b" count as the same
        // switch given twice.
        const QString nom = argument.left(separateur).toUpper();
        if (vus.contains(nom)) return separateur < 0 ? argument : argument.left(separateur + 1);
        vus << nom;
    }
    return QString();
}

// Only one refusal is given, in the order unknown, repeated, empty: "/BASE=" followed by "/BASE=x"
// is reported as repeated.
QString ZUBLigneCommande::RefusParametres(const QStringList& Arguments, const QStringList& AutresParametres)
{
    if (const QString inconnu = ParametreInconnu(Arguments, AutresParametres); !inconnu.isEmpty())
        return QStringLiteral("Paramètre inconnu : ") + TexteMontrable(inconnu);
    if (const QString repete = ParametreRepete(Arguments); !repete.isEmpty())
        return QStringLiteral("Paramètre répété : %1 (il ne se donne qu'une fois)").arg(TexteMontrable(repete));
    // A variable a script left unset: taken as absent, the run would go on without what it names.
    if (const QString vide = ParametreVide(Arguments); !vide.isEmpty())
        return QStringLiteral("Argument vide : %1 (donnez sa valeur, ou retirez-le)").arg(TexteMontrable(vide));
    return QString();
}

void ZUBLigneCommande::SignalerParametreInconnu(const QString& Parametre)
{
    SignalerRefus(QStringLiteral("Paramètre inconnu : ") + Parametre);
}

void ZUBLigneCommande::SignalerRefus(const QString& Refus)
{
    QTextStream(stderr) << TexteMontrable(Refus) << QStringLiteral("\nLa liste des paramètres est donnée par --help.\n");
}

// On false the message is already written, so the caller has only to stop.
bool ZUBLigneCommande::VerifierParametres(const QStringList& Arguments, const QStringList& AutresParametres)
{
    const QString refus = RefusParametres(Arguments, AutresParametres);
    if (refus.isEmpty()) return true;
    SignalerRefus(refus);
    return false;
}

namespace {

const QByteArray MarqueOrdreOctets("\xEF\xBB\xBF");

// The first argument the program cannot take back as it was given, and its index (0 when none).
int IndexIllisible(int argc, const char* const* argv)
{
    // The program's own name at index 0 is not checked, which leaves 0 free to mean that none was
    // found.
    for (int i = 1; i < argc; ++i) {
        const QByteArray octets(argv[i]);
        // A byte that is no character came back as U+FFFD, and a leading U+FEFF is dropped by the
        // decoding: a file of that name would be another.
        if (!octets.startsWith(MarqueOrdreOctets) && QString::fromLocal8Bit(octets).toLocal8Bit() == octets) continue;
        return i;
    }
    return 0;
}

} // namespace

QString ZUBLigneCommande::ArgumentIllisible(int argc, const char* const* argv)
{
    const int i = IndexIllisible(argc, argv);
    if (i == 0) return QString();
    QByteArray octets(argv[i]);
    // The mark is taken off before the first character is looked at; otherwise a "/BASE=x" behind
    // it would not be seen as a switch and would be quoted whole, value included.
    if (octets.startsWith(MarqueOrdreOctets)) octets.remove(0, MarqueOrdreOctets.size());
    const QString texte = TexteMontrable(QString::fromLocal8Bit(octets));
    const qsizetype egal = texte.indexOf(u'=');
    // As in ParametreInconnu, a switch or option is named up to its "=" and its value is not
    // shown.
    if ((texte.startsWith(u'/') || texte.startsWith(u'-')) && egal > 0) return texte.left(egal + 1);
    return u'"' + texte + u'"';
}

QString ZUBLigneCommande::RefusArgumentIllisible(int argc, const char* const* argv)
{
    const int i = IndexIllisible(argc, argv);
    if (i == 0) return QString();
    // Copied from a document, an argument may begin with the invisible byte order mark.
    if (QByteArray(argv[i]).startsWith(MarqueOrdreOctets))
        return QStringLiteral("Argument illisible : %1 (il commence par le caractère invisible U+FEFF, une marque d'ordre des "
                              "octets copiée avec lui : retirez-la)")
            .arg(ArgumentIllisible(argc, argv));
    return QStringLiteral("Argument illisible : %1 (des octets n'y sont pas du texte UTF-8 : le programme ne peut pas le prendre tel "
                          "quel)")
        .arg(ArgumentIllisible(argc, argv));
}

bool ZUBLigneCommande::VerifierArgumentsLisibles(int argc, const char* const* argv)
{
    const QString refus = RefusArgumentIllisible(argc, argv);
    if (refus.isEmpty()) return true;
    SignalerRefus(refus);
    return false;
}

// Arguments must begin with the program name, as the parser expects; the search below skips that
// first entry. The parse done here also fills Ligne for VerifierPositionnelsEnTrop and
// VerifierVidesEtRepetes.
bool ZUBLigneCommande::VerifierLigneCommande(QCommandLineParser& Ligne, const QStringList& Arguments)
{
    if (Ligne.parse(Arguments)) return true;
    const QStringList inconnues = Ligne.unknownOptionNames();
    // The parse failed for another reason, such as an option lacking its value, so the parser's
    // own text is shown.
    if (inconnues.isEmpty()) {
        QTextStream(stderr) << TexteMontrable(Ligne.errorText()) << QStringLiteral("\nLa liste des paramètres est donnée par --help.\n");
        return false;
    }
    // Named as typed ("-AUTO" rather than the "-A" Qt reads first in it), up to its "=".
    const QString nom = inconnues.constFirst();
    const auto donne = std::find_if(Arguments.cbegin() + 1, Arguments.cend(), [&](const QString& argument) {
        return argument.startsWith(QStringLiteral("--") + nom) || argument.startsWith(u'-' + nom);
    });
    // If no argument begins with the name, it is rebuilt with one dash for a single letter and two
    // for a longer name.
    QString inconnu = donne != Arguments.cend() ? *donne : (nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nom;
    if (const qsizetype egal = inconnu.indexOf(u'='); egal >= 0) inconnu.truncate(egal + 1);
    SignalerParametreInconnu(inconnu);
    return false;
}

bool ZUBLigneCommande::VerifierPositionnelsEnTrop(const QCommandLineParser& Ligne, qsizetype Attendus)
{
    const QStringList positionnels = Ligne.positionalArguments();
    if (positionnels.size() <= Attendus) return true;
    // Counting from 0, the entry at Attendus is the first one too many: with 2 expected, the third
    // is named.
    SignalerParametreInconnu(positionnels.at(Attendus).isEmpty() ? QStringLiteral("\"\"") : positionnels.at(Attendus));
    return false;
}

// Ligne must have been parsed. Repetables and VidesPermis hold option names without dashes, as
// optionNames gives them, while Positionnels holds the names to show for the positional arguments,
// in their order.
bool ZUBLigneCommande::VerifierVidesEtRepetes(const QCommandLineParser& Ligne, const QStringList& Repetables,
                                              const QStringList& Positionnels, const QStringList& VidesPermis)
{
    QStringList vus;
    for (const QString& nom : Ligne.optionNames()) {
        const QString option = (nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nom;
        const QStringList valeurs = Ligne.values(nom);
        if (std::any_of(valeurs.cbegin(), valeurs.cend(), [](const QString& v) { return EstBlanc(v); }) && !VidesPermis.contains(nom)) {
            SignalerRefus(QStringLiteral("Argument vide : ") + option);
            return false;
        }
        // An option without values comes up in optionNames once for each time it was given, so a
        // repeat shows as a name already seen. For an option with values the number of values
        // tells.
        const bool repete = valeurs.isEmpty() ? vus.contains(nom) : valeurs.size() > 1;
        if (repete && !Repetables.contains(nom)) {
            SignalerRefus(QStringLiteral("Argument répété : %1 (il ne se donne qu'une fois)").arg(option));
            return false;
        }
        vus << nom;
    }
    const QStringList positionnels = Ligne.positionalArguments();
    // Stops at the shorter list: a positional argument left out is not reported here, nor is one
    // beyond the names given.
    for (qsizetype i = 0; i < std::min(positionnels.size(), Positionnels.size()); ++i) {
        if (!positionnels.at(i).isEmpty()) continue;
        SignalerRefus(QStringLiteral("Argument vide : ") + Positionnels.at(i));
        return false;
    }
    return true;
}

// To be asked before VerifierParametres: none of these forms is in the built-in lists, so that
// check would refuse them as unknown unless the caller adds them. They are compared with their
// case, so "/aide" is not recognised.
bool ZUBLigneCommande::AideDemandee(const QStringList& Arguments)
{
    return std::any_of(Arguments.cbegin(), Arguments.cend(), [](const QString& argument) {
        return argument == QLatin1String("/?") || argument == QLatin1String("-?") || argument == QLatin1String("-h")
               || argument == QLatin1String("--help") || argument == QLatin1String("/AIDE");
    });
}

// Builds the help text only; Echec is the program's own wording for code 1, while 0 and 2 read the
// same everywhere.
QString ZUBLigneCommande::AideCodesSortie(const QString& Echec)
{
    return QStringLiteral("Codes de sortie :\n"
                          "  0  terminé\n"
                          "  1  %1\n"
                          "  2  ligne de commande refusée (paramètre inconnu ou mal écrit, argument manquant) : rien n'a été "
                          "ouvert ni écrit")
        .arg(Echec);
}
