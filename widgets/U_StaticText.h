#pragma once
// The static text of the database windows: opaque, on the window's colour, while no theme is in
// force; transparent over its parent under a theme.

#include <QLabel>

class TStaticText : public QLabel {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* Parent = nullptr);
    TStaticText(const QString& Texte, QWidget* Parent = nullptr);
};
