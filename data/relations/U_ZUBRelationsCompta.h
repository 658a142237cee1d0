#pragma once
// Bulk deletions and renamings of an accounting dossier, driven by the relation trees of its
// databases: which tables depend on which is read from the trees (U_RelationsLedvane.h), so a
// table added to a tree is swept here without change.
//
// The operations without a database argument work on the open dossier's databases as
// DonneesDossier() gives them (U_DonneesDossier.h). Every operation runs inside one transaction
// block per database: the caller's when one is active, else one opened here and validated at
// the end; a failure rolls the block back, so the dossier is left as it was.

#include "TDateTime.h"

#include <QString>
#include <QStringList>

class TZUBDataBase;

class ZUBRelationsCompta {
public:
    ZUBRelationsCompta() = delete;

    // The columns outside the account tree that hold an account code, visited by
    // ModifierNomCompte in this order.
    struct TCompteLie {
        QString Alias;
        QString Table;
        QString Colonne;
    };
    static const QList<TCompteLie>& ComptesLies();

    // Deletes the records of NomTable whose key texts are listed, and their dependents, through
    // the table's own registration in the trees. A table without one is left alone.
    static void SuppressionEnCascade(TZUBDataBase& BaseDeDonnee, const QString& NomTable, const QStringList& Valeur);
    // The same on the database of alias "DB_D_COMPTA", "DB_D_REVISION" or "DB_D_IMMO" (written
    // exactly so); any other alias does nothing.
    static void SuppressionEnCascade(const QString& BaseDeDonnee, const QString& NomTable, const QStringList& Valeur);
    // Empties every table depending on NomTableMere, recursively, then NomTableMere.
    static void ToutSupprimer(TZUBDataBase& BaseDeDonnee, const QString& NomTableMere);
    static void ToutSupprimer(const QString& BaseDeDonnee, const QString& NomTableMere);

    // The movements of years N and N+1: BALANCE when asked, then ECRITURE and its dependents.
    // Entries of another exercise (before N, after N+1) are never deleted.
    static void SupprimerEcritureNNp1(bool SupprimerBalance);
    // The same on the dossier's MySQL web copy.
    static void SupprimerEcritureVistaneNNp1(bool SupprimerBalance);
    // ARCHIVAGE when asked, then HISTO_ECRITURE and its dependents.
    static void SupprimerEcritureHisto(bool SupprimerArchivage);

    // Clean-ups of degenerate lines and entries.
    static void SupprimerLigneECRSansMontant();
    static void SupprimerLigneEcartConversion();
    static void SupprimerEcrSansDate();
    static void SupprimerEcrVide();
    // Simulation entries ("SIMU_" references) dated up to one year after the current exercise.
    static void SupprimerEcrSimuN();
    // Entries dated before Date (or on it when StrictementInferieur is false): the current
    // entries when Date is after the start of the exercise, else the history.
    static void SuppEcrParDate(TDateTime Date, bool StrictementInferieur);

    // Renames an account code in COMPTE, in the tables depending on it and in ComptesLies.
    static void ModifierNomCompte(const QString& AncienneValeur, const QString& NouvelleValeur);
    // Deletes every account but "40" and "41" and empties every table depending on COMPTE.
    static void SupprimerCompte();

    // Entry codes deleted per statement by the batch deletion of entries.
    static constexpr int TailleLotEcritures = 100;

private:
    static TZUBDataBase& BaseCompta();
    static void ViderEcritures(TZUBDataBase& Base, bool SupprimerBalance);
    static void SupprimerLiesLignesEcriture(const QString& Selection, bool Histo);
    static void SupprimerEcrituresParLots(const QString& Selection, bool Histo);
    static void SupprimerSansDate(const QString& SelectionLignes, const QString& SuppressionMySQL,
                                  const QString& SuppressionEcritures);
};
