#pragma once
// Sending e-mail: by SMTP submission (STARTTLS with TLS 1.2 at least, log-in with the sender's
// address), through the desktop's mail program, which opens a compose window the user completes
// (xdg-email), and the check of an address's form. Recipients may be several addresses
// separated by ";"; blanks around them are trimmed and empty items skipped.

#include <QString>
#include <QStringList>

// Where SMTP mail goes. Read from the registry (HKEY_LOCAL_MACHINE "Software\MELIX-TUVEN\Messagerie":
// "Serveur", "Port", "BoiteSupport", "MotDePasseSupport", "FichierCA"), never from the source.
struct TConfigurationSMTP {
    QString Serveur;
    int Port = 587;
    QString BoiteSupport;
    QString MotDePasseSupport;
    // Certificates the server's is checked against; empty: the system's.
    QString FichierCA;
};

class TZUBMail {
public:
    TZUBMail() = delete;

    static TConfigurationSMTP LireConfigurationSMTP();
    // The recipients of a list separated by ";".
    static QStringList Destinataires(const QString& Liste);

    // Missing attachment files are skipped. A failure is logged in two lines of the error report
    // ("EnvoyerMailSMTP : Exception sur connexion au serveur SMTP." and the reason) and gives false.
    static bool EnvoyerSMTP(const TConfigurationSMTP& Config, const QString& Destinataire, const QString& Sujet,
                            const QString& Texte, const QStringList& Fichiers, const QString& Expediteur,
                            const QString& Mdp, bool EstBodyHtml);
    // From the support mailbox of the configuration.
    static bool EnvoyerSMTP(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                            const QStringList& Fichiers, bool EstBodyHtml);
    // Opens the desktop's compose window (at most 32 attachments); true when it was handed over.
    // On the windows' thread the wait for the mail program is shown in a wait window whose
    // "Annuler" stops waiting (the mail program stays open; true).
    static bool EnvoyerMAPI(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                            const QStringList& Fichiers);
    // There is no mail automation without window on this system: false, with a line in the error
    // report.
    static bool EnvoyerEmailOutlookSansFenetre(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                                               const QStringList& ListeFichier);
    // True when the whole address has the form of an e-mail address; otherwise, when asked and the
    // address is not blank, "L'adresse : <address> est invalide." is shown.
    static bool VerifierEmailValide(const QString& Email, bool AfficherMsgDefaut);
};
