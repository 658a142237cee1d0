// A firm made by the firm maker in a folder whose name holds accents and a blank, or a "ÿ", as French
// users name theirs: every program of the build opens it (its configuration file is read as it was
// written, a password with a "ÿ" taken as typed), the import takes an entries file and a log
// whatever their names' characters and length, and the switches the firm maker prints paste whole
// into a shell.
#include "ParametresImprimes.h"
#include "Programmes.h"

#include <QDate>
#include <QFile>

namespace {

struct TCasDossier {
    const char* Cabinet;
    const char* MotDePasse;
    // Where the entries file and the log are, in the firm's folder.
    QString Entrees;
};

void PrintTo(const TCasDossier& Cas, std::ostream* Flux)
{
    *Flux << Cas.Cabinet;
}

class DossierAccentue : public ::testing::TestWithParam<TCasDossier> {};

// Three folder names of 200 characters: paths of more than 600.
const QString DossierLong = QStringList{QString(200, u'x'), QString(200, u'y'), QString(200, u'z')}.join(u'/');

INSTANTIATE_TEST_SUITE_P(Noms, DossierAccentue,
                         ::testing::Values(TCasDossier{"Société é/à", "admin", QStringLiteral("écritures")},
                                           TCasDossier{"L'Haÿ-les-Roses", "aÿ b", DossierLong}));

TEST_P(DossierAccentue, ChaqueProgrammeOuvreLeCabinet)
{
    TDossierProgrammes d;
    const QString cabinet = d.Chemin(QString::fromUtf8(GetParam().Cabinet));
    const QString motDePasse = QString::fromUtf8(GetParam().MotDePasse);
    const TSortie creation = d.Lancer("MELIX_CREER_CABINET", {QStringLiteral("--dossier"), QStringLiteral("DUPONT:SARL DUPONT"),
                                                              QStringLiteral("--collaborateur"), QStringLiteral("ADMIN:") + motDePasse, cabinet});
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
    const QStringList admin = parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=") + motDePasse};
    {
        SCOPED_TRACE("import");
        const QString annee = QString::number(QDate::currentDate().year());
        const QDir dossier(QDir(cabinet).filePath(GetParam().Entrees));
        ASSERT_TRUE(dossier.mkpath(QStringLiteral(".")));
        const QString entrees = dossier.filePath(QStringLiteral("écritures de mars ÿ.txt"));
        const QString log = dossier.filePath(QStringLiteral("journal ÿ.log"));
        QFile fichier(entrees);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(QStringLiteral("DUPONT;OD;15/03/%1;P1;601000;Achat;Fournitures;10,00;;;\r\n"
                                     "DUPONT;OD;15/03/%1;P1;401000;Achat;Fournitures;;10,00;;\r\n")
                          .arg(annee)
                          .toUtf8());
        fichier.close();
        const TSortie import =
            d.Lancer("MELIX_PROGRAMME_IMPORT", QStringList{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + log}
                                                   + admin);
        EXPECT_EQ(import.Code, 0) << import.Erreurs.toStdString();
        EXPECT_FALSE(QFile::exists(entrees));
        // The log is the one named, nothing else beside the entries set aside.
        EXPECT_EQ(dossier.entryList(QDir::Files, QDir::Name),
                  QStringList({QStringLiteral("journal ÿ.log"), QStringLiteral("écritures de mars ÿ.SAV")}));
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
