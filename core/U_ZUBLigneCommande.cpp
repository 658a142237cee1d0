#include "U_ZUBLigneCommande.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>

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
        if (nom.endsWith(u' ') ? Argument == nom.chopped(1) : nom.endsWith(u'=') ? Argument.startsWith(nom) : Argument == nom)
            return nom;
    }
    return QString();
}

} // namespace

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
        const qsizetype egal = argument.indexOf(u'=');
        return egal < 0 ? argument : argument.left(egal + 1);
    }
    return QString();
}

void ZUBLigneCommande::SignalerParametreInconnu(const QString& Parametre)
{
    QTextStream(stderr) << QStringLiteral("Paramètre inconnu : %1\nLa liste des paramètres est donnée par --help.\n").arg(Parametre);
}

bool ZUBLigneCommande::VerifierParametres(const QStringList& Arguments, const QStringList& AutresParametres)
{
    const QString inconnu = ParametreInconnu(Arguments, AutresParametres);
    if (inconnu.isEmpty()) return true;
    SignalerParametreInconnu(inconnu);
    return false;
}

bool ZUBLigneCommande::VerifierLigneCommande(QCommandLineParser& Ligne, const QStringList& Arguments)
{
    if (Ligne.parse(Arguments)) return true;
    const QStringList inconnues = Ligne.unknownOptionNames();
    if (inconnues.isEmpty()) {
        QTextStream(stderr) << Ligne.errorText() << QStringLiteral("\nLa liste des paramètres est donnée par --help.\n");
        return false;
    }
    // Named as typed ("-AUTO" rather than the "-A" Qt reads first in it), up to its "=".
    const QString nom = inconnues.constFirst();
    const auto donne = std::find_if(Arguments.cbegin() + 1, Arguments.cend(), [&](const QString& argument) {
        return argument.startsWith(QStringLiteral("--") + nom) || argument.startsWith(u'-' + nom);
    });
    QString inconnu = donne != Arguments.cend() ? *donne : (nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nom;
    if (const qsizetype egal = inconnu.indexOf(u'='); egal >= 0) inconnu.truncate(egal + 1);
    SignalerParametreInconnu(inconnu);
    return false;
}

bool ZUBLigneCommande::VerifierPositionnelsEnTrop(const QCommandLineParser& Ligne, qsizetype Attendus)
{
    const QStringList positionnels = Ligne.positionalArguments();
    if (positionnels.size() <= Attendus) return true;
    SignalerParametreInconnu(positionnels.at(Attendus).isEmpty() ? QStringLiteral("\"\"") : positionnels.at(Attendus));
    return false;
}

bool ZUBLigneCommande::AideDemandee(const QStringList& Arguments)
{
    return std::any_of(Arguments.cbegin(), Arguments.cend(), [](const QString& argument) {
        return argument == QLatin1String("/?") || argument == QLatin1String("-?") || argument == QLatin1String("-h")
               || argument == QLatin1String("--help") || argument == QLatin1String("/AIDE");
    });
}

QString ZUBLigneCommande::AideCodesSortie(const QString& Echec)
{
    return QStringLiteral("Codes de sortie :\n"
                          "  0  terminé\n"
                          "  1  %1\n"
                          "  2  ligne de commande refusée (paramètre inconnu ou mal écrit, argument manquant) : rien n'a été "
                          "ouvert ni écrit")
        .arg(Echec);
}
