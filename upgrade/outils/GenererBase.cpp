// Makes the delivered Base folder: the files of the source folder copied, the reference databases
// and empty templates made from the structure files.
//   melix_generer_base <source folder> <target folder>
#include "Exceptions.h"
#include "U_ModelesBases.h"
#include "U_ZUBMoteursFichiers.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage : melix_generer_base <dossier source> <dossier cible>\n");
        return 2;
    }
    try {
        EnregistrerMoteursFichiers();
        GenererRepertoireBase(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
