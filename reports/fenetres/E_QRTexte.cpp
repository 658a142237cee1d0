/*
 * Gathers a title, frames and lines into report data, lays them out once as bands, and sends these
 * to the printer, the preview or a PDF file. Etat calls the virtual DonneesEtat, so the managed
 * form adds its dossier heading for all three outputs. PreparerApercu is the hook through which it
 * adds filing to the preview.
 */
#include "E_QRTexte.h"

#include "F_PrevisuGen.h"
#include "U_EditionDossier.h"
#include "U_ExportPDF.h"

TDonneesEtatTexte TQRTexte::DonneesEtat() const
{
    TDonneesEtatTexte d;
    d.Titre = Titre;
    d.Encadre1 = Encadre1;
    d.Encadre2 = Encadre2;
    d.Lignes = Donnees;
    return d;
}

TDonneesEtatTexte TQRTexteGestion::DonneesEtat() const
{
    TDonneesEtatTexte d = TQRTexte::DonneesEtat();
    d.Gestion = true;
    RemplirDossier(d);
    // Must follow RemplirDossier, which fills the dossier fields, otherwise the line would be
    // filled again.
    if (!AvecDossier)
        d.LigneDossier.clear();
    return d;
}

void TQRTexteGestion::PreparerApercu(TFormPrevisuGen& Apercu)
{
    const IEditionDossier& dossier = EditionDossier();
    // Without a document store (2: the one the filing knows) or the right to file, the filing
    // would write its PDF and file nothing: it is not offered.
    if (!dossier.DossierOuvert() || dossier.ProgrammeGed() != 2 || !dossier.DroitGed() || !dossier.DossierClassableGed())
        return;
    // The handler keeps this, which is valid because the preview is a local window of Imprimer and
    // is gone before the report object. Each filing overwrites IdentifiantGed, so the last result
    // remains.
    Apercu.SetSurGEDClick([this](TFormPrevisuGen&, const QString& Fichier, TChoixUtilImpression Choix, bool Certifie) {
        IdentifiantGed = EditionDossier().ArchiverDocumentsGed(
            FctCode, Fichier + u';' + Titre + u';' + QString::number(Choix.Bits), 0, Certifie);
    });
}

TEtatBandes TQRTexte::Etat() const
{
    return EtatTexte(DonneesEtat());
}

void TQRTexte::Imprimer()
{
    const TEtatBandes etat = Etat();
    if (!Apercu) {
        etat.Generer(FContexte, diImprimante);
        return;
    }
    // The address, the report and the filing handler are set before exec, which blocks until the
    // window closes.
    TFormPrevisuGen fenetre(FContexte);
    fenetre.AdresseEMailDest = EditionDossier().EmailDossier();
    fenetre.AjouterEtat(etat);
    PreparerApercu(fenetre);
    fenetre.exec();
}

void TQRTexte::ExportPDF(const QString& Fichier)
{
    ExporterEtatPDF(FContexte, Etat(), Fichier);
}
