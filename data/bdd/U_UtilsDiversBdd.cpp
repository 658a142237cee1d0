/*
 * Gives free-function access to the database helpers: most functions pass their arguments straight
 * to ZUBBdd and return its result, keeping no state here. The rest add logic of their own. One
 * picks a database's parameter table by testing names in a fixed order. The others copy a query
 * into a memory table: the query is opened, its fields are declared, the table is opened and
 * filled, and the indexed variant then adds its indexes to the loaded table.
 */
#include "U_UtilsDiversBdd.h"

#include "TMemDataSet.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

int CompterNbEnregTable(TZUBTable& Table)
{
    return ZUBBdd::CompterNbEnregTable(Table);
}

bool EstTableVide(TZUBTable& Table)
{
    return ZUBBdd::EstTableVide(Table);
}

// NbEnregTables goes through untouched, the header's default of -1 included.
void AjouterEnreg(TZUBTable& Table, int NbEnregTables)
{
    ZUBBdd::AjouterEnreg(Table, NbEnregTables);
}

std::unique_ptr<TZUBTable> CreerTable(const QString& BDD, const QString& Table, const QString& Index, bool Ouvrir,
                                      TZUBModeChargement MChargement, bool VolImportant)
{
    return ZUBBdd::CreerTable(BDD, Table, Index, Ouvrir, MChargement, VolImportant);
}

// A loading mode in fourth place matches this overload exactly, so it is not taken for the Ouvrir
// flag of the other one, which is fixed to true here.
std::unique_ptr<TZUBTable> CreerTable(const QString& BDD, const QString& Table, const QString& Index,
                                      TZUBModeChargement MChargement, bool VolImportant)
{
    return ZUBBdd::CreerTable(BDD, Table, Index, true, MChargement, VolImportant);
}

std::unique_ptr<TZUBQuery> CreerRequete(const QString& BDD, const QString& Requete, bool Ouvrir, bool PCheck,
                                        bool VolImportant, bool ForcerSynchrone, bool ForcerEnvoiRequete)
{
    return ZUBBdd::CreerRequete(BDD, Requete, Ouvrir, PCheck, VolImportant, ForcerSynchrone, ForcerEnvoiRequete);
}

std::unique_ptr<TZUBQuery> CreerRequete(TZUBDataBase& Base, const QString& Requete)
{
    return ZUBBdd::CreerRequete(Base, Requete, true);
}

int CompterNbEnregRequete(const QString& BDD, const QString& Requete)
{
    return ZUBBdd::CompterNbEnregRequete(BDD, Requete);
}

void ExecuterSQL(const QString& BDD, const QString& Requete, bool ForcerSynchrone)
{
    ZUBBdd::ExecuterSQL(BDD, Requete, ForcerSynchrone);
}

void ExecuterSQL(TZUBDataBase& Base, const QString& Requete)
{
    ZUBBdd::ExecuterSQL(Base, Requete);
}

void RafraichirRequete(TZUBQuery& Query, const QString& Champ)
{
    ZUBBdd::RafraichirRequete(Query, Champ);
}

void RafraichirTables(const std::vector<TZUBTable*>& Tables)
{
    ZUBBdd::RafraichirTables(Tables);
}

bool DetruireTableTemp(const QString& NomBDD, const QString& NomTable)
{
    return ZUBBdd::DetruireTableTemp(NomBDD, NomTable);
}

std::unique_ptr<TZUBDataBase> CreerConnexion(const QString& DataBase, const QString& Nom, bool Ouvrir,
                                             const QString& Mdp, const QString& RepFichStruct,
                                             const QString& FichStruct, const QString& Utilisateur)
{
    return ZUBBdd::CreerConnexion(DataBase, Nom, Ouvrir, Mdp, RepFichStruct, FichStruct, Utilisateur);
}

QString ObtenirNomTableParametre(const QString& Base)
{
    // An open file database answers from its list of tables: reading a row of the parameter
    // table, over a hundred columns, cost each dossier's opening more than its version check.
    TZUBDataBase* base = RechercherDataBase(Base);
    // An alias that is not found, not connected or without an engine gives Aucun, which sends the
    // tests below through the alias instead of the connection.
    const TTypeMoteurZUB type =
        base && base->Connected() && base->Moteur() ? TypeMoteurDe(*base->Moteur()) : TTypeMoteurZUB::Aucun;
    const bool fichier = type == TTypeMoteurZUB::Jet || type == TTypeMoteurZUB::SQLite;
    // The order is the precedence: a database holding both tables answers PARAMETRE_COMPTA, and
    // one holding only PARAMETRE_PAIE fails the first test and returns on the second.
    for (const char* nom : {"PARAMETRE_COMPTA", "PARAMETRE_PAIE"}) {
        const QString table = QString::fromLatin1(nom);
        // fichier is true only when base was found, so the dereference never meets a null pointer.
        if (fichier ? ZUBBdd::ExisteTable(*base, table) : ZUBBdd::ExisteTable(Base, table)) return table;
    }
    // Returned by default, without testing that the table exists.
    return QStringLiteral("PARAMETRE");
}

std::unique_ptr<TMemDataSet> CreerTableMemoire(const QString& BDD, const QString& Requete, quint16 Options)
{
    // Opened at once, since the field list and the rows are both read from it below. The last
    // argument forces the statement to be sent. The query is released on return, the memory table
    // having its own copy of the rows.
    const std::unique_ptr<TZUBQuery> requete = CreerRequete(BDD, Requete, true, false, false, false, true);
    auto table = std::make_unique<TMemDataSet>();
    // The structure has to be complete before Open; name, type, size and required flag are taken
    // in the query's order.
    for (int i = 0; i < requete->FieldCount(); ++i) {
        const TField& champ = requete->Fields(i);
        table->AddField(champ.FieldName(), champ.DataType(), champ.Size(), champ.Required);
    }
    table->Open();
    table->LoadFromDataSet(*requete);
    // Hands the table over on its first row, wherever the loading left the cursor.
    table->First();
    return table;
}

std::unique_ptr<TMemDataSet> CreerTableMemoireIndexee(const QString& BDD, const QString& Requete, quint16 Options,
                                                      const QString& IndexCourant, const QStringList& NomsIndex,
                                                      const QStringList& ChampsIndex,
                                                      const std::vector<TIndexOptions>& OptionsIndex)
{
    // Both checks come before the query is run, and they keep the loop below within the three
    // lists. Two names with two field lists but a single option pass this test and raise at the
    // next.
    if (NomsIndex.size() != ChampsIndex.size())
        throw EDatabaseError(QStringLiteral("Le nombre d'index diffère du nombre de champs index !"));
    // The vector's size is unsigned, hence the cast to compare it with Qt's signed size.
    if (NomsIndex.size() != static_cast<qsizetype>(OptionsIndex.size()))
        throw EDatabaseError(QStringLiteral("Le nombre d'index diffère du nombre d'options d'index !"));
    std::unique_ptr<TMemDataSet> table = CreerTableMemoire(BDD, Requete, Options);
    for (qsizetype i = 0; i < NomsIndex.size(); ++i)
        table->AddIndex(NomsIndex[i], ChampsIndex[i], OptionsIndex[i]);
    // Comes after all the AddIndex calls and before SetIndexName, so that the index named by
    // IndexCourant is ready when it is selected.
    table->UpdateIndexes();
    // An empty name leaves the table's current index as it is.
    if (!IndexCourant.isEmpty()) table->SetIndexName(IndexCourant);
    return table;
}
