#include "U_EditionDossierEnvironnement.h"

#include "U_EditionDossier.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"

namespace {

class TEditionDossierEnvironnement : public IEditionDossier {
public:
    QString RaisonSocialeCabinet() const override { return ::RaisonSocialeCabinet(); }
    QString CodeCabinetDossier() const override { return CodeCabinetDossierEnCours(); }
    QString LibelleDossier() const override { return ::LibelleDossier(); }
    bool AfficherDateEdition() const override { return ::AfficherDateEdition(); }
    QString EmailDossier() const override { return ::EmailDossier(); }
};

} // namespace

void InstallerEditionDossierEnvironnement()
{
    DefinirEditionDossier(std::make_unique<TEditionDossierEnvironnement>());
}
