/*
 * Builds the full list of INSERT statements first, from the filled note columns of COMPTE and then
 * from the nine archived years of ARCHIVAGE_NOTES, and runs it afterwards in one transactional
 * block. Both readers append to the same list, so account notes are written before archived ones.
 * The year number tells the rows apart: 0 for the current year, 1 to 9 for the archived years and
 * 10 for the next one. Notes tied to the account rather than to a year carry a type of 1, 2 or 3
 * instead.
 */
#include "U_MajNotesComptes.h"

#include "TDateTime.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

namespace {

// A note's text with its double quotes turned into single ones, as the notes were always shown.
QString TexteNote(const QString& Texte)
{
    return ZUBMemo::Formater(QString(Texte).replace(u'"', u'\''));
}

// Gives the date as a DATESERIAL call built from year, month and day, so the day and month order
// of a date literal plays no part. A null field yields the day of TDateTime(0), not an SQL NULL.
QString DateSerieChamp(const TField& Champ)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Champ.IsNull() ? TDateTime(0) : Champ.AsDateTime(), annee, mois, jour);
    return QStringLiteral("DATESERIAL(%1, %2, %3)").arg(QString::number(annee), QString::number(mois), QString::number(jour));
}

// A null flag is written as false.
QString Booleen(const TField& Champ)
{
    return ZUBValSQLJet::Booleen(!Champ.IsNull() && Champ.AsBoolean());
}

// Tabs and line breaks count as blank too, since trimmed() removes them; the loop of GroupesCalcul
// relies on this to stop on trailing tabs.
bool Blanc(const QString& Texte)
{
    return Texte.trimmed().isEmpty();
}

// The flags, colour and date that go with one exercise's notes of an account.
struct TExerciceNotes {
    int Exercice;
    // Permanent, Suspens, Regle and Date already hold SQL text, while Couleur is the raw column
    // value and is quoted when the statement is built.
    QString Permanent, Suspens, Regle, Couleur, Date;
};

// One calculation group: an unused element, the text, the formula, an unused element.
struct TGroupeCalcul {
    QString Texte;
    QString Formule;
};

// Cuts a memo into groups of four tab-separated elements and keeps the second and third: the
// elements 1, Total, A+B, 0 give one group with text Total and formula A+B. Memo is a copy because
// the extraction consumes it.
QList<TGroupeCalcul> GroupesCalcul(QString Memo, bool TexteGardeBlancs, bool FormuleTaillee)
{
    QList<TGroupeCalcul> groupes;
    // The loop ends because the four extractions shorten Memo at each turn.
    while (!Blanc(Memo)) {
        ZUBChaine::ExtraireEltSyntaxical(Memo, u'\t');
        QString texte = ZUBChaine::ExtraireEltSyntaxical(Memo, u'\t');
        QString formule = ZUBChaine::ExtraireEltSyntaxical(Memo, u'\t');
        ZUBChaine::ExtraireEltSyntaxical(Memo, u'\t');
        // Double quotes are replaced in the text alone; those of a formula are kept and left to
        // the SQL escaping.
        texte = (TexteGardeBlancs ? texte : texte.trimmed()).replace(u'"', u'\'');
        if (FormuleTaillee)
            formule = formule.trimmed();
        // A group is dropped when both parts are blank; a text without a formula, or a formula
        // without a text, is kept.
        if (!Blanc(texte) || !Blanc(formule))
            groupes.append({texte, formule});
    }
    return groupes;
}

class TMajNotesComptes : public TExecuter {
public:
    void Executer() override
    {
        const std::unique_ptr<TZUBDataBase> base = ConnexionDossierCompta(Param());
        if (Compter(*base, QStringLiteral("NOTES_COMPTE")) + Compter(*base, QStringLiteral("NOTES_CAL_COMPTE")) != 0)
            return;
        QStringList requetes;
        NotesComptes(*base, requetes);
        NotesArchivees(*base, requetes);
        // The test on the two tables refuses any further run once a row exists, so the inserts are
        // validated together: a part of them left behind would block the rest for good.
        TZUBBlocTransactionnel bloc(*base);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*base, requete);
        bloc.Valider();
    }

private:
    static int Compter(TZUBDataBase& Base, const QString& Table)
    {
        // A COUNT query gives one row even on an empty table, so the field can be read without
        // testing Eof once the query is open.
        const auto requete = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT COUNT(CPT_CODE) AS NB FROM %1").arg(Table), false);
        return OuvrirRequeteAvecEssais(*requete) ? requete->Fields(0).AsInteger() : 0;
    }

    // Texts are written as escaped literals: a note or a formula holding a double quote converts.
    static QString NoteExercice(const QString& Compte, const TExerciceNotes& E, const QString& Note)
    {
        // All values go through a single arg() call, which replaces the markers in one pass; with
        // chained calls, a note containing "%2" would be taken for a marker.
        return QStringLiteral("INSERT INTO NOTES_COMPTE (CPT_CODE, NC_PER, NC_SUS, NC_REG, NC_EXE, NC_NOTE, NC_COL, NC_DATE) "
                              "VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
            .arg(ZUBValSQLJet::Texte(Compte), E.Permanent, E.Suspens, E.Regle, QString::number(E.Exercice),
                 ZUBValSQLJet::Texte(TexteNote(Note)), ZUBValSQLJet::Texte(E.Couleur), E.Date);
    }

    // The row gets a type and no year, flags, colour or date, the reverse of NoteExercice, which
    // leaves NC_TYP unset.
    static QString NoteCompte(const QString& Compte, int Type, const QString& Note)
    {
        return QStringLiteral("INSERT INTO NOTES_COMPTE (CPT_CODE, NC_TYP, NC_NOTE) VALUES (%1, %2, %3)")
            .arg(ZUBValSQLJet::Texte(Compte), QString::number(Type), ZUBValSQLJet::Texte(TexteNote(Note)));
    }

    // Suivant sets both options of GroupesCalcul: next-year texts keep their outer spaces and
    // their formulas are trimmed, while current-year texts are trimmed and their formulas are left
    // as stored.
    static void Calculs(const QString& Compte, const TExerciceNotes& E, const QString& Memo, bool Suivant, QStringList& Requetes)
    {
        for (const TGroupeCalcul& g : GroupesCalcul(ZUBMemo::Formater(Memo), Suivant, Suivant))
            Requetes << QStringLiteral("INSERT INTO NOTES_CAL_COMPTE (CPT_CODE, NCC_ORI, NCC_DATE_REV, NCC_PER, NCC_SUS, NCC_REG, "
                                       "NCC_EXE, NCC_TXT, NCC_FORMULE, NCC_COL, NCC_DATE, NCC_JS) "
                                       "VALUES (%1, \"\", 0, %2, %3, %4, %5, %6, %7, %8, %9, FALSE)")
                            .arg(ZUBValSQLJet::Texte(Compte), E.Permanent, E.Suspens, E.Regle, QString::number(E.Exercice),
                                 ZUBValSQLJet::Texte(g.Texte), ZUBValSQLJet::Texte(g.Formule), ZUBValSQLJet::Texte(E.Couleur),
                                 E.Date);
    }

    static void NotesComptes(TZUBDataBase& Base, QStringList& Requetes)
    {
        QStringList conditions;
        // An account is read as soon as one of these columns is filled. A column holding just
        // spaces can pass this filter, hence the Blanc test on each one further down.
        for (const char* champ : {"CPT_NOTA", "CPT_NOTA_NP1", "CPT_CALCUL", "CPT_CALCUL_NP1", "CPT_NOTE_TIERS", "CPT_POSTE_NOTE",
                                  "CPT_NOTE_CLIENT_FINAL"})
            conditions << QStringLiteral("(%1 <> \"\" AND %1 IS NOT NULL)").arg(QString::fromLatin1(champ));
        const auto comptes = ZUBBdd::CreerRequete(
            Base,
            QStringLiteral("SELECT CPT_CODE, CPT_NOTA, CPT_NOTA_NP1, CPT_CALCUL, CPT_CALCUL_NP1, CPT_POSTE_NOTE, CPT_COL_NOTA, "
                           "CPT_COL_NOTA_NP1, CPT_DATE_NOTA, CPT_DATE_NOTA_NP1, CPT_PT_SUSPENS, CPT_PT_REGLE, CPT_PT_SUSPENS_NP1, "
                           "CPT_PT_REGLE_NP1, CPT_PERM, CPT_PERM_NP1, CPT_NOTE_CLIENT_FINAL, CPT_NOTE_TIERS FROM COMPTE WHERE ")
                + conditions.join(QStringLiteral(" OR ")),
            false);
        OuvrirRequeteAvecEssais(*comptes);
        for (comptes->First(); !comptes->Eof(); comptes->Next()) {
            const auto c = [&](const char* Champ) -> const TField& { return comptes->FieldByName(QString::fromLatin1(Champ)); };
            const QString compte = c("CPT_CODE").AsString();
            const TExerciceNotes courant{0, Booleen(c("CPT_PERM")), Booleen(c("CPT_PT_SUSPENS")), Booleen(c("CPT_PT_REGLE")),
                                         c("CPT_COL_NOTA").AsString(), DateSerieChamp(c("CPT_DATE_NOTA"))};
            // The next year takes 10 because 1 to 9 are used by NotesArchivees.
            const TExerciceNotes suivant{10, Booleen(c("CPT_PERM_NP1")), Booleen(c("CPT_PT_SUSPENS_NP1")),
                                         Booleen(c("CPT_PT_REGLE_NP1")), c("CPT_COL_NOTA_NP1").AsString(),
                                         DateSerieChamp(c("CPT_DATE_NOTA_NP1"))};
            if (!c("CPT_NOTA").AsString().isEmpty() && !Blanc(c("CPT_NOTA").AsString()))
                Requetes << NoteExercice(compte, courant, c("CPT_NOTA").AsString());
            if (!Blanc(c("CPT_NOTA_NP1").AsString()))
                Requetes << NoteExercice(compte, suivant, c("CPT_NOTA_NP1").AsString());
            if (!Blanc(c("CPT_POSTE_NOTE").AsString()))
                Requetes << NoteCompte(compte, 1, c("CPT_POSTE_NOTE").AsString().trimmed());
            if (!Blanc(c("CPT_NOTE_CLIENT_FINAL").AsString()))
                Requetes << NoteCompte(compte, 2, c("CPT_NOTE_CLIENT_FINAL").AsString().trimmed());
            if (!Blanc(c("CPT_CALCUL").AsString()))
                Calculs(compte, courant, c("CPT_CALCUL").AsString(), false, Requetes);
            if (!Blanc(c("CPT_CALCUL_NP1").AsString()))
                Calculs(compte, suivant, c("CPT_CALCUL_NP1").AsString(), true, Requetes);
            // Unlike types 1 and 2, this note is passed on without trimming.
            if (!Blanc(c("CPT_NOTE_TIERS").AsString()))
                Requetes << NoteCompte(compte, 3, c("CPT_NOTE_TIERS").AsString());
        }
    }

    static void NotesArchivees(TZUBDataBase& Base, QStringList& Requetes)
    {
        const auto archives = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT * FROM ARCHIVAGE_NOTES"), false);
        OuvrirRequeteAvecEssais(*archives);
        for (archives->First(); !archives->Eof(); archives->Next()) {
            const QString compte = archives->FieldByName(QStringLiteral("CPT_CODE")).AsString();
            // The year number is also the suffix of the columns: for 3, the note comes from AN_N3,
            // the calculation from AN_C3, the colour from AN_COL_NOTA_N3 and the date from
            // AN_DATE_NOTA_N3.
            for (int k = 1; k <= 9; ++k) {
                const auto c = [&](const QString& Champ) -> const TField& { return archives->FieldByName(Champ.arg(k)); };
                // Already quoted here, unlike TExerciceNotes::Couleur, so the two statements below
                // insert it as it stands.
                const QString couleur = ZUBValSQLJet::Texte(c(QStringLiteral("AN_COL_NOTA_N%1")).AsString());
                const QString date = DateSerieChamp(c(QStringLiteral("AN_DATE_NOTA_N%1")));
                const QString calcul = c(QStringLiteral("AN_C%1")).AsString();
                // Archived calculations follow the current-year options, but the memo is not
                // passed through ZUBMemo::Formater first. The permanent, pending and settled flags
                // are not written for archived rows.
                if (!Blanc(calcul))
                    for (const TGroupeCalcul& g : GroupesCalcul(calcul, false, false))
                        Requetes << QStringLiteral("INSERT INTO NOTES_CAL_COMPTE (CPT_CODE, NCC_EXE, NCC_DATE_REV, NCC_TXT, NCC_FORMULE, "
                                                   "NCC_COL, NCC_DATE, NCC_JS) VALUES (%1, %2, 0, %3, %4, %5, %6, FALSE)")
                                        .arg(ZUBValSQLJet::Texte(compte), QString::number(k), ZUBValSQLJet::Texte(g.Texte),
                                             ZUBValSQLJet::Texte(g.Formule), couleur, date);
                const QString note = c(QStringLiteral("AN_N%1")).AsString();
                if (!Blanc(note))
                    Requetes << QStringLiteral("INSERT INTO NOTES_COMPTE (CPT_CODE, NC_EXE, NC_NOTE, NC_COL, NC_DATE) "
                                               "VALUES (%1, %2, %3, %4, %5)")
                                    .arg(ZUBValSQLJet::Texte(compte), QString::number(k), ZUBValSQLJet::Texte(TexteNote(note)),
                                         couleur, date);
            }
        }
    }
};

} // namespace

void EnregistrerMajNotesComptes()
{
    EnregistrerEtape<TMajNotesComptes>(QStringLiteral("TMajNotesComptes"));
}
