// What only the Jet engine does: its shared connections, its TEXT size rule, its appends inside
// a transaction block and its parametrised command.

#include "CheminsConstruits.h"
#include "ContexteMoteur.h"
#include "U_ZUBValSQL.h"

#include <QDir>

#include <cstring>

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
    seconde->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/engines"));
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

// Outside a block, rows of a table with a counter are bound to a prepared insert: each stored
// column, its SQLite type included, must be what the built INSERT text stores for the same row.
TEST_F(MoteurJet, InsertionPrepareeStockeCeQueStockeLeTexte)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE MESURE (MES_CODE COUNTER, MES_NB LONG, MES_TAUX DOUBLE, "
                                           "MES_JOUR DATETIME)"));
    using Valeurs = QList<std::pair<QString, Variant>>;
    struct Cas {
        const char* Nom;
        QString Table;
        Valeurs Champs;
        bool ParTableau;  // given in the caller's array rather than set on the record
    };
    const TDateTime instant = EncodeDateTime(2024, 3, 1, 8, 5, 7, 640);
    const QString ecriture = QStringLiteral("ECRITURE");
    const QString mesure = QStringLiteral("MESURE");
    const Valeurs complete = {{"JNL_CODE", "AC"},
                              {"ECR_DATE", instant},
                              {"ECR_LIB", QStringLiteral("L'été \"x\" %")},
                              {"ECR_REF", "R1"},
                              {"ECR_MONTANT", Currency::FromRaw(123456789)},
                              {"ECR_BLOQ", true},
                              {"ECR_NOTE", QStringLiteral("note\r\nsur deux lignes\n")}};
    const Cas cas[] = {
        {"textes, montant, date et heure, booléen vrai", ecriture, complete, false},
        {"les mêmes par le tableau", ecriture, complete, true},
        {"textes vides : nuls où le vide est refusé", ecriture, {{"JNL_CODE", "AC"}, {"ECR_LIB", ""}, {"ECR_REF", ""}, {"ECR_NOTE", ""}}, false},
        {"le texte null", ecriture, {{"JNL_CODE", "null"}, {"ECR_LIB", "null"}}, false},
        {"date seule, montant négatif, booléen faux", ecriture,
         {{"JNL_CODE", "VE"}, {"ECR_DATE", EncodeDate(2024, 2, 29)}, {"ECR_MONTANT", Currency::FromRaw(-5)}, {"ECR_BLOQ", false}}, false},
        {"date vide du 30/12/1899", ecriture, {{"JNL_CODE", "AC"}, {"ECR_DATE", TDateTime(0.0)}}, false},
        {"heure seule", ecriture, {{"JNL_CODE", "AC"}, {"ECR_DATE", EncodeTime(8, 5, 0, 0)}}, false},
        {"date ancienne", ecriture, {{"JNL_CODE", "AC"}, {"ECR_DATE", EncodeDate(1850, 7, 14)}}, false},
        {"caractère NUL dans un texte", ecriture, {{"JNL_CODE", "AC"}, {"ECR_LIB", QStringLiteral("a") + QChar(0) + u'b'}}, false},
        {"montant en texte", ecriture, {{"JNL_CODE", "AC"}, {"ECR_MONTANT", "12,34565"}}, true},
        {"entier, réel, date", mesure, {{"MES_NB", 42}, {"MES_TAUX", 0.1}, {"MES_JOUR", instant}}, false},
        {"les mêmes par le tableau", mesure, {{"MES_NB", 42}, {"MES_TAUX", 0.1}, {"MES_JOUR", instant}}, true},
        {"booléen faux, montant entier et entier 64 bits par le tableau", ecriture,
         {{"JNL_CODE", "AC"}, {"ECR_BLOQ", false}, {"ECR_MONTANT", Currency::FromRaw(-1230000)}, {"ECR_LIB", 12LL}}, true},
        {"réels sans écriture exacte", mesure, {{"MES_NB", -7}, {"MES_TAUX", 1.0 / 3.0}}, false},
        {"grand réel", mesure, {{"MES_TAUX", 123456789012.345678}}, false},
        {"rien de renseigné", mesure, {}, false},
        {"entier écrit en texte", mesure, {{"MES_NB", " +007"}, {"MES_TAUX", "2,5"}}, true},
        {"entier au-delà de 64 bits", mesure, {{"MES_NB", "99999999999999999999"}}, true},
        // Reals given as doubles: stored rounded to 15 significant digits, or as they are when
        // they need no more.
        {"réel arrondi au 15e chiffre", mesure, {{"MES_TAUX", 0.1 + 0.2}}, true},
        {"réel de 16 chiffres", mesure, {{"MES_TAUX", 1.234567890123456}}, true},
        {"réel de 17 chiffres", mesure, {{"MES_TAUX", -1234567890123.4567}}, true},
        {"réel de 15 chiffres tout juste", mesure, {{"MES_TAUX", 123456789012.345}}, true},
        {"réel arrondi vers la puissance de dix", mesure, {{"MES_TAUX", 999999999999999.9}}, true},
        {"montants courants", mesure, {{"MES_TAUX", 1234.56}, {"MES_NB", 3}}, true},
        {"centimes", mesure, {{"MES_TAUX", -0.07}}, true},
        {"centimes sur 15 chiffres", mesure, {{"MES_TAUX", 9999999999999.99}}, true},
        {"centimes sur 15 chiffres, négatif", mesure, {{"MES_TAUX", -1234567890123.45}}, true},
        {"centimes d'un réel entier", mesure, {{"MES_TAUX", 4503599627370496.0}}, true},
        {"zéro négatif", mesure, {{"MES_TAUX", -0.0}}, true},
        {"réels en exposant", mesure, {{"MES_TAUX", 1e20}}, true},
        {"petit réel", mesure, {{"MES_TAUX", -1.5e-7}}, true},
        {"réel dénormalisé", mesure, {{"MES_TAUX", 5e-324}}, true},
        // Dates given as dates: stored to the second as their text is, before 1899 and from the
        // year 9999's last day through the text.
        {"date vide par le tableau", ecriture, {{"JNL_CODE", "AC"}, {"ECR_DATE", TDateTime(0.0)}}, true},
        {"date vide de zéro négatif par le tableau", mesure, {{"MES_JOUR", TDateTime(-0.0)}}, true},
        {"jour sans heure par le tableau", mesure, {{"MES_JOUR", EncodeDate(2024, 2, 29)}}, true},
        {"date ancienne par le tableau", ecriture, {{"JNL_CODE", "AC"}, {"ECR_DATE", EncodeDate(1850, 7, 14)}}, true},
        {"dernière milliseconde d'un jour", mesure, {{"MES_JOUR", EncodeDateTime(2024, 12, 31, 23, 59, 59, 999)}}, true},
        {"moins d'une demi-milliseconde après minuit", mesure, {{"MES_JOUR", TDateTime(45000.0 + 0.4 / 86400000.0)}}, true},
        {"heure seule par le tableau", mesure, {{"MES_JOUR", EncodeTime(0, 0, 1, 499)}}, true},
        {"dernier jour de l'an 9999", mesure, {{"MES_JOUR", EncodeDateTime(9999, 12, 31, 12, 0, 0, 0)}}, true},
    };
    const auto inserer = [&](TTableEssai& table, const Cas& c, bool prepare) {
        table.Append();
        TValeursChamps valeurs(table.FieldCount());
        for (const auto& [nom, valeur] : c.Champs) {
            if (c.ParTableau)
                valeurs[table.FieldByName(nom).Index()] = valeur;
            else
                table.FieldByName(nom).SetValue(valeur);
        }
        if (prepare) {
            Moteur().Ajouter(table, valeurs);
        } else {
            QString requete;
            Moteur().RequeteInsert(table, valeurs, requete);
            Moteur().ExecuterSQL(table, requete, false, false, false, false);
        }
        const qint64 code = table.FieldByName(table.ChampAutoInc).AsLargeInt();
        table.Post();
        return code;
    };
    for (const Cas& c : cas) {
        TTableEssai table(*Base, c.Table);
        table.Open();
        const qint64 prepare = inserer(table, c, true);
        const qint64 texte = inserer(table, c, false);
        ASSERT_NE(prepare, texte) << c.Nom;
        for (int i = 0; i < table.FieldCount(); ++i) {
            const QString colonne = table.Fields(i).FieldName();
            if (colonne == table.ChampAutoInc)
                continue;
            const auto lire = [&](qint64 code) {
                return LireHorsMoteur(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) || ':' || printf('%!.20g', %1) "
                                                     "FROM %2 WHERE %3 = %4")
                                          .arg(colonne, c.Table, table.ChampAutoInc, QString::number(code)));
            };
            EXPECT_EQ(lire(prepare), lire(texte)) << c.Nom << " : " << colonne.toStdString();
        }
    }
}

// Rows appended in a block, several to a statement and the statement run again with other rows:
// each value is stored as its field's type binds it (an amount as its real, a Boolean -1 or 0, a
// date as its text or 0 for the empty date, a value not given null), and a parameter is bound
// again whenever its value changed (a text longer, shorter, no longer plain ASCII, a value become
// null, a null become 0, false, an empty text or the empty date), never left with the row before's.
// A statement refused half-way (a key taken) leaves SQLite holding its values: the same rows sent
// again with one key changed are stored whole.
TEST_F(MoteurJet, LignesDuBlocStockeesSelonLeurChamp)
{
    // The fields a bulk writer gives its rows, over the table's columns.
    TTableEssai table(*Base, QStringLiteral("BLOC"), false);
    table.AddField(QStringLiteral("RANG"), ftInteger);
    table.AddField(QStringLiteral("NB"), ftInteger);
    table.AddField(QStringLiteral("TAUX"), ftFloat);
    table.AddField(QStringLiteral("MONTANT"), ftCurrency);
    table.AddField(QStringLiteral("JOUR"), ftDateTime);
    table.AddField(QStringLiteral("VRAI"), ftBoolean);
    table.AddField(QStringLiteral("LIB"), ftString, 30);
    table.AddField(QStringLiteral("NOTE"), ftWideMemo);
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE BLOC (RANG LONG, NB LONG, TAUX DOUBLE, MONTANT CURRENCY, "
                                           "JOUR DATETIME, VRAI YESNO, LIB TEXT(30), NOTE MEMO)"));
    Moteur().EnvoyerRequete(QStringLiteral("CREATE UNIQUE INDEX BLOC_RANG ON BLOC (RANG)"));
    using Ligne = QList<std::pair<QString, Variant>>;
    const TDateTime instant = EncodeDateTime(2024, 3, 1, 8, 5, 7, 640);
    // Two statements of three rows: the second's row r binds the parameters the first's row r bound.
    const Ligne lignes[] = {
        {{"NB", 42}, {"TAUX", 0.1}, {"MONTANT", Currency::FromRaw(-12345678)}, {"JOUR", instant}, {"VRAI", true},
         {"LIB", QStringLiteral("libellé")}, {"NOTE", QStringLiteral("note\r\nsur deux lignes")}},
        {{"NB", 0}, {"TAUX", -0.0}, {"MONTANT", Currency()}, {"JOUR", TDateTime(0.0)}, {"VRAI", false}, {"LIB", QString()},
         {"NOTE", QStringLiteral("€")}},
        {{"NB", 7}, {"LIB", QStringLiteral("abc")}, {"JOUR", EncodeDate(1850, 7, 14)}},
        {{"NB", 42}, {"TAUX", 0.1}, {"MONTANT", Currency::FromRaw(-12345678)}, {"JOUR", instant}, {"VRAI", true},
         {"LIB", QStringLiteral("libelle")}, {"NOTE", QStringLiteral("note")}},
        {{"NB", 2147483647}, {"TAUX", 1.0 / 3.0}, {"MONTANT", Currency::FromRaw(1)}, {"JOUR", EncodeTime(0, 0, 1, 499)},
         {"VRAI", Variant::Null()}, {"LIB", QStringLiteral("çà")}, {"NOTE", QStringLiteral("plus long que avant")}},
        {{"NB", Variant::Null()}, {"LIB", QStringLiteral("ab")}, {"JOUR", EncodeDateTime(9999, 12, 31, 12, 0, 0, 0)}},
        {{"NB", 5}, {"LIB", QStringLiteral("ab")}, {"NOTE", QStringLiteral("n")}},
        {{"NB", 6}, {"VRAI", true}},
        {{"NB", 0}, {"TAUX", 0.0}, {"MONTANT", Currency()}, {"JOUR", TDateTime(0.0)}, {"VRAI", false}, {"LIB", QString()},
         {"NOTE", QString()}},
    };
    const auto valeurs = [&](const Ligne& L, int Rang) {
        TValeursChamps v(table.FieldCount());
        v[table.FieldByName(QStringLiteral("RANG")).Index()] = Rang;
        for (const auto& [nom, valeur] : L)
            v[table.FieldByName(nom).Index()] = valeur;
        return v;
    };
    auto& jet = dynamic_cast<TZUBMoteurJet&>(*Base->Moteur());
    Moteur().DebutBlocTransactionnel();
    const auto envoyer = [&](int Debut, int DernierRang) {
        std::vector<TValeursChamps> groupe;
        for (int r = Debut; r < Debut + 3; ++r)
            groupe.push_back(valeurs(lignes[r], r == Debut + 2 ? DernierRang : r));
        jet.AjouterLignesDansBloc(table, groupe, nullptr);
    };
    envoyer(0, 2);
    envoyer(3, 5);
    EXPECT_THROW(envoyer(6, 0), TZUBDALException);
    envoyer(6, 8);
    Moteur().FinBlocTransactionnel();
    QStringList stockees;
    for (int r = 0; r < 9; ++r)
        stockees << LireHorsMoteur(QStringLiteral("SELECT quote(NB) || ' ' || quote(TAUX) || ' ' || quote(MONTANT) || ' ' || "
                                                  "quote(JOUR) || ' ' || quote(VRAI) || ' ' || quote(LIB) || ' ' || "
                                                  "quote(NOTE) || ' ' || typeof(JOUR) FROM BLOC WHERE RANG = %1")
                                       .arg(r));
    EXPECT_EQ(stockees, QStringList({
                            QStringLiteral("42 0.1 -1234.5678 '2024-03-01 08:05:08' -1 'libellé' 'note\r\nsur deux lignes' text"),
                            QStringLiteral("0 0.0 0 0 0 '' '€' integer"),
                            QStringLiteral("7 NULL NULL '1850-07-14 00:00:00' NULL 'abc' NULL text"),
                            QStringLiteral("42 0.1 -1234.5678 '2024-03-01 08:05:08' -1 'libelle' 'note' text"),
                            QStringLiteral("2147483647 3.33333333333333314829e-01 0.0001 '1899-12-30 00:00:01' NULL 'çà' "
                                           "'plus long que avant' text"),
                            QStringLiteral("NULL NULL NULL '9999-12-31 12:00:00' NULL 'ab' NULL text"),
                            QStringLiteral("5 NULL NULL NULL NULL 'ab' 'n' null"),
                            QStringLiteral("6 NULL NULL NULL -1 NULL NULL null"),
                            QStringLiteral("0 0.0 0 0 0 '' '' integer"),
                        }));
}

// Two writers of one table in one block whose fields are the same in number but not in order: each
// row's values reach their own columns, whether added one by one or in a group.
TEST_F(MoteurJet, BlocDeDeuxEcrivainsDUneTableAuxChampsDansUnAutreOrdre)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE PAIRE (RANG LONG, A TEXT(10), B TEXT(10))"));
    TTableEssai ab(*Base, QStringLiteral("PAIRE"), false);
    TTableEssai ba(*Base, QStringLiteral("PAIRE"), false);
    ab.AddField(QStringLiteral("RANG"), ftInteger);
    ab.AddField(QStringLiteral("A"), ftString, 10);
    ab.AddField(QStringLiteral("B"), ftString, 10);
    ba.AddField(QStringLiteral("RANG"), ftInteger);
    ba.AddField(QStringLiteral("B"), ftString, 10);
    ba.AddField(QStringLiteral("A"), ftString, 10);
    const auto ligne = [](TTableEssai& Table, int Rang) {
        TValeursChamps v(Table.FieldCount());
        v[Table.FieldByName(QStringLiteral("RANG")).Index()] = Rang;
        v[Table.FieldByName(QStringLiteral("A")).Index()] = QStringLiteral("a");
        v[Table.FieldByName(QStringLiteral("B")).Index()] = QStringLiteral("b");
        return v;
    };
    auto& jet = dynamic_cast<TZUBMoteurJet&>(*Base->Moteur());
    Moteur().DebutBlocTransactionnel();
    Moteur().Ajouter(ab, ligne(ab, 1));
    Moteur().Ajouter(ba, ligne(ba, 2));
    jet.AjouterLignesDansBloc(ab, {ligne(ab, 3)}, nullptr);
    jet.AjouterLignesDansBloc(ba, {ligne(ba, 4)}, nullptr);
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT group_concat(RANG || A || B, ' ') FROM (SELECT * FROM PAIRE ORDER BY RANG)")),
              QStringLiteral("1ab 2ab 3ab 4ab"));
}

// Rows bound straight into a block's statement are stored as the same rows given as values: every
// kind, parameters kept or bound again from one statement to the next, a statement of one row
// after a group. A row giving more values than the dataset has fields, or fewer, is refused
// before anything of its statement is run.
TEST_F(MoteurJet, LignesLieesStockeesCommeLignesDeValeurs)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE VAL (RANG LONG, NB LONG, TAUX DOUBLE, MONTANT CURRENCY, "
                                           "JOUR DATETIME, VRAI YESNO, LIB TEXT(30), NOTE MEMO)"));
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE LIE (RANG LONG, NB LONG, TAUX DOUBLE, MONTANT CURRENCY, "
                                           "JOUR DATETIME, VRAI YESNO, LIB TEXT(30), NOTE MEMO)"));
    const auto champs = [](TTableEssai& Table) {
        Table.AddField(QStringLiteral("RANG"), ftInteger);
        Table.AddField(QStringLiteral("NB"), ftInteger);
        Table.AddField(QStringLiteral("TAUX"), ftFloat);
        Table.AddField(QStringLiteral("MONTANT"), ftCurrency);
        Table.AddField(QStringLiteral("JOUR"), ftDateTime);
        Table.AddField(QStringLiteral("VRAI"), ftBoolean);
        Table.AddField(QStringLiteral("LIB"), ftString, 30);
        Table.AddField(QStringLiteral("NOTE"), ftWideMemo);
    };
    TTableEssai val(*Base, QStringLiteral("VAL"), false);
    TTableEssai lie(*Base, QStringLiteral("LIE"), false);
    champs(val);
    champs(lie);
    struct Rangee {
        int Nb;
        double Taux;
        Currency Montant;
        TDateTime Jour;
        bool Vrai;
        QString Lib, Note;
    };
    const Rangee rangees[] = {
        {42, 0.1, Currency::FromRaw(-12345678), EncodeDateTime(2024, 3, 1, 8, 5, 7, 640), true, QStringLiteral("libellé"),
         QStringLiteral("note\r\nsur deux lignes")},
        {0, -0.0, Currency(), TDateTime(0.0), false, QString(), QStringLiteral("€")},
        {7, 1.0 / 3.0, Currency::FromRaw(1), EncodeDate(1850, 7, 14), true, QStringLiteral("abc"), QString()},
        {42, 0.1, Currency::FromRaw(-12345678), EncodeTime(0, 0, 1, 499), true, QStringLiteral("libelle"),
         QStringLiteral("note")},
        {2147483647, 0.1, Currency(), EncodeDateTime(9999, 12, 31, 12, 0, 0, 0), false, QStringLiteral("çà"),
         QStringLiteral("plus long que avant")},
        {-1, 2.5, Currency::FromRaw(-1), TDateTime(0.0), false, QStringLiteral("ab"), QStringLiteral("n")},
        {5, 0.0, Currency(), EncodeDate(2000, 2, 29), true, QStringLiteral("ab"), QString()},
    };
    auto& jet = dynamic_cast<TZUBMoteurJet&>(*Base->Moteur());
    const auto lier = [&](int Rang, TZUBMoteurJet::TLieurLigne& L) {
        const Rangee& r = rangees[Rang];
        L.Entier(Rang);
        L.Entier(r.Nb);
        L.Reel(r.Taux);
        L.Monnaie(r.Montant.Raw());
        L.Date(r.Jour.Valeur);
        L.Booleen(r.Vrai);
        L.Texte(r.Lib);
        L.Texte(r.Note);
    };
    Moteur().DebutBlocTransactionnel();
    std::vector<TValeursChamps> groupe;
    for (int rang = 0; rang < 7; ++rang) {
        const Rangee& r = rangees[rang];
        groupe.push_back({rang, r.Nb, r.Taux, r.Montant, r.Jour, r.Vrai, r.Lib, r.Note});
        if (groupe.size() == 3 || rang == 6) {
            jet.AjouterLignesDansBloc(val, groupe, nullptr);
            groupe.clear();
        }
    }
    for (int debut : {0, 3})
        jet.AjouterLignesLieesDansBloc(lie, 3, [&](int Ligne, TZUBMoteurJet::TLieurLigne& L) { lier(debut + Ligne, L); }, nullptr);
    std::vector<qint64> rowids;
    jet.AjouterLignesLieesDansBloc(lie, 1, [&](int, TZUBMoteurJet::TLieurLigne& L) { lier(6, L); }, &rowids);
    EXPECT_THROW(jet.AjouterLignesLieesDansBloc(lie, 1, [&](int, TZUBMoteurJet::TLieurLigne& L) {
        lier(0, L);
        L.Entier(1);
    }, nullptr), TZUBDALException);
    EXPECT_THROW(jet.AjouterLignesLieesDansBloc(lie, 3, [&](int Ligne, TZUBMoteurJet::TLieurLigne& L) {
        if (Ligne < 2) lier(Ligne, L); else L.Entier(Ligne);
    }, nullptr), TZUBDALException);
    Moteur().FinBlocTransactionnel();
    const QString lire = QStringLiteral("SELECT group_concat(ligne, ' | ') FROM (SELECT quote(RANG) || ' ' || quote(NB) || ' ' || "
                                        "quote(TAUX) || ' ' || quote(MONTANT) || ' ' || quote(JOUR) || ' ' || quote(VRAI) || ' ' "
                                        "|| quote(LIB) || ' ' || quote(NOTE) || ' ' || typeof(JOUR) AS ligne FROM %1 ORDER BY rowid)");
    const QString valeurs = LireHorsMoteur(lire.arg(QStringLiteral("VAL")));
    EXPECT_EQ(LireHorsMoteur(lire.arg(QStringLiteral("LIE"))), valeurs);
    EXPECT_TRUE(valeurs.contains(QStringLiteral("'2024-03-01 08:05:08' -1 'libellé'"))) << valeurs.toStdString();
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT count(*) FROM LIE")), QStringLiteral("7"));
    EXPECT_EQ(rowids, std::vector<qint64>{LireHorsMoteur(QStringLiteral("SELECT max(rowid) FROM LIE")).toLongLong()});
}

// A row written without a record takes each value from the row given, never from the record the
// dataset stands on (another row): an empty text in a column whose empty value follows the field
// (default NULL) is stored empty, a value not given null, whether that record's fields are null or
// hold values.
TEST_F(MoteurJet, LigneSansEnregistrementNeLitPasLEnregistrementCourant)
{
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF) VALUES ('AC', 'vide')"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_LIB, ECR_NOTE, ECR_DATE) "
                                           "VALUES ('VE', 'plein', 'libellé', 'note', DATESERIAL(2024,3,1))"));
    TTableEssai ecriture(*Base, QStringLiteral("ECRITURE"));
    Base->AjouterValeursParDefaut(ecriture);
    Moteur().OuvrirTable(ecriture);
    auto& jet = dynamic_cast<TZUBMoteurJet&>(*Base->Moteur());
    const auto champ = [&](const char* Nom) { return ecriture.FieldByName(QString::fromLatin1(Nom)).Index(); };
    TValeursChamps valeurs(ecriture.FieldCount());
    valeurs[champ("JNL_CODE")] = Variant("OD");
    valeurs[champ("ECR_REF")] = Variant("R");
    valeurs[champ("ECR_LIB")] = Variant(QString());
    valeurs[champ("ECR_NOTE")] = Variant(QString());
    valeurs[champ("ECR_MONTANT")] = Variant(Currency());
    valeurs[champ("ECR_BLOQ")] = Variant(false);
    // ECR_DATE not given.
    QStringList lignes;
    for (const char* courant : {"vide", "plein"}) {
        ASSERT_TRUE(ecriture.Locate(QStringLiteral("ECR_REF"), {Variant(courant)})) << courant;
        ASSERT_EQ(ecriture.FieldByName(QStringLiteral("ECR_LIB")).IsNull(), std::strcmp(courant, "vide") == 0);
        qint64 code = 0;
        ASSERT_TRUE(jet.AjouterSansEnregistrement(ecriture, valeurs, code)) << courant;
        lignes << LireHorsMoteur(QStringLiteral("SELECT quote(ECR_LIB) || ' ' || quote(ECR_NOTE) || ' ' || quote(ECR_DATE) "
                                                "FROM ECRITURE WHERE ECR_CODE = %1")
                                     .arg(code));
    }
    EXPECT_EQ(lignes, QStringList({QStringLiteral("'' '' NULL"), QStringLiteral("'' '' NULL")}));
}

// A row whose last value sends it down the text path after its first ones were bound to the
// prepared insert is not written there; the next row, with the values of the row before that,
// stores its own values, not those the abandoned row left bound.
TEST_F(MoteurJet, LigneRenvoyeeAuTexteApresSesPremieresValeursLiees)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE RELEVE (REL_CODE COUNTER, REL_LIB TEXT(20), REL_TAUX DOUBLE, "
                                           "REL_JOUR DATETIME, REL_NB LONG)"));
    TTableEssai releve(*Base, QStringLiteral("RELEVE"), false);
    releve.AddField(QStringLiteral("REL_CODE"), ftAutoInc);
    releve.AddField(QStringLiteral("REL_LIB"), ftString, 20);
    releve.AddField(QStringLiteral("REL_TAUX"), ftFloat);
    releve.AddField(QStringLiteral("REL_JOUR"), ftDateTime);
    releve.AddField(QStringLiteral("REL_NB"), ftInteger);
    releve.Open();
    releve.ChampAutoInc = QStringLiteral("REL_CODE");
    auto& jet = dynamic_cast<TZUBMoteurJet&>(*Base->Moteur());
    const auto ajouter = [&](const QString& Lib, double Taux, TDateTime Jour, const Variant& Nb, qint64& Code) {
        TValeursChamps valeurs(releve.FieldCount());
        valeurs[releve.FieldByName(QStringLiteral("REL_LIB")).Index()] = Variant(Lib);
        valeurs[releve.FieldByName(QStringLiteral("REL_TAUX")).Index()] = Variant(Taux);
        valeurs[releve.FieldByName(QStringLiteral("REL_JOUR")).Index()] = Variant(Jour);
        valeurs[releve.FieldByName(QStringLiteral("REL_NB")).Index()] = Nb;
        return jet.AjouterSansEnregistrement(releve, valeurs, Code);
    };
    const auto lire = [&](qint64 Code) {
        return LireHorsMoteur(QStringLiteral("SELECT quote(REL_LIB) || ' ' || quote(REL_TAUX) || ' ' || quote(REL_JOUR) || ' ' || "
                                             "quote(REL_NB) FROM RELEVE WHERE REL_CODE = %1")
                                  .arg(Code));
    };
    const TDateTime jour = EncodeDate(2024, 3, 1);
    qint64 premier = 0, abandonne = 0, troisieme = 0;
    ASSERT_TRUE(ajouter(QStringLiteral("a"), 1.5, jour, Variant(7), premier));
    EXPECT_FALSE(ajouter(QStringLiteral("b"), 2.5, EncodeDate(2025, 1, 2), Variant(QStringLiteral("99999999999999999999")), abandonne));
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM RELEVE")), QStringLiteral("1"));
    ASSERT_TRUE(ajouter(QStringLiteral("a"), 1.5, jour, Variant(7), troisieme));
    EXPECT_EQ(lire(premier), QStringLiteral("'a' 1.5 '2024-03-01 00:00:00' 7"));
    EXPECT_EQ(lire(troisieme), lire(premier));
}

// Rows without a record through one prepared insert, each stored with its own values: a value
// that differs from the row before's only in kind (an empty text then no value, 0 then -0), that
// the parameter last held before a row of the dataset's record bound another one, or before a row
// bound another one through its text (a real to round, an integer given as a text).
TEST_F(MoteurJet, LignesSansEnregistrementSuccessivesStockeesSelonLeursValeurs)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE RELEVE (REL_CODE COUNTER, REL_LIB TEXT(20), REL_TAUX DOUBLE, "
                                           "REL_NB LONG, REL_FAIT BIT)"));
    TTableEssai releve(*Base, QStringLiteral("RELEVE"), false);
    releve.AddField(QStringLiteral("REL_CODE"), ftAutoInc);
    releve.AddField(QStringLiteral("REL_LIB"), ftString, 20);
    releve.AddField(QStringLiteral("REL_TAUX"), ftFloat);
    releve.AddField(QStringLiteral("REL_NB"), ftInteger);
    releve.AddField(QStringLiteral("REL_FAIT"), ftBoolean);
    releve.Open();
    releve.ChampAutoInc = QStringLiteral("REL_CODE");
    auto& jet = dynamic_cast<TZUBMoteurJet&>(*Base->Moteur());
    const QStringList noms = {QStringLiteral("REL_LIB"), QStringLiteral("REL_TAUX"), QStringLiteral("REL_NB"), QStringLiteral("REL_FAIT")};
    struct TRangee {
        std::vector<Variant> Valeurs; // in the order of noms
        bool AvecEnregistrement = false;
    };
    const std::vector<TRangee> rangees = {
        {{Variant("a"), Variant(1.5), Variant(7), Variant(true)}},
        {{Variant("a"), Variant(1.5), Variant(7), Variant(true)}},
        {{Variant("b"), Variant(2.5), Variant(8), Variant(false)}, true},
        {{Variant("a"), Variant(1.5), Variant(7), Variant(true)}},
        {{Variant(QString()), Variant(0.0), Variant(0), Variant(false)}},
        {{Variant(), Variant(-0.0), Variant(), Variant()}},
        {{Variant("é"), Variant(0.1), Variant(qint64(1) << 40), Variant(true)}},
        {{Variant("é"), Variant(0.1), Variant(qint64(1) << 40), Variant(true)}},
        {{Variant("a"), Variant(1.5), Variant(7), Variant(true)}},
        {{Variant("a"), Variant(0.1 + 0.2), Variant("8"), Variant(true)}},
        {{Variant("a"), Variant(1.5), Variant(7), Variant(true)}},
    };
    QStringList lues;
    for (const TRangee& rangee : rangees) {
        qint64 code = 0;
        if (rangee.AvecEnregistrement) {
            releve.Append();
            for (qsizetype i = 0; i < noms.size(); ++i)
                releve.FieldByName(noms[i]).SetValue(rangee.Valeurs[static_cast<std::size_t>(i)]);
            Moteur().Ajouter(releve, {});
            code = releve.FieldByName(QStringLiteral("REL_CODE")).AsLargeInt();
            releve.Post();
        } else {
            TValeursChamps valeurs(releve.FieldCount());
            for (qsizetype i = 0; i < noms.size(); ++i)
                valeurs[releve.FieldByName(noms[i]).Index()] = rangee.Valeurs[static_cast<std::size_t>(i)];
            ASSERT_TRUE(jet.AjouterSansEnregistrement(releve, valeurs, code)) << lues.size();
        }
        lues << LireHorsMoteur(QStringLiteral("SELECT quote(REL_LIB) || ' ' || quote(REL_TAUX) || ' ' || quote(REL_NB) || ' ' || "
                                              "quote(REL_FAIT) FROM RELEVE WHERE REL_CODE = %1")
                                   .arg(code));
    }
    EXPECT_EQ(lues, QStringList({QStringLiteral("'a' 1.5 7 -1"), QStringLiteral("'a' 1.5 7 -1"), QStringLiteral("'b' 2.5 8 0"),
                                 QStringLiteral("'a' 1.5 7 -1"), QStringLiteral("'' 0.0 0 0"), QStringLiteral("NULL 0.0 NULL NULL"),
                                 QStringLiteral("'é' 0.1 1099511627776 -1"), QStringLiteral("'é' 0.1 1099511627776 -1"),
                                 QStringLiteral("'a' 1.5 7 -1"), QStringLiteral("'a' 0.3 8 -1"), QStringLiteral("'a' 1.5 7 -1")}));
}

// Two datasets of one table, the same field names typed differently, take turns writing rows
// without a record through the table's one prepared insert: each row is bound by its own fields
// (a text stored as it is, the same text given for an integer field as its number).
TEST_F(MoteurJet, LignesSansEnregistrementDeDeuxJeuxDUneTableSelonLeursChamps)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE RELEVE (REL_CODE COUNTER, REL_LIB TEXT(20))"));
    TTableEssai texte(*Base, QStringLiteral("RELEVE"), false);
    TTableEssai nombre(*Base, QStringLiteral("RELEVE"), false);
    texte.AddField(QStringLiteral("REL_LIB"), ftString, 20);
    nombre.AddField(QStringLiteral("REL_LIB"), ftInteger);
    for (TTableEssai* jeu : {&texte, &nombre}) {
        jeu->AddField(QStringLiteral("REL_CODE"), ftAutoInc);
        jeu->Open();
        jeu->ChampAutoInc = QStringLiteral("REL_CODE");
    }
    auto& jet = dynamic_cast<TZUBMoteurJet&>(*Base->Moteur());
    QStringList lues;
    for (TTableEssai* jeu : {&texte, &nombre, &texte}) {
        TValeursChamps valeurs(jeu->FieldCount());
        valeurs[jeu->FieldByName(QStringLiteral("REL_LIB")).Index()] = Variant("0012");
        qint64 code = 0;
        ASSERT_TRUE(jet.AjouterSansEnregistrement(*jeu, valeurs, code)) << lues.size();
        lues << LireHorsMoteur(QStringLiteral("SELECT quote(REL_LIB) FROM RELEVE WHERE REL_CODE = %1").arg(code));
    }
    EXPECT_EQ(lues, QStringList({QStringLiteral("'0012'"), QStringLiteral("'12'"), QStringLiteral("'0012'")}));
}

// Prepared inserts of two tables and two datasets of one table, one after the other: each row's
// counter, given back into its dataset, is the row's own in its table.
TEST_F(MoteurJet, CompteursDesInsertionsPrepareesAlternees)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE MESURE (MES_CODE COUNTER, MES_NB LONG, MES_TAUX DOUBLE, MES_JOUR DATETIME)"));
    TTableEssai ecriture(*Base, QStringLiteral("ECRITURE"));
    TTableEssai autreEcriture(*Base, QStringLiteral("ECRITURE"));
    TTableEssai mesure(*Base, QStringLiteral("MESURE"));
    for (TTableEssai* table : {&ecriture, &autreEcriture, &mesure})
        table->Open();
    const auto ajouter = [&](TTableEssai& table, const QString& champ, const Variant& valeur) {
        table.Append();
        if (TField* journal = table.FindField(QStringLiteral("JNL_CODE")))
            journal->SetAsString(QStringLiteral("AC"));
        table.FieldByName(champ).SetValue(valeur);
        Moteur().Ajouter(table, {});
        const qint64 code = table.FieldByName(table.ChampAutoInc).AsLargeInt();
        table.Post();
        return code;
    };
    for (int i = 1; i <= 3; ++i) {
        for (TTableEssai* table : {&ecriture, &autreEcriture}) {
            const qint64 code = ajouter(*table, QStringLiteral("ECR_REF"), QStringLiteral("R%1").arg(i));
            EXPECT_EQ(LireHorsMoteur(
                          QStringLiteral("SELECT ECR_REF FROM ECRITURE WHERE %1 = %2").arg(table->ChampAutoInc, QString::number(code))),
                      QStringLiteral("R%1").arg(i));
            EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT MAX(%1) FROM ECRITURE").arg(table->ChampAutoInc)), QString::number(code));
        }
        const qint64 code = ajouter(mesure, QStringLiteral("MES_NB"), 100 + i);
        EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT MES_NB FROM MESURE WHERE MES_CODE = %1").arg(code)), QString::number(100 + i));
    }
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("6"));
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM MESURE")), QStringLiteral("3"));
}

// A row inserted with its values as parameters stores what the same row written with the
// literals of the entries' statements stores, and gives its counter.
TEST_F(MoteurJet, InsertionParametreeStockeCeQueStockentLesLitteraux)
{
    struct Cas {
        TDateTime Date;
        Currency Montant;
        QString Texte;
    };
    const Cas cas[] = {
        {EncodeDate(2024, 3, 1), Currency::FromRaw(123456789), QStringLiteral("R")},
        {EncodeDate(1899, 12, 30), Currency(), QStringLiteral("l'\"a\"")},
        {EncodeDate(1850, 7, 14), Currency::FromRaw(-5), QString()},
        {EncodeDate(2080, 12, 31), Currency::FromRaw(9000000000000000), QStringLiteral("é")},
    };
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    for (const Cas& c : cas) {
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(c.Date, annee, mois, jour);
        TZUBQueryInfos infos;
        infos.Requete = QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_DATE, ECR_MONTANT, ECR_REF) VALUES (:J, :D, :M, :R)");
        infos.Parametres = {{QStringLiteral("J"), QStringLiteral("JNL_CODE"), Variant(7)},
                            {QStringLiteral("D"), QStringLiteral("ECR_DATE"), Variant(EncodeDate(annee, mois, jour))},
                            {QStringLiteral("M"), QStringLiteral("ECR_MONTANT"), Variant(c.Montant)},
                            {QStringLiteral("R"), QStringLiteral("ECR_REF"), Variant(c.Texte)}};
        int parametre = -1;
        ASSERT_TRUE(Moteur().InsererParametree(infos, QStringLiteral("ECRITURE"), true, parametre));
        const int litteral = Moteur().ExecuterSQLInsert(
            table,
            QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_DATE, ECR_MONTANT, ECR_REF) VALUES (%1, %2, %3, %4)")
                .arg(7)
                .arg(ZUBValSQLJet::LaDate(c.Date), ZUBValSQL::Monnaie(c.Montant), ZUBValSQLJet::Texte(c.Texte)),
            true);
        EXPECT_EQ(litteral, parametre + 1);
        for (const char* colonne : {"JNL_CODE", "ECR_DATE", "ECR_MONTANT", "ECR_REF"}) {
            const auto lire = [&](int code) {
                return LireHorsMoteur(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) || ':' || printf('%!.20g', %1) "
                                                     "FROM ECRITURE WHERE ECR_CODE = %2")
                                          .arg(QLatin1String(colonne), QString::number(code)));
            };
            EXPECT_EQ(lire(parametre), lire(litteral)) << colonne << " " << annee;
        }
    }
}

// Parametrised commands of several texts used in turn: each text keeps its own statement, a
// failure does not spoil the next call of the same text, and an update inside a block is undone
// with the block.
TEST_F(MoteurJet, CommandesParametreesAlterneesParTexte)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE UNIQUE INDEX LIGNE_NUM_UNIQUE ON LIGNE (LE_NUM)"));
    const auto insertion = [](int Numero, const QString& Compte) {
        TZUBQueryInfos infos;
        infos.Requete = QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (:N, :C)");
        infos.Parametres = {{QStringLiteral("N"), QStringLiteral("LE_NUM"), Variant(Numero)},
                            {QStringLiteral("C"), QStringLiteral("LE_CPT"), Variant(Compte)}};
        return infos;
    };
    const auto modification = [](int Numero, const Variant& Compte) {
        TZUBQueryInfos infos;
        infos.Requete = QStringLiteral("UPDATE LIGNE SET LE_CPT = :C WHERE LE_NUM = :N");
        infos.Parametres = {{QStringLiteral("C"), QStringLiteral("LE_CPT"), Compte},
                            {QStringLiteral("N"), QStringLiteral("LE_NUM"), Variant(Numero)}};
        return infos;
    };
    int code = 0;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(Moteur().InsererParametree(insertion(i, QStringLiteral("401")), QStringLiteral("LIGNE"), false, code));
        ASSERT_TRUE(Moteur().ExecuterParametree(modification(i, Variant(QStringLiteral("411%1").arg(i)))));
    }
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT group_concat(LE_CPT) FROM (SELECT LE_CPT FROM LIGNE ORDER BY LE_NUM)")),
              QStringLiteral("4111,4112,4113"));
    // A number taken by another row breaks the key: the statement fails, and the same text works
    // again after it.
    const auto renumerotation = [](int Ancien, int Nouveau) {
        TZUBQueryInfos infos;
        infos.Requete = QStringLiteral("UPDATE LIGNE SET LE_NUM = :NOUVEAU WHERE LE_NUM = :ANCIEN");
        infos.Parametres = {{QStringLiteral("ANCIEN"), QStringLiteral("LE_NUM"), Variant(Ancien)},
                            {QStringLiteral("NOUVEAU"), QStringLiteral("LE_NUM"), Variant(Nouveau)}};
        return infos;
    };
    EXPECT_THROW(Moteur().ExecuterParametree(renumerotation(1, 2)), TZUBDALException);
    ASSERT_TRUE(Moteur().ExecuterParametree(renumerotation(1, 7)));
    ASSERT_TRUE(Moteur().ExecuterParametree(modification(7, Variant(QStringLiteral("512")))));
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT LE_CPT FROM LIGNE WHERE LE_NUM = 7")), QStringLiteral("512"));
    Moteur().DebutBlocTransactionnel();
    ASSERT_TRUE(Moteur().ExecuterParametree(modification(2, Variant(QStringLiteral("999")))));
    Moteur().AnnulerBlocTransactionnel();
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT LE_CPT FROM LIGNE WHERE LE_NUM = 2")), QStringLiteral("4112"));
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

// A field takes the statement's column of its name in any case, the first one when two columns
// share it; a field no column names stays empty.
TEST_F(MoteurJet, ChampsLusParLeNomDeLeurColonne)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE TMP_NOMS (A LONG, B LONG)"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TMP_NOMS (A, B) VALUES (1, 2)"));
    TTableEssai lue(*Base, QStringLiteral("TMP_NOMS"), false);
    for (const char* nom : {"x", "C", "ABSENT"}) lue.AddField(QString::fromLatin1(nom), ftInteger);
    Moteur().ExecuterSQL(lue, QStringLiteral("SELECT B AS Y, A AS X, B AS x, A AS c FROM TMP_NOMS"), false, true, false, false);
    ASSERT_EQ(lue.RecordCount(), 1);
    EXPECT_EQ(lue.FieldByName(QStringLiteral("x")).AsInteger(), 1);
    EXPECT_EQ(lue.FieldByName(QStringLiteral("C")).AsInteger(), 1);
    EXPECT_TRUE(lue.FieldByName(QStringLiteral("ABSENT")).IsNull());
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
