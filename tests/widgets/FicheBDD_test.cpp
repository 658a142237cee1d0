// The database window base: tables opened at showing and posted at hiding, placement restored
// from the registry, add and delete with their messages, the caption suffix, the decimal key.
#include "BaseFenetres.h"
#include "ImpressionQString.h"
#include "VoiesDeSaisie.h"

#include <F_AjoutEnreg.h>
#include <Registre.h>
#include <TField.h>
#include <U_DBControles.h>
#include <U_FicheBDD.h>
#include <mdBUTTONS.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QLineEdit>
#include <QScreen>

namespace {

// Each window keeps its placement in a subkey named after its objectName, and a panel in a subkey
// of that one, as in FormComptes\PanelDetail.
const QString Racine = QStringLiteral("Software\\MELIX-TUVEN\\Global\\Fenetres");

// A small window over the COMPTE table, shared by the tests below. Showing it opens TableCompte,
// hiding it posts what is being edited, and its object name, size and panel height are what the
// placement tests compare with the registry.
class TFormComptes : public TFicheBDD {
public:
    explicit TFormComptes(const QString& Nom = "FormComptes")
    {
        // More than a label: it names the registry subkey, and it decides whether a window without
        // saved placement opens maximised.
        setObjectName(Nom);
        setWindowTitle("Plan comptable");
        // The default size, which the centring test counts on when saved values are refused.
        resize(400, 300);
        TableCompte = &CreerTable("TableCompte");
        TableCompte->SetDatabaseName(AliasFenetres);
        TableCompte->SetTableName("COMPTE");
        TableCompte->SetIndexName("PK_COMPTE");
        // Made with -1, unlike TableCompte: show() leaves this table closed, and
        // OuvrirTables(true) opens it.
        TableFermee = &CreerTable("TableFermee", -1);
        TableFermee->SetDatabaseName(AliasFenetres);
        TableFermee->SetTableName("COMPTE");
        Source = &CreerDataSource("DataSourceCompte", TableCompte);
        EditCode = new TDBEdit(this);
        EditCode->setObjectName("EditCode");
        EditCode->DataSource = Source;
        EditCode->DataField = "CPT_CODE";
        // A plain edit bound to no field, so the decimal key test sees the window's own handling
        // of keys.
        EditLib = new QLineEdit(this);
        EditLib->setObjectName("EditLib");
        PanelDetail = new QFrame(this);
        PanelDetail->setObjectName("PanelDetail");
        PanelDetail->setProperty("Tag", -2);
        PanelDetail->setGeometry(0, 200, 400, 100);
    }
    TZUBTable* TableCompte;
    TZUBTable* TableFermee;
    TDataSource* Source;
    TDBEdit* EditCode;
    QLineEdit* EditLib;
    QFrame* PanelDetail;
};

class FicheBDDTest : public BaseFenetresTest {
protected:
    // Returns -9999 when the value cannot be read. The registry holds unsigned 32-bit numbers, so
    // the cast brings back negative positions: 4294966796 reads as -500.
    int LireValeur(const QString& Fenetre, const QString& Nom)
    {
        RegCle cle;
        std::uint32_t valeur = 0;
        cle.Ouvrir(HKEY_CURRENT_USER, Racine + u'\\' + Fenetre);
        return cle.LireDword(Nom, valeur) == ERROR_SUCCESS ? static_cast<std::int32_t>(valeur) : -9999;
    }
    // Creates the window's key if needed, so a test can lay down a placement before any window has
    // been shown. A failed ASSERT leaves this helper only, not the calling test.
    void EcrireValeurs(const QString& Fenetre, const QList<std::pair<QString, int>>& Valeurs)
    {
        RegCle cle;
        ASSERT_EQ(cle.Creer(HKEY_CURRENT_USER, Racine + u'\\' + Fenetre), ERROR_SUCCESS);
        for (const auto& [nom, valeur] : Valeurs) cle.EcrireDword(nom, static_cast<std::uint32_t>(valeur));
    }
};

TEST_F(FicheBDDTest, TablesOuvertesALAffichageEditionValideeAuMasquage)
{
    AjouterCompte("401000", "Fournisseurs");
    TFormComptes fenetre;
    fenetre.show();
    ASSERT_TRUE(fenetre.TableCompte->Active());
    EXPECT_FALSE(fenetre.TableFermee->Active());
    // The search goes through the index named in the constructor and must place the table on the
    // record before it is edited.
    ASSERT_TRUE(fenetre.TableCompte->FindKey({Variant(QStringLiteral("401000"))}));
    fenetre.ModeEdition(*fenetre.TableCompte);
    fenetre.TableCompte->FieldByName("CPT_LIB").SetAsString("Fournisseurs divers");
    // No explicit post: hiding the window has to save the pending change, which is then read back
    // from the base rather than from the table.
    fenetre.hide();
    EXPECT_EQ(fenetre.TableCompte->State(), dsBrowse);
    EXPECT_EQ(LibelleEnBase("401000"), "Fournisseurs divers");
    fenetre.OuvrirTables(true);
    EXPECT_TRUE(fenetre.TableFermee->Active());
}

TEST_F(FicheBDDTest, PlacementSauveEtRestaure)
{
    {
        // This window is gone before the second one is built, so the registry is the only way the
        // size and position can reach it.
        TFormComptes fenetre;
        fenetre.SetRacineBaseRegistre(Racine);
        fenetre.show();
        fenetre.move(40, 50);
        fenetre.resize(420, 310);
        fenetre.PanelDetail->resize(400, 120);
        fenetre.hide();
    }
    EXPECT_EQ(LireValeur("FormComptes", "Width"), 420);
    EXPECT_EQ(LireValeur("FormComptes", "WindowState"), 0);
    EXPECT_EQ(LireValeur("FormComptes\\PanelDetail", "Height"), 120);
    TFormComptes fenetre;
    fenetre.SetRacineBaseRegistre(Racine);
    fenetre.show();
    EXPECT_EQ(fenetre.size(), QSize(420, 310));
    EXPECT_EQ(fenetre.pos(), QPoint(40, 50));
    EXPECT_EQ(fenetre.PanelDetail->height(), 120);
}

TEST_F(FicheBDDTest, FenetreHorsEcranCentreeSesPanneauxGardentLeurTaille)
{
    // With Left at -500 and a width of 420, the right edge falls at -80, wholly outside a screen
    // that starts at 0.
    EcrireValeurs("FormComptes", {{"Left", -500}, {"Top", 10}, {"Width", 420}, {"Height", 310}});
    EcrireValeurs("FormComptes\\PanelDetail", {{"Height", 150}});
    TFormComptes fenetre;
    fenetre.SetRacineBaseRegistre(Racine);
    fenetre.show();
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    // The saved size is dropped with the position: centring uses the default 400 by 300. On a
    // screen of 800 by 800 that gives (200, 250).
    EXPECT_EQ(fenetre.pos(), QPoint(ecran.width() / 2 - 400 / 2, ecran.height() / 2 - 300 / 2));
    // The panel's saved 150 is ignored too, although valid in itself, because the window's
    // placement was refused.
    EXPECT_EQ(fenetre.PanelDetail->height(), 100);
}

TEST_F(FicheBDDTest, SansPlacementSauveUnMenuSOuvreMaximise)
{
    // Both windows have the same root and nothing saved; only their names differ, and only the one
    // named as a menu is maximised.
    TFormComptes menu("FormMenuComptes");
    menu.SetRacineBaseRegistre(Racine);
    menu.show();
    EXPECT_TRUE(menu.windowState() & Qt::WindowMaximized);
    TFormComptes autre;
    autre.SetRacineBaseRegistre(Racine);
    autre.show();
    EXPECT_FALSE(autre.windowState() & Qt::WindowMaximized);
}

TEST_F(FicheBDDTest, AjouterUnCodeExistantEtUnNouveau)
{
    AjouterCompte("401000", "Fournisseurs");
    AjouterCompte("411000", "Clients");
    TFormComptes fenetre;
    fenetre.show();
    // Must be called before Ajouter, which blocks in the dialog: the queued action runs inside
    // that modal loop. Code is captured by value because the lambda's parameter is gone by then.
    const auto saisir = [](const QString& Code) {
        PendantAffichage([Code] {
            auto* dialogue = qobject_cast<TFormAjoutEnreg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogue, nullptr);
            dialogue->MaskEditClePrimaire->setText(Code);
            dialogue->BitBtnOK->click();
        });
    };
    saisir("411000");
    Repondeur.Repondre("OK");
    // A refused duplicate returns false after the message and leaves the table on the existing
    // record, here 411000.
    EXPECT_FALSE(fenetre.Ajouter(fenetre.TableCompte, fenetre.EditCode, false));
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Code déjà existant !");
    EXPECT_EQ(fenetre.TableCompte->FieldByName("CPT_CODE").AsString(), "411000");

    saisir("  512000 ");
    // The surrounding spaces are dropped, so "  512000 " is added as "512000". True means that the
    // record is in insertion, not yet saved; Valider below posts it, which makes 3 accounts.
    EXPECT_TRUE(fenetre.Ajouter(fenetre.TableCompte, fenetre.EditCode, false));
    EXPECT_EQ(fenetre.TableCompte->State(), dsInsert);
    EXPECT_EQ(fenetre.EditCode->text(), "512000");
    fenetre.Valider(*fenetre.TableCompte);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(AliasFenetres, "COMPTE"), 3);

    // A missing table is an exception, not a false result.
    EXPECT_THROW(fenetre.Ajouter(nullptr, fenetre.EditCode, false), Exception);
}

TEST_F(FicheBDDTest, ToucheDuDialogueDAjout)
{
    TFormAjoutEnreg dialogue;
    dialogue.CarDiese = false;
    dialogue.SetCode(QString());
    EXPECT_FALSE(dialogue.BitBtnOK->isEnabled());
    for (const QString& touche : {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("#"), QStringLiteral("1")}) {
        // The key code is 0: the filter works from the text of the event. "a" becomes "A", the
        // space becomes "_", "#" is refused with CarDiese off, and "1" passes, hence "A_1".
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, touche);
        QApplication::sendEvent(dialogue.MaskEditClePrimaire, &appui);
    }
    EXPECT_EQ(dialogue.MaskEditClePrimaire->text(), "A_1");
    EXPECT_TRUE(dialogue.BitBtnOK->isEnabled());
}

// Pasted text goes through the same filter and case as typed keys: a key pasted into the new
// record's dialog, or into a bound code edit, cannot hold what typing it could not.
TEST_F(FicheBDDTest, UnCollageSuitLeFiltreDesTouches)
{
    AjouterCompte("401000", "Fournisseurs");
    TFormComptes fenetre;
    fenetre.EditCode->CharCase = ecUpperCase;
    // A handler refuses a character by setting it to the null QChar.
    fenetre.EditCode->SurKeyPress = [](QChar& c) { if (c == u'\'') c = QChar(); };
    fenetre.TableCompte->Open();
    TFormAjoutEnreg dialogue;
    const auto coller = [](QLineEdit* Zone, const QString& Texte) {
        Zone->clear();
        QApplication::clipboard()->setText(Texte);
        // Ctrl+V carries the control character 0x16 as its text, as from a real keyboard; it must
        // trigger the paste and not be inserted.
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(Zone, &appui);
        return Zone->text();
    };
    EXPECT_EQ(coller(dialogue.MaskEditClePrimaire, QStringLiteral("a b#'1\n")), "A_B1");
    EXPECT_TRUE(dialogue.BitBtnOK->isEnabled());
    // Inserted at once: typed key after key, each key writing the field, a long paste held the
    // window for seconds.
    int modifications = 0;
    QObject::connect(fenetre.EditCode, &QLineEdit::textEdited, [&modifications] { ++modifications; });
    // The bound edit applies its own rules: the apostrophe goes through SurKeyPress and is
    // dropped, but the space stays, unlike in the dialog, where it becomes "_".
    EXPECT_EQ(coller(fenetre.EditCode, QStringLiteral("d'x 1")), "DX 1");
    EXPECT_EQ(fenetre.TableCompte->FieldByName("CPT_CODE").AsString(), "DX 1");
    EXPECT_EQ(modifications, 1);

    // The edit's menu pastes the same way.
    const auto ouvrirMenu = [](QLineEdit* Zone) {
        QContextMenuEvent evenement(QContextMenuEvent::Mouse, QPoint(2, 2), Zone->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(Zone, &evenement);
        // Runs the action queued by PendantAffichage if opening the menu has not already done so.
        QCoreApplication::processEvents();
    };
    dialogue.MaskEditClePrimaire->clear();
    PendantAffichage([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The entry is recognised by the shortcut at the end of its caption, so the test does not
        // depend on the language of the menu.
        const QString raccourci = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction* entreeColler = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().endsWith(raccourci)) entreeColler = action;
        ASSERT_NE(entreeColler, nullptr);
        entreeColler->trigger();
        menu->close();
    });
    ouvrirMenu(dialogue.MaskEditClePrimaire);
    // The clipboard still holds "d'x 1" from the paste into the bound edit; the dialog's rules
    // make it "DX_1".
    EXPECT_EQ(dialogue.MaskEditClePrimaire->text(), "DX_1");

    // A window that goes while its edit's menu is open takes the menu with it.
    auto* autre = new TFormAjoutEnreg;
    // Becomes null by itself when the menu is destroyed. As it would also be null had the menu
    // never opened, ouvert records that separately.
    QPointer<QMenu> menuAutre;
    bool ouvert = false;
    PendantAffichage([&menuAutre, &ouvert, autre] {
        menuAutre = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ouvert = !menuAutre.isNull();
        // Destroys the dialog from within its own menu's display; autre must not be used after
        // ouvrirMenu returns.
        delete autre;
    });
    ouvrirMenu(autre->MaskEditClePrimaire);
    EXPECT_TRUE(ouvert);
    EXPECT_TRUE(menuAutre.isNull());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A drop, a composed character (an input method's commit) and the middle-click paste reach a key
// edit through the same filter as its keys: no "../x/y" nor "ê/.." in a new record's key or in a
// bound code.
TEST_F(FicheBDDTest, ToutesLesVoiesSuiventLeFiltreDesTouches)
{
    TFormComptes fenetre;
    fenetre.EditCode->CharCase = ecUpperCase;
    fenetre.EditCode->SurKeyPress = [](QChar& c) {
        if (!c.isLetterOrNumber()) c = QChar();
    };
    fenetre.TableCompte->Open();
    TFormAjoutEnreg dialogue;
    dialogue.CarDiese = false;
    // The casts give both edits one type, which a braced list in a range-for needs. Each edit is
    // tried with each text.
    for (QLineEdit* zone : {static_cast<QLineEdit*>(dialogue.MaskEditClePrimaire), static_cast<QLineEdit*>(fenetre.EditCode)})
        for (const QString& texte : {QStringLiteral("../x/y"), QStringLiteral("ê/.."), QStringLiteral("a b\tc")})
            EXPECT_EQ(VoieHorsFiltre(zone, texte).toStdString(), "") << zone->objectName().toStdString();
    EXPECT_EQ(DeposerDansZone(dialogue.MaskEditClePrimaire, QStringLiteral("../x/y")), QStringLiteral("XY"));
    // The bound field holds what the edit shows.
    EXPECT_EQ(ComposerDansZone(fenetre.EditCode, QStringLiteral("ê/..1")), QStringLiteral("Ê1"));
    EXPECT_EQ(fenetre.TableCompte->FieldByName("CPT_CODE").AsString(), QStringLiteral("Ê1"));
    // A character dropped amid the text leaves the cursor after it.
    dialogue.MaskEditClePrimaire->setText(QStringLiteral("AB"));
    dialogue.MaskEditClePrimaire->setCursorPosition(1);
    // Only "X" is left of the three characters, so the cursor moves from 1 to 2 and not to 4.
    dialogue.MaskEditClePrimaire->insert(QStringLiteral("/x."));
    EXPECT_EQ(dialogue.MaskEditClePrimaire->text(), QStringLiteral("AXB"));
    EXPECT_EQ(dialogue.MaskEditClePrimaire->cursorPosition(), 2);
}

TEST_F(FicheBDDTest, SupprimerDemandeConfirmation)
{
    AjouterCompte("401000", "Fournisseurs");
    TFormComptes fenetre;
    fenetre.show();
    // Answers are used in the order given: the first deletion is refused and leaves the record,
    // the second removes it.
    Repondeur.Repondre("Non").Repondre("Oui");
    EXPECT_FALSE(fenetre.Supprimer(fenetre.TableCompte));
    EXPECT_TRUE(fenetre.Supprimer(fenetre.TableCompte));
    ASSERT_EQ(Repondeur.Messages().size(), 2);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Etes-vous sûr ?");
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(Repondeur.Messages()[0].Boutons, (QStringList{"Oui", "Non"}));
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(AliasFenetres, "COMPTE"), 0);
    Repondeur.Repondre("OK");
    // On an empty table no confirmation is asked: a single message, the third in all, and false.
    EXPECT_FALSE(fenetre.Supprimer(fenetre.TableCompte));
    EXPECT_EQ(Repondeur.Messages()[2].Texte, "Il n'y a plus d'enregistrement à supprimer !");
}

TEST_F(FicheBDDTest, TitreEtPointDecimal)
{
    TFormComptes fenetre;
    fenetre.setWindowTitle("Comptes - Dossier - 2024");
    // The caption is cut at its first " - ", so "Dossier" and "2024" both go before the new suffix
    // is added.
    fenetre.MAJTitre("DUPONT");
    EXPECT_EQ(fenetre.windowTitle(), "Comptes - DUPONT");
    // An empty suffix removes the separator as well.
    fenetre.MAJTitre(QString());
    EXPECT_EQ(fenetre.windowTitle(), "Comptes");

    fenetre.SetGererTouchePoint(true);
    fenetre.show();
    // The keys go to the edit, but the window turns the point into a comma: 1, 2, ".", 5 gives
    // "12,5".
    for (const QString& touche : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("."), QStringLiteral("5")}) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, touche);
        QApplication::sendEvent(fenetre.EditLib, &appui);
    }
    EXPECT_EQ(fenetre.EditLib->text(), "12,5");
}

} // namespace
