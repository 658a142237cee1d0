/*
 * Turns report engine error codes into user messages and keeps the PDF protection settings shared
 * by the whole process. The settings are created from the start values at the first call of
 * ProtectionPDF. AppliquerProtectionPDFCabinet then changes that same object in place, and
 * InitialiserProtectionPDF puts the start values back. Code that reads the settings through the
 * reference therefore sees the latest change.
 */
#include "U_Impression.h"

#include "U_ZUBParametre.h"

// Some messages have no place for Msg and ignore it.
QString EMoteurImpression::MessageCode(TCodeErreur C, const QString& Msg)
{
    switch (C) {
    case ceMauvaisFormat: return QStringLiteral("Format de fichier incorrect (%1) !").arg(Msg);
    case ceOuvertureImpossible: return QStringLiteral("Ouverture du fichier impossible (%1) !").arg(Msg);
    case ceLectureImpossible: return QStringLiteral("Lecture du fichier impossible (%1) !").arg(Msg);
    case ceEcritureImpossible: return QStringLiteral("Ecriture du fichier impossible (%1) !").arg(Msg);
    case ceFichierEndommage: return QStringLiteral("Fichier endommagé (%1) !").arg(Msg);
    case ceGenerationImpossible: return QStringLiteral("Génération de l'état impossible (%1) !").arg(Msg);
    case ceErreurCommentaires: return QStringLiteral("Erreur de fichier de commentaires (%1) !").arg(Msg);
    case ceErreurFormatCommentaires: return QStringLiteral("Erreur le fichier doit comporter une zone de commentaires !");
    case ceRienAImprimer: return QStringLiteral("Erreur: rien à imprimer !");
    case ceNumEtatIncorrect: return QStringLiteral("Numéro d'état incorrect (%1)").arg(Msg);
    case ceErreurFormatage: return QStringLiteral("Erreur de formatage (%1) !").arg(Msg);
    case ceErreurBDD: return QStringLiteral("La source de donnée n'est pas spécifiée !");
    case ceCompressionImpossible: return QStringLiteral("Compression du fichier impossible (%1)").arg(Msg);
    case ceDecompressionImpossible: return QStringLiteral("Décompression du fichier impossible (%1)").arg(Msg);
    case ceInteractionImpossible: return QStringLiteral("Interaction impossible (%1) !").arg(Msg);
    case ceQRNonMultiThread: return QStringLiteral("La génération d'un état QR en multithread est impossible !");
    case ceAutreErreur: return QStringLiteral("Erreur du moteur d'impression (%1) !").arg(Msg);
    // These codes have no text of their own and leave the switch for the generic message, which
    // gives the code in hexadecimal: ceRubriqueNonTrouvee is 7, hence "Code n°7". With no default
    // label, a compiler can warn about a new code left out here.
    case ceOk:
    case ceRubriqueNonTrouvee: break;
    }
    return QStringLiteral("Erreur du moteur d'édition MTE. Code n°%1").arg(static_cast<int>(C), 0, 16);
}

EMoteurImpression::EMoteurImpression(TCodeErreur C, const QString& Msg)
    : Exception(MessageCode(C, Msg))
    , FCodeErreur(C)
{
}

namespace {

// The three permissions set bits 0 to 2, so Chiffrement is 7, or 15 once wpEncryptFile adds bit 3.
// The PDF/A mode and the key length keep the defaults of the structure.
TProtectionPDF ValeursInitiales()
{
    TProtectionPDF p;
    p.Ajouter(wpEnablePrinting);
    p.Ajouter(wpEnableCopying);
    p.Ajouter(wpEnableForms);
    if (!ZUBParametre::Existe(QStringLiteral("/CRYPTER-")))
        p.Ajouter(wpEncryptFile);
    p.MotDePasseProprietaire = QString::fromLatin1(MotDePasseProprietaireDefaut);
    return p;
}

} // namespace

TProtectionPDF& ProtectionPDF()
{
    static TProtectionPDF protection = ValeursInitiales();
    return protection;
}

void InitialiserProtectionPDF()
{
    ProtectionPDF() = ValeursInitiales();
}

void AppliquerProtectionPDFCabinet(const QString& ProtegerPdf, const QString& MotDePassePdf)
{
    TProtectionPDF& p = ProtectionPDF();
    // Only the exact value "P" protects, while the other values are judged by their first letter.
    // PDF/A is switched off here because that standard forbids encryption.
    if (ProtegerPdf == QLatin1String("P")) {
        p.MotDePasseProprietaire = MotDePassePdf.isEmpty() ? QString::fromLatin1(MotDePasseProprietaireDefaut) : MotDePassePdf;
        p.Ajouter(wpEncryptFile);
        p.ModePDFA = wpdfaOff;
        p.Securite = wpp128bit;
        return;
    }
    p.MotDePasseProprietaire.clear();
    // Removes the encryption bit alone, so 15 becomes 7 and the permissions stay as they were.
    p.Retirer(wpEncryptFile);
    p.Securite = wpp40bit;
    // A value that begins with neither letter, the empty one included, leaves the PDF/A mode as it
    // was.
    if (ProtegerPdf.startsWith(u'A'))
        p.ModePDFA = wpdfaLevel3B;
    else if (ProtegerPdf.startsWith(u'N'))
        p.ModePDFA = wpdfaOff;
}
