// One dossier's share of a firm's file imported on files at the size where it stopped: two years
// of purchases, sales and bank, each month's journal one long run of invoices under their own
// references, with their due dates. Past some 100 000 lines the base is large enough for the
// entries of one month's journal to change, between them, more than the savepoints' journal keeps
// in memory; it then goes on in a file, where a chunk SQLite's file layer could not write whole
// was told as a full disk, at the same line at every rerun.

#include "EntreesCabinet.h"
#include "ProcessusImport.h"

#include <QDate>

#include <gtest/gtest.h>

TEST(GrandDossier, LesDeuxAnsDUnDossierSurFichiersSImportentEntiers)
{
    const QString dossier = QStringLiteral("DUPONT");
    TCabinetProcessus cabinet({dossier});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const int lignes = 150000;
    GenererEntreesCabinet(entrees, lignes, dossier, QDate::currentDate().year());
    const TExecution execution = cabinet.Importer(entrees);
    ASSERT_EQ(execution.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(Lignes(*cabinet.BaseDossier(dossier), QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")),
              QStringList{QString::number(lignes)});
}
