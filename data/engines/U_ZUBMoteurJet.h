#pragma once
// The engine of the databases kept in Access files: a Jet database path is a SQLite file at that
// path, reached through the Jet provider (compat/jet), which rewrites the Jet dialect and gives
// SQLite the Jet functions. Databases opened on the same file under different aliases share one
// connection through the process-wide connection cache of this unit, unless one of them asks for
// a connection of its own (ConnexionPrivee).
//
// Inside a transaction block (one SQLite transaction), rows added by Ajouter that need no
// auto-increment value read back go through one prepared INSERT per table, bound for each row.
// Outside a block, rows of a table with a counter go through a prepared INSERT kept per table,
// each value bound as the stored value its literal in the built INSERT text would give.

#include "U_ZUBMoteurFichier.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class TZUBMoteurJet : public TZUBMoteurFichier {
public:
    TZUBMoteurJet();
    ~TZUBMoteurJet() override;

    QString NomMoteur() const override { return QStringLiteral("Jet"); }
    void Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps) override;
    void EnvoyerRequeteParametree(const TZUBQueryInfos& QueryInfos) override;
    bool InsererParametree(const TZUBQueryInfos& QueryInfos, const QString& Table, bool RenvoyerAutoInc, int& Code) override;
    bool ExecuterParametree(const TZUBQueryInfos& QueryInfos) override;
    void FermerConnexion() override;
    void FinBlocTransactionnel() override;
    void AnnulerBlocTransactionnel() override;
    // Rows of one table added in a transaction block by one statement of as many rows (values as
    // Ajouter takes them, the dataset's fields for every row): one statement's start, counter
    // update and end for all of them rather than for each. The whole statement is written or
    // nothing. With Rowids, the rowid each row took is appended in the order of the rows: the
    // rows of one statement take consecutive rowids, the last being the connection's last one.
    void AjouterLignesDansBloc(TZUBDataSet& ZUBDataSet, const std::vector<TValeursChamps>& Lignes, std::vector<qint64>* Rowids);
    // Binds one row of such a statement: each value, in the order of the dataset's fields, goes
    // straight to its parameter as the binding of a value of that kind by Ajouter would store it
    // (a Boolean as Jet's -1 or 0), without a value object made for it. A value beyond the
    // dataset's fields is refused.
    class TLieurLigne {
    public:
        TLieurLigne(JetRequete& Requete, const std::vector<int>& Mappage, int Decalage)
            : FRequete(Requete), FMappage(Mappage), FDecalage(Decalage)
        {
        }
        void Entier(qint64 Valeur)
        {
            if (const int p = Parametre(); p >= 0) Verifier(FRequete.LierEntier(FDecalage + p, Valeur));
        }
        void Booleen(bool Valeur) { Entier(JetValeur::DeBooleen(Valeur).Entier); }
        void Reel(double Valeur)
        {
            if (const int p = Parametre(); p >= 0) Verifier(FRequete.LierReel(FDecalage + p, Valeur));
        }
        void Monnaie(qint64 DixMilliemes)
        {
            if (const int p = Parametre(); p >= 0) Verifier(FRequete.LierMonnaie(FDecalage + p, DixMilliemes));
        }
        void Date(double Serie)
        {
            if (const int p = Parametre(); p >= 0) Verifier(FRequete.LierDate(FDecalage + p, Serie));
        }
        void Texte(QStringView Valeur)
        {
            if (const int p = Parametre(); p >= 0) Verifier(FRequete.LierTexte(FDecalage + p, Valeur));
        }
        // The values given so far.
        int Champs() const { return FChamp; }

    private:
        // The parameter of the next field (-1: the table has no such column); raises past the last.
        int Parametre()
        {
            if (FChamp >= static_cast<int>(FMappage.size())) TropDeValeurs();
            return FMappage[static_cast<std::size_t>(FChamp++)];
        }
        void Verifier(bool Liee)
        {
            if (!Liee) Echec();
        }
        [[noreturn]] void TropDeValeurs() const;
        [[noreturn]] void Echec() const;

        JetRequete& FRequete;
        const std::vector<int>& FMappage;
        int FDecalage;
        int FChamp = 0;
    };
    // The same statement of NbLignes rows (one: a statement of one row), each row's values bound
    // by Lier(row, binder): every field of the dataset must be given, in its order.
    void AjouterLignesLieesDansBloc(TZUBDataSet& ZUBDataSet, int NbLignes,
                                    const std::function<void(int Ligne, TLieurLigne& Lieur)>& Lier, std::vector<qint64>* Rowids);
    // A new row of the dataset's table written from ValeurChamps alone (one value per field, as a
    // posted record gives them), by the same prepared statement and with the same values as
    // Ajouter, the dataset left at rest and without the row: Compteur receives its counter. False,
    // nothing written, where that road is closed (a block, a forced counter, a dataset not at rest,
    // a value the statement cannot bind): the caller then posts a record.
    bool AjouterSansEnregistrement(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps, qint64& Compteur);
    // The columns of a table rows are written into many times (a program's static description:
    // the engine keeps its statement by its address).
    struct TInsertionTenue {
        QString Table;
        QStringList Colonnes;
    };
    // A row of Insertion's table written outside a block by a statement the engine prepares once
    // per connection, Valeurs bound as they are, one per column in their order; with
    // RenvoyerCompteur, Compteur receives the row's counter (-1 otherwise). False, nothing
    // written, when a counter is asked of a table without one.
    bool InsererTenue(const TInsertionTenue& Insertion, const std::vector<JetValeur>& Valeurs, bool RenvoyerCompteur,
                      qint64& Compteur);

protected:
    QString NomClasse() const override { return QStringLiteral("TZUBMoteurJet"); }
    QString TraceOuvertureLecture() const override { return QStringLiteral(".CreerADOAlimentation (tps ouverture ADOQuery)"); }
    std::shared_ptr<JetConnexion> ObtenirConnexion() override;
    void LibererConnexion() override;
    QString TypeColonneChamp(TFieldType Type, int Taille) const override;
    QString ContraintePrimaire(const QString& Nom, const QString& Champs) const override;
    QString NomIndexCree(const QString&, const QString& Index) const override { return Index; }
    QString InstructionCreerTable(const QString& Table, const QString& Colonnes) const override;
    QString InstructionViderTable(const QString& Table) const override;
    bool PreparerInstructionTable(QString& Requete, bool& Lot) override;
    void VerifierRenvoiAutoInc(bool RenvoyerAutoInc) override;
    JetValeur ValeurBooleen(bool Valeur) const override;
    [[noreturn]] void EchecRecuperation(TZUBDataSet& ZUBDataSet, const JetRequete& Lecteur, const QString& Message) override;

    int Executer(const QString& Requete) override;
    int Executer(const QString& Requete, TStringList& Liste) override;
    void AdapterRequete(QString& Requete) override;
    void AdapterRequeteGeneree(QString& Requete) override;
    QString FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour) override;

private:
    // The block's append statement: one table, its statement and, per dataset field, the
    // parameter it binds (-1 when the table has no such column).
    // A statement of several rows numbers its parameters row after row: row r binds parameter
    // p of the mapping at r * NbParametres + p.
    struct TInsertionBloc {
        QString Table;
        std::unique_ptr<JetRequete> Requete;
        std::vector<int> Mappage;
        int NbLignes = 1;
        int NbParametres = 0;
        // The dataset's field names it was built for, and the dataset and the mark of its fields
        // the names were last found equal on: the same again needs no comparison of the names.
        QStringList Champs;
        const TZUBDataSet* DataSet = nullptr;
        std::uint64_t MarqueChamps = 0;
        // Built for these fields, in this order (a mapping by position serves no other).
        bool PourChampsDe(const TZUBDataSet& ZUBDataSet);
    };
    QString AliasRelie() const;
    std::unique_ptr<TInsertionBloc> PreparerInsertionBloc(TZUBDataSet& ZUBDataSet, int NbLignes);
    static bool InsertionBlocValable(TInsertionBloc* Insertion, TZUBDataSet& ZUBDataSet, int NbLignes);
    void LierLigneBloc(TInsertionBloc& Insertion, TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps, int Ligne);
    void AjouterDansBloc(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps);
    void VerifierAjoutDeLignes(TZUBDataSet& ZUBDataSet) const;
    // The block's statement of NbLignes rows (Insertion, prepared again unless it serves), each
    // row bound by Lier, run; with Rowids, the rowids its rows took appended in their order.
    void EnvoyerInsertionBloc(TZUBDataSet& ZUBDataSet, int NbLignes, std::unique_ptr<TInsertionBloc>& Insertion,
                              const std::function<void(TInsertionBloc& Insertion, int Ligne)>& Lier, std::vector<qint64>* Rowids);

    // The append statement of a table with a counter: the block's, plus the dataset's field
    // names it was built for and, per field, whether an empty text is stored null whatever the
    // row (a column that refuses it), never (a key column) or when the field is null with the
    // default NULL.
    enum class TVideNul : char { Toujours, Jamais, SelonChamp };
    struct TInsertionCompteur : TInsertionBloc {
        std::vector<TVideNul> VideNul;
        // The dataset's counter field when it was built (its name and position) and whether that
        // column is the rowid, so that a row's counter is the rowid SQLite gives back.
        QString NomCompteur;
        int ChampCompteur = -1;
        bool CompteurRowid = false;
        // Rows without a record: per field, the value its parameter holds when that value alone
        // said what was bound (SQLite keeps bindings from row to row), none when not known; for
        // the dataset and fields they were bound from (none: rows of a record bound last).
        std::vector<std::optional<Variant>> Liees;
        const TZUBDataSet* LieesPour = nullptr;
        std::uint64_t MarqueLiees = 0;
    };
    bool AjouterParInsertionPreparee(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps);
    // Binds the row's values and runs the statement; false, nothing written, when a value must go
    // down the text path. SansEnregistrement: the values are the whole row, the dataset's current
    // record another one.
    bool InsererPreparee(TInsertionCompteur& Insertion, TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps,
                         bool SansEnregistrement);
    // Keeps what the statement's parameters hold by value for rows without a record of this
    // dataset and fields; forgets it for any other row.
    static void SuivreLiees(TInsertionCompteur& Insertion, const TZUBDataSet& ZUBDataSet, bool SansEnregistrement);
    TInsertionCompteur* InsertionCompteur(TZUBDataSet& ZUBDataSet);
    // Binds the value of one field to its parameter; false when it must go down the text path.
    static bool LierInsertion(JetRequete& Requete, int Parametre, const TField& Champ, TVideNul VideNul, const Variant* Valeur,
                              bool SansEnregistrement);
    static bool LierTexteInsertion(JetRequete& Requete, int Parametre, const TField& Champ, TVideNul VideNul,
                                   const QString& Texte, bool SansEnregistrement);

    std::unique_ptr<TInsertionBloc> FInsertionBloc;
    // The block's statement of several rows, beside the one of a single row.
    std::unique_ptr<TInsertionBloc> FInsertionBlocGroupe;
    // By upper-cased table name; dropped with the connection.
    std::map<QString, std::unique_ptr<TInsertionCompteur>> FInsertionsCompteur;
    // InsererTenue's statements by their description, with the table's counter column and whether
    // it is the rowid; dropped with the connection.
    struct TRequeteTenue {
        std::unique_ptr<JetRequete> Requete;
        QString Compteur;
        bool CompteurRowid = false;
    };
    std::map<const TInsertionTenue*, TRequeteTenue> FInsertionsTenues;
    // The parametrised commands by text (a few texts alternate, as an entry's due dates and its
    // lines' order), each with, per parameter, the position of its value.
    struct TCommande {
        std::unique_ptr<JetRequete> Requete;
        std::vector<int> Mappage;
    };
    std::map<QString, TCommande> FCommandes;
};

// The pattern of the connection strings of Jet databases (file path, then password). With a
// SQLite file in place of the Access provider it is kept for the callers that compare it.
QString FormatChaineConnexionJet();
void DefinirFormatChaineConnexionJet(const QString& Valeur);
// The initial pattern.
QString FormatChaineConnexionJetInitial();

// The Jet set-up of the application environment, run for the first Jet database initialised in
// the process: puts the pattern back to its initial value (with the system-database clause of a
// packaged application when asked), writes "Connexion JET !" to the error report and marks the
// set-up done.
void ConnexionJet(bool ApplicationEmpaquetee = false);
bool ConnexionJetEffectuee();

// How many aliases share the cached connection of a file (0 when the file has none); for tests.
int NombreAliasConnexionJet(const QString& Source);
