#pragma once
// The platform's document store (GED) as its library exposes it: the exercises of a dossier, the
// documents filed in its classification tree (a tree node and a document are named by decimal
// texts), their criteria, and the dossier's classification plan. The program's own rules over it
// (a document prepared from a criteria text, the last tree node filed) are the platform bridge's.
//
// A member that fails for the platform answers false, 0 or an empty text, its reason in
// GetMessageErreur/GetMessageErreurComplet; a failure of the library itself raises
// std::runtime_error with its full text.

#include "UqaClient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// A search criterion of a document.
struct ZUBCritere {
    QString Code;
    QString Libelle;
    QString Valeur;
};

// A document of the platform's document store, as the library returns it (owned by the caller),
// with its criteria.
class ZUBDocument {
public:
    virtual ~ZUBDocument() = default;
    QString ArbogedId;
    QString Chiffre;
    QString CodeCollab;
    QString Commentaire;
    QString DaaId;
    QString DateCreation;
    bool Diffusable = false;
    QString DocNom;
    QString ExoCode;
    int iTypeSignature = 0;
    QString MotsClefs;
    QString NiveauArchive;
    QString Origine;
    QString Sujet;
    QList<ZUBCritere> Criteres;

    int GetNbCriteres() const { return static_cast<int>(Criteres.size()); }
    const ZUBCritere& Critere(int Index) const { return Criteres.at(Index); }
};

// A document of the store copied out of the library's object.
struct TZUBDocument {
    QString ArbogedId;
    QString DocNom;
    QString Origine;
    QString ExoCode;
    QString Sujet;
    QString Commentaire;
    QString MotsClefs;
    QString NiveauArchive;
    QString Chiffre;
    bool Diffusable = false;
    int ITypeSignature = 0;
    QString DaaId;
    QString ColCode;
    QString DateCreation;

    // The empty document when Infos is nullptr; Infos stays its caller's.
    static TZUBDocument Creer(const ZUBDocument* Infos);
};

// A document to store, as the program fills it: the properties written, the creation time
// ("yyyymmddhhnn", empty when none was added) and the criteria added, in order. The library reads
// it when it files the document and may set its tree node (ArbogedId) in return.
struct ZUBDocumentStockage {
    QString Fichier;
    QString ArbogedId;
    QString DocNom;
    QString Origine;
    QString ExoCode;
    int iTypeSignature = 0;
    QString DateHeureCreation;
    QList<std::pair<QString, QString>> Criteres;

    void ajouteCritere(const QString& Code, const QString& Valeur) { Criteres.append({Code, Valeur}); }
    bool ajouteDateHeureCreation(const QString& DateCreation)
    {
        DateHeureCreation = DateCreation;
        return true;
    }
};

// Search criteria on the store's documents (code, value), in the order given.
struct ZUBFiltreCritere {
    QList<std::pair<QString, QString>> Criteres;

    bool AjouterCritere(const QString& CodeCritere, const QString& Valeur)
    {
        Criteres.append({CodeCritere, Valeur});
        return true;
    }
    void ViderFiltreCriteres() { Criteres.clear(); }
};

class ZUBGed : public TDialogueUqaClient {
public:
    virtual bool Connect(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                         const QString& NomBase) = 0;
    // The connection with the platform's system account.
    virtual bool ConnectService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                const QString& NomBase) = 0;
    virtual void Deconnect() = 0;
    virtual void SupprimerConnexionsEnAttente() = 0;
    // The dossier the following calls concern.
    virtual bool SetCodeDossier(const QString& CodeDossier) = 0;
    // The code of the exercise holding a date ("yyyymmdd"); empty when none.
    virtual QString getCodeExerciceFromDate(const QString& Date) = 0;
    // Creates an exercise (the end date first); its code.
    virtual QString creerExercice(const QString& DateFin, const QString& DateDebut) = 0;
    virtual QString getLibelleFromArbogedid(const QString& Arbogedid) = 0;
    // The local path of a document's file (plain or decrypted); empty when it cannot be fetched.
    virtual QString getDocument(const QString& Daaid) = 0;
    virtual QString getDocumentCrypte(const QString& Daaid) = 0;
    // Files a document; the answer is the new document's identifier, "0" or empty when refused.
    virtual QString ajouteDocumentAuto(ZUBDocumentStockage& Document) = 0;
    virtual QString ajouteDocumentCrypteAuto(ZUBDocumentStockage& Document) = 0;
    virtual QString ajouteDocumentSemiAuto(ZUBDocumentStockage& Document, bool Multidossier) = 0;
    virtual QString ajouteDocumentManuel(ZUBDocumentStockage& Document, bool Multidossier) = 0;
    // A document by its identifier; nullptr (the platform's null) when unknown.
    virtual std::unique_ptr<ZUBDocument> getEnrDocument(const QString& Daaid) = 0;
    virtual std::unique_ptr<ZUBDocument> RecupererInfoDocument(const QString& Daaid) = 0;
    virtual bool ModifierDocument(const ZUBDocument& Document) = 0;
    // The identifiers of the documents matching the filter under a tree node (all nodes when
    // empty).
    virtual QStringList GetDocumentsAvecFiltreCritere(const ZUBFiltreCritere& Filtre, const QString& Arbogedid) = 0;
    // The number of documents deleted.
    virtual int SupprimerDocuments(const QStringList& DaaIds) = 0;
    virtual bool AffecterCritere(const QString& DaaId, const QString& Code, const QString& Valeur) = 0;
    virtual bool SupprimerCritere(const QString& DaaId, const QString& Code) = 0;
    // The current document list (of the tree nodes added by AjouterArbo): its count and its items.
    virtual int RecupererNbListInfoDoc() = 0;
    virtual std::unique_ptr<ZUBDocument> RecupererInfoDocDansListe(int Position) = 0;
    virtual bool AjouterArbo(int IdArbo) = 0;
    virtual bool ViderListeArbo() = 0;
    // The dossier's classification plan: tree nodes.
    virtual QList<qint64> RecupererPlanDeClassementDossier() = 0;
    // The documents of a tree node by name or piece, in an exercise.
    virtual QList<qint64> RecupererDaaIdGedNomOuPiece(const QString& ArboGedId, const QString& NomDocument,
                                                      const QString& Piece, const QString& ExoCode) = 0;

    static std::unique_ptr<ZUBGed> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TRecupZUBGed";
    static constexpr bool TraceALaCreation = false;
};
