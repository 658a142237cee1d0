#pragma once
// The platform's document basket as its library exposes it: document types, the documents a
// client deposited, and the calls that reserve, free, delete, download or transfer them into the
// document store. Identifiers travel as decimal texts. A member that fails answers false or an
// empty text, its reason in GetMessageErreur/GetMessageErreurComplet; reading an unknown
// document raises std::runtime_error.

#include "UqaClient.h"

#include <QString>
#include <QStringList>

#include <optional>

// A basket type as the library answers it.
struct ZUBTypeBoxvane {
    QString id;
    QString Libelle;
};

// What selects documents: a type (all types when absent) and reserved or free ones.
struct ZUBFiltreDocBoxvane {
    std::optional<ZUBTypeBoxvane> typeNET;
    bool reserve = false;
};

// A deposited document's information as the library answers it.
struct ZUBInfoDocBoxvane {
    QString id;
    QString nomFichier;
    ZUBTypeBoxvane typeNET;
    bool reserve = false;
    bool prisEnCompte = false;
    QString commentaire;
    int decoupe = 0;
    int pdociAvac = 0;
    int codeErreurAvac = 0;
    bool facturX = false;
    int OcrEtat = 0;
};

// The program's records of a basket type and of a document's information.
struct TypeBoxvane {
    int Id = 0;
    QString Libelle;
};
struct TypeInfoDocBoxvane {
    QString ID;
    qint32 NumID = 0;
    QString NomFichier;
    ::TypeBoxvane TypeBoxvane;
    bool Reserve = false;
    bool PrisEnCompte = false;
    QString Commentaire;
    int Decouper = 0;
    int StatutAvac = 0;
    bool FacturX = false;
    int EtatOCR = 0;
};

class ZUBBoxvane : public TDialogueUqaClient {
public:
    virtual bool Connect(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                         const QString& NomBase) = 0;
    // The connection with the platform's system account.
    virtual bool ConnectService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                const QString& NomBase) = 0;
    // Closes the connection and the ones the library still keeps for it.
    virtual void Deconnect() = 0;
    virtual void SupprimerConnexionsEnAttente() = 0;
    virtual bool SetCodeDossier(const QString& CodeDossier) = 0;
    // Records a document's information as changed by the program.
    virtual bool sauvegardeDocument(const ZUBInfoDocBoxvane& Info) = 0;
    virtual bool SetCodeDossierFromSiret(const QString& Siret) = 0;
    virtual QStringList getIDTypes() = 0;
    virtual QStringList getIDTypesFacturesAchats() = 0;
    virtual QStringList getIDTypesFacturesVentes() = 0;
    virtual ZUBTypeBoxvane getType(const QString& Id) = 0;
    virtual QStringList getIDInfoDocuments(const ZUBFiltreDocBoxvane& Filtre) = 0;
    virtual ZUBInfoDocBoxvane getInfoDocument(const QString& Id) = 0;
    virtual bool supprimeDocument(const QString& Id) = 0;
    virtual bool reserveDocument(const QString& Id) = 0;
    virtual void libereDocument(const QString& Id) = 0;
    // The platform's answer: the store's identifier as text, or an error text.
    virtual QString transfertDocumentEnGed(const QString& Id, int ArbogedID, const QString& DateDoc,
                                           const QString& Nom) = 0;
    // The local path of the document's file; empty on failure.
    virtual QString getDocument(const QString& Id) = 0;
    // ---- Deposits, the forms taking the folder the file is written to or taken from, OCR.
    // Deposits a file under a basket type.
    virtual bool stockDocument(const QString& NomFichier, const ZUBTypeBoxvane& Type) = 0;
    // Deposits the pages of a cut-up document, files of Directory.
    virtual bool StockDocumentDecoupeOK(const QStringList& Fichiers, const ZUBTypeBoxvane& Type, const QString& Directory) = 0;
    virtual QString getDocument(const QString& Id, const QString& DirectoryDocument) = 0;
    virtual QString transfertDocumentEnGed(const QString& Id, int ArbogedID, const QString& Directory, const QString& DateDoc,
                                           const QString& Nom) = 0;
    // The text the platform read from the document.
    virtual QString getOCRDocument(const QString& Id) = 0;
    virtual QString getOCRDocument(const QString& Id, const QString& DirectoryDocument) = 0;
    static std::unique_ptr<ZUBBoxvane> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TBoxvaneUqa";
    static constexpr bool TraceALaCreation = false;
};
