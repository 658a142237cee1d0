#pragma once
// Basket documents as the viewer keeps them, and the name a basket document takes when it moves
// into the document store: a mask per journal (else the firm's) filled with the entry's values.

#include "Currency.h"
#include "TDateTime.h"
#include "U_DonneesBoxvane.h"

#include <QString>

// The viewer's cache: its list owns its documents; the local copies downloaded can be removed.
class TCacheListeDocumentPaniere : public TCacheListeDocument {
public:
    // Deletes the local file of every document that has one; the documents stay.
    void SupprimerDocumentTemp();
};

// The journal's name and date masks, each the firm's when the journal's is empty; both empty for
// an unknown journal.
void LireMasquesJournal(const QString& JnlCode, QString& MasquePiece, QString& MasqueDate);
// "[NOM_DOC]" when the mask is empty; otherwise the mask with its placeholders replaced ("[NOM_DOC]"
// only when NomDoc is given).
QString AppliquerMasqueNomDocument(const QString& Masque, const QString& MasqueDate, const QString& Piece,
                                   const QString& Facture, const QString& Tiers, const QString& Jnl, const QString& CptLib,
                                   const QString& Dossier, int Annee, int Mois, int Jour, Currency TTC, QChar Monnaie,
                                   const QString& NomDoc);
// The name of a document of an entry of the open dossier.
QString NommerDocument(const QString& JnlCode, const QString& Piece, const QString& Facture, const QString& Tiers,
                       const QString& CptLib, TDateTime DateDoc, Currency TTC, const QString& CodeMonnaie,
                       const QString& NomDoc);
