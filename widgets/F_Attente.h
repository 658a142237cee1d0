#pragma once
// The small modal window of a wait component (TAttente): a caption, a line of
// text and a progress bar shown only while its maximum is above 0; above the
// text the owner's heading line when it has one, below the bar "Annuler" while
// the owner is cancellable. It runs its treatment once, from its first
// activation, and closes itself when the treatment has ended; closing it
// before is the same as "Annuler" (the owner's question asked first), or
// nothing when the owner cannot be cancelled. It stays above the window it
// blocks, which is its transient parent, whichever window is brought forward, and puts itself
// back above by itself while the program is in use, whatever the window manager; a question shown
// meanwhile is the one kept in front instead. An owner that lets the close of the program's other windows through
// (TAttente::FermetureTransmise) has the window shown without blocking them:
// they are disabled instead, so that a request to close one reaches it.
// Another wait component run inside the treatment is shown in the same window
// while it runs (Accueillir, Rendre): its caption, text and bar, under the
// owner's heading when it has none, and "Annuler" stays the owner's.

#include "U_FicheMacro.h"

#include <QList>
#include <QPointer>

#include <exception>
#include <optional>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TAttente;

class TFormAttente : public TFicheMacro {
    Q_OBJECT
public:
    TFormAttente(TAttente& Proprietaire, std::function<void()> Traitement);

    // Applies the owner's caption, text, position and maximum (those of the
    // component shown in its place, if any).
    void Appliquer();
    // Shows Invitee in place of the owner until Rendre(Invitee).
    void Accueillir(TAttente& Invitee);
    void Rendre(TAttente& Invitee);
    // Shows the window until its treatment has ended: modal, or, when the owner lets the close
    // of the other windows through, beside them while they are disabled.
    void Executer();
    // Puts the window (or the question shown over it) back above the program's other windows.
    void RamenerDevant();
    // The treatment has been started by this window.
    bool TraitementEnCours() const { return FTraitementEnCours; }
    // What the treatment raised past its own handling, raised again by the
    // caller once the window has closed.
    std::exception_ptr Echec() const { return FEchec; }

    QFrame* Panel;
    QLabel* LabelEntete;
    QLabel* LabelAttente;
    QProgressBar* AdvProgressBar;
    QPushButton* BoutonAnnuler;

protected:
    void Activate() override;
    void reject() override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void Attacher();
    void DemanderArret();
    void Disposer(bool AvecEntete, bool AvecAnnuler);
    void ExecuterSansBloquer();

    // What the window was last laid out for: its heading line, its button and its text.
    struct TDisposition {
        bool AvecEntete = false;
        bool AvecAnnuler = false;
        QString Texte;
        bool operator==(const TDisposition&) const = default;
    };

    TAttente& FProprietaire;
    std::optional<TDisposition> FDisposition;
    QList<TAttente*> FInvitees;
    std::function<void()> FTraitement;
    bool FTraitementEnCours = false;
    bool FFermetureAutorisee = false;
    bool FRamenerPrevu = false;
    // The modal dialog under which the wait was started, if any.
    QPointer<QWidget> FModaleSousJacente;
    std::exception_ptr FEchec;
};
