#pragma once
// One line of the multi-dossier entries file: its eleven columns taken,
// cleaned and checked, and the type 2 interface record it becomes.

#include "Currency.h"

#include <QString>
#include <QStringList>

// The eleven columns of an entries line, cleaned. Dates hold "dd/mm/yy" with
// two-digit day and month (the due date may be empty); an amount holds the
// positive value of its side, the other side is empty.
struct TLigneMultiDossier {
    QString Dossier;
    QString Journal;
    QString DateEcriture;
    QString Piece;
    QString Compte;
    QString LibelleA;
    QString LibelleB;
    QString Debit;
    QString Credit;
    QString Echeance;
    QString Libre;

    // The eleven values joined with ";" (the group's stored form) and back.
    QString Joindre() const;
    static TLigneMultiDossier Separer(const QString& Ligne);
};

// Everything but the tab, the blank, "%", "'", "-", "/", digits, "A" to "Z",
// "_", "a" to "z", "à", "ç", "è", "é", "ê" and "€" is dropped.
QString FiltrerCaracteres(const QString& Texte);

// "dd/mm/yyyy" or "dd/mm/yy" as "yymmdd"; a missing part reads "00", a
// four-character year keeps its last two characters, day and month are
// written with two digits.
QString FormaterDateAAMMJJ(const QString& Date);

// The month or the year texts of the two dates differ (the day is not compared).
bool MoisAnneeDifferents(const QString& DateGroupe, const QString& DateLigne);

// The columns of a raw line: a line holding a tab is cut at its tabs (and at
// ";", as the tabs stand for it) with every value trimmed; any other line is
// cut at ";". Eleven values, missing ones empty, extra ones dropped.
QStringList DecouperColonnes(const QString& Ligne);

// Takes, cleans and checks the columns of line NumLigne of Fichier. A date
// that is not a day of the calendar, an amount that is not a number or does
// not fit twelve digits in cents, or an empty account raise EConvertError
// naming the file, the line and the column.
TLigneMultiDossier LireLigneMultiDossier(const QStringList& Colonnes, const QString& Fichier, int NumLigne);

// The account as written: "C..." and "F..." unchanged, any other code
// (digits included) with "G" in front; first twelve characters.
QString PrefixerCompte(const QString& Compte);

// The type 2 record (743 characters, the fields up to INT_INT_50) of a line
// that carries an amount; empty when it carries none.
QString EnregistrementType2(const TLigneMultiDossier& Ligne);
