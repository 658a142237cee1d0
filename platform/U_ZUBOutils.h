#pragma once
// The platform's SQL tools as the program uses them: a maintenance connection to a SQL server,
// and the existence, backup, restore and deletion of its databases. A refused connection shows
// the platform's full text to the user; the other refusals leave a trace line.

#include "UqaOutilsSql.h"

#include <memory>

class TZUBOutils {
public:
    // Proxy may be nullptr: every operation then answers false.
    explicit TZUBOutils(std::unique_ptr<ZUBOutilsSql> Proxy);
    // The tools made through the wrapper factory; nullptr when the library cannot be reached.
    static std::unique_ptr<TZUBOutils> Creer();

    QString MessageErreur() const { return FProxy ? FProxy->GetMessageErreur() : QString(); }
    QString MessageErreurComplet() const { return FProxy ? FProxy->GetMessageErreurComplet() : QString(); }

    bool ConnectMaintenance(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse);
    bool BaseExiste(const QString& NomBase);
    // Any failure, the library's exceptions included, answers false.
    bool SauvegarderBase(const QString& NomBase, const QString& Repertoire, const QString& NomFichier);
    bool RestaurerBase(const QString& NomFichier, const QString& NomBase);
    bool SupprimerBase(const QString& NomBase);

private:
    // Runs a tool's call; false, with the trace line "<Operation>:<full text>", on refusal or
    // exception.
    template <class Appel>
    bool Executer(const char* Operation, Appel Action);

    std::unique_ptr<ZUBOutilsSql> FProxy;
};
