// The fill-in window as a caller sees it: its events, each fired once and in order, around a
// template holding a button, a chart and a picture document; the button is a real push button
// over the page, the chart and the document are drawn on it. And the template sheet's own
// operations: a component created on the sheet, the components moved below a point, the record
// order, the grid size.

#include "U_FenetreModification.h"
#include "U_ImageOle.h"

#include <Exceptions.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <typeinfo>

namespace {

// A detail band with an amount to type and a sales figure, a button, a pie chart of the sales in
// red and a picture document.
class Evenements : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage logo(60, 40, QImage::Format_RGB32);
        logo.fill(QColor(0, 0, 255));
        Logo = Dossier.filePath(QStringLiteral("logo.png"));
        ASSERT_TRUE(logo.save(Logo));
        TModeleMTE m;
        TCBande* bande = m.Adopter(std::make_unique<TCBande>());
        bande->SetTypeBande(tbDetail);
        bande->Rect = {0, 0, 748, 400};
        m.Bandes.Ajoute(bande, true);
        auto* montant = m.Adopter(std::make_unique<TCRubrique>());
        montant->Rect = {10, 10, 110, 30};
        montant->SetCode(QStringLiteral("MONTANT"));
        montant->NiveauTab = ntModif;
        m.Composants.Ajoute(montant);
        auto* ventes = m.Adopter(std::make_unique<TCDyna>());
        ventes->Rect = {150, 10, 250, 30};
        ventes->SetCode(QStringLiteral("VENTES"));
        ventes->SetEnChaine(QStringLiteral("40"));
        m.Composants.Ajoute(ventes);
        auto* bouton = m.Adopter(std::make_unique<TCBouton>());
        bouton->Rect = {300, 10, 375, 35};
        bouton->Libelle = QStringLiteral("Recalculer");
        m.Composants.Ajoute(bouton);
        auto* graphique = m.Adopter(std::make_unique<TCChart>());
        graphique->Rect = {10, 60, 310, 360};
        graphique->Titre = QStringLiteral("Ventes");
        graphique->AjouterSerie({QStringLiteral("Ventes"), 1, u'N', 0x0000FF, QStringLiteral("VENTES \"Ventes\"")});
        m.Composants.Ajoute(graphique);
        auto* ole = m.Adopter(std::make_unique<TCOle>());
        ole->Rect = {400, 60, 450, 110};
        ole->NomFichier = Logo;
        m.Composants.Ajoute(ole);
        Fichier = Dossier.filePath(QStringLiteral("EVENEMENTS.MTE"));
        EnregistrerModeleMTE(Fichier, m);
    }

    template <class T>
    T* Premier()
    {
        for (TCComposant* c : Fenetre.Modele().Composants)
            if (auto* t = dynamic_cast<T*>(c))
                return t;
        return nullptr;
    }

    QTemporaryDir Dossier;
    QString Logo;
    QString Fichier;
    TCModification Fenetre;
};

} // namespace

TEST_F(Evenements, ChaqueEvenementUneFoisDansLOrdre)
{
    QStringList ordre;
    Fenetre.SurAffilierRubrique = [&](TCModification&, TCRubrique& C) { ordre << QStringLiteral("Affilier ") + C.Code(); };
    Fenetre.SurFormShow = [&](TCModification&) { ordre << QStringLiteral("Show"); };
    Fenetre.SurCaseMouseDown = [&](TCRubrique&, QMouseEvent&) { ordre << QStringLiteral("MouseDown"); };
    Fenetre.SurCaseDblClick = [&](TCRubrique&) { ordre << QStringLiteral("DblClick"); };
    Fenetre.SurCaseKeyDown = [&](TCRubrique&, int& Cle, Qt::KeyboardModifiers) {
        ordre << QStringLiteral("KeyDown");
        if (Cle == Qt::Key_F12)
            Cle = 0; // swallowed: no calculator
    };
    Fenetre.SurCaseKeyPress = [&](TCRubrique&, QChar& C) { ordre << QStringLiteral("KeyPress ") + C; };
    Fenetre.SurCaseValider = [&](TCRubrique& C, const QString& Ancienne) { ordre << QStringLiteral("Valider %1 %2").arg(Ancienne, C.EnChaine()); };
    Fenetre.SurClickBoutons = [&](TCBouton& B) { ordre << QStringLiteral("Click ") + B.Libelle; };
    Fenetre.SurRafraichissement = [&](TCModification&) { ordre << QStringLiteral("Rafraichissement"); };
    Fenetre.SurFormClose = [&](TCModification&, bool&) { ordre << QStringLiteral("Close"); };
    Fenetre.FermeOp = foValider;
    Fenetre.RecupererSurFeuille(Fichier);
    Fenetre.resize(788, 500);
    Fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Fenetre));
    Fenetre.setFocus();
    ASSERT_EQ(Fenetre.Selection()->Code(), QStringLiteral("MONTANT"));

    const QPoint champ = Fenetre.RectFenetreComposant(*Fenetre.Selection()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        QMouseEvent souris(type, champ, Fenetre.mapToGlobal(champ), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Fenetre, &souris);
    }
    QTest::keyClick(&Fenetre, Qt::Key_F12);
    EXPECT_FALSE(Fenetre.ModeCalc());
    QTest::keyClicks(&Fenetre, QStringLiteral("7"));
    ASSERT_TRUE(Fenetre.ModeEdition());
    QTest::keyClick(&Fenetre.Editeur(), Qt::Key_Return);

    TCBouton* bouton = Premier<TCBouton>();
    QPushButton* pousser = Fenetre.Bouton(*bouton);
    ASSERT_NE(pousser, nullptr);
    EXPECT_TRUE(pousser->isVisible());
    EXPECT_EQ(pousser->text(), QStringLiteral("Recalculer"));
    EXPECT_EQ(pousser->geometry(), Fenetre.RectFenetreComposant(*bouton).adjusted(0, 0, 1, 1));
    QTest::mouseClick(pousser, Qt::LeftButton);
    EXPECT_TRUE(Fenetre.hasFocus()); // the page has the keys again
    EXPECT_TRUE(Fenetre.close());

    EXPECT_EQ(ordre, (QStringList{QStringLiteral("Affilier MONTANT"), QStringLiteral("Show"), QStringLiteral("MouseDown"),
                                  QStringLiteral("DblClick"), QStringLiteral("KeyDown"), QStringLiteral("KeyDown"),
                                  QStringLiteral("KeyPress 7"), QStringLiteral("Valider 0 7"), QStringLiteral("Click Recalculer"),
                                  QStringLiteral("Rafraichissement"), QStringLiteral("Close")}));
}

TEST_F(Evenements, FermetureRetenueParSurFormClose)
{
    Fenetre.RecupererSurFeuille(Fichier);
    Fenetre.show();
    Fenetre.SurFormClose = [](TCModification&, bool& Fermer) { Fermer = false; };
    EXPECT_FALSE(Fenetre.close());
    EXPECT_TRUE(Fenetre.isVisible());
    Fenetre.SurFormClose = nullptr;
    EXPECT_TRUE(Fenetre.close());
}

// The button follows the page when it scrolls; the chart and the picture are drawn on the page.
TEST_F(Evenements, BoutonGraphiqueEtDocumentSurLaPage)
{
    Fenetre.RecupererSurFeuille(Fichier);
    Fenetre.resize(788, 200);
    Fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Fenetre));
    TCOle* ole = Premier<TCOle>();
    ASSERT_TRUE(ole->Picture);
    EXPECT_TRUE(ole->Caption.isEmpty());
    EXPECT_EQ(ole->Rect.Largeur(), 60); // sized to its picture
    EXPECT_EQ(ole->Rect.Hauteur(), 40);

    QTest::keyClick(&Fenetre, Qt::Key_PageDown);
    ASSERT_GT(Fenetre.Defilement().y(), 0);
    TCBouton* bouton = Premier<TCBouton>();
    EXPECT_EQ(Fenetre.Bouton(*bouton)->geometry(), Fenetre.RectFenetreComposant(*bouton).adjusted(0, 0, 1, 1));

    Fenetre.resize(788, 500);
    QTest::keyClick(&Fenetre, Qt::Key_Home);
    const QImage image = Fenetre.grab().toImage();
    const QColor document = image.pixelColor(Fenetre.RectFenetreComposant(*ole).center());
    EXPECT_EQ(document, QColor(0, 0, 255));
    // A single-point pie fills the middle of the chart with the series' colour (red), below the
    // seam its start draws from the top to the centre.
    const QRect graphique = Fenetre.RectFenetreComposant(*Premier<TCChart>());
    const QColor part = image.pixelColor(graphique.center() + QPoint(0, graphique.height() / 8));
    EXPECT_GT(part.red(), 200) << part.name().toStdString();
    EXPECT_LT(part.green(), 80) << part.name().toStdString();
}

// A document that cannot be drawn here shows its name followed by "?" in a frame.
TEST_F(Evenements, DocumentNonAffichableNommeAvecPointDInterrogation)
{
    Fenetre.RecupererSurFeuille(Fichier);
    TCOle* ole = Premier<TCOle>();
    const QString classeur = Dossier.filePath(QStringLiteral("budget.xlsx"));
    QFile fichier(classeur);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("PK pas un vrai classeur");
    fichier.close();
    ChargerOle(*ole, classeur);
    EXPECT_FALSE(ole->Picture);
    EXPECT_EQ(ole->Caption, classeur + u'?');
    ChargerOle(*ole, Dossier.filePath(QStringLiteral("absent.png")));
    EXPECT_TRUE(ole->Caption.endsWith(QStringLiteral("absent.png?")));
}

// A design move: the components at or below a point go down by the step, never above the first
// band's top when they go up; a component created on the sheet joins the band under its corner.
TEST_F(Evenements, OperationsDeLaFeuille)
{
    Fenetre.RecupererSurFeuille(Fichier);
    TCComposant* label = Fenetre.CreerComposantSurFeuille(40, 300, [] { return std::make_unique<TCLabel>(); });
    EXPECT_EQ(label->Rect.Left, 40);
    EXPECT_EQ(label->Rect.Top, 300);
    EXPECT_EQ(label->BandeMere(), Fenetre.FondDePage().LComposant(1));

    TCOle* ole = Premier<TCOle>();
    TCRubrique* montant = Premier<TCRubrique>();
    const int haut = montant->Rect.Top, oleHaut = ole->Rect.Top;
    Fenetre.RecalculerYComposants(oleHaut, 25);
    EXPECT_EQ(montant->Rect.Top, haut);
    EXPECT_EQ(ole->Rect.Top, oleHaut + 25);
    EXPECT_EQ(label->Rect.Top, 325);
    Fenetre.RecalculerYComposants(0, -1000);
    EXPECT_EQ(montant->Rect.Top, Fenetre.FondDePage().DebutY());
    EXPECT_EQ(label->Rect.Top, Fenetre.FondDePage().DebutY());

    TListeComposants liste;
    Fenetre.ClasserComposants(liste, true);
    EXPECT_EQ(liste.LComposant(1), Fenetre.FondDePage().LComposant(1));
    EXPECT_EQ(liste.LComposant(liste.NbComposants()), Premier<TCChart>()); // the charts come last
    Fenetre.ClasserComposants(liste, false);
    EXPECT_EQ(liste.NbComposants(), Fenetre.Modele().Composants.NbComposants());

    Fenetre.SetTailleGrille(65535);
    EXPECT_EQ(Fenetre.TailleGrille(), 65535);
    EXPECT_THROW(Fenetre.SetTailleGrille(65536), ERangeError);
    EXPECT_EQ(Fenetre.TailleGrille(), 65535);
}

namespace {

// A design window as a template editor builds one on the sheet: a press on a component selects
// it, and on release its move by the drag is made room for: the components below its old bottom
// move with it.
class TFenetreConception : public TCFenetre {
public:
    void ChangerSelection(TCComposant* CC, bool) override { Selection = CC; }
    TCComposant* Selection = nullptr;

protected:
    void CreationComposantMouseDown(TCComposant& Composant, QMouseEvent* Event) override
    {
        TCFenetre::CreationComposantMouseDown(Composant, Event);
        Depart = Event->position().toPoint();
    }
    void BandeMouseUp(TCBande&, QMouseEvent* Event) override
    {
        if (!Selection)
            return;
        const int pas = static_cast<int>(std::lround((Event->position().y() - Depart.y()) / Echelle()));
        RecalculerYComposants(Selection->Rect.Bottom, pas);
        Selection->Rect = {Selection->Rect.Left, Selection->Rect.Top + pas, Selection->Rect.Right, Selection->Rect.Bottom + pas};
    }

private:
    QPoint Depart;
};

} // namespace

// The pointer shows the cursor of what it passes over: the hand over the selection and over a
// field the user reaches, "no" over a field he cannot, the arrow over the rest of the page and its
// push button; in a design window every component shows a cross.
TEST_F(Evenements, CurseurDesComposantsSousLaSouris)
{
    Fenetre.RecupererSurFeuille(Fichier);
    TCComposant* fige = Fenetre.CreerComposantSurFeuille(500, 300, [] {
        auto r = std::make_unique<TCRubrique>();
        r->Rect = {0, 0, 100, 20};
        r->SetCode(QStringLiteral("FIGE"));
        return r;
    });
    auto* montant = Premier<TCRubrique>();
    auto* saisie = Fenetre.CreerComposantSurFeuille(500, 200, [] {
        auto r = std::make_unique<TCRubrique>();
        r->Rect = {0, 0, 100, 20};
        r->NiveauTab = ntInter;
        return r;
    });
    Fenetre.resize(788, 500);
    Fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Fenetre));
    ASSERT_EQ(Fenetre.Selection(), montant);
    // The cursor shown before each move is one no component has.
    const auto curseur = [](QWidget& W, const QPoint& P) {
        W.setCursor(Qt::BusyCursor);
        QTest::mouseMove(&W, P);
        return W.cursor().shape();
    };
    const struct {
        const char* nom;
        QPoint point;
        Qt::CursorShape attendu;
    } cas[] = {
        {"cadre de la sélection", Fenetre.RectFenetreComposant(*montant).topLeft() - QPoint(2, 2), Qt::PointingHandCursor},
        {"champ atteint", Fenetre.RectFenetreComposant(*saisie).center(), Qt::PointingHandCursor},
        {"champ non atteint", Fenetre.RectFenetreComposant(*fige).center(), Qt::ForbiddenCursor},
        {"champ calculé", Fenetre.RectFenetreComposant(*Premier<TCDyna>()).center(), Qt::ArrowCursor},
        {"graphique", Fenetre.RectFenetreComposant(*Premier<TCChart>()).center(), Qt::ArrowCursor},
        {"bande", Fenetre.RectFenetreComposant(*Fenetre.FondDePage().LComposant(1)).bottomRight() - QPoint(5, 5), Qt::ArrowCursor},
    };
    for (const auto& c : cas)
        EXPECT_EQ(curseur(Fenetre, c.point), c.attendu) << c.nom;
    EXPECT_EQ(Fenetre.Bouton(*Premier<TCBouton>())->cursor().shape(), Qt::ArrowCursor);
    Fenetre.hide();

    TFenetreConception conception;
    conception.RecupererSurFeuille(Fichier);
    conception.resize(800, 500);
    conception.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&conception));
    for (TCComposant* c : conception.Modele().Composants)
        EXPECT_EQ(curseur(conception, conception.RectFenetreComposant(*c).center()), Qt::CrossCursor);
    EXPECT_EQ(curseur(conception, conception.RectFenetreComposant(*conception.FondDePage().LComposant(1)).bottomRight() - QPoint(5, 5)),
              Qt::CrossCursor);
}

// In a design window the components are in design mode (not in the fill-in window): the active
// band is outlined in red and the button is drawn as a button face, not placed as a push button.
// Moving a field down by a drag moves the components below it by as much.
TEST_F(Evenements, DeplacementEnConception)
{
    TFenetreConception conception;
    conception.RecupererSurFeuille(Fichier);
    conception.resize(800, 500);
    conception.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&conception));
    for (TCComposant* c : conception.Modele().Composants)
        EXPECT_TRUE(c->ModeConception);
    TCBande* bande = conception.FondDePage().LComposant(1);
    EXPECT_TRUE(bande->Active);
    EXPECT_TRUE(conception.findChildren<QPushButton*>().isEmpty());
    const QImage image = conception.grab().toImage();
    EXPECT_EQ(image.pixelColor(conception.RectFenetreComposant(*bande).left(), 200), QColor(0xFF, 0, 0));
    TCBouton* bouton = nullptr;
    for (TCComposant* c : conception.Modele().Composants)
        if (auto* b = dynamic_cast<TCBouton*>(c))
            bouton = b;
    const QRect face = conception.RectFenetreComposant(*bouton);
    EXPECT_EQ(image.pixelColor(face.left() + 5, face.top()), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(face.left() + 5, face.bottom()), QColor(0x80, 0x80, 0x80));

    Fenetre.RecupererSurFeuille(Fichier);
    for (TCComposant* c : Fenetre.Modele().Composants)
        EXPECT_FALSE(c->ModeConception);
    EXPECT_FALSE(Fenetre.FondDePage().LComposant(1)->Active);

    std::map<QString, int> hauts;
    const auto nom = [](TCComposant* C) {
        if (auto* d = dynamic_cast<TCChampDynamique*>(C))
            return d->Code();
        return QString::fromLatin1(typeid(*C).name());
    };
    for (TCComposant* c : conception.Modele().Composants)
        hauts[nom(c)] = c->Rect.Top;
    TCComposant* montant = nullptr;
    for (TCComposant* c : conception.Modele().Composants)
        if (nom(c) == QStringLiteral("MONTANT"))
            montant = c;
    const QPoint depart = conception.RectFenetreComposant(*montant).center();
    QTest::mousePress(&conception, Qt::LeftButton, Qt::NoModifier, depart);
    ASSERT_EQ(conception.Selection, montant);
    QTest::mouseMove(&conception, depart + QPoint(0, 25));
    QTest::mouseRelease(&conception, Qt::LeftButton, Qt::NoModifier, depart + QPoint(0, 25));
    for (TCComposant* c : conception.Modele().Composants) {
        // The sales figure and the button share the field's line; the chart and the document are below.
        const bool suit = c == montant || dynamic_cast<TCChart*>(c) || dynamic_cast<TCOle*>(c);
        EXPECT_EQ(c->Rect.Top, hauts[nom(c)] + (suit ? 25 : 0)) << nom(c).toStdString();
    }
}
