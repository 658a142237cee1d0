// The document basket of the scriptable stand-in: types and documents from the scenario
// ("boxvane": { "types": [ { "id", "libelle", "famille": "achat" | "vente" } ],
// "documents": [ { "id", "nomFichier", "type", "reserve", "commentaire", "fichier", "ocr" } ],
// "dossiers": [ "code" ] }); every call is journaled. A deposited file must exist; it becomes a
// free document whose download copies that file.
#include "UqaBoxvane.h"
#include "UqaClientFactice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <stdexcept>

namespace {

// Plays the document basket on top of the shared platform, whose Boxvane part holds the types, the
// documents and two tables by document id, one for file paths and one for OCR texts.
// LireBoxvaneFactice fills them from the scenario, and the members below read and change them
// directly, so two objects on the same platform see the same basket. Members that can be refused
// start with Reussir, which journals the call, takes up a scripted failure and resets FErreur; the
// others journal only. Members that need an existing document get it from Chercher, which throws
// on an unknown id.
class TBoxvaneFactice : public ZUBBoxvane {
public:
    explicit TBoxvaneFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}
    // The end of the object is journaled as "ZUBBoxvane.Free", so a test can see that the program
    // let the basket go. The platform is still there to receive the line, as FPlateforme shares
    // its ownership.
    ~TBoxvaneFactice() override { Journaliser(QStringLiteral("Free")); }

    bool Connect(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase) override
    {
        // The password stays out of the journal line. A scripted failure is answered before the
        // password is looked at, so its texts win over those of a refused login.
        if (!Reussir(QStringLiteral("Connect"), QStringLiteral("Connect(%1, %2, %3)").arg(Utilisateur, Adresse, NomBase)))
            return false;
        return MotDePasseAccepte(Utilisateur, MotDePasse);
    }
    bool SetCodeDossier(const QString& CodeDossier) override
    {
        if (!Reussir(QStringLiteral("SetCodeDossier"), QStringLiteral("SetCodeDossier(%1)").arg(CodeDossier))) return false;
        // Only a code found in the scenario's "dossiers" is accepted; the refusal below writes its
        // texts after Reussir has emptied FErreur.
        if (FPlateforme->Boxvane.Dossiers.contains(CodeDossier)) return true;
        FErreur = {QStringLiteral("Dossier inconnu"), QStringLiteral("Le dossier \"%1\" n'a pas de panière.").arg(CodeDossier)};
        return false;
    }
    bool SetCodeDossierFromSiret(const QString& Siret) override
    {
        // The number is journaled but not looked up: any value is accepted unless the scenario
        // scripts a failure.
        return Reussir(QStringLiteral("SetCodeDossierFromSiret"), QStringLiteral("SetCodeDossierFromSiret(%1)").arg(Siret));
    }
    // An empty family means no filter, so this one gives the types of both families and those
    // without one.
    QStringList getIDTypes() override { return Identifiants(QStringLiteral("getIDTypes"), QString()); }
    QStringList getIDTypesFacturesAchats() override { return Identifiants(QStringLiteral("getIDTypesFacturesAchats"), QStringLiteral("achat")); }
    QStringList getIDTypesFacturesVentes() override { return Identifiants(QStringLiteral("getIDTypesFacturesVentes"), QStringLiteral("vente")); }
    ZUBTypeBoxvane getType(const QString& Id) override
    {
        // No scripted failure is looked up here: the one way to fail is an id that no type
        // carries, and that throws.
        Journaliser(QStringLiteral("getType(%1)").arg(Id));
        for (const TTypeBoxvaneFactice& t : FPlateforme->Boxvane.Types)
            if (t.Type.id == Id) return t.Type;
        throw std::runtime_error("Type de panière inconnu");
    }
    QStringList getIDInfoDocuments(const ZUBFiltreDocBoxvane& Filtre) override
    {
        // A filter without a type is written as a star: no type and reserve false give
        // "getIDInfoDocuments(*, false)".
        Journaliser(QStringLiteral("getIDInfoDocuments(%1, %2)")
                        .arg(Filtre.typeNET ? Filtre.typeNET->id : QStringLiteral("*"), Filtre.reserve ? QStringLiteral("true") : QStringLiteral("false")));
        QStringList ids;
        // The reserve flag is compared, not merely tested: false gives the free documents alone,
        // true the reserved ones alone, and no filter gives both at once. A filter without a type
        // accepts every type.
        for (const ZUBInfoDocBoxvane& d : FPlateforme->Boxvane.Documents)
            if ((!Filtre.typeNET || d.typeNET.id == Filtre.typeNET->id) && d.reserve == Filtre.reserve) ids << d.id;
        return ids;
    }
    ZUBInfoDocBoxvane getInfoDocument(const QString& Id) override
    {
        Journaliser(QStringLiteral("getInfoDocument(%1)").arg(Id));
        const ZUBInfoDocBoxvane* document = Chercher(Id);
        if (!document) throw std::runtime_error(QStringLiteral("Document %1 inconnu de la panière").arg(Id).toStdString());
        // The caller gets a copy; its changes reach the basket through sauvegardeDocument.
        return *document;
    }
    bool ConnectService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase) override
    {
        if (!Reussir(QStringLiteral("ConnectService"), QStringLiteral("ConnectService(%1, %2, %3)").arg(Utilisateur, Adresse, NomBase)))
            return false;
        return MotDePasseAccepte(Utilisateur, MotDePasse);
    }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }
    void Deconnect() override { Journaliser(QStringLiteral("Deconnect")); }
    void SupprimerConnexionsEnAttente() override { Journaliser(QStringLiteral("SupprimerConnexionsEnAttente")); }
    bool sauvegardeDocument(const ZUBInfoDocBoxvane& Info) override
    {
        // Only the id and three numbers are journaled, but the whole document is replaced, its
        // reserve flag included: saving a copy read before a reservation puts the old flag back.
        if (!Reussir(QStringLiteral("sauvegardeDocument"), QStringLiteral("sauvegardeDocument(%1, decoupe=%2, pdociAvac=%3, codeErreurAvac=%4)")
                                                                 .arg(Info.id, QString::number(Info.decoupe),
                                                                      QString::number(Info.pdociAvac),
                                                                      QString::number(Info.codeErreurAvac))))
            return false;
        *Chercher(Info.id) = Info;
        return true;
    }
    bool supprimeDocument(const QString& Id) override
    {
        if (!Reussir(QStringLiteral("supprimeDocument"), QStringLiteral("supprimeDocument(%1)").arg(Id))) return false;
        // Removing an id that is not in the basket changes nothing and still succeeds.
        FPlateforme->Boxvane.Documents.removeIf([&](const ZUBInfoDocBoxvane& d) { return d.id == Id; });
        return true;
    }
    bool reserveDocument(const QString& Id) override
    {
        if (!Reussir(QStringLiteral("reserveDocument"), QStringLiteral("reserveDocument(%1)").arg(Id))) return false;
        // A document that is already reserved is reserved again without complaint; an unknown id
        // throws from Chercher.
        Chercher(Id)->reserve = true;
        return true;
    }
    void libereDocument(const QString& Id) override
    {
        // A scripted failure has no hold on this member, which has no answer to give it by; an
        // unknown id still throws.
        Journaliser(QStringLiteral("libereDocument(%1)").arg(Id));
        Chercher(Id)->reserve = false;
    }
    // Both outcomes come back as text: the next number of the Ged counter on success, the short
    // error text on failure. The id is not checked and the document stays in the basket.
    QString transfertDocumentEnGed(const QString& Id, int ArbogedID, const QString& DateDoc, const QString& Nom) override
    {
        if (!Reussir(QStringLiteral("transfertDocumentEnGed"),
                     QStringLiteral("transfertDocumentEnGed(%1, %2, %3, %4)")
                         .arg(Id, QString::number(ArbogedID), DateDoc, Nom)))
            return FErreur.Court;
        // The counter goes up before it is read: from 41 the answer is "42". Both overloads draw
        // on it, so their numbers follow one another.
        return QString::number(++FPlateforme->Ged.Numero);
    }
    QString getDocument(const QString& Id) override
    {
        if (!Reussir(QStringLiteral("getDocument"), QStringLiteral("getDocument(%1)").arg(Id))) return QString();
        // Gives the path as stored, with no copy made. A document without a file gives an empty
        // text too, but then FErreur stays empty, unlike after a scripted failure.
        return FPlateforme->Boxvane.Fichiers.value(Id);
    }
    bool stockDocument(const QString& NomFichier, const ZUBTypeBoxvane& Type) override
    {
        // Deposer runs only when no failure is scripted, so a refused call adds nothing to the
        // basket. The 0 is the document's decoupe, where StockDocumentDecoupeOK gives 1.
        return Reussir(QStringLiteral("stockDocument"), QStringLiteral("stockDocument(%1, %2)").arg(NomFichier, Type.id))
               && Deposer(NomFichier, Type, 0);
    }
    bool StockDocumentDecoupeOK(const QStringList& Fichiers, const ZUBTypeBoxvane& Type, const QString& Directory) override
    {
        if (!Reussir(QStringLiteral("StockDocumentDecoupeOK"),
                     QStringLiteral("StockDocumentDecoupeOK([%1], %2, %3)").arg(Fichiers.join(u';'), Type.id, Directory)))
            return false;
        // Stops at the first missing file and keeps what came before: with a.pdf, b.pdf and c.pdf
        // where b.pdf is missing, a.pdf stays in the basket and c.pdf is not tried. An empty list
        // succeeds.
        for (const QString& fichier : Fichiers)
            if (!Deposer(QDir(Directory).filePath(fichier), Type, 1)) return false;
        return true;
    }
    QString getDocument(const QString& Id, const QString& DirectoryDocument) override
    {
        if (!Reussir(QStringLiteral("getDocument"), QStringLiteral("getDocument(%1, %2)").arg(Id, DirectoryDocument))) return QString();
        const QString source = FPlateforme->Boxvane.Fichiers.value(Id);
        // The copy keeps the bare name of its source: "/data/f1.pdf" asked for in "/tmp/out"
        // becomes "/tmp/out/f1.pdf".
        const QString cible = QDir(DirectoryDocument).filePath(QFileInfo(source).fileName());
        // QFile::copy does not overwrite, so without this a second download to the same directory
        // would fail.
        QFile::remove(cible);
        // A document without a file is refused here, and so is a copy that fails, for instance
        // because the directory does not exist.
        if (source.isEmpty() || !QFile::copy(source, cible)) {
            FErreur = {QStringLiteral("Fichier indisponible"),
                       QStringLiteral("Le fichier du document %1 ne peut être écrit dans \"%2\".").arg(Id, DirectoryDocument)};
            return QString();
        }
        return cible;
    }
    QString transfertDocumentEnGed(const QString& Id, int ArbogedID, const QString& Directory, const QString& DateDoc,
                                   const QString& Nom) override
    {
        if (!Reussir(QStringLiteral("transfertDocumentEnGed"),
                     QStringLiteral("transfertDocumentEnGed(%1, %2, %3, %4, %5)")
                         .arg(Id, QString::number(ArbogedID), Directory, DateDoc, Nom)))
            return FErreur.Court;
        // Directory appears in the journal line only; no file is read from it or written to it.
        return QString::number(++FPlateforme->Ged.Numero);
    }
    QString getOCRDocument(const QString& Id) override { return Ocr(Id, QStringLiteral("getOCRDocument(%1)").arg(Id)); }
    QString getOCRDocument(const QString& Id, const QString& DirectoryDocument) override
    {
        // The directory is journaled but not used: the text comes from the scenario, not from a
        // file.
        return Ocr(Id, QStringLiteral("getOCRDocument(%1, %2)").arg(Id, DirectoryDocument));
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }

private:
    // A deposited file becomes a free document of the basket; a file that cannot be read is refused.
    bool Deposer(const QString& Fichier, const ZUBTypeBoxvane& Type, int Decoupe)
    {
        // Existence is all that is tested. The path is kept rather than the content, so the file
        // must still be there when the document is downloaded.
        if (!QFileInfo(Fichier).isFile()) {
            FErreur = {QStringLiteral("Fichier introuvable"), QStringLiteral("Le fichier \"%1\" est introuvable.").arg(Fichier)};
            return false;
        }
        ZUBInfoDocBoxvane info;
        info.id = QString::number(FPlateforme->Boxvane.Documents.size() + 1000);
        info.nomFichier = QFileInfo(Fichier).fileName();
        info.typeNET = Type;
        info.decoupe = Decoupe;
        FPlateforme->Boxvane.Documents.append(info);
        FPlateforme->Boxvane.Fichiers.insert(info.id, Fichier);
        return true;
    }
    QString Ocr(const QString& Id, const QString& Appel)
    {
        // Both overloads share the member name, so one scripted failure hits them both; a document
        // without OCR text gives an empty one.
        return Reussir(QStringLiteral("getOCRDocument"), Appel) ? FPlateforme->Boxvane.Ocr.value(Id) : QString();
    }
    void Journaliser(const QString& Appel) { FPlateforme->Journal << QStringLiteral("ZUBBoxvane.") + Appel; }
    // A scenario that lists the platform's collaborators checks the password as the platform
    // does; one without collaborators takes any.
    bool MotDePasseAccepte(const QString& Utilisateur, const QString& MotDePasse)
    {
        // With no collaborator listed there is nothing to compare with, so any user and password
        // pass.
        if (FPlateforme->Collaborateurs.isEmpty()) return true;
        // The code is compared without regard to case, the password exactly: "ab" logs in as "AB",
        // but not with a password in another case.
        for (const TCollaborateurFactice& c : FPlateforme->Collaborateurs)
            if (c.Collaborateur.Code.compare(Utilisateur, Qt::CaseInsensitive) == 0 && c.MotDePasse == MotDePasse) return true;
        FErreur = {QStringLiteral("Connexion refusée"), QStringLiteral("Connexion refusée pour le collaborateur \"%1\".").arg(Utilisateur)};
        return false;
    }
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        Journaliser(Appel);
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        // A success empties the error as well, so the getters tell of the latest call made through
        // here.
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }
    QStringList Identifiants(const QString& Membre, const QString& Famille)
    {
        Journaliser(Membre);
        QStringList ids;
        for (const TTypeBoxvaneFactice& t : FPlateforme->Boxvane.Types)
            if (Famille.isEmpty() || t.Famille == Famille) ids << t.Type.id;
        return ids;
    }
    // Gives a pointer into the platform's list, good until a document is added or removed. It
    // never gives null, which lets callers write through it at once.
    ZUBInfoDocBoxvane* Chercher(const QString& Id)
    {
        for (ZUBInfoDocBoxvane& d : FPlateforme->Boxvane.Documents)
            if (d.id == Id) return &d;
        throw std::runtime_error("Document de panière inconnu");
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<ZUBBoxvane> CreerBoxvaneFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TBoxvaneFactice>(std::move(Plateforme));
}

void LireBoxvaneFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    // Without a "boxvane" entry this is an empty object, and the loops below add nothing.
    const QJsonObject boxvane = Racine.value(u"boxvane").toObject();
    // The types come first, because each document looks up its label among them.
    for (const QJsonValue& v : boxvane.value(u"types").toArray()) {
        const QJsonObject t = v.toObject();
        Plateforme.Boxvane.Types.append({{t.value(u"id").toString(), t.value(u"libelle").toString()}, t.value(u"famille").toString()});
    }
    for (const QJsonValue& v : boxvane.value(u"documents").toArray()) {
        const QJsonObject d = v.toObject();
        ZUBInfoDocBoxvane info;
        info.id = d.value(u"id").toString();
        info.nomFichier = d.value(u"nomFichier").toString();
        info.typeNET.id = d.value(u"type").toString();
        // A document names its type by id only. If that id matches no listed type, the document
        // keeps the id and gets no label.
        for (const TTypeBoxvaneFactice& t : std::as_const(Plateforme.Boxvane.Types))
            if (t.Type.id == info.typeNET.id) info.typeNET.Libelle = t.Type.Libelle;
        info.reserve = d.value(u"reserve").toBool();
        info.commentaire = d.value(u"commentaire").toString();
        Plateforme.Boxvane.Documents.append(info);
        if (d.contains(u"fichier")) Plateforme.Boxvane.Fichiers.insert(info.id, d.value(u"fichier").toString());
        if (d.contains(u"ocr")) Plateforme.Boxvane.Ocr.insert(info.id, d.value(u"ocr").toString());
    }
    for (const QJsonValue& v : boxvane.value(u"dossiers").toArray()) Plateforme.Boxvane.Dossiers << v.toString();
}
