/*
 * Pairs the caller's arrays, counted from zero, with the preview's buttons, counted from one:
 * entry 0 drives button 1.
 */
#include "U_GestionBoutonPrevGen.h"

#include "F_PrevisuGen.h"

#include <QToolButton>

void TGestionBoutonPrevGen::AffilierPrev(TFormPrevisuGen& FormPrevisu) const
{
    for (int i = 0; i < 5; ++i) {
        QToolButton* bouton = FormPrevisu.BoutonUtil(i + 1);
        FormPrevisu.EBoutons(i + 1, static_cast<bool>(SurClickBouton[i]));
        // Drops every earlier clicked connection, so a repeated call cannot run an action twice.
        QObject::disconnect(bouton, &QToolButton::clicked, nullptr, nullptr);
        if (SurClickBouton[i]) QObject::connect(bouton, &QToolButton::clicked, bouton, SurClickBouton[i]);
        bouton->setToolTip(HintBouton[i].trimmed().isEmpty() ? QString() : HintBouton[i]);
    }
}
