/*
 * Rebuilds text key columns at a greater width, in the bases of the firm, accounting and payroll
 * commons and in a dossier's extra-accounting table. TElargissement holds the guarded building
 * blocks, and the step classes list the tables, columns and indexes they apply to. Order matters
 * in the steps: relations go first, then the indexes on the old column, then the column is
 * replaced and filled, and finally indexes and relations come back. Failure handling differs: most
 * steps rely on SauvegarderExecuter(), while TMajSecuCol10 manages its own backup file. The
 * classes are private to this unit and become reachable through the registration function at the
 * end.
 */
#include "U_MajElargissementCles.h"

#include "U_ExecuterDB.h"
#include "U_StructureDAO.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"

#include "EGestion.h"

namespace {

// The structure changes with the existence tests that make a replay harmless.
class TElargissement : public TExecuterDB {
protected:
    void Supprimer(const QString& Table, const QString& Index)
    {
        // A replay after a partial run finds some indexes already gone; the test turns those drops
        // into no-ops instead of errors.
        if (IndiceIndex(Table, Index) >= 0)
            SupprimerIndex(Table, Index);
    }

    void Creer(const QString& Table, const QString& Index, bool Primaire, const QString& Champs)
    {
        // The table is tested first because some bases may lack it. An index of that name that
        // already exists is kept as it is, whatever its columns, so one that must change has to go
        // through Supprimer() beforehand.
        if (TableExiste(Table) && IndiceIndex(Table, Index) < 0)
            CreerIndex(Table, Index, Primaire, Champs);
    }

    // The old column renamed Ancien, a text column of Taille under the key's name, the values
    // copied where the new one is still empty.
    void Elargir(const QString& Table, const QString& Champ, const QString& Ancien, int Taille, bool Requis = false,
                 const QString& Defaut = QString())
    {
        // A missing table ends the work quietly, which lets the steps pass one list of tables
        // without checking each of them.
        if (!TableExiste(Table))
            return;
        // Renaming has to precede the test below, as it frees the name for the new column. On a
        // first run CAB_CODE becomes CAB_CODE_1, CAB_CODE is then not found, and it is added again
        // with 10 characters.
        RenommerChamp(Table, Champ, Ancien);
        const bool ajoute = IndiceChamp(Table, Champ) < 0;
        if (ajoute)
            AjouterChampTexte(Table, Champ, Taille, Defaut, false, Requis);
        // Without the old column there is nothing to copy from, so the new one stays as it is.
        if (IndiceChamp(Table, Ancien) < 0)
            return;
        // The file engine gives the rows of a column added with a default that default, where Jet
        // leaves them empty: a column added now takes every old value, or the rows would all
        // carry the default (a firm code "1") instead of their own code.
        if (ajoute)
            ExecuterSurBase(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %3 IS NOT NULL").arg(Table, Champ, Ancien));
        else
            InitialiserValeurNulle(Table, Champ, Ancien);
    }
};

// Widens the firm code in CABINET and the tables that refer to it. These have to change together,
// because the CABINET to DOSSIER relation compares the two columns.
class TMajCodeCab10Commun : public TElargissement {
public:
    void Executer() override
    {
        SauvegarderExecuter([this] {
            ReinitialiserControleSecu();
            // Jet refuses to drop an index that a relation uses, so the relation goes before the
            // indexes listed below.
            SupprimerRelations(QStringLiteral("CABINET"), QStringLiteral("DOSSIER"));
            // Only the first entry names std::pair: it fixes the element type of the list, and the
            // following entries convert to it. Composite indexes such as COL_CAB_DOS are listed
            // too, since they contain CAB_CODE.
            for (const auto& [table, index] : {std::pair{"CABINET", "PrimaryKey"}, {"CABINET", "CODE_CAB"}, {"DOSSIER", "PrimaryKey"},
                                               {"DOSSIER", "CAB_CODE"}, {"BANQUE", "CAB_CODE"}, {"DOSSIER_COLLABORATEUR_SECURITE", "CAB_CODE"},
                                               {"DOSSIER_COLLABORATEUR_SECURITE", "COL_CAB_DOS"}})
                Supprimer(QString::fromLatin1(table), QString::fromLatin1(index));
            for (const char* table : {"CABINET", "DOSSIER", "BANQUE"})
                Elargir(QString::fromLatin1(table), QStringLiteral("CAB_CODE"), QStringLiteral("CAB_CODE_1"), 10);
            // This column is required and has a default, written with its own quotes because it is
            // a text value. Where the engine fills added rows with the default, a row whose old
            // code was 12 gets 12 back from the copy, and a row whose old code was null keeps 1.
            Elargir(QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE"), QStringLiteral("CAB_CODE"), QStringLiteral("CAB_CODE_1"), 10, true,
                    QStringLiteral("\"1\""));
            // The widened values must be in place before this point: a primary key cannot be built
            // on a column that still holds nulls or duplicates.
            Creer(QStringLiteral("CABINET"), QStringLiteral("PrimaryKey"), true, QStringLiteral("CAB_CODE"));
            Creer(QStringLiteral("CABINET"), QStringLiteral("CODE_CAB"), false, QStringLiteral("CAB_CODE"));
            Creer(QStringLiteral("DOSSIER"), QStringLiteral("PrimaryKey"), true, QStringLiteral("CAB_CODE,DOS_CODE"));
            Creer(QStringLiteral("DOSSIER"), QStringLiteral("CAB_CODE"), false, QStringLiteral("CAB_CODE"));
            Creer(QStringLiteral("BANQUE"), QStringLiteral("CAB_CODE"), false, QStringLiteral("CAB_CODE"));
            Creer(QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE"), QStringLiteral("CAB_CODE"), false, QStringLiteral("CAB_CODE"));
            Creer(QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE"), QStringLiteral("COL_CAB_DOS"), false, QStringLiteral("COL_CODE,CAB_CODE,DOS_CODE"));
            // The relation comes last, since Jet needs a unique index on the CABINET side, here
            // the primary key rebuilt above.
            CreerRelation(QStringLiteral("CABINETDOSSIER"), QStringLiteral("CABINET"), QStringLiteral("DOSSIER"), QStringLiteral("CAB_CODE"),
                          QStringLiteral("CAB_CODE"));
        });
    }
};

// The same change for the accounting base. Of the four tables, CABINET_PARAMETRE alone has indexes
// dropped and rebuilt here, and no relation is involved.
class TMajCodeCab10Compta : public TElargissement {
public:
    void Executer() override
    {
        SauvegarderExecuter([this] {
            Supprimer(QStringLiteral("CABINET_PARAMETRE"), QStringLiteral("PrimaryKey"));
            Supprimer(QStringLiteral("CABINET_PARAMETRE"), QStringLiteral("CAB_CODE"));
            for (const char* table : {"ZUB_BANQUE", "CABINET_PARAMETRE", "EDI2561", "GEN_EDI_TDFC"})
                Elargir(QString::fromLatin1(table), QStringLiteral("CAB_CODE"), QStringLiteral("CAB_CODE_1"), 10);
            Creer(QStringLiteral("CABINET_PARAMETRE"), QStringLiteral("PrimaryKey"), true, QStringLiteral("CAB_CODE"));
            Creer(QStringLiteral("CABINET_PARAMETRE"), QStringLiteral("CAB_CODE"), false, QStringLiteral("CAB_CODE"));
        });
    }
};

// The payroll counterpart. CABINET_PARAMETRE gets back just its primary key, as that is the one
// index dropped for it.
class TMajCodeCab10Paie : public TElargissement {
public:
    void Executer() override
    {
        SauvegarderExecuter([this] {
            for (const auto& [table, index] : {std::pair{"CABINET_PARAMETRE", "PrimaryKey"}, {"CONTACT_EMETTEUR", "CAB_CODE"},
                                               {"GENERATION_DADSU", "PrimaryKey"}, {"GENERATION_DADSU", "CAB_CODE"}})
                Supprimer(QString::fromLatin1(table), QString::fromLatin1(index));
            for (const char* table : {"CABINET_PARAMETRE", "CONTACT_EMETTEUR", "GENERATION_DADSU"})
                Elargir(QString::fromLatin1(table), QStringLiteral("CAB_CODE"), QStringLiteral("CAB_CODE_1"), 10);
            Creer(QStringLiteral("CABINET_PARAMETRE"), QStringLiteral("PrimaryKey"), true, QStringLiteral("CAB_CODE"));
            Creer(QStringLiteral("CONTACT_EMETTEUR"), QStringLiteral("CAB_CODE"), false, QStringLiteral("CAB_CODE"));
            // The firm code is the first of four key columns, so the whole composite key has to be
            // dropped and rebuilt although the other three columns do not change.
            Creer(QStringLiteral("GENERATION_DADSU"), QStringLiteral("PrimaryKey"), true, QStringLiteral("CAB_CODE,DOS_CODE,GD_MILLESIME,GD_DADS_CODE"));
            Creer(QStringLiteral("GENERATION_DADSU"), QStringLiteral("CAB_CODE"), false, QStringLiteral("CAB_CODE"));
        });
    }
};

// Run under a backup: a failure puts the file back as it was and stops the run, so the widening is
// tried again at the next opening instead of leaving the key half-rebuilt under a new version.
class TCorrigerEccode : public TElargissement {
public:
    void Executer() override
    {
        // On the server the schema update has widened the code already; there is no file to read.
        if (!DB)
            return;
        // A column already at 32 or more ends the step before any backup is made, so replaying it
        // costs one length check.
        if (ZUBBdd::RecupererLongueurChamp(Param(), QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("EC_CODE")) >= 32)
            return;
        try {
            SauvegarderExecuter([this] {
                // Both indexes contain EC_CODE and must be gone before it is renamed. The key is
                // rebuilt with EC_MOIS because one code may have a row per month.
                Supprimer(QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("PrimaryKey"));
                Supprimer(QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("EC_CODE"));
                Elargir(QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("EC_CODE"), QStringLiteral("EC_CODE_13"), 32);
                Creer(QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("EC_CODE"), false, QStringLiteral("EC_CODE"));
                Creer(QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("PrimaryKey"), true, QStringLiteral("EC_CODE,EC_MOIS"));
            });
        } catch (const EExecuterDB& e) {
            throw EArretMiseAJour(e.Message());
        }
    }
};

// Collaborator and profile codes to 10 characters. Unlike the other widenings a failure stops the
// run: the file is put back and the same version is tried again at the next opening, since the
// program cannot work with half-converted securities.
class TMajSecuCol10 : public TElargissement {
public:
    void Executer() override
    {
        // On the server the schema update has widened the codes already: only the administrator's
        // account is left to put right.
        if (SurServeur()) {
            TracerSansFichier(QStringLiteral("TMajSecuCol10"));
            try {
                // There is no backup to restore in this branch. The error is wrapped in the same
                // type as in the file branch, so a caller handles a single kind of failure.
                Controle();
            } catch (const std::exception& e) {
                throw EErreurMajSecuCol10(QStringLiteral("TMajSecuCol10: Erreur lors de la mise à jour des champs collaborateur et "
                                                         "sécurité. \r\n")
                                          + MessageException(e));
            }
            return;
        }
        const QString sauvegarde = ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".savscript"));
        try {
            // The backup is taken before compaction, so a failure while compacting is undone as
            // well. Controle() follows Structure() because it edits COL_CODE in its rebuilt form,
            // and the backup is deleted once both have succeeded.
            SauvegarderBase(sauvegarde);
            CompacterBase();
            Structure();
            Controle();
            SupprimerFichier(sauvegarde);
        } catch (const std::exception& e) {
            // The connection must be closed before the file is replaced, as an open base would
            // keep it locked. The pointer is cleared so that nothing uses the closed connection
            // afterwards.
            if (DB)
                DB->Close();
            DB = nullptr;
            RestaurerBase(sauvegarde);
            SupprimerFichier(sauvegarde);
            throw EErreurMajSecuCol10(QStringLiteral("TMajSecuCol10: Erreur lors de la mise à jour des champs collaborateur et sécurité. \r\n")
                                      + MessageException(e));
        }
        // Closing happens outside the try block: an error here no longer triggers a restore, the
        // backup having been deleted by then.
        if (DB)
            DB->Close();
    }

private:
    void Structure()
    {
        const QString dcs = QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE");
        // Three relations tie the four tables together through COL_CODE and SECU_CODE. They are
        // removed before the indexes that support them, and the same three are created again at
        // the end.
        SupprimerRelations(QStringLiteral("SECURITE"), dcs);
        SupprimerRelations(QStringLiteral("SECURITE"), QStringLiteral("SECURITE_FONCTION"));
        SupprimerRelations(QStringLiteral("COLLABORATEUR"), dcs);
        for (const auto& [table, index] : {std::pair{"COLLABORATEUR", "PrimaryKey"}, {"COLLABORATEUR", "COL_CODE"},
                                           {"DOSSIER_COLLABORATEUR_SECURITE", "COL_CODE"}, {"DOSSIER_COLLABORATEUR_SECURITE", "COL_CAB_DOS"},
                                           {"DOSSIER_COLLABORATEUR_SECURITE", "SECU_CODE"}, {"SECURITE", "PrimaryKey"},
                                           {"SECURITE_FONCTION", "PrimaryKey"}, {"SECURITE_FONCTION", "SECU_CODE"}})
            Supprimer(QString::fromLatin1(table), QString::fromLatin1(index));
        Elargir(QStringLiteral("COLLABORATEUR"), QStringLiteral("COL_CODE"), QStringLiteral("COL_CODE_4"), 10);
        Elargir(dcs, QStringLiteral("COL_CODE"), QStringLiteral("COL_CODE_4"), 10);
        // DOSSIER_COLLABORATEUR_SECURITE appears in both widenings, since it carries the
        // collaborator code and the profile code.
        for (const QString& table : {QStringLiteral("SECURITE"), dcs, QStringLiteral("SECURITE_FONCTION")})
            Elargir(table, QStringLiteral("SECU_CODE"), QStringLiteral("SECU_CODE_4"), 10);
        Creer(QStringLiteral("COLLABORATEUR"), QStringLiteral("COL_CODE"), false, QStringLiteral("COL_CODE"));
        Creer(QStringLiteral("COLLABORATEUR"), QStringLiteral("PrimaryKey"), true, QStringLiteral("COL_CODE"));
        Creer(dcs, QStringLiteral("COL_CODE"), false, QStringLiteral("COL_CODE"));
        Creer(dcs, QStringLiteral("COL_CAB_DOS"), false, QStringLiteral("COL_CODE,CAB_CODE,DOS_CODE"));
        Creer(dcs, QStringLiteral("SECU_CODE"), false, QStringLiteral("SECU_CODE"));
        Creer(QStringLiteral("SECURITE_FONCTION"), QStringLiteral("PrimaryKey"), true, QStringLiteral("SECU_CODE,FONC_CODE"));
        Creer(QStringLiteral("SECURITE"), QStringLiteral("PrimaryKey"), true, QStringLiteral("SECU_CODE"));
        Creer(QStringLiteral("SECURITE_FONCTION"), QStringLiteral("SECU_CODE"), false, QStringLiteral("SECU_CODE"));
        // Parent primary keys exist by now, and both sides have the same width and copied values,
        // which a relation needs to be accepted.
        CreerRelation(QStringLiteral("COLLABORATEURDOSSIER_COLLABORATEUR_SECURITE"), QStringLiteral("COLLABORATEUR"), dcs,
                      QStringLiteral("COL_CODE"), QStringLiteral("COL_CODE"));
        CreerRelation(QStringLiteral("SECURITEDOSSIER_COLLABORATEUR_SECURITE"), QStringLiteral("SECURITE"), dcs, QStringLiteral("SECU_CODE"),
                      QStringLiteral("SECU_CODE"));
        CreerRelation(QStringLiteral("SECURITESECURITE_FONCTION"), QStringLiteral("SECURITE"), QStringLiteral("SECURITE_FONCTION"),
                      QStringLiteral("SECU_CODE"), QStringLiteral("SECU_CODE"));
    }

    // The one administrator account "ADMI" becomes "ADMIN", and its missing password an empty one.
    void Controle()
    {
        ReinitialiserControleSecu();
        // A reusable condition: %1 is an account code and %2 the number of rows expected for it.
        const QString un = QStringLiteral("((SELECT COUNT(*) FROM COLLABORATEUR WHERE COL_CODE = \"%1\") = %2)");
        // With one ADMI and no ADMIN the account is renamed. If ADMIN already exists the second
        // count fails and nothing changes, which avoids a duplicate primary key.
        ExecuterSurBase(QStringLiteral("UPDATE COLLABORATEUR SET COL_CODE = \"ADMIN\" WHERE COL_CODE = \"ADMI\" AND %1 AND %2")
                            .arg(un.arg(QStringLiteral("ADMI"), QStringLiteral("1")), un.arg(QStringLiteral("ADMIN"), QStringLiteral("0"))));
        // Running after the rename, this also reaches an account that has just become ADMIN.
        ExecuterSurBase(QStringLiteral("UPDATE COLLABORATEUR SET COL_MDP = \"\" WHERE COL_CODE = \"ADMIN\" AND COL_MDP IS NULL AND %1")
                            .arg(un.arg(QStringLiteral("ADMIN"), QStringLiteral("1"))));
    }
};

} // namespace

void EnregistrerMajElargissementCles()
{
    EnregistrerEtape<TMajSecuCol10>(QStringLiteral("TMajSecuCol10"));
    EnregistrerEtape<TMajCodeCab10Commun>(QStringLiteral("TMajCodeCab10Commun"));
    EnregistrerEtape<TMajCodeCab10Compta>(QStringLiteral("TMajCodeCab10Compta"));
    EnregistrerEtape<TMajCodeCab10Paie>(QStringLiteral("TMajCodeCab10Paie"));
    EnregistrerEtape<TCorrigerEccode>(QStringLiteral("TCorrigerEccode"));
}
