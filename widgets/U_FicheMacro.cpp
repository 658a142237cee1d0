/*
 * Replays a macro script in the window whose header is the current line. Activation leads to
 * ExecuterMacro, which checks the header and guards against re-entry; Rejouer then takes line
 * after line, and ExecuterLigne handles the keywords or passes the line on to a control. The
 * script position, the delay and the report are not kept in the window but reached through shared
 * functions, so one window can go on where another stopped. Each step must therefore leave the
 * position right for the next window.
 */
#include "U_FicheMacro.h"

#include "U_CouleursQt.h"
#include "U_FicheMacro_Actions.h"

#include <CouleurForcee.h>
#include <EGestion.h>
#include <Exceptions.h>
#include <ScriptMacro.h>
#include <SysUtils.h>
#include <U_UtilsDiversExecuter.h>
#include <U_ZUBBdd.h>
#include <U_ZUBExecuter.h>
#include <U_ZUBLog.h>
#include <ZubMessageDlg.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include <csignal>

namespace {

const QString MethodeMacro = QStringLiteral("TFicheMacro.ExecuterMacro");

// A panel is a plain frame (labels and other frames are frames too).
bool EstPanneau(const QObject* Objet)
{
    return Objet->metaObject() == &QFrame::staticMetaObject;
}

void ColorerFond(QWidget* Widget, const QColor& Couleur)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, Couleur);
    Widget->setPalette(palette);
    // Without this a child widget lets its parent show through and the palette colour is not
    // painted.
    Widget->setAutoFillBackground(true);
}

// The registered command class of that name, letter case ignored (the
// script's lines are in upper case).
std::unique_ptr<TExecuter> CreerExecuterMacro(const QString& Nom)
{
    for (const QString& nom : NomsClassesExecuter())
        if (nom.compare(Nom, Qt::CaseInsensitive) == 0) return CreerExecuter(nom);
    return nullptr;
}

} // namespace

TFicheMacro::TFicheMacro(QWidget* Parent) : TZUBForm(Parent)
{
    // Lets the window see F10 before the focused control does.
    if (EtatMacro().ModeNoms) SetKeyPreview(true);
    if (CouleurForcee() != 0) ColorerFond(this, VersQColor(CouleurForcee()));
}

void TFicheMacro::PremiereApparition()
{
    AppliquerPresentation();
}

void TFicheMacro::AppliquerPresentation()
{
    // A second pass would add the names again: "Ouvrir (ActOuvrir)" would become "Ouvrir
    // (ActOuvrir) (ActOuvrir)".
    if (FPresentationAppliquee) return;
    FPresentationAppliquee = true;
    const bool couleur = CouleurForcee() != 0;
    const QColor fond = VersQColor(CouleurForcee());
    // The search goes down through all levels but leaves out the window itself, which the
    // constructor has coloured.
    for (QObject* composant : findChildren<QObject*>()) {
        if (couleur) {
            if (auto* pages = qobject_cast<QTabWidget*>(composant)) {
                if (pages->tabPosition() == QTabWidget::North) pages->setDocumentMode(true);
            } else if (EstPanneau(composant) || qobject_cast<QGroupBox*>(composant)) {
                ColorerFond(static_cast<QWidget*>(composant), fond);
            }
        }
        if (!EtatMacro().ModeNoms || composant->objectName().isEmpty()) continue;
        if (auto* action = qobject_cast<QAction*>(composant)) {
            // Submenu titles and separators keep their text.
            if (!action->menu() && !action->isSeparator())
                action->setText(QStringLiteral("%1 (%2)").arg(action->text(), action->objectName()));
        } else if (auto* controle = qobject_cast<QWidget*>(composant)) {
            controle->setToolTip(controle->objectName());
        }
    }
}

bool TFicheMacro::KeyDown(QKeyEvent* Evenement)
{
    if (EtatMacro().ModeNoms && Evenement->key() == Qt::Key_F10) {
        AfficherMessage(objectName(), mtInformation, {mbOK});
        QGuiApplication::clipboard()->setText(objectName());
        return true;
    }
    return TZUBForm::KeyDown(Evenement);
}

void TFicheMacro::Activate()
{
    if (!GererMacros) return;
    try {
        ExecuterMacro(0);
    } catch (const std::exception& e) {
        // As the application reports an error left unhandled by a window.
        ZubMessageDlg::Afficher(MessageException(e), mtError, {mbOK});
    }
}

void TFicheMacro::SetModalResult(int Valeur)
{
    // During the replay the result is kept and delivered when it ends.
    if (FActivation)
        StockerModalResult(Valeur);
    else
        TZUBForm::SetModalResult(Valeur);
}

void TFicheMacro::ExecuterMacro(qint64 HandleZEVMacro)
{
    ZUBLog::Ecrire(MethodeMacro, QStringLiteral("(%1) Entrée").arg(objectName()));
    // The window can be activated again during its own replay, for instance when a dialog closes;
    // FActivation then keeps a second replay from starting. The header is compared in upper case:
    // a window named FicheClient waits for "#FICHECLIENT".
    if (FActivation || !MacroEnCours() || LigneMacroCourante() != u'#' + objectName().toUpper()) return;
    ZUBLog::Ecrire(MethodeMacro, QStringLiteral("(%1) Execution de macro").arg(objectName()));
    FActivation = true;
    try {
        Rejouer(HandleZEVMacro);
    } catch (...) {
        // The flag must fall on an error too, or this window would never replay again and would go
        // on storing modal results without delivering them.
        FActivation = false;
        throw;
    }
    FActivation = false;
    LivrerModalResult();
}

void TFicheMacro::Rejouer(qint64 HandleZEVMacro)
{
    // Only the window that starts the script clears the report; later windows add to it.
    if (EtatMacro().Index == 0) ViderCompteRendu();
    AvancerMacro();
    // A result left from an earlier showing would end the loop before its first line.
    StockerModalResult(0);
    const QString methodeLigne = QStringLiteral("%1 (%2)").arg(MethodeMacro, objectName());
    while (MacroEnCours() && ModalResult() == 0) {
        const TControleMacro controle = LireControleMacro();
        if (controle == TControleMacro::Stop) {
            // The file is removed so that the same stop is not read again at the next replay.
            // Arreter then moves to the last line, which is still run in this same turn.
            QFile::remove(CheminControleMacro());
            Arreter(QStringLiteral("Traitement stoppé par l'utilisateur"));
        } else if (controle == TControleMacro::Pause) {
            while (LireControleMacro() != TControleMacro::Lecture) AttendreMacro(500);
        }
        const QString ligne = LigneMacroCourante();
        ZUBLog::Ecrire(methodeLigne, ligne);
        if (ligne.startsWith(u'#')) {
            // A header met here belongs to a window that has not played its section, so that
            // section is passed over.
            DefinirIndexMacro(FinDeSectionMacro(EtatMacro().Index));
            continue;
        }
        // The position moves on before the line runs. If the line opens another window, that
        // window must find its own header as the current line.
        AvancerMacro();
        // The signal goes out once no line is left to fetch, just before the last one runs. The
        // test against 0 is needed because kill with pid 0 signals the caller's whole process
        // group.
        if (!MacroEnCours() && HandleZEVMacro != 0) ::kill(static_cast<pid_t>(HandleZEVMacro), SIGTERM);
        ExecuterLigne(ligne);
    }
    TerminerSection();
}

void TFicheMacro::ExecuterLigne(const QString& Ligne)
{
    QString reste = Ligne;
    // The word is taken off the front of the rest: "TIMER 200" gives the word TIMER and leaves 200
    // as the delay.
    const QString mot = ExtrairePremierMot(reste);
    if (mot == u"DEBUT" || mot == u"FIN" || mot == u"MESSAGE") {
        AjouterCompteRendu(reste);
    } else if (mot == u"FINCR") {
        // The text is added before printing so that it appears on the printed report.
        AjouterCompteRendu(reste);
        ImprimerCompteRenduMacro();
    } else if (mot == u"TIMER") {
        DefinirDelaiMacro(StrToInt(Trim(reste)));
    } else if (mot == u"SQL") {
        // The second word names the database and what remains is the statement.
        const QString base = ExtrairePremierMot(reste);
        ZUBBdd::ExecuterSQL(base, reste, false);
    } else if (mot == u"LANCEPRG") {
        // The first semicolon parts the program from its arguments: "CALC;/A" starts CALC with /A.
        // Without one the whole text is the program.
        const qsizetype pointVirgule = reste.indexOf(u';');
        ZUBExecuter::LancePrg(pointVirgule < 0 ? reste : reste.left(pointVirgule),
                              pointVirgule < 0 ? QString() : reste.mid(pointVirgule + 1), false);
    } else if (mot == u"EXECUTER") {
        const QString classe = Trim(reste.left(reste.indexOf(u';') < 0 ? reste.size() : reste.indexOf(u';')));
        std::unique_ptr<TExecuter> commande = CreerExecuterMacro(classe);
        if (!commande)
            Arreter(QStringLiteral("Macro->Instruction \"%1\" non connue !").arg(mot + u' ' + classe));
        else
            commande->Executer();
    } else if (mot == u"IMPRIMANTE" || mot == u"CONFIRMATION") {
        // Read by the print and message dialogs when they come; passed over here.
    } else {
        ExecuterComposant(mot, reste);
    }
}

void TFicheMacro::ExecuterComposant(const QString& Mot, QString Reste)
{
    QObject* composant = TrouverComposantMacro(this, Mot);
    if (!composant) {
        Arreter(QStringLiteral("Macro->Composant \"%1\" non trouvé !").arg(Mot));
        return;
    }
    const QString action = ExtrairePremierMot(Reste);
    if (!ExecuterActionMacro(composant, action, Reste))
        Arreter(QStringLiteral("Macro->Instruction \"%1\" non connue !").arg(action));
    // Shows the effect at once, before the wait set by TIMER.
    repaint();
    AttendreMacro(EtatMacro().Delai);
}

void TFicheMacro::Arreter(const QString& Texte)
{
    AjouterCompteRendu(Texte);
    // The position goes to the last line and not past it, so a closing FIN or FINCR still gets
    // played. In a script of 40 lines the index becomes 39.
    DefinirIndexMacro(static_cast<int>(EtatMacro().Script.size()) - 1);
}

void TFicheMacro::TerminerSection()
{
    // A modal result can end the loop just before the script's closing line. That line is played
    // here, as this window may be the last one; any other line is left in place for the next
    // window.
    if (!MacroEnCours()) return;
    QString reste = LigneMacroCourante();
    const QString mot = ExtrairePremierMot(reste);
    if (mot != u"FIN" && mot != u"FINCR") return;
    AvancerMacro();
    AjouterCompteRendu(reste);
    if (mot == u"FINCR") ImprimerCompteRenduMacro();
}

void TFicheMacro::LivrerModalResult()
{
    const int resultat = ModalResult();
    if (resultat == 0) return;
    // The zero timer lets the activation in progress return first. The result is copied into the
    // lambda, and with this as context object the call is dropped if the window is destroyed
    // meanwhile. A window that is not modal has nobody waiting for the value, so it just closes.
    QTimer::singleShot(0, this, [this, resultat] {
        if (isModal())
            TZUBForm::SetModalResult(resultat);
        else
            close();
    });
}
