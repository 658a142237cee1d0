// The report engine over a SQLite database: a band template with two nested break groups printed
// to PDF and read back with poppler's tools, the label picture, the query of the break values, and
// a failing generation that leaves its destination clean.

#include "../impression/OutilsPDF.h"

#include "TMemDataSet.h"
#include "U_ChampDynamique.h"
#include "U_CreationComposants.h"
#include "U_EditionDossier.h"
#include "U_Impression.h"
#include "U_ImpressionMTE.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteursFichiers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The ledger: three accounts, two journals each, 30 lines per journal (180 lines, several pages);
// and one account whose code holds a double quote.
class Moteur : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        base = std::make_unique<TZUBDataBase>(QStringLiteral("DB_ETAT"));
        base->SetDatabaseName(QStringLiteral("DB_ETAT"));
        base->CreerMoteur(TTypeMoteurZUB::SQLite, dossier.filePath(QStringLiteral("ETAT.DB")));
        base->Open();
        base->Moteur()->EnvoyerRequete(QStringLiteral("CREATE TABLE LIGNE (CPT TEXT(10), JNL TEXT(3), LIB TEXT(30), MNT DOUBLE)"));
        for (const char* compte : {"401000", "411000", "512000"})
            for (const char* journal : {"AC", "VT"})
                for (int i = 1; i <= 30; ++i)
                    base->Moteur()->EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE VALUES (\"%1\", \"%2\", \"Ligne %3\", %4)")
                                                       .arg(QLatin1String(compte), QLatin1String(journal), QString::number(i),
                                                            QString::number(i)));
        base->Moteur()->EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE VALUES (\"A\"\"B\", \"OD\", \"Guillemet\", 7)"));
    }

    template <class T>
    T* Ajouter(TModeleMTE& M, TRectangle R)
    {
        T* c = M.Adopter(std::make_unique<T>());
        c->Rect = R;
        M.Composants.Ajoute(c);
        return c;
    }
    TCBande* Bande(TModeleMTE& M, TTypeBande Type, int Hauteur, const QString& Champ = QString())
    {
        TCBande* b = Champ.isEmpty() ? M.Adopter(std::make_unique<TCBande>()) : M.Adopter(std::make_unique<TCRupture>());
        b->SetTypeBande(Type);
        b->Rect.Bottom = b->Rect.Top + Hauteur;
        if (auto* r = dynamic_cast<TCRupture*>(b))
            r->Champ = Champ;
        M.Bandes.Ajoute(b, true);
        return b;
    }
    // The template saved as Nom.MTE, loaded by the engine over its table and printed to Nom.pdf.
    void ImprimerEnPDF(TImpressionMTE& Etat, TModeleMTE& M, const QString& Nom)
    {
        const QString fichier = dossier.filePath(Nom + QStringLiteral(".MTE"));
        EnregistrerModeleMTE(fichier, M);
        Etat.FichierSource = fichier;
        Etat.Charger();
        Etat.InitialiserSourceDeDonnees();
        Etat.FichierDestination = dossier.filePath(Nom + QStringLiteral(".pdf"));
        Etat.Imprimer();
    }
    TCLabel* Texte(TModeleMTE& M, const TCBande* B, int X, const QString& Texte)
    {
        auto* l = Ajouter<TCLabel>(M, {X, B->Rect.Top + 2, X + 300, B->Rect.Top + 20});
        l->Caption = Texte;
        l->Transparent = true;
        return l;
    }
    template <class T>
    T* Champ(TModeleMTE& M, const TCBande* B, int X, const QString& Code)
    {
        auto* c = Ajouter<T>(M, {X, B->Rect.Top + 2, X + 150, B->Rect.Top + 20});
        c->SetCode(Code);
        c->TypeChamp = ztcAlphaNum;
        c->Transparent = true;
        return c;
    }

    // Page header (a red block, a title turned a quarter), account and journal breaks, the
    // detail, the journal and account totals, the page footer with its number.
    QString Modele()
    {
        TModeleMTE m;
        m.Header._Alias = QStringLiteral("DB_ETAT");
        m.Header._Table = QStringLiteral("LIGNE");
        TCBande* entete = Bande(m, tbHautDePage, 128);
        auto* bloc = Ajouter<TCShape>(m, {600, 30, 700, 90});
        bloc->Couleur = 0x0000FF;
        bloc->Brosse = bsSolid;
        bloc->Contour = 0;
        auto* tourne = Ajouter<TCXLabel>(m, {40, 22, 80, 142});
        tourne->Caption = QStringLiteral("VERTICAL");
        tourne->SetAngle(90);
        tourne->Police.Taille = 14;
        Texte(m, entete, 150, QStringLiteral("GRAND LIVRE"));
        TCBande* compte = Bande(m, tbDebutRupture, 32, QStringLiteral("CPT"));
        Texte(m, compte, 20, QStringLiteral("Compte"));
        Champ<TCRubrique>(m, compte, 120, QStringLiteral("CPT"));
        TCBande* journal = Bande(m, tbDebutRupture, 24, QStringLiteral("JNL"));
        Texte(m, journal, 40, QStringLiteral("Journal"));
        Champ<TCRubrique>(m, journal, 140, QStringLiteral("JNL"));
        TCBande* detail = Bande(m, tbDetail, 20);
        Champ<TCRubrique>(m, detail, 60, QStringLiteral("LIB"));
        Champ<TCRubrique>(m, detail, 300, QStringLiteral("MNT"));
        TCBande* finJournal = Bande(m, tbFinRupture, 24);
        Texte(m, finJournal, 40, QStringLiteral("Total journal"));
        auto* totalJournal = Champ<TCCalcul>(m, finJournal, 300, QStringLiteral("TJ"));
        totalJournal->SetRegle(QStringLiteral("[MNT]"));
        totalJournal->TypeCalcul = tcSomme;
        TCBande* finCompte = Bande(m, tbFinRupture, 24);
        Texte(m, finCompte, 20, QStringLiteral("Total compte"));
        auto* totalCompte = Champ<TCCalcul>(m, finCompte, 300, QStringLiteral("TC"));
        totalCompte->SetRegle(QStringLiteral("[MNT]"));
        totalCompte->TypeCalcul = tcSomme;
        TCBande* pied = Bande(m, tbBasDePage, 60);
        Texte(m, pied, 20, QStringLiteral("Page"));
        Champ<TCSysteme>(m, pied, 100, QStringLiteral("PAGE(L)"));
        const QString fichier = dossier.filePath(QStringLiteral("GRANDLIVRE.MTE"));
        EnregistrerModeleMTE(fichier, m);
        return fichier;
    }

    QTemporaryDir dossier;
    std::unique_ptr<TZUBDataBase> base;
    TContexteImpression contexte;
};

int Occurrences(const QString& Texte, const QString& Mot)
{
    return static_cast<int>(Texte.count(Mot));
}

} // namespace

TEST_F(Moteur, DeuxGroupesDeRuptureEnPDF)
{
    TImpressionMTE etat(contexte);
    etat.FichierSource = Modele();
    etat.Charger();
    ASSERT_EQ(etat.ListeRuptures().size(), 4u);
    etat.SetPortee(QStringLiteral("401000;AC"));
    etat.SetPortee(QString());
    etat.InitialiserSourceDeDonnees();
    etat.FichierDestination = dossier.filePath(QStringLiteral("gl.pdf"));
    etat.Imprimer();

    const QString texte = TextePDF(etat.FichierDestination);
    EXPECT_EQ(etat.NbPagesReel(), Occurrences(texte, QStringLiteral("GRAND LIVRE")));
    EXPECT_GE(etat.NbPagesReel(), 5);
    EXPECT_TRUE(InfosPDF(etat.FichierDestination).contains(QStringLiteral("Pages:           %1").arg(etat.NbPagesReel())));
    EXPECT_EQ(Occurrences(texte, QStringLiteral("Total compte")), 4);
    EXPECT_EQ(Occurrences(texte, QStringLiteral("Total journal")), 7);
    // 1 + ... + 30 per journal, twice that per account.
    EXPECT_EQ(Occurrences(texte, QStringLiteral("465")), 6);
    EXPECT_EQ(Occurrences(texte, QStringLiteral("930")), 3);
    EXPECT_TRUE(texte.contains(QStringLiteral("Compte")) && texte.contains(QStringLiteral("512000")));
    EXPECT_TRUE(texte.contains(QRegularExpression(QStringLiteral("Page\\s+%1\\s").arg(etat.NbPagesReel()))));

    // Page 1 at 96 dots per inch (the first band, 20 units from the top of the template, prints
    // at the top of the page): the red block, and the turned title inked inside its column only.
    SortieCommande(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                                etat.FichierDestination, dossier.filePath(QStringLiteral("page"))});
    QImage page(dossier.filePath(QStringLiteral("page-1.png")));
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        page.save(qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/grand-livre-page1.png"));
    ASSERT_FALSE(page.isNull());
    const int marge = (page.width() - 748) / 2;
    EXPECT_EQ(page.pixelColor(marge + 650, marge + 60), QColor(Qt::red));
    const auto encre = [&](int X0, int Y0, int X1, int Y1) {
        int n = 0;
        for (int x = X0; x < X1; ++x)
            for (int y = Y0; y < Y1; ++y)
                n += page.pixelColor(marge + x, marge + y).lightness() < 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT(encre(40, 10, 62, 125), 50);
    EXPECT_EQ(encre(62, 10, 140, 30), 0);
}

// A template names its pictures as its author's machine had them: the picture is read from the
// environment's images folder by its file name and printed on every page; a picture missing from
// that folder prints its named frame and is logged once for the whole print.
TEST_F(Moteur, ImagesDuDossierDesImagesEtImageAbsenteSignaleeUneFois)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(QDir().mkpath(dossier.filePath(QStringLiteral("Images"))));
    ASSERT_TRUE(logo.save(dossier.filePath(QStringLiteral("Images/logo.png"))));
    ASSERT_TRUE(ZUBLog::CreerFichierLog(dossier.path(), QStringLiteral("images.rpt")));
    RepertoireImages() = dossier.filePath(QStringLiteral("Images"));

    base->Moteur()->EnvoyerRequete(QStringLiteral("CREATE TABLE PIECE (CODE TEXT(10), CONSTRAINT \"PrimaryKey\" PRIMARY KEY(CODE))"));
    base->AjouterStructureTable(QStringLiteral("PIECE"), QStringLiteral("CODE"), 10, ftString, false, true);
    base->AjouterStructureIndex(QStringLiteral("PIECE"), QStringLiteral("PrimaryKey"), QStringLiteral("P"), QStringLiteral("A;"),
                                QStringLiteral("CODE"));
    for (int i = 100; i < 180; ++i)
        base->Moteur()->EnvoyerRequete(QStringLiteral("INSERT INTO PIECE VALUES (\"P%1\")").arg(i));
    TModeleMTE m;
    m.Header._Alias = QStringLiteral("DB_ETAT");
    m.Header._Table = QStringLiteral("PIECE");
    TCBande* entete = Bande(m, tbHautDePage, 80);
    Ajouter<TCImage>(m, {20, entete->Rect.Top + 5, 120, entete->Rect.Top + 55})->NomFichier = QStringLiteral("C:\\Cabinet\\Images\\logo.png");
    Ajouter<TCImage>(m, {200, entete->Rect.Top + 5, 300, entete->Rect.Top + 55})->NomFichier = QStringLiteral("absent.png");
    TCBande* detail = Bande(m, tbDetail, 20);
    Champ<TCRubrique>(m, detail, 60, QStringLiteral("CODE"));
    TImpressionMTE etat(contexte);
    ImprimerEnPDF(etat, m, QStringLiteral("IMAGES"));
    RepertoireImages().clear();
    ZUBLog::Initialiser();
    ASSERT_GE(etat.NbPagesReel(), 2);
    const QStringList images = SortieCommande(QStringLiteral("pdfimages"), {QStringLiteral("-list"), etat.FichierDestination})
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);
    EXPECT_EQ(images.size(), etat.NbPagesReel()) << images.join(u'\n').toStdString();
    EXPECT_EQ(Occurrences(TextePDF(etat.FichierDestination), QStringLiteral("absent.png?")), etat.NbPagesReel());
    QFile journal(dossier.filePath(QStringLiteral("images.rpt")));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(Occurrences(QString::fromUtf8(journal.readAll()), QStringLiteral("absent.png\" non trouv")), 1);
}

// A page form with its picture and a background stamp added by the caller: the stamp is slipped
// under the band's labels (drawn before them, after the picture), a foreground stamp goes last;
// the page prints the picture, the stamp and the texts.
TEST_F(Moteur, TamponSousLesTextesDUnePageFormulaire)
{
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    ASSERT_TRUE(logo.save(dossier.filePath(QStringLiteral("logo.png"))));
    RepertoireImages() = dossier.path();
    TModeleMTE m;
    m.Header._TypeAcces = taEnreg;
    TCBande* page = Bande(m, tbFDP, 1000);
    Ajouter<TCImage>(m, {20, 20, 180, 100})->NomFichier = QStringLiteral("logo.png");
    TCLabel* titre = Texte(m, page, 220, QStringLiteral("BILAN 2024"));
    titre->Police.Taille = 20;
    titre->Rect = {220, 40, 600, 80};
    TCLabel* ligne = Texte(m, page, 60, QStringLiteral("Capitaux propres 125 000,00"));
    ligne->Rect = {60, 300, 500, 320};
    TImpressionMTE etat(contexte);
    const QString fichier = dossier.filePath(QStringLiteral("FORMULAIRE.MTE"));
    EnregistrerModeleMTE(fichier, m);
    etat.FichierSource = fichier;
    etat.Charger();

    auto fond = std::make_unique<TCTampon>();
    fond->Rect = {100, 150, 650, 450};
    fond->Caption = QStringLiteral("PROVISOIRE");
    fond->Police.Taille = 48;
    fond->Police.Couleur = 0xC0C0C0;
    fond->SetAngle(30);
    fond->Transparent = true;
    TCTampon* dessous = etat.AffilierTampon(std::move(fond), true);
    auto devant = std::make_unique<TCTampon>();
    devant->Rect = {500, 900, 740, 930};
    devant->Caption = QStringLiteral("COPIE");
    devant->Transparent = true;
    TCTampon* dessus = etat.AffilierTampon(std::move(devant), false);
    TListeComposants& enfants = etat.Modele().Bandes.LComposant(1)->ComposantsEnfants();
    ASSERT_EQ(enfants.NbComposants(), 5);
    EXPECT_TRUE(dynamic_cast<TCImage*>(enfants.LComposant(1)));
    EXPECT_EQ(enfants.LComposant(2), dessous);
    const auto libelle = [&enfants](int Numero) {
        const auto* l = dynamic_cast<TCLabel*>(enfants.LComposant(Numero));
        return l ? l->Caption : QString();
    };
    EXPECT_EQ(libelle(3), QStringLiteral("BILAN 2024"));
    EXPECT_EQ(libelle(4), QStringLiteral("Capitaux propres 125 000,00"));
    EXPECT_EQ(enfants.LComposant(5), dessus);
    EXPECT_EQ(dessous->BandeMere(), etat.Modele().Bandes.LComposant(1));

    etat.FichierDestination = dossier.filePath(QStringLiteral("formulaire.pdf"));
    etat.Imprimer();
    RepertoireImages().clear();
    // Read in drawing order: the turned stamp would cut the laid-out lines.
    const QString texte = SortieCommande(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), etat.FichierDestination, QStringLiteral("-")});
    for (const char* mot : {"BILAN 2024", "PROVISOIRE", "Capitaux propres", "COPIE"})
        EXPECT_TRUE(texte.contains(QLatin1String(mot))) << mot << texte.toStdString();
    EXPECT_LT(texte.indexOf(QStringLiteral("PROVISOIRE")), texte.indexOf(QStringLiteral("BILAN 2024"))) << texte.toStdString();
    EXPECT_EQ(SortieCommande(QStringLiteral("pdfimages"), {QStringLiteral("-list"), etat.FichierDestination})
                  .split(u'\n', Qt::SkipEmptyParts)
                  .size(),
              3);
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        SortieCommande(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                    etat.FichierDestination,
                                                    qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/formulaire-image-tampon")});
}

TEST_F(Moteur, PorteeEchappeeEtEtiquette)
{
    TImpressionMTE etat(contexte);
    etat.FichierSource = Modele();
    etat.Charger();
    etat.InitialiserSourceDeDonnees();
    etat.SetPortee(QStringLiteral("A\"B"));
    EXPECT_EQ(etat.RequeteSQL(), (QStringList{QStringLiteral("SELECT * FROM LIGNE"), QStringLiteral("WHERE CPT = \"A\"\"B\""),
                                               QStringLiteral("ORDER BY CPT, JNL")}));
    etat.Donnees->Open();
    ASSERT_EQ(etat.Donnees->RecordCount(), 1);
    EXPECT_EQ(etat.Donnees->FieldByName(QStringLiteral("LIB")).AsString(), QStringLiteral("Guillemet"));

    etat.DestImp = diNeant;
    etat.TailleEtiq = 2;
    etat.Imprimer();
    EXPECT_EQ(etat.BitMapEtiquette().size(), QSize(210, 296));
    etat.BitMapEtiquette().save(dossier.filePath(QStringLiteral("etiquette.png")));
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        etat.BitMapEtiquette().save(qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/etiquette-etat.png"));
    EXPECT_EQ(etat.BitMapEtiquette().pixelColor(0, 0), QColor(Qt::black));
}

TEST_F(Moteur, GenerationEchoueeAbandonneSonDocument)
{
    TImpressionMTE etat(contexte);
    etat.FichierSource = Modele();
    etat.Charger();
    etat.InitialiserSourceDeDonnees();
    int bandes = 0;
    etat.SurImprimerBande = [&](TCBande&) {
        if (++bandes == 40)
            throw EConvertError(QStringLiteral("panne"));
    };
    for (TDestinationImpression dest : {diPDF, diPrevu}) {
        SCOPED_TRACE(int(dest));
        etat.DestImp = dest;
        etat.FichierDestination = dossier.filePath(QStringLiteral("echec.pdf"));
        bandes = 0;
        try {
            etat.Imprimer();
            ADD_FAILURE() << "printed";
        } catch (const EMoteurImpression& e) {
            EXPECT_EQ(e.CodeErreur(), ceGenerationImpossible);
            EXPECT_TRUE(e.Message().contains(QStringLiteral("panne")));
        }
        EXPECT_TRUE(etat.Termine());
        if (dest == diPDF) {
            EXPECT_FALSE(QFile::exists(etat.FichierDestination)) << "half a PDF left";
        }
        EXPECT_FALSE(contexte.Prevu.Printing());
        // The next generation on the same destination starts clean.
        bandes = -100000;
        etat.Imprimer();
        if (dest == diPDF) {
            EXPECT_TRUE(TextePDF(etat.FichierDestination).contains(QStringLiteral("Total compte")));
        } else {
            EXPECT_EQ(contexte.Prevu.PageCount(), etat.NbPagesReel());
        }
    }
}

TEST_F(Moteur, SourceVideEtDebutDeRuptureSansFin)
{
    base->Moteur()->EnvoyerRequete(QStringLiteral("DELETE FROM LIGNE"));
    TImpressionMTE etat(contexte);
    etat.FichierSource = Modele();
    etat.Charger();
    etat.InitialiserSourceDeDonnees();
    etat.FichierDestination = dossier.filePath(QStringLiteral("vide.pdf"));
    etat.Imprimer();
    EXPECT_EQ(etat.NbPagesReel(), 1);
    const QString texte = TextePDF(etat.FichierDestination);
    EXPECT_EQ(Occurrences(texte, QStringLiteral("Total compte")), 1);
    EXPECT_EQ(Occurrences(texte, QStringLiteral("GRAND LIVRE")), 1);

    // A template whose break start has no end is refused when it loads.
    TModeleMTE m;
    Bande(m, tbHautDePage, 64);
    Bande(m, tbDebutRupture, 32, QStringLiteral("CPT"));
    Bande(m, tbDetail, 20);
    Bande(m, tbBasDePage, 64);
    const QString fichier = dossier.filePath(QStringLiteral("sansfin.mte"));
    EnregistrerModeleMTE(fichier, m);
    TImpressionMTE mauvais(contexte);
    mauvais.FichierSource = fichier;
    try {
        mauvais.Charger();
        ADD_FAILURE() << "loaded";
    } catch (const EMoteurImpression& e) {
        EXPECT_EQ(e.CodeErreur(), ceMauvaisFormat);
    }
}

// Without groups the rows come in the order of the table's primary key, not in the order stored.
TEST_F(Moteur, SansRuptureDansLOrdreDeLaCle)
{
    base->Moteur()->EnvoyerRequete(
        QStringLiteral("CREATE TABLE CLIENT (CODE TEXT(10), NOM TEXT(30), CONSTRAINT \"PrimaryKey\" PRIMARY KEY(CODE))"));
    base->AjouterStructureTable(QStringLiteral("CLIENT"), QStringLiteral("CODE"), 10, ftString, false, true);
    base->AjouterStructureTable(QStringLiteral("CLIENT"), QStringLiteral("NOM"), 30, ftString, true, false);
    base->AjouterStructureIndex(QStringLiteral("CLIENT"), QStringLiteral("PrimaryKey"), QStringLiteral("P"), QStringLiteral("A;"),
                                QStringLiteral("CODE"));
    for (const char* client : {"C3", "C1", "C2"})
        base->Moteur()->EnvoyerRequete(QStringLiteral("INSERT INTO CLIENT VALUES (\"%1\", \"Client%1\")").arg(QLatin1String(client)));
    TModeleMTE m;
    m.Header._Alias = QStringLiteral("DB_ETAT");
    m.Header._Table = QStringLiteral("CLIENT");
    Bande(m, tbHautDePage, 64);
    TCBande* detail = Bande(m, tbDetail, 20);
    Champ<TCRubrique>(m, detail, 60, QStringLiteral("NOM"));
    Bande(m, tbBasDePage, 64);
    TImpressionMTE etat(contexte);
    ImprimerEnPDF(etat, m, QStringLiteral("CLIENTS"));
    const QString texte = TextePDF(etat.FichierDestination);
    const qsizetype c1 = texte.indexOf(QStringLiteral("ClientC1")), c2 = texte.indexOf(QStringLiteral("ClientC2")),
                    c3 = texte.indexOf(QStringLiteral("ClientC3"));
    ASSERT_GE(c1, 0) << texte.toStdString();
    EXPECT_LT(c1, c2);
    EXPECT_LT(c2, c3);
}

// What a caller reads and changes on a loaded template: the loading and data events, the field
// counts, the money formats with and without cents, the header's data source, a component taken
// out, the events around a field's printing, and a document shown by its picture.
TEST_F(Moteur, EvenementsCompteursEtChampsVivants)
{
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::green);
    const QString image = dossier.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(image));
    TModeleMTE m;
    m.Header._Alias = QStringLiteral("DB_ETAT");
    m.Header._Table = QStringLiteral("LIGNE");
    Bande(m, tbHautDePage, 64);
    Bande(m, tbDebutRupture, 20, QStringLiteral("JNL"));
    TCBande* detail = Bande(m, tbDetail, 40);
    Bande(m, tbFinRupture, 20);
    Bande(m, tbBasDePage, 64);
    auto* saisi = Champ<TCRubrique>(m, detail, 20, QStringLiteral("LIB"));
    saisi->NiveauTab = ntModif;
    auto* montant = Champ<TCRubrique>(m, detail, 200, QStringLiteral("MNT"));
    montant->NiveauTab = ntInter;
    montant->TypeChamp = ztcMonnetaireSansCts;
    Champ<TCRubrique>(m, detail, 400, QStringLiteral("JNL"));
    Ajouter<TCOle>(m, {600, 2, 650, 30})->NomFichier = image;
    const QString fichier = dossier.filePath(QStringLiteral("VIVANTS.MTE"));
    EnregistrerModeleMTE(fichier, m);

    TImpressionMTE etat(contexte);
    QStringList evenements;
    etat.SurApresChargement = [&](TImpressionMTE&) { evenements << QStringLiteral("Chargement"); };
    etat.SurInitialiserSourceDeDonnees = [&](TImpressionMTE&) { evenements << QStringLiteral("Source"); };
    etat.FichierSource = fichier;
    etat.Charger();
    etat.InitialiserSourceDeDonnees();
    EXPECT_EQ(evenements, (QStringList{QStringLiteral("Chargement"), QStringLiteral("Source")}));
    EXPECT_EQ(etat.NbChampsModifiables(), 1);
    EXPECT_EQ(etat.NbChampsInteractifs(), 1);
    EXPECT_TRUE(etat.Accessible());
    EXPECT_EQ(etat.ComposantsVivants().size(), 3u);
    ASSERT_EQ(etat.ComposantsOle().size(), 1u);
    EXPECT_TRUE(etat.ComposantsOle().front()->Picture);

    TCRubrique* charge = nullptr;
    for (TCChampDynamique* d : etat.ComposantsVivants())
        if (d->Code() == QStringLiteral("MNT"))
            charge = static_cast<TCRubrique*>(d);
    ASSERT_NE(charge, nullptr);
    etat.SetTypeChampsVivants(tcvCts);
    EXPECT_EQ(charge->TypeChamp, ztcMonnetaire);
    etat.SetTypeChampsVivants(tcvSansCts);
    EXPECT_EQ(charge->TypeChamp, ztcMonnetaireSansCts);
    charge->TypeChamp = ztcMonnetaireSansZero;
    etat.SetTypeChampsVivants(tcvOrigine);
    EXPECT_EQ(charge->TypeChamp, ztcMonnetaireSansCts);

    etat.ModifierAccesBDD(QStringLiteral("DB_AUTRE"), QString(300, u'T'));
    EXPECT_EQ(etat.Header._Alias, QStringLiteral("DB_AUTRE"));
    EXPECT_EQ(etat.Header._Table.size(), 255);
    etat.ModifierAccesBDD(QStringLiteral("DB_ETAT"), QStringLiteral("LIGNE"));

    TCComposant* journal = etat.ComposantsVivants().back();
    // The band holding the field before it is removed, and that band without it afterwards.
    TCBande* bandeJournal = nullptr;
    for (int b = 1; b <= etat.Modele().Bandes.NbComposants(); ++b)
        if (etat.Modele().Bandes.LComposant(b)->ComposantsEnfants().RechercherComposant(journal) >= 0)
            bandeJournal = etat.Modele().Bandes.LComposant(b);
    ASSERT_NE(bandeJournal, nullptr);
    etat.RetirerComposant(journal);
    EXPECT_EQ(etat.ComposantsVivants().size(), 2u);
    EXPECT_EQ(bandeJournal->ComposantsEnfants().RechercherComposant(journal), -1);

    QStringList impression;
    charge->SurAvantImpression = [&](TCChampDynamique& C) { impression << QStringLiteral("avant ") + C.Code(); };
    charge->SurApresImpression = [&](TCChampDynamique& C) { impression << QStringLiteral("après ") + C.Code(); };
    etat.FichierDestination = dossier.filePath(QStringLiteral("vivants.pdf"));
    etat.Imprimer();
    ASSERT_GE(impression.size(), 2);
    EXPECT_EQ(impression.mid(0, 2), (QStringList{QStringLiteral("avant MNT"), QStringLiteral("après MNT")}));
    EXPECT_EQ(impression.size() % 2, 0);
}

namespace {

// A bar that remembers what the engine made of it.
class BarreEnregistree : public TBarreDeProgression {
public:
    int Maximum() const override { return FMaximum; }
    void SetMaximum(int Valeur) override { Maximums << Valeur; FMaximum = Valeur; }
    int Position() const override { return FPosition; }
    void SetPosition(int Valeur) override
    {
        FPosition = Valeur;
        PlusHaute = std::max(PlusHaute, Valeur);
    }
    void SetVisible(bool Valeur) override { Visibilites << Valeur; }

    QList<int> Maximums;
    QList<bool> Visibilites;
    int PlusHaute = 0;

private:
    int FMaximum = 0, FPosition = 0;
};

// The dossier's dictionary, in English.
class EditionAnglaise : public IEditionDossier {
public:
    QString RaisonSocialeCabinet() const override { return QString(); }
    QString CodeCabinetDossier() const override { return QString(); }
    QString LibelleDossier() const override { return QString(); }
    bool AfficherDateEdition() const override { return false; }
    QString EmailDossier() const override { return QString(); }
    QString TraduireLibelle(const QString& Contexte, const QString& Texte, quint8 Langue) const override
    {
        Demandes << Texte;
        if (Contexte != QLatin1String("GrandLivre") || Langue != 1)
            return Texte;
        if (Texte == QLatin1String("GRAND LIVRE"))
            return QStringLiteral("GENERAL LEDGER");
        return Texte == QLatin1String("Compte") ? QStringLiteral("Account") : Texte;
    }
    mutable QStringList Demandes;
};

} // namespace

// The bar counts the records as their detail bands print and is hidden and back at 0 once done;
// the template's texts print in the language asked, the values of its fields as they are.
TEST_F(Moteur, BarreDeProgressionEtLibellesTraduits)
{
    auto edition = std::make_unique<EditionAnglaise>();
    const EditionAnglaise& dictionnaire = *edition;
    auto avant = DefinirEditionDossier(std::move(edition));
    BarreEnregistree barre;
    TImpressionMTE etat(contexte);
    etat.BarreDeProgression = &barre;
    etat.ContexteTraduction = QStringLiteral("GrandLivre");
    etat.Langue = 1;
    etat.FichierSource = Modele();
    etat.Charger();
    etat.InitialiserSourceDeDonnees();
    etat.FichierDestination = dossier.filePath(QStringLiteral("ledger.pdf"));
    etat.Imprimer();
    const auto remise = DefinirEditionDossier(std::move(avant));

    EXPECT_EQ(barre.Visibilites, (QList<bool>{true, false}));
    EXPECT_EQ(barre.Maximums, (QList<int>{100, 181}));
    EXPECT_EQ(barre.PlusHaute, 181);
    EXPECT_EQ(barre.Position(), 0);
    const QString texte = TextePDF(etat.FichierDestination);
    EXPECT_EQ(Occurrences(texte, QStringLiteral("GENERAL LEDGER")), etat.NbPagesReel());
    EXPECT_FALSE(texte.contains(QStringLiteral("GRAND LIVRE")));
    EXPECT_EQ(Occurrences(texte, QStringLiteral("Account")), 4);
    EXPECT_TRUE(texte.contains(QStringLiteral("512000")));
    // Fields are values, not texts of the template: none is asked for.
    EXPECT_FALSE(dictionnaire.Demandes.contains(QStringLiteral("[CPT]")));
    EXPECT_TRUE(dictionnaire.Demandes.contains(QStringLiteral("Total compte")));
}

// The printer and the fonts need the application of a windowing system (offscreen in the tests).
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
