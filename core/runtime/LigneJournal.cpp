#include "LigneJournal.h"

#include "CodePage.h"

#include <QFile>

bool AjouterLigneJournal(const QString& Fichier, const QString& Ligne, bool Remplacer, QString& Erreur)
{
    QFile fichier(Fichier);
    if (!fichier.open(Remplacer ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append)) {
        Erreur = fichier.errorString();
        return false;
    }
    const QByteArray octets = CodePage::EncoderAnsi(QString(Ligne + QStringLiteral("\r\n")));
    const bool ecrit = fichier.write(octets) == octets.size() && fichier.flush();
    if (!ecrit)
        Erreur = fichier.errorString();
    fichier.close();
    return ecrit;
}
