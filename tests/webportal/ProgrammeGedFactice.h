#pragma once
// A fake document-management program for the tests: a shell script named like the real one in a
// folder the registry names as the document-store client's installation. It keeps its command
// line and the request it was given, then copies the test's scripted answers into the answer
// folder named on its command line.

#include "Registre.h"
#include "U_PlansGed.h"
#include "U_UtilsGestion_Parametrage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TProgrammeGedFactice {
public:
    TProgrammeGedFactice()
    {
        FAncienRegistre = qgetenv("MELIX_REGISTRE");
        qputenv("MELIX_REGISTRE", FDossier.filePath(QStringLiteral("registre")).toLocal8Bit());
        QDir().mkpath(FDossier.filePath(QStringLiteral("registre")));
        QDir().mkpath(Programmes());
        QDir().mkpath(Reponses());
        QDir().mkpath(Temporaire());
        Ecrire(QDir(Programmes()).filePath(QStringLiteral("RuZivari.exe")), "");
        RegCle cle;
        cle.Creer(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane\\RUZIVARISQL"));
        cle.EcrireChaine(QStringLiteral("REPINST"), Programmes());
        const QString script = QStringLiteral(
            "#!/bin/sh\n"
            // A program started without waiting may run after its test has removed its folders.
            "exec 2>/dev/null\n"
            "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.txt\"\n"
            "for a in \"$@\"; do case \"$a\" in -DEMANDE=*) d=\"${a#-DEMANDE=}\";; -REPONSE=*) r=\"${a#-REPONSE=}\";; esac; done\n"
            "cp \"$d\" \"$(dirname \"$0\")/demande.xml\"\n"
            "for f in '%1'/*.xml; do [ -f \"$f\" ] && cp \"$f\" \"$r\"; done\n"
            "exit 0\n").arg(Reponses());
        for (const char* nom : {"VUDUR.EXE", "VUDur_Lanceur.exe"}) {
            const QString chemin = QDir(Programmes()).filePath(QString::fromLatin1(nom));
            Ecrire(chemin, script.toUtf8());
            QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        TParametrageCommun& p = ParametrageCommun();
        p.RepTemporaire = Temporaire();
        p.UqaClientSQLServeur = QStringLiteral("srv-ged");
        p.UqaClientSQLBase = QStringLiteral("base-ged");
        RepertoireExeGed(true);
    }
    ~TProgrammeGedFactice()
    {
        qputenv("MELIX_REGISTRE", FAncienRegistre);
        RepertoireExeGed(true);
    }

    // The answer the program will write under Nom.
    void Reponse(const QString& Nom, const QString& Texte) { Ecrire(QDir(Reponses()).filePath(Nom), Texte.toLatin1()); }
    // No answer for the next run.
    void EffacerReponses()
    {
        QDir reponses(Reponses());
        for (const QString& nom : reponses.entryList(QDir::Files)) reponses.remove(nom);
    }
    QByteArray Demande() const { return Lire(QDir(Programmes()).filePath(QStringLiteral("demande.xml"))); }
    QStringList Arguments() const
    {
        return QString::fromUtf8(Lire(QDir(Programmes()).filePath(QStringLiteral("arguments.txt")))).split(u'\n', Qt::SkipEmptyParts);
    }
    bool Lance() const { return QFile::exists(QDir(Programmes()).filePath(QStringLiteral("arguments.txt"))); }
    QString Programmes() const { return FDossier.filePath(QStringLiteral("docvane")); }
    QString Reponses() const { return FDossier.filePath(QStringLiteral("scenario")); }
    QString Temporaire() const { return FDossier.filePath(QStringLiteral("temp")); }

    static QByteArray Lire(const QString& Chemin)
    {
        QFile fichier(Chemin);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }
    static void Ecrire(const QString& Chemin, const QByteArray& Contenu)
    {
        QFile fichier(Chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(Contenu);
    }

private:
    QTemporaryDir FDossier;
    QByteArray FAncienRegistre;
};
