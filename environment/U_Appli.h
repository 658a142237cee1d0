#pragma once
// The applications of the suite with which the commons and a dossier are opened, and the set of
// those whose commons are open in this process (AppliEnCours): empty at start, set by the
// commons opening, emptied when the commons close. Payroll-only mode is the set {aPaie}.

#include <initializer_list>

enum TListeAppli { aCompta, aImmo, aPlaq, aPaie, aORI, aSecurite, aAnalyse, aLiaisonExcel };

class TAppli {
public:
    constexpr TAppli() = default;
    constexpr TAppli(std::initializer_list<TListeAppli> Applis)
    {
        for (TListeAppli a : Applis)
            FBits |= Bit(a);
    }
    constexpr bool Contient(TListeAppli a) const { return (FBits & Bit(a)) != 0; }
    constexpr bool EstVide() const { return FBits == 0; }
    constexpr bool operator==(const TAppli&) const = default;
    constexpr TAppli& operator+=(TListeAppli a)
    {
        FBits |= Bit(a);
        return *this;
    }
    constexpr TAppli& operator-=(TListeAppli a)
    {
        FBits &= ~Bit(a);
        return *this;
    }

private:
    static constexpr unsigned Bit(TListeAppli a) { return 1u << static_cast<unsigned>(a); }
    unsigned FBits = 0;
};

// The applications whose commons are open (main thread).
TAppli AppliEnCours();
void DefinirAppliEnCours(TAppli Applis);
