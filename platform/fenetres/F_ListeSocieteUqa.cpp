/*
 * Lets the user pick one of the companies that SocietesUqaProposees offers. The constructor lays
 * out the controls once; AfficherFeuille then refills the list and runs the window modally. The
 * chosen code does not come back through the return value: the OK handler writes it to
 * DataModuleBDDCompta().CodeSocieteUqa, where the caller reads it.
 */
#include "F_ListeSocieteUqa.h"

#include "D_BDDCompta.h"
#include "U_ListeSocieteUqa.h"
#include "mdBUTTONS.h"

#include <ZubMessageDlg.h>

#include <QFrame>
#include <QHeaderView>
#include <QTreeWidget>

TFormListeSocieteUQA::TFormListeSocieteUQA(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormListeSocieteUQA"));
    setWindowTitle(QStringLiteral("Liste sociétés"));
    setFixedSize(315, 203);
    QFont police(QStringLiteral("Segoe UI"));
    police.setPixelSize(12);
    setFont(police);
    auto* haut = new QFrame(this);
    haut->setObjectName(QStringLiteral("PanelHaut"));
    haut->setGeometry(0, 0, 315, 162);
    auto* bas = new QFrame(this);
    bas->setObjectName(QStringLiteral("PanelBas"));
    bas->setGeometry(0, 162, 315, 41);
    ListViewSociete = new QTreeWidget(haut);
    ListViewSociete->setObjectName(QStringLiteral("ListViewSociete"));
    ListViewSociete->setGeometry(0, 0, 303, 165);
    ListViewSociete->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Nom")});
    ListViewSociete->setColumnWidth(0, 84);
    ListViewSociete->setColumnWidth(1, 197);
    ListViewSociete->setRootIsDecorated(false);
    ListViewSociete->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewSociete->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewSociete->setExpandsOnDoubleClick(false);
    BitBtnOK = new TXPBitBtn(QStringLiteral("&OK"), bas);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setGeometry(228, 9, 75, 25);
    BitBtnOK->setDefault(true);
    BitBtnOK->SetModalResult(mrOk);
    // Storing the code hangs on the click alone, so closing the window another way leaves
    // CodeSocieteUqa as it was.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
}

void TFormListeSocieteUQA::Remplir()
{
    // The same window serves every showing of the process: the list starts afresh each time.
    ListViewSociete->clear();
    for (const TZUBSociete& societe : SocietesUqaProposees())
        new QTreeWidgetItem(ListViewSociete, {societe.Code, societe.Nom});
    // Selecting the first row lets the user accept it with OK directly; an empty list has no row
    // to select.
    if (ListViewSociete->topLevelItemCount() > 0)
        ListViewSociete->setCurrentItem(ListViewSociete->topLevelItem(0));
}

bool TFormListeSocieteUQA::AfficherFeuille()
{
    Remplir();
    return exec() == mrOk;
}

void TFormListeSocieteUQA::BitBtnOKClick()
{
    // Column 0 holds the code, as Remplir lays the rows out. With an empty list there is no
    // current item: CodeSocieteUqa keeps its value although AfficherFeuille answers true.
    if (const QTreeWidgetItem* choisi = ListViewSociete->currentItem())
        DataModuleBDDCompta().CodeSocieteUqa = choisi->text(0);
}
