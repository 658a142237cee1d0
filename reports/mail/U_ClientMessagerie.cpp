/*
 * Stands in for a mail program that is reported as absent: messages are filled in as usual, but
 * sending ends in a warning and false. The desktop's real default client is asked for through
 * xdg-mime and only traced; no answer here depends on it.
 */
#include "U_ClientMessagerie.h"

#include "InterfaceUtilisateur.h"
#include "U_UtilsDivers.h"

#include <QProcess>
#include <QRegularExpression>

QString MessagerieParDefaut()
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                         QStringLiteral("x-scheme-handler/mailto")});
    QString nom;
    // Both waits have no time limit. If xdg-mime cannot be started the name stays empty, and the
    // empty name is still traced.
    if (p.waitForStarted(-1) && p.waitForFinished(-1)) nom = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    Tracer(QStringLiteral("MessagerieParDefaut = \"%1\"").arg(nom));
    return nom;
}

TClientMessageriePelvane::TClientMessageriePelvane()
{
    MessagerieParDefaut();
}

void TClientMessageriePelvane::SetDestinataire(const QString& Valeur)
{
    FDestinataires.clear();
    QString t = Valeur;
    t.replace(u';', u',');
    // Commas, semicolons and white space all separate, and empty pieces are dropped: "a; b,c"
    // gives three recipients. The previous list is replaced, not extended.
    for (const QString& a : t.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
        FDestinataires.append(a);
}

bool TClientMessageriePelvane::Envoyer()
{
    AfficherMessage(QStringLiteral("Le client de messagerie n'est pas installé !"), mtWarning, {mbOK});
    return false;
}

bool ClientMessageriePelvaneInstalle()
{
    // Building the client already runs the lookup, so its trace line precedes this one.
    const TClientMessageriePelvane client;
    Tracer(QStringLiteral("ClientMessageriePelvaneInstalle = \"%1\"").arg(client.Installe() ? "TRUE" : "FALSE"));
    return client.Installe();
}

bool ClientMessageriePelvaneParDefaut()
{
    MessagerieParDefaut();
    Tracer(QStringLiteral("ClientMessageriePelvaneParDefaut = \"FALSE\""));
    return false;
}

bool EnvoyerMailClientMessageriePelvane(const QString& Destinataires, const QString& Sujet, const QString& Corps,
                                        const QStringList& Fichiers)
{
    TClientMessageriePelvane client;
    client.SetDestinataire(Destinataires);
    client.Sujet = Sujet;
    client.Corps = Corps;
    for (const QString& f : Fichiers) client.FichierJoint.append(f.trimmed());
    return client.Envoyer();
}
