#pragma once
// The suite's own mail program, which this system never finds installed nor set as the default
// mail client: every mail goes through the desktop's mail program (TZUBMail::EnvoyerMAPI). The
// default mail client of the desktop is still looked up and logged before each mail.

#include <QString>
#include <QStringList>

class TClientMessageriePelvane {
public:
    // Looks up and logs the default mail client.
    TClientMessageriePelvane();

    void SetDestinataire(const QString& Valeur);
    const QStringList& Destinataires() const { return FDestinataires; }
    QString Sujet;
    QString Corps;
    QStringList FichierJoint;
    bool Installe() const { return false; }

    // "Le client de messagerie n'est pas installé !" as a warning, and false.
    bool Envoyer();

private:
    QStringList FDestinataires;
};

// The desktop's default handler of mailto links (xdg-mime), logged as MessagerieParDefaut.
QString MessagerieParDefaut();
bool ClientMessageriePelvaneInstalle();
bool ClientMessageriePelvaneParDefaut();
bool EnvoyerMailClientMessageriePelvane(const QString& Destinataires, const QString& Sujet, const QString& Corps,
                                        const QStringList& Fichiers);
