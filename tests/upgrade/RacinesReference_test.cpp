// The reference chart roots of the firm commons: agricultural roots relabelled, removed and
// added, and the roots of every chart but BIC copied into the new chart's table.
#include "CommunMiseAJour.h"

namespace {

class RacinesReference : public CommunMiseAJour {
protected:
    void SetUp() override
    {
        CommunMiseAJour::SetUp();
        Sql(QStringLiteral("DELETE * FROM RACINE_REFERENCE"));
        Sql(QStringLiteral("DELETE * FROM RACINE_REFERENCE_NPC"));
    }

    void Ajouter(const char* Table, const char* Plan, const char* Rac, const char* Lib)
    {
        Sql(QStringLiteral("INSERT INTO %1 (PR_CODE, RR_RAC, RR_LIB) VALUES (\"%2\", \"%3\", \"%4\")")
                .arg(QString::fromLatin1(Table), QString::fromLatin1(Plan), QString::fromLatin1(Rac), QString::fromUtf8(Lib)));
    }
};

TEST_F(RacinesReference, LesRacinesAgricolesSontRefaitesEtCopieesPourLeNouveauPlan)
{
    Ajouter("RACINE_REFERENCE", "AGR", "37", "Produits");
    Ajouter("RACINE_REFERENCE", "AGR", "35", "Libellé du cabinet");
    Ajouter("RACINE_REFERENCE", "BIC", "37", "Produits");
    Ajouter("RACINE_REFERENCE", "AGR", "207", "Fonds");
    Ajouter("RACINE_REFERENCE", "AGR", "708", "Produits activités annexex");
    Ajouter("RACINE_REFERENCE", "BNC", "706", "Honoraires");
    Ajouter("RACINE_REFERENCE_NPC", "AGR", "708", "Déjà copiée");
    MettreAJour({QStringLiteral("EXE=TMajRacineRefAGR"), QStringLiteral("EXE=TMajRacineReferenceNPC")});

    const auto libelle = [&](const char* Table, const char* Plan, const char* Rac) {
        return Lignes(QStringLiteral("SELECT RR_LIB FROM %1 WHERE PR_CODE = \"%2\" AND RR_RAC = \"%3\"")
                          .arg(QString::fromLatin1(Table), QString::fromLatin1(Plan), QString::fromLatin1(Rac)))
            .join(u',');
    };
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "37"), QStringLiteral("Stocks de marchandises"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "35"), QStringLiteral("Libellé du cabinet"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "BIC", "37"), QStringLiteral("Produits"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "708"), QStringLiteral("Produits activités annexes"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "207"), QString());
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "2071"), QStringLiteral("Fonds agricole résiduel"));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM RACINE_REFERENCE WHERE PR_CODE = \"AGR\"")), QStringList{QStringLiteral("37")});
    // Every non-BIC root once, the one already there kept as it was.
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM RACINE_REFERENCE_NPC")), QStringList{QStringLiteral("38")});
    EXPECT_EQ(libelle("RACINE_REFERENCE_NPC", "AGR", "708"), QStringLiteral("Déjà copiée"));
    EXPECT_EQ(libelle("RACINE_REFERENCE_NPC", "BNC", "706"), QStringLiteral("Honoraires"));
    EXPECT_EQ(libelle("RACINE_REFERENCE_NPC", "BIC", "37"), QString());
}

} // namespace
