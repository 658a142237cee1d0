#pragma once
// What every printing path shares: the exception of the report engine with its codes and
// messages, and the process-wide protection settings of the PDF documents the program writes
// (permissions and encryption, PDF/A mode, key length, owner password), set at start and
// replaced by the firm's when the commons open. Main thread.

#include "Exceptions.h"

#include <QString>

enum TCodeErreur {
    ceOk,
    ceMauvaisFormat,
    ceOuvertureImpossible,
    ceLectureImpossible,
    ceEcritureImpossible,
    ceFichierEndommage,
    ceGenerationImpossible,
    ceRubriqueNonTrouvee,
    ceErreurCommentaires,
    ceErreurFormatCommentaires,
    ceRienAImprimer,
    ceNumEtatIncorrect,
    ceErreurFormatage,
    ceErreurBDD,
    ceCompressionImpossible,
    ceDecompressionImpossible,
    ceInteractionImpossible,
    ceQRNonMultiThread,
    ceAutreErreur,
};

class EMoteurImpression : public Exception {
public:
    // The message of the code, Msg in place of its "%s" (empty parentheses for an empty Msg).
    EMoteurImpression(TCodeErreur C, const QString& Msg = QString());
    QString ClassName() const override { return QStringLiteral("EMoteurImpression"); }
    TCodeErreur CodeErreur() const { return FCodeErreur; }
    static QString MessageCode(TCodeErreur C, const QString& Msg);

private:
    TCodeErreur FCodeErreur;
};

// Permissions and encryption of exported PDF documents.
enum TWPDFEncryptionItem { wpEnablePrinting, wpEnableCopying, wpEnableForms, wpEncryptFile };
enum TWPPDFAMode { wpdfaOff, wpdfaLevel3B };
enum TWPDFSecurity { wpp40bit, wpp128bit };

struct TProtectionPDF {
    unsigned Chiffrement = 0;  // a set of TWPDFEncryptionItem bits
    TWPPDFAMode ModePDFA = wpdfaOff;
    TWPDFSecurity Securite = wpp40bit;
    QString MotDePasseProprietaire;

    bool Contient(TWPDFEncryptionItem i) const { return (Chiffrement & (1u << i)) != 0; }
    void Ajouter(TWPDFEncryptionItem i) { Chiffrement |= 1u << i; }
    void Retirer(TWPDFEncryptionItem i) { Chiffrement &= ~(1u << i); }
};

// The default owner password of generated PDF documents.
inline constexpr const char* MotDePasseProprietaireDefaut = "KQWJ";

// The process-wide settings.
TProtectionPDF& ProtectionPDF();
// Back to the start values: printing, copying and forms allowed, the file encrypted unless
// /CRYPTER- is given, PDF/A off, 40-bit keys, the default owner password.
void InitialiserProtectionPDF();
// The firm's settings (CABINET.CAB_PROTEGER_PDF and CAB_MDP_PDF) applied when the commons open:
// "P" protects with the firm's owner password (the default when empty), encrypted, 128-bit;
// another value clears the owner password and the encryption, 40-bit, with PDF/A level 3B for a
// value beginning with "A" and PDF/A off for one beginning with "N".
void AppliquerProtectionPDFCabinet(const QString& ProtegerPdf, const QString& MotDePassePdf);
