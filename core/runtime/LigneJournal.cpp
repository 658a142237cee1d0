#include "LigneJournal.h"

#include "CodePage.h"
#include "ErreurSysteme.h"
#include "FichierOrdinaire.h"
#include "TexteMontrable.h"

#include <QFile>

#include <cerrno>

bool AjouterLigneJournal(const QString& Fichier, const QString& Ligne, bool Remplacer, QString& Erreur)
{
    QFile fichier;
    if (!OuvrirFichierOrdinaire(fichier, Fichier, Remplacer ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append,
                                Erreur))
        return false;
    const QByteArray octets = CodePage::EncoderAnsi(LignesMontrables(Ligne) + QStringLiteral("\r\n"));
    errno = 0;
    const bool ecrit = fichier.write(octets) == octets.size() && fichier.flush();
    if (!ecrit)
        Erreur = CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Ecriture);
    fichier.close();
    return ecrit;
}
