/*
 * Runs a report through a PDF writer of its own, configured before Generer opens the document, so
 * the context's shared writer stays out of it.
 */
#include "U_ExportPDF.h"

void AppliquerMotDePasse(TWPPDFPrinterOrientable& W, const QString& MotDePasse)
{
    W.MotDePasseUtilisateur = MotDePasse.trimmed();
    W.Protection = ProtectionPDF();
    if (!MotDePasse.isEmpty()) {
        W.Protection.Ajouter(wpEncryptFile);
        // PDF/A left at level 3B would make EndDoc drop the encryption.
        W.Protection.ModePDFA = wpdfaOff;
        W.Protection.Securite = wpp128bit;
    }
}

int ExporterEtatPDF(TContexteImpression& C, const TEtatBandes& Etat, const QString& Fichier, const QString& MotDePasse)
{
    TWPPDFPrinterOrientable w;
    AppliquerMotDePasse(w, MotDePasse);
    w.FileName = Fichier;
    w.Titre = Etat.Titre;
    return Etat.Generer(C, diPDF, &w);
}
