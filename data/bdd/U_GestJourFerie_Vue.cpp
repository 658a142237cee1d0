// The holiday manager's view: the rows of one source, their properties, and the confirmed
// additions, changes and deletions written to memory and to the source's database table.
#include "U_GestJourFerie.h"

#include "TMemDataSet.h"
#include "U_GestJourFerie_Outils.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"
#include "ZubMessageDlg.h"

namespace {

// Ends each question built by Confirmer; the leading CR LF puts it on a line of its own in the
// dialog.
const QString Confirmation = QStringLiteral("\r\nConfirmez-vous l'opération ?");

int Valeur(const TMemDataSet& Table, const char* Champ)
{
    return Table.FieldByName(QString::fromLatin1(Champ)).AsInteger();
}

// The values of an in-memory row, kept to put an edited row back.
struct TLigne {
    int Annee = 0;
    int Mois = 0;
    int Jour = 0;
    QString Libelle;
    // Kept as the raw Variant, so that putting the row back writes the value as it was read,
    // without passing through bool.
    Variant Actif;
};

// JF_SOURCE is left out because an edit made in a view stays within one source. The braces fill
// TLigne by position, so their order must follow its fields.
TLigne LireLigne(const TMemDataSet& Table)
{
    return {Valeur(Table, "JF_ANNEE"), Valeur(Table, "JF_MOIS"), Valeur(Table, "JF_JOUR"),
            Table.FieldByName(QStringLiteral("JF_LIBELLE")).AsString(),
            Table.FieldByName(QStringLiteral("JF_ACTIF")).Value()};
}

// Only fills the fields: the caller must have called Edit or Append before, and must Post or
// Cancel after.
void EcrireLigne(TMemDataSet& Table, const TLigne& Ligne)
{
    Table.FieldByName(QStringLiteral("JF_ANNEE")).SetAsInteger(Ligne.Annee);
    Table.FieldByName(QStringLiteral("JF_MOIS")).SetAsInteger(Ligne.Mois);
    Table.FieldByName(QStringLiteral("JF_JOUR")).SetAsInteger(Ligne.Jour);
    Table.FieldByName(QStringLiteral("JF_LIBELLE")).SetAsString(Ligne.Libelle);
    Table.FieldByName(QStringLiteral("JF_ACTIF")).SetValue(Ligne.Actif);
}

// Only a Yes counts as consent; whatever else the dialog returns is a refusal.
bool Confirmer(const QString& Debut, const QString& Libelle, const QString& Date)
{
    const QString question = Debut + u'"' + Libelle + QStringLiteral("\" en date du ") + Date + Confirmation;
    return AfficherMessage(question, mtWarning, mbYesNo) == mrYes;
}

} // namespace

// ---- the view

void TGestJourFerie::SetVue(TVueJF Value)
{
    // Asking for the view already in force changes nothing, not even the current row.
    if (Value == FVue)
        return;
    if (Value == vjfDossier && !FTable[sjfDossier])
        throw EGestJourFerie(QStringLiteral("Impossible d'afficher la vue des jours fériés au niveau dossier "
                                            "étant donné que la liste n'est actuellement pas chargée !"));
    if (Value < vjfAucune || Value > vjfDossier)
        throw EGestJourFerie(QStringLiteral("Le type de vue des jours fériés demandée n'est pas valide."));
    {
        TDefilementSuspendu defilement(*FMemTable);
        FMemTable->SetFiltered(false);
        // Set before SourceVue is called, since SourceVue reads FVue. With vjfAucune the filter
        // stays off and the rows of every loaded source are visible.
        FVue = Value;
        if (Value != vjfAucune) {
            const QString code = QString::fromLatin1(SourcesJF[SourceVue()].Code);
            FMemTable->SetFilterText(QStringLiteral("%1 = '%2'").arg(QStringLiteral("JF_SOURCE"), code));
            FMemTable->SetFiltered(true);
        }
    }
    // Done after the scope has ended, with the after-scroll event back in place, so that windows
    // follow this one move and not the filter changes.
    FMemTable->First();
}

TSourceJF TGestJourFerie::SourceVue() const
{
    switch (FVue) {
    case vjfStandard:
        return sjfStandard;
    case vjfPerso:
        return sjfPerso;
    case vjfDossier:
        return sjfDossier;
    default:
        throw EGestJourFerie(QStringLiteral("Impossible de donner la source de la vue des jours fériés puisqu'il n'y a "
                                            "actuellement aucune vue !"));
    }
}

void TGestJourFerie::VerifierVue(const QString& Message) const
{
    if (FVue == vjfAucune)
        throw EGestJourFerie(Message);
}

// Answers for the view because SetVue leaves its filter on. With no view the filter is off, so
// PossedeDesEnregs, which does not call VerifierVue, then answers for the whole in-memory table.
bool TGestJourFerie::VueVide() const
{
    return FMemTable->IsEmpty();
}

bool TGestJourFerie::PossedeDesEnregs() const
{
    return !VueVide();
}

// ---- the current row

TDateTime TGestJourFerie::DateJour() const
{
    VerifierVue(QStringLiteral("Impossible de récupérer la date d'un jour férié en dehors d'une vue"));
    if (VueVide())
        return 0;
    // An every-year row holds year 0 and is dated in FAnnee: 0/5/1 with FAnnee at 2024 gives 1 May
    // 2024, while a row of 2023 keeps 2023.
    const int annee = Valeur(*FMemTable, "JF_ANNEE");
    return EncodeDate(annee == 0 ? FAnnee : annee, Valeur(*FMemTable, "JF_MOIS"), Valeur(*FMemTable, "JF_JOUR"));
}

QString TGestJourFerie::DateJourTexte() const
{
    VerifierVue(QStringLiteral("Impossible de récupérer la date d'un jour férié en dehors d'une vue"));
    // Tested here as well, because DateJour returns the zero date for an empty view and DateToStr
    // would turn that into a text.
    if (VueVide())
        return QString();
    return DateToStr(DateJour());
}

QString TGestJourFerie::Libelle() const
{
    VerifierVue(QStringLiteral("Impossible de récupérer le libellé d'un jour férié en dehors d'une vue"));
    if (VueVide())
        return QString();
    return FMemTable->FieldByName(QStringLiteral("JF_LIBELLE")).AsString();
}

bool TGestJourFerie::Actif() const
{
    VerifierVue(QStringLiteral("Impossible de récupérer la propriété 'Actif' d'un jour férié en dehors d'une vue"));
    // The emptiness test comes first, so no field is read without a row; an empty view answers
    // false.
    return !VueVide() && FMemTable->FieldByName(QStringLiteral("JF_ACTIF")).AsBoolean();
}

bool TGestJourFerie::Repete() const
{
    VerifierVue(QStringLiteral("Impossible de récupérer la propriété 'Répété' d'un jour férié en dehors d'une vue"));
    return !VueVide() && Valeur(*FMemTable, "JF_ANNEE") == 0;
}

// Reads the current row, so the cursor must be on the holiday concerned, as it is after the Post
// in ValiderJour. For an every-year row the date carries FAnnee, whichever year was given to
// ValiderJour.
TInfosJourFerie TGestJourFerie::InfosCourantes() const
{
    return {DateJour(), Libelle(), Actif(), Repete(), SourceVue()};
}

// The event is held by the in-memory table itself, so within a TDefilementSuspendu scope this
// returns an empty one.
TDataSetNotifyEvent TGestJourFerie::ApresDefilementListe() const
{
    return FMemTable->Events().AfterScroll;
}

void TGestJourFerie::SetApresDefilementListe(const TDataSetNotifyEvent& Value)
{
    FMemTable->Events().AfterScroll = Value;
}

// ---- changes

bool TGestJourFerie::ChercherJourVue(int Annee, int Mois, int Jour)
{
    // The dated row wins over the every-year one: with 2024/5/1 and 0/5/1 both present, 1 May 2024
    // stops on the first. The cursor stays on the row found, which ValiderJour then edits.
    const Variant code(QString::fromLatin1(SourcesJF[SourceVue()].Code));
    return FMemTable->FindKey({code, Variant(Annee), Variant(Mois), Variant(Jour)})
        || FMemTable->FindKey({code, Variant(0), Variant(Mois), Variant(Jour)});
}

bool TGestJourFerie::ValiderJour(TDateTime DateJour, const QString& Libelle, bool Repete, bool Actif)
{
    TDefilementSuspendu defilement(*FMemTable);
    VerifierVue(QStringLiteral("Impossible de valider un jour férié en dehors d'une vue"));
    const TSourceJF source = SourceVue();
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(DateJour, annee, mois, jour);

    const bool edition = !VueVide() && ChercherJourVue(annee, mois, jour);
    if (edition && !Confirmer(QStringLiteral("Vous êtes sur le point de mettre à jour "), Libelle, DateToStr(DateJour)))
        return false;
    // Must be read before Edit and EcrireLigne overwrite the fields; it is what the second catch
    // below writes back.
    const TLigne avant = edition ? LireLigne(*FMemTable) : TLigne();
    edition ? FMemTable->Edit() : FMemTable->Append();
    // A repeated holiday is stored under year 0. Validating 14 July 2024 with Repete false over
    // the row 0/7/14 turns that row into 2024/7/14, so it no longer applies to other years.
    EcrireLigne(*FMemTable, {Repete ? 0 : annee, mois, jour, Libelle, Variant(Actif)});
    FMemTable->FieldByName(QStringLiteral("JF_SOURCE")).SetAsString(QString::fromLatin1(SourcesJF[source].Code));
    try {
        FMemTable->Post();
    } catch (...) {
        // A key already held by another row of the view: the list is left as it was.
        FMemTable->Cancel();
        throw;
    }

    try {
        // The search year stays the date's own even when year 0 is written, so that the database
        // picks its row in the same order as ChercherJourVue did in memory.
        EcrireEnBase(source, annee, Repete ? 0 : annee, mois, jour, Libelle, Actif);
    } catch (...) {
        // The database refused: memory goes back to what is stored, so the list shows no
        // holiday that was not saved.
        if (edition) {
            FMemTable->Edit();
            EcrireLigne(*FMemTable, avant);
            FMemTable->Post();
        } else {
            // The row just appended is still the current one, so this removes that row alone.
            FMemTable->Delete();
        }
        throw;
    }
    // Reached only once memory and database have both taken the change. The after-scroll event is
    // still set aside while the handler runs.
    if (FApresValidation)
        FApresValidation(InfosCourantes());
    return true;
}

void TGestJourFerie::EcrireEnBase(TSourceJF Source, int AnneeRecherche, int AnneeEcrite, int Mois, int Jour,
                                  const QString& Libelle, bool Actif)
{
    // The source's table must be open: SetVue refuses the dossier view while its list is not
    // loaded. The keys below carry no source code, since each source has its own table.
    TZUBTable& table = *FTable[Source];
    if (table.FindKey({Variant(AnneeRecherche), Variant(Mois), Variant(Jour)})
        || table.FindKey({Variant(0), Variant(Mois), Variant(Jour)}))
        ZUBBdd::EditerEnreg(table);
    else
        ZUBBdd::AjouterEnreg(table);
    table.FieldByName(QStringLiteral("JF_ANNEE")).SetAsInteger(AnneeEcrite);
    table.FieldByName(QStringLiteral("JF_MOIS")).SetAsInteger(Mois);
    table.FieldByName(QStringLiteral("JF_JOUR")).SetAsInteger(Jour);
    table.FieldByName(QStringLiteral("JF_LIBELLE")).SetAsString(Libelle);
    // For a standard row the flag is kept in the in-memory table only.
    if (Source != sjfStandard)
        table.FieldByName(QStringLiteral("JF_ACTIF")).SetAsBoolean(Actif);
    try {
        ZUBBdd::ValiderEnreg(table);
    } catch (...) {
        // Takes the table out of its pending edit or insertion; the exception then goes on to
        // ValiderJour, which puts memory back.
        table.Cancel();
        throw;
    }
}

bool TGestJourFerie::SupprimerJour()
{
    VerifierVue(QStringLiteral("Impossible de supprimer un jour férié en dehors d'une vue"));
    if (VueVide()) {
        AfficherMessage(QStringLiteral("Aucun jour férié de sélectionné pour suppression"), mtError, {mbOK});
        return false;
    }
    // Declined: nothing was deleted, and the caller is told so.
    if (!Confirmer(QStringLiteral("Vous êtes sur le point de supprimer le jour férié "), Libelle(), DateJourTexte()))
        return false;
    const TSourceJF source = SourceVue();
    // Copied now because the in-memory row is gone by the time ApresSuppression needs them.
    const int annee = Valeur(*FMemTable, "JF_ANNEE");
    const int mois = Valeur(*FMemTable, "JF_MOIS");
    const int jour = Valeur(*FMemTable, "JF_JOUR");
    TZUBTable& table = *FTable[source];
    // Exact year only, with no second search on year 0 as in EcrireEnBase: that could delete the
    // every-year holiday in place of the dated one.
    if (!table.FindKey({Variant(annee), Variant(mois), Variant(jour)}))
        throw EGestJourFerie(QStringLiteral("Jour férié à supprimer introuvable en base !"));
    // The database goes first, so a failure there leaves the list still showing the holiday.
    ZUBBdd::SupprimerEnreg(table);
    FMemTable->Delete();
    // The year passed is the stored one, hence 0 for an every-year holiday, unlike the date shown
    // in the question, which carries FAnnee.
    if (FApresSuppression)
        FApresSuppression(static_cast<std::uint16_t>(annee), static_cast<std::uint16_t>(mois),
                          static_cast<std::uint16_t>(jour));
    return true;
}
