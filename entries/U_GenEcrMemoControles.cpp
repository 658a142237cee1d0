#include "U_GenEcrMemoControles.h"

#include "D_BDDCompta.h"
#include "U_Analytique.h"
#include "U_ZUBTable.h"

bool TMemoControles::AJour()
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    const std::array<TZUBTable*, 4> tables{&dm.TableCOLLECTIF(), &dm.TableCOMPTE(), &dm.TableJOURNAL(),
                                           &dm.TablePARAMETRE()};
    std::array<TEtatTable, 4> etats;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TZUBTable& t = *tables[i];
        // A table opened but not read yet reads the database at its first search.
        if (!t.Active() || !t.TableChargee() || t.State() != dsBrowse || t.ModeChargement() == mcRecherche
            || t.SearchDependsOnHandler()) {
            FEtats = {};
            FGenres.clear();
            FJournaux.clear();
            FAnalytiques.clear();
            FCodesTVA.clear();
            return false;
        }
        // The analytic settings are read on the parameters' current record.
        etats[i] = {&t, t.ChangeStamp(), &t == tables[3] ? t.CurrentRow() : NoRow};
    }
    if (etats != FEtats) {
        FGenres.clear();
        FJournaux.clear();
        FAnalytiques.clear();
        FCodesTVA.clear();
        FEtats = etats;
    }
    return true;
}

// A result is kept only when the tables are still usable after it was computed: a search may
// load what it reads, and the stamps then taken are those of the tables it saw.
template <class V, class F>
V TMemoControles::Memoriser(QHash<QString, V>& Memo, const QString& Cle, F Calculer)
{
    if (AJour()) {
        const auto it = Memo.constFind(Cle);
        if (it != Memo.cend()) return *it;
    }
    const V valeur = Calculer();
    if (AJour()) Memo.insert(Cle, valeur);
    return valeur;
}

TMemoControles::TGenreCompte TMemoControles::GenreCompte(const QString& CptCode)
{
    return Memoriser(FGenres, CptCode, [&CptCode] {
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        if (dm.TableCOLLECTIF().FindKey({Variant(CptCode)})) return TGenreCompte::Collectif;
        if (dm.TableCOMPTE().FindKey({Variant(CptCode)})) return TGenreCompte::Compte;
        return TGenreCompte::Absent;
    });
}

std::optional<TMemoControles::TJournal> TMemoControles::Journal(const QString& JnlCode)
{
    const auto lire = [&JnlCode]() -> std::optional<TJournal> {
        TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
        if (!journaux.FindKey({Variant(JnlCode)})) return std::nullopt;
        return TJournal{journaux.FieldByName(QStringLiteral("JNL_NATURE")).AsInteger(),
                        journaux.FieldByName(QStringLiteral("JNL_DATE_BLOQ")).AsDateTime()};
    };
    return Memoriser(FJournaux, JnlCode, lire);
}

bool TMemoControles::Analytique(const QString& CptCode)
{
    return Memoriser(FAnalytiques, CptCode, [&CptCode] { return CompteAnalytique(CptCode); });
}

QString TMemoControles::CodeTVA(const QString& CptCode)
{
    return Memoriser(FCodesTVA, CptCode, [&CptCode] {
        TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
        return comptes.FindKey({Variant(CptCode)}) ? comptes.FieldByName(QStringLiteral("TVA_CODE")).AsString()
                                                   : QString();
    });
}
