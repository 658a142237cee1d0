#pragma once
// The reports' answer to what the core services ask of them (core/ServicesRapports.h): the owner
// password of generated PDF documents is the one in force in the PDF protection settings.
// Installed at start by the environment.

#include "ServicesRapports.h"

class TServicesImpression : public IServicesRapports {
public:
    // The rich text of this system is drawn by Qt, which needs no start-up.
    void InitialiserRTF() override {}
    QString MotDePassePDF() const override;
};

// Puts TServicesImpression in force.
void InstallerServicesImpression();
