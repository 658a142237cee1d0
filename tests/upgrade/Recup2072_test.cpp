// The property-company values of the former 2072 moved to the codes of 2011, once.
#include "DossierMiseAJour.h"

namespace {

using Recup2072 = DossierMiseAJour;

TEST_F(Recup2072, AssociesEtCodesFixesPassentAuxCodes2011)
{
    const auto valeur = [&](const QString& Code, const QString& Libelle, const QString& Montant) {
        Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES (\"%1\", 0, \"%2\", %3)").arg(Code, Libelle, Montant));
    };
    // Associate 07 of the former form: its shares, name, postcode and the parts of its address.
    valeur(QStringLiteral("SSCIIA°0703"), QString(), QStringLiteral("50"));
    valeur(QStringLiteral("SSCIIA°07NOM"), QStringLiteral("Durand"), QStringLiteral("0"));
    valeur(QStringLiteral("SSCIIA°07CP"), QStringLiteral("75001"), QStringLiteral("0"));
    valeur(QStringLiteral("SSCIIA°07NUV"), QString(), QStringLiteral("12"));
    valeur(QStringLiteral("SSCIIA°07TYV"), QStringLiteral("rue"), QStringLiteral("0"));
    valeur(QStringLiteral("SSCIIA°07LIV"), QStringLiteral(" de la Paix "), QStringLiteral("0"));
    valeur(QStringLiteral("SSCIIA°07XYZ"), QStringLiteral("ignoré"), QStringLiteral("0"));
    valeur(QStringLiteral("SCIP2013B"), QStringLiteral("Loyers"), QStringLiteral("1200"));
    valeur(QStringLiteral("SCIP2033B"), QString(), QStringLiteral("0"));

    MettreAJour({QStringLiteral("EXE=TMajRecup2072_2011"), QStringLiteral("EXE=TMajRecup2072_2011")});

    EXPECT_EQ(Lignes(QStringLiteral("SELECT EC_CODE, EC_LIB, EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE LIKE \"72CA*\" ORDER BY EC_CODE")),
              (QStringList{QStringLiteral("72CA1°01R01|Loyers|1200"), QStringLiteral("72CA21°01ADR|12 rue de la Paix|0"),
                           QStringLiteral("72CA21°01CODP|75001|0"), QStringLiteral("72CA21°01CP|75001|0"), QStringLiteral("72CA21°01NOM|Durand|0"),
                           QStringLiteral("72CA21°01PART01||50"), QStringLiteral("72CA21°01VOIE|12 rue de la Paix|0")}));
}

} // namespace
