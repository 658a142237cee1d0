/*
 * Keeps, per dossier, the codes met so far keyed by the four characters that will be written, so
 * that a clash is caught when the second code arrives. Noter fills that table line by line and
 * raises on a clash; Avertissements and NombreCoupes only read it, so they reflect just the lines
 * noted before they are called.
 */
#include "U_JournauxCoupes.h"

#include "Exceptions.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int LongueurJournal = 4;

} // namespace

void TJournauxCoupes::Noter(const QString& DossierReplie, const QString& Journal, int NumLigne)
{
    const QString ecrit = Journal.left(LongueurJournal);
    // Journal codes are one whatever their letter case, as the dossier's journals are: "VT2025"
    // and "vt2026" would merge as "VT2025" and "VT2026" would, and "VENTES" and "ventes" are one.
    TJournal& journal = FJournaux[DossierReplie][ecrit.toCaseFolded()];
    // Zero marks an entry that operator[] has just created, so NumLigne must never be 0. "VENT"
    // then "VENTES" share the key "vent" but differ in full, so the second is refused even though
    // the first needs no cut.
    if (journal.PremiereLigne == 0) {
        journal.Code = Journal;
        journal.PremiereLigne = NumLigne;
    } else if (journal.Code.compare(Journal, Qt::CaseInsensitive) != 0) {
        throw EConvertError(QStringLiteral("Fichier \"%1\", ligne %2, colonne 2 (journal) : les codes journal \"%3\" (ligne %4) et "
                                           "\"%5\" ne diffèrent qu'après leur 4e caractère ; un code journal en a 4 au plus, ils "
                                           "seraient tous deux importés dans le journal \"%6\". Donnez-leur des codes distincts de "
                                           "4 caractères au plus, puis importez le fichier à nouveau.")
                                .arg(FFichier, QString::number(NumLigne), journal.Code, QString::number(journal.PremiereLigne),
                                     Journal, ecrit));
    }
    if (Journal.size() > LongueurJournal)
        ++journal.Lignes;
}

QStringList TJournauxCoupes::Avertissements(const QString& DossierReplie) const
{
    std::vector<std::pair<TJournal, QString>> coupes;
    const auto dossier = FJournaux.constFind(DossierReplie);
    if (dossier == FJournaux.cend())
        return {};
    for (auto it = dossier->cbegin(); it != dossier->cend(); ++it)
        if (it->Code.size() > LongueurJournal)
            coupes.emplace_back(*it, it->Code.left(LongueurJournal));
    // The hash has no defined order, hence the copy sorted by first line.
    std::sort(coupes.begin(), coupes.end(),
              [](const auto& a, const auto& b) { return a.first.PremiereLigne < b.first.PremiereLigne; });
    QStringList lignes;
    for (const auto& [journal, ecrit] : coupes)
        lignes << QStringLiteral("fichier %1, ligne %2 : le code journal \"%3\" a plus de 4 caractères : ses %4 ligne(s) "
                                 "sont importées dans le journal \"%5\".")
                      .arg(FNomFichier, QString::number(journal.PremiereLigne), journal.Code,
                           QString::number(journal.Lignes), ecrit);
    return lignes;
}

int TJournauxCoupes::NombreCoupes(const QString& DossierReplie) const
{
    int n = 0;
    // An unknown dossier yields an empty table, so 0. Codes are counted, not lines: thirty lines
    // of "VT2025" add 1.
    for (const TJournal& journal : FJournaux.value(DossierReplie))
        n += journal.Code.size() > LongueurJournal ? 1 : 0;
    return n;
}
