#pragma once
// The information popup: a borderless, rounded, stay-on-top pale-yellow window showing a text in
// blue, with a preview (print) button, a copy button and a close image. It closes as soon as it
// loses the focus or a key is pressed, and frees itself. The contextual help, the record chooser
// and the portal's review window show their texts in it; so does the help marker TContexte.

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QTextEdit;
class QToolButton;
class TXPBitBtn;

// The popup's size for lines of these widths (pixels) and a line height: a line wider than 502
// pixels counts for width / 502 + 1 lines; width = widest + 48, at most 550, 80 under 32 pixels;
// height = lines x line height + 36, at most 170.
QSize TailleHintFenetre(const QList<int>& LargeursLignes, int HauteurLigne);

class TFormHintFenetre : public QWidget {
    Q_OBJECT
public:
    // Placed below and right of Controle (centred on the screen without one); EvtApercu, when
    // given, replaces the print preview.
    TFormHintFenetre(QWidget* Controle, const QString& Texte, bool Visible, const QString& TitreEd = QString(),
                     const QString& CadreEd1 = QString(), const QString& CadreEd2 = QString(),
                     std::function<void()> EvtApercu = {});

    void SetTexteInfos(const QString& Texte);
    QString TexteInfos() const;
    // Resized to its text, kept inside the desktop, corners rounded.
    void Ajuster();

    QTextEdit* MemoHint = nullptr;
    TXPBitBtn* XPBitBtnApercu = nullptr;
    TXPBitBtn* XPBitBtnCopier = nullptr;
    QToolButton* ImageFermer = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    void changeEvent(QEvent* Evenement) override;
    void paintEvent(QPaintEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void Apercu();

    int LeftSave = 0;
    int TopSave = 0;
    bool FApercuEnCours = false;
    QString FTitreEd;
    QString FCadreEd1;
    QString FCadreEd2;
    std::function<void()> FEvtApercu;
};

// Left and Top: -2 the default place, -1 centred on the control, else the position.
TFormHintFenetre* AfficherHintFenetre(QWidget* Controle, int Left, int Top, const QString& Texte,
                                      const QString& TitreEd = QStringLiteral("Information"),
                                      const QString& CadreEd1 = QString(), const QString& CadreEd2 = QString());
TFormHintFenetre* AfficherHintFenetre(QWidget* Controle, const QString& Texte,
                                      const QString& TitreEd = QStringLiteral("Information"),
                                      const QString& CadreEd1 = QString(), const QString& CadreEd2 = QString());

// The control's contextual help in the popup: the text of WINDOW.CONTROL, else CONTROL, else the
// control's tool tip; false when there is none or no contextual help exists.
bool AppelerAideContextuelle(QWidget* Controle);
// A control of a database window tagged -3 shows its contextual help on a right click (when it has
// no context menu of its own).
void BrancherAideContextuelle(QWidget* Controle);

// The help marker placed beside a control: a 16 x 16 help icon; a left press shows the control's
// contextual help, or, without contextual help, the marker's own tool tip.
class TContexte : public QWidget {
    Q_OBJECT
public:
    explicit TContexte(QWidget* Parent = nullptr);
    QWidget* Control() const { return FControl; }
    void SetControl(QWidget* Valeur);

protected:
    void paintEvent(QPaintEvent* Evenement) override;
    void mousePressEvent(QMouseEvent* Evenement) override;

private:
    QWidget* FControl = nullptr;
    QMetaObject::Connection FDestruction;
};
