#include "F_ZUBImportMultiDossier.h"

#include "F_FormConfiguration.h"
#include "F_IntErreurs.h"
#include "U_DecoupageMultiDossier.h"
#include "U_ImportMultiDossier.h"
#include "U_RepriseImport.h"
#include "U_FenetresEnvironnementQt.h"
#include "U_ImpressionTextes.h"
#include "U_OperationsDocument.h"
#include "U_PlansGed.h"
#include "TZUBCreerFiches.h"
#include "U_ZUBFichier.h"
#include "CheminWindows.h"
#include "U_ConseilsImport.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QVBoxLayout>

TFormIntErreurs* FormIntErreurs = nullptr;

namespace {

QLabel* Etiquette(const QString& Nom, const QString& Texte, QWidget* Parent)
{
    auto* etiquette = new QLabel(Texte, Parent);
    etiquette->setObjectName(Nom);
    return etiquette;
}

// The open firm's dossiers, from its commons.
QList<TDossierCabinet> LireDossiersCabinet()
{
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT DOS_CODE, DOS_RS, DOS_MDP FROM DOSSIER WHERE CAB_CODE = %1").arg(ZUBValSQLJet::Texte(CodeCabinet())),
        true);
    QList<TDossierCabinet> dossiers;
    for (requete->First(); !requete->Eof(); requete->Next())
        dossiers.append({requete->Fields(0).AsString(), requete->Fields(1).AsString().trimmed(), !requete->Fields(2).AsString().isEmpty()});
    return dossiers;
}

} // namespace

// The dossiers whose movements go are named as the firm knows them: a deletion asked for one
// file's dossiers must not surprise on another's, nor name a code that deletes nothing. "Non" is
// the answer Enter gives.
QString TFormZUBImportMultiDossier::QuestionSuppressionMouvements(const QStringList& CodesFichier,
                                                                const QList<TDossierCabinet>& Dossiers,
                                                                const TExecutionEnAttente* Reprise)
{
    constexpr int Nommes = 20;
    // A resume deletes in the dossiers as they are now: what was keyed since the stop goes too.
    const QString repris = Reprise ? QStringLiteral("Cet import reprend l'exécution interrompue de ce fichier commencée le %1, qui "
                                                    "supprimait les mouvements : la reprise fait de même. ")
                                         .arg(Reprise->TexteDebut())
                                   : QString();
    const QString depuis = Reprise ? QStringLiteral(", y compris les écritures saisies ou importées depuis l'interruption. Pour "
                                                    "les garder, répondez « Non » : la fenêtre propose alors d'abandonner "
                                                    "l'exécution interrompue.")
                                   : QStringLiteral(".");
    if (CodesFichier.isEmpty())
        return repris
               + QStringLiteral("Les mouvements des exercices N et N+1 de chaque dossier importé seront supprimés avant son "
                                "import%1\r\nVoulez-vous continuer ?")
                     .arg(depuis);
    QHash<QString, const TDossierCabinet*> parCode;
    for (const TDossierCabinet& dossier : Dossiers) parCode.insert(dossier.Code.toCaseFolded(), &dossier);
    // The dossiers the stopped run was importing: their deletion may have been committed before
    // the stop, and the question must not promise them what is gone already.
    QStringList nommes, commences, autres;
    QSet<QString> vus;
    for (const QString& code : CodesFichier) {
        const TDossierCabinet* dossier = parCode.value(code.toCaseFolded());
        if (dossier && dossier->MotDePasse) dossier = nullptr;
        const QString cle = dossier ? dossier->Code : code;
        if (vus.contains(cle)) continue;
        vus.insert(cle);
        if (!dossier) {
            autres << u'"' + code + u'"';
            continue;
        }
        const QString nom = dossier->Nom.isEmpty() ? u'"' + dossier->Code + u'"' : QStringLiteral("\"%1\" (%2)").arg(dossier->Code, dossier->Nom);
        (Reprise && Reprise->Commences.contains(dossier->Code, Qt::CaseInsensitive) ? commences : nommes) << nom;
    }
    const auto liste = [](const QStringList& Elements) {
        QString texte = Elements.mid(0, Nommes).join(QStringLiteral(", "));
        if (Elements.size() > Nommes) texte += QStringLiteral(" et %1 autre(s)").arg(Elements.size() - Nommes);
        return texte;
    };
    QString question = nommes.isEmpty() && commences.isEmpty()
                           ? QStringLiteral("Aucun dossier du cabinet n'est importé par ce fichier : aucun mouvement ne sera "
                                            "supprimé.")
                           : repris;
    if (!commences.isEmpty())
        question += QStringLiteral("Les mouvements des exercices N et N+1 des dossiers %1, en cours lors de l'interruption, ont "
                                   "pu être déjà supprimés par elle : ce qui en reste le sera avant leur import%2")
                        .arg(liste(commences), nommes.isEmpty() ? depuis : QStringLiteral("."));
    if (!nommes.isEmpty())
        question += (commences.isEmpty() ? QString() : QStringLiteral(" "))
                    + QStringLiteral("Les mouvements des exercices N et N+1 des dossiers %1 du cabinet seront supprimés avant leur "
                                     "import%2")
                          .arg(liste(nommes), depuis);
    if (!autres.isEmpty())
        question += QStringLiteral("\r\nLes codes %1 du fichier ne sont pas des dossiers importables du cabinet : rien n'y sera "
                                   "supprimé.")
                        .arg(liste(autres));
    return question + QStringLiteral("\r\nVoulez-vous continuer ?");
}

TFormZUBImportMultiDossier::TFormZUBImportMultiDossier(QWidget* Parent)
    : TFicheBDD(Parent), DossiersCabinet(LireDossiersCabinet), RepriseFichier(RepriseEnAttente),
      RefusRepertoires(RefusRepertoiresCabinet)
{
    setObjectName(QStringLiteral("FormZUBImportMultiDossier"));
    setWindowTitle(QStringLiteral("ZUB Importation d'écritures multi-dossier"));

    PanelClient = new QFrame(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    LabelChoixTiers = Etiquette(QStringLiteral("LabelChoixTiers"), QStringLiteral("Nom du fichier "), PanelClient);
    // Empty until the firm is open: a path of another system shown meanwhile is no file of the user's.
    EditFichierImportation = new QLineEdit(PanelClient);
    EditFichierImportation->setObjectName(QStringLiteral("EditFichierImportation"));
    XPBitBtnChoixFichier = new TXPBitBtn(QStringLiteral("..."), PanelClient);
    XPBitBtnChoixFichier->setObjectName(QStringLiteral("XPBitBtnChoixFichier"));
    XPBitBtnChoixFichier->setFixedSize(25, 23);
    CheckBoxSuppN_N1 = new QCheckBox(
        QStringLiteral("Supprimer les mouvements existants avant import sur l'exercice N et N+1"), PanelClient);
    CheckBoxSuppN_N1->setObjectName(QStringLiteral("CheckBoxSuppN_N1"));

    ShapeAttention = new QFrame(PanelClient);
    ShapeAttention->setObjectName(QStringLiteral("ShapeAttention"));
    ShapeAttention->setFrameShape(QFrame::Box);
    ShapeAttention->setStyleSheet(QStringLiteral("QFrame#ShapeAttention { border: 1px solid #800000; } "
                                                 "QLabel { color: #800000; }"));
    LabelAttention = Etiquette(QStringLiteral("LabelAttention"), QStringLiteral("ATTENTION"), ShapeAttention);
    QFont gras = LabelAttention->font();
    gras.setBold(true);
    LabelAttention->setFont(gras);
    LabelMessage1 = Etiquette(QStringLiteral("LabelMessage1"), QStringLiteral("Le fait de supprimer les mouvements N et N+1"),
                              ShapeAttention);
    LabelMessage2 = Etiquette(QStringLiteral("LabelMessage2"), QStringLiteral("s'appliquera à tous les dossiers importés"),
                              ShapeAttention);
    auto* cadre = new QVBoxLayout(ShapeAttention);
    cadre->setContentsMargins(8, 4, 8, 4);
    cadre->setSpacing(1);
    for (QLabel* etiquette : {LabelAttention, LabelMessage1, LabelMessage2}) {
        etiquette->setAlignment(Qt::AlignHCenter);
        cadre->addWidget(etiquette);
    }

    auto* ligneFichier = new QHBoxLayout;
    ligneFichier->addWidget(LabelChoixTiers);
    ligneFichier->addWidget(EditFichierImportation, 1);
    ligneFichier->addWidget(XPBitBtnChoixFichier);
    auto* client = new QVBoxLayout(PanelClient);
    client->setContentsMargins(10, 10, 10, 6);
    client->addLayout(ligneFichier);
    client->addWidget(CheckBoxSuppN_N1);
    client->addWidget(ShapeAttention);
    client->addStretch();

    PanelBas = new QFrame(this);
    PanelBas->setObjectName(QStringLiteral("PanelBas"));
    PanelBas->setFixedHeight(41);
    XPBitBtnOk = new TXPBitBtn(QStringLiteral("&OK"), PanelBas);
    XPBitBtnOk->setObjectName(QStringLiteral("XPBitBtnOk"));
    XPBitBtnOk->setDefault(true);
    XPBitBtnFermer = new TXPBitBtn(QStringLiteral("&Fermer"), PanelBas);
    XPBitBtnFermer->setObjectName(QStringLiteral("XPBitBtnFermer"));
    XPBitBtnFermer->SetCancel(true);
    for (TXPBitBtn* bouton : {XPBitBtnOk, XPBitBtnFermer}) bouton->setFixedSize(85, 25);
    LabelConnexion = Etiquette(QStringLiteral("LabelConnexion"), QString(), PanelBas);
    LabelConnexion->setWordWrap(true);
    auto* bas = new QHBoxLayout(PanelBas);
    bas->setContentsMargins(8, 8, 8, 8);
    bas->addWidget(LabelConnexion, 1);
    bas->addWidget(XPBitBtnOk);
    bas->addWidget(XPBitBtnFermer);

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(PanelClient, 1);
    disposition->addWidget(PanelBas);

    connect(XPBitBtnChoixFichier, &QPushButton::clicked, this, &TFormZUBImportMultiDossier::XPBitBtnChoixFichierClick);
    connect(EditFichierImportation, &QLineEdit::textChanged, this,
            &TFormZUBImportMultiDossier::EditFichierImportationChange);
    // A run that asks the program to end (EArretApplication) ends the message loop with its code:
    // the application's guard of user actions does it.
    connect(XPBitBtnOk, &QPushButton::clicked, this, [this] { XPBitBtnOkClick(); });
    connect(XPBitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);

    // 420 by 193 on the display it was drawn for; wider when this display's font needs it for the
    // check box's caption.
    setFixedSize(qMax(420, sizeHint().width()), 193);

    // Closing the window during a run asks whether to stop it.
    Lancement.AttenteImportation.FermetureTransmise = true;
    // A run refused by a stopped run waiting for its rerun offers to give that run up.
    Lancement.ProposerAbandon = true;
    // Its runs' reports say how to go on from this window, not from a command.
    Lancement.Fenetre = true;
    ZUBCreerFiches().CreerFiche(FormIntErreurs);
    FormIntErreurs->RapportMultiDossier = true;
    EditFichierImportationChange();
}

int TFormZUBImportMultiDossier::Demarrer()
{
    CheckBoxSuppN_N1->setChecked(false);
    FormIntErreurs->ListBoxErreurs->clear();
    Lancement.LireParametres();
    // The opening's dialogs and wait windows come and go over the window: until the firm is open
    // nothing in it may be chosen, run or closed from the keyboard.
    setEnabled(false);
    bool ouvert = false;
    {
        // Back on whichever way the opening ends: open, refused, cancelled or raised.
        const auto reactiver = qScopeGuard([this] { setEnabled(true); });
        ouvert = Lancement.OuvrirCabinet();
    }
    if (!ouvert) return TLancementImport::SortieCabinetNonOuvert;
    LabelConnexion->setText(QStringLiteral("Cabinet %1 - %2\nCollaborateur %3")
                                .arg(CodeCabinet(), RaisonSocialeCabinet().trimmed(), CodeCollaborateur()));
    EditFichierImportation->setText(Lancement.FichierImport);
    if (Lancement.FichierImport.isEmpty()) return -1;
    return XPBitBtnOkClick();
}

void TFormZUBImportMultiDossier::closeEvent(QCloseEvent* Evenement)
{
    // During a run the window is disabled under the wait window, which lets this request through.
    if (Lancement.AttenteImportation.EnCours()) {
        Evenement->ignore();
        if (FFermerApresImport
            || ZubMessageDlg::Afficher(Lancement.AttenteImportation.QuestionArret, mtConfirmation, mbYesNo, 0, mrNo) != mrYes)
            return;
        FFermerApresImport = true;
        Lancement.AttenteImportation.DemanderAnnulation();
        return;
    }
    if (!isEnabled()) {
        Evenement->ignore();
        return;
    }
    TFicheBDD::closeEvent(Evenement);
}

void TFormZUBImportMultiDossier::XPBitBtnChoixFichierClick()
{
    // Qt's own chooser, the same on every desktop and in French through Qt's translations. The
    // text files first; a spreadsheet saves its ";" files as CSV.
    const QString fichier =
        QFileDialog::getOpenFileName(this, QString(), RepertoireInitialChoix(EditFichierImportation->text()),
                                     FiltresFichierEntrees(), nullptr, QFileDialog::DontUseNativeDialog);
    if (!fichier.isEmpty()) EditFichierImportation->setText(fichier);
}

// Where the user keeps files, never the program's own folder (the current folder of a program started
// from a menu): the folder of the file named already, else the user's documents, else home.
QString TFormZUBImportMultiDossier::RepertoireInitialChoix(const QString& Fichier)
{
    const QString local = Fichier.trimmed().isEmpty() ? QString() : CheminWindows::VersLocal(Fichier.trimmed());
    if (!local.isEmpty()) {
        const QFileInfo info(local);
        if (info.isDir()) return info.absoluteFilePath();
        if (info.absoluteDir().exists()) return info.absolutePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString TFormZUBImportMultiDossier::FiltresFichierEntrees()
{
    return QStringLiteral("Fichier texte (*.txt *.TXT);;Fichier CSV (*.csv *.CSV);;Tous les fichiers (*)");
}

void TFormZUBImportMultiDossier::EditFichierImportationChange()
{
    XPBitBtnOk->setEnabled(ZUBFichier::Existe(CheminWindows::VersLocal(EditFichierImportation->text())));
}

std::optional<TExecutionEnAttente> TFormZUBImportMultiDossier::RepriseEnAttente(const QString& Fichier)
{
    return TRepriseImport::RepriseDuFichier(TImportMultiDossier::RepertoireCabinet(),
                                            TDecoupageMultiDossier::CodeCabinetFichier(CodeCabinet()), CheminWindows::VersLocal(Fichier));
}

QString TFormZUBImportMultiDossier::RefusAvantQuestion(const QString& Fichier, const std::optional<TExecutionEnAttente>& Reprise,
                                                      QStringList& Codes)
{
    if (Reprise && !Reprise->VerrouIllisible.isEmpty())
        return Reprise->VerrouIllisibleDit(QStringLiteral("Le fichier \"%1\" n'a pas été importé").arg(Fichier));
    if (Reprise && Reprise->Vivante)
        return ConseilsImport::FichierEnCoursImport(
            QStringLiteral("Le fichier \"%1\" est en cours d'importation par un autre programme").arg(Fichier), true);
    try {
        Codes = TDecoupageMultiDossier::DossiersDuFichier(Fichier);
    } catch (const EInOutError& e) {
        return RienImporte(e.Message());
    }
    return QString();
}

QString TFormZUBImportMultiDossier::RefusRepertoiresCabinet()
{
    QString refus;
    try {
        refus = TRepriseImport::RefusRepertoires(TImportMultiDossier::RepertoireCabinet(), ParametrageCommun().RepTemporaire);
    } catch (const EInOutError& e) {
        // The commons folder not defined: its refusal says what is missing, no folder is to be
        // made accessible.
        return e.Message() + QStringLiteral("\r\nRien n'a été importé ni supprimé.");
    }
    if (refus.isEmpty()) return refus;
    // The run's own refusal of a folder ends without a full stop.
    return refus + QStringLiteral(".\r\nRien n'a été importé ni supprimé : relancez l'import une fois ce dossier accessible.");
}

QString TFormZUBImportMultiDossier::RienImporte(const QString& Cause)
{
    // The cause carries its own advice (the disk, the right to read): it is not said a second time.
    return Cause + QStringLiteral("\r\nRien n'a été importé ni supprimé : relancez l'import une fois la lecture possible.");
}

int TFormZUBImportMultiDossier::Refuser(const QString& Fichier, const QString& Refus)
{
    ZubMessageDlg::Afficher(Refus, mtError, {mbOK});
    FCodesFichiers.insert(Fichier, TImportMultiDossier::SortieErreur);
    return TImportMultiDossier::SortieErreur;
}

int TFormZUBImportMultiDossier::XPBitBtnOkClick()
{
    const QString fichier = EditFichierImportation->text();
    const bool existe = !fichier.isEmpty() && ZUBFichier::Existe(CheminWindows::VersLocal(fichier));
    // A run that resumes a stopped one does what that run was asked, whatever the box says: the
    // question follows its record. Records that cannot be read stop the run before any dossier,
    // which says why in its report; a question about the deletion, its answer meaningless, is not
    // asked then: the refusal is shown instead and nothing is run.
    std::optional<TExecutionEnAttente> reprise;
    if (existe) {
        try {
            reprise = RepriseFichier(fichier);
        } catch (const EInOutError& e) {
            if (CheckBoxSuppN_N1->isChecked()) return Refuser(fichier, RienImporte(e.Message()));
        }
    }
    // A live run of the file (or one whose lock cannot be checked) refuses this run whether either
    // deletes or not: told now, nothing run.
    if (existe && reprise && (reprise->Vivante || !reprise->VerrouIllisible.isEmpty())) {
        QStringList codes;
        return Refuser(fichier, RefusAvantQuestion(fichier, reprise, codes));
    }
    if (existe && (reprise ? reprise->EffacementMouvements : CheckBoxSuppN_N1->isChecked())) {
        QStringList codes;
        if (const QString refus = RefusAvantQuestion(fichier, reprise, codes); !refus.isEmpty()) return Refuser(fichier, refus);
        // The run would make its folders right after the answer: one it cannot make is told now.
        if (const QString refus = RefusRepertoires(); !refus.isEmpty()) return Refuser(fichier, refus);
        if (reprise)
            codes.removeIf([&reprise](const QString& Code) { return reprise->Integres.contains(Code, Qt::CaseInsensitive); });
        if (ZubMessageDlg::Afficher(QuestionSuppressionMouvements(codes, DossiersCabinet(), reprise ? &*reprise : nullptr),
                                    mtConfirmation, mbYesNo, 0, mrNo)
            != mrYes) {
            // The question told the way to keep what was keyed since the stop: the abandon, offered here.
            if (!reprise) return TImportMultiDossier::SortieIntegre;
            TRapportFenetre rapport(*FormIntErreurs);
            const int code = DemanderAbandon(QStringLiteral("La reprise de l'import du fichier \"%1\" n'a pas été lancée : aucun "
                                                            "mouvement n'a été supprimé.")
                                                 .arg(fichier),
                                             *reprise, rapport, TImportMultiDossier::SortieIntegre);
            if (!Lancement.ModeAuto && FormIntErreurs->ListBoxErreurs->count() > 0) FormIntErreurs->AfficherFeuille();
            EditFichierImportationChange();
            return code;
        }
    }
    TRapportFenetre rapport(*FormIntErreurs);
    int code = Lancement.Importer(fichier, CheckBoxSuppN_N1->isChecked(), rapport);
    // The refusal is the run's: the abandon starts another run, which resets it. The question and
    // the abandon work on a copy the window holds.
    if (const std::optional<ERepriseEnAttente> refus = Lancement.RepriseRefusee(); refus && !Lancement.ArreteParLeSysteme())
        code = DemanderAbandon(refus->Raison(), refus->Execution(), rapport, code);
    FCodesFichiers.insert(fichier, code);
    // The system asked the program to end (SIGTERM: a logout, a shutdown): the run has stopped, and
    // the window goes with its code rather than wait for a click that will not come.
    if (Lancement.ArreteParLeSysteme()) {
        FFermerApresImport = false;
        reject();
        return code;
    }
    // A missing file was only warned about: the list still holds the last run's report.
    if (existe && !Lancement.ModeAuto && FormIntErreurs->ListBoxErreurs->count() > 0) FormIntErreurs->AfficherFeuille();
    // The file is set aside once imported: OK waits for another one.
    EditFichierImportationChange();
    if (FFermerApresImport) {
        FFermerApresImport = false;
        reject();
    }
    return code;
}

// "Oui" is the run of /ABANDONNER_REPRISE over the stopped run's file, its report in place of the
// refusal's (or of the resume not run); "Non", the answer Enter gives, leaves all as it was.
int TFormZUBImportMultiDossier::DemanderAbandon(const QString& Raison, const TExecutionEnAttente& Execution, IRapportImport& Rapport,
                                                int Code)
{
    if (ZubMessageDlg::Afficher(ConseilsImport::QuestionAbandonAffichee(Raison, Execution), mtConfirmation, mbYesNo, 0, mrNo) != mrYes)
        return Code;
    return Lancement.Abandonner(Execution, Rapport);
}

int TFormZUBImportMultiDossier::CodeSortie() const
{
    int code = TImportMultiDossier::SortieIntegre;
    for (const int codeFichier : FCodesFichiers) {
        // A file left under its name for a rerun is what the user must not miss.
        if (codeFichier == TImportMultiDossier::SortieErreur) return codeFichier;
        code = qMax(code, codeFichier);
    }
    return code;
}

namespace {

// The printing of the text reports, installed while its context lives.
class TImpressionInstallee {
public:
    TImpressionInstallee() { InstallerImpressionTextes(FContexte, true); }
    ~TImpressionInstallee() { DesinstallerImpressionTextes(); }
    TImpressionInstallee(const TImpressionInstallee&) = delete;
    TImpressionInstallee& operator=(const TImpressionInstallee&) = delete;

private:
    TContexteImpression FContexte;
};

} // namespace

int ExecuterFenetreImport(QCoreApplication& Application, const std::function<void(TLancementImport&)>& Preparer)
{
    InstallerFenetresEnvironnementQt();
    InstallerFenetresConfigurationQt();
    TFormConfiguration::VerificationInstallationGed() = [] { return VerifierInstallationGed(); };
    TFormConfiguration::RepertoireProgrammeGed() = [] { return RepertoireExeGed(true); };
    const TImpressionInstallee impression;
    TFormZUBImportMultiDossier fenetre;
    if (Preparer) Preparer(fenetre.Lancement);
    fenetre.show();
    int code = fenetre.Demarrer();
    if (code < 0) {
        QObject::connect(&fenetre, &QDialog::finished, &Application, [&fenetre] { QCoreApplication::exit(fenetre.CodeSortie()); });
        code = Application.exec();
    }
    return code;
}
