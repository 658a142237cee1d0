// Pictures of the report windows: the preview of a text report and the print choice.

#include "Capture.h"

#include "E_QRTexte.h"
#include "F_ChoixImpression.h"
#include "F_PrevisuGen.h"

#include <QApplication>
#include <QCheckBox>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    TContexteImpression contexte;
    TDonneesEtatTexte donnees;
    donnees.Titre = QStringLiteral("Contrôles");
    donnees.Gestion = true;
    donnees.NomCabinet = QStringLiteral("Cabinet Durand");
    donnees.LigneDossier = QStringLiteral(" CAB01DOS7 - Boulangerie Martin");
    for (int i = 1; i <= 12; ++i)
        donnees.Lignes << QStringLiteral("Dossier 0007 : ligne %1 refusée, compte 4011%2 inconnu").arg(i * 3).arg(i, 2, 10, QChar(u'0'));
    {
        TFormPrevisuGen previsu(contexte);
        previsu.AjouterEtat(EtatTexte(donnees));
        previsu.show();
        EnregistrerCapture(previsu, dossier, QStringLiteral("FormPrevisuGen"));
        TFormChoixImpression* choix = previsu.FormChoixImpression();
        choix->SetNomDocument(donnees.Titre);
        choix->SetEmailDossier(QStringLiteral("compta@boulangerie-martin.fr"));
        choix->CheckBoxPdf->setChecked(true);
        choix->show();
        EnregistrerCapture(*choix, dossier, QStringLiteral("FormChoixImpression"));
    }
    return 0;
}
