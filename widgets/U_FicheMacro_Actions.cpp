/*
 * Carries out the action part of a macro line on a Qt object. The caller first finds the object by
 * name, then hands it over with the action word and its argument; one helper per action picks the
 * behaviour from the object's real class. False means only that the action word is unknown. A
 * known action on an unsuitable object does nothing and still counts as done, while a bad value
 * may raise an exception that goes up to the replay.
 */
#include "U_FicheMacro_Actions.h"

#include "U_DBEditMonnaieCalc.h"
#include "U_DBGrid.h"
#include "U_EditListe.h"
#include "U_EditMonnaie.h"

#include <EGestion.h>
#include <ScriptMacro.h>
#include <SysUtils.h>
#include <TMemDataSet.h>
#include <U_ZUBBdd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Characters of an appended text: the 2nd to the 256th of the argument.
constexpr int TailleAjout = 255;

void EnvoyerTouche(QWidget* Controle, int Touche, const QString& Texte)
{
    QKeyEvent appui(QEvent::KeyPress, Touche, Qt::NoModifier, Texte);
    // sendEvent returns after the control has handled the event, so the release always follows a
    // finished press and both events can live on the stack.
    QApplication::sendEvent(Controle, &appui);
    QKeyEvent relache(QEvent::KeyRelease, Touche, Qt::NoModifier, Texte);
    QApplication::sendEvent(Controle, &relache);
}

void Toucher(QWidget* Controle, const QString& Argument)
{
    static const QHash<QString, int> touches = {
        {QStringLiteral("BAS"), Qt::Key_Down},
        {QStringLiteral("HAUT"), Qt::Key_Up},
        {QStringLiteral("DROITE"), Qt::Key_Right},
        {QStringLiteral("GAUCHE"), Qt::Key_Left},
    };
    if (touches.contains(Argument)) {
        EnvoyerTouche(Controle, touches.value(Argument), QString());
        return;
    }
    // "F5" gives Key_F1 + 4. Longer texts that begin with F but are no key from F1 to F12 are
    // dropped here, while "F" alone goes on and is typed as a letter.
    if (Argument.size() >= 2 && Argument.startsWith(u'F')) {
        bool nombre = false;
        const int n = Argument.mid(1).toInt(&nombre);
        if (nombre && n >= 1 && n <= 12) EnvoyerTouche(Controle, Qt::Key_F1 + n - 1, QString());
        return;
    }
    // For a plain letter the Qt key code is that of its capital: "a" sends Key_A with the text
    // "a". A longer word that matches nothing sends no key.
    if (Argument == u"ESPACE")
        EnvoyerTouche(Controle, Qt::Key_Space, QStringLiteral(" "));
    else if (Argument == u"ENTRER")
        EnvoyerTouche(Controle, Qt::Key_Return, QStringLiteral("\r"));
    else if (Argument.size() == 1)
        EnvoyerTouche(Controle, Argument[0].toUpper().unicode(), Argument);
}

QString TexteSaisi(const QString& Actuel, const QString& Argument)
{
    // With "ABC" in the control, "+DEF" gives "ABCDEF" and "DEF" replaces the whole text.
    return Argument.startsWith(u'+') ? Actuel + Argument.mid(1, TailleAjout) : Argument;
}

void Saisir(QObject* Composant, const QString& Argument)
{
    // The first cast that fits decides, so a class must be tested before the one it derives from:
    // a plain QLineEdit test placed earlier would catch its subclasses.
    if (auto* grille = qobject_cast<TDBGrid*>(Composant)) {
        TMemDataSet* donnees = grille->DataSet();
        if (!donnees || !grille->SelectedField()) return;
        QString reste = Argument;
        // The first word is the column and the rest is the value: "2 LYON" writes LYON in column
        // 2.
        grille->SetSelectedIndex(StrToInt(ExtrairePremierMot(reste)));
        // Asked for again because the selected column has just changed.
        if (TField* champ = grille->SelectedField()) {
            // A field can be written only while its record is in edit or insert state.
            ZUBBdd::EditerEnreg(*donnees);
            champ->SetAsString(reste);
        }
        grille->Rafraichir();
    } else if (auto* montant = qobject_cast<TEditMonnaie*>(Composant)) {
        // An amount in the process format; a text that is none raises, as a bad line does.
        montant->SetMontant(StrToCurr(Argument.trimmed()));
    } else if (auto* donnee = qobject_cast<TDBEdit*>(Composant)) {
        // The field is written as typing would: a value shown but not stored would be lost.
        const QString texte = qobject_cast<TDBEditMonnaie*>(donnee) ? Argument : TexteSaisi(donnee->text(), Argument);
        // A refused entry raises instead of being skipped, which ends the replay rather than
        // letting it go on with a missing value.
        if (!donnee->Saisir(texte))
            throw EGestion(QStringLiteral("Macro->Composant \"%1\" : champ \"%2\" non disponible pour la saisie !")
                               .arg(donnee->objectName(), donnee->DataField));
    } else if (auto* liste = qobject_cast<TEditListe*>(Composant)) {
        // The text selects the entry it names, as the list edit's text property does.
        liste->SetTexte(TexteSaisi(liste->text(), Argument));
    } else if (auto* edit = qobject_cast<QLineEdit*>(Composant)) {
        edit->setText(TexteSaisi(edit->text(), Argument));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(Composant)) {
        memo->setPlainText(TexteSaisi(memo->toPlainText(), Argument));
    } else if (auto* texte = qobject_cast<QTextEdit*>(Composant)) {
        texte->setPlainText(TexteSaisi(texte->toPlainText(), Argument));
    }
}

void Cliquer(QObject* Composant, const QString& Argument)
{
    // An argument outside this list makes the whole click a no-op.
    if (!Argument.isEmpty() && Argument != u"GAUCHE" && Argument != u"VRAI" && Argument != u"FAUX") return;
    // Tested before the general button, since both classes are buttons too. The state is set and
    // not toggled: VRAI checks, and the other accepted arguments, the empty one included, uncheck.
    // setChecked emits toggled but not clicked.
    if (qobject_cast<QCheckBox*>(Composant) || qobject_cast<QRadioButton*>(Composant)) {
        static_cast<QAbstractButton*>(Composant)->setChecked(Argument == u"VRAI");
    } else if (auto* bouton = qobject_cast<QAbstractButton*>(Composant)) {
        // click() has no effect on a disabled button, as with a real user.
        bouton->click();
    } else if (auto* action = qobject_cast<QAction*>(Composant)) {
        action->trigger();
    } else if (auto* liste = qobject_cast<QListWidget*>(Composant)) {
        // Toggles the check mark of the current row, so a row must be current first; FOCALISER on
        // the list selects the first one.
        QListWidgetItem* element = liste->currentItem();
        if (element && (element->flags() & Qt::ItemIsUserCheckable))
            element->setCheckState(element->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void Focaliser(QObject* Composant)
{
    auto* controle = qobject_cast<QWidget*>(Composant);
    if (!controle) return;
    controle->setFocus();
    if (auto* liste = qobject_cast<QListWidget*>(controle); liste && liste->count() > 0) liste->setCurrentRow(0);
}

void Indexer(QObject* Composant, const QString& Argument)
{
    if (auto* combo = qobject_cast<QComboBox*>(Composant)) {
        const int index = StrToInt(Argument);
        // Must be read before setCurrentIndex, after which the two values would be equal. Qt emits
        // the signal itself only when the index moves.
        const bool change = combo->currentIndex() != index;
        combo->setCurrentIndex(index);
        // The change handler runs once, whether the index moved or not.
        if (!change) emit combo->currentIndexChanged(index);
    } else if (auto* pages = qobject_cast<QTabWidget*>(Composant)) {
        pages->setCurrentIndex(StrToInt(Argument));
    } else if (auto* onglets = qobject_cast<QTabBar*>(Composant)) {
        onglets->setCurrentIndex(StrToInt(Argument));
    } else if (auto* pile = qobject_cast<QStackedWidget*>(Composant)) {
        pile->setCurrentIndex(StrToInt(Argument));
    } else if (auto* groupe = qobject_cast<QGroupBox*>(Composant)) {
        // A radio group: its radio buttons in order.
        const QList<QRadioButton*> radios = groupe->findChildren<QRadioButton*>();
        const int index = StrToInt(Argument);
        // Index 0 is the first button; an index outside the group changes nothing.
        if (index >= 0 && index < radios.size()) radios[index]->setChecked(true);
    }
}

} // namespace

QObject* TrouverComposantMacro(QWidget* Fenetre, const QString& Nom)
{
    // Many Qt objects have no name, and an empty one would match the first of them.
    if (Nom.isEmpty()) return nullptr;
    // The search covers all levels under the window but not the window itself. If two names differ
    // only in letter case, the first object found wins.
    for (QObject* composant : Fenetre->findChildren<QObject*>())
        if (composant->objectName().compare(Nom, Qt::CaseInsensitive) == 0) return composant;
    return nullptr;
}

bool ExecuterActionMacro(QObject* Composant, const QString& Action, const QString& Argument)
{
    // Action words are compared exactly, so they must come in upper case, as the script's lines
    // do.
    if (Action == u"TOUCHE") {
        if (auto* controle = qobject_cast<QWidget*>(Composant)) Toucher(controle, Argument);
    } else if (Action == u"SAISIR") {
        Saisir(Composant, Argument);
    } else if (Action == u"CLIQUER") {
        Cliquer(Composant, Argument);
    } else if (Action == u"FOCALISER") {
        Focaliser(Composant);
    } else if (Action == u"INDEX") {
        Indexer(Composant, Argument);
    } else {
        return false;
    }
    return true;
}
