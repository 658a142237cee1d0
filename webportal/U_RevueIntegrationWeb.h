#pragma once
// The review of what a client did on the portal, before the integration takes it: the entries made
// there (one list per journal; an entry is selectable when it is balanced, its accounts have the
// dossier's length and no task was left on it), the account changes to replay or exclude, the
// bank-feed lines whose accounts may still be corrected (the working table TMP_RECUP_ZUB_BANQUE
// of DB_TEMP, read by the bank-feed integration after the review), the deletions made on the
// portal to apply or refuse, and the checks and text of the confirmation. The review window shows
// these rules and holds none. Main thread; the open dossier's web copy must be connected.

#include "Currency.h"
#include "TDateTime.h"
#include "U_IntegrationDonneesWeb.h"
#include "U_UtilsGestionGeneral.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One line of a portal-made entry.
struct TLigneRevueWeb {
    int EcrCode = 0;
    int LeCode = 0;
    QString Piece;
    QString Compte;
    QString CodeTva;
    QString Libelle;
    // The letter, followed by "*" when the lettering is partial.
    QString Lettrage;
    QString EcrGed;
    QString Note;
    Currency Debit;
    Currency Credit;
    bool Extra = false;
    // Null when the line's day makes no date.
    TDateTime Date;
    // Kind of the entry's document reference on a purchase journal: 1 store, 2 basket, 0 none.
    int TypeGed = 0;
};

struct TJournalRevueWeb {
    QString Code;
    QString Type;
};

// An account change of the client ("CPLC"): its reference and whether it is retrieved.
struct TOperationCompteWeb {
    QString Commentaire;
    QString Libelle;
    bool Recuperee = true;
};
struct TGroupeOperationsWeb {
    QString FoncCode;
    QString Libelle;
    bool ToutRecupere = true;
    QList<TOperationCompteWeb> Operations;
};

// The client's version of an account next to the dossier's: each shown value and whether it
// differs from the local one (never when the dossier lacks the account).
struct TValeurCompteWeb {
    QString Intitule;
    QString Valeur;
    bool Modifiee = false;
};

struct TReleveRevueWeb {
    int Code = 0;
    QString Titre;
    // SE_CODE of the copy's "CIRB" rows that named the statement when the review read them.
    QList<int> Demandes;
};

// A row of the working table: a statement heading (LiCode 0), a bank line or one of its split rows.
struct TLigneBanqueRevueWeb {
    int TmpCode = 0;
    int LiCode = 0;
    TDateTime Date;
    QString Libelle;
    QString LibelleComplementaire;
    QString Piece;
    QString Note;
    double Recette = 0;
    double Depense = 0;
    QString Compte;
    bool Ventile = false;
    int ZubCode = 0;
    QString Ged;
};

// A line of an entry the client deleted on the portal, as the dossier holds it.
struct TLigneSuppressionWeb {
    QString Journal;
    int EcrCode = 0;
    int LeCode = 0;
    TDateTime DateEcr;
    QString Piece;
    QString Compte;
    QString CodeTva;
    QString Libelle;
    QString Lettrage;
    bool Extra = false;
    QString RefGed;
    Currency Debit;
    Currency Credit;
    TErreurEcriture Erreur = eeOk;
    bool DebutEcr = false;
};

class TRevueIntegrationWeb {
public:
    // The reminder-text option and the collaborator's supervision right come from the caller.
    void SetRecupTextRelance(bool Valeur) { FRecupTextRelance = Valeur; }
    bool RecupTextRelance() const { return FRecupTextRelance; }

    // Everything read again from the copy and the dossier: tasks, journals (each journal opened
    // and its integrable entries selected), account changes, deletions, bank-feed lines.
    void Charger(bool Superviseur);
    const QString& TexteAutresOperations() const { return FTexteAutresOperations; }

    // ---- the entries made on the portal
    const QList<TJournalRevueWeb>& Journaux() const { return FJournaux; }
    // Reads the journal's lines (entries with an open task left out) and marks the unbalanced
    // entries; EGestion for a journal that is not listed.
    void OuvrirJournal(const QString& Code);
    const QString& JournalCourant() const { return FJournalCourant; }
    const QList<TLigneRevueWeb>& Lignes() const { return FLignes; }
    bool PremiereLigneEcriture(int LeCode) const { return FListeRuptureTrait.contains(LeCode); }
    bool EstSelectionnee(int EcrCode) const { return FListeEcr.contains(EcrCode); }
    bool EstDesequilibree(int EcrCode) const { return FListeEcrDesequilibree.contains(EcrCode); }
    bool AUneDesequilibree() const { return !FListeEcrDesequilibree.isEmpty(); }
    bool TacheCreee(int EcrCode) const { return FListeEcrTache.contains(EcrCode); }
    bool SansDocument(int EcrCode) const { return FListeSupBoxvane.contains(EcrCode); }
    int NombreSelectionnees() const { return FListeEcr.size(); }
    // The dossier's lock date of the journal; none for a journal the dossier lacks yet (the
    // integration takes it from the copy, unlocked).
    static TDateTime DateBlocage(const QString& Journal);
    // Selects every integrable entry of the current journal; the refusal text when some accounts
    // have a wrong length, else empty.
    QString SelectionnerJournal();
    void DeselectionnerJournal();
    void DeselectionnerTout() { FListeEcr.clear(); }
    // Selects or deselects one entry; the warning text of a refusal, else empty.
    QString Basculer(int EcrCode);
    // The "client task" button is offered on a balanced entry that is not selected.
    bool TacheProposee(int EcrCode) const { return EcrCode > 0 && !EstDesequilibree(EcrCode) && !EstSelectionnee(EcrCode); }
    // A task was written for the entry (by the note window): it cannot be selected any more.
    void AjouterTache(int EcrCode);
    // Deletes the task created in this showing, in the dossier and in the copy.
    void SupprimerTache(int EcrCode);
    void RetirerDocument(int EcrCode);
    void RetablirDocument(int EcrCode) { FListeSupBoxvane.removeAll(EcrCode); }
    // The analytic rows of a line of the copy: section label and amount.
    QList<QPair<QString, Currency>> AnalytiqueLigne(int LeCode) const;

    // ---- the account changes
    const QList<TGroupeOperationsWeb>& Groupes() const { return FGroupes; }
    void RecupererGroupe(int Groupe, bool Recuperer);
    void RecupererOperation(int Groupe, int Operation, bool Recuperer);
    // The client's account of a change of kind "C", compared with the dossier's.
    QList<TValeurCompteWeb> CompteModifie(const QString& Commentaire) const;
    const QStringList& ListeRef() const { return FListeRef; }

    // ---- the bank-feed lines
    const QList<TReleveRevueWeb>& Releves() const { return FReleves; }
    QList<TLigneBanqueRevueWeb> LignesBanque() const;
    // Writes the account typed on a row whose account is editable (not a line with split rows)
    // when the dossier's chart holds it and allows entries on it; otherwise the refusal text.
    QString ModifierCompteBanque(int TmpCode, const QString& Compte);
    // Cancels the retrieval: the copy's statement rows read by the review go (a row the portal
    // added since stays), the client's tasks of the statements open again on both sides, and no
    // statement is listed any more.
    void Retransmettre();

    // ---- the deletions made on the portal
    const QList<TLigneSuppressionWeb>& Suppressions() const { return FSuppressions; }
    bool SuppressionCochee(int EcrCode) const { return FListeSupEcrCoche.contains(EcrCode); }
    // Marks or unmarks a deletion; the refusal text for a deletion that is not allowed, else empty.
    QString BasculerSuppression(int EcrCode);
    // The hint of the entry: why it cannot be deleted, and what will become of the deletion.
    QString TexteSuppression(int EcrCode) const;

    // ---- the confirmation, in its order
    // The basket documents need a classification plan; the refusal text, else empty.
    QString ControlerDocuments(bool AccesClient) const;
    // No selected entry on a locked period; the refusal text, else empty.
    QString ControlerJournauxBloques() const;
    // The refused deletions listed, then the question asked.
    QString TexteConfirmation();
    // After the Yes: the task telling the client to have the dossier looked at, once, when an
    // entry is unbalanced.
    void Confirmer();
    // What the integration takes.
    TSelectionIntegrationWeb Selection() const;

private:
    void ChargerTaches();
    void ChargerJournaux();
    void ChargerOperationsCompte();
    void ChargerSuppressions();
    void ChargerReleves();
    bool ControlerLongueurComptes(int EcrCode);
    QString TexteLongueurComptes() const;
    TErreurEcriture ControlerSuppression(int EcrCode, const QString& Journal, TDateTime DateBloq, int Annee, int Mois,
                                         const QString& ColBloque, TDateTime DateVal) const;
    QString TypeJournal(const QString& Code) const;

    bool FRecupTextRelance = false;
    bool FSuperviseur = false;
    QString FTexteAutresOperations;
    QList<TJournalRevueWeb> FJournaux;
    QString FJournalCourant;
    QList<TLigneRevueWeb> FLignes;
    QList<int> FListeEcr;
    QList<int> FListeSupBoxvane;
    QSet<int> FListeTache;
    QList<int> FListeEcrTache;
    QSet<int> FListeEcrDesequilibree;
    QSet<int> FListeRuptureTrait;
    QStringList FLstLongCpt;
    QList<TGroupeOperationsWeb> FGroupes;
    QStringList FListeRef;
    QList<TReleveRevueWeb> FReleves;
    QList<TLigneSuppressionWeb> FSuppressions;
    QList<int> FListeSupEcrCoche;
    QList<int> FListeSupEcrNonCoche;
};
