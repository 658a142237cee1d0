// Template files: every readable version read and written back, zipped templates, damaged files,
// the index, styles, band stacking and page files.

#include "CheminsConstruits.h"
#include "FabriqueMTE.h"

#include "U_ChampDynamique.h"
#include "U_CodeEtatTDFC.h"
#include "U_FichiersEditeur.h"
#include "U_Impression.h"
#include "U_Zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <limits>

#include <gtest/gtest.h>

namespace {

class FichiersMTE : public ::testing::Test {
protected:
    QString Chemin(const QString& Nom) const { return dossier.filePath(Nom); }
    QString Ecrire(const QString& Nom, const QByteArray& Octets) const
    {
        QFile f(Chemin(Nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Octets);
        return Chemin(Nom);
    }
    static QByteArray Lire(const QString& Fichier)
    {
        QFile f(Fichier);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(Fichier);
        return f.readAll();
    }
    // The code of the failure of loading the file, ceOk when it loads.
    static TCodeErreur CodeChargement(const QString& Fichier, TModeleMTE& Modele)
    {
        try {
            TEnregHeader h;
            ChargerFichierMTE(Fichier, h, Modele);
            return ceOk;
        } catch (const EMoteurImpression& e) {
            return e.CodeErreur();
        }
    }

    QTemporaryDir dossier;
};

} // namespace

TEST_F(FichiersMTE, ChaqueVersionRelueEtReecriteOctetPourOctet)
{
    const fabrique::Contenu contenu;
    for (int version = 4; version <= 13; ++version) {
        SCOPED_TRACE(version);
        const QString source = Ecrire(QStringLiteral("v%1.mte").arg(version), fabrique::Fichier(version, contenu));
        TModeleMTE modele;
        TEnregHeader header;
        ChargerFichierMTE(source, header, modele);
        EXPECT_EQ(header._NomEtat, QStringLiteral("Balance générale"));
        EXPECT_EQ(header._TailleGrille, 8);
        ASSERT_EQ(modele.Bandes.NbComposants(), 2);
        EXPECT_EQ(modele.Composants.NbComposants(), 16);

        const QString copie = Chemin(QStringLiteral("copie%1.mte").arg(version));
        EnregistrerModeleMTE(copie, modele);
        const QByteArray attendu = fabrique::Fichier(13, fabrique::Converti(version, contenu));
        EXPECT_EQ(Lire(copie).toHex(), attendu.toHex());

        // The same version zipped reads the same.
        const QString zippe = Chemin(QStringLiteral("zippe%1.mte").arg(version));
        ASSERT_TRUE(ZUBZip::ArchiverFichier(zippe, source, QString(), QString(), QString(), false));
        TModeleMTE depuisZip;
        ChargerFichierMTE(zippe, header, depuisZip);
        const QString copieZip = Chemin(QStringLiteral("copiezip%1.mte").arg(version));
        EnregistrerModeleMTE(copieZip, depuisZip);
        EXPECT_EQ(Lire(copieZip), attendu);
    }
}

TEST_F(FichiersMTE, ModeleZippeLuDepuisSaPremiereEntreeEtReecritZippe)
{
    const QByteArray v13 = fabrique::Fichier(13, fabrique::Contenu());
    const QString interne = Ecrire(QStringLiteral("AUTRE_NOM.MTE"), v13);
    const QString archive = Chemin(QStringLiteral("bilan.mte"));
    ASSERT_TRUE(ZUBZip::ArchiverFichier(archive, interne, QString(), QString(), QString(), false));
    QFile::remove(interne);

    TModeleMTE modele;
    TEnregHeader header;
    ChargerFichierMTE(archive, header, modele);
    EXPECT_EQ(modele.Composants.NbComposants(), 16);

    EnregistrerModeleMTE(archive, modele, false, true);
    EXPECT_TRUE(ZUBZip::EstFichierZip(archive));
    EXPECT_FALSE(QFile::exists(Chemin(QStringLiteral("bilan.sav"))));
    const QString extraction = Chemin(QStringLiteral("extrait"));
    ASSERT_TRUE(ZUBZip::ExtraireArchive(archive, extraction, QString(), false));
    EXPECT_EQ(ZUBZip::RetournerNomFichierDansZip(archive), QStringLiteral("bilan.mte"));
    EXPECT_EQ(Lire(QDir(extraction).filePath(QStringLiteral("bilan.mte"))).toHex(), v13.toHex());
}

// A zipped template whose extraction is refused (its entry encrypted, or named "../A.MTE", or
// 16 KB expanding to 16 MB, or declared 1 000 bytes long and holding 16 MB) cannot be
// decompressed: the reader's own error, not the archive's.
TEST_F(FichiersMTE, ArchiveRefuseeALExtraction)
{
    for (const char* archive : {"/zip_entree_chiffree", "/zip_nom_hors_dossier", "/zip_expansion_demesuree", "/zip_taille_mensongere"}) {
        const QString modele = Chemin(QString::fromLatin1(archive + 1) + QStringLiteral(".mte"));
        ASSERT_TRUE(QFile::copy(CheminConstruit("MELIX_CORPUS_MTE", archive), modele)) << archive;
        TModeleMTE lu;
        EXPECT_EQ(CodeChargement(modele, lu), ceDecompressionImpossible) << archive;
    }
}

TEST_F(FichiersMTE, FichierTronqueOuAbimeRefuseSansLireAuDela)
{
    const QByteArray v13 = fabrique::Fichier(13, fabrique::Contenu());
    // Every cut: short files are no template, a cut header or record is a damaged file, and the
    // components read before a cut record stay.
    for (int taille = 0; taille < v13.size(); taille += (taille < 8 || (taille >= 1520 && taille < 1630) ? 1 : 61)) {
        SCOPED_TRACE(taille);
        TModeleMTE modele;
        const TCodeErreur code = CodeChargement(Ecrire(QStringLiteral("coupe.mte"), v13.left(taille)), modele);
        if (taille < 5) {
            EXPECT_EQ(code, ceMauvaisFormat);
        } else if (taille == 5 + 1522 || taille == 5 + 1522 + 1 + 90) {
            EXPECT_EQ(code, ceOk);
        } else if (taille < 5 + 1522 + 1 + 90) {
            EXPECT_EQ(code, ceFichierEndommage);
        } else {
            EXPECT_TRUE(code == ceFichierEndommage || code == ceOk);
            EXPECT_GE(modele.Bandes.NbComposants(), 1);
        }
    }

    struct Cas {
        const char* Nom;
        QByteArray Octets;
        TCodeErreur Attendu;
    };
    QByteArray genreNul = v13, genre18 = v13, chaineLongue = v13, alignement = v13, version3 = v13, signature = v13;
    QByteArray gaucheExtreme = v13, largeurExtreme = v13;
    const int premier = 5 + 1522;
    genreNul[premier] = 0;
    genre18[premier + 1 + 90] = 18;  // the record after the first band
    chaineLongue[premier + 1 + 25] = char(65);  // the band's name says 65 characters in a string[64]
    alignement[premier + 1 + 90 + 1 + 320] = 3;  // the label's alignment
    version3[4] = 3;
    signature[0] = 4;
    // The label's rectangle (left, top, right, bottom): its minimum width past the largest
    // coordinate, or a width no coordinate can hold.
    const int rectangle = premier + 1 + 90 + 1;
    qToLittleEndian<qint32>(std::numeric_limits<qint32>::max(), gaucheExtreme.data() + rectangle);
    qToLittleEndian<qint32>(std::numeric_limits<qint32>::min(), largeurExtreme.data() + rectangle);
    qToLittleEndian<qint32>(std::numeric_limits<qint32>::max(), largeurExtreme.data() + rectangle + 8);
    const Cas cas[] = {
        {"genre 0", genreNul, ceFichierEndommage},
        {"genre 18", genre18, ceFichierEndommage},
        {"chaine plus longue que son champ", chaineLongue, ceFichierEndommage},
        {"alignement inconnu", alignement, ceFichierEndommage},
        {"version 3", version3, ceFichierEndommage},
        {"octet de longueur 4", signature, ceMauvaisFormat},
        {"gauche extreme", gaucheExtreme, ceFichierEndommage},
        {"largeur extreme", largeurExtreme, ceFichierEndommage},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TModeleMTE modele;
        EXPECT_EQ(CodeChargement(Ecrire(QStringLiteral("abime.mte"), c.Octets), modele), c.Attendu);
    }
    TModeleMTE modele;
    CodeChargement(Ecrire(QStringLiteral("abime.mte"), genre18), modele);
    EXPECT_EQ(modele.Bandes.NbComposants(), 1) << "the band read before the bad record stays";
}

TEST_F(FichiersMTE, RenumerotationDesFormatsDeChamp)
{
    struct Cas {
        int Version;
        quint8 Stocke;
        int Attendu;  // -1: the file is refused
    };
    const Cas cas[] = {
        {8, 2, ztcMonnetaireCpt}, {8, 10, -1}, {8, 0, 0}, {8, 6, 6}, {5, 5, ztcMonnetaireSansZeroCpt},
        {5, 6, ztcDate1}, {6, 7, ztcDate1}, {9, 12, 13}, {9, 11, 11},
        {10, 12, 12}, {13, 17, 17}, {13, 18, -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(QStringLiteral("v%1 type %2").arg(QString::number(c.Version), QString::number(c.Stocke)).toStdString());
        QByteArray f("\x03MTE", 4);
        f.append(char(c.Version)).append(fabrique::Header(c.Version, fabrique::Contenu()));
        fabrique::Octets champ(c.Version <= 9 ? 453 : 486);
        champ.r(0, 0, 0, 50, 20).s(322, QStringLiteral("X")).o(451, c.Stocke);
        f.append(char(13)).append(champ.b);
        TModeleMTE modele;
        const TCodeErreur code = CodeChargement(Ecrire(QStringLiteral("type.mte"), f), modele);
        if (c.Attendu < 0) {
            EXPECT_EQ(code, ceFichierEndommage);
            continue;
        }
        ASSERT_EQ(code, ceOk);
        auto* lu = dynamic_cast<TCChampDynamique*>(modele.Composants.LComposant(1));
        ASSERT_NE(lu, nullptr);
        EXPECT_EQ(lu->TypeChamp, c.Attendu);
        EXPECT_EQ(lu->TypeChampOrg(), c.Attendu);
    }
}

TEST_F(FichiersMTE, EnTeteSeulTailleMinimaleEtBandesReempilees)
{
    QByteArray f = fabrique::Fichier(13, fabrique::Contenu()).left(5 + 1522);
    TModeleMTE vide;
    EXPECT_EQ(CodeChargement(Ecrire(QStringLiteral("vide.mte"), f), vide), ceOk);
    EXPECT_EQ(vide.Composants.NbComposants() + vide.Bandes.NbComposants(), 0);

    // A second band stored anywhere goes right under the first; a component 3 units wide reads 5.
    f.append(char(5)).append(fabrique::Octets(90).r(0, 0, 0, 748, 128).o(20, 1).b);
    f.append(char(5)).append(fabrique::Octets(90).r(0, 40, 600, 300, 664).o(20, 2).b);
    f.append(char(2)).append(fabrique::Octets(31).r(0, 10, 10, 13, 11).b);
    TModeleMTE modele;
    ASSERT_EQ(CodeChargement(Ecrire(QStringLiteral("bandes.mte"), f), modele), ceOk);
    EXPECT_EQ(modele.Bandes.LComposant(2)->Rect, (TRectangle{0, 128, 748, 192}));
    EXPECT_EQ(modele.Composants.LComposant(1)->Rect, (TRectangle{10, 10, 15, 15}));
}

TEST_F(FichiersMTE, IndexEcritPourUneSeuleBande)
{
    TModeleMTE modele;
    auto* bande = modele.Adopter(std::make_unique<TCBande>());
    bande->SetTypeBande(tbDetail);
    modele.Bandes.Ajoute(bande, true);
    auto* rubrique = modele.Adopter(std::make_unique<TCRubrique>());
    rubrique->SetCode(QStringLiteral("CPT_LIB"));
    rubrique->Rect = {30, 30, 100, 50};
    modele.Composants.Ajoute(rubrique);
    auto* calcul = modele.Adopter(std::make_unique<TCCalcul>());
    calcul->SetCode(QStringLiteral("TOT"));
    calcul->SetRegle(QStringLiteral("[CPT_LIB]\r\n+1"));
    calcul->Rect = {120, 30, 200, 50};
    modele.Composants.Ajoute(calcul);

    const QString fichier = Chemin(QStringLiteral("index.mte"));
    EnregistrerModeleMTE(fichier, modele, true);
    EXPECT_EQ(Lire(Chemin(QStringLiteral("index.idx"))), QByteArray("TCRUBRIQUE=CPT_LIB\r\nTCCALCUL=TOT=[CPT_LIB]+1\r\n"));

    auto* seconde = modele.Adopter(std::make_unique<TCBande>());
    modele.Bandes.Ajoute(seconde, true);
    EnregistrerModeleMTE(fichier, modele, true);
    EXPECT_FALSE(QFile::exists(Chemin(QStringLiteral("index.idx"))));
}

// The tax-form code of a statement template is its header's comment, read back from the file.
TEST_F(FichiersMTE, CodeEtatTDFCLuDansLEntete)
{
    TModeleMTE modele;
    modele.Header._Commentaires = QStringLiteral("2050-SD");
    modele.Bandes.Ajoute(modele.Adopter(std::make_unique<TCBande>()), true);
    const QString fichier = Chemin(QStringLiteral("bilan.mte"));
    EnregistrerModeleMTE(fichier, modele);
    EXPECT_EQ(CodeEtatTDFC(fichier), QStringLiteral("2050-SD"));
}

TEST_F(FichiersMTE, EcritureRefuseTexteTropLongEtRegleTropLongue)
{
    for (int cas = 0; cas < 2; ++cas) {
        TModeleMTE modele;
        modele.Bandes.Ajoute(modele.Adopter(std::make_unique<TCBande>()), true);
        if (cas == 0) {
            auto* label = modele.Adopter(std::make_unique<TCLabel>());
            label->Caption = QString(256, u'x');
            label->Rect = {30, 30, 60, 60};
            modele.Composants.Ajoute(label);
        } else {
            auto* calcul = modele.Adopter(std::make_unique<TCCalcul>());
            calcul->SetRegle(QString(513, u'1'));
            calcul->Rect = {30, 30, 60, 60};
            modele.Composants.Ajoute(calcul);
        }
        const QString fichier = Chemin(QStringLiteral("long.mte"));
        try {
            EnregistrerModeleMTE(fichier, modele);
            ADD_FAILURE() << "written";
        } catch (const EMoteurImpression& e) {
            EXPECT_EQ(e.CodeErreur(), ceEcritureImpossible);
            EXPECT_TRUE(e.Message().contains(fichier));
        }
    }
}

TEST_F(FichiersMTE, StyleAppliqueAuxComposantsAncres)
{
    // The style: a page-form line, a title label in 20 points red, a rounded shape.
    QByteArray style = fabrique::Fichier(13, fabrique::Contenu()).left(5 + 1522);
    style.append(char(2)).append(fabrique::Octets(31).r(0, 0, 1000, 748, 1005).o(25, 6).o(30, 1).b);
    style.append(char(1)).append(fabrique::Octets(322).r(0, 0, 0, 100, 20).s(16, QStringLiteral("Titre"))
                                     .police(278, 1, QStringLiteral("Georgia"), 20, 0xFF).o(321, 2).b);
    style.append(char(2)).append(fabrique::Octets(31).r(0, 0, 0, 50, 50).o(16, 2).i(17, 3).i(21, 0xAA).o(25, 1).o(30, 18).b);
    const QString fichierStyle = Ecrire(QStringLiteral("style.mte"), style);

    QByteArray modele = fabrique::Fichier(13, fabrique::Contenu()).left(5 + 1522);
    modele.append(char(5)).append(fabrique::Octets(90).r(0, 0, 0, 748, 1078).b);
    modele.append(char(1)).append(fabrique::Octets(322).r(0, 10, 100, 200, 120).police(278, 0, QStringLiteral("Arial"), 8, 0).o(321, 2).b);
    modele.append(char(2)).append(fabrique::Octets(31).r(0, 10, 200, 60, 250).o(25, 0).o(30, 18).b);
    modele.append(char(2)).append(fabrique::Octets(31).r(0, 10, 900, 700, 905).o(25, 6).o(30, 1).b);

    TModeleMTE charge;
    TEnregHeader h;
    ChargerFichierMTE(Ecrire(QStringLiteral("styled.mte"), modele), h, charge, fichierStyle);
    // The style's page form comes first; the template's own page-form line is dropped.
    ASSERT_EQ(charge.Composants.NbComposants(), 3);
    EXPECT_TRUE(charge.Composants.LComposant(1)->ComposantStyle);
    EXPECT_EQ(charge.Composants.LComposant(1)->Rect.Top, 1000);
    auto* titre = dynamic_cast<TCLabel*>(charge.Composants.LComposant(2));
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->Police.Nom, QStringLiteral("Georgia"));
    // 8 points are 11 pixels high, 20 points 27: the label rises by 16 to keep its bottom line.
    EXPECT_EQ(titre->Rect.Top, 100 - 16);
    auto* forme = dynamic_cast<TCShape*>(charge.Composants.LComposant(3));
    ASSERT_NE(forme, nullptr);
    EXPECT_EQ(forme->Forme, cstRoundRect);
    EXPECT_EQ(forme->Couleur, 0xAA);
    EXPECT_EQ(forme->Contour, 3);

    // A template without anchored component keeps its page form and ignores the style.
    QByteArray sansAncre = fabrique::Fichier(13, fabrique::Contenu()).left(5 + 1522);
    sansAncre.append(char(5)).append(fabrique::Octets(90).r(0, 0, 0, 748, 1078).b);
    sansAncre.append(char(2)).append(fabrique::Octets(31).r(0, 10, 900, 700, 905).o(25, 6).b);
    TModeleMTE sans;
    ChargerFichierMTE(Ecrire(QStringLiteral("sans.mte"), sansAncre), h, sans, fichierStyle);
    ASSERT_EQ(sans.Composants.NbComposants(), 1);
    EXPECT_EQ(sans.Composants.LComposant(1)->Rect.Top, 900);
    EXPECT_FALSE(sans.Composants.LComposant(1)->ComposantStyle);
}

TEST_F(FichiersMTE, FichiersDePages)
{
    TIVFImprimante pages;
    TEnregHeader h;
    h._NomEtat = QStringLiteral("Grand livre");
    TCLabel label;
    label.Caption = QStringLiteral("page");
    label.Rect = {10, 10, 100, 30};
    pages.DebutDocument(Chemin(QStringLiteral("GL")), h);
    pages.Imprimer(label);
    pages.NouvellePage();
    pages.NouvellePage();
    pages.Imprimer(label);
    pages.FinDocument();
    EXPECT_EQ(pages.NbPages, 3);
    for (int page = 1; page <= 3; ++page) {
        const QString fichier = Chemin(QStringLiteral("GL.mte%1").arg(page));
        EXPECT_EQ(TypeFichierEtat(fichier), feMTE);
        TModeleMTE modele;
        TEnregHeader lu;
        ChargerFichierMTE(fichier, lu, modele);
        EXPECT_EQ(lu._NomEtat, QStringLiteral("Grand livre"));
        EXPECT_EQ(modele.Composants.NbComposants(), page == 2 ? 0 : 1);
    }
}

TEST(TypesFichierEtat, ParExtension)
{
    const std::pair<const char*, TFormatEtat> cas[] = {
        {"C:\\ETATS\\BILAN.MTE", feMTE}, {"bilan.mte3", feMTE}, {"x.xlsx", feExcel}, {"x.XLSM", feExcel},
        {"x.xls", feExcel}, {"x.docx", feWord}, {"x.doc", feWord}, {"x.pdf", fePDF}, {"x.cmt", feCmt},
        {"*ETAT_QR", feQuickRep}, {"x.txt", feInconnu}, {"MTE", feInconnu}, {"dossier.mte\\fichier", feInconnu},
    };
    for (const auto& [nom, format] : cas)
        EXPECT_EQ(TypeFichierEtat(QString::fromLatin1(nom)), format) << nom;
}
