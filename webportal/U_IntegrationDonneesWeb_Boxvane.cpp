// The basket wrapper's transfer for the integration, in a unit of its own: the wrapper's header and
// the general helpers' header name the same invoice-kind enumeration differently.
#include "U_IntegrationDonneesWeb_Outils.h"

#include "U_BoxvaneUqa.h"

#include <QDateTime>

int TransfererDocumentBoxvane(TBoxvaneUqa* Boxvane, int DocID, int ArbogedID, const QDateTime& DateDoc, const QString& Nom,
                              QString& MessageErreur)
{
    if (!Boxvane)
        return 0;
    const int id = Boxvane->TransfertDocumentEnGed(DocID, ArbogedID, DateDoc, Nom);
    if (id <= 0)
        MessageErreur = Boxvane->MessageErreurComplet();
    return id;
}
