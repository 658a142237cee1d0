/*
 * Gives access to the document basket through a library object owned by FProxy or, in
 * client-access mode, through the web portal. Creer chooses between them; library calls then go
 * through Proxy(), which raises EGestion when there is no object, while the transfer and the
 * extraction without a folder turn to the portal first. A session is connected, then given a
 * dossier, before its types and documents are read, as NombreDocumentDisponibleACVE shows. Text
 * identifiers and library records are converted here into plain records, from which the caller's
 * lists build their objects. Depending on the method, a failure shows as an exception, as a logged
 * false or marked record, or as a number of 0 or below.
 */
#include "U_BoxvaneUqa.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_BoxvanePortail.h"
#include "U_ZUBLog.h"

#include <stdexcept>

// Takes ownership of the library object. The two arguments are not checked against each other;
// Creer passes either no object with true or an object with false.
TBoxvaneUqa::TBoxvaneUqa(std::unique_ptr<ZUBBoxvane> Proxy, bool ModeAccesClient)
    : FProxy(std::move(Proxy)), FModeAccesClient(ModeAccesClient)
{
}

// A missing library gives no wrapper at all, while client-access mode gives a wrapper without a
// library object, so callers must test the pointer and not the mode.
std::unique_ptr<TBoxvaneUqa> TBoxvaneUqa::Creer()
{
    if (DataModuleBDDCommun().ModeAccesClient()) return std::make_unique<TBoxvaneUqa>(nullptr, true);
    std::unique_ptr<ZUBBoxvane> proxy = InstancierDialogueUqaClient<ZUBBoxvane>();
    return proxy ? std::make_unique<TBoxvaneUqa>(std::move(proxy), false) : nullptr;
}

// The single gate to the library object: callers get a reference that is never null and stays
// owned by FProxy. The method can be const because a const unique_ptr still gives access to a
// modifiable object.
ZUBBoxvane& TBoxvaneUqa::Proxy() const
{
    if (!FProxy) throw EGestion(QStringLiteral("La panière de la plateforme client n'est pas accessible en accès client."));
    return *FProxy;
}

TBoxvaneUqa::~TBoxvaneUqa()
{
    // Also covers a wrapper that has been moved from: its FProxy is then null, so the connections
    // are closed only by the object that took it over. The library object itself is freed after
    // this body, once both calls are done.
    if (!FProxy) return;
    FProxy->Deconnect();
    FProxy->SupprimerConnexionsEnAttente();
}

bool TBoxvaneUqa::ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                   const QString& NomBase)
{
    return Proxy().ConnectService(Utilisateur, MotDePasse, Adresse, NomBase);
}

void TBoxvaneUqa::ActiverLogs(const QString& CheminFichier)
{
    Proxy().DefinirFichierTrace(CheminFichier, true);
}

// Shared path of the three marking methods: read the record, let Modification change the local
// copy, save it. An exception from Modification therefore prevents the save. Proxy() is called
// inside the try, so client-access mode also gives false with a log entry; a false answered by the
// save itself is returned without one.
bool TBoxvaneUqa::ModifierInfoDocument(qint64 DocID, const std::function<void(ZUBInfoDocBoxvane&)>& Modification)
{
    try {
        ZUBInfoDocBoxvane info = Proxy().getInfoDocument(QString::number(DocID));
        Modification(info);
        return Proxy().sauvegardeDocument(info);
    } catch (const std::exception& e) {
        // The caller only learns that the document was not changed; the reason stays in the report.
        ZUBLog::Signaler(QStringLiteral("Document de panière %1 non modifié : %2")
                             .arg(QString::number(DocID), QString::fromUtf8(e.what())));
        return false;
    }
}

bool TBoxvaneUqa::IndiquerDecoupageDocument(qint64 DocID)
{
    // This field comes back as Decouper in the records that the reading methods fill.
    return ModifierInfoDocument(DocID, [](ZUBInfoDocBoxvane& Info) { Info.decoupe = 2; });
}

bool TBoxvaneUqa::AjouterCodeErreurAVAC(qint64 DocID, qint32 CodeErreur)
{
    return ModifierInfoDocument(DocID, [CodeErreur](ZUBInfoDocBoxvane& Info) { Info.codeErreurAvac = CodeErreur; });
}

// The value written to pdociAvac is the one read back as StatutAvac by RecupererDocuments and
// RecupererInfosDocument.
bool TBoxvaneUqa::ModifierStatutAVAC(qint64 DocID, qint32 Statut)
{
    return ModifierInfoDocument(DocID, [Statut](ZUBInfoDocBoxvane& Info) { Info.pdociAvac = Statut; });
}

bool TBoxvaneUqa::Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase)
{
    return Proxy().Connect(Utilisateur, MotDePasse, Adresse, NomBase);
}

// The SIRET is not a second attempt: when a code is given and the library refuses it, the answer
// is false.
bool TBoxvaneUqa::DefinirCodeDossier(const QString& CodeDossier, const QString& Siret)
{
    return CodeDossier.isEmpty() ? Proxy().SetCodeDossierFromSiret(Siret) : Proxy().SetCodeDossier(CodeDossier);
}

bool TBoxvaneUqa::SupprimerDocument(qint32 DocID)
{
    return Proxy().supprimeDocument(QString::number(DocID));
}

bool TBoxvaneUqa::ReserverDocument(qint64 DocID)
{
    return Proxy().reserveDocument(QString::number(DocID));
}

void TBoxvaneUqa::LibererDocument(qint64 DocID)
{
    Proxy().libereDocument(QString::number(DocID));
}

// Asks for the identifiers of the kind, then for each type in turn; a kind other than purchases or
// sales gets the full list. One unreadable identifier abandons the whole result, since the number
// is what RecupererDocuments later uses to find the type again.
QList<TypeBoxvane> TBoxvaneUqa::Types(TypeFacture TFact)
{
    ZUBBoxvane& proxy = Proxy();
    const QStringList ids = TFact == TypeFacture::tfAchat   ? proxy.getIDTypesFacturesAchats()
                            : TFact == TypeFacture::tfVente ? proxy.getIDTypesFacturesVentes()
                                                            : proxy.getIDTypes();
    QList<TypeBoxvane> types;
    for (const QString& id : ids) {
        const ZUBTypeBoxvane type = proxy.getType(id);
        bool ok = false;
        const int valeur = type.id.trimmed().toInt(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(type.id));
        types.append({valeur, type.Libelle});
    }
    return types;
}

// Keeps the first type of each kind as its default. A kind without types leaves the earlier value
// in place, initially 0 with "Tous". If reading the purchases raises, the sales type has already
// been replaced.
void TBoxvaneUqa::RenseignerType()
{
    const QList<TypeBoxvane> ventes = Types(TypeFacture::tfVente);
    if (!ventes.isEmpty()) FFactureVente = ventes.first();
    const QList<TypeBoxvane> achats = Types(TypeFacture::tfAchat);
    if (!achats.isEmpty()) FFactureAchat = achats.first();
}

void TBoxvaneUqa::RecupererDocuments(qint32 IdId, bool DocumentReserve, TListeDocument& ListeDocument)
{
    ZUBLog::Ecrire(QStringLiteral("GetDocuments: %1").arg(IdId));
    // Emptied before the first library call, so a failure leaves the caller with an empty list and
    // not with the documents of an earlier type.
    ListeDocument.Clear();
    ZUBBoxvane& proxy = Proxy();
    ZUBFiltreDocBoxvane filtre;
    // The filter needs the library's own type object, so the number is looked up among its
    // identifiers. They are compared as text after trimming: " 12 " matches 12, but "012" does
    // not.
    for (const QString& id : proxy.getIDTypes()) {
        if (id.trimmed() == QString::number(IdId)) {
            filtre.typeNET = proxy.getType(id);
            break;
        }
    }
    filtre.reserve = DocumentReserve;
    QList<TypeInfoDocBoxvane> infos;
    for (const QString& id : proxy.getIDInfoDocuments(filtre)) {
        const ZUBInfoDocBoxvane doc = proxy.getInfoDocument(id);
        TypeInfoDocBoxvane info;
        info.ID = doc.id;
        bool ok = false;
        info.NumID = doc.id.trimmed().toInt(&ok);
        // NumID holds 32 bits only. An identifier such as "3000000000" gives -1 here but stays
        // whole in ID, from which TDocument reads it on 64 bits.
        if (!ok) info.NumID = -1;
        info.NomFichier = doc.nomFichier;
        // Unlike in Types, a type identifier that is not a number raises nothing here and gives 0.
        info.TypeBoxvane = {doc.typeNET.id.trimmed().toInt(), doc.typeNET.Libelle};
        info.Reserve = doc.reserve;
        info.PrisEnCompte = doc.prisEnCompte;
        info.Commentaire = doc.commentaire;
        info.Decouper = doc.decoupe;
        info.StatutAvac = doc.pdociAvac;
        infos.append(info);
    }
    // Handed over in one go after the loop, so an exception on one document never leaves a partly
    // filled list.
    ListeDocument.ChargerParRecordDLLCom(infos);
}

void TBoxvaneUqa::RecupererTypesDocuments(TListeTypeDocument& Liste, TypeFacture TFact)
{
    // Needed because the loading call of a type list appends, whereas that of a document list
    // clears first.
    Liste.Clear();
    Liste.ChargerParRecordDLLCom(Types(TFact));
}

// Reads one document with more detail than RecupererDocuments, which leaves FacturX and EtatOCR at
// their defaults. The type gets its number here but not its label.
TypeInfoDocBoxvane TBoxvaneUqa::RecupererInfosDocument(qint64 DocID)
{
    TypeInfoDocBoxvane info;
    info.NumID = static_cast<qint32>(DocID);
    try {
        const ZUBInfoDocBoxvane doc = Proxy().getInfoDocument(QString::number(DocID));
        info.ID = doc.id;
        info.NomFichier = doc.nomFichier;
        info.Reserve = doc.reserve;
        info.TypeBoxvane.Id = doc.typeNET.id.trimmed().toInt();
        info.PrisEnCompte = doc.prisEnCompte;
        info.Decouper = doc.decoupe;
        info.Commentaire = doc.commentaire;
        info.FacturX = doc.facturX;
        info.StatutAvac = doc.pdociAvac;
        info.EtatOCR = doc.OcrEtat;
    } catch (const std::exception& e) {
        // The callers read an unknown document from the record's marks, not from an exception.
        ZUBLog::Signaler(QStringLiteral("Informations du document de panière %1 illisibles : %2")
                             .arg(QString::number(DocID), QString::fromUtf8(e.what())));
        // The reset also wipes NumID, which is why it is set again: the caller can still tell
        // which document could not be read.
        info = {};
        info.NumID = static_cast<qint32>(DocID);
        info.TypeBoxvane.Id = -1;
        info.FacturX = true;
    }
    return info;
}

namespace {

// A document date must lie after the zero date (30/12/1899 00:00), which stands for "no date".
bool DateApresZero(const QDateTime& DateDoc)
{
    const QDate zero(1899, 12, 30);
    return DateDoc.isValid() && (DateDoc.date() > zero || (DateDoc.date() == zero && DateDoc.time() > QTime(0, 0)));
}

} // namespace

// The arguments are checked before the mode, so both ways refuse the same values. The portal
// receives date and time in milliseconds, the library only the day: 5 March 2024 at 14:30 becomes
// "20240305".
qint32 TBoxvaneUqa::TransfertDocumentEnGed(qint32 DocID, qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom)
{
    if (DocID < 0 || ArbogedID < 0 || !DateApresZero(DateDoc)) return -1;
    if (FModeAccesClient) return TransfertDocumentEnGedPortail(DocID, ArbogedID, DateDoc, Nom);
    if (!FProxy) return -1;
    return LireReponseTransfert(
        FProxy->transfertDocumentEnGed(QString::number(DocID), ArbogedID, DateDoc.toString(QStringLiteral("yyyyMMdd")), Nom));
}

QString TBoxvaneUqa::ExtraireDocument(qint32 DocID)
{
    if (FModeAccesClient) return ExtraireDocumentPortail(DocID);
    const QString chemin = Proxy().getDocument(QString::number(DocID));
    // FProxy can be used directly from here on, since Proxy() has already raised if it was null.
    if (chemin.isEmpty())
        ZUBLog::Ecrire(QStringLiteral("Erreur de récupération du fichier Boxvane n°%1 : %2")
                           .arg(QString::number(DocID), FProxy->GetMessageErreurComplet()));
    return chemin;
}

// There is no portal way for this form: without a library object, as in client-access mode, it
// answers -1. In the library call the folder comes before the date.
qint32 TBoxvaneUqa::TransfertDocumentEnGed(qint32 DocID, qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom,
                                           const QString& CheminDocument)
{
    if (DocID < 0 || ArbogedID < 0 || !DateApresZero(DateDoc) || !FProxy) return -1;
    return LireReponseTransfert(FProxy->transfertDocumentEnGed(QString::number(DocID), ArbogedID, CheminDocument,
                                                               DateDoc.toString(QStringLiteral("yyyyMMdd")), Nom));
}

// In client-access mode this form raises EGestion, while the one without a folder downloads from
// the portal.
QString TBoxvaneUqa::ExtraireDocument(qint32 DocID, const QString& CheminDocument)
{
    const QString chemin = Proxy().getDocument(QString::number(DocID), CheminDocument);
    if (chemin.isEmpty())
        ZUBLog::Ecrire(QStringLiteral("Erreur de récupération du fichier Boxvane n°%1 : %2")
                           .arg(QString::number(DocID), FProxy->GetMessageErreurComplet()));
    return chemin;
}

// The type is found by the variant's text, so the number 5 and the text "5" lead to the same
// lookup. Exceptions reach the caller, unlike in DeposerDocumentDecoupe.
bool TBoxvaneUqa::DeposerDocument(const QString& NomFichier, const QVariant& TypeDepot)
{
    return Proxy().stockDocument(NomFichier, Proxy().getType(TypeDepot.toString()));
}

bool TBoxvaneUqa::DeposerDocumentDecoupe(const QString& Nom, const QVariant& TypeDepot, const QString& Directory)
{
    try {
        // The library takes a list of names, hence the list of one. The type lookup is inside the
        // try as well, so its failure also becomes false.
        return Proxy().StockDocumentDecoupeOK({Nom}, Proxy().getType(TypeDepot.toString()), Directory);
    } catch (const std::exception& e) {
        // The caller only learns that nothing was deposited; the reason stays in the report.
        ZUBLog::Signaler(QStringLiteral("Dépôt découpé de \"%1\" dans la panière impossible : %2").arg(Nom, QString::fromUtf8(e.what())));
        return false;
    }
}

QString TBoxvaneUqa::RecupererOCRDocument(qint64 DocID)
{
    return Proxy().getOCRDocument(QString::number(DocID));
}

QString TBoxvaneUqa::RecupererOCRDocument(qint64 DocID, const QString& CheminDocument)
{
    return Proxy().getOCRDocument(QString::number(DocID), CheminDocument);
}

// Adds up the documents type by type: two purchase types holding 2 and 3 documents and one sales
// type holding 4 give 9. Only a refused connection or dossier gives 0; an exception during the
// reading passes to the caller.
int TBoxvaneUqa::NombreDocumentDisponibleACVE(const QString& AdrCodeEnCours, const QString& Utilisateur,
                                              const QString& MotDePasse, const QString& Adresse, const QString& NomBase)
{
    // The order matters: the dossier is selected on the open connection, and is not tried when the
    // connection is refused.
    if (!Connecter(Utilisateur, MotDePasse, Adresse, NomBase) || !DefinirCodeDossier(AdrCodeEnCours, QString())) return 0;
    int total = 0;
    TListeTypeDocument types;
    for (const TypeFacture sorte : {TypeFacture::tfAchat, TypeFacture::tfVente}) {
        RecupererTypesDocuments(types, sorte);
        TListeDocument documents;
        for (int i = 0; i < types.Count(); ++i) {
            // Both lists are reused from one turn to the next, which works because each loading
            // method empties its list first; otherwise earlier documents would be counted again.
            RecupererDocuments(types.Item(i).IdId, false, documents);
            total += documents.Count();
        }
    }
    return total;
}
