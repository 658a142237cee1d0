#include "ErreurSysteme.h"

#include <cerrno>
#include <cstring>

int ErreurSystemeOuES()
{
    return errno != 0 ? errno : EIO;
}

QString CauseErreurSysteme(int Erreur, TAccesFichier Acces)
{
    switch (Erreur) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein ou le quota est atteint (libérez de la place sur ce disque)");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie sur le disque (vérifiez le disque ou le partage réseau qui porte ce "
                              "fichier)");
    case EACCES:
    case EPERM:
        // Reading a file needs the right to read it and to pass through its folder.
        return Acces == TAccesFichier::Lecture
                   ? QStringLiteral("accès refusé (donnez le droit de lecture sur ce fichier et l'accès à son dossier)")
                   : QStringLiteral("accès refusé (donnez le droit d'écriture sur ce fichier et son dossier)");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("le fichier ou son dossier n'existe pas");
    case EEXIST:
        return QStringLiteral("un fichier de ce nom existe déjà");
    case EISDIR:
        return QStringLiteral("un dossier porte ce nom");
    case ENOMEM:
        return QStringLiteral("la mémoire est insuffisante (fermez d'autres programmes)");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers sont ouverts");
    case EFBIG:
        return QStringLiteral("le fichier dépasse la taille permise");
    case ENAMETOOLONG:
        return QStringLiteral("le nom du fichier est trop long");
    case ENOLCK:
        // A share mounted without locking (NFS without its lock service, CIFS with "nobrl").
        return QStringLiteral("le système n'a pas pu verrouiller ce fichier (le partage réseau qui le porte refuse les "
                              "verrous : vérifiez son montage)");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
        return QStringLiteral("le partage réseau qui porte ce fichier n'est plus accessible");
    default: {
        // The symbolic name is no English sentence and tells a technician which failure it was.
        const char* nom = strerrorname_np(Erreur);
        return QStringLiteral("erreur du système %1").arg(nom ? QString::fromLatin1(nom) : QString::number(Erreur));
    }
    }
}
