#include "TAttente.h"

#include "U_ArretMemoire.h"

#include "ArretSysteme.h"
#include "EGestion.h"
#include "FilPrincipal.h"
#include "InterfaceUtilisateur.h"

#include <Exceptions.h>

#include <new>

TAttente::TAttente(const QString& Name) : Name(Name)
{
}

void TAttente::Executer()
{
    if (!SurTraitement) return;
    FAnnulationDemandee = false;
    if (!EstFilPrincipal()) {
        SurTraitement(nullptr);
        return;
    }
    if (FEnCours)
        throw Exception(ClassName() + QStringLiteral(".Executer() : ") + Name + QStringLiteral(" s'appelle lui-même"));

    struct TFenetreOuverte {
        bool& EnCours;
        explicit TFenetreOuverte(bool& e) : EnCours(e) { EnCours = true; }
        ~TFenetreOuverte() { EnCours = false; }
    } fenetre(FEnCours);

    bool erreur = false;
    bool memoireEpuisee = false;
    InterfaceUtilisateur().MontrerAttente(*this, [this, &erreur, &memoireEpuisee]() {
        try {
            SurTraitement(this);
        } catch (const EAbort&) {
            erreur = true;
        } catch (const std::exception& e) {
            // In French whatever failed, memory exhausted included.
            erreur = true;
            memoireEpuisee = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
            // The lines made ready for a stop for want of memory first, which need none.
            if (memoireEpuisee) ArretMemoire::Signaler();
            ZubMessageDlg::Afficher(MessageException(e), mtError, {mbOK});
        }
    });
    // Exhausted memory is no refusal of the operation: it goes on up as itself, shown already, so
    // that the program stops on it rather than going on as after a cancelled operation.
    if (memoireEpuisee) throw std::bad_alloc();
    if (erreur) throw EAbort(QStringLiteral("Opération abandonnée"));
}

bool TAttente::AnnulationDemandee() const
{
    return FAnnulationDemandee || TArretSysteme::Demande();
}

void TAttente::Rafraichir()
{
    if (!FEnCours) return;
    FDernierRafraichissement.start();
    InterfaceUtilisateur().RafraichirAttente(*this);
}

void TAttente::RafraichirParIntervalles()
{
    if (FEnCours && (!FDernierRafraichissement.isValid() || FDernierRafraichissement.hasExpired(IntervalleRafraichissement)))
        Rafraichir();
}

void TAttente::SetTitre(const QString& Valeur)
{
    FTitre = Valeur;
    Rafraichir();
}

void TAttente::SetTexte(const QString& Valeur)
{
    FTexte = Valeur;
    Rafraichir();
}

void TAttente::SetValeurMax(int Valeur)
{
    FValeurMax = Valeur;
    Rafraichir();
}

void TAttente::SetPosition(int Valeur)
{
    FPosition = Valeur;
    Rafraichir();
}

void TAttente::SetEntete(const QString& Valeur)
{
    FEntete = Valeur;
    Rafraichir();
}

void TAttente::SetAnnulable(bool Valeur)
{
    FAnnulable = Valeur;
    Rafraichir();
}

void TAttente::DemanderAnnulation()
{
    FAnnulationDemandee = true;
}
