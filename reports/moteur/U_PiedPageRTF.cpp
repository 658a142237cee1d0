#include "U_PiedPageRTF.h"

#include "U_ImageRTF.h"
#include "U_TexteRiche.h"

#include <QByteArray>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>

namespace {

// The body of a group opened by Mot ("{\footer", "{\header"): what follows its word, less its
// closing brace; none for another group ("\footerf", "\headerl"...).
bool CorpsGroupe(const QByteArray& Groupe, const QByteArray& Mot, QByteArray& Corps)
{
    if (!Groupe.startsWith(Mot) || Groupe.size() <= Mot.size() || std::isalpha(static_cast<unsigned char>(Groupe[Mot.size()])))
        return false;
    Corps = Groupe.sliced(Mot.size(), Groupe.size() - Mot.size() - 1);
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
        ChargerRTF(*page, "{\\rtf1\\ansi\\ansicpg1252\\deff0" + TablesPageRTF(Document) + corps + "}");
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
}
