#include "U_GenEcrCopieWeb.h"

#include "EGestion.h"
#include "U_CompteWeb.h"
#include "U_SaisieAnaEcriture.h"

namespace {

// The account and analytic copies are in force from the start, whatever program runs the
// generators; a test may install its own.
TServicesCopieWeb& Services()
{
    static TServicesCopieWeb services{AjouterCompteWebSiAbsent, CopierAnalytiqueLigneMySQL};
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
        Absent("AjouterCompteWebSiAbsent");
    Services().AjouterCompte(CptCode);
}

void TCopieWeb::CopierAnalytiqueLigne(int LeCode)
{
    if (!Services().CopierAnalytiqueLigne)
        Absent("CopierAnalytiqueLigneMySQL");
    Services().CopierAnalytiqueLigne(LeCode);
}
