/*
 * Keeps control values in a database row per window class and offers helpers for focus, task bar
 * and monitor placement. Saving reads the whole row, changes one name=value entry in its text and
 * writes the row back; restoring reads the same text and hands the entry to the control. The
 * control's object name is the entry's name, and the conversion between control and text sits in a
 * pair of methods that must support the same types. The main window registered at the end serves
 * as a fallback when a form is placed.
 */
#include "U_ZUBInfosFenetre.h"

#include <TStringList.h>
#include <TZUBCreerFiches.h>
#include <U_ZUBBdd.h>
#include <U_ZUBException.h>
#include <U_ZUBQuery.h>
#include <U_ZUBType.h>
#include <U_ZUBValSQL.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>

namespace {

const QString Classe = QStringLiteral("ZUBInfosFenetre");
const QString Table = QStringLiteral("INFOS_FENETRE");

QString NomFenetre(QWidget* Fenetre)
{
    // typeid on the dereferenced pointer gives the window's actual class, so two open windows of
    // one class share a row. The pointer must not be null; the result goes straight into the SQL
    // as a literal.
    return ZUBValSQLJet::Texte(NomClasse(typeid(*Fenetre)));
}

// The window whose row holds a control's value.
QWidget* FenetreDe(QWidget* Controle)
{
    return Controle->window();
}

QPointer<QWidget>& Principale()
{
    // The QPointer turns null by itself when the window is destroyed, so no dangling pointer is
    // handed out.
    static QPointer<QWidget> principale;
    return principale;
}

} // namespace

void ZUBInfosFenetre::LireInfosFenetre(const QString& Base, QWidget* Fenetre, QString& Info, QString& InfoSupp)
{
    if (!Fenetre)
        throw EZUBException(Classe + QStringLiteral(".LireInfosFenetre()"),
                            QStringLiteral("La fenêtre donnée n'est pas instanciée"));
    Info.clear();
    InfoSupp.clear();
    std::unique_ptr<TZUBQuery> requete = ZUBBdd::CreerRequete(
        Base, QStringLiteral("SELECT IF_INFO, IF_INFO_SUPP FROM INFOS_FENETRE WHERE IF_FENETRE = ") + NomFenetre(Fenetre),
        true);
    if (requete->IsEmpty()) return;
    requete->First();
    Info = requete->FieldByName(QStringLiteral("IF_INFO")).AsString();
    InfoSupp = requete->FieldByName(QStringLiteral("IF_INFO_SUPP")).AsString();
}

void ZUBInfosFenetre::EcrireInfosFenetre(const QString& Base, QWidget* Fenetre, const QString& Info,
                                         const QString& InfoSupp)
{
    const QString fonction = Classe + QStringLiteral(".EcrireInfosFenetre()");
    if (!ZUBBdd::ExisteTable(Base, Table))
        throw EZUBException(fonction, QStringLiteral("La base \"%1\" ne possede pas de table \"%2\"").arg(Base, Table), 1);
    if (!Fenetre) throw EZUBException(fonction, QStringLiteral("La fenêtre donnée n'est pas instanciée"));
    const QString info = Info.isEmpty() ? QStringLiteral("NULL") : ZUBValSQLJet::Texte(Info);
    const QString infoSupp = ZUBValSQLJet::Texte(InfoSupp);
    const QString fenetre = NomFenetre(Fenetre);
    const bool existe = ZUBBdd::CompterNbEnregRequete(
                            Base, QStringLiteral("SELECT IF_CODE FROM INFOS_FENETRE WHERE IF_FENETRE = ") + fenetre)
                        > 0;
    // The arg call with several arguments fills the places in one pass. Chained calls would take a
    // "%2" inside a stored value for a place to fill.
    const QString requete =
        existe ? QStringLiteral("UPDATE INFOS_FENETRE SET IF_INFO = %1, IF_INFO_SUPP = %2 WHERE IF_FENETRE = %3")
                     .arg(info, infoSupp, fenetre)
               : QStringLiteral("INSERT INTO INFOS_FENETRE(IF_FENETRE, IF_INFO, IF_INFO_SUPP) VALUES(%1, %2, %3)")
                     .arg(fenetre, info, infoSupp);
    ZUBBdd::Executer(Base, requete);
}

bool ZUBInfosFenetre::RecupererValeurParam(const QString& Base, QWidget* Fenetre, const QString& Parametre,
                                           QString& Valeur)
{
    QString info, infoSupp;
    LireInfosFenetre(Base, Fenetre, info, infoSupp);
    TStringList liste;
    // "Ville=Lyon;Actif=True" becomes "Ville=Lyon,Actif=True", which the list splits into two
    // entries. Valeur keeps the caller's content when the name is missing.
    liste.SetCommaText(info.replace(u';', u','));
    if (liste.IndexOfName(Parametre) < 0) return false;
    Valeur = liste.Values(Parametre);
    return true;
}

void ZUBInfosFenetre::SauverValeurParam(const QString& Base, QWidget* Fenetre, const QString& Parametre,
                                        const QString& Valeur)
{
    QString info, infoSupp;
    LireInfosFenetre(Base, Fenetre, info, infoSupp);
    TStringList liste;
    // Works on a copy because info is still needed unchanged for the comparison at the end.
    // Setting Actif to False in "Ville=Lyon;Actif=True" writes the row; setting it to True again
    // does not. infoSupp is passed through so that the update keeps it.
    liste.SetCommaText(QString(info).replace(u';', u','));
    const int index = liste.IndexOfName(Parametre);
    if (index < 0)
        liste.Add(Parametre + u'=' + Valeur);
    else
        liste.SetValueFromIndex(index, Valeur);
    const QString nouvelle = liste.CommaText().replace(u',', u';');
    if (nouvelle != info) EcrireInfosFenetre(Base, Fenetre, nouvelle, infoSupp);
}

bool ZUBInfosFenetre::RestaurerValeurControle(const QString& Base, QWidget* Controle)
{
    if (!Controle)
        throw EZUBException(Classe + QStringLiteral(".RestaurerValeurControle()"),
                            QStringLiteral("Le contrôle donné n'est pas instancié"));
    QString valeur;
    // The object name is the key, so renaming a control loses its stored value, and two controls
    // of the same name in one window class share an entry.
    if (!RecupererValeurParam(Base, FenetreDe(Controle), Controle->objectName(), valeur)) return false;
    AttribuerValeurControle(Controle, valeur);
    return true;
}

bool ZUBInfosFenetre::RestaurerValeursControles(const QString& Base, const QList<QWidget*>& Controles)
{
    bool tous = true;
    // The call stands left of && so that it still runs after an earlier control had no entry; the
    // other way round the remaining controls would be skipped.
    for (QWidget* controle : Controles) tous = RestaurerValeurControle(Base, controle) && tous;
    return tous;
}

void ZUBInfosFenetre::SauverValeurControle(const QString& Base, QWidget* Controle)
{
    if (!Controle)
        throw EZUBException(Classe + QStringLiteral(".SauverValeurControle()"),
                            QStringLiteral("Le contrôle donné n'est pas instancié"));
    SauverValeurParam(Base, FenetreDe(Controle), Controle->objectName(), ObtenirValeurControle(Controle));
}

void ZUBInfosFenetre::SauverValeursControles(const QString& Base, const QList<QWidget*>& Controles)
{
    // Each call reads the row again and so keeps the entries written for the controls before it.
    for (QWidget* controle : Controles) SauverValeurControle(Base, controle);
}

void ZUBInfosFenetre::AttribuerValeurControle(QWidget* Controle, const QString& Valeur)
{
    // The casts also match subclasses. QPlainTextEdit and QTextEdit are unrelated classes and need
    // a branch each; a QTextEdit keeps only its plain text. A type added here must be added to
    // ObtenirValeurControle as well, otherwise one of them throws.
    if (auto* edit = qobject_cast<QLineEdit*>(Controle))
        edit->setText(Valeur);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(Controle))
        memo->setPlainText(Valeur);
    else if (auto* texte = qobject_cast<QTextEdit*>(Controle))
        texte->setPlainText(Valeur);
    else if (auto* coche = qobject_cast<QCheckBox*>(Controle))
        coche->setChecked(ZUBBooleen::ObtenirDepuisChaine(Valeur));
    else
        throw EZUBException(Classe + QStringLiteral(".AttribuerValeurControle()"),
                            QStringLiteral("Type de controle %1 non géré").arg(NomClasse(typeid(*Controle))));
}

QString ZUBInfosFenetre::ObtenirValeurControle(QWidget* Controle)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Controle)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Controle)) return memo->toPlainText();
    if (auto* texte = qobject_cast<QTextEdit*>(Controle)) return texte->toPlainText();
    if (auto* coche = qobject_cast<QCheckBox*>(Controle)) return ZUBBooleen::ConvertirEnChaine(coche->isChecked());
    throw EZUBException(Classe + QStringLiteral(".ObtenirValeurControle()"),
                        QStringLiteral("Type de controle %1 non géré").arg(NomClasse(typeid(*Controle))));
}

QWidget* ZUBInfosFenetre::FocaliserSuivant(QWidget* Form, bool GoForward)
{
    if (!Form) return nullptr;
    // The window's controls in tab order.
    QList<QWidget*> controles;
    for (QWidget* w = Form->nextInFocusChain(); w && w != Form; w = w->nextInFocusChain())
        if (w->window() == Form) controles.append(w);
    if (controles.isEmpty()) return nullptr;
    const qsizetype taille = controles.size();
    qsizetype depart = controles.indexOf(Form->focusWidget());
    // With no focused control the start is chosen so that the first step lands on index 0 going
    // forward and on the last one going back.
    if (depart < 0) depart = GoForward ? taille - 1 : 0;
    qsizetype i = depart;
    do {
        // The chain is treated as a ring: with 5 controls, 4 leads forward to 0 and 0 leads back
        // to 4, the added size keeping the remainder from going negative. The start is tried last,
        // so a lone focusable control gets the focus again.
        i = GoForward ? (i + 1) % taille : (i - 1 + taille) % taille;
        QWidget* controle = controles[i];
        if (controle->isVisibleTo(Form) && controle->isEnabled() && (controle->focusPolicy() & Qt::TabFocus)) {
            controle->setFocus(GoForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return controle;
        }
    } while (i != depart);
    return nullptr;
}

int ZUBInfosFenetre::ObtenirHauteurBarreDeTache()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran) return 0;
    const QRect total = ecran->geometry();
    const QRect disponible = ecran->availableGeometry();
    // A screen 1080 high with 1040 available gives 40, whether the bar is at the top or bottom.
    const int hauteur = total.height() - disponible.height();
    if (hauteur > 0) return hauteur;
    // A task bar on a side of the screen.
    return total.width() != disponible.width() ? 30 : 0;
}

void ZUBInfosFenetre::ActiverFenetre(QWidget* Form)
{
    if (!Form) return;
    Form->raise();
    Form->activateWindow();
}

TFormMultiEcrans TZubMultiEcrans::GererAffichageMultiEcrans(QWidget* Form)
{
    TFormMultiEcrans resultat;
    QScreen* ecran = nullptr;
    TDefaultMonitor choix = dmPrimary;
    if (QWidget* active = QApplication::activeWindow()) {
        ecran = active->screen();
        choix = dmActiveForm;
    } else if (QWidget* principale = FichePrincipale()) {
        ecran = principale->screen();
        choix = dmMainForm;
    } else {
        ecran = QGuiApplication::primaryScreen();
    }
    // Without a form the result keeps Valorise false, by which a caller can tell that nothing was
    // placed.
    if (!Form) return resultat;
    if (ecran) {
        const QRect zone = ecran->geometry();
        Form->setGeometry(zone.left(), zone.top(), zone.width(),
                          zone.height() - ZUBInfosFenetre::ObtenirHauteurBarreDeTache());
        Form->setProperty("DefaultMonitor", static_cast<int>(choix));
    }
    resultat.Valorise = true;
    resultat.DefaultMonitor = static_cast<TDefaultMonitor>(Form->property("DefaultMonitor").toInt());
    resultat.Left = Form->x();
    resultat.Top = Form->y();
    resultat.Width = Form->width();
    resultat.Height = Form->height();
    return resultat;
}

QWidget* FichePrincipale()
{
    return Principale();
}

void DefinirFichePrincipale(QWidget* Fiche)
{
    Principale() = Fiche;
}
