/*
 * Four independent steps work on data shared by a whole firm, each doing its job in Executer with
 * no state passed between them. Two move rows: keywords go from an Access base into a MySQL table,
 * and menu lines go from text files into INSERT statements run in batches. The other two handle
 * files only, deleting two from the commons folder and zipping a compaction copy. An absent file
 * or MySQL copy ends the work quietly, a file that cannot be deleted is only logged, and a failed
 * archive raises an EGestion.
 */
#include "U_MajFichiersCommun.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "U_EtapesMiseAJour.h"
#include "U_DonneesDossier.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_ScriptMiseAJour.h"
#include "U_Zip.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFile>

namespace {

// The path is joined in Windows form, then passed through Local because callers hand the result to
// QFile.
QString FichierCommun(const QString& Nom)
{
    return ZUBBddJetFichiers::Local(CheminWindows::Joindre(InitialisationBases().RepertoireCommun(), Nom));
}

// Runs the statements gathered so far in one block, then starts a new batch.
void ExecuterEtVider(TZUBDataBase& Base, QStringList& Requetes)
{
    ExecuterEnBloc(Base, Requetes);
    Requetes.clear();
}

// Loaded once: the table holding any entry means the firm has its menu already.
class TMajMenuComplementaireNivCommun : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        // The test covers the whole table, accounting and payroll entries together: a single row
        // of either kind stops both files from being loaded.
        if (!ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT MCOMP_CODE FROM MENU_COMPLEMENTAIRE"), true)->Eof())
            return;
        Charger(*commun, FichierCommun(QStringLiteral("complementcompta.zub")), true);
        Charger(*commun, FichierCommun(QStringLiteral("ComplementPaie.zub")), false);
    }

private:
    static void Charger(TZUBDataBase& Commun, const QString& Fichier, bool Compta)
    {
        // A firm may have only one of the two menu files, so a missing one is skipped without an
        // error.
        if (!QFile::exists(Fichier))
            return;
        QStringList requetes;
        // Numbering restarts at 1 for each file, so an accounting and a payroll entry can share an
        // order; MCOMP_COMPTA tells them apart.
        int ordre = 1;
        for (QString ligne : LireLignesAnsi(Fichier)) {
            ligne = ligne.trimmed();
            if (ligne.isEmpty())
                continue;
            // A leading # marks a disabled entry, which is still loaded, with MCOMP_ACTIF false.
            // The line #"Calcul"=calc.exe gives the label Calcul, the command calc.exe and an
            // inactive entry.
            const bool actif = !ligne.startsWith(u'#');
            if (!actif)
                ligne.remove(0, 1);
            ligne.remove(u'"');
            // Only the first = separates label from command, so later ones stay in the command. A
            // line without = becomes a label with an empty command.
            const qsizetype egal = ligne.indexOf(u'=');
            const QString libelle = (egal < 0 ? ligne : ligne.left(egal)).trimmed();
            const QString commande = egal < 0 ? QString() : ligne.mid(egal + 1).trimmed();
            requetes << QStringLiteral("INSERT INTO MENU_COMPLEMENTAIRE (MCOMP_ORDRE, MCOMP_LIBELLE, MCOMP_COMMANDE, MCOMP_ACTIF, MCOMP_COMPTA) "
                                       "VALUES (%1, %2, %3, %4, %5)")
                            .arg(QString::number(ordre), ZUBValSQLJet::Texte(libelle), ZUBValSQLJet::Texte(commande),
                                 ZUBValSQLJet::Booleen(actif), ZUBValSQLJet::Booleen(Compta));
            ++ordre;
            if (ordre > 1001)
                ExecuterEtVider(Commun, requetes);
        }
        ExecuterEtVider(Commun, requetes);
    }
};

class TMajSupprFicZUB : public TExecuterDB {
public:
    void Executer() override
    {
        for (const char* nom : {"Jet.zub", "AccessMT.zub"}) {
            const QString fichier = FichierCommun(QString::fromLatin1(nom));
            // A file left behind is harmless: it is no longer read.
            if (QFile::exists(fichier) && !QFile::remove(fichier))
                ZUBLog::Signaler(QStringLiteral("TMajSupprFicZUB : suppression de \"%1\" impossible").arg(fichier));
        }
    }
};

// The compaction copy is archived once; an archive already there is kept untouched.
class TMajSauvegarderAOK : public TExecuterDB {
public:
    void Executer() override
    {
        // Both names come from the base's own path with the extension changed, so X.MDB gives
        // X.AOK and X.SAVZUB in the same folder.
        const QString copie = ZUBBddJetFichiers::Local(ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".AOK")));
        const QString archive = ZUBBddJetFichiers::Local(ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".SAVZUB")));
        if (!QFile::exists(copie) || QFile::exists(archive))
            return;
        if (!ZUBZip::ArchiverFichier(archive, copie, QString(), QString(), QString(), false))
            throw EGestion(QStringLiteral("Archivage de \"%1\" dans \"%2\" impossible").arg(copie, archive));
    }
};

// The invoice-reading keywords of the firm's accounting commons copied into its MySQL copy, for a
// firm that works with the client platform and whose copy is connected; nothing otherwise.
class TMajMirfMySQL : public TExecuterDB {
public:
    void Executer() override
    {
        TZUBDataBase* copie = DonneesDossier().MySQLDatabaseDB_C_COMPTA();
        if (!copie)
            return;
        const auto compta = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMPTA"), QStringLiteral("C_COMPTA.MDB"));
        // MI_ID is not read: the MySQL table numbers its rows itself through AUTO_INCREMENT.
        const auto mirf = ZUBBdd::CreerRequete(*compta, QStringLiteral("SELECT MI_TYPE, MI_VALEUR FROM MIRF"), true);
        // The primary key is the type and value pair, compared in latin1_bin, so keywords
        // differing only in case, such as Total and TOTAL, are distinct rows.
        ReconstruireTableMySQL(*copie, QStringLiteral("MIRF"),
                               QStringLiteral("CREATE TABLE IF NOT EXISTS `MIRF` (`MI_TYPE` varchar(10) COLLATE latin1_bin NOT NULL DEFAULT '',"
                                              "`MI_VALEUR` varchar(50) COLLATE latin1_bin NOT NULL DEFAULT '',`MI_ID` int(11) NOT NULL "
                                              "AUTO_INCREMENT,PRIMARY KEY (`MI_TYPE`,`MI_VALEUR`),UNIQUE KEY `MI_ID_UNIQUE` (`MI_ID`)) "
                                              "ENGINE=MyISAM DEFAULT CHARSET=latin1 COLLATE=latin1_bin"),
                               *mirf, {QStringLiteral("MI_TYPE"), QStringLiteral("MI_VALEUR")});
    }
};

} // namespace

// The step classes are local to this source file, so a new one stays unreachable until it is given
// a line here.
void EnregistrerMajFichiersCommun()
{
    EnregistrerEtape<TMajMirfMySQL>(QStringLiteral("TMajMirfMySQL"));
    EnregistrerEtape<TMajMenuComplementaireNivCommun>(QStringLiteral("TMajMenuComplementaireNivCommun"));
    EnregistrerEtape<TMajSupprFicZUB>(QStringLiteral("TMajSupprFicZUB"));
    EnregistrerEtape<TMajSauvegarderAOK>(QStringLiteral("TMajSauvegarderAOK"));
}
