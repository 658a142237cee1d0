// Makes the delivered Base folder: the files of the source folder copied, the reference databases
// and empty templates made from the structure files.
//   melix_generer_base <source folder> <target folder>
#include "U_ArretMemoire.h"
#include "Exceptions.h"
#include "U_ModelesBases.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBLigneCommande.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

int Principal(int argc, char** argv)
{
    // QCoreApplication keeps a reference to argc, here Principal's own parameter, which outlives
    // the object.
    QCoreApplication application(argc, argv);
    QCommandLineParser ligne;
    ligne.setApplicationDescription(
        QStringLiteral("Fait le dossier Base livré depuis les fichiers de structure.\n\n")
        + ZUBLigneCommande::AideCodesSortie(QStringLiteral("dossier Base impossible à faire (raison sur la sortie d'erreur)")));
    ligne.addHelpOption();
    ligne.addPositionalArgument(QStringLiteral("source"), QStringLiteral("Dossier source (base/)."));
    ligne.addPositionalArgument(QStringLiteral("cible"), QStringLiteral("Dossier Base à faire."));
    // Tested before the checks below, so a request for help is answered even when the rest of the
    // line is wrong. showHelp ends the process and does not return.
    if (ZUBLigneCommande::AideDemandee(application.arguments().mid(1))) ligne.showHelp(0);
    // The checks run left to right and stop at the first one that refuses the line.
    if (!ZUBLigneCommande::VerifierArgumentsLisibles(argc, argv) || !ZUBLigneCommande::VerifierLigneCommande(ligne, application.arguments())
        || !ZUBLigneCommande::VerifierPositionnelsEnTrop(ligne, 2)
        || !ZUBLigneCommande::VerifierVidesEtRepetes(ligne, {}, {QStringLiteral("source"), QStringLiteral("cible")}))
        return ZUBLigneCommande::SortieLigneRefusee;
    // Past this point both arguments exist, as showHelp exits; at(0) and at(1) rely on it.
    if (ligne.positionalArguments().size() != 2) ligne.showHelp(ZUBLigneCommande::SortieLigneRefusee);
    try {
        EnregistrerMoteursFichiers();
        GenererRepertoireBase(ligne.positionalArguments().at(0), ligne.positionalArguments().at(1));
    } catch (const Exception& e) {
        // The reason goes out through EcrireErreur and the exit code is 1, distinct from the
        // return for a refused line.
        ZUBLigneCommande::EcrireErreur(e.Message());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The whole run, QCoreApplication included, takes place inside the callback, whose result is
    // Principal's exit code.
    return ArretMemoire::ExecuterOutil([&] { return Principal(argc, argv); }, 1);
}
