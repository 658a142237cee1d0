#pragma once
// The due dates and analytic rows of one line built by the in-memory generator: the database
// lists with every write left out. Adding, changing and removing a row changes the list only; the
// generator queues a copy of each row it adds, which the synchronisation writes. Loading reads
// the dossier (or a prepared cache) as the database lists do. Main thread only.

#include "U_GenEcrListes.h"

class TListeEcheancesLocale : public TListeEcheances {
public:
    // EchCode is kept as the due date's code. In an interface-file export a line carries one due
    // date at most.
    void Ajouter(TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier, int EchBqeTiers,
                 QChar EchRegl, bool ModeRapide, int EchCode) override;
    void Modifier(int Idx, const TEcheance& Echeance) override { EEcheances(Idx, Echeance); }
    void Supprimer(int Num) override { SupprimerCache(Num); }
};

class TListeAnalytiqueLocale : public TListeAnalytique {
public:
    // Exactly one side must hold an amount.
    void Ajouter(const QString& AnaN1, const QString& AnaN2, const QString& AnaN3, Currency AnaDebOrg,
                 Currency AnaCreOrg, Currency AnaDebPiv, Currency AnaCrePiv, bool ModeRapide, Currency AnaQte,
                 Currency AnaQte2) override;
    void Modifier(int Idx, const TAnalytique& Analytique) override { EAnalytique(Idx, Analytique); }
    void Supprimer(int Num) override { SupprimerCache(Num); }
};
