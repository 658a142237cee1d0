#pragma once
// The public holidays used by payroll: the standard list of the reference payroll database, the
// firm's list in the payroll commons and the dossier's list in its payroll database, each a table
// JOUR_FERIE, merged in one in-memory table. A row holds a month and a day, and a year (that year
// only) or 0 (every year).
//
// EstFerie answers for a date with a fixed precedence: dossier, firm, then standard, the row of
// the date's year before the every-year row; an inactive row at a more specific level cancels a
// holiday of a lower level. A view shows the rows of one source, which ValiderJour and SupprimerJour
// change in memory and in that source's database table, asking confirmations through the message
// dialog.
//
// Creating the manager writes to the standard table: the movable national holidays of the years
// around the current one are added, and its dated rows of five years ago or more are purged.
// Main thread only.

#include "Exceptions.h"
#include "TDataSetEvents.h"
#include "TDateTime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TDataSource;
class TMemDataSet;
class TZUBTable;

MELIX_EXCEPTION(EGestJourFerie, Exception);

enum TSourceJF { sjfStandard, sjfPerso, sjfDossier };
enum TVueJF { vjfAucune, vjfStandard, vjfPerso, vjfDossier };

// Where each source's list is stored.
struct TElementSourceJF {
    const char* Base;
    const char* Table;
    const char* Code;
};
inline constexpr std::array<TElementSourceJF, 3> SourcesJF{{
    {"DB_C_PAIEMT", "JOUR_FERIE", "S"},
    {"DB_C_PAIE", "JOUR_FERIE", "P"},
    {"DB_D_PAIE", "JOUR_FERIE", "D"},
}};

// The holiday of a view handed to ApresValidation.
struct TInfosJourFerie {
    TDateTime DateJour;
    QString Libelle;
    bool Actif = false;
    bool Repete = false;
    TSourceJF Source = sjfStandard;
};

using TEvtValidationJourFerie = std::function<void(const TInfosJourFerie& JourFerie)>;
using TEvtSuppressionJourFerie = std::function<void(std::uint16_t Annee, std::uint16_t Mois, std::uint16_t Jour)>;

class TGestJourFerie {
public:
    // Opens and loads the standard and firm lists (aliases DB_C_PAIEMT and DB_C_PAIE, which must be
    // declared), adds the missing movable holidays and purges the old standard rows.
    TGestJourFerie();
    ~TGestJourFerie();
    TGestJourFerie(const TGestJourFerie&) = delete;
    TGestJourFerie& operator=(const TGestJourFerie&) = delete;

    // ---- the dossier's list (alias DB_D_PAIE)
    void ChargerListeDossier();
    // A dossier view in force when the list is unloaded falls back to no view.
    void DechargerListeDossier();
    bool ListeDossierChargee() const { return FTable[sjfDossier] != nullptr; }
    // Empties the in-memory table and reloads every open source.
    void RafraichirListe();
    // Attaches DataSource (none when null) to the in-memory table in place of the previous one.
    void AttacherDataSource(TDataSource* DataSource);

    // ---- tests of a day
    // Libelle receives the label of the deciding row (left as it was when none decides).
    bool EstFerie(TDateTime DateJour, QString& Libelle, bool EstAlsaceMoselle);
    bool EstFerie(TDateTime DateJour, bool EstAlsaceMoselle);

    static TDateTime ObtenirDateLundiPaques(std::uint16_t Annee);
    static TDateTime ObtenirDateJeudiAscension(std::uint16_t Annee);
    static TDateTime ObtenirDateLundiPentecote(std::uint16_t Annee);
    static TDateTime ObtenirDateVendrediSaint(std::uint16_t Annee);

    // ---- the view and its rows
    TVueJF Vue() const { return FVue; }
    void SetVue(TVueJF Value);
    std::uint16_t AnneeEnCours() const { return FAnnee; }
    void SetAnneeEnCours(std::uint16_t Value) { FAnnee = Value; }
    // Adds or changes a holiday of the view's source; false when the user declines.
    bool ValiderJour(TDateTime DateJour, const QString& Libelle, bool Repete, bool Actif);
    // Deletes the current holiday of the view once the user confirms; false for an empty view.
    bool SupprimerJour();

    // The current row of the view (the readers raise outside a view).
    bool PossedeDesEnregs() const;
    TDateTime DateJour() const;
    QString DateJourTexte() const;
    QString Libelle() const;
    bool Actif() const;
    bool Repete() const;

    // ---- events
    TDataSetNotifyEvent ApresDefilementListe() const;
    void SetApresDefilementListe(const TDataSetNotifyEvent& Value);
    TEvtValidationJourFerie ApresValidation() const { return FApresValidation; }
    void SetApresValidation(const TEvtValidationJourFerie& Value) { FApresValidation = Value; }
    TEvtSuppressionJourFerie ApresSuppression() const { return FApresSuppression; }
    void SetApresSuppression(const TEvtSuppressionJourFerie& Value) { FApresSuppression = Value; }

    // The in-memory table, for the windows that show it.
    TMemDataSet& MemTable() const { return *FMemTable; }

private:
    // loading (U_GestJourFerie.cpp)
    void CreerMemTable();
    void OuvrirTable(TSourceJF Source);
    void ChargerSource(TSourceJF Source);
    void ChargerSources();
    void AjouterJoursFeriesNationaux();
    bool DatePresente(int Annee, int Mois, int Jour);
    void PurgerAnciensJours();
    bool ChercherLigne(TSourceJF Source, int Annee, int Mois, int Jour, QString& Libelle, bool& Actif);

    // the view (U_GestJourFerie_Vue.cpp)
    TSourceJF SourceVue() const;
    void VerifierVue(const QString& Message) const;
    bool VueVide() const;
    bool ChercherJourVue(int Annee, int Mois, int Jour);
    void EcrireEnBase(TSourceJF Source, int AnneeRecherche, int AnneeEcrite, int Mois, int Jour, const QString& Libelle,
                      bool Actif);
    TInfosJourFerie InfosCourantes() const;

    TVueJF FVue = vjfAucune;
    TDataSource* FDataSource = nullptr;
    std::uint16_t FAnnee = 0;
    std::unique_ptr<TMemDataSet> FMemTable;
    std::array<std::unique_ptr<TZUBTable>, 3> FTable;
    TEvtValidationJourFerie FApresValidation;
    TEvtSuppressionJourFerie FApresSuppression;
};
