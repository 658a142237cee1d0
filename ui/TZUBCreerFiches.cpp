#include "TZUBCreerFiches.h"

#include <U_ZUBLog.h>

#include <cxxabi.h>

#include <cstdlib>

QString NomClasse(const std::type_info& Type)
{
    int etat = 0;
    char* nom = abi::__cxa_demangle(Type.name(), nullptr, nullptr, &etat);
    const QString resultat = QString::fromLatin1(etat == 0 && nom ? nom : Type.name());
    std::free(nom);
    return resultat;
}

TZUBCreerFiches::~TZUBCreerFiches()
{
    DetruireFiches();
}

void TZUBCreerFiches::TracerCreation(const QString& Classe)
{
    ZUBLog::Ecrire(QStringLiteral("CreerFiche"), Classe);
}

void TZUBCreerFiches::DetruireFiches()
{
    while (!FFiches.isEmpty()) FFiches.takeLast()();
}

TZUBCreerFiches& ZUBCreerFiches()
{
    static TZUBCreerFiches registre;
    return registre;
}
