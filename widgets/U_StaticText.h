#pragma once
// The static text of the database windows: opaque, on the window's colour, while no theme is in
// force (Qt's own painting); under a theme it paints itself on the style's window colour when
// transparent (the default) or on its own colour (a named colour in the theme's version), its
// text in a readable colour: blue and red amounts in the theme's blue and red, any other colour
// corrected when it would not read on the background. Left, right or centred, with word breaks.

#include <QLabel>

class TStaticText : public QLabel {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* Parent = nullptr);
    TStaticText(const QString& Texte, QWidget* Parent = nullptr);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Valeur);

protected:
    void paintEvent(QPaintEvent* Evenement) override;

private:
    bool FTransparent = true;
};
