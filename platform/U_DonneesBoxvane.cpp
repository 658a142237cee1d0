/*
 * Loads basket types and documents into lists that own them, from the portal's JSON or from
 * records drawn from the client library. A list walks its source and creates one object per entry,
 * and the object reads its own fields. In JSON an absent member leaves its field unchanged, while
 * one of the wrong kind raises for booleans and numbers but gives an empty text for strings.
 * Loading replaces the content of a document list but adds to a type list. TCacheListeDocument
 * then finds and changes documents of its list by identifier.
 */
#include "U_DonneesBoxvane.h"

#include "Exceptions.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <limits>

namespace {

QString NomGenre(const QJsonValue& Valeur)
{
    switch (Valeur.type()) {
    case QJsonValue::Null: return QStringLiteral("Null");
    case QJsonValue::Bool: return QStringLiteral("Boolean");
    case QJsonValue::Double: return QStringLiteral("Number");
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("Array");
    default: return QStringLiteral("Object");
    }
}

// Never returns, so LireBooleen and LireNombre go on to their conversion only with a value of the
// right kind.
[[noreturn]] void ConversionImpossible(const QJsonValue& Valeur, const QString& Cible)
{
    throw EConvertError(QStringLiteral("La conversion de %1 en %2 n'est pas supportée").arg(NomGenre(Valeur), Cible));
}

// Strict on purpose of the check: toBool alone would quietly turn null or the text "true" into
// false, where this raises EConvertError.
bool LireBooleen(const QJsonValue& Valeur)
{
    if (!Valeur.isBool()) ConversionImpossible(Valeur, QStringLiteral("Boolean"));
    return Valeur.toBool();
}

double LireNombre(const QJsonValue& Valeur)
{
    if (!Valeur.isDouble()) ConversionImpossible(Valeur, QStringLiteral("Number"));
    return Valeur.toDouble();
}

// Any JSON value as the portal's text: numbers without exponent or decimals when whole.
QString EnTexte(const QJsonValue& Valeur)
{
    if (Valeur.isString()) return Valeur.toString();
    // Seventeen significant digits are enough to tell doubles apart, and the format drops useless
    // zeros: 12.0 gives "12", which LireIdentifiant can then read as an integer.
    if (Valeur.isDouble()) return QString::number(Valeur.toDouble(), 'g', 17);
    if (Valeur.isBool()) return Valeur.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// Accepts an identifier sent as a number or as text, 42 or " 42 ". Null, a boolean, an object or a
// number with decimals such as 12.5 gives -1, the mark of an unreadable identifier.
qint64 LireIdentifiant(const QJsonValue& Valeur)
{
    bool ok = false;
    const qint64 id = EnTexte(Valeur).trimmed().toLongLong(&ok);
    return ok ? id : -1;
}

// Takes what follows the last dot: "a.tar.gz" gives "GZ", and a name without a dot gives an empty
// text.
QString ExtensionDe(const QString& Nom)
{
    const qsizetype point = Nom.lastIndexOf(u'.');
    return point < 0 ? QString() : Nom.mid(point + 1).toUpper();
}

// Separates two failures: text that is not JSON raises EConvertError, while valid JSON whose root
// is an object raises EInvalidCast.
QJsonArray LireTableau(const QString& Json)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(Json.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError)
        throw EConvertError(QStringLiteral("JSON illisible : %1").arg(erreur.errorString()));
    if (!doc.isArray()) throw EInvalidCast(QStringLiteral("Transtypage incorrect"));
    return doc.array();
}

} // namespace

void TTypeDocument::LoadFromJSon(const QJsonObject& Jo)
{
    if (Jo.contains(u"Defaut")) Defaut = LireBooleen(Jo.value(u"Defaut"));
    if (Jo.contains(u"Famille")) Famille = Jo.value(u"Famille").toString();
    if (Jo.contains(u"Id")) {
        const qint64 id = LireIdentifiant(Jo.value(u"Id"));
        // Checked on 64 bits before narrowing: 3000000000 would otherwise wrap to -1294967296,
        // whereas it becomes -1 like any unreadable identifier.
        const bool tient = id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max();
        IdId = tient ? static_cast<qint32>(id) : -1;
    }
    if (Jo.contains(u"Libelle")) Libelle = Jo.value(u"Libelle").toString();
}

void TTypeDocument::ChargerParRecordDLLCom(const TypeBoxvane& TypePaniere)
{
    IdId = TypePaniere.Id;
    Libelle = TypePaniere.Libelle;
}

int TListeTypeDocument::Add(std::unique_ptr<TTypeDocument> TypeDocument)
{
    FItems.push_back(std::move(TypeDocument));
    return Count() - 1;
}

// The text is parsed in full before the first addition, so unreadable JSON leaves the list as it
// was. An element that is not an object still adds an entry, loaded from an empty object.
void TListeTypeDocument::LoadFromJSon(const QString& Json)
{
    const QJsonArray tableau = LireTableau(Json);
    for (const QJsonValue& element : tableau) Add(std::make_unique<TTypeDocument>(element.toObject()));
}

void TListeTypeDocument::ChargerParRecordDLLCom(const QList<TypeBoxvane>& ListeTypeBoxvane)
{
    for (const TypeBoxvane& type : ListeTypeBoxvane) Add(std::make_unique<TTypeDocument>(type));
}

// Here the name loses its last extension: "a.tar.gz" gives the name "a.tar" and the extension
// "GZ". The two loading methods keep the name as received.
TDocument::TDocument(const QString& CheminDoc)
    : CheminFic(CheminDoc)
{
    const QFileInfo info(CheminDoc);
    FNom = info.completeBaseName();
    FExtension = info.suffix().toUpper();
}

void TDocument::LoadFromJSon(const QJsonObject& Jo)
{
    if (Jo.contains(u"Id")) FID = LireIdentifiant(Jo.value(u"Id"));
    if (Jo.contains(u"DateHeureDepot")) FDateDepot = Jo.value(u"DateHeureDepot").toString();
    if (Jo.contains(u"Nom")) {
        FNom = Jo.value(u"Nom").toString();
        FExtension = ExtensionDe(FNom);
    }
    if (Jo.contains(u"Commentaire")) FCommentaire = Jo.value(u"Commentaire").toString();
    // Any non-zero number means reserved. A null here raises EConvertError and does not count as
    // free.
    if (Jo.contains(u"IdAdresseReservation")) Reserve = LireNombre(Jo.value(u"IdAdresseReservation")) != 0;
    if (Jo.contains(u"PaniereType")) FTypeDocument.LoadFromJSon(Jo.value(u"PaniereType").toObject());
    if (Jo.contains(u"Arborescence")) {
        const QJsonObject arbo = Jo.value(u"Arborescence").toObject();
        if (arbo.contains(u"LibelleComplet")) FLibelleArbo = arbo.value(u"LibelleComplet").toString();
    }
    if (Jo.contains(u"Document")) {
        const QJsonObject document = Jo.value(u"Document").toObject();
        if (document.contains(u"Diffusable")) FDiffusable = LireBooleen(document.value(u"Diffusable"));
        // The stored document's own name wins; its extension stays the deposited file's.
        if (document.contains(u"Nom")) FNom = document.value(u"Nom").toString();
    }
}

void TDocument::ChargerParRecordDLLCom(const TypeInfoDocBoxvane& InfoDocBoxvane)
{
    bool ok = false;
    FID = InfoDocBoxvane.ID.trimmed().toLongLong(&ok);
    if (!ok) FID = -1;
    FStatutAvac = InfoDocBoxvane.StatutAvac;
    FNom = InfoDocBoxvane.NomFichier;
    // Cut to five characters, unlike when loading from JSON: "x.jpeg2000" gives "JPEG2".
    FExtension = ExtensionDe(FNom).left(5);
    Reserve = InfoDocBoxvane.Reserve;
    FTypeDocument.ChargerParRecordDLLCom(InfoDocBoxvane.TypeBoxvane);
}

int TListeDocument::Add(std::unique_ptr<TDocument> Document)
{
    FItems.push_back(std::move(Document));
    return Count() - 1;
}

void TListeDocument::LoadFromJSon(const QString& Json)
{
    // Comes before the parsing, so unreadable text raises and leaves an empty list, contrary to
    // the type list.
    Clear();
    const QJsonArray tableau = LireTableau(Json);
    for (const QJsonValue& element : tableau) Add(std::make_unique<TDocument>(element.toObject()));
    // The order is by character code and so case-sensitive: "Z.pdf" comes before "a.pdf".
    // Documents of the same name have no guaranteed order between them.
    std::sort(FItems.begin(), FItems.end(),
              [](const auto& a, const auto& b) { return a->Nom() < b->Nom(); });
    CalculerAuMoinsUnCommentaire();
}

// The order of the records is kept, with no sort by name.
void TListeDocument::ChargerParRecordDLLCom(const QList<TypeInfoDocBoxvane>& ListeInfoDocBoxvane)
{
    Clear();
    for (const TypeInfoDocBoxvane& info : ListeInfoDocBoxvane) Add(std::make_unique<TDocument>(info));
}

// Searches from the start and gives the first match. Documents with an unreadable identifier share
// -1, so looking for -1 finds the first of them.
int TListeDocument::IndexOfDocument(qint64 ID) const
{
    for (int i = 0; i < Count(); ++i)
        if (Item(i).ID() == ID) return i;
    return -1;
}

// Answers the position the document had, or -1 when it is unknown; the documents after it move
// down by one. The flag is computed again because the removed document may have been the only one
// to raise it.
int TListeDocument::SupprimerDocument(qint64 ID)
{
    const int position = IndexOfDocument(ID);
    if (position >= 0) {
        FItems.erase(FItems.begin() + position);
        CalculerAuMoinsUnCommentaire();
    }
    return position;
}

// A comment on a reserved document does not count: the flag needs one document that is both free
// and commented.
void TListeDocument::CalculerAuMoinsUnCommentaire()
{
    FAuMoinsUnCommentaire = std::any_of(FItems.begin(), FItems.end(), [](const auto& d) {
        return !d->Commentaire().isEmpty() && !d->Reserve;
    });
}

// The pointer is only lent: the list owns the document, and removing it or loading the list again
// makes the pointer invalid.
TDocument* TCacheListeDocument::Document(qint64 ID) const
{
    const int position = ListeDocument.IndexOfDocument(ID);
    return position < 0 ? nullptr : &ListeDocument.Item(position);
}

// Changes the document in memory only, without calling the platform. True means a real change;
// false covers both an unknown document and one already in the wanted state. Any status other than
// tsdReserve counts as not reserved.
bool TCacheListeDocument::ChangerStatutDocument(qint64 ID, TStatutDocument Statut)
{
    TDocument* document = Document(ID);
    const bool reserve = Statut == TStatutDocument::tsdReserve;
    if (!document || document->Reserve == reserve) return false;
    document->Reserve = reserve;
    return true;
}
