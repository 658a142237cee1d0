#include "CheminsConstruits.h"
#include "LecteurStruct.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

// Every structure file of the Base folder, read as the data layer reads it,
// must describe tables the datasets can open: a primary key for each table,
// indexes on existing fields, types and sizes the field factory knows.

namespace {

const QStringList kBases = {"C_COMMUN", "C_COMPTA", "C_NETVANE", "D_COMPTA", "D_NETVANE", "D_IMMO", "D_REVISION", "C_REVISION",
                            "C_GRPERS", "C_GRMT", "C_PLAQPERS", "C_PLAQMT", "C_PAIE", "C_PAIEMT", "D_PAIE", "TEMP"};

const QSet<QString> kTypes = {"VARCHAR", "MEMO", "SMALLINT", "INTEGER", "BIGINT", "AUTOINC", "BOOLEAN",
                              "FLOAT", "DOUBLE", "DECIMAL", "TIMESTAMP", "DATETIME", "DATE", "BLOB"};

QString Lieu(const QString& fichier, int ligne)
{
    return QStringLiteral("%1:%2").arg(fichier, QString::number(ligne));
}

struct Base
{
    QString nom;
    FichierStruct fichier;
    // table -> field -> its description
    QHash<QString, QHash<QString, ChampStruct>> champs;
};

QList<Base> LireBases()
{
    QList<Base> bases;
    const QDir dossier(CheminConstruit("MELIX_BASE_DIR"));
    for (const QString& nom : dossier.entryList({"*.STRUCT"}, QDir::Files, QDir::Name)) {
        Base base;
        base.nom = nom;
        base.fichier = LireFichierStruct(dossier.filePath(nom));
        for (const ChampStruct& c : base.fichier.champs)
            base.champs[c.table].insert(c.champ, c);
        bases.append(base);
    }
    return bases;
}

const QList<Base>& Bases()
{
    static const QList<Base> bases = LireBases();
    return bases;
}

} // namespace

TEST(FichiersStruct, EveryDatabaseHasItsFile)
{
    QSet<QString> presents;
    for (const Base& b : Bases())
        presents.insert(b.nom);
    for (const QString& nom : kBases)
        EXPECT_TRUE(presents.contains("DB_" + nom + ".STRUCT")) << qPrintable(nom);
}

TEST(FichiersStruct, EveryFileIsReadWholeWithAVersion)
{
    ASSERT_FALSE(Bases().isEmpty());
    for (const Base& b : Bases()) {
        EXPECT_TRUE(b.fichier.erreur.isEmpty()) << qPrintable(b.nom + " : " + b.fichier.erreur);
        EXPECT_GT(b.fichier.version, 0) << qPrintable(b.nom);
        EXPECT_FALSE(b.fichier.tables.isEmpty()) << qPrintable(b.nom);
    }
}

TEST(FichiersStruct, TableListMatchesDescribedTables)
{
    for (const Base& b : Bases()) {
        QSet<QString> listees;
        for (const QString& t : b.fichier.tables) {
            EXPECT_EQ(t, t.toUpper()) << qPrintable(b.nom + " : " + t);
            EXPECT_FALSE(listees.contains(t)) << qPrintable(b.nom + " : table listée deux fois " + t);
            listees.insert(t);
            EXPECT_TRUE(b.champs.contains(t.toUpper())) << qPrintable(b.nom + " : table sans champ " + t);
        }
        for (auto it = b.champs.cbegin(); it != b.champs.cend(); ++it)
            EXPECT_TRUE(listees.contains(it.key())) << qPrintable(b.nom + " : table non listée " + it.key());
    }
}

TEST(FichiersStruct, FieldsHaveKnownTypesSizesAndFlags)
{
    for (const Base& b : Bases()) {
        QSet<QString> vus;
        QHash<QString, int> autoIncs;
        for (const ChampStruct& c : b.fichier.champs) {
            const QString lieu = Lieu(b.nom, c.ligne);
            EXPECT_FALSE(c.table.isEmpty() || c.champ.isEmpty()) << qPrintable(lieu);
            EXPECT_FALSE(vus.contains(c.table + '.' + c.champ)) << qPrintable(lieu + " : champ en double " + c.champ);
            vus.insert(c.table + '.' + c.champ);
            EXPECT_TRUE(kTypes.contains(c.type)) << qPrintable(lieu + " : type " + c.type);
            bool ok = false;
            const int taille = c.taille.toInt(&ok);
            EXPECT_TRUE(ok) << qPrintable(lieu + " : taille " + c.taille);
            if (c.type == "VARCHAR") {
                EXPECT_TRUE(taille >= 1 && taille <= 255) << qPrintable(lieu + " : taille " + c.taille);
            } else {
                EXPECT_EQ(taille, 0) << qPrintable(lieu + " : un champ de taille fixe porte la taille 0");
            }
            EXPECT_TRUE(c.videAutorise == "O" || c.videAutorise == "N") << qPrintable(lieu);
            EXPECT_TRUE(c.nullInterdit == "O" || c.nullInterdit == "N") << qPrintable(lieu);
            if (c.type == "BOOLEAN") {
                EXPECT_TRUE(c.defaut.compare("Vrai", Qt::CaseInsensitive) == 0 ||
                            c.defaut.compare("Faux", Qt::CaseInsensitive) == 0) << qPrintable(lieu);
            }
            if (c.type == "AUTOINC")
                ++autoIncs[c.table];
        }
        for (auto it = autoIncs.cbegin(); it != autoIncs.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << qPrintable(b.nom + " : " + it.key() + " a plusieurs auto-incréments");
    }
}

TEST(FichiersStruct, EveryTableHasOnePrimaryKeyOnRequiredFields)
{
    for (const Base& b : Bases()) {
        QHash<QString, int> primaires;
        for (const IndexStruct& i : b.fichier.index) {
            if (i.prop != "P")
                continue;
            ++primaires[i.table];
            for (const QString& champ : i.champs) {
                const auto table = b.champs.value(i.table);
                if (table.contains(champ)) {
                    EXPECT_EQ(table.value(champ).nullInterdit, "O") << qPrintable(Lieu(b.nom, i.ligne) + " : " + champ);
                }
            }
        }
        for (const QString& t : b.fichier.tables)
            EXPECT_EQ(primaires.value(t.toUpper()), 1) << qPrintable(b.nom + " : clé primaire de " + t);
    }
}

TEST(FichiersStruct, IndexesNameExistingFields)
{
    for (const Base& b : Bases()) {
        QSet<QString> noms;
        for (const IndexStruct& i : b.fichier.index) {
            const QString lieu = Lieu(b.nom, i.ligne);
            // look-ups pass the upper-cased table name, so index lines must name it in capitals
            EXPECT_EQ(i.table, i.table.toUpper()) << qPrintable(lieu);
            EXPECT_TRUE(b.champs.contains(i.table)) << qPrintable(lieu + " : table inconnue " + i.table);
            EXPECT_FALSE(noms.contains(i.table + '.' + i.nom)) << qPrintable(lieu + " : index en double " + i.nom);
            noms.insert(i.table + '.' + i.nom);
            EXPECT_TRUE(i.prop == "P" || i.prop == "U" || i.prop == "D") << qPrintable(lieu);
            for (int n = 0; n < i.champs.size(); ++n) {
                EXPECT_TRUE(b.champs.value(i.table).contains(i.champs[n]))
                    << qPrintable(lieu + " : champ inconnu " + i.champs[n]);
                EXPECT_TRUE(i.tris[n] == "A" || i.tris[n] == "D") << qPrintable(lieu + " : tri " + i.tris[n]);
            }
        }
    }
}
