// A panel of command buttons taking their pictures from the image cache, with the theme's logo,
// the user's picture, a grid title with its sort indicator and an amount, in the light and the
// dark accounting theme; the information popup, the rich-text bar, the ribbon (plain and acrylic,
// light and dark) and a window of themed controls (edits of their own colour and of the style's,
// a memo, a list, static texts in blue, red and green, a group box, a data grid with its indicator
// and selected rows), light and dark; saved as PNG files in the folder given on the command line.
#include "Capture.h"

#include <F_HintFenetre.h>
#include <U_BarreMiseEnPage.h>
#include <U_ZUBMenuRuban.h>
#include <U_EditMonnaie.h>
#include <U_Theme.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>
#include <mdBUTTONS.h>
#include <U_CouleursQt.h>
#include <U_DBGrid.h>
#include <U_StaticText.h>

#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The theme is applied before the widgets are built, because the logo and the user's picture are
// drawn here with the colours current at that moment. Applying it afterwards would leave those two
// pixmaps in the previous theme's colours.
void Panneau(const QString& Dossier, bool Sombre)
{
    AppliquerTheme(tasCompta, Sombre);
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Boutons"));
    auto* grille = new QGridLayout(&fenetre);
    const QStringList libelles = {"&Ok", "&Annuler", "Imprimer...", "Supprimer", "Exporter", "Rechercher",
                                  "Paramètres", "Modifier", "Fermer"};
    for (int i = 0; i < libelles.size(); ++i) {
        auto* bouton = new TXPBitBtn(libelles[i], &fenetre);
        bouton->setMinimumSize(110, 28);
        // One button is disabled so that the picture also shows that state.
        bouton->setEnabled(libelles[i] != u"Modifier");
        // Three buttons per row: "Modifier", index 7, goes to row 2, column 1. The nine labels
        // fill rows 0 to 2, which is why the lower strip starts at row 3 and the table at row 4; a
        // tenth label would land on the strip.
        grille->addWidget(bouton, i / 3, i % 3);
    }
    auto* bas = new QHBoxLayout;
    auto* logo = new QLabel(&fenetre);
    logo->setPixmap(ObtenirImageApplication(40, 40, DataModuleTheme().CouleursEnCours().Fond));
    bas->addWidget(logo);
    TZUBInfosUtilisateur infos;
    infos.Prenom = QStringLiteral("jean");
    infos.Nom = QStringLiteral("dupont");
    auto* utilisateur = new QLabel(&fenetre);
    utilisateur->setPixmap(ObtenirImageUtilisateur(infos, 40, 40, DataModuleTheme().CouleursEnCours().Accent, clWhite,
                                                   DataModuleTheme().CouleursEnCours().Fond, 16));
    bas->addWidget(utilisateur);
    auto* montant = new TEditMonnaie(&fenetre);
    montant->SetMontant(Currency(-1250.5));
    bas->addWidget(montant);
    grille->addLayout(bas, 3, 0, 1, 3);
    auto* table = new QTableWidget(3, 2, &fenetre);
    table->setHorizontalHeaderLabels({QStringLiteral("Compte"), QStringLiteral("Libellé")});
    // The header item exists only because setHorizontalHeaderLabels has just created it; before
    // that call horizontalHeaderItem(0) returns null.
    table->horizontalHeaderItem(0)->setIcon(QIcon(ImagesTri().Croissant));
    for (int l = 0; l < 3; ++l) {
        // The table takes ownership of the items. Accounts count from 0 and suppliers from 1: row
        // 0 reads 401000 and "Fournisseur 1", row 2 reads 401002 and "Fournisseur 3".
        table->setItem(l, 0, new QTableWidgetItem(QStringLiteral("40100%1").arg(l)));
        table->setItem(l, 1, new QTableWidgetItem(QStringLiteral("Fournisseur %1").arg(l + 1)));
    }
    table->setAlternatingRowColors(true);
    table->setMaximumHeight(110);
    grille->addWidget(table, 4, 0, 1, 3);
    fenetre.resize(380, 290);
    fenetre.show();
    EnregistrerCapture(fenetre, Dossier, Sombre ? QStringLiteral("boutons_sombre") : QStringLiteral("boutons_clair"));
}

void Information(const QString& Dossier)
{
    // The theme is shared by the whole program and the last panel left it dark, so the light one
    // is set again here.
    AppliquerTheme(tasCompta, false);
    TFormHintFenetre* popup = AfficherHintFenetre(
        nullptr, QStringLiteral("Le numéro de compte de la ligne : un compte général (chiffres),\n"
                                "un compte client (C...) ou fournisseur (F...).\n"
                                "F4 ouvre la liste des comptes ; \"*\" cherche dans les libellés."));
    EnregistrerCapture(*popup, Dossier, QStringLiteral("information"));
    popup->close();
}

void MiseEnPage(const QString& Dossier)
{
    // Applies no theme of its own: the picture is light because Information, called just before in
    // main, left the light one in place. Moving the call after a dark capture would change the
    // result.
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Note"));
    auto* colonne = new QVBoxLayout(&fenetre);
    auto* barre = new TBarreMiseEnPage(&fenetre);
    barre->SetListeBouton({BtGras, BtItalique, BtSouligne, BtSeparateur1, BtGauche, BtCentrer, BtDroite, BtSeparateur2,
                           BtPolice, BtAnnuler, BtSeparateur3, BtCouper, BtCopier, BtColler});
    auto* edit = new QTextEdit(&fenetre);
    edit->setHtml(QStringLiteral("<p align=\"center\"><b>Note de révision</b></p>"
                                 "<p>Le compte <i>401000</i> présente un solde <u>débiteur</u> à justifier.</p>"));
    colonne->addWidget(barre);
    colonne->addWidget(edit);
    barre->SetRichEditValide(edit);
    // textCursor() returns a copy, so moving it has no effect until setTextCursor. Position 3
    // falls after "Not" in the bold, centred title, and the move comes once the bar has been given
    // the edit.
    QTextCursor curseur = edit->textCursor();
    curseur.setPosition(3);
    edit->setTextCursor(curseur);
    fenetre.resize(420, 180);
    fenetre.show();
    EnregistrerCapture(fenetre, Dossier, QStringLiteral("barre_mise_en_page"));
}

TActionZUBBouton* Action(QWidget& Fenetre, const QString& Nom, const QString& Libelle, const QString& Icone)
{
    // The icon is looked up when the action is created, so the theme must already be applied. The
    // object name is a fixed prefix plus Nom: "Saisir" gives "ActionZUBBoutonSaisir".
    auto* action = new TActionZUBBouton(IconeTheme(Icone), Libelle, &Fenetre);
    action->setObjectName(QStringLiteral("ActionZUBBouton") + Nom);
    return action;
}

void Ruban(const QString& Dossier, bool Sombre, bool Acrylic = false)
{
    AppliquerTheme(tasCompta, Sombre);
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Comptabilité"));
    auto* colonne = new QVBoxLayout(&fenetre);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* ruban = new TZUBMenuRuban(&fenetre);
    // A plain QWidget declares no such property, so this creates a dynamic one on the window; the
    // ribbon gets the same flag through its own setter. Both are written for false as well as
    // true.
    fenetre.setProperty("Acrylic", Acrylic);
    ruban->SetAcrylic(Acrylic);
    colonne->addWidget(ruban);
    // With a stretch of 1 against 0 for the ribbon, the text area takes the spare height.
    colonne->addWidget(new QTextEdit(&fenetre), 1);
    // Only the first page is kept and filled; the other two are there for their tabs, so their
    // containers are ignored.
    TZUBMenuConteneur* bandeau = ruban->AjouterPage(QStringLiteral("Saisie"));
    ruban->AjouterPage(QStringLiteral("Révision"));
    ruban->AjouterPage(QStringLiteral("Éditions"));
    auto* ecritures = new TZUBMenuConteneur(Qt::Horizontal, bandeau);
    ecritures->SetTitre(QStringLiteral("Écritures"));
    // The explicit indexes 0, 1 and 2 place the group, the separator and the second group in that
    // order, ahead of whatever the page's layout already holds. Appending would put them after it.
    bandeau->Disposition()->insertWidget(0, ecritures);
    TZUBMenuUtil::CreerBouton(*ecritures, Action(fenetre, "Saisir", "Saisir", "Commun\\Saisie"));
    TZUBMenuUtil::CreerBouton(*ecritures, Action(fenetre, "Consulter", "Consulter", "Commun\\Apercu"));
    // The only button whose pointer is kept, because a menu is attached to it below. That menu is
    // a child of the window and is destroyed with it.
    auto* imprimer = TZUBMenuUtil::CreerBouton(*ecritures, Action(fenetre, "Imprimer", "Imprimer", "Commun\\Imprimer"));
    auto* menu = new QMenu(&fenetre);
    menu->addAction(QStringLiteral("Journal"));
    imprimer->MenuDeroulant = menu;
    auto* separateur = new TZUBMenuSeparateur(bandeau);
    bandeau->Disposition()->insertWidget(1, separateur);
    auto* comptes = new TZUBMenuConteneur(Qt::Vertical, bandeau);
    comptes->SetTitre(QStringLiteral("Comptes"));
    comptes->resize(150, 100);
    bandeau->Disposition()->insertWidget(2, comptes);
    TZUBMenuUtil::CreerBouton(*comptes, Action(fenetre, "Ajouter", "Nouveau compte", "Commun\\Ajouter"));
    TZUBMenuUtil::CreerBouton(*comptes, Action(fenetre, "Chercher", "Rechercher", "Commun\\Chercher"));
    TZUBMenuUtil::CreerBouton(*comptes, Action(fenetre, "Exporter", "Exporter", "Commun\\Exporter"));
    fenetre.resize(560, 260);
    fenetre.show();
    // The suffixes add up, so the four calls in main write four files: dark with acrylic gives
    // "ruban_sombre_acrylique", light without it plain "ruban".
    EnregistrerCapture(fenetre, Dossier,
                       QStringLiteral("ruban") + (Sombre ? QStringLiteral("_sombre") : QString())
                           + (Acrylic ? QStringLiteral("_acrylique") : QString()));
}

void Colorer(QWidget* W, QPalette::ColorRole Role, TColor Couleur)
{
    // Works on a copy of the widget's palette and changes one role, for the active, inactive and
    // disabled groups alike; the other roles keep their values. Callers pass Base for the
    // background of an edit and WindowText for the text of a label. The TColor goes through
    // VersQColor and must not be given to the palette as a raw number.
    QPalette p = W->palette();
    p.setColor(Role, VersQColor(Couleur));
    W->setPalette(p);
}

// Edits of their own colour and of the system's, a memo, a list, static texts in blue and red, a
// group box and a grid with its indicator and two selected rows, under the theme.
void Controles(const QString& Dossier, bool Sombre)
{
    AppliquerTheme(tasCompta, Sombre);
    // The data set and its source are declared before the window, so they are destroyed after it
    // and the grid never refers to a source that is gone.
    TMemDataSet comptes(QStringLiteral("Comptes"));
    comptes.AddField(QStringLiteral("CODE"), ftString, 10).DisplayLabel = QStringLiteral("Compte");
    comptes.AddField(QStringLiteral("LIBELLE"), ftString, 40).DisplayLabel = QStringLiteral("Libellé");
    comptes.AddField(QStringLiteral("SOLDE"), ftString, 20).DisplayLabel = QStringLiteral("Solde");
    comptes.Open();
    // The amounts are strings already formatted, and the SOLDE field is a ftString too: nothing is
    // computed or formatted on the way to the grid.
    const char* lignes[][3] = {{"401000", "Fournisseurs", "-12 500,00"}, {"411000", "Clients", "8 320,50"},
                               {"512000", "Banque", "45 210,00"}, {"606100", "Électricité", "1 250,00"}};
    for (const auto& ligne : lignes) {
        comptes.Append();
        comptes.FieldByName(QStringLiteral("CODE")).SetAsString(QString::fromUtf8(ligne[0]));
        // fromUtf8 is needed here, as "Électricité" is not ASCII; fromLatin1 would turn each
        // accented letter into two characters.
        comptes.FieldByName(QStringLiteral("LIBELLE")).SetAsString(QString::fromUtf8(ligne[1]));
        comptes.FieldByName(QStringLiteral("SOLDE")).SetAsString(QString::fromUtf8(ligne[2]));
        comptes.Post();
    }
    // The loop ends on the last row added, so a record is chosen explicitly. The row selected
    // further down is the first one, which keeps the current record and that selection on
    // different rows.
    comptes.SetRecNo(3);
    TDataSource source(&comptes);

    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Contrôles"));
    auto* colonne = new QVBoxLayout(&fenetre);
    auto* cadre = new QGroupBox(QStringLiteral("Identification"), &fenetre);
    auto* champs = new QGridLayout(cadre);
    // Given no colour of its own, so that it can be compared with the three coloured edits around
    // it.
    auto* systeme = new QLineEdit(QStringLiteral("Couleur du style"), cadre);
    auto* jaune = new QLineEdit(QStringLiteral("JAUNE_MT"), cadre);
    Colorer(jaune, QPalette::Base, 0x0080FFFF);
    auto* grise = new QLineEdit(QStringLiteral("Grise_MT"), cadre);
    Colorer(grise, QPalette::Base, 0x00D7D7D7);
    auto* propre = new QLineEdit(QStringLiteral("Couleur propre"), cadre);
    Colorer(propre, QPalette::Base, 0x00C0FFFF);
    auto* inactif = new QLineEdit(QStringLiteral("Inactif"), cadre);
    inactif->setEnabled(false);
    auto* positif = new TStaticText(QStringLiteral("8 320,50"), cadre);
    // The colour is set by hand and does not come from the sign of the text: a new sample needs
    // its own call.
    Colorer(positif, QPalette::WindowText, clBlue);
    auto* negatif = new TStaticText(QStringLiteral("-12 500,00"), cadre);
    Colorer(negatif, QPalette::WindowText, clRed);
    auto* vert = new TStaticText(QStringLiteral("Équilibré"), cadre);
    Colorer(vert, QPalette::WindowText, clGreen);
    champs->addWidget(systeme, 0, 0);
    champs->addWidget(jaune, 0, 1);
    champs->addWidget(grise, 0, 2);
    champs->addWidget(propre, 1, 0);
    champs->addWidget(inactif, 1, 1);
    champs->addWidget(positif, 2, 0);
    champs->addWidget(negatif, 2, 1);
    champs->addWidget(vert, 2, 2);
    // An amount label, framed.
    auto* solde = new TLabelMonnaie(cadre);
    solde->SetMontant(Currency(15230.75));
    champs->addWidget(solde, 3, 0);
    colonne->addWidget(cadre);
    auto* rangee = new QHBoxLayout;
    auto* memo = new QTextEdit(&fenetre);
    memo->setPlainText(QStringLiteral("Note de révision :\nle compte 401000 est à lettrer."));
    memo->setMaximumHeight(70);
    auto* liste = new QListWidget(&fenetre);
    liste->addItems({QStringLiteral("Journal des achats"), QStringLiteral("Journal des ventes"), QStringLiteral("Banque")});
    // Rows count from 0, so "Journal des ventes" is the one highlighted.
    liste->setCurrentRow(1);
    liste->setMaximumHeight(70);
    rangee->addWidget(memo);
    rangee->addWidget(liste);
    colonne->addLayout(rangee);
    auto* grille = new TDBGrid(&fenetre);
    grille->MultiSelect = true;
    // The names must match the fields added to comptes above. Only SOLDE goes on to give colours
    // and an alignment, to set its amounts to the right; the other two columns keep the defaults.
    grille->Columns = {{QStringLiteral("CODE"), QString(), true},
                       {QStringLiteral("LIBELLE"), QString(), true},
                       {QStringLiteral("SOLDE"), QString(), true, clWindow, clWindowText, Qt::AlignRight}};
    grille->SetDataSource(&source);
    // Done after SetDataSource, because index(0, 0) is invalid while the model has no row and
    // would select nothing. Rows extends the selection to the whole line, and Select without a
    // clear flag adds to what is already selected instead of replacing it.
    grille->selectionModel()->select(grille->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grille->setColumnWidth(1, 150);
    colonne->addWidget(grille);
    fenetre.resize(460, 420);
    fenetre.show();
    EnregistrerCapture(fenetre, Dossier, Sombre ? QStringLiteral("controles_sombre") : QStringLiteral("controles_clair"));
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it is destroyed last: the temporary folder is removed only after
    // application and everything else in main is gone.
    QTemporaryDir registre;
    // Set before the two Initialiser calls, so that code reading the variable from then on gets a
    // path in the temporary folder, different for each run.
    qputenv("MELIX_REGISTRE", registre.filePath(QStringLiteral("registre")).toLocal8Bit());
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    QApplication application(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Ten pictures in all. Each function builds its window anew, but the theme carries over from
    // one call to the next, so the order of the calls is part of the result.
    Panneau(dossier, false);
    Panneau(dossier, true);
    Information(dossier);
    MiseEnPage(dossier);
    Ruban(dossier, false);
    Ruban(dossier, true);
    Ruban(dossier, false, true);
    Ruban(dossier, true, true);
    Controles(dossier, false);
    Controles(dossier, true);
    return 0;
}
