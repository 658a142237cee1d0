#pragma once
// The bank-feed lines the client assigned on the portal, written back into the dossier's
// ZUB_BANQUE_LIGNE after the collaborator's review (the working table TMP_RECUP_ZUB_BANQUE of
// DB_TEMP): a line whose account takes VAT is split on the way into an excl.-VAT line and a VAT
// line; the statements integrated leave the web copy and their progress is updated in the firm's
// ZUB_BANQUE. Statement by statement, the local writes run in one transaction of the dossier
// with a mark that makes a second import of the statement impossible, then the copy is cleaned
// in one transaction of its own (U_RejeuWebUnique). Main thread.

#include "Currency.h"
#include "TDateTime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TAttente;
class TZUBQuery;

// The working table of the review, dropped and made again (empty) in DB_TEMP.
void CreerTableRecupZubBanque();

class TRecuperationCptZUBBanque {
public:
    // One bank-feed line being written.
    struct TEnregZubBanqueLigne {
        int Lot = 0;
        int Ordre = 0;
        int ZubCode = 0;
        QString Compte;
        QString Piece;
        QString Libelle;
        QString Note;
        QString Document;
        Currency Debit;
        Currency DebitM;
        Currency Credit;
        Currency CreditM;
        TDateTime DateM;
        // 'O' initial line kept, 'M' initial line replaced by its parts, 'A' added line.
        QChar Nature = u'O';
    };

    TRecuperationCptZUBBanque();
    ~TRecuperationCptZUBBanque();
    TRecuperationCptZUBBanque(const TRecuperationCptZUBBanque&) = delete;
    TRecuperationCptZUBBanque& operator=(const TRecuperationCptZUBBanque&) = delete;

    // Integrates the statements the copy's "CIRB" rows name; false when an error (shown by the
    // wait window) stopped it, the statements not yet integrated then waiting in the copy. The
    // report then holds the lines that could not be split, headed by their count, or nothing.
    bool Executer();
    const QStringList& FormErreurZubBanque() const { return FFormErreurZubBanque; }
    // The statements the local database receives, in order (filled by the treatment).
    const QStringList& ListeRequetes() const { return FListeRequetes; }

    // The amount Montant at Taux percent: the excl.-VAT part rounded to the cents, and the VAT.
    static void DecomposerTTC(Currency Montant, Currency Taux, Currency& HT, Currency& TVA);
    // Several rows: true when one account counts as excluding tax and none is a VAT account
    // ("445..."); one row: its account counts as excluding tax.
    static bool VentilationTVAPossible(const QStringList& Comptes);

private:
    void TraiterReleves();
    void IntegrerReleve(int ZubCode);
    // Collects the statement's local writes; false when none of its lines is in the dossier.
    bool TraiterReleve(int ZubCode);
    void NettoyerCopie(int ZubCode);
    void AjouterLigneBanque(const TEnregZubBanqueLigne& Ligne);
    void ModifierLigneBanque(TEnregZubBanqueLigne Ligne, int LiCode);
    void VentilerTVA(TEnregZubBanqueLigne& Ligne, int LiCode, bool EnPlace);
    void MettreAJourAvancement(int ZubCode);
    void AjouterCompteRendu(const QString& Ligne, bool Erreur);
    static TEnregZubBanqueLigne LireLigne(const TZUBQuery& Ligne, const TEnregZubBanqueLigne& Base);

    std::unique_ptr<TAttente> DoubleBarreRecup;
    QList<int> FListeReleve;
    QStringList FFormErreurZubBanque;
    QStringList FListeRequetes;
    // SE_CODE of the "CIRB" rows read, by statement.
    QHash<int, QList<int>> FDemandes;
    // What the mark of each statement is keyed on besides its code: its first request and label.
    QHash<int, QString> FEmpreintes;
    int NbErreurs = 0;
};
