// Pictures of the report windows: the fill-in window of an invoice line with its selection, then
// the same window while a value is typed with its help text above the editor, then scrolled in a
// lower window (scripts/screenshots runs it under Xvfb).

#include "../../../widgets/captures/Capture.h"

#include "U_FenetreModification.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dossier;
    TModeleMTE m;
    m.Header._NomEtat = QStringLiteral("Facture");
    const auto bande = [&](TTypeBande Type, int Hauteur) {
        TCBande* b = m.Adopter(std::make_unique<TCBande>());
        b->SetTypeBande(Type);
        b->Rect = {0, 0, 748, Hauteur};
        m.Bandes.Ajoute(b, true);
        return b;
    };
    TCBande* entete = bande(tbHautDePage, 80);
    TCBande* ligne = bande(tbDetail, 60);
    bande(tbBasDePage, 60);
    auto* titre = m.Adopter(std::make_unique<TCLabel>());
    titre->Rect = {20, 20, 400, 50};
    titre->Caption = QStringLiteral("FACTURE N° 2025-117");
    titre->Police.Taille = 16;
    titre->Police.Style = fsGras;
    m.Composants.Ajoute(titre);
    auto* cadre = m.Adopter(std::make_unique<TCShape>());
    cadre->Rect = {10, entete->Rect.Bottom + 5, 738, entete->Rect.Bottom + 55};
    cadre->Brosse = bsClear;
    m.Composants.Ajoute(cadre);
    const auto champ = [&](auto* C, int X, const QString& Code, const QString& Valeur, TNiveauTab Niveau) {
        auto* c = m.Adopter(std::unique_ptr<std::remove_pointer_t<decltype(C)>>(C));
        c->Rect = {X, ligne->Rect.Top + 20, X + 120, ligne->Rect.Top + 40};
        c->SetCode(Code);
        c->SetEnChaine(Valeur);
        c->TypeChamp = ztcMonnetaire;
        c->NiveauTab = Niveau;
        m.Composants.Ajoute(c);
        return c;
    };
    champ(new TCRubrique, 30, QStringLiteral("QTE"), QStringLiteral("2"), ntModif);
    champ(new TCRubrique, 200, QStringLiteral("PU"), QStringLiteral("12,5"), ntModif);
    champ(new TCCalcul, 400, QStringLiteral("LIGNE"), QStringLiteral("25"), ntDispo)->SetRegle(QStringLiteral("[QTE]*[PU]"));
    const QString fichier = dossier.filePath(QStringLiteral("FACTURE.MTE"));
    EnregistrerModeleMTE(fichier, m);

    TCModification fenetre;
    fenetre.SurEditHint = [](TCRubrique& C) {
        return C.Code() == QStringLiteral("PU") ? QStringLiteral("Prix unitaire hors taxes, en euros") : QString();
    };
    fenetre.RecupererSurFeuille(fichier);
    fenetre.resize(800, 260);
    fenetre.show();
    if (!QTest::qWaitForWindowExposed(&fenetre))
        std::fprintf(stderr, "fenêtre non exposée\n");
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat"));
    QTest::keyClick(&fenetre, Qt::Key_Tab);
    QTest::keyClicks(&fenetre, QStringLiteral("1"));
    QTest::keyClicks(&fenetre.Editeur(), QStringLiteral("7.25"));
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat-saisie"));
    QTest::keyClick(&fenetre.Editeur(), Qt::Key_Return);
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat-validee"));
    // A window lower than its page, scrolled down by two Page Down.
    fenetre.resize(800, 120);
    QTest::keyClick(&fenetre, Qt::Key_PageDown);
    QTest::keyClick(&fenetre, Qt::Key_PageDown);
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat-defilee"));
    fenetre.FermeOp = foJamaisValider;
    return 0;
}
