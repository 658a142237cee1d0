/*
 * Closes what the run left open, then runs the registered frees from last to first, and the
 * commons' own module last. The list of frees lives in a function-local static, so it exists as
 * soon as an installer first registers. Fermer turns an exception into text, which lets
 * TerminerProgramme go on to the frees after a failed close.
 */
#include "U_FinProgramme.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "U_Appli.h"
#include "U_OuvertureDossier.h"
#include "U_PresenceDossier.h"
#include "U_UtilsGestion_Acces.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace {

QList<std::pair<QString, std::function<void()>>>& Liberations()
{
    static QList<std::pair<QString, std::function<void()>>> liberations;
    return liberations;
}

// Closes the presence, the dossier and the commons; the message of the failure, empty when none.
QString Fermer()
{
    try {
        TPresenceDossier::Arreter();
        if (DossierOuvert()) FermerDossier(TAppli(), false);
        FermerCommun(AppliEnCours(), nullptr);
    } catch (const std::exception& e) {
        return QStringLiteral("Fermeture du programme : ") + MessageException(e);
    }
    return QString();
}

} // namespace

void EnregistrerLiberationModule(const QString& Nom, std::function<void()> Liberer)
{
    auto& liberations = Liberations();
    const auto existante = std::find_if(liberations.begin(), liberations.end(), [&](const auto& l) { return l.first == Nom; });
    // Replacing in place keeps the rank: registering A, B, then A again still frees B before A.
    if (existante != liberations.end())
        existante->second = std::move(Liberer);
    else
        liberations.append({Nom, std::move(Liberer)});
}

QStringList TerminerProgramme()
{
    QStringList erreurs;
    if (const QString erreur = Fermer(); !erreur.isEmpty()) erreurs << erreur;
    const auto& liberations = Liberations();
    for (auto l = liberations.crbegin(); l != liberations.crend(); ++l) l->second();
    LibererDataModuleBDDCommun();
    return erreurs;
}
