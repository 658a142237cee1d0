#pragma once
// The programs of the build, each run as a process in a folder of the test's own: its registry,
// temporary folder and current folder there, no display.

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
        QDir().mkpath(Chemin(QStringLiteral("courant")));
    }

    QString Chemin(const QString& Relatif) const { return FRacine.filePath(Relatif); }

    // The arguments given as bytes: each "#FF#" in them becomes the byte 0xFF, which no UTF-8 text
    // holds (a name written in another encoding).
    TSortie LancerOctetFF(const char* Programme, const QStringList& Arguments) const
    {
        const QString script = QStringLiteral("o=$(printf '\\377'); exec \"$0\" \"${@//#FF#/$o}\"");
        return Lancer(nullptr, QStringList{QStringLiteral("-c"), script, CheminConstruit(Programme)} + Arguments);
    }

    // Programme, or bash when it is null.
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
        processus.setWorkingDirectory(Chemin(QStringLiteral("courant")));
        processus.start(Programme ? CheminConstruit(Programme) : QStringLiteral("bash"), Arguments);
        EXPECT_TRUE(processus.waitForFinished(300000)) << (Programme ? Programme : "bash");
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
