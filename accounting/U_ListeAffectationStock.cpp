/*
 * Loads the purchase accounts with their links to one stock account, lets the window flip ticks in
 * memory, then turns the difference between the present and the loaded ticks into SQL. Charger
 * must come first, since it sets the stock account and the rows that the other methods rely on.
 * Row indexes are positions in that list and are not checked, and a new load makes earlier ones
 * stale.
 */
#include "U_ListeAffectationStock.h"

#include "D_BDDCompta.h"
#include "TAttente.h"
#include "U_AffectationStock.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

#include <QHash>

namespace {

void Avancer(TAttente* Attente, const QString& Compte)
{
    if (!Attente) return;
    Attente->SetTexte(QStringLiteral("Traitement du compte \"%1\"...").arg(Compte));
    Attente->SetPosition(Attente->Position() + 1);
}

void Demarrer(TAttente* Attente, int Maximum)
{
    if (!Attente) return;
    Attente->SetPosition(0);
    Attente->SetValeurMax(Maximum);
}

} // namespace

void TListeAffectationStock::Charger(const QString& CompteStock, TAttente* Attente)
{
    if (Attente) {
        Demarrer(Attente, 0);
        Attente->SetTexte(QStringLiteral("Chargement des comptes de stock..."));
    }
    // Trimmed like the codes read below, since the tick depends on an exact comparison with them.
    FCompteStock = CompteStock.trimmed();
    FComptes.clear();
    // Every purchase account's stock accounts, in the links' order.
    QHash<QString, QStringList> liens;
    {
        // Links are gathered once by purchase account, which spares a query for each account of
        // the chart.
        auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT * FROM COMPTE_STOCK"), true);
        for (r->First(); !r->Eof(); r->Next())
            liens[r->FieldByName(QStringLiteral("STK_CPT_AFF")).AsString().trimmed()]
                << r->FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed();
    }
    auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                  QStringLiteral("SELECT CPT_CODE, CPT_LIB FROM COMPTE ORDER BY CPT_CODE"),
                                  true);
    Demarrer(Attente, r->RecordCount());
    for (r->First(); !r->Eof(); r->Next()) {
        const QString code = r->FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed();
        // Advances before the filter because the maximum is the number of all accounts read, not
        // only of those kept.
        Avancer(Attente, code);
        if (!CompteAchatAffectable(code)) continue;
        TCompteAchatStock c;
        c.CPT_CODE = code;
        c.CPT_LIB = r->FieldByName(QStringLiteral("CPT_LIB")).AsString();
        const QStringList stocks = liens.value(code);
        c.CPT_AFFECTATION = stocks.join(u';');
        // Both flags start equal, so a later difference means a change; a tick flipped twice ends
        // up equal again and writes nothing.
        c.CPT_SELECT = c.CPT_AFFECTER = stocks.contains(FCompteStock);
        FComptes.push_back(c);
    }
}

bool TListeAffectationStock::Visible(int Index, bool Coches, bool Affectes, const QString& Racine) const
{
    const TCompteAchatStock& c = FComptes[Index];
    // With both boxes set, only the root filters; with neither, a row must be unticked and without
    // any link. An empty root lets every code through, and "607" keeps "6071".
    bool visible = true;
    if (Coches && !Affectes) visible = c.CPT_AFFECTATION.isEmpty() || c.CPT_AFFECTATION.contains(FCompteStock);
    else if (Affectes && !Coches) visible = !c.CPT_SELECT;
    else if (!Coches && !Affectes) visible = !c.CPT_SELECT && c.CPT_AFFECTATION.isEmpty();
    return visible && c.CPT_CODE.startsWith(Racine.trimmed());
}

QStringList TListeAffectationStock::AAjouter() const
{
    QStringList comptes;
    for (const auto& c : FComptes)
        if (c.CPT_SELECT && !c.CPT_AFFECTER) comptes << c.CPT_CODE;
    return comptes;
}

QStringList TListeAffectationStock::ARetirer() const
{
    QStringList comptes;
    for (const auto& c : FComptes)
        if (!c.CPT_SELECT && c.CPT_AFFECTER) comptes << c.CPT_CODE;
    return comptes;
}

// The loaded ticks stay as they were after the write, so Charger has to run again before another
// validation; otherwise the same differences would be produced a second time.
void TListeAffectationStock::Valider(TAttente* Attente) const
{
    const QStringList ajouter = AAjouter(), retirer = ARetirer();
    const QStringList instructions = InstructionsAffectationStock(FCompteStock, ajouter, retirer);
    if (instructions.isEmpty()) return;
    // The removals come first, one statement per group of 150, then one insert per account.
    const int groupes = int(instructions.size()) - int(ajouter.size());
    Demarrer(Attente, int(instructions.size()));
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    base.DebutBlocTransactionnel();
    try {
        for (int i = 0; i < instructions.size(); ++i) {
            // Names the last account of the group being removed: with 200 removals, index 149 for
            // the first statement, then 199, where qMin keeps the short last group within the
            // list. The third statement shows ajouter[0].
            Avancer(Attente, i < groupes ? retirer[qMin(int(retirer.size()) - 1, (i + 1) * 150 - 1)] : ajouter[i - groupes]);
            ZUBBdd::ExecuterSQL(base, instructions[i]);
        }
    } catch (...) {
        base.AnnulerBlocTransactionnel();
        throw;
    }
    base.FinBlocTransactionnel();
}
