// The commands of the upgrade script: SQL=, DAO=, FCT=, EXE=, MAJ= and CHG=.
#include "U_MiseAJourBase.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_ScriptMiseAJour.h"
#include "U_StructureDAO.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBValSQL.h"

namespace {

// The default value of MODIFIER: a quoted text (which may hold ";"), kept with its quotes and
// without the separator after it, or a plain field.
QString ExtraireDefaut(QString& Reste)
{
    // Only an opening quote selects the quoted form. Any other default is cut at the next
    // separator like an ordinary field.
    if (!Reste.startsWith(u'"'))
        return ExtraireChamp(Reste);
    const qsizetype fin = Reste.indexOf(u'"', 1);
    // Without a closing quote, the whole remainder becomes the default and Reste is left empty, so
    // the flags read after it are false.
    if (fin < 0) {
        const QString tout = Reste;
        Reste.clear();
        return tout;
    }
    // With "a;b";VRAI;FAUX the closing quote is at index 4: five characters are kept, quotes
    // included, and six are removed, leaving VRAI;FAUX.
    const QString defaut = Reste.left(fin + 1);
    Reste.remove(0, fin + 2);
    return defaut;
}

} // namespace

// Runs one SQL command on the dossier's base. An ordinary failure is counted and logged with the
// script's own text, and the script goes on; only a lost transaction leaves this method.
void TMiseAJourBase::TraitementCmdSQL(const QString& Argument)
{
    QString requete = RemplacerTableRenommee(Argument, u' ');
    try {
        // AjouterFonction writes through a connection of its own, so the dossier's is reopened
        // before the next SQL. The flag is cleared only once reconnected: if that fails, the next
        // SQL command tries again.
        if (FonctionAjoutee) {
            DeconnecterDB();
            ConnexionDB();
            FonctionAjoutee = false;
        }
        if (!FUtilisationBaseSQL)
            ZUBAdaptationSQL::RemplacerConcat(requete);
        ExecuterSurBase(requete);
    } catch (const TZUBDALTransactionPerdue&) {
        // The storage failed, not the command: the section stops and its copy is put back.
        throw;
    } catch (const std::exception& e) {
        ++CommandesEnErreur;
        ZUBLog::Signaler(MessageException(e) + QStringLiteral(" -> ") + Argument);
    }
}

// Each form consumes its fields from the left, so the order of the ExtraireChamp calls is the
// script's syntax.
void TMiseAJourBase::TraitementCmdDAO(const QString& Argument)
{
    QString reste = RemplacerTableRenommee(Argument, u';');
    const QString commande = ExtraireChamp(reste);
    // Tested outside the try, so that an unknown command reaches the caller instead of being
    // counted as an ordinary error.
    if (commande != QLatin1String("RENOMMER") && commande != QLatin1String("RENOMMER_TABLE")
        && commande != QLatin1String("MODIFIER") && commande != QLatin1String("RELATION_CASCADE"))
        throw EGestion(QStringLiteral("Commande de script non connue \"%1\" !").arg(commande));
    try {
        if (commande == QLatin1String("RENOMMER")) {
            const QString table = ExtraireChamp(reste);
            const QString champ = ExtraireChamp(reste);
            // What is left after the table and the field is the new name, taken whole.
            DB->RenommerChamp(table, champ, reste);
        } else if (commande == QLatin1String("RENOMMER_TABLE")) {
            const QString table = ExtraireChamp(reste);
            DB->RenommerTable(table, reste);
        } else if (commande == QLatin1String("MODIFIER")) {
            const QString table = ExtraireChamp(reste);
            const QString champ = ExtraireChamp(reste);
            const QString defaut = ExtraireDefaut(reste);
            // Only the exact text VRAI sets a flag; any other text, or none, means false.
            const bool requis = ExtraireChamp(reste) == QLatin1String("VRAI");
            const bool videAutorise = reste == QLatin1String("VRAI");
            DB->ModifierChamp(table, champ, defaut, requis, videAutorise);
        } else {
            TStructureDAO::TRelation relation;
            relation.Nom = ExtraireChamp(reste);
            relation.Table = ExtraireChamp(reste);
            relation.TableEtrangere = ExtraireChamp(reste);
            while (!reste.isEmpty()) {
                // The first name of the pair is taken in its own statement, before the second, and
                // the loop runs until the argument is used up.
                const QString champ = ExtraireChamp(reste);
                relation.Champs.append({champ, ExtraireChamp(reste)});
            }
            DB->CreerRelation(relation);
        }
    } catch (const TZUBDALTransactionPerdue&) {
        throw;
    } catch (const std::exception& e) {
        ++CommandesEnErreur;
        ZUBLog::Signaler(MessageException(e) + QStringLiteral(" -> ") + Argument);
    }
    // The connection is renewed after a success and after a counted failure alike, so later
    // commands start on a fresh one. A lost transaction skips this.
    DeconnecterDB();
    ConnexionDB();
}

// Adds a function to both tables of the commons. There is no catch here, so a failure goes to the
// caller and is not counted in CommandesEnErreur.
void TMiseAJourBase::TraitementCmdFCT(const QString& Argument)
{
    QString reste = Argument;
    const QString niveauTexte = ExtraireChamp(reste);
    // One leading character, then a level of one or two digits: "N5" gives 5 and "N12" gives 12.
    if (niveauTexte.size() != 2 && niveauTexte.size() != 3)
        throw EGestion(QStringLiteral("Commande FCT paramètre incorrect (%1) !").arg(reste));
    const int niveau = StrToInt(niveauTexte.mid(1));
    TZUBDataBase commun(QStringLiteral("DB_C_COMMUN_TEMP"));
    commun.SetDatabaseName(QStringLiteral("DB_C_COMMUN_TEMP"));
    commun.CreerMoteur(ObtenirTypeMoteur(InitialisationBases().ServeurCommuns()));
    InitialisationBases().InitBDD(commun, CheminWindows::Joindre(RepBase, QStringLiteral("C_COMMUN.MDB")), false);
    commun.SetConnected(true);
    const QString code = ExtraireChamp(reste);
    AjouterFonction(commun, QStringLiteral("INST_FONCTION"), code, reste, niveau);
    // Level 0 makes AjouterFonction leave the level columns out for this table.
    AjouterFonction(commun, QStringLiteral("FONCTION"), code, reste, 0);
}

void TMiseAJourBase::AjouterFonction(TZUBDataBase& Commun, const QString& Table, const QString& Code,
                                     const QString& Libelle, int Niveau)
{
    // A code already present is left untouched, label and level included, which lets the command
    // be replayed without duplicates.
    if (ZUBBdd::ExisteValeur(Commun, Table, QStringLiteral("FONC_CODE"), Code))
        return;
    const QString code = ZUBValSQLJet::Texte(Code);
    const QString libelle = ZUBValSQLJet::Texte(Libelle);
    if (Niveau != 0) {
        try {
            // The level goes into both NIV_CODE and NIV_ANC_CODE. Any Exception here leads to the
            // shorter insert, whose own failure reaches the caller.
            ZUBBdd::ExecuterSQL(Commun, QStringLiteral("INSERT INTO %1(FONC_CODE, FONC_LIB, NIV_CODE, NIV_ANC_CODE) VALUES(%2, %3, %4, %4)")
                                            .arg(Table, code, libelle, QString::number(Niveau)));
        } catch (const Exception&) {
            // A commons without NIV_ANC_CODE.
            ZUBBdd::ExecuterSQL(Commun, QStringLiteral("INSERT INTO %1(FONC_CODE, FONC_LIB, NIV_CODE) VALUES(%2, %3, %4)")
                                            .arg(Table, code, libelle, QString::number(Niveau)));
        }
    } else
        ZUBBdd::ExecuterSQL(Commun, QStringLiteral("INSERT INTO %1(FONC_CODE, FONC_LIB) VALUES(%2, %3)").arg(Table, code, libelle));
    // Reached only after a row was really inserted; it makes the next TraitementCmdSQL reconnect.
    FonctionAjoutee = true;
}

void TMiseAJourBase::TraitementCmdExec(const QString& NomClasse)
{
    // Uppercase only for these comparisons; the class itself is looked up under the name as the
    // script writes it.
    const QString nom = NomClasse.toUpper();
    const bool compactage = nom == QLatin1String("TMAJCOMPACTERBASE") || nom == QLatin1String("TCOMPACTERDATABASE");
    // A dossier on a server has no file to compact.
    if (nom == QLatin1String("TCOMPACTERDATABASE") && (VerEnCoursLecture != DerVer || FUtilisationBaseSQL))
        return;
    // Compacting works on the file itself, so the dossier's own connection must not hold it open.
    if (compactage && DB)
        DB->Close();
    const QString classe = TrouverClasseExecuter(NomClasse);
    std::unique_ptr<TExecuter> etape = classe.isEmpty() ? nullptr : CreerExecuter(classe);
    // Every step the delivered scripts name exists: an unknown one means a script newer than the
    // program, whose version must not be recorded without the step.
    if (!etape)
        throw EGestion(QStringLiteral("TraitementCmdExec : Classe non trouvée \"%1\"").arg(NomClasse));
    // Only steps derived from TExecuterDB receive the connections and the reopening callback; the
    // others get just the path. The pointers are lent: this object keeps ownership.
    auto* etapeDB = dynamic_cast<TExecuterDB*>(etape.get());
    if (etapeDB) {
        etapeDB->DB = DB.get();
        etapeDB->DBMdp = Mdp;
        etapeDB->Donnees = Donnees;
        etapeDB->DataBaseMAJ_SQL = DataBaseMAJ_SQL.get();
        // A step that reopens the base must go on with the pointer returned here, not with the one
        // it was given before.
        etapeDB->RouvrirDB = [this] {
            OuvrirDB();
            return DB.get();
        };
    }
    etape->SetParam(CheminBaseMDB());
    try {
        etape->Executer();
    } catch (const EArretMiseAJour& e) {
        // A requested stop releases the connection before going up, and is not counted as a
        // command error.
        DB.reset();
        ZUBLog::Signaler(e.Message());
        throw;
    } catch (const TZUBDALTransactionPerdue&) {
        throw;
    } catch (const std::exception& e) {
        ++CommandesEnErreur;
        ZUBLog::Signaler(MessageException(e));
    }
    // A file base is reopened after compaction or a database step, even one that failed and was
    // counted, since either may have closed or replaced the connection.
    if (!FUtilisationBaseSQL && (compactage || etapeDB))
        OuvrirDB();
}

// Writes the rows of one section of the data file: ModeCPY inserts them, otherwise they modify
// existing rows. Failures are not counted here but reach the caller.
void TMiseAJourBase::TraitementCmdCPY(const QString& Param, bool ModeCPY)
{
    const QString texte = Attente->Texte();
    const TSectionDonnees section = LireSectionDonnees(LireLignesAnsi(Donnees), Param);
    if (!section.Trouvee)
        throw EGestion(QStringLiteral("Section \"%1\" non trouvée !").arg(Param));
    // Every statement is built before the first is sent, so a row that cannot be turned into SQL
    // stops the command with nothing written.
    QStringList requetes;
    for (const QString& ligne : section.Lignes)
        requetes << (ModeCPY ? InstructionInsertion(Param, section.Champs, ligne)
                             : InstructionModification(Param, section.Champs, ligne));
    // A section is written whole or not at all, so that the replay of a stopped run finds none of
    // its rows in place.
    if (FUtilisationBaseSQL) {
        TZUBBlocTransactionnel bloc(*DataBaseMAJ_SQL, true);
        for (qsizetype i = 0; i < requetes.size(); ++i) {
            // requetes holds one statement per line, in the same order, so i also finds the line
            // to display.
            DataBaseMAJ_SQL->Moteur()->EnvoyerRequete(requetes[i]);
            Attente->SetTexte(QStringLiteral("Lecture des données: ") + section.Lignes[i]);
        }
        bloc.Valider();
    } else {
        DB->ExecuteBloc(requetes);
        // The block goes in one call, so only its last line is shown; last() must not be called on
        // an empty list.
        if (!section.Lignes.isEmpty())
            Attente->SetTexte(QStringLiteral("Lecture des données: ") + section.Lignes.last());
    }
    Attente->SetTexte(texte);
}
