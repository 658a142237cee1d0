#include "U_PiedPageRTF.h"

#include "U_ImageRTF.h"
#include "U_TexteRiche.h"

#include <QByteArray>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>

namespace {

// The body of a "{\footer...}" group: what follows its word, less its closing brace; none for
// another group ("\footerf", "\footerl", "\header"...).
bool CorpsPied(const QByteArray& Groupe, QByteArray& Corps)
{
    static const QByteArray mot = "{\\footer";
    if (!Groupe.startsWith(mot) || Groupe.size() <= mot.size() || std::isalpha(static_cast<unsigned char>(Groupe[mot.size()])))
        return false;
    Corps = Groupe.sliced(mot.size(), Groupe.size() - mot.size() - 1);
    return true;
}

// The paragraph mark closing the footer's last line opens an empty line, which would take a
// line's height at the foot of the page (the line after a table stays: Qt keeps one there).
void RetirerLignesVidesFinales(QTextDocument& Document)
{
    QTextCursor fin(&Document);
    fin.movePosition(QTextCursor::End);
    while (Document.blockCount() > 1 && fin.block().length() == 1 && !QTextCursor(fin.block().previous()).currentTable())
        fin.deletePreviousChar();
}

} // namespace

std::unique_ptr<QTextDocument> PiedDePageRTF(const QTextDocument& Document)
{
    for (const QByteArray& groupe : GroupesPageRTF(Document)) {
        QByteArray corps;
        if (!CorpsPied(groupe, corps))
            continue;
        auto pied = std::make_unique<QTextDocument>();
        pied->setDefaultFont(PoliceTexteRiche());
        ChargerRTF(*pied, "{\\rtf1\\ansi\\ansicpg1252\\deff0" + TablesPageRTF(Document) + corps + "}");
        RetirerLignesVidesFinales(*pied);
        if (pied->toPlainText().trimmed().isEmpty())
            return nullptr;
        return pied;
    }
    return nullptr;
}

void CopierGroupesPageRTF(const QTextDocument& Source, QTextDocument& Copie)
{
    SetGroupesPageRTF(Copie, GroupesPageRTF(Source));
    SetTablesPageRTF(Copie, TablesPageRTF(Source));
}
