#pragma once
// The main window of the import program: the choice of a multi-dossier entries file, the option
// to delete the movements of years N and N+1 first, and OK to run the import. Its start opens the
// firm and, when the parameter line names an entries file, runs the import at once and ends.

#include "U_FicheBDD.h"
#include "U_LancementImport.h"

#include <QHash>

#include <functional>
#include <optional>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class TFormIntErreurs;
struct TExecutionEnAttente;
class TXPBitBtn;

// The program's integration-error list, made once through the form registry.
extern TFormIntErreurs* FormIntErreurs;

// A dossier of the open firm as the deletion question names it.
struct TDossierCabinet {
    QString Code;
    QString Nom;
    bool MotDePasse = false; // protected: the import leaves it as it is
};

class TFormZUBImportMultiDossier : public TFicheBDD {
    Q_OBJECT
public:
    explicit TFormZUBImportMultiDossier(QWidget* Parent = nullptr);

    // The question asked before the movements of years N and N+1 go: the firm's dossiers the
    // file's codes import into (letter case aside, as the import finds them), by their stored
    // code and name; the codes the firm has no importable dossier for are said to lose nothing.
    // Before a run that resumes the stopped run Reprise (which deleted them), the question says so
    // and that what was keyed since the stop goes too; CodesFichier then holds the dossiers it had
    // not integrated.
    static QString QuestionSuppressionMouvements(const QStringList& CodesFichier, const QList<TDossierCabinet>& Dossiers,
                                                 const TExecutionEnAttente* Reprise = nullptr);
    // The stopped run a run of Fichier would resume, from the firm's records. EInOutError, its cause
    // said, when the records or the file cannot be read.
    static std::optional<TExecutionEnAttente> RepriseEnAttente(const QString& Fichier);
    // Why a run of Fichier (resuming Reprise, when given) will be refused before any dossier, as the
    // run itself would refuse it, in French; empty when nothing known stands in its way, Codes then
    // holding the dossier codes of the file. A stopped run whose lock cannot be checked or that is
    // alive, a file that cannot be read.
    static QString RefusAvantQuestion(const QString& Fichier, const std::optional<TExecutionEnAttente>& Reprise, QStringList& Codes);
    // Why a run could not make its folders (the firm's import folder beside the commons, the
    // temporary folder), as the run would refuse it, then that nothing was done; empty when it can.
    static QString RefusRepertoiresCabinet();
    // The open firm's dossiers, read from its commons when the question is asked.
    std::function<QList<TDossierCabinet>()> DossiersCabinet;
    // The stopped run a run of a file would resume (RepriseEnAttente by default).
    std::function<std::optional<TExecutionEnAttente>(const QString& Fichier)> RepriseFichier;
    // Why a run could not make its folders (RefusRepertoiresCabinet by default).
    std::function<QString()> RefusRepertoires;

    // The start: switches read, firm opened, the import of /FICHIER= run. The exit code when the
    // program must end (1 firm not opened; the run's code after /FICHIER=), -1 when the window
    // stays for the collaborator.
    int Demarrer();

    void XPBitBtnChoixFichierClick();
    // The file chooser's filters: the text files first, then the CSV files and every file.
    static QString FiltresFichierEntrees();
    // The folder the file chooser opens on, for the file named in the edit.
    static QString RepertoireInitialChoix(const QString& Fichier);
    void EditFichierImportationChange();
    // Runs the import of the named file; its exit code. With the deletion of the movements ticked
    // the collaborator confirms it first (no: nothing is run, the code is 0), unless the run is
    // known to be refused (RefusAvantQuestion, RefusRepertoires): the refusal is shown, nothing
    // run, the code is 2. A
    // run refused by a stopped run waiting for its rerun asks whether to give that run up; yes gives
    // it up as /ABANDONNER_REPRISE does, its code and report the abandon's. The list of the run's
    // report is shown only when a run took place. A run the system stopped (SIGTERM) closes
    // the window, the program's end, without its list.
    int XPBitBtnOkClick();
    // The program's exit code once the window is closed: the highest of the last run's code of
    // each file run from the window, 2 while one of them waits for its rerun, 0 without a run.
    int CodeSortie() const;

    TLancementImport Lancement;

    QFrame* PanelClient;
    QLabel* LabelChoixTiers;
    QLineEdit* EditFichierImportation;
    TXPBitBtn* XPBitBtnChoixFichier;
    QCheckBox* CheckBoxSuppN_N1;
    QFrame* ShapeAttention;
    QLabel* LabelAttention;
    QLabel* LabelMessage1;
    QLabel* LabelMessage2;
    QFrame* PanelBas;
    // The firm and the collaborator the window works for, once the firm is open.
    QLabel* LabelConnexion;
    TXPBitBtn* XPBitBtnOk;
    TXPBitBtn* XPBitBtnFermer;

protected:
    // Refused while the firm opens: the opening goes on whatever the window does, and a window
    // gone before the events start would leave the program waiting for it.
    // During a run the collaborator is asked "Arrêter l'import ?": yes stops it between two
    // entries (what is left waits for the rerun) and the window closes once it has stopped.
    void closeEvent(QCloseEvent* Evenement) override;

private:
    // Cause, then that nothing was imported nor deleted and what to do.
    static QString RienImporte(const QString& Cause);
    // Refus shown instead of the deletion's question; nothing run. The exit code of the file.
    int Refuser(const QString& Fichier, const QString& Refus);
    // The abandon of the stopped run Execution, offered after Raison: a refusal, or a resume not run.
    int DemanderAbandon(const QString& Raison, const TExecutionEnAttente& Execution, IRapportImport& Rapport, int Code);

    QHash<QString, int> FCodesFichiers;
    bool FFermerApresImport = false;
};

// The program's windowed run: the environment's and configuration's windows and the printing of
// the text reports installed, the main window shown and started, then the events until it
// closes, unless the start ends the program. Preparer, when given, adapts the window's launcher
// before the start. The exit code.
int ExecuterFenetreImport(QCoreApplication& Application, const std::function<void(TLancementImport&)>& Preparer = {});
