#pragma once
// Conversions shared by the record handlers of the interface import: the
// account-code conversion, the cleaning of codes, signed numbers, and the
// creation of a missing account or journal.

#include "Currency.h"
#include "TDateTime.h"

#include <QSet>
#include <QString>

#include <functional>

class TStringList;

// What the conversions need of the open dossier and firm. The accounting
// import implements it over the dossier's data; tests give a small fake.
class IDossierImportation {
public:
    virtual ~IDossierImportation() = default;
    // First-character rule of codes beginning with "0" or "9" (firm
    // parameter CAB_CPT09); may be empty.
    virtual QString ParametreCpt09() = 0;
    // Length of the dossier's account codes, -1 when the dossier has none.
    virtual int LongueurCompte() = 0;
    // The code of the account or journal as the dossier holds it: their keys
    // ignore letter case, so "fdupont" answers "FDUPONT". Empty when the
    // dossier lacks it.
    virtual QString CompteEnregistre(const QString& Code) = 0;
    virtual QString JournalEnregistre(const QString& Code) = 0;
    // Creates the general account with that label when the chart lacks it;
    // true when it was created.
    virtual bool CreerCompte(const QString& Code, const QString& Libelle) = 0;
    // Appends and posts a JOURNAL row with JNL_CODE, JNL_NATURE and JNL_TYPE.
    virtual void AjouterJournal(const QString& Code, const QString& Nature, const QString& Type) = 0;
};

// The importer's state the account-code conversion reads and reports into.
struct TContexteConversion {
    IDossierImportation& Dossier;
    TStringList& ListeErr;
    TStringList& ListeAvert;
    int NumLgn = 0;
    bool LimiterCodeComptes = false;
    // Where the line comes from when the interface file was written from the user's file (the
    // report then names it before each message about the line); empty otherwise.
    QString Lieu;
    // When given, receives each general account code that was not an account's and was renamed.
    QSet<QString>* Renommes = nullptr;
};

// The account code as the dossier stores it: general codes lose their "G",
// customer, supplier and analytic codes keep their letter. A refused code
// leaves its reason in Erreur (empty when accepted) and is never raised; the
// only exception is an empty CAB_CPT09 for a code beginning with "0" or "9".
QString ConvertirCodeCompte(const QString& Code, QString& Erreur, const TContexteConversion& Contexte);

// Upper-cases Code and removes every character but digits, "A" to "Z" and
// "_"; ".." is left alone. False when a character was removed.
bool NettoyerCode(QString& Code);

// A blank value gives "0"; a value ending with "p" to "y" (a negative number
// whose last digit is 0 to 9) gets that digit back and a leading "-"; a
// number is returned unchanged. Nothing else is checked.
QString ConvertirNombreSigne(const QString& Valeur);

// The account's or journal's code as the dossier holds it, or Code when the
// dossier lacks it.
QString CompteDuDossier(IDossierImportation& Dossier, const QString& Code);
QString JournalDuDossier(IDossierImportation& Dossier, const QString& Code);

// The account's code as the chart holds it, which every line must name;
// the account is created under Code when missing, unless the code is "40" or
// "41"; CompteCree is set when it was created.
QString CreerCompteImporte(IDossierImportation& Dossier, const QString& Code, const QString& Libelle,
                           bool& CompteCree);
// The same, the label asked for only when the account is created: most lines name an account the
// dossier holds, and their label is never read.
QString CreerCompteImporte(IDossierImportation& Dossier, const QString& Code,
                           const std::function<QString()>& Libelle, bool& CompteCree);

// The journal's code as the dossier holds it; the journal is appended under
// Code with type "B" when the dossier lacks it.
QString CreerJournalImporte(IDossierImportation& Dossier, const QString& Code, const QString& Nature);

// A "yymmdd" date: years 00 to 80 are 2000 to 2080, 81 to 99 are 1981 to 1999. The parts are
// not checked against the calendar; a value that is not six digits raises EConvertError.
void LireDateAAMMJJ(const QString& Valeur, int& Annee, int& Mois, int& Jour);
// The same reading, false instead of raising when the value is not six digits.
bool DateAAMMJJLue(QStringView Valeur, int& Annee, int& Mois, int& Jour);

// A "yyyymmdd" date; 0 (30 December 1899) when empty, "00000000", not digits or not a day.
TDateTime LireDateAAAAMMJJ(const QString& Valeur);

// The debit and credit of an amount by the side code of an interface record: "0" debit, "1"
// credit, "2" debit negated, "3" credit negated; any other code leaves both at zero and answers
// false.
bool RepartirMontant(QStringView Sens, Currency Montant, Currency& Debit, Currency& Credit);
bool RepartirMontant(const QString& Sens, Currency Montant, Currency& Debit, Currency& Credit);

// The settlement letter of a record: its first character; "R" when empty, "0" or "00".
QChar LettreReglement(QStringView Valeur);
