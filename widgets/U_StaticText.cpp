#include "U_StaticText.h"

#include <D_Theme.h>

TStaticText::TStaticText(QWidget* Parent) : TStaticText(QString(), Parent)
{
}

TStaticText::TStaticText(const QString& Texte, QWidget* Parent) : QLabel(Texte, Parent)
{
    setAutoFillBackground(!DataModuleTheme().EstThemeActif());
}
