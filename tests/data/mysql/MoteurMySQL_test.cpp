// What only the MySQL engine does: batches of a block, the counter refused inside a block, a
// connection shared by two databases, the synchronisation copy, parametrised statements,
// server-level statements, the conversions of the server's values and the marks of tables.

#include "CheminsConstruits.h"
#include "ContexteMySQL.h"

#include "JetConnexion.h"
#include "JetRequete.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "TMemDataSet.h"
#include "TStringList.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBMoteurMySQL_Commande.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBValSQL.h"

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <limits>
#include <thread>

TEST_F(MoteurMySQL, BlocDe650InsertionsEnvoyeEnTroisLots)
{
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    const int envoisAvant = Moteur().NbEnvoisBloc();
    Moteur().DebutBlocTransactionnel();
    for (int i = 1; i <= 650; ++i) {
        // A statement already ending with ";" gets no second one, trailing blanks or not.
        const QString fin = i % 3 == 0 ? QStringLiteral(";") : i % 3 == 1 ? QStringLiteral(";  ") : QString();
        Moteur().ExecuterSQL(table, QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '401')%2").arg(QString::number(i), fin),
                             false, true, false, false);
        if (i == 299) {
            EXPECT_EQ(Moteur().NbEnvoisBloc(), envoisAvant);
        }
        if (i == 300 || i == 600) {
            EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 0) << i;
        }
    }
    EXPECT_EQ(Moteur().NbEnvoisBloc(), envoisAvant + 2);
    EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 50);
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(Moteur().NbEnvoisBloc(), envoisAvant + 3);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("650"));
}

// A bulk insert given as bytes inside a block goes after what the block buffered (the DELETE of
// the row it writes again) and is committed with it; one the server refuses fails the block,
// which then leaves nothing of what it had sent or buffered.
TEST_F(MoteurMySQL, InsertionEnOctetsDansUnBlocALaSuiteDeSesInstructions)
{
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    Moteur().DebutBlocTransactionnel();
    Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM LIGNE WHERE LE_NUM = 1"));
    Moteur().EnvoyerInsertionUtf8(QStringLiteral("LIGNE"),
                                  QByteArray("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '\xe2\x82\xac\xf0\x9f\x98\x80'),"
                                             "(2, 'l\\'été')"));
    EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 0);
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(Lire(QStringLiteral("SELECT GROUP_CONCAT(LE_NUM, '=', LE_CPT ORDER BY LE_NUM) FROM LIGNE")),
              QStringLiteral("1=€😀,2=l'été"));
    // The bytes are read by the session as UTF-8: read back through a session, a text sent in
    // another character set would come back as it went; the server's own bytes tell.
    EXPECT_EQ(Lire(QStringLiteral("SELECT HEX(LE_CPT) FROM LIGNE WHERE LE_NUM = 1")), QStringLiteral("E282ACF09F9880"));

    Moteur().DebutBlocTransactionnel();
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (3, '401')"));
    Moteur().EnvoyerInsertionUtf8(QStringLiteral("LIGNE"), QByteArray("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (4, '401')"));
    EXPECT_THROW(Moteur().EnvoyerInsertionUtf8(QStringLiteral("LIGNE"),
                                               QByteArray("INSERT INTO LIGNE (LE_NUM, PAS_DE_COLONNE) VALUES (5, 1)")),
                 TZUBDALException);
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (6, '401')"));
    EXPECT_THROW(Moteur().FinBlocTransactionnel(), TZUBDALException);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("2"));
}

// A key written twice is refused in French, the key and its value named, nothing written twice.
TEST_F(MoteurMySQL, CleEnDoubleRefuseeEnLeDisant)
{
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    QString message;
    try {
        Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '512')"));
    } catch (const TZUBDALException& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("a déjà une ligne de même clé (clé \"PRIMARY\", valeur '1') : la ligne n'a pas été écrite.")))
        << message.toStdString();
    EXPECT_EQ(Lire(QStringLiteral("SELECT LE_CPT FROM LIGNE WHERE LE_NUM = 1")), QStringLiteral("401"));
}

// A session lost after a bulk insert of a block was sent takes that insert with it: the block
// fails, also when a reading has found the loss first; until the block ends no statement, a
// reading included, runs on a fresh session, where the block's next insert would be committed
// alone. The engine goes on with a fresh session once the block is over.
TEST_F(MoteurMySQL, InsertionEnOctetsApresUneSessionPerdueDansUnBlocNEcritRien)
{
    const auto inserer = [this](int Numero) {
        Moteur().EnvoyerInsertionUtf8(QStringLiteral("LIGNE"),
                                      QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '401')").arg(Numero).toUtf8());
    };
    for (const bool relue : {false, true}) {
        SCOPED_TRACE(relue ? "loss found by a reading" : "loss found by the insert");
        Lecteur->Executer(QStringLiteral("DELETE FROM LIGNE"));
        TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
        Moteur().DebutBlocTransactionnel();
        inserer(1);
        Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT CONNECTION_ID() AS ID"), true, false, false, false);
        Admin->Executer(QStringLiteral("KILL %1").arg(resultat.FieldByName(QStringLiteral("ID")).AsLargeInt()));
        if (relue) {
            TTableEssai compte(*Base, QStringLiteral("LIGNE"), false);
            EXPECT_THROW(Moteur().ExecuterSQL(compte, QStringLiteral("SELECT COUNT(*) AS N FROM LIGNE"), true, false, false, false),
                         TZUBDALException);
            TTableEssai relecture(*Base, QStringLiteral("LIGNE"), false);
            EXPECT_THROW(
                Moteur().ExecuterSQL(relecture, QStringLiteral("SELECT COUNT(*) AS N FROM LIGNE"), true, false, false, false),
                TZUBDALException);
        }
        EXPECT_THROW(inserer(2), TZUBDALException);
        EXPECT_THROW(Moteur().FinBlocTransactionnel(), TZUBDALException);
        EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
        inserer(3);
        EXPECT_EQ(Lire(QStringLiteral("SELECT GROUP_CONCAT(LE_NUM) FROM LIGNE")), QStringLiteral("3"));
    }
}

TEST_F(MoteurMySQL, CompteurRefuseDansUnBlocSaufSiIgnore)
{
    const QString message = QStringLiteral("Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est actif !");
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    Base->DebutBlocTransactionnel();
    try {
        Moteur().ExecuterSQLInsert(table, QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF) VALUES ('AC', 'R')"), true);
        FAIL() << "valeur rendue dans un bloc";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), message);
    }
    try {
        AjouterEcriture(table, QStringLiteral("refusée"));
        FAIL() << "ligne à compteur ajoutée dans un bloc";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), message);
        table.Cancel();
    }
    Base->AnnulerBlocTransactionnel();

    Base->DebutBlocTransactionnel(true);
    AjouterEcriture(table, QStringLiteral("acceptée"));
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("0"));
    Base->FinBlocTransactionnel();
    EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE")), QStringLiteral("acceptée"));
}

TEST_F(MoteurMySQL, FermetureAvecInstructionsEnAttenteRefuseeSansRienPerdre)
{
    Moteur().DebutBlocTransactionnel();
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (2, '401')"));
    try {
        Moteur().FermerConnexion();
        FAIL() << "fermeture acceptée";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DB_D_COMPTA - 2 transactions n'ont pas été envoyées au serveur de données !"));
    }
    EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 2);
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("2"));
}

TEST_F(MoteurMySQL, ConnexionPartageeParDeuxBases)
{
    auto seconde = std::make_unique<TZUBDataBase>(QStringLiteral("DB_D_COMPTA_BIS"));
    seconde->SetDatabaseName(QStringLiteral("DB_D_COMPTA_BIS"));
    seconde->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
    seconde->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/mysql"));
    seconde->CreerMoteurReference(TTypeMoteurZUB::MySQL, *Base, true);
    auto& autre = dynamic_cast<TZUBMoteurMySQL&>(*seconde->Moteur());
    EXPECT_EQ(autre.MySQLDataBase(), Moteur().MySQLDataBase());
    EXPECT_FALSE(autre.Createur());
    EXPECT_TRUE(Moteur().Createur());
    EXPECT_EQ(autre.NomBaseDeDonnees(), Schema);

    TTableEssai table(*seconde, QStringLiteral("ECRITURE"));
    seconde->Open();
    const qint64 code = AjouterEcriture(table, QStringLiteral("partagée"));
    EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(code)), QStringLiteral("partagée"));

    // Both engines write at once from two threads: the shared lock keeps their statements apart.
    auto ecrire = [](TZUBMoteurMySQL& Moteur, int Debut) {
        for (int i = Debut; i < Debut + 200; ++i)
            Moteur.EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '401')").arg(i));
    };
    std::thread premier([&] { ecrire(Moteur(), 1000); });
    std::thread second([&] { ecrire(autre, 2000); });
    premier.join();
    second.join();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("400"));

    // The creator closes first: the connection stays for the engine that took it.
    Base.reset();
    AjouterEcriture(table, QStringLiteral("après"));
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("2"));
}

TEST_F(MoteurMySQL, BlocDeSynchronisationRecopieCeQueLeServeurAccepte)
{
    EnregistrerMoteursFichiers();
    QTemporaryDir dossier;
    const QString copie = dossier.filePath(QStringLiteral("D_COMPTA.DB"));
    {
        TZUBDataBase locale(QStringLiteral("DB_LOCALE"));
        locale.SetDatabaseName(QStringLiteral("DB_LOCALE"));
        locale.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        locale.SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/mysql"));
        locale.CreerMoteur(TTypeMoteurZUB::SQLite, copie);
        locale.Open();
        locale.Moteur()->EnvoyerRequete(QStringLiteral(
            "CREATE TABLE ECRITURE (ECR_CODE INTEGER PRIMARY KEY AUTOINCREMENT, JNL_CODE TEXT(3), ECR_DATE DATETIME, "
            "ECR_LIB TEXT(50), ECR_REF TEXT(20), ECR_MONTANT CURRENCY, ECR_BLOQ BOOLEAN, ECR_NOTE MEMO)"));
        locale.Close();
    }
    // The server's counter is ahead of the copy's.
    Lecteur->Executer(QStringLiteral("ALTER TABLE ECRITURE AUTO_INCREMENT = 41"));

    Base->DebutBlocSynchronisation(copie, QString(), CheminConstruit("MELIX_TEST_DATA", "/mysql"),
                                   QStringLiteral("DB_D_COMPTA.STRUCT"));
    ASSERT_TRUE(Moteur().BlocSynchronisationActif());
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    const qint64 code = AjouterEcriture(table, QStringLiteral("l'original \\ copié"));
    EXPECT_EQ(code, 41);
    table.Edit();
    table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R2"));
    Moteur().Modifier(table, QStringLiteral("ECR_REF"), {}, {});
    table.Post();
    Moteur().EnvoyerRequete(QStringLiteral("UPDATE ECRITURE SET ECR_NOTE = 'vu' WHERE ECR_CODE = 41"));
    // Refused by the server: not copied.
    EXPECT_THROW(Moteur().EnvoyerRequete(QStringLiteral("UPDATE ECRITURE SET ECR_ABSENT = 1")), TZUBDALException);
    // Refused by the copy only (it has no LIGNE): the server's write stands.
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));
    Base->FinBlocSynchronisation();
    EXPECT_FALSE(Moteur().BlocSynchronisationActif());

    JetConnexion lecture;
    lecture.DefinirTraduction(false);
    ASSERT_TRUE(lecture.Ouvrir(copie));
    auto ligne = lecture.Preparer(QStringLiteral("SELECT ECR_LIB, ECR_REF, ECR_NOTE, COUNT(*) FROM ECRITURE WHERE ECR_CODE = 41"));
    ASSERT_TRUE(ligne && ligne->Suivant());
    EXPECT_EQ(ligne->Valeur(0).Texte, QStringLiteral("l'original \\ copié"));
    EXPECT_EQ(ligne->Valeur(1).Texte, QStringLiteral("R2"));
    EXPECT_EQ(ligne->Valeur(2).Texte, QStringLiteral("vu"));
    EXPECT_EQ(ligne->Valeur(3).Entier, 1);
}

TEST_F(MoteurMySQL, InstructionParametreePrepareeUneFoisEtLiee)
{
    TZUBQueryInfos infos;
    infos.Requete = QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (:NUM, :CPT, :DEB, 0)");
    infos.Parametres = {{QStringLiteral("NUM"), QStringLiteral("LE_NUM"), Variant(1)},
                        {QStringLiteral("CPT"), QStringLiteral("LE_CPT"), Variant(QStringLiteral("4'0\\1"))},
                        {QStringLiteral("DEB"), QStringLiteral("LE_DEB"), Variant(Currency::FromRaw(-12345))}};
    Moteur().EnvoyerRequeteParametree(infos);
    infos.Parametres[0].Valeur = Variant(2);
    Moteur().EnvoyerRequeteParametree(infos);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_CPT = '4\\'0\\\\1' AND LE_DEB = -1.2345")),
              QStringLiteral("2"));

    // Inside a block it runs after what was buffered before it, and is undone with the block.
    Moteur().DebutBlocTransactionnel();
    Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM LIGNE"));
    infos.Parametres[0].Valeur = Variant(3);
    Moteur().EnvoyerRequeteParametree(infos);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("2"));
    Moteur().AnnulerBlocTransactionnel();
    EXPECT_EQ(Lire(QStringLiteral("SELECT GROUP_CONCAT(LE_NUM ORDER BY LE_NUM) FROM LIGNE")), QStringLiteral("1,2"));

    QStringList noms;
    EXPECT_EQ(TCommandeMySQL::TexteAvecMarques(QStringLiteral("SELECT ':X', `a:b` FROM T WHERE A = :A AND B=:B_2"), noms),
              QStringLiteral("SELECT ':X', `a:b` FROM T WHERE A = ? AND B=?"));
    EXPECT_EQ(noms, (QStringList{QStringLiteral("A"), QStringLiteral("B_2")}));
}

TEST_F(MoteurMySQL, InstructionsServeurSansSchemaCourant)
{
    const QString autre = Schema + QStringLiteral("_cree");
    EXPECT_FALSE(Moteur().BaseDeDonneesExiste(autre));
    Moteur().Executer(QStringLiteral("CREATE DATABASE ") + autre);
    EXPECT_TRUE(Moteur().BaseDeDonneesExiste(autre));
    TStringList liste;
    EXPECT_EQ(Moteur().Executer(QStringLiteral("SELECT SCHEMA_NAME, 'x' FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = '%1'")
                                    .arg(autre),
                                liste),
              1);
    EXPECT_EQ(liste[0], autre + QStringLiteral("£¤x"));

    // The engine's own session is still on its schema, and follows a new schema name.
    const auto schemaCourant = [this] {
        TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
        Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT DATABASE() AS S"), true, false, false, false);
        return resultat.FieldByName(QStringLiteral("S")).AsString();
    };
    EXPECT_EQ(schemaCourant(), Schema);
    Moteur().SetNomBaseDeDonnees(autre);
    EXPECT_EQ(schemaCourant(), autre);
    Moteur().SetNomBaseDeDonnees(Schema);
    EXPECT_EQ(schemaCourant(), Schema);
    Moteur().Executer(QStringLiteral("DROP DATABASE ") + autre);
}

TEST_F(MoteurMySQL, OuvertureSurUneConnexionOuverteEtInactiveLaReprend)
{
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    Moteur().OuvrirTable(table);
    const auto avant = Moteur().MySQLDataBase();
    ASSERT_TRUE(avant->Connecte());
    Moteur().OuvrirConnexion();
    EXPECT_NE(Moteur().MySQLDataBase(), avant);
    TTableEssai relue(*Base, QStringLiteral("LIGNE"));
    Moteur().OuvrirTable(relue);
    EXPECT_TRUE(Moteur().MySQLDataBase()->Connecte());
    EXPECT_THROW(Moteur().CreerTable(false, table, table), TZUBDALException);
}

TEST_F(MoteurMySQL, ValeursDuServeurConvertiesSelonLeurColonne)
{
    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    Moteur().ExecuterSQL(resultat,
                         QStringLiteral("SELECT CAST('2024-03-05 10:00:00' AS DATETIME) AS DH, CAST('2024-03-05' AS DATE) AS D, "
                                        "CAST('10:00:00' AS TIME) AS H, CAST(-12.5 AS DECIMAL(10,2)) AS M, "
                                        "CAST(1.5 AS DOUBLE) AS R, 'ab  ' AS TX, ' ' AS BL, NULL AS N, "
                                        "CAST(9000000000 AS SIGNED) AS G, ECR_BLOQ FROM ECRITURE RIGHT JOIN (SELECT 1) X ON 1 = 0"),
                         true, false, false, false);
    ASSERT_EQ(resultat.RecordCount(), 1);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("DH")).AsDateTime().Valeur, EncodeDateTime(2024, 3, 5, 10, 0, 0, 0).Valeur);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("D")).AsDateTime().Valeur, EncodeDate(2024, 3, 5).Valeur);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("H")).AsDateTime().Valeur, EncodeTime(10, 0, 0, 0).Valeur);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("M")).DataType(), ftCurrency);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("M")).AsCurrency(), Currency::FromRaw(-125000));
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("R")).AsFloat(), 1.5);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("TX")).AsString(), QStringLiteral("ab"));
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("BL")).AsString(), QStringLiteral(" "));
    EXPECT_TRUE(resultat.FieldByName(QStringLiteral("N")).IsNull());
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("G")).AsLargeInt(), 9000000000LL);
    // A flag of the structure read from an integer column is a Boolean.
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("ECR_BLOQ")).DataType(), ftBoolean);

    // A stored empty date and a date the server holds as zeros read as no date.
    Lecteur->Executer(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_DATE) VALUES ('AC', 'R', '0000-00-00 00:00:00')"));
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    Moteur().OuvrirTable(table);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ECR_DATE")).AsDateTime().Valeur, 0.0);
}

// Each field takes its column by name, over a result of many columns, and over the same with a
// column named beyond ASCII.
TEST_F(MoteurMySQL, ChampsPrisDansLeursColonnesParNom)
{
    QStringList colonnes;
    for (int i = 0; i < 150; ++i)
        colonnes << QStringLiteral("%1 AS C%1").arg(i);
    for (const QString& autre : {QString(), QString::fromUtf8("'é' AS `Libellé`")}) {
        SCOPED_TRACE(autre.toStdString());
        TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
        Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT ") + (QStringList(colonnes) << autre).join(u',').chopped(autre.isEmpty() ? 1 : 0),
                             true, false, false, false);
        ASSERT_EQ(resultat.RecordCount(), 1);
        for (int i = 0; i < 150; ++i)
            EXPECT_EQ(resultat.FieldByName(QStringLiteral("C%1").arg(i)).AsInteger(), i);
        if (!autre.isEmpty()) {
            EXPECT_EQ(resultat.FieldByName(QString::fromUtf8("Libellé")).AsString(), QString::fromUtf8("é"));
        }
    }
}

// A column is found by name as the comparison ignoring case finds it, the first of that name:
// accents, a character outside ASCII that folds to a letter of ASCII (the Kelvin sign), twice the
// same name in two cases; a name beyond the basic plane (which the server refuses for a column).
TEST_F(MoteurMySQL, ColonneTrouveeCommeLaComparaisonSansCasse)
{
    const QString kelvin(QChar(0x212A));
    const QString plan1 = QString::fromUtf8("\xF0\x9D\x90\x80" "b");
    const QStringList noms = {QString::fromUtf8("Libellé"), QString::fromUtf8("LIBELLÉ"), QStringLiteral("TI") + kelvin + u'T',
                              QStringLiteral("c"), QStringLiteral("C")};
    QStringList colonnes;
    for (int i = 0; i < noms.size(); ++i)
        colonnes << QStringLiteral("%1 AS `%2`").arg(QString::number(i), noms[i]);
    auto resultat = Lecteur->Interroger(QStringLiteral("SELECT ") + colonnes.join(u','));
    ASSERT_EQ(resultat->NbColonnes(), noms.size());
    const QStringList cherches = {QString::fromUtf8("libellÉ"), QStringLiteral("tikt"), QStringLiteral("TIKT"), plan1,
                                  QString::fromUtf8("\xF0\x9D\x90\x80" "B"), QStringLiteral("C"), QStringLiteral("d"),
                                  QStringLiteral("libelle"), QString()};
    for (const QString& cherche : cherches) {
        int attendu = -1;
        for (int i = 0; i < noms.size() && attendu < 0; ++i)
            if (resultat->Colonnes()[i].Nom.compare(cherche, Qt::CaseInsensitive) == 0)
                attendu = i;
        EXPECT_EQ(resultat->IndexColonne(cherche), attendu) << cherche.toStdString();
    }
    EXPECT_EQ(resultat->IndexColonne(QStringLiteral("tikt")), 2);
    EXPECT_EQ(resultat->IndexColonne(QStringLiteral("C")), 3);
}

TEST(MoteurMySQLSansServeur, AdaptationDesInstructionsGenerees)
{
    TZUBMoteurMySQL moteur;
    struct Cas {
        QString Entree;
        QString Attendu;
    };
    const Cas cas[] = {
        {QStringLiteral("sELECT * FROM [T] WHERE B = TRUE"), QStringLiteral("sELECT * FROM T WHERE B = 1")},
        {QStringLiteral("sELECT * FROM T WHERE A =FALSE AND L = 'x = TRUE'"),
         QStringLiteral("sELECT * FROM T WHERE A = 0 AND L = 'x = TRUE'")},
        {QStringLiteral("uPDATE T SET L = 'l\\'a = TRUE [b]' WHERE B = true"),
         QStringLiteral("uPDATE T SET L = 'l\\'a = TRUE [b]' WHERE B = 1")},
        {QStringLiteral("sELECT * FROM T WHERE C = NULL AND B = TRUEVALEUR"),
         QStringLiteral("sELECT * FROM T WHERE C  IS NULL AND B = TRUEVALEUR")},
    };
    for (const Cas& c : cas) {
        QString requete = c.Entree;
        moteur.AdapterRequeteGeneree(requete);
        EXPECT_EQ(requete, c.Attendu);
    }
    EXPECT_EQ(moteur.FormaterDateSQL(EncodeDateTime(2024, 3, 5, 10, 0, 7, 0).Valeur, 2024, 3, 5),
              QStringLiteral("TIMESTAMP('2024-3-5 10:0:7')"));
    EXPECT_EQ(moteur.NomMoteur(), QStringLiteral("MySQL"));
    EXPECT_EQ(moteur.Port(), 3306);
    EXPECT_EQ(moteur.NbEnregLecture(), 50);
}

TEST_F(MoteurMySQL, SessionPerdueReouverteAuStatementSuivant)
{
    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT CONNECTION_ID() AS ID"), true, false, false, false);
    Admin->Executer(QStringLiteral("KILL %1").arg(resultat.FieldByName(QStringLiteral("ID")).AsLargeInt()));
    EXPECT_THROW(Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')")),
                 TZUBDALException);
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (2, '401')"));
    EXPECT_EQ(Lire(QStringLiteral("SELECT GROUP_CONCAT(LE_NUM) FROM LIGNE")), QStringLiteral("2"));
}

// A row another session holds past the server's wait: the refusal, of its own kind, is told in
// French, the database and what to do named, never the server's own words; the statement wrote
// nothing.
TEST_F(MoteurMySQL, AttenteDeVerrouDepasseeDiteEnFrancais)
{
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    Moteur().EnvoyerRequete(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    Admin->Executer(QStringLiteral("START TRANSACTION"));
    Admin->Executer(QStringLiteral("UPDATE `%1`.LIGNE SET LE_CPT = '411' WHERE LE_NUM = 1").arg(Schema));
    QString message;
    try {
        Moteur().EnvoyerRequete(QStringLiteral("UPDATE LIGNE SET LE_CPT = '512' WHERE LE_NUM = 1"));
    } catch (const TZUBDALAttenteDepassee& e) {
        message = e.Message();
    }
    Admin->Executer(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(message.contains(QStringLiteral("est occupée par un autre traitement"))) << message.toStdString();
    EXPECT_TRUE(message.contains(Schema)) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Lock wait"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("1205"))) << message.toStdString();
    EXPECT_EQ(Lire(QStringLiteral("SELECT LE_CPT FROM LIGNE WHERE LE_NUM = 1")), QStringLiteral("401"));
}

// A session lost in the middle of a block takes the writes already sent with it: the block
// fails at its end, and nothing of it is stored; until then no statement, a reading included,
// opens a fresh session.
TEST_F(MoteurMySQL, SessionPerdueDansUnBlocLeFaitEchouerSansRienEcrire)
{
    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    TZUBQueryInfos infos;
    infos.Requete = QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (:NUM, '401')");
    infos.Parametres = {{QStringLiteral("NUM"), QStringLiteral("LE_NUM"), Variant(1)}};
    Moteur().DebutBlocTransactionnel();
    Moteur().EnvoyerRequeteParametree(infos);
    Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT CONNECTION_ID() AS ID"), true, false, false, false);
    Admin->Executer(QStringLiteral("KILL %1").arg(resultat.FieldByName(QStringLiteral("ID")).AsLargeInt()));
    TTableEssai compte(*Base, QStringLiteral("LIGNE"), false);
    EXPECT_THROW(Moteur().ExecuterSQL(compte, QStringLiteral("SELECT COUNT(*) AS N FROM LIGNE"), true, false, false, false),
                 TZUBDALException);
    TTableEssai relecture(*Base, QStringLiteral("LIGNE"), false);
    EXPECT_THROW(Moteur().ExecuterSQL(relecture, QStringLiteral("SELECT COUNT(*) AS N FROM LIGNE"), true, false, false, false),
                 TZUBDALException);
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (2, '401')"));
    infos.Parametres[0].Valeur = Variant(3);
    EXPECT_THROW(Moteur().EnvoyerRequeteParametree(infos), TZUBDALException);
    EXPECT_THROW(Moteur().FinBlocTransactionnel(), TZUBDALException);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
}

// A session lost inside a write transaction (an entry whose header was sent): the statements that
// follow, literal or parametrised, are refused instead of running alone on a fresh session, the
// commit says the transaction is lost, and nothing of it is stored; once the transaction is over
// the engine goes on with a fresh session.
TEST_F(MoteurMySQL, SessionPerdueDansUneTransactionDEcritureRefuseLaSuiteSansRienEcrire)
{
    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    TZUBQueryInfos infos;
    infos.Requete = QStringLiteral("UPDATE LIGNE SET LE_CPT = '411' WHERE LE_NUM = :NUM");
    infos.Parametres = {{QStringLiteral("NUM"), QStringLiteral("LE_NUM"), Variant(1)}};
    const quint64 pertesAvant = Moteur().SessionsPerdues();
    Moteur().DebutTransactionEcriture();
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT CONNECTION_ID() AS ID"), true, false, false, false);
    Admin->Executer(QStringLiteral("KILL %1").arg(resultat.FieldByName(QStringLiteral("ID")).AsLargeInt()));
    // Refused as the loss of the transaction, whatever the statement: never as its own error.
    EXPECT_THROW(Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (2, '401')")),
                 TZUBDALTransactionPerdue);
    EXPECT_EQ(Moteur().SessionsPerdues(), pertesAvant + 1);
    EXPECT_EQ(Moteur().PertesStockage(), pertesAvant + 1);
    EXPECT_TRUE(Moteur().MessagePerteStockage().contains(QStringLiteral("a été perdue")));
    EXPECT_THROW(Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (3, '401')")),
                 TZUBDALTransactionPerdue);
    EXPECT_THROW(Moteur().ExecuterParametree(infos), TZUBDALTransactionPerdue);
    EXPECT_THROW(Moteur().ValiderTransactionEcriture(), TZUBDALTransactionPerdue);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (4, '401')"));
    EXPECT_EQ(Lire(QStringLiteral("SELECT GROUP_CONCAT(LE_NUM) FROM LIGNE")), QStringLiteral("4"));
}

// A parametrised statement that finds its session lost lets it go, like any other statement: the
// next one runs on a fresh session.
TEST_F(MoteurMySQL, SessionPerdueReouverteApresUneInstructionParametree)
{
    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    TZUBQueryInfos infos;
    infos.Requete = QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (:NUM, '401')");
    infos.Parametres = {{QStringLiteral("NUM"), QStringLiteral("LE_NUM"), Variant(1)}};
    Moteur().EnvoyerRequeteParametree(infos);
    Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT CONNECTION_ID() AS ID"), true, false, false, false);
    Admin->Executer(QStringLiteral("KILL %1").arg(resultat.FieldByName(QStringLiteral("ID")).AsLargeInt()));
    infos.Parametres[0].Valeur = Variant(2);
    EXPECT_THROW(Moteur().EnvoyerRequeteParametree(infos), TZUBDALException);
    infos.Parametres[0].Valeur = Variant(3);
    Moteur().EnvoyerRequeteParametree(infos);
    EXPECT_EQ(Lire(QStringLiteral("SELECT GROUP_CONCAT(LE_NUM ORDER BY LE_NUM) FROM LIGNE")), QStringLiteral("1,3"));
}

// Rows inserted, then changed, through parametrised statements are stored as the literal
// statements of the same values store them, every column compared as the server holds it; the
// counter given back is the row's own. A block, whose writes are queued as text, keeps the
// literal path, and so does a date of day 0, which the two forms do not store alike.
TEST_F(MoteurMySQL, InstructionsParametreesStockentCeQueStockentLesLitteraux)
{
    struct TCas {
        TDateTime Date;
        Currency Montant;
        QString Libelle;
        bool Bloque;
        Variant Note;
    };
    const TCas cas[] = {
        {EncodeDate(2024, 3, 15), Currency::FromRaw(1234500), QStringLiteral("O'Brien \\ \"x\" [y]"), true,
         Variant(QStringLiteral("ligne 1\r\nligne 2"))},
        {EncodeDate(1850, 1, 1), Currency::FromRaw(-5), QString(), false, Variant(QString())},
        {EncodeDate(2080, 12, 31), Currency::FromRaw(9000000000000000LL), QStringLiteral("é€ñ %_"), false,
         Variant::Null()},
        {EncodeDateTime(2024, 2, 29, 13, 45, 7, 0), Currency(), QStringLiteral("fin\\"), true, Variant(QStringLiteral("\t\\0"))},
    };
    auto litteralNote = [](const Variant& Note) {
        return Note.IsNull() ? QStringLiteral("null") : ZUBValSQLJet::Texte(Note.AsString());
    };
    auto colonnes = [this](qint64 Code) {
        return Lire(QStringLiteral("SELECT CONCAT_WS('|', JNL_CODE, QUOTE(ECR_DATE), HEX(ECR_LIB), ECR_REF, ECR_MONTANT, "
                                   "ECR_BLOQ, QUOTE(ECR_NOTE)) FROM ECRITURE WHERE ECR_CODE = %1")
                        .arg(Code));
    };
    TTableEssai table(*Base, QStringLiteral("ECRITURE"), false);
    TZUBQueryInfos insertion;
    insertion.Requete = QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_DATE, ECR_LIB, ECR_REF, ECR_MONTANT, ECR_BLOQ, "
                                       "ECR_NOTE) VALUES ('AC', :D, :L, 'R', :M, :B, :N)");
    TZUBQueryInfos modification;
    modification.Requete = QStringLiteral("UPDATE ECRITURE SET ECR_MONTANT = ECR_MONTANT - :M, ECR_LIB = :L WHERE ECR_CODE = :C");
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Libelle.toStdString());
        Moteur().EnvoyerRequete(
            QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_DATE, ECR_LIB, ECR_REF, ECR_MONTANT, ECR_BLOQ, ECR_NOTE) "
                           "VALUES ('AC', %1, %2, 'R', %3, %4, %5)")
                .arg(ZUBValSQLJet::DateHeure(c.Date), ZUBValSQLJet::Texte(c.Libelle), ZUBValSQL::Monnaie(c.Montant),
                     ZUBValSQLJet::Booleen(c.Bloque), litteralNote(c.Note)));
        const int litteral = Lire(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).toInt();
        insertion.Parametres = {{QStringLiteral("D"), QStringLiteral("ECR_DATE"), Variant(c.Date)},
                                {QStringLiteral("L"), QStringLiteral("ECR_LIB"), Variant(c.Libelle)},
                                {QStringLiteral("M"), QStringLiteral("ECR_MONTANT"), Variant(c.Montant)},
                                {QStringLiteral("B"), QStringLiteral("ECR_BLOQ"), Variant(c.Bloque)},
                                {QStringLiteral("N"), QStringLiteral("ECR_NOTE"), c.Note}};
        int parametre = 0;
        ASSERT_TRUE(Moteur().InsererParametree(insertion, QStringLiteral("ECRITURE"), true, parametre));
        EXPECT_EQ(parametre, litteral + 1);
        EXPECT_EQ(colonnes(parametre), colonnes(litteral));

        const QString libelle = c.Libelle + QStringLiteral("'\\");
        Moteur().ExecuterSQL(table,
                             QStringLiteral("UPDATE ECRITURE SET ECR_MONTANT = ECR_MONTANT - %1, ECR_LIB = %2 WHERE ECR_CODE = %3")
                                 .arg(ZUBValSQL::Monnaie(c.Montant), ZUBValSQLJet::Texte(libelle), QString::number(litteral)),
                             false, true, false, false);
        modification.Parametres = {{QStringLiteral("M"), QStringLiteral("ECR_MONTANT"), Variant(c.Montant)},
                                   {QStringLiteral("L"), QStringLiteral("ECR_LIB"), Variant(libelle)},
                                   {QStringLiteral("C"), QStringLiteral("ECR_CODE"), Variant(parametre)}};
        ASSERT_TRUE(Moteur().ExecuterParametree(modification));
        EXPECT_EQ(colonnes(parametre), colonnes(litteral));
    }

    insertion.Parametres[0].Valeur = Variant(TDateTime(0));
    int code = 0;
    EXPECT_FALSE(Moteur().InsererParametree(insertion, QStringLiteral("ECRITURE"), true, code));
    insertion.Parametres[0].Valeur = Variant(EncodeDate(2024, 1, 1));
    Moteur().DebutBlocTransactionnel();
    EXPECT_FALSE(Moteur().InsererParametree(insertion, QStringLiteral("ECRITURE"), false, code));
    EXPECT_FALSE(Moteur().ExecuterParametree(modification));
    Moteur().AnnulerBlocTransactionnel();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QString::number(2 * std::size(cas)));
}

// A group of write transactions is one server transaction: other workstations see none of it
// before it is committed, by its close or by a block of its own. Validated transactions lost with
// the session are reported by every later transaction of the group and by its close, so that the
// loss cannot pass for one refused transaction; a new group then writes again.
TEST_F(MoteurMySQL, GroupeCommitEnUneFoisEtPerteSignaleeJusquASaFermeture)
{
    auto inserer = [this](int Numero) {
        Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '401')").arg(Numero));
    };
    auto ecrire = [&](int Numero) {
        TZUBTransactionEcriture transaction(*Base);
        inserer(Numero);
        transaction.Valider();
    };
    auto lignes = [this] { return Lire(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(LE_NUM ORDER BY LE_NUM), '') FROM LIGNE")); };
    Base->OuvrirGroupeEcritures();
    ecrire(1);
    ecrire(2);
    EXPECT_EQ(lignes(), QString());
    {
        TZUBBlocTransactionnel bloc(*Base);
        inserer(3);
        bloc.Valider();
    }
    EXPECT_EQ(lignes(), QStringLiteral("1,2,3"));
    ecrire(4);
    ecrire(5);

    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT CONNECTION_ID() AS ID"), true, false, false, false);
    Admin->Executer(QStringLiteral("KILL %1").arg(resultat.FieldByName(QStringLiteral("ID")).AsLargeInt()));
    EXPECT_THROW(ecrire(6), TZUBDALException);
    const QString perte = QStringLiteral("Les 2 dernières transactions d'écriture ont été annulées par la base de données, "
                                         "rien n'en a été écrit !");
    for (int essai = 0; essai < 2; ++essai) {
        try {
            ecrire(7);
            FAIL() << "transaction écrite après la perte du groupe";
        } catch (const TZUBDALException& e) {
            EXPECT_EQ(e.Message(), perte);
        }
    }
    try {
        Base->FermerGroupeEcritures();
        FAIL() << "groupe fermé sans signaler sa perte";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), perte);
    }
    EXPECT_EQ(lignes(), QStringLiteral("1,2,3"));

    Base->OuvrirGroupeEcritures();
    ecrire(8);
    Base->FermerGroupeEcritures();
    EXPECT_EQ(lignes(), QStringLiteral("1,2,3,8"));
}

// Inside a group, a second block start is refused without committing what the first block has
// already sent: that block still ends whole (committed by its end) or not at all (abandoned).
TEST_F(MoteurMySQL, SecondDebutDeBlocDansUnGroupeNeValidePasLePremier)
{
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    Base->OuvrirGroupeEcritures();
    for (const bool terminer : {false, true}) {
        SCOPED_TRACE(terminer ? "fin du bloc" : "bloc abandonné");
        Moteur().DebutBlocTransactionnel();
        for (int i = 1; i <= 301; ++i)
            Moteur().ExecuterSQL(table, QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '401')").arg(i), false,
                                 true, false, false);
        ASSERT_EQ(Moteur().NbTransactionsEnAttente(), 1);
        try {
            Moteur().DebutBlocTransactionnel();
            FAIL() << "second bloc accepté";
        } catch (const TZUBDALException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Bloc transactionnel est déjà actif !"));
        }
        EXPECT_TRUE(Moteur().BlocTransactionnelActif());
        EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
        if (terminer)
            Moteur().FinBlocTransactionnel();
        else
            Moteur().AnnulerBlocTransactionnel();
        EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), terminer ? QStringLiteral("301") : QStringLiteral("0"));
    }
    Base->FermerGroupeEcritures();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("301"));
}

// An entry's savepoint goes with its first statement (in the same request when that is a text, a
// row added through Ajouter included), and an entry that sends nothing sends no savepoint: an
// entry rolled back, whatever its first statement or none, leaves nothing of its own and takes
// nothing of the entries validated before it.
TEST_F(MoteurMySQL, PointDeSauvegardePartAvecLaPremiereInstruction)
{
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    auto session = [this](const QString& Requete, const QString& Colonne) {
        TTableEssai resultat(*Base, QStringLiteral("ECRITURE"), false);
        Moteur().ExecuterSQL(resultat, Requete, true, false, false, false);
        return resultat.FieldByName(Colonne).AsString();
    };
    auto vues = [&] {
        return session(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(ECR_LIB ORDER BY ECR_CODE), '') AS L FROM ECRITURE"),
                       QStringLiteral("L"));
    };
    auto pointsEnvoyes = [&] {
        return session(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_savepoint'"), QStringLiteral("Value")).toInt();
    };
    const QString refusee = QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, PAS_DE_COLONNE) VALUES ('AC', 'R', 1)");
    TZUBQueryInfos preparee;
    preparee.Requete = QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_LIB, ECR_REF) VALUES ('AC', :L, 'R')");
    preparee.Parametres = {{QStringLiteral("L"), QStringLiteral("ECR_LIB"), Variant(QStringLiteral("préparée"))}};

    Base->OuvrirGroupeEcritures();
    {
        TZUBTransactionEcriture transaction(*Base);
        AjouterEcriture(table, QStringLiteral("un"));
        transaction.Valider();
    }
    const int points = pointsEnvoyes();
    const std::vector<std::pair<const char*, std::function<void()>>> annulees = {
        {"rien d'envoyé", [] {}},
        {"première instruction refusée", [&] { EXPECT_THROW(Moteur().EnvoyerRequete(refusee), TZUBDALException); }},
        {"ligne ajoutée puis instruction refusée",
         [&] {
             AjouterEcriture(table, QStringLiteral("annulée"));
             EXPECT_THROW(Moteur().EnvoyerRequete(refusee), TZUBDALException);
         }},
        {"instruction préparée", [&] { ASSERT_TRUE(Moteur().ExecuterParametree(preparee)); }},
        {"bloc abandonné avant toute instruction, puis ligne ajoutée",
         [&] {
             Base->DebutBlocTransactionnel(true);
             Base->AnnulerBlocTransactionnel();
             AjouterEcriture(table, QStringLiteral("après le bloc"));
         }},
    };
    for (const auto& [nom, ecrire] : annulees) {
        {
            TZUBTransactionEcriture transaction(*Base);
            ecrire();
        }
        EXPECT_EQ(vues(), QStringLiteral("un")) << nom;
    }
    // Each entry that sent something set its own savepoint, none other did.
    EXPECT_EQ(pointsEnvoyes(), points + 4);

    // The row sent with the savepoint stores what the text path stores, values handed in the
    // array standing for the fields'.
    TValeursChamps valeurs(table.FieldCount());
    valeurs[table.FieldByName(QStringLiteral("ECR_DATE")).Index()] = Variant(EncodeDateTime(2024, 2, 29, 13, 45, 7, 250));
    valeurs[table.FieldByName(QStringLiteral("ECR_LIB")).Index()] = Variant(QStringLiteral("O'Brien \\ \"x\""));
    auto remplir = [&] {
        table.Append();
        table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
        table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("pas celui-ci"));
        table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R'2"));
        table.FieldByName(QStringLiteral("ECR_MONTANT")).SetAsCurrency(Currency::FromRaw(-12345));
        table.FieldByName(QStringLiteral("ECR_NOTE")).SetValue(Variant::Null());
    };
    qint64 avecLePoint = 0;
    qint64 parLeTexte = 0;
    {
        TZUBTransactionEcriture transaction(*Base);
        remplir();
        Moteur().Ajouter(table, valeurs);
        avecLePoint = table.FieldByName(QStringLiteral("ECR_CODE")).AsLargeInt();
        table.Post();
        ASSERT_TRUE(Moteur().ExecuterParametree(preparee));
        remplir();
        QString texte;
        Moteur().RequeteInsert(table, valeurs, texte);
        Moteur().ExecuterSQL(table, texte, false, false, false, false);
        parLeTexte = table.FieldByName(QStringLiteral("ECR_CODE")).AsLargeInt();
        table.Cancel();
        transaction.Valider();
    }
    Base->FermerGroupeEcritures();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("4"));
    auto colonnes = [this](qint64 Code) {
        return Lire(QStringLiteral("SELECT CONCAT_WS('|', JNL_CODE, QUOTE(ECR_DATE), QUOTE(HEX(ECR_LIB)), QUOTE(ECR_REF), "
                                   "ECR_MONTANT, ECR_BLOQ, QUOTE(ECR_NOTE)) FROM ECRITURE WHERE ECR_CODE = %1")
                        .arg(Code));
    };
    EXPECT_NE(avecLePoint, parLeTexte);
    EXPECT_EQ(colonnes(avecLePoint), colonnes(parLeTexte));
    EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(avecLePoint)),
              QStringLiteral("O'Brien \\ \"x\""));
}

TEST_F(MoteurMySQL, MarqueDeTableSuitCeQueLaSessionPeutLire)
{
    auto marque = [this] { return Base->Moteur()->VersionTable(QStringLiteral("ECRITURE")); };
    auto compterEcritures = [this] {
        TTableEssai resultat(*Base, QStringLiteral("ECRITURE"), false);
        Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT COUNT(*) AS N FROM ECRITURE"), true, false, false, false);
        return resultat.FieldByName(QStringLiteral("N")).AsInteger();
    };
    auto ecrire = [this](const QString& Requete) {
        TZUBTransactionEcriture transaction(*Base);
        Moteur().EnvoyerRequete(Requete);
        transaction.Valider();
    };
    // Outside a transaction each reading may see other sessions' commits: nothing can be kept.
    EXPECT_EQ(marque(), 0u);
    Base->OuvrirGroupeEcritures();
    ecrire(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    const quint64 premiere = marque();
    ASSERT_NE(premiere, 0u);
    EXPECT_EQ(Base->Moteur()->VersionTable(QStringLiteral("ecriture")), premiere);
    EXPECT_EQ(compterEcritures(), 0);

    // What leaves the session's reading of ECRITURE as it was leaves the mark: the mark is kept
    // by other sessions' commits only because the session does not see them either.
    ecrire(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (2, '411')"));
    ecrire(QStringLiteral("UPDATE LIGNE SET LE_CPT = 'a;DO 1' WHERE LE_NUM = 1; UPDATE LIGNE SET LE_CPT = '4'';' WHERE LE_NUM = 2"));
    Lecteur->Executer(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF) VALUES ('AC', 'autre poste')"));
    EXPECT_EQ(compterEcritures(), 0);
    EXPECT_EQ(marque(), premiere);

    // Each of the session's own changes moves it.
    TZUBQueryInfos modification;
    modification.Requete = QStringLiteral("UPDATE ECRITURE SET ECR_LIB = :LIB WHERE ECR_REF = :REF");
    modification.Parametres = {{QStringLiteral("LIB"), QStringLiteral("ECR_LIB"), Variant(QStringLiteral("x"))},
                               {QStringLiteral("REF"), QStringLiteral("ECR_REF"), Variant(QStringLiteral("r"))}};
    const std::vector<std::pair<const char*, std::function<void()>>> changements = {
        {"insertion par texte", [&] { ecrire(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF) VALUES ('VT', 'r')")); }},
        {"modification paramétrée", [&] {
             TZUBTransactionEcriture transaction(*Base);
             ASSERT_TRUE(Moteur().ExecuterParametree(modification));
             transaction.Valider();
         }},
        {"transaction annulée", [&] {
             TZUBTransactionEcriture transaction(*Base);
             Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM LIGNE"));
         }},
        {"plusieurs instructions", [&] { ecrire(QStringLiteral("DELETE FROM LIGNE WHERE LE_NUM = 9; DO 1")); }},
    };
    quint64 avant = premiere;
    for (const auto& [nom, changer] : changements) {
        changer();
        const quint64 apres = marque();
        EXPECT_NE(apres, avant) << nom;
        EXPECT_NE(apres, 0u) << nom;
        avant = apres;
    }
    EXPECT_EQ(compterEcritures(), 1);

    // The group's commit ends the snapshot; the next group starts with new marks.
    Base->FermerGroupeEcritures();
    EXPECT_EQ(marque(), 0u);
    Base->OuvrirGroupeEcritures();
    ecrire(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (3, '401')"));
    EXPECT_NE(marque(), avant);
    EXPECT_EQ(compterEcritures(), 2);
    Base->FermerGroupeEcritures();
}

// A request whose statements are given apart, as the held rows' road sends them, moves for each
// INSERT the mark of the table its head names and no other, whatever its literals hold. A
// statement that may hold a second one (a ";" even quoted), one whose table is named by its schema
// first, or a statement of another kind leaves the whole request to the reading of its text.
TEST_F(MoteurMySQL, MarquesDInstructionsDonneesAPartSuiventLeursTables)
{
    TZUBConnexionMySQL connexion(Parametres(Schema));
    const QStringList tables = {QStringLiteral("ECRITURE"), QStringLiteral("LIGNE"), QStringLiteral("JOURNAL")};
    struct TCas {
        const char* Nom;
        QStringList Instructions;
        QStringList Bougent;
    };
    const std::vector<TCas> cas = {
        {"une insertion", {QStringLiteral("INSERT INTO `ECRITURE` (JNL_CODE, ECR_REF) VALUES ('AC', 'LIGNE JOURNAL')")},
         {QStringLiteral("ECRITURE")}},
        {"deux tables", {QStringLiteral(" insert  into LIGNE(LE_NUM, LE_CPT) VALUES (1, 'ECRITURE')"),
                         QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF) VALUES ('VT', 'JOURNAL')")},
         {QStringLiteral("ECRITURE"), QStringLiteral("LIGNE")}},
        {"point-virgule cité", {QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (2, 'a;JOURNAL')")},
         {QStringLiteral("LIGNE"), QStringLiteral("JOURNAL")}},
        {"nom du schéma", {QStringLiteral("INSERT INTO `%1`.LIGNE (LE_NUM, LE_CPT) VALUES (3, 'ECRITURE')").arg(Schema)},
         {QStringLiteral("ECRITURE"), QStringLiteral("LIGNE")}},
        {"modification", {QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (4, 'x')"),
                          QStringLiteral("UPDATE ECRITURE SET ECR_LIB = 'y'")},
         {QStringLiteral("ECRITURE"), QStringLiteral("LIGNE")}},
        {"autre instruction", {QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (5, 'x')"), QStringLiteral("DO 1")},
         tables},
    };
    connexion.OuvrirTransaction();
    for (const TCas& c : cas) {
        std::map<QString, quint64> avant;
        for (const QString& table : tables)
            avant[table] = connexion.VersionTable(table);
        connexion.ExecuterChacune(c.Instructions);
        for (const QString& table : tables) {
            const quint64 apres = connexion.VersionTable(table);
            ASSERT_NE(apres, 0u) << c.Nom;
            EXPECT_EQ(apres != avant[table], c.Bougent.contains(table)) << c.Nom << " / " << table.toStdString();
        }
    }
    connexion.AnnulerTransaction();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
}

// The marks move with a write whose text names the table in any case. The search jumps over the
// request: it must find a name at either end, right after a near miss, and give Qt's answer where
// a character outside ASCII may fold to a letter of ASCII (the Kelvin sign, the long s).
TEST(MarquesMySQL, RequeteNommeTableCommeLaComparaisonSansCasse)
{
    const QString kelvin(QChar(0x212A)), s_long(QChar(0x017F));
    const std::vector<std::pair<QString, QString>> cas = {
        {QStringLiteral("ECRITURE"), QStringLiteral("ecriture")},
        {QStringLiteral("INSERT INTO `Ecriture` (A) VALUES (1)"), QStringLiteral("ECRITURE")},
        {QStringLiteral("INSERT INTO LIGNE_ECRITUR (A) VALUES ('ECRITUR')"), QStringLiteral("ECRITURE")},
        {QStringLiteral("ECRITURECRITURE"), QStringLiteral("ECRITURE")},
        {QStringLiteral("EECRITURECRITUR"), QStringLiteral("ECRITURE")},
        {QStringLiteral("COMPTE"), QStringLiteral("COMPTES")},
        {QStringLiteral("UPDATE COMPTE SET A = 'é'"), QStringLiteral("COMPTE")},
        {QStringLiteral("UPDATE TI") + kelvin + QStringLiteral("ET SET A = 1"), QStringLiteral("TIKET")},
        {QStringLiteral("UPDATE ") + s_long + QStringLiteral("OC SET A = 1"), QStringLiteral("soc")},
        {QStringLiteral("UPDATE SOC SET A = 1"), QStringLiteral("SOCIÉTÉ")},
        {QStringLiteral("UPDATE SOCIÉTÉ SET A = 1"), QStringLiteral("SOCIété")},
        {QStringLiteral("A"), QString()},
    };
    for (const auto& [requete, table] : cas)
        EXPECT_EQ(RequeteNommeTable(requete, table), requete.contains(table, Qt::CaseInsensitive)) << requete.toStdString() << " / " << table.toStdString();
    // Texts drawn from a few letters, so that near misses abound.
    const QString lettres = QStringLiteral("aAbBkKsé_;'") + s_long + kelvin;
    std::uint32_t graine = 12345;
    const auto tirer = [&](int taille) {
        QString texte;
        for (int i = 0; i < taille; ++i) {
            graine = graine * 1103515245u + 12345u;
            texte += lettres.at(static_cast<int>((graine >> 16) % static_cast<std::uint32_t>(lettres.size() - (i % 7 ? 1 : 0))));
        }
        return texte;
    };
    for (int i = 0; i < 3000; ++i) {
        const QString requete = tirer(i % 40);
        const QString table = tirer(1 + i % 4).remove(kelvin).remove(s_long).remove(u'é');
        ASSERT_EQ(RequeteNommeTable(requete, table), requete.contains(table, Qt::CaseInsensitive)) << requete.toStdString() << " / " << table.toStdString();
    }
}

// A held row's literal is built from the field's value: it must be the literal of the value's
// text, as the text path makes it, for the edge values of every type; the values it leaves to the
// text path (an empty text, "null", a value of another type, a real that is not finite, a date
// before 1899-12-30) append nothing.
TEST(MoteurMySQLSansServeur, LitteralDeLaValeurEgalAuLitteralDeSonTexte)
{
    TZUBMoteurMySQL moteur;
    TMemDataSet champs;
    for (const TFieldType type : {ftString, ftMemo, ftSmallint, ftInteger, ftLargeint, ftBoolean, ftFloat, ftCurrency,
                                  ftBCD, ftDate, ftDateTime})
        champs.AddField(QStringLiteral("C%1").arg(static_cast<int>(type)), type, type == ftString ? 50 : 0);
    const auto champ = [&](TFieldType Type) -> const TField& {
        return champs.FieldByName(QStringLiteral("C%1").arg(static_cast<int>(Type)));
    };
    struct TCas {
        TFieldType Type;
        Variant Valeur;
        bool Direct;
    };
    const TCas cas[] = {
        {ftString, Variant(QStringLiteral("abc")), true},
        {ftString, Variant(QStringLiteral("O'Brien \\ \"x\" [y] = serial")), true},
        {ftString, Variant(QStringLiteral("é€ñ\t\r\n") + QChar(0) + u'z'), true},
        {ftString, Variant(QStringLiteral("NULL")), true},
        {ftString, Variant(QStringLiteral("null")), false},
        {ftString, Variant(QString()), false},
        {ftString, Variant(12), false},
        {ftMemo, Variant(QStringLiteral("ligne 1\r\nligne 2\\")), true},
        {ftSmallint, Variant(-5), true},
        {ftInteger, Variant(0), true},
        {ftInteger, Variant(std::numeric_limits<int>::min()), true},
        {ftInteger, Variant(9000000000LL), true},
        {ftInteger, Variant(QStringLiteral("12")), false},
        {ftLargeint, Variant(9000000000LL), false},
        {ftBoolean, Variant(true), true},
        {ftBoolean, Variant(false), true},
        {ftBoolean, Variant(1), false},
        {ftCurrency, Variant(Currency()), true},
        {ftCurrency, Variant(Currency::FromRaw(-1)), true},
        {ftCurrency, Variant(Currency::FromRaw(-5)), true},
        {ftCurrency, Variant(Currency::FromRaw(12345000)), true},
        {ftCurrency, Variant(Currency::FromRaw(100)), true},
        {ftCurrency, Variant(Currency::FromRaw(9000000000000000LL)), true},
        {ftCurrency, Variant(Currency::FromRaw(-9000000000000001LL)), true},
        {ftCurrency, Variant(0.5), false},
        {ftBCD, Variant(Currency::FromRaw(-499999)), true},
        {ftBCD, Variant(0.125), false},
        {ftFloat, Variant(0.0), true},
        {ftFloat, Variant(-0.0), true},
        {ftFloat, Variant(0.1), true},
        {ftFloat, Variant(1.0 / 3.0), true},
        {ftFloat, Variant(-2.5e-7), true},
        {ftFloat, Variant(123456789.123456), true},
        {ftFloat, Variant(1e15), true},
        {ftFloat, Variant(1e16 + 2), true},
        {ftFloat, Variant(-9.99999999999999e307), true},
        {ftFloat, Variant(-1.7976931348623157e308), false},
        {ftFloat, Variant(5e-324), true},
        {ftFloat, Variant(std::numeric_limits<double>::quiet_NaN()), false},
        {ftFloat, Variant(std::numeric_limits<double>::infinity()), false},
        {ftFloat, Variant(Currency::FromRaw(5)), false},
        {ftDate, Variant(TDateTime(0)), true},
        {ftDate, Variant(EncodeDate(2024, 3, 15)), true},
        {ftDate, Variant(EncodeDateTime(2024, 2, 29, 13, 45, 7, 250)), true},
        {ftDateTime, Variant(EncodeTime(8, 5, 0, 0)), true},
        {ftDateTime, Variant(EncodeTime(0, 0, 0, 999)), true},
        {ftDateTime, Variant(EncodeDateTime(1999, 12, 31, 23, 59, 59, 999)), true},
        {ftDateTime, Variant(EncodeDateTime(1900, 1, 1, 0, 0, 1, 0)), true},
        {ftDateTime, Variant(EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)), true},
        {ftDateTime, Variant(EncodeDate(1850, 1, 1)), false},
        {ftDateTime, Variant(EncodeDateTime(1850, 1, 1, 12, 30, 0, 0)), false},
        {ftDate, Variant(QStringLiteral("15/03/2024")), false},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(VarToStr(c.Valeur).toStdString() + " / type " + std::to_string(c.Type));
        const TField& f = champ(c.Type);
        QString ligne = QStringLiteral("(x,");
        const bool direct = TZUBMoteurMySQL::AjouterLitteralValeur(ligne, f, c.Valeur);
        EXPECT_EQ(direct, c.Direct);
        if (direct)
            EXPECT_EQ(ligne, QStringLiteral("(x,") + moteur.LitteralNonVide(f, VarToStr(c.Valeur), true));
        else
            EXPECT_EQ(ligne, QStringLiteral("(x,"));
    }
}

// A held row writes each literal with the separator before it: the text must be the separator
// then the literal alone, whichever the value.
TEST(MoteurMySQLSansServeur, LitterauxApresLeurSeparateur)
{
    struct TEntier {
        qint64 Valeur;
        const char* Attendu;
    };
    const TEntier entiers[] = {
        {0, "0"},
        {7, "7"},
        {-1, "-1"},
        {1000, "1000"},
        {std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
    };
    struct TDate {
        int Annee, Mois, Jour, Heure, Minute, Seconde;
        const char* Attendu;
    };
    const TDate dates[] = {
        {0, 0, 0, 0, 0, 0, "'0000-00-00'"},
        {2024, 2, 29, 0, 0, 0, "'2024-02-29'"},
        {1850, 1, 1, 12, 30, 5, "'1850-01-01 12:30:05'"},
        {9999, 12, 31, 23, 59, 59, "'9999-12-31 23:59:59'"},
        {0, 0, 0, 8, 5, 0, "'0000-00-00 08:05:00'"},
    };
    for (const QChar avant : {QChar(u'('), QChar(u',')}) {
        for (const TEntier& e : entiers) {
            QString ligne = QStringLiteral("(x");
            TZUBMoteurMySQL::AjouterEntierSQL(ligne, avant, e.Valeur);
            EXPECT_EQ(ligne, QStringLiteral("(x") + avant + QLatin1StringView(e.Attendu));
            QString seul;
            TZUBMoteurMySQL::AjouterEntierSQL(seul, e.Valeur);
            EXPECT_EQ(seul, QLatin1StringView(e.Attendu));
        }
        for (const TDate& d : dates) {
            QString ligne = QStringLiteral("(x");
            TZUBMoteurMySQL::AjouterDateLitterale(ligne, avant, d.Annee, d.Mois, d.Jour, d.Heure, d.Minute, d.Seconde);
            EXPECT_EQ(ligne, QStringLiteral("(x") + avant + QLatin1StringView(d.Attendu));
            QString seule;
            TZUBMoteurMySQL::AjouterDateLitterale(seule, d.Annee, d.Mois, d.Jour, d.Heure, d.Minute, d.Seconde);
            EXPECT_EQ(seule, QLatin1StringView(d.Attendu));
        }
    }
}

// Amounts and reals are written in place: the text after the separator must be ZUBValSQL's, over
// the edges of each (signs, a zero, the four decimals of amounts, the bounds of the short decimal
// form of reals) and over a sweep of amounts in cents and ten-thousandths; a real the short form
// does not cover appends nothing.
TEST(MoteurMySQLSansServeur, NombresEcritsEnPlaceCommeZUBValSQL)
{
    std::vector<Currency> montants = {Currency::FromRaw(0), Currency::FromRaw(1), Currency::FromRaw(-1), Currency::FromRaw(10),
                                      Currency::FromRaw(10000), Currency::FromRaw(-12345), Currency::FromRaw(1234500),
                                      Currency::MaxValue(), Currency::MinValue()};
    std::vector<double> reels = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.01, -0.01, 0.1, 123.45, -123.45, 1234567.89,
                                 99999999999.99, 1e11 + 0.5, 0.0001, 0.00015, 1.0 / 3, 1e15, 1e15 - 1, 1e14 + 0.5,
                                 12.3456, 12.34567, 0.0003, -7e-5, 2.5e-4, 1e300};
    for (qint64 c = -2000000; c <= 2000000; c += 997) {
        montants.push_back(Currency::FromRaw(c));
        reels.push_back(static_cast<double>(c) / 100);
        reels.push_back(static_cast<double>(c) / 10000);
        reels.push_back(static_cast<double>(c) * 1234567 / 100);
    }
    int courts = 0;
    for (const QChar avant : {QChar(), QChar(u',')}) {
        const QString debut = avant.isNull() ? QStringLiteral("(x") : QStringLiteral("(x") + avant;
        for (const Currency m : montants) {
            QString ligne = QStringLiteral("(x");
            TZUBMoteurMySQL::AjouterMonnaieSQL(ligne, avant, m);
            EXPECT_EQ(ligne, debut + ZUBValSQL::Monnaie(m)) << m.Raw();
        }
        for (const double r : reels) {
            QString ligne = QStringLiteral("(x");
            if (TZUBMoteurMySQL::AjouterReelSQL(ligne, avant, r)) {
                EXPECT_EQ(ligne, debut + ZUBValSQL::Double(r)) << r;
                ++courts;
            } else {
                EXPECT_EQ(ligne, QStringLiteral("(x")) << r;
            }
        }
    }
    // Cents, whole reals and ten-thousandths take the short form.
    EXPECT_GT(courts, static_cast<int>(reels.size()));
}

// Held rows and held due dates write their dates as plain literals: each must store, in a DATETIME
// and in a DATE column, what the dialect's literal stores (the text path's for held rows,
// DATE('y-m-d') for due dates), with as many warnings, over the range they are written for.
TEST_F(MoteurMySQL, DatesLitteralesStockentCeQueStockentLesFonctions)
{
    Lecteur->Executer(QStringLiteral("CREATE TABLE DATES (ID INT AUTO_INCREMENT PRIMARY KEY, DH DATETIME NULL, D DATE NULL)"));
    const auto stocker = [this](const QString& Litteral) {
        Lecteur->Executer(QStringLiteral("INSERT INTO DATES (DH, D) VALUES (%1, %1)").arg(Litteral));
        const QString avertissements = Lire(QStringLiteral("SELECT @@warning_count"));
        return Lire(QStringLiteral("SELECT CONCAT_WS('|', DH, D) FROM DATES WHERE ID = LAST_INSERT_ID()")) + u'|'
            + avertissements;
    };
    TMemDataSet champs;
    champs.AddField(QStringLiteral("DH"), ftDateTime, 0);
    const TField& champ = champs.FieldByName(QStringLiteral("DH"));
    const TDateTime dates[] = {
        TDateTime(0),
        EncodeTime(8, 5, 0, 0),
        EncodeTime(0, 0, 0, 999),
        EncodeDateTime(1899, 12, 31, 0, 0, 1, 0),
        EncodeDate(1900, 1, 1),
        EncodeDate(2026, 12, 13),
        EncodeDateTime(2024, 2, 29, 13, 45, 7, 250),
        EncodeDateTime(1999, 12, 31, 23, 59, 59, 999),
        EncodeDateTime(9999, 12, 31, 23, 59, 59, 0),
    };
    for (const TDateTime date : dates) {
        QString fonction, litterale;
        ASSERT_TRUE(TZUBMoteurMySQL::AjouterLitteralValeur(fonction, champ, Variant(date)));
        ASSERT_TRUE(TZUBMoteurMySQL::AjouterLitteralValeur(litterale, champ, Variant(date),
                                                           TZUBMoteurMySQL::TFormeDate::Litterale));
        SCOPED_TRACE(fonction.toStdString() + " / " + litterale.toStdString());
        EXPECT_FALSE(litterale.contains(u'('));
        EXPECT_EQ(stocker(litterale), stocker(fonction));
    }
    struct TJour {
        int Annee, Mois, Jour;
    };
    for (const TJour j : {TJour{0, 0, 0}, TJour{1000, 1, 1}, TJour{1850, 2, 28}, TJour{2026, 10, 5}, TJour{9999, 12, 31}}) {
        QString litterale;
        TZUBMoteurMySQL::AjouterDateLitterale(litterale, j.Annee, j.Mois, j.Jour, 0, 0, 0);
        const QString fonction =
            j.Annee == 0 ? QStringLiteral("DATE('0000-00-00')")
                         : QStringLiteral("DATE('%1-%2-%3')")
                               .arg(QString::number(j.Annee), QString::number(j.Mois), QString::number(j.Jour));
        SCOPED_TRACE(fonction.toStdString() + " / " + litterale.toStdString());
        EXPECT_EQ(stocker(litterale), stocker(fonction));
    }
}

// A row added through a dataset to a table with a counter goes through a prepared INSERT: every
// column must hold what the INSERT text built from the same dataset (the former path, kept for
// blocks and forced counters) stores, for the field's own values and for values handed in the
// array, and the counter read back must be the row's.
TEST_F(MoteurMySQL, InsertionPrepareeStockeCeQueStockeLeTexte)
{
    struct TCas {
        Variant Date;
        QString Libelle;
        QString Reference;
        Currency Montant;
        bool Bloque;
        Variant Note;
        bool DansLeTableau;
    };
    const TCas cas[] = {
        {Variant(EncodeDate(2024, 3, 15)), QStringLiteral("O'Brien \\ \"x\" [y] = null"), QStringLiteral("R1"),
         Currency::FromRaw(1234500), true, Variant(QStringLiteral("ligne 1\r\nligne 2")), false},
        {Variant(EncodeDateTime(2024, 2, 29, 13, 45, 7, 250)), QString(), QStringLiteral("R0"), Currency::FromRaw(-5), false,
         Variant(QString()), false},
        {Variant(TDateTime(0)), QStringLiteral("é€ñ %_\t\\0"), QStringLiteral("NULL"), Currency::FromRaw(9000000000000000LL),
         false, Variant::Null(), false},
        {Variant::Null(), QStringLiteral("fin\\"), QStringLiteral("R'2"), Currency(), true, Variant(QStringLiteral("n")), false},
        {Variant(EncodeDate(1850, 1, 1)), QStringLiteral("par le tableau"), QStringLiteral("R3"), Currency::FromRaw(-1),
         true, Variant(QStringLiteral("x")), true},
        {Variant::Null(), QString(), QStringLiteral("R4"), Currency::FromRaw(10000), false, Variant::Null(), true},
    };
    auto colonnes = [this](qint64 Code) {
        return Lire(QStringLiteral("SELECT CONCAT_WS('|', JNL_CODE, QUOTE(ECR_DATE), QUOTE(HEX(ECR_LIB)), QUOTE(ECR_REF), "
                                   "ECR_MONTANT, ECR_BLOQ, QUOTE(HEX(ECR_NOTE))) FROM ECRITURE WHERE ECR_CODE = %1")
                        .arg(Code));
    };
    auto executionsPreparees = [this] {
        TTableEssai statut(*Base, QStringLiteral("LIGNE"), false);
        Moteur().ExecuterSQL(statut, QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"), true, false, false, false);
        return statut.FieldByName(QStringLiteral("Value")).AsInteger();
    };
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    table.Open();
    const int indexDate = table.FieldByName(QStringLiteral("ECR_DATE")).Index();
    const int indexLibelle = table.FieldByName(QStringLiteral("ECR_LIB")).Index();
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Libelle.toStdString());
        TValeursChamps valeurs;
        auto remplir = [&] {
            table.Append();
            table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
            table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(c.Reference);
            table.FieldByName(QStringLiteral("ECR_MONTANT")).SetAsCurrency(c.Montant);
            table.FieldByName(QStringLiteral("ECR_BLOQ")).SetAsBoolean(c.Bloque);
            table.FieldByName(QStringLiteral("ECR_NOTE")).SetValue(c.Note);
            if (c.DansLeTableau) {
                // The array's values win over the fields'.
                table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("pas celui-ci"));
                valeurs = TValeursChamps(table.FieldCount());
                valeurs[indexDate] = c.Date;
                valeurs[indexLibelle] = Variant(c.Libelle);
            } else {
                table.FieldByName(QStringLiteral("ECR_DATE")).SetValue(c.Date);
                table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(c.Libelle);
            }
        };
        remplir();
        QString texte;
        Moteur().RequeteInsert(table, valeurs, texte);
        Moteur().ExecuterSQL(table, texte, false, false, false, false);
        table.Cancel();
        const qint64 litteral = Lire(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).toLongLong();

        remplir();
        const int avant = executionsPreparees();
        Moteur().Ajouter(table, valeurs);
        const qint64 prepare = table.FieldByName(QStringLiteral("ECR_CODE")).AsLargeInt();
        table.Post();
        EXPECT_EQ(executionsPreparees(), avant + 1);
        EXPECT_EQ(prepare, litteral + 1);
        EXPECT_EQ(colonnes(prepare), colonnes(litteral));
    }

    // A forced counter and a block keep the text.
    const int avant = executionsPreparees();
    table.Append();
    table.FieldByName(QStringLiteral("ECR_CODE")).SetAsInteger(900);
    table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("OD"));
    table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("F"));
    table.FieldByName(QStringLiteral("ECR_MONTANT")).SetAsCurrency(Currency());
    table.FieldByName(QStringLiteral("ECR_BLOQ")).SetAsBoolean(false);
    table.ChampAutoIncForce = true;
    Moteur().Ajouter(table, {});
    table.ChampAutoIncForce = false;
    table.Cancel();
    Base->DebutBlocTransactionnel(true);
    AjouterEcriture(table, QStringLiteral("dans le bloc"));
    Base->FinBlocTransactionnel();
    EXPECT_EQ(executionsPreparees(), avant);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE = 900 OR ECR_LIB = 'dans le bloc'")),
              QStringLiteral("2"));
}

// A row made from values without a record is the row a new record given the same values makes,
// literal for literal, for each kind of field and values at the edges of each; where the record
// refuses the value or the rewrite could change the literal, the caller is sent to the record.
TEST_F(MoteurMySQL, LigneDuModeleCommeLigneDeLEnregistrement)
{
    Lecteur->Executer(QStringLiteral("CREATE TABLE TYPES (ID INT AUTO_INCREMENT PRIMARY KEY, I INT NULL, F DOUBLE NULL, "
                                     "M DECIMAL(19,4) NULL, B TINYINT(1) NULL, DH DATETIME NULL, T VARCHAR(5) NULL, "
                                     "N TEXT NULL) ENGINE=InnoDB"));
    TTableEssai table(*Base, QStringLiteral("TYPES"), false);
    Moteur().ExecuterSQL(table, QStringLiteral("SELECT * FROM TYPES"), true, true, false, false);
    table.ChampAutoInc = QStringLiteral("ID");
    table.Append();
    TZUBMoteurMySQL::TModeleLigne modele;
    ASSERT_TRUE(Moteur().PrendreModeleLigne(table, modele));
    table.Cancel();
    struct TCas {
        const char* Champ;
        Variant Valeur;
        bool Direct;
    };
    const TCas cas[] = {
        {"I", Variant(-7), true},
        {"I", Variant(std::numeric_limits<int>::min()), true},
        {"I", Variant(9000000000LL), false},
        {"I", Variant(true), true},
        {"I", Variant::Null(), true},
        {"F", Variant(1.0), true},
        {"F", Variant(-0.0), true},
        {"F", Variant(2.125), true},
        {"F", Variant(1e15), true},
        {"F", Variant(999999999999999.0), true},
        {"F", Variant(-1e16), true},
        {"F", Variant(Currency::FromRaw(-123500)), true},
        {"F", Variant(12), true},
        {"F", Variant(QString()), true},
        {"M", Variant(Currency::FromRaw(-1)), true},
        {"M", Variant(0.5), true},
        {"M", Variant(-3), true},
        {"B", Variant(false), true},
        {"B", Variant(1), true},
        {"DH", Variant(TDateTime(0)), true},
        {"DH", Variant(EncodeDateTime(2024, 2, 29, 13, 45, 7, 250)), true},
        {"DH", Variant(EncodeDate(1850, 6, 1)), true},
        {"DH", Variant(EncodeTime(8, 5, 0, 0)), true},
        {"DH", Variant::Null(), true},
        {"T", Variant(QStringLiteral("abcdefgh")), true},
        {"T", Variant(QStringLiteral("é'\\x")), true},
        {"T", Variant(QString()), true},
        {"T", Variant(QStringLiteral("null")), true},
        {"T", Variant(QStringLiteral("nullx")), true},
        {"T", Variant(QStringLiteral("[a]")), false},
        {"T", Variant(42), true},
        {"N", Variant(QString()), true},
        {"N", Variant::Null(), true},
        {"N", Variant(QStringLiteral("l1\r\nl2 Serial")), false},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(std::string(c.Champ) + " = " + VarToStr(c.Valeur).toStdString());
        TField& champ = table.FieldByName(QString::fromLatin1(c.Champ));
        TValeursChamps valeurs(table.FieldCount());
        valeurs[champ.Index()] = c.Valeur;
        QString parModele;
        EXPECT_EQ(Moteur().LigneModele(table, modele, valeurs, parModele), c.Direct);
        if (!c.Direct)
            continue;
        table.Append();
        if (c.Valeur.Type() == varUString)
            champ.SetAsString(c.Valeur.AsString());
        else
            champ.SetValue(c.Valeur);
        QString entete;
        QString parEnregistrement;
        const bool ecrite = Moteur().LigneInsertion(table, entete, parEnregistrement);
        table.Cancel();
        ASSERT_TRUE(ecrite);
        EXPECT_EQ(parModele, parEnregistrement);
    }
}

// A held statement's short INSERT found from its rows' literal places is the one read again from
// the whole statement, character for character: the columns every row gives its default go, one
// that a single row gives another value stays, and keys put in the first ranks since (longer or
// shorter than the model's) move no other place. Rows without places, or with false ones, are read.
TEST_F(MoteurMySQL, LignesDuModeleAllegeesCommeLeurInstructionLue)
{
    Lecteur->Executer(QStringLiteral(
        "CREATE TABLE RETENUES (ID INT AUTO_INCREMENT PRIMARY KEY, CLE INT NOT NULL DEFAULT 0, ORDRE INT NOT NULL "
        "DEFAULT 0, LIB VARCHAR(20) NOT NULL DEFAULT '', M DECIMAL(19,4) NOT NULL DEFAULT 0, B TINYINT(1) NULL "
        "DEFAULT 0, DH DATETIME NULL, N TEXT NULL, Q DOUBLE NOT NULL DEFAULT 1) ENGINE=InnoDB"));
    TTableEssai table(*Base, QStringLiteral("RETENUES"), false);
    Moteur().ExecuterSQL(table, QStringLiteral("SELECT * FROM RETENUES"), true, true, false, false);
    table.ChampAutoInc = QStringLiteral("ID");
    table.Append();
    TZUBMoteurMySQL::TModeleLigne modele;
    ASSERT_TRUE(Moteur().PrendreModeleLigne(table, modele));
    table.Cancel();
    EXPECT_EQ(modele.Simples, 2);
    const auto valeurs = [&](int Ordre, const QString& Lib, Currency M, bool B, double Q, const Variant& N) {
        TValeursChamps v(table.FieldCount());
        v[table.FieldByName(QStringLiteral("CLE")).Index()] = Variant(0);
        v[table.FieldByName(QStringLiteral("ORDRE")).Index()] = Variant(Ordre);
        v[table.FieldByName(QStringLiteral("LIB")).Index()] = Variant(Lib);
        v[table.FieldByName(QStringLiteral("M")).Index()] = Variant(M);
        v[table.FieldByName(QStringLiteral("B")).Index()] = Variant(B);
        v[table.FieldByName(QStringLiteral("Q")).Index()] = Variant(Q);
        v[table.FieldByName(QStringLiteral("N")).Index()] = N;
        return v;
    };
    const TValeursChamps jeux[] = {
        valeurs(1, QString(), Currency(), false, 1.0, Variant()),
        valeurs(2, QStringLiteral("x'y"), Currency::FromRaw(125000), false, 1.0, Variant()),
        valeurs(3, QString(), Currency(), true, 2.5, Variant(QStringLiteral("l'été, (a)"))),
    };
    std::vector<QString> lignes;
    std::vector<TDefautsColonnesMySQL::TBornes> bornes(std::size(jeux));
    for (std::size_t i = 0; i < std::size(jeux); ++i) {
        QString ligne;
        ASSERT_TRUE(Moteur().LigneModele(table, modele, jeux[i], ligne, &bornes[i]));
        lignes.push_back(ligne);
    }
    // The keys put in place as the held lines' are: the header's, then the lines' order.
    lignes[1].replace(1, 1, QStringLiteral("LAST_INSERT_ID() + 10"));
    lignes[2].replace(3, 1, QStringLiteral("12"));
    TDefautsColonnesMySQL::TBornes fausses = bornes[1];
    fausses.DepuisFin[4] += 1;
    TDefautsColonnesMySQL defauts;
    const struct {
        std::vector<std::size_t> Lignes;
        bool Fausses;      // the second row's places one off
        bool PremiereLue;  // the first row given without places
        bool MGardee;
    } cas[] = {
        {{0}, false, false, false},
        {{0, 2}, false, false, false},
        {{0, 1}, false, false, true},
        {{2, 1, 0}, false, false, true},
        {{0, 1}, true, false, true},
        {{0, 2}, false, true, false},
    };
    for (const auto& c : cas) {
        std::vector<TDefautsColonnesMySQL::TLigne> retenues;
        QStringList textes;
        for (const std::size_t i : c.Lignes) {
            retenues.push_back({lignes[i], &bornes[i]});
            textes << lignes[i];
        }
        if (c.Fausses)
            retenues[1].Bornes = &fausses;
        if (c.PremiereLue)
            retenues[0].Bornes = nullptr;
        const QString lue = defauts.Alleger(*Lecteur, modele.Entete + textes.join(QStringLiteral(", ")));
        const QString allegee = defauts.Alleger(*Lecteur, modele.Entete, retenues);
        SCOPED_TRACE(allegee.toStdString());
        EXPECT_EQ(allegee, lue);
        EXPECT_EQ(allegee.contains(QStringLiteral("`M`")), c.MGardee);
    }
}

// A transaction sends its START TRANSACTION with its first statement: one that sends nothing (an
// entry built in memory still runs in one) costs the server nothing, and one that writes is still
// whole or nothing.
TEST_F(MoteurMySQL, TransactionSansInstructionNenvoieRien)
{
    TZUBConnexionMySQL connexion(Parametres(Schema));
    auto compteurs = [&] {
        auto resultat = connexion.Interroger(QStringLiteral(
            "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME IN ('COM_BEGIN', "
            "'COM_COMMIT', 'COM_ROLLBACK') ORDER BY VARIABLE_NAME"));
        QStringList valeurs;
        while (resultat->Suivant()) valeurs << resultat->Texte(0);
        return valeurs.join(u',');
    };
    auto lignes = [this] { return Lire(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(LE_NUM ORDER BY LE_NUM), '') FROM LIGNE")); };
    const QString avant = compteurs();
    connexion.OuvrirTransaction();
    EXPECT_TRUE(connexion.TransactionOuverte());
    connexion.ValiderTransaction();
    connexion.OuvrirTransaction();
    connexion.AnnulerTransaction();
    EXPECT_EQ(connexion.TransactionsPerdues(), 1u);
    EXPECT_EQ(compteurs(), avant);

    connexion.OuvrirTransaction();
    connexion.Executer(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (1, '401')"));
    EXPECT_EQ(lignes(), QString());
    connexion.AnnulerTransaction();
    connexion.OuvrirTransaction();
    connexion.Executer(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (2, '411')"));
    EXPECT_EQ(lignes(), QString());
    connexion.ValiderTransaction();
    EXPECT_EQ(lignes(), QStringLiteral("2"));
    const QStringList apres = compteurs().split(u',');
    const QStringList debut = avant.split(u',');
    ASSERT_EQ(apres.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(apres[i].toInt(), debut[i].toInt() + (i == 0 ? 2 : 1)) << i;

    // A reading inside the transaction sees one snapshot from its first statement on.
    connexion.OuvrirTransaction();
    EXPECT_EQ(connexion.Interroger(QStringLiteral("SELECT COUNT(*) FROM LIGNE"))->Suivant(), true);
    Lecteur->Executer(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (3, '401')"));
    auto compte = connexion.Interroger(QStringLiteral("SELECT COUNT(*) FROM LIGNE"));
    ASSERT_TRUE(compte->Suivant());
    EXPECT_EQ(compte->Texte(0), QStringLiteral("1"));
    connexion.ValiderTransaction();
}
