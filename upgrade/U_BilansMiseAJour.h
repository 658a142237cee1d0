#pragma once
// The closing lines of the upgrade runs ("Mise à jour (%s) : %d commande(s) en erreur") kept for
// a program that reports them in a log of its own besides the error report, as an unattended run
// does: while a TRetenueBilansMiseAJour lives, each such line written by an upgrade run of its
// thread is also appended to its list. Scopes nest; the innermost one receives the lines.

#include <QStringList>

class TRetenueBilansMiseAJour {
public:
    explicit TRetenueBilansMiseAJour(QStringList& Lignes);
    ~TRetenueBilansMiseAJour();
    TRetenueBilansMiseAJour(const TRetenueBilansMiseAJour&) = delete;
    TRetenueBilansMiseAJour& operator=(const TRetenueBilansMiseAJour&) = delete;

private:
    QStringList& FLignes;
    TRetenueBilansMiseAJour* FPrecedente;

    friend void RetenirBilanMiseAJour(const QString& Ligne);
};

// Gives Ligne to the scope in force on this thread, if any.
void RetenirBilanMiseAJour(const QString& Ligne);
