/*
 * Works on parallel lists in which one index stands for one entry: it builds the displayed texts,
 * tests them against the typed text, picks the best row and sorts. The functions share no state,
 * so the caller must rebuild the texts after a sort.
 */
#include "U_ListeCodeLibelle.h"

#include <utility>

QStringList TextesEntrees(const QStringList& Codes, const QStringList& Libelles, bool AfficherCode,
                          bool AfficherLibelle)
{
    if (!AfficherCode) return AfficherLibelle ? Libelles : QStringList();
    QStringList entrees;
    entrees.reserve(Codes.size());
    // A code without a label at its index shows alone, so the result has one entry per code.
    for (qsizetype i = 0; i < Codes.size(); ++i)
        entrees << (AfficherLibelle && i < Libelles.size() ? Codes[i] + QStringLiteral(" - ") + Libelles[i]
                                                           : Codes[i]);
    return entrees;
}

bool EntreeAcceptee(const QString& TexteEntree, const QString& Libelle, const QString& Texte, bool Filtrer,
                    bool RechercheParLib)
{
    if (!Filtrer) return true;
    if (RechercheParLib && Texte.startsWith(u'*'))
        return Texte.size() == 1 || Libelle.contains(Texte.mid(1), Qt::CaseInsensitive);
    return TexteEntree.startsWith(Texte, Qt::CaseInsensitive);
}

int MeilleureCorrespondance(const QStringList& Lignes, int Selection, const QString& Texte)
{
    if (Texte.isEmpty()) return -1;
    // The selected row wins over an earlier match, so typing on does not jump between rows with
    // the same beginning.
    if (Selection >= 0 && Selection < Lignes.size() && Lignes[Selection].startsWith(Texte)) return Selection;
    for (qsizetype i = 0; i < Lignes.size(); ++i)
        if (Lignes[i].startsWith(Texte, Qt::CaseInsensitive)) return static_cast<int>(i);
    return -1;
}

namespace {

template <typename T>
void Echanger(QList<T>& Liste, qsizetype i, qsizetype j)
{
    if (i < Liste.size() && j < Liste.size()) std::swap(Liste[i], Liste[j]);
}

} // namespace

void OrdonnerListes(QStringList& Cle, QStringList& Autre, QList<QVariant>& Donnees)
{
    for (qsizetype i = 0; i + 1 < Cle.size(); ++i)
        for (qsizetype j = i + 1; j < Cle.size(); ++j)
            if (QString::compare(Cle[i], Cle[j], Qt::CaseSensitive) > 0) {
                std::swap(Cle[i], Cle[j]);
                // Repeating each exchange at the same indexes keeps a label and its data beside
                // their code.
                Echanger(Autre, i, j);
                Echanger(Donnees, i, j);
            }
}
