// The reference chart roots of the firm commons: agricultural roots relabelled, removed and
// added, and the roots of every chart but BIC copied into the new chart's table.
#include "ContexteCabinet.h"

#include "U_ZUBQuery.h"

namespace {

class RacinesReference : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        const QString base = Racine.filePath(QStringLiteral("Base"));
        QDir().mkpath(base);
        for (const char* fichier : {"DB_C_COMMUN.STRUCT", "donnees.ver"})
            ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QString::fromLatin1(fichier)), QDir(base).filePath(QString::fromLatin1(fichier))));
        QFile script(QDir(base).filePath(QStringLiteral("DB_C_COMMUN.ver")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("C_COMMUN=999\r\n#");
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/REPBASE=") + base});
        Communs = &Base(QStringLiteral("DB_C_COMMUN"));
        InitBDD(Communs, Fichier(), false);
        const int version = NumVersionBase(QStringLiteral("DB_C_COMMUN"), QString());
        script.write(QStringLiteral("%1\r\nEXE=TMajRacineRefAGR\r\nEXE=TMajRacineReferenceNPC\r\n").arg(version + 1).toLatin1());
        script.close();
        Sql(QStringLiteral("DELETE * FROM RACINE_REFERENCE"));
        Sql(QStringLiteral("DELETE * FROM RACINE_REFERENCE_NPC"));
    }

    QString Fichier() const { return QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")); }
    void Sql(const QString& Requete) { ZUBBdd::ExecuterSQL(*Communs, Requete); }
    void Ajouter(const char* Table, const char* Plan, const char* Rac, const char* Lib)
    {
        Sql(QStringLiteral("INSERT INTO %1 (PR_CODE, RR_RAC, RR_LIB) VALUES (\"%2\", \"%3\", \"%4\")")
                .arg(QString::fromLatin1(Table), QString::fromLatin1(Plan), QString::fromLatin1(Rac), QString::fromUtf8(Lib)));
    }
    QStringList Lignes(const QString& Requete)
    {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(*Communs, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next())
            lignes << requete->Fields(0).AsString();
        return lignes;
    }

    TZUBDataBase* Communs = nullptr;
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
    Communs->Close();
    InitBDDAvecMiseAJour(Communs, Fichier());
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();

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
