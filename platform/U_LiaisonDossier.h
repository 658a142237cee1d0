#pragma once
// A platform dossier as the local dossier needs it: the complete record with its banks, and the
// synchronisation marks per product (1 accounting, 2 payroll). The link does not own the dossier.

#include "UqaClient.h"

class TLiaisonDossier {
public:
    explicit TLiaisonDossier(Dossier* IDossier) : FIDossier(IDossier) {}

    Dossier* IDossier() const { return FIDossier; }
    bool NecessiteSynchro(int Production) const { return FIDossier->isSynchroNecessaire(Production); }
    void MajSynchro(int Production) { FIDossier->MajSynchro(Production); }

    // The record of the dossier passed (each field read once from the property of the same name).
    static TypeIDossier ConvertirIZUBDossierEnTypeIDossier(const Dossier& IDossier);
    // Forgets the record's related objects (they live on with their other holders).
    static void LibererTypeIDossier(TypeIDossier& RecordDossier);

private:
    Dossier* FIDossier;
};
