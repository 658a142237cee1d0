#pragma once
// One line of the multi-dossier entries file: its eleven columns taken,
// cleaned and checked, and the type 2 interface record it becomes.

#include "FiltreCaracteres.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The columns of an entries line, cleaned. Dates hold "dd/mm/yy" with
// two-digit day and month (the due date may be empty). A line with an amount
// has its side and the amount's absolute value in cents.
struct TLigneMultiDossier {
    QString Dossier;
    QString Journal;
    QString DateEcriture;
    QString Piece;
    QString Compte;
    QString LibelleA;
    QString LibelleB;
    QString Echeance;
    int LibellesModifies = 0; // labels the cleaning changed (0, 1 or 2)
    bool SeparateurRetire = false; // a label held ";" or a tab, which the cleaning dropped
    bool AvecMontant = false; // an empty amount, or one of 0,00 in cents, counts as absent
    char Sens = '0';          // '0' debit, '1' credit
    qint64 Centimes = 0;
};

// "dd/mm/yyyy" or "dd/mm/yy" as "yymmdd"; a missing part reads "00", a
// four-character year keeps its last two characters, day and month are
// written with two digits.
QString FormaterDateAAMMJJ(const QString& Date);

// The month or the year texts of the two dates differ (the day is not compared).
bool MoisAnneeDifferents(const QString& DateGroupe, const QString& DateLigne);

// The eleven columns of a raw line, views into it: a line holding a tab is
// cut at its tabs (and at ";", as the tabs stand for it) with every value
// trimmed; any other line is cut at ";". Missing columns are empty, extra
// ones dropped. Values are quoted as spreadsheets write CSV files: a value
// that opens with a double quote runs to the quote that closes it, the
// separators within it being text and a doubled quote standing for one (a
// line end within it is not expected: the line is cut at its line end).
struct TColonnes {
    QStringView Valeurs[11];
    // The column (0 to 10) whose opening quote does not close on the line; -1 when none.
    int GuillemetOuvert = -1;
    // The values whose doubled quotes were made single, which Valeurs view then.
    QString Decodes;
};
TColonnes DecouperColonnes(QStringView Ligne);
// Raises EConvertError naming the file, the line and the column (0 to 10) and saying Detail, as
// every refusal of a line's value reads.
[[noreturn]] void RefuserValeurLigne(const QString& Fichier, int NumLigne, int Colonne, const QString& Detail);

// Takes, cleans and checks the columns of line NumLigne of Fichier: the dossier code through the
// character filter, the labels kept as the interface file can hold them. A quote that does not
// close, a dossier code holding "/", a date that is not a day of the calendar, an amount that
// is not a number or does not fit twelve digits in cents, or an empty account
// raise EConvertError naming the file, the line and the column.
TLigneMultiDossier LireLigneMultiDossier(const TColonnes& Colonnes, const QString& Fichier, int NumLigne);
// The same into Ligne, whose texts keep their memory from one line to the next when they are its
// own: a large entries file is read into one line.
void LireLigneMultiDossier(const TColonnes& Colonnes, const QString& Fichier, int NumLigne, TLigneMultiDossier& Ligne);

// Appends to Bloc the type 2 record (the fields up to INT_INT_50, 743
// characters in code page 850) and CR LF of a line that carries an amount;
// a line without amount appends nothing.
// The characters of a label a type 2 record keeps; the rest is cut, and the report says so.
constexpr qsizetype LongueurLibelleInterface = 50;
void AjouterEnregistrementType2(QByteArray& Bloc, const TLigneMultiDossier& Ligne);

// The values a type 2 record written by AjouterEnregistrementType2 holds (journal, date, reference,
// account, side, amount, due date, labels), appended to Valeurs as the record holds them: two
// records of the same line's values give the same bytes, whatever file they were read from.
void AjouterValeursType2(QByteArray& Valeurs, QByteArrayView Enregistrement);
// The document reference such a record holds, in code page 850, as written (padded with blanks).
QByteArrayView ReferenceType2(QByteArrayView Enregistrement);
// Whether two such records are lines of one entry of the user's file: the same journal, date and
// document reference.
bool MemeEcritureType2(QByteArrayView A, QByteArrayView B);
