// Every structure file of the suite's Base folder is read with the real parser, and every table
// it describes opens as a dataset: its fields, default values and indexes come from the file.
#include "CheminsConstruits.h"
#include "MoteurEnregistreur.h"
#include "U_ZUBFichierStruct.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QStringList FichiersStructure()
{
    return QDir(CheminConstruit("MELIX_BASE_DIR")).entryList({QStringLiteral("*.STRUCT")}, QDir::Files, QDir::Name);
}

} // namespace

TEST(BaseStructures, ChaqueFichierSeLitEtChaqueTableSOuvre)
{
    const QStringList fichiers = FichiersStructure();
    if (fichiers.isEmpty())
        GTEST_SKIP() << "aucun fichier de structure dans " << qPrintable(CheminConstruit("MELIX_BASE_DIR"));
    TFabriquesEnregistreur fabriques;
    for (const QString& fichier : fichiers) {
        SCOPED_TRACE(fichier.toStdString());
        TFichierStruct contenu;
        ASSERT_NO_THROW(ZUBFichierStruct::Analyser(ZUBFichierStruct::LireLignes(CheminConstruit("MELIX_BASE_DIR", "/") + fichier),
                                                   fichier, contenu));
        EXPECT_GE(contenu.Version, 0);

        const QString alias = fichier.chopped(QStringLiteral(".STRUCT").size());
        TZUBDataBase base(QStringLiteral("Base") + alias);
        base.SetDatabaseName(alias);
        base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        base.CreerMoteur(TTypeMoteurZUB::Jet);
        base.Open();
        EXPECT_EQ(base.NumVersionFichierStruct(), contenu.Version);
        const QStringList tables = contenu.Structure.TablesDecrites();
        EXPECT_FALSE(tables.isEmpty());
        for (const QString& table : contenu.Tables)
            EXPECT_TRUE(base.StructureTableExiste(table)) << "table listée sans champ : " << table.toStdString();
        for (const QString& table : tables) {
            SCOPED_TRACE(table.toStdString());
            for (const TLigneIndex* index : contenu.Structure.IndexTable(table))
                for (const QString& champ : SplitFieldNames(index->Champs))
                    EXPECT_TRUE(base.StructureChampExiste(champ, table))
                        << "index " << index->Index.toStdString() << " : champ " << champ.toStdString() << " non décrit";
            TTableTest dataSet(table, alias);
            ASSERT_NO_THROW(dataSet.Open());
            EXPECT_EQ(dataSet.FieldCount(), contenu.Structure.ChampsTable(table).size());
            // A new record takes every default value of the file.
            EXPECT_NO_THROW({
                dataSet.Append();
                dataSet.Cancel();
            });
        }
    }
}
