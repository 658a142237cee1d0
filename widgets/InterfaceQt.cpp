#include "InterfaceQt.h"

#include "F_Attente.h"
#include "F_CompteARebours.h"
#include "U_RepeintInstructions.h"

#include <ScriptMacro.h>
#include <TAttente.h>
#include <TexteMontrable.h>

#include <QApplication>
#include <QScopeGuard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

QMessageBox::Icon Icone(TMsgDlgType Type)
{
    switch (Type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole Role(TMsgDlgBtn Bouton)
{
    switch (Bouton) {
    case mbYes:
    case mbOK:
    case mbYesToAll:
    case mbAll: return QMessageBox::AcceptRole;
    case mbNo:
    case mbNoToAll: return QMessageBox::NoRole;
    case mbCancel:
    case mbClose:
    case mbAbort: return QMessageBox::RejectRole;
    case mbHelp: return QMessageBox::HelpRole;
    case mbRetry:
    case mbIgnore: return QMessageBox::ActionRole;
    }
    return QMessageBox::ActionRole;
}

// The message box of a dialog; Boutons maps each button to its answer. A message often echoes what a
// user or a file gave (a dossier's code, a line read): its control and invisible characters are shown
// as their codes, its own line breaks kept; a tag in it ("<b>") is shown as written, never read as
// rich text (which would also join its lines).
std::unique_ptr<QMessageBox> CreerBoite(const TDemandeDialogue& Demande, QHash<QAbstractButton*, int>& Boutons)
{
    auto boite = std::make_unique<QMessageBox>(Icone(Demande.Type), NomTypeDialogue(Demande.Type), LignesMontrables(Demande.Message));
    boite->setTextFormat(Qt::PlainText);
    boite->setObjectName(QStringLiteral("MessageDlg"));
    const QList<TMsgDlgBtn> liste = Demande.Boutons.EstVide() ? QList<TMsgDlgBtn>{mbOK} : Demande.Boutons.Liste();
    for (TMsgDlgBtn b : liste) {
        QPushButton* bouton = boite->addButton(NomBouton(b), Role(b));
        Boutons.insert(bouton, ResultatBouton(b));
        // The answer an unattended run would give is the one Enter gives.
        const bool parDefaut = Demande.Defaut != 0 ? ResultatBouton(b) == Demande.Defaut : b == BoutonParDefaut(Demande.Boutons);
        if (parDefaut) boite->setDefaultButton(bouton);
    }
    for (TMsgDlgBtn echap : {mbCancel, mbNo, mbClose, mbOK})
        for (auto it = Boutons.cbegin(); it != Boutons.cend(); ++it)
            if (it.value() == ResultatBouton(echap) && !boite->escapeButton()) boite->setEscapeButton(it.key());
    return boite;
}

} // namespace

int TInterfaceQt::AfficherDialogue(const TDemandeDialogue& Demande)
{
    QHash<QAbstractButton*, int> boutons;
    std::unique_ptr<QMessageBox> boite = CreerBoite(Demande, boutons);
    boite->exec();
    // Closed without a button: as Cancel.
    return boutons.value(boite->clickedButton(), mrCancel);
}

void TInterfaceQt::MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes)
{
    QHash<QAbstractButton*, int> boutons;
    std::unique_ptr<QMessageBox> boite = CreerBoite(Demande, boutons);
    boite->setModal(false);
    boite->show();
    boite->repaint();
    QApplication::processEvents();
    AttendreMacro(Millisecondes);
}

bool TInterfaceQt::MontrerCompteARebours(IFenetreCompteARebours& Fenetre)
{
    TFormCompteARebours fenetre(Fenetre);
    return fenetre.Executer();
}

void TInterfaceQt::MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement)
{
    // One wait window at a time: a second one stacked over the first would hide its heading and
    // offer a second "Annuler".
    if (!FAttentes.isEmpty()) {
        TFormAttente* hote = FAttentes.cbegin().value();
        hote->Accueillir(Attente);
        FAttentes.insert(&Attente, hote);
        const auto rendre = qScopeGuard([&] {
            FAttentes.remove(&Attente);
            hote->Rendre(Attente);
        });
        Traitement();
        return;
    }
    TFormAttente fenetre(Attente, Traitement);
    fenetre.Appliquer();
    FAttentes.insert(&Attente, &fenetre);
    // Between the treatment's steps the wait is refreshed by the treatment; inside one long
    // statement, by the statement itself.
    const TRepeintInstructions repeint(fenetre);
    fenetre.Executer();
    FAttentes.remove(&Attente);
    if (fenetre.Echec()) std::rethrow_exception(fenetre.Echec());
}

void TInterfaceQt::RafraichirAttente(TAttente& Attente)
{
    TFormAttente* fenetre = FAttentes.value(&Attente);
    if (!fenetre) return;
    fenetre->Appliquer();
    if (fenetre->isVisible()) QApplication::processEvents();
}

void TInterfaceQt::ChargerStylesVisuels()
{
    // The platform's style is in force from the start.
}

bool TInterfaceQt::SaisirTexte(const TDemandeSaisie& Demande, QString& Valeur)
{
    // The value given comes proposed in the edit.
    bool ok = false;
    const QString texte = QInputDialog::getText(nullptr, Demande.Titre, Demande.Invite,
                                                Demande.Masquee ? QLineEdit::Password : QLineEdit::Normal, Valeur, &ok);
    if (ok)
        Valeur = texte;
    return ok;
}
