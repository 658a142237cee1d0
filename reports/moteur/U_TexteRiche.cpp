#include "U_TexteRiche.h"

#include "CodePage.h"
#include "EGestion.h"
#include "U_BorduresParagrapheRTF.h"
#include "U_ChampsRTF.h"
#include "U_HauteurLigneRTF.h"
#include "U_ImageRTF.h"
#include "U_LienRTF.h"
#include "U_MotsRTF.h"
#include "U_TablesJointesRTF.h"
#include "U_TexteMasqueRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// What "\pard" resets of a paragraph, lengths in twips.
struct TParagrapheRTF {
    Qt::Alignment Alignement = Qt::AlignLeft;
    int Gauche = 0, Droite = 0, Retrait = 0, Avant = 0, Apres = 0;
    // "\slN": at least N twips between lines, exactly -N when negative, N/240 lines with "\slmult1".
    int Interligne = 0;
    bool Multiple = false;
    QList<QTextOption::Tab> Tabulations;
    QColor Fond;
    // The bullet or numbering ("\pn"), 0 for none.
    QTextListFormat::Style Liste = QTextListFormat::Style(0);
    // The paragraph's borders' widths in twips, top, left, bottom and right; -1 for none.
    std::array<int, 4> Bordures{-1, -1, -1, -1};
    // A side of no width draws nothing: borders all of no width make no frame, which would be
    // written without them and read back joined to the paragraph before it.
    bool Encadre() const { return std::any_of(Bordures.begin(), Bordures.end(), [](int Largeur) { return Largeur > 0; }); }
};

// A length read, kept within the largest page of rich text: a longer one
// comes only from a damaged text, and would stall the layout of the note.
int Longueur(int Twips)
{
    return std::clamp(Twips, -PlusGrandePageTwips, PlusGrandePageTwips);
}

// The twips of rich text in the layout's pixels (96 dots per inch).
qreal Pixels(int Twips)
{
    return Twips / 15.0;
}

struct TEtatGroupe {
    QTextCharFormat Caracteres;
    // Hidden text ("\v").
    bool Masque = false;
    TParagrapheRTF Paragraphe;
    // Inside "\pn" (its numbering style) and its "\pntxtb" (the bullet's text).
    bool Numerotation = false;
    bool TexteNumero = false;
    int SautsUnicode = 1;
    bool Ignore = false;
    bool DansTable = false;
    // Where the group's '{' stands in the text.
    qsizetype Debut = 0;
    // The group names a bookmark's start or end.
    enum { AucunSignet, DebutSignet, FinSignet } Signet = AucunSignet;
    // The instruction of the hyperlink field the group is in: its result's characters are anchored
    // to its target.
    QString Lien;
    enum { Texte, Polices, Couleurs } Table = Texte;
};

class TLecteurRTF {
public:
    TLecteurRTF(QTextDocument& Document, QByteArrayView Texte, const QString& Police)
        : FTexte(Texte), FCurseur(&Document), FFamilleDefaut(Police)
    {
        TEtatGroupe initial;
        initial.Caracteres.setFontFamilies({Police});
        initial.Caracteres.setFontPointSize(PoliceTexteRiche().pointSizeF());
        FPile.push_back(initial);
    }

    void Lire()
    {
        while (FPosition < FTexte.size()) {
            const char c = FTexte[FPosition];
            if (c == '{') {
                ++FPosition;
                Vider();
                FPile.push_back(FPile.back());
                Etat().Debut = FPosition - 1;
                FDebutGroupe = true;
            } else if (c == '}') {
                ++FPosition;
                Vider();
                FinGroupe();
            } else if (c == '\\') {
                MotDeControle();
            } else if (c == '\r' || c == '\n') {
                ++FPosition;
            } else {
                Caractere(QChar(CodePage::DepuisAnsi(c)));
                ++FPosition;
            }
        }
        Vider();
        if (FCadre)
            SortirDuCadre();
        if (FTable)
            FermerTable();
    }

    const QList<QByteArray>& GroupesPage() const { return FGroupesPage; }
    // The face "\deff" named, empty when it named none of the font table.
    QString PoliceParDefaut() const { return FPoliceDefautLue ? FFamilleDefaut : QString(); }
    const QByteArray& Tables() const { return FTables; }

private:
    TEtatGroupe& Etat() { return FPile.back(); }

    void FinGroupe()
    {
        if (FPile.size() <= 1)
            return;
        const TEtatGroupe fin = FPile.takeLast();
        if (fin.Numerotation)
            Etat().Paragraphe.Liste = StyleListe(fin.Paragraphe.Liste);
        if (fin.Signet == TEtatGroupe::DebutSignet && !FNomSignet.trimmed().isEmpty())
            FSignetOuvert = FNomSignet.trimmed();
        else if (fin.Signet == TEtatGroupe::FinSignet)
            FSignetOuvert.clear();
        FNomSignet.clear();
        if (fin.Table == TEtatGroupe::Polices && !FNomPolice.trimmed().isEmpty())
            FPolices.insert(FNumeroPolice, FNomPolice.trimmed().remove(u';'));
        FNomPolice.clear();
        if (fin.Table == TEtatGroupe::Polices && Etat().Table != fin.Table)
            AppliquerPoliceParDefaut();
        // The font and colour tables as they stand (the group that opens each, not the fonts'
        // groups inside it): the headers and footers kept aside name their fonts and colours there.
        if (fin.Table != TEtatGroupe::Texte && Etat().Table != fin.Table)
            FTables += FTexte.sliced(fin.Debut, FPosition - fin.Debut).toByteArray();
    }

    void Caractere(QChar C)
    {
        FDebutGroupe = false;
        if (FSautsRestants > 0) {
            --FSautsRestants;
            return;
        }
        if (Etat().Signet != TEtatGroupe::AucunSignet) {
            FNomSignet += C;
            return;
        }
        if (Etat().TexteNumero) {
            FTextePuce += C;
            return;
        }
        if (Etat().Ignore)
            return;
        if (Etat().Table == TEtatGroupe::Polices) {
            FNomPolice += C;
            if (C == u';') {
                FPolices.insert(FNumeroPolice, FNomPolice.trimmed().remove(u';'));
                FNomPolice.clear();
            }
            return;
        }
        if (Etat().Table == TEtatGroupe::Couleurs) {
            if (C == u';') {
                FCouleurs << QColor(FRouge, FVert, FBleu);
                FRouge = FVert = FBleu = 0;
            }
            return;
        }
        QTextCharFormat format = Etat().Caracteres;
        if (!FSignetOuvert.isEmpty())
            SetSignetRTF(format, FSignetOuvert);
        if (!Etat().Lien.isEmpty())
            SetLienRTF(format, Etat().Lien);
        if (FEnAttente.isEmpty() || !(FFormatEnAttente == format) || FMasqueEnAttente != Etat().Masque)
            Vider();
        FFormatEnAttente = format;
        FMasqueEnAttente = Etat().Masque;
        FEnAttente += C;
    }

    void Vider()
    {
        if (FEnAttente.isEmpty())
            return;
        PlacerDansTable();
        AppliquerParagraphe();
        CompterFormatsDuMot();
        if (FMasqueEnAttente)
            InsererTexteMasqueRTF(FCurseur, FEnAttente, FFormatEnAttente);
        else
            FCurseur.insertText(FEnAttente, FFormatEnAttente);
        FEnAttente.clear();
    }

    // The formats of the word the text being written ends, counted across the runs written into
    // the paragraph; refused past the most a word may have (a blank where a line may break, or a
    // new paragraph, begins the next word).
    void CompterFormatsDuMot()
    {
        if (FCurseur.block() != FBlocDuMot) {
            FBlocDuMot = FCurseur.block();
            FFormatsDuMot = 0;
        }
        const auto blanc = [](QChar C) { return CoupeMotRTF(C) || C == QChar::ParagraphSeparator; };
        // A run in the format of the one before it joins it in Qt's text: no new format.
        const bool nouveau = FMasqueEnAttente || !(FFormatEnAttente == FFormatDuMot);
        FFormatDuMot = FFormatEnAttente;
        if (std::any_of(FEnAttente.begin(), FEnAttente.end(), blanc))
            FFormatsDuMot = 0;
        if (blanc(FEnAttente.back()) || !(nouveau || FFormatsDuMot == 0))
            return;
        if (++FFormatsDuMot > PlusDeFormatsParMotRTF)
            throw EGestion(QStringLiteral("La note compte un mot de plus de 1 000 mises en forme : elle ne peut pas être lue."));
    }

    // The end of a paragraph; a hidden one stays in the hidden text, the paragraphs it ends shown
    // as one.
    void FinParagraphe()
    {
        if (Etat().Masque)
            Caractere(QChar::ParagraphSeparator);
        else
            Paragraphe();
    }

    void Paragraphe()
    {
        Vider();
        PlacerDansTable();
        AppliquerParagraphe();
        // The next paragraph takes its own list, or none, when its text comes.
        QTextBlockFormat bloc = FCurseur.blockFormat();
        bloc.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        bloc.clearProperty(QTextFormat::ObjectIndex);
        FCurseur.insertBlock(bloc, Etat().Caracteres);
        FParagraphes++;
    }

    // Puts the cursor where the next text goes: into the current cell of a table row being read
    // (the table made, or grown by a row, at the row's first text), or after the table once its
    // rows are over.
    void PlacerDansTable()
    {
        if (!Etat().DansTable) {
            if (FTable && FLigneTerminee)
                FermerTable();
            PlacerDansCadre();
            return;
        }
        if (FCadre)
            SortirDuCadre();
        if (!FLigneTerminee && FTable)
            return;
        const int colonnes = std::clamp<int>(int(FBordsCellules.size()), 1, PlusDeColonnes);
        if (!FTable) {
            QTextTableFormat format;
            format.setCellPadding(2);
            format.setBorder(1);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setColumnWidthConstraints(LargeursColonnes());
            FTable = FCurseur.insertTable(1, colonnes, format);
            FLigne = 0;
        } else {
            if (FLigne + 1 >= LignesParTable && !ContinueFusionVerticale())
                TableSuivante();
            // Qt scans the whole document's frames again at each change of a table's cells: rows
            // are added by half the table at a time, those left over taken away at its end.
            else if (++FLigne >= FTable->rows())
                FTable->appendRows(std::max(1, FTable->rows() / 2));
            if (FTable->columns() < colonnes)
                FTable->appendColumns(colonnes - FTable->columns());
        }
        FColonne = 0;
        FLigneTerminee = false;
        FCurseur = FTable->cellAt(FLigne, 0).firstCursorPosition();
    }

    // After the table's last row: the rows added ahead go, and the text goes on after the table.
    // The tables its rows were cut into before take the columns it was given since.
    void FermerTable()
    {
        TerminerTable();
        for (QTextTable* avant : std::as_const(FTablesAvant))
            if (avant->columns() < FTable->columns())
                avant->appendColumns(FTable->columns() - avant->columns());
        FTablesAvant.clear();
        FTable = nullptr;
        FOrigines.clear();
    }

    void TerminerTable()
    {
        if (FTable->rows() > FLigne + 1)
            FTable->removeRows(FLigne + 1, FTable->rows() - FLigne - 1);
        FCurseur.setPosition(FTable->lastPosition() + 1);
    }

    // A long table is read as tables of at most LignesParTable rows, each with the columns of the
    // one before it and joined to it edge to edge (U_TablesJointesRTF.h): Qt lays every cell of a
    // table out again for any change of it, and finds a cell's row and column by searching the
    // table's cells, which a table of 100 000 rows makes slow.
    void TableSuivante()
    {
        TerminerTable();
        const QTextTableFormat format = FTable->format();
        JoindreTableRTF(*FTable);
        FTablesAvant << FTable;
        FTable = FCurseur.insertTable(1, FTable->columns(), format);
        FLigne = 0;
        FOrigines.clear();
    }

    // The row being started continues a merge down: it stays in the table of the row above.
    bool ContinueFusionVerticale() const
    {
        return std::any_of(FFusions.begin(), FFusions.end(), [](int Fusion) { return Fusion & SuiteFusionVerticale; });
    }

    // The columns' widths from the first row's cell edges ("\cellx", in twips from the row's
    // left), fixed; none when an edge does not lie right of the one before it, or for a row wider
    // than the columns a table is given.
    QList<QTextLength> LargeursColonnes() const
    {
        QList<QTextLength> largeurs;
        if (FBordsCellules.size() > PlusDeColonnes)
            return largeurs;
        int gauche = 0;
        for (int bord : FBordsCellules) {
            bord = Longueur(bord);
            if (bord <= gauche)
                return {};
            largeurs << QTextLength(QTextLength::FixedLength, Pixels(bord - gauche));
            gauche = bord;
        }
        return largeurs;
    }

    // Bordered paragraphs go into a frame of one cell that carries their borders, one frame for the
    // paragraphs that follow each other with the same borders (as rich text draws them in one box).
    void PlacerDansCadre()
    {
        const TParagrapheRTF& p = Etat().Paragraphe;
        if (FCadre && (!p.Encadre() || p.Bordures != FBorduresCadre))
            SortirDuCadre();
        if (FCadre || !p.Encadre())
            return;
        static const QTextFormat::Property cotes[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                                                      QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
        QTextTableCellFormat format;
        for (int i = 0; i < 4; ++i)
            format.setProperty(cotes[i], p.Bordures[i] >= 0 ? Pixels(p.Bordures[i]) : 0.0);
        FCadre = FCurseur.insertTable(1, 1, FormatCadreParagraphes());
        RetirerParagrapheVideAvant(*FCadre);
        SetBorduresCadre(*FCadre, format);
        FBorduresCadre = p.Bordures;
        FCurseur = FCadre->cellAt(0, 0).firstCursorPosition();
    }

    // After the frame's last paragraph: the empty paragraph its "\par" opened in the frame goes.
    void SortirDuCadre()
    {
        if (FCurseur.block().text().isEmpty() && FCurseur.block() != FCadre->cellAt(0, 0).firstCursorPosition().block())
            FCurseur.deletePreviousChar();
        FCurseur.setPosition(FCadre->lastPosition() + 1);
        FCadre = nullptr;
    }

    // A picture, an object or a header or footer: the whole group is taken as it stands, and the
    // reading goes on after it. A picture shows where it stood; a header or footer is kept aside.
    void GarderGroupe(bool Image)
    {
        const qsizetype fin = FinGroupeRTF(FTexte, Etat().Debut);
        // A group cut short by the end of the text is kept closed: written back open, it would
        // swallow what the writing puts after it (the whole text after a header).
        const QByteArray groupe = GroupeFermeRTF(FTexte, Etat().Debut);
        FPosition = fin;
        FPile.removeLast();
        if (!Image) {
            FGroupesPage << groupe;
            return;
        }
        PlacerDansTable();
        AppliquerParagraphe();
        InsererImageRTF(FCurseur, groupe);
    }

    // A page-number or page-count field becomes the field's character, in the format it stands
    // in; any other field is read as its result's text.
    bool LireChamp()
    {
        const qsizetype fin = FinGroupeRTF(FTexte, Etat().Debut);
        const QString instruction = InstructionGroupeChampRTF(FTexte.sliced(Etat().Debut, fin - Etat().Debut));
        const TChampRTF champ = ChampDInstruction(instruction.toLatin1());
        if (champ == TChampRTF::Aucun) {
            if (!CibleLienRTF(instruction).isEmpty())
                Etat().Lien = instruction;
            return false;
        }
        FPosition = fin;
        QTextCharFormat format = Etat().Caracteres;
        // A field in hidden text is hidden with it.
        MasquerObjetRTF(format, Etat().Masque);
        FPile.removeLast();
        PlacerDansTable();
        AppliquerParagraphe();
        InsererChampRTF(FCurseur, champ, format);
        return true;
    }

    // The paragraph's format as the words read give it, to the paragraph being written: a list
    // paragraph joins the list of the paragraph before it when it has the same style, else
    // starts one.
    void AppliquerParagraphe()
    {
        const TParagrapheRTF& p = Etat().Paragraphe;
        QTextBlockFormat bloc = FCurseur.blockFormat();
        bloc.setAlignment(p.Alignement);
        const bool liste = p.Liste != QTextListFormat::Style(0);
        bloc.setLeftMargin(liste ? 0 : Pixels(p.Gauche));
        bloc.setTextIndent(liste ? 0 : Pixels(p.Retrait));
        bloc.setRightMargin(Pixels(p.Droite));
        bloc.setTopMargin(Pixels(p.Avant));
        bloc.setBottomMargin(Pixels(p.Apres));
        if (p.Interligne != 0 && p.Multiple)
            bloc.setLineHeight(p.Interligne * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
        else if (p.Interligne != 0)
            bloc.setLineHeight(Pixels(std::abs(p.Interligne)), p.Interligne > 0 ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight);
        else
            bloc.setLineHeight(100, QTextBlockFormat::SingleHeight);
        bloc.setTabPositions(p.Tabulations);
        if (p.Fond.isValid())
            bloc.setBackground(p.Fond);
        else
            bloc.clearBackground();
        bloc.clearProperty(QTextFormat::ObjectIndex);
        if (!liste) {
            FCurseur.setBlockFormat(bloc);
            return;
        }
        const int niveau = std::max(1, qRound(p.Gauche / 720.0));
        const auto memeListe = [&](const QTextList* Liste) {
            return Liste && Liste->format().style() == p.Liste && Liste->format().indent() == niveau;
        };
        if (QTextList* courante = FCurseur.currentList(); memeListe(courante)) {
            bloc.setObjectIndex(courante->objectIndex());
            FCurseur.setBlockFormat(bloc);
            return;
        }
        if (QTextList* avant = FCurseur.block().previous().textList(); memeListe(avant)) {
            bloc.setObjectIndex(avant->objectIndex());
            FCurseur.setBlockFormat(bloc);
            return;
        }
        FCurseur.setBlockFormat(bloc);
        QTextListFormat format;
        format.setStyle(p.Liste);
        format.setIndent(niveau);
        FCurseur.createList(format);
    }

    // The list style of a paragraph numbering: its bullet's text tells a circle ("o") or a
    // square (Wingdings' "\'a7") from a disc.
    QTextListFormat::Style StyleListe(QTextListFormat::Style Style)
    {
        const QString puce = FTextePuce.trimmed();
        FTextePuce.clear();
        if (Style != QTextListFormat::ListDisc)
            return Style;
        if (puce == QLatin1String("o"))
            return QTextListFormat::ListCircle;
        if (puce == QString(QChar(0xA7)))
            return QTextListFormat::ListSquare;
        return QTextListFormat::ListDisc;
    }

    // The borders, shading and row height the row's definition gave, to its cells once read.
    void FormaterLigne()
    {
        if (!FTable)
            return;
        const int colonnes = std::min<int>(FTable->columns(), int(FFormatsCellules.size()));
        for (int c = 0; c < colonnes; ++c) {
            QTextTableCell cellule = FTable->cellAt(FLigne, c);
            if (!PremierePlace(cellule, FLigne, c))
                continue;
            QTextTableCellFormat format = cellule.format().toTableCellFormat();
            format.merge(FFormatsCellules[c]);
            cellule.setFormat(format);
        }
        if (FHauteurLigne != 0)
            SetHauteurLigneRTF(*FTable, FLigne, std::abs(FHauteurLigne));
    }

    // The place is its cell's first (not one a merge covers), told by the places left of and above
    // it holding another cell: asking a cell its row or column has Qt search the table's cells.
    bool PremierePlace(const QTextTableCell& Cellule, int Ligne, int Colonne) const
    {
        return (Colonne == 0 || FTable->cellAt(Ligne, Colonne - 1) != Cellule) && (Ligne == 0 || FTable->cellAt(Ligne - 1, Colonne) != Cellule);
    }

    // The merges the row's cell definitions asked for, once its cells are read: the places that
    // continue a merge across join the place before them, then those continuing a merge down join
    // the cell above them (the whole width of that cell).
    void FusionnerLigne()
    {
        if (!FTable)
            return;
        const int colonnes = std::min<int>(FTable->columns(), int(FFusions.size()));
        for (int c = 0; c < colonnes;) {
            int fin = c + 1;
            while (fin < colonnes && (FFusions[fin] & SuiteFusion))
                ++fin;
            if (fin - c > 1)
                FTable->mergeCells(FLigne, c, 1, fin - c);
            c = fin;
        }
        for (int c = 0; c < colonnes; ++c) {
            if (FFusions[c] & DebutFusionVerticale)
                FOrigines.insert(c, FLigne);
            if (!(FFusions[c] & SuiteFusionVerticale) || (FFusions[c] & SuiteFusion) || !FOrigines.contains(c))
                continue;
            const int origine = FOrigines.value(c);
            FTable->mergeCells(origine, c, FLigne - origine + 1, FTable->cellAt(origine, c).columnSpan());
        }
    }

    // In a row defined with more cells than it is read with, the last cell's text and those of the
    // cells beyond each end with a paragraph: one word of them all would take Qt's layout minutes.
    void FinCellule()
    {
        Vider();
        PlacerDansTable();
        if (FTable && FColonne + 1 < FTable->columns())
            FCurseur = FTable->cellAt(FLigne, ++FColonne).firstCursorPosition();
        else if (FTable && FBordsCellules.size() > PlusDeColonnes && !FCurseur.block().text().isEmpty())
            Paragraphe();
    }

    void SautDePage()
    {
        Vider();
        QTextBlockFormat bloc = FCurseur.blockFormat();
        if (!FCurseur.block().text().isEmpty()) {
            FCurseur.insertBlock();
            bloc = FCurseur.blockFormat();
        }
        bloc.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        FCurseur.setBlockFormat(bloc);
    }

    void MotDeControle()
    {
        ++FPosition;
        if (FPosition >= FTexte.size())
            return;
        const char c = FTexte[FPosition];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++FPosition;
            if (c == '\'') {
                const QByteArrayView hexa = FTexte.sliced(FPosition, std::min<qsizetype>(2, FTexte.size() - FPosition));
                const int code = hexa.toByteArray().toInt(nullptr, 16);
                FPosition += hexa.size();
                Caractere(QChar(CodePage::DepuisAnsi(static_cast<char>(code))));
            } else if (c == '*') {
                Etat().Ignore = true;
            } else if (c == '~') {
                Caractere(QChar(0xA0));
            } else if (c == '\\' || c == '{' || c == '}') {
                Caractere(QChar::fromLatin1(c));
            } else if (c == '\r' || c == '\n') {
                if (!Etat().Ignore && Etat().Table == TEtatGroupe::Texte)
                    FinParagraphe();
            }
            return;
        }
        const qsizetype debut = FPosition;
        while (FPosition < FTexte.size() && std::isalpha(static_cast<unsigned char>(FTexte[FPosition])))
            ++FPosition;
        const QByteArray mot = FTexte.sliced(debut, FPosition - debut).toByteArray();
        bool avecParametre = false;
        int parametre = 0;
        const qsizetype debutNombre = FPosition;
        if (FPosition < FTexte.size() && (FTexte[FPosition] == '-' || std::isdigit(static_cast<unsigned char>(FTexte[FPosition])))) {
            ++FPosition;
            while (FPosition < FTexte.size() && std::isdigit(static_cast<unsigned char>(FTexte[FPosition])))
                ++FPosition;
            parametre = FTexte.sliced(debutNombre, FPosition - debutNombre).toByteArray().toInt();
            avecParametre = true;
        }
        if (FPosition < FTexte.size() && FTexte[FPosition] == ' ')
            ++FPosition;
        Appliquer(mot, avecParametre, parametre);
        FDebutGroupe = false;
    }

    void Appliquer(const QByteArray& Mot, bool AvecParametre, int Parametre)
    {
        static const QList<QByteArray> pages = {"header", "footer", "headerl", "headerr", "headerf", "footerl", "footerr", "footerf"};
        // A group of its own ("{\pict", "{\*\shppict", "{\object", "{\header"); the same word
        // inside a group left out ("\nonshppict", a style) is left out with it.
        const bool groupePropre = FPile.size() > 1 && !FPile[FPile.size() - 2].Ignore;
        if (groupePropre && (Mot == "pict" || Mot == "shppict" || Mot == "object") && Etat().Table == TEtatGroupe::Texte) {
            GarderGroupe(true);
            return;
        }
        if (groupePropre && pages.contains(Mot)) {
            GarderGroupe(false);
            return;
        }
        if (groupePropre && Mot == "field" && Etat().Table == TEtatGroupe::Texte && LireChamp())
            return;
        static const QList<QByteArray> ignores = {"pict", "object", "nonshppict", "stylesheet", "info", "listtable",
                                                  "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
                                                  "colorschememapping", "latentstyles", "datastore", "fldinst", "pntext"};
        if (ignores.contains(Mot)) {
            Etat().Ignore = true;
            return;
        }
        TEtatGroupe& e = Etat();
        const bool actif = !AvecParametre || Parametre != 0;
        if (Mot == "fonttbl") e.Table = TEtatGroupe::Polices;
        else if (Mot == "colortbl") e.Table = TEtatGroupe::Couleurs;
        else if (Mot == "red") FRouge = Parametre;
        else if (Mot == "green") FVert = Parametre;
        else if (Mot == "blue") FBleu = Parametre;
        else if (Mot == "f") {
            if (e.Table == TEtatGroupe::Polices)
                FNumeroPolice = Parametre;
            else if (FPolices.contains(Parametre))
                e.Caracteres.setFontFamilies({FPolices.value(Parametre)});
        } else if (Mot == "deff" && AvecParametre && !FPoliceDefautLue) {
            FNumeroDefaut = Parametre;
            AppliquerPoliceParDefaut();
        } else if (Mot == "fs" && Parametre > 0) e.Caracteres.setFontPointSize(std::min(Parametre, 3276) / 2.0);
        else if (Mot == "b") e.Caracteres.setFontWeight(actif ? QFont::Bold : QFont::Normal);
        else if (Mot == "i") e.Caracteres.setFontItalic(actif);
        else if (Mot == "ul") e.Caracteres.setFontUnderline(actif);
        else if (Mot == "ulnone") e.Caracteres.setFontUnderline(false);
        else if (Mot == "strike") e.Caracteres.setFontStrikeOut(actif);
        else if (Mot == "v") e.Masque = actif;
        else if (Mot == "cf") e.Caracteres.setForeground(Parametre > 0 && Parametre < FCouleurs.size() ? FCouleurs[Parametre] : QColor(Qt::black));
        else if (Mot == "plain") {
            const QStringList familles = e.Caracteres.fontFamilies().toStringList();
            e.Caracteres = QTextCharFormat();
            e.Masque = false;
            e.Caracteres.setFontFamilies(familles);
            e.Caracteres.setFontPointSize(PoliceTexteRiche().pointSizeF());
        } else if (Mot == "pard") {
            Vider();
            e.Paragraphe = TParagrapheRTF();
            e.DansTable = false;
            FCoteParagraphe = -1;
        } else if (Mot == "intbl") e.DansTable = true;
        else if (Mot == "trowd") {
            FBordsCellules.clear();
            FFusions.clear();
            FFormatsCellules.clear();
            FFormatCellule = QTextTableCellFormat();
            FHauteurLigne = 0;
            FCoteParagraphe = -1;
        } else if (Mot == "trrh") FHauteurLigne = Longueur(Parametre);
        else if (Mot == "li") e.Paragraphe.Gauche = Longueur(Parametre);
        else if (Mot == "ri") e.Paragraphe.Droite = Longueur(Parametre);
        else if (Mot == "fi") e.Paragraphe.Retrait = Longueur(Parametre);
        else if (Mot == "sb") e.Paragraphe.Avant = Longueur(Parametre);
        else if (Mot == "sa") e.Paragraphe.Apres = Longueur(Parametre);
        else if (Mot == "sl") {
            e.Paragraphe.Interligne = Longueur(Parametre);
            e.Paragraphe.Multiple = false;
        } else if (Mot == "slmult") e.Paragraphe.Multiple = Parametre == 1;
        else if (Mot == "tqr") FTypeTabulation = QTextOption::RightTab;
        else if (Mot == "tqc") FTypeTabulation = QTextOption::CenterTab;
        else if (Mot == "tqdec") FTypeTabulation = QTextOption::DelimiterTab;
        else if (Mot == "tx") {
            e.Paragraphe.Tabulations << QTextOption::Tab(Pixels(Longueur(Parametre)), FTypeTabulation,
                                                         FTypeTabulation == QTextOption::DelimiterTab ? QChar(u',') : QChar());
            FTypeTabulation = QTextOption::LeftTab;
        } else if (Mot == "cbpat") e.Paragraphe.Fond = Parametre > 0 && Parametre < FCouleurs.size() ? FCouleurs[Parametre] : QColor();
        else if (Mot == "pn") {
            e.Numerotation = true;
            FTextePuce.clear();
        }
        else if (Mot == "pnlvlblt") e.Paragraphe.Liste = QTextListFormat::ListDisc;
        else if (Mot == "pndec") e.Paragraphe.Liste = QTextListFormat::ListDecimal;
        else if (Mot == "pnlcltr") e.Paragraphe.Liste = QTextListFormat::ListLowerAlpha;
        else if (Mot == "pnucltr") e.Paragraphe.Liste = QTextListFormat::ListUpperAlpha;
        else if (Mot == "pnlcrm") e.Paragraphe.Liste = QTextListFormat::ListLowerRoman;
        else if (Mot == "pnucrm") e.Paragraphe.Liste = QTextListFormat::ListUpperRoman;
        else if (Mot == "pntxtb") e.TexteNumero = true;
        else if (Mot.startsWith("clbrdr")) {
            FCoteParagraphe = -1;
            if (Mot == "clbrdrt") FCoteBordure = QTextFormat::TableCellTopBorder;
            else if (Mot == "clbrdrl") FCoteBordure = QTextFormat::TableCellLeftBorder;
            else if (Mot == "clbrdrb") FCoteBordure = QTextFormat::TableCellBottomBorder;
            else if (Mot == "clbrdrr") FCoteBordure = QTextFormat::TableCellRightBorder;
        } else if (const qsizetype cote = CotesParagraphe.indexOf(Mot); cote >= 0) {
            // A paragraph's side ("\box" all four) drawn single and thin until its width is read.
            FCoteBordure = 0;
            FCoteParagraphe = int(cote);
            BorduresParagraphe(e, 15);
        } else if (Mot == "brdrnone" && FCoteParagraphe >= 0) BorduresParagraphe(e, -1);
        else if (Mot == "brdrw" && FCoteParagraphe >= 0) BorduresParagraphe(e, std::max(0, Longueur(Parametre)));
        else if (Mot == "brdrnone" && FCoteBordure) FFormatCellule.setProperty(FCoteBordure, 0.0);
        else if (Mot == "brdrw" && FCoteBordure) FFormatCellule.setProperty(FCoteBordure, Pixels(Longueur(Parametre)));
        else if (Mot == "clcbpat" && Parametre > 0 && Parametre < FCouleurs.size()) FFormatCellule.setBackground(FCouleurs[Parametre]);
        else if (Mot == "clmgf") FFusion |= DebutFusion;
        else if (Mot == "clmrg") FFusion |= SuiteFusion;
        else if (Mot == "clvmgf") FFusion |= DebutFusionVerticale;
        else if (Mot == "clvmrg") FFusion |= SuiteFusionVerticale;
        else if (Mot == "cellx") {
            FBordsCellules << Parametre;
            FFusions << FFusion;
            FFusion = 0;
            FFormatsCellules << FFormatCellule;
            FFormatCellule = QTextTableCellFormat();
            FCoteBordure = 0;
        } else if (Mot == "cell") FinCellule();
        else if (Mot == "row") {
            Vider();
            FormaterLigne();
            FusionnerLigne();
            FLigneTerminee = true;
        } else if (Mot == "page" && !e.Ignore && e.Table == TEtatGroupe::Texte) SautDePage();
        else if (Mot == "bkmkstart") e.Signet = TEtatGroupe::DebutSignet;
        else if (Mot == "bkmkend") e.Signet = TEtatGroupe::FinSignet;
        else if (Mot == "ql") e.Paragraphe.Alignement = Qt::AlignLeft;
        else if (Mot == "qr") e.Paragraphe.Alignement = Qt::AlignRight;
        else if (Mot == "qc") e.Paragraphe.Alignement = Qt::AlignHCenter;
        else if (Mot == "qj") e.Paragraphe.Alignement = Qt::AlignJustify;
        else if ((Mot == "par" || Mot == "line") && !e.Ignore && e.Table == TEtatGroupe::Texte) FinParagraphe();
        else if (Mot == "tab") Caractere(u'\t');
        else if (Mot == "uc") e.SautsUnicode = Parametre;
        else if (Mot == "u") {
            Caractere(QChar(static_cast<char16_t>(Parametre < 0 ? Parametre + 65536 : Parametre)));
            FSautsRestants = e.SautsUnicode;
        } else if (Mot == "emdash") Caractere(QChar(0x2014));
        else if (Mot == "endash") Caractere(QChar(0x2013));
        else if (Mot == "bullet") Caractere(QChar(0x2022));
        else if (Mot == "lquote") Caractere(QChar(0x2018));
        else if (Mot == "rquote") Caractere(QChar(0x2019));
        else if (Mot == "ldblquote") Caractere(QChar(0x201C));
        else if (Mot == "rdblquote") Caractere(QChar(0x201D));
    }

    // The default font ("\deffN") once the font table names it: the text that names no font takes
    // it, from the groups open on (the text read so far, at most the header's, named none).
    void AppliquerPoliceParDefaut()
    {
        if (FNumeroDefaut < 0 || !FPolices.contains(FNumeroDefaut) || FPoliceDefautLue)
            return;
        const QString famille = FPolices.value(FNumeroDefaut);
        for (TEtatGroupe& etat : FPile)
            if (etat.Caracteres.fontFamilies().toStringList() == QStringList{FFamilleDefaut})
                etat.Caracteres.setFontFamilies({famille});
        FFamilleDefaut = famille;
        FPoliceDefautLue = true;
    }

    // The width of the paragraph's side being read ("\box": all four).
    void BorduresParagraphe(TEtatGroupe& E, int Largeur)
    {
        for (int i = 0; i < 4; ++i)
            if (FCoteParagraphe == i || FCoteParagraphe == 4)
                E.Paragraphe.Bordures[i] = Largeur;
    }

    static inline const QList<QByteArray> CotesParagraphe = {"brdrt", "brdrl", "brdrb", "brdrr", "box"};
    // The most columns a row is read with, as many as a word processor makes: the cells defined
    // beyond come from a damaged text (Qt would lay out thousands of columns of no width); their
    // texts go to the row's last cell.
    static constexpr int PlusDeColonnes = 63;
    // The most rows a table is read with before the next rows go into a table joined below it.
    static constexpr int LignesParTable = 100;

    QByteArrayView FTexte;
    qsizetype FPosition = 0;
    QTextCursor FCurseur;
    QList<TEtatGroupe> FPile;
    QHash<int, QString> FPolices;
    // The default font's number ("\deff", -1 for none), the face of the text that names none, and
    // whether that face is the one "\deff" named.
    int FNumeroDefaut = -1;
    QString FFamilleDefaut;
    bool FPoliceDefautLue = false;
    QList<QColor> FCouleurs;
    int FNumeroPolice = 0;
    QString FNomPolice;
    int FRouge = 0, FVert = 0, FBleu = 0;
    int FSautsRestants = 0;
    int FParagraphes = 0;
    bool FDebutGroupe = false;
    QString FNomSignet;
    QString FSignetOuvert;
    QList<int> FBordsCellules;
    enum { DebutFusion = 1, SuiteFusion = 2, DebutFusionVerticale = 4, SuiteFusionVerticale = 8 };
    // The merge words of each cell definition of the row, those of the definition being read, and
    // the row where each column's merge down began.
    QList<int> FFusions;
    int FFusion = 0;
    QHash<int, int> FOrigines;
    // The cell definition being read (its borders and shading), those of the row, the side a
    // border word applies to (0 outside a cell's border), the row's height ("\trrh").
    QTextTableCellFormat FFormatCellule;
    QList<QTextTableCellFormat> FFormatsCellules;
    int FCoteBordure = 0;
    // The paragraph's side whose border is being read (0 to 3, 4 for all), -1 for none.
    int FCoteParagraphe = -1;
    // The frame of the bordered paragraphs being read, and their borders.
    QTextTable* FCadre = nullptr;
    std::array<int, 4> FBorduresCadre{};
    int FHauteurLigne = 0;
    QTextOption::TabType FTypeTabulation = QTextOption::LeftTab;
    QString FTextePuce;
    QTextTable* FTable = nullptr;
    // The tables a long table's first rows were read into, FTable taking its last rows.
    QList<QTextTable*> FTablesAvant;
    int FLigne = 0;
    int FColonne = 0;
    bool FLigneTerminee = true;
    QString FEnAttente;
    // The paragraph of the word being read, the formats its runs have had so far and the last one.
    QTextBlock FBlocDuMot;
    int FFormatsDuMot = 0;
    QTextCharFormat FFormatDuMot;
    QTextCharFormat FFormatEnAttente;
    bool FMasqueEnAttente = false;
    QList<QByteArray> FGroupesPage;
    QByteArray FTables;
};

} // namespace

QFont PoliceTexteRiche()
{
    return QFont(QStringLiteral("Times New Roman"), 12);
}

namespace {

// "deff" for rich text's word, away from the other properties of the notes.
constexpr int ProprietePoliceParDefaut = QTextFormat::UserProperty + 0xDEF;

} // namespace

void SetSignetRTF(QTextCharFormat& Format, const QString& Nom)
{
    Format.setAnchor(true);
    Format.setProperty(QTextFormat::AnchorName, Nom);
}

QString PoliceParDefautRTF(const QTextDocument& Document)
{
    const QString famille = Document.rootFrame()->frameFormat().stringProperty(ProprietePoliceParDefaut);
    return famille.isEmpty() ? PoliceTexteRiche().family() : famille;
}

void SetPoliceParDefautRTF(QTextDocument& Document, const QString& Famille)
{
    QTextFrameFormat format = Document.rootFrame()->frameFormat();
    if (Famille.isEmpty())
        format.clearProperty(ProprietePoliceParDefaut);
    else
        format.setProperty(ProprietePoliceParDefaut, Famille);
    Document.rootFrame()->setFrameFormat(format);
}

namespace {

// The page breaks ("\\page") of a rich text, those of the groups left out counted as well.
qsizetype SautsDePage(const QByteArray& Texte)
{
    constexpr QByteArrayView mot("\\page");
    qsizetype sauts = 0;
    for (qsizetype i = Texte.indexOf(mot); i >= 0; i = Texte.indexOf(mot, i + mot.size())) {
        const qsizetype apres = i + mot.size();
        if (apres >= Texte.size() || !std::isalpha(static_cast<unsigned char>(Texte[apres])))
            ++sauts;
    }
    return sauts;
}

// The refusal of a note laid out beyond the pages it may have.
QString RefusPagesRTF()
{
    static_assert(PlusDePagesRTF == 10000, "the refusal names the bound");
    return QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être lue.");
}

void ViderDocumentRTF(QTextDocument& Document)
{
    Document.clear();
    SetGroupesPageRTF(Document, {});
    SetTablesPageRTF(Document, {});
    SetPoliceParDefautRTF(Document, {});
}

} // namespace

QString RefusLectureRTF(const QByteArray& Texte)
{
    return SautsDePage(Texte) >= PlusDePagesRTF ? RefusPagesRTF() : QString();
}

QString RefusRelectureRTF(const QByteArray& Texte)
{
    if (QString refus = RefusLectureRTF(Texte); !refus.isEmpty())
        return refus;
    // A4 less margins of 1420 twips, in the layout's pixels.
    QTextDocument relu;
    relu.setPageSize(QSizeF((11906 - 2 * 1420) / 15.0, (16838 - 2 * 1420) / 15.0));
    try {
        ChargerRTF(relu, Texte);
    } catch (const EGestion& e) {
        // The reading's refusals are the answer: a word of too many formats, a layout beyond the
        // pages; they are said by the caller.
        return e.Message();
    }
    return {};
}

bool MiseEnPageBorneeRTF(QTextDocument& Document, qreal HauteurPage)
{
    QAbstractTextDocumentLayout& mise = *Document.documentLayout();
    const qreal hauteur = mise.documentSize().height();
    if (!(hauteur >= 0 && hauteur <= PlusDePagesRTF * HauteurPage))
        return false;
    qreal haut = 0;
    for (auto it = Document.rootFrame()->begin(); !it.atEnd(); ++it) {
        const QRectF place = it.currentFrame() ? mise.frameBoundingRect(it.currentFrame()) : mise.blockBoundingRect(it.currentBlock());
        // Qt lays no room out for the empty paragraph beside a table.
        if (place.isEmpty())
            continue;
        if (place.top() < haut || place.bottom() < place.top() || place.top() > hauteur)
            return false;
        haut = place.top();
    }
    return true;
}

void ChargerRTF(QTextDocument& Document, const QByteArray& Texte, const QString& PoliceParDefaut)
{
    if (const QString refus = RefusLectureRTF(Texte); !refus.isEmpty())
        throw EGestion(refus);
    ViderDocumentRTF(Document);
    if (!Texte.trimmed().startsWith("{\\rtf")) {
        Document.setPlainText(CodePage::DecoderAnsi(Texte));
        return;
    }
    // The layout is made, and the drawing of page fields and hidden text registered with it, before
    // the text is read, but with no page to lay the text out on: Qt's layout then waits for the
    // page to be given back and lays the text out once, with them (a layout made once the text is
    // read lays it out at once, without them; one present while it is read would lay it out again
    // at every paragraph and cell).
    const QSizeF page = Document.pageSize();
    Document.setPageSize(QSizeF(0, 0));
    EnregistrerChampsRTF(Document);
    // Reading is no step to undo: each insertion would keep its undo record, a note's worth of them.
    const bool annulable = Document.isUndoRedoEnabled();
    Document.setUndoRedoEnabled(false);
    // One edit block for the whole reading: outside one, a cursor places itself on its line after
    // each insertion, which has Qt analyse the paragraph's whole text again, quadratic in the
    // length of a paragraph read in many pieces (the cells of a row without cell edges).
    QTextCursor lot(&Document);
    lot.beginEditBlock();
    TLecteurRTF lecteur(Document, Texte, PoliceParDefaut);
    try {
        lecteur.Lire();
    } catch (...) {
        // Refused half-way (a word of too many formats): the document is left empty, as it was
        // before the text came, and the refusal goes on.
        lot.endEditBlock();
        Document.setUndoRedoEnabled(annulable);
        ViderDocumentRTF(Document);
        Document.setPageSize(page);
        throw;
    }
    lot.endEditBlock();
    Document.setUndoRedoEnabled(annulable);
    SetGroupesPageRTF(Document, lecteur.GroupesPage());
    SetPoliceParDefautRTF(Document, lecteur.PoliceParDefaut());
    if (!lecteur.GroupesPage().isEmpty())
        SetTablesPageRTF(Document, lecteur.Tables());
    Document.setPageSize(page);
    MettreEnPageRTF(Document);
    if (page.height() > 0 && !MiseEnPageBorneeRTF(Document, page.height())) {
        ViderDocumentRTF(Document);
        throw EGestion(RefusPagesRTF());
    }
}

void MettreEnPageRTF(QTextDocument& Document)
{
    const qreal hauteur = Document.pageSize().height();
    if (!(hauteur > 0))
        return;
    // Asked for its size or its pages, Qt lays the text out in steps of a thousand characters,
    // each one going back over the tables before the step's start; asked for a point below the
    // text, in steps that double, going back as often as there are steps.
    Document.documentLayout()->hitTest(QPointF(0, (PlusDePagesRTF + 1) * hauteur), Qt::FuzzyHit);
}
