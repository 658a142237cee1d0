// Account-number predicates of the VAT helpers and the boxes of the VAT returns.

#include "U_TVA.h"

#include "U_UtilsGestionGeneral.h"

#include <array>
#include <initializer_list>

namespace {

// Tries the roots in turn and stops at the first one the account number begins with. The roots are
// alternatives, so their order does not change the answer, and an empty list gives false.
bool CommenceParUn(const QString& CptCode, std::initializer_list<const char*> Racines)
{
    for (const char* racine : Racines)
        if (CommencePar(QString::fromLatin1(racine), CptCode))
            return true;
    return false;
}

// Builds one entry of the box lists. The code is kept alone in Code, for matching, and repeated in
// the text to display: "A1" gives "  A1 - Ventes, prestations de services".
TChampCA3CA12 Case(const char* Code, const char* Libelle)
{
    const QString code = QString::fromLatin1(Code);
    // The label is decoded as UTF-8 because the literals hold accents and, in F2 for instance, a
    // typographic apostrophe, which Latin-1 would turn into several wrong characters. The codes
    // are plain ASCII, so Latin-1 is enough for them.
    return {code, QStringLiteral("  ") + code + QStringLiteral(" - ") + QString::fromUtf8(Libelle)};
}

} // namespace

// Sorts an account by its leading digits: "707000" gives 1, "607000" gives 2 and "411000" gives 0.
// A fixed-asset account gives 2 or 0 depending on ImmosEnAchat alone.
int TypeTVACompte(const QString& CptCode, bool ImmosEnAchat)
{
    if (CommencePar(QStringLiteral("7"), CptCode))
        return 1;
    // EstCompteImmobilisation is asked only when the caller counts fixed assets as purchases; an
    // account in "6" is a purchase whatever the flag.
    if (CommencePar(QStringLiteral("6"), CptCode) || (ImmosEnAchat && EstCompteImmobilisation(CptCode)))
        return 2;
    return 0;
}

bool EstCompteAcompteClient(const QString& CptCode)
{
    // All four digits count: "419100" qualifies, "419800" does not.
    return CommencePar(QStringLiteral("4191"), CptCode);
}

bool EstCompteAcompteFournisseur(const QString& CptCode)
{
    return CommencePar(QStringLiteral("4091"), CptCode);
}

// Tells whether a sales account is of the kind VAT on receipts concerns. The same five roots are
// written out in the query of ExisteCompteTVAEncaissementVente, so a change here must be made
// there too.
bool EstCompteVenteEncaissement(const QString& CptCode)
{
    // "7094" and "7096" are given in full because "709" would also take in "7097". "44589" is not
    // in "7": TypeTVACompte gives 0 for it although this test accepts it.
    return CommenceParUn(CptCode, {"704", "706", "7094", "7096", "44589"});
}

// The purchase counterpart, whose three roots are repeated in the query of
// ExisteCompteTVAEncaissementAchat. "613000" qualifies through "61", while "607000" matches none
// of them.
bool EstCompteAchatEncaissement(const QString& CptCode)
{
    return CommenceParUn(CptCode, {"604", "61", "62"});
}

// The span points into a static array built at the first call, so it stays valid until the program
// ends and callers need not copy it.
std::span<const TChampCA3CA12> ChampsCA3()
{
    // The size is part of the type: when a box is added or removed, the 25 must follow. One entry
    // too many does not compile, but one too few leaves an entry with empty texts at the end. Some
    // labels occur twice (A4 and E4, A5 and E5), so only the code tells such boxes apart.
    static const std::array<TChampCA3CA12, 25> champs = {
        Case("A1", "Ventes, prestations de services"),
        Case("A2", "Autres opérations imposables"),
        Case("A3", "Achats de prestations de services intracommunautaires"),
        Case("A4", "Importations (autres que les produits pétroliers)"),
        Case("A5", "Sorties de régime fiscal suspensif (autres que les produits pétroliers)"),
        Case("B1", "Mise à la consommation de produits pétroliers"),
        Case("B2", "Acquisitions intracommunautaires"),
        Case("B3", "Livraisons d'électricité, de gaz naturel, de chaleur ou de froid imposables en France"),
        Case("B4", "Achats de biens ou de prestations de services réalisés auprès d'un assujetti non établi en France"),
        Case("B5", "Régularisations"),
        Case("E1", "Exportations hors UE"),
        Case("E2", "Autres opérations non imposables"),
        Case("E3", "Ventes à distance taxables dans un autre Etat membre au profit des personnes non assujetties"),
        Case("E4", "Importations (autres que les produits pétroliers)"),
        Case("E5", "Sorties de régime fiscal suspensif (autres que les produits pétroliers)"),
        Case("E6", "Importations placées sous régime fiscal suspensif (autres que les produits pétroliers)"),
        Case("F1", "Acquisitions intracommunautaires"),
        Case("F2", "Livraisons intracommunautaires à destination d’une personne assujettie"),
        Case("F3", "Livraisons d'électricité, de gaz naturel, de chaleur ou de froid non imposables en France"),
        Case("F4", "Mises à la consommation de produits pétroliers"),
        Case("F5", "Importations de produits pétroliers placées sous régime fiscal suspensif"),
        Case("F6", "Achats en franchise"),
        Case("F7", "Ventes de biens ou prestations de services réalisées par un assujetti non établi en France"),
        Case("F8", "Régularisations"),
        Case("F9", "Opérations internes (Groupe TVA assujetti unique)"),
    };
    return champs;
}

// Same lifetime as the monthly list: built once, then shared by the callers.
std::span<const TChampCA3CA12> ChampsCA12()
{
    // The order is set by hand and is not that of the codes: AA, AB and AC stand between 10 and
    // 11. Sorting the entries would change the order callers receive.
    static const std::array<TChampCA3CA12, 39> champs = {
        Case("00", "Achats en franchise (RSA)"),
        Case("01", "Achats en franchise (RSI) / Exportation hors UE (RSA)"),
        Case("02", "Exportations hors UE (RSI) / Autres ONI (RSA)"),
        Case("2A", "Ventes à distance taxables dans un autre Etat membre au profit de personnes non assujetties (RSA)"),
        Case("03", "Autres opérations non imposables (RSI) / Livraisons intracommunautaires à destination d’une "
                   "personne assujettie (RSA)"),
        Case("3A", "Ventes à distance taxables dans un autre Etat membre au profit de particuliers (consommateurs "
                   "finaux) personnes non assujetties - ventes B to C (RSI)"),
        Case("3B", "ONI - Livraisons électricité/gaz naturel/etc. (RSA)"),
        Case("3C", "Importations (autres que les produits pétroliers (RSA)"),
        Case("3D", "Acquisitions intracommunautaires (RSA)"),
        Case("04", "Livraisons intracommunautaires à destination d'une personne assujettie (RSI) / Taux normal 20% "
                   "(RSA)"),
        Case("4B", "Ventes de B/S par un assujetti non établi en France (RSI)"),
        Case("4D", "Livraisons de électricité/gaz naturel/etc. non imposable (RSI)"),
        Case("5A", "Taux normal 20% (RSI) / Taux normal 10% (RSA)"),
        Case("5B", "Taux normal 20% sur les produits pétroliers (RSI)"),
        Case("5C", "Taux réduit 5,5% (RSA)"),
        Case("06", "Taux réduit 5,5% (RSI) / Taux réduit 2.1% (RSA)"),
        Case("6C", "Taux réduit 10% (RSI)"),
        Case("07", "Taux normal 8,5% (RSI & RSA)"),
        Case("7B", "Autres (RSA)"),
        Case("08", "Taux réduit 2,1% (RSI) / Ancien taux (RSA)"),
        Case("8B", "Autres (RSI)"),
        Case("09", "Opérations imposables à taux particulier (RSI & RSA)"),
        Case("9A", "Taux réduit 13% sur les produits pétroliers (RSI)"),
        Case("9B", "Livraisons de électricité/gaz naturel/etc. non imposable (RSA)"),
        Case("9C", "Achats de prestations de services intracom (RSA)"),
        Case("10", "Anciens taux (RSI) / Cessions d'immobilisation(RSA)"),
        Case("AA", "Livraisons électricité/gaz naturel/etc. imposables (RSI)"),
        Case("AB", "Achats de biens ou de prestations de services hors France (RSI)"),
        Case("AC", "Achats de prestations de services intracom (RSI)"),
        Case("11", "Cessions d'immobilisations (RSI) / Livraisons à soi-même (RSA)"),
        Case("12", "Livraisons à soi-même (RSI) / Autres opérations imposables (RSA)"),
        Case("13", "Autres opérations imposables (RSI) / Autres opérations intracom (RSA)"),
        Case("14", "TVA antérieurement déduite à reverser (RSA)"),
        Case("I1", "Taux normal 20% (RSA)"),
        Case("I2", "Taux réduit 10% (RSA)"),
        Case("I3", "Taux réduit 8,5% (RSA)"),
        Case("I4", "Taux réduit 5.5% (RSA)"),
        Case("I5", "Taux réduit 2.1% (RSA)"),
        Case("I6", "Taux réduit 1.05% (RSA)"),
    };
    return champs;
}

// Pairs an old box reference with its new one. The old ones begin with a digit and the new ones
// with a letter, so no result can be renamed again: "3B" becomes "B4", and "B4" is no old
// reference.
std::span<const TModifRefCa3> ModificationsRefCa3()
{
    // Each new reference is a code of ChampsCA3. The pairs hold for the monthly return alone: "3A"
    // is also a code of ChampsCA12, where turning it into "B3" would name no line.
    static constexpr std::array<TModifRefCa3, 17> modifications = {{
        {"01", "A1"}, {"02", "A2"}, {"2A", "A3"}, {"2D", "B1"}, {"03", "B2"}, {"3A", "B3"},
        {"3B", "B4"}, {"3C", "B5"}, {"04", "E1"}, {"05", "E2"}, {"5A", "E3"}, {"06", "F2"},
        {"6A", "F3"}, {"6B", "F4"}, {"07", "F6"}, {"7A", "F7"}, {"7B", "F8"},
    }};
    return modifications;
}
