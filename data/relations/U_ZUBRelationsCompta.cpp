// Cascade deletion, emptying along the trees, and the renaming and deletion of accounts.
#include "U_ZUBRelationsCompta.h"

#include "SysUtils.h"
#include "U_DonneesDossier.h"
#include "U_Relations.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBIntegrites.h"
#include "U_ZUBValSQL.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// nullptr covers two cases that callers treat alike: the database has no trees attached, or its
// trees have no registration under this name.
TTableIntegrite* Relation(TZUBDataBase& Base, const QString& Nom)
{
    const TIntegritesBase* arbres = Base.RelationsIntegrites();
    return arbres ? arbres->Relation(Nom) : nullptr;
}

[[noreturn]] void BaseManquante(const QString& Alias)
{
    throw TZUBDALException(Format(QStringLiteral("Base de données \"%s\" manquante !"), {Alias}));
}

// The database of one of the dossier aliases, compared with case; nullptr for any other alias.
TZUBDataBase* BaseDuDossier(const QString& Alias, bool& AliasConnu)
{
    // A nullptr result has two meanings, told apart by AliasConnu: true for a dossier alias whose
    // database is not there, false for an alias outside the three.
    const TDonneesDossier& dossier = DonneesDossier();
    AliasConnu = true;
    if (Alias == u"DB_D_COMPTA")
        return dossier.DatabaseD_COMPTA();
    if (Alias == u"DB_D_REVISION")
        return dossier.DatabaseD_REVISION();
    if (Alias == u"DB_D_IMMO")
        return dossier.DatabaseD_IMMO();
    AliasConnu = false;
    return nullptr;
}

TZUBDataBase* BaseParAlias(const QString& Alias)
{
    // Only a known alias without its database raises. An unknown alias comes back as nullptr,
    // which the overloads taking an alias turn into doing nothing.
    bool connu = false;
    TZUBDataBase* base = BaseDuDossier(Alias, connu);
    if (connu && !base)
        BaseManquante(Alias);
    return base;
}

// An update of an account column, to be sent once every test has been made.
struct TRenommage {
    // Not owned; EnvoyerRenommages also compares this pointer to group the updates into one block
    // per database.
    TZUBDataBase* Base;
    QString Table;
    QString Requete;
};

// Only builds the statement, nothing is sent. Renaming 401 to 411 in COMPTE sets CPT_CODE to 411
// where it equals 401. Both codes go through ZUBValSQLJet::Texte, while the table and column names
// are inserted as they are.
TRenommage Renommage(TZUBDataBase& Base, const QString& Table, const QString& Colonne, const QString& Ancienne,
                     const QString& Nouvelle)
{
    return {&Base, Table,
            Format(QStringLiteral("UPDATE %s SET %s = %s WHERE (%s = %s)"),
                   {Table, Colonne, ZUBValSQLJet::Texte(Nouvelle), Colonne, ZUBValSQLJet::Texte(Ancienne)})};
}

// The databases of the updates, each in a block of its own, validated in the order given once
// every update has been sent.
void EnvoyerRenommages(const std::vector<TRenommage>& Renommages)
{
    // Keeps each database once, in order of first use; ModifierNomCompte queues COMPTE first, so
    // the accounting block is the first opened and validated.
    std::vector<TZUBDataBase*> bases;
    for (const TRenommage& r : Renommages)
        if (std::find(bases.begin(), bases.end(), r.Base) == bases.end())
            bases.push_back(r.Base);
    // Every block is open before the first update is sent, so an exception from any statement
    // leaves all of them unvalidated, and they are undone as the vector is destroyed.
    std::vector<std::unique_ptr<TZUBBlocTransactionnel>> blocs;
    for (TZUBDataBase* base : bases)
        blocs.push_back(std::make_unique<TZUBBlocTransactionnel>(*base));
    for (const TRenommage& r : Renommages) {
        ZUBBdd::ExecuterSQL(*r.Base, r.Requete);
        // The statement bypasses the table datasets, so the table's cached entry is dropped after
        // each update.
        r.Base->SupprimerTableIndexEnCache(r.Table);
    }
    for (auto& bloc : blocs)
        bloc->Valider();
}

} // namespace

const QList<ZUBRelationsCompta::TCompteLie>& ZUBRelationsCompta::ComptesLies()
{
    // Built once, on the first call, then shared by reference. The list order is the order in
    // which ModifierNomCompte visits the columns.
    static const QList<TCompteLie> comptes = [] {
        QList<TCompteLie> liste;
        // Appends one entry per column, so TVA with its two columns gives two entries, each tested
        // and renamed separately.
        const auto ajouter = [&liste](const char* alias, const char* table, std::initializer_list<const char*> colonnes) {
            for (const char* colonne : colonnes)
                liste.append({QString::fromLatin1(alias), QString::fromLatin1(table), QString::fromLatin1(colonne)});
        };
        ajouter("DB_D_COMPTA", "COMPTE", {"CPT_COMPTE_REF"});
        ajouter("DB_D_COMPTA", "ARCHIVAGE_NOTES", {"CPT_CODE"});
        ajouter("DB_D_COMPTA", "TVA", {"TVA_CPT_DEDUCTIBLE", "TVA_CPT_COLLECTEE"});
        ajouter("DB_D_COMPTA", "ASSOCIE", {"ASS_NUM_CPT", "ASS_NUM_CPT_ICC"});
        ajouter("DB_D_COMPTA", "COMPTE_RECIPROQUE", {"CR_CPT"});
        ajouter("DB_D_COMPTA", "AUTRE_COMPTE_HT", {"ACH_CPT_CODE"});
        ajouter("DB_D_REVISION", "ABO_REPART_MASQUE", {"ARM_CPT_DEB"});
        ajouter("DB_D_REVISION", "AGIOS", {"AG_CPT_BQ", "AG_CPT_DEB", "AG_CPT_TVA"});
        ajouter("DB_D_REVISION", "VMP", {"VMP_CPT"});
        ajouter("DB_D_REVISION", "EMPRUNT", {"CPT_CODE", "EMP_CPT_CCA", "EMP_CPT_INT_CHARGE", "EMP_CPT_ASSUR_PRIME",
                                             "EMP_CPT_FRAIS_DOSSIER", "EMP_CPT_COM"});
        ajouter("DB_D_REVISION", "FAC_ECRITURE", {"FAC_CPT_HT", "FAC_CPT_TVA", "FAC_CPT_TTC"});
        ajouter("DB_D_REVISION", "CHARGE_LISTE", {"CPT_CODE"});
        ajouter("DB_D_REVISION", "CHARGE_PERIODIQUE", {"CPER_CPT_REGUL"});
        ajouter("DB_D_REVISION", "CHARGE_CONSTATE_AVANCE", {"CCA_CPT_REGUL", "CPT_CODE"});
        ajouter("DB_D_REVISION", "TRANSFERT_CHARGE", {"TC_CPT_ORI", "TC_CPT_CRE"});
        ajouter("DB_D_REVISION", "CREDIT_BAIL", {"CPT_CODE", "CB_FOUR_CPT_CODE", "CB_ASSUR_CPT_CODE"});
        ajouter("DB_D_REVISION", "CB_AUTRE_ELEMENT", {"CPT_CODE"});
        ajouter("DB_D_REVISION", "CREANCE", {"CRE_CPT", "CRE_CPT_REPRISE", "CRE_CPT_DOTATION"});
        ajouter("DB_D_REVISION", "MARGE_ANALYSE", {"CPT_CODE"});
        ajouter("DB_D_REVISION", "STOCK_SAISIE", {"CPT_CODE"});
        ajouter("DB_D_REVISION", "STOCK_PARAM", {"CPT_CODE", "STO_VAR", "STO_PROV", "STO_DOT", "STO_REP"});
        ajouter("DB_D_REVISION", "TEC_PARAM", {"TEC_CPT", "TEC_VAR"});
        ajouter("DB_D_REVISION", "TEC_SAISIE", {"TEC_CPT"});
        ajouter("DB_D_REVISION", "REM_CATEG", {"REM_COMPTE"});
        ajouter("DB_D_REVISION", "PARAM_CHARGES_REM", {"PAR_CHARGREM_CPT"});
        ajouter("DB_D_REVISION", "SUB_EQUIP", {"CPT_SUBVENTION", "CPT_CAPITAUX", "CPT_PRODUIT"});
        return liste;
    }();
    return comptes;
}

// Unlike the lookup by alias, this never yields nullptr: the account operations cannot start
// without the accounting database.
TZUBDataBase& ZUBRelationsCompta::BaseCompta()
{
    TZUBDataBase* base = DonneesDossier().DatabaseD_COMPTA();
    if (!base)
        BaseManquante(QStringLiteral("DB_D_COMPTA"));
    return *base;
}

// ---- along the trees

// A table outside the trees has no cascade to run: that is an error, never a deletion reported
// as done.
void ZUBRelationsCompta::SuppressionEnCascade(TZUBDataBase& BaseDeDonnee, const QString& NomTable, const QStringList& Valeur)
{
    TTableIntegrite* noeud = Relation(BaseDeDonnee, NomTable);
    if (!noeud)
        throw TZUBDALException(Format(QStringLiteral("Suppression en cascade impossible : la table \"%s\" n'a pas d'arbre "
                                                     "de relations dans la base \"%s\" !"),
                                      {NomTable, BaseDeDonnee.DatabaseName()}));
    TZUBBlocTransactionnel bloc(BaseDeDonnee);
    noeud->Supprimer(Valeur);
    bloc.Valider();
}

void ZUBRelationsCompta::SuppressionEnCascade(const QString& BaseDeDonnee, const QString& NomTable, const QStringList& Valeur)
{
    if (TZUBDataBase* base = BaseParAlias(BaseDeDonnee))
        SuppressionEnCascade(*base, NomTable, Valeur);
}

// A table without registration, or a database without trees, has only itself emptied. The name
// goes into the statement as it is: only a plain table name is taken.
void ZUBRelationsCompta::ToutSupprimer(TZUBDataBase& BaseDeDonnee, const QString& NomTableMere)
{
    // Checked before the block is opened, and again at each level of the recursion, since every
    // level puts its own table name into a statement.
    ZUBBddOutils::Nom(NomTableMere);
    TZUBBlocTransactionnel bloc(BaseDeDonnee);
    if (const TTableIntegrite* noeud = Relation(BaseDeDonnee, NomTableMere)) {
        // Dependents are emptied before the table they refer to. The recursion starts again from
        // the table name, so a dependent node registered as "X__2" is emptied through the tree of
        // "X", and one whose table has no registration under its plain name is passed over. A
        // table reached by two paths is simply emptied twice.
        for (const TTableIntegrite* dependant : noeud->ListeTablesReliees())
            if (Relation(BaseDeDonnee, dependant->NomTable()))
                ToutSupprimer(BaseDeDonnee, dependant->NomTable());
    }
    ZUBBdd::ExecuterSQL(BaseDeDonnee, Format(QStringLiteral("DELETE * FROM %s "), {NomTableMere}));
    BaseDeDonnee.SupprimerTableIndexEnCache(NomTableMere);
    bloc.Valider();
}

void ZUBRelationsCompta::ToutSupprimer(const QString& BaseDeDonnee, const QString& NomTableMere)
{
    if (TZUBDataBase* base = BaseParAlias(BaseDeDonnee))
        ToutSupprimer(*base, NomTableMere);
}

// ---- accounts

void ZUBRelationsCompta::ModifierNomCompte(const QString& AncienneValeur, const QString& NouvelleValeur)
{
    // The updates are queued first and sent together at the end, so every existence test below
    // still sees the former code in place. COMPTE itself is queued without a test.
    TZUBDataBase& base = BaseCompta();
    std::vector<TRenommage> renommages;
    renommages.push_back(Renommage(base, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"), AncienneValeur, NouvelleValeur));
    if (const TTableIntegrite* compte = Relation(base, QStringLiteral("COMPTE"))) {
        for (const TTableIntegrite* dependant : compte->ListeTablesReliees()) {
            // Dependents of COMPTE are expected to hold the code in CPT_CODE; account columns with
            // other names belong in ComptesLies. A table listed through two nodes would get the
            // same update twice, the second finding no row left to change.
            if (ZUBBdd::ExisteValeur(dependant->NomBase(), dependant->NomTable(), QStringLiteral("CPT_CODE"), AncienneValeur))
                renommages.push_back(Renommage(base, dependant->NomTable(), QStringLiteral("CPT_CODE"), AncienneValeur,
                                               NouvelleValeur));
        }
    }
    for (const TCompteLie& lie : ComptesLies()) {
        // A database of the dossier that is not open holds no reference to rename.
        bool connu = false;
        // BaseDuDossier is used rather than BaseParAlias, which would raise for a missing database
        // and stop the whole renaming.
        TZUBDataBase* autre = BaseDuDossier(lie.Alias, connu);
        if (!autre || !autre->Connected())
            continue;
        if (ZUBBdd::ExisteValeur(*autre, lie.Table, lie.Colonne, AncienneValeur))
            renommages.push_back(Renommage(*autre, lie.Table, lie.Colonne, AncienneValeur, NouvelleValeur));
    }
    EnvoyerRenommages(renommages);
}

void ZUBRelationsCompta::SupprimerCompte()
{
    TZUBDataBase& base = BaseCompta();
    // Opened around both steps, so a failure while emptying a dependent also restores the deleted
    // accounts.
    TZUBBlocTransactionnel bloc(base);
    ZUBBdd::ExecuterSQL(base.DatabaseName(),
                        QStringLiteral("DELETE * FROM COMPTE WHERE (CPT_CODE <> \"40\") AND (CPT_CODE <> \"41\")"));
    // The loop starts at the dependents because ToutSupprimer on COMPTE itself would also remove
    // "40" and "41". The dependents are emptied completely, including their rows for those two
    // accounts.
    if (const TTableIntegrite* compte = Relation(base, QStringLiteral("COMPTE")))
        for (const TTableIntegrite* dependant : compte->ListeTablesReliees())
            ToutSupprimer(base, dependant->NomTable());
    bloc.Valider();
}
