// The reader engine run through a small subclass: passes, guards, progress
// and what becomes of the file at the end.

#include "AideTests.h"
#include "InterfaceScenario.h"
#include "TAttente.h"
#include "U_IntMelixImportation.h"
#include "U_ZUBFichier.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Records the texts the wait window shows.
class InterfaceTexte : public TInterfaceScenario {
public:
    QStringList Textes;
    int DernierePosition = 0;
    int Maximum = 0;
    void RafraichirAttente(TAttente& Attente) override
    {
        if (Textes.isEmpty() || Textes.last() != Attente.Texte())
            Textes << Attente.Texte();
        DernierePosition = Attente.Position();
        Maximum = Attente.ValeurMax();
    }
};

// A line "!..." fails; a line "+n" reads the n following lines itself.
class ImportationTest : public TImportation {
public:
    QStringList Lues;
    std::function<void(ImportationTest&)> Avant;
    std::function<void(ImportationTest&)> Controle;
    std::function<void()> Pendant; // at each record, before it is read
    bool FinPassee = false;

    using TImportation::ExtraireChamp;
    using TImportation::LignesFichier;
    void Refuser() { ImportNonAutorise = true; }

protected:
    void ControlerAvantLecture() override
    {
        if (Controle)
            Controle(*this);
    }
    void AvantLecture() override
    {
        if (Avant)
            Avant(*this);
    }
    void RecupererLigne(QString& Ligne) override
    {
        Lues << QStringLiteral("%1:%2").arg(QString::number(NumLgn), Ligne);
        if (Pendant)
            Pendant();
        if (Ligne.startsWith(u'!'))
            throw Exception(Ligne.mid(1).replace(u'|', QStringLiteral("\r\n")));
        if (Ligne.startsWith(u'+')) {
            QString suivante;
            for (int n = Ligne.mid(1).toInt(); n > 0 && LireLigne(suivante); --n)
                Lues << QStringLiteral("%1:(%2)").arg(QString::number(NumLgn), suivante);
        }
    }
    // As the accounting import's end pass: the collected errors go to the report.
    void ApresLecture() override
    {
        TImportation::ApresLecture();
        FinPassee = true;
        if (Erreurs())
            for (int i = 0; i < ListeErr.Count(); ++i)
                Erreurs()->Add(ListeErr[i]);
    }
};

struct Importation : ::testing::Test {
    QTemporaryDir dossier;
    InterfaceTexte* ui = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> garde;
    ImportationTest importation;
    TStringList rapport;
    QString fichier;

    void SetUp() override
    {
        auto i = std::make_unique<InterfaceTexte>();
        ui = i.get();
        garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(i));
        fichier = dossier.filePath("CABD01IN");
        importation.SetFichier(fichier);
    }
    void Ecrire(const QByteArray& octets) { ASSERT_TRUE(EcrireOctets(fichier, octets)); }
};

TEST_F(Importation, ProgressionParCentaineDeLignes)
{
    QByteArray octets;
    for (int i = 1; i <= 250; ++i)
        octets += "3\r\n";
    Ecrire(octets);
    importation.Executer();
    EXPECT_EQ(ui->NombreAttentes(), 1);
    EXPECT_EQ(ui->Textes.filter("Ligne"), (QStringList{"Ligne n°1 à 99", "Ligne n°100 à 199", "Ligne n°200 à 299"}));
    EXPECT_EQ(ui->DernierePosition, 300);
    EXPECT_EQ(importation.Lues.size(), 250);
}

TEST_F(Importation, FichierVideOuAbsent)
{
    Ecrire("");
    importation.SetErreurs(&rapport);
    rapport.Add("ancien");
    importation.Executer();
    EXPECT_EQ(ui->NombreAttentes(), 0);
    EXPECT_TRUE(QFile::exists(fichier)) << "an empty file is neither emptied nor deleted";
    EXPECT_EQ(rapport.ToStringList(), QStringList{"ancien"});

    importation.SetFichier(dossier.filePath("absent"));
    EXPECT_THROW(importation.Executer(), EInOutError);
}

TEST_F(Importation, LignesVidesEtLignesLuesParLeTraitement)
{
    Ecrire("1\r\n\r\n+2\r\n2a\r\n2b\r\n3\n");
    importation.Executer();
    EXPECT_EQ(importation.Lues, (QStringList{"1:1", "3:+2", "4:(2a)", "5:(2b)", "6:3"}));
    EXPECT_TRUE(importation.FinPassee);
}

// The file is read once, when the run starts: the first pass and the reading of the records see
// the same lines, cut at LF whatever precedes it, even when the file is replaced in between (as the
// splitter rewrites one, by renaming a new file over it).
TEST_F(Importation, FichierLuUneSeuleFois)
{
    Ecrire("1\r\n2\r\r\n\r\n3\r4\n5");
    QStringList premierePasse;
    importation.Avant = [&](ImportationTest& i) {
        for (const QString& ligne : i.LignesFichier()) premierePasse << ligne;
        const QString autre = dossier.filePath("autre");
        ASSERT_TRUE(EcrireOctets(autre, "changé\r\n"));
        ASSERT_TRUE(QFile::remove(fichier));
        ASSERT_TRUE(QFile::rename(autre, fichier));
    };
    importation.Executer();
    EXPECT_EQ(premierePasse, (QStringList{"1", "2", "", "3\r4", "5"}));
    EXPECT_EQ(importation.Lues, (QStringList{"1:1", "2:2", "4:3\r4", "5:5"}));
}

// A file changed in place after it was read, before the records or while a record reads its own
// following lines, ends the file's import: never a line refused for it, nor a line read as
// it now is.
TEST_F(Importation, FichierChangeSurPlaceArreteLaLecture)
{
    struct Cas {
        bool PendantLeRecord;
        QStringList Lues;
        const char* Ligne;
    };
    for (const Cas& c : {Cas{false, {}, "1"}, Cas{true, {"1:+2"}, "2"}}) {
        // The record's following lines lie beyond the block read again with its first one.
        Ecrire("+2\r\n" + QByteArray(300000, 'x') + "\r\n2b\r\n");
        {
            QFile ancien(fichier);
            ASSERT_TRUE(ancien.open(QIODevice::ReadWrite));
            ASSERT_TRUE(ancien.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
        }
        const auto changer = [this] { Ecrire("+2\r\n" + QByteArray(300000, 'y') + "\r\n2b\r\n"); };
        importation.Avant = [&](ImportationTest&) {
            if (!c.PendantLeRecord) changer();
        };
        importation.Pendant = [&] {
            if (c.PendantLeRecord) changer();
        };
        importation.Lues.clear();
        importation.FinPassee = false;
        rapport.Clear();
        importation.SetErreurs(&rapport);
        importation.Executer();
        EXPECT_EQ(importation.Lues, c.Lues);
        EXPECT_FALSE(importation.FinPassee);
        EXPECT_EQ(importation.Echec(),
                  QStringLiteral("Impossible de relire le fichier \"%1\" : le fichier a changé depuis qu'il a été lu ; relancez l'import")
                      .arg(fichier));
        // Told at the line that could not be read again, in one numbering.
        ASSERT_EQ(rapport.Count(), 1) << rapport.ToStringList().join(u'\n').toStdString();
        EXPECT_TRUE(rapport.ToStringList().constFirst().startsWith(QStringLiteral("ligne %1: Impossible de relire").arg(QString::fromLatin1(c.Ligne))))
            << rapport.ToStringList().join(u'\n').toStdString();
        ASSERT_TRUE(QFile::exists(fichier + ".ERR"));
        ASSERT_TRUE(QFile::remove(fichier + ".ERR"));
    }
}

// The progress runs to the file's count of lines as a text file's lines are counted (LF, CR LF
// and a lone CR each end one, a last line without end counts), though the records are cut at LF.
TEST_F(Importation, ProgressionJusquAuNombreDeLignesDuFichier)
{
    struct Cas { QByteArray Octets; int Lignes; };
    const Cas cas[] = {
        {"1\r\n2\r\n", 2}, {"1\n2", 2}, {"1\r\n\r\n3\r\n", 3}, {"1\r2\r3\n", 3},
        {"1\r\r\n2", 3}, {"1\r", 1}, {"\r\n", 1}, {"1\r\n2\r\r", 3},
    };
    for (const Cas& c : cas) {
        Ecrire(c.Octets);
        importation.Executer();
        EXPECT_EQ(ui->Maximum, c.Lignes) << c.Octets.toStdString();
        EXPECT_EQ(ui->Maximum, ZUBFichier::CompterNombreLignes(c.Octets)) << c.Octets.toStdString();
    }
}

// What becomes of the file at the end, by the report list, the errors and the flags.
TEST_F(Importation, SortDuFichierEnFinDeLecture)
{
    enum Sort { Renomme, Supprime, Vide, Inchange };
    struct Cas { bool Rapport; bool Erreur; bool RAZ; bool Effacement; Sort Attendu; int NbErreurs; };
    const Cas cas[] = {
        {true, true, true, false, Renomme, 1},
        {true, true, false, true, Renomme, 1},
        {false, true, true, false, Vide, 0},
        {true, false, true, false, Vide, 0},
        {true, false, true, true, Supprime, 0},
        {true, false, false, false, Inchange, 0},
    };
    const QByteArray contenu = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n!Compte absent\r\n8\r\n";
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.Rapport << c.Erreur << c.RAZ << c.Effacement);
        QFile::remove(fichier + ".ERR");
        Ecrire(c.Erreur ? contenu : QByteArray("1\r\n3\r\n"));
        rapport.Clear();
        importation.SetErreurs(c.Rapport ? &rapport : nullptr);
        importation.SetRAZ(c.RAZ);
        importation.SetEffacement(c.Effacement);
        importation.Executer();
        EXPECT_EQ(importation.NbLgnErreur(), c.NbErreurs);
        if (c.Rapport && c.Erreur) {
            EXPECT_EQ(rapport.ToStringList(), QStringList{"ligne 7: Compte absent"});
        }
        EXPECT_EQ(QFile::exists(fichier + ".ERR"), c.Attendu == Renomme);
        if (c.Attendu == Renomme) {
            EXPECT_EQ(LireOctets(fichier + ".ERR"), contenu);
        }
        EXPECT_EQ(QFile::exists(fichier), c.Attendu == Vide || c.Attendu == Inchange);
        if (c.Attendu == Vide) {
            EXPECT_EQ(LireOctets(fichier), QByteArray());
        }
        if (c.Attendu == Inchange) {
            EXPECT_EQ(LireOctets(fichier), "1\r\n3\r\n");
        }
    }
}

TEST_F(Importation, ErreurHorsLigneArreteLaLecture)
{
    Ecrire("1\r\n2\r\n");
    importation.SetErreurs(&rapport);
    importation.Avant = [](ImportationTest&) { throw Exception("Le fichier d'interface ne contient pas d'information dossier !"); };
    importation.Executer();
    EXPECT_TRUE(importation.Lues.isEmpty());
    EXPECT_FALSE(importation.FinPassee);
    EXPECT_EQ(rapport.ToStringList(),
              QStringList{"ligne 0: Le fichier d'interface ne contient pas d'information dossier !"});
    EXPECT_TRUE(QFile::exists(fichier + ".ERR"));

    // Deleting the movements needs an open dossier.
    Ecrire("1\r\n");
    importation.Avant = nullptr;
    importation.SetEffacementMouvements(true);
    importation.Executer();
    ASSERT_EQ(rapport.Count(), 1);
    EXPECT_TRUE(rapport[0].contains("Suppression des mouvements N et N+1 impossible"));
}

// A reading ended by an error outside a line keeps the file as ".ERR" also without a report
// list: emptied or deleted, the lines not read would be lost.
TEST_F(Importation, ErreurHorsLigneSansRapportGardeLeFichier)
{
    for (const bool effacement : {false, true}) {
        SCOPED_TRACE(effacement);
        QFile::remove(fichier + ".ERR");
        Ecrire("1\r\n2\r\n");
        importation.SetErreurs(nullptr);
        importation.SetEffacement(effacement);
        importation.Avant = [](ImportationTest&) { throw Exception("panne"); };
        importation.Executer();
        EXPECT_EQ(LireOctets(fichier + ".ERR"), "1\r\n2\r\n");
        EXPECT_FALSE(QFile::exists(fichier));
    }
}

TEST_F(Importation, FichierRefuseParLaPremierePasse)
{
    Ecrire("6\r\n2\r\n");
    importation.SetErreurs(&rapport);
    importation.Avant = [](ImportationTest& i) { i.Refuser(); };
    importation.Executer();
    EXPECT_TRUE(importation.Lues.isEmpty());
    EXPECT_EQ(LireOctets(fichier), "6\r\n2\r\n");
}

TEST_F(Importation, RapportSurUneLigneEtRAZErreurs)
{
    Ecrire("!premiere|seconde\r\n");
    rapport.Add("ligne d'un autre fichier");
    importation.SetErreurs(&rapport);
    importation.SetRAZErreurs(false);
    importation.Executer();
    EXPECT_EQ(rapport.ToStringList(),
              (QStringList{"ligne d'un autre fichier", "ligne 1: premiere;seconde"}));
}

class DossierOuvert : public IDossierCourant {
public:
    QStringList Appels;
    QString CodeDossier() override { return "D01"; }
    void InitialiserDossier(const QString& Code) override { Appels << "InitialiserDossier " + Code; }
    int SupprimerMouvementsNNp1() override
    {
        Appels << "SupprimerMouvementsNNp1";
        return 3;
    }
};

TEST_F(Importation, DossierOuvertRechargeEtMouvementsSupprimes)
{
    DossierOuvert dos;
    Ecrire("1\r\n");
    importation.SetDossierCourant(&dos);
    importation.SetEffacementMouvements(true);
    importation.Avant = [&dos](ImportationTest&) { dos.Appels << "AvantLecture"; };
    TStringList rapport;
    importation.SetErreurs(&rapport);
    importation.Executer();
    EXPECT_EQ(dos.Appels, (QStringList{"SupprimerMouvementsNNp1", "AvantLecture", "InitialiserDossier D01"}));
    // The report says how many lines went, for the runs where nobody saw the question.
    EXPECT_EQ(rapport.ToStringList(),
              QStringList{"Suppression des mouvements N et N+1 avant l'import : 3 ligne(s) d'écriture supprimée(s)"});
}

// A refused file (no right, another user connected) deletes nothing: the checks come first.
TEST_F(Importation, RefusAvantToutesSuppressions)
{
    DossierOuvert dos;
    Ecrire("1\r\n");
    importation.SetDossierCourant(&dos);
    importation.SetEffacementMouvements(true);
    importation.Controle = [&dos](ImportationTest& i) {
        dos.Appels << "Controle";
        i.Refuser();
    };
    importation.Avant = [&dos](ImportationTest&) { dos.Appels << "AvantLecture"; };
    importation.Executer();
    EXPECT_EQ(dos.Appels, QStringList{"Controle"});
    EXPECT_EQ(LireOctets(fichier), QByteArray("1\r\n")) << "a refused file stays untouched";
}

TEST_F(Importation, ExtraireChampParDisposition)
{
    const QString ligne = "7AC  Achats" + QString(30 - 6, u' ') + "1";
    QString v;
    importation.ExtraireChamp(ligne, "INJ_NOM", v, true, "COMPTA_ENREG_TYPE_7");
    EXPECT_EQ(v, "Achats");
    importation.ExtraireChamp(ligne, "INJ_NAT", v, true, "COMPTA_ENREG_TYPE_7");
    EXPECT_EQ(v, "1");
    importation.ExtraireChamp(ligne, "INJ_NOM", v, true, "COMPTA_ENREG_TYPE_Z");
    EXPECT_EQ(v, "");
    importation.ExtraireChamp(ligne, "INT_JAL", v, true, "COMPTA_ENREG_TYPE_7");
    EXPECT_EQ(v, "");
}

} // namespace
