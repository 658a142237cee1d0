#include "U_TexteRiche.h"

#include "CodePage.h"
#include "U_ImageRTF.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

struct TEtatGroupe {
    QTextCharFormat Caracteres;
    Qt::Alignment Alignement = Qt::AlignLeft;
    int SautsUnicode = 1;
    bool Ignore = false;
    bool DansTable = false;
    // Where the group's '{' stands in the text.
    qsizetype Debut = 0;
    // The group names a bookmark's start or end.
    enum { AucunSignet, DebutSignet, FinSignet } Signet = AucunSignet;
    enum { Texte, Polices, Couleurs } Table = Texte;
};

class TLecteurRTF {
public:
    TLecteurRTF(QTextDocument& Document, QByteArrayView Texte, const QString& Police)
        : FTexte(Texte), FCurseur(&Document)
    {
        TEtatGroupe initial;
        initial.Caracteres.setFontFamilies({Police});
        initial.Caracteres.setFontPointSize(12);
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
    }

    const QList<QByteArray>& GroupesPage() const { return FGroupesPage; }

private:
    TEtatGroupe& Etat() { return FPile.back(); }

    void FinGroupe()
    {
        if (FPile.size() <= 1)
            return;
        const TEtatGroupe fin = FPile.takeLast();
        if (fin.Signet == TEtatGroupe::DebutSignet && !FNomSignet.trimmed().isEmpty())
            FSignetOuvert = FNomSignet.trimmed();
        else if (fin.Signet == TEtatGroupe::FinSignet)
            FSignetOuvert.clear();
        FNomSignet.clear();
        if (fin.Table == TEtatGroupe::Polices && !FNomPolice.trimmed().isEmpty())
            FPolices.insert(FNumeroPolice, FNomPolice.trimmed().remove(u';'));
        FNomPolice.clear();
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
        if (!FSignetOuvert.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorNames({FSignetOuvert});
        }
        if (FEnAttente.isEmpty() || !(FFormatEnAttente == format))
            Vider();
        FFormatEnAttente = format;
        FEnAttente += C;
    }

    void Vider()
    {
        if (FEnAttente.isEmpty())
            return;
        PlacerDansTable();
        QTextBlockFormat bloc = FCurseur.blockFormat();
        bloc.setAlignment(Etat().Alignement);
        FCurseur.setBlockFormat(bloc);
        FCurseur.insertText(FEnAttente, FFormatEnAttente);
        FEnAttente.clear();
    }

    void Paragraphe()
    {
        Vider();
        PlacerDansTable();
        QTextBlockFormat bloc = FCurseur.blockFormat();
        bloc.setAlignment(Etat().Alignement);
        FCurseur.setBlockFormat(bloc);
        bloc.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        FCurseur.insertBlock(bloc, Etat().Caracteres);
        FParagraphes++;
    }

    // Puts the cursor where the next text goes: into the current cell of a table row being read
    // (the table made, or grown by a row, at the row's first text), or after the table once its
    // rows are over.
    void PlacerDansTable()
    {
        if (!Etat().DansTable) {
            if (FTable && FLigneTerminee) {
                FCurseur.setPosition(FTable->lastPosition() + 1);
                FTable = nullptr;
                FOrigines.clear();
            }
            return;
        }
        if (!FLigneTerminee && FTable)
            return;
        const int colonnes = std::max<int>(1, int(FBordsCellules.size()));
        if (!FTable) {
            QTextTableFormat format;
            format.setCellPadding(2);
            format.setBorder(1);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            FTable = FCurseur.insertTable(1, colonnes, format);
            FLigne = 0;
        } else {
            FTable->appendRows(1);
            ++FLigne;
            if (FTable->columns() < colonnes)
                FTable->appendColumns(colonnes - FTable->columns());
        }
        FColonne = 0;
        FLigneTerminee = false;
        FCurseur = FTable->cellAt(FLigne, 0).firstCursorPosition();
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
        QTextBlockFormat bloc = FCurseur.blockFormat();
        bloc.setAlignment(Etat().Alignement);
        FCurseur.setBlockFormat(bloc);
        InsererImageRTF(FCurseur, groupe);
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

    void FinCellule()
    {
        Vider();
        PlacerDansTable();
        if (FTable && FColonne + 1 < FTable->columns())
            FCurseur = FTable->cellAt(FLigne, ++FColonne).firstCursorPosition();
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
                    Paragraphe();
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
        static const QList<QByteArray> ignores = {"pict", "object", "nonshppict", "stylesheet", "info", "listtable",
                                                  "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
                                                  "colorschememapping", "latentstyles", "datastore", "fldinst"};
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
        } else if (Mot == "fs" && Parametre > 0) e.Caracteres.setFontPointSize(std::min(Parametre, 3276) / 2.0);
        else if (Mot == "b") e.Caracteres.setFontWeight(actif ? QFont::Bold : QFont::Normal);
        else if (Mot == "i") e.Caracteres.setFontItalic(actif);
        else if (Mot == "ul") e.Caracteres.setFontUnderline(actif);
        else if (Mot == "ulnone") e.Caracteres.setFontUnderline(false);
        else if (Mot == "strike") e.Caracteres.setFontStrikeOut(actif);
        else if (Mot == "cf") e.Caracteres.setForeground(Parametre > 0 && Parametre < FCouleurs.size() ? FCouleurs[Parametre] : QColor(Qt::black));
        else if (Mot == "plain") {
            const QStringList familles = e.Caracteres.fontFamilies().toStringList();
            e.Caracteres = QTextCharFormat();
            e.Caracteres.setFontFamilies(familles);
            e.Caracteres.setFontPointSize(12);
        } else if (Mot == "pard") {
            Vider();
            e.Alignement = Qt::AlignLeft;
            e.DansTable = false;
        } else if (Mot == "intbl") e.DansTable = true;
        else if (Mot == "trowd") {
            FBordsCellules.clear();
            FFusions.clear();
        } else if (Mot == "clmgf") FFusion |= DebutFusion;
        else if (Mot == "clmrg") FFusion |= SuiteFusion;
        else if (Mot == "clvmgf") FFusion |= DebutFusionVerticale;
        else if (Mot == "clvmrg") FFusion |= SuiteFusionVerticale;
        else if (Mot == "cellx") {
            FBordsCellules << Parametre;
            FFusions << FFusion;
            FFusion = 0;
        } else if (Mot == "cell") FinCellule();
        else if (Mot == "row") {
            Vider();
            FusionnerLigne();
            FLigneTerminee = true;
        } else if (Mot == "page" && !e.Ignore && e.Table == TEtatGroupe::Texte) SautDePage();
        else if (Mot == "bkmkstart") e.Signet = TEtatGroupe::DebutSignet;
        else if (Mot == "bkmkend") e.Signet = TEtatGroupe::FinSignet;
        else if (Mot == "ql") e.Alignement = Qt::AlignLeft;
        else if (Mot == "qr") e.Alignement = Qt::AlignRight;
        else if (Mot == "qc") e.Alignement = Qt::AlignHCenter;
        else if (Mot == "qj") e.Alignement = Qt::AlignJustify;
        else if ((Mot == "par" || Mot == "line") && !e.Ignore && e.Table == TEtatGroupe::Texte) Paragraphe();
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

    QByteArrayView FTexte;
    qsizetype FPosition = 0;
    QTextCursor FCurseur;
    QList<TEtatGroupe> FPile;
    QHash<int, QString> FPolices;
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
    QTextTable* FTable = nullptr;
    int FLigne = 0;
    int FColonne = 0;
    bool FLigneTerminee = true;
    QString FEnAttente;
    QTextCharFormat FFormatEnAttente;
    QList<QByteArray> FGroupesPage;
};

} // namespace

void ChargerRTF(QTextDocument& Document, const QByteArray& Texte, const QString& PoliceParDefaut)
{
    Document.clear();
    SetGroupesPageRTF(Document, {});
    if (!Texte.trimmed().startsWith("{\\rtf")) {
        Document.setPlainText(CodePage::DecoderAnsi(Texte));
        return;
    }
    TLecteurRTF lecteur(Document, Texte, PoliceParDefaut);
    lecteur.Lire();
    SetGroupesPageRTF(Document, lecteur.GroupesPage());
}
