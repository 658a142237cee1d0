// The holiday manager: the in-memory table, the loading of the three sources, the movable
// national holidays, the purge of old standard rows and the tests of a day.
#include "U_GestJourFerie.h"

#include "TDataSource.h"
#include "TFieldType.h"
#include "TIndexDef.h"
#include "TMemDataSet.h"
#include "U_GestJourFerie_Dates.h"
#include "U_GestJourFerie_Outils.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable.h"

#include <cmath>

namespace {

struct TChamp {
    const char* Nom;
    TFieldType TypeDonnee;
    bool Requis;
    int Taille;
};

// The database tables have the same columns without JF_SOURCE; the standard one has no JF_ACTIF.
constexpr TChamp ChampsJourFerie[] = {
    {"JF_SOURCE", ftString, false, 1},   {"JF_ANNEE", ftInteger, false, 0}, {"JF_MOIS", ftInteger, false, 0},
    {"JF_JOUR", ftInteger, false, 0},    {"JF_LIBELLE", ftString, false, 64}, {"JF_ACTIF", ftBoolean, false, 0},
};

const QString IndexCle = QStringLiteral("PrimaryKey");
// The source is part of the key, so the same date can stand once in each list. LookupValues and
// FindKey are given their values in this order.
const QString ChampsCle = QStringLiteral("JF_SOURCE;JF_ANNEE;JF_MOIS;JF_JOUR");

QString Code(TSourceJF Source)
{
    return QString::fromLatin1(SourcesJF[Source].Code);
}

} // namespace

// Lifts the filter for the life of the object, so that searches see every row. The bookmark is
// taken before the filter goes off, to return to the row that was current. When no filter was on,
// nothing is done, and the cursor is not put back either.
TFiltreLeve::TFiltreLeve(TMemDataSet& Table) : FTable(Table), FFiltre(Table.Filtered())
{
    if (!FFiltre)
        return;
    FPosition = Table.GetBookmark();
    Table.SetFiltered(false);
}

TFiltreLeve::~TFiltreLeve()
{
    if (!FFiltre)
        return;
    try {
        FTable.SetFiltered(true);
        if (!FPosition.IsNull() && FTable.BookmarkValid(FPosition))
            FTable.GotoBookmark(FPosition);
    } catch (const std::exception& e) {
        // A destructor may not raise: the view stays unfiltered and the report says why.
        ZUBLog::Signaler(QStringLiteral("TGestJourFerie : filtre de la vue non rétabli : ")
                         + QString::fromUtf8(e.what()));
    }
}

// ---- creation

TGestJourFerie::TGestJourFerie() : FMemTable(std::make_unique<TMemDataSet>(QStringLiteral("MemTableJourFerie")))
{
    // The order matters: the memory table must be open before rows are loaded, and FAnnee set
    // before the holidays are added and the purge runs. Both lists opened here are required, as a
    // failure raises out of the constructor. The dossier list comes later, through
    // ChargerListeDossier.
    CreerMemTable();
    OuvrirTable(sjfStandard);
    OuvrirTable(sjfPerso);
    ChargerSources();
    FAnnee = static_cast<std::uint16_t>(CurrentYear());
    AjouterJoursFeriesNationaux();
    PurgerAnciensJours();
}

TGestJourFerie::~TGestJourFerie()
{
    // Detached first, so that it no longer refers to the memory table when that one closes.
    if (FDataSource)
        FDataSource->SetDataSet(nullptr);
    FMemTable->Close();
    for (auto& table : FTable)
        if (table)
            table->Close();
}

void TGestJourFerie::CreerMemTable()
{
    for (const TChamp& champ : ChampsJourFerie) {
        switch (champ.TypeDonnee) {
        case ftString:
        case ftInteger:
        case ftBoolean:
            FMemTable->AddField(QString::fromLatin1(champ.Nom), champ.TypeDonnee, champ.Taille, champ.Requis);
            break;
        default:
            throw EGestJourFerie(QStringLiteral("Type de donnée non implémenté"));
        }
    }
    FMemTable->AddIndex(IndexCle, ChampsCle, ixPrimary | ixUnique);
    FMemTable->SetIndexName(IndexCle);
    FMemTable->Open();
}

void TGestJourFerie::OuvrirTable(TSourceJF Source)
{
    const QString base = QString::fromLatin1(SourcesJF[Source].Base);
    const QString nom = QString::fromLatin1(SourcesJF[Source].Table);
    try {
        FTable[Source] = ZUBBdd::CreerTable(base, nom, IndexCle, true, mcComplet);
    } catch (const std::exception& e) {
        // The cause goes to the error report; the user sees which list could not be opened.
        ZUBLog::Signaler(QString::fromUtf8(e.what()));
        // Left null on failure, because the other methods take a non-null entry to mean that the
        // list is available.
        FTable[Source].reset();
        throw EGestJourFerie(QStringLiteral("Impossible d'ouvrir la table des jours fériés %1:%2").arg(base, nom));
    }
}

void TGestJourFerie::ChargerSource(TSourceJF Source)
{
    TZUBTable& table = *FTable[Source];
    if (!table.Active())
        table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        FMemTable->Append();
        FMemTable->FieldByName(QStringLiteral("JF_SOURCE")).SetAsString(Code(Source));
        // Columns are matched by name. The database tables have no JF_SOURCE, so the code set just
        // above is not overwritten.
        for (int i = 0; i < FMemTable->FieldCount(); ++i) {
            TField& champ = FMemTable->Fields(i);
            if (TField* colonne = table.FindField(champ.FieldName()))
                champ.SetValue(colonne->Value());
        }
        // The standard list has no flag: its rows count as active.
        if (Source == sjfStandard)
            FMemTable->FieldByName(QStringLiteral("JF_ACTIF")).SetAsBoolean(true);
        FMemTable->Post();
    }
}

void TGestJourFerie::ChargerSources()
{
    // Keeps the view's filter from applying to the rows while they are appended.
    TFiltreLeve filtre(*FMemTable);
    for (TSourceJF source : {sjfStandard, sjfPerso, sjfDossier})
        if (FTable[source])
            ChargerSource(source);
}

void TGestJourFerie::RafraichirListe()
{
    {
        // The guard covers the emptying and reloading only; it ends before the move to the first
        // row below.
        TDefilementSuspendu defilement(*FMemTable);
        FMemTable->EmptyTable();
        ChargerSources();
    }
    FMemTable->First();
}

void TGestJourFerie::ChargerListeDossier()
{
    if (FTable[sjfDossier])
        return;
    // If this raises, the entry stays null and the memory table is unchanged, so the call can be
    // made again.
    OuvrirTable(sjfDossier);
    RafraichirListe();
}

void TGestJourFerie::DechargerListeDossier()
{
    if (!FTable[sjfDossier])
        return;
    // A dossier view would otherwise write to a list that is gone.
    if (FVue == vjfDossier)
        SetVue(vjfAucune);
    FTable[sjfDossier]->Close();
    FTable[sjfDossier].reset();
    RafraichirListe();
}

void TGestJourFerie::AttacherDataSource(TDataSource* DataSource)
{
    if (FDataSource)
        FDataSource->SetDataSet(nullptr);
    FDataSource = DataSource;
    if (FDataSource)
        FDataSource->SetDataSet(FMemTable.get());
}

// ---- movable national holidays and purge

void TGestJourFerie::AjouterJoursFeriesNationaux()
{
    try {
        SetVue(vjfStandard);
        // Four years are covered: with FAnnee at 2024, those from 2022 to 2025.
        for (int annee = FAnnee - 2; annee <= FAnnee + 1; ++annee) {
            const std::uint16_t a = static_cast<std::uint16_t>(annee);
            const std::pair<TDateTime, QString> jours[] = {
                {ObtenirDateLundiPaques(a), QStringLiteral("Lundi de Pâques")},
                {ObtenirDateLundiPentecote(a), QStringLiteral("Lundi de Pentecôte")},
                {ObtenirDateJeudiAscension(a), QStringLiteral("Jeudi de l'Ascension")},
            };
            for (const auto& [date, libelle] : jours) {
                int y = 0, m = 0, d = 0;
                DecodeDate(date, y, m, d);
                // Makes the method repeatable: a date already in one of the lists is not added a
                // second time.
                if (!DatePresente(y, m, d))
                    ValiderJour(date, libelle, false, true);
            }
        }
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("TGestJourFerie.AjouterJoursFeriesNationaux : "
                                        "Echec de calcul des jours fériés nationaux"));
        ZUBLog::Signaler(QString::fromUtf8(e.what()));
    }
    // Placed after the handler so that the view is reset even when the calculation failed.
    SetVue(vjfAucune);
}

bool TGestJourFerie::DatePresente(int Annee, int Mois, int Jour)
{
    QString libelle;
    bool actif = false;
    // Searched in every source, whatever the view shows.
    TDefilementSuspendu defilement(*FMemTable);
    TFiltreLeve filtre(*FMemTable);
    // A row of year 0 stands for every year, so it is tried after the exact year. The flag is not
    // looked at: a date present but inactive still counts, and is therefore not added again.
    for (TSourceJF source : {sjfStandard, sjfPerso, sjfDossier})
        if (FTable[source]
            && (ChercherLigne(source, Annee, Mois, Jour, libelle, actif)
                || ChercherLigne(source, 0, Mois, Jour, libelle, actif)))
            return true;
    return false;
}

void TGestJourFerie::PurgerAnciensJours()
{
    // Row by row, the memory following each deletion the database accepted: a purge that stops
    // halfway leaves both alike, and the next creation purges the rest.
    TZUBTable& table = *FTable[sjfStandard];
    TDefilementSuspendu defilement(*FMemTable);
    TFiltreLeve filtre(*FMemTable);
    table.First();
    while (!table.Eof()) {
        const int annee = table.FieldByName(QStringLiteral("JF_ANNEE")).AsInteger();
        // Rows of year 0 recur and are kept. With FAnnee at 2024, a row of 2019 is deleted and one
        // of 2020 stays.
        if (annee == 0 || annee > FAnnee - 5) {
            table.Next();
            continue;
        }
        const int mois = table.FieldByName(QStringLiteral("JF_MOIS")).AsInteger();
        const int jour = table.FieldByName(QStringLiteral("JF_JOUR")).AsInteger();
        // There is no Next after a deletion: the loop relies on the cursor then standing on the
        // following row.
        ZUBBdd::SupprimerEnreg(table);
        if (FMemTable->FindKey({Variant(Code(sjfStandard)), Variant(annee), Variant(mois), Variant(jour)}))
            FMemTable->Delete();
    }
}

// ---- tests of a day

bool TGestJourFerie::ChercherLigne(TSourceJF Source, int Annee, int Mois, int Jour, QString& Libelle, bool& Actif)
{
    // JF_SOURCE is asked for only to tell whether a row was found: it is part of the key searched,
    // so it cannot be null in a match. A null flag counts as inactive and a null label as empty.
    // Libelle and Actif are left untouched when nothing matches.
    const QList<Variant> valeurs = FMemTable->LookupValues(
        ChampsCle, {Variant(Code(Source)), Variant(Annee), Variant(Mois), Variant(Jour)},
        QStringLiteral("JF_SOURCE;JF_LIBELLE;JF_ACTIF"));
    if (valeurs[0].IsNull())
        return false;
    Libelle = valeurs[1].IsNull() ? QString() : valeurs[1].AsString();
    Actif = !valeurs[2].IsNull() && valeurs[2].AsBoolean();
    return true;
}

bool TGestJourFerie::EstFerie(TDateTime DateJour, QString& Libelle, bool EstAlsaceMoselle)
{
    if (!FTable[sjfDossier])
        throw EGestJourFerie(QStringLiteral("Il faut au préalable charger la liste des jours fériés du dossier pour "
                                            "permettre l'opération de contrôle d'un jour férié."));
    // The time of day is dropped, as the comparison with Good Friday below needs a whole day.
    const TDateTime jour = std::trunc(DateJour.Valeur);
    int a = 0, m = 0, j = 0;
    DecodeDate(jour, a, m, j);
    // These two days are decided before any list is read, so an inactive row cannot cancel them.
    if (EstAlsaceMoselle) {
        if (jour == ObtenirDateVendrediSaint(static_cast<std::uint16_t>(a)).Valeur) {
            Libelle = QStringLiteral("Vendredi Saint");
            return true;
        }
        if (m == 12 && j == 26) {
            Libelle = QStringLiteral("Lendemain de Noël");
            return true;
        }
    }
    TDefilementSuspendu defilement(*FMemTable);
    TFiltreLeve filtre(*FMemTable);
    // The first row found decides, even when inactive: a dossier row with the flag off makes the
    // day a working one although the standard list has it. Within a list the exact year comes
    // before year 0. Libelle is filled in from that row even when the answer is false.
    for (TSourceJF source : {sjfDossier, sjfPerso, sjfStandard})
        for (int annee : {a, 0}) {
            bool actif = false;
            if (ChercherLigne(source, annee, m, j, Libelle, actif))
                return actif;
        }
    return false;
}

bool TGestJourFerie::EstFerie(TDateTime DateJour, bool EstAlsaceMoselle)
{
    QString libelle;
    return EstFerie(DateJour, libelle, EstAlsaceMoselle);
}

TDateTime TGestJourFerie::ObtenirDateLundiPaques(std::uint16_t Annee)
{
    // The leading "::" selects the free function; without it the method would call itself.
    return ::ObtenirDateLundiPaques(Annee);
}

TDateTime TGestJourFerie::ObtenirDateJeudiAscension(std::uint16_t Annee)
{
    return ::ObtenirDateJeudiAscension(Annee);
}

TDateTime TGestJourFerie::ObtenirDateLundiPentecote(std::uint16_t Annee)
{
    return ::ObtenirDateLundiPentecote(Annee);
}

TDateTime TGestJourFerie::ObtenirDateVendrediSaint(std::uint16_t Annee)
{
    return ::ObtenirDateVendrediSaint(Annee);
}
