// Filing documents into the document store: through the portal in client-access mode, otherwise
// through the platform's document store once the request has made the dossier current there.
#include "U_Docvane.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "Exceptions.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsXML.h"
#include "U_WebServiceWebvane.h"
#include "U_Webvane.h"
#include "U_ChoixUtilImpression.h"
#include "U_RecupZUBGed.h"
#include "U_EditionDossierEnvironnement.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBType.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One document entry: path, name as filed, signature, criteria.
struct TEntreeDocument {
    // Path of the file to send; the batch methods also fill it by hand.
    QString Chemin;
    QString Nom;
    // Stays false for entries built by the batch methods, which therefore deposit with signature
    // kind 0.
    bool Signe = false;
    QString Criteres;
};

// Splits "path;name;signed;criteria". Missing fields read as empty, so a bare path is a valid
// entry. For example "C:/t/a.pdf;Bilan.2023.pdf;1;X=1;Y=2" gives the name "Bilan.2023", a signed
// document and the criteria "X=1;Y=2". The path itself must not contain a semicolon, since the
// split would cut it there.
TEntreeDocument LireEntree(const QString& Entree)
{
    TEntreeDocument entree;
    const QStringList champs = Entree.split(u';');
    entree.Chemin = champs.value(0);
    const QString nomFichier = QFileInfo(entree.Chemin).fileName();
    const QString nom = champs.value(1);
    const qsizetype point = nom.lastIndexOf(u'.');
    // Without a name the file's own is used, minus its last extension: "a.b.pdf" becomes "a.b". A
    // name given for a file called exactly "GED.PDF" is kept whole, dots included; any other loses
    // what follows its last dot.
    if (nom.isEmpty())
        entree.Nom = QFileInfo(entree.Chemin).completeBaseName();
    else if (nomFichier == u"GED.PDF")
        entree.Nom = nom;
    else
        entree.Nom = point < 0 ? nom : nom.left(point);
    entree.Signe = champs.value(2) == u"1";
    // Read from the third semicolon to the end rather than from the split fields, because the
    // criteria may hold semicolons of their own.
    entree.Criteres = Entree.section(u';', 3);
    return entree;
}

// One deposit on the platform's store: encrypted when asked, else automatic or
// left to the person's choice (another dossier allowed when asked); the signature kind 2 for a
// signed document, dated now, always diffusable.
QString Deposer(TRecupZUBGed& Ged, const TEntreeDocument& Entree, int ArbogedID, const QString& Exercice, bool Crypte,
                bool Auto, bool DansAutreDossier)
{
    const QString noeud = QString::number(ArbogedID);
    const int signature = Entree.Signe ? 2 : 0;
    // The deposit is dated at the moment of filing; the callers' DateGed serves to choose the
    // exercise and does not reach the store here.
    const TDateTime maintenant = Now();
    // Encryption is tested first: an encrypted deposit takes the automatic call even when Auto is
    // false, and DansAutreDossier is then not used.
    if (Crypte)
        return Ged.AjouterDocumentCrypteAuto(Entree.Chemin, noeud, Entree.Nom, QString(), Exercice, Entree.Criteres,
                                             signature, maintenant, true);
    if (Auto)
        return Ged.AjouterDocumentAuto(Entree.Chemin, noeud, Entree.Nom, QString(), Exercice, Entree.Criteres, signature,
                                       maintenant, true);
    return Ged.AjouterDocumentManuel(Entree.Chemin, noeud, Entree.Nom, QString(), Exercice, Entree.Criteres, signature,
                                     maintenant, DansAutreDossier, true);
}

void TracerArchivage(const QString& Ligne, const QString& Methode = QStringLiteral("ArchiverDocuments"))
{
    ZUBLog::Ecrire(QStringLiteral("TDocvane"), Methode, Ligne);
}

// The platform's message of the last failure, or why there is no store to ask.
QString MessageGed(const TRecupZUBGed* Ged, bool Complet)
{
    // PreparerDepot can fail with no store object at all, so its callers must come through here
    // rather than dereference the pointer for a message.
    if (!Ged) return QStringLiteral("La GED de la plateforme client n'est pas accessible.");
    return Complet ? Ged->GetMessageErreurComplet() : Ged->GetMessageErreur();
}

// The store's exercise holding the period's end, else the exercise created from the period when
// both its dates are set; empty when neither gives one.
QString CodeExercicePeriode(TRecupZUBGed& Ged, const TPeriode& Periode)
{
    QString code;
    if (Periode.Fin > 0) code = Ged.RecupererAnneeExercice(DateDemandeGed(Periode.Fin));
    // Creation needs both dates and takes the end before the start. A period with Deb = 0 and an
    // end of 31/12/2023 can find an existing exercise but does not create one.
    if (code.isEmpty() && Periode.Deb > 0 && Periode.Fin > 0)
        code = Ged.CreerExercice(DateDemandeGed(Periode.Fin), DateDemandeGed(Periode.Deb));
    return code;
}

} // namespace

// No classification path is passed: in manual mode the place of a single document is read back
// from the store after the deposit.
int TDocvane::ArchiverDocumentsManu(int ArbogedID, const QStringList& Documents, TExerciceGED ExerciceGED, TDateTime DateGed,
                                    bool AfficherMessage, bool DansAutreDossier)
{
    return ArchiverDocuments(ArbogedID, QString(), Documents, ExerciceGED, false, DateGed, AfficherMessage, DansAutreDossier);
}

int TDocvane::ArchiverDocumentsAuto(int ArbogedID, const QString& ArbogedCH, const QStringList& Documents,
                                    TExerciceGED ExerciceGED, TDateTime DateGed, bool AfficherMessage)
{
    return ArchiverDocuments(ArbogedID, ArbogedCH, Documents, ExerciceGED, true, DateGed, AfficherMessage, false);
}

// The dossier described to the store by the program first, so that it exists and is current there;
// then the platform's store connected on it. False when the store cannot be reached or does not
// know the dossier.
bool TDocvane::PreparerDepot(std::unique_ptr<TRecupZUBGed>& Ged)
{
    // Ged stays set when a later step fails, so that the caller can still read its error message.
    Ged = TRecupZUBGed::Creer();
    // Actions left by an earlier request on the same object would otherwise be sent again with
    // this one.
    FActions.clear();
    // This can throw, when the company is unknown or the person gives up choosing it; the
    // exception then passes through the filing method to its caller.
    AjouterActionClient(true, false);
    AjouterAction(TValAction::aFermer);
    Executer(false);
    // The order matters: the pointer is tested before it is used, and the connection is made
    // before the dossier is selected on it.
    return Ged && Ged->Connecter() && Ged->DefinirCodeDossier(CodeClientGed());
}

// Sends the documents one by one, each through its own service object. Resultat ends with the
// outcome of the last document, and keeps the caller's value when the list is empty.
void TDocvane::ArchiverDansPortail(const QStringList& Documents, int ArbogedID, int& Resultat)
{
    for (const QString& entree : Documents) {
        TWebServiceGED ged(UrlWebvane());
        // Just the path and the node are sent; the name, signature and criteria of the entry are
        // not used in this mode. RetourValeur holds the identifier after a success and the error
        // text after a failure.
        if (ged.EnvoyerDocumentGED(entree.section(u';', 0, 0), ArbogedID)) {
            Resultat = ged.RetourValeur().toInt();
        } else {
            Resultat = -1;
            ZubMessageDlg::Afficher(QStringLiteral("Impossible d'envoyer le document dans la GED : ") + ged.RetourValeur(), mtError,
                                    {mbOK});
        }
    }
}

// Files the entries one after the other, then gathers the store's errors, those in the answers to
// the opening request and the filing accounts into one report. The identifier is returned for a
// list of exactly one entry; with several the result stays -1 even when all are filed, and the
// report tells what happened. FArbogedCH and FArboGedID are left describing the place, for
// ApprendrePlanClassement.
int TDocvane::ArchiverDocuments(int ArbogedID, const QString& ArbogedCH, const QStringList& Documents,
                                TExerciceGED ExerciceGED, bool Auto, TDateTime DateGed, bool AfficherMessage,
                                bool DansAutreDossier)
{
    int resultat = -1;
    // "0" stands for nothing filed. It is the starting value, so a list whose files are all
    // missing ends the same way as a refused deposit.
    QString derniereReponse = QStringLiteral("0");
    FActions.clear();
    // The portal mode shows its own failures and leaves before the store is opened: the exercise,
    // the date and the display flags have no effect on it.
    if (DataModuleBDDCommun().ModeAccesClient()) {
        ArchiverDansPortail(Documents, ArbogedID, resultat);
        return resultat;
    }

    std::unique_ptr<TRecupZUBGed> ged;
    QStringList erreurs, comptesRendus;
    // Every error is traced, whatever AfficherMessage says; that flag decides only whether the
    // list is shown at the end.
    const auto erreur = [&erreurs](const QString& Ligne) {
        TracerArchivage(Ligne);
        erreurs << Ligne;
    };
    if (!PreparerDepot(ged)) {
        erreur(QStringLiteral("LIAISON GED : ") + MessageGed(ged.get(), false));
    } else {
        // A negative node means that none was given, and is sent to the store as 0.
        if (ArbogedID < 0) ArbogedID = 0;
        for (const QString& texte : Documents) {
            const TEntreeDocument entree = LireEntree(texte);
            // A missing file is skipped without an error or a trace.
            if (!QFileInfo(entree.Chemin).isFile()) continue;
            QString exercice;
            // For tegNonAffecte the exercise stays empty and the document is deposited without
            // one.
            if (ExerciceGED != TExerciceGED::tegNonAffecte) {
                // The document's own date is tried first; the period of the requested exercise is
                // worked out only when the store has no exercise for that date.
                if (DateGed > 0) exercice = ged->RecupererAnneeExercice(DateDemandeGed(DateGed));
                if (exercice.isEmpty()) {
                    TPeriode periode = PeriodeExerciceGED(ExerciceGED);
                    // A date outside the requested exercise moves the period to the one that holds
                    // it. With DateGed at 15/05/2021 and a requested period of 2023, the dossier's
                    // exercise containing that date is taken; if there is none, the calendar year
                    // 01/01/2021 to 31/12/2021 is used.
                    if (DateGed > 0 && (DateGed < periode.Deb || DateGed > periode.Fin)) {
                        const TExerciceGED exerciceDate = ExerciceGEDDeDate(DateGed);
                        if (exerciceDate != TExerciceGED::tegNonAffecte) {
                            periode = PeriodeExerciceGED(exerciceDate);
                        } else {
                            int annee = 0, mois = 0, jour = 0;
                            DecodeDate(DateGed, annee, mois, jour);
                            periode = {EncodeDate(annee, 1, 1), EncodeDate(annee, 12, 31)};
                        }
                    }
                    exercice = CodeExercicePeriode(*ged, periode);
                    // The failure is recorded but does not stop the filing: the deposit below goes
                    // on with an empty exercise.
                    if (exercice.isEmpty()) erreur(QStringLiteral("LIAISON GED : ") + ged->GetMessageErreurComplet());
                }
            }
            const QString identifiant = Deposer(*ged, entree, ArbogedID, exercice, DocCrypte, Auto, DansAutreDossier);
            derniereReponse = identifiant;
            // An empty answer and "0" both mean that nothing was filed. An error is recorded only
            // if the store gives a message, preferably the complete one, with the short one as
            // fallback.
            if (identifiant.isEmpty() || identifiant == u"0") {
                derniereReponse = QStringLiteral("0");
                if (!ged->GetMessageErreur().isEmpty()) {
                    const QString complet = ged->GetMessageErreurComplet();
                    erreur(QStringLiteral("LIAISON GED : ") + (complet.isEmpty() ? ged->GetMessageErreur() : complet));
                }
            } else if (AfficherMessage) {
                // DernierArboGedId describes the latest deposit, so this line must be built before
                // the next document is deposited.
                comptesRendus << QStringLiteral("Le document \"%1\" a été archivé dans \"%2\".")
                                     .arg(entree.Nom, ged->RecupererLibelleAvecArboId(QString::number(ged->DernierArboGedId())));
            }
        }
        // With several documents the requested place is kept, since each may have landed
        // elsewhere. With a single one it is replaced below by the real place, or cleared when
        // nothing was filed.
        FArbogedCH = CheminArboRacine(ArbogedCH);
        FArboGedID = ArbogedID;
        if (Documents.size() == 1) {
            if (derniereReponse == u"0") {
                FArbogedCH.clear();
                FArboGedID = -1;
            } else {
                // Where the store put it: the node the person chose in manual mode.
                FArboGedID = ged->DernierArboGedId();
                FArbogedCH = ged->RecupererLibelleAvecArboId(QString::number(FArboGedID));
                bool ok = false;
                resultat = derniereReponse.toInt(&ok);
                // An answer that is neither "0" nor a whole number raises an exception, so a
                // caller cannot mistake it for a valid identifier.
                if (!ok) throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(derniereReponse));
            }
        }
    }

    // Runs after a failed preparation too, since the answers may explain why the store did not
    // know the dossier.
    for (const QString& reponse : ListerReponses()) {
        const QString texte = LireTexteReponse(reponse);
        const QString message = ExtraireValeurBalise(QStringLiteral("MESSAGE"), texte);
        if (ExtraireValeurBalise(QStringLiteral("RETOUR"), texte) == u"ERREUR"
            && !ErreurIgnoree(ExtraireValeurBalise(QStringLiteral("NUM_ERR"), texte)) && !message.isEmpty())
            erreurs << QStringLiteral("ERREUR: ") + message;
    }

    // In manual mode, an end with neither identifier nor error, such as a single file that does
    // not exist, opens no window.
    const bool rienAMontrer = !Auto && derniereReponse == u"0" && erreurs.isEmpty();
    if (AfficherMessage && !rienAMontrer) {
        // A lone success gets a simple dialog; errors or several successes go to the list, errors
        // first. One error and two successes make four lines, counting the blank one between them.
        if (!erreurs.isEmpty() || comptesRendus.size() > 1) {
            QStringList lignes = erreurs;
            if (!erreurs.isEmpty() && !comptesRendus.isEmpty()) lignes << QString();
            lignes << comptesRendus;
            if (!lignes.isEmpty()) AfficherListeErreursDossier(QStringLiteral("Archivage dans la GED"), lignes);
        } else if (comptesRendus.size() == 1) {
            ZubMessageDlg::Afficher(comptesRendus.first(), mtInformation, {mbOK});
        }
    }
    return resultat;
}

// Files plain paths and returns one value per path, at the same index: the identifier, -1 when the
// file is missing or the deposit fails, and 0 throughout when the store could not be prepared.
// Failures are traced and no report window is opened.
TListeDaaiD TDocvane::ArchiverMultiDocuments(const QStringList& Documents, int ArbogedID, const QString& ArbogedCH,
                                             TExerciceGED ExerciceGED, const QString& Criteres, bool SupprimerPrefixe)
{
    const QString methode = QStringLiteral("ArchiverMultiDocuments");
    TListeDaaiD resultat(Documents.size(), 0);
    std::unique_ptr<TRecupZUBGed> ged;
    if (!PreparerDepot(ged)) {
        TracerArchivage(QStringLiteral("Erreur lors de la connexion à ZUBGed : ") + MessageGed(ged.get(), true), methode);
        return resultat;
    }

    QString exercice;
    const TPeriode periode = PeriodeExerciceGED(ExerciceGED);
    // The exercise is the same for the whole list, so it is resolved once before the loop, and
    // only when both ends of the period are known.
    if (ExerciceGED != TExerciceGED::tegNonAffecte && periode.Deb > 0 && periode.Fin > 0) {
        exercice = CodeExercicePeriode(*ged, periode);
        if (exercice.isEmpty()) TracerArchivage(QStringLiteral("LIAISON GED : ") + ged->GetMessageErreurComplet(), methode);
    }
    for (qsizetype i = 0; i < Documents.size(); ++i) {
        const QString& chemin = Documents.at(i);
        if (!QFileInfo(chemin).isFile()) {
            TracerArchivage(QStringLiteral("Le fichier %1 n'existe pas").arg(chemin), methode);
            resultat[i] = -1;
            continue;
        }
        TEntreeDocument entree;
        entree.Chemin = chemin;
        // The extension is kept here, unlike in LireEntree.
        entree.Nom = QFileInfo(chemin).fileName();
        entree.Criteres = Criteres;
        // "P12_Bilan.pdf" is filed as "Bilan.pdf"; a name without "_" as an empty name.
        if (SupprimerPrefixe) ZUBChaine::ExtraireEltSyntaxical(entree.Nom, u'_');
        const QString reponse = Deposer(*ged, entree, ArbogedID, exercice, DocCrypte, true, false);
        if (!reponse.isEmpty() && reponse != u"0") {
            resultat[i] = ZUBChaine::ConvertirEnEntier(reponse, true);
        } else {
            resultat[i] = -1;
            const QString complet = ged->GetMessageErreurComplet();
            TracerArchivage(QStringLiteral("Erreur lors du dépôt du document dans la GED")
                       + (complet.isEmpty() ? QString() : QStringLiteral(" : ") + complet),
                   methode);
        }
    }
    FArbogedCH = CheminArboRacine(ArbogedCH);
    FArboGedID = ArbogedID;
    return resultat;
}

// Each line reads "identifier;node;unused;name;path" and adds "store id;identifier" to
// ListeResultat, which is not cleared first. For example "17;-1;x;Bilan;C:/t/b.pdf" is filed on
// node 0 under "Bilan" and, if the store answers 512, gives "512;17". When the store cannot be
// prepared no line is added.
void TDocvane::ArchiverListeFichiersDansPlanClasAuto(QStringList& ListeResultat, const QStringList& ListeInfos,
                                                     TExerciceGED ExerciceGED, bool AfficherMessage)
{
    const QString methode = QStringLiteral("ArchiverListeFichiersDansPlanClasAuto");
    std::unique_ptr<TRecupZUBGed> ged;
    QStringList erreurs;
    const auto erreur = [&erreurs, &methode](const QString& Ligne) {
        TracerArchivage(Ligne, methode);
        erreurs << Ligne;
    };
    if (!PreparerDepot(ged)) {
        erreur(QStringLiteral("LIAISON GED : ") + MessageGed(ged.get(), false));
    } else {
        for (const QString& ligne : ListeInfos) {
            TEntreeDocument entree;
            const QString identifiant = ligne.section(u';', 0, 0);
            int noeud = ZUBChaine::ConvertirEnEntier(ligne.section(u';', 1, 1), true);
            if (noeud == -1) noeud = 0;
            entree.Nom = ligne.section(u';', 3, 3);
            // Taken last and up to the end of the line, so a path may contain semicolons.
            entree.Chemin = ligne.section(u';', 4);
            QString exercice;
            if (ExerciceGED != TExerciceGED::tegNonAffecte) {
                // Asked again for each line; an exercise already in the store is found by the
                // search, which comes before any creation.
                exercice = CodeExercicePeriode(*ged, PeriodeExerciceGED(ExerciceGED));
                if (exercice.isEmpty()) erreur(QStringLiteral("LIAISON GED : ") + ged->GetMessageErreurComplet());
            }
            FDaaId = ZUBChaine::ConvertirEnEntier(Deposer(*ged, entree, noeud, exercice, false, true, false), true);
            // A zero identifier is a failure and is handed back as -1, so the caller still
            // receives a line for this entry.
            if (FDaaId == 0) {
                erreur(QStringLiteral("LIAISON GED : ") + ged->GetMessageErreur());
                FDaaId = -1;
            }
            ListeResultat << QString::number(FDaaId) + u';' + identifiant;
        }
    }
    if (AfficherMessage && !erreurs.isEmpty()) AfficherListeErreursDossier(QStringLiteral("Archivage dans la GED"), erreurs);
}

// Remembers the place of the last filing as the default of a plan that has none. It reads
// FArbogedCH and FArboGedID, so it must be called on the same object, after the filing.
void TDocvane::ApprendrePlanClassement(const QString& CodePlan)
{
    // An empty code, or one absent from the FONCTION table, is ignored, so no plan is created for
    // it.
    if (CodePlan.isEmpty() || !ZUBBdd::ExisteValeur(QStringLiteral("DB_C_COMMUN"), QStringLiteral("FONCTION"), QStringLiteral("FONC_CODE"), CodePlan))
        return;
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    commun.AjouterPlanClassement(CodePlan);
    TZUBTable& cabinet = commun.TableCABINET;
    if (!cabinet.Active() || !cabinet.FieldByName(QStringLiteral("CAB_GED_APPRENT_AUTO")).AsBoolean()) return;
    QString chemin;
    int id = -1;
    bool auto_ = false;
    LirePlanClassement(CodePlan, chemin, id, auto_);
    // Only a blank path is filled in: a place already set for the plan is not overwritten by a
    // later filing.
    if (chemin.trimmed().isEmpty()) commun.ModifierPlanClassement(CodePlan, FArbogedCH, FArboGedID, true);
}

// Checks the person's right and the document program in use, chooses between automatic and manual
// filing, then lets the plan learn the place. Returns -1 when filing is not allowed or gives no
// identifier.
int ArchiverDocumentsGED(const QString& CodePlan, const QStringList& Documents, bool Auto, bool Manuel, bool AutreDossier,
                         TExerciceGED ExerciceGED, int ArbogedID, TDateTime DateGed, bool AfficherMessage)
{
    if (!FonctionAutorisee(CodeCollaborateur(), QStringLiteral("TGED"), CodeDossier()) || ProgrammeGed(false) != ProgrammeGedDocvane)
        return -1;
    TDocvane docvane;
    QString chemin;
    int noeud = ArbogedID;
    bool modeAuto = false;
    // The node starts from the caller's value and is passed by reference, so that the plan's own
    // settings can replace it.
    if (!CodePlan.isEmpty()) LirePlanClassement(CodePlan, chemin, noeud, modeAuto);
    // Auto wins when both flags are set; with neither, the mode read from the plan applies.
    if (Auto)
        modeAuto = true;
    else if (Manuel)
        modeAuto = false;
    // In web access a plan without a path stops the filing: the message is shown first, then
    // EAbort unwinds the call.
    if (DataModuleBDDCommun().AccesCollabBizvaneWeb() && !CodePlan.isEmpty() && chemin.isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("le plan de classement doit être défini au niveau de Ledvane!"), mtError, {mbOK});
        throw EAbort(QString());
    }
    int resultat = -1;
    // Automatic filing needs a plan code, a node and the automatic mode together. A plan whose
    // node is still -1 therefore goes through manual filing even when Auto is set, and manual
    // filing always shows its messages.
    if (!CodePlan.isEmpty() && noeud >= 0 && modeAuto)
        resultat = docvane.ArchiverDocumentsAuto(noeud, chemin, Documents, ExerciceGED, DateGed, AfficherMessage);
    else
        resultat = docvane.ArchiverDocumentsManu(noeud, Documents, ExerciceGED, DateGed, true, AutreDossier);
    if (resultat >= 0) docvane.ApprendrePlanClassement(CodePlan);
    return resultat;
}

// Gives the printing side a function to file an edition, so that it does not have to know this
// class.
void InstallerArchivageGedEditions()
{
    DefinirArchivageGedEdition([](const QString& FctCode, const QString& Liste, TDateTime DateGed, bool FichierCertifie) {
        TChoixUtilImpression choix;
        // The third field of Liste holds the choice bits; text that is not a number gives 0, which
        // leaves the mode to the plan. The field is then replaced by the signature mark:
        // "C:/t/a.pdf;Bilan;0" with a certified file becomes the entry "C:/t/a.pdf;Bilan;1".
        choix.Bits = Liste.section(u';', 2, 2).toUInt();
        const QString document = Liste.section(u';', 0, 1) + (FichierCertifie ? QStringLiteral(";1") : QStringLiteral(";0"));
        return ArchiverDocumentsGED(FctCode, {document}, choix.Contient(cuiGEDAuto), choix.Contient(cuiGEDManuelle),
                                    choix.Contient(cuiGEDAutreDossier), TExerciceGED::tegN, -1, DateGed, true);
    });
}
