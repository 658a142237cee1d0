/*
 * Brings the firm's common bases, and some dossier bases, up to date with delivered data: security
 * rows, keywords, account categories, title masks, CO2 ceilings, home-screen tiles and dossier
 * passwords. Most steps follow one path: open a connection, read what the firm already has, decide
 * row by row what is missing or outdated, then write inside a transactional block that takes
 * effect through Valider. The firm's own choices generally win over delivered data, except for
 * title masks and non-empty category roots, which are replaced. Two further steps work on files,
 * moving menu complements and compacting a base. Registration at the end makes the steps available
 * by name.
 */
#include "U_MajCommunsCabinet.h"

#include "CheminWindows.h"
#include "U_CodeCabinetDossier.h"
#include "EGestion.h"
#include "TField.h"
#include "U_DonneesDossier.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_MajCommunsCabinet_Masques.h"
#include "U_ScriptMiseAJour.h"
#include "U_StructureDAO.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace {

// Delivered files are looked for beside the running program, whatever the current directory is.
QString Programme(const QString& Nom)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(Nom);
}

// The caller owns the connection, which closes with the pointer; it must therefore outlive the
// queries and transactional blocks built on it.
std::unique_ptr<TZUBDataBase> CommunsCompta()
{
    return ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMPTA"), QStringLiteral("C_COMPTA.MDB"));
}

// Gives function TGED to each security profile that already has at least one function, leaving out
// ADMI and RIEN.
class TAjouterFonctionTGED : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_GED"), QStringLiteral("C_COMMUN.MDB"));
        // The profiles are collected and the query ended before the first INSERT, because the rows
        // are added to the very table being read.
        QStringList profils;
        {
            const auto requete = ZUBBdd::CreerRequete(
                *commun, QStringLiteral("SELECT DISTINCT SECU_CODE FROM SECURITE_FONCTION WHERE ((SECU_CODE <> \"ADMI\") AND (SECU_CODE <> \"RIEN\"))"), true);
            for (requete->First(); !requete->Eof(); requete->Next())
                profils << requete->Fields(0).AsString();
        }
        // The test for an existing row keeps a profile from receiving TGED twice, so the step can
        // run again without effect.
        for (const QString& profil : profils)
            if (ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT SECU_CODE FROM SECURITE_FONCTION WHERE ((SECU_CODE = %1) AND (FONC_CODE = \"TGED\"))")
                                                  .arg(ZUBValSQLJet::Texte(profil)),
                                     true)
                    ->Eof())
                ZUBBdd::ExecuterSQL(*commun, QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (%1, \"TGED\")").arg(ZUBValSQLJet::Texte(profil)));
    }
};

// Loaded once, from the keyword files delivered in the program folder.
class TMajMirf : public TExecuterDB {
public:
    void Executer() override
    {
        const auto compta = CommunsCompta();
        // A single row, of whatever type, is enough to stop the load: keywords the firm has
        // changed or removed are not brought back.
        if (!ZUBBdd::CreerRequete(*compta, QStringLiteral("SELECT MI_TYPE FROM MIRF"), true)->Eof())
            return;
        QStringList requetes;
        QSet<QString> vues;
        // Each name serves twice, as the end of the file name and as MI_TYPE: the lines of
        // MIRF_TVA are stored with type "TVA". A missing file only leaves its type without
        // keywords.
        for (const char* type : {"AVOIR", "DATE", "HT", "PIECE", "SEPFACT", "TTC", "TVA"}) {
            const QString fichier = Programme(QStringLiteral("MIRF_") + QString::fromLatin1(type));
            if (!QFile::exists(fichier))
                continue;
            QStringList mots = LireLignesAnsi(fichier);
            mots.sort(Qt::CaseInsensitive);
            for (const QString& mot : mots) {
                // Duplicates are judged within a type and without regard to case. "Facture" and
                // "FACTURE" in MIRF_PIECE share one key, so only the first met is inserted, while
                // the same word in MIRF_DATE has another key and is kept. The tab keeps type and
                // word apart in the key.
                const QString cle = QString::fromLatin1(type) + u'\t' + mot.toUpper();
                if (mot.isEmpty() || vues.contains(cle))
                    continue;
                vues.insert(cle);
                requetes << QStringLiteral("INSERT INTO MIRF (MI_TYPE, MI_VALEUR) VALUES (%1, %2)").arg(ZUBValSQLJet::Texte(QString::fromLatin1(type)), ZUBValSQLJet::Texte(mot));
            }
        }
        // All the files have been read by now, so the transaction covers nothing but the INSERTs.
        TZUBBlocTransactionnel bloc(*compta);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*compta, requete);
        bloc.Valider();
    }
};

// The fields of a category line: label, roots and plan, separated by ";" (or ","), the
// comma-separated roots between double quotes; blanks inside a label do not separate.
QStringList ChampsCategorie(const QString& Ligne)
{
    // Example: Clients;"411,413";PCG gives the three fields Clients, 411,413 and PCG. The quotes
    // only switch entreGuillemets and are not copied; while it is true, the comma is an ordinary
    // character. Without the quotes the roots would spread over several fields, and the third
    // field would no longer be the plan.
    QStringList champs;
    QString champ;
    bool entreGuillemets = false;
    for (const QChar c : Ligne) {
        if (c == u'"')
            entreGuillemets = !entreGuillemets;
        else if ((c == u';' || c == u',') && !entreGuillemets) {
            champs << champ.trimmed();
            champ.clear();
        } else
            champ += c;
    }
    // The last field has no separator after it and is added here. An empty line thus gives one
    // empty field, which the caller drops for having fewer than three.
    champs << champ.trimmed();
    return champs;
}

// The categories of accounts delivered in the data file: a new category is added with the roots
// its plan knows, a category with roots gets the delivered ones, one left without roots by the
// firm stays so. A root the plan does not know is reported and left out.
class TMajCategorie : public TExecuterDB {
public:
    // Decides every line against the tables as they stand, then writes all the changes together. A
    // missing section raises, whereas a line that cannot be used is passed over.
    void Executer() override
    {
        const TSectionDonnees section = LireSectionDonnees(LireLignesAnsi(Donnees), QStringLiteral("CATEGORIE"));
        if (!section.Trouvee)
            throw EGestion(QStringLiteral("Section \"%1\" non trouvée !").arg(QStringLiteral("CATEGORIE")));
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        // The section declares its columns separated by ";" and SQL wants commas. The values are
        // later supplied as label, roots, plan, so the data file must declare exactly those three
        // columns in that order. The copy is needed because replace changes the string it is
        // called on.
        const QString colonnes = QString(section.Champs).replace(u';', u',');
        QStringList requetes;
        for (const QString& ligne : section.Lignes) {
            const QStringList champs = ChampsCategorie(ligne);
            if (champs.size() < 3)
                continue;
            const QString& libelle = champs[0];
            const QString plan = champs[2];
            // A category of a reference plan the firm does not have is passed over.
            if (ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT PR_CODE FROM PLAN_REFERENCE WHERE PR_CODE = %1").arg(ZUBValSQLJet::Texte(plan)), true)->Eof())
                continue;
            // Label and plan together identify a category: the same label may exist under several
            // plans, each with its own roots.
            const QString condition = QStringLiteral("CAT_LIB = %1 AND PR_CODE = %2").arg(ZUBValSQLJet::Texte(libelle), ZUBValSQLJet::Texte(plan));
            const auto existante = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT CAT_RACINES FROM CATEGORIE WHERE ") + condition, true);
            // A row that exists with empty roots is the firm's choice and is left alone; no row at
            // all goes on to the INSERT below.
            if (!existante->Eof() && existante->Fields(0).AsString().isEmpty())
                continue;
            // Unknown roots are taken out here. When none remains, nothing is written: a new
            // category is not created empty, and an existing one keeps its present roots.
            const QString racines = RacinesValides(*commun, champs[1].split(u','), libelle, plan).join(u',');
            if (racines.isEmpty())
                continue;
            // The condition is appended after arg has done its work, so a "%1" inside a label
            // cannot be mistaken for a place to fill.
            requetes << (existante->Eof() ? QStringLiteral("INSERT INTO CATEGORIE (%1) VALUES (%2, %3, %4)").arg(colonnes, ZUBValSQLJet::Texte(libelle), ZUBValSQLJet::Texte(racines), ZUBValSQLJet::Texte(plan))
                                          : QStringLiteral("UPDATE CATEGORIE SET CAT_RACINES = %1 WHERE ").arg(ZUBValSQLJet::Texte(racines)) + condition);
        }
        TZUBBlocTransactionnel bloc(*commun);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*commun, requete);
        bloc.Valider();
        // The copy is made from the table itself, so it has to come after the changes are
        // validated.
        RecopierMySQL(*commun);
    }

private:
    // The MySQL copy of the accounting commons, when the firm has one, gets the whole table again.
    static void RecopierMySQL(TZUBDataBase& Commun)
    {
        // The pointer belongs to DonneesDossier and is not freed here; null means there is no copy
        // to refresh.
        TZUBDataBase* copie = DonneesDossier().MySQLDatabaseDB_C_COMPTA();
        if (!copie)
            return;
        const auto categories = ZUBBdd::CreerRequete(Commun, QStringLiteral("SELECT CAT_LIB, CAT_RACINES, PR_CODE FROM CATEGORIE"), true);
        // CAT_CODE is created as AUTO_INCREMENT but is not among the columns copied, so MySQL
        // numbers the rows itself. The column list must keep the order of the SELECT above.
        ReconstruireTableMySQL(*copie, QStringLiteral("CATEGORIE"),
                               QStringLiteral("CREATE TABLE IF NOT EXISTS `CATEGORIE` (`CAT_CODE` int(11) NOT NULL AUTO_INCREMENT,`CAT_LIB` "
                                              "varchar(50) DEFAULT '',`CAT_RACINES` longtext,`PR_CODE` varchar(3) DEFAULT '', PRIMARY KEY "
                                              "(`CAT_CODE`),KEY `CAT_LIB` (`CAT_LIB`) ) ENGINE=MyISAM DEFAULT CHARSET=latin1"),
                               *categories, {QStringLiteral("CAT_LIB"), QStringLiteral("CAT_RACINES"), QStringLiteral("PR_CODE")});
    }

    // Returns the usable roots in their delivered order, trimmed, empty ones dropped. Each refused
    // root is reported with its category and plan, so that the data can be corrected.
    static QStringList RacinesValides(TZUBDataBase& Commun, const QStringList& Racines, const QString& Libelle, const QString& Plan)
    {
        QStringList reference;
        const auto requete = ZUBBdd::CreerRequete(Commun, QStringLiteral("SELECT RR_RAC FROM RACINE_REFERENCE WHERE PR_CODE = %1").arg(ZUBValSQLJet::Texte(Plan)), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            reference << requete->Fields(0).AsString();
        QStringList valides;
        for (const QString& racine : Racines) {
            const QString r = racine.trimmed();
            if (r.isEmpty())
                continue;
            // A root is known when it begins with a root of the plan: with 411 in the plan, 4111
            // is accepted, but 41 is refused because it is shorter than the reference. Empty
            // references are excluded, since every string begins with the empty one and a single
            // such row would accept everything.
            const bool connue = std::any_of(reference.begin(), reference.end(), [&](const QString& R) { return !R.isEmpty() && r.startsWith(R); });
            if (connue)
                valides << r;
            else
                ZUBLog::Signaler(QStringLiteral("TMajCategorie : Racine \"%1\" non trouvée pour la catégorie \"%2\" dans le plan de référence \"%3\"")
                                     .arg(r, Libelle, Plan));
        }
        return valides;
    }
};

// Moves the two menu complement files from the program folder to the firm's common folder.
class TMajMenuComplementaire : public TExecuter {
public:
    void Executer() override
    {
        for (const char* nom : {"complementcompta.zub", "ComplementPaie.zub"}) {
            const QString cible = ZUBBddJetFichiers::Local(CheminWindows::Joindre(InitialisationBases().RepertoireCommun(), QString::fromLatin1(nom)));
            const QString source = Programme(QString::fromLatin1(nom));
            // A file already in the common folder is kept as it is, and the delivered one then
            // stays in the program folder. A file that was not delivered is no error.
            if (QFile::exists(cible) || !QFile::exists(source))
                continue;
            // When the direct rename is refused, copying and then deleting the source gives the
            // same result. If that fails too, the exception ends the loop, so a name further on is
            // not tried in this run.
            if (!QFile::rename(source, cible) && !(QFile::copy(source, cible) && QFile::remove(source)))
                throw EGestion(QStringLiteral("Déplacement de \"%1\" vers \"%2\" impossible").arg(source, cible));
        }
    }
};

// A copy that cannot be taken does not keep the base from being compacted.
class TMajCompacterBase : public TExecuterDB {
public:
    void Executer() override
    {
        // A server compacts its own tables.
        if (SurServeur()) {
            TracerSansFichier(QStringLiteral("TMajCompacterBase"));
            return;
        }
        const QString copie = ZUBBddJetFichiers::Local(ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".AOK")));
        // The order matters: the former copy is removed first because QFile::copy does not
        // overwrite, and if it cannot be removed no copy is attempted. Either failure leads to the
        // same message, and the compaction follows in both cases.
        if ((QFile::exists(copie) && !QFile::remove(copie)) || !QFile::copy(ZUBBddJetFichiers::Local(Param()), copie))
            ZUBLog::Signaler(QStringLiteral("TMajCompacterBase : copie \"%1\" non effectuée").arg(copie));
        ZUBBddJet::CompacterBase(Param(), QString());
    }
};

// The title masks of the delivered table: a function the firm does not have gets none, a mask
// already there is replaced.
class TMajCodeMasque : public TExecuter {
public:
    // Goes through the delivered masks once, choosing UPDATE or INSERT by whether PLAN_CLASSEMENT
    // already holds the function.
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_MASQUE"), QStringLiteral("C_COMMUN.MDB"));
        const QSet<QString> fonctions = Codes(*commun, QStringLiteral("SELECT FONC_CODE FROM FONCTION"));
        // This set is read before the loop and not completed by the INSERTs, so the delivered
        // table must name a function only once: one without a mask, listed twice, would be
        // inserted twice.
        const QSet<QString> masques = Codes(*commun, QStringLiteral("SELECT FONC_CODE FROM PLAN_CLASSEMENT"));
        TZUBBlocTransactionnel bloc(*commun);
        for (const TMasqueTitre& m : MasquesTitres()) {
            const QString code = QString::fromLatin1(m.Fonction);
            if (!fonctions.contains(code))
                continue;
            // Masks are read as UTF-8 so that accented letters survive, whereas function codes are
            // plain Latin-1.
            const QString masque = QString::fromUtf8(m.Masque);
            ZUBBdd::ExecuterSQL(*commun, masques.contains(code)
                                             ? QStringLiteral("UPDATE PLAN_CLASSEMENT SET PC_MASQUE = %1 WHERE FONC_CODE = %2").arg(ZUBValSQLJet::Texte(masque), ZUBValSQLJet::Texte(code))
                                             : QStringLiteral("INSERT INTO PLAN_CLASSEMENT (FONC_CODE, PC_MASQUE) VALUES (%1, %2)").arg(ZUBValSQLJet::Texte(code), ZUBValSQLJet::Texte(masque)));
        }
        bloc.Valider();
    }

private:
    // Gathers the first column of the query. The set absorbs repeated codes, and its lookups
    // distinguish upper and lower case.
    static QSet<QString> Codes(TZUBDataBase& Base, const QString& Requete)
    {
        QSet<QString> codes;
        const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next())
            codes.insert(requete->Fields(0).AsString());
        return codes;
    }
};

// The CO2 ceilings of company cars, four rates a year. The table's key is the date and the rate,
// since a key on the date alone cannot hold a year's four ceilings: a file still keyed on the
// date alone gets the wider key first. Rows already there are kept as they are.
class TMajPlafond : public TExecuterDB {
public:
    void Executer() override
    {
        // The structure is changed through the engine's open Jet file only. On an SQL server, or
        // when that file has no PLAFOND_CO2 table, the step goes straight to the rows.
        if (DB && !DataBaseMAJ_SQL && TableExiste(QStringLiteral("PLAFOND_CO2"))) {
            // The old key is dropped before the rate column is altered, and the new key is created
            // once the column is ready to be part of it. This runs even if the key is already the
            // wide one, which is then simply rebuilt.
            if (IndiceIndex(QStringLiteral("PLAFOND_CO2"), QStringLiteral("PrimaryKey")) >= 0)
                SupprimerIndex(QStringLiteral("PLAFOND_CO2"), QStringLiteral("PrimaryKey"));
            DB->ModifierChamp(QStringLiteral("PLAFOND_CO2"), QStringLiteral("PLC_TX_CO2"), QString(), true, true);
            CreerIndex(QStringLiteral("PLAFOND_CO2"), QStringLiteral("PrimaryKey"), true, QStringLiteral("PLC_DATE,PLC_TX_CO2"));
        }
        const auto compta = CommunsCompta();
        struct TPlafond {
            int Taux;
            int Montant;
        };
        // The highest rate of each year from 2017 to 2021, indexed by year minus 2017. For 2019
        // the index is 2 and the rate 140, so that year's rows are -1/30000, 19/20300, 59/18300
        // and 140/9900. Adding a year means extending both this array and the bound of the loop,
        // or the index runs past the end.
        const int dernierSeuil[] = {155, 150, 140, 135, 130};
        TZUBBlocTransactionnel bloc(*compta);
        for (int annee = 2017; annee <= 2021; ++annee)
            for (const TPlafond p : {TPlafond{-1, 30000}, TPlafond{19, 20300}, TPlafond{59, 18300}, TPlafond{dernierSeuil[annee - 2017], 9900}}) {
                // The date is built by the database engine from numbers, 1 January of the year, so
                // no regional date format comes into play.
                const QString date = QStringLiteral("DATESERIAL(%1, 1, 1)").arg(annee);
                if (!ZUBBdd::CreerRequete(*compta, QStringLiteral("SELECT PLC_DATE FROM PLAFOND_CO2 WHERE PLC_DATE = %1 AND PLC_TX_CO2 = %2 AND PLC_MONTANT = %3")
                                                       .arg(date, QString::number(p.Taux), QString::number(p.Montant)),
                                          true)
                         ->Eof())
                    continue;
                ZUBBdd::ExecuterSQL(*compta, QStringLiteral("INSERT INTO PLAFOND_CO2 (PLC_DATE, PLC_TX_CO2, PLC_MONTANT) VALUES (%1, %2, %3)")
                                                 .arg(date, QString::number(p.Taux), QString::number(p.Montant)));
            }
        bloc.Valider();
    }
};

// The home-screen tiles of a dossier base that has none yet, in the order of the class's list.
class TAjouterTuileParDefaut : public TExecuter {
protected:
    // Param is the dossier base. One existing tile is enough to leave the home screen as the user
    // arranged it; otherwise the whole list is written in one transaction.
    void AjouterTuiles(const QStringList& Actions)
    {
        const auto base = ConnexionDossierEtape(QStringLiteral("DB_MAJ_TUILE"), Param());
        const auto nombre = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT COUNT(TUI_CODE) AS NB_TUILE FROM TUILE"), true);
        if (!nombre->Eof() && nombre->Fields(0).AsInteger() > 0)
            return;
        TZUBBlocTransactionnel bloc(*base);
        // The position in the list becomes TUI_ORDRE, starting at 0.
        for (int ordre = 0; ordre < Actions.size(); ++ordre)
            ZUBBdd::ExecuterSQL(*base, QStringLiteral("INSERT INTO TUILE (TUI_NOM_ACTION, TUI_ORDRE) VALUES (%1, %2)")
                                           .arg(ZUBValSQLJet::Texte(Actions[ordre]), QString::number(ordre)));
        bloc.Valider();
    }
};

// The accounting home screen: thirteen tiles, from ActionOuvrirDossier at order 0 to
// ActionBalanceGenerale at order 12. Changing the list affects only dossiers that have no tile
// yet.
class TAjouterTuileParDefautD_Compta : public TAjouterTuileParDefaut {
public:
    void Executer() override
    {
        AjouterTuiles({QStringLiteral("ActionOuvrirDossier"), QStringLiteral("ActionDossier"), QStringLiteral("ActionSaisieComptable"),
                       QStringLiteral("ActionRepriseSurExercice"), QStringLiteral("ActionPlanComptable"), QStringLiteral("ActionRevision"),
                       QStringLiteral("ActionLettrageAutomatique"), QStringLiteral("ActionLettrageManuel"),
                       QStringLiteral("ActionRapprochementBanque"), QStringLiteral("ActionGenPlaq"),
                       QStringLiteral("ActionEditionProvisoireJournaux"), QStringLiteral("ActionEditionGrandLivre"),
                       QStringLiteral("ActionBalanceGenerale")});
    }
};

// The payroll home screen: eight tiles, ordered 0 to 7.
class TAjouterTuileParDefautD_Paie : public TAjouterTuileParDefaut {
public:
    void Executer() override
    {
        AjouterTuiles({QStringLiteral("ActionOuvrirDossier"), QStringLiteral("ActionDossier"), QStringLiteral("ActionParamEtabSalarie"),
                       QStringLiteral("ActionParamVariable"), QStringLiteral("ActionCalculBulletin"), QStringLiteral("ActionEditionBulletin"),
                       QStringLiteral("ActionJournaldesSalaires"), QStringLiteral("ActionValidation")});
    }
};

// The password of each protected dossier written into its accounting file and its yearly payroll
// files, each file then given the fixed password of protected files. A file that cannot be had
// alone is reported and the next one is done.
class TTransfertMDPDossierDansMDB : public TExecuter {
public:
    // Works in two passes: the first lists the files of the protected dossiers, the second treats
    // them one by one. The query on the commons is thus finished before any dossier file is
    // opened.
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        QList<std::pair<QString, QString>> fichiers;  // (file, password)
        {
            const auto dossiers = ZUBBdd::CreerRequete(
                *commun, QStringLiteral("SELECT CAB_CODE, DOS_CODE, DOS_MDP, DOS_APPLI FROM DOSSIER WHERE (DOS_MDP <> \"\")"), true);
            for (dossiers->First(); !dossiers->Eof(); dossiers->Next()) {
                const QString dossier = CodeCabinetDossier(dossiers->Fields(0).AsString(), dossiers->Fields(1).AsString());
                const QString motDePasse = dossiers->Fields(2).AsString();
                const QString applis = dossiers->Fields(3).AsString();
                // DOS_APPLI holds one letter per application and may hold both: "CP" leads to the
                // accounting file and the payroll files, each entered with the same dossier
                // password.
                if (applis.contains(u'C'))
                    for (const QString& f : Chercher(InitialisationBases().RepertoireCompta(), dossier, QStringLiteral("D_COMPTA.mdb")))
                        fichiers.append({f, motDePasse});
                // The wildcard takes in all the payroll files of the folder, so D_PAIE2008.mdb and
                // D_PAIE2009.mdb become two entries.
                if (applis.contains(u'P'))
                    for (const QString& f : Chercher(InitialisationBases().RepertoirePaie(), dossier, QStringLiteral("D_PAIE*.mdb")))
                        fichiers.append({f, motDePasse});
            }
        }
        for (const auto& [fichier, motDePasse] : fichiers) {
            // The dossier's password has to be in the file before the file gets its fixed one.
            // When the transfer returns false, the file is not given the fixed password and the
            // loop moves on.
            if (!InitialisationBases().TransfererMDPDossierDansBDD(fichier, motDePasse))
                continue;
            // The exception is caught inside the loop so that one file that cannot be protected
            // does not end the step for those after it.
            try {
                InitialisationBases().ProtegerFichierDossier(fichier);
            } catch (const std::exception& e) {
                ZUBLog::Signaler(QStringLiteral("Erreur changement du mot de passe : ") + MessageException(e));
            }
        }
    }

private:
    // The files of the dossier's folder matching Modele, letter case ignored, in name order.
    static QStringList Chercher(const QString& Repertoire, const QString& Dossier, const QString& Modele)
    {
        // A dossier whose folder does not exist gives an empty list, hence no entry and no error.
        const QDir dossier(ZUBBddJetFichiers::Local(CheminWindows::Joindre(Repertoire, Dossier)));
        QStringList fichiers;
        for (const QString& nom : dossier.entryList({Modele}, QDir::Files, QDir::Name))
            fichiers << dossier.filePath(nom);
        return fichiers;
    }
};

} // namespace

// TAjouterTuileParDefaut is absent on purpose of its role: it is only the common base of the two
// tile steps and has no list of its own. The strings must stay as the scripts write them.
void EnregistrerMajCommunsCabinet()
{
    EnregistrerEtape<TAjouterFonctionTGED>(QStringLiteral("TAjouterFonctionTGED"));
    EnregistrerEtape<TMajMirf>(QStringLiteral("TMajMirf"));
    EnregistrerEtape<TMajCategorie>(QStringLiteral("TMajCategorie"));
    EnregistrerEtape<TMajMenuComplementaire>(QStringLiteral("TMajMenuComplementaire"));
    EnregistrerEtape<TMajCompacterBase>(QStringLiteral("TMajCompacterBase"));
    EnregistrerEtape<TMajCodeMasque>(QStringLiteral("TMajCodeMasque"));
    EnregistrerEtape<TMajPlafond>(QStringLiteral("TMajPlafond"));
    EnregistrerEtape<TAjouterTuileParDefautD_Compta>(QStringLiteral("TAjouterTuileParDefautD_Compta"));
    EnregistrerEtape<TAjouterTuileParDefautD_Paie>(QStringLiteral("TAjouterTuileParDefautD_Paie"));
    EnregistrerEtape<TTransfertMDPDossierDansMDB>(QStringLiteral("TTransfertMDPDossierDansMDB"));
}
