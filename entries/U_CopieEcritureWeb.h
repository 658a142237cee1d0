#pragma once
// The web copy's side of one change: its writes go in one write transaction of the data module's
// connection to the copy, so that the copy holds the change whole or not at all. The change of an
// entry by the database generator runs from its first copy write to the entry's validation; the
// deletion of an entry and a lettering operation run from their first copy write to their end.
// The first failure rolls back what the change sent and is kept; nothing more of the change is
// sent, and the end of the change reports it. The dossier's own rows never wait on the copy.
// A change begun while another holds the connection's transaction runs within a savepoint of it:
// whole or not at all on its own, and then committed or rolled back with the other.
// The change of an entry marks it in the dossier before it opens the copy (U_CopieEnAttenteWeb):
// a change that fails, or a run stopped before its commit, leaves the mark for the next
// integration. The marks of changes committed are removed together when the object goes, outside
// the dossier's blocks: a mark that cannot be removed never takes a validation down with it.
// A change of an entry made inside a transaction of the dossier that its caller holds (an import's
// entry, a group of them) sends nothing: the caller's commit is not the change's to give, and its
// rollback must leave the copy as it was. The mark, written in the caller's transaction, records
// it; when the object goes and the dossier holds no transaction or block any more, the letterings'
// marks waiting are sent, then each entry whose mark stands (the caller committed) is copied whole
// from the dossier and its mark removed; the others (the caller rolled back, taking the mark) are
// dropped. Left to the next integration otherwise. A caller that groups its transactions
// (OuvrirGroupeEcritures) closes the group and commits its own blocks before the generator goes,
// as the import does: a group's commit is not seen from here.

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

class TZUBTransactionEcriture;

class TCopieEcritureWeb {
public:
    TCopieEcritureWeb();
    // What is open is committed; a destructor cannot raise, so a failure goes to the error report.
    ~TCopieEcritureWeb();
    TCopieEcritureWeb(const TCopieEcritureWeb&) = delete;
    TCopieEcritureWeb& operator=(const TCopieEcritureWeb&) = delete;

    // Opens the transaction of a change of the entry EcrCode unless it is open, the change failed
    // already, or the dossier is not published; the entry is marked first, unless the change runs
    // within another's. Raises when the mark is refused or the copy cannot be reached.
    void Ouvrir(int EcrCode);
    // The same for a change named by Objet in the error report ("du lettrage du compte 401000").
    void Ouvrir(const QString& Objet);
    // The change of the entry holding the dossier's line LeCode, when none is open (a loaded
    // entry's due date or analytic row may be its first write to the copy).
    void OuvrirPourLigne(int LeCode);
    // The change failed on the copy: what it sent is rolled back and Cause kept (the first one),
    // written to the error report under the change's name ("Copie web de l'écriture N : cause").
    void Echouer(const QString& Cause);
    bool EnEchec() const { return !FEchec.isEmpty(); }
    // Nom, a mark of the dossier (a lettering's, U_CopieEnAttenteWeb) whose copy the open change
    // sends: removed with the entries' marks once the change is committed, left when it fails.
    void AssocierMarque(const QString& Nom);
    bool Ouverte() const { return FTransaction != nullptr; }
    // The change waits for its caller's transaction of the dossier: it sends nothing.
    bool Differee() const { return FDifferee; }
    // Runs Ecriture, one of the change's writes to the copy, unless the change failed already or
    // waits for its caller; its failure is the change's.
    template <class F>
    void Ecrire(F&& Ecriture)
    {
        if (EnEchec() || FDifferee)
            return;
        try {
            Ecriture();
        } catch (const TAttenteAppelant&) {
        } catch (const std::exception& e) {
            Echouer(QString::fromUtf8(e.what()));
        }
    }
    // Ends the change: commits what it sent. Its failure (a failed commit included, reported as
    // Echouer does), empty when the copy received it whole or the change waits for its caller;
    // the next change starts afresh.
    QString Terminer();

    // Raised by Ouvrir when the change is to wait for its caller's transaction: the write under
    // way stops there (Ecrire ends it quietly).
    struct TAttenteAppelant {};

private:
    // Commits what the change sent (releases its savepoint inside another change's transaction).
    void Valider();

    std::unique_ptr<TZUBTransactionEcriture> FTransaction;
    // The savepoint of a change run inside another change's transaction of the connection.
    QString FPointDeReprise;
    QString FEchec;
    QString FObjet;
    // The entry this change marked, and those whose changes were committed, their marks standing.
    int FEcrCode = 0;
    QList<int> FMarquesFaites;
    // The other marks the open change answers for, and those of the changes committed.
    QStringList FMarquesAssociees;
    QStringList FAutresMarquesFaites;
    // The current change waits for its caller; the entries whose copies wait so, in order.
    bool FDifferee = false;
    QList<int> FDifferees;
};

// The data module's connection to the copy holds a write transaction (a change in progress).
bool CopieWebEnTransaction();

// Sends Requetes to the copy as one change named by Objet (see TCopieEcritureWeb::Ouvrir): all
// or none. Returns the failure, empty when the copy received them or is not published.
QString EnvoyerCopieWeb(const QString& Objet, const QStringList& Requetes);

// Runs Ecriture, writes of the entry EcrCode to the copy, whole: in a transaction of its own, or
// within a savepoint of the change holding the connection's. A failure takes back all it wrote,
// goes to the error report and travels up; so does a copy that must wait for a caller's
// transaction of the dossier (the entry's mark stays).
void EcrireCopieEntiere(int EcrCode, const std::function<void()>& Ecriture);
