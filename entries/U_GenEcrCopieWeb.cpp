#include "U_GenEcrCopieWeb.h"

#include "EGestion.h"

namespace {

TServicesCopieWeb& Services()
{
    static TServicesCopieWeb services;
    return services;
}

[[noreturn]] void Absent(const char* Routine)
{
    throw EGestion(QStringLiteral("Copie web : la routine \"%1\" n'est pas disponible dans ce programme.")
                       .arg(QString::fromLatin1(Routine)));
}

} // namespace

void TCopieWeb::Installer(TServicesCopieWeb Services_)
{
    Services() = std::move(Services_);
}

void TCopieWeb::AjouterCompte(const QString& CptCode)
{
    if (!Services().AjouterCompte)
        Absent("AjouterCompteWeb");
    Services().AjouterCompte(CptCode);
}

void TCopieWeb::CopierAnalytiqueLigne(int LeCode)
{
    if (!Services().CopierAnalytiqueLigne)
        Absent("CopierAnalytiqueLigneMySQL");
    Services().CopierAnalytiqueLigne(LeCode);
}
