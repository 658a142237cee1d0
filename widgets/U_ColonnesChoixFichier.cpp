/*
 * Catches the show event of a QFileDialog, sets the resize modes of its detail list, then lets the
 * event go on its way.
 */
#include "U_ColonnesChoixFichier.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace {

// The columns of a chooser's detail list fitted to their texts (once per chooser).
void AjusterColonnes(QFileDialog& Choix)
{
    auto* liste = Choix.findChild<QTreeView*>(QStringLiteral("treeView"));
    // A dialog without this list, such as a native one, is left alone.
    if (!liste || liste->property("ColonnesAjustees").toBool()) return;
    QHeaderView* titres = liste->header();
    // A stretched last section would compete with the name column for the free width.
    titres->setStretchLastSection(false);
    titres->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int colonne = 1; colonne < titres->count(); ++colonne)
        titres->setSectionResizeMode(colonne, QHeaderView::ResizeToContents);
    liste->setProperty("ColonnesAjustees", true);
}

} // namespace

bool TColonnesChoixFichier::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Evenement->type() == QEvent::Show)
        if (auto* choix = qobject_cast<QFileDialog*>(Objet)) AjusterColonnes(*choix);
    return QObject::eventFilter(Objet, Evenement);
}
