#include "CheminsConstruits.h"
#include "ExtraitSQL.h"
#include "LecteurStruct.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

// The statements the system's own sources send name columns the structure files describe: a
// column missing from them would fail only when the statement runs.

namespace {

QString Texte(const QList<ColonneSQL>& colonnes)
{
    QStringList noms;
    for (const ColonneSQL& c : colonnes)
        noms << c.table + '.' + c.champ;
    return noms.join(' ');
}

// table -> every column a structure file gives it (a table may live in several databases). A
// table's columns in the structures of older versions count too: an upgrade step reads columns
// of an old base before its script drops them.
QHash<QString, QSet<QString>> ColonnesDesStructures()
{
    const auto lire = [](const QString& chemin) {
        QHash<QString, QSet<QString>> tables;
        const QDir dossier(chemin);
        for (const QString& nom : dossier.entryList({"*.STRUCT"}, QDir::Files))
            for (const ChampStruct& c : LireFichierStruct(dossier.filePath(nom)).champs)
                tables[c.table].insert(c.champ);
        return tables;
    };
    QHash<QString, QSet<QString>> tables = lire(CheminConstruit("MELIX_BASE_DIR"));
    const QHash<QString, QSet<QString>> anciennes = lire(CheminConstruit("MELIX_BASE_DIR", "/anciennes"));
    for (auto it = anciennes.cbegin(); it != anciennes.cend(); ++it)
        if (tables.contains(it.key()))
            tables[it.key()].unite(it.value());
    return tables;
}

} // namespace

TEST(ColonnesSQL, LectureDesTextes)
{
    struct Cas {
        const char* Texte;
        const char* Colonnes;
    };
    const Cas cas[] = {
        {"SELECT LE_CODE FROM LIGNE_ECRITURE WHERE LE_CONV = TRUE", "LIGNE_ECRITURE.LE_CODE LIGNE_ECRITURE.LE_CONV"},
        {"SELECT COUNT(*) AS NB FROM ECRITURE WHERE (ECR_ANNEE = 0) AND (ECR_REF = \"a b\")",
         "ECRITURE.ECR_ANNEE ECRITURE.ECR_REF"},
        {"DELETE * FROM LIGNE_ECRITURE WHERE LIGNE_ECRITURE.LE_CODE IN (%1)", "LIGNE_ECRITURE.LE_CODE"},
        {"INSERT INTO BANQUE (BQE_LIB, [BQE_DOM]) VALUES ('x', 'y')", "BANQUE.BQE_LIB BANQUE.BQE_DOM"},
        {"UPDATE COMPTE SET CPT_ACT = 'O', CPT_LIB = 'a, b = c' WHERE CPT_CODE = '1'", "COMPTE.CPT_ACT COMPTE.CPT_LIB"},
        {"SELECT A FROM T INNER JOIN U ON T.K = U.K", "T.K U.K"},
        {"SELECT A, B.C FROM T X INNER JOIN B ON X.K = B.K WHERE X.K NOT IN (SELECT K FROM T WHERE D = 1)", "B.C X.K B.K X.K"},
        {"DELETE FROM ECRITURE WHERE ECR_CODE IN (SELECT ECR_CODE FROM X)", ""},
        {"SELECT %s FROM [%s] WHERE (%s = %s)", ""},
        {"Le compte n'existe pas", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Texte(ColonnesDuTexte(QString::fromUtf8(c.Texte))), QString::fromUtf8(c.Colonnes)) << c.Texte;
    EXPECT_EQ(LitterauxSource(QStringLiteral("f(\"SELECT A \"\n  \"FROM T\", u\"x\\\"y\");")),
              (QStringList{"SELECT A FROM T", "x\"y"}));
}

TEST(ColonnesSQL, LesColonnesDesRequetesDuProgrammeExistent)
{
    const QHash<QString, QSet<QString>> structures = ColonnesDesStructures();
    ASSERT_FALSE(structures.isEmpty());
    const QDir racine(CheminConstruit("MELIX_BASE_DIR", "/.."));
    int verifiees = 0;
    for (const QString& dossier : racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Tests and benchmarks build tables of their own.
        if (dossier == u"tests" || dossier == u"bench" || dossier.startsWith(u'.') || dossier.startsWith(u"build"))
            continue;
        QDirIterator it(racine.filePath(dossier), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString chemin = it.next();
            QFile fichier(chemin);
            ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << qPrintable(chemin);
            for (const QString& texte : LitterauxSource(QString::fromUtf8(fichier.readAll())))
                for (const ColonneSQL& c : ColonnesDuTexte(texte)) {
                    // Temporary tables, system tables and tables the structure files do not hold
                    // are the statement's own business.
                    if (!structures.contains(c.table))
                        continue;
                    // A "TMP_" column lives only while an upgrade script runs: the script's
                    // structure lines add it for the step that reads it, and remove it after.
                    if (c.champ.startsWith(u"TMP_"))
                        continue;
                    ++verifiees;
                    EXPECT_TRUE(structures[c.table].contains(c.champ))
                        << qPrintable(racine.relativeFilePath(chemin) + " : " + c.table + '.' + c.champ + " dans \"" + texte
                                      + '"');
                }
        }
    }
    EXPECT_GT(verifiees, 10);
}
