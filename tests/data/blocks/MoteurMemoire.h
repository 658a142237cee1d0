#pragma once
// An engine answering from memory, shaped like the server engines: inside a transaction block
// its writes wait in a queue that the end of the block sends and a roll back drops. Statements
// that reached the "database" are in Envoyees, in order. A MySQL-named one mirrors its writes
// into the synchronisation copy, as the MySQL engine does.

#include "ImpressionQString.h"
#include "../FabriquesMoteurs.h"
#include "CheminsConstruits.h"
#include "TMemDataSet.h"
#include "TStringList.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <ostream>

inline QString DossierFixtures()
{
    return CheminConstruit("MELIX_TEST_DATA", "/datablocks");
}

class TMoteurMemoire : public TZUBDAL {
public:
    explicit TMoteurMemoire(QString Nom = QStringLiteral("MySQL")) : FNomMoteur(std::move(Nom)) { SetNbEnregLecture(50); }

    QStringList Appels;         // block operations and connections, in order
    QStringList Envoyees;       // statements the database received
    QStringList EnAttente;      // statements queued by the current block
    QString EchecSur;           // a statement holding this text fails
    bool EchecFinBloc = false;  // the end of the next block fails while sending
    bool EchecConnexion = false;
    int ProchainAutoInc = 1;
    // Outlives the engine: receives what each block end sends.
    std::shared_ptr<QStringList> Temoin;

    bool AutoIncIgnore() const { return ChampAutoAIgnorer; }

    QString NomMoteur() const override { return FNomMoteur; }
    void Rafraichir() override {}
    void OuvrirConnexion() override
    {
        Appels << QStringLiteral("OuvrirConnexion");
        if (EchecConnexion)
            throw TZUBDALException(QStringLiteral("Fichier verrouillé"));
    }
    void FermerConnexion() override { Appels << QStringLiteral("FermerConnexion"); }
    void CreerTable(bool, TZUBDataSet&, TZUBDataSet&) override { NonGere(QStringLiteral("CreerTable"), Classe()); }
    void DetruireTable(TZUBDataSet&) override { NonGere(QStringLiteral("DetruireTable"), Classe()); }
    void OuvrirTable(TZUBDataSet&) override {}
    void ViderTable(const QString& Table) override { Ecrire(QStringLiteral("dELETE FROM ") + Table); }
    // A row of a table with an auto-increment field needs its value read back.
    void Ajouter(TZUBDataSet& DataSet, const TValeursChamps&) override
    {
        if (!DataSet.ChampAutoInc.isEmpty())
            VerifierAutoIncHorsBloc(false);
        Ecrire(QStringLiteral("iNSERT INTO ") + DataSet.NomTable(false));
    }
    void Modifier(TZUBDataSet& DataSet, const QString& Champs, const QStringList&, const TValeursChamps&) override
    {
        Ecrire(QStringLiteral("uPDATE ") + DataSet.NomTable(false) + u' ' + Champs);
    }
    void Supprimer(TZUBDataSet& DataSet) override { Ecrire(QStringLiteral("dELETE FROM ") + DataSet.NomTable(false)); }
    void EnvoyerRequete(const QString& Requete) override
    {
        EnvoyerRequeteSynchronisation(Requete);
        Ecrire(Requete);
    }
    void EnvoyerRequeteParametree(const TZUBQueryInfos&) override { NonGere(QStringLiteral("EnvoyerRequeteParametree"), Classe()); }
    void ExecuterSQL(TZUBDataSet&, const QString& Requete, bool, bool, bool, bool) override { Ecrire(Requete); }
    int ExecuterSQLInsert(TZUBDataSet&, const QString& Requete, bool RenvoyerAutoInc) override
    {
        if (RenvoyerAutoInc)
            VerifierAutoIncHorsBloc(true);
        Ecrire(Requete);
        return RenvoyerAutoInc ? ProchainAutoInc++ : -1;
    }
    std::unique_ptr<TMemDataSet> ObtenirDataSetReference(TZUBDataSet&, const QString&) override { return nullptr; }
    bool BaseDeDonneesExiste(const QString&) override { return true; }
    void ObtenirListeTables(TStringList&) override {}
    void RenseignerTableDetail(TZUBDataSet&, const QString&, const QList<Variant>&) override {}
    void RecupererEnregistrements(TZUBDataSet&, TMemDataSet&, const QString&, const QStringList&) override {}
    bool ChargerEnregistrement(TZUBDataSet&, const QString&, const QList<Variant>&) override { return false; }
    Variant ObtenirValeurChamp(TZUBDataSet&, TMemDataSet&, int, int) override { return Variant(); }
    int NbEnregFindKey(TZUBDataSet&) override { return 1; }

protected:
    void AppliquerTimeOut(int) override {}
    int Executer(const QString& Requete) override
    {
        Ecrire(Requete);
        return 1;
    }
    int Executer(const QString&, TStringList&) override { NonGere(QStringLiteral("Executer"), Classe()); }
    void AdapterRequete(QString&) override {}
    void RemplirDataSet(TMemDataSet&, bool) override {}
    void AdapterRequeteGeneree(QString&) override {}
    QString FormaterDateSQL(double, quint16, quint16, quint16) override { return QString(); }

    void DebutBlocTransactionnel() override
    {
        ActiverBlocTransactionnel();
        Appels << QStringLiteral("DebutBloc");
    }
    // Sends the queue; the block ends also when sending fails, the unsent statements dropped.
    void FinBlocTransactionnel() override
    {
        Appels << QStringLiteral("FinBloc");
        FBlocTransactionnelActif = false;
        const QStringList queue = std::exchange(EnAttente, {});
        if (std::exchange(EchecFinBloc, false))
            throw TZUBDALException(QStringLiteral("Envoi du bloc refusé"));
        Envoyees += queue;
        if (Temoin)
            *Temoin += queue;
    }
    void AnnulerBlocTransactionnel() override
    {
        Appels << QStringLiteral("AnnulerBloc");
        EnAttente.clear();
        TZUBDAL::AnnulerBlocTransactionnel();
    }

private:
    void Ecrire(const QString& Requete)
    {
        if (!EchecSur.isEmpty() && Requete.contains(EchecSur))
            throw TZUBDALException(QStringLiteral("Requête refusée : ") + Requete);
        (BlocTransactionnelActif() ? EnAttente : Envoyees) << Requete;
    }
    static QString Classe() { return QStringLiteral("TMoteurMemoire"); }
    QString FNomMoteur;
};

using TFabriquesMemoire = TFabriquesMoteurs<TMoteurMemoire>;

// A database on the fixture structure with a memory engine of the given kind.
inline std::unique_ptr<TZUBDataBase> BaseMemoire(const QString& Alias, TTypeMoteurZUB Type = TTypeMoteurZUB::MySQL)
{
    auto base = std::make_unique<TZUBDataBase>(QStringLiteral("DataBase") + Alias);
    base->SetDatabaseName(Alias);
    base->SetRepertoireStructure(DossierFixtures());
    base->SetNomFichierStruct(QStringLiteral("DB_C_COMMUN.STRUCT"));
    base->CreerMoteur(Type);
    return base;
}

inline TMoteurMemoire& Memoire(TZUBDataBase& Base)
{
    return static_cast<TMoteurMemoire&>(*Base.Moteur());
}

// A table dataset reduced to what these tests need: fields and key from the structure, rows
// added as loaded ones.
class TTableMemoire : public TZUBDataSet {
public:
    TTableMemoire(QString Table, const QString& Alias) : TZUBDataSet(QStringLiteral("Table") + Table), FTable(std::move(Table))
    {
        SetDatabaseName(Alias);
        DataBase()->SetConnected(true);
        DataBase()->CreerChampsPersistantsTable(*this);
        ChampsClePrimaire = DataBase()->ObtenirChampsClePrimaire(FTable);
        Open();
    }
    ~TTableMemoire() override { Close(); }

    QString NomTable(bool) override { return FTable; }

    // Appends a row as the engine loads one: no change tracking.
    void Charger(const QList<std::pair<QString, Variant>>& Valeurs)
    {
        EnAlimentation = true;
        Append();
        for (const auto& [champ, valeur] : Valeurs)
            FieldByName(champ).SetValue(valeur);
        Post();
        EnAlimentation = false;
    }

private:
    QString FTable;
};

// The message of the error an action raises, "(aucune erreur)" when it raises none.
inline QString Message(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(aucune erreur)");
}
