#pragma once
// A note left for the client about one portal entry, one bank statement, or a general one (both
// codes 0): a task of the dossier's TACHE, written first in the dossier and then, under the same
// TA_CODE, in the web copy where the portal shows it. An entry or a statement has at most one
// such task; opening it again edits it. Saving a statement's note also copies into the web copy
// its lines without account and its bank identity (each in one transaction of the copy). Main thread; the web copy must be connected to save.

#include <QString>
#include <QStringList>

class TNoteEcriture {
public:
    // The subjects offered, in order.
    static const QStringList& Sujets();

    // Reads the task of the entry (none for entry 0); EGestion "Tache %d introuvable !" when the
    // code found no longer names a task.
    void Preparer(int EcrCode) { Preparer(EcrCode, 0, true); }
    // The same for the statement ZubCode when not 0 (the entry code then 0). A statement's subject
    // counts, when the note is to be shown, the review's lines left without account; a new
    // statement note starts with the statement's summary.
    void Preparer(int EcrCode, int ZubCode, bool Afficher);
    int EcrCode() const { return FEcrCode; }
    int ZubCode() const { return FZubCode; }
    // "Statement of <bank>, from <start> to <end> on journal <journal>".
    static QString ResumeReleve(int ZubCode);
    // The mail box: shown for a statement, usable when the dossier has an e-mail address, ticked
    // as the dossier's PAR_MAIL_ZUB_BANQUE says; a change is stored there.
    bool MailVisible() const { return FZubCode != 0; }
    bool MailPossible() const;
    bool Mail() const { return FMail; }
    void SetMail(bool Valeur);
    int TaCode() const { return FTaCode; }
    // The "seen by the client" mark is offered for an existing task about an entry.
    bool ConstateVisible() const { return FTaCode != 0 && FEcrCode != 0; }
    const QString& Sujet() const { return FSujet; }
    const QString& Note() const { return FNote; }
    bool Termine() const { return FTermine; }

    // Writes the task on both sides: the existing one updated, else a new one; a statement is
    // copied into the web copy first.
    void Enregistrer(const QString& Sujet, const QString& Note, bool Termine);
    // Where the saved statement note is to be mailed (the window sends it): the dossier's address
    // when the mail box is ticked, else empty.
    QString AdresseMail() const;

private:
    void CopierReleveDansCopieWeb() const;

    int FEcrCode = 0;
    int FZubCode = 0;
    bool FMail = false;
    int FTaCode = 0;
    QString FSujet;
    QString FNote;
    bool FTermine = false;
};
