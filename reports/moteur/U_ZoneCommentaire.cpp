/*
 * Reads a comment's rich text from a file into FDocument, replaces its bracketed codes with values
 * and paints it line by line into a rectangle. ChargerFichierRTF has to run before Dessiner, which
 * lays the document out at the rectangle's width. A text too tall for one rectangle is spread over
 * several calls of Dessiner, with FZone.LgnDebut carrying the progress between them: zero once the
 * text is finished, non-zero while lines remain.
 */
#include "U_ZoneCommentaire.h"

#include "CheminWindows.h"
#include "TMemDataSet.h"
#include "U_DessinComposants.h"
#include "U_Impression.h"
#include "U_TexteRiche.h"
#include "U_ZUBLog.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace {

const QByteArray DocumentVide = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1036{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 "
                                "Times New Roman;}}\\viewkind4\\uc1\\pard\\lang1036\\f0\\fs20\\par}";

struct TLigne {
    // A handle into the block's layout, not a copy: good only until the document is changed or
    // laid out again.
    QTextLine Ligne;
    QPointF Origine;  // the layout's position in the document
    double Haut = 0;
    double Bas = 0;
};

QList<TLigne> Lignes(QTextDocument& Document)
{
    QList<TLigne> lignes;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next()) {
        QTextLayout* layout = bloc.layout();
        // Asking for the rectangle makes Qt lay the block out, so it comes before the lines are
        // counted.
        const QPointF origine = Document.documentLayout()->blockBoundingRect(bloc).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            // A line's y is relative to its block: block at 100, line at 15 and 14 high give Haut
            // 115 and Bas 129.
            lignes.push_back({l, origine, origine.y() + l.y(), origine.y() + l.y() + l.height()});
        }
    }
    return lignes;
}

TTypeChamp FormatOption(QChar Lettre, const QString& Code)
{
    switch (Lettre.toLatin1()) {
    case 'A': return ztcAlphaNum;
    case 'N': return ztcNumerique;
    case 'M': return ztcMonnetaire;
    case 'P': return ztcPourcentage;
    case 'Z': return ztcMonnetaireSansZeroEtCts;
    case 'W': return ztcMonnetaireSansZero;
    case 'V': return ztcMonnetaireSansCts;
    case 'C': return ztcDate1;
    case 'L': return ztcDate2;
    default: throw EMoteurImpression(ceErreurFormatage, Code);
    }
}

} // namespace

void TZoneCommentaire::ChargerFichierRTF(const std::optional<TPolice>& PoliceStyle, const TComposantEvnt& SurCodeCommentaire,
                                         TMemDataSet* Donnees)
{
    const QString chemin = CheminWindows::VersLocal(CheminWindows::Joindre(FZone.Chemin, FZone.Fichier));
    QFile fichier(chemin);
    if (!fichier.exists()) {
        if (fichier.open(QIODevice::WriteOnly))
            fichier.write(DocumentVide);
        FDocument.clear();
        return;
    }
    if (!fichier.open(QIODevice::ReadOnly))
        throw EMoteurImpression(ceErreurCommentaires, chemin);
    ChargerRTF(FDocument, fichier.readAll());
    // Merged before the codes are resolved; bold, italic and other properties not set here stay as
    // the file gave them.
    if (PoliceStyle) {
        QTextCursor tout(&FDocument);
        tout.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setFontFamilies({PoliceStyle->Nom});
        format.setFontPointSize(PoliceStyle->Taille);
        format.setForeground(CouleurTColor(PoliceStyle->Couleur));
        tout.mergeCharFormat(format);
    }
    if (SurCodeCommentaire || Donnees) {
        static const QRegularExpression code(QStringLiteral("\\[[^\\]]*\\]"));
        QTextCursor c = FDocument.find(code);
        while (!c.isNull()) {
            const QString trouve = c.selectedText();
            const QString valeur = ResoudreCode(trouve.mid(1, trouve.size() - 2), SurCodeCommentaire, Donnees);
            c.insertText(QString(valeur).remove(u'[').remove(u']'));
            // The cursor stands after the inserted value, so a value is not searched for codes
            // again.
            c = FDocument.find(code, c);
        }
    }
    // Blanks at the end of the text would only push it down.
    QTextCursor fin(&FDocument);
    // Done after the codes, so that blanks left at the end by an empty value are cut too.
    fin.movePosition(QTextCursor::End);
    while (fin.position() > 0) {
        fin.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
        if (!fin.selectedText().trimmed().isEmpty() && fin.selectedText() != QString(QChar::ParagraphSeparator))
            break;
        fin.removeSelectedText();
    }
}

// Code comes without its brackets. An Exception raised on the way is logged and shown as
// "#VALEUR", so the rest of the text is still resolved.
QString TZoneCommentaire::ResoudreCode(const QString& Code, const TComposantEvnt& SurCodeCommentaire, TMemDataSet* Donnees) const
{
    try {
        QString code = Code.toUpper();
        bool rubrique = false;
        bool droite = false;
        TTypeChamp format = ztcAlphaNum;
        const qsizetype diese = code.indexOf(u'#');
        if (diese >= 0) {
            // After '#': R or D for the source, a format letter, then an optional D to align
            // right. "TOTAL#RMD" gives code TOTAL, read from the data, ztcMonnetaire, aligned
            // right. Without '#', the handler is asked, as ztcAlphaNum.
            const QString options = code.mid(diese + 1);
            if (options.size() < 2 || (options[0] != u'R' && options[0] != u'D'))
                throw EMoteurImpression(ceErreurFormatage, Code);
            rubrique = options[0] == u'R';
            format = FormatOption(options[1], Code);
            droite = options.size() > 2 && options[2] == u'D';
            code = code.left(diese);
        }
        QString texte;
        if (rubrique) {
            TCRubrique champ;
            champ.SetCode(code);
            champ.TypeChamp = format;
            champ.Donnees = Donnees;
            // A dataset already open is left open; one opened here is closed after the merge.
            const bool ouvert = Donnees && Donnees->Active();
            if (Donnees && !ouvert)
                Donnees->Open();
            champ.Fusion();
            if (Donnees && !ouvert)
                Donnees->Close();
            texte = champ.Caption;
        } else {
            TCDyna champ;
            champ.SetCode(code);
            champ.TypeChamp = format;
            if (SurCodeCommentaire)
                SurCodeCommentaire(champ);
            texte = champ.Caption;
        }
        // Pads to 12 characters: "12,50" gets 7 spaces in front, and a longer text is kept whole.
        return droite ? texte.rightJustified(12, u' ') : texte;
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Code \"%1\" du commentaire : %2").arg(Code, e.Message()));
        return QStringLiteral("#VALEUR");
    }
}

void TZoneCommentaire::Dessiner(QPainter& Canvas, const QRectF& R, int NumeroPage)
{
    FDocument.setTextWidth(R.width());
    const QList<TLigne> lignes = Lignes(FDocument);
    int premiere = FZone.PageComplete ? 0 : std::max(0, FZone.LgnDebut);
    if (FZone.PageComplete) {
        // The pages of the document are cut at the zone's height, line by line.
        int page = 1;
        double haut = 0;
        for (int i = 0; i < lignes.size() && page < NumeroPage; ++i)
            if (lignes[i].Bas - haut > R.height() && i > 0) {
                haut = lignes[i].Haut;
                premiere = i;
                ++page;
            }
        if (page < NumeroPage)
            premiere = static_cast<int>(lignes.size());
    }
    if (premiere >= lignes.size()) {
        FZone.LgnDebut = 0;
        return;
    }
    const double depart = lignes[premiere].Haut;
    int i = premiere;
    Canvas.save();
    Canvas.setClipRect(R);
    for (; i < lignes.size(); ++i) {
        // One line at least per page, so that a line taller than the zone does not stop the text.
        if (lignes[i].Bas - depart > R.height() && i > premiere)
            break;
        // draw adds the line's own y, hence the block's origin here: top 50, origin 100, line y 15
        // and depart 115 give 35, and the line lands at 50.
        lignes[i].Ligne.draw(&Canvas, QPointF(R.left() + lignes[i].Origine.x(), R.top() + lignes[i].Origine.y() - depart));
    }
    Canvas.restore();
    // With PageComplete, 1 only says that more follows, as the start is found again from
    // NumeroPage; otherwise it is the index of the next line to draw, which holds only if the
    // width stays the same.
    FZone.LgnDebut = i < lignes.size() ? (FZone.PageComplete ? 1 : i) : 0;
}
