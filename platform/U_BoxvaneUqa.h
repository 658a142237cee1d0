#pragma once
// The document basket of a dossier on the platform: its types, its documents, their
// reservation, download and transfer into the document store. In client-access mode the
// wrapper has no library object: the transfer and the download go to the portal instead, and
// every other operation fails.

#include "U_DonneesBoxvane.h"
#include "U_UtilsGestionGeneral.h"
#include "UqaBoxvane.h"

#include <QDateTime>
#include <QVariant>

#include <functional>
#include <memory>

class TBoxvaneUqa {
public:
    // Proxy is nullptr in client-access mode.
    TBoxvaneUqa(std::unique_ptr<ZUBBoxvane> Proxy, bool ModeAccesClient);
    // The wrapper of this process's mode; nullptr when the library cannot be reached.
    static std::unique_ptr<TBoxvaneUqa> Creer();

    QString MessageErreur() const { return FProxy ? FProxy->GetMessageErreur() : QString(); }
    QString MessageErreurComplet() const { return FProxy ? FProxy->GetMessageErreurComplet() : QString(); }

    // Closes the library's connections before freeing it.
    ~TBoxvaneUqa();
    TBoxvaneUqa(TBoxvaneUqa&&) = default;

    bool Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase);
    // The connection with the platform's system account.
    bool ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase);
    // A new trace file of the library's calls.
    void ActiverLogs(const QString& CheminFichier);
    // Marks a document as split, gives it an error code or a status of the automatic entry
    // service; false on any failure (the document's information is read then saved back).
    bool IndiquerDecoupageDocument(qint64 DocID);
    bool AjouterCodeErreurAVAC(qint64 DocID, qint32 CodeErreur);
    bool ModifierStatutAVAC(qint64 DocID, qint32 Statut);
    // By the dossier's code when there is one, else by its SIRET.
    bool DefinirCodeDossier(const QString& CodeDossier, const QString& Siret);
    bool SupprimerDocument(qint32 DocID);
    bool ReserverDocument(qint64 DocID);
    void LibererDocument(qint64 DocID);
    // The platform's types of a kind; a type identifier that is not an integer raises EConvertError.
    QList<TypeBoxvane> Types(TypeFacture TFact);
    void RenseignerType();
    TypeBoxvane BoxvaneFactureAchat() const { return FFactureAchat; }
    TypeBoxvane BoxvaneFactureVente() const { return FFactureVente; }
    // The free (or reserved) documents of the type IdId, in the platform's order.
    void RecupererDocuments(qint32 IdId, bool DocumentReserve, TListeDocument& ListeDocument);
    void RecupererTypesDocuments(TListeTypeDocument& Liste, TypeFacture TFact = TypeFacture::tfTous);
    // A document's information; on any failure a record marked by a type -1 and FacturX true.
    TypeInfoDocBoxvane RecupererInfosDocument(qint64 DocID);
    // The store's identifier, 0 or below when the transfer failed; -1 without any call when an
    // argument is out of range.
    qint32 TransfertDocumentEnGed(qint32 DocID, qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom);
    // The same into the folder CheminDocument the document is taken from.
    qint32 TransfertDocumentEnGed(qint32 DocID, qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom,
                                  const QString& CheminDocument);
    // The document's local file; empty (and traced) when the platform gives none.
    QString ExtraireDocument(qint32 DocID);
    // The same, the file written into the folder CheminDocument.
    QString ExtraireDocument(qint32 DocID, const QString& CheminDocument);
    // Deposits a file under the basket type TypeDepot (its identifier, a number or a text).
    bool DeposerDocument(const QString& NomFichier, const QVariant& TypeDepot);
    // Deposits the pages of a cut-up document, the file Nom of the folder Directory; any failure
    // (an unknown type included) answers false.
    bool DeposerDocumentDecoupe(const QString& Nom, const QVariant& TypeDepot, const QString& Directory);
    // The text the platform read from the document (with the folder its file is in, when given).
    QString RecupererOCRDocument(qint64 DocID);
    QString RecupererOCRDocument(qint64 DocID, const QString& CheminDocument);
    // The unreserved purchase and sales documents of a dossier; 0 when it cannot be selected.
    int NombreDocumentDisponibleACVE(const QString& AdrCodeEnCours, const QString& Utilisateur,
                                     const QString& MotDePasse, const QString& Adresse, const QString& NomBase);

private:
    ZUBBoxvane& Proxy() const;
    bool ModifierInfoDocument(qint64 DocID, const std::function<void(ZUBInfoDocBoxvane&)>& Modification);

    std::unique_ptr<ZUBBoxvane> FProxy;
    bool FModeAccesClient;
    TypeBoxvane FFactureAchat{0, QStringLiteral("Tous")};
    TypeBoxvane FFactureVente{0, QStringLiteral("Tous")};
};
