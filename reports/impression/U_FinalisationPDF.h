#pragma once
// What Qt's PDF writer cannot do, done on the written file with libqpdf: the producer, the
// outline entries (bookmarks) and the outline pane opened with the document, uncompressed
// streams on request, and the encryption with its permissions, key length and passwords.

#include "U_Impression.h"

#include <QList>
#include <QString>

struct TSignetPDF {
    QString Titre;
    int Page = 0;  // 0-based page index
};

struct TFinalisationPDF {
    QString Producteur;
    QList<TSignetPDF> Signets;
    bool OuvrirSignets = false;   // the outline pane opens with the document
    bool CompresserFlux = true;   // false: every stream written uncompressed
    // Encryption is applied when the protection holds wpEncryptFile or a user password is given.
    TProtectionPDF Protection;
    QString MotDePasseUtilisateur;
};

// Rewrites Fichier in place. Raises EMoteurImpression (ceEcritureImpossible) naming the file when
// it cannot be read or written.
void FinaliserFichierPDF(const QString& Fichier, const TFinalisationPDF& F);
