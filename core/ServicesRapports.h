#pragma once
// What the core services need of the reports: the start-up of the rich-text
// components and the owner password of generated PDF documents. The reports
// install their implementation at start; until then nothing is done and the
// password is empty.

#include <QString>

#include <memory>

class IServicesRapports {
public:
    virtual ~IServicesRapports() = default;
    // Rich-text components set to French (DataModuleRTF().Initialiser()).
    virtual void InitialiserRTF() = 0;
    // The owner password of generated PDF documents.
    virtual QString MotDePassePDF() const = 0;
};

IServicesRapports& ServicesRapports();
// Puts Services in force (the do-nothing one when null); returns the former.
std::unique_ptr<IServicesRapports> DefinirServicesRapports(std::unique_ptr<IServicesRapports> Services);
