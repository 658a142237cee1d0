#include "LectureEntiere.h"

#include "ErreurSysteme.h"

#include <cerrno>

#include <unistd.h>

QString CauseFinAvantTaille(qint64 Lus, qint64 Taille)
{
    return QStringLiteral("la lecture s'est arrêtée après %1 octets alors que le fichier en compte %2 (le fichier a été "
                          "raccourci pendant la lecture, ou le disque ou le partage réseau qui le porte a cessé de répondre)")
        .arg(QString::number(Lus), QString::number(Taille));
}

QString LireJusquATaille(int Descripteur, qint64 Taille, QByteArray& Octets)
{
    Octets.resize(Taille);
    qint64 lus = 0;
    while (lus < Taille) {
        const ssize_t n = ::read(Descripteur, Octets.data() + lus, size_t(Taille - lus));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int erreur = errno;
            Octets.truncate(lus);
            return CauseErreurSysteme(erreur, TAccesFichier::Lecture);
        }
        if (n == 0) {
            Octets.truncate(lus);
            return CauseFinAvantTaille(lus, Taille);
        }
        lus += n;
    }
    return QString();
}
