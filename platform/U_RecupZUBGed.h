#pragma once
// A dossier's document store (GED) on the client platform: documents filed from a path, a tree
// node, a name, an origin, an exercise and a criteria text ("code=value;code=value"), the
// exercises, tree labels, documents and their criteria read back, and deletions. The operations
// that say so answer a neutral value on any failure of the library; the others let its exceptions
// (std::runtime_error) reach the caller. Refusals are empty, false or 0 answers, their reason in
// GetMessageErreur/GetMessageErreurComplet.

#include "TDateTime.h"
#include "UqaGed.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TRecupZUBGed : public TDialogueUqaClient {
public:
    explicit TRecupZUBGed(std::unique_ptr<ZUBGed> Proxy);
    // Closes the library's connections before freeing it.
    ~TRecupZUBGed() override;
    // The wrapper made by the installed wrapper factory; nullptr when the library cannot be
    // reached or the construction failed.
    static std::unique_ptr<TRecupZUBGed> Creer();

    QString GetMessageErreur() const override;
    QString GetMessageErreurComplet() const override;
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override;

    bool Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase);
    bool ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                          const QString& NomBase);
    // With the credentials of the collaborator logged in to the platform in this session.
    bool Connecter();
    bool DefinirCodeDossier(const QString& CodeDossier);

    // Files a document and answers the platform's text: the new document's identifier, "0" or empty
    // when refused. Criteres: "code=value" items separated by ";" (blank items and items without a
    // code are dropped). DateDocument 0: no creation time is given. The tree node of the document
    // filed is kept in DernierArboGedId (0 when refused); an answer or a node that is not a whole
    // number raises EConvertError, the document being filed all the same.
    QString AjouterDocumentAuto(const QString& CheminFichier, const QString& ArbogedId, const QString& DocNom,
                                const QString& Origine, const QString& ExoCode, const QString& Criteres, int Signature,
                                TDateTime DateDocument, bool Diffusable);
    // The same, stored encrypted.
    QString AjouterDocumentCrypteAuto(const QString& CheminFichier, const QString& ArbogedId, const QString& DocNom,
                                      const QString& Origine, const QString& ExoCode, const QString& Criteres,
                                      int Signature, TDateTime DateDocument, bool Diffusable);
    // The same with the person's choice, DansAutreDossier allowing another dossier.
    QString AjouterDocumentManuel(const QString& CheminFichier, const QString& ArbogedId, const QString& DocNom,
                                  const QString& Origine, const QString& ExoCode, const QString& Criteres, int Signature,
                                  TDateTime DateDocument, bool DansAutreDossier, bool Diffusable);
    QString AjouterDocumentSemiAuto(const QString& CheminFichier, const QString& ArbogedId, const QString& DocNom,
                                    const QString& Origine, const QString& ExoCode, const QString& Criteres,
                                    int Signature, TDateTime DateDocument, bool DansAutreDossier, bool Diffusable);
    // The tree node of the last document filed with a non-zero answer, else 0.
    int DernierArboGedId() const { return FDernierArboGedId; }

    // The code of the exercise created (end date first, "yyyymmdd"), and of the one holding a date.
    QString CreerExercice(const QString& DateFinExercice, const QString& DateDebExercice);
    QString RecupererAnneeExercice(const QString& DateExercice);
    QString RecupererLibelleAvecArboId(const QString& ArbogedId);
    QString RecupererLibelleAvecDAAID(int DAA_ID);
    // Eleven fields of the document (not DaaId, ColCode, DateCreation, which keep their value);
    // on any failure those eleven are emptied.
    void RecupererZUBDocument(int DAA_ID, TZUBDocument& Document);
    // The whole record of the item at Position of the current list; emptied on any failure.
    TZUBDocument RecupererInfoDocDansListe(int Position);
    int RecupererNbListInfoDoc();
    // The library's document, owned by the caller; nullptr when unknown.
    std::unique_ptr<ZUBDocument> RecupererInfoDocument(const QString& DAA_ID);
    // The criteria of a document, empty when the document is unknown.
    QList<ZUBCritere> RecupererCriteresDocument(int DAA_ID);
    bool ModifierDocument(const ZUBDocument& Document);
    bool AffecterCritere(const QString& Daaid, const QString& Code, const QString& Valeur);
    bool SupprimerCritere(const QString& DaaId, const QString& Code);
    // The local path of a document's file; empty (and a trace line) when it cannot be fetched.
    QString TrouverDocument(int DAA_ID);
    QString RecupererDocumentCrypte(int DAA_ID);
    QStringList GetDocumentsAvecFiltreCritere(const ZUBFiltreCritere& FiltreCritere, const QString& ArbogedId);
    // The number of documents deleted; 0 on any failure.
    int SupprimerDocumentsAvecFiltreCritere(const ZUBFiltreCritere& FiltreCritere);
    int SupprimerDocuments(const QStringList& ListeDaaId);
    int SupprimerDocument(int DaaId);
    // Tree nodes and documents as 32-bit numbers; a value out of that range raises ERangeError.
    QList<int> RecupererPlanDeClassementDossier();
    QList<int> RecupererDaaIdGedNomOuPiece(const QString& ArboGedId, const QString& NomDocument, const QString& Piece,
                                           const QString& ExoCode);
    bool AjouterArbo(int CodeArbo);
    bool ViderListeArbo();
    // The library appends its trace to the file.
    bool ActiverLogs(const QString& CheminFichier);

    // The document to store as the four filing operations prepare it (criteria text parsed, the
    // creation time to the minute).
    static ZUBDocumentStockage PreparerDocument(const QString& CheminFichier, const QString& ArbogedId,
                                                const QString& DocNom, const QString& Origine, const QString& ExoCode,
                                                const QString& Criteres, int Signature, TDateTime DateDocument);

private:
    QString Deposer(ZUBDocumentStockage Document, const std::function<QString(ZUBDocumentStockage&)>& Depot);

    std::unique_ptr<ZUBGed> FProxy;
    int FDernierArboGedId = 0;
};
