#pragma once
// The counterpart excl.-VAT accounts of a customer or supplier account, counted as entries use
// them: TGestionCompteurHT holds one account's list in memory with the uses added since it was
// loaded; TGestionCompteurHTJet loads it from AUTRE_COMPTE_HT and writes the counts back in one
// transaction block. The list reads in the account's presentation order: by frequency (automatic
// mode, CPT_HT_AUTO) or in the user's order (manual mode). Main thread.

#include <QString>

#include <vector>

struct TCompteurHT {
    QString ACH_CPT_CODE;
    int ACH_FREQUENCE = 0;
    int ACH_ORDRE = 0;
    // Uses counted since loading; negative after removals.
    int COMPTEUR = 0;
    // The row came from the database.
    bool INITIAL = false;
};

class TGestionCompteurHT {
public:
    TGestionCompteurHT() = default;
    virtual ~TGestionCompteurHT() = default;
    TGestionCompteurHT(const TGestionCompteurHT&) = delete;
    TGestionCompteurHT& operator=(const TGestionCompteurHT&) = delete;

    // Starts the list of CompteTTC (trimmed), empty; the database form fills it.
    virtual void Charger(const QString& CompteTTC);
    virtual void Enregistrer() = 0;
    void Raz();
    bool Actif() const { return !FCptCode.isEmpty() && FOuvert; }
    void First();
    bool Eof() const { return FPosition >= static_cast<int>(FLignes.size()); }
    // The next row; in automatic mode, past the counterparts never used.
    void AllerAuSuivant();
    // One use more (or less) of CompteHT: a counterpart not in the list is added at the end of the
    // manual order (999999) with one use; removing a use of an absent one changes nothing. The
    // current row stays current; from the end of the list, the last row becomes current.
    void Incrementer(const QString& CompteHT, bool Decrementer = false);
    void Decrementer(const QString& CompteHT) { Incrementer(CompteHT, true); }

    // The counterpart proposed: the current row's, empty when not active or at the end.
    QString CompteHTCourant() const;
    const QString& CptCode() const { return FCptCode; }
    bool CptHtAuto() const { return FCptHtAuto; }
    // The rows in the presentation order.
    const std::vector<TCompteurHT>& Lignes() const { return FLignes; }

protected:
    void SetCptHtAuto(bool Value);
    // Appends a row read from the database, before First.
    void AjouterLigne(const TCompteurHT& Ligne);
    // Makes the row of CompteHT current; false when absent.
    bool Positionner(const QString& CompteHT);

private:
    void Trier();

    QString FCptCode;
    bool FCptHtAuto = true;
    bool FOuvert = false;
    std::vector<TCompteurHT> FLignes;
    int FPosition = 0;
};

class TGestionCompteurHTJet : public TGestionCompteurHT {
public:
    // The mode is the account's CPT_HT_AUTO (manual when the account is absent); the rows come
    // from AUTRE_COMPTE_HT of DB_D_COMPTA.
    void Charger(const QString& CompteTTC) override;
    // Updates the rows read and inserts the new ones, each with its frequency plus its count, rows
    // without count skipped, in one transaction block; the current counterpart stays current. A
    // failure never reaches the caller: it is traced and logged. The counts are kept.
    void Enregistrer() override;
};
