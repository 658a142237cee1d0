/*
 * Carries out eight independent upgrade steps, each a class whose Executer does its whole work and
 * leaves no state in memory for the others. The steps on a base open their own connection to the
 * firm commons or the dossier, read what is there and then write only what still differs; the file
 * steps delete or rename files in the program folder, the folder RepertoireEtats gives or the
 * dossier's folder. Refused clean-up deletions are only reported, while a failure that would spoil
 * the next action raises EGestion. The registration function at the end is the single entry point
 * and must run before a script names one of the steps.
 */
#include "U_MajAnciennesEtapes.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "TField.h"
#include "U_Cryptage.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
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
#include <QFileInfo>

namespace {

// Nom may itself hold folders separated by backslashes, as in "2008\OG56_DET3-1.det". The join is
// therefore made on the Windows form of the path, and the result is turned into a path the Qt file
// functions accept.
QString Local(const QString& Dossier, const QString& Nom)
{
    return ZUBBddJetFichiers::Local(CheminWindows::Joindre(Dossier, Nom));
}

// A file that is not there needs no deleting; one that stays is reported.
void Supprimer(const QString& Fichier)
{
    // Nothing is raised here, so a caller with several files goes on to the next one after a
    // refusal.
    if (QFile::exists(Fichier) && !QFile::remove(Fichier))
        ZUBLog::Signaler(QStringLiteral("Impossible d'effacer \"%1\" !").arg(Fichier));
}

// The copy taken before is the state of the file before this compaction. The file engine applies
// no file password, so the compaction takes none.
class TCompacterDatabase : public TExecuter {
public:
    // Both failures below raise before the compaction is reached, so the base is compacted only
    // when a fresh copy of it exists. TMajCompacterBase does the same work but goes on without the
    // copy.
    void Executer() override
    {
        const QString base = ZUBBddJetFichiers::Local(Param());
        // The copy lies beside the base and differs by its extension alone: D_COMPTA.MDB gives
        // D_COMPTA.AOK.
        const QString copie = ZUBBddJetFichiers::Local(ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".AOK")));
        // QFile::copy refuses to overwrite, so the copy left by an earlier run has to go first.
        if (QFile::exists(copie) && !QFile::remove(copie))
            throw EGestion(QStringLiteral("Impossible de remplacer la copie \"%1\"").arg(copie));
        if (!QFile::copy(base, copie))
            throw EGestion(QStringLiteral("Copie de \"%1\" vers \"%2\" impossible").arg(base, copie));
        ZUBBddJet::CompacterBase(Param(), QString());
    }
};

// Fills the firm code missing from the collaborators' security rows, taking it from COLLABORATEUR
// through the collaborator code.
class TMajCollaborateur : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_COL"), QStringLiteral("C_COMMUN.MDB"));
        // The statements are gathered during the reading and run after it. Each touches only rows
        // whose CAB_CODE is still null, so codes already filled stay and a second run finds
        // nothing more to do for them. If a COL_CODE occurred under two firms, the first statement
        // run would fill the rows and the second would match none.
        QStringList requetes;
        const auto collaborateurs = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT CAB_CODE, COL_CODE FROM COLLABORATEUR"), true);
        for (collaborateurs->First(); !collaborateurs->Eof(); collaborateurs->Next())
            requetes << QStringLiteral("UPDATE DOSSIER_COLLABORATEUR_SECURITE SET CAB_CODE = %1 WHERE ((COL_CODE = %2) AND (CAB_CODE IS NULL))")
                            .arg(ZUBValSQLJet::Texte(collaborateurs->Fields(0).AsString()), ZUBValSQLJet::Texte(collaborateurs->Fields(1).AsString()));
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*commun, requete);
    }
};

// A member number already entered is never changed.
class TTransfertLISTE_DOSSIERVersPARAMETRE : public TExecuter {
public:
    void Executer() override
    {
        const auto compta = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMPTA"), QStringLiteral("C_COMPTA.MDB"));
        const auto dossier = ConnexionDossierCompta(Param());
        // The parameter table goes by either of two names depending on the dossier; the reading
        // and the UPDATE below must use the same one.
        const QString table = ZUBBdd::ExisteTable(*dossier, QStringLiteral("PARAMETRE_COMPTA")) ? QStringLiteral("PARAMETRE_COMPTA")
                                                                                                : QStringLiteral("PARAMETRE");
        {
            // This inner block ends the reading query before the table is updated. No parameter
            // row means there is nothing to fill, and a number already present ends the step
            // before the commons are searched.
            const auto parametre = ZUBBdd::CreerRequete(*dossier, QStringLiteral("SELECT PAR_NUMADH FROM ") + table, true);
            if (parametre->Eof() || !parametre->Fields(0).AsString().isEmpty())
                return;
        }
        QString cabinet, code;
        // The dossier is known only by its path: the folder holding the base gives the firm and
        // dossier codes that select its row in LISTE_DOSSIER.
        ExtraireCodesCabinetDossier(Param(), cabinet, code);
        const auto adherent = ZUBBdd::CreerRequete(
            *compta, QStringLiteral("SELECT LD_NUM_ADHERENT FROM DESTINATAIRE INNER JOIN LISTE_DOSSIER ON DESTINATAIRE.DEST_CODE = "
                                    "LISTE_DOSSIER.DEST_CODE WHERE (DEST_TYPE = \"OGA\") AND (DOS_CODE = %1) AND (CAB_CODE = %2)")
                         .arg(ZUBValSQLJet::Texte(code), ZUBValSQLJet::Texte(cabinet)),
            true);
        // Only the first "OGA" recipient found counts, and without one the dossier stays as it is.
        // The UPDATE has no WHERE, so it writes the number to every row of the table.
        if (!adherent->Eof())
            ZUBBdd::ExecuterSQL(*dossier, QStringLiteral("UPDATE %1 SET PAR_NUMADH = %2").arg(table, ZUBValSQLJet::Texte(adherent->Fields(0).AsString())));
    }
};

// Removes a fixed list of program modules from the folder of the running program. The names are
// complete, without wildcards, so another file beginning with "ZEV" is left alone.
class TNettoyerRepExe : public TExecuter {
public:
    void Executer() override
    {
        static const char* const fichiers[] = {
            "ZEVAnalytique.bpl", "ZEVAssCompta.bpl",  "ZEVAssPlaq.bpl",      "ZEVBalance.bpl",       "ZEVBordereau.bpl",
            "ZEVControleBal.bpl", "ZEVEDILiasse.bpl", "ZEVExport.bpl",       "ZEVGuideRev.bpl",      "ZEVGuideRevision.bpl",
            "ZEVImmobilisation.bpl", "ZEVImport.bpl", "ZEVListesCompta.bpl", "ZEVMatricielle.bpl",   "ZEVParamCompta.bpl",
            "ZEVPlaq.bpl",       "ZEVRappBqe.bpl",    "ZEVRelances.bpl",     "ZEVReportANouveau.bpl", "ZEVRevision.bpl",
            "ZEVSaisie.bpl",     "ZEVBulletin.bpl",   "ZEVDADSU.bpl",        "ZEVDUCS.bpl",          "ZEVEtatsPaie.bpl",
            "ZEVImportPaie.bpl", "ZEVListesPaie.bpl", "ZEVParamPaie.bpl",    "ZEVTrfComptable.bpl",  "ZEVValidation.bpl",
            "ZEVVirSalaire.bpl", "ZEVArchivage.bpl",  "ZEVRTF.bpl",          "ZEVZip.bpl",           "ZEVGestion.bpl",
            "ZEVDivers.bpl",     "ZEVEditeur.bpl",    "ZEVPDF.bpl",          "ZEVXP.bpl",            "ZEVIFB.exe",
            "ZEVConvNumLet.dll"};
        const QDir programme(QCoreApplication::applicationDirPath());
        for (const char* fichier : fichiers)
            Supprimer(programme.filePath(QString::fromLatin1(fichier)));
    }
};

// Every password read back and scrambled again in the current form; one stored in clear gets
// scrambled.
class TMajMDPCrypter : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_SERIE"), QStringLiteral("C_COMMUN.MDB"));
        QStringList requetes;
        const auto collaborateurs = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT COL_CODE, COL_MDP FROM COLLABORATEUR ORDER BY COL_CODE"), true);
        for (collaborateurs->First(); !collaborateurs->Eof(); collaborateurs->Next()) {
            const QString stocke = collaborateurs->Fields(1).AsString();
            // A stored value beginning with "$" marks the administrator form. The mark is read
            // from the old value and handed to CrypterMotDePasse, so that the new value is made in
            // the same form.
            const bool admin = stocke.startsWith(u'$');
            const QString nouveau = CrypterMotDePasse(DecrypterMotDePasse(stocke, CleCryptageMotDePasse), CleCryptageMotDePasse, admin);
            // Only values that change are written; a password already in the current form costs no
            // UPDATE.
            if (nouveau != stocke)
                requetes << QStringLiteral("UPDATE COLLABORATEUR SET COL_MDP = %1 WHERE COL_CODE = %2")
                                .arg(ZUBValSQLJet::Texte(nouveau), ZUBValSQLJet::Texte(collaborateurs->Fields(0).AsString()));
        }
        // All the new values are written in one transaction, validated after the last, since a
        // table half converted would mix two forms.
        TZUBBlocTransactionnel bloc(*commun);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*commun, requete);
        bloc.Valider();
    }
};

// Replaces function code EASS by CASS in FONCTION, without ever leaving both.
class TModifFctQuivane : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_QUIVANE"), QStringLiteral("C_COMMUN.MDB"));
        const auto existe = [&](const char* Code) {
            return !ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT FONC_CODE FROM FONCTION WHERE FONC_CODE = \"%1\"").arg(QString::fromLatin1(Code)), true)->Eof();
        };
        if (!existe("EASS"))
            return;
        // With CASS already present, renaming would give the same code twice, so the EASS row is
        // deleted instead. With EASS alone, its row is kept and only its code changes.
        ZUBBdd::ExecuterSQL(*commun, existe("CASS") ? QStringLiteral("DELETE FROM FONCTION WHERE (FONC_CODE = \"EASS\")")
                                                    : QStringLiteral("UPDATE FONCTION SET FONC_CODE = \"CASS\" WHERE (FONC_CODE = \"EASS\")"));
    }
};

// Deletes two payroll report files under the folder RepertoireEtats gives; the database path in
// Param plays no part.
class TMajSupFdpage : public TExecuter {
public:
    void Executer() override
    {
        const QString etats = InitialisationBases().RepertoireEtats();
        Supprimer(Local(etats, QStringLiteral("Paie\\Solde_Tout_Compte\\Solde_Tout_Compte_Detail.cmt")));
        Supprimer(Local(etats, QStringLiteral("Paie\\Solde_Tout_Compte\\Solde_Tout_Compte_Detail1.cmt")));
    }
};

// The dossier's 2008 detail of section 3-1 becomes that of section 2-1.
class TMajMteOG56 : public TExecuter {
public:
    void Executer() override
    {
        const QString etats = InitialisationBases().RepertoireEtats();
        Supprimer(Local(etats, QStringLiteral("2008\\OG56_DET3-1.det")));
        Supprimer(Local(etats, QStringLiteral("2008\\OG56_DET3-1.MTE")));
        // The dossier's files are looked for beside its database, whose path is in Param.
        const QDir dossier = QFileInfo(ZUBBddJetFichiers::Local(Param())).absoluteDir();
        const QString ancien = dossier.filePath(QStringLiteral("OG56_DET3-1_2008.det"));
        // Without the old file the step ends here and leaves any section 2-1 file untouched. This
        // also protects the renamed file when the step runs again.
        if (!QFile::exists(ancien))
            return;
        const QString nouveau = dossier.filePath(QStringLiteral("OG56_DET2-1_2008.det"));
        // QFile::rename does not replace an existing file, so a 2-1 detail already there is
        // deleted first and the 3-1 content takes its place.
        if (QFile::exists(nouveau) && !QFile::remove(nouveau))
            throw EGestion(QStringLiteral("Impossible d'effacer \"%1\" !").arg(nouveau));
        if (!QFile::rename(ancien, nouveau))
            throw EGestion(QStringLiteral("Renommage de \"%1\" en \"%2\" impossible").arg(ancien, nouveau));
    }
};

} // namespace

// The strings are the names scripts use in their "EXE=" lines: a class may be renamed in the code,
// but its string has to stay.
void EnregistrerMajAnciennesEtapes()
{
    EnregistrerEtape<TCompacterDatabase>(QStringLiteral("TCompacterDatabase"));
    EnregistrerEtape<TMajCollaborateur>(QStringLiteral("TMajCollaborateur"));
    EnregistrerEtape<TTransfertLISTE_DOSSIERVersPARAMETRE>(QStringLiteral("TTransfertLISTE_DOSSIERVersPARAMETRE"));
    EnregistrerEtape<TNettoyerRepExe>(QStringLiteral("TNettoyerRepExe"));
    EnregistrerEtape<TMajMDPCrypter>(QStringLiteral("TMajMDPCrypter"));
    EnregistrerEtape<TModifFctQuivane>(QStringLiteral("TModifFctQuivane"));
    EnregistrerEtape<TMajSupFdpage>(QStringLiteral("TMajSupFdpage"));
    EnregistrerEtape<TMajMteOG56>(QStringLiteral("TMajMteOG56"));
}
