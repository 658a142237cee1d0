#pragma once
// One element of an "array of const": the arguments of Format and of the
// helpers that take a list of values of mixed kinds. Built implicitly, so
// that Format(QStringLiteral("%s (%d)"), {texte, 12}) reads as in Delphi.
// It holds its own copy of a text or a variant (shared, not duplicated).

#include "Currency.h"
#include "TDateTime.h"
#include "Variant.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringView>

#include <concepts>
#include <cstddef>

// The codes Delphi gives these kinds.
enum TVarRecType : quint8 {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtPointer = 5,
    vtObject = 7,
    vtCurrency = 12,
    vtVariant = 13,
    vtInt64 = 16,
    vtUnicodeString = 17,
};

class TVarRec {
public:
    TVarRec(int valeur) : VType(vtInteger) { FScalaire.Entier = valeur; }
    TVarRec(short valeur) : TVarRec(int(valeur)) {}
    TVarRec(unsigned short valeur) : TVarRec(int(valeur)) {}
    TVarRec(unsigned int valeur) : TVarRec(static_cast<long long>(valeur)) {}
    TVarRec(long valeur) : TVarRec(static_cast<long long>(valeur)) {}
    TVarRec(unsigned long valeur) : TVarRec(static_cast<long long>(valeur)) {}
    TVarRec(long long valeur) : VType(vtInt64) { FScalaire.Entier64 = valeur; }
    TVarRec(unsigned long long valeur) : TVarRec(static_cast<long long>(valeur)) {}
    TVarRec(bool valeur) : VType(vtBoolean) { FScalaire.Booleen = valeur; }
    TVarRec(char valeur) : VType(vtChar) { FScalaire.Caractere = QChar::fromLatin1(valeur).unicode(); }
    TVarRec(QChar valeur) : VType(vtChar) { FScalaire.Caractere = valeur.unicode(); }
    TVarRec(float valeur) : TVarRec(double(valeur)) {}
    TVarRec(double valeur) : VType(vtExtended) { FScalaire.Reel = valeur; }
    TVarRec(long double valeur) : TVarRec(double(valeur)) {}
    // A date goes as a real, as in Delphi.
    TVarRec(TDateTime valeur) : TVarRec(valeur.Valeur) {}
    TVarRec(Currency valeur) : VType(vtCurrency) { FScalaire.Monnaie = valeur.Raw(); }
    TVarRec(const QString& valeur) : VType(vtUnicodeString), FTexte(valeur) {}
    TVarRec(QStringView valeur) : VType(vtUnicodeString), FTexte(valeur.toString()) {}
    TVarRec(QLatin1StringView valeur) : VType(vtUnicodeString), FTexte(valeur) {}
    TVarRec(const char* valeur) : VType(vtUnicodeString), FTexte(QString::fromUtf8(valeur)) {}
    TVarRec(const char16_t* valeur) : VType(vtUnicodeString), FTexte(QString::fromUtf16(valeur)) {}
    TVarRec(const Variant& valeur) : VType(vtVariant), FVariant(valeur) {}
    TVarRec(const QObject* valeur) : VType(vtObject) { FScalaire.Pointeur = valeur; }
    template <std::derived_from<QObject> T>
    TVarRec(const T* valeur) : TVarRec(static_cast<const QObject*>(valeur)) {}
    TVarRec(const void* valeur) : VType(vtPointer) { FScalaire.Pointeur = valeur; }
    TVarRec(std::nullptr_t) : VType(vtPointer) { FScalaire.Pointeur = nullptr; }

    TVarRecType VType;

    // The value of the element's own kind; reading another kind is a
    // programming error and gives 0 or an empty value.
    int VInteger() const { return VType == vtInteger ? FScalaire.Entier : 0; }
    qint64 VInt64() const { return VType == vtInt64 ? FScalaire.Entier64 : 0; }
    bool VBoolean() const { return VType == vtBoolean && FScalaire.Booleen; }
    QChar VChar() const { return VType == vtChar ? QChar(FScalaire.Caractere) : QChar(); }
    double VExtended() const { return VType == vtExtended ? FScalaire.Reel : 0.0; }
    Currency VCurrency() const { return Currency::FromRaw(VType == vtCurrency ? FScalaire.Monnaie : 0); }
    const QString& VString() const { return FTexte; }
    const Variant& VVariant() const { return FVariant; }
    const void* VPointer() const { return VType == vtPointer ? FScalaire.Pointeur : nullptr; }
    const QObject* VObject() const
    {
        return VType == vtObject ? static_cast<const QObject*>(FScalaire.Pointeur) : nullptr;
    }

private:
    union {
        int Entier;
        qint64 Entier64;
        bool Booleen;
        char16_t Caractere;
        double Reel;
        qint64 Monnaie;
        const void* Pointeur;
    } FScalaire {};
    QString FTexte;
    Variant FVariant;
};
