#pragma once
// The document basket's content as the basket windows hold it, whatever its source:
// document types, deposited documents and the cache kept between reloads. The portal
// sends the basket as JSON; LoadFromJSon reads it and lets malformed values fail.

#include "UqaBoxvane.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

class TTypeDocument {
public:
    TTypeDocument() = default;
    explicit TTypeDocument(const QJsonObject& Jo) { LoadFromJSon(Jo); }
    explicit TTypeDocument(const TypeBoxvane& TypePaniere) { ChargerParRecordDLLCom(TypePaniere); }
    void LoadFromJSon(const QJsonObject& Jo);
    // IdId and Libelle from the record; Famille and Defaut stay.
    void ChargerParRecordDLLCom(const TypeBoxvane& TypePaniere);

    bool Defaut = false;
    // -1 when the source identifier is not an integer that fits in 32 bits.
    qint32 IdId = 0;
    QString Libelle;
    QString Famille;
};

class TListeTypeDocument {
public:
    int Add(std::unique_ptr<TTypeDocument> TypeDocument);
    int Count() const { return static_cast<int>(FItems.size()); }
    TTypeDocument& Item(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    void Clear() { FItems.clear(); }
    // Appends one type per element of the JSON array, without emptying the list.
    void LoadFromJSon(const QString& Json);
    // Appends one type per record, without emptying the list.
    void ChargerParRecordDLLCom(const QList<TypeBoxvane>& ListeTypeBoxvane);

private:
    std::vector<std::unique_ptr<TTypeDocument>> FItems;
};

enum class TStatutDocument { tsdReserve = 0, tsdNonReserve = 1 };

class TDocument {
public:
    explicit TDocument(const QJsonObject& Jo) { LoadFromJSon(Jo); }
    // A document for a local file: its name without extension, the extension in upper case.
    explicit TDocument(const QString& CheminDoc);
    explicit TDocument(const TypeInfoDocBoxvane& InfoDocBoxvane) { ChargerParRecordDLLCom(InfoDocBoxvane); }
    void LoadFromJSon(const QJsonObject& Jo);
    // From the library's record: the extension keeps at most five letters; the date, comment,
    // folder label and diffusion stay as they were.
    void ChargerParRecordDLLCom(const TypeInfoDocBoxvane& InfoDocBoxvane);

    qint64 ID() const { return FID; }
    qint32 StatutAvac() const { return FStatutAvac; }
    QString DateDepot() const { return FDateDepot; }
    QString Commentaire() const { return FCommentaire; }
    QString Extension() const { return FExtension; }
    QString Nom() const { return FNom; }
    QString LibelleArbo() const { return FLibelleArbo; }
    const TTypeDocument& TypeDocument() const { return FTypeDocument; }
    bool Diffusable() const { return FDiffusable; }

    QString CheminFic;
    bool Reserve = false;

private:
    qint64 FID = 0;
    qint32 FStatutAvac = 0;
    QString FDateDepot;
    QString FCommentaire;
    QString FExtension;
    QString FNom;
    QString FLibelleArbo;
    TTypeDocument FTypeDocument;
    bool FDiffusable = false;
};

class TListeDocument {
public:
    int Add(std::unique_ptr<TDocument> Document);
    int Count() const { return static_cast<int>(FItems.size()); }
    TDocument& Item(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    void Clear() { FItems.clear(); }
    // Replaces the list by the JSON array's documents, sorted by name (code-unit order).
    void LoadFromJSon(const QString& Json);
    // Replaces the list by the records' documents, in their order; the comment flag is not recomputed.
    void ChargerParRecordDLLCom(const QList<TypeInfoDocBoxvane>& ListeInfoDocBoxvane);
    int IndexOfDocument(qint64 ID) const;
    // The position the document had, or -1.
    int SupprimerDocument(qint64 ID);
    // At least one unreserved document carries a comment; kept by LoadFromJSon and SupprimerDocument.
    bool AuMoinsUnCommentaire() const { return FAuMoinsUnCommentaire; }

private:
    void CalculerAuMoinsUnCommentaire();

    std::vector<std::unique_ptr<TDocument>> FItems;
    bool FAuMoinsUnCommentaire = false;
};

class TCacheListeDocument {
public:
    void Effacer() { ListeDocument.Clear(); }
    TDocument* Document(qint64 ID) const;
    // True only when the document exists and its reservation changed.
    bool ChangerStatutDocument(qint64 ID, TStatutDocument Statut);

    TListeDocument ListeDocument;
};
