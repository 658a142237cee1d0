#pragma once
// The review of the annualised Fillon reduction of 2012, proposed once per payroll dossier while
// its database is upgraded: the employees whose activity started or ended early in 2012 (December
// 2011 to January 2012 with shifted pay), and the marking of every establishment so that its pay
// statements are recomputed ("XX" as the first two letters of ETA_AVANC). The window that shows
// them is in payroll/fenetres. Main thread.

#include <QString>
#include <QStringList>

class TZUBDataBase;

class TMajFillon2011 {
public:
    // The year of a payroll dossier file: the four characters just before the first "." of its
    // name (D_PAIE2012.MDB: 2012); 0 when they are not a year.
    static int AnneeBase(const QString& CheminBase);
    // Connects Base (its alias set) to the dossier file through the dossier opening, the firm and
    // dossier codes taken from the file's folder; EGestion "Erreur de connexion à la base %s !".
    static void Connecter(TZUBDataBase& Base, const QString& CheminBase);
    // The lines of the employee list (the dossier's code for the establishment "#DOS"), or the one
    // line saying there is none.
    static QStringList Salaries(const QString& Alias, const QString& CodeDossier);
    // Every establishment marked for the recomputation of its pay statements.
    static void RecalculerBulletins(const QString& Alias);

    static const char* const Titre;
    static const char* const TitreEdition;
    static const char* const EnTeteListe;
    static const char* const DemandeVerification;
};

// Registers the step TMajFillon2011 of a program without windows: the review cannot be shown, so
// nothing is marked and the trace says so. A program with windows registers the window's step
// (payroll/fenetres) after this one, which it replaces.
void EnregistrerEtapeMajFillon2011SansFenetre();
