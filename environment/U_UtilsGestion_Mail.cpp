/*
 * Sends a mail and its attachments through a dedicated mail client when that is both the default
 * and installed, otherwise through MAPI.
 */
#include "U_UtilsGestion_Comptes.h"

#include "U_ClientMessagerie.h"
#include "U_ZUBMail.h"

bool EnvoyerMail(const QString& Destinataire, const QString& Sujet, const QString& Texte, const QStringList& Fichiers,
                 bool VerifierAdresse)
{
    // Checked before a route is chosen, so a refused address gives false with nothing handed over.
    if (VerifierAdresse && !TZUBMail::VerifierEmailValide(Destinataire, true)) return false;
    if (ClientMessageriePelvaneParDefaut() && ClientMessageriePelvaneInstalle())
        return EnvoyerMailClientMessageriePelvane(Destinataire, Sujet, Texte, Fichiers);
    return TZUBMail::EnvoyerMAPI(Destinataire, Sujet, Texte, Fichiers);
}

bool EnvoyerMailFichier(const QString& Destinataire, const QString& Sujet, const QString& Texte, const QString& Fichier,
                        bool VerifierAdresse)
{
    // An empty name gives an empty list, not a list holding one empty path.
    return EnvoyerMail(Destinataire, Sujet, Texte, Fichier.isEmpty() ? QStringList() : QStringList{Fichier}, VerifierAdresse);
}
