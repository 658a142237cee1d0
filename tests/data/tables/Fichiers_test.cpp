// The table and query datasets on real files, Jet and SQLite: tables created from the structure,
// rows written and read back in each load mode, the record read again before an edit (Jet only),
// counters given by the file, and a write sequence rolled back unless validated.
#include "CheminsConstruits.h"
#include "JetConnexion.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Jet {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::Jet;
    static constexpr const char* Fichier = "TABLES.MDB";
    // An Access file exists before it is opened.
    static bool CreerFichier(const QString& Chemin)
    {
        JetConnexion connexion;
        return connexion.Ouvrir(Chemin, true);
    }
    // The SQLite engine does not read a record again before an edit.
    static constexpr bool RelitAvantEdition = true;
    // The statement creating JOURNAL, when the table is not created from its dataset.
    static QString CreerJournal() { return QString(); }
};

struct SQLite {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::SQLite;
    static constexpr const char* Fichier = "TABLES.DB";
    static bool CreerFichier(const QString&) { return true; }
    static constexpr bool RelitAvantEdition = false;
    // The SQLite engine creates a counter field as a plain INTEGER: the counter is declared here.
    static QString CreerJournal()
    {
        return QStringLiteral("CREATE TABLE JOURNAL (JNL_ID INTEGER PRIMARY KEY AUTOINCREMENT, JNL_CODE VARCHAR(3), "
                              "JNL_LIB VARCHAR(30))");
    }
};

template <class Moteur>
class TablesFichier : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        ASSERT_TRUE(FDossier.isValid());
        ASSERT_TRUE(Moteur::CreerFichier(Chemin()));
        Base = std::make_unique<TZUBDataBase>(QStringLiteral("DataBaseJet"));
        Base->SetDatabaseName(QStringLiteral("DB_TABLES"));
        Base->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/tables"));
        Base->SetNomFichierStruct(QStringLiteral("DB_TABLES.STRUCT"));
        Base->CreerMoteur(Moteur::Type, Chemin());
        Base->Open();
        if (!Moteur::CreerJournal().isEmpty())
            Base->Moteur()->EnvoyerRequete(Moteur::CreerJournal());
        for (const char* nom : {"COMPTE", "JOURNAL"}) {
            if (QString::fromLatin1(nom) == u"JOURNAL" && !Moteur::CreerJournal().isEmpty())
                continue;
            TZUBTable table;
            table.SetDatabaseName(QStringLiteral("DB_TABLES"));
            table.SetTableName(QString::fromLatin1(nom));
            Base->CreerChampsPersistantsTable(table);
            Base->AjouterIndex(table, QString(), true);
            table.CreateTable();
        }
    }

    QString Chemin() const { return FDossier.filePath(QString::fromLatin1(Moteur::Fichier)); }

    std::unique_ptr<TZUBTable> Table(const QString& Nom, TZUBModeChargement Mode)
    {
        auto table = std::make_unique<TZUBTable>(QStringLiteral("Table") + Nom);
        table->SetDatabaseName(QStringLiteral("DB_TABLES"));
        table->SetTableName(Nom);
        table->SetModeChargement(Mode);
        return table;
    }

    int Compter(const QString& Requete)
    {
        TZUBQuery requete;
        requete.SetDatabaseName(QStringLiteral("DB_TABLES"));
        requete.SetSQL(Requete);
        requete.Open();
        return requete.Fields(0).AsInteger();
    }

    void EcrireComptes(int Nombre)
    {
        auto table = Table(QStringLiteral("COMPTE"), mcComplet);
        table->Open();
        TZUBBlocTransactionnel bloc(*Base);
        for (int i = 1; i <= Nombre; ++i) {
            table->Append();
            table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')));
            table->FieldByName(QStringLiteral("CPT_CLASSE")).SetAsString(QString::number(i % 10));
            table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Compte %1").arg(i));
            table->FieldByName(QStringLiteral("CPT_NOTE")).SetAsString(QStringLiteral("Note\r\n%1").arg(i));
            table->Post();
        }
        bloc.Valider();
    }

    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Base;
};

using Moteurs = ::testing::Types<Jet, SQLite>;
TYPED_TEST_SUITE(TablesFichier, Moteurs);

TYPED_TEST(TablesFichier, LesLignesEcritesSeRelisentDansChaqueModeDeChargement)
{
    this->EcrireComptes(120);
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE")), 120);

    auto partielle = this->Table(QStringLiteral("COMPTE"), mcPartiel);
    partielle->Open();
    EXPECT_EQ(partielle->RecordCount(), 120);
    for (int i = 1; i < 51; ++i)
        partielle->Next();
    EXPECT_EQ(partielle->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 51"));
    partielle->Last();
    EXPECT_EQ(partielle->FieldByName(QStringLiteral("CPT_NOTE")).AsString(), QStringLiteral("Note\r\n120"));

    auto recherche = this->Table(QStringLiteral("COMPTE"), mcRecherche);
    recherche->Open();
    ASSERT_TRUE(recherche->FindKey({Variant(QStringLiteral("C077"))}));
    EXPECT_EQ(recherche->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 77"));
    EXPECT_EQ(recherche->RecordCount(), 1);
    EXPECT_FALSE(recherche->FindKey({Variant(QStringLiteral("C999"))}));
}

TYPED_TEST(TablesFichier, LEditionPartDeLaDerniereVersionEtNEcritQueSesChamps)
{
    this->EcrireComptes(3);
    auto table = this->Table(QStringLiteral("COMPTE"), mcPartiel);
    table->Open();
    ASSERT_TRUE(table->FindKey({Variant(QStringLiteral("C002"))}));
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 2"));

    // Another writer changes the label in the file.
    TZUBQuery autre;
    autre.SetDatabaseName(QStringLiteral("DB_TABLES"));
    autre.SetSQL(QStringLiteral("UPDATE COMPTE SET CPT_LIB = 'Changé' WHERE CPT_CODE = 'C002'"));
    autre.ExecSQL();

    table->Edit();
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(),
              TypeParam::RelitAvantEdition ? QStringLiteral("Changé") : QStringLiteral("Compte 2"));
    table->FieldByName(QStringLiteral("CPT_CLASSE")).SetAsString(QStringLiteral("8"));
    table->Post();

    auto relue = this->Table(QStringLiteral("COMPTE"), mcComplet);
    relue->Open();
    ASSERT_TRUE(relue->FindKey({Variant(QStringLiteral("C002"))}));
    EXPECT_EQ(relue->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Changé"));
    EXPECT_EQ(relue->FieldByName(QStringLiteral("CPT_CLASSE")).AsString(), QStringLiteral("8"));

    relue->Delete();
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE WHERE CPT_CODE = 'C002'")), 0);
    if (TypeParam::RelitAvantEdition) {
        EXPECT_THROW(table->Edit(), TZUBDALException) << "the record is gone from the file";
    }
}

TYPED_TEST(TablesFichier, LesCompteursViennentDuFichier)
{
    auto table = this->Table(QStringLiteral("JOURNAL"), mcComplet);
    table->Open();
    for (const char* code : {"ACH", "VEN"}) {
        table->Append();
        table->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QString::fromLatin1(code));
        table->Post();
    }
    EXPECT_EQ(table->FieldByName(QStringLiteral("JNL_ID")).AsInteger(), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT JNL_ID FROM JOURNAL WHERE JNL_CODE = 'VEN'")), 2);

    TZUBQuery ajout;
    ajout.SetDatabaseName(QStringLiteral("DB_TABLES"));
    ajout.SetSQL(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES (:CODE, :LIB)"));
    ajout.ParamByName(QStringLiteral("CODE")).DataType = ftString;
    ajout.ParamByName(QStringLiteral("CODE")).Value = Variant(QStringLiteral("BQ"));
    ajout.ParamByName(QStringLiteral("LIB")).DataType = ftString;
    ajout.ParamByName(QStringLiteral("LIB")).Value = Variant(QStringLiteral("Banque \"principale\""));
    EXPECT_EQ(ajout.ExecSQLInsert(true), 3);

    TZUBQuery lecture;
    lecture.SetDatabaseName(QStringLiteral("DB_TABLES"));
    lecture.SetSQL(QStringLiteral("SELECT JNL_LIB FROM JOURNAL WHERE JNL_ID = :ID"));
    lecture.ParamByName(QStringLiteral("ID")).DataType = ftInteger;
    lecture.ParamByName(QStringLiteral("ID")).Value = Variant(3);
    lecture.Open();
    EXPECT_EQ(lecture.Fields(0).AsString(), QStringLiteral("Banque \"principale\""));
}

// On SQLite a counter the caller gives is kept: the table knows its counter field by name, in
// whatever case the caller wrote it, and that name may be changed while the fields stay.
TYPED_TEST(TablesFichier, UnCompteurDonneSurSQLiteEstGarde)
{
    if (TypeParam::Type != TTypeMoteurZUB::SQLite)
        GTEST_SKIP() << "the counter comes from the file";
    auto table = this->Table(QStringLiteral("JOURNAL"), mcComplet);
    table->Open();
    ASSERT_EQ(table->ChampAutoInc, QStringLiteral("JNL_ID"));
    const auto ajouter = [&](const char* code, int id) {
        table->Append();
        table->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QString::fromLatin1(code));
        if (id > 0)
            table->FieldByName(QStringLiteral("jnl_id")).SetAsInteger(id);
        table->Post();
    };
    ajouter("ACH", 40);
    ajouter("VEN", 0);
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT JNL_ID FROM JOURNAL WHERE JNL_CODE = 'ACH'")), 40);
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT JNL_ID FROM JOURNAL WHERE JNL_CODE = 'VEN'")), 41);
    // Another name: JNL_ID is then a plain field, its value written by the file's counter rules.
    table->ChampAutoInc = QStringLiteral("JNL_CODE");
    table->Append();
    table->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("BQ"));
    EXPECT_TRUE(table->ChampAutoIncForce);
    table->Cancel();
    table->ChampAutoInc = QStringLiteral("JNL_ID");
    ajouter("OD", 50);
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT JNL_ID FROM JOURNAL WHERE JNL_CODE = 'OD'")), 50);
}

// Rows read by key in partial mode: an integer counter bound from its text, a key of two fields,
// texts with a quote, an accent or in lower case. Each row comes back once.
TYPED_TEST(TablesFichier, LaLectureParCleRetrouveChaqueGenreDeCle)
{
    TZUBTable lignes;
    lignes.SetDatabaseName(QStringLiteral("DB_TABLES"));
    lignes.SetTableName(QStringLiteral("LIGNE"));
    this->Base->CreerChampsPersistantsTable(lignes);
    this->Base->AjouterIndex(lignes, QString(), true);
    lignes.CreateTable();
    const QStringList instructions{
        QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('O''Neil', 'apostrophe')"),
        QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('É1', 'accent')"),
        QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('a1', 'minuscule')"),
        QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('ACH', 'achats')"),
        QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('VEN', 'ventes')"),
        QStringLiteral("INSERT INTO LIGNE (LIG_CPT, LIG_NUM, LIG_LIB) VALUES ('A1', 1, 'un')"),
        QStringLiteral("INSERT INTO LIGNE (LIG_CPT, LIG_NUM, LIG_LIB) VALUES ('A1', 2, 'deux')"),
        QStringLiteral("INSERT INTO LIGNE (LIG_CPT, LIG_NUM, LIG_LIB) VALUES ('B2', 1, 'trois')")};
    for (const QString& instruction : instructions) {
        TZUBQuery ajout;
        ajout.SetDatabaseName(QStringLiteral("DB_TABLES"));
        ajout.SetSQL(instruction);
        ajout.ExecSQL();
    }
    const auto libelles = [this](const QString& Table, const QString& Champ) {
        auto table = this->Table(Table, mcPartiel);
        table->Open();
        QStringList lus;
        for (table->First(); !table->Eof(); table->Next())
            lus << table->FieldByName(Champ).AsString();
        lus.sort();
        return lus;
    };
    EXPECT_EQ(libelles(QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB")),
              (QStringList{QStringLiteral("accent"), QStringLiteral("apostrophe"), QStringLiteral("minuscule")}));
    EXPECT_EQ(libelles(QStringLiteral("JOURNAL"), QStringLiteral("JNL_LIB")),
              (QStringList{QStringLiteral("achats"), QStringLiteral("ventes")}));
    EXPECT_EQ(libelles(QStringLiteral("LIGNE"), QStringLiteral("LIG_LIB")),
              (QStringList{QStringLiteral("deux"), QStringLiteral("trois"), QStringLiteral("un")}));
}

TYPED_TEST(TablesFichier, UneSequenceDEcrituresNonValideeNeLaisseRien)
{
    auto table = this->Table(QStringLiteral("COMPTE"), mcComplet);
    table->Open();
    {
        TZUBBlocTransactionnel bloc(*this->Base);
        table->Append();
        table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C001"));
        table->Post();
    }
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE")), 0);
}

// In search mode a record written or found by key takes the place of the others in memory, by
// every road of a write: an insert written after memory (a key of its own), an edit, a row its
// caller wrote itself, an insert written before memory (the file's counter). The file holds them
// all, a key search finds each again, and the current record is the one just written.
TYPED_TEST(TablesFichier, EnModeRechercheSeulLEnregistrementCourantResteEnMemoire)
{
    const auto champ = [](TZUBTable& Table, const char* Nom) -> TField& { return Table.FieldByName(QString::fromLatin1(Nom)); };
    auto comptes = this->Table(QStringLiteral("COMPTE"), mcRecherche);
    comptes->Open();
    for (const char* code : {"C001", "C002", "C003"}) {
        comptes->Append();
        champ(*comptes, "CPT_CODE").SetAsString(QString::fromLatin1(code));
        champ(*comptes, "CPT_LIB").SetAsString(QStringLiteral("Compte ") + QString::fromLatin1(code));
        comptes->Post();
        EXPECT_EQ(comptes->RecordCount(), 1) << code;
        EXPECT_EQ(champ(*comptes, "CPT_CODE").AsString(), QString::fromLatin1(code));
    }
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE")), 3);

    ASSERT_TRUE(comptes->FindKey({Variant(QStringLiteral("C001"))}));
    EXPECT_EQ(comptes->RecordCount(), 1);
    comptes->Edit();
    champ(*comptes, "CPT_LIB").SetAsString(QStringLiteral("Changé"));
    comptes->Post();
    EXPECT_EQ(comptes->RecordCount(), 1);
    EXPECT_EQ(champ(*comptes, "CPT_CODE").AsString(), QStringLiteral("C001"));
    ASSERT_TRUE(comptes->FindKey({Variant(QStringLiteral("C003"))}));
    EXPECT_EQ(champ(*comptes, "CPT_LIB").AsString(), QStringLiteral("Compte C003"));
    ASSERT_TRUE(comptes->FindKey({Variant(QStringLiteral("C001"))}));
    EXPECT_EQ(champ(*comptes, "CPT_LIB").AsString(), QStringLiteral("Changé"));
    EXPECT_EQ(comptes->RecordCount(), 1);

    TZUBQuery ajout;
    ajout.SetDatabaseName(QStringLiteral("DB_TABLES"));
    ajout.SetSQL(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('C004', 'écrit à part')"));
    ajout.ExecSQL();
    QList<Variant> valeurs(comptes->FieldCount(), Variant::Null());
    valeurs[champ(*comptes, "CPT_CODE").Index()] = Variant(QStringLiteral("C004"));
    valeurs[champ(*comptes, "CPT_LIB").Index()] = Variant(QStringLiteral("écrit à part"));
    comptes->AjouterEnregistrementEcrit(valeurs);
    EXPECT_EQ(comptes->RecordCount(), 1);
    EXPECT_EQ(champ(*comptes, "CPT_CODE").AsString(), QStringLiteral("C004"));

    // A table its user may browse keeps what it read.
    comptes->AutoriserModif = true;
    ASSERT_TRUE(comptes->FindKey({Variant(QStringLiteral("C002"))}));
    EXPECT_EQ(comptes->RecordCount(), 2);

    auto journaux = this->Table(QStringLiteral("JOURNAL"), mcRecherche);
    journaux->Open();
    for (const char* code : {"ACH", "VEN"}) {
        journaux->Append();
        champ(*journaux, "JNL_CODE").SetAsString(QString::fromLatin1(code));
        journaux->Post();
        EXPECT_EQ(journaux->RecordCount(), 1) << code;
        EXPECT_EQ(champ(*journaux, "JNL_CODE").AsString(), QString::fromLatin1(code));
    }
    EXPECT_EQ(champ(*journaux, "JNL_ID").AsInteger(), 2);
    ASSERT_TRUE(journaux->FindKey({Variant(1)}));
    EXPECT_EQ(champ(*journaux, "JNL_CODE").AsString(), QStringLiteral("ACH"));
}

// Memory holding the current record only, a key written earlier is refused by the file's own key,
// not by the dataset's: the refusal reaches the caller, nothing is written twice, and the table
// stays on the record it held. An insert cancelled leaves it there too.
TYPED_TEST(TablesFichier, EnModeRechercheUneCleEnDoubleEstRefuseeEtLaTableResteSurSonEnregistrement)
{
    auto comptes = this->Table(QStringLiteral("COMPTE"), mcRecherche);
    comptes->Open();
    const auto ecrire = [&comptes](const QString& Code) {
        comptes->Append();
        comptes->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Code);
        comptes->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Compte ") + Code);
        comptes->Post();
    };
    ecrire(QStringLiteral("C001"));
    ecrire(QStringLiteral("C002"));
    QString message;
    try {
        ecrire(QStringLiteral("C001"));
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("La table \"COMPTE\" a déjà une ligne de même clé (CPT_CODE) : la ligne "
                                                  "n'a pas été écrite.")))
        << "la clé C001 écrite deux fois n'est pas refusée en le disant : " << message.toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE")), 2);
    EXPECT_EQ(comptes->State(), dsBrowse);
    EXPECT_EQ(comptes->RecordCount(), 1);
    EXPECT_EQ(comptes->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C002"));

    comptes->Append();
    comptes->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C003"));
    comptes->Cancel();
    EXPECT_EQ(comptes->RecordCount(), 1);
    EXPECT_EQ(comptes->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C002"));
    ASSERT_TRUE(comptes->FindKey({Variant(QStringLiteral("C001"))}));
    EXPECT_EQ(comptes->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte C001"));
    EXPECT_FALSE(comptes->FindKey({Variant(QStringLiteral("C003"))}));
}

} // namespace
