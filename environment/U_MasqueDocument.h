#pragma once
// The name of a document the system produces (a report printed to PDF, a document filed in the
// document store), made from the mask of its function code in the firm's classification plan
// (PC_MASQUE of PLAN_CLASSEMENT): text with placeholders in square brackets ([NOM_DOSSIER],
// [CPT_FOURCHETTE] ...). The producing code records the values it knows (account range, journal
// range, title ...); the open dossier's identity and dates fill the rest. Main thread.

#include "TDateTime.h"

#include <QString>

#include <utility>
#include <vector>

class TMasqueDocument {
public:
    // Records Valeur under Code, upper-cased and trimmed, in brackets unless it has them; the
    // value trimmed, or empty when it only states an open bound of a range ("ZZZZ" as the last
    // journal ...). A second value of the same code replaces the first.
    void AjouterCodeValeur(const QString& Code, const QString& Valeur);
    // The mask of FctCode expanded (without the characters file names may not hold when Corriger);
    // when that is blank: NomDocParDefaut, else the function's label, else the application's title.
    // Compte fills [CPT_CLIE] in an accounting dossier. A default name is recorded as [TITRE]
    // unless one is.
    QString NomDocument(const QString& FctCode, const QString& NomDocParDefaut, bool Corriger,
                        const QString& Compte);
    // The date the document is filed under: the recorded end date, else the start date, else for a
    // review tool's function in an open accounting dossier the review date; 0 for none.
    TDateTime DateGed(const QString& FctCode) const;

    // The recorded value of a bracketed code; empty when absent.
    QString Valeur(const QString& CodeCrochets) const;
    bool Contient(const QString& CodeCrochets) const;

private:
    QString Developper(const QString& Masque, const QString& NomDocParDefaut, const QString& Compte);
    TDateTime DateEnregistree(const QString& CodeCrochets) const;

    // In recording order: the bracketed code and its value; codes compared without regard to case.
    std::vector<std::pair<QString, QString>> FListeCodeValeur;
};
