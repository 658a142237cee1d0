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

QString ZUBLigneCommande::ParametreInconnu(const QStringList& Arguments, const QStringList& AutresParametres)
{
    const QStringList reconnus = ParametresFondation() + AutresParametres;
    for (const QString& argument : Arguments) {
        if (!argument.startsWith(u'/')) continue;
        const bool reconnu = std::any_of(reconnus.cbegin(), reconnus.cend(), [&](const QString& nom) {
            const bool avecValeur = nom.endsWith(u'=') || nom.endsWith(u':');
            return avecValeur ? argument.startsWith(nom, Qt::CaseInsensitive)
                                    || argument.compare(nom.chopped(1), Qt::CaseInsensitive) == 0
                              : argument.compare(nom, Qt::CaseInsensitive) == 0;
        });
        if (!reconnu) {
            const qsizetype egal = argument.indexOf(u'=');
            return egal < 0 ? argument : argument.left(egal + 1);
        }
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
    if (!Ligne.parse(Arguments)) {
        const QStringList inconnues = Ligne.unknownOptionNames();
        if (inconnues.isEmpty())
            QTextStream(stderr) << Ligne.errorText() << QStringLiteral("\nLa liste des paramètres est donnée par --help.\n");
        else
            SignalerParametreInconnu((inconnues.constFirst().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"))
                                     + inconnues.constFirst());
        return false;
    }
    return true;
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
