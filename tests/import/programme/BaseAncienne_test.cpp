// The README's example imported unattended into a firm whose DUPONT accounting base was set back
// to the oldest version the delivered script starts from: the program upgrades it on opening.
#include "ProcessusImport.h"

#include "U_StructureDAO.h"

#include <QDate>
#include <QDir>

namespace {

const QStringList DossiersCabinet{QStringLiteral("DUPONT:SARL DUPONT"), QStringLiteral("MARTIN:MARTIN et fils"),
                                  QStringLiteral("DURAND:Boulangerie DURAND")};

// DUPONT's accounting base set back to the oldest version, and the README's example written into
// the firm with its dates moved into the dossiers' current exercise (as scripts/importer-exemple
// does). Returns the entry file.
QString PreparerCabinetAncien(const TCabinetProcessus& Cabinet)
{
    {
        // What the script's sections since the oldest version add, taken away again.
        TStructureDAO ancienne(Cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB")));
        ancienne.ExecuteBloc({QStringLiteral("DROP TABLE NOTES_COMPTE"), QStringLiteral("DROP TABLE NOTES_CAL_COMPTE"),
                              QStringLiteral("ALTER TABLE UTILISATEUR DROP COLUMN UTI_COL_CODE"),
                              QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (451)")});
    }
    QFile exemple(QStringLiteral(MELIX_EXEMPLES "/ecritures-multi-dossiers.txt"));
    EXPECT_TRUE(exemple.open(QIODevice::ReadOnly));
    QByteArray contenu = exemple.readAll();
    contenu.replace("/2026;", QStringLiteral("/%1;").arg(QDate::currentDate().year()).toLatin1());
    const QString entrees = Cabinet.Chemin(QStringLiteral("ecritures-multi-dossiers.txt"));
    QFile copie(entrees);
    EXPECT_TRUE(copie.open(QIODevice::WriteOnly));
    copie.write(contenu);
    return entrees;
}

TEST(BaseAncienne, LExempleSImporteDansUneBaseALaVersionLaPlusAncienne)
{
    TCabinetProcessus cabinet(DossiersCabinet);
    const QString fichier = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB"));
    const QString entrees = PreparerCabinetAncien(cabinet);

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

// The upgrade killed (SIGKILL, nothing rolled back) at a write inside its first section, then the
// same import again: the section is put back and run once, the base ends at the current version
// with the rows of a run that was never killed.
TEST(BaseAncienne, UneMiseAJourTueeDansUneSectionEstRepriseUneSeuleFois)
{
    TCabinetProcessus propre(DossiersCabinet);
    const QString entreesPropres = PreparerCabinetAncien(propre);
    const TExecution complete = propre.ImporterAvec(
        entreesPropres, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), propre.Chemin(QStringLiteral("trace"))}}));
    ASSERT_EQ(complete.Code, 0) << complete.Erreurs.toStdString();
    const QList<long> ecritures = TTraceEcritures(propre.Chemin(QStringLiteral("trace"))).Ecritures(QStringLiteral("1DUPONT/D_COMPTA"));
    ASSERT_GE(ecritures.size(), 2);

    TCabinetProcessus cabinet(DossiersCabinet);
    const QString entrees = PreparerCabinetAncien(cabinet);
    const QString dossier = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT"));
    const TExecution tuee = cabinet.ImporterAvec(
        entrees, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(ecritures[1])}}));
    ASSERT_TRUE(tuee.Tue) << "code " << tuee.Code;
    // Killed inside the section: its copy is still there and its version not written.
    EXPECT_EQ(QDir(dossier).entryList({QStringLiteral("D_COMPTA.savsection*")}, QDir::Files),
              QStringList{QStringLiteral("D_COMPTA.savsection452")});

    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(dossier).entryList({QStringLiteral("D_COMPTA.savsection*")}, QDir::Files).isEmpty());
    auto base = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    auto attendue = propre.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringList{QStringLiteral("453")});
    for (const char* requete : {"SELECT COUNT(*) FROM NOTES_COMPTE", "SELECT COUNT(*) FROM NOTES_CAL_COMPTE",
                                "SELECT COUNT(*) FROM ECRITURE", "SELECT COUNT(*) FROM UTILISATEUR"})
        EXPECT_EQ(Lignes(*base, QString::fromLatin1(requete)), Lignes(*attendue, QString::fromLatin1(requete))) << requete;
}

} // namespace
