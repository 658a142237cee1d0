// A panel of command buttons taking their pictures from the image cache, with the theme's logo,
// the user's picture, a grid title with its sort indicator and an amount, in the light and the
// dark accounting theme; saved as PNG files in the folder given on the command line.
#include "Capture.h"

#include <F_HintFenetre.h>
#include <U_BarreMiseEnPage.h>
#include <U_ZUBMenuRuban.h>
#include <U_EditMonnaie.h>
#include <U_Theme.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>
#include <mdBUTTONS.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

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
        bouton->setEnabled(libelles[i] != u"Modifier");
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
    table->horizontalHeaderItem(0)->setIcon(QIcon(ImagesTri().Croissant));
    for (int l = 0; l < 3; ++l) {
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
    QTextCursor curseur = edit->textCursor();
    curseur.setPosition(3);
    edit->setTextCursor(curseur);
    fenetre.resize(420, 180);
    fenetre.show();
    EnregistrerCapture(fenetre, Dossier, QStringLiteral("barre_mise_en_page"));
}

TActionZUBBouton* Action(QWidget& Fenetre, const QString& Nom, const QString& Libelle, const QString& Icone)
{
    auto* action = new TActionZUBBouton(IconeTheme(Icone), Libelle, &Fenetre);
    action->setObjectName(QStringLiteral("ActionZUBBouton") + Nom);
    return action;
}

void Ruban(const QString& Dossier, bool Sombre)
{
    AppliquerTheme(tasCompta, Sombre);
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Comptabilité"));
    auto* colonne = new QVBoxLayout(&fenetre);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* ruban = new TZUBMenuRuban(&fenetre);
    colonne->addWidget(ruban);
    colonne->addWidget(new QTextEdit(&fenetre), 1);
    TZUBMenuConteneur* bandeau = ruban->AjouterPage(QStringLiteral("Saisie"));
    ruban->AjouterPage(QStringLiteral("Révision"));
    ruban->AjouterPage(QStringLiteral("Éditions"));
    auto* ecritures = new TZUBMenuConteneur(Qt::Horizontal, bandeau);
    ecritures->SetTitre(QStringLiteral("Écritures"));
    bandeau->Disposition()->insertWidget(0, ecritures);
    TZUBMenuUtil::CreerBouton(*ecritures, Action(fenetre, "Saisir", "Saisir", "Commun\\Saisie"));
    TZUBMenuUtil::CreerBouton(*ecritures, Action(fenetre, "Consulter", "Consulter", "Commun\\Apercu"));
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
    EnregistrerCapture(fenetre, Dossier, Sombre ? QStringLiteral("ruban_sombre") : QStringLiteral("ruban"));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir registre;
    qputenv("MELIX_REGISTRE", registre.filePath(QStringLiteral("registre")).toLocal8Bit());
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    QApplication application(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    Panneau(dossier, false);
    Panneau(dossier, true);
    Information(dossier);
    MiseEnPage(dossier);
    Ruban(dossier, false);
    Ruban(dossier, true);
    return 0;
}
