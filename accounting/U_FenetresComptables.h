#pragma once
// The windows the entries engine opens while it writes: the account editor on an account it has
// just created, and the analytic breakdown form of a line. The windowed program installs the Qt
// windows, tests install scripted ones. Without a display, or with /AUTO, the default opens none:
// a created account keeps the values the engine gave it and is reported, and a line that would
// have been broken down by hand is spread on the account's default key and reported, so an
// unattended run never waits for a person.

#include <QString>

#include <memory>

// What the breakdown form is asked to show: the entries engine derives it with its generator and
// the line; the form's window, which sees the engine, reads it back.
class TDemandeSaisieAnalytique {
public:
    virtual ~TDemandeSaisieAnalytique();
};

class IFenetresComptables {
public:
    virtual ~IFenetresComptables();
    // Whether each window is there to be shown; false for the default.
    virtual bool EditeurCompteAffiche() const;
    virtual bool SaisieAnalytiqueAffichee() const;
    // Shows the account editor on CptCode, whose row the engine has just added; true when the
    // person saved it. The default saves nothing and answers true.
    virtual bool ModifierCompteCree(const QString& CptCode, bool AutoriserCreationSansFct);
    // Shows the breakdown form on the asked line, which writes its rows back through the
    // generator. The default shows nothing.
    virtual void SaisirAnalytique(TDemandeSaisieAnalytique& Demande);
};

IFenetresComptables& FenetresComptables();
// Installs the windows; nullptr gives back the default.
void DefinirFenetresComptables(std::unique_ptr<IFenetresComptables> Fenetres);
