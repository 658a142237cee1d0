#pragma once
// A recording engine: it writes every call it receives into Appels and answers from memory, so
// that the database and the datasets can be tested without a real database. A table dataset
// that opens the way the table dataset of the program does (fields, defaults and indexes from
// the structure, rows from the engine).

#include "../FabriquesMoteurs.h"
#include "CheminsConstruits.h"
#include "TMemDataSet.h"
#include "TStringList.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QString Fixture(const char* nom)
{
    return CheminConstruit("MELIX_TEST_DATA", "/dataspine/") + QString::fromUtf8(nom);
}

class TMoteurEnregistreur : public TZUBDAL {
public:
    explicit TMoteurEnregistreur(QString Nom = QStringLiteral("Jet")) : FNomMoteur(std::move(Nom))
    {
        SetNbEnregLecture(50);
    }

    QStringList Appels;
    bool EchecConnexion = false;
    // Rows OuvrirTable loads, by table: each row maps field names to values.
    QHash<QString, QList<QHash<QString, Variant>>> Lignes;
    QStringList Tables;

    QString NomMoteur() const override { return FNomMoteur; }
    void Rafraichir() override { Appels << QStringLiteral("Rafraichir"); }
    void OuvrirConnexion() override
    {
        Appels << QStringLiteral("OuvrirConnexion");
        if (EchecConnexion)
            throw TZUBDALException(QStringLiteral("Serveur injoignable"));
    }
    void FermerConnexion() override { Appels << QStringLiteral("FermerConnexion"); }
    void CreerTable(bool AjouterIndex, TZUBDataSet& Source, TZUBDataSet& Dest) override
    {
        Appels << QStringLiteral("CreerTable %1 %2 %3").arg(QString::number(AjouterIndex), Source.NomTable(false), Dest.NomTable(false));
    }
    void DetruireTable(TZUBDataSet&) override { NonGere(QStringLiteral("DetruireTable"), ClasseMoteur()); }
    void OuvrirTable(TZUBDataSet& DataSet) override
    {
        Appels << QStringLiteral("OuvrirTable ") + DataSet.NomTable(false);
        FTableEnCours = DataSet.NomTable(false);
        RemplirDataSetSansEvenements(DataSet, false);
    }
    void ViderTable(const QString& Table) override { Appels << QStringLiteral("ViderTable ") + Table; }
    void Ajouter(TZUBDataSet&, const TValeursChamps&) override { Appels << QStringLiteral("Ajouter"); }
    void Modifier(TZUBDataSet&, const QString& Champs, const QStringList& Cles, const TValeursChamps&) override
    {
        Appels << QStringLiteral("Modifier ") + Champs + u'|' + Cles.join(u',');
    }
    void Supprimer(TZUBDataSet&) override { Appels << QStringLiteral("Supprimer"); }
    void EnvoyerRequete(const QString& Requete) override { Appels << QStringLiteral("EnvoyerRequete ") + Requete; }
    void EnvoyerRequeteParametree(const TZUBQueryInfos&) override { NonGere(QStringLiteral("EnvoyerRequeteParametree"), ClasseMoteur()); }
    void ExecuterSQL(TZUBDataSet&, const QString& Requete, bool, bool, bool, bool) override
    {
        Appels << QStringLiteral("ExecuterSQL ") + Requete;
    }
    int ExecuterSQLInsert(TZUBDataSet&, const QString&, bool) override { return -1; }
    std::unique_ptr<TMemDataSet> ObtenirDataSetReference(TZUBDataSet&, const QString&) override { return nullptr; }
    bool BaseDeDonneesExiste(const QString&) override { return true; }
    void ObtenirListeTables(TStringList& Liste) override
    {
        Appels << QStringLiteral("ObtenirListeTables");
        Liste.Clear();
        Liste.AddStrings(Tables);
    }
    void RenseignerTableDetail(TZUBDataSet&, const QString&, const QList<Variant>&) override {}
    void RecupererEnregistrements(TZUBDataSet&, TMemDataSet&, const QString&, const QStringList&) override {}
    bool ChargerEnregistrement(TZUBDataSet&, const QString&, const QList<Variant>&) override { return false; }
    Variant ObtenirValeurChamp(TZUBDataSet&, TMemDataSet&, int, int) override { return Variant(); }
    int NbEnregFindKey(TZUBDataSet&) override { return 1; }

protected:
    void AppliquerTimeOut(int Millisecondes) override { Appels << QStringLiteral("AppliquerTimeOut %1").arg(Millisecondes); }
    int Executer(const QString& Requete) override
    {
        Appels << QStringLiteral("Executer ") + Requete;
        return 3;
    }
    int Executer(const QString& Requete, TStringList& Liste) override
    {
        Appels << QStringLiteral("Executer+ ") + Requete;
        Liste.Add(QStringLiteral("resultat"));
        return 1;
    }
    void AdapterRequete(QString&) override {}
    void AdapterRequeteGeneree(QString&) override {}
    QString FormaterDateSQL(double, quint16, quint16, quint16) override { return QString(); }
    void DebutBlocTransactionnel() override { ActiverBlocTransactionnel(); }
    void FinBlocTransactionnel() override { FBlocTransactionnelActif = false; }

    void RemplirDataSet(TMemDataSet& DataSet, bool) override
    {
        if (!DataSet.Active())
            DataSet.Open();
        for (const auto& ligne : Lignes.value(FTableEnCours)) {
            DataSet.Append();
            for (auto it = ligne.begin(); it != ligne.end(); ++it)
                if (TField* champ = DataSet.FindField(it.key()))
                    champ->SetValue(it.value());
            DataSet.Post();
        }
    }

private:
    QString ClasseMoteur() const { return QStringLiteral("TMoteurEnregistreur"); }
    QString FNomMoteur;
    QString FTableEnCours;
};

using TFabriquesEnregistreur = TFabriquesMoteurs<TMoteurEnregistreur>;

// A table dataset reduced to the steps these tests need: before opening, the database is
// connected, the fields come from the structure (unless set beforehand), the defaults are
// attached and the dataset is recorded on its database; after opening, the engine loads the
// rows while EnAlimentation is set and the structure's indexes are declared.
class TTableTest : public TZUBDataSet {
public:
    explicit TTableTest(QString Table, const QString& Alias = QStringLiteral("DB_TEST"))
        : TZUBDataSet(QStringLiteral("Table") + Table), FTable(std::move(Table))
    {
        SetDatabaseName(Alias);
    }
    ~TTableTest() override { Close(); }

    QString NomTable(bool) override { return FTable; }
    QString ClassName() const override { return QStringLiteral("TTableTest"); }
    bool ModeRecherche = false;
    bool TailleAuto = false;
    bool AutoTailleChamp() const override { return TailleAuto; }

protected:
    bool ChargeEnModeRecherche() const override { return ModeRecherche; }

    void DoBeforeOpen() override
    {
        TZUBDataBase& base = *DataBase();
        base.SetConnected(true);
        if (FieldCount() == 0) {
            base.CreerChampsPersistantsTable(*this);
            SetChampsPersistantsExiste(false);
        }
        base.AjouterValeursParDefaut(*this);
        base.AjouterZUBDataSetRelie(*this);
        ChampsClePrimaire = base.ObtenirChampsClePrimaire(FTable);
        TZUBDataSet::DoBeforeOpen();
    }

    void DoAfterOpen() override
    {
        EnAlimentation = true;
        DataBase()->Moteur()->OuvrirTable(*this);
        EnAlimentation = false;
        DataBase()->AjouterIndex(*this, QString(), true);
        SetIndexName(DataBase()->ObtenirIndexClePrimaire(FTable));
        TZUBDataSet::DoAfterOpen();
        First();
    }

private:
    QString FTable;
};

// A database on the fixture folder with a recording engine of its own.
inline std::unique_ptr<TZUBDataBase> BaseTest(const QString& Alias = QStringLiteral("DB_TEST"),
                                              const QString& Fichier = QStringLiteral("DB_D_COMPTA.STRUCT"))
{
    auto base = std::make_unique<TZUBDataBase>(QStringLiteral("DataBase") + Alias);
    base->SetDatabaseName(Alias);
    base->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/dataspine"));
    base->SetNomFichierStruct(Fichier);
    return base;
}

inline TMoteurEnregistreur& Enregistreur(TZUBDataBase& Base)
{
    return static_cast<TMoteurEnregistreur&>(*Base.Moteur());
}
