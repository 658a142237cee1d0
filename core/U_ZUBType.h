#pragma once
// String helpers (ZUBChaine) and the small value helper classes beside them.
// Every class but ZUBListeEntier is a set of static operations that keeps no
// state, safe on any thread. Errors of these helpers are EZUBException with
// code 1 and the class name, ".", the operation and "()" as function name.

#include "Currency.h"
#include "U_ZUBException.h"
#include "U_ZUBWPChaine.h"
#include "VarRec.h"
#include "Variant.h"

#include <QFlags>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

class QObject;
class TStringList;

enum TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)

class ZUBChaine {
public:
    ZUBChaine() = delete;

    // Takes one element off Chaine: the text before the first Separateur
    // (Chaine keeps what follows it), or with Inverse the text after the last
    // one (Chaine keeps what precedes it). Without the separator (an empty one
    // counts as absent) the whole text, Chaine becoming empty.
    static QString ExtraireEltSyntaxical(QString& Chaine, const QString& Separateur, bool Inverse = false);
    static QString ExtraireEltSyntaxical(QString& Chaine, QChar Separateur, bool Inverse = false);

    // Non-overlapping, case-sensitive occurrences from the left; 0 for an
    // empty SousChaine.
    static int CompterOccurences(const QString& Chaine, const QString& SousChaine);
    static bool PossedeOccurence(const QString& Chaine, const QString& SousChaine);
    // 1-based position after upper-casing a-z of both texts; 0 when absent.
    static int PosIgnoreCase(const QString& SousChaine, const QString& Chaine);
    // Greatest 0-based index of the last occurrence of any non-empty text of
    // AChercher; -1 when none occurs.
    static int LastIndexOfAny(const QString& S, const QStringList& AChercher);

    // Each text of Liste replaced in turn by NouvelleValeur; without
    // rfReplaceAll only its first occurrence. An empty text replaces nothing.
    static QString Remplacer(const QString& Chaine, const QStringList& Liste, const QString& NouvelleValeur,
                             TReplaceFlags Flags);
    // Each text of Anciennes replaced by the text of Nouvelles at the same
    // index; lists of different lengths raise EZUBException.
    static QString Remplacer(const QString& Chaine, const QStringList& Anciennes, const QStringList& Nouvelles,
                             TReplaceFlags Flags);
    // Replaces, ignoring case, only outside texts quoted with " or ' (an
    // unterminated quoted text is left as it is).
    static QString RemplacerHorsChaines(const QString& Chaine, const QString& AncienneValeur,
                                        const QString& NouvelleValeur);
    static QString RemplacerHorsChaines(const QString& Chaine, const QStringList& Liste,
                                        const QString& NouvelleValeur);
    // Blanks and no-break spaces removed.
    static QString RetirerEspaces(const QString& S);
    // Blanks removed, no-break spaces kept.
    static QString SupprimerEspaces(const QString& Chaine);

    // Numbers. An empty text gives 0; a bad text raises EConvertError when
    // RenvoyerException, else gives 0.
    static int ConvertirEnEntier(const QString& Chaine, bool RenvoyerException);
    static int ConvertirEnEntierIgnorerEspace(const QString& Chaine, bool RenvoyerException);
    // Read as a 64-bit integer that must fit in 32 bits.
    static int ConvertirEnEntier64(const QString& Chaine, bool RenvoyerException);
    static int ConvertirEnEntier64IgnorerEspace(const QString& Chaine, bool RenvoyerException);
    static double ConvertirEnDouble(const QString& Chaine, bool RenvoyerException);
    // Also accepts "." and "," alike as the decimal separator.
    static double ConvertirEnDoubleIgnorerEspace(const QString& Chaine, bool RenvoyerException);
    // Accepts "." as decimal separator, blanks and thousands separators.
    static Currency ConvertirChaineEnCurr(const QString& Chaine);
    // At least NbDigits digits, zero-padded; the code -1 gives "".
    static QString ConvertirCodeNumSurNDigits(int Code, int NbDigits);
    static QString ConvertirCodeNumSurNDigits(const QString& Code, int NbDigits);
    static QString ConvertirCodeNumSur2Digits(int Code);
    static QString ConvertirCodeNumSur2Digits(const QString& Code);

    // Code pages.
    static void ConvertirEnShortString(const QString& Chaine, ShortString& Result);
    // The OEM bytes of Src read back as ANSI characters: written as ANSI
    // text, the result gives the OEM bytes. Same length as Src.
    static QString ConvertirEnOEM(const QString& Src);
    static void ConvertirListeOEMEnChar(TStringList& ListeOEM);
    // A line of UTF-8 bytes that was read as ANSI text, decoded again.
    static QString ConvertirUTF8EnString(const QString& Ligne);

    // Characters.
    static QString ConvertirEnMajuscule(const QString& ChaineEntree);
    static QString ConvertirCaracteresEtendus(const QString& Chaine);
    static bool EstAlphaNumerique(const QString& S, bool Espace);
    // Filters one key typed in a code field; a refused key becomes QChar(0).
    static void CaracteresCodeAutorise(QChar& Key, bool AutoriserDiese, bool AutoriserMeta);
    // Shortened to TailleMax characters with "..." for display.
    static QString Tronquer(const QString& S, int TailleMax, bool DernierMotEntier);

    // Tests.
    static bool EstUnEntier(const QString& Chaine);
    static bool EstUnEntierFlottant(const QString& Chaine);
    static bool EstJSONVide(const QString& Chaine);
    static bool EstDebutJSON(const QString& Chaine);
    static QString RecupererValeurJSON(const QString& CleChercher, const QJsonObject& JsonObjectAChercher);
};

class ZUBBooleen {
public:
    ZUBBooleen() = delete;
    static QString ConvertirEnChaine(bool Bool);
    // "TRUE", "VRAI", "1" / "FALSE", "FAUX", "0", trimmed, any case.
    static bool ObtenirDepuisChaine(const QString& ChaineBool);
};

// Compares magnitudes with a tolerance: -5 is greater than 3. A negative
// Ecart means 1e-8.
class ZUBDecimal {
public:
    ZUBDecimal() = delete;
    static constexpr long double EcartDefaut = 1e-8L;
    static bool EstSuperieur(long double V1, long double V2, long double Ecart = -1);
    static bool EstSuperieurOuEgal(long double V1, long double V2, long double Ecart = -1);
    static bool EstInferieur(long double V1, long double V2, long double Ecart = -1);
    static bool EstInferieurOuEgal(long double V1, long double V2, long double Ecart = -1);
    static bool EstEgal(long double V1, long double V2, long double Ecart = -1);
    static bool EstDifferent(long double V1, long double V2, long double Ecart = -1);
    // -1, 0 or +1.
    static int Comparer(long double V1, long double V2, long double Ecart);
};

class ZUBVarRec {
public:
    ZUBVarRec() = delete;
    // Pointers and objects raise EZUBException.
    static QString ConvertirEnChaine(const TVarRec& Value);
};

class ZUBVariant {
public:
    ZUBVariant() = delete;
    static QString ConvertirEnChaine(const Variant& V);
};

class ZUBOEM {
public:
    ZUBOEM() = delete;
    // Src as ANSI bytes, read as OEM text; byte 0x80 gives "€". Src and Dst
    // may be the same text.
    static bool ConvertirEnChar(const QString& Src, QString& Dst);
};

class ZUBMemo {
public:
    ZUBMemo() = delete;
    // Drops one trailing character 0.
    static QString Formater(const QString& Memo);
};

// The lines of a rich-edit control, implemented by the user interface. The
// content travels as ANSI bytes (rich text is 8-bit).
class TZUBLignesRichEdit {
public:
    virtual ~TZUBLignesRichEdit() = default;
    virtual void ChargerDepuisFlux(const QByteArray& Flux) = 0;
    virtual QByteArray EnregistrerDansFlux() const = 0;
};

class ZUBRichText {
public:
    ZUBRichText() = delete;
    static constexpr int TailleMax = 1000000;
    static QString Formater(const QString& RichText);
    // ObjetRichEdit must implement TZUBLignesRichEdit, else EInvalidCast.
    static void ChargerRichEdit(const QString& Texte, QObject* ObjetRichEdit);
    static QString DechargerRichEdit(QObject* ObjetRichEdit);
    static bool VerifierTailleRichText(const QString& RichTextAVerifier);
};

// A list of 32-bit integers; an index outside the list raises EListError.
class ZUBListeEntier {
public:
    int Count() const { return static_cast<int>(FElements.size()); }
    int LElements(int Idx) const;
    void EElements(int Idx, int Value);
    int Elements(int Idx) const { return LElements(Idx); }
    void Ajouter(int Value);
    void Delete(int Idx);
    int Trouver(int Value) const;   // -1 when absent
    void ToutSupprimer();
    void Copier(ZUBListeEntier& Dest) const;
    QString EnChaine(QChar Separateur) const;

private:
    void VerifierIndex(int Idx) const;
    std::vector<qint32> FElements;
};

class ZUBCobol {
public:
    ZUBCobol() = delete;
    // The amount in cents, zero-padded to Lg characters (never cut); a
    // negative amount turns its last digit d into the character d + 112.
    static QString Convertir(Currency C, int Lg);
};
