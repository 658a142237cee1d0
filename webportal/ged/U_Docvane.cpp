/*
 * Exchanges requests and answers with the document program through files, and works out which
 * exercise a date belongs to. An exchange fills FActions, then Executer checks the settings,
 * removes the previous request and answers, writes the new request and starts the program. The
 * answers are then found by file name and read by tag, or as an XML stream when several documents
 * may come back. The outcome of a single choice stays in FDaaId, FDocNom, FArbogedCH and
 * FArboGedID, which must be cleared before the next exchange because an absent answer leaves them
 * as they were. OuvrirDocument needs no request: it works from FDaaId and the session's settings.
 */
#include "U_Docvane.h"
#include "U_ZUBChemin.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "ScriptMacro.h"
#include "U_AideEnLigne.h"
#include "U_Appli.h"
#include "U_PeriodesDePaie.h"
#include "U_SecuriteCollaborateur.h"
#include "U_ZUBType.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_UtilsXML.h"
#include "U_WebServiceWebvane.h"
#include "U_Webvane.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBDossier.h"
#include "U_ZUBExecuter.h"
#include "U_ZUBFichier.h"
#include "U_ZUBBdd.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "ZubMessageDlg.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

void Avertir(const QString& Message) { ZubMessageDlg::Afficher(Message, mtWarning, {mbOK}); }

// The value of an element as an integer; false when it is none.
bool LireEntier(const QString& Texte, int& Valeur)
{
    bool ok = false;
    // toInt gives 0 for unreadable text, so Valeur is overwritten even when the result is false;
    // use it only on true.
    Valeur = Texte.trimmed().toInt(&ok);
    return ok;
}

// The children of the current element, by name; false when one of Noms is missing.
bool LireEnfants(QXmlStreamReader& Xml, const QStringList& Noms, QStringList& Valeurs)
{
    // Valeurs follows the order of Noms, not that of the XML, so callers can read it by position.
    // A name that occurs twice keeps its last value.
    Valeurs = QStringList(Noms.size(), QString());
    QList<bool> trouves(Noms.size(), false);
    // The loop ends on the parent's closing tag, which leaves the reader where the caller's own
    // loop expects it. Unknown children are skipped whole for the same reason.
    while (Xml.readNextStartElement()) {
        const qsizetype index = Noms.indexOf(Xml.name().toString());
        if (index < 0) {
            Xml.skipCurrentElement();
            continue;
        }
        Valeurs[index] = Xml.readElementText();
        trouves[index] = true;
    }
    // An element that is present but empty counts as found. A named element that contains other
    // elements puts the reader in error and so gives false.
    return !Xml.hasError() && !trouves.contains(false);
}

// The multi-document answer read as XML: under the root, one child per document holding its
// PARAMETRE (id and path) and its RUBRIQUE (name and original file). False at the first fault;
// the lines read until then stay.
bool LireMultiDocuments(QIODevice& Fichier, bool AvecExtention, QStringList& ListeDoc)
{
    QXmlStreamReader xml(&Fichier);
    if (!xml.readNextStartElement()) return false;
    // These are kept across the children of a document because its id and its name come from two
    // different elements, in either order. A line is added once both are known.
    QString id, nom, chemin;
    while (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            QStringList valeurs;
            if (xml.name() == u"PARAMETRE") {
                if (!LireEnfants(xml, {QStringLiteral("DAA_ID"), QStringLiteral("ARBOGED_CH")}, valeurs)) return false;
                id = valeurs[0];
                chemin = valeurs[1];
            } else if (xml.name() == u"RUBRIQUE") {
                const QStringList noms = AvecExtention
                                             ? QStringList{QStringLiteral("DOC_NOM"), QStringLiteral("DOC_NOMFIC_ORIGINE.DOC_TYPE")}
                                             : QStringList{QStringLiteral("DOC_NOM")};
                if (!LireEnfants(xml, noms, valeurs)) return false;
                nom = valeurs[0];
                // Only the part after the last dot is taken: the name "Facture" with the original
                // file "scan.v2.pdf" gives "Facture.pdf". Without a suffix the name stays as it
                // is.
                const QString extension = AvecExtention ? QFileInfo(valeurs[1]).suffix() : QString();
                if (!extension.isEmpty()) nom += u'.' + extension;
            } else {
                xml.skipCurrentElement();
            }
            if (!nom.isEmpty() && !id.isEmpty()) {
                ListeDoc << id + u';' + nom + u';' + chemin;
                id.clear();
                nom.clear();
                chemin.clear();
            }
        }
    }
    // The loops stop in the same way at the normal end and on malformed XML; only hasError tells
    // the two apart.
    return !xml.hasError();
}

} // namespace

std::unique_ptr<TZUBQuery> RequeteGed(const QString& Base, const QString& Sql, const QList<std::pair<QString, QString>>& Parametres)
{
    auto requete = ZUBBdd::CreerRequete(Base, Sql, false);
    // The values are bound as text before Open and are never joined into Sql, so quotes in a value
    // can't change the query. The caller owns the opened query.
    for (const auto& [nom, valeur] : Parametres) {
        requete->ParamByName(nom).DataType = ftString;
        requete->ParamByName(nom).Value = Variant(valeur);
    }
    requete->Open();
    return requete;
}

QString CheminArboRacine(const QString& Chemin)
{
    if (Chemin.isEmpty()) return QStringLiteral("Racine");
    // Thanks to this test the function can be applied to its own result: "Ventes" becomes
    // "Racine", tab, "Ventes", which then comes back unchanged.
    if (Chemin.left(6) == u"Racine") return Chemin;
    return QStringLiteral("Racine\t") + Chemin;
}

QString LireTexteReponse(const QString& Fichier)
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly)) return QString();
    const QByteArray octets = fichier.readAll();
    // Only a byte-order mark is looked for here; an encoding named in the XML declaration is not
    // consulted.
    if (const auto encodage = QStringConverter::encodingForData(octets); encodage) {
        // ConvertInitialBom keeps the mark as a first character U+FEFF, which is removed below so
        // that the text begins with the real content.
        QStringDecoder decodeur(*encodage, QStringDecoder::Flag::ConvertInitialBom);
        QString texte = decodeur.decode(octets);
        if (texte.startsWith(QChar(0xFEFF))) texte.remove(0, 1);
        return texte;
    }
    return CodePage::DecoderAnsi(octets);
}

TDocvane::TDocvane() { InitialiserSession(); }

void TDocvane::InitialiserSession()
{
    User = CodeCollaborateur();
    Pass = MotDePasseCollaborateur();
    Serveur = ParametrageCommun().UqaClientSQLServeur;
    Base = ParametrageCommun().UqaClientSQLBase;
    FCheminProg = CheminProgrammeGed(ProgrammeDocvane);
    // The request names the client's dossier and documents: it is exchanged in the run's private
    // folder, never under a fixed name of a shared one.
    const QString repertoire = ZUBChemin::GetCheminTempPrive();
    FFichierDemande = QDir(repertoire).filePath(QStringLiteral("Demande.xml"));
    FRepertoireReponse = QDir(repertoire).filePath(QStringLiteral("Reponse")) + u'/';
    // The leading :: calls the free function; the member of the same name would hide it.
    CodeCabinet = ::CodeCabinet();
    DocCrypte = false;
    // While a macro runs, no dossier is taken from the session: CodeDossier stays empty and
    // FDossierOuvert false. The check on the dossier code is switched off with them, otherwise
    // Verifier would refuse the request.
    if (MacroEnCours()) {
        FCtrlCodeDossier = false;
    } else {
        CodeDossier = ::CodeDossier();
        AdrCodeEnCours = CodeDossierGed();
        RSDossier = LibelleDossier();
        FDossierOuvert = !CodeDossier.isEmpty();
    }
    FLstErreurIgnore.clear();
    // Under either condition, an answer in error with this number no longer makes ReponseEnErreur
    // true.
    if (CabinetAvecUqaClient() || !DataModuleBDDCommun().EnregDossier().ADR_CODE.trimmed().isEmpty())
        FLstErreurIgnore << QStringLiteral("000103");
}

QString TDocvane::CodeClientGed() const
{
    // The code taken from the session or set by the caller comes first. Otherwise the firm's code
    // is put in front when ForcerCodeCabinet asks for it: firm "AB" and dossier "0012" give
    // "AB0012", else "0012".
    if (!AdrCodeEnCours.isEmpty()) return AdrCodeEnCours;
    if (ForcerCodeCabinet(CodeCabinet, CodeDossier)) return CodeCabinet + CodeDossier;
    return CodeDossier;
}

TAction& TDocvane::AjouterAction(TValAction Valeur)
{
    // The action has its own allocation, so the returned reference stays valid while more actions
    // are added. It ends when FActions is cleared.
    FActions.push_back(std::make_unique<TAction>(Valeur));
    return *FActions.back();
}

bool TDocvane::VerifierServeurBase() const
{
    const QString suite = QStringLiteral("\r\rVeuillez vérifier le paramétrage de la GED.");
    if (Serveur.isEmpty()) {
        Avertir(QStringLiteral("Le nom du serveur n'est pas renseigné !") + suite);
        return false;
    }
    if (Base.isEmpty()) {
        Avertir(QStringLiteral("Le nom de la base n'est pas renseigné !") + suite);
        return false;
    }
    return true;
}

bool TDocvane::VerifierUtilisateur() const
{
    if (!User.isEmpty()) return true;
    Avertir(QStringLiteral("Le code utilisateur n'est pas renseigné !"));
    return false;
}

bool TDocvane::VerifierFichier(const QString& Chemin)
{
    if (ZUBFichier::Existe(Chemin)) return true;
    Avertir(QStringLiteral("Fichier introuvable ! \"%1\"").arg(Chemin));
    return false;
}

bool TDocvane::Verifier() const
{
    // The checks stop at the first failure, so the person sees one message at a time. The
    // conditions in the table below are tested in their order for the same reason.
    if (!VerifierServeurBase() || !VerifierUtilisateur() || !VerifierFichier(FCheminProg)) return false;
    const std::pair<bool, const char*> controles[] = {
        {FFichierDemande.isEmpty(), "Le fichier de demande n'est pas renseigné !"},
        {FRepertoireReponse.isEmpty(), "Le répertoire de réponse n'est pas renseigné !"},
        {CodeCabinet.isEmpty(), "Le code du cabinet n'est pas renseigné !"},
        {FCtrlCodeDossier && CodeDossier.isEmpty(), "Le code du dossier n'est pas renseigné !"},
    };
    for (const auto& [echec, message] : controles)
        if (echec) {
            Avertir(QString::fromUtf8(message));
            return false;
        }
    return true;
}

void TDocvane::Executer(bool ModeWin)
{
    // In this mode the method returns before any check or file: FActions is not sent and no answer
    // is produced.
    if (DataModuleBDDCommun().ModeAccesClient()) {
        QString adresse = AdresseWebvane() + u'?';
        if (ZUBParametre::Existe(QStringLiteral("/CNX=")))
            adresse += QStringLiteral("CNX=%1&").arg(ZUBParametre::Lire(QStringLiteral("/CNX")));
        adresse += QStringLiteral("UUID=%1&CMD=GED").arg(ZUBParametre::Lire(QStringLiteral("/UUID")));
        OuvrirAdresseBureau(adresse);
        return;
    }
    if (!Verifier()) return;
    // Old answers must go before the program starts, since the reading methods take whatever XML
    // files the folder holds and would mistake them for the new ones.
    NettoyerEchange();
    EcrireDemande(FFichierDemande, FActions);
    LancerProgramme(ModeWin);
}

void TDocvane::NettoyerEchange() const
{
    QFile::remove(FFichierDemande);
    for (const QString& reponse : ListerReponses()) QFile::remove(reponse);
}

QString TDocvane::LigneCommande(const QString& Programme) const
{
    // This is the start shared by two command lines: LancerProgramme adds the request and the
    // answer folder, OuvrirDocument a document id. The values are quoted so that one with spaces
    // remains a single argument.
    QString motDePasse;
    ParametreMotDePasseSelonRegistre(Pass, motDePasse);
    return EntreGuillemets(Programme) + QStringLiteral(" -USER=") + EntreGuillemets(User) + u' ' + motDePasse
           + QStringLiteral(" -SERVEUR=") + EntreGuillemets(Serveur) + QStringLiteral(" -BASE=") + EntreGuillemets(Base);
}

void TDocvane::LancerProgramme(bool ModeWin) const
{
    // NettoyerEchange has removed the previous request, so a missing file here means that the new
    // one was not written, and the program is not started.
    if (!QFileInfo::exists(FFichierDemande)) return;
    QDir().mkpath(FRepertoireReponse);
    QString commande = LigneCommande(FCheminProg);
    if (!FFichierDemande.isEmpty()) commande += QStringLiteral(" -DEMANDE=") + EntreGuillemets(FFichierDemande);
    if (!FRepertoireReponse.isEmpty()) commande += QStringLiteral(" -REPONSE=") + EntreGuillemets(FRepertoireReponse);
    if (ModeWin)
        ZUBExecuter::ExecWin(commande, true, SW_SHOWNORMAL, true);
    else
        ZUBExecuter::ExecDOS(commande, true, SW_SHOWNORMAL);
}

QStringList TDocvane::ListerReponses() const
{
    QStringList reponses;
    const QDir dossier(FRepertoireReponse);
    // The list is sorted by name, which gives the error messages a stable order. A folder that
    // doesn't exist yet gives an empty list.
    for (const QString& nom : dossier.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        reponses << dossier.filePath(nom);
    return reponses;
}

bool TDocvane::ErreurIgnoree(const QString& NumErr) const { return FLstErreurIgnore.contains(NumErr, Qt::CaseInsensitive); }

bool TDocvane::ReponseEnErreur(const QString& NomFichier) const
{
    // An empty NomFichier examines all the answers. Having no answer at all is not an error here,
    // so callers must still look for the result they expect.
    for (const QString& reponse : ListerReponses()) {
        if (!NomFichier.isEmpty() && QFileInfo(reponse).fileName() != NomFichier) continue;
        const QString texte = LireTexteReponse(reponse);
        if (ExtraireValeurBalise(QStringLiteral("RETOUR"), texte) == u"ERREUR"
            && !ErreurIgnoree(ExtraireValeurBalise(QStringLiteral("NUM_ERR"), texte)))
            return true;
    }
    return false;
}

bool TDocvane::AfficherErreursReponses(const QString& NomFichier) const
{
    QStringList lignes;
    // Ignored error numbers are listed here too. LireReponse and RecupererMultiDocuments call this
    // only once ReponseEnErreur has found an error that counts.
    for (const QString& reponse : ListerReponses()) {
        if (!NomFichier.isEmpty() && QFileInfo(reponse).fileName() != NomFichier) continue;
        const QString texte = LireTexteReponse(reponse);
        const QString retour = ExtraireValeurBalise(QStringLiteral("RETOUR"), texte);
        if (retour == u"ERREUR") lignes << retour + QStringLiteral(": ") + ExtraireValeurBalise(QStringLiteral("MESSAGE"), texte);
    }
    if (lignes.isEmpty()) return true;
    AfficherListeErreursDossier(QStringLiteral("Erreurs de la GED"), lignes);
    return false;
}

void TDocvane::OublierResultat()
{
    // -1 stands for no document; RecupererDocument reports success by testing for 0 or more.
    FDaaId = -1;
    FDocNom.clear();
    FArbogedCH.clear();
    FArboGedID = -1;
}

void TDocvane::LireReponse(TValAction Action, const QString& NomFichier, bool ParNom, bool AfficherErreurs)
{
    // Without ParNom an error in any answer, such as the one to the client action sent in the same
    // request, discards the result. With it, only NomFichier is examined.
    if (ReponseEnErreur(ParNom ? NomFichier : QString())) {
        OublierResultat();
        if (AfficherErreurs) AfficherErreursReponses(ParNom ? NomFichier : QString());
        return;
    }
    for (const QString& reponse : ListerReponses()) {
        if (QFileInfo(reponse).fileName() != NomFichier) continue;
        const QString texte = LireTexteReponse(reponse);
        // An answer to another action, or one without OK, is passed over and leaves the fields
        // unchanged.
        if (ExtraireValeurBalise(QStringLiteral("ACTION"), texte) != TexteAction(Action)
            || ExtraireValeurBalise(QStringLiteral("RETOUR"), texte) != u"OK")
            continue;
        int daaId = -1;
        int arbogedId = 0;
        // The node is optional: without its tag FArboGedID becomes 0. If the tag is there but
        // isn't a number, the whole result is forgotten, as it is for an unreadable DAA_ID.
        const bool avecNoeud = BalisePresente(QStringLiteral("ARBOGED_ID"), texte);
        if (!LireEntier(ExtraireValeurBalise(QStringLiteral("DAA_ID"), texte), daaId)
            || (avecNoeud && !LireEntier(ExtraireValeurBalise(QStringLiteral("ARBOGED_ID"), texte), arbogedId))) {
            OublierResultat();
            continue;
        }
        FDaaId = daaId;
        // The tag's value is raw XML text, so escaped characters in the name have to be turned
        // back into plain ones.
        FDocNom = DecoderEntitesXML(ExtraireValeurBalise(QStringLiteral("DOC_NOM"), texte));
        FArbogedCH = ExtraireValeurBalise(QStringLiteral("ARBOGED_CH"), texte);
        FArboGedID = arbogedId;
    }
}

void TDocvane::OuvrirDossierGED(int ArbogedID)
{
    // Actions left by an earlier call would otherwise be sent again with this request.
    FActions.clear();
    AjouterActionClient(true, false);
    TAction& acces = AjouterAction(TValAction::aOuvrirDossierGed);
    acces.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    // 0 counts as a node; only a negative id leaves both parameters out.
    if (ArbogedID >= 0) {
        acces.AjouterParametre(QStringLiteral("ARBOGED_ID"), QString::number(ArbogedID));
        acces.AjouterParametre(QStringLiteral("MODE_VISU"), QStringLiteral("1"));
    }
    Executer(true);
}

bool TDocvane::ChoisirPlanClassement(QString& ArbogedCh, int& ArbogedID, bool NiveauDossier)
{
    FActions.clear();
    TAction& plan = AjouterAction(TValAction::aPlanClass);
    // NiveauDossier has an effect only with an open dossier; otherwise the request carries no
    // dossier code.
    if (NiveauDossier && FDossierOuvert)
        plan.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    else
        plan.AjouterParametre(QStringLiteral("GENRE_B_CLIENT"), QStringLiteral("1"));
    if (ArbogedID >= 0) plan.AjouterParametre(QStringLiteral("ARBOGED_ID"), QString::number(ArbogedID));
    // aFermer ends the requests whose answers are read afterwards; OuvrirDossierGED reads none and
    // leaves it out.
    AjouterAction(TValAction::aFermer);
    // A plan can be chosen without a dossier, so Verifier must not require its code during this
    // run. The requirement is set again straight after.
    FCtrlCodeDossier = false;
    Executer(false);
    FCtrlCodeDossier = true;

    const QString reponse = QDir(FRepertoireReponse).filePath(QStringLiteral("PLAN_CLASS_1.xml"));
    // The file was removed before the run, so its absence means that no choice came back.
    if (!QFileInfo::exists(reponse)) return false;
    const QString texte = LireTexteReponse(reponse);
    int id = -1;
    if (ExtraireValeurBalise(QStringLiteral("RETOUR"), texte) != u"OK"
        || !LireEntier(ExtraireValeurBalise(QStringLiteral("ARBOGED_ID"), texte), id))
        return false;
    // Both parameters are written only here, so on false the caller keeps its previous node and
    // path.
    ArbogedID = id;
    ArbogedCh = CheminArboRacine(ExtraireValeurBalise(QStringLiteral("ARBOGED_CH"), texte));
    return true;
}

bool TDocvane::RecupererDocument()
{
    // LireReponse leaves the fields alone when no answer matches; without this reset, a choice
    // given up would return the previous document as a success.
    OublierResultat();
    FActions.clear();
    AjouterActionClient(true, false);
    TAction& recup = AjouterAction(TValAction::aRecupDoc);
    recup.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    recup.AjouterParametre(QStringLiteral("MULTISELECT"), QStringLiteral("NON"));
    recup.AjouterParametre(QStringLiteral("RECUPERE"), QStringLiteral("NON"));
    AjouterAction(TValAction::aFermer);
    Executer(false);
    LireReponse(TValAction::aRecupDoc, QStringLiteral("RECUP_DOC_1.xml"), false, true);
    return FDaaId >= 0;
}

void TDocvane::RecupererMultiDocuments(QStringList& ListeDoc, bool AvecExtention)
{
    FActions.clear();
    AjouterActionClient(true, false);
    TAction& recup = AjouterAction(TValAction::aRecupDoc);
    recup.AjouterParametre(QStringLiteral("ADR_CODE"), CodeClientGed());
    recup.AjouterParametre(QStringLiteral("MULTISELECT"), QStringLiteral("OUI"));
    recup.AjouterParametre(QStringLiteral("RECUPERE"), QStringLiteral("NON"));
    AjouterAction(TValAction::aFermer);
    Executer(false);

    // The caller's list is emptied even when the exchange fails. A missing answer file then leaves
    // it empty without a message.
    ListeDoc.clear();
    if (ReponseEnErreur(QString())) {
        AfficherErreursReponses(QString());
        return;
    }
    QFile fichier(QDir(FRepertoireReponse).filePath(QStringLiteral("RECUP_DOC_1.xml")));
    if (!fichier.open(QIODevice::ReadOnly)) return;
    // The reader gets the file's bytes and works out the encoding itself, so LireTexteReponse is
    // not used. After a fault the warning is shown and the lines already read remain in ListeDoc.
    if (!LireMultiDocuments(fichier, AvecExtention, ListeDoc))
        Avertir(QStringLiteral("Erreur lors de la liaison au document !"));
}

void TDocvane::OuvrirDocument()
{
    if (DataModuleBDDCommun().ModeAccesClient()) {
        try {
            TWebServiceGED ged(UrlWebvane());
            QBuffer contenu;
            const QString nom = ged.DownloadDocumentGED(FDaaId, contenu);
            QString dossier = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
            if (dossier.isEmpty()) dossier = QDir::tempPath();
            // A file of the user's with that name is kept: the download takes a numbered name.
            QString erreur;
            // An empty name from the portal gives an empty path, and so ends in the same warning
            // as a file that could not be written.
            const QString chemin =
                nom.isEmpty() ? QString() : ZUBChemin::EcrireFichierSansRemplacer(dossier, nom, contenu.data(), erreur);
            if (!chemin.isEmpty())
                OuvrirAdresseBureau(chemin);
            else
                Avertir(QStringLiteral("Erreur lors de la récupération du fichier GED !"));
        } catch (const Exception& e) {
            Avertir(e.Message());
        }
        return;
    }
    const QString lanceur = CheminProgrammeGed(LanceurDocvane);
    if (!VerifierServeurBase() || !VerifierUtilisateur() || !VerifierFichier(lanceur)) return;
    // This refuses both 0 and the -1 left by OublierResultat before the launcher is started.
    if (FDaaId <= 0) {
        Avertir(QStringLiteral("Le document n'est pas renseigné !"));
        return;
    }
    ZUBExecuter::ExecWin(LigneCommande(lanceur) + QStringLiteral(" -DAA_ID=") + EntreGuillemets(QString::number(FDaaId)), true,
                         SW_SHOWNORMAL, true);
}

namespace {

// The accounting period of an exercise of the open dossier.
TPeriode PeriodeComptable(TExerciceGED ExerciceGED)
{
    TPeriode periode{0, 0};
    if (ExerciceGED == TExerciceGED::tegNonAffecte) return periode;
    if (ExerciceGED == TExerciceGED::tegNP1) {
        const TDateTime fin = DateFinExercice();
        // Without an end date for the current exercise there is nothing to count from, and the
        // period stays {0, 0}, which means none.
        if (fin <= 0) return periode;
        periode.Deb = ZUBDateHeure::DatePlusNJour(fin, 1);
        periode.Fin = ZUBDateHeure::DatePlusUnAn(fin, false);
        return periode;
    }
    // This relies on the order of TExerciceGED: tegN is 2 and gives k = 0, tegNM1 is 3 and gives
    // 1, tegNM9 is 11 and gives 9. A value inserted before tegN would shift them all.
    const int k = static_cast<int>(ExerciceGED) - 2;
    periode.Deb = DateDebutExerciceNMoins(k);
    periode.Fin = DateFinExerciceNMoins(k);
    return periode;
}

// The payroll year of an exercise: the current payroll year, one more for N+1, k fewer for N-k;
// none while the payroll is not in use.
TPeriode PeriodePaie(TExerciceGED ExerciceGED)
{
    const int courante = TPeriodesDePaie::MillesimeEnCours();
    if (ExerciceGED == TExerciceGED::tegNonAffecte || courante <= 0) return {0, 0};
    // The same enum positions give the distance in years: tegN gives 0 and tegNM3, at position 5,
    // gives -3, so a current payroll year of 2024 leads to 2021.
    const int ecart = ExerciceGED == TExerciceGED::tegNP1 ? 1 : 2 - static_cast<int>(ExerciceGED);
    return TPeriodesDePaie::AnneeSociale(12, courante + ecart);
}

} // namespace

// In the accounting application the dossier's exercises; in the payroll application the payroll
// years of a payroll-only dossier, else the accounting exercise that matches the payroll year.
TPeriode TDocvane::PeriodeExerciceGED(TExerciceGED ExerciceGED) const
{
    // Accounting is tested first, so it decides when both applications are present.
    if (AppliEnCours().Contient(aCompta)) return PeriodeComptable(ExerciceGED);
    if (!AppliEnCours().Contient(aPaie) || !FDossierOuvert) return {0, 0};
    if (DossierPaieSeule()) return PeriodePaie(ExerciceGED);
    // ExerciceGED plays no part here; the current payroll year decides. If the accounting exercise
    // ends in September and the payroll year starts the following January, N+1 is used. A payroll
    // year without a period has a start of 0 and gives N.
    return PeriodeComptable(PeriodePaie(TExerciceGED::tegN).Deb > DateFinExercice() ? TExerciceGED::tegNP1 : TExerciceGED::tegN);
}

bool TDocvane::DossierPaieSeule() const
{
    return AppliEnCours().Contient(aPaie) && !ObtenirApplisDossier(CodeCabinet, CodeDossier).Contient(aCompta);
}

TExerciceGED TDocvane::ExerciceGEDDeDate(TDateTime D) const
{
    if (D <= 0) return TExerciceGED::tegNonAffecte;
    // The search runs from N+1 back to N-9 through consecutive enum values, and the first period
    // that holds the date wins, both ends included. A start of 0 marks an exercise without a
    // period, which is skipped.
    for (int i = static_cast<int>(TExerciceGED::tegNP1); i <= static_cast<int>(TExerciceGED::tegNM9); ++i) {
        const TPeriode periode = PeriodeExerciceGED(static_cast<TExerciceGED>(i));
        if (periode.Deb > 0 && periode.Deb <= D && D <= periode.Fin) return static_cast<TExerciceGED>(i);
    }
    return TExerciceGED::tegNonAffecte;
}

void OuvrirDocumentGED(int DaaId)
{
    if (!GedAutorisee()) return;
    TDocvane docvane;
    // The id is all that OuvrirDocument needs besides the settings loaded by the constructor, so
    // no exchange comes first.
    docvane.SetDaaID(DaaId);
    docvane.OuvrirDocument();
}

QString DateDemandeGed(TDateTime Date)
{
    return FormatDateTime(QStringLiteral("yyyymmdd"), Date);
}
