// A dossier's accounting file made before the connected users recorded their collaborator gets
// the column from its upgrade script when it opens.
#include "CabinetTest.h"
#include "CheminsConstruits.h"
#include "JetConnexion.h"
#include "U_ModelesBases.h"
#include "U_UtilsGestion_InitBDD.h"

#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

TEST(MiseAJourUtilisateurs, UneBaseAnterieureRecoitLaColonneDuCollaborateur)
{
    TCabinetTest t;
    QTemporaryDir dossier;
    const QDir base(dossier.filePath(QStringLiteral("Base")));
    ASSERT_TRUE(QDir().mkpath(base.path()));
    for (const QFileInfo& fichier : QDir(CheminConstruit("MELIX_REPBASE")).entryInfoList(
             {QStringLiteral("*.STRUCT"), QStringLiteral("*.ver"), QStringLiteral("*.ini")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(fichier.filePath(), base.filePath(fichier.fileName())));

    // The structure as it was one version before.
    const QString structure = base.filePath(QStringLiteral("DB_D_COMPTA.STRUCT"));
    QFile fichier(structure);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray actuelle = fichier.readAll();
    fichier.close();
    QByteArray ancienne = actuelle;
    ancienne.replace("#STRUCTURE VERSION: 458", "#STRUCTURE VERSION: 452");
    // The recipients' notes came at 455.
    QList<QByteArray> lignes = ancienne.split('\n');
    lignes.removeIf([](const QByteArray& Ligne) { return Ligne.startsWith("DESTINATAIRE_NOTE"); });
    ancienne = lignes.join('\n');
    ancienne.replace("UTILISATEUR;UTI_COL_CODE;VARCHAR;10;O;N;\"\"\r\n", "");
    ancienne.replace("ECRITURE;ECR_IMPORT;INTEGER;0;N;N;0\r\n", "");
    ancienne.replace("HISTO_ECRITURE;HE_IMPORT;INTEGER;0;N;N;0\r\n", "");
    ancienne.replace("LIGNE_ECRITURE;LE_IMPORT;VARCHAR;32;O;N;\"\"\r\n", "");
    ancienne.replace("LIGNE_ECRITURE;LE_PIECE_JOUR;D;LE_PIECE;A;LE_JOUR;A\r\n", "");
    ancienne.replace("LIGNE_ECRITURE;LE_IMPORT;D;LE_IMPORT;A\r\n", "");
    ancienne.replace("LIGNE_ECRITURE;LE_LET_PARTIEL;D;LE_LET_PARTIEL;A\r\n", "");
    ASSERT_NE(ancienne, actuelle);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(ancienne);
    fichier.close();
    const QString compta = dossier.filePath(QStringLiteral("D_COMPTA.MDB"));
    CreerBaseVide(compta, base.path(), QStringLiteral("DB_D_COMPTA.STRUCT"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(actuelle);
    fichier.close();

    ZUBParametre::Initialiser({QStringLiteral("/REPBASE=") + base.path(), QStringLiteral("/MAJ_AUTONOME")});
    TZUBDataBase dossierCompta(QStringLiteral("DatabaseD_COMPTA"));
    dossierCompta.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    InitBDD(&dossierCompta, compta, true, QString(), QStringLiteral("1"), QStringLiteral("DUPONT"));
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 458);
    EXPECT_NO_THROW(ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_COL_CODE) VALUES (\"P@u\", \"JEAN\")")));
    // The entries of an import run carry its number from then on.
    EXPECT_NO_THROW(ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("UPDATE ECRITURE SET ECR_IMPORT = 7")));
    EXPECT_NO_THROW(ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("UPDATE HISTO_ECRITURE SET HE_IMPORT = 7")));
    // Each imported line carries the identity of its record.
    EXPECT_NO_THROW(ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_IMPORT = \"0123\"")));
    dossierCompta.Close();
    // The import reads a dossier's lines by that identity through its index.
    JetConnexion fichierCompta;
    ASSERT_TRUE(fichierCompta.Ouvrir(compta));
    const QList<JetIndex> index = fichierCompta.ListeIndex(QStringLiteral("LIGNE_ECRITURE"));
    EXPECT_TRUE(std::any_of(index.begin(), index.end(), [](const JetIndex& Index) {
        return Index.Nom == QStringLiteral("LE_IMPORT") && Index.Colonnes == QStringList{QStringLiteral("LE_IMPORT")};
    }));
}
