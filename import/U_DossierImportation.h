#pragma once
// The open dossier as the interface import sees it: its code and record in the commons, the
// deletion of its movements of years N and N+1, and the creation of the accounts and journals the
// imported records name. Works on the dossier open in the accounting data module.

#include "U_GenEcrMemoControles.h"
#include "U_IntMelixConversions.h"
#include "U_IntMelixImportation.h"

#include <optional>

class TDossierImportation : public IDossierCourant, public IDossierImportation {
public:
    // ---- IDossierCourant
    QString CodeDossier() override;
    void InitialiserDossier(const QString& CodeDossier) override;
    int SupprimerMouvementsNNp1() override;

    // ---- IDossierImportation
    QString ParametreCpt09() override;
    int LongueurCompte() override;
    QString CompteEnregistre(const QString& Code) override;
    QString JournalEnregistre(const QString& Code) override;
    bool CreerCompte(const QString& Code, const QString& Libelle) override;
    void AjouterJournal(const QString& Code, const QString& Nature, const QString& Type) override;

    // What the chart and the journals answered, kept while those tables stay as they were: an
    // import names the same few accounts and journals line after line.
    TMemoControles& Memo() { return FMemo; }

private:
    TMemoControles FMemo;
    // The code CompteEnregistre has just found missing from the database, for the next call only.
    std::optional<QString> FCompteAbsent;
};
