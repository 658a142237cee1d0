// The document store of the scriptable stand-in: the dossiers, exercises, tree labels and
// classification plan of the scenario ("ged": { "dossiers", "exercices": { "<year>": "<code>" },
// "libelles": { "<node>": "<label>" }, "plan": [nodes] }), documents numbered in turn as they are
// filed and kept with what the program sent, every call journaled. A document is found by name or
// piece when its name is the name given or its criterion "PIECE" holds the piece.
#include "UqaClientFactice.h"
#include "UqaGed.h"

#include <QJsonArray>

namespace {

QString Booleen(bool Valeur)
{
    return Valeur ? QStringLiteral("true") : QStringLiteral("false");
}

// What a filed document carried, as the journal shows it.
QString Description(const ZUBDocumentStockage& Document)
{
    QStringList criteres;
    // With the criteria PIECE 12 and MOIS 03, this builds "PIECE=12,MOIS=03" once joined, keeping
    // the order in which the program supplied them.
    for (const auto& [code, valeur] : Document.Criteres)
        criteres << code + u'=' + valeur;
    // Passing the strings to arg() together replaces the markers in one pass, so a file name that
    // itself contains "%2" is left as it is.
    return QStringLiteral("Fichier=%1; ArbogedId=%2; DocNom=%3; Origine=%4; ExoCode=%5; iTypeSignature=%6; "
                          "DateHeureCreation=%7; Criteres=%8")
        .arg(Document.Fichier, Document.ArbogedId, Document.DocNom, Document.Origine, Document.ExoCode,
             QString::number(Document.iTypeSignature), Document.DateHeureCreation, criteres.join(u','));
}

// The document store service. Documents, exercises and labels live on the shared platform, so they
// outlast the service and are seen by another one made on the same platform. The selected nodes,
// the current list and the last error belong to the single object. Failures take two forms:
// Reussir reports them by return value and message, Echouer throws.
class TServiceGedFactice : public ZUBGed {
public:
    explicit TServiceGedFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    // The second argument is left unnamed and out of the journal, which shows the user, address
    // and base. ConnectService does the same under its own failure key.
    bool Connect(const QString& Utilisateur, const QString&, const QString& Adresse, const QString& NomBase) override
    {
        return Reussir(QStringLiteral("Connect"), QStringLiteral("Connect(%1, %2, %3)").arg(Utilisateur, Adresse, NomBase));
    }
    bool ConnectService(const QString& Utilisateur, const QString&, const QString& Adresse, const QString& NomBase) override
    {
        return Reussir(QStringLiteral("ConnectService"),
                       QStringLiteral("ConnectService(%1, %2, %3)").arg(Utilisateur, Adresse, NomBase));
    }
    void Deconnect() override { Journaliser(QStringLiteral("Deconnect")); }
    void SupprimerConnexionsEnAttente() override { Journaliser(QStringLiteral("SupprimerConnexionsEnAttente")); }
    // Can fail in two ways: by a scripted failure, or because the code is not among the store's
    // dossiers. The code is checked but not kept, so the document searches below do not depend on
    // it.
    bool SetCodeDossier(const QString& CodeDossier) override
    {
        if (!Reussir(QStringLiteral("SetCodeDossier"), QStringLiteral("SetCodeDossier(%1)").arg(CodeDossier)))
            return false;
        if (FPlateforme->Ged.Dossiers.contains(CodeDossier))
            return true;
        // Set after Reussir, which has just cleared the error, so that the getters explain this
        // refusal as they would a scripted one.
        FErreur = {QStringLiteral("Dossier inconnu de la GED"), QStringLiteral("Le dossier \"%1\" est inconnu de la GED.").arg(CodeDossier)};
        return false;
    }
    QString getCodeExerciceFromDate(const QString& Date) override
    {
        Journaliser(QStringLiteral("getCodeExerciceFromDate(%1)").arg(Date));
        // Exercises are keyed by year, taken from the first four characters: "2024-03-15" looks up
        // "2024". The date must therefore begin with its year; a year without an exercise gives
        // empty text.
        return FPlateforme->Ged.Exercices.value(Date.left(4));
    }
    // Takes the end date first and the start date second. The exercise is filed under its start
    // year: a start of "2024-07-01" gives the code "EX2024" under "2024", where
    // getCodeExerciceFromDate then finds it. An exercise already held for that year is replaced.
    QString creerExercice(const QString& DateFin, const QString& DateDebut) override
    {
        if (!Reussir(QStringLiteral("creerExercice"), QStringLiteral("creerExercice(%1, %2)").arg(DateFin, DateDebut)))
            return QString();
        const QString code = QStringLiteral("EX") + DateDebut.left(4);
        FPlateforme->Ged.Exercices.insert(DateDebut.left(4), code);
        return code;
    }
    QString getLibelleFromArbogedid(const QString& Arbogedid) override
    {
        Journaliser(QStringLiteral("getLibelleFromArbogedid(%1)").arg(Arbogedid));
        return FPlateforme->Ged.Libelles.value(Arbogedid);
    }
    QString getDocument(const QString& Daaid) override { return Fichier(QStringLiteral("getDocument"), Daaid); }
    // Returns the same stored path as getDocument; the two calls can be told apart by their name
    // in the journal.
    QString getDocumentCrypte(const QString& Daaid) override { return Fichier(QStringLiteral("getDocumentCrypte"), Daaid); }
    QString ajouteDocumentAuto(ZUBDocumentStockage& Document) override
    {
        return Deposer(QStringLiteral("ajouteDocumentAuto"), Document, Description(Document));
    }
    QString ajouteDocumentCrypteAuto(ZUBDocumentStockage& Document) override
    {
        return Deposer(QStringLiteral("ajouteDocumentCrypteAuto"), Document, Description(Document));
    }
    QString ajouteDocumentSemiAuto(ZUBDocumentStockage& Document, bool Multidossier) override
    {
        // The manual and semi-automatic filings add the multi-dossier flag to the journaled
        // arguments. It has no effect on the document stored.
        return Deposer(QStringLiteral("ajouteDocumentSemiAuto"), Document, Description(Document) + QStringLiteral(", ") + Booleen(Multidossier));
    }
    QString ajouteDocumentManuel(ZUBDocumentStockage& Document, bool Multidossier) override
    {
        return Deposer(QStringLiteral("ajouteDocumentManuel"), Document, Description(Document) + QStringLiteral(", ") + Booleen(Multidossier));
    }
    std::unique_ptr<ZUBDocument> getEnrDocument(const QString& Daaid) override
    {
        return Document(QStringLiteral("getEnrDocument"), Daaid);
    }
    std::unique_ptr<ZUBDocument> RecupererInfoDocument(const QString& Daaid) override
    {
        return Document(QStringLiteral("RecupererInfoDocument"), Daaid);
    }
    // Replaces the whole stored record with the one given, found by its DaaId, so fields the
    // caller left blank become blank in the store. The filed path is kept apart from the record
    // and does not change. An unknown identifier gives false.
    bool ModifierDocument(const ZUBDocument& Modifie) override
    {
        if (!Reussir(QStringLiteral("ModifierDocument"), QStringLiteral("ModifierDocument(%1)").arg(Modifie.DaaId)))
            return false;
        TDocumentGedFactice* document = Chercher(Modifie.DaaId);
        if (document)
            document->Document = Modifie;
        return document != nullptr;
    }
    // Lists the identifiers of the documents meeting the filter, in filing order. An empty node
    // places no restriction on the tree, and an empty filter accepts any criteria, so leaving both
    // empty returns the whole store.
    QStringList GetDocumentsAvecFiltreCritere(const ZUBFiltreCritere& Filtre, const QString& Arbogedid) override
    {
        Journaliser(QStringLiteral("GetDocumentsAvecFiltreCritere(%1, %2)").arg(Criteres(Filtre.Criteres), Arbogedid));
        Echouer(QStringLiteral("GetDocumentsAvecFiltreCritere"));
        QStringList identifiants;
        for (const TDocumentGedFactice& document : FPlateforme->Ged.Documents)
            if ((Arbogedid.isEmpty() || document.Document.ArbogedId == Arbogedid) && Correspond(document.Document, Filtre))
                identifiants << document.Document.DaaId;
        return identifiants;
    }
    int SupprimerDocuments(const QStringList& DaaIds) override
    {
        Journaliser(QStringLiteral("SupprimerDocuments(%1)").arg(DaaIds.join(u',')));
        Echouer(QStringLiteral("SupprimerDocuments"));
        // The size is noted before the removal because the result is the number of documents
        // really deleted: asking for "1" and "9" when 9 does not exist returns 1.
        const auto avant = FPlateforme->Ged.Documents.size();
        FPlateforme->Ged.Documents.removeIf([&](const TDocumentGedFactice& D) { return DaaIds.contains(D.Document.DaaId); });
        return static_cast<int>(avant - FPlateforme->Ged.Documents.size());
    }
    bool AffecterCritere(const QString& DaaId, const QString& Code, const QString& Valeur) override
    {
        Journaliser(QStringLiteral("AffecterCritere(%1, %2, %3)").arg(DaaId, Code, Valeur));
        TDocumentGedFactice* document = Chercher(DaaId);
        if (!document)
            return false;
        // Removing the old value first keeps one criterion per code; appending alone would leave
        // both values, and a filter on either one would match. The updated criterion moves to the
        // end of the list.
        RetirerCritere(document->Document, Code);
        document->Document.Criteres << ZUBCritere{Code, Code, Valeur};
        return true;
    }
    bool SupprimerCritere(const QString& DaaId, const QString& Code) override
    {
        Journaliser(QStringLiteral("SupprimerCritere(%1, %2)").arg(DaaId, Code));
        TDocumentGedFactice* document = Chercher(DaaId);
        // False covers both an unknown document and a document without this criterion.
        return document && RetirerCritere(document->Document, Code);
    }
    // Builds the list read by RecupererInfoDocDansListe from the nodes chosen so far. The expected
    // order is ViderListeArbo, AjouterArbo for the nodes wanted, this count, then reads from 0 to
    // the count minus one. Nodes added afterwards have no effect until the next count.
    int RecupererNbListInfoDoc() override
    {
        Journaliser(QStringLiteral("RecupererNbListInfoDoc"));
        FListe.clear();
        for (const TDocumentGedFactice& document : FPlateforme->Ged.Documents)
            if (FArbos.contains(document.Document.ArbogedId.toInt()))
                FListe << document.Document.DaaId;
        return static_cast<int>(FListe.size());
    }
    std::unique_ptr<ZUBDocument> RecupererInfoDocDansListe(int Position) override
    {
        // value() gives an empty identifier for a position outside the list, where at() would
        // require a valid index. The search then finds no filed document and the result is null.
        // The journal shows the identifier reached, not the position.
        return Document(QStringLiteral("RecupererInfoDocDansListe"), FListe.value(Position));
    }
    bool AjouterArbo(int IdArbo) override
    {
        Journaliser(QStringLiteral("AjouterArbo(%1)").arg(IdArbo));
        // Adding a node twice is harmless: the count tests membership, so a document is not listed
        // twice.
        FArbos << IdArbo;
        return true;
    }
    // Empties the chosen nodes but leaves the list from the last count readable until
    // RecupererNbListInfoDoc rebuilds it.
    bool ViderListeArbo() override
    {
        Journaliser(QStringLiteral("ViderListeArbo"));
        FArbos.clear();
        return true;
    }
    QList<qint64> RecupererPlanDeClassementDossier() override
    {
        Journaliser(QStringLiteral("RecupererPlanDeClassementDossier"));
        return FPlateforme->Ged.Plan;
    }
    // The node and the exercise must both be equal, and then either the name or the piece
    // suffices. An empty node is compared like any other value here, whereas
    // GetDocumentsAvecFiltreCritere takes it as no restriction.
    QList<qint64> RecupererDaaIdGedNomOuPiece(const QString& ArboGedId, const QString& NomDocument, const QString& Piece,
                                              const QString& ExoCode) override
    {
        Journaliser(QStringLiteral("RecupererDaaIdGedNomOuPiece(%1, %2, %3, %4)").arg(ArboGedId, NomDocument, Piece, ExoCode));
        QList<qint64> identifiants;
        for (const TDocumentGedFactice& document : FPlateforme->Ged.Documents) {
            const ZUBDocument& d = document.Document;
            const bool piece = std::any_of(d.Criteres.cbegin(), d.Criteres.cend(), [&](const ZUBCritere& C) {
                return C.Code == QStringLiteral("PIECE") && C.Valeur == Piece;
            });
            if (d.ArbogedId == ArboGedId && d.ExoCode == ExoCode && (d.DocNom == NomDocument || piece))
                identifiants << d.DaaId.toLongLong();
        }
        return identifiants;
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }

private:
    // A failure scripted for this service ("ZUBGed.Connect") or for every service ("Connect").
    const TEchecFactice* EchecService(const QString& Membre) const
    {
        const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("ZUBGed.") + Membre);
        return echec ? echec : FPlateforme->Echec(Membre);
    }
    void Journaliser(const QString& Appel) { FPlateforme->Journal << QStringLiteral("ZUBGed.") + Appel; }
    // Journals before looking for a failure, so refused calls appear too. The error is replaced
    // even on success, which keeps a message from surviving into a later call.
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        Journaliser(Appel);
        const TEchecFactice* echec = EchecService(Membre);
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }
    // A scripted failure of the library itself.
    void Echouer(const QString& Membre) const
    {
        if (const TEchecFactice* echec = EchecService(Membre))
            throw std::runtime_error(echec->Complet.toStdString());
    }
    // Files a document for the four ajouteDocument methods and returns its new identifier, or
    // empty text when a failure is scripted. The failure test comes first, so a refused filing
    // stores nothing and uses up no number.
    QString Deposer(const QString& Membre, ZUBDocumentStockage& Depose, const QString& Arguments)
    {
        if (!Reussir(Membre, Membre + u'(' + Arguments + u')'))
            return QString();
        TDocumentGedFactice document;
        // The counter is raised before use and is not lowered by deletions: after filing 1, 2 and
        // 3 and deleting 3, the next document is 4, so an old identifier cannot designate a new
        // document.
        document.Document.DaaId = QString::number(++FPlateforme->Ged.Numero);
        document.Document.ArbogedId = Depose.ArbogedId;
        document.Document.DocNom = Depose.DocNom;
        document.Document.Origine = Depose.Origine;
        document.Document.ExoCode = Depose.ExoCode;
        document.Document.iTypeSignature = Depose.iTypeSignature;
        document.Document.DateCreation = Depose.DateHeureCreation;
        document.Document.Diffusable = true;
        for (const auto& [code, valeur] : Depose.Criteres)
            document.Document.Criteres << ZUBCritere{code, code, valeur};
        document.Fichier = Depose.Fichier;
        FPlateforme->Ged.Documents << document;
        return document.Document.DaaId;
    }
    // Gives the path the program supplied when filing, without opening it. An unknown identifier
    // returns empty text and sets the error; a found one clears it. Scripted failures are not
    // consulted on this path.
    QString Fichier(const QString& Membre, const QString& Daaid)
    {
        Journaliser(QStringLiteral("%1(%2)").arg(Membre, Daaid));
        const TDocumentGedFactice* document = Chercher(Daaid);
        FErreur = document ? TEchecFactice{} : TEchecFactice{QStringLiteral("Document inconnu"), QStringLiteral("Le document %1 est inconnu de la GED.").arg(Daaid)};
        return document ? document->Fichier : QString();
    }
    // Hands out a copy of the stored record, so edits made by the caller reach the store when
    // passed to ModifierDocument. An unknown identifier gives null; a scripted failure throws.
    std::unique_ptr<ZUBDocument> Document(const QString& Membre, const QString& Daaid)
    {
        Journaliser(QStringLiteral("%1(%2)").arg(Membre, Daaid));
        Echouer(Membre);
        const TDocumentGedFactice* document = Chercher(Daaid);
        return document ? std::make_unique<ZUBDocument>(document->Document) : nullptr;
    }
    // Returns a pointer into the platform's list so that callers can change the document in place.
    // Filing or deleting documents can invalidate it, so it must be used at once and not stored.
    TDocumentGedFactice* Chercher(const QString& Daaid)
    {
        for (TDocumentGedFactice& document : FPlateforme->Ged.Documents)
            if (document.Document.DaaId == Daaid)
                return &document;
        return nullptr;
    }
    // Removes the criteria bearing the code, duplicates included, and tells whether there was at
    // least one.
    static bool RetirerCritere(ZUBDocument& Document, const QString& Code)
    {
        return Document.Criteres.removeIf([&](const ZUBCritere& C) { return C.Code == Code; }) > 0;
    }
    // Requires a matching criterion for each pair of the filter. With none to check, the loop ends
    // at once and the document is accepted.
    static bool Correspond(const ZUBDocument& Document, const ZUBFiltreCritere& Filtre)
    {
        for (const auto& [code, valeur] : Filtre.Criteres) {
            const bool trouve = std::any_of(Document.Criteres.cbegin(), Document.Criteres.cend(),
                                            [&code = code, &valeur = valeur](const ZUBCritere& C) {
                return C.Code == code && C.Valeur == valeur;
            });
            if (!trouve)
                return false;
        }
        return true;
    }
    static QString Criteres(const QList<std::pair<QString, QString>>& Liste)
    {
        QStringList elements;
        for (const auto& [code, valeur] : Liste)
            elements << code + u'=' + valeur;
        return elements.join(u',');
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
    QList<int> FArbos;
    // Identifiers, not copies: a document deleted since the count reads as null, and one modified
    // since then reads with its new content.
    QStringList FListe;
};

} // namespace

std::unique_ptr<ZUBGed> CreerGedFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TServiceGedFactice>(std::move(Plateforme));
}

// Loads what the store knows before the program starts. Missing sections add nothing; with no
// "dossiers" list, this call gives SetCodeDossier no code to accept. Documents are not read from
// the scenario, they enter through the filing calls.
void LireGedFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    const QJsonObject ged = Racine.value(QStringLiteral("ged")).toObject();
    for (const QJsonValue& code : ged.value(QStringLiteral("dossiers")).toArray())
        Plateforme.Ged.Dossiers << code.toString();
    const QJsonObject exercices = ged.value(QStringLiteral("exercices")).toObject();
    for (auto it = exercices.begin(); it != exercices.end(); ++it)
        Plateforme.Ged.Exercices.insert(it.key(), it.value().toString());
    const QJsonObject libelles = ged.value(QStringLiteral("libelles")).toObject();
    for (auto it = libelles.begin(); it != libelles.end(); ++it)
        Plateforme.Ged.Libelles.insert(it.key(), it.value().toString());
    for (const QJsonValue& noeud : ged.value(QStringLiteral("plan")).toArray())
        Plateforme.Ged.Plan << noeud.toVariant().toLongLong();
}
