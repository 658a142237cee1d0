#pragma once
// The text editor of the note window, with the manners of a word processor: the insertion point
// drawn red; hyperlinks underlined blue, red while the mouse is over them; a picture on the
// clipboard pasted as a picture; a table's column and row edges and a picture's right and bottom
// edges dragged with the mouse to resize them (a guide follows the mouse, the table or the picture
// changes when the button is released, a picture keeping its proportions); a double
// click above the first line or below the last one asks for the header or the footer; the rows'
// minimum heights kept as the text changes and as it is laid out again (U_HauteurLigneRTF.h); a
// text cut, copied or dragged carries, beside the formats other programs read, its rich text in a
// format of this program's own (FormatPressePapiersRTF), which pasting reads back whole: hidden
// text, pictures' groups, fields and bookmarks survive a copy within a note or between notes.

#include "U_BordsTable.h"
#include "U_RessourcesNote.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>

#include <functional>
#include <memory>

// A number of a message written as French writes it, its groups of digits never parted by the end
// of a line ("1 000 000" wrapped after its "1" reads as two numbers).
QString NombreInsecable(qsizetype Nombre);

class TEditeurNote : public QTextEdit {
public:
    static const QString FormatPressePapiersRTF;
    // The largest note stored, in characters of RTF. Whatever is typed, pasted or dropped is
    // measured as the note would store it with it: what would take it past that could never be
    // stored, and is refused at once, whole, and said.
    static constexpr qsizetype TailleMaximaleRTF = 1000000;

    explicit TEditeurNote(QWidget* Parent = nullptr);

    static const QColor CouleurCurseur;
    static const QColor CouleurLien;
    static const QColor CouleurLienSurvole;

    // Called with true for a double click above the first line (the header), false below the last
    // one (the footer).
    std::function<void(bool EnTete)> SurBandeau;
    // Called with a picture pasted or dropped: why it was not put in, in French (the editor says
    // it, and does not take the drop); empty when it was.
    std::function<QString(const QImage&)> SurCollerImage;

    // The hyperlink under the mouse, empty for none.
    QString LienSurvole() const { return FLienSurvole; }
    // The rows' heights and the hyperlinks' marks are brought up to date with the text at once
    // (otherwise once the events waiting are handled).
    void Actualiser();
    // A column's width as laid out, in pixels at 100 %.
    qreal LargeurColonne(QTextTable& Table, int Colonne);
    // Gives the column that width (pixels at 100 %) as dragging its right edge there would: its
    // right-hand neighbour gives or takes the difference, the last column widens the table at most
    // to the text's width, every column then fixed; one change to undo.
    void SetLargeurColonne(QTextTable& Table, int Colonne, qreal Pixels);
    // The characters of RTF the note would be stored in once Inserer has changed it at Curseur's
    // place (its selection included), measured on a copy: the note is left as it is.
    qsizetype TailleAvec(const QTextCursor& Curseur, const std::function<void(QTextCursor&)>& Inserer) const;
    // Only a bounded picture written in its address: nothing is read from a name (RessourceNote).
    QVariant loadResource(int Type, const QUrl& Nom) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* Source) const override;
    void insertFromMimeData(const QMimeData* Source) override;
    void dropEvent(QDropEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    // What an input method commits (a composed or dictated text) is typing, bounded alike.
    void inputMethodEvent(QInputMethodEvent* Event) override;

private:
    struct TLien {
        int Debut, Fin;
        QString Cible;
    };
    QPointF PositionTexte(const QPointF& Position) const;
    qreal Echelle() const;
    void MarquerLiens();
    void SetLienSurvole(const QString& Cible, int Debut);
    void RelancerCurseur();
    void TerminerGlissement(const QPointF& Position);
    // The column's right edge moved by Ecart (in the layout's units), as one change.
    void DeplacerBord(QTextTable& Table, const TBordsTable& Bords, int Colonne, qreal Ecart);
    // The edge being dragged, its table found again in the text as it now stands; none once an
    // undo or an edit made during the drag took the table or that edge away, which ends the drag.
    TBordSaisi BordGlisse();
    void CommencerGlissement(const TBordSaisi& Bord, const QPointF& Position);
    void AbandonnerGlissement();
    // A picture's edge under a point: the picture's character, where it is drawn (in the layout's
    // units), whether it is the right edge (else the bottom one); no character when none.
    struct TImageSaisie {
        int Position = -1;
        QRectF Place;
        bool Droite = true;
    };
    TImageSaisie ImageSous(const QPointF& Point) const;
    // The picture's place for the mouse at that point while its edge is dragged.
    QRectF PlaceImage(const QPointF& Point) const;
    void RedimensionnerImage(const QPointF& Position);

    QTimer FAjustement;
    QTimer FClignotement;
    bool FCurseurAllume = true;
    QList<TLien> FLiens;
    QString FLienSurvole;
    int FDebutSurvole = -1;
    // The edge being dragged: its table (which the text owns and may delete under the mouse), a
    // cursor at the table's first cell that follows the edits, which column or row; where it was
    // taken and where the mouse is.
    QPointer<QTextTable> FTableGlissee;
    QTextCursor FAncreTable;
    TBordSaisi FBord;
    TImageSaisie FImage;
    // The picture whose edge is dragged, selected by a cursor that follows the edits.
    QTextCursor FAncreImage;
    QPointF FDepart;
    QPointF FPosition;
    // What a drop or a paste puts in place of Curseur's selection, read before the note changes (a
    // drop takes the dragged selection out first): the note's own format as the reading reads it,
    // another as Qt's editor reads it (its own rich text, HTML, else plain text). The refusal, in
    // French, of a text the reading does not take, that would make a word of more formats than a
    // word may have or leave the note with more characters than TailleMaximaleRTF; else empty and
    // the text read kept in FLu and FFragmentLu until it is put in.
    QString LireInsertion(const QMimeData& Source, const QTextCursor& Curseur);
    // The refusal of the text read put in place of Curseur's selection, when the note would then
    // be stored in more characters than TailleMaximaleRTF or a picture of it is too large.
    QString RefusTaille(const QTextCursor& Curseur);
    // The editor's own selection dragged within the note and dropped as a move.
    bool DeplacementInterne(const QDropEvent& Event) const;
    // That move made as one change. Whether the text dropped is taken depends on the words on
    // either side of the drop's place once the selection is out (taking it out may join two
    // words): it is read then, and a move refused undone whole, the note as it was.
    void DeplacerSelection(QDropEvent& Event, const QMimeData& Source);
    // The drop not taken, the note as it is, the refusal said once the drop is over.
    void RefuserDepot(QDropEvent& Event, const QString& Refus);
    // Said at once, or once the drop is over (the drag's own loop no place for a dialog).
    void DireRefus(const QString& Refus);
    // A layout of the whole text long enough to show the wait cursor (a table of thousands of cells).
    bool MiseEnPageLongue() const;
    // Refused, in French, when the text Frappe typed at the caret would take the note past
    // TailleMaximaleRTF; measured only when an estimate from the size last measured comes near.
    QString RefusFrappe(const QString& Frappe);
    // The note's size in RTF as last measured, plus at most what was typed since, and the text's
    // revision then: any other change makes it measured again.
    qsizetype FTailleEstimee = 0;
    int FRevisionEstimee = -1;
    std::unique_ptr<TDocumentSansFichier> FLu;
    QTextDocumentFragment FFragmentLu;
    QByteArray FCleLue;
    bool FDansDepot = false;
    // An insertion refused during Qt's handling of a drop: the drop is then not taken.
    bool FInsertionRefusee = false;
};
