#pragma once
// The full check of an account number typed for an entry line, against the open dossier: allowed
// characters, the journal's frequent accounts and forbidden roots, the reference chart, the
// account's existence (a missing account is created, through the account card when asked),
// accounts closed to entry and supervised accounts. Every refusal is shown as a warning. Main
// thread.

#include "TDateTime.h"

#include <QChar>
#include <QString>

#include <functional>

class QWidget;
class TZUBTable;

// The account card a missing account is created in: TableCompte stands on the new record, in
// insert state, with CPT_CODE set to Code; the card is centred on Centrage. True when the account
// was saved, Code then holding its saved code.
using TOuvrirFicheCompte = std::function<bool(TZUBTable& TableCompte, QString& Code, QWidget* Centrage)>;

// What the edit brings to the check: its text, the firm's 0/9 convention and its trailing-zeros
// rule.
struct TSaisieCompte {
    QString Texte;
    QChar ValCpt0;
    bool Zeros = false;
    bool CptExistant = false;
    int Taille = 12;
};

struct TParametresControleCompte {
    TZUBTable* TableCompte = nullptr;  // the chart the account is looked up and created in
    QString CodeJournal;               // the entry's journal, may be empty
    bool AvecFiche = false;            // a missing account is created through the account card
    QWidget* FicheCentrage = nullptr;
    TDateTime DateEcriture;            // 0 when the entry has none
    TOuvrirFicheCompte FicheCompte;    // the account card; without it no account is created there
};

// True when the account may be used; Saisie.Texte then holds the account as completed (frequent
// account, 0/9 convention, trailing zeros, the code saved in the card).
bool ControlerCompteSaisi(TSaisieCompte& Saisie, const TParametresControleCompte& Parametres);

// A well-formed number: more than one character, the first a digit, "C" or "F".
bool NumeroCompteCorrect(const QString& Texte);
