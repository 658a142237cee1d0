#include "F_IntErreurs.h"

#include <QListWidget>

TFormIntErreurs::TFormIntErreurs(QWidget* Parent) : TFormErreurs(Parent)
{
    setObjectName(QStringLiteral("FormIntErreurs"));
}

void TRapportFenetre::Vider()
{
    FFenetre.ListBoxErreurs->clear();
}

void TRapportFenetre::Ajouter(const QString& Ligne)
{
    FFenetre.ListBoxErreurs->addItem(Ligne);
}
