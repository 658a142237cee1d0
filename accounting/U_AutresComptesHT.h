#pragma once
// One account's list of counterpart excl.-VAT accounts (AUTRE_COMPTE_HT) as the "Multi
// hors-taxe" window edits it: read in the presentation's order with the counterparts' labels,
// orders renumbered from 1, two neighbours swapped, a counterpart added at the end of the manual
// order, one removed, the whole list reset. Removals are repeated on the web copy when the dossier
// is published; a failure there is a warning and undoes nothing.

#include "Currency.h"

#include <QString>

#include <vector>

struct TAutreCompteHT {
    QString ACH_CPT_CODE;
    QString CPT_LIB; // empty when the counterpart is not in the chart
    int ACH_FREQUENCE = 0;
    int ACH_ORDRE = 0;
};

// By frequency (Auto) or by order, then by code.
std::vector<TAutreCompteHT> LireAutresComptesHT(const QString& Compte, bool Auto);
// Orders 1, 2, 3... in the presentation's order.
void RenumeroterAutresComptesHT(const QString& Compte, bool Auto);
// Frequency × 100 / total, four decimals; 0 when the total is below 1.
Currency PourcentageFrequence(int Frequence, int Somme);
// Exchanges the orders of two counterparts of Compte.
void EchangerOrdresAutresComptesHT(const QString& Compte, const TAutreCompteHT& A, const TAutreCompteHT& B);
// Adds CompteHT after the highest order; false when the list already holds it.
bool AjouterAutreCompteHT(const QString& Compte, const QString& CompteHT);
void SupprimerAutreCompteHT(const QString& Compte, const QString& CompteHT);
void ReinitialiserAutresComptesHT(const QString& Compte);
