// The error list window: Continuer and Annuler, the replay road, printing an empty list, links.
#include "Fenetres.h"

#include <F_Erreurs.h>
#include <U_UnitesInsecables.h>
#include <mdBUTTONS.h>

#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

class ErreursTest : public FenetresTest {
protected:
    void Remplir(const QStringList& Lignes) { Fenetre.ListBoxErreurs->addItems(Lignes); }
    TFormErreurs Fenetre;
};

TEST_F(ErreursTest, ContinuerOuAnnuler)
{
    EXPECT_FALSE(Fenetre.BoutonContinuer());
    EXPECT_EQ(Fenetre.BitBtnFermer->text(), "&Fermer");
    EXPECT_FALSE(Fenetre.BitBtnImprimer->isEnabled());
    Fenetre.SetBoutonContinuer(true);
    EXPECT_EQ(Fenetre.BitBtnContinuer->text(), "&Continuer");
    EXPECT_EQ(Fenetre.BitBtnFermer->text(), "A&nnuler");
    Remplir({"Dossier 0001 : 3 lignes refusées"});

    struct Cas {
        const char* nom;
        std::function<void(TFormErreurs&)> action;
        bool attendu;
    };
    const Cas cas[] = {
        {"Continuer", [](TFormErreurs& f) { f.BitBtnContinuer->click(); }, true},
        {"Annuler", [](TFormErreurs& f) { f.BitBtnFermer->click(); }, false},
        {"fermeture", [](TFormErreurs& f) { f.close(); }, false},
    };
    for (const Cas& c : cas) {
        PendantAffichage([&] { c.action(Fenetre); });
        EXPECT_EQ(Fenetre.AfficherFeuille(), c.attendu) << c.nom;
    }
    // Without Continuer the list can only be closed.
    Fenetre.SetBoutonContinuer(false);
    PendantAffichage([&] { Fenetre.BitBtnFermer->click(); });
    EXPECT_FALSE(Fenetre.AfficherFeuille());
}

// The list opens as wide as its longest line (a run's closing line read whole), within the screen,
// never narrower than drawn.
TEST_F(ErreursTest, LaLargeurSuitLaPlusLongueLigne)
{
    Remplir({"court"});
    Fenetre.AjusterLargeur();
    EXPECT_EQ(Fenetre.width(), 609);
    const QString longue = QString("*** Fin du traitement : 2 dossier(s) intégré(s), 0 laissé(s) pour une reprise ; ").repeated(2);
    Remplir({longue});
    Fenetre.AjusterLargeur();
    EXPECT_GT(Fenetre.width(), std::min(Fenetre.fontMetrics().horizontalAdvance(longue), 700));
    Remplir({longue.repeated(20)});
    Fenetre.AjusterLargeur();
    EXPECT_LE(Fenetre.width(), Fenetre.screen()->availableGeometry().width());
}

// A line wider than the screen (a refusal's way out, the closing line) is wrapped to the window:
// every line stays inside the list's width, the long one on several rows, and no horizontal
// scroll bar hides its end.
TEST_F(ErreursTest, UneLigneTropLongueEstRepliee)
{
    const QString longue = QString("*** Le dossier \"MARTIN\" a échoué : donnez le droit d'écriture sur ce dossier, puis "
                                   "recommencez ; ").repeated(12) + "FIN ***";
    Remplir({"court", longue, "*** Fin du traitement ***"});
    Fenetre.AjusterLargeur();
    Fenetre.show();
    QCoreApplication::processEvents();
    QListWidget* liste = Fenetre.ListBoxErreurs;
    liste->doItemsLayout();
    EXPECT_FALSE(liste->horizontalScrollBar()->isVisible());
    const int ligne = liste->visualItemRect(liste->item(0)).height();
    for (int i = 0; i < liste->count(); ++i)
        EXPECT_LE(liste->visualItemRect(liste->item(i)).right(), liste->viewport()->width()) << i;
    EXPECT_GE(liste->visualItemRect(liste->item(1)).height(), 3 * ligne);
    EXPECT_EQ(liste->visualItemRect(liste->item(2)).height(), ligne);
    Fenetre.hide();
}

// A number and its unit are never parted by a wrap, in the list as in the wait window; the words
// that only start like a unit are left alone, and the lines themselves (printed, replayed) keep
// their text.
TEST_F(ErreursTest, UnNombreResteSurLaLigneDeSonUnite)
{
    const struct {
        const char* Texte;
        const char* Attendu;
    } cas[] = {{"attente de sa fermeture (120 s au plus)…", "attente de sa fermeture (120\u00A0s au plus)…"},
               {"reste 3 min, 12 % fait, 2 Mo.", "reste 3\u00A0min, 12\u00A0% fait, 2\u00A0Mo."},
               {"le 3 septembre, 4 ha, 120 s", "le 3 septembre, 4 ha, 120\u00A0s"}};
    for (const auto& c : cas) EXPECT_EQ(UnitesInsecables(QString::fromUtf8(c.Texte)), QString::fromUtf8(c.Attendu)) << c.Texte;

    const QString ligne = QStringLiteral("Le dossier \"DURAND\" est ouvert par un autre programme : attente (120 s au plus)");
    Remplir({ligne});
    const QAbstractItemDelegate* delegue = Fenetre.ListBoxErreurs->itemDelegate();
    ASSERT_NE(qobject_cast<const QStyledItemDelegate*>(delegue), nullptr);
    EXPECT_TRUE(static_cast<const QStyledItemDelegate*>(delegue)->displayText(ligne, QLocale()).endsWith(u"(120\u00A0s au plus)"));
    EXPECT_EQ(Fenetre.Lignes(), QStringList{ligne});
}

TEST_F(ErreursTest, PendantUnRejeuLesLignesVontAuCompteRendu)
{
    ChargerScript({"#FormImport", "FIN"});
    Remplir({"Ligne 1", "Ligne \"2\"", "Ligne 3"});
    EXPECT_FALSE(Fenetre.AfficherFeuille());
    EXPECT_EQ(EtatMacro().CompteRendu, (QStringList{"Ligne 1", "Ligne 2", "Ligne 3"}));
    EXPECT_EQ(Attentes, QList<int>{1000});
    EXPECT_FALSE(Fenetre.isVisible());
    Fenetre.ListBoxErreurs->clear();
    EXPECT_TRUE(Fenetre.AfficherFeuille());
}

TEST_F(ErreursTest, ImprimerUneListeVide)
{
    Repondeur.Repondre("OK");
    Fenetre.BitBtnImprimerClick();
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Aucune information à imprimer !");
}

// Once the reports installed their printing, the button prints the caption and the lines in order.
TEST_F(ErreursTest, ImprimerPasseLeTitreEtLesLignes)
{
    QString titre;
    QStringList lignes;
    TFormErreurs::ImprimerTexte() = [&](const QString& T, const QStringList& L) {
        titre = T;
        lignes = L;
    };
    TFormErreurs fenetre;
    EXPECT_TRUE(fenetre.BitBtnImprimer->isEnabled());
    fenetre.ListBoxErreurs->addItems({"ligne 1", "ligne 2"});
    fenetre.BitBtnImprimerClick();
    TFormErreurs::ImprimerTexte() = nullptr;
    EXPECT_EQ(titre, "Contrôles");
    EXPECT_EQ(lignes, (QStringList{"ligne 1", "ligne 2"}));
    EXPECT_TRUE(Repondeur.Messages().isEmpty());
}

TEST_F(ErreursTest, DoubleClicOuvreLeLienDeLaLigne)
{
    QStringList ouverts;
    const auto precedent = TFormErreurs::OuvrirLien();
    TFormErreurs::OuvrirLien() = [&](const QString& Lien) { ouverts << Lien; };
    Remplir({"Sans lien", "Pièce jointe"});
    const QMap<int, QString> liens{{1, "/tmp/piece.pdf"}};
    Fenetre.AlimenterDictionnaireLienErreur(&liens);
    Fenetre.ListBoxErreurs->setCurrentRow(0);
    Fenetre.ListBoxErreursDblClick();
    Fenetre.ListBoxErreurs->setCurrentRow(1);
    Fenetre.ListBoxErreursDblClick();
    EXPECT_EQ(ouverts, QStringList{"/tmp/piece.pdf"});
    // A closed window has no links left.
    PendantAffichage([&] { Fenetre.close(); });
    Fenetre.AfficherFeuille();
    Fenetre.ListBoxErreursDblClick();
    EXPECT_EQ(ouverts.size(), 1);
    TFormErreurs::OuvrirLien() = precedent;
}

} // namespace
