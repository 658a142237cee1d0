// A firm made by the firm maker in a folder whose name holds accents and a blank, as French users
// name theirs: every program of the build opens it (its configuration file is read as it was
// written), and the switches the firm maker prints paste whole into a shell.
#include "ParametresImprimes.h"
#include "Programmes.h"

#include <QDate>
#include <QFile>

namespace {

TEST(DossierAccentue, ChaqueProgrammeOuvreLeCabinet)
{
    TDossierProgrammes d;
    const QString cabinet = d.Chemin(QStringLiteral("Société é/à"));
    const TSortie creation =
        d.Lancer("MELIX_CREER_CABINET", {QStringLiteral("--dossier"), QStringLiteral("DUPONT:SARL DUPONT"), cabinet});
    ASSERT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
    const QStringList parametres = ParametresImprimes(creation.Sortie);
    ASSERT_EQ(parametres.value(0), QStringLiteral("/FICHIERCONFIG=") + QDir(cabinet).canonicalPath() + QStringLiteral("/melix.cfg"))
        << creation.Sortie.toStdString();
    {
        SCOPED_TRACE("la ligne des paramètres collée dans un shell");
        const QString ligne = creation.Sortie.section(QStringLiteral("Paramètres du programme : "), 1).section(u'\n', 0, 0);
        QProcess shell;
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + ligne});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), parametres);
    }
    const QStringList admin = parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    {
        SCOPED_TRACE("import");
        const QString annee = QString::number(QDate::currentDate().year());
        const QString entrees = QDir(cabinet).filePath(QStringLiteral("écritures de mars.txt"));
        QFile fichier(entrees);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(QStringLiteral("DUPONT;OD;15/03/%1;P1;601000;Achat;Fournitures;10,00;;;\r\n"
                                     "DUPONT;OD;15/03/%1;P1;401000;Achat;Fournitures;;10,00;;\r\n")
                          .arg(annee)
                          .toUtf8());
        fichier.close();
        const TSortie import = d.Lancer("MELIX_PROGRAMME_IMPORT", QStringList{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"),
                                                                              QStringLiteral("/FICHIER_LOG=") + d.Chemin(QStringLiteral("import.log"))}
                                                                      + admin);
        EXPECT_EQ(import.Code, 0) << import.Erreurs.toStdString();
        EXPECT_FALSE(QFile::exists(entrees));
    }
    {
        SCOPED_TRACE("génération d'état");
        const TSortie etat = d.Lancer("MELIX_GENERER_ETAT", admin + QStringList{QStringLiteral("/DOSSIER=DUPONT"), QStringLiteral("/ETAT=SIG")});
        EXPECT_EQ(etat.Code, 0) << etat.Erreurs.toStdString();
        EXPECT_TRUE(etat.Sortie.startsWith(QStringLiteral("Code;Libellé;N"))) << etat.Sortie.toStdString();
    }
    {
        SCOPED_TRACE("livraison de paie");
        const TSortie paie = d.Lancer("MELIX_MAJ_PAIE", QStringList{QStringLiteral("--version"), QStringLiteral("90"), QStringLiteral("--libelle"),
                                                                    QStringLiteral("Livraison 90"),
                                                                    CheminConstruit("MELIX_TEST_DATA", "/paie/livraison.mlx")}
                                                            + admin);
        EXPECT_EQ(paie.Code, 0) << paie.Erreurs.toStdString();
    }
    {
        SCOPED_TRACE("dossier Base");
        const QString base = QDir(cabinet).filePath(QStringLiteral("Base livrée"));
        const TSortie generation = d.Lancer("MELIX_GENERER_BASE", {CheminConstruit("MELIX_BASE_DIR"), base});
        EXPECT_EQ(generation.Code, 0) << generation.Erreurs.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(base).filePath(QStringLiteral("C_COMMUN.MDB"))));
    }
}

} // namespace
