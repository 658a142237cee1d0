/*
 * Uses rows of the SEMAPHORE table as locks between programs working on the same dossier.
 * Exclusion rests on the insert failing when the name is already there, so SE_CODE has to be
 * unique in the table. ActiverSemaphore and DesactiverSemaphore form a pair and must be given the
 * same name and holder. The two purges go by holder instead and clear rows left behind. The object
 * keeps no state: the table alone says what is held.
 */
#include "U_Semaphore.h"

#include "D_BDDCommun.h"
#include "Exceptions.h"
#include "TStringList.h"
#include "U_ConnexionUtilisateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QThread>

namespace {

QString Litteral(const QString& Valeur)
{
    return ZUBValSQL::ValeurChamp(ftString, Valeur);
}

// The collaborators of the users seen within the presence window; false when that cannot be
// told (the table cannot be read, or a present row records no collaborator).
bool CollaborateursPresents(TStringList& Collaborateurs)
{
    try {
        const auto requete = ZUBBdd::CreerRequete(
            AliasBDDDossierCompta,
            QStringLiteral("SELECT UTI_COL_CODE FROM UTILISATEUR WHERE %1")
                .arg(TConnexionDossier::ConditionPresence(TConnexionDossier::DossierSurMySQLOuvert())),
            true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            const QString code = requete->FieldByName(QStringLiteral("UTI_COL_CODE")).AsString().trimmed();
            // A user without a code could be the holder of any row, so the whole purge is given
            // up. Codes already added stay in the list, which is why the caller must heed the
            // false answer.
            if (code.isEmpty()) {
                ZUBLog::Signaler(QStringLiteral("Utilisateur connecté sans collaborateur : sémaphores conservés"));
                return false;
            }
            Collaborateurs.Add(code);
        }
        return true;
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Lecture des utilisateurs connectés impossible, sémaphores conservés : ")
                         + e.Message());
    }
    return false;
}

} // namespace

TSemaphore& TSemaphore::Instance()
{
    static TSemaphore instance;
    return instance;
}

bool TSemaphore::ActiverSemaphore(const QString& Nom, const QString& Valeur, int Delai, int Occurences)
{
    const QString insertion =
        QStringLiteral("INSERT INTO SEMAPHORE(SE_CODE, SE_VAL) VALUES(%1, %2)").arg(Litteral(Nom), Litteral(Valeur));
    // The pause follows each failure, the last one included: with Occurences = 3 and Delai = 500,
    // a name that stays taken costs three inserts and about 1.5 seconds before false is returned.
    for (int essai = 0; essai < Occurences; ++essai) {
        try {
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, insertion, true);
            return true;
        } catch (const TZUBDALTransactionPerdue&) {
            // The storage failed, not the name: nothing to wait for, and the loss is its owner's.
            throw;
        } catch (const Exception&) {
            // The name is taken: expected, waited for and reported below.
        }
        if (Delai > 0) QThread::msleep(static_cast<unsigned long>(Delai));
        ZUBLog::Signaler(QStringLiteral("le semaphore \"%1\" existe déjà !").arg(Nom));
    }
    return false;
}

void TSemaphore::DesactiverSemaphore(const QString& Nom, const QString& Valeur)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM SEMAPHORE WHERE SE_CODE = %1 AND SE_VAL = %2")
                                        .arg(Litteral(Nom), Litteral(Valeur)));
}

// Changes the holder whoever it is, and does nothing if the name is free. A later
// DesactiverSemaphore must pass the new value, or it will match no row.
void TSemaphore::ModifierSemaphore(const QString& Nom, const QString& Valeur)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE SEMAPHORE SET SE_VAL = %1 WHERE SE_CODE = %2")
                                        .arg(Litteral(Valeur), Litteral(Nom)));
}

// The answer can be out of date as soon as it is read; to take a semaphore, rely on the insert of
// ActiverSemaphore, not on an empty result here.
QString TSemaphore::ValeurSemaphore(const QString& Nom)
{
    const auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT SE_VAL FROM SEMAPHORE WHERE SE_CODE = %1").arg(Litteral(Nom)), true);
    requete->First();
    return requete->Eof() ? QString() : requete->FieldByName(QStringLiteral("SE_VAL")).AsString();
}

void TSemaphore::SupprimerSemaphoreCollaborateur()
{
    const QString collaborateur = CodeCollaborateur();
    // Without a logged-in collaborator the delete would aim at rows with an empty holder, so
    // nothing is run.
    if (collaborateur.isEmpty()) return;
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                        QStringLiteral("DELETE * FROM SEMAPHORE WHERE SE_VAL = %1").arg(Litteral(collaborateur)));
}

void TSemaphore::SupprimerSemaphoreCollDeconnecter()
{
    // Sorted and ignoring duplicates, so a collaborator holding several semaphores is handled
    // once.
    TStringList detenteurs;
    detenteurs.SetSorted(true);
    detenteurs.SetDuplicates(dupIgnore);
    {
        // The inner block frees this query before the next statements run on the same database.
        const auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT SE_VAL FROM SEMAPHORE"), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            detenteurs.Add(requete->FieldByName(QStringLiteral("SE_VAL")).AsString());
    }
    if (detenteurs.IsEmpty()) return;

    TStringList presents;
    presents.SetSorted(true);
    presents.SetDuplicates(dupIgnore);
    if (!CollaborateursPresents(presents)) return;
    // Holders A, B and C with only B present give a list of A and C.
    QStringList aSupprimer;
    for (int i = 0; i < detenteurs.Count(); ++i)
        if (presents.IndexOf(detenteurs[i]) < 0) aSupprimer << Litteral(detenteurs[i]);
    // An empty list would produce "IN ()", which is not valid SQL.
    if (aSupprimer.isEmpty()) return;
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                        QStringLiteral("DELETE FROM SEMAPHORE WHERE SE_VAL IN (%1)").arg(aSupprimer.join(QStringLiteral(", "))));
}
