// The accounting cascades by alias reach the fixed-assets database of the open dossier: an asset
// goes with its manual depreciation rows and its disposals, and the whole tree can be emptied.
#include "CheminsConstruits.h"
#include "DossierCompta.h"

#include "U_ZUBRelationsCompta.h"

namespace {

class TDossierImmo : public TDonneesDossier {
public:
    explicit TDossierImmo(TZUBDataBase& Immo) : FImmo(Immo) {}
    TZUBDataBase* DatabaseD_COMPTA() const override { return nullptr; }
    TZUBDataBase* DatabaseD_IMMO() const override { return &FImmo; }

private:
    TZUBDataBase& FImmo;
};

class Immo : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        const QString chemin = FDossier.filePath(QStringLiteral("D_IMMO.MDB"));
        ASSERT_TRUE(Jet::CreerFichier(chemin));
        Base = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseD_IMMO"));
        Base->SetDatabaseName(QStringLiteral("DB_D_IMMO"));
        Base->SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        Base->SetNomFichierStruct(QStringLiteral("DB_D_IMMO.STRUCT"));
        Base->CreerMoteur(TTypeMoteurZUB::Jet, chemin);
        Base->Open();
        const TIntegritesD_IMMO& arbres = CreerIntegrites<TIntegritesD_IMMO>(*Base);
        for (const QString& nom : arbres.ListeTablesIntegrite()) {
            TZUBTable table;
            table.SetDatabaseName(Base->DatabaseName());
            table.SetTableName(nom);
            Base->CreerChampsPersistantsTable(table);
            Base->AjouterIndex(table, QString(), true);
            table.CreateTable();
        }
        DefinirDonneesDossier(std::make_unique<TDossierImmo>(*Base));
        for (const char* numero : {"A1", "A2"}) {
            const QString im = QString::fromLatin1(numero);
            Sql(QStringLiteral("INSERT INTO IMMOBILISATIONS (IM_NUM, IM_LIB) VALUES ('%1', 'Bien')").arg(im));
            for (const char* table : {"IMMO_MANUELLES_FIS", "IMMO_MANUELLES", "CESSION", "ARCHIVAGE_IMMO"})
                Sql(QStringLiteral("INSERT INTO %1 (IM_NUM) VALUES ('%2')").arg(QString::fromLatin1(table), im));
        }
    }

    void TearDown() override { DefinirDonneesDossier(nullptr); }

    void Sql(const QString& Requete) { ZUBBdd::ExecuterSQL(*Base, Requete); }

    int Compter(const QString& Table)
    {
        return ZUBBdd::CreerRequete(*Base, QStringLiteral("SELECT COUNT(*) FROM ") + Table, true)->Fields(0).AsInteger();
    }

    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Base;
};

TEST_F(Immo, UnBienPartAvecSesDependantsPuisLArbreSeVide)
{
    ZUBRelationsCompta::SuppressionEnCascade(QStringLiteral("DB_D_IMMO"), QStringLiteral("IMMOBILISATIONS"), {QStringLiteral("A1")});
    for (const char* table : {"IMMOBILISATIONS", "IMMO_MANUELLES_FIS", "IMMO_MANUELLES", "CESSION", "ARCHIVAGE_IMMO"})
        EXPECT_EQ(Compter(QString::fromLatin1(table)), 1) << table;

    ZUBRelationsCompta::ToutSupprimer(QStringLiteral("DB_D_IMMO"), QStringLiteral("IMMOBILISATIONS"));
    for (const char* table : {"IMMOBILISATIONS", "IMMO_MANUELLES_FIS", "IMMO_MANUELLES", "CESSION", "ARCHIVAGE_IMMO"})
        EXPECT_EQ(Compter(QString::fromLatin1(table)), 0) << table;
    EXPECT_FALSE(Base->Moteur()->BlocTransactionnelActif());
}

} // namespace
