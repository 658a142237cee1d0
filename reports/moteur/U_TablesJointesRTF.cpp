#include "U_TablesJointesRTF.h"

#include <QTextTable>

namespace {

constexpr int ProprieteJointe = QTextFormat::UserProperty + 21;

// The pixels between a table's last row and the next table's first row that joining takes away:
// a table's bottom edge and margin (two), and the next one's top margin and edge (two).
constexpr qreal Joint = 4;

// Avant is joined to Apres, which follows it with nothing between them but the empty paragraph
// Qt keeps between two tables.
bool Jointes(const QTextFrame* Avant, const QTextFrame* Apres)
{
    const auto* table = qobject_cast<const QTextTable*>(Avant);
    return table && qobject_cast<const QTextTable*>(Apres) && table->format().boolProperty(ProprieteJointe)
        && Apres->firstPosition() - table->lastPosition() <= 2;
}

} // namespace

void JoindreTableRTF(QTextTable& Table)
{
    QTextTableFormat format = Table.format();
    format.setBottomMargin(-Joint);
    format.setProperty(ProprieteJointe, true);
    Table.setFormat(format);
}

void SeparerTableRTF(QTextTable& Table)
{
    QTextTableFormat format = Table.format();
    if (!format.boolProperty(ProprieteJointe))
        return;
    format.clearProperty(QTextFormat::FrameBottomMargin);
    format.clearProperty(ProprieteJointe);
    Table.setFormat(format);
}

QList<QTextTable*> TablesJointesRTF(QTextTable& Table)
{
    const QList<QTextFrame*> freres = Table.parentFrame()->childFrames();
    qsizetype debut = freres.indexOf(&Table);
    qsizetype fin = debut;
    while (debut > 0 && Jointes(freres[debut - 1], freres[debut]))
        --debut;
    while (fin + 1 < freres.size() && Jointes(freres[fin], freres[fin + 1]))
        ++fin;
    QList<QTextTable*> tables;
    for (qsizetype i = debut; i <= fin; ++i)
        tables << qobject_cast<QTextTable*>(freres[i]);
    return tables;
}
