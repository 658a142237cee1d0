/*
 * Holds the one source of firm and dossier details that reports consult, and the answers given
 * while no environment has installed its own. EditionDossier reads the current object through
 * Courante, and DefinirEditionDossier replaces it. There is an object in force from the first call
 * on, so callers need no null test. The base class methods defined here are fallbacks that an
 * installed implementation may override.
 */
#include "U_EditionDossier.h"

#include "U_ZUBLog.h"

namespace {

// No mask to fill: the document keeps its default name.
class TMasqueSansEnvironnement : public IMasqueDocumentEdition {
public:
    void AjouterCodeValeur(const QString&, const QString&) override {}
    QString NomDocument(const QString&, const QString& NomDocParDefaut, bool, const QString&) override
    {
        return NomDocParDefaut;
    }
    TDateTime DateGed(const QString&) const override { return TDateTime(); }
};

class TEditionSansDossier : public IEditionDossier {
public:
    QString RaisonSocialeCabinet() const override { return QString(); }
    QString CodeCabinetDossier() const override { return QString(); }
    QString LibelleDossier() const override { return QString(); }
    bool AfficherDateEdition() const override { return true; }
    QString EmailDossier() const override { return QString(); }
};

// A function-local static, so the default object exists before the first use, even when that use
// comes during start-up.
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
    // After the swap Edition holds the former object, which goes to the caller: keep it to put it
    // back later, or drop it to destroy it. References taken earlier from EditionDossier refer to
    // that former object and die with it.
    Courante().swap(Edition);
    return Edition;
}

QString IEditionDossier::PlanClassementGed(const QString&) const
{
    return QString();
}

QString IEditionDossier::LibelleFonction(const QString&) const
{
    return QString();
}

std::unique_ptr<IMasqueDocumentEdition> IEditionDossier::CreerMasqueDocument() const
{
    return std::make_unique<TMasqueSansEnvironnement>();
}

int IEditionDossier::ArchiverDocumentsGed(const QString& FctCode, const QString&, TDateTime, bool)
{
    ZUBLog::Signaler(QStringLiteral("Classement GED indisponible : %1").arg(FctCode));
    return -1;
}

bool IEditionDossier::EnvoyerMailFichier(const QString&, const QString&, const QString&, const QString&)
{
    return false;
}
