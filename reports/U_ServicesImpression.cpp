/*
 * Reads the owner password at each request, so a later settings change is followed.
 */
#include "U_ServicesImpression.h"

#include "U_Impression.h"

QString TServicesImpression::MotDePassePDF() const
{
    return ProtectionPDF().MotDePasseProprietaire;
}

void InstallerServicesImpression()
{
    DefinirServicesRapports(std::make_unique<TServicesImpression>());
}
