// The base class of the steps that work on the database being upgraded.
#include "U_ExecuterDB.h"

#include "CheminWindows.h"
#include "U_CodeCabinetDossier.h"
#include "U_StructureDAO.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBBddJet.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBValSQL.h"

#include <QDateTime>
#include <QFile>

// Leaves a trace for operations that work on a file when the database lives on a server, so that a
// skipped backup can be seen in the log.
void TExecuterDB::TracerSansFichier(const QString& Operation) const
{
    ZUBLog::Ecrire(QStringLiteral("TExecuterDB"), Operation,
                   QStringLiteral("base \"%1\" sur le serveur : pas de fichier, rien à faire").arg(Param()));
}

int TExecuterDB::IndiceRelation(const QString& Nom)
{
    return DB ? DB->IndiceRelation(Nom) : -1;
}

// The table is looked up first, so an unknown table gives -1 just like an unknown index or a
// database that is not open.
int TExecuterDB::IndiceIndex(const QString& Table, const QString& Index)
{
    return DB && DB->IndiceTable(Table) >= 0 ? DB->IndiceIndex(Table, Index) : -1;
}

int TExecuterDB::IndiceChamp(const QString& Table, const QString& Champ)
{
    return DB && DB->IndiceTable(Table) >= 0 ? DB->IndiceChamp(Table, Champ) : -1;
}

// Answers for the file database only: with DataBaseMAJ_SQL set it gives -1 even for a table that
// exists. Use TableExiste to test for presence on either kind.
int TExecuterDB::IndiceTable(const QString& Table)
{
    return DB && !DataBaseMAJ_SQL ? DB->IndiceTable(Table) : -1;
}

bool TExecuterDB::TableExiste(const QString& Table)
{
    if (DataBaseMAJ_SQL)
        return DataBaseMAJ_SQL->StructureTableExiste(Table);
    return IndiceTable(Table) != -1;
}

// Like the other structure methods below, it does nothing, without an error, on a server database,
// without an open DB or when the table is absent. A step can therefore call it without testing
// first.
void TExecuterDB::AjouterChampTexte(const QString& Table, const QString& Champ, int Taille, const QString& ValeurDefaut,
                                    bool VideAutorise, bool Requis)
{
    if (DataBaseMAJ_SQL || !DB || !TableExiste(Table))
        return;
    DB->AjouterChampTexte(Table, Champ, Taille, ValeurDefaut, VideAutorise, Requis);
}

void TExecuterDB::RenommerChamp(const QString& Table, const QString& AncienNom, const QString& NouveauNom)
{
    if (DataBaseMAJ_SQL || !DB || !TableExiste(Table))
        return;
    // Renames only while the old name is there and the new one is not, so a second run changes
    // nothing and an existing column of the new name is left alone.
    if (DB->IndiceChamp(Table, AncienNom) >= 0 && DB->IndiceChamp(Table, NouveauNom) < 0)
        DB->RenommerChamp(Table, AncienNom, NouveauNom);
}

void TExecuterDB::CreerIndex(const QString& Table, const QString& Index, bool Primaire, const QString& Champs)
{
    if (DataBaseMAJ_SQL || !DB || !TableExiste(Table))
        return;
    // "A,,B" gives the two fields A and B. Spaces are not trimmed by the split, so the names must
    // be separated by commas alone.
    DB->CreerIndex(Table, Index, Primaire, Champs.split(u',', Qt::SkipEmptyParts));
}

void TExecuterDB::SupprimerIndex(const QString& Table, const QString& Index)
{
    if (DataBaseMAJ_SQL || !DB || !TableExiste(Table))
        return;
    DB->SupprimerIndex(Table, Index);
}

void TExecuterDB::CreerRelation(const QString& Nom, const QString& Table, const QString& TableEtrangere,
                                const QString& Champ, const QString& ChampEtranger)
{
    // A relation of the same name counts as already made, whatever tables it joins, which lets the
    // step be run again.
    if (DataBaseMAJ_SQL || !DB || !TableExiste(Table) || !TableExiste(TableEtrangere) || IndiceRelation(Nom) >= 0)
        return;
    DB->CreerRelation({Nom, Table, TableEtrangere, {{Champ, ChampEtranger}}});
}

void TExecuterDB::SupprimerRelations(const QString& Table, const QString& TableEtrangere)
{
    if (DataBaseMAJ_SQL || !DB || !TableExiste(Table) || !TableExiste(TableEtrangere))
        return;
    // The loop walks a list taken before the first removal, so deleting relations cannot shift the
    // entries still to be examined.
    const QList<TStructureDAO::TRelation> relations = DB->Relations();
    for (qsizetype i = relations.size() - 1; i >= 0; --i)
        if (relations[i].Table.compare(Table, Qt::CaseInsensitive) == 0
            && relations[i].TableEtrangere.compare(TableEtrangere, Qt::CaseInsensitive) == 0)
            DB->SupprimerRelation(relations[i].Nom);
}

// Compacting works on the file itself, so the database is closed first and then opened again
// through RouvrirDB. DB may point to another object afterwards, or be null when no RouvrirDB is
// set: a pointer copied before the call must not be used after it. A failure leaves DB null.
bool TExecuterDB::CompacterBase()
{
    if (DataBaseMAJ_SQL)
        return true;
    try {
        if (DB)
            DB->Close();
        ZUBBddJet::CompacterBase(Param(), DBMdp);
        DB = RouvrirDB ? RouvrirDB() : nullptr;
    } catch (const std::exception& e) {
        DB = nullptr;
        ZUBLog::Signaler(MessageException(e));
        throw EExecuterDB(QStringLiteral("Compactage non effectué : ") + MessageException(e));
    }
    return true;
}

// Leaves the table with one row holding the initial value. The two DELETE spellings are needed
// because "DELETE *" is Jet syntax that a server does not accept.
void TExecuterDB::ReinitialiserControleSecu()
{
    ExecuterSurBase(DataBaseMAJ_SQL ? QStringLiteral("DELETE FROM CONTROLESECU") : QStringLiteral("DELETE * FROM CONTROLESECU"));
    ExecuterSurBase(QStringLiteral("INSERT INTO CONTROLESECU (SOMME) VALUES (%1)")
                        .arg(ZUBValSQLJet::Texte(QString::fromLatin1(ValeurInitialeControleSecu))));
}

// True means that no such file remains: a missing file or a path without a local form counts as
// success, and false comes only from a removal that failed.
bool TExecuterDB::SupprimerFichier(const QString& Fichier)
{
    const QString local = ZUBBddJetFichiers::Local(Fichier);
    return local.isEmpty() || !QFile::exists(local) || QFile::remove(local);
}

bool TExecuterDB::SauvegarderBase(const QString& FichierSauvegarde)
{
    if (SurServeur()) {
        TracerSansFichier(QStringLiteral("SauvegarderBase"));
        return true;
    }
    const QString sauvegarde = CheminWindows::VersLocalSansResolution(FichierSauvegarde);
    // A backup left by a stopped run holds the file as it was then, older than now: restoring it
    // after a failure would lose what was written since. It is set aside, kept for the record.
    if (QFile::exists(sauvegarde)
        && !QFile::rename(sauvegarde, sauvegarde + QDateTime::currentDateTime().toString(QStringLiteral(".yyyyMMdd-HHmmsszzz")))) {
        DB = nullptr;
        throw EExecuterDB(QStringLiteral("Sauvegarde non effectuée : l'ancienne sauvegarde \"%1\" ne peut être écartée.").arg(sauvegarde));
    }
    // QFile::copy refuses to overwrite, which is another reason why an older backup must have been
    // moved away by now.
    if (!QFile::copy(ZUBBddJetFichiers::Local(Param()), sauvegarde)) {
        DB = nullptr;
        throw EExecuterDB(QStringLiteral("Sauvegarde non effectuée."));
    }
    return true;
}

// False covers a server database, a missing backup and a failed copy alike. SauvegarderExecuter
// relies on it to choose between stopping the whole run and reporting one failed step.
bool TExecuterDB::RestaurerBase(const QString& FichierSauvegarde)
{
    if (SurServeur())
        return false;
    const QString sauvegarde = ZUBBddJetFichiers::Local(FichierSauvegarde);
    if (sauvegarde.isEmpty() || !QFile::exists(sauvegarde))
        return false;
    return ZUBBddJetFichiers::CopierEnEcrasant(sauvegarde, ZUBBddJetFichiers::Local(Param()));
}

// Runs Action between a backup and its removal. On a file, the order is copy, compact, act, delete
// the copy; on a failure the database is closed, the copy is put back and the error is raised
// again with the file's name. Action should reach the database through DB when it runs, since
// compacting may have replaced it.
void TExecuterDB::SauvegarderExecuter(const std::function<void()>& Action)
{
    if (SurServeur()) {
        // Nothing to put back on a failure: its statements went to the server one by one.
        TracerSansFichier(QStringLiteral("SauvegarderExecuter"));
        try {
            Action();
        } catch (const std::exception& e) {
            throw EExecuterDB(QStringLiteral("TExecuterDB.SauvegarderExecuter: Erreur lors de l'exécution de la procédure de "
                                             "mise à jour sur le fichier \"%1\".").arg(Param())
                              + QStringLiteral("\r\n") + MessageException(e));
        }
        return;
    }
    const QString sauvegarde = ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".savscript"));
    // Tells a failure of Action from one of the backup or compacting before it. If the backup copy
    // itself fails, there is nothing to restore, but Action has written nothing either, so the
    // ordinary EExecuterDB is raised and not EArretMiseAJour.
    bool actionCommencee = false;
    try {
        if (SauvegarderBase(sauvegarde) && CompacterBase()) {
            actionCommencee = true;
            Action();
            SupprimerFichier(sauvegarde);
        }
    } catch (const std::exception& e) {
        // The file must be released before the backup is copied over it.
        if (DB)
            DB->Close();
        DB = nullptr;
        if (!RestaurerBase(sauvegarde) && actionCommencee)
            // The file keeps what the action wrote before it failed: the run must not go on and
            // record the version over it, and the backup stays for whoever mends it.
            throw EArretMiseAJour(QStringLiteral("TExecuterDB.SauvegarderExecuter: Erreur lors de l'exécution de la procédure de "
                                                 "mise à jour sur le fichier \"%1\", qui n'a pu être remis en état depuis \"%2\".")
                                      .arg(Param(), sauvegarde)
                                  + QStringLiteral("\r\n") + MessageException(e));
        // Reached once the file is restored or when Action never started, so the backup is no
        // longer needed.
        SupprimerFichier(sauvegarde);
        throw EExecuterDB(QStringLiteral("TExecuterDB.SauvegarderExecuter: Erreur lors de l'exécution de la procédure de "
                                         "mise à jour sur le fichier \"%1\".").arg(Param())
                          + QStringLiteral("\r\n") + MessageException(e));
    }
    if (DB)
        DB->Close();
}

// Valeur goes into the statement as it is, so a text must arrive already quoted. For table T,
// field C and value 0 the statement starts as "UPDATE T SET C = 0 WHERE (C = NULL)".
void TExecuterDB::InitialiserValeurNulle(const QString& Table, const QString& Champ, const QString& Valeur)
{
    if (!TableExiste(Table))
        return;
    QString requete = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE (%2 = NULL)").arg(Table, Champ, Valeur);
    // In SQL a comparison with "= NULL" is true for no row, so the condition has to be adapted
    // before the statement is sent.
    ZUBAdaptationSQL::RemplacerConditionNull(requete);
    ExecuterSurBase(requete);
}

// The server database takes precedence over DB when both are set. Unlike the structure methods, it
// raises an error when there is nothing to run on, so a statement is not lost silently.
void TExecuterDB::ExecuterSurBase(const QString& Requete)
{
    if (DataBaseMAJ_SQL) {
        if (!DataBaseMAJ_SQL->Moteur())
            throw EExecuterDB(QStringLiteral("Aucun moteur pour la base \"%1\"").arg(DataBaseMAJ_SQL->DatabaseName()));
        DataBaseMAJ_SQL->Moteur()->EnvoyerRequete(Requete);
    } else if (DB)
        DB->Execute(Requete);
    else
        throw EExecuterDB(QStringLiteral("La base \"%1\" n'est pas ouverte").arg(Param()));
}

// For "X:\BASES\AB12\D.MDB" the file name is cut off, then the trailing separators, leaving
// "X:\BASES\AB12"; its last part, "AB12", is what gets split into the two codes. A bare file name
// has no folder part and raises EGestion.
void ExtraireCodesCabinetDossier(const QString& Chemin, QString& CodeCab, QString& CodeDos)
{
    QString dossier = Chemin.left(Chemin.size() - ZUBBddJetFichiers::NomFichier(Chemin).size());
    // Without this, the path would still end with a separator and its last part would be empty.
    while (dossier.endsWith(u'\\') || dossier.endsWith(u'/'))
        dossier.chop(1);
    const QString nom = ZUBBddJetFichiers::NomFichier(dossier);
    if (nom.isEmpty())
        throw EGestion(QStringLiteral("Impossible de lire les codes cabinet et dossier du chemin \"%1\" !").arg(Chemin));
    SeparerCodeCabinetDossier(nom, CodeCab, CodeDos);
}
