#pragma once
// The suite's settings in the registry: ZUBRegistre reads or writes one string
// value; TRegistre loads every value of one key as typed values (TValReg), lets
// the caller read and change them by name with conversions between text,
// integer and Boolean, and writes them all back.

#include "Exceptions.h"
#include "Registre.h"

#include <QString>

#include <memory>
#include <vector>

MELIX_EXCEPTION(EGestionRegistre, Exception);
// A value the registry cannot read or write as asked (wrong type, key that
// cannot be written).
MELIX_EXCEPTION(ERegistryException, Exception);

class ZUBRegistre {
public:
    ZUBRegistre() = delete;

    // The string value Entree of the key CleLocale, which is opened read-only
    // and never created; empty when the value does not exist. When the key
    // cannot be opened, the value of that name directly under the root is
    // read instead. A value of another type raises ERegistryException.
    static QString Lire(HKEY CleGlobale, const QString& CleLocale, const QString& Entree);
    // Writes Valeur as the string value Entree, creating the key when absent;
    // a failure raises ERegistryException.
    static void Ecrire(HKEY CleGlobale, const QString& CleLocale, const QString& Entree, const QString& Valeur);
};

// One named value of a key, with its conversions.
class TValReg {
public:
    explicit TValReg(const QString& Nom) : FNom(Nom) {}
    virtual ~TValReg() = default;
    TValReg(const TValReg&) = delete;
    TValReg& operator=(const TValReg&) = delete;

    const QString& Nom() const { return FNom; }
    void SetNom(const QString& Nom) { FNom = Nom; }

    QString AsString() const { return GetAsString(); }
    int AsInteger() const { return GetAsInteger(); }
    bool AsBoolean() const { return GetAsBoolean(); }

    virtual QString GetAsString() const = 0;
    virtual void SetAsString(const QString& Valeur) = 0;
    virtual int GetAsInteger() const = 0;
    virtual void SetAsInteger(int Valeur) = 0;
    virtual bool GetAsBoolean() const = 0;
    virtual void SetAsBoolean(bool Valeur) = 0;
    // Writes the value under its name, with its own registry type.
    virtual void Ecrire(RegCle& Cle) const = 0;

protected:
    QString FNom;
};

class TValRegString : public TValReg {
public:
    TValRegString(const QString& Nom, const QString& Valeur) : TValReg(Nom), FValeur(Valeur) {}
    QString GetAsString() const override;
    void SetAsString(const QString& Valeur) override;
    // A text that is not an integer raises EGestionRegistre.
    int GetAsInteger() const override;
    void SetAsInteger(int Valeur) override;
    // "TRUE" or "VRAI" in any case, or "1".
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool Valeur) override;
    void Ecrire(RegCle& Cle) const override;

private:
    QString FValeur;
};

class TValRegInteger : public TValReg {
public:
    TValRegInteger(const QString& Nom, qint32 Valeur) : TValReg(Nom), FValeur(Valeur) {}
    QString GetAsString() const override;
    // A text that is not an integer leaves the value unchanged.
    void SetAsString(const QString& Valeur) override;
    int GetAsInteger() const override;
    void SetAsInteger(int Valeur) override;
    // Only the lowest 8 bits count: 256 reads as false.
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool Valeur) override;
    void Ecrire(RegCle& Cle) const override;

private:
    qint32 FValeur;
};

class TValRegBoolean : public TValReg {
public:
    TValRegBoolean(const QString& Nom, bool Valeur) : TValReg(Nom), FValeur(Valeur) {}
    QString GetAsString() const override;
    void SetAsString(const QString& Valeur) override;
    int GetAsInteger() const override;
    void SetAsInteger(int Valeur) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool Valeur) override;
    // Written as a 32-bit integer 1 or 0: it comes back as a TValRegInteger.
    void Ecrire(RegCle& Cle) const override;

private:
    bool FValeur;
};

// The values of one key, loaded and saved together. Changes stay in memory
// until Enregistrer.
class TRegistre {
public:
    TRegistre();
    TRegistre(const TRegistre&) = delete;
    TRegistre& operator=(const TRegistre&) = delete;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY Valeur) { FRootKey = Valeur; }
    const QString& Chemin() const { return FChemin; }
    void SetChemin(const QString& Valeur) { FChemin = Valeur; }

    // Exact comparison, letter case included.
    bool Existe(const QString& Nom) const;
    // The listed value of that name whatever its class; when none, a new value
    // of the default's class holding the default is appended.
    TValReg* Champ(const QString& Nom, const QString& Defaut);
    TValReg* Champ(const QString& Nom, const char* Defaut) { return Champ(Nom, QString::fromUtf8(Defaut)); }
    TValReg* Champ(const QString& Nom, int Defaut);
    TValReg* Champ(const QString& Nom, bool Defaut);

    int Count() const { return static_cast<int>(FValeurs.size()); }
    TValReg* Valeur(int Index) const { return FValeurs.at(Index).get(); }

    // Replaces the list by the string and 32-bit integer values of the key
    // (created when absent); a binary value stops the load with
    // ERegistryException; other types are skipped.
    void Charger();
    // Writes every listed value; values of the key not in the list stay.
    void Enregistrer();

private:
    TValReg* Trouver(const QString& Nom) const;
    RegCle OuvrirCle() const;

    QString FChemin;
    HKEY FRootKey;
    std::vector<std::unique_ptr<TValReg>> FValeurs;
};
