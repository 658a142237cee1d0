// What only the Jet engine does: its shared connections, its TEXT size rule, its appends inside
// a transaction block and its parametrised command.

#include "ContexteMoteur.h"

#include <QDir>

using MoteurJet = MoteurFichier<ContexteJet>;

TEST_F(MoteurJet, ColonnesTexteSansTailleRefusees)
{
    TTableEssai table(*Base, QStringLiteral("T"), false);
    struct Cas {
        QString Requete;
        bool Acceptee;
    };
    const Cas cas[] = {
        {QStringLiteral("CREATE TABLE T (A TEXT, B LONG)"), false},
        {QStringLiteral("CREATE TABLE T (A TEXT(20), B LONG)"), true},
        {QStringLiteral("ALTER TABLE T ADD COLUMN C TEXT (20)"), true},
        {QStringLiteral("ALTER TABLE T ADD COLUMN D TEXT"), false},
    };
    for (const Cas& c : cas) {
        if (c.Acceptee) {
            Moteur().ExecuterSQL(table, c.Requete, false, false, false, false);
        } else {
            try {
                Moteur().ExecuterSQL(table, c.Requete, false, false, false, false);
                ADD_FAILURE() << c.Requete.toStdString();
            } catch (const TZUBDALException& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Il faut indiquer la taille du champ TEXT. Requete: ") + c.Requete);
            }
        }
    }
    EXPECT_GE(Moteur().ListeTablesModifie().IndexOf(QStringLiteral("T")), 0);
}

TEST_F(MoteurJet, CreationDeTableDeTousLesTypes)
{
    TTableEssai source(*Base, QStringLiteral("TMP_TYPES"), false);
    source.AddField(QStringLiteral("A"), ftAutoInc);
    source.AddField(QStringLiteral("B"), ftString, 20);
    source.AddField(QStringLiteral("C"), ftSmallint);
    source.AddField(QStringLiteral("D"), ftInteger, 4);
    source.AddField(QStringLiteral("E"), ftWord);
    source.AddField(QStringLiteral("F"), ftBoolean);
    source.AddField(QStringLiteral("G"), ftFloat, 8);
    source.AddField(QStringLiteral("H"), ftBCD, 10);
    source.AddField(QStringLiteral("I"), ftDateTime);
    source.AddField(QStringLiteral("J"), ftWideMemo);
    source.AddField(QStringLiteral("K"), ftLargeint);
    Moteur().CreerTable(false, source, source);
    Moteur().Rafraichir();
    EXPECT_EQ(Base->ObtenirChampAutoInc(QStringLiteral("TMP_TYPES")), QStringLiteral("A"));
    TFieldType type = ftUnknown;
    int taille = 0;
    ASSERT_TRUE(Base->RenseignerInfosChamp(QStringLiteral("TMP_TYPES"), QStringLiteral("B"), type, taille));
    EXPECT_EQ(taille, 20);
    // Text columns accept empty texts and need no value.
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TMP_TYPES (B, J) VALUES ('', '')"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TMP_TYPES (C) VALUES (1)"));
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM TMP_TYPES")), QStringLiteral("2"));
}

TEST_F(MoteurJet, UneConnexionParFichierPartageeEntreAlias)
{
    EXPECT_EQ(NombreAliasConnexionJet(Chemin()), 1);
    auto seconde = std::make_unique<TZUBDataBase>(QStringLiteral("DB_COPIE"));
    seconde->SetDatabaseName(QStringLiteral("DB_COPIE"));
    seconde->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
    seconde->SetRepertoireStructure(QStringLiteral(MELIX_TEST_DATA "/engines"));
    // The same file named in another case.
    seconde->CreerMoteur(TTypeMoteurZUB::Jet, QDir(Dossier()).filePath(QStringLiteral("d_compta.mdb")));
    seconde->Open();
    EXPECT_EQ(NombreAliasConnexionJet(Chemin()), 2);
    Base->Close();
    EXPECT_EQ(NombreAliasConnexionJet(Chemin()), 1);
    TTableEssai table(*seconde, QStringLiteral("LIGNE"));
    seconde->Moteur()->OuvrirTable(table);
    EXPECT_EQ(table.RecordCount(), 0);
    seconde->Close();
    EXPECT_EQ(NombreAliasConnexionJet(Chemin()), 0);
}

TEST_F(MoteurJet, AjoutsDansUnBlocParInsertionPreparee)
{
    TTableEssai ligne(*Base, QStringLiteral("LIGNE"));
    ligne.Open();
    const auto ajouter = [&](int numero) {
        ligne.Append();
        ligne.FieldByName(QStringLiteral("LE_NUM")).SetAsInteger(numero);
        ligne.FieldByName(QStringLiteral("LE_CPT")).SetAsString(QStringLiteral("411"));
        ligne.FieldByName(QStringLiteral("LE_DEB")).SetAsCurrency(Currency::FromRaw(1));
        Moteur().Ajouter(ligne, {});
        ligne.Post();
    };
    Moteur().DebutBlocTransactionnel();
    for (int i = 1; i <= 3; ++i)
        ajouter(i);
    Moteur().AnnulerBlocTransactionnel();
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
    Moteur().DebutBlocTransactionnel();
    for (int i = 1; i <= 3; ++i)
        ajouter(i);
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("3"));
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT CAST(ROUND(SUM(LE_DEB) * 10000) AS INTEGER) FROM LIGNE")), QStringLiteral("3"));
}

TEST_F(MoteurJet, CompteurRefuseDansUnBloc)
{
    const QString message = QStringLiteral("Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est actif !");
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    table.Open();
    Moteur().DebutBlocTransactionnel();
    table.Append();
    try {
        Moteur().Ajouter(table, {});
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), message);
    }
    table.Cancel();
    EXPECT_THROW(Moteur().ExecuterSQLInsert(table, QStringLiteral("INSERT INTO LIGNE (LE_NUM) VALUES (1)"), true),
                 TZUBDALException);
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
}

TEST_F(MoteurJet, CompteursIgnoresDansUnBlocDeLaBase)
{
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    table.Open();
    Base->DebutBlocTransactionnel(true);
    for (int i = 0; i < 2; ++i) {
        table.Append();
        table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
        table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R"));
        Moteur().Ajouter(table, {});
        table.Post();
    }
    Base->FinBlocTransactionnel();
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("2"));
}

TEST_F(MoteurJet, RecuperationEnEchecNommeLaTable)
{
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    auto lecteur = Moteur().ObtenirDataSetReference(table, QStringLiteral("LE_NUM"));
    QStringList trop;
    for (int i = 0; i <= Moteur().NbEnregLecture(); ++i)
        trop << QString::number(i);
    try {
        Moteur().RecupererEnregistrements(table, *lecteur, QStringLiteral("LE_NUM"), trop);
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Une erreur est survenue lors de la récupération des données de la table \"LIGNE\" !"));
    }
}

TEST_F(MoteurJet, CommandeParametreePrepareeUneFois)
{
    TZUBQueryInfos infos;
    infos.Requete = QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (:NUM, :CPT, :DEB, 0)");
    infos.Parametres = {{QStringLiteral("NUM"), QStringLiteral("LE_NUM"), Variant(1)},
                        {QStringLiteral("CPT"), QStringLiteral("LE_CPT"), Variant(QStringLiteral("4'01"))},
                        {QStringLiteral("DEB"), QStringLiteral("LE_DEB"), Variant(Currency::FromRaw(12345))}};
    Moteur().EnvoyerRequeteParametree(infos);
    infos.Parametres[0].Valeur = Variant(2);
    Moteur().EnvoyerRequeteParametree(infos);
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_CPT = '4''01' AND LE_DEB = 1.2345")),
              QStringLiteral("2"));
}

TEST_F(MoteurJet, ExecuterRendLeNombreDeLignesOuMoinsUn)
{
    EXPECT_EQ(Base->Executer(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, \"411\")")), 1);
    EXPECT_EQ(Base->Executer(QStringLiteral("UPDATE ABSENTE SET X = 1")), -1);
    TStringList liste;
    EXPECT_THROW(Base->Executer(QStringLiteral("SELECT 1"), liste), TZUBDALException);
}

TEST(ConnexionJet, RemetLeFormatEtMarqueLaMiseEnPlace)
{
    DefinirFormatChaineConnexionJet(QStringLiteral("autre"));
    ConnexionJet();
    EXPECT_EQ(FormatChaineConnexionJet(), FormatChaineConnexionJetInitial());
    EXPECT_TRUE(ConnexionJetEffectuee());
    ConnexionJet(true);
    EXPECT_TRUE(FormatChaineConnexionJet().startsWith(FormatChaineConnexionJetInitial()
                                                      + QStringLiteral(";Jet OLEDB:System database=\"")));
    EXPECT_TRUE(FormatChaineConnexionJet().endsWith(QStringLiteral("system.mdw\"")));
    ConnexionJet();
}
