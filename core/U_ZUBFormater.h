#pragma once
// Display texts of numbers, amounts and dates for grids, edits, reports and
// messages, by field display format, and the rounding rules of amounts.
// Numbers are shown with the process decimal separator and blanks between
// groups of three digits.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

// The field display formats, in their stored order.
enum TZUBTypeChamp {
    ztcAlphaNum,                    // amount decimals, zero "0"
    ztcNumerique,                   // as many decimals as needed
    ztcMonnetaire,                  // amount decimals, zero "0,00"
    ztcPourcentage,                 // amount decimals, zero empty, "N/S" beyond 1000
    ztcMonnetaireSansZeroEtCts,     // no decimals, zero empty
    ztcMonnetaireSansZero,          // amount decimals, zero empty
    ztc4Decimales,                  // 4 decimals, zero "0,0000"
    ztcMonnetaireSansCts,           // no decimals, zero "0"
    ztcMonnetaireCpt,               // the Cpt forms put negative amounts between
    ztcMonnetaireSansZeroEtCtsCpt,  // parentheses (accounting style)
    ztcMonnetaireSansZeroCpt,
    ztcMonnetaireSansCtsCpt,
    ztcPersonnalise,                // "value;custom format"
    ztcDate1,                       // "dd/mm/yy"
    ztcDate2,                       // "dd/mm/yyyy"
    ztc4DecimalesSansZeros,         // 4 decimals, zero empty
    ztc3DecimalesSansZeros,         // 3 decimals, zero empty
    ztc5Decimales                   // 5 decimals, zero "0,00000"
};

class ZUBFormater {
public:
    ZUBFormater() = delete;

    // Amounts shown without cents, set while a dossier asking for it is open.
    static inline std::atomic<bool> RetirerCentimes{false};
    // Decimals of amounts.
    static inline std::atomic<int> NbDecimalesMonnaie{2};

    // The number (or date, or value with its custom format) written in `Chn`
    // with the process decimal separator, formatted by `Fmt`. A text that is
    // not what the format needs raises EConvertError
    // "Paramètre incorrect dans le formatage de chaine !".
    static QString Chaine(const QString& Chn, TZUBTypeChamp Fmt);
    // Nb written with 15 significant digits, then Chaine.
    static QString Nombre(double Nb, TZUBTypeChamp Fmt);
    // Empty for 0; "dd/mm/yy" for ztcDate1, "dd/mm/yyyy" for ztcDate2,
    // "00/00/00" otherwise.
    static QString Date(TDateTime Date, TZUBTypeChamp Format);
    // The short date for a date after 30/12/1899; empty otherwise. Never raises.
    static QString Date(TDateTime Date);
    // "yyyymmdd".
    static QString DatePourFichier(TDateTime DateJour);
    // `Chn` holds a value, ";" and a custom format: a date mask (letters j, m,
    // a, dddd, mmm, mmmm), a character mask (x for each character of the
    // value) or "@" for the value as it stands.
    static QString ChainePersonnalisee(const QString& Chn);
    static bool EstFormatDatePerso(const QString& FmtPerso);
    static bool EstFormatDate(TZUBTypeChamp Fmt, const QString& FmtPerso);
    // The form without cents of an amount format; others unchanged.
    static TZUBTypeChamp EstFormatMonnetaireSansCts(TZUBTypeChamp Fmt);
    // The text of a zero value in the format (after the cents switch).
    static QString Zero(TZUBTypeChamp Fmt);

    // Nearest whole number, halves away from zero (with a 1e-8 tolerance on
    // the half). A value beyond the 64-bit range raises EInvalidOp.
    static qint64 Arrondi(double C);
    // Nearest whole number, halves toward zero.
    static qint64 ArrondiDefaut(double X);
    // X + 1 truncated toward zero when X has a fraction, else X.
    static qint64 ArrondiSuperieur(double X);
    // C rounded to `Decimales` (0 to 18) decimals, halves away from zero; only
    // the fraction is rounded so that large amounts stay exact.
    static double ArrondiDecimal(double C, int Decimales);
    // ArrondiDecimal to the amount decimals.
    static Currency ArrondiMonnetaire(double C);
    // The same for an amount: one already in whole cents, as amounts mostly are, is given back
    // as it is, without the road through a double, which gives it back unchanged.
    static Currency ArrondiMonnetaire(Currency C);
    // Whole years and rounded months of a duration in years, at most 99 years
    // and 12 months.
    static void ConvertirDureeEnAnneeMois(double Duree, int& Annee, int& Mois);
};
