#pragma once
// What the analytic breakdown form computes, without its window: the rows of one entry line, the
// part of the line's amount and quantities not yet given to a row (the balance), the recording,
// change and deletion of a row, a distribution key applied, the distribution of another line
// taken over, the line's quantities spread over rows that lack them, and the close check.
// Amounts are on the line's side (its debit when not zero, else its credit).

#include "Currency.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct TLigneSaisieAna {
    int ID = 0;
    QString ANA_N1;
    QString ANA_N2;
    QString ANA_N3;
    Currency ANA_DEB_ORG;
    Currency ANA_CRE_ORG;
    Currency ANA_DEB_PIV;
    Currency ANA_CRE_PIV;
    Currency ANA_QTE;
    Currency ANA_QTE2;
    QString SEC_LIB;
};

// One row of a distribution key: its percentage and sections.
struct TLigneCleRepartition {
    Currency LR_REPARTITION;
    QString LR_N1;
    QString LR_N2;
    QString LR_N3;
};

class TModeleSaisieAna {
public:
    // The percentage of a key row left at 0, asked with its prompt; nullopt when the person gives
    // up, which leaves that row to be entered by hand.
    using TDemandePourcentage = std::function<std::optional<Currency>(const QString& Invite)>;
    // The pivot amount of an amount in the entry's currency; the amount itself by default.
    using TConversion = std::function<Currency(Currency)>;

    // The line (debit, credit, quantities) and its rows as the generator holds them; the balance
    // is what the rows leave of the line.
    void ChargerLigne(Currency Debit, Currency Credit, Currency Qte, Currency Qte2,
                      const std::vector<TLigneSaisieAna>& Lignes);
    void SetConversion(TConversion Conversion) { FConversion = std::move(Conversion); }

    bool LigneAuDebit() const { return FDebit != Currency(); }
    Currency MontantLigne() const { return LigneAuDebit() ? FDebit : FCredit; }
    Currency QteLigne() const { return FQte; }
    Currency Qte2Ligne() const { return FQte2; }
    Currency Solde() const { return FSolde; }
    Currency SoldeQte() const { return FSoldeQte; }
    Currency SoldeQte2() const { return FSoldeQte2; }
    const std::vector<TLigneSaisieAna>& Lignes() const { return FLignes; }
    // A row's amount on the line's side.
    Currency MontantRangee(const TLigneSaisieAna& L) const;
    // Montant as a percentage of the line, rounded to amounts (0 for a line of 0).
    Currency PourcentageMontant(Currency Montant) const;
    // The amount of a percentage of the line, or of a quantity 1, at most the balance.
    Currency MontantDepuisPourcentage(Currency Pourcentage) const;
    Currency MontantDepuisQuantite(Currency Qte) const;

    // Records a row (ID -1: a new one at the end; else the row of that ID, which keeps its
    // place): the balance loses the amount; the row that completes the amount takes all the
    // quantity 1 left. Nothing is recorded for an amount of 0.
    void EnregistrerLigne(const QString& N1, const QString& N2, const QString& N3, Currency Montant, Currency Qte,
                          Currency Qte2, int ID = -1, const QString& SecLib = QString());
    // Gives the row of ID back to the balance before it is changed; the row itself stays.
    void ReprendreLigne(int ID);
    void SupprimerLigne(int ID);

    // The key's rows in order while something is left: an automatic key shares out the balance,
    // another the whole line; the row after which at most 0.01 remains takes it.
    void AppliquerCleRepartition(const std::vector<TLigneCleRepartition>& Cle, bool Automatique,
                                 const TDemandePourcentage& Demande = {});
    // The origin line's rows as whole percentages of the balance; what those leave stays in the
    // balance. Origin rows that sum to 0 give nothing.
    void RepartirCommeLigneOrigine(const std::vector<TLigneSaisieAna>& Origine);
    // The line's quantities spread over its rows by their share of the amount, the last row
    // taking what rounding leaves; only when no row carries a quantity.
    bool QuantitesARepartir() const;
    void RepartirQuantites();

    // The reason the form may not close, none when the balance is 0.
    std::optional<QString> RefusFermeture(bool LigneEnCours) const;
    // An amount of the line's currency in the exercise's currency (itself without conversion).
    Currency Pivot(Currency Montant) const { return FConversion ? FConversion(Montant) : Montant; }

private:
    TLigneSaisieAna* Ligne(int ID);

    Currency FDebit;
    Currency FCredit;
    Currency FQte;
    Currency FQte2;
    Currency FSolde;
    Currency FSoldeQte;
    Currency FSoldeQte2;
    std::vector<TLigneSaisieAna> FLignes;
    int FProchainID = 1;
    TConversion FConversion;
};

// The prompt of a key row asked for its percentage: "% Section " and its sections joined by "/",
// each cut to 8 characters when the whole is longer than 35.
QString LibelleRepartitionSection(const QString& N1, const QString& N2, const QString& N3);
