#include "E_QRTexte.h"

#include "F_PrevisuGen.h"
#include "U_EditionDossier.h"
#include "U_ExportPDF.h"

TDonneesEtatTexte TQRTexte::DonneesEtat() const
{
    TDonneesEtatTexte d;
    d.Titre = Titre;
    d.Lignes = Donnees;
    return d;
}

TDonneesEtatTexte TQRTexteGestion::DonneesEtat() const
{
    TDonneesEtatTexte d = TQRTexte::DonneesEtat();
    d.Gestion = true;
    RemplirDossier(d);
    if (!AvecDossier)
        d.LigneDossier.clear();
    return d;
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
    TFormPrevisuGen fenetre(FContexte);
    fenetre.AdresseEMailDest = EditionDossier().EmailDossier();
    fenetre.AjouterEtat(etat);
    fenetre.exec();
}

void TQRTexte::ExportPDF(const QString& Fichier)
{
    ExporterEtatPDF(FContexte, Etat(), Fichier);
}
