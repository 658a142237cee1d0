/*
 * Gathers the account notes and calculation notes that a recipient is set up to receive, ready to
 * be displayed in order. The recipient's settings and the category labels are loaded first and
 * handed to LireNotesAuto, which reads one or both note tables, filters each row by category and
 * status, and builds its heading, position and result. The merged list is then sorted by cycle,
 * account, position and date. Cycles are not filtered there: CycleRecu is a separate test on the
 * recipient's cycle list.
 */
#include "U_SyntheseNotes.h"

#include "U_Evaluateur.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <algorithm>

TAlimentationsDestinataire LireAlimentationsDestinataire(const QString& Destinataire)
{
    TAlimentationsDestinataire alimentations;
    auto lignes = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"),
                                       QStringLiteral("SELECT CN_CODE, ADN_CYCLE, ADN_SUS, ADN_SUS_TER, ADN_PER, ADN_PER_TER, ADN_AUCUN "
                                                      "FROM ALIMENTATION_DESTINATAIRE_NOTE WHERE DN_CODE = %1")
                                           .arg(ZUBValSQLJet::Texte(Destinataire)),
                                       true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        // Indexing creates the category's entry on first use; if a category came up twice, the
        // later row would replace the earlier one. The code is trimmed to match the trimmed
        // category that LireNotes looks up.
        TAlimentationNote& alimentation = alimentations[lignes->FieldByName(QStringLiteral("CN_CODE")).AsString().trimmed()];
        alimentation.Cycles = lignes->FieldByName(QStringLiteral("ADN_CYCLE")).AsString();
        alimentation.Sus = lignes->FieldByName(QStringLiteral("ADN_SUS")).AsBoolean();
        alimentation.SusTer = lignes->FieldByName(QStringLiteral("ADN_SUS_TER")).AsBoolean();
        alimentation.Per = lignes->FieldByName(QStringLiteral("ADN_PER")).AsBoolean();
        alimentation.PerTer = lignes->FieldByName(QStringLiteral("ADN_PER_TER")).AsBoolean();
        alimentation.Aucun = lignes->FieldByName(QStringLiteral("ADN_AUCUN")).AsBoolean();
    }
    return alimentations;
}

QHash<QString, QString> LireCategoriesNote()
{
    QHash<QString, QString> categories;
    auto lignes = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"), QStringLiteral("SELECT CN_CODE, CN_LIB FROM CATEGORIE_NOTE"), true);
    for (lignes->First(); !lignes->Eof(); lignes->Next())
        categories.insert(lignes->Fields(0).AsString().trimmed(), lignes->Fields(1).AsString().trimmed());
    return categories;
}

bool CycleRecu(const QString& Cycles, const QString& Cycle)
{
    const QString code = Cycle.trimmed();
    // An empty list splits into one empty item, so without this test a note with no cycle would
    // match it.
    if (code.isEmpty())
        return false;
    const QStringList codes = Cycles.split(u';');
    // Whole codes are compared: the list "A; BC" receives BC but not B.
    return std::any_of(codes.cbegin(), codes.cend(), [&code](const QString& c) { return c.trimmed() == code; });
}

// Each status has one setting for open notes and another for settled ones. A note that is both Sus
// and Per passes if either status is accepted; one that is neither depends on Aucun alone,
// whatever Reglee says.
bool NoteRecue(const TAlimentationNote& Alimentation, bool Sus, bool Per, bool Reglee)
{
    return (Sus && !Reglee && Alimentation.Sus) || (Sus && Reglee && Alimentation.SusTer)
        || (Per && !Reglee && Alimentation.Per) || (Per && Reglee && Alimentation.PerTer)
        || (!Sus && !Per && Alimentation.Aucun);
}

// Rank of a note within its account: 1 and 2 for permanent notes (settled, open), 3 and 4 for
// pending ones (open, settled), 5 for neither. Per wins when both are set. Calculation notes add
// 5, so an open pending one gets 8 and all of them follow the account notes.
int PositionNote(bool Sus, bool Per, bool Reglee, bool Calcul)
{
    int position = 5;
    if (Per)
        position = Reglee ? 1 : 2;
    else if (Sus)
        position = Reglee ? 4 : 3;
    return Calcul ? position + 5 : position;
}

QString EnteteNote(const QString& Categorie, const QHash<QString, QString>& Categories, bool Sus, bool Per,
                   bool Reglee, bool Calcul, const QString& Auteur, TDateTime Date)
{
    QString entete;
    // A note without a category is named after its kind; a code absent from Categories is shown as
    // unknown rather than left blank.
    if (Categorie.isEmpty())
        entete = Calcul ? QStringLiteral("Note de calcul") : QStringLiteral("Note de compte");
    else
        entete = Categories.value(Categorie, QStringLiteral("Catégorie inconnue"));
    // A note that is both Sus and Per matches none of these branches, so its heading carries no
    // status.
    if (!Sus && !Per)
        entete += QStringLiteral(" / Aucun statut");
    else if (Per && !Sus)
        entete += Reglee ? QStringLiteral(" / Note permanente") : QStringLiteral(" / Note permanente (reconduite sur N+1)");
    else if (Sus && !Per)
        entete += Reglee ? QStringLiteral(" / Point en suspens") : QStringLiteral(" / Point en suspens (non reglé)");
    // Zero stands for "no date", as set by LireNotes; the author is then left out too.
    if (Date != 0)
        entete += QStringLiteral(" / ") + Auteur + QStringLiteral(" le ") + ZUBFormater::Date(Date);
    return entete;
}

namespace {

QString ResultatFormule(const QString& Formule)
{
    // A blank formula gives a formatted zero without creating an evaluator.
    if (Formule.trimmed().isEmpty())
        return ZUBFormater::Nombre(0, ztcMonnetaire);
    try {
        TEvaluateur evaluateur;
        evaluateur.SetFormule(Formule);
        return ZUBFormater::Nombre(evaluateur.Calculer(), ztcMonnetaire);
    } catch (const std::exception&) {
        // The note is still shown, with the failure in place of its result.
        return QStringLiteral("#CALCUL");
    }
}

// Appends to Notes the rows of one table for the given year that the recipient accepts.
// LireNotesAuto calls it once per table with the same vector.
void LireNotes(int Exercice, bool Calcul, const TAlimentationsDestinataire& Alimentations,
               const QHash<QString, QString>& Categories, std::vector<TNoteAuto>& Notes)
{
    // Both queries give their columns the same aliases, so a single loop serves either table; a
    // column added to one is needed in the other. The inner join supplies the cycle and drops
    // notes whose account is not in BALANCE.
    const QString requete =
        Calcul ? QStringLiteral("SELECT CYC_CODE, NOTES_CAL_COMPTE.CPT_CODE, NCC_TXT AS NT, NCC_CAT AS CAT, NCC_COL AS COL, "
                                "NCC_DATE AS DT, NCC_SUS AS SUS, NCC_PER AS PER, NCC_REG AS REG, NCC_FORMULE AS RES "
                                "FROM NOTES_CAL_COMPTE INNER JOIN BALANCE ON (BALANCE.CPT_CODE = NOTES_CAL_COMPTE.CPT_CODE) "
                                "WHERE NCC_EXE = %1 ORDER BY NOTES_CAL_COMPTE.CPT_CODE, NCC_CAT, NCC_PER, NCC_SUS, NCC_REG, "
                                "NCC_DATE DESC, NCC_CODE")
               : QStringLiteral("SELECT CYC_CODE, NOTES_COMPTE.CPT_CODE, NC_NOTE AS NT, NC_CAT AS CAT, NC_COL AS COL, "
                                "NC_DATE AS DT, NC_SUS AS SUS, NC_PER AS PER, NC_REG AS REG, '' AS RES "
                                "FROM NOTES_COMPTE INNER JOIN BALANCE ON (BALANCE.CPT_CODE = NOTES_COMPTE.CPT_CODE) "
                                "WHERE NC_EXE = %1 ORDER BY NOTES_COMPTE.CPT_CODE, NC_CAT, NC_PER, NC_SUS, NC_REG, "
                                "NC_DATE DESC, NC_CODE");
    auto lignes = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), requete.arg(Exercice), true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        const QString categorie = lignes->FieldByName(QStringLiteral("CAT")).AsString().trimmed();
        // Notes without a category are looked up under the "NC" settings, although the note itself
        // keeps its blank category. A category with no settings for this recipient is skipped.
        const auto alimentation = Alimentations.constFind(categorie.isEmpty() ? QStringLiteral("NC") : categorie);
        if (alimentation == Alimentations.cend())
            continue;
        TNoteAuto note;
        note.Sus = lignes->FieldByName(QStringLiteral("SUS")).AsBoolean();
        note.Per = lignes->FieldByName(QStringLiteral("PER")).AsBoolean();
        note.Terminer = lignes->FieldByName(QStringLiteral("REG")).AsBoolean();
        // Done before the remaining fields are filled, so formulas are evaluated only for notes
        // that will be kept.
        if (!NoteRecue(*alimentation, note.Sus, note.Per, note.Terminer))
            continue;
        note.Compte = lignes->FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed();
        note.Cycle = lignes->FieldByName(QStringLiteral("CYC_CODE")).AsString().trimmed();
        note.Note = lignes->FieldByName(QStringLiteral("NT")).AsString();
        note.Categorie = categorie;
        // A null date becomes zero, which hides the date in the heading and sorts the note after
        // the dated ones of equal rank.
        note.Date = lignes->FieldByName(QStringLiteral("DT")).IsNull() ? TDateTime(0) : lignes->FieldByName(QStringLiteral("DT")).AsDateTime();
        note.Position = PositionNote(note.Sus, note.Per, note.Terminer, Calcul);
        note.Resultat = ResultatFormule(lignes->FieldByName(QStringLiteral("RES")).AsString());
        note.Entete = EnteteNote(categorie, Categories, note.Sus, note.Per, note.Terminer, Calcul,
                                 lignes->FieldByName(QStringLiteral("COL")).AsString().trimmed(), note.Date);
        Notes.push_back(std::move(note));
    }
}

} // namespace

std::vector<TNoteAuto> LireNotesAuto(int Exercice, bool Calcul, const TAlimentationsDestinataire& Alimentations,
                                     const QHash<QString, QString>& Categories)
{
    std::vector<TNoteAuto> notes;
    LireNotes(Exercice, false, Alimentations, Categories, notes);
    if (Calcul)
        LireNotes(Exercice, true, Alimentations, Categories, notes);
    // Needed because the two tables were read one after the other and neither query sorts by
    // cycle. Stability keeps the query order, category first, between notes equal on all four
    // criteria.
    std::stable_sort(notes.begin(), notes.end(), [](const TNoteAuto& a, const TNoteAuto& b) {
        if (a.Cycle != b.Cycle)
            return a.Cycle < b.Cycle;
        if (a.Compte != b.Compte)
            return a.Compte < b.Compte;
        if (a.Position != b.Position)
            return a.Position < b.Position;
        // Reversed on purpose in the comparison: the most recent note comes first.
        return a.Date > b.Date;
    });
    return notes;
}
