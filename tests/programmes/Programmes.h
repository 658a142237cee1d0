#pragma once
// The programs of the build, each run as a process in a folder of the test's own: its registry and
// temporary folder there, no display.

#include "CheminsConstruits.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct TProgrammeConstruit {
    const char* Nom;
    const char* Chemin;   // its name for CheminConstruit
};

inline const TProgrammeConstruit ProgrammesConstruits[] = {
    {"import", "MELIX_PROGRAMME_IMPORT"},   {"génération d'état", "MELIX_GENERER_ETAT"},
    {"livraison de paie", "MELIX_MAJ_PAIE"}, {"dossier Base", "MELIX_GENERER_BASE"},
    {"fabrique de cabinet", "MELIX_CREER_CABINET"},
};

struct TSortie {
    int Code = -1;
    QString Sortie;
    QString Erreurs;
};

class TDossierProgrammes {
public:
    TDossierProgrammes()
    {
        EXPECT_TRUE(FRacine.isValid());
        QDir().mkpath(Chemin(QStringLiteral("registre")));
        QDir().mkpath(Chemin(QStringLiteral("tmp")));
    }

    QString Chemin(const QString& Relatif) const { return FRacine.filePath(Relatif); }

    TSortie Lancer(const char* Programme, const QStringList& Arguments) const
    {
        QProcess processus;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("MELIX_REGISTRE"), Chemin(QStringLiteral("registre")));
        environnement.insert(QStringLiteral("TMPDIR"), Chemin(QStringLiteral("tmp")));
        environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environnement.remove(QStringLiteral("DISPLAY"));
        environnement.remove(QStringLiteral("WAYLAND_DISPLAY"));
        processus.setProcessEnvironment(environnement);
        processus.start(CheminConstruit(Programme), Arguments);
        EXPECT_TRUE(processus.waitForFinished(300000)) << Programme;
        return {processus.exitCode(), QString::fromUtf8(processus.readAllStandardOutput()),
                QString::fromUtf8(processus.readAllStandardError())};
    }

    // Every file and folder below the root, but the temporary folder's.
    QStringList Contenu() const
    {
        QStringList noms;
        QDirIterator parcours(FRacine.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (parcours.hasNext()) {
            const QString nom = QDir(FRacine.path()).relativeFilePath(parcours.next());
            if (!nom.startsWith(QStringLiteral("tmp/"))) noms << nom;
        }
        noms.sort();
        return noms;
    }

private:
    QTemporaryDir FRacine;
};
