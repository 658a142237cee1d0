// Splitting of the multi-dossier entries file into interface files.

#include "AideTests.h"
#include "CheminsConstruits.h"
#include "CodePage.h"
#include "InterfaceScenario.h"
#include "U_DecoupageMultiDossier.h"
#include "U_GroupeEcritures.h"
#include "U_IntMelix.h"
#include "U_IntMelixImportation.h"
#include "U_LigneMultiDossier.h"
#include "U_LignesImportees.h"
#include "U_RepriseImport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString Fixtures = CheminConstruit("MELIX_TEST_DATA", "/import/");

struct Decoupage : ::testing::Test {
    QTemporaryDir dossier;
    std::unique_ptr<TGardeInterfaceUtilisateur> garde;
    TInterfaceScenario* scenario = nullptr;
    TDecoupageMultiDossier decoupage{dossier.path(), "CAB"};
    QStringList rapport;

    void SetUp() override
    {
        auto s = std::make_unique<TInterfaceScenario>();
        scenario = s.get();
        garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(s));
        decoupage.Rapporter = [this](const QString& ligne) { rapport << ligne; };
    }
    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }
    QString Entrees(const QByteArray& octets)
    {
        const QString chemin = Chemin("entrees.txt");
        EXPECT_TRUE(EcrireOctets(chemin, octets));
        return chemin;
    }
    // The records of an interface file, each decoded from code page 850.
    QStringList Lignes(const QString& nom) const
    {
        const QByteArray octets = LireOctets(Chemin(nom));
        QStringList lignes;
        for (const QByteArray& l : octets.split('\n'))
            if (!l.isEmpty())
                lignes << CodePage::DecoderOem(l.chopped(1));
        return lignes;
    }
    QString Champ(const QString& ligne, const char* nom) const
    {
        QString v;
        ExtraireChampParNom(ligne, nom, COMPTA_ENREG_TYPE_2, v, false);
        return v;
    }
};

TEST_F(Decoupage, FichiersDeReferenceUtf8Utf16EtAnsi)
{
    // The UTF-8 file saved as "Unicode text" by a spreadsheet, in both byte orders, with its mark.
    QTemporaryDir unicode;
    const QString texte = QString::fromUtf8(LireOctets(Fixtures + "entrees_utf8.txt")).remove(QChar(0xFEFF));
    for (const auto& [nom, ordre] : {std::pair{"entrees_utf16le.txt", QStringConverter::Utf16LE},
                                     std::pair{"entrees_utf16be.txt", QStringConverter::Utf16BE}}) {
        QStringEncoder encodeur(ordre, QStringConverter::Flag::WriteBom);
        ASSERT_TRUE(EcrireOctets(unicode.filePath(nom), encodeur.encode(texte)));
    }
    for (const QString& entrees : {Fixtures + "entrees_utf8.txt", Fixtures + "entrees_ansi.txt",
                                   unicode.filePath("entrees_utf16le.txt"), unicode.filePath("entrees_utf16be.txt")}) {
        SCOPED_TRACE(entrees.toStdString());
        for (const QString& f : QDir(dossier.path()).entryList(QDir::Files))
            QFile::remove(Chemin(f));
        decoupage.Executer(entrees);
        EXPECT_EQ(rapport.last(), "Traitement du fichier " + entrees);
        QStringList attendus;
        for (const char* nom : {"CABD01IN", "CABD02IN", "CABD03IN"}) {
            const QByteArray ecrit = LireOctets(Chemin(nom));
            EXPECT_EQ(ecrit, LireOctets(Fixtures + "attendu/" + nom)) << nom;
            attendus << decoupage.NomFichierDossier(QString(nom).mid(3, 3)) + ";" + QString(nom).mid(3, 3);
        }
        EXPECT_EQ(decoupage.SLListeIN().ToStringList(), attendus);
        EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).size(), 3);
        EXPECT_TRUE(scenario->Dialogues().isEmpty()) << "a dossier met again in the same run is not asked about";
    }
}

// What a line of the entries file becomes in its record.
TEST_F(Decoupage, ValeursEcritesParLigne)
{
    struct Cas { const char* Ligne; const char* Champ; const char* Attendu; };
    const Cas cas[] = {
        {"D1;AC;15/01/2024;P;411000;A;B;12,50;;;", "INT_MT", "000000001250"},
        {"D1;AC;15/01/2024;P;411000;A;B;12,50;;;", "INT_DC", "0"},
        {"D1;AC;15/01/2024;P;411000;A;B;10;5;;", "INT_DC", "1"},
        {"D1;AC;15/01/2024;P;411000;A;B;10;5;;", "INT_MT", "000000000500"},
        {"D1;AC;15/01/2024;P;411000;A;B;-7,5;;;", "INT_DC", "1"},
        {"D1;AC;15/01/2024;P;411000;A;B;;-7,5;;", "INT_DC", "0"},
        {"D1;AC;15/01/2024;P;411000;A;B;;-7,5;;", "INT_MT", "000000000750"},
        {"D1;AC;15/01/2024;P;411000;A;B;0,005;;;", "INT_MT", "000000000001"},
        {"D1;AC;15/01/2024;P;411000;A;B;5;0,004;;", "INT_DC", "0"},   // a credit of 0,00 is no credit
        {"D1;AC;15/01/2024;P;411000;A;B;5;-0,004;;", "INT_MT", "000000000500"},
        {"D1;AC;15/01/2024;P;411000;A;B;9999999999,99;;;", "INT_MT", "999999999999"},
        {"D1;AC;15/01/2024;P;411000;A;B;1;;;", "INT_CPT", "G411000"},
        {"D1;AC;15/01/2024;P;C001;A;B;1;;;", "INT_CPT", "C001"},
        {"D1;AC;15/01/2024;P;F001;A;B;1;;;", "INT_CPT", "F001"},
        {"D1;AC;15/01/2024;P;401 000;A;B;1;;;", "INT_CPT", "G401 000"},
        {"D1;AC;15/01/2024;P;c001;A;B;1;;;", "INT_CPT", "Gc001"},
        {"D1;AC;15/01/2024;P;4110000000001234;A;B;1;;;", "INT_CPT", "G411000000000"},
        {"D1;AC;5/1/2024;P;411000;A;B;1;;;", "INT_DAT", "240105"},
        {"D1;AC;05/01/99;P;411000;A;B;1;;;", "INT_DAT", "990105"},
        {"D1;AC;15/01/2024;P;411000;A;B;1;;29/2/2024;", "INT_ECH", "240229"},
        {"D1;AC;15/01/2024;P;411000;A;B;1;;;", "INT_ECH", "000000"},
        {"D1;ACHAT;15/01/2024;P;411000;A;B;1;;;", "INT_JAL", "ACHA"},
        {"D1;AC;15/01/2024;P;411000;Café: 10° €12;B;1;;;", "INT_INT", "Café: 10° €12"},
        {"D1;AC;15/01/2024;P;411000;A;Crème & sucre;1;;;", "INT_LIB2", "Crème & sucre"},
        {"D1;AC;15/01/2024;P;411000;A;Crème & sucre;1;;;", "INT_PIE", ""},
        {"D1;AC;15/01/2024;ABCDEFGHIJKLMNOPQ;411000;A;B;1;;;", "INT_PIE3", "ABCDEFGHIJKLMNOP"},
        {"D1\tAC\t15/01/2024\tP\t411000\t A \t B \t1\t\t\t", "INT_INT", "A"},
        {"D1\t\x01OD\t15/01/2024\tP\t411000\tA\tB\t1\t\t\t", "INT_JAL", "OD"},   // control characters are blanks
        {"D1;AC; 15/01/2024\x01;P;411000;A;B;1;;;", "INT_DAT", "240115"},
    };
    for (const Cas& c : cas) {
        for (const QString& f : QDir(dossier.path()).entryList(QDir::Files))
            QFile::remove(Chemin(f));
        decoupage.Executer(Entrees(QByteArray(c.Ligne) + "\r\n"));
        const QStringList lignes = Lignes("CABD1IN");
        ASSERT_EQ(lignes.size(), 3) << c.Ligne;
        EXPECT_EQ(lignes[1].size(), 743);
        EXPECT_EQ(Champ(lignes[1], c.Champ), QString::fromUtf8(c.Attendu)) << c.Ligne << " " << c.Champ;
    }
}

// Reads back the labels of the type 2 records as the interface import does.
class LecteurLibelles : public TImportation {
public:
    QStringList Libelles;

protected:
    void RecupererLigne(QString& Ligne) override
    {
        if (!Ligne.startsWith(u'2'))
            return;
        QString libelle;
        ExtraireChamp(Ligne, "INT_INT_50", libelle, true, "COMPTA_ENREG_TYPE_2");
        Libelles << libelle;
    }
};

// The labels a user types reach the interface file as the import reads them back: every character
// the file's code page holds kept, the others in their plain form, and the changes counted per dossier.
TEST_F(Decoupage, LibellesGardesCommeLeFichierPeutLesTenir)
{
    struct Cas { const char* Saisi; const char* Relu; int Modifies; };
    const Cas cas[] = {
        {"Vente façade Noël", "Vente façade Noël", 0},
        {"Client Hélène Müller", "Client Hélène Müller", 0},
        {"(été ôté) ÂÊÎÔÛ ÀÉÈÇ ïüÿ", "(été ôté) ÂÊÎÔÛ ÀÉÈÇ ïüÿ", 0},
        {"Fact. 1263 – 3897,06€", "Fact. 1263 - 3897,06€", 1},
        {"Noël Müller – Œuvre (été ôté) 3897,06€", "Noël Müller - OEuvre (été ôté) 3897,06€", 1},
        {"l’œuf « frais » : 5 * 2 + 1 = 11 ! ? & # @ \"x\"", "l'oeuf « frais » : 5 * 2 + 1 = 11 ! ? & # @ \"x\"", 1},
        {"Wałęsa Ő\x01", "Wa?esa O", 1},
        // One "?" per character, not per UTF-16 unit; compatibility characters as their letters.
        {"Merci 🙂 !", "Merci ? !", 1},
        {"ﬁnance ﬂux", "finance flux", 1},
        {"ＡＢＣ ２０２４", "ABC 2024", 1},
        {"m² x³ ½", "m² x³ ½", 0},
        {"№ 5 ™", "No 5 TM", 1},
        // Accents typed as separate marks are composed: the same letters, not a change.
        {"Noe\u0308l e\u0301te\u0301 Ame\u0301lie", "Noël été Amélie", 0},
        {"Noe\u0308l – x\u0301", "Noël - x?", 1},
    };
    for (const Cas& c : cas) {
        QFile::remove(Chemin("CABD1IN"));
        const QString saisi = QString::fromUtf8(c.Saisi);
        decoupage.Executer(Entrees(("D1;AC;15/01/2024;P;411000;" + saisi + ";B;1;;;").toUtf8()));
        LecteurLibelles lecteur;
        lecteur.SetFichier(Chemin("CABD1IN"));
        lecteur.Executer();
        EXPECT_EQ(lecteur.Libelles, QStringList{QString::fromUtf8(c.Relu)}) << c.Saisi;
        EXPECT_EQ(decoupage.LibellesModifies("D1"), c.Modifies) << c.Saisi;
    }
}

TEST_F(Decoupage, LibellesRelusParLImportInchanges)
{
    const QString libelle = QString::fromUtf8("Café € reçu à è ê");
    for (TEncodageTexte encodage : {TEncodageTexte::Utf8, TEncodageTexte::Ansi}) {
        QFile::remove(Chemin("CABD1IN"));
        decoupage.Executer(Entrees(CodePage::Encoder("D1;AC;15/01/2024;P;411000;" + libelle + ";B;1;;;", encodage)));
        LecteurLibelles lecteur;
        lecteur.SetFichier(Chemin("CABD1IN"));
        lecteur.Executer();
        EXPECT_EQ(lecteur.Libelles, QStringList{libelle});
    }
}

// Files joined one after another keep each one's byte-order mark at the start of a line: dropped
// there, whatever the lines' lengths, the accented labels read back as written, in whichever
// encoding each file was.
TEST_F(Decoupage, MarquesUtf8EnDebutDeLigne)
{
    decoupage.Executer(Entrees("\xEF\xBB\xBF" "D1;AC;15/01/2024;P;411000;Caf\xC3\xA9 re\xC3\xA7u;B;1;;;\r\n"
                               "\xEF\xBB\xBF" "D1;AC;16/01/2024;P;411000;No\xC3\xABl;B;2;;;\n"
                               "D1;AC;17/01/2024;P;411000;\xC3\x80 r\xC3\xA9gler un libell\xC3\xA9 bien plus long;B;3;;;"));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).filter("IN"), QStringList{"CABD1IN"});
    LecteurLibelles lecteur;
    lecteur.SetFichier(Chemin("CABD1IN"));
    lecteur.Executer();
    EXPECT_EQ(lecteur.Libelles, (QStringList{QString::fromUtf8("Café reçu"), QString::fromUtf8("Noël"),
                                             QString::fromUtf8("À régler un libellé bien plus long")}));
    // A UTF-8 file joined to a Windows-1252 one: the whole is no UTF-8, and its UTF-8 lines were
    // read as Windows-1252 ("CafÃ© reÃ§u"). Each line is read in its own encoding.
    ASSERT_TRUE(QFile::remove(Chemin("CABD1IN")));
    decoupage.Executer(Entrees("\xEF\xBB\xBF" "D1;AC;15/01/2024;P;411000;Caf\xC3\xA9 re\xC3\xA7u;B;1;;;\r\n"
                               "D1;AC;16/01/2024;P;411000;No\xEBl;B;2;;;\r\n"
                               "D1;AC;17/01/2024;P;411000;\xC3\x80 r\xC3\xA9gler;B;3;;;\r\n"));
    LecteurLibelles joints;
    joints.SetFichier(Chemin("CABD1IN"));
    joints.Executer();
    EXPECT_EQ(joints.Libelles, (QStringList{QString::fromUtf8("Café reçu"), QString::fromUtf8("Noël"),
                                            QString::fromUtf8("À régler")}));
}

// A Windows-1252 line whose bytes happen to be valid UTF-8 ("É" then a no-break space, as French
// typography puts one before « : » or inside « 1 000 ») is read as Windows-1252: its UTF-8 reading
// would give a letter of another alphabet ("ɠ"), stored as "?". A UTF-8 line beside it keeps its
// own reading, and no label is told as changed.
TEST_F(Decoupage, LigneWindows1252ValideEnUtf8ParHasard)
{
    decoupage.Executer(Entrees("D1;AC;15/01/2024;P;401000;ACHAT CAF\xC9\xA0MOULU;B;1;;;\r\n"
                               "D1;AC;15/01/2024;P;401000;Ao\xFBt \xAB\xA0pay\xE9\xA0\xBB;B;2;;;\r\n"
                               "D1;AC;16/01/2024;P;411000;Caf\xC3\xA9 \xE2\x82\xAC;B;3;;;\r\n"));
    LecteurLibelles lecteur;
    lecteur.SetFichier(Chemin("CABD1IN"));
    lecteur.Executer();
    EXPECT_EQ(lecteur.Libelles, (QStringList{QString::fromUtf8("ACHAT CAFÉ\u00A0MOULU"), QString::fromUtf8("Août «\u00A0payé\u00A0»"),
                                             QString::fromUtf8("Café €")}));
    EXPECT_TRUE(rapport.filter(QStringLiteral("libell")).isEmpty()) << rapport.join(u'\n').toStdString();
}

// A UTF-8 line of a Windows-1252 file was read as Windows-1252 before each line was read in its
// own encoding: the dossier holds it under that reading's identity ("CafÃ©"). The line read better
// now is still the same line of the user's file: its former identity is found from its record, a
// label cut at its width included; a line without accents has none.
TEST_F(Decoupage, IdentiteDeLaLectureAncienneDUneLigneUtf8)
{
    const auto entrees = [this](const QByteArray& octets) {
        QFile::remove(Chemin("CABD1IN"));
        decoupage.Executer(Entrees(octets));
        QList<QByteArray> lignes;
        for (const QByteArray& l : LireOctets(Chemin("CABD1IN")).split('\n'))
            if (l.startsWith('2')) lignes << l.chopped(1);
        return lignes;
    };
    const QByteArray utf8 = "Caf\xC3\xA9 \xC3\xA0 r\xC3\xA9gler, \xC3\xA9" "ch\xC3\xA9" "ance \xC3\xA9t\xC3\xA9 d\xC3\xA9" "cal\xC3\xA9" "e \xE2\x82\xAC";
    const QByteArray ligne = "D1;AC;15/01/2024;P;411000;" + utf8 + ";B;1;;;\r\n";
    // Today's reading: the UTF-8 line in a file that is not UTF-8 as a whole.
    const QList<QByteArray> nouvelles = entrees(ligne + "D1;AC;15/01/2024;P;411000;No\xEBl;B;2;;;\r\n"
                                                        "D1;AC;15/01/2024;P;411000;Solde;B;3;;;\r\n");
    // The former one: the same bytes read as Windows-1252, as a UTF-8 file of that text gives them.
    const QByteArray ancien = CodePage::DecoderAnsi(utf8).toUtf8();
    const QList<QByteArray> anciennes = entrees("D1;AC;15/01/2024;P;411000;" + ancien + ";B;1;;;\r\n"
                                                "D1;AC;15/01/2024;P;411000;No\xC3\xABl;B;2;;;\r\n"
                                                "D1;AC;15/01/2024;P;411000;Solde;B;3;;;\r\n");
    ASSERT_EQ(nouvelles.size(), 3);
    ASSERT_EQ(anciennes.size(), 3);
    ASSERT_NE(EmpreinteEnregistrement(nouvelles[0]), EmpreinteEnregistrement(anciennes[0]));
    EXPECT_EQ(EmpreinteLectureAncienne(nouvelles[0]), EmpreinteEnregistrement(anciennes[0]));
    EXPECT_EQ(EmpreinteEnregistrement(nouvelles[1]), EmpreinteEnregistrement(anciennes[1]));
    EXPECT_EQ(EmpreinteLectureAncienne(nouvelles[2]), std::nullopt);
}

TEST_F(Decoupage, BlocsParDossierJournalEtMois)
{
    decoupage.Executer(Entrees(
        "D1;AC;15/01/2024;P;411000;A;B;1;;;\n"
        "D1;AC;20/01/2024;P;411000;A;B;1;;;\n"
        "D1;AC;03/02/2024;P;411000;A;B;1;;;\n"   // new month
        "D1;AC;03/02/2025;P;411000;A;B;1;;;\n"   // same month, new year
        "D1;VT;03/02/2025;P;411000;A;B;1;;;\n"   // new journal
        "D2;VT;03/02/2025;P;411000;A;B;1;;;\n"
        "D1;VT;04/02/2025;P;411000;A;B;1;;;\n"   // D1 again: one more block
        "D1;VT;04/02/2025;P;411000;A;B;0;0;;\n"  // no amount: not written
        "D1;VT;04/02/2025;P;411000;A;B;0,004;;;\n"  // 0,00 in cents: not written either
        "\n"
        ";;;;;;;;;;\n"
        " \t \r\n"));
    QStringList types;
    for (const QString& l : Lignes("CABD1IN"))
        types << l.left(1);
    EXPECT_EQ(types.join(""), "1223123123123123");
    EXPECT_EQ(Lignes("CABD2IN").size(), 3);
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
}

TEST_F(Decoupage, FichierRestantDUnePrecedenteExecution)
{
    const QByteArray ancien = "1\r\nancien\r\n3\r\n";
    const QByteArray ligne = "D1;AC;15/01/2024;P;411000;A;B;1;;;\n";
    for (int reponse : {mrNo, mrYes}) {
        ASSERT_TRUE(EcrireOctets(Chemin("CABD1IN"), ancien));
        QFile::remove(Chemin("CABD2IN"));
        scenario->Repondre(reponse);
        decoupage.Executer(Entrees(ligne + "D2;AC;15/01/2024;P;411000;A;B;1;;;\n" + ligne));
        const QByteArray ecrit = LireOctets(Chemin("CABD1IN"));
        EXPECT_EQ(ecrit.startsWith(ancien), reponse == mrNo);
        EXPECT_EQ(ecrit.count("1\r\n2"), 2) << "both blocks of the run are written";
        EXPECT_EQ(decoupage.SLListeIN().Count(), 2);
    }
    ASSERT_EQ(scenario->Dialogues().size(), 2) << "asked once per run";
    EXPECT_EQ(scenario->Dialogues()[0].Message,
              QString::fromUtf8("ATTENTION un fichier d'importation pour le dossier \"D1\" est déjà présent "
                                "dans les temporaires, voulez-vous le supprimer ?"));
    EXPECT_EQ(scenario->Dialogues()[0].Type, mtWarning);
}

// A file left in another letter case, in a folder named in another case, is the dossier's file:
// asked about once and appended to, and no second file is made beside it.
TEST_F(Decoupage, FichierRestantDansUneAutreCasse)
{
    ASSERT_TRUE(QDir(dossier.path()).mkdir("Temp"));
    const QByteArray ancien = "1\r\nancien\r\n3\r\n";
    ASSERT_TRUE(EcrireOctets(Chemin("Temp/cabd1In"), ancien));
    TDecoupageMultiDossier autre(Chemin("TEMP"), "CAB");
    scenario->Repondre(mrNo);
    autre.Executer(Entrees("D1;AC;15/01/2024;P;411000;A;B;1;;;\n"
                           "D2;AC;15/01/2024;P;411000;A;B;1;;;\n"
                           "d1;AC;15/01/2024;P;411000;A;B;1;;;\n"));
    EXPECT_EQ(scenario->Dialogues().size(), 1);
    QStringList fichiers = QDir(Chemin("Temp")).entryList(QDir::Files);
    fichiers.sort();
    EXPECT_EQ(fichiers, (QStringList{"CABD2IN", "cabd1In"}));
    const QByteArray ecrit = LireOctets(Chemin("Temp/cabd1In"));
    EXPECT_TRUE(ecrit.startsWith(ancien));
    EXPECT_EQ(ecrit.count("1\r\n2"), 2);
    EXPECT_EQ(autre.SLListeIN().Count(), 2);

    // The next run reads the folder again: the file it made is gone, and one left since in another
    // case is the dossier's file.
    ASSERT_TRUE(QFile::remove(Chemin("Temp/CABD2IN")));
    ASSERT_TRUE(EcrireOctets(Chemin("Temp/cabD2in"), ancien));
    scenario->Repondre(mrNo);
    autre.Executer(Entrees("D2;AC;15/01/2024;P;411000;A;B;1;;;\n"));
    EXPECT_EQ(scenario->Dialogues().size(), 2);
    fichiers = QDir(Chemin("Temp")).entryList(QDir::Files);
    fichiers.sort();
    EXPECT_EQ(fichiers, (QStringList{"cabD2in", "cabd1In"}));
    EXPECT_TRUE(LireOctets(Chemin("Temp/cabD2in")).startsWith(ancien + "1\r\n2"));
}

// The blocks wait in memory for their file: whether they are written at each block (a limit of
// one byte), now and then, or at the end, the files and their source lines come out the same,
// after what an earlier run left when the user keeps it.
TEST_F(Decoupage, BlocsEnAttenteEcritsDansLOrdreQuelleQueSoitLaLimite)
{
    QByteArray entrees;
    for (int i = 0; i < 12; ++i)
        entrees += QStringLiteral("D%1;AC;15/%2/2024;P;411000;A;B;%3;;;\nD%1;AC;16/%2/2024;P;411000;A;B;;%3;;\n")
                       .arg(QString::number(1 + i % 3), QStringLiteral("%1").arg(1 + i / 3, 2, 10, QChar(u'0')), QString::number(i + 1))
                       .toUtf8();
    const QByteArray ancien = "1\r\nancien\r\n3\r\n";
    QList<QByteArray> attendus;
    QList<QVector<int>> sources;
    for (const qsizetype limite : {qsizetype(4) << 20, qsizetype(1), qsizetype(150)}) {
        for (const char* nom : {"CABD1IN", "CABD2IN", "CABD3IN"})
            QFile::remove(Chemin(nom));
        ASSERT_TRUE(EcrireOctets(Chemin("CABD2IN"), ancien));
        scenario->Repondre(mrNo);
        TDecoupageMultiDossier limitee(dossier.path(), "CAB", limite);
        limitee.Executer(Entrees(entrees));
        QByteArray tout;
        QVector<int> lignes;
        for (const char* nom : {"D1", "D2", "D3"}) {
            tout += LireOctets(limitee.NomFichierDossier(nom)) + '|';
            lignes += limitee.LignesSource(limitee.NomFichierDossier(nom));
        }
        attendus << tout;
        sources << lignes;
        EXPECT_TRUE(tout.startsWith(LireOctets(Chemin("CABD1IN")) + '|' + ancien)) << limite;
        EXPECT_EQ(tout.count("1\r\n2"), 12) << limite;
    }
    EXPECT_EQ(attendus[1], attendus[0]);
    EXPECT_EQ(attendus[2], attendus[0]);
    EXPECT_EQ(sources[1], sources[0]);
    EXPECT_EQ(sources[2], sources[0]);
    EXPECT_EQ(sources[0].size(), 12 * 4);
}

// Files are found without regard to case: "d1" after "D1" appends to the file this run wrote,
// asks nothing about it and lists it once, so the import loop reads it once.
TEST_F(Decoupage, CodesQuiNeDifferentQueParLaCasse)
{
    decoupage.Executer(Entrees("D1;AC;15/01/2024;P;411000;A;B;1;;;\n"
                               "d1;AC;15/01/2024;P;411000;A’;B;2;;;\n"
                               "D2;AC;15/01/2024;P;411000;A;B;3;;;\n"
                               "D1;AC;15/01/2024;P;411000;A;B;4;;;\n"));
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).filter("IN"), (QStringList{"CABD1IN", "CABD2IN"}));
    // The lines of one entry spelt two ways stay one block: one entry, not two unbalanced ones.
    QStringList types;
    for (const QString& l : Lignes("CABD1IN"))
        types << l.left(1);
    EXPECT_EQ(types.join(""), "1223123");
    EXPECT_EQ(decoupage.SLListeIN().ToStringList(),
              (QStringList{decoupage.NomFichierDossier("D1") + ";D1", decoupage.NomFichierDossier("D2") + ";D2"}));
    // The user's lines of every spelling are told under the listed file, and the labels changed too.
    EXPECT_EQ(decoupage.LignesSource(decoupage.NomFichierDossier("D1")), (QVector<int>{0, 1, 2, 0, 0, 4, 0}));
    EXPECT_EQ(decoupage.LibellesModifies("D1"), 1);
}

// Journal codes cut to four characters are compared letter case aside, as the dossier's journals
// are: two codes the cut would merge are refused whatever their case, and one code spelt two ways
// is one journal cut, its lines counted together.
TEST_F(Decoupage, JournauxCoupesSansEgardALaCasse)
{
    const struct {
        const char* Premier;
        const char* Second;
        bool Refuse;
        const char* Avertissement;
    } cas[] = {
        {"VT2025", "vt2026", true, ""},
        {"VT2025", "VT2026", true, ""},
        {"VENTES", "ventes", false, "ligne 1 : le code journal \"VENTES\" a plus de 4 caractères : ses 2 ligne(s) sont importées "
                                    "dans le journal \"VENT\"."},
        {"VE", "ventes", false, "ligne 2 : le code journal \"ventes\" a plus de 4 caractères : ses 1 ligne(s)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.Premier) + " / " + c.Second);
        // A split of its own: no interface file left by the case before.
        const QString sortie = Chemin(QLatin1String(c.Premier) + QLatin1String(c.Second));
        ASSERT_TRUE(QDir().mkpath(sortie));
        TDecoupageMultiDossier decoupage(sortie, "CAB");
        const QString entrees = Entrees(QStringLiteral("D1;%1;15/01/2024;P;411000;A;B;1;;;\n"
                                                       "D1;%2;16/01/2024;P;411000;A;B;2;;;\n")
                                            .arg(QLatin1String(c.Premier), QLatin1String(c.Second))
                                            .toUtf8());
        try {
            decoupage.Executer(entrees);
            EXPECT_FALSE(c.Refuse);
            ASSERT_EQ(decoupage.NombreJournauxCoupes("D1"), 1);
            EXPECT_TRUE(decoupage.JournauxCoupes("D1").value(0).contains(QString::fromUtf8(c.Avertissement)))
                << decoupage.JournauxCoupes("D1").join(u'\n').toStdString();
        } catch (const EConvertError& e) {
            EXPECT_TRUE(c.Refuse) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("ligne 2, colonne 2 (journal) : les codes journal \"%1\" (ligne 1) et \"%2\" "
                                                            "ne diffèrent qu'après leur 4e caractère")
                                                 .arg(QLatin1String(c.Premier), QLatin1String(c.Second))))
                << e.Message().toStdString();
        }
    }
}

// The firm code enters file names cleaned as a dossier code is: it cannot lead out of the folder.
TEST_F(Decoupage, CodeCabinetNettoye)
{
    TDecoupageMultiDossier autre(dossier.path(), "../C.A/B");
    EXPECT_EQ(autre.NomFichierDossier("D1"), Chemin("CABD1IN"));
}

TEST_F(Decoupage, LigneInvalideArreteAvantToutImport)
{
    struct Cas { const char* Ligne; const char* Message; };
    const Cas cas[] = {
        {"D1;AC;31/02/2024;P;411000;A;B;1;;;", "ligne 2, colonne 3 (date d'écriture) : \"31/02/2024\" n'est pas une date valide"},
        {"D1;AC;15/13/2024;P;411000;A;B;1;;;", "colonne 3 (date d'écriture)"},
        {"D1;AC;15/01/224;P;411000;A;B;1;;;", "colonne 3 (date d'écriture)"},
        {"D1;AC;15/01/1975;P;411000;A;B;1;;;", "colonne 3 (date d'écriture)"},
        {"D1;AC;;P;411000;A;B;1;;;", "colonne 3 (date d'écriture)"},
        {"D1;AC;15/01/2024;P;411000;A;B;1;;1/1;", "colonne 10 (date d'échéance)"},
        {"D1;AC;15/01/2024;P;411000;A;B;12.50;;;", "ligne 2, colonne 8 (débit) : \"12.50\" n'est pas un montant valide"},
        {"D1;AC;15/01/2024;P;411000;A;B;;1 000,00;;", "colonne 9 (crédit)"},
        {"D1;AC;15/01/2024;P;411000;A;B;;abc;;", "colonne 9 (crédit)"},
        {"D1;AC;15/01/2024;P;411000;A;B;10000000000;;;", "colonne 8 (débit) : le montant \"10000000000\" dépasse"},
        {"D1;AC;15/01/2024;P;411000;A;B;;-9999999999,996;;", "colonne 9 (crédit) : le montant"},
        {"D1;AC;15/01/2024;P;411000;A;B;;-99999999999999999999,5;;", "colonne 9 (crédit) : le montant \"-99999999999999999999,5\" dépasse"},
        {"D1;AC;15/01/2024;P;411000;A;B;1,2,3;;;", "colonne 8 (débit) : \"1,2,3\" n'est pas un montant valide"},
        {"D1;AC;15/01/2024;P;411000;A;B;75e-1;;;", "ligne 2, colonne 8 (débit) : \"75e-1\" n'est pas un montant valide"},
        {"D1;AC;15/01/2024;P;411000;A;B;;1E3;;", "colonne 9 (crédit) : \"1E3\" n'est pas un montant valide"},
        {"D1;AC;15/01/2024;P;;A;B;1;;;", "ligne 2, colonne 5 (compte)"},
        {"D/1;AC;15/01/2024;P;411000;A;B;1;;;", "ligne 2, colonne 1 (dossier) : le code dossier \"D/1\" contient"},
        // A no-break space is no blank: the value is not a date.
        {"D1;AC;\xC2\xA0" "15/01/2024;P;411000;A;B;1;;;", "ligne 2, colonne 3 (date d'écriture)"},
    };
    for (const Cas& c : cas) {
        const QString entrees = Entrees(QByteArray("D0;AC;15/01/2024;P;411000;A;B;1;;;\n") + c.Ligne + "\n");
        try {
            decoupage.Executer(entrees);
            ADD_FAILURE() << "accepted: " << c.Ligne;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().startsWith("Fichier \"" + entrees + "\", ")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message))) << e.Message().toStdString();
        }
    }
}

// Each line of an interface file knows the line of the entries file it comes from, so that a
// refused line can be found where the user wrote it.
TEST_F(Decoupage, LignesSourceDesFichiersInterface)
{
    decoupage.Executer(Entrees("D1;AC;15/01/2024;P;411000;A;B;1;;;\n"
                               "\n"
                               "D2;AC;15/01/2024;P;411000;A;B;2;;;\n"
                               "D1;AC;16/01/2024;P;411000;A;B;0;0;;\n"
                               "D1;AC;17/01/2024;P;411000;A;B;3;;;\n"));
    // D1: its first block (line 1), then a second block whose zero line 4 is not written.
    EXPECT_EQ(decoupage.LignesSource(decoupage.NomFichierDossier("D1")), (QVector<int>{0, 1, 0, 0, 5, 0}));
    EXPECT_EQ(decoupage.LignesSource(decoupage.NomFichierDossier("D2")), (QVector<int>{0, 3, 0}));
}

// A write that fails (here a full disk) gives the system's reason in French, and what the split
// wrote goes.
TEST_F(Decoupage, DisquePleinDonneLaRaisonEtRetireLesFichiersEcrits)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(QFile::link("/dev/full", Chemin("CABD2IN")));
    scenario->Repondre(mrNo);
    try {
        decoupage.Executer(Entrees("D1;AC;15/01/2024;P;411000;A;B;1;;;\nD2;AC;15/01/2024;P;411000;A;B;2;;;\n"));
        ADD_FAILURE() << "a full disk went unnoticed";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("CABD2IN\" : le disque est plein ou le quota est atteint")))
            << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(Chemin("CABD1IN")));
    EXPECT_FALSE(QFileInfo(Chemin("CABD2IN")).isSymLink());
}

// The file is read by slices of a megabyte: a line longer than a slice, lines across the slices'
// edges and a last line without its end are each read whole, in both single-byte and UTF-8 files.
TEST_F(Decoupage, LignesLonguesEtBordsDeTranches)
{
    const QString longue = QString(1'500'000, QChar(u'é')) + u'Z';
    QString texte = "D1;AC;15/01/2024;P;411000;" + longue + ";B;1;;;\r\n";
    for (int i = 0; i < 30'000; ++i)
        texte += QStringLiteral("D2;AC;15/01/2024;P%1;411000;à%1;B;1;;;\n").arg(i);
    texte += "D1;AC;16/01/2024;P;411000;fin;B;2;;;";
    for (TEncodageTexte encodage : {TEncodageTexte::Utf8, TEncodageTexte::Ansi}) {
        for (const QString& f : QDir(dossier.path()).entryList(QDir::Files))
            QFile::remove(Chemin(f));
        decoupage.Executer(Entrees(CodePage::Encoder(texte, encodage)));
        const QStringList d1 = Lignes("CABD1IN");
        ASSERT_EQ(d1.size(), 6);
        EXPECT_EQ(Champ(d1[1], "INT_INT_50"), longue.left(50));
        EXPECT_EQ(Champ(d1[4], "INT_INT"), "fin");
        EXPECT_EQ(decoupage.LignesSource(decoupage.NomFichierDossier("D1")), (QVector<int>{0, 1, 0, 0, 30'002, 0}));
        const QStringList d2 = Lignes("CABD2IN");
        ASSERT_EQ(d2.size(), 30'002);
        for (int i : {0, 1'400, 29'999})
            EXPECT_EQ(Champ(d2[1 + i], "INT_PIE3"), QStringLiteral("P%1").arg(i));
    }
}

// Every line end a system writes ends a line: LF, CR LF and a lone CR (a file saved with the old
// Macintosh line ends, or a line of another program pasted in), whose lines were read as one and
// all but the first lost. CRs just before an LF are one line end; a blank line between two CRs
// keeps its number.
TEST_F(Decoupage, FinsDeLigneDeTousLesSystemes)
{
    const QStringList lignes = {"D1;AC;15/01/2024;P;411000;A;B;1;;;", "D1;AC;15/01/2024;P;411000;A;B;2;;;",
                                "D1;AC;15/01/2024;P;411000;A;B;3;;;"};
    struct Cas { const char* Nom; QString Texte; QVector<int> Sources; bool Utf16 = false; };
    const QVector<int> suivies{0, 1, 2, 3, 0};
    const Cas cas[] = {
        {"LF", lignes.join('\n') + '\n', suivies},
        {"CR LF", lignes.join("\r\n") + "\r\n", suivies},
        {"CR", lignes.join('\r') + '\r', suivies},
        {"CR sans fin", lignes.join('\r'), suivies},
        {"mêlées", lignes[0] + "\r\n" + lignes[1] + '\r' + lignes[2] + '\n', suivies},
        {"CR CR LF", lignes.join("\r\r\n") + "\r\r\n", suivies},
        {"ligne vide entre deux CR", lignes[0] + "\r\r" + lignes[1] + '\r' + lignes[2], {0, 1, 3, 4, 0}},
        {"UTF-16 CR", lignes.join('\r') + '\r', suivies, true},
        {"UTF-16 CR CR LF", lignes.join("\r\r\n"), suivies, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        QFile::remove(Chemin("CABD1IN"));
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        decoupage.Executer(Entrees(c.Utf16 ? QByteArray(utf16.encode(c.Texte)) : c.Texte.toUtf8()));
        EXPECT_EQ(decoupage.LignesSource(decoupage.NomFichierDossier("D1")), c.Sources);
    }
    // Across the edges of the slices (a megabyte) the file is read by: the first line is made as
    // long as it takes for a CR to be the slice's last byte (the LF, when there is one, the next's).
    for (const QByteArray& fin : {QByteArray("\r"), QByteArray("\r\n")}) {
        SCOPED_TRACE(fin.size());
        QByteArray octets;
        for (int i = 0; i < 40'000; ++i)
            octets += QStringLiteral("D2;AC;15/01/2024;P%1;411000;A;B;1;;;").arg(i).toUtf8() + fin;
        const qsizetype cr = octets.lastIndexOf('\r', (1 << 20) - 1);
        octets.insert(octets.indexOf(";A;") + 1, QByteArray((1 << 20) - 1 - cr, 'A'));
        ASSERT_EQ(octets.at((1 << 20) - 1), '\r');
        QFile::remove(Chemin("CABD2IN"));
        decoupage.Executer(Entrees(octets));
        const QStringList d2 = Lignes("CABD2IN");
        ASSERT_EQ(d2.size(), 40'002);
        EXPECT_EQ(Champ(d2[40'000], "INT_PIE3"), "P39999");
    }
}

// Files the user did not mean: refused with a sentence that says what is wrong and where, before
// any interface file is left. A tab-separated file stays a good one.
TEST_F(Decoupage, FichiersQuiNeSontPasDesEcrituresRefusesEnLeDisant)
{
    struct Cas { QByteArray Contenu; const char* Message; };
    const QString ligne = QStringLiteral("D1;AC;15/01/2024;P;411000;A;B;1,00;;;\r\n");
    const QByteArray utf16le(reinterpret_cast<const char*>(ligne.utf16()), ligne.size() * 2);
    QByteArray utf16be;
    for (QChar c : ligne) utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    const Cas cas[] = {
        {"", "ne contient aucune ligne d'écriture"},
        // Read as bytes, UTF-16 without its mark gave NUL characters in the message.
        {utf16le, "est en UTF-16 little-endian sans marque d'ordre des octets : il n'a pas été importé."},
        {utf16be, "est en UTF-16 big-endian sans marque d'ordre des octets"},
        {"Dossier;Journal;Date;Pièce;Compte;Libellé A;Libellé B;Débit;Crédit;Echéance;Libre\r\n" + ligne.toUtf8(),
         ". Cette ligne semble être une ligne d'en-tête (les noms des colonnes) : le fichier n'en a pas, retirez-la"},
        {"\r\n  \r\n\t\r\n;;;;\r\n", "ne contient aucune ligne d'écriture"},
        {"D1,AC,15/01/2024,P,411000,A,B,\"1,00\",,,\r\n",
         "Le fichier ne semble pas séparé par des points-virgules : sa ligne 1 n'en contient aucun, ses valeurs sont "
         "séparées par des virgules"},
        {"\r\nD1 AC 15/01/2024\r\n", "Le fichier ne semble pas séparé par des points-virgules : sa ligne 2 n'en contient aucun ("},
        // A quoted label cut by the line's end.
        {"D1;AC;15/01/2024;P;411000;\"Loyer\r\njanvier\";B;1,00;;;\r\n",
         "ligne 1, colonne 6 (libellé A) : la valeur ouvre un guillemet qui ne se ferme pas sur la ligne"},
        // Or by a lone CR, which ends a line as the others do.
        {"D1;AC;15/01/2024;P;411000;\"Loyer\rjanvier\";B;1,00;;;\r\n",
         "ligne 1, colonne 6 (libellé A) : la valeur ouvre un guillemet qui ne se ferme pas sur la ligne"},
        // A code too long to name its interface file stopped the run at the file's creation, the
        // line left unsaid.
        {ligne.toUtf8() + QByteArray(250, 'X') + ";AC;15/01/2024;P;411000;A;B;1,00;;;\r\n",
         "ligne 2, colonne 1 (dossier) : le code dossier \"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX…\" (250 caractères) est "
         "trop long : le nom de son fichier d'importation (\"CABXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX…\") aurait 255 octets, "
         "251 au plus."},
    };
    for (const Cas& c : cas) {
        const QString entrees = Entrees(c.Contenu);
        try {
            decoupage.Executer(entrees);
            ADD_FAILURE() << "accepted: " << c.Contenu.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(entrees)) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QChar(0))) << e.Message().toStdString();
        }
        EXPECT_TRUE(QDir(dossier.path()).entryList(QDir::Files).filter("IN").isEmpty()) << c.Contenu.toStdString();
    }
    // The longest code that names its file, ".ERR" included.
    decoupage.Executer(Entrees(QByteArray(246, 'X') + ";AC;15/01/2024;P;411000;A;B;1,00;;;\r\n"));
    ASSERT_TRUE(QFile::remove(Chemin("CAB" + QString(246, u'X') + "IN")));
    decoupage.Executer(Entrees("\"D1\"\tAC\t15/01/2024\tP\t411000\tA\tB\t1\t\t\t\r\n"));
    EXPECT_EQ(decoupage.SLListeIN().Count(), 1);
    // Every value quoted, as a spreadsheet may save them: read as the values.
    ASSERT_TRUE(QFile::remove(Chemin("CABD1IN")));
    decoupage.Executer(Entrees("\"D1\";\"AC\";\"15/01/2024\";\"P\";\"411000\";\"A\";\"B\";\"1,00\";\"\";\"\";\"\"\r\n"));
    const QStringList d1 = Lignes("CABD1IN");
    ASSERT_EQ(d1.size(), 3);
    EXPECT_EQ(Champ(d1[1], "INT_MT"), "000000000100");
    EXPECT_EQ(Champ(d1[1], "INT_DC"), "0");
}

// A group larger than its memory goes through the scratch file and comes
// out the same, also when it is used again for the next group.
// The entries file is opened once by the run: its name given to another file after the digest (a
// colleague saving a new version over it), the split still reads the content digested, and the
// digest read again through that descriptor is the one recorded.
TEST_F(Decoupage, LeFichierDecoupeEstCeluiDontLEmpreinteAEteLue)
{
    QTemporaryDir etats, travail;
    const QString entrees = Entrees("D1;AC;15/01/2024;P;411000;A;B;1;;;\n");
    TRepriseImport reprise(etats.path(), travail.path(), "CAB", entrees);
    const QString autre = Chemin("autre.txt");
    ASSERT_TRUE(EcrireOctets(autre, "D2;AC;15/01/2024;P;411000;A;B;1;;;\n"));
    ASSERT_EQ(std::rename(QFile::encodeName(autre).constData(), QFile::encodeName(entrees).constData()), 0);
    decoupage.Executer(entrees, reprise.Entrees());
    ASSERT_EQ(decoupage.SLListeIN().Count(), 1);
    EXPECT_TRUE(decoupage.SLListeIN().Strings(0).endsWith(";D1")) << decoupage.SLListeIN().Strings(0).toStdString();
    EXPECT_EQ(reprise.EmpreinteRelue(), reprise.EmpreinteFichier());
    EXPECT_NE(TRepriseImport::Empreinte(entrees), reprise.EmpreinteFichier());
}

TEST(GroupeEcritures, DebordementSurFichierDeTravail)
{
    QTemporaryDir dossier;
    TGroupeEcritures enMemoire(dossier.path());
    TGroupeEcritures deborde(dossier.path(), 1000);
    auto remplir = [](TGroupeEcritures& groupe, int nombre) {
        for (int i = 0; i < nombre; ++i) {
            TLigneMultiDossier ligne;
            ligne.DateEcriture = "15/01/24";
            ligne.Compte = QString::number(401000 + i);
            ligne.AvecMontant = i % 3 != 0;
            ligne.Centimes = i;
            groupe.Ajouter(ligne);
        }
    };
    for (int nombre : {10, 4}) {
        enMemoire.Vider();
        deborde.Vider();
        remplir(enMemoire, nombre);
        remplir(deborde, nombre);
        QBuffer a, b;
        a.open(QIODevice::WriteOnly);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(enMemoire.EcrireDans(a));
        ASSERT_TRUE(deborde.EcrireDans(b));
        EXPECT_EQ(b.data(), a.data());
        EXPECT_EQ(a.data().size(), qsizetype(745) * (nombre - (nombre + 2) / 3));
    }
}

TEST(LigneMultiDossier, Colonnes)
{
    struct Cas { const char* Ligne; QStringList Attendu; };
    const Cas cas[] = {
        {"a;b;c", {"a", "b", "c", "", "", "", "", "", "", "", ""}},
        {" a ;b", {" a ", "b", "", "", "", "", "", "", "", "", ""}},
        {"\tb\tc", {"", "b", "c", "", "", "", "", "", "", "", ""}},
        {" a \t b;c ", {"a", "b", "c", "", "", "", "", "", "", "", ""}},
        {"1;2;3;4;5;6;7;8;9;10;11;12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"", {"", "", "", "", "", "", "", "", "", "", ""}},
        {";x;", {"", "x", "", "", "", "", "", "", "", "", ""}},
        // A tab after the first columns still makes the whole line cut at tabs and trimmed.
        {" a ;b\tc", {"a", "b", "c", "", "", "", "", "", "", "", ""}},
        {"1;2;3;4;5;6;7;8;9;10;11;", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        // Trimmed up to U+0020, control characters included; a no-break space is kept.
        {"\x01OD\x1F\t\xC2\xA0" "b\xC2\xA0", {"OD", "\xC2\xA0" "b\xC2\xA0", "", "", "", "", "", "", "", "", ""}},
        // Quoted as spreadsheets write CSV: separators within quotes are text, a doubled quote is one.
        {"a;\"b;c\";d", {"a", "b;c", "d", "", "", "", "", "", "", "", ""}},
        {"\"x \"\"y\"\" z\";\"\";\"\"\"\"", {"x \"y\" z", "", "\"", "", "", "", "", "", "", "", ""}},
        {"\"a\"\"\";\"\"\"b;\"\"c\";d\"e\"", {"a\"", "\"b;\"c", "d\"e\"", "", "", "", "", "", "", "", ""}},
        {"\"a\tb\";c", {"a\tb", "c", "", "", "", "", "", "", "", "", ""}},
        {" \"a;b\" \tc", {"a;b", "c", "", "", "", "", "", "", "", "", ""}},
        {"\"ab\"c;d", {"abc", "d", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Cas& c : cas) {
        const QString ligne = c.Ligne;
        const TColonnes colonnes = DecouperColonnes(ligne);
        QStringList valeurs;
        for (QStringView v : colonnes.Valeurs)
            valeurs << v.toString();
        EXPECT_EQ(valeurs, c.Attendu) << c.Ligne;
        EXPECT_EQ(colonnes.GuillemetOuvert, -1) << c.Ligne;
    }
    for (const auto& [ligne, colonne] : {std::pair{"a;\"b;c", 1}, {"\"a\"\"", 0}, {"a\t \"b", 1}})
        EXPECT_EQ(DecouperColonnes(QString::fromUtf8(ligne)).GuillemetOuvert, colonne) << ligne;
}

// Text after a closing quote stays with the value, the blank before it too, whichever separator
// the line uses; a tab-separated value loses only the blanks at its ends.
TEST(LigneMultiDossier, TexteApresLeGuillemetFermant)
{
    struct Cas { const char* Ligne; const char* Premiere; const char* Seconde; };
    const Cas cas[] = {
        {"\"Durand\" et fils;b", "Durand et fils", "b"},
        {"\"Durand\" et fils\tb", "Durand et fils", "b"},
        {" \"Durand\"  et fils \t b", "Durand  et fils", "b"},
        {"\"Durand\" \t b", "Durand", "b"},
        {"a\t\"x;y\" z", "a", "x;y z"},
        {"\"a\" \"b\"\tc", "a \"b\"", "c"},
        {"\"a\" \"b\";c", "a \"b\"", "c"},
    };
    for (const Cas& c : cas) {
        const TColonnes colonnes = DecouperColonnes(QString::fromUtf8(c.Ligne));
        EXPECT_EQ(colonnes.Valeurs[0].toString(), QString::fromUtf8(c.Premiere)) << c.Ligne;
        EXPECT_EQ(colonnes.Valeurs[1].toString(), QString::fromUtf8(c.Seconde)) << c.Ligne;
        EXPECT_EQ(colonnes.GuillemetOuvert, -1) << c.Ligne;
    }
}

TEST(LigneMultiDossier, DatesEtFiltre)
{
    const std::pair<const char*, const char*> dates[] = {
        {"15/01/2024", "240115"}, {"5/1/2024", "240105"}, {"05/01/24", "240105"},
        {"15/01", "000115"}, {"", "000000"},
    };
    for (const auto& [date, attendu] : dates)
        EXPECT_EQ(FormaterDateAAMMJJ(date), attendu) << date;
    const struct { const char* Groupe; const char* Ligne; bool Differents; } mois[] = {
        {"15/01/2024", "31/01/2024", false}, {"15/01/2024", "15/02/2024", true},
        {"15/01/2024", "15/01/2025", true},  {"15/01/24", "31/01/24", false},
        {"15/01/24", "15/02/24", true},      {"15/01/24", "15/01/25", true},
        {"15/01/24", "15/01/2024", true},    {"5/1/2024", "15/01/2024", true},
        {"15/01", "31/01", false},
    };
    for (const auto& m : mois)
        EXPECT_EQ(MoisAnneeDifferents(m.Groupe, m.Ligne), m.Differents) << m.Groupe << " " << m.Ligne;
    EXPECT_EQ(FiltrerCaracteres(QString::fromUtf8("Café: 10° €12 %'-/_\tàçèéê ÉË!")),
              QString::fromUtf8("Café 10 €12 %'-/_\tàçèéê "));
}

} // namespace
