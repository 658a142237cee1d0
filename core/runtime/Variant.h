#pragma once
// One value of any field type, with Delphi's Unassigned (Empty) and Null.
// 32 bytes, no allocation except the string's own shared buffer; copying a
// string value only shares it.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>
#include <QtGlobal>

#include <new>
#include <utility>

// The codes Delphi gives these types.
enum TVarType : quint16 {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varInteger = 0x0003,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varBoolean = 0x000B,
    varInt64 = 0x0014,
    varUString = 0x0102,
};

class Variant {
public:
    Variant() noexcept {}
    Variant(bool valeur) noexcept : FType(varBoolean) { FBooleen = valeur; }
    Variant(int valeur) noexcept : FType(varInteger) { FEntier = valeur; }
    Variant(long valeur) noexcept : FType(varInt64) { FEntier64 = valeur; }
    Variant(long long valeur) noexcept : FType(varInt64) { FEntier64 = valeur; }
    Variant(double valeur) noexcept : FType(varDouble) { FReel = valeur; }
    Variant(Currency valeur) noexcept : FType(varCurrency) { FMonnaie = valeur.Raw(); }
    Variant(TDateTime valeur) noexcept : FType(varDate) { FReel = valeur.Valeur; }
    Variant(const QString& valeur) : FType(varUString) { new (&FTexte) QString(valeur); }
    Variant(QString&& valeur) noexcept : FType(varUString) { new (&FTexte) QString(std::move(valeur)); }
    // UTF-8 text; without it a literal would become a Boolean.
    Variant(const char* valeur) : Variant(QString::fromUtf8(valeur)) {}

    // Copies, moves and destruction are inline: a value goes through several of them on every
    // field read and write, and for all but a text they are a copy of eight bytes.
    Variant(const Variant& autre) : FType(autre.FType)
    {
        if (FType == varUString)
            new (&FTexte) QString(autre.FTexte);
        else
            FEntier64 = autre.FEntier64;
    }
    Variant(Variant&& autre) noexcept : FType(autre.FType)
    {
        if (FType == varUString)
            new (&FTexte) QString(std::move(autre.FTexte));
        else
            FEntier64 = autre.FEntier64;
    }
    Variant& operator=(const Variant& autre);
    Variant& operator=(Variant&& autre) noexcept
    {
        if (this != &autre) {
            Clear();
            FType = autre.FType;
            if (FType == varUString)
                new (&FTexte) QString(std::move(autre.FTexte));
            else
                FEntier64 = autre.FEntier64;
        }
        return *this;
    }
    ~Variant()
    {
        if (FType == varUString)
            FTexte.~QString();
    }

    static Variant Null() noexcept { Variant v; v.FType = varNull; return v; }

    TVarType Type() const noexcept { return FType; }
    bool IsNull() const noexcept { return FType == varNull; }
    bool IsEmpty() const noexcept { return FType == varEmpty; }
    void Clear() noexcept    // back to Empty
    {
        if (FType == varUString)
            FTexte.~QString();
        FType = varEmpty;
        FEntier64 = 0;
    }

    // Delphi's casts. Empty gives 0, "" or false; Null, and a text that is not
    // of the asked kind, raise EVariantError
    // "Impossible de convertir un variant de type (<de>) en type (<vers>)";
    // a value too large for the asked type raises EVariantError
    // "Débordement lors de la conversion du variant de type (<de>) en type (<vers>)".
    // Reals round half to even to integers; true is -1 as a number.
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;        // numbers: not zero; texts: "True"/"False" or a number
    TDateTime AsDateTime() const;  // texts are read by StrToDateTime
    QString AsString() const;      // as VarToStr, but Null raises

    // The type's name in the conversion messages ("Null", "Integer", "String" ...).
    static QString NomType(TVarType type);

    // Delphi's comparison: Null equals only Null, Empty equals Empty, 0, ""
    // and false; numbers, dates and Booleans (true being -1) compare by value,
    // texts case-sensitively, a text and a number by the text's value. Never
    // raises: a text that is not a number differs from any number.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    union {
        bool FBooleen;
        qint32 FEntier;
        qint64 FEntier64 = 0;   // every scalar starts from eight zero bytes
        double FReel;      // varDouble and varDate
        qint64 FMonnaie;   // ten-thousandths
        QString FTexte;
    };
    TVarType FType = varEmpty;
};

inline Variant Null() noexcept { return Variant::Null(); }
inline Variant Unassigned() noexcept { return Variant(); }

TVarType VarType(const Variant& valeur) noexcept;
bool VarIsNull(const Variant& valeur) noexcept;
bool VarIsEmpty(const Variant& valeur) noexcept;
// Empty and Null give ""; Booleans "True"/"False"; reals by FloatToStr,
// amounts by CurrToStr, dates by DateTimeToStr of the process settings.
QString VarToStr(const Variant& valeur);
QString VarToStrDef(const Variant& valeur, const QString& defaut);  // defaut for Empty and Null
