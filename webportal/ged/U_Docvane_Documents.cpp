// The dossier's documents in the store: the dossier opened on an exercise and criteria, the
// documents of classification-plan nodes with their review cycles, the preview of a list, and
// documents made from models, chosen by the person or made without asking.
#include "U_Docvane.h"

#include "D_BDDCompta.h"
#include "U_UtilsXML.h"
#include "U_ZUBQuery.h"
#include "U_ZUBType.h"
#include "ZubMessageDlg.h"

#include <QFileInfo>

namespace {

// The marker of "no exercise"; the request writer escapes it as "&lt;AUCUN&gt;".
const QString AucunExercice = QStringLiteral("<AUCUN>");

// "EXO_CODE" for no exercise, otherwise the dates of the period that are set.
void AjouterParametresExercice(TAction& Action, TExerciceGED ExerciceGED, const TPeriode& Periode)
{
    if (ExerciceGED == TExerciceGED::tegNonAffecte) {
        Action.AjouterParametre(QStringLiteral("EXO_CODE"), AucunExercice);
        return;
    }
    // A date of zero is left out rather than sent: with Deb = 0 and Fin = 31/12/2023, only
    // EXO_DATE_FIN is written.
    if (Periode.Deb > 0) Action.AjouterParametre(QStringLiteral("EXO_DATE_DEBUT"), DateDemandeGed(Periode.Deb));
    if (Periode.Fin > 0) Action.AjouterParametre(QStringLiteral("EXO_DATE_FIN"), DateDemandeGed(Periode.Fin));
}

// The review cycles of the firm's classification-plan nodes: (node, first letter of the cycle),
// by node then cycle.
QList<std::pair<int, QChar>> LireCycles()
{
    // The sort by node is not for display: LireFicheDoc stops at the first node greater than the
    // one it looks for.
    auto requete = RequeteGed(QStringLiteral("DB_C_COMPTA"),
                              QStringLiteral("SELECT ARBOGED_ID, CYC_CODE FROM PLAN_CLASSEMENT_CYCLE ORDER BY ARBOGED_ID, CYC_CODE"),
                              {});
    QList<std::pair<int, QChar>> cycles;
    for (requete->First(); !requete->Eof(); requete->Next()) {
        const QString cycle = requete->FieldByName(QStringLiteral("CYC_CODE")).AsString();
        // Empty codes are dropped because at(0) needs at least one character. A row with node 12
        // and code "A1" becomes (12, 'A').
        if (!cycle.isEmpty()) cycles.append({requete->FieldByName(QStringLiteral("ARBOGED_ID")).AsInteger(), cycle.at(0)});
    }
    return cycles;
}

} // namespace

// Opens the store on the dossier for the person to work in. The client action comes first, so that
// the dossier exists there when it is opened.
void TDocvane::OuvrirDossierGEDAvecCriteres(const QString& InfoCriteres, TExerciceGED ExerciceGED)
{
    FActions.clear();
    AjouterActionClient(true, false);
    TAction& acces = AjouterAction(TValAction::aOuvrirDossierGed);
    acces.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    acces.AjouterParametre(QStringLiteral("ARBOGED_ID"), QString());
    acces.AjouterParametre(QStringLiteral("MODE_VISU"), QStringLiteral("1"));
    TPeriode periode = PeriodeExerciceGED(ExerciceGED);
    // A payroll-only dossier is opened on the end of its payroll year alone.
    if (DossierPaieSeule()) periode.Deb = 0;
    AjouterParametresExercice(acces, ExerciceGED, periode);
    acces.AjouterCriteres(InfoCriteres);
    // No closing action is added, and this is the one request here run with Executer(true),
    // whereas those that only fetch or create data use false.
    Executer(true);
}

// Asks for the documents of all the nodes in a single request, then adds those found to
// ListeDocument, which is not cleared beforehand. On an error the report is shown and the list
// stays as it was.
void TDocvane::ChercherDocParPlanClas(const TListePlanClas& ListePlanClass, U_UtilsGed::TListeDocument& ListeDocument)
{
    FActions.clear();
    for (const TPlanClas& plan : ListePlanClass) {
        TAction& fiche = AjouterAction(TValAction::aFicheDoc);
        fiche.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
        fiche.AjouterParametre(QStringLiteral("ARBOGED_ID"), QString::number(plan.ArbogedID));
    }
    AjouterAction(TValAction::aFermer);
    Executer(false);

    if (ReponseEnErreur(QString())) {
        AfficherBilanReponses();
        return;
    }
    // Read once for all the answers, and only after the error check, so a failed request costs no
    // query.
    const QList<std::pair<int, QChar>> cycles = LireCycles();
    for (const QString& reponse : ListerReponses())
        if (QFileInfo(reponse).fileName().startsWith(QStringLiteral("FICHE_DOC")))
            LireFicheDoc(LireTexteReponse(reponse), cycles, ListeDocument);
}

// Each document of the answer is a PARAMETRE block followed by its RUBRIQUE block. A RUBRIQUE is
// taken only before the next PARAMETRE, so a document written without one never takes the next
// document's name, nor hides that document.
void TDocvane::LireFicheDoc(QString Texte, const QList<std::pair<int, QChar>>& Cycles,
                            U_UtilsGed::TListeDocument& ListeDocument) const
{
    // Texte is a working copy and action is consumed in turn: each block extracted is removed from
    // it, which is what brings the loop to its end.
    QString action;
    ExtraireBloc(Texte, QStringLiteral("ACTION"), action);
    if (ExtraireValeurBalise(QStringLiteral("RETOUR"), action) != u"OK") return;
    const QString client = CodeClientGed();
    QString parametre;
    while (ExtraireBloc(action, QStringLiteral("PARAMETRE"), parametre)) {
        const auto valeur = [&parametre](const char* Nom) { return ExtraireValeurBalise(QString::fromLatin1(Nom), parametre); };
        if (valeur("ADR_CODE") != client) continue;
        auto document = std::make_unique<U_UtilsGed::TDocument>();
        // The node is normalised to a number once, so that the value stored in the document and
        // the one compared with the cycles agree: "0012" becomes 12 in both.
        const int noeud = ZUBChaine::ConvertirEnEntier(valeur("ARBOGED_ID"), true);
        for (const char* nom : {"DAA_ID", "ADR_CODE", "ARBOGED_ID", "ARBOGED_CH", "EXO_CODE"})
            document->Parametres.Ajouter(std::make_unique<TBalise>(
                QString::fromLatin1(nom), qstrcmp(nom, "ARBOGED_ID") == 0 ? QString::number(noeud) : valeur(nom)));

        const qsizetype suivant = action.indexOf(QStringLiteral("<PARAMETRE>"));
        QString avantSuivant = suivant < 0 ? action : action.left(suivant);
        QString rubrique;
        if (ExtraireBloc(avantSuivant, QStringLiteral("RUBRIQUE"), rubrique)) {
            // The RUBRIQUE block was removed from the copy only, so the remaining text is put
            // together again from what is left of that copy and the part starting at the next
            // PARAMETRE. The old text is still intact while the right-hand side is evaluated.
            action = avantSuivant + (suivant < 0 ? QString() : action.mid(suivant));
            for (const char* nom : {"DOC_NOM", "COL_CODE", "DOC_DATE_CREAT", "DOC_NOMFIC_ORIGINE", "EXO_DATE_DEB", "EXO_DATE_FIN"}) {
                const QString texte = ExtraireValeurBalise(QString::fromLatin1(nom), rubrique);
                document->Rubriques.Ajouter(std::make_unique<TBalise>(
                    QString::fromLatin1(nom), qstrcmp(nom, "DOC_NOM") == 0 ? DecoderEntitesXML(texte) : texte));
            }
        }
        for (const auto& [arboged, cycle] : Cycles) {
            // Relies on the order given by LireCycles. With (5,A), (7,B), (7,C), (9,D) and node 7,
            // the document receives B and C, and the loop stops at 9.
            if (arboged > noeud) break;
            if (arboged == noeud) document->AjouterCycle(cycle);
        }
        // The same document can come back when a node is asked for twice; the duplicate is freed
        // with its pointer at the end of the turn.
        if (!ListeDocument.DocumentExiste(*document)) ListeDocument.Ajouter(std::move(document));
    }
}

// Errors of the answers in the error list, followed by the filings they report; filings alone in
// one information dialog.
void TDocvane::AfficherBilanReponses() const
{
    QStringList erreurs, archivages;
    for (const QString& reponse : ListerReponses()) {
        const QString texte = LireTexteReponse(reponse);
        const QString retour = ExtraireValeurBalise(QStringLiteral("RETOUR"), texte);
        // Errors on the ignored list appear neither here nor among the filings.
        if (retour == u"ERREUR" && !ErreurIgnoree(ExtraireValeurBalise(QStringLiteral("NUM_ERR"), texte))) {
            erreurs << retour + QStringLiteral(": ") + ExtraireValeurBalise(QStringLiteral("MESSAGE"), texte);
        } else if (retour == u"OK" && ExtraireValeurBalise(QStringLiteral("ACTION"), texte) == TexteAction(TValAction::aArchiverDocument)) {
            const QString chemin = FormaterCheminArbo(CheminArboRacine(ExtraireValeurBalise(QStringLiteral("ARBOGED_CH"), texte)));
            archivages << QStringLiteral("Le document \"%1\" a été archivé dans \"%2\".")
                              .arg(DecoderEntitesXML(ExtraireValeurBalise(QStringLiteral("DOC_NOM"), texte)), DecoderEntitesXML(chemin));
        }
    }
    if (!erreurs.isEmpty()) {
        QStringList lignes = erreurs;
        // A blank line separates the errors from the filings that succeeded in the same request.
        if (!archivages.isEmpty()) lignes << QString() << archivages;
        AfficherListeErreursDossier(QStringLiteral("Erreurs de la GED"), lignes);
    } else if (!archivages.isEmpty()) {
        ZubMessageDlg::Afficher(archivages.join(QStringLiteral("\r\n")), mtInformation, {mbOK});
    }
}

// Sends the identifiers in list order, as repeated DAA_ID rubrics of one action. The dossier is
// not described first, so the store must already know it.
void TDocvane::PreviewListeDocument(const QStringList& ListeDoc)
{
    FActions.clear();
    TAction& apercu = AjouterAction(TValAction::aPreviewListeDoc);
    apercu.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    for (const QString& document : ListeDoc) apercu.AjouterRubrique(QStringLiteral("DAA_ID"), document);
    Executer(false);
}

bool TDocvane::RecupDaaIdModele(int& DaaId)
{
    // Set to -1 before the request, so that an answer that is missing or brings no identifier is
    // seen as a failure by the final test.
    FDaaId = -1;
    FActions.clear();
    AjouterActionClient(true, false);
    TAction& recup = AjouterAction(TValAction::aRecupDoc);
    recup.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    recup.AjouterParametre(QStringLiteral("RECUPERE"), QStringLiteral("NON"));
    recup.AjouterParametre(TValModele::tmModele);
    AjouterAction(TValAction::aFermer);
    Executer(false);
    LireReponse(TValAction::aRecupDoc, QStringLiteral("RECUP_DOC_1.xml"), false, true);
    DaaId = FDaaId;
    return FDaaId >= 0;
}

// Here the person chooses the model. The exercise parameter has no name because it is not sent.
// Returns true when the answer has set FDaaId to an identifier.
bool TDocvane::CreerDocumentModele(int ArbogedID, TValModele Modele, TExerciceGED)
{
    FDaaId = -1;
    FDocNom.clear();
    FActions.clear();
    AjouterActionClient(true, false);
    TAction& creation = AjouterAction(TValAction::aCreeDocModele);
    creation.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    // A negative node means that no place is imposed, and the parameter is then left out.
    if (ArbogedID >= 0) creation.AjouterParametre(QStringLiteral("ARBOGED_ID"), QString::number(ArbogedID));
    creation.AjouterParametre(Modele);
    creation.AjouterParametreOrigine();
    AjouterAction(TValAction::aFermer);
    Executer(false);
    LireReponse(TValAction::aCreeDocModele, QStringLiteral("CREE_DOC_MODELE_1.xml"), false, true);
    return FDaaId >= 0;
}

// Adds one creation that asks the person nothing, for a given model. It only appends to FActions,
// so the caller clears the list, puts the client action first and closes the request.
void TDocvane::AjouterActionModeleAuto(const QString& DaaIdModele, const QString& Destination, TExerciceGED ExerciceGED)
{
    TAction& creation = AjouterAction(TValAction::aCreeDocModele);
    creation.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    creation.AjouterParametre(QStringLiteral("DAA_ID_MODELE"), DaaIdModele);
    // The destination is compared as text: "-1" exactly means none, and any other text is sent as
    // it stands.
    if (Destination != u"-1") creation.AjouterParametre(QStringLiteral("ARBOGED_ID_DESTINATION"), Destination);
    creation.AjouterParametre(TValModele::tmModele);
    creation.AjouterParametre(TValMode::vmAuto);
    AjouterParametresExercice(creation, ExerciceGED, PeriodeExerciceGED(ExerciceGED));
}

// Creates one document from a known model and puts its identifier in DaaId, which is -1 when the
// creation fails.
bool TDocvane::CreerDocumentModeleAuto(int& DaaId, int DaaIdModele, int ArbogedDaaId, TExerciceGED ExerciceGED,
                                       bool AfficherMessage)
{
    FDaaId = -1;
    FActions.clear();
    AjouterActionClient(true, false);
    AjouterActionModeleAuto(QString::number(DaaIdModele), QString::number(ArbogedDaaId), ExerciceGED);
    AjouterAction(TValAction::aFermer);
    Executer(false);
    LireReponse(TValAction::aCreeDocModele, QStringLiteral("CREE_DOC_MODELE_1.xml"), false, AfficherMessage);
    DaaId = FDaaId;
    return FDaaId >= 0;
}

// Creates many documents in one request. Each line reads "identifier;model;destination" and gives
// "store id;identifier" in the same order: "A7;120;-1" creates a document from model 120 with no
// imposed place and, if the store answers 512, returns "512;A7". A failed creation returns
// "-1;A7", so no line is lost.
void TDocvane::CreerListeDocumentsModeleAuto(QStringList& ListeResultat, const QStringList& ListeInfos,
                                             TExerciceGED ExerciceGED, bool AfficherMessage)
{
    ListeResultat.clear();
    FActions.clear();
    AjouterActionClient(true, false);
    QStringList identifiants;
    for (const QString& ligne : ListeInfos) {
        QString reste = ligne;
        identifiants << ZUBChaine::ExtraireEltSyntaxical(reste, u';');
        const QString modele = ZUBChaine::ExtraireEltSyntaxical(reste, u';');
        // After two extractions, reste holds only what follows the second semicolon, that is the
        // destination.
        AjouterActionModeleAuto(modele, reste, ExerciceGED);
    }
    AjouterAction(TValAction::aFermer);
    Executer(false);

    for (qsizetype i = 0; i < identifiants.size(); ++i) {
        // Reset at each turn; otherwise a creation without an answer would be given the identifier
        // of the document before it.
        FDaaId = -1;
        // Answer files are numbered from 1 within their kind of action, so the client action does
        // not shift them. Answer i + 1 belongs to line i, which holds only as long as the actions
        // are added in the order of the list.
        LireReponse(TValAction::aCreeDocModele, QStringLiteral("CREE_DOC_MODELE_%1.xml").arg(i + 1), true, AfficherMessage);
        ListeResultat << QString::number(FDaaId) + u';' + identifiants.at(i);
    }
}
