// The system tables of a schema on a MySQL server: description, parametre, modele_param and the
// version table. Each is created only when INFORMATION_SCHEMA does not list it yet.
#include "U_ZUBGestionBdd.h"

#include "CodePage.h"
#include "EGestion.h"
#include "TStringList.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFichier.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBValSQL.h"

namespace {

const QString FinLigne = QStringLiteral("\r\n");
const QString PasUnMoteurSQL = QStringLiteral("Le moteur ne correspond pas à un moteur SQL");

// The database's MySQL engine, or EGestion with the message of the table that cannot be created.
TZUBMoteurMySQL& MoteurMySQL(TZUBDataBase& Base, const QString& Message)
{
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur());
    if (!moteur)
        throw EGestion(Message);
    return *moteur;
}

QString MessageTable(const QString& Table)
{
    return QStringLiteral("Création de la table \"%1\" impossible !").arg(Table) + FinLigne + PasUnMoteurSQL
           + QLatin1Char('.');
}

bool TableExiste(TZUBDataBase& Base, TZUBMoteurMySQL& Moteur, const QString& Table)
{
    return Base.Executer(QStringLiteral("SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = %1 AND "
                                        "TABLE_NAME = %2")
                             .arg(ZUBValSQL::TexteMySQL(Moteur.NomBaseDeDonnees()), ZUBValSQL::TexteMySQL(Table)))
           != 0;
}

// The statements here are written for MySQL already: the engine sends them as they are.
void EnvoyerMySQL(TZUBMoteurMySQL& Moteur, const QString& Requete)
{
    const bool avant = Moteur.RequeteDejaAdaptee();
    Moteur.SetRequeteDejaAdaptee(true);
    try {
        Moteur.EnvoyerRequeteSansAdaptation(Requete);
    } catch (...) {
        Moteur.SetRequeteDejaAdaptee(avant);
        throw;
    }
    Moteur.SetRequeteDejaAdaptee(avant);
}

// Creates the table with the statement when the schema does not hold it; true when created.
bool CreerSiAbsente(TZUBDataBase& Base, TZUBMoteurMySQL& Moteur, const QString& Table, const QString& Creation)
{
    if (TableExiste(Base, Moteur, Table))
        return false;
    EnvoyerMySQL(Moteur, Creation);
    return true;
}

const QString CreationDescription = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS `description` ("
    "`DESC_ID` int(11) NOT NULL AUTO_INCREMENT, "
    "`DESC_BLOB` longblob, "
    "PRIMARY KEY (`DESC_ID`)"
    ") ENGINE=MyISAM DEFAULT CHARSET=latin1;");

const QString CreationParametre = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS `parametre` ("
    "`PAR_ID` int(10) unsigned NOT NULL AUTO_INCREMENT, "
    "`PAR_SECTION` varchar(100) NOT NULL DEFAULT '', "
    "`PAR_ENTREE` varchar(100) NOT NULL DEFAULT '', "
    "`PAR_VAL` varchar(100) NOT NULL DEFAULT '', "
    "`PAR_MEMO` longtext DEFAULT NULL, "
    "`SOC_CODE` varchar(100) NOT NULL DEFAULT '', "
    "`COL_CODE` varchar(100) NOT NULL DEFAULT '', "
    "PRIMARY KEY (`PAR_ID`), "
    "KEY `PAR_SECTION` (`PAR_SECTION`,`PAR_ENTREE`)"
    ") ENGINE=MyISAM DEFAULT CHARSET=latin1;");

const QString CreationModeleParam = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS `modele_param` ("
    "`MPAR_ID` int(10) unsigned NOT NULL AUTO_INCREMENT, "
    "`MPAR_SECTION` varchar(100) NOT NULL DEFAULT '', "
    "`MPAR_ENTREE` varchar(100) NOT NULL DEFAULT '', "
    "`MPAR_TYPE` varchar(100) NOT NULL DEFAULT '', "
    "`MPAR_VALDEF` varchar(255) NOT NULL DEFAULT '', "
    "`MPAR_AIDE` varchar(255) NOT NULL DEFAULT '', "
    "`MPAR_B_MODIF` tinyint(4) NOT NULL DEFAULT '0', "
    "`MPAR_B_COMMUN` tinyint(4) NOT NULL DEFAULT '0', "
    "PRIMARY KEY (`MPAR_ID`), "
    "KEY `MPAR_SECTION` (`MPAR_SECTION`), "
    "KEY `INDEX1` (`MPAR_SECTION`,`MPAR_ENTREE`)"
    ") ENGINE=MyISAM AUTO_INCREMENT=2 DEFAULT CHARSET=latin1;");

} // namespace

void ZUBGestionBddSQL::CreerTableDescription(TZUBDataBase& ZUBDataBase, const QString& FichierDescription)
{
    if (!ZUBFichier::Existe(FichierDescription))
        throw EGestion(QStringLiteral("Fichier \"%1\" non trouvé !").arg(FichierDescription));
    TZUBMoteurMySQL& moteur = MoteurMySQL(
        ZUBDataBase, QStringLiteral("Création de la table \"description\" impossible !") + FinLigne + PasUnMoteurSQL
                         + QStringLiteral(" (%1).").arg(FichierDescription));
    if (!CreerSiAbsente(ZUBDataBase, moteur, QStringLiteral("description"), CreationDescription))
        return;
    TStringList lignes;
    lignes.LoadFromFile(FichierDescription);
    // The file's text is stored as its ANSI bytes, the way blobs are read back, and written as a
    // hexadecimal literal, so no quote or backslash of it can end the value.
    EnvoyerMySQL(moteur, QStringLiteral("INSERT INTO description (DESC_BLOB) VALUES (X'%1')")
                             .arg(QString::fromLatin1(CodePage::EncoderAnsi(lignes.Text()).toHex())));
}

void ZUBGestionBddSQL::CreerTableParametre(TZUBDataBase& ZUBDataBase)
{
    TZUBMoteurMySQL& moteur = MoteurMySQL(ZUBDataBase, MessageTable(QStringLiteral("parametre")));
    CreerSiAbsente(ZUBDataBase, moteur, QStringLiteral("parametre"), CreationParametre);
}

void ZUBGestionBddSQL::CreerTableModeleParam(TZUBDataBase& ZUBDataBase)
{
    TZUBMoteurMySQL& moteur = MoteurMySQL(ZUBDataBase, MessageTable(QStringLiteral("modele_param")));
    CreerSiAbsente(ZUBDataBase, moteur, QStringLiteral("modele_param"), CreationModeleParam);
}

void ZUBGestionBddSQL::CreerTableVersion(TZUBDataBase& ZUBDataBase, const QString& NomTableVersion)
{
    TZUBMoteurMySQL& moteur = MoteurMySQL(ZUBDataBase, MessageTable(NomTableVersion));
    const QString table = ZUBBddOutils::Nom(NomTableVersion);
    CreerSiAbsente(ZUBDataBase, moteur, table,
                   QStringLiteral("CREATE TABLE IF NOT EXISTS `%1` (`VER_NUM` int(11) DEFAULT '0', "
                                  "UNIQUE KEY `VER_NUM` (`VER_NUM`)) ENGINE=MyISAM DEFAULT CHARSET=latin1;")
                       .arg(table));
}
