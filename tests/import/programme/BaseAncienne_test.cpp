// The README's example imported unattended into a firm whose DUPONT accounting base was set back
// to the oldest version the delivered script starts from: the program upgrades it on opening.
#include "ProcessusImport.h"

#include "U_StructureDAO.h"

#include <QDate>

namespace {

TEST(BaseAncienne, LExempleSImporteDansUneBaseALaVersionLaPlusAncienne)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT:SARL DUPONT"), QStringLiteral("MARTIN:MARTIN et fils"),
                               QStringLiteral("DURAND:Boulangerie DURAND")});
    const QString fichier = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB"));
    {
        // What the script's sections since the oldest version add, taken away again.
        TStructureDAO ancienne(fichier);
        ancienne.ExecuteBloc({QStringLiteral("DROP TABLE NOTES_COMPTE"), QStringLiteral("DROP TABLE NOTES_CAL_COMPTE"),
                              QStringLiteral("ALTER TABLE UTILISATEUR DROP COLUMN UTI_COL_CODE"),
                              QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (451)")});
    }
    // The example's dates moved into the dossiers' current exercise, as scripts/importer-exemple does.
    QFile exemple(QStringLiteral(MELIX_EXEMPLES "/ecritures-multi-dossiers.txt"));
    ASSERT_TRUE(exemple.open(QIODevice::ReadOnly));
    QByteArray contenu = exemple.readAll();
    contenu.replace("/2026;", QStringLiteral("/%1;").arg(QDate::currentDate().year()).toLatin1());
    const QString entrees = cabinet.Chemin(QStringLiteral("ecritures-multi-dossiers.txt"));
    QFile copie(entrees);
    ASSERT_TRUE(copie.open(QIODevice::WriteOnly));
    copie.write(contenu);
    copie.close();

    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    auto base = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringList{QStringLiteral("453")});
    EXPECT_FALSE(Lignes(*base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE")).isEmpty());
    base->Close();
    TStructureDAO courante(fichier);
    EXPECT_NE(courante.IndiceTable(QStringLiteral("NOTES_COMPTE")), -1);
    EXPECT_NE(courante.IndiceChamp(QStringLiteral("UTILISATEUR"), QStringLiteral("UTI_COL_CODE")), -1);
}

} // namespace
