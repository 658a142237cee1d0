#pragma once
// The two-digit check keys, modulo 97, of the French social-security number
// (13 characters) and of the French bank-account identifier (RIB). The class
// keeps no state; any thread.

#include <QString>
#include <QtGlobal>

class TNumeroSecu {
public:
    TNumeroSecu() = delete;

    // N modulo Diviseur, computed digit by digit so that numbers of any length
    // work. A character that is not a digit raises EConvertError, a text of
    // 256 characters or more ERangeError, a Diviseur of 0 EZeroDivide.
    static quint8 Mod(const QString& N, quint8 Diviseur);

    // 97 minus the number modulo 97; 0 for an empty or blank number. The
    // Corsican departments "2A" and "2B" (characters 6 and 7) count as "19"
    // and "18"; a number shorter than 13 characters is completed with "0" on
    // the right.
    static int CalculCleSecu(const QString& NumSecu);

    // The groups of 1, 2, 2, 2, 3 and 3 characters separated by blanks, then a
    // blank and the key on two digits; with Cle -1 a blank in place of the key.
    static QString FormaterNumeroSecu(const QString& NumSecu, int Cle);
};

// The RIB key on two digits, letters of the parts mapped to digits (A and J
// give 1, B, K and S 2 ... I, R and Z 9); empty when a part is empty. Any other
// character, or joined parts longer than 255 characters, raises Exception
// "Clé RIB : caractère non autorisé dans le numéro de compte (<bank> <branch>
// <account>)!".
QString CalculerCleRIB(const QString& Banque, const QString& Guichet, const QString& Compte);
