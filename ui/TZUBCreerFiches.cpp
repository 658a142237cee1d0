/*
 * Frees the forms that the registry recorded and gives the process its single registry. CreerFiche
 * calls TracerCreation, then appends three closures on the form's variable; DetruireFiches runs
 * them in recording order, and the destructor calls it again for forms left at exit. A pass over
 * an emptied list does nothing.
 */
#include "TZUBCreerFiches.h"

#include "ZubMessageDlg.h"

#include <Exceptions.h>
#include <U_ZUBLog.h>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>

QString NomClasse(const std::type_info& Type)
{
    int etat = 0;
    char* nom = abi::__cxa_demangle(Type.name(), nullptr, nullptr, &etat);
    const QString resultat = QString::fromLatin1(etat == 0 && nom ? nom : Type.name());
    // __cxa_demangle allocates the name with malloc, so free releases it; on failure it is null,
    // which free accepts.
    std::free(nom);
    return resultat;
}

TZUBCreerFiches::~TZUBCreerFiches()
{
    DetruireFiches();
}

void TZUBCreerFiches::TracerCreation(const QString& Classe)
{
    ZUBLog::Ecrire(QStringLiteral("CreerFiche"), Classe);
}

void TZUBCreerFiches::DetruireFiches()
{
    // Freeing a form may record others (a form created while closing): the
    // list is read by index to its end as it grows.
    for (int i = 0; i < FFiches.size(); ++i) {
        // A copy, not a reference: Liberer may lead to an append that reallocates FFiches while
        // its closure still runs.
        const TFicheEnregistree fiche = FFiches[i];
        if (!fiche.Existe()) continue;
        QString nom = QStringLiteral("Fiche n°%1").arg(i);
        try {
            const QString nomComposant = fiche.Nom();
            if (!nomComposant.isEmpty()) nom = nomComposant;
            if (ZUBLog::EstActive()) ZUBLog::Ecrire(QStringLiteral("DetruireFiches"), nom);
            fiche.Liberer();
        } catch (const std::exception&) {
            const QString message =
                QStringLiteral("Erreur lors de la libération d'une fiche : \"%1\"").arg(nom);
            ZUBLog::Signaler(message);
            ZubMessageDlg::Afficher(message, mtError, {mbOK});
        }
    }
    FFiches.clear();
}

TZUBCreerFiches& ZUBCreerFiches()
{
    static TZUBCreerFiches registre;
    return registre;
}
