/*
 * Puts the platform library's document store behind the program's own types, through one proxy
 * object that the wrapper holds for its whole life. Filing has two stages: PreparerDocument builds
 * the record from plain texts, then Deposer hands it to the library call chosen by the public
 * method and keeps the resulting tree node. Reads copy library documents into the program's record
 * or narrow 64-bit identifiers to int. Deletions and the reads into TZUBDocument trace an
 * exception and answer a neutral value; elsewhere it reaches the caller.
 */
#include "U_RecupZUBGed.h"

#include "Exceptions.h"
#include "U_IdentifiantsUqaClient.h"
#include "U_ZUBLog.h"
#include "U_ZUBType.h"

#include <limits>

namespace {

// A 64-bit number of the library as the program's 32-bit one.
int Entier32(qint64 Valeur)
{
    // The range is tested before the cast, which would otherwise silently give another number:
    // 2147483647 passes, 2147483648 raises, so a too large identifier never turns into that of
    // another document.
    if (Valeur < std::numeric_limits<int>::min() || Valeur > std::numeric_limits<int>::max())
        throw ERangeError(QStringLiteral("Valeur hors limites : %1").arg(Valeur));
    return static_cast<int>(Valeur);
}

QList<int> Entiers32(const QList<qint64>& Valeurs)
{
    QList<int> resultat;
    resultat.reserve(Valeurs.size());
    // Order and duplicates are kept. One value out of range raises and the whole list is lost, not
    // just that value.
    for (qint64 valeur : Valeurs)
        resultat << Entier32(valeur);
    return resultat;
}

// The eleven fields every document read fills.
void CopierChampsDocument(const ZUBDocument& Source, TZUBDocument& Document)
{
    // RecupererZUBDocument also passes a default-constructed ZUBDocument here to empty these
    // fields, so a field added to this list is both read and reset.
    Document.ArbogedId = Source.ArbogedId;
    Document.DocNom = Source.DocNom;
    Document.Origine = Source.Origine;
    Document.ExoCode = Source.ExoCode;
    Document.Sujet = Source.Sujet;
    Document.Commentaire = Source.Commentaire;
    Document.MotsClefs = Source.MotsClefs;
    Document.NiveauArchive = Source.NiveauArchive;
    Document.Chiffre = Source.Chiffre;
    Document.Diffusable = Source.Diffusable;
    Document.ITypeSignature = Source.iTypeSignature;
}

} // namespace

// Takes sole ownership of the library object. It must not be null: the methods, and even the
// destructor, call it without a test.
TRecupZUBGed::TRecupZUBGed(std::unique_ptr<ZUBGed> Proxy) : FProxy(std::move(Proxy)) {}

TRecupZUBGed::~TRecupZUBGed()
{
    // An exception leaving a destructor would end the program, so a failed close is only reported.
    // FProxy is freed after this body, so both calls still have their object.
    try {
        FProxy->Deconnect();
        FProxy->SupprimerConnexionsEnAttente();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture de la GED : ") + QString::fromUtf8(e.what()));
    }
}

std::unique_ptr<TRecupZUBGed> TRecupZUBGed::Creer()
{
    std::unique_ptr<ZUBGed> proxy = InstancierDialogueUqaClient<ZUBGed>();
    return proxy ? std::make_unique<TRecupZUBGed>(std::move(proxy)) : nullptr;
}

QString TRecupZUBGed::GetMessageErreur() const
{
    return FProxy->GetMessageErreur();
}

QString TRecupZUBGed::GetMessageErreurComplet() const
{
    return FProxy->GetMessageErreurComplet();
}

bool TRecupZUBGed::DefinirFichierTrace(const QString& Fichier, bool Reinitialiser)
{
    return FProxy->DefinirFichierTrace(Fichier, Reinitialiser);
}

bool TRecupZUBGed::Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                             const QString& NomBase)
{
    return FProxy->Connect(Utilisateur, MotDePasse, Adresse, NomBase);
}

bool TRecupZUBGed::ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                    const QString& NomBase)
{
    return FProxy->ConnectService(Utilisateur, MotDePasse, Adresse, NomBase);
}

bool TRecupZUBGed::Connecter()
{
    const TIdentifiantsUqaClient session = IdentifiantsSessionUqaClient();
    return Connecter(session.Utilisateur, session.MotDePasse, session.Adresse, session.NomBase);
}

bool TRecupZUBGed::DefinirCodeDossier(const QString& CodeDossier)
{
    return FProxy->SetCodeDossier(CodeDossier);
}

ZUBDocumentStockage TRecupZUBGed::PreparerDocument(const QString& CheminFichier, const QString& ArbogedId,
                                                   const QString& DocNom, const QString& Origine,
                                                   const QString& ExoCode, const QString& Criteres, int Signature,
                                                   TDateTime DateDocument)
{
    ZUBDocumentStockage document;
    document.Fichier = CheminFichier;
    document.ArbogedId = ArbogedId;
    document.DocNom = DocNom;
    document.Origine = Origine;
    document.ExoCode = ExoCode;
    document.iTypeSignature = Signature;
    // A zero date means none was given. Otherwise the library gets twelve digits, from year to
    // minutes: nn stands for the minutes, mm for the month, and seconds are dropped.
    if (DateDocument != 0.0)
        document.ajouteDateHeureCreation(FormatDateTime(QStringLiteral("yyyymmddhhnn"), DateDocument));
    // "code=value" items separated by ";": blank items and items without a code are dropped.
    for (const QString& element : Criteres.split(u';')) {
        if (element.trimmed().isEmpty())
            continue;
        // Only the first = splits an item, so A=x=y gives code A and value x=y. An item B without
        // = gives code B and an empty value, while =5 has an empty code and is skipped. A value
        // cannot hold a semicolon, since the text is cut there first.
        const qsizetype egal = element.indexOf(u'=');
        const QString code = (egal < 0 ? element : element.left(egal)).trimmed();
        const QString valeur = egal < 0 ? QString() : element.mid(egal + 1).trimmed();
        if (!code.isEmpty())
            document.ajouteCritere(code, valeur);
    }
    return document;
}

// Document is a private copy lent to Depot by reference, so whatever the library writes into it,
// the tree node included, can be read back here.
QString TRecupZUBGed::Deposer(ZUBDocumentStockage Document, const std::function<QString(ZUBDocumentStockage&)>& Depot)
{
    const QString reponse = Depot(Document);
    // Reset before the conversions, so that an answer or a node that raises leaves 0 and not the
    // node of an earlier filing. Answer 125 with node 42 keeps 42; answer 0 keeps 0 and the node
    // is not even converted.
    FDernierArboGedId = 0;
    if (ZUBChaine::ConvertirEnEntier(reponse.trimmed(), true) != 0)
        FDernierArboGedId = ZUBChaine::ConvertirEnEntier(Document.ArbogedId.trimmed(), true);
    return reponse;
}

QString TRecupZUBGed::AjouterDocumentAuto(const QString& CheminFichier, const QString& ArbogedId, const QString& DocNom,
                                          const QString& Origine, const QString& ExoCode, const QString& Criteres,
                                          int Signature, TDateTime DateDocument, bool)
{
    return Deposer(PreparerDocument(CheminFichier, ArbogedId, DocNom, Origine, ExoCode, Criteres, Signature, DateDocument),
                   [this](ZUBDocumentStockage& Document) { return FProxy->ajouteDocumentAuto(Document); });
}

QString TRecupZUBGed::AjouterDocumentCrypteAuto(const QString& CheminFichier, const QString& ArbogedId,
                                                const QString& DocNom, const QString& Origine, const QString& ExoCode,
                                                const QString& Criteres, int Signature, TDateTime DateDocument, bool)
{
    return Deposer(PreparerDocument(CheminFichier, ArbogedId, DocNom, Origine, ExoCode, Criteres, Signature, DateDocument),
                   [this](ZUBDocumentStockage& Document) { return FProxy->ajouteDocumentCrypteAuto(Document); });
}

QString TRecupZUBGed::AjouterDocumentManuel(const QString& CheminFichier, const QString& ArbogedId, const QString& DocNom,
                                            const QString& Origine, const QString& ExoCode, const QString& Criteres,
                                            int Signature, TDateTime DateDocument, bool DansAutreDossier, bool)
{
    // DansAutreDossier is not part of the prepared document, so the lambda captures it and passes
    // it to the library beside the document.
    return Deposer(PreparerDocument(CheminFichier, ArbogedId, DocNom, Origine, ExoCode, Criteres, Signature, DateDocument),
                   [this, DansAutreDossier](ZUBDocumentStockage& Document) {
                       return FProxy->ajouteDocumentManuel(Document, DansAutreDossier);
                   });
}

QString TRecupZUBGed::AjouterDocumentSemiAuto(const QString& CheminFichier, const QString& ArbogedId,
                                              const QString& DocNom, const QString& Origine, const QString& ExoCode,
                                              const QString& Criteres, int Signature, TDateTime DateDocument,
                                              bool DansAutreDossier, bool)
{
    return Deposer(PreparerDocument(CheminFichier, ArbogedId, DocNom, Origine, ExoCode, Criteres, Signature, DateDocument),
                   [this, DansAutreDossier](ZUBDocumentStockage& Document) {
                       return FProxy->ajouteDocumentSemiAuto(Document, DansAutreDossier);
                   });
}

QString TRecupZUBGed::CreerExercice(const QString& DateFinExercice, const QString& DateDebExercice)
{
    return FProxy->creerExercice(DateFinExercice, DateDebExercice);
}

QString TRecupZUBGed::RecupererAnneeExercice(const QString& DateExercice)
{
    return FProxy->getCodeExerciceFromDate(DateExercice);
}

QString TRecupZUBGed::RecupererLibelleAvecArboId(const QString& ArbogedId)
{
    return FProxy->getLibelleFromArbogedid(ArbogedId);
}

QString TRecupZUBGed::RecupererLibelleAvecDAAID(int DAA_ID)
{
    // Two reads: the document gives its tree node, the node gives the label. An unreadable
    // document is traced by the first and leaves an empty node, which is still looked up; a
    // failure of that second read reaches the caller.
    TZUBDocument document;
    RecupererZUBDocument(DAA_ID, document);
    return RecupererLibelleAvecArboId(document.ArbogedId);
}

void TRecupZUBGed::RecupererZUBDocument(int DAA_ID, TZUBDocument& Document)
{
    try {
        const std::unique_ptr<ZUBDocument> source = FProxy->getEnrDocument(QString::number(DAA_ID));
        // A null answer and a failed read both end with the fields emptied, but only the failure
        // is traced, so the caller cannot tell them apart from Document.
        CopierChampsDocument(source ? *source : ZUBDocument(), Document);
    } catch (const std::exception& e) {
        // Both values go in one arg call, so a percent sign in the library's message is not taken
        // for a placeholder.
        ZUBLog::Ecrire(QStringLiteral("Document GED n°%1 illisible : %2").arg(QString::number(DAA_ID), QString::fromUtf8(e.what())));
        CopierChampsDocument(ZUBDocument(), Document);
    }
}

TZUBDocument TRecupZUBGed::RecupererInfoDocDansListe(int Position)
{
    try {
        // Creer receives a plain pointer, while source owns the library's document and frees it on
        // return.
        const std::unique_ptr<ZUBDocument> source = FProxy->RecupererInfoDocDansListe(Position);
        return TZUBDocument::Creer(source.get());
    } catch (const std::exception& e) {
        ZUBLog::Ecrire(QStringLiteral("Document GED en position %1 illisible : %2").arg(QString::number(Position), QString::fromUtf8(e.what())));
        return TZUBDocument();
    }
}

int TRecupZUBGed::RecupererNbListInfoDoc()
{
    return FProxy->RecupererNbListInfoDoc();
}

std::unique_ptr<ZUBDocument> TRecupZUBGed::RecupererInfoDocument(const QString& DAA_ID)
{
    return FProxy->RecupererInfoDocument(DAA_ID);
}

QList<ZUBCritere> TRecupZUBGed::RecupererCriteresDocument(int DAA_ID)
{
    const std::unique_ptr<ZUBDocument> document = RecupererInfoDocument(QString::number(DAA_ID));
    if (!document)
        return {};
    // The criteria are copied out because document is freed when the method returns.
    QList<ZUBCritere> criteres;
    for (int i = 0; i < document->GetNbCriteres(); ++i)
        criteres << document->Critere(i);
    return criteres;
}

bool TRecupZUBGed::ModifierDocument(const ZUBDocument& Document)
{
    return FProxy->ModifierDocument(Document);
}

bool TRecupZUBGed::AffecterCritere(const QString& Daaid, const QString& Code, const QString& Valeur)
{
    return FProxy->AffecterCritere(Daaid, Code, Valeur);
}

bool TRecupZUBGed::SupprimerCritere(const QString& DaaId, const QString& Code)
{
    return FProxy->SupprimerCritere(DaaId, Code);
}

QString TRecupZUBGed::TrouverDocument(int DAA_ID)
{
    const QString chemin = FProxy->getDocument(QString::number(DAA_ID));
    // An empty path is a refusal, so the library's reason is fetched at once, before another call.
    // An exception would pass through without this trace.
    if (chemin.isEmpty())
        ZUBLog::Ecrire(QStringLiteral("Erreur de récupération du fichier GED n°%1 : %2").arg(QString::number(DAA_ID), FProxy->GetMessageErreurComplet()));
    return chemin;
}

QString TRecupZUBGed::RecupererDocumentCrypte(int DAA_ID)
{
    const QString chemin = FProxy->getDocumentCrypte(QString::number(DAA_ID));
    if (chemin.isEmpty())
        ZUBLog::Ecrire(QStringLiteral("Erreur de récupération du fichier GED n°%1 : %2").arg(QString::number(DAA_ID), FProxy->GetMessageErreurComplet()));
    return chemin;
}

QStringList TRecupZUBGed::GetDocumentsAvecFiltreCritere(const ZUBFiltreCritere& FiltreCritere, const QString& ArbogedId)
{
    return FProxy->GetDocumentsAvecFiltreCritere(FiltreCritere, ArbogedId);
}

int TRecupZUBGed::SupprimerDocumentsAvecFiltreCritere(const ZUBFiltreCritere& FiltreCritere)
{
    try {
        // Listing and deletion share the try, so a failure in either gives 0. Since 0 can also
        // mean that nothing was deleted, only the trace tells the two apart.
        return FProxy->SupprimerDocuments(FProxy->GetDocumentsAvecFiltreCritere(FiltreCritere, QString()));
    } catch (const std::exception& e) {
        ZUBLog::Ecrire(QStringLiteral("Suppression de documents GED : ") + QString::fromUtf8(e.what()));
        return 0;
    }
}

int TRecupZUBGed::SupprimerDocuments(const QStringList& ListeDaaId)
{
    try {
        return FProxy->SupprimerDocuments(ListeDaaId);
    } catch (const std::exception& e) {
        ZUBLog::Ecrire(QStringLiteral("Suppression de documents GED : ") + QString::fromUtf8(e.what()));
        return 0;
    }
}

int TRecupZUBGed::SupprimerDocument(int DaaId)
{
    // Going through the list version gives a single deletion the same catch and trace.
    return SupprimerDocuments({QString::number(DaaId)});
}

QList<int> TRecupZUBGed::RecupererPlanDeClassementDossier()
{
    // Neither the library's call nor the narrowing is caught here, so both can raise.
    return Entiers32(FProxy->RecupererPlanDeClassementDossier());
}

QList<int> TRecupZUBGed::RecupererDaaIdGedNomOuPiece(const QString& ArboGedId, const QString& NomDocument,
                                                     const QString& Piece, const QString& ExoCode)
{
    return Entiers32(FProxy->RecupererDaaIdGedNomOuPiece(ArboGedId, NomDocument, Piece, ExoCode));
}

bool TRecupZUBGed::AjouterArbo(int CodeArbo)
{
    return FProxy->AjouterArbo(CodeArbo);
}

bool TRecupZUBGed::ViderListeArbo()
{
    return FProxy->ViderListeArbo();
}

bool TRecupZUBGed::ActiverLogs(const QString& CheminFichier)
{
    // The false keeps what the file already holds; DefinirFichierTrace leaves that choice to the
    // caller.
    return FProxy->DefinirFichierTrace(CheminFichier, false);
}
