#pragma once
// The client of the firm's document store. Outside client-access mode it drives the
// document-management program through files: the request "Demande.xml" is written, the program
// is started with the request and the answer folder on its command line and awaited without time
// limit, then its answers are read. In client-access mode the portal's document page is opened
// instead, and documents are filed and fetched through the portal's REST client.
//
// One instance serves one task: create it, call one operation, free it.

#include "U_PlansGed.h"
#include "U_TypesGestion.h"
#include "U_UtilsGed.h"

#include <QDate>
#include <functional>
#include <memory>

class TRecupZUBGed;
class TZUBQuery;
#include <QString>
#include <QStringList>

// Which exercise of the dossier a document belongs to.
enum class TExerciceGED { tegNonAffecte, tegNP1, tegN, tegNM1, tegNM2, tegNM3, tegNM4, tegNM5, tegNM6, tegNM7, tegNM8, tegNM9 };

// The ids of documents filed, one per file: 0 for a file not attempted, -1 for one that failed.
using TListeDaaiD = QList<int>;

// The programs of the document-management folder.
inline const QString ProgrammeDocvane = QStringLiteral("VUDUR.EXE");
inline const QString LanceurDocvane = QStringLiteral("VUDur_Lanceur.exe");

// A date as the store's requests write it: "yyyymmdd".
QString DateDemandeGed(TDateTime Date);

class TDocvane {
public:
    TDocvane();

    TAction& AjouterAction(TValAction Valeur);
    const TListeAction& Actions() const { return FActions; }
    // Runs the current actions: the checks, then the request and the program (awaited unless
    // ModeWin); in client-access mode the portal's document page.
    void Executer(bool ModeWin);

    void OuvrirDossierGED(int ArbogedID);
    // The dossier opened in the store on the documents of an exercise that meet the criteria
    // ("name=value;name=value").
    void OuvrirDossierGEDAvecCriteres(const QString& InfoCriteres, TExerciceGED ExerciceGED);
    bool ChoisirPlanClassement(QString& ArbogedCh, int& ArbogedID, bool NiveauDossier);
    bool RecupererDocument();
    // Lines "id;name;path" of the documents chosen.
    void RecupererMultiDocuments(QStringList& ListeDoc, bool AvecExtention);
    // The dossier's documents filed under the nodes, with the review cycles of their node, added
    // to ListeDocument unless a document of the same id is there; the answers' errors shown.
    void ChercherDocParPlanClas(const TListePlanClas& ListePlanClass, U_UtilsGed::TListeDocument& ListeDocument);
    // The program shows the documents of these ids.
    void PreviewListeDocument(const QStringList& ListeDoc);
    // A model document chosen in the store; its id in DaaId, -1 for none.
    bool RecupDaaIdModele(int& DaaId);
    // A document made by the person from a model (or a mission letter), under the node ArbogedID
    // when 0 or more. ExerciceGED does not enter the request.
    bool CreerDocumentModele(int ArbogedID, TValModele Modele, TExerciceGED ExerciceGED);
    // A document made from the model DaaIdModele without asking, under the node ArbogedDaaId (-1:
    // the model's); its id in DaaId, -1 on failure.
    bool CreerDocumentModeleAuto(int& DaaId, int DaaIdModele, int ArbogedDaaId, TExerciceGED ExerciceGED,
                                 bool AfficherMessage);
    // One document per line "identifier;model id;destination node" in one request; ListeResultat
    // gets "id;identifier" per line in order, -1 for a line that gave none.
    void CreerListeDocumentsModeleAuto(QStringList& ListeResultat, const QStringList& ListeInfos, TExerciceGED ExerciceGED,
                                       bool AfficherMessage);
    // Shows the document DaaID: the launcher, or in client-access mode the file downloaded from
    // the portal and opened on the desktop.
    void OuvrirDocument();

    // Filing (U_Docvane_Archivage.cpp). Documents: "path;name;signed;criteria" per file. The new
    // document's id for a single file, -1 otherwise or on failure.
    int ArchiverDocumentsManu(int ArbogedID, const QStringList& Documents, TExerciceGED ExerciceGED, TDateTime DateGed,
                              bool AfficherMessage, bool DansAutreDossier);
    int ArchiverDocumentsAuto(int ArbogedID, const QString& ArbogedCH, const QStringList& Documents,
                              TExerciceGED ExerciceGED, TDateTime DateGed, bool AfficherMessage);
    // The existing files filed automatically under one node, named by their file name (without
    // the prefix up to the first "_" with SupprimerPrefixe), in the exercise's period.
    TListeDaaiD ArchiverMultiDocuments(const QStringList& Documents, int ArbogedID, const QString& ArbogedCH,
                                       TExerciceGED ExerciceGED, const QString& Criteres, bool SupprimerPrefixe);
    // Lines "identifier;node;-;name;path": each file filed automatically under its node;
    // ListeResultat gets "id;identifier" per line (-1 on failure) after what it held.
    void ArchiverListeFichiersDansPlanClasAuto(QStringList& ListeResultat, const QStringList& ListeInfos,
                                               TExerciceGED ExerciceGED, bool AfficherMessage);
    // Learns the node of the last filing for a plan that has none.
    void ApprendrePlanClassement(const QString& CodePlan);

    // Describing the dossier (U_Docvane_Client.cpp): the open dossier's "CLIENT" action, its
    // default bank with Banque.
    void AjouterActionClient(bool Banque, bool ForcerCreeModif);
    // Every dossier of the firm, or DosCode alone, described in one request (U_Docvane_Dossiers.cpp);
    // the lines of the report shown.
    QStringList CreerTousLesDossiers(bool OuvrirLesDossier, const QString& DosCode, bool BqeSeules);
    void AjouterActionsBanques(bool ForcerCreeModif);
    void AjouterActionsExercices();
    void AjouterActionsDestinataires();

    // The dossier's code in the document store.
    QString CodeClientGed() const;
    TPeriode PeriodeExerciceGED(TExerciceGED ExerciceGED) const;
    TExerciceGED ExerciceGEDDeDate(TDateTime D) const;
    // The payroll application is open on a dossier without accounting.
    bool DossierPaieSeule() const;

    QString CheminProg() const { return FCheminProg; }
    QString User, Pass, Serveur, Base, CodeCabinet, CodeDossier, RSDossier, AdrCodeEnCours;
    QString FichierDemande() const { return FFichierDemande; }
    QString RepertoireReponse() const { return FRepertoireReponse; }
    QString ArbogedCH() const { return FArbogedCH; }
    int ArbogedID() const { return FArboGedID; }
    QString DocNom() const { return FDocNom; }
    int DaaID() const { return FDaaId; }
    void SetDaaID(int Valeur) { FDaaId = Valeur; }
    bool DocCrypte = false;
    bool DossierOK = true;
    QStringList LstErreur;

private:
    void InitialiserSession();
    bool Verifier() const;
    bool VerifierServeurBase() const;
    bool VerifierUtilisateur() const;
    static bool VerifierFichier(const QString& Chemin);
    QString LigneCommande(const QString& Programme) const;
    void NettoyerEchange() const;
    void LancerProgramme(bool ModeWin) const;
    QStringList ListerReponses() const;
    bool ErreurIgnoree(const QString& NumErr) const;
    bool ReponseEnErreur(const QString& NomFichier) const;
    bool AfficherErreursReponses(const QString& NomFichier) const;
    void AfficherBilanReponses() const;
    void LireFicheDoc(QString Texte, const QList<std::pair<int, QChar>>& Cycles, U_UtilsGed::TListeDocument& ListeDocument) const;
    void AjouterActionModeleAuto(const QString& DaaIdModele, const QString& Destination, TExerciceGED ExerciceGED);
    void LireReponse(TValAction Action, const QString& NomFichier, bool ParNom, bool AfficherErreurs);
    void OublierResultat();
    void DecrireDossier(bool UnDossier, bool BqeSeules);
    QStringList ErreursBanques() const;
    void MarquerBanquesEnvoyees();
    bool PreparerDepot(std::unique_ptr<TRecupZUBGed>& Ged);
    void ArchiverDansPortail(const QStringList& Documents, int ArbogedID, int& Resultat);
    int ArchiverDocuments(int ArbogedID, const QString& ArbogedCH, const QStringList& Documents, TExerciceGED ExerciceGED,
                          bool Auto, TDateTime DateGed, bool AfficherMessage, bool DansAutreDossier);

    QString FCheminProg;
    QString FFichierDemande;
    QString FRepertoireReponse;
    QString FArbogedCH;
    QString FDocNom;
    int FArboGedID = -1;
    int FDaaId = -1;
    TListeAction FActions;
    bool FCtrlCodeDossier = true;
    bool FDossierOuvert = false;
    QStringList FLstErreurIgnore;
    // The firm and dossier codes whose banks the request describes.
    QList<std::pair<QString, QString>> FBanquesEnvoyees;
};

// Applications text of a dossier (DOS_APPLI) without accounting and with payroll.
bool DossierPaieSeuleSelonApplis(const QString& Applis);
// The oldest exercise of the open dossier the store is told of.
TExerciceGED PlusAncienExercice();

// How the user chooses the platform company of the open dossier when it is not known yet (the
// windowed program installs its window); true when a company was chosen, false (the person gave
// up) stops describing the dossier silently. Without one (an unattended run), describing the
// dossier raises EGestion saying why.
void DefinirChoixSocieteUqa(std::function<bool()> Choix);

// The query Sql on the database Base, opened, each named parameter given as text.
std::unique_ptr<TZUBQuery> RequeteGed(const QString& Base, const QString& Sql, const QList<std::pair<QString, QString>>& Parametres);

// "Racine" for an empty path; the path when it begins with "Racine"; else "Racine", a tab, the path.
QString CheminArboRacine(const QString& Chemin);
// The text of an answer file, in the encoding its byte-order mark names, else the ANSI code page.
QString LireTexteReponse(const QString& Fichier);

// Files printed documents after an edition: nothing unless the collaborator may use the document
// store. The new document's id, -1 for none.
int ArchiverDocumentsGED(const QString& CodePlan, const QStringList& Documents, bool Auto, bool Manuel, bool AutreDossier,
                         TExerciceGED ExerciceGED, int ArbogedID, TDateTime DateGed, bool AfficherMessage);
// Opens a stored document when the collaborator may use the document store.
void OuvrirDocumentGED(int DaaId);

// Makes the reports file their printed documents through ArchiverDocumentsGED: a document entry
// "file;title;choices" filed under the report's function code, certified or not.
void InstallerArchivageGedEditions();
