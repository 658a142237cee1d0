// The state a clean import leaves in a dossier, which the tests of stops compare their reruns with,
// is the same through both generator pairs, on two firms made apart: the comparison depends neither
// on the codes given to the rows nor on the order of their writing.
#include "ProcessusImport.h"

namespace {

const QStringList DossiersPropres = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};

QMap<QString, TEtatDossier> ImportPropre(bool GenerationLocale)
{
    TCabinetProcessus cabinet(DossiersPropres);
    if (GenerationLocale) {
        cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
        cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    }
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(DossiersPropres, 1, 6));
    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    return EtatsDossiers(cabinet, DossiersPropres);
}

TEST(ImportPropre, LesDeuxGenerationsLaissentLeMemeEtat)
{
    const QMap<QString, TEtatDossier> parLaBase = ImportPropre(false);
    for (const QString& dossier : DossiersPropres) {
        EXPECT_EQ(parLaBase[dossier].Ecritures, 6) << dossier.toStdString();
        EXPECT_EQ(parLaBase[dossier].Lignes.size(), 18) << dossier.toStdString();
        EXPECT_EQ(parLaBase[dossier].Balance.size(), 3) << dossier.toStdString();
    }
    EXPECT_EQ(ImportPropre(true), parLaBase);
}

} // namespace
