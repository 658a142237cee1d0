// The workstation configuration without windows, on a temporary registry root: the list
// operations, the default-parameter file, the rules of the fields and the copy of a reference
// environment's folders.
#include "ContexteCabinet.h"

#include "Registre.h"
#include "U_ConfigRep.h"
#include "U_ConfigurationListe.h"
#include "U_ConfigurationRegles.h"
#include "U_CopieRepConfig.h"
#include "U_EnvironnementZUB.h"
#include "U_TestServeurSQL.h"
#include "U_ZUBGestionBdd.h"
#include "SchemasMySQLFactices.h"
#include "UqaClientFactice.h"
#include "communs/DossierTest.h"

#include <QDirIterator>
#include <QFile>

#include <unistd.h>

namespace {

// Fixture for the tests below. Its helpers write environments and files, and read labels back
// through the environment list, so a test compares what was stored rather than the objects it
// filled itself.
class Configuration : public ContexteCabinet {
protected:
    void TearDown() override
    {
        // Released before the base class takes its context down, so that the environment list held
        // by this instance does not outlive the test that filled it.
        TEnvironnementZUB::LibererInstance();
        ContexteCabinet::TearDown();
    }

    // Stores one environment under the given number. The number is not checked against the list,
    // which lets a test leave gaps on purpose, as with 3 after 0 and 1.
    static void Creer(int Numero, const QString& Libelle, const QString& Commun = QStringLiteral("C:\\Commun"))
    {
        TConfigRep config;
        config.NumConfig = Numero;
        // Runs before the label and the commons folder are set, so that these two values are the
        // ones saved and the other fields keep what the initialisation gives.
        config.Initialiser();
        config.Libelle = Libelle;
        config.WinCommun = Commun;
        config.Enregistrer(true, true);
    }

    // Labels in the order of the environment list. The comparisons rely on that order, and the
    // first test also takes the size of the result as the next free number.
    static QStringList Libelles()
    {
        QStringList libelles;
        for (const TZUBEnvironnement& e : TEnvironnementZUB::ObtenirInstance().ListeEnvironnements())
            libelles << e.Libelle;
        return libelles;
    }

    // Creates the missing parent folders, then replaces the whole content of the file, since
    // WriteOnly truncates. A failed ASSERT_TRUE leaves this helper only: the calling test is
    // marked as failed but goes on.
    static void Ecrire(const QString& Chemin, const QByteArray& Contenu)
    {
        QDir().mkpath(QFileInfo(Chemin).path());
        QFile fichier(Chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(Contenu);
    }
};

TEST_F(Configuration, AjoutSuppressionAvecRenumerotationEtSectionActive)
{
    // The size is read before each addition, so the five labels get the numbers 0 to 4 without a
    // gap.
    for (const char* nom : {"Zéro", "Un", "Deux", "Trois", "Quatre"})
        Creer(static_cast<int>(Libelles().size()), QString::fromUtf8(nom));
    ActiverEnvironnement(0);
    // Removing number 2 moves "Trois" from 3 to 2 and "Quatre" from 4 to 3. The order of the
    // labels is kept and key 4, the last one, has to disappear.
    ConfigurationListe::SupprimerEnvironnement(2);
    EXPECT_EQ(Libelles(), (QStringList{QStringLiteral("Zéro"), QStringLiteral("Un"), QStringLiteral("Trois"), QStringLiteral("Quatre")}));
    EXPECT_FALSE(EnvironnementZUBUtils::ExisteCleEnvDansBDR(4));

    // A new environment under its data root; the source of local updates gives its transfer folder.
    TConfigRep source;
    source.NumConfig = 1;
    // The stored environment is read first, so that saving it again changes the two transfer
    // settings and keeps its other fields.
    source.Lire();
    source.WinConfigMaj = true;
    source.WinTransfert = QStringLiteral("10.0.0.1:8080");
    source.Enregistrer(true, false);
    // Number 4 is free again, as the four remaining environments hold 0 to 3. The folders checked
    // below are derived from the last argument: "D:\Suite" gives "D:\Suite\Commun", for example.
    TConfigRep nouvelle = ConfigurationListe::NouvelleConfiguration(4, QStringLiteral("Cinq"), QString(), QStringLiteral("D:\\Suite"));
    nouvelle.Enregistrer(true, true);
    // A fresh object is filled from the registry, so the checks bear on what was saved and not on
    // what "nouvelle" holds in memory.
    TConfigRep relue;
    relue.NumConfig = 4;
    relue.Lire();
    EXPECT_EQ(relue.Libelle, QStringLiteral("Cinq"));
    EXPECT_EQ(relue.WinCommun, QStringLiteral("D:\\Suite\\Commun"));
    EXPECT_EQ(relue.WinImages, QStringLiteral("D:\\Suite\\Etats\\Bmp"));
    EXPECT_EQ(relue.ImageFond, QStringLiteral("D:\\Suite\\Etats\\Bmp\\orvane.jpg"));
    EXPECT_EQ(relue.WinTransfert, QStringLiteral("10.0.0.1:8080"));

    // The active section stays the environment made active.
    TConfigRep active;
    // Number -1 stands for the active section. It was filled from environment 0 before the
    // deletion and the addition, and neither may alter it.
    active.NumConfig = -1;
    active.Lire();
    EXPECT_EQ(active.Libelle, QStringLiteral("Zéro"));
}

TEST_F(Configuration, LeParametrageParDefautAllerRetourGardeLesAccentsEtUneLigneIllisibleNeChangeRien)
{
    Creer(0, QStringLiteral("Comptabilité générale"), QStringLiteral("C:\\Données\\Commun"));
    Creer(1, QStringLiteral("Paie"));
    Creer(3, QStringLiteral("Isolé"));
    ActiverEnvironnement(0);
    const QString fichier = ConfigurationListe::EcrireParametrageDefaut(Commun);
    QFile lu(fichier);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    const QByteArray contenu = lu.readAll();
    // Closed here because the same file is taken back below and then rewritten with one more line.
    lu.close();
    // The active section, then 0 and 1: number 3 is beyond the first missing one.
    EXPECT_EQ(contenu.count("\r\n"), 3);
    // The file holds one byte for each "é", as in Latin-1, where UTF-8 would give two. In this
    // literal the character after each \xE9 must not be a hexadecimal digit, or the compiler would
    // read it as part of the escape.
    EXPECT_TRUE(contenu.contains("Comptabilit\xE9 g\xE9n\xE9rale"));
    EXPECT_TRUE(contenu.startsWith("-1;"));

    // Changes after the file was written are undone by taking it back.
    ConfigurationListe::SupprimerEnvironnement(1);
    // After the deletion and this addition the list differs from the file both ways: "Paie" is
    // gone and "Ajouté" is new. Taking the file back must restore the first and drop the second;
    // "Isolé", which the file does not hold, is not listed either.
    Creer(5, QStringLiteral("Ajouté"));
    ConfigurationListe::ReprendreParametrageDefaut(fichier);
    EXPECT_EQ(Libelles(), (QStringList{QStringLiteral("Comptabilité générale"), QStringLiteral("Paie")}));
    TConfigRep zero;
    zero.NumConfig = 0;
    zero.Lire();
    EXPECT_EQ(zero.WinCommun, QStringLiteral("C:\\Données\\Commun"));

    // One line that cannot be read: the file is refused, naming the line, and nothing is lost.
    Ecrire(fichier, contenu + "abc;C:\\Perdu\r\n");
    try {
        ConfigurationListe::ReprendreParametrageDefaut(fichier);
        // Records the failure without leaving the test, so the list is still checked after the
        // block.
        ADD_FAILURE() << "fichier accepté";
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("la ligne 4"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(fichier));
    }
    EXPECT_EQ(Libelles(), (QStringList{QStringLiteral("Comptabilité générale"), QStringLiteral("Paie")}));
}

TEST_F(Configuration, ReglesDesChamps)
{
    // One text and the expected verdict. Transfert is handed to CheminValide, because the same
    // text can be right for a transfer folder and wrong for any other.
    struct Cas {
        QString Texte;
        bool Transfert;
        bool Valide;
    };
    // Accepted are a drive letter, alone or followed by a path, a network path with both server
    // and share, and a path starting with "/". An address with a numeric port passes for a
    // transfer folder only. An empty text passes too: whether a field must be filled is decided by
    // ChampsObligatoiresRemplis.
    const QList<Cas> chemins = {{QStringLiteral("C:\\Suite"), false, true},
                                {QStringLiteral("d:"), false, true},
                                {QStringLiteral("\\\\serveur\\partage\\Commun"), false, true},
                                {QStringLiteral("/srv/melix/commun"), false, true},
                                {QStringLiteral("Donnees"), false, false},
                                {QStringLiteral("\\\\serveur"), false, false},
                                {QStringLiteral("192.168.1.10:8080"), true, true},
                                {QStringLiteral("192.168.1.10:8080"), false, false},
                                {QStringLiteral("serveur:abc"), true, false},
                                {QString(), false, true}};
    for (const Cas& c : chemins)
        EXPECT_EQ(ConfigurationRegles::CheminValide(c.Texte, c.Transfert), c.Valide) << c.Texte.toStdString();

    TSaisieConfiguration saisie;
    saisie.RepCommuns = QStringLiteral("C:\\Commun");
    saisie.RepCompta = QStringLiteral("C:\\Donnees");
    // The programs folder is still missing here. Passing true as the second argument lifts that
    // requirement; with false, the field has to be filled first.
    EXPECT_FALSE(ConfigurationRegles::ChampsObligatoiresRemplis(saisie, false));
    EXPECT_TRUE(ConfigurationRegles::ChampsObligatoiresRemplis(saisie, true));
    saisie.RepSpecProgrammes = QStringLiteral("/opt/suite");
    EXPECT_TRUE(ConfigurationRegles::ChampsObligatoiresRemplis(saisie, false));
    // Blanks count as an empty field, so the form is incomplete again although the other two
    // folders are filled.
    saisie.RepCompta = QStringLiteral("  ");
    EXPECT_FALSE(ConfigurationRegles::ChampsObligatoiresRemplis(saisie, false));

    // Local disks and network file systems (statfs types): ext4, tmpfs, btrfs; NFS, CIFS, SMB2, FUSE.
    for (unsigned long local : {0xEF53UL, 0x01021994UL, 0x9123683EUL})
        EXPECT_TRUE(ConfigurationRegles::TypeSystemeFichiersLocal(local));
    for (unsigned long distant : {0x6969UL, 0xFF534D42UL, 0xFE534D42UL, 0x65735546UL})
        EXPECT_FALSE(ConfigurationRegles::TypeSystemeFichiersLocal(distant));
    // Neither this folder nor its parents exist yet, and an answer is still expected. The check
    // also supposes that the temporary root lies on a local disk.
    EXPECT_TRUE(ConfigurationRegles::EstDisqueLocal(Racine.filePath(QStringLiteral("pas/encore/cree"))));
    EXPECT_FALSE(ConfigurationRegles::EstDisqueLocal(QStringLiteral("\\\\inconnu\\partage\\Temp")));

    // The first argument is the server of the commons, the second that of the "dossiers". The
    // message names the one left out, and a single space counts as left out.
    EXPECT_EQ(ConfigurationRegles::ControlerPaireServeurs(QStringLiteral("srv"), QStringLiteral(" ")),
              QStringLiteral("Le Serveur SQL des dossiers n'est pas renseigné !"));
    EXPECT_EQ(ConfigurationRegles::ControlerPaireServeurs(QString(), QStringLiteral("srv")),
              QStringLiteral("Le Serveur SQL des communs n'est pas renseigné !"));
    EXPECT_TRUE(ConfigurationRegles::ControlerPaireServeurs(QStringLiteral("a"), QStringLiteral("b")).isEmpty());
    // The loopback test ignores case and an optional port.
    for (const char* boucle : {"LOCALHOST:3306", "127.0.0.1", "localhost"})
        EXPECT_TRUE(ConfigurationRegles::EstBoucleLocale(QString::fromLatin1(boucle)));
    EXPECT_FALSE(ConfigurationRegles::EstBoucleLocale(QStringLiteral("db1:3306")));

    // A server without a base name is refused. With both empty, the last argument decides: true
    // makes the parameters compulsory, false lets them stay empty.
    EXPECT_EQ(ConfigurationRegles::ControlerParametresGED(QStringLiteral("srv"), QString(), false),
              QStringLiteral("Le nom de la base UQAClient/G.E.D n'est pas renseigné !"));
    EXPECT_FALSE(ConfigurationRegles::ControlerParametresGED(QString(), QString(), true).isEmpty());
    EXPECT_TRUE(ConfigurationRegles::ControlerParametresGED(QString(), QString(), false).isEmpty());

    const QStringList liste{QStringLiteral("Production"), QStringLiteral("écoles")};
    EXPECT_EQ(ConfigurationRegles::ControlerNomEnvironnement(QStringLiteral("production"), liste),
              QStringLiteral("Cet environnement existe déjà !"));
    // "ECOLES" is taken as a duplicate of "écoles": the comparison ignores accents as well as
    // case.
    EXPECT_EQ(ConfigurationRegles::ControlerNomEnvironnement(QStringLiteral("ECOLES"), liste),
              QStringLiteral("Cet environnement existe déjà !"));
    EXPECT_TRUE(ConfigurationRegles::ControlerNomEnvironnement(QStringLiteral("Essai*"), liste).contains(QStringLiteral("\"*\"")));
    EXPECT_TRUE(ConfigurationRegles::ControlerNomEnvironnement(QString(), liste).contains(QStringLiteral("vide")));
    EXPECT_TRUE(ConfigurationRegles::ControlerNomEnvironnement(QStringLiteral("  "), liste).isEmpty());

    // The Tester buttons and the server pairs.
    EXPECT_FALSE(ConfigurationRegles::TesterActif(QStringLiteral(" db1:3306 "), QStringLiteral("DB1:3306")));
    EXPECT_TRUE(ConfigurationRegles::TesterActif(QStringLiteral("db2"), QStringLiteral("DB1:3306")));
    // Only the host is compared: 3307 against no port at all still gives the same server. The next
    // line shows the port assumed when the text has none.
    EXPECT_TRUE(ConfigurationRegles::MemeServeur(QStringLiteral("DB1:3307"), QStringLiteral("db1")));
    EXPECT_EQ(ConfigurationRegles::Port(QStringLiteral("db1")), QStringLiteral("3306"));
}

TEST_F(Configuration, LaRacineDesDonneesRemplaceLAncienneEtRemplitLesChampsVides)
{
    TSaisieConfiguration saisie;
    // The three fields under the old root are written with different case on purpose: each must
    // still be recognised as lying under "C:\Ancien\".
    saisie.RepCommuns = QStringLiteral("c:\\ancien\\Commun");
    saisie.RepCompta = QStringLiteral("C:\\Ancien\\Donnees");
    saisie.FondEcran = QStringLiteral("C:\\Ailleurs\\fond.jpg");
    saisie.RepProgrammes = QStringLiteral("C:\\ANCIEN\\Programme");
    // The root is the commons folder without its last part; it keeps its final separator and the
    // case in which it was typed.
    EXPECT_EQ(ConfigurationRegles::CalculerRacineDonnees(saisie.RepCommuns), QStringLiteral("c:\\ancien\\"));
    // The new root is given without its final separator, which is added. A field under the old
    // root keeps its tail, "C:\ANCIEN\Programme" becoming "D:\Nouveau\Programme". The empty
    // payroll and images fields get their usual subfolder, and the picture, stored outside the old
    // root, is left alone.
    ConfigurationRegles::PropagerRacineDonnees(saisie, QStringLiteral("C:\\Ancien\\"), QStringLiteral("D:\\Nouveau"), false);
    EXPECT_EQ(saisie.RepRacineDonnees, QStringLiteral("D:\\Nouveau\\"));
    EXPECT_EQ(saisie.RepCommuns, QStringLiteral("D:\\Nouveau\\Commun"));
    EXPECT_EQ(saisie.RepCompta, QStringLiteral("D:\\Nouveau\\Donnees"));
    EXPECT_EQ(saisie.RepPaie, QStringLiteral("D:\\Nouveau\\Paie"));
    EXPECT_EQ(saisie.RepImages, QStringLiteral("D:\\Nouveau\\Etats\\Bmp"));
    EXPECT_EQ(saisie.FondEcran, QStringLiteral("C:\\Ailleurs\\fond.jpg"));
    EXPECT_EQ(saisie.RepProgrammes, QStringLiteral("D:\\Nouveau\\Programme"));
    TSaisieConfiguration vide;
    // With no old root and no field filled, every folder checked comes from the new root, and the
    // separator follows the style of that root.
    ConfigurationRegles::PropagerRacineDonnees(vide, QString(), QStringLiteral("/home/jean/melix/"), false);
    EXPECT_EQ(vide.RepProgrammes, QStringLiteral("/home/jean/melix/Programme"));
    // A folder of this workstation given without its last "/" gets "/", never "\\".
    TSaisieConfiguration poste;
    ConfigurationRegles::PropagerRacineDonnees(poste, QString(), QStringLiteral("/home/jean/nulle-part"), false);
    EXPECT_EQ(poste.RepRacineDonnees, QStringLiteral("/home/jean/nulle-part/"));
    EXPECT_EQ(poste.RepProgrammes, QStringLiteral("/home/jean/nulle-part/Programme"));
    EXPECT_EQ(poste.RepImages, QStringLiteral("/home/jean/nulle-part/Etats/Bmp"));
    // The background picture receives the images folder with its final "/" and no file name.
    EXPECT_EQ(poste.FondEcran, QStringLiteral("/home/jean/nulle-part/Etats/Bmp/"));
}

// The folders given must be a firm's: what is missing is said, with the folder.
TEST_F(Configuration, LesRepertoiresDonnesSontCeuxDUnCabinet)
{
    const QString racine = Racine.filePath(QStringLiteral("cabinet"));
    // Each folder stands for one situation: a programs folder with its "Base", a commons folder
    // with its database, a folder with an unrelated file, and two empty ones.
    Ecrire(racine + QStringLiteral("/Programme/Base/TEMP.DB"), "t");
    Ecrire(racine + QStringLiteral("/Commun/C_COMMUN.MDB"), "c");
    Ecrire(racine + QStringLiteral("/Autre/note.txt"), "n");
    QDir().mkpath(racine + QStringLiteral("/Donnees"));
    QDir().mkpath(racine + QStringLiteral("/Vide"));
    using N = ConfigurationRegles::TRepertoireCabinet;
    struct TCas {
        N Nature;
        QString Chemin;
        bool SurFichiers;
        const char* Attendu; // in the message; empty when the folder passes
    };
    // An empty commons folder passes, whereas one holding other files without C_COMMUN.MDB is
    // refused. The same folder passes when SurFichiers is false, but it must exist even then. The
    // "Q:" path passes although no such folder exists here.
    const TCas cas[] = {
        {N::Programmes, racine + QStringLiteral("/Programme"), true, ""},
        {N::Communs, racine + QStringLiteral("/Commun"), true, ""},
        {N::Compta, racine + QStringLiteral("/Donnees"), true, ""},
        {N::Communs, racine + QStringLiteral("/Vide"), true, ""},
        {N::Communs, QStringLiteral("Q:\\Ailleurs\\Commun"), true, ""},
        {N::Communs, racine + QStringLiteral("/Autre"), false, ""},
        {N::Compta, racine + QStringLiteral("/nulle-part"), true, "n'existe pas"},
        {N::Communs, racine + QStringLiteral("/nulle-part"), false, "n'existe pas"},
        {N::Programmes, racine + QStringLiteral("/Donnees"), true, "ne contient pas le répertoire \"Base\""},
        {N::Communs, racine + QStringLiteral("/Autre"), true, "(fichier \"C_COMMUN.MDB\")"},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Chemin.toStdString());
        const QString message = ConfigurationRegles::ControlerRepertoireCabinet(c.Nature, QStringLiteral("des essais"), c.Chemin,
                                                                                c.SurFichiers);
        // An expected text whose first character is the terminating zero is empty: the folder must
        // pass without a message.
        if (*c.Attendu == 0) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            continue;
        }
        // The second argument of the call, "des essais", is set into the sentence after "Le
        // répertoire", and the path is quoted as it was given.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Le répertoire des essais \"%1\"").arg(c.Chemin))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.Attendu))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Indiquez les répertoires d'un cabinet existant"))) << message.toStdString();
    }
}

TEST_F(Configuration, UnNouveauDossierDesCommunsEstAlimenteDepuisLeModeleBase)
{
    const QString programmes = Racine.filePath(QStringLiteral("Exe"));
    Ecrire(programmes + QStringLiteral("/Base/prod_commun.ini"), "DB_C_COMMUN.STRUCT\r\n");
    Ecrire(programmes + QStringLiteral("/Base/C_COMMUN.MDB"), "modele");
    // A file in a subfolder of the model, there to show that the copy does not go down into
    // subfolders.
    Ecrire(programmes + QStringLiteral("/Base/anciennes/DB_C_COMMUN.STRUCT"), "ancienne");
    Ecrire(Commun + QStringLiteral("/CacheRUBRIQUE.ZUB"), "cache");
    const QString nouveau = Racine.filePath(QStringLiteral("Nouveau/Commun"));
    // The target and its parent do not exist yet, so the call has to create them. The model files
    // come from "Base" under the programs folder and the cache file from the present commons
    // folder; an empty result means nothing to report.
    EXPECT_TRUE(ConfigurationListe::PreparerCommuns(nouveau, programmes, Commun, true).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(nouveau + QStringLiteral("/prod_commun.ini")));
    EXPECT_TRUE(QFileInfo::exists(nouveau + QStringLiteral("/CacheRUBRIQUE.ZUB")));
    QFile base(nouveau + QStringLiteral("/C_COMMUN.MDB"));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    EXPECT_EQ(base.readAll(), QByteArray("modele"));
    // Files only: no folder the user did not ask for.
    EXPECT_TRUE(QDir(nouveau).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // A commons folder holding a file is neither seeded nor overwritten.
    const QString plein = Racine.filePath(QStringLiteral("Plein"));
    Ecrire(plein + QStringLiteral("/garde.txt"), "x");
    ConfigurationListe::PreparerCommuns(plein, programmes, Commun, true);
    EXPECT_FALSE(QFileInfo::exists(plein + QStringLiteral("/prod_commun.ini")));
    // A folder that does not exist counts as one without files.
    EXPECT_TRUE(ConfigurationListe::RepertoireSansFichier(Racine.filePath(QStringLiteral("Absent"))));
}

TEST_F(Configuration, CopieParManifesteAvecUnEchecEtManifesteVide)
{
    const QString reference = Racine.filePath(QStringLiteral("Reference"));
    // The manifest mixes the cases: the files of the top folder, a blank line to skip, a whole
    // subfolder, one file in a subfolder and a file that does not exist. Its backslashes have to
    // be turned into the separators of this system.
    Ecrire(reference + QStringLiteral("/Exe/livraison.zub"), "*\r\n\r\nBase\\*\r\nAide\\guide.pdf\r\nManquant.dll\r\n");
    Ecrire(reference + QStringLiteral("/Exe/programme.bin"), "p");
    Ecrire(reference + QStringLiteral("/Exe/Base/a.STRUCT"), "a");
    Ecrire(reference + QStringLiteral("/Exe/Base/b.STRUCT"), "b");
    Ecrire(reference + QStringLiteral("/Exe/Aide/guide.pdf"), "g");
    Ecrire(reference + QStringLiteral("/Etats/livraison.zub"), "");

    TCopieRepConfig copie;
    copie.RepProgrammeDefaut = reference + QStringLiteral("/Exe");
    copie.RepEtatsDefaut = reference + QStringLiteral("/Etats");
    copie.RepProgrammeDest = Racine.filePath(QStringLiteral("Dest/Exe"));
    copie.RepEtatsDest = Racine.filePath(QStringLiteral("Dest/Etats"));
    copie.CopierProgrammes = true;
    copie.CopierEtats = true;
    // An empty templates manifest is enough for the reference to be usable.
    EXPECT_TRUE(copie.ReferenceUtilisable());
    // "*" one step; "Base" two files in one folder; two entries naming files; the empty manifest nothing.
    EXPECT_EQ(copie.Compter(), 5);
    EXPECT_EQ(copie.PasProgrammes(), 2);
    EXPECT_EQ(copie.PasEtats(), 1);
    int position = 0;
    // Adds up the steps reported during the copy, to be compared with the total announced by
    // Compter.
    copie.Avancer = [&](int Pas) { position += Pas; };
    const QStringList echecs = copie.Copier();
    ASSERT_EQ(echecs.size(), 1);
    EXPECT_TRUE(echecs[0].contains(QStringLiteral("Manquant.dll"))) << echecs[0].toStdString();
    // The missing file advances the position like the others: 1 for "*", 2 for "Base", 1 for the
    // guide and 1 for the failure make 5, so the progress reaches its end.
    EXPECT_EQ(position, 5);
    // Inside this loop "copie" is a path and hides the copy object of the same name. The manifest
    // itself is among the files copied.
    for (const char* copie : {"Dest/Exe/programme.bin", "Dest/Exe/Base/b.STRUCT", "Dest/Exe/Aide/guide.pdf", "Dest/Exe/livraison.zub"})
        EXPECT_TRUE(QFileInfo::exists(Racine.filePath(QString::fromLatin1(copie)))) << copie;
    // The percentage is rounded, not cut: 2 of 3 is 66.67 and shows 67%. A total of zero gives 0%
    // instead of a division by zero.
    EXPECT_EQ(TCopieRepConfig::TexteProgression(2, 3), QStringLiteral("67%"));
    EXPECT_EQ(TCopieRepConfig::TexteProgression(0, 0), QStringLiteral("0%"));

    // A reference without a templates manifest cannot serve.
    QFile::remove(reference + QStringLiteral("/Etats/livraison.zub"));
    EXPECT_FALSE(copie.ReferenceUtilisable());
}

TEST_F(Configuration, TesterLeServeurDesCommunsCreeLeCompteSystemeEtProdCommunUneSeuleFois)
{
    EXIGER_SERVEUR_MARIADB();
    const QString serveur = VariableTest("MELIX_TEST_MYSQL_HOST") + u':' + VariableTest("MELIX_TEST_MYSQL_PORT");
    // Opens a new connection with the administration account at each call; it serves to prepare
    // the server and to put it back in order at the end.
    const auto racine = [&] {
        return ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"), VariableTest("MELIX_TEST_MYSQL_PORT"),
                                             VariableTest("MELIX_TEST_MYSQL_USER"), VariableTest("MELIX_TEST_MYSQL_PASSWORD"),
                                             QString(), QString(), true);
    };
    // The first test of the server must find no schema, so any existing prod_commun is dropped.
    // The variables must therefore point to a server whose prod_commun can be lost.
    racine()->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS prod_commun"));
    // The model folder "Base" of the programs folder, as delivered.
    const QString programmes = Racine.filePath(QStringLiteral("Exe"));
    QDir().mkpath(programmes + QStringLiteral("/Base"));
    for (QDirIterator i(RepBase(), QDir::Files); i.hasNext();) {
        i.next();
        QFile::copy(i.filePath(), programmes + QStringLiteral("/Base/") + i.fileName());
    }
    TCollaborateurFactice administrateur;
    administrateur.Collaborateur.Code = QStringLiteral("ADMIN");
    administrateur.MotDePasse = QStringLiteral("admin");
    // The process number in the login keeps two runs on the same server from using the same
    // account.
    Module->Login = QStringLiteral("zubsys_%1").arg(getpid());
    Module->MotDePasse = QStringLiteral("Syst3me!");
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    plateforme->AjouterServeur({serveur, VariableTest("MELIX_TEST_MYSQL_USER"), VariableTest("MELIX_TEST_MYSQL_PASSWORD"), true});
    plateforme->Plateforme().Collaborateurs << administrateur;
    plateforme->Plateforme().CollaborateurFenetre = QStringLiteral("ADMIN");
    plateforme->Plateforme().ServeurFenetreMaintenance = serveur;
    // The fake platform is fully set up before this point, because the pointer is empty once
    // moved.
    DefinirBibliothequeUqaClient(std::move(plateforme));
    InstallerSchemasFactices();

    TDemandeTestServeur demande;
    // The tested server is given without its port and must come back as host and port. The other
    // server is the same one in capitals, so it has to be reported as updated too.
    demande.ServeurTeste = VariableTest("MELIX_TEST_MYSQL_HOST");
    demande.AutreServeur = serveur.toUpper();
    demande.UqaServeur = QStringLiteral("srv-uqa");
    demande.UqaBase = QStringLiteral("uqa");
    demande.RepProgrammes = programmes;
    // The answer to the dialogue is queued before the call that opens it.
    Scenario->Repondre(mrOk);
    const TResultatTestServeur premier = TestServeurSQL::Tester(demande);
    ASSERT_TRUE(premier.Reussi) << Scenario->Dialogues().last().Message.toStdString();
    EXPECT_EQ(premier.ServeurTeste, serveur);
    EXPECT_TRUE(premier.AutreMisAJour);

    // The system account can log in and sees the commons schema built from the structure files.
    const auto systeme = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"),
                                                       VariableTest("MELIX_TEST_MYSQL_PORT"), Module->Login, Module->MotDePasse,
                                                       QString(), QString(), true);
    TStringList tables;
    EXPECT_GT(systeme->Executer(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = 'prod_commun'"),
                                tables),
              5);
    // A marker table: if the second test rebuilt the schema, it would be gone. Creating it also
    // shows that the system account may write there.
    systeme->Moteur()->EnvoyerRequete(QStringLiteral("CREATE TABLE prod_commun.MARQUE_TEST (N INT)"));

    // A second test leaves the existing schema as it is.
    Scenario->Repondre(mrOk);
    ASSERT_TRUE(TestServeurSQL::Tester(demande).Reussi);
    TStringList marque;
    EXPECT_EQ(systeme->Executer(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = 'prod_commun' "
                                               "AND TABLE_NAME = 'MARQUE_TEST'"),
                                marque),
              1);

    // A maintenance window whose server does not answer ends at the first failure without a
    // display, and says so.
    TDemandeTestServeur dossiers = demande;
    dossiers.Dossiers = true;
    auto injoignable = std::make_unique<TBibliothequeUqaClientFactice>();
    injoignable->Plateforme().Collaborateurs << administrateur;
    injoignable->Plateforme().CollaborateurFenetre = QStringLiteral("ADMIN");
    // This address was not added to the servers of the fake platform, unlike the one used above.
    injoignable->Plateforme().ServeurFenetreMaintenance = QStringLiteral("ailleurs:3306");
    DefinirBibliothequeUqaClient(std::move(injoignable));
    Scenario->Repondre(mrOk).Repondre(mrOk);
    EXPECT_FALSE(TestServeurSQL::Tester(dossiers).Reussi);
    EXPECT_TRUE(Scenario->Dialogues().last().Message.contains(QStringLiteral("ailleurs:3306")));

    // Without the platform the answer is the platform's absence; without a model, nothing is asked.
    DefinirBibliothequeUqaClient(nullptr);
    // No "Base" exists under this folder. The missing model is reported although the platform is
    // absent as well, which shows that the model is checked first; "dossiers" still has its model
    // and gets as far as the platform.
    demande.RepProgrammes = Racine.filePath(QStringLiteral("SansModele"));
    Scenario->Repondre(mrOk);
    EXPECT_FALSE(TestServeurSQL::Tester(demande).Reussi);
    EXPECT_TRUE(Scenario->Dialogues().last().Message.startsWith(QStringLiteral("Initialisation du serveur SQL des communs impossible")));
    Scenario->Repondre(mrOk);
    EXPECT_FALSE(TestServeurSQL::Tester(dossiers).Reussi);
    EXPECT_EQ(Scenario->Dialogues().last().Message, QStringLiteral("Impossible de dialoguer avec UQAClient !"));
    // Reached only if no ASSERT above ended the test. A prod_commun left by an interrupted run is
    // dropped at the start of the next one.
    racine()->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE prod_commun"));
    // In MariaDB the host is part of the account's identity, so '%' must match the host under
    // which the account was created.
    racine()->Moteur()->EnvoyerRequete(QStringLiteral("DROP USER ") + Module->Login + QStringLiteral("@'%'"));
}

} // namespace
