// The generation's results: the table of DB_TEMP (with the budget columns when asked) or the
// in-memory table of a run without windows.
#include "U_GenPlaq.h"

#include "D_BDDCompta.h"
#include "D_BDDCompta_BalArc.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable.h"
#include "ZubMessageDlg.h"

namespace {

const QString BDDTemp = QStringLiteral("DB_TEMP");
// The index is the period's number: RemplirLigne writes the balance of period 0 to "N" and that of
// period 4 to "N-4". The names must stay those of the CREATE TABLE in EcrireTableResultat, where
// the fields are found again by name.
const char* const ColonnesPeriodes[] = {"N", "N-1", "N-2", "N-3", "N-4"};
// The index is the slot of the budget generation, so the order must follow the periods
// CalculerBudget hands over: slot 0 is two years after period 0, slot 2 is period 0 itself and
// slot 4 is period 2.
const char* const ColonnesBudget[] = {"B+2", "B+1", "B", "B-1", "B-2"};

// The temporary base's engine learns of the table just made; tables anchored to it reopen.
void RafraichirBaseTemporaire(TZUBDataBase& Base)
{
    // A base without an engine skips the refresh, but the anchored tables are reopened all the
    // same.
    if (TZUBDAL* moteur = Base.Moteur())
        moteur->Rafraichir();
    TZUBTable::OuvrirTablesAncrees();
}

// Moves the date one year at a time, Fois times; with 0 the date comes back unchanged.
TDateTime PlusUnAn(TDateTime Date, int Fois)
{
    for (int i = 0; i < Fois; ++i)
        Date = ZUBDateHeure::DatePlusUnAn(Date, false);
    return Date;
}

} // namespace

void TGenerationES::EcrireResultats()
{
    Attente.SetTexte(QStringLiteral("Conversion..."));
    // Without a table name nothing is written to the temporary base, and the budget is not
    // computed either, since EcrireTableResultat starts it.
    if (NomTable.isEmpty())
        return;
    Attente.SetTexte(QStringLiteral("Ecriture des données calculées..."));
    EcrireTableResultat();
}

void TGenerationES::EcrireTableResultat()
{
    // The budget comes before the rows are written: it fills the cdcBudget amounts that
    // EcrireLignesResultat reads from RegroupCalc.
    if (Budgetaire)
        CalculerBudget();
    // The base is looked up before the former table is dropped, so a missing base stops the run
    // with that table untouched.
    TZUBDataBase* base = RechercherDataBase(BDDTemp);
    if (!base)
        throw EGestion(QStringLiteral("Base \"%1\" non trouvée !").arg(BDDTemp));
    // CREATE TABLE fails on a name already taken, so the table of an earlier run goes first.
    ZUBBdd::DetruireTableTemp(BDDTemp, NomTable);
    // The brackets are needed around the names that hold a plus or a minus sign, which SQL would
    // otherwise read as an operation.
    ZUBBdd::ExecuterSQL(BDDTemp, QStringLiteral("CREATE TABLE %1 (REG_CODE TEXT (32), FORMULE LONGTEXT, TEXTE TEXT (255), "
                                                "EXTRA_COMPTABLE TEXT (32),N DOUBLE, [N-1] DOUBLE, [N-2] DOUBLE, [N-3] DOUBLE, "
                                                "[N-4] DOUBLE, [B+2] DOUBLE, [B+1] DOUBLE, B DOUBLE, [B-1] DOUBLE, [B-2] DOUBLE)")
                                     .arg(NomTable));
    // The index must exist before the table is opened on it below. Being primary, it refuses a
    // second row with the same REG_CODE; that refusal is then handled row by row in
    // EcrireLignesResultat.
    ZUBBdd::ExecuterSQL(BDDTemp, QStringLiteral("CREATE INDEX PrimaryKey ON %1 (REG_CODE) WITH PRIMARY").arg(NomTable));
    RafraichirBaseTemporaire(*base);
    std::unique_ptr<TZUBTable> table = ZUBBdd::CreerTable(BDDTemp, NomTable, QStringLiteral("PrimaryKey"));
    // The rows are written in one transaction, opened once the table exists. Valider is reached
    // when EcrireLignesResultat returns, including when it left out refused rows; an exception it
    // does not catch skips the validation.
    TZUBBlocTransactionnel bloc(*base);
    EcrireLignesResultat(*table);
    bloc.Valider();
}

// A row the database refuses is shown and left out; the others are written.
void TGenerationES::EcrireLignesResultat(TZUBTable& Table)
{
    for (int ligne = 0; ligne < RegroupCalc().Count(); ++ligne) {
        // Read before the try block so that the error message can name the grouping.
        const QString code = RegroupCalc()[ligne];
        try {
            Table.Append();
            RemplirLigne(Table, ligne);
            // The five budget columns are filled in either case, with 0 when no budget was asked
            // for. RemplirLigne does not touch them.
            for (int slot = 0; slot < 5; ++slot)
                Table.FieldByName(QString::fromLatin1(ColonnesBudget[slot]))
                    .SetAsFloat(Budgetaire ? RegroupCalc().Lire(ligne, slot, cdcBudget).ToDouble() : 0.0);
            Table.Post();
        } catch (const Exception& e) {
            AfficherMessage(QStringLiteral("%1 [%2]").arg(e.Message(), code), mtError, {mbOK});
            // Drops the row left pending by Append, so that the next turn starts on a new one.
            Table.Cancel();
        }
    }
}

// Builds the table with the same column names as the one in DB_TEMP and shares RemplirLigne with
// it. The budget columns are declared but receive no value here. A refused row goes to the log
// instead of a message box, and the loop goes on.
void TGenerationES::RemplirTableMemoire()
{
    // Replaces the table of an earlier call, so a pointer or reference to the former one no longer
    // holds.
    FKbmMemTableTemp = std::make_unique<TMemDataSet>();
    TMemDataSet& table = *FKbmMemTableTemp;
    table.AddField(QStringLiteral("REG_CODE"), ftString, 32);
    table.AddField(QStringLiteral("FORMULE"), ftMemo);
    table.AddField(QStringLiteral("TEXTE"), ftString, 255);
    table.AddField(QStringLiteral("EXTRA_COMPTABLE"), ftString, 32);
    for (const char* colonne : ColonnesPeriodes)
        table.AddField(QString::fromLatin1(colonne), ftCurrency);
    for (const char* colonne : ColonnesBudget)
        table.AddField(QString::fromLatin1(colonne), ftCurrency);
    // Fields and index are declared before Open, which works from these definitions.
    table.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("REG_CODE"), ixPrimary);
    table.SetIndexName(QStringLiteral("PrimaryKey"));
    table.Open();
    for (int ligne = 0; ligne < RegroupCalc().Count(); ++ligne) {
        try {
            table.Append();
            RemplirLigne(table, ligne);
            table.Post();
        } catch (const Exception& e) {
            ZUBLog::Signaler(QStringLiteral("%1 [%2]").arg(e.Message(), RegroupCalc()[ligne]));
            table.Cancel();
        }
    }
}

// Fills the current row and leaves Append, Post and Cancel to the caller, which lets it serve both
// the database table and the in-memory one.
void TGenerationES::RemplirLigne(TMemDataSet& Table, int Ligne)
{
    const QString code = RegroupCalc()[Ligne];
    Table.FieldByName(QStringLiteral("REG_CODE")).SetAsString(code);
    // Starts empty and is given to FormuleRegroupement; if it is still empty afterwards, the
    // grouping has no extra-accounting text to look up.
    QString regStat;
    const QString formule = FormuleRegroupement(code, regStat, true);
    // A grouping listed as "N;" followed by its code gets the marker #CHAMP_DESTINATION in place
    // of its formula.
    Table.FieldByName(QStringLiteral("FORMULE"))
        .SetAsString(FListeRubStat.IndexOf(QStringLiteral("N;") + code) >= 0 ? QStringLiteral("#CHAMP_DESTINATION")
                                                                            : FormuleAffichage(formule));
    Table.FieldByName(QStringLiteral("EXTRA_COMPTABLE")).SetAsString(regStat);
    if (!regStat.isEmpty()) {
        TZUBTable& extra = DataModuleBDDCompta().TableEXTRA_COMPTABLE();
        // The row is sought on the code and on the month key of the end of period 0. When none is
        // found, TEXTE is left unset.
        if (extra.Locate(QStringLiteral("EC_CODE;EC_MOIS"), {Variant(regStat), Variant(MoisCleExtraComptable(Periodes()[0].Fin))})) {
            const QString texte = extra.FieldByName(QStringLiteral("EC_LIB")).AsString();
            Table.FieldByName(QStringLiteral("TEXTE")).SetAsString(texte);
            // Only a text that is not empty adds the "TEXTE;" entry for this grouping.
            if (!texte.isEmpty())
                AjouterListeRubStat(QStringLiteral("TEXTE;") + code);
        }
    }
    for (int periode = 0; periode < 5; ++periode) {
        TField& champ = Table.FieldByName(QString::fromLatin1(ColonnesPeriodes[periode]));
        const Currency solde = RegroupCalc().LireSolde(Ligne, periode);
        // The in-memory table declares these columns as ftCurrency and takes the amount as it is;
        // the DOUBLE columns of the temporary base take it converted.
        if (champ.DataType() == ftCurrency)
            champ.SetAsCurrency(solde);
        else
            champ.SetAsFloat(solde.ToDouble());
    }
}

// The budget of the groupings over five slots: two years and one year after period 0, period 0,
// periods 1 and 2, computed by a second generation on the budget balances.
void TGenerationES::CalculerBudget()
{
    // This second generation lives only for the duration of the method, so its errors and balances
    // have to be copied out before the end.
    TGenerationES budget;
    budget.CreationTableBalArc().CollectifsG = FCreationTableBalArc->CollectifsG;
    budget.CreationTableBalArc().Budgetaire = true;
    const TPeriodes periodes = Periodes();
    const TPeriode& n = periodes[0];
    // With period 0 covering 2024, slot 0 covers 2026, slot 1 covers 2025 and slot 2 covers 2024;
    // periods 1 and 2 follow as they are. This order is the one of ColonnesBudget.
    budget.SetPeriodes({TPeriode{PlusUnAn(n.Deb, 2), PlusUnAn(n.Fin, 2)}, TPeriode{PlusUnAn(n.Deb, 1), PlusUnAn(n.Fin, 1)}, n,
                        periodes[1], periodes[2]});
    // The settings down to SurDemandeFormule must be in place before Executer, so that the budget
    // is computed on the same groupings, vintage and currency as this generation.
    budget.ListeRegroup().AddStrings(ListeRegroup());
    budget.IgnorerExtraComptable = true;
    budget.Millesime = Millesime;
    budget.SetMonnaie(Monnaie());
    budget.SurDemandeFormule = SurDemandeFormule;
    budget.Executer();
    ListeErreurs().AddStrings(budget.ListeErreurs());
    // Copies the ordinary balances of the budget run into the cdcBudget amounts of this one. Rows
    // are matched by code through the index Ajouter returns, because a code need not have the same
    // row number in both tables.
    const auto reporter = [](TTableMemBalArc& Source, TTableMemBalArc& Cible) {
        for (int ligne = 0; ligne < Source.Count(); ++ligne) {
            const int cible = Cible.Ajouter(Source[ligne]);
            for (int slot = 0; slot < 5; ++slot)
                Cible.Ecrire(cible, slot, cdcBudget, Source.LireSolde(ligne, slot));
        }
    };
    reporter(budget.RegroupCalc(), RegroupCalc());
    reporter(budget.CreationTableBalArc().TableMemBalArc(), FCreationTableBalArc->TableMemBalArc());
}
