// The structure-file reader: sections, version line, field and index lines, encodings, errors.
#include "MoteurEnregistreur.h"
#include "U_ZUBFichierStruct.h"

#include <gtest/gtest.h>

namespace {

TFichierStruct Lire(const QStringList& Lignes)
{
    TFichierStruct resultat;
    ZUBFichierStruct::Analyser(Lignes, QStringLiteral("DB_X.STRUCT"), resultat);
    return resultat;
}

QString MessageErreur(const QStringList& Lignes)
{
    try {
        Lire(Lignes);
    } catch (const TZUBDALException& e) {
        return e.Message();
    }
    return QStringLiteral("(aucune erreur)");
}

} // namespace

TEST(FichierStruct, VersionDeLaLigneStructure)
{
    const struct {
        QStringList lignes;
        int version;
    } cas[] = {
        {{"#STRUCTURE VERSION: 512"}, 512},
        {{"#STRUCTURE"}, 0},
        {{"#STRUCTURE VERSION: 5a"}, -1},
        {{"#STRUCTURE VERSION:   42  "}, 42},
        {{"T;C;INTEGER;0;N;N;"}, -1},                                        // no marker at all
        {{"#STRUCTURE VERSION: 3", "T;C;INTEGER", "#STRUCTURE VERSION: 4"}, 4},  // the last one counts
        {{"#INDEX", "#TABLES", "T"}, -1},                                   // no #STRUCTURE line
    };
    for (const auto& c : cas)
        EXPECT_EQ(Lire(c.lignes).Version, c.version) << c.lignes.join(u'|').toStdString();
}

TEST(FichierStruct, LigneDeChampMiseEnMajusculesSaufLeDefaut)
{
    const TFichierStruct f = Lire({"  ecriture;ecr_code;integer;0;O;N;  ", "ecriture;ecr_bloq;boolean;0;n;o;Vrai;ignore;encore",
                                   "ecriture;ecr_lib"});
    const TLigneStructure* code = f.Structure.Champ("ECRITURE", "ECR_CODE");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Table, "ECRITURE");
    EXPECT_EQ(code->Champ, "ECR_CODE");
    EXPECT_EQ(code->Type, "INTEGER");
    EXPECT_EQ(code->Taille, "0");
    EXPECT_EQ(code->VideAutorise, "O");
    EXPECT_EQ(code->NullInterdit, "N");
    EXPECT_EQ(code->Defaut, "");
    const TLigneStructure* bloq = f.Structure.Champ("ecriture", "Ecr_Bloq");
    ASSERT_NE(bloq, nullptr);
    EXPECT_EQ(bloq->Defaut, "Vrai");  // kept as written; elements after the seventh ignored
    EXPECT_EQ(bloq->NullInterdit, "O");
    const TLigneStructure* lib = f.Structure.Champ("ECRITURE", "ECR_LIB");
    ASSERT_NE(lib, nullptr);  // missing trailing elements are empty
    EXPECT_EQ(lib->Type, "");
    EXPECT_EQ(lib->Ordre, 3);
}

TEST(FichierStruct, LigneIndexEtSections)
{
    const TFichierStruct f = Lire({"#STRUCTURE VERSION: 1", "ECRITURE;ECR_CODE;INTEGER;0;N;O;", "",
                                   "#INDEX", "ECRITURE;PK_ECRITURE;P;ECR_CODE;A;ECR_LIGNE;D",
                                   "ECRITURE;IDX_LIB;N;ECR_LIB;A;",
                                   "#TABLES", "  ECRITURE  ", "LIGNE"});
    const auto index = f.Structure.IndexTable("ECRITURE");
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0]->Index, "PK_ECRITURE");
    EXPECT_EQ(index[0]->Prop, "P");
    EXPECT_EQ(index[0]->Champs, "ECR_CODE;ECR_LIGNE");
    EXPECT_EQ(index[0]->Tri, "A;D;");
    EXPECT_EQ(index[1]->Champs, "ECR_LIB");  // the trailing ";" ends the line
    EXPECT_EQ(index[1]->Tri, "A;");
    EXPECT_EQ(f.Tables, QStringList({"ECRITURE", "LIGNE"}));
    EXPECT_EQ(f.Structure.NombreChamps(), 1);
}

TEST(FichierStruct, UnMarqueurDansUnDefautChangeDeSection)
{
    const TFichierStruct f = Lire({"T;A;VARCHAR;10;O;N;voir #INDEX", "T;PK_T;P;A;A"});
    EXPECT_EQ(f.Structure.NombreChamps(), 0);
    ASSERT_EQ(f.Structure.IndexTable("T").size(), 1);
}

TEST(FichierStruct, LignesMalFormeesNommentFichierLigneEtElement)
{
    const struct {
        QStringList lignes;
        const char* attendu;
    } cas[] = {
        {{"#INDEX", "", "T;PK_T;P"}, "Fichier de structure \"DB_X.STRUCT\", ligne 3, élément CHAMP1 : l'index \"PK_T\" ne nomme aucun champ !"},
        {{"#INDEX", "T;PK_T;P;;A"}, "ligne 2, élément CHAMP1"},
        {{"#INDEX", "T;PK_T;P;A;A;;D"}, "ligne 2, élément CHAMP2"},
        {{"#INDEX", ";PK_T;P;A"}, "élément TABLE : nom de table manquant"},
        {{"#INDEX", "T;;P;A"}, "élément INDEX : nom d'index manquant"},
        {{"T;A;VARCHAR;10", "T;;VARCHAR;10"}, "ligne 2, élément CHAMP : nom de champ manquant"},
        {{";A;VARCHAR;10"}, "ligne 1, élément TABLE"},
        {{"T;A;VARCHAR;dix"}, "ligne 1, élément TAILLE : \"dix\" n'est pas une taille entière"},
        {{"T;A;VARCHAR;-1"}, "élément TAILLE"},
    };
    for (const auto& c : cas)
        EXPECT_TRUE(MessageErreur(c.lignes).contains(QString::fromUtf8(c.attendu)))
            << MessageErreur(c.lignes).toStdString();
}

TEST(FichierStruct, EncodagesAnsiEtMarquesUnicode)
{
    const TFichierStruct ansi = [] {
        TFichierStruct f;
        ZUBFichierStruct::Analyser(ZUBFichierStruct::LireLignes(Fixture("DB_D_COMPTA.STRUCT")), "DB_D_COMPTA.STRUCT", f);
        return f;
    }();
    EXPECT_EQ(ansi.Version, 512);
    EXPECT_EQ(ansi.Structure.Champ("ECRITURE", "ECR_LIB")->Defaut, QStringLiteral("Écriture générée"));
    for (const char* nom : {"DB_UTF8.STRUCT", "DB_UTF16.STRUCT"}) {
        TFichierStruct f;
        ZUBFichierStruct::Analyser(ZUBFichierStruct::LireLignes(Fixture(nom)), nom, f);
        EXPECT_EQ(f.Version, 7) << nom;  // the mark does not hide the first marker
        ASSERT_NE(f.Structure.Champ("PARAM", "PAR_LIB"), nullptr) << nom;
        EXPECT_EQ(f.Structure.Champ("PARAM", "PAR_LIB")->Defaut, QStringLiteral("Paramètre élémentaire €")) << nom;
        EXPECT_EQ(f.Tables, QStringList({"PARAM"})) << nom;
    }
}

TEST(FichierStruct, FichierIlliblePrecise)
{
    EXPECT_THROW(ZUBFichierStruct::LireLignes(Fixture("ABSENT.STRUCT")), TZUBDALException);
}
