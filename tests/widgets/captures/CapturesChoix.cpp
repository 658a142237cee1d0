// Shows the record chooser in its simple and advanced views and saves their pictures as PNG files
// in the folder given as first argument.
#include "Capture.h"

#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_ChoixEnreg.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>

namespace {

// Fills an in-memory table with sample accounts, then opens the record chooser on it twice and
// saves one picture per view. Each chooser is prepared, given its search text, then shown just
// long enough to be captured. Both share one data source, which must outlive them.
void Enregistrer(QWidget& Fenetre, const QString& Dossier, const QString& Nom)
{
    Fenetre.show();
    EnregistrerCapture(Fenetre, Dossier, Nom);
    Fenetre.hide();
}

} // namespace

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    QApplication application(argc, argv);
    // Without an argument the pictures go to the current folder; mkpath also creates missing
    // parent folders.
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dossier);
    TMemDataSet comptes(QStringLiteral("Comptes"));
    // The fields are defined before Open(), and the rows are appended once the table is open.
    comptes.AddField(QStringLiteral("CODE"), ftString, 10).DisplayLabel = QStringLiteral("Compte");
    comptes.AddField(QStringLiteral("LIBELLE"), ftString, 40).DisplayLabel = QStringLiteral("Libellé");
    comptes.Open();
    const char* lignes[][2] = {{"401000", "Fournisseurs"}, {"512000", "Banque"}, {"606100", "Électricité bureau"},
                               {"606110", "électricité atelier"}, {"627000", "Frais de banque"},
                               {"411000", "Clients"}, {"445660", "TVA déductible sur ABS"}};
    for (const auto& ligne : lignes) {
        comptes.Append();
        comptes.FieldByName(QStringLiteral("CODE")).SetAsString(QString::fromUtf8(ligne[0]));
        comptes.FieldByName(QStringLiteral("LIBELLE")).SetAsString(QString::fromUtf8(ligne[1]));
        comptes.Post();
    }
    TDataSource source(&comptes);
    {
        // The block destroys this chooser before the second one is built on the same source.
        TFormChoixEnreg simple(&source);
        simple.setWindowTitle(QStringLiteral("Choix du compte"));
        simple.ChampRech = QStringLiteral("CODE");
        simple.Preparer();
        // Typed after Preparer(); "60" is the start of two codes, 606100 and 606110.
        simple.EditIdent()->setText(QStringLiteral("60"));
        Enregistrer(simple, dossier, QStringLiteral("choix_enreg_simple"));
    }
    {
        TFormChoixEnreg avancee(&source);
        avancee.setWindowTitle(QStringLiteral("Choix du compte"));
        avancee.ChampRech = QStringLiteral("CODE");
        avancee.Preparer();
        avancee.AppliquerVue(true);
        // The word occurs in two labels with different case, "Banque" and "Frais de banque".
        avancee.MemoFiltre()->setPlainText(QStringLiteral("banque"));
        Enregistrer(avancee, dossier, QStringLiteral("choix_enreg_avance"));
    }
    return 0;
}
