#pragma once
// What a report needs of the open firm and dossier: the firm's business name, the firm-and-dossier
// code and the dossier's display name for the headers, and whether the printing date is shown.
// The environment installs its implementation at start; until then nothing is open: empty names
// and the date shown, no address.

#include <QString>

#include <memory>

class IEditionDossier {
public:
    virtual ~IEditionDossier() = default;
    virtual QString RaisonSocialeCabinet() const = 0;
    virtual QString CodeCabinetDossier() const = 0;
    virtual QString LibelleDossier() const = 0;
    virtual bool AfficherDateEdition() const = 0;
    // The address a report of the dossier is mailed to.
    virtual QString EmailDossier() const = 0;
};

IEditionDossier& EditionDossier();
// Puts Edition in force (the empty one when null); returns the former.
std::unique_ptr<IEditionDossier> DefinirEditionDossier(std::unique_ptr<IEditionDossier> Edition);
