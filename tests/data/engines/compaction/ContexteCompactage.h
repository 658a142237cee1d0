#pragma once
// A folder of its own per test, holding the base, its side files, the error report and the
// temporary folder (where the compaction makes its working folders), and the SQLite-level
// helpers that build the bases and read them back behind the layer's back.

#include "CodePage.h"
#include "Exceptions.h"
#include "TMemDataSet.h"
#include "U_ZUBBddJet.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurDAO.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteursFichiers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

class Compactage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnregistrerMoteursFichiers(); }

    void SetUp() override
    {
        ASSERT_TRUE(FDossier.isValid());
        ASSERT_TRUE(QDir(FDossier.path()).mkdir("tmp"));
        FAncienTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(Temp()));
        ZUBLog::Initialiser();
        ASSERT_TRUE(ZUBLog::CreerFichierLog(FDossier.path(), "erreurs.rpt", true));
    }

    void TearDown() override
    {
        ZUBLog::Initialiser();
        qputenv("TMPDIR", FAncienTemp);
    }

    QDir Dossier() const { return QDir(FDossier.path()); }
    QString Fichier(const QString& Nom) const { return Dossier().filePath(Nom); }
    QString Base() const { return Fichier("D_COMPTA.MDB"); }
    QString Temp() const { return Fichier("tmp"); }

    QString Rapport() const
    {
        QFile rapport(Fichier("erreurs.rpt"));
        // Written in the Windows code page, as the suite's error report is.
        return rapport.open(QIODevice::ReadOnly) ? CodePage::DecoderAnsi(rapport.readAll()) : QString();
    }

    // Every working folder made in the temporary folder by a failed compaction is left empty.
    bool DossierTravailVide() const
    {
        const QStringList dossiers = QDir(Temp()).entryList({"CompactageZUB*"}, QDir::Dirs);
        if (dossiers.isEmpty())
            return false;
        for (const QString& nom : dossiers)
            if (!QDir(QDir(Temp()).filePath(nom)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                return false;
        return true;
    }

    static QByteArray Octets(const QString& Chemin)
    {
        QFile fichier(Chemin);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("<absent>");
    }

    static void EcrireOctets(const QString& Chemin, const QByteArray& Contenu)
    {
        QFile fichier(Chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(Contenu);
    }

    static void ExpectRefus(const std::function<void()>& Action, const QString& Message)
    {
        try {
            Action();
            ADD_FAILURE() << "aucune exception, attendu : " << Message.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), Message);
        }
    }

    // Runs SQL on a raw SQLite connection, behind the layer's back.
    static void Executer(const QString& Chemin, const char* Sql)
    {
        sqlite3* base = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Chemin).constData(), &base), SQLITE_OK);
        char* erreur = nullptr;
        const int resultat = sqlite3_exec(base, Sql, nullptr, nullptr, &erreur);
        EXPECT_EQ(resultat, SQLITE_OK) << (erreur ? erreur : "") << " : " << Sql;
        sqlite3_free(erreur);
        sqlite3_close(base);
    }

    static qint64 LireEntier(const QString& Chemin, const char* Sql)
    {
        sqlite3* base = nullptr;
        sqlite3_open_v2(QFile::encodeName(Chemin).constData(), &base, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* requete = nullptr;
        qint64 valeur = -1;
        if (sqlite3_prepare_v2(base, Sql, -1, &requete, nullptr) == SQLITE_OK && sqlite3_step(requete) == SQLITE_ROW)
            valeur = sqlite3_column_int64(requete, 0);
        sqlite3_finalize(requete);
        sqlite3_close(base);
        return valeur;
    }

    static bool Integre(const QString& Chemin)
    {
        sqlite3* base = nullptr;
        sqlite3_open_v2(QFile::encodeName(Chemin).constData(), &base, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* requete = nullptr;
        bool ok = false;
        if (sqlite3_prepare_v2(base, "PRAGMA integrity_check", -1, &requete, nullptr) == SQLITE_OK
            && sqlite3_step(requete) == SQLITE_ROW)
            ok = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(requete, 0))) == "ok";
        sqlite3_finalize(requete);
        sqlite3_close(base);
        return ok;
    }

    // Ten rows kept (A from 1 to 10) after thousands were deleted, so the file has free pages.
    static void CreerBaseAvecTrous(const QString& Chemin)
    {
        Executer(Chemin,
                 "CREATE TABLE T (A INTEGER, B VARCHAR(40));"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
                 " INSERT INTO T SELECT i, printf('%040d', i) FROM n;"
                 "DELETE FROM T WHERE A > 10;");
    }

    // An index whose stored entries follow another column than its definition: the file copies
    // as it is but fails its check until the index is rebuilt.
    static void CreerBaseIndexFaux(const QString& Chemin)
    {
        Executer(Chemin,
                 "CREATE TABLE T (A INTEGER, B VARCHAR(10)); CREATE INDEX T_I ON T (A);"
                 "INSERT INTO T VALUES (1, 'x'), (2, 'y'), (3, 'z');"
                 "PRAGMA writable_schema = ON;"
                 "UPDATE sqlite_master SET sql = 'CREATE INDEX T_I ON T (B)' WHERE name = 'T_I';");
    }

    // Leaves the journal of a write that never ended beside the base, as a crash would: the
    // journal is kept while the connection is abandoned mid-transaction in a child process.
    static void LaisserJournalChaud(const QString& Chemin, const char* Sql);

    QTemporaryDir FDossier;
    QByteArray FAncienTemp;
};
