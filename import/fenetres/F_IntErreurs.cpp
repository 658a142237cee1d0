/*
 * Adapts the error window to import reports: its print button goes to the managed text printing,
 * and a multi-dossier report opens on its end. TRapportFenetre writes a run's lines into the same
 * list that is shown, so it must not outlive the window it refers to.
 */
#include "F_IntErreurs.h"

#include "U_ImpressionTextes.h"
#include "mdBUTTONS.h"

#include <ZubMessageDlg.h>

#include <QListWidget>
#include <QTimer>

TFormIntErreurs::TFormIntErreurs(QWidget* Parent) : TFormErreurs(Parent)
{
    setObjectName(QStringLiteral("FormIntErreurs"));
    // Drops whatever is already connected to the click, so that one click runs only the handler
    // connected next.
    disconnect(BitBtnImprimer, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtnImprimer, &QPushButton::clicked, this, &TFormIntErreurs::BitBtnImprimerAvecGEDClick);
}

void TFormIntErreurs::BitBtnImprimerAvecGEDClick()
{
    if (ListBoxErreurs->count() == 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucune information à imprimer !"), mtWarning, {mbOK});
        return;
    }
    ImprimerTexteGestion(windowTitle(), Lignes(), QString(), !RapportMultiDossier);
}

void TFormIntErreurs::showEvent(QShowEvent* Evenement)
{
    TFormErreurs::showEvent(Evenement);
    if (!RapportMultiDossier || ListBoxErreurs->count() == 0) return;
    ListBoxErreurs->setCurrentRow(ListBoxErreurs->count() - 1);
    // Once the list has its size: before, it has no scrolling to do.
    QTimer::singleShot(0, ListBoxErreurs, [Liste = ListBoxErreurs] { Liste->scrollToBottom(); });
}

void TRapportFenetre::Vider()
{
    FFenetre.ListBoxErreurs->clear();
}

void TRapportFenetre::Ajouter(const QString& Ligne)
{
    FFenetre.ListBoxErreurs->addItem(Ligne);
}
