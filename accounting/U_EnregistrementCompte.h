#pragma once
// What confirming the account card writes: the COMPTE row and, with it, the side effects of the
// change (the balance's category, the account's units, the removal of its analytic rows, the
// clearing of free-field values, the heading note and depreciation parameters the card holds), all
// in one transaction block of the dossier database, so that either all of it is written or none
// of it. Then, outside the block, the dossier's web copy follows; a failure there is a warning and
// undoes nothing. Main thread.

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TMemDataSet;
class TZUBTable;

// The account as the card showed it, to tell afterwards what changed.
struct TEnregDetailOrigineCompte {
    QString CptCodeNum, CptCateg, CptLib, CptLettrable, CptJnlCentr, CptAct, CptRegroupEC, CptTvaCode, CptCptCol,
        CptCompteRef, CptEcrType, CptPosteLib, CptPosteNote, CptAna, CrCode, CptTypeTVA;
    bool CptInterditSaisie = false, CptIntraComm = false, CptChampLibre1 = false, CptChampLibre2 = false;

    // Taken from the row at which Comptes stands; the optional columns read empty when absent.
    static TEnregDetailOrigineCompte Lire(const TMemDataSet& Comptes, const QString& NotePoste = QString());
    // A column the web copy carries differs from the row.
    bool Different(const TMemDataSet& Comptes) const;
};

// What the card brings to the save besides the row.
struct TSaisieEnregistrementCompte {
    QString Numero;              // the number typed
    QString CompteOrigine;       // the number when the row was shown
    QString CompteRef;           // the excl.-VAT account field
    QString CodeTVA;             // the VAT code field
    bool CompteRefApplicable = true;
    bool CodeTVAApplicable = true;
    std::optional<bool> CptHtAuto;  // set once the multi excl.-VAT window was used
    // The unit choices were touched: the account's units are rewritten from these lists (empty
    // when quantities are not managed on it).
    bool ModificationUnite = false;
    QStringList Unites1, Unites2;
    // The account was analytic and is no longer: its analytic rows are removed.
    bool SupprimerAnalytique = false;
    // The person accepted to clear the free-field values of the unticked fields.
    bool SupprimerChampsLibres = false;
    bool ChampLibre1 = false, ChampLibre2 = false;
    // The card's other writes (heading note, depreciation parameters), run inside the block.
    std::function<void()> AutresEcritures;
};

// Saves the row at which Comptes stands (in insert or edit state, or browsing) with its side
// effects. 1 saved; 0 the row was refused (no label, a number that exists), the card stays open;
// 2 another failure, shown, the card closes as cancelled. On 0 and 2 nothing was written.
int EnregistrerCompte(TZUBTable& Comptes, const TEnregDetailOrigineCompte& Origine, const TSaisieEnregistrementCompte& S);
