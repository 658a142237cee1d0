// The numbered temporary databases of one Windows user: each program holds its number with a
// lock, a file held elsewhere is never reused, and all ten held is a clear error, as is a folder
// where they cannot be created.
#include "AideProcessus.h"
#include "EGestion.h"
#include "U_BaseTemporaire.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

const QString Modele = QStringLiteral("TEMP(%1_%2).DB");

QByteArray Lire(const QString& Chemin)
{
    QFile f(Chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Ecrire(const QString& Chemin, const QByteArray& Octets)
{
    QFile f(Chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Octets) == Octets.size();
}

} // namespace

TEST(BaseTemporaire, DixNumerosPuisUneErreurClaire)
{
    QTemporaryDir dossier;
    std::array<TBaseTemporaire, TBaseTemporaire::NombreFichiers> bases;
    for (int i = 0; i < TBaseTemporaire::NombreFichiers; ++i)
        EXPECT_EQ(bases[i].Prendre(dossier.path(), Modele, QStringLiteral("JEAN")),
                  dossier.filePath(QStringLiteral("TEMP(JEAN_%1).DB").arg(i)));
    TBaseTemporaire onzieme;
    try {
        onzieme.Prendre(dossier.path(), Modele, QStringLiteral("JEAN"));
        FAIL() << "un onzième programme a reçu une base temporaire";
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("sont toutes utilisées"))) << e.Message().toStdString();
    }
    // A number let go is taken again; the other user has his own ten.
    bases[4].Liberer(false);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("TEMP(JEAN_4).DB"))));
    EXPECT_EQ(onzieme.Prendre(dossier.path(), Modele, QStringLiteral("JEAN")),
              dossier.filePath(QStringLiteral("TEMP(JEAN_4).DB")));
    TBaseTemporaire autre;
    EXPECT_EQ(autre.Prendre(dossier.path(), Modele, QStringLiteral("PAUL")),
              dossier.filePath(QStringLiteral("TEMP(PAUL_0).DB")));
}

// A folder where no file can be opened is named as the cause, not other programs: here one that
// does not exist, which even root cannot write into.
TEST(BaseTemporaire, UnDossierOuRienNePeutEtreCreeEstNomme)
{
    QTemporaryDir racine;
    const QString dossier = racine.filePath(QStringLiteral("absent"));
    TBaseTemporaire base;
    try {
        base.Prendre(dossier, Modele, QStringLiteral("JEAN"));
        FAIL() << "une base temporaire a été prise dans un dossier absent";
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Le répertoire temporaire \"%1\" n'est pas accessible en écriture")
                                               .arg(dossier)))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(base.Pris());
}

TEST(BaseTemporaire, UnFichierLaisseParUnProgrammeTermineEstRemplace)
{
    QTemporaryDir dossier;
    const QString source = dossier.filePath(QStringLiteral("TEMP.DB"));
    ASSERT_TRUE(Ecrire(source, "modele"));
    const QString reste = dossier.filePath(QStringLiteral("TEMP(JEAN_0).DB"));
    ASSERT_TRUE(Ecrire(reste, "ancien contenu bien plus long"));
    ASSERT_TRUE(Ecrire(reste + QStringLiteral("-journal"), "journal chaud"));

    TBaseTemporaire base;
    EXPECT_EQ(base.Prendre(dossier.path(), Modele, QStringLiteral("JEAN")), reste);
    EXPECT_TRUE(base.Existe());
    QString erreur;
    ASSERT_TRUE(base.Copier(source, erreur)) << erreur.toStdString();
    EXPECT_EQ(Lire(reste), QByteArray("modele"));
    EXPECT_FALSE(QFile::exists(reste + QStringLiteral("-journal")));
    base.Liberer(true);
    EXPECT_TRUE(QFile::exists(reste));
}

TEST(BaseTemporaire, DeuxProgrammesLancesEnsembleOntDeuxBases)
{
    QTemporaryDir dossier;
    TProcessusAide premier({QStringLiteral("temporaire"), dossier.path()});
    const QString sienne = premier.LireLigne();
    EXPECT_EQ(sienne, dossier.filePath(QStringLiteral("TEMP(AIDE_0).DB")));
    TBaseTemporaire nous;
    EXPECT_EQ(nous.Prendre(dossier.path(), Modele, QStringLiteral("AIDE")), dossier.filePath(QStringLiteral("TEMP(AIDE_1).DB")));
    premier.Terminer();
    // Its number is free once it has ended.
    TBaseTemporaire suivant;
    EXPECT_EQ(suivant.Prendre(dossier.path(), Modele, QStringLiteral("AIDE")), sienne);
}
