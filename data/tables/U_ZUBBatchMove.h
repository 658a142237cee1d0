#pragma once
// Copies the records of one dataset of the data layer (the source) into another (the
// destination), field by field, with optional field mappings. Values travel as texts through the
// engines' text-to-field conversion, so source and destination may sit on different engines.
// A value a destination field refuses does not stop the copy: its message joins Erreurs, whose
// size NbProbleme gives after each run.
//
// Modes: batAppend appends every source record, in one transaction block of the destination's
// database that is rolled back when the run fails; batUpdate updates the destination records
// found by key; batAppendUpdate updates those found and appends the others (both in one block
// too, rolled back the same way); batDelete empties a
// destination table; batCopy creates the destination table from the source's fields and appends
// every record.
//
// Mappings lines read "DESTINATION_FIELD=SOURCE_FIELD"; names compare without regard to case.
// Without a mapping a source field goes to the destination field of the same name, when there is
// one; in the keyed modes, with mappings, only mapped fields are written, and key fields never.
//
// The source and the destination are not owned: they must outlive the runs. Used on the main
// thread, inside a modal wait window when BarreProgression is set.

#include "TStringList.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAttente;
class TField;
class TZUBDataSet;

enum TZUBBatchMode { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };

class TZUBBatchMove {
public:
    explicit TZUBBatchMove(const QString& Name = QString());
    virtual ~TZUBBatchMove();
    TZUBBatchMove(const TZUBBatchMove&) = delete;
    TZUBBatchMove& operator=(const TZUBBatchMove&) = delete;

    QString Name;

    bool BarreProgression() const { return FBarreProgression; }
    void SetBarreProgression(bool Valeur) { FBarreProgression = Valeur; }
    TZUBDataSet* Destination() const { return FDestination; }
    void SetDestination(TZUBDataSet* Valeur) { FDestination = Valeur; }
    TZUBDataSet* Source() const { return FSource; }
    void SetSource(TZUBDataSet* Valeur) { FSource = Valeur; }
    TZUBBatchMode Mode() const { return FMode; }
    void SetMode(TZUBBatchMode Valeur) { FMode = Valeur; }
    // Lines of Erreurs after the last run.
    int NbProbleme() const { return FNbProbleme; }
    TStringList& Mappings() { return FMappings; }
    void SetMappings(const QStringList& Lignes);
    // Never emptied by the copy: it accumulates over runs.
    TStringList& Erreurs() { return FErreurs; }
    void SetErreurs(const QStringList& Lignes);

    void Execute();

protected:
    // Writes one value into the destination field FieldName.
    virtual void CopierChamp(TField& SourceField, const QString& FieldName, const QString& Valeur);
    // Positions the destination on the record whose key equals the current source record's values
    // of the listed source fields (one to five).
    virtual bool LocaliserEnregistrement(const QStringList& Champs);

private:
    // the steps of Execute
    void Executer();
    void Terminer(bool SourceOuverte, bool DestinationOuverte);
    void VerifierMappage();
    void VerifierIndex();
    void LancerCopie();
    void Copier();
    void CopierAvecCreation();
    void AjouterEnregistrements();
    void MettreAJourEnregistrements();
    void RelireDestination();
    bool ChampsCle(QStringList& ChampsDestination, QStringList& ChampsSource);
    void AjouterEnregistrement();
    void ModifierEnregistrement(const QStringList& ChampsDestination);
    void CalculerMappage();
    void Avancer();

    // mapping look-ups
    QString ChampSourceMappe(const QString& ChampDestination) const;
    QString ChampDestinationMappe(const QString& ChampSource) const;
    void Avertir(const QString& Message) const;

    // Whether the destination has a field of the same name as source field i, for this run.
    std::vector<bool> MappageChampExiste;
    bool MappageActif = false;
    bool FBarreProgression = false;
    TZUBDataSet* FDestination = nullptr;
    TZUBDataSet* FSource = nullptr;
    TZUBBatchMode FMode = batAppend;
    int FNbProbleme = 0;
    TStringList FMappings;
    TStringList FErreurs;
    std::unique_ptr<TAttente> AttenteActionBatchMove;
};
