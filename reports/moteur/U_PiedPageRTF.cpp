#include "U_PiedPageRTF.h"

#include "U_EcritureRTF.h"
#include "U_ImageRTF.h"
#include "U_TexteRiche.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>

namespace {

// The body of a group opened by Mot ("{\footer", "{\header"): what follows its word, less its
// closing brace; none for another group ("\footerf", "\headerl"...).
bool CorpsGroupe(const QByteArray& Groupe, const QByteArray& Mot, QByteArray& Corps)
{
    if (!Groupe.startsWith(Mot) || Groupe.size() <= Mot.size() || std::isalpha(static_cast<unsigned char>(Groupe[Mot.size()])))
        return false;
    // The space ending the word is no text of the group.
    const qsizetype debut = Mot.size() + (Groupe[Mot.size()] == ' ' ? 1 : 0);
    Corps = Groupe.sliced(debut, Groupe.size() - debut - 1);
    return true;
}

// The paragraph mark closing a header's or footer's last line opens an empty line, which would
// take a line's height on every page (the line after a table stays: Qt keeps one there).
void RetirerLignesVidesFinales(QTextDocument& Document)
{
    QTextCursor fin(&Document);
    fin.movePosition(QTextCursor::End);
    while (Document.blockCount() > 1 && fin.block().length() == 1 && !QTextCursor(fin.block().previous()).currentTable())
        fin.deletePreviousChar();
}

// The group opened by Mot read into a document of its own; none when absent or empty.
std::unique_ptr<QTextDocument> GroupePageRTF(const QTextDocument& Document, const QByteArray& Mot)
{
    for (const QByteArray& groupe : GroupesPageRTF(Document)) {
        QByteArray corps;
        if (!CorpsGroupe(groupe, Mot, corps))
            continue;
        auto page = std::make_unique<QTextDocument>();
        page->setDefaultFont(PoliceTexteRiche());
        // Its text that names no font is in the note's default font.
        ChargerRTF(*page, "{\\rtf1\\ansi\\ansicpg1252 " + TablesPageRTF(Document) + corps + "}", PoliceParDefautRTF(Document));
        RetirerLignesVidesFinales(*page);
        if (page->toPlainText().trimmed().isEmpty())
            return nullptr;
        return page;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<QTextDocument> PiedDePageRTF(const QTextDocument& Document)
{
    return GroupePageRTF(Document, "{\\footer");
}

std::unique_ptr<QTextDocument> EnTeteRTF(const QTextDocument& Document)
{
    return GroupePageRTF(Document, "{\\header");
}

void CopierGroupesPageRTF(const QTextDocument& Source, QTextDocument& Copie)
{
    SetGroupesPageRTF(Copie, GroupesPageRTF(Source));
    SetTablesPageRTF(Copie, TablesPageRTF(Source));
    SetPoliceParDefautRTF(Copie, PoliceParDefautRTF(Source));
}

namespace {

// The tables' fonts by number and colours by number (0, the automatic colour, has none).
struct TTablesLues {
    QHash<int, QString> Polices;
    QHash<int, QColor> Couleurs;
};

// The group of the table opened by Mot ("{\fonttbl"), empty when absent.
QByteArray GroupeTable(const QByteArray& Tables, const QByteArray& Mot)
{
    const qsizetype debut = Tables.indexOf(Mot);
    return debut < 0 ? QByteArray() : GroupeFermeRTF(Tables, debut);
}

TTablesLues LireTables(const QByteArray& Tables)
{
    TTablesLues lues;
    static const QRegularExpression police(QStringLiteral(R"(\{\\f(\d+)((?:[^;{}]|\{[^{}]*\})*);)"));
    static const QRegularExpression mots(QStringLiteral(R"(\{[^{}]*\}|\\[a-zA-Z]+-?\d* ?)"));
    const QString polices = QString::fromLatin1(GroupeTable(Tables, "{\\fonttbl"));
    for (auto it = police.globalMatch(polices); it.hasNext();) {
        const QRegularExpressionMatch entree = it.next();
        lues.Polices.insert(entree.captured(1).toInt(), entree.captured(2).remove(mots).trimmed());
    }
    const QByteArray couleurs = GroupeTable(Tables, "{\\colortbl");
    static const QRegularExpression composante(QStringLiteral(R"(\\(red|green|blue)(\d+))"));
    const QList<QByteArray> entrees = couleurs.mid(10).split(';');
    for (int i = 0; i + 1 < entrees.size(); ++i) {
        int rgb[3] = {0, 0, 0};
        bool definie = false;
        for (auto it = composante.globalMatch(QString::fromLatin1(entrees[i])); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            rgb[m.captured(1) == u"red" ? 0 : m.captured(1) == u"green" ? 1 : 2] = std::clamp(m.captured(2).toInt(), 0, 255);
            definie = true;
        }
        if (definie)
            lues.Couleurs.insert(i, QColor(rgb[0], rgb[1], rgb[2]));
    }
    return lues;
}

template <typename T>
int Indice(QList<T>& Liste, const T& Valeur)
{
    qsizetype i = Liste.indexOf(Valeur);
    if (i < 0) {
        Liste << Valeur;
        i = Liste.size() - 1;
    }
    return int(i);
}

} // namespace

QByteArray RenumeroterGroupeRTF(const QByteArray& Groupe, const QByteArray& Tables, QList<QString>& Polices, QList<QColor>& Couleurs)
{
    const TTablesLues lues = LireTables(Tables);
    static const QByteArrayList motsCouleur = {"cf", "cb", "highlight", "chcbpat", "chcfpat", "cbpat", "cfpat", "clcbpat", "clcfpat", "brdrcf"};
    QByteArray sortie;
    sortie.reserve(Groupe.size());
    for (qsizetype i = 0; i < Groupe.size();) {
        const char c = Groupe[i];
        if (c != '\\' || i + 1 >= Groupe.size()) {
            sortie += c;
            ++i;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(Groupe[i + 1]))) {
            // An escaped character ("\\", "\{", "\'e9") is text.
            sortie += Groupe.mid(i, 2);
            i += 2;
            continue;
        }
        qsizetype fin = i + 1;
        while (fin < Groupe.size() && std::isalpha(static_cast<unsigned char>(Groupe[fin])))
            ++fin;
        const QByteArray mot = Groupe.mid(i + 1, fin - i - 1);
        qsizetype finNombre = fin;
        if (finNombre < Groupe.size() && Groupe[finNombre] == '-')
            ++finNombre;
        while (finNombre < Groupe.size() && std::isdigit(static_cast<unsigned char>(Groupe[finNombre])))
            ++finNombre;
        const bool nombre = finNombre > fin && std::isdigit(static_cast<unsigned char>(Groupe[finNombre - 1]));
        const int valeur = nombre ? Groupe.mid(fin, finNombre - fin).toInt() : 0;
        if (nombre && mot == "f" && lues.Polices.contains(valeur)) {
            sortie += "\\f" + QByteArray::number(Indice(Polices, lues.Polices.value(valeur)));
        } else if (nombre && mot == "f") {
            // A font the table lacks is read as the text's own: its number, which the tables
            // written may give another font, goes with the space ending it.
            i = finNombre < Groupe.size() && Groupe[finNombre] == ' ' ? finNombre + 1 : finNombre;
            continue;
        } else if (nombre && motsCouleur.contains(mot)) {
            // The automatic colour and a number the table lacks stay the automatic colour.
            const int numero = lues.Couleurs.contains(valeur) ? Indice(Couleurs, lues.Couleurs.value(valeur)) + 1 : 0;
            sortie += '\\' + mot + QByteArray::number(numero);
        } else if (mot == "bin" && nombre) {
            // Binary data is copied as it stands.
            const qsizetype donnees = std::min<qsizetype>(Groupe.size(), finNombre + (finNombre < Groupe.size() && Groupe[finNombre] == ' ') + std::max(0, valeur));
            sortie += Groupe.mid(i, donnees - i);
            i = donnees;
            continue;
        } else {
            sortie += Groupe.mid(i, finNombre - i);
        }
        i = finNombre;
    }
    return sortie;
}

void SetBandeauRTF(QTextDocument& Document, bool EnTete, const QTextDocument& Bandeau)
{
    const QByteArray mot = EnTete ? "{\\header" : "{\\footer";
    const QByteArray tables = TablesPageRTF(Document);
    QList<QString> polices;
    QList<QColor> couleurs;
    QList<QByteArray> groupes;
    if (!Bandeau.toPlainText().trimmed().isEmpty() || Bandeau.toPlainText().contains(QChar::ObjectReplacementCharacter)) {
        // The text written alone, then its body renumbered from its own tables.
        const QByteArray rtf = EcrireRTF(Bandeau);
        const qsizetype couleursDebut = rtf.indexOf("{\\colortbl");
        const qsizetype corps = FinGroupeRTF(rtf, couleursDebut);
        const QByteArray siennes = GroupeTable(rtf, "{\\fonttbl") + GroupeTable(rtf, "{\\colortbl");
        groupes << RenumeroterGroupeRTF(mot + ' ' + rtf.sliced(corps, rtf.size() - corps - 1).trimmed() + '}', siennes, polices, couleurs);
    }
    for (const QByteArray& groupe : GroupesPageRTF(Document)) {
        QByteArray corps;
        if (!CorpsGroupe(groupe, mot, corps))
            groupes << RenumeroterGroupeRTF(groupe, tables, polices, couleurs);
    }
    SetGroupesPageRTF(Document, groupes);
    SetTablesPageRTF(Document, groupes.isEmpty() ? QByteArray() : TablesRTF(polices, couleurs));
}
