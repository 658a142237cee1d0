#include "U_MiseAJourBaseWeb.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_DonneesDossier.h"
#include "U_InfoSchemaMySQL.h"
#include "U_MiseAJourBaseWeb_Schema.h"
#include "U_UtilsDivers.h"
#include "U_ValeursCopieWeb.h"
#include "U_UtilsDiversTransaction.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

#include <QSet>

namespace {

class TMiseAJourWeb {
public:
    TMiseAJourWeb(TZUBDataBase& Copie, TZUBDataBase& Compta, bool ModeAccesClient)
        : FCopie(Copie), FCompta(Compta), FAccesClient(ModeAccesClient), FSchema(Copie), FDonnees(Copie), FInfo(Copie)
    {
    }

    void Executer()
    {
        LireTables();
        LireVersion();
        ExecuterBlocs();
        FSchema.Valider();
        DatesComptaWeb();
        FDonnees.Valider();
    }

private:
    // ---- what the copy holds before the run
    void LireTables()
    {
        const auto requete = ZUBBdd::CreerRequete(
            FCopie, QStringLiteral("select table_name from information_schema.tables where table_schema = database()"), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            FTables.insert(requete->Fields(0).AsString().toUpper());
    }

    void LireVersion()
    {
        const auto requete = ZUBBdd::CreerRequete(
            FCopie, QStringLiteral("SELECT COUNT(*) AS NB, MAX(VER_NUM) AS VER FROM VERSION"), true);
        FVersion = requete->Fields(1).IsNull() ? 0 : requete->Fields(1).AsInteger();
        // Without a row, recording a block's version would update nothing and every opening would
        // run every block again.
        if (requete->Fields(0).AsInteger() == 0)
            FSchema.ExecuterSQL(QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (0)"));
    }

    // A table created earlier in the same run is not on the server yet: it has no column to test.
    bool ExisteTable(const QString& Table) const { return FTables.contains(Table.toUpper()); }
    bool ExisteChamp(const QString& Table, const QString& Champ)
    {
        return ExisteTable(Table) && FInfo.AjouterChampMySQLNonExiste(Table, Champ);
    }
    bool ExisteIndex(const QString& Table, const QString& Index)
    {
        return ExisteTable(Table) && FInfo.AjouterIndexMySQLNonExiste(Table, Index);
    }
    bool ExisteFonction(const QString& Code)
    {
        if (!ExisteTable(QStringLiteral("FONCTION")))
            return false;
        const auto requete = ZUBBdd::CreerRequete(
            FCopie, QStringLiteral("SELECT FONC_CODE FROM FONCTION WHERE (FONC_CODE = %1)").arg(TexteCopieWeb(Code)), true);
        return !requete->Eof();
    }

    // ---- the statements of the blocks
    void Schema(const QString& Requete) { FSchema.ExecuterSQL(Requete); }

    bool AjouterChamp(const QString& Table, const QString& Champ, const QString& Definition,
                      const QString& Cle = QString())
    {
        // A table this copy never had and this run does not create has no column to widen.
        if (ExisteChamp(Table, Champ) || (!ExisteTable(Table) && !FCreees.contains(Table.toUpper())))
            return false;
        QString requete = QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(Table, Champ, Definition);
        if (!Cle.isEmpty())
            requete += QStringLiteral(", ADD ") + Cle;
        Schema(requete);
        FAjoutes.insert(Table.toUpper() + u'.' + Champ.toUpper());
        return true;
    }

    void AjusterLongueur(const QString& Table, const QString& Champ, int Longueur)
    {
        if (ExisteChamp(Table, Champ) && FInfo.LongueurChampMySQL(Table, Champ) != Longueur)
            Schema(QStringLiteral("ALTER TABLE %1 MODIFY %2 VARCHAR(%3)").arg(Table, Champ, QString::number(Longueur)));
    }

    void AjouterIndex(const QString& Table, const QString& Champ)
    {
        if (!ExisteIndex(Table, Champ))
            Schema(QStringLiteral("ALTER TABLE %1 ADD INDEX (%2)").arg(Table, Champ));
    }

    void Fonction(const QString& Code, const QString& Libelle)
    {
        Schema(QStringLiteral("insert ignore into FONCTION (fonc_code, fonc_lib) values (%1, %2)").arg(TexteCopieWeb(Code), TexteCopieWeb(Libelle)));
    }

    void EnregistrerVersion(int Version)
    {
        Schema(QStringLiteral("UPDATE VERSION SET VER_NUM = %1").arg(Version));
        FVersion = Version;
    }

    // ---- the blocks
    void ExecuterBlocs();
    void Bloc295();
    void Bloc295Suite();
    void Bloc296();
    void Bloc297();
    void Bloc319();
    void DatesComptaWeb();

    TZUBDataBase& FCopie;
    TZUBDataBase& FCompta;
    const bool FAccesClient;
    TTransaction FSchema;
    TTransaction FDonnees;
    TInfoSchemaMySQL FInfo;
    QSet<QString> FTables;
    // Tables created by this run.
    QSet<QString> FCreees;
    // "TABLE.COLUMN" added by this run, not yet seen by the cache.
    QSet<QString> FAjoutes;
    int FVersion = 0;
};

void TMiseAJourWeb::ExecuterBlocs()
{
    const auto bloc = [this](int Borne, const auto& Corps) {
        if (FVersion >= Borne)
            return;
        Corps();
        EnregistrerVersion(Borne);
    };
    const auto q = [](const char* Texte) { return QString::fromUtf8(Texte); };
    bloc(295, [this] { Bloc295(); });
    bloc(296, [this] { Bloc296(); });
    bloc(297, [this] { Bloc297(); });
    bloc(298, [&] {
        AjouterChamp(q("ECRITURE"), q("ECR_VERIF"), q("VARCHAR(1) DEFAULT ''"));
        AjouterChamp(q("HISTO_ECRITURE"), q("HE_VERIF"), q("VARCHAR(1) DEFAULT ''"));
    });
    bloc(299, [&] { AjusterLongueur(q("DOCUMENT_COMPTE"), q("DCPT_LIB"), 200); });
    bloc(300, [&] {
        AjouterChamp(q("ZUB_BANQUE_INFO"), q("ZUB_LI_OPE"), q("VARCHAR(2) DEFAULT ''"));
        AjouterIndex(q("ECRITURE"), q("ECR_GED"));
    });
    bloc(301, [&] {
        Fonction(q("OECH"), q("Echéancier"));
        Fonction(q("OEBA"), q("Edition des balances âgées"));
        Fonction(q("OEB1"), q("Edition des balances générales"));
        Fonction(q("OEGL"), q("Edition du grand livre"));
        Fonction(q("OTIE"), q("Tiers"));
        Fonction(q("OPCC"), q("Visualisation complète du plan comptable"));
    });
    bloc(302, [&] { Fonction(q("OTAB"), q("Tableau de bord")); });
    // No block 303 was ever published: a copy at 302 goes straight to 304.
    bloc(304, [&] {
        AjusterLongueur(q("LIGNE_ECRITURE"), q("LE_LET"), 5);
        AjusterLongueur(q("HISTO_LIGNE_ECRITURE"), q("HLE_LET"), 5);
        AjusterLongueur(q("COMPTE"), q("CPT_DER_LET"), 5);
    });
    bloc(305, [&] { AjouterChamp(q("COMPTE"), q("CPT_LET_NON_RAN"), q("TINYINT(1) DEFAULT 0")); });
    bloc(306, [&] { AjouterChamp(q("LISTE_SOCIETE_MEMBRE"), q("LSM_NON_INTEGRE_FISC"), q("TINYINT(1) DEFAULT 0")); });
    bloc(307, [&] { AjusterLongueur(q("COMPTE"), q("CPT_LIB"), 50); });
    bloc(308, [&] {
        AjouterChamp(q("PARAMETRE"), q("PAR_LET_PARTIEL"), q("TINYINT(1) DEFAULT 1"));
        AjouterChamp(q("LIGNE_ECRITURE"), q("LE_LET_PARTIEL"), q("TINYINT(1) DEFAULT 0"));
        AjouterChamp(q("HISTO_LIGNE_ECRITURE"), q("HLE_LET_PARTIEL"), q("TINYINT(1) DEFAULT 0"));
    });
    bloc(309, [&] {
        AjouterChamp(q("ZUB_BANQUE_INFO"), q("ZUB_LI_GED"), q("VARCHAR(32) DEFAULT ''"));
        AjouterChamp(q("ZUB_BANQUE_VENTILE"), q("ZUB_LI_GED"), q("VARCHAR(32) DEFAULT ''"));
    });
    bloc(310, [&] {
        FCreees.insert(q("ZUB_BANQUE_RELEVE"));
        Schema(q("CREATE TABLE IF NOT EXISTS ZUB_BANQUE_RELEVE (BQR_CODE int(11) NOT NULL AUTO_INCREMENT, "
                 "ZUB_CODE int(11) DEFAULT 0, BQR_ETAB varchar(5) DEFAULT NULL, BQR_GUICHET varchar(5) DEFAULT NULL, "
                 "BQR_CPT varchar(11) DEFAULT NULL, BQR_RIB varchar(2) DEFAULT NULL, BQR_IBAN varchar(50) DEFAULT NULL, "
                 "BQR_SWIFT varchar(16) DEFAULT NULL, BQR_LIB varchar(50) DEFAULT NULL, PRIMARY KEY (BQR_CODE)) "
                 "ENGINE=MyISAM DEFAULT CHARSET=latin1"));
    });
    bloc(311, [&] {
        AjouterIndex(q("ECRITURE"), q("ECR_CODE_MDB"));
        AjouterIndex(q("LIGNE_ECRITURE"), q("LE_CODE_MDB"));
    });
    bloc(312, [&] {
        for (const char* champ : {"CT_CUM_F_HT", "CT_CUM_F_TVA", "CT_DEJA_DECL_HT_DEC", "CT_DEJA_DECL_TVA_DEC", "CT_CUM_F_HT_DEC",
                                  "CT_CUM_F_TVA_DEC", "CT_CUM_F_HT_DEC_SAISIE", "CT_CUM_F_TVA_DEC_SAISIE"})
            AjouterChamp(q("CERFA_TVA"), q(champ), q("DOUBLE DEFAULT 0"));
        AjouterChamp(q("CERFA_TVA"), q("CT_SAISIE_DEC"), q("VARCHAR(1) DEFAULT 'N'"));
    });
    bloc(313, [&] {
        AjouterChamp(q("UNITE_COMPTE"), q("UC_NUM_QTE"), q("INTEGER DEFAULT 1"));
        AjouterChamp(q("LIGNE_ECRITURE"), q("LE_QTE2"), q("DOUBLE DEFAULT 0"));
        AjouterChamp(q("LIGNE_ECRITURE"), q("UN_CODE2"), q("VARCHAR(5) DEFAULT ''"));
        AjouterChamp(q("HISTO_LIGNE_ECRITURE"), q("HLE_QTE2"), q("DOUBLE DEFAULT 0"));
        AjouterChamp(q("HISTO_LIGNE_ECRITURE"), q("UN_CODE2"), q("VARCHAR(5) DEFAULT ''"));
        AjouterChamp(q("ANALYTIQUE"), q("ANA_QTE2"), q("DOUBLE DEFAULT 0"));
        AjouterChamp(q("HISTO_ANALYTIQUE"), q("HANA_QTE2"), q("DOUBLE DEFAULT 0"));
    });
    bloc(314, [&] {
        AjouterChamp(q("LIGNE_ECRITURE"), q("LE_CODE_TEMP"), q("DOUBLE DEFAULT 0"));
        AjouterChamp(q("ECRITURE"), q("ECR_CODE_TEMP"), q("DOUBLE DEFAULT 0"));
    });
    bloc(315, [&] {
        AjouterChamp(q("LIGNE_ECRITURE"), q("LE_DATE_LET"), q("DATETIME DEFAULT 0"));
        AjouterChamp(q("HISTO_LIGNE_ECRITURE"), q("HLE_DATE_LET"), q("DATETIME DEFAULT 0"));
    });
    bloc(316, [&] {
        // Block 308 of this same run may have added the column: it exists by the time this is sent.
        if (ExisteChamp(q("PARAMETRE"), q("PAR_LET_PARTIEL")) || FAjoutes.contains(q("PARAMETRE.PAR_LET_PARTIEL")))
            Schema(q("ALTER TABLE PARAMETRE MODIFY PAR_LET_PARTIEL VARCHAR(1) DEFAULT 'C'"));
    });
    bloc(317, [&] {
        AjouterChamp(q("ECRITURE"), q("ECR_THREADID"), q("DOUBLE DEFAULT 0"));
        FDonnees.ExecuterSQL(q("UPDATE ECRITURE SET ECR_CODE_TEMP = 0"));
    });
    bloc(318, [&] {
        if (!ExisteFonction(q("TGED")))
            Fonction(q("TGED"), q("GED : liaison des documents"));
    });
    bloc(319, [this] { Bloc319(); });
    bloc(320, [&] {
        if (ExisteFonction(q("CLPC"))) {
            Fonction(q("CCCC"), q("Création de compte client"));
            Fonction(q("CCCF"), q("Création de compte fournisseur"));
            Fonction(q("CCCG"), q("Création de comptes généraux"));
        }
    });
    bloc(321, [&] {
        // The replay table holds the portal's statements as text and the alias each one is for.
        if (ExisteTable(q("SYNCHRO_ENREG"))) {
            Schema(q("ALTER TABLE SYNCHRO_ENREG MODIFY SE_REQUETE TEXT"));
            AjouterChamp(q("SYNCHRO_ENREG"), q("SE_BASE"), q("VARCHAR(30) DEFAULT ''"));
        }
    });
}

void TMiseAJourWeb::Bloc295()
{
    for (const TTableWeb& table : TablesWeb()) {
        Schema(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2) %3").arg(table.Nom, table.Definition, table.Options));
        FCreees.insert(table.Nom);
        if (table.Nom == QStringLiteral("ZUB_BANQUE_INFO"))
            AjusterLongueur(table.Nom, QStringLiteral("ZUB_LIB"), 50);
    }
    AjusterLongueur(QStringLiteral("ZUB_BANQUE_VENTILE"), QStringLiteral("ZUB_LIB"), 50);
    for (const TColonneWeb& colonne : ColonnesWeb()) {
        AjouterChamp(colonne.Table, colonne.Colonne, colonne.Definition, colonne.Cle);
        if (colonne.Table == QStringLiteral("PARAMETRE") && colonne.Colonne == QStringLiteral("PAR_CHOIX_SAISIE"))
            Schema(QStringLiteral("UPDATE PARAMETRE SET PAR_CHOIX_SAISIE = 1 WHERE (PAR_CHOIX_SAISIE IS NULL)"));
    }
    Bloc295Suite();
}

void TMiseAJourWeb::Bloc295Suite()
{
    AjusterLongueur(QStringLiteral("COMPTE"), QStringLiteral("CPT_REGROUP_EC"), 20);
    AjusterLongueur(QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_LIB"), 50);
    AjusterLongueur(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LIB"), 50);
    struct TSuivi {
        const char* Table;
        const char* Champ;
        const char* Definition;
        const char* Suite;
    };
    static const TSuivi suivis[] = {
        {"ECRITURE", "ECR_DATE_VALEUR_VISTANE", "DATETIME DEFAULT 0",
         "UPDATE ECRITURE SET ECR_DATE_VALEUR_VISTANE = 0 WHERE (ECR_DATE_VALEUR_VISTANE IS NULL)"},
        {"PARAMETRE", "PAR_MODE_PUBLICATION_VISTANE", "INTEGER DEFAULT 0",
         "UPDATE PARAMETRE SET PAR_MODE_PUBLICATION_VISTANE = 0 WHERE (PAR_MODE_PUBLICATION_VISTANE IS NULL)"},
        {"PARAMETRE", "PAR_DATE_VALEUR_VISTANE", "DATETIME DEFAULT 0",
         "UPDATE PARAMETRE SET PAR_DATE_VALEUR_VISTANE = 0 WHERE (PAR_DATE_VALEUR_VISTANE IS NULL)"},
    };
    for (const TSuivi& suivi : suivis)
        if (AjouterChamp(QString::fromLatin1(suivi.Table), QString::fromLatin1(suivi.Champ), QString::fromLatin1(suivi.Definition)))
            Schema(QString::fromLatin1(suivi.Suite));
    // The entry lines' former amount column is copied only where the copy still has it.
    if (AjouterChamp(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_VAL_ECR"), QStringLiteral("INT(11) NULL DEFAULT 0"))
        && ExisteChamp(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_VAL")))
        Schema(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_VAL_ECR = LE_VAL WHERE (LE_VAL IS NOT NULL)"));
    if (ExisteChamp(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_DATE_TVA")))
        Schema(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_DATE_TVA = 0 WHERE (LE_DATE_TVA IS NULL)"));
    // In client-access mode the web accounting is not offered from the copy.
    if (ExisteChamp(QStringLiteral("PARAMETRE"), QStringLiteral("PAR_NETVANE"))) {
        if (FAccesClient)
            Schema(QStringLiteral("UPDATE PARAMETRE SET PAR_NETVANE = 0"));
    } else {
        Schema(QStringLiteral("ALTER TABLE PARAMETRE ADD PAR_NETVANE TINYINT(1) DEFAULT 0"));
        Schema(QStringLiteral("UPDATE PARAMETRE SET PAR_NETVANE = %1").arg(FAccesClient ? 0 : 1));
    }
}

// A null date of the dossier stays null in the copy rather than becoming 30/12/1899.
QString DateMySQL(const TField& Champ)
{
    return Champ.IsNull() ? QStringLiteral("NULL") : DateCopieWeb(Champ.AsDateTime());
}

void TMiseAJourWeb::Bloc296()
{
    const auto banques = ZUBBdd::CreerRequete(FCompta, QStringLiteral("SELECT * FROM BANQUE"), true);
    Schema(QStringLiteral("delete from BANQUE"));
    // The copy's connection reads a backslash as an escape: texts are written as its literals.
    const auto texte = [&](const char* Champ) { return TexteCopieWeb(banques->FieldByName(QString::fromLatin1(Champ)).AsString()); };
    for (banques->First(); !banques->Eof(); banques->Next()) {
        QStringList valeurs{QString::number(banques->FieldByName(QStringLiteral("BQE_CODE")).AsInteger())};
        for (const char* champ : {"BQE_LIB", "BQE_DOM", "BQE_ETAB", "BQE_GUICHET", "BQE_CPT", "BQE_REGL"})
            valeurs << texte(champ);
        valeurs << QString::number(banques->FieldByName(QStringLiteral("TIER_CODE")).AsInteger());
        for (const char* champ : {"BQE_NUM_VOIE", "BQE_NAT_VOIE", "BQE_HAMEAU", "BQE_CPLT", "BQE_POSTAL", "BQE_BUREAU",
                                  "BQE_IBAN", "BQE_SWIFT", "BQE_RUM"})
            valeurs << texte(champ);
        valeurs << DateMySQL(banques->FieldByName(QStringLiteral("BQE_DATE_RUM")))
                << DateMySQL(banques->FieldByName(QStringLiteral("BQE_DATE_FRST")));
        Schema(QStringLiteral("insert into BANQUE (bqe_code, bqe_lib, bqe_dom, bqe_etab, bqe_guichet, bqe_cpt, bqe_regl, "
                              "tier_code, bqe_num_voie, bqe_nat_voie, bqe_hameau, bqe_cplt, bqe_postal, bqe_bureau, "
                              "bqe_iban, bqe_swift, bqe_rum, bqe_date_rum, bqe_date_frst) values (%1)")
                   .arg(valeurs.join(QStringLiteral(", "))));
    }
}

void TMiseAJourWeb::Bloc297()
{
    AjouterChamp(QStringLiteral("PARAMETRE"), QStringLiteral("PAR_DATE_BLOC_ENT"), QStringLiteral("DATETIME DEFAULT 0"));
    AjouterChamp(QStringLiteral("PARAMETRE"), QStringLiteral("PAR_ADHER_SCONS"), QStringLiteral("TINYINT(1) DEFAULT 0"));
    AjouterChamp(QStringLiteral("PARAMETRE"), QStringLiteral("PAR_SAISIE"), QStringLiteral("VARCHAR(1) DEFAULT 'C'"));
    static const char* const reglements[][2] = {
        {"ZUB_BANQUE_LIGNE", "ZUB_LI_REGL"}, {"BANQUE", "BQE_REGL"},          {"ECHEANCE", "ECH_REGL"},
        {"HISTO_LIGNE_ECRITURE", "HLE_REGL"}, {"LIGNE_ECRITURE", "LE_REGL"}, {"TIERS", "TIER_REGL"},
    };
    for (const auto& reglement : reglements)
        Schema(QStringLiteral("UPDATE %1 SET %2 = 'X' WHERE %2 = 'B'")
                   .arg(QString::fromLatin1(reglement[0]), QString::fromLatin1(reglement[1])));
}

void TMiseAJourWeb::Bloc319()
{
    AjouterChamp(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_FACTURE"), QStringLiteral("VARCHAR(20) DEFAULT ''"));
    AjouterChamp(QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_FACTURE"), QStringLiteral("VARCHAR(20) DEFAULT ''"));
    // The invoice numbers are written by the data batch, after the columns exist on the server.
    FSchema.Valider();
    const auto lignes = ZUBBdd::CreerRequete(
        FCompta, QStringLiteral("SELECT LE_CODE, LE_FACTURE FROM LIGNE_ECRITURE WHERE LE_FACTURE <> \"\""), true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        // One pass over the placeholders: an invoice number holding "%2" stays as it is.
        const QString requete = QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_FACTURE = %1 WHERE (LE_CODE_MDB = %2)")
                                    .arg(TexteCopieWeb(lignes->Fields(1).AsString()), QString::number(lignes->Fields(0).AsInteger()));
        FDonnees.ExecuterSQL(requete);
    }
}

void TMiseAJourWeb::DatesComptaWeb()
{
    const auto compte = ZUBBdd::CreerRequete(
        FCopie, QStringLiteral("select count(ecr_code) as nb from ECRITURE where (ecr_netvane > 0)"), true);
    if (compte->Fields(0).AsInteger() != 0)
        return;
    const auto ecritures = ZUBBdd::CreerRequete(
        FCompta, QStringLiteral("SELECT ECR_CODE, ECR_NETVANE FROM ECRITURE WHERE (ECR_NETVANE > 0)"), true);
    for (ecritures->First(); !ecritures->Eof(); ecritures->Next()) {
        FDonnees.ExecuterSQL(QStringLiteral("UPDATE ECRITURE SET ECR_NETVANE = %1 WHERE (ECR_CODE_MDB = %2)")
                                 .arg(DateCopieWeb(ecritures->Fields(1).AsDateTime()),
                                      QString::number(ecritures->Fields(0).AsInteger())));
    }
}

} // namespace

void MiseAJourBaseWeb(TZUBDataBase& MySQLDataBase, TZUBDataBase& BaseCompta, bool ModeAccesClient)
{
    TMiseAJourWeb(MySQLDataBase, BaseCompta, ModeAccesClient).Executer();
}

void MettreAJourBaseWebMySQL(TZUBDataBase& MySQLDataBase, bool ModeAccesClient)
{
    TZUBDataBase* compta = DonneesDossier().DatabaseD_COMPTA();
    if (!compta)
        throw EGestion(QStringLiteral("Mise à jour de la copie web impossible : la base comptable du dossier n'est pas ouverte"));
    MiseAJourBaseWeb(MySQLDataBase, *compta, ModeAccesClient);
}
