#include <CodePage.h>
#include <Exceptions.h>
#include <TDateTime.h>
#include <U_ZUBLog.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList Lignes(const QString& Fichier)
{
    QFile f(Fichier);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lignes = CodePage::DecoderAnsi(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

void EcrireFichier(const QString& Fichier, const QByteArray& Contenu)
{
    QFile f(Fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Contenu);
}

QByteArray Contenu(const QString& Fichier)
{
    QFile f(Fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LogHorodatageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        ZUBLog::Initialiser();
        ASSERT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), "rapport.rpt"));
        Fichier = Dossier.path() + "/import.log";
    }
    void TearDown() override { ZUBLog::Initialiser(); }

    std::unique_ptr<TZUBLogHorodatage> Ouvrir()
    {
        return std::make_unique<TZUBLogHorodatage>(Fichier, [this] { return Horloge; });
    }
    QString Archive(int n) const { return Fichier + QStringLiteral("_J-%1.zub").arg(n); }

    QTemporaryDir Dossier;
    QString Fichier;
    TDateTime Horloge = EncodeDateTime(2026, 3, 10, 9, 30, 15, 0);
};

TEST_F(LogHorodatageTest, OuvertureEtFormeDesLignes)
{
    EXPECT_THROW(TZUBLogHorodatage(""), Exception);
    auto log = Ouvrir();
    EXPECT_EQ(log->FichierLogHorodatage(), Fichier);
    log->Ecrire("texte");
    log->Ecrire("");
    EXPECT_EQ(Lignes(Fichier), (QStringList{"10/03/2026 09:30:15  ",
                                            "10/03/2026 09:30:15  Activation des logs du programme tests_core",
                                            "10/03/2026 09:30:15  ", "10/03/2026 09:30:15  texte",
                                            "10/03/2026 09:30:15  "}));
}

TEST_F(LogHorodatageTest, PremiereLigneDunNouveauJourArchiveLeFichier)
{
    EcrireFichier(Fichier, "09/03/2026 23:59:58  hier\r\n");
    auto log = Ouvrir();
    EXPECT_EQ(Lignes(Archive(1)), (QStringList{"09/03/2026 23:59:58  hier", "Date du fichier : 09/03/2026 00:00:00",
                                               "Date actuelle : 10/03/2026 09:30:15", "Changement de fichier LOG"}));
    EXPECT_EQ(Lignes(Fichier).size(), 3);

    // Same day: no archiving; the clock set back one day archives too.
    log->Ecrire("matin");
    EXPECT_FALSE(QFileInfo::exists(Archive(2)));
    Horloge -= 1;
    log->Ecrire("veille");
    EXPECT_TRUE(QFileInfo::exists(Archive(2)));
    EXPECT_EQ(Lignes(Fichier).size(), 1);
}

TEST_F(LogHorodatageTest, SeptJoursDArchivesSontGardes)
{
    auto log = Ouvrir();
    const TDateTime premierJour = Horloge;
    for (int jour = 0; jour < 9; ++jour) {
        Horloge = premierJour + jour;
        log->Ecrire(QStringLiteral("jour %1").arg(jour));
    }
    // Day 8 is the current file; days 7 down to 1 are archives 1 to 7; day 0 is gone.
    EXPECT_TRUE(Lignes(Fichier).first().endsWith("jour 8"));
    for (int n = 1; n <= 7; ++n) {
        const QStringList lignes = Lignes(Archive(n));
        ASSERT_FALSE(lignes.isEmpty()) << n;
        EXPECT_TRUE(lignes.first().endsWith(QStringLiteral("jour %1").arg(8 - n))) << lignes.first().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Archive(8)));
}

TEST_F(LogHorodatageTest, ArchivesDecaleesSansCombler)
{
    EcrireFichier(Fichier, "09/03/2026 10:00:00  hier\r\n");
    EcrireFichier(Archive(1), "un");
    EcrireFichier(Archive(3), "trois");
    EcrireFichier(Archive(7), "sept");
    Ouvrir();
    EXPECT_EQ(Contenu(Archive(2)), "un");
    EXPECT_FALSE(QFileInfo::exists(Archive(3)));
    EXPECT_EQ(Contenu(Archive(4)), "trois");
    EXPECT_FALSE(QFileInfo::exists(Archive(7)));
    EXPECT_TRUE(Lignes(Archive(1)).first().endsWith("hier"));
}

TEST_F(LogHorodatageTest, FichierSansDateDateParSaCreation)
{
    EcrireFichier(Fichier, "sans date\r\n");
    Horloge = Now();
    auto log = Ouvrir();
    EXPECT_FALSE(QFileInfo::exists(Archive(1)));
    Horloge += 1;
    log->Ecrire("demain");
    EXPECT_EQ(Lignes(Archive(1)).first(), "sans date");
}

TEST_F(LogHorodatageTest, EchecReporteDansLeRapportSansInterrompre)
{
    Fichier = Dossier.path() + "/absent/import.log";
    std::unique_ptr<TZUBLogHorodatage> log;
    EXPECT_NO_THROW(log = Ouvrir());
    EXPECT_NO_THROW(log->Ecrire("perdu"));
    const QStringList rapport = Lignes(Dossier.path() + "/rapport.rpt");
    ASSERT_EQ(rapport.size(), 5);
    EXPECT_EQ(rapport[4].mid(24), "Erreur lors de l'écriture des logs du programme tests_core");
}

} // namespace
