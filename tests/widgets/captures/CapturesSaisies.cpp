// Shows the amount edits and the code and label list edit with sample content and saves their
// pictures as PNG files in the folder given on the command line.
#include "Capture.h"

#include <InterfaceQt.h>
#include <U_EditListe.h>
#include <U_EditMonnaie.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>

#include <cstdio>

namespace {

void Enregistrer(QWidget* Fenetre, const QString& Dossier, const QString& Nom)
{
    EnregistrerCapture(*Fenetre, Dossier, Nom);
}

void Montants(const QString& Dossier)
{
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Montants"));
    auto* grille = new QFormLayout(&fenetre);
    auto* positif = new TEditMonnaie(&fenetre);
    positif->SetMontant(Currency(1234567.89));
    grille->addRow(QStringLiteral("Débit"), positif);
    auto* negatif = new TEditMonnaie(&fenetre);
    negatif->SetMontant(Currency(-250.5));
    grille->addRow(QStringLiteral("Crédit"), negatif);
    auto* calcul = new TEditMonnaieCalc(&fenetre);
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(calcul, &f12);
    calcul->setText(QStringLiteral("(10+5)*2"));
    grille->addRow(QStringLiteral("Calculatrice (F12)"), calcul);
    auto* label = new TLabelMonnaie(&fenetre);
    label->SetMontant(Currency(-1500));
    label->setMinimumHeight(22);
    grille->addRow(QStringLiteral("Solde"), label);
    auto* quatre = new TLabelMonnaie(&fenetre);
    quatre->SetQuatreDecimales(true);
    quatre->SetMontant(Currency(1.2345));
    quatre->setMinimumHeight(22);
    grille->addRow(QStringLiteral("Taux"), quatre);
    fenetre.resize(360, 180);
    fenetre.show();
    Enregistrer(&fenetre, Dossier, QStringLiteral("edits_montant"));
}

// The analytic section's window: a title and the list edit of the sections, Largeur wide.
TEditListe* FenetreSections(QWidget& Fenetre, int Largeur)
{
    Fenetre.setWindowTitle(QStringLiteral("Section analytique"));
    Fenetre.resize(360, 240);
    auto* titre = new QLabel(QStringLiteral("Section"), &Fenetre);
    titre->setGeometry(10, 14, 60, 20);
    auto* edit = new TEditListe(&Fenetre);
    edit->setGeometry(80, 10, Largeur, 24);
    edit->SetListes({"ADM", "COM", "PROD", "PRODA", "PRODB"},
                    {"Administration", "Commercial", "Production", "Production atelier A", "Production atelier B"});
    return edit;
}

void Liste(const QString& Dossier)
{
    QWidget fenetre;
    TEditListe* edit = FenetreSections(fenetre, 120);
    fenetre.show();
    edit->setFocus();
    QKeyEvent p(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("P"));
    QApplication::sendEvent(edit, &p);
    Enregistrer(&fenetre, Dossier, QStringLiteral("edit_liste"));
}

// The same edit showing the labels only, a code being at most 5 characters: a long label is chosen
// whole from the list opened on an empty text.
void ListeLibelles(const QString& Dossier)
{
    QWidget fenetre;
    TEditListe* edit = FenetreSections(fenetre, 200);
    edit->SetMaxCarCode(5);
    edit->SetAfficherCode(false);
    edit->SetRechercheParLib(true);
    fenetre.show();
    edit->setFocus();
    for (const int cle : {int(Qt::Key_F4), int(Qt::Key_Down), int(Qt::Key_Down), int(Qt::Key_Down)}) {
        QKeyEvent touche(QEvent::KeyPress, cle, Qt::NoModifier);
        QApplication::sendEvent(edit, &touche);
    }
    Enregistrer(&fenetre, Dossier, QStringLiteral("edit_liste_libelles"));
}

} // namespace

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    QApplication application(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dossier);
    DefinirInterfaceUtilisateur(std::make_unique<TInterfaceQt>());
    Montants(dossier);
    Liste(dossier);
    ListeLibelles(dossier);
    DefinirInterfaceUtilisateur(nullptr);
    return 0;
}
