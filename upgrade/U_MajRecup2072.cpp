/*
 * Copies the yearly values (EC_MOIS = 0) that a dossier's accounting base holds under old
 * EXTRA_COMPTABLE codes to their new codes; the old rows stay. Executer first numbers the
 * associates again, in two groups, each associate becoming a family of codes such as 72CA21°01NOM,
 * then goes through the fixed pairs of Codes2072. Rows travel as TValeur: LireTout loads them, the
 * new code is chosen, and Inserer writes them. As Inserer refuses a code already present, the
 * first value to reach a new code keeps it. The methods share the connection through FBase, set at
 * the start of Executer.
 */
#include "U_MajRecup2072.h"

#include "Currency.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <cmath>

namespace {

// Both codes are complete codes compared by equality, with no wildcard. The degree sign is outside
// ASCII, so they must be decoded as UTF-8, as Executer does.
struct TPaire2072 {
    const char* Ancien;
    const char* Nouveau;
};

// The property-company codes of the former 2072 and their codes of 2011.
const TPaire2072 Codes2072[] = {
    {"SCIP2013B", "72CA1°01R01"}, {"SCIP2033B", "72CA1°01R02"}, {"SCIP2043B", "72CA1°01R03"}, {"SCIP2023B", "72CA1°01R04"},
    {"SCIP2123B", "72CA1°01D06"}, {"SCIP2143B", "72CA1°01D07"}, {"SCIP2127B", "72CA1°01D08"}, {"SCIP2133B", "72CA1°01D09"},
    {"SCIP2063B", "72CA1°01D13"}, {"SCIP2073B", "72CA1°01D14"}, {"SCIP2193B", "72CA1°01D15"}, {"SCIP2103B", "72CA1°01D19"},
    {"SCIP2113B", "72CA1°01D21"}, {"SCIP2203B", "72CA1°01D16"}, {"SCIP2207B", "72CA1°01D17"}, {"SCIP2213B", "72CA1°01D22"},
    {"SCIP2243B", "72CA1°01D24"}, {"SCIP2253B", "72CA1°01D25"}, {"SCIP2263B", "72CA1°01D26"}, {"SSCIP2014", "72CA1°02R01"},
    {"SSCIP2034", "72CA1°02R02"}, {"SSCIP2044", "72CA1°02R03"}, {"SSCIP2024", "72CA1°02R04"}, {"SSCIP2124", "72CA1°02D06"},
    {"SSCIP2144", "72CA1°02D07"}, {"SSCIP2128", "72CA1°02D08"}, {"SSCIP2134", "72CA1°02D09"}, {"SSCIP2064", "72CA1°02D13"},
    {"SSCIP2074", "72CA1°02D14"}, {"SSCIP2194", "72CA1°02D15"}, {"SSCIP2104", "72CA1°02D19"}, {"SSCIP2114", "72CA1°02D21"},
    {"SSCIP2204", "72CA1°02D16"}, {"SCIP2208", "72CA1°02D17"}, {"SSCIP2214", "72CA1°02D22"}, {"SSCIP2244", "72CA1°02D24"},
    {"SSCIP2254", "72CA1°02D25"}, {"SSCIP2264", "72CA1°02D26"}, {"SSCIP2015", "72CA1°03R01"}, {"SSCIP2035", "72CA1°03R02"},
    {"SSCIP2045", "72CA1°03R03"}, {"SSCIP2025", "72CA1°03R04"}, {"SSCIP2125", "72CA1°03D06"}, {"SSCIP2145", "72CA1°03D07"},
    {"SSCIP2129", "72CA1°03D08"}, {"SSCIP2135", "72CA1°03D09"}, {"SSCIP2065", "72CA1°03D13"}, {"SSCIP2075", "72CA1°03D14"},
    {"SSCIP2195", "72CA1°03D15"}, {"SSCIP2105", "72CA1°03D19"}, {"SSCIP2115", "72CA1°03D21"}, {"SSCIP2205", "72CA1°03D16"},
    {"SCIP2209", "72CA1°03D17"}, {"SSCIP2215", "72CA1°03D22"}, {"SSCIP2245", "72CA1°03D24"}, {"SSCIP2255", "72CA1°03D25"},
    {"SSCIP2265", "72CA1°03D26"}, {"SSCIP3500", "72CA1°04R01"}, {"SSCIP3503", "72CA1°04R02"}, {"SSCIP3504", "72CA1°04R03"},
    {"SSCIP3502", "72CA1°04R04"}, {"SSCIP3511", "72CA1°04D06"}, {"SSCIP3514", "72CA1°04D07"}, {"SSCIP3512", "72CA1°04D08"},
    {"SSCIP3513", "72CA1°04D09"}, {"SSCIP3506", "72CA1°04D13"}, {"SSCIP3507", "72CA1°04D14"}, {"SSCIP3519", "72CA1°04D15"},
    {"SSCIP3509", "72CA1°04D19"}, {"SSCIP3510", "72CA1°04D21"}, {"SSCIP3520", "72CA1°04D16"}, {"SCIP3521", "72CA1°04D17"},
    {"SSCIP3522", "72CA1°04D22"}, {"SSCIP3245", "72CA1°04D24"}, {"SSCIP3525", "72CA1°04D25"}, {"SSCIP3526", "72CA1°04D26"},
    {"SSCIP3001", "72CA1°05R01"}, {"SSCIP3036", "72CA1°05R02"}, {"SSCIP3046", "72CA1°05R03"}, {"SSCIP3026", "72CA1°05R04"},
    {"SSCIP3126", "72CA1°05D06"}, {"SSCIP3147", "72CA1°05D07"}, {"SSCIP31260", "72CA1°05D08"}, {"SSCIP3137", "72CA1°05D09"},
    {"SSCIP3066", "72CA1°05D13"}, {"SSCIP3076", "72CA1°05D14"}, {"SSCIP3197", "72CA1°05D15"}, {"SSCIP3106", "72CA1°05D19"},
    {"SSCIP3116", "72CA1°05D21"}, {"SSCIP3620", "72CA1°05D16"}, {"SCIP3621", "72CA1°05D17"}, {"SSCIP3217", "72CA1°05D22"},
    {"SSCIP3246", "72CA1°05D24"}, {"SSCIP3257", "72CA1°05D25"}, {"SSCIP3267", "72CA1°05D26"}, {"SSCIP3002", "72CA1°06R01"},
    {"SSCIP3037", "72CA1°06R02"}, {"SSCIP3047", "72CA1°06R03"}, {"SSCIP3027", "72CA1°06R04"}, {"SSCIP3127", "72CA1°06D06"},
    {"SSCIP3148", "72CA1°06D07"}, {"SSCIP31270", "72CA1°06D08"}, {"SSCIP3138", "72CA1°06D09"}, {"SSCIP3067", "72CA1°06D13"},
    {"SSCIP3077", "72CA1°06D14"}, {"SSCIP3198", "72CA1°06D15"}, {"SSCIP3107", "72CA1°06D19"}, {"SSCIP3117", "72CA1°06D21"},
    {"SSCIP3720", "72CA1°06D16"}, {"SCIP3721", "72CA1°06D17"}, {"SSCIP3218", "72CA1°06D22"}, {"SSCIP3247", "72CA1°06D24"},
    {"SSCIP3258", "72CA1°06D25"}, {"SSCIP3268", "72CA1°06D26"}, {"SSCIP3011", "72CA1°07R01"}, {"SSCIP3031", "72CA1°07R02"},
    {"SSCIP3041", "72CA1°07R03"}, {"SSCIP3021", "72CA1°07R04"}, {"SSCIP3121", "72CA1°07D06"}, {"SSCIP3141", "72CA1°07D07"},
    {"SSCIP31210", "72CA1°07D08"}, {"SSCIP3131", "72CA1°07D09"}, {"SSCIP3061", "72CA1°07D13"}, {"SSCIP3071", "72CA1°07D14"},
    {"SSCIP3191", "72CA1°07D15"}, {"SSCIP3101", "72CA1°07D19"}, {"SSCIP3091", "72CA1°07D21"}, {"SSCIP3820", "72CA1°07D16"},
    {"SCIP3821", "72CA1°07D17"}, {"SSCIP3211", "72CA1°07D22"}, {"SSCIP3241", "72CA1°07D24"}, {"SSCIP3151", "72CA1°07D25"},
    {"SSCIP3261", "72CA1°07D26"}, {"SSCIP3014", "72CA1°08R01"}, {"SSCIP3034", "72CA1°08R02"}, {"SSCIP3044", "72CA1°08R03"},
    {"SSCIP3024", "72CA1°08R04"}, {"SSCIP3124", "72CA1°08D06"}, {"SSCIP3144", "72CA1°08D07"}, {"SSCIP31240", "72CA1°08D08"},
    {"SSCIP3134", "72CA1°08D09"}, {"SSCIP3064", "72CA1°08D13"}, {"SSCIP3074", "72CA1°08D14"}, {"SSCIP3194", "72CA1°08D15"},
    {"SSCIP3104", "72CA1°08D19"}, {"SSCIP3094", "72CA1°08D21"}, {"SSCIP3B20", "72CA1°08D16"}, {"SCIP3B21", "72CA1°08D17"},
    {"SSCIP3214", "72CA1°08D22"}, {"SSCIP3249", "72CA1°08D24"}, {"SSCIP3254", "72CA1°08D25"}, {"SSCIP3264", "72CA1°08D26"},
    {"SSCIP3013", "72CA1°09R01"}, {"SSCIP3033", "72CA1°09R02"}, {"SSCIP3043", "72CA1°09R03"}, {"SSCIP3023", "72CA1°09R04"},
    {"SSCIP3123", "72CA1°09D06"}, {"SSCIP3143", "72CA1°09D07"}, {"SSCIP31230", "72CA1°09D08"}, {"SSCIP3133", "72CA1°09D09"},
    {"SSCI16", "72CA1°09D20A"}, {"SSCIP3063", "72CA1°09D13"}, {"SSCIP3073", "72CA1°09D14"}, {"SSCIP3193", "72CA1°09D15"},
    {"SSCIP3103", "72CA1°09D19"}, {"SSCIP3A20", "72CA1°09D16"}, {"SCIP3A21", "72CA1°09D17"}, {"SSCIP3213", "72CA1°09D22"},
    {"SSCIP3253", "72CA1°09D25"}, {"SSCIP3263", "72CA1°09D26"}, {"SSCIP3015", "72CA1°10R01"}, {"SSCIP3035", "72CA1°10R02"},
    {"SSCIP3045", "72CA1°10R03"}, {"SSCIP3025", "72CA1°10R04"}, {"SSCIP3125", "72CA1°10D06"}, {"SSCIP3145", "72CA1°10D07"},
    {"SSCIP31250", "72CA1°10D08"}, {"SSCIP3135", "72CA1°10D09"}, {"SSCI18", "72CA1°10D20B"}, {"SSCIP3065", "72CA1°10D13"},
    {"SSCIP3075", "72CA1°10D14"}, {"SSCIP3195", "72CA1°10D15"}, {"SSCIP3105", "72CA1°10D19"}, {"SSCIP3C20", "72CA1°10D16"},
    {"SCIP3C21", "72CA1°10D17"}, {"SSCIP3215", "72CA1°10D22"}, {"SSCIP3255", "72CA1°10D25"}, {"SSCIP3265", "72CA1°10D26"},
    {"SSCIP31201", "72CA1°11R01"}, {"SSCIP31202", "72CA1°11R02"}, {"SSCIP31203", "72CA1°11R03"}, {"SSCIP31204", "72CA1°11R04"},
    {"SSCIP31206", "72CA1°11D06"}, {"SSCIP31207", "72CA1°11D07"}, {"SSCIP31208", "72CA1°11D08"}, {"SSCIP31209", "72CA1°11D09"},
    {"SSCI10B", "72CA1°11D11"}, {"SSCIP31213", "72CA1°11D13"}, {"SSCIP31214", "72CA1°11D14"}, {"SSCIP31215", "72CA1°11D15"},
    {"SSCIP31221", "72CA1°11D22"}, {"SSCIP31225", "72CA1°11D26"}, {"SSCIP31012", "72CA1°12D06"}, {"SSCIP3146", "72CA1°12D07"},
    {"SSCIP31112", "72CA1°12D08"}, {"SSCIP3136", "72CA1°12D09"}, {"SSCI17", "72CA1°12D12"}, {"SSCIP3216", "72CA1°12D22"},
};

// One row of EXTRA_COMPTABLE held in memory. Lire fills it by position, so a field added or moved
// here must be added or moved there too. The defaults describe an empty yearly value, which
// RecupererAssocie uses for an address without a LIV row.
struct TValeur {
    QString Code;
    QString Libelle;
    int Mois = 0;
    Currency Montant;
    bool Reprise = false;
};

// A null month, amount or flag becomes 0, zero or false, so the rest of the code handles no nulls
// in them.
TValeur Lire(const TZUBQuery& Requete)
{
    const auto c = [&](const char* Champ) -> const TField& { return Requete.FieldByName(QString::fromLatin1(Champ)); };
    return {c("EC_CODE").AsString(), c("EC_LIB").AsString(), c("EC_MOIS").IsNull() ? 0 : c("EC_MOIS").AsInteger(),
            c("EC_V0").IsNull() ? Currency() : c("EC_V0").AsCurrency(), !c("EC_REPRISE").IsNull() && c("EC_REPRISE").AsBoolean()};
}

// Loads the full result before returning, and the query ends with the function. Callers insert
// into the same table while they go through the list, so the inserts cannot alter what is still to
// be read.
QList<TValeur> LireTout(TZUBDataBase& Base, const QString& Requete)
{
    QList<TValeur> valeurs;
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next())
        valeurs << Lire(*requete);
    return valeurs;
}

class TMajRecup2072_2011 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        FBase = base.get();
        // A single code starting with 72CA21° is enough to leave the whole dossier as it is, fixed
        // pairs included. A dossier where no such code was created passes this test again; the
        // lookup in Inserer then prevents duplicates.
        if (!ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT EC_CODE FROM EXTRA_COMPTABLE WHERE (EC_CODE LIKE \"72CA21°*\")"), true)->Eof())
            return;
        Numeroter(QStringLiteral("(EC_CODE like \"SSCIIA°*03\") OR (EC_CODE like \"SCI_PARTS_US_A°*\") OR (EC_CODE like \"SCI_PARTS_NP_A°*\")"),
                  QStringLiteral("72CA21°"));
        // Numbers start at 01 again here, since the prefix differs. The final S keeps the two
        // groups apart: a code ending in 03S does not match the pattern SSCIIA°*03 used above.
        Numeroter(QStringLiteral("(EC_CODE like \"SSCIIA°*03S\") OR (EC_CODE like \"SCI_PARTS_A°*BA\")"), QStringLiteral("72CA81°"));
        // The value of SCIP2013B, for instance, goes to 72CA1°01R01 with its label, amount and
        // flag. An old code without a yearly row is passed over, and if there are several rows the
        // first one read counts.
        for (const TPaire2072& paire : Codes2072) {
            const QList<TValeur> ancien = LireTout(
                *base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_CODE = %1) AND (EC_MOIS = 0)").arg(ZUBValSQLJet::Texte(QString::fromUtf8(paire.Ancien))));
            if (!ancien.isEmpty())
                Inserer(QString::fromUtf8(paire.Nouveau), ancien.first());
        }
    }

private:
    void Numeroter(const QString& Condition, const QString& Prefixe)
    {
        // The parentheses around %1 are needed: Condition holds ORs, and without them the month
        // and amount tests would apply to its first term alone.
        const QList<TValeur> lignes = LireTout(*FBase, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_MOIS = 0) AND (EC_V0 <> 0) AND (%1)").arg(Condition));
        int numero = 0;
        // New numbers have at least two digits: the first row gives 72CA21°01, the tenth
        // 72CA21°10. The counter moves on even when RecupererAssocie rejects the code, which then
        // leaves a gap.
        for (const TValeur& ligne : lignes)
            RecupererAssocie(ligne.Code, Prefixe + QStringLiteral("%1").arg(++numero, 2, 10, QLatin1Char('0')));
    }

    // Each value of one associate (its two-digit number after "°") moved under the new prefix.
    void RecupererAssocie(const QString& Code, const QString& Prefixe)
    {
        // In SSCIIA°0703 the associate is 07, and 03 is the suffix. A code without the sign, or
        // with something other than two characters forming a number after it, ends the method with
        // nothing written.
        const qsizetype degre = Code.indexOf(u'°');
        const QString nn = degre < 0 ? QString() : Code.mid(degre + 1, 2);
        bool nombre = false;
        nn.toInt(&nombre);
        if (!nombre || nn.size() != 2)
            return;
        // The associate's data is spread over six families of codes under the same number; for 07
        // the patterns run from SSCIIA°07* to SCIATTA°07*, joined by OR.
        QStringList conditions;
        for (const char* motif : {"SSCIIA°", "SSCIRAA°", "SCI_PARTS_US_A°", "SCI_PARTS_NP_A°", "SCI_PARTS_A°", "SCIATTA°"})
            conditions << QStringLiteral("(EC_CODE like %1)").arg(ZUBValSQLJet::Texte(QString::fromUtf8(motif) + nn + u'*'));
        const QList<TValeur> valeurs = LireTout(*FBase, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_MOIS = 0) AND (%1)").arg(conditions.join(QStringLiteral(" OR "))));
        QString numeroVoie, bt, typeVoie;
        // Points into valeurs, which stays unchanged until the address has been built.
        const TValeur* voie = nullptr;
        for (const TValeur& v : valeurs) {
            // Skips the sign and the two digits, then takes up to five characters, the length of
            // SIRET, the longest suffix recognised: SSCIIA°07SIRET gives SIRET.
            const QString suffixe = v.Code.mid(v.Code.indexOf(u'°') + 3, 5).trimmed();
            // One old value may go to two codes, or to none when the suffix is unknown; NUV, BT,
            // TYV and LIV get no code of their own and only feed the address.
            for (const QString& nouveau : NouveauxSuffixes(v.Code, suffixe, Prefixe))
                Inserer(Prefixe + nouveau, v);
            if (suffixe == QLatin1String("NUV"))
                numeroVoie = QString::number(static_cast<qint64>(std::trunc(v.Montant.ToDouble())));
            else if (suffixe == QLatin1String("BT"))
                bt = v.Libelle.trimmed();
            else if (suffixe == QLatin1String("TYV"))
                typeVoie = v.Libelle.trimmed();
            else if (suffixe == QLatin1String("LIV"))
                voie = &v;
        }
        QStringList morceaux;
        // The order here is the order in the address, and empty parts are dropped to avoid double
        // spaces: 12, no BT, RUE and HAUTE give "12 RUE HAUTE".
        for (const QString& m : {numeroVoie, bt, typeVoie, voie ? voie->Libelle.trimmed() : QString()})
            if (!m.isEmpty())
                morceaux << m;
        if (morceaux.isEmpty())
            return;
        // Starting from the LIV row keeps its amount and flag; without one, the address gets month
        // 0, a zero amount and false.
        TValeur adresse = voie ? *voie : TValeur{};
        adresse.Libelle = morceaux.join(u' ');
        Inserer(Prefixe + QStringLiteral("VOIE"), adresse);
        Inserer(Prefixe + QStringLiteral("ADR"), adresse);
    }

    // Returns the suffixes to put after the new prefix. The SCI_PARTS test comes first and looks
    // at the start of the code, whatever its suffix, so SCI_PARTS_A°07BA gives PART01.
    static QStringList NouveauxSuffixes(const QString& Code, const QString& Suffixe, const QString& Prefixe)
    {
        if (Code.startsWith(QLatin1String("SCI_PARTS")) || Suffixe == QLatin1String("03") || Suffixe == QLatin1String("03S"))
            return {QStringLiteral("PART01")};
        if (Suffixe == QLatin1String("NOM"))
            return {Prefixe.startsWith(QLatin1String("72CA21")) ? QStringLiteral("NOM") : QStringLiteral("DEN")};
        if (Suffixe == QLatin1String("TIT"))
            return {QStringLiteral("FJ")};
        static const QStringList memes{"PRE", "MAR", "SIRET", "NAI", "DEP", "COP", "ACQ", "CED"};
        if (memes.contains(Suffixe))
            return {Suffixe};
        if (Suffixe == QLatin1String("CP"))
            return {QStringLiteral("CP"), QStringLiteral("CODP")};
        if (Suffixe == QLatin1String("COM"))
            return {QStringLiteral("COM"), QStringLiteral("COMMUNE")};
        if (Suffixe == QLatin1String("PAY"))
            return {QStringLiteral("PAY"), QStringLiteral("PAYS")};
        return {};
    }

    // Written only when it carries something and the new code has no yearly value yet.
    void Inserer(const QString& Code, const TValeur& V)
    {
        // A row with neither label nor amount would occupy the new code and make Inserer refuse a
        // later value for it.
        if (V.Libelle.isEmpty() && V.Montant == Currency())
            return;
        // Checks month 0 alone, which is enough because the callers pass yearly values: their
        // queries filter on EC_MOIS = 0 and the default of Mois is 0.
        if (!ZUBBdd::CreerRequete(*FBase, QStringLiteral("SELECT EC_CODE FROM EXTRA_COMPTABLE WHERE (EC_CODE = %1) AND (EC_MOIS = 0)").arg(ZUBValSQLJet::Texte(Code)), true)->Eof())
            return;
        ZUBBdd::ExecuterSQL(*FBase, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_LIB, EC_MOIS, EC_REPRISE, EC_V0) VALUES (%1, %2, %3, %4, %5)")
                                        .arg(ZUBValSQLJet::Texte(Code), ZUBValSQLJet::Texte(V.Libelle), QString::number(V.Mois), ZUBValSQLJet::Booleen(V.Reprise),
                                             ZUBValSQL::Monnaie(V.Montant)));
    }

    TZUBDataBase* FBase = nullptr;
};

} // namespace

void EnregistrerMajRecup2072()
{
    EnregistrerEtape<TMajRecup2072_2011>(QStringLiteral("TMajRecup2072_2011"));
}
