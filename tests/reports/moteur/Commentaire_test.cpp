// Comment zones: rich text read with its formats, codes replaced by field values, and a long
// comment printed over as many pages as it needs.

#include "../impression/OutilsPDF.h"

#include "U_ImpressionMTE.h"
#include "U_TexteRiche.h"
#include "U_ZoneCommentaire.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

TEST(TexteRiche, FormatsCaracteresEtParagraphes)
{
    QTextDocument d;
    ChargerRTF(d, QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
                             "{\\*\\generator Riched20;}{\\info{\\title Titre}}\\pard\\qc\\f0\\fs24 D\\'e9but {\\b gras} "
                             "{\\cf1 rouge}\\par\\pard\\f1 \\u8364?uro\\par}"));
    EXPECT_EQ(d.toPlainText(), QStringLiteral("Début gras rouge\n€uro\n"));
    EXPECT_EQ(d.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextCursor c(&d);
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(13);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(c.charFormat().fontPointSize(), 12);
    c.setPosition(d.begin().next().position() + 2);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));

    QTextDocument brut;
    ChargerRTF(brut, QByteArray("pas du RTF"));
    EXPECT_EQ(brut.toPlainText(), QStringLiteral("pas du RTF"));
}

TEST(ZoneCommentaire, CodesRemplaces)
{
    TCCommentaire zone;
    TZoneCommentaire texte(zone);
    const TComposantEvnt valeurs = [](TCChampDynamique& C) {
        if (C.Code() == QLatin1String("CLIENT"))
            C.SetEnChaine(QStringLiteral("Dupont"));
        else
            C.SetEnChaine(QStringLiteral("1234,5"));
    };
    EXPECT_EQ(texte.ResoudreCode(QStringLiteral("client"), valeurs, nullptr), QStringLiteral("Dupont"));
    EXPECT_EQ(texte.ResoudreCode(QStringLiteral("MONTANT#DMD"), valeurs, nullptr).size(), 12);
    EXPECT_TRUE(texte.ResoudreCode(QStringLiteral("MONTANT#DMD"), valeurs, nullptr).endsWith(QStringLiteral("234,50")));
    EXPECT_EQ(texte.ResoudreCode(QStringLiteral("MONTANT#R"), valeurs, nullptr), QStringLiteral("#VALEUR"));
    EXPECT_EQ(texte.ResoudreCode(QStringLiteral("MONTANT#DX"), valeurs, nullptr), QStringLiteral("#VALEUR"));
}

// A page-form template of the comment kind: its comment file of 150 paragraphs, holding a code,
// printed over the pages it needs.
TEST(ZoneCommentaire, CommentaireSurPlusieursPages)
{
    QTemporaryDir dossier;
    QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    for (int i = 1; i <= 150; ++i)
        rtf += "Paragraphe " + QByteArray::number(i) + (i % 10 == 0 ? " {\\b pour} [CLIENT]\\par " : " pour [CLIENT]\\par ");
    rtf += "}";
    QFile f(dossier.filePath(QStringLiteral("note.rtf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtf);
    f.close();

    TModeleMTE m;
    m.Header._TypeAcces = taCommentaire;
    m.Header._CheminCom = dossier.path();
    m.Header._FichierCom = QStringLiteral("note.rtf");
    auto* page = m.Adopter(std::make_unique<TCBande>());
    page->SetTypeBande(tbFDP);
    m.Bandes.Ajoute(page, true);
    auto* zone = m.Adopter(std::make_unique<TCCommentaire>());
    zone->Rect = {60, 100, 700, 1000};
    m.Composants.Ajoute(zone);
    const QString modele = dossier.filePath(QStringLiteral("NOTE.MTE"));
    EnregistrerModeleMTE(modele, m);

    TContexteImpression contexte;
    TImpressionMTE etat(contexte);
    etat.FichierSource = modele;
    etat.SurEvaluerCommentaires = [](TCChampDynamique& C) { C.SetEnChaine(QStringLiteral("Dupont")); };
    etat.Charger();
    etat.FichierDestination = dossier.filePath(QStringLiteral("note.pdf"));
    etat.Imprimer();
    EXPECT_GE(etat.NbPagesReel(), 3);
    const QString texte = TextePDF(etat.FichierDestination);
    for (int i : {1, 75, 150})
        EXPECT_TRUE(texte.contains(QStringLiteral("Paragraphe %1 pour Dupont").arg(i))) << i;
    EXPECT_EQ(texte.count(QStringLiteral("pour Dupont")), 150) << "no line printed twice nor lost";
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        QFile::copy(etat.FichierDestination, qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/commentaire.pdf"));

    // The caller names another comment file and its folder: the same template prints it.
    QDir(dossier.path()).mkdir(QStringLiteral("autre"));
    QFile autre(dossier.filePath(QStringLiteral("autre/annexe.rtf")));
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
    autre.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Annexe pour [CLIENT]\\par }");
    autre.close();
    etat.ModifierCheminCommentaire(dossier.filePath(QStringLiteral("autre")));
    etat.ModifierFichierCommentaire(QStringLiteral("annexe.rtf"));
    etat.Imprimer();
    EXPECT_EQ(etat.NbPagesReel(), 1);
    const QString annexe = TextePDF(etat.FichierDestination);
    EXPECT_TRUE(annexe.contains(QStringLiteral("Annexe pour Dupont"))) << annexe.toStdString();
    EXPECT_FALSE(annexe.contains(QStringLiteral("Paragraphe")));

    // A missing comment file is created holding an empty document.
    TCCommentaire absente;
    absente.Chemin = dossier.path();
    absente.Fichier = QStringLiteral("absente.rtf");
    TZoneCommentaire(absente).ChargerFichierRTF(std::nullopt, {}, nullptr);
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("absente.rtf"))));
}
