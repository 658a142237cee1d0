// Document links of imported entries: a "G" sub-record names a document to file in the dossier's
// document store and to link to the entry ("E") or to its last line ("L"). Three roads: a firm
// that works with the client platform files it in the platform's store; a firm opened in
// client-access mode uploads it to the portal's basket and moves it into the store, or, for a
// document of the accounting-exchange service (origin "ZEQ"), announces it to the portal's
// exchange service. A file filed once during the import keeps its identifier for later links.

#include "U_IntMelixCompta.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_ModulesDonnees.h"
#include "U_PlansGed.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_UtilsGestion_PositionDate.h"
#include "U_WebPostService.h"
#include "U_WebServiceWebvane.h"
#include "U_Webvane.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString AAAAMMJJ(TDateTime Date) { return FormatDateTime(QStringLiteral("yyyymmdd"), Date); }
QString JJMMAA(TDateTime Date) { return FormatDateTime(QStringLiteral("dd/mm/yy"), Date); }

// The journal's classification plan; 0 when the journal has none or is unknown.
int PlanJournal(const QString& Journal)
{
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT ARBOGED_ID FROM JOURNAL WHERE JNL_CODE = :JNL"), false);
    requete->ParamByName(QStringLiteral("JNL")).DataType = ftString;
    requete->ParamByName(QStringLiteral("JNL")).Value = Variant(Journal);
    requete->Open();
    if (requete->IsEmpty())
        return 0;
    const int plan = requete->Fields(0).AsInteger();
    return plan == -1 ? 0 : plan;
}

QDateTime VersQDateTime(TDateTime Date)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date, annee, mois, jour);
    return QDateTime(QDate(annee, mois, jour), QTime(0, 0));
}

bool SansDossier(const QString& Chemin) { return !Chemin.contains(u'/') && !Chemin.contains(u'\\'); }

bool Existe(const QString& Chemin)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    return !local.isEmpty() && QFileInfo(local).isFile();
}

// A file named without a folder: beside the interface file, else in Repertoire's firm-dossier
// folder when it is there; Autre otherwise.
QString CheminDocument(const QString& Nom, const QString& FichierInterface, const QString& Repertoire, const QString& Autre)
{
    const QString voisin = QFileInfo(FichierInterface).absoluteDir().filePath(Nom);
    if (QFileInfo(voisin).isFile() || Repertoire.isEmpty()) return voisin;
    const QString ailleurs = CheminWindows::Joindre(CheminWindows::Joindre(Repertoire, CodeCabinetDossierEnCours()), Nom);
    return Existe(ailleurs) ? ailleurs : Autre;
}

}   // namespace

void TImportationComptaMelix::PremierPassageGED()
{
    PremierPassGed = false;
    if (CabinetAvecUqaClient() && GedAutorisee()) {
        QString codeGed = VarToStr(ModuleCommun().ChampDossier(QStringLiteral("ADR_CODE"))).trimmed();
        if (codeGed.isEmpty())
            codeGed = CodeDossier();
        RecupZUBGed = TRecupZUBGed::Creer();
        if (RecupZUBGed && RecupZUBGed->Connecter() && RecupZUBGed->DefinirCodeDossier(codeGed)) {
            TypeGOk = true;
            ArboGEDCSAI = ArbogedIdPlanSaisie();
            return;
        }
        const QString raison = RecupZUBGed ? RecupZUBGed->GetMessageErreur()
                                           : QStringLiteral("La GED de la plateforme client n'est pas accessible.");
        ListeErr.Add(QStringLiteral("LIAISON GED : \"%1\"").arg(raison));
    } else if (DataModuleBDDCommun().ModeAccesClient()) {
        ArboGEDCSAI = ArbogedIdPlanSaisie();
    }
}

namespace {

// What links a filed document to the entry (or its line) of Generateur: at once, or added to
// Annexes when given.
template <class Generateur>
std::function<void(const QString&, bool, int)> LienVers(Generateur& G, std::vector<std::function<void()>>* Annexes)
{
    return [&G, Annexes](const QString& Code, bool Ligne, int Cible) {
        std::function<void()> lier = [&G, Code, Ligne, Cible] {
            if (Ligne)
                G.AjouterGEDLigneEcriture(Code, Cible, DossierPublieSurWeb(false));
            else
                G.AjouterGEDEcriture(Code, Cible, DossierPublieSurWeb(false));
        };
        if (Annexes)
            Annexes->push_back(std::move(lier));
        else
            lier();
    };
}

} // namespace

void TImportationComptaMelix::ImporterLienGED(const QString& Ligne, IGenererEcriture& Generateur,
                                              std::vector<std::function<void()>>* Annexes)
{
    const TLigneEcriture derniere = Generateur.NbLignes() > 0 ? Generateur.LLignes(Generateur.NbLignes() - 1) : TLigneEcriture();
    ClasserDocument(Ligne, Generateur.Ecriture(), derniere, false, LienVers(Generateur, Annexes), Annexes);
}

void TImportationComptaMelix::ImporterLienGEDHisto(const QString& Ligne, IGenererEcritureHisto& Generateur,
                                                   std::vector<std::function<void()>>* Annexes)
{
    TLigneEcriture derniere = Generateur.NbLignes() > 0 ? Generateur.LLignes(Generateur.NbLignes() - 1) : TLigneEcriture();
    // A history generator keeps no list of its lines: its current line is known by its code only.
    derniere.LE_CODE = Generateur.LireDerHleCode();
    ClasserDocument(Ligne, Generateur.LireEcritureHisto(), derniere, true, LienVers(Generateur, Annexes), Annexes);
}

void TImportationComptaMelix::ClasserDocument(const QString& Ligne, const TEcriture& Ecriture,
                                              const TLigneEcriture& DerniereLigne, bool Historique,
                                              const std::function<void(const QString&, bool, int)>& Lier,
                                              std::vector<std::function<void()>>* Annexes)
{
    const QString el = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_EL")).trimmed();
    const QString piece = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_PIECE")).trimmed();
    const QString origine = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_ORIGINE")).trimmed();
    const QString arbo = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_ARBO_ID"));

    // The road, then the path and the document's name.
    const bool accesClient = DataModuleBDDCommun().ModeAccesClient();
    const TRouteDocument route = !accesClient                          ? TRouteDocument::Plateforme
                                 : origine != u"ZEQ"                    ? TRouteDocument::Panier
                                 : Historique                           ? TRouteDocument::Plateforme
                                                                        : TRouteDocument::Echange;
    if (route == TRouteDocument::Plateforme && !RecupZUBGed) {
        SignalerDocumentNonClasse(Ligne, Ecriture);
        return;
    }
    QString chemin = piece;
    if (route == TRouteDocument::Panier && SansDossier(piece))
        chemin = CheminDocument(piece, Fichier(), RepertoireAppDataProduit(false), origine);
    else if (route == TRouteDocument::Plateforme && SansDossier(piece))
        chemin = CheminDocument(piece, Fichier(), ParametrageCommun().RepCompta, QFileInfo(Fichier()).absoluteDir().filePath(piece));
    const QString nom = route == TRouteDocument::Echange ? QString()
                                                         : QFileInfo(QString(chemin).replace(u'\\', u'/')).completeBaseName();

    // What the document is linked to, and its date.
    QString libelle;
    QString pieceLigne;
    TDateTime date = 0;
    if (el == u"E") {
        libelle = QStringLiteral("la ligne d'écriture");
        date = EncodeDate(Ecriture.ECR_ANNEE, Ecriture.ECR_MOIS, 1);
    } else if (el == u"L") {
        libelle = QStringLiteral("l'écriture");
        pieceLigne = DerniereLigne.LE_PIECE.trimmed();
        date = EncodeDate(Ecriture.ECR_ANNEE, Ecriture.ECR_MOIS, qMax<int>(1, DerniereLigne.LE_JOUR));
    }
    const QString contexte =
        QStringLiteral("%1 du journal %2 en date du %3").arg(libelle, Ecriture.JNL_CODE, date > 0 ? JJMMAA(date) : QString());

    int plan = arbo.trimmed().toInt();
    if (plan == 0)
        plan = PlanJournal(Ecriture.JNL_CODE);
    if (plan == 0)
        plan = ArboGEDCSAI;
    if (plan == -1) {
        ListeErr.Add(QStringLiteral("Liaison GED : Fichier non envoyé dans la GED. Pas de plan de classement sur ") + contexte);
        return;
    }

    QString identifiant;
    QString messageEchange;
    switch (route) {
    case TRouteDocument::Panier:
        if (!Existe(chemin)) {
            SignalerDocumentIntrouvable(nom, chemin);
            return;
        }
        identifiant = IdentifiantDocumentPanier(CheminWindows::VersLocal(chemin), nom, plan, date, contexte);
        break;
    case TRouteDocument::Echange:
        identifiant = IdentifiantDocumentEchange(chemin, plan, messageEchange);
        break;
    case TRouteDocument::Plateforme:
        if (!Existe(chemin)) {
            SignalerDocumentIntrouvable(nom, chemin);
            return;
        }
        identifiant = IdentifiantDocumentGed(CheminWindows::VersLocal(chemin), nom, plan, AAAAMMJJ(date), origine);
        break;
    }

    if (identifiant.isEmpty() || identifiant == u"0") {
        if (route == TRouteDocument::Plateforme) {
            // The piece is the last line's, so only a record linked to that line names it.
            const QString pourPiece = pieceLigne.isEmpty() ? QStringLiteral(".") : QStringLiteral(" pour la pièce %1.").arg(pieceLigne);
            ListeErr.Add(QStringLiteral("Liaison GED : %1 Sur %2").arg(RecupZUBGed->GetMessageErreurComplet(), contexte) + pourPiece);
        } else if (route == TRouteDocument::Echange) {
            ListeErr.Add(messageEchange);
        }
        return;
    }
    if (el == u"E")
        Lier(QStringLiteral("GED;") + identifiant, false, Ecriture.ECR_CODE);
    else if (el == u"L")
        Lier(QStringLiteral("GED;") + identifiant, true, DerniereLigne.LE_CODE);
    // The file goes once the entry's links are written: an entry refused whole keeps it for the
    // next import.
    if (FEffacementDocGED && route != TRouteDocument::Echange) {
        std::function<void()> effacer = [this, local = CheminWindows::VersLocal(chemin)] { FDocumentsAEffacer << local; };
        if (Annexes)
            Annexes->push_back(std::move(effacer));
        else
            effacer();
    }
}

void TImportationComptaMelix::EffacerDocumentsClasses()
{
    FDocumentsAEffacer.removeDuplicates();
    for (const QString& chemin : std::as_const(FDocumentsAEffacer))
        if (QFile::exists(chemin) && !QFile::remove(chemin))
            ZUBLog::Signaler(QStringLiteral("Le document \"%1\" n'a pas pu être supprimé.").arg(chemin));
    FDocumentsAEffacer.clear();
}

void TImportationComptaMelix::SignalerDocumentIntrouvable(const QString& NomDocument, const QString& Chemin)
{
    ListeErr.Add(QStringLiteral("Liaison GED : Fichier \"%1\" non envoyé dans la GED car il est introuvable : ").arg(NomDocument));
    ListeErr.Add(QStringLiteral("  %1").arg(Chemin));
}

QString TImportationComptaMelix::IdentifiantDocumentPanier(const QString& Chemin, const QString& NomDocument, int Plan,
                                                           TDateTime DateDocument, const QString& Contexte)
{
    const int deja = FListeDocGed.IndexOfName(Chemin);
    if (deja >= 0)
        return FListeDocGed.ValueFromIndex(deja);
    try {
        TWebServiceBoxvane panier(UrlWebvane());
        if (panier.EnvoyerDocument(Chemin, 0, QString())
            && panier.EnvoyerDocumentBoxvaneDansGed(panier.RetourValeur(), Plan, VersQDateTime(DateDocument), NomDocument)) {
            const QString identifiant = panier.RetourValeur().trimmed();
            FListeDocGed.Add(Chemin + u'=' + identifiant);
            return identifiant;
        }
    } catch (const Exception& e) {
        ZUBLog::Ecrire(QStringLiteral("TImportationComptaMelix.IdentifiantDocumentPanier"), e.Message());
    }
    ListeErr.Add(QStringLiteral("Liaison GED : Erreur à l'enregistrement du document, sur ") + Contexte);
    return QString();
}

QString TImportationComptaMelix::IdentifiantDocumentEchange(const QString& Chemin, int Plan, QString& Message)
{
    TWebPostService service;
    try {
        ParametrerServiceWebvane(service);
        service.SetHeader(service.Header() + QStringLiteral("\r\n") +
                          LigneEnteteHttp(QStringLiteral("UUID"), ZUBParametre::Lire(QStringLiteral("/UUID"))));
        service.SetMethode(TMethode::Post);
        service.SetAction(ZUBParametre::Lire(QStringLiteral("/CNX")) + QStringLiteral("/Webvane/ZUBZeqService.svc/transfereEcritureComptableGed"));
        // Built by the JSON writer, so a path with quotes or backslashes stays valid.
        const QJsonObject corps{{QStringLiteral("idEcriture"), Chemin}, {QStringLiteral("idPdc"), Plan}};
        service.SetBody(QString::fromUtf8(QJsonDocument(corps).toJson(QJsonDocument::Compact)));
        service.Execute();
    } catch (const Exception& e) {
        Message = service.ZUBError().isEmpty() ? e.Message() : service.ZUBError();
        return QString();
    }
    const int deja = FListeDocGed.IndexOfName(Chemin);
    if (deja >= 0)
        return FListeDocGed.ValueFromIndex(deja);
    const QString identifiant = service.PostResult().trimmed();
    FListeDocGed.Add(Chemin + u'=' + identifiant);
    return identifiant;
}

QString TImportationComptaMelix::IdentifiantDocumentGed(const QString& Chemin, const QString& NomDocument, int Plan,
                                                        const QString& DateDocument, const QString& Origine)
{
    const int deja = FListeDocGed.IndexOfName(Chemin);
    if (deja >= 0)
        return FListeDocGed.ValueFromIndex(deja);
    QString exercice = RecupZUBGed->RecupererAnneeExercice(DateDocument);
    if (exercice.isEmpty()) {
        const TPeriode periode = PeriodeMillesimeDate(false, EncodeDate(DateDocument.left(4).toInt(), DateDocument.mid(4, 2).toInt(),
                                                                        DateDocument.mid(6, 2).toInt()));
        exercice = RecupZUBGed->CreerExercice(AAAAMMJJ(periode.Fin), AAAAMMJJ(periode.Deb));
        if (exercice.isEmpty())
            ListeErr.Add(QStringLiteral("Liaison GED : ") + RecupZUBGed->GetMessageErreurComplet());
    }
    // No criteria, no signature, no creation date: the store dates the document itself.
    const QString identifiant =
        RecupZUBGed->AjouterDocumentAuto(Chemin, QString::number(Plan), NomDocument, Origine, exercice, QString(), 0, 0, true);
    if (identifiant.isEmpty())
        return QString();
    if (identifiant != u"0") {
        FListeDocGed.Add(Chemin + u'=' + identifiant);
        return identifiant;
    }
    // The store already holds it: the identifier it was filed under during this import.
    for (int i = 0; i < FListeDocGed.Count(); ++i)
        if (FListeDocGed.Names(i).contains(NomDocument))
            return FListeDocGed.ValueFromIndex(i);
    return identifiant;
}

// A document for the platform's store when none is connected: it stays where it is and the entry
// is imported without its link.
void TImportationComptaMelix::SignalerDocumentNonClasse(const QString& Ligne, const TEcriture& Ecriture)
{
    const QString chemin = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_G, "ING_PIECE"));
    ListeErr.Add(QStringLiteral("Liaison GED : Fichier \"%1\" non envoyé dans la GED, sur l'écriture du journal %2 : "
                                "aucune GED n'est accessible.")
                     .arg(QFileInfo(chemin.trimmed().replace(u'\\', u'/')).completeBaseName(), Ecriture.JNL_CODE));
}
