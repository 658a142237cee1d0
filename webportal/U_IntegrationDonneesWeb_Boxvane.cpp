// The basket wrapper of the review and its transfer for the integration, in a unit of its own: the wrapper's header and
// the general helpers' header name the same invoice-kind enumeration differently.
#include "U_IntegrationDonneesWeb_Outils.h"

#include "U_BoxvaneUqa.h"
#include "U_IdentifiantsUqaClient.h"
#include "ZubMessageDlg.h"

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

std::shared_ptr<TBoxvaneUqa> ConnecterBoxvane(const QString& CodeDossierGed)
{
    std::shared_ptr<TBoxvaneUqa> boxvane = TBoxvaneUqa::Creer();
    // The platform takes the collaborator's password decoded, as every wrapper's login does.
    const TIdentifiantsUqaClient session = IdentifiantsSessionUqaClient();
    if (!boxvane || !boxvane->Connecter(session.Utilisateur, session.MotDePasse, session.Adresse, session.NomBase)
        || !boxvane->DefinirCodeDossier(CodeDossierGed, QString())) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible de se connecter a Boxvane !"), mtError, {mbOK});
        return nullptr;
    }
    return boxvane;
}

QString ExtraireDocumentBoxvane(TBoxvaneUqa& Boxvane, qint64 DocID) { return Boxvane.ExtraireDocument(qint32(DocID)); }
