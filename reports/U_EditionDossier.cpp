#include "U_EditionDossier.h"

namespace {

class TEditionSansDossier : public IEditionDossier {
public:
    QString RaisonSocialeCabinet() const override { return QString(); }
    QString CodeCabinetDossier() const override { return QString(); }
    QString LibelleDossier() const override { return QString(); }
    bool AfficherDateEdition() const override { return true; }
    QString EmailDossier() const override { return QString(); }
};

std::unique_ptr<IEditionDossier>& Courante()
{
    static std::unique_ptr<IEditionDossier> courante = std::make_unique<TEditionSansDossier>();
    return courante;
}

} // namespace

IEditionDossier& EditionDossier()
{
    return *Courante();
}

std::unique_ptr<IEditionDossier> DefinirEditionDossier(std::unique_ptr<IEditionDossier> Edition)
{
    if (!Edition) Edition = std::make_unique<TEditionSansDossier>();
    Courante().swap(Edition);
    return Edition;
}
