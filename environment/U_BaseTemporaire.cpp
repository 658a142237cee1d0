#include "U_BaseTemporaire.h"

#include "CheminWindows.h"
#include "EGestion.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TBaseTemporaire::~TBaseTemporaire()
{
    Liberer(true);
}

bool TBaseTemporaire::Verrouiller(const QString& Chemin, QString& ErreurOuverture)
{
    const QByteArray chemin = QFile::encodeName(CheminWindows::VersLocal(Chemin));
    // A file deleted by its holder between our open and our lock is no longer the file at that
    // path: open it again.
    for (int essai = 0; essai < 3; ++essai) {
        const int descripteur = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descripteur < 0) {
            ErreurOuverture = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (::flock(descripteur, LOCK_EX | LOCK_NB) != 0) {
            ::close(descripteur);
            return false;
        }
        struct stat ouvert {}, nomme {};
        if (::fstat(descripteur, &ouvert) == 0 && ::stat(chemin.constData(), &nomme) == 0
            && ouvert.st_ino == nomme.st_ino && ouvert.st_dev == nomme.st_dev) {
            FDescripteur = descripteur;
            FFichier = Chemin;
            return true;
        }
        ::close(descripteur);
    }
    return false;
}

QString TBaseTemporaire::Prendre(const QString& Repertoire, const QString& Modele, const QString& Utilisateur)
{
    Liberer(true);
    QString premiereErreur;
    for (int numero = 0; numero < NombreFichiers; ++numero) {
        const QString chemin = CheminWindows::Joindre(Repertoire, Modele.arg(Utilisateur, QString::number(numero)));
        QString erreur;
        if (Verrouiller(chemin, erreur)) return chemin;
        if (premiereErreur.isEmpty()) premiereErreur = erreur;
    }
    // A file that cannot even be opened is not held by another program: the folder is the cause.
    if (!premiereErreur.isEmpty())
        throw EGestion(QStringLiteral("Le répertoire temporaire \"%1\" n'est pas accessible en écriture : la base de "
                                      "données temporaire ne peut pas y être créée (%2) !")
                           .arg(Repertoire, premiereErreur));
    throw EGestion(QStringLiteral("Les %1 bases de données temporaires de l'utilisateur \"%2\" sont toutes utilisées "
                                  "par d'autres programmes en cours (%3) !")
                       .arg(QString::number(NombreFichiers), Utilisateur,
                            CheminWindows::Joindre(Repertoire, Modele.arg(Utilisateur, QStringLiteral("*")))));
}

bool TBaseTemporaire::Existe() const
{
    struct stat etat {};
    return FDescripteur >= 0 && ::fstat(FDescripteur, &etat) == 0 && etat.st_size > 0;
}

bool TBaseTemporaire::Copier(const QString& Source, QString& Erreur)
{
    QFile source(CheminWindows::VersLocal(Source));
    if (!source.open(QIODevice::ReadOnly)) {
        Erreur = source.errorString();
        return false;
    }
    // A journal left by a program that ended in the middle of a write would be played back into
    // the fresh copy.
    const QString local = CheminWindows::VersLocal(FFichier);
    for (const char* suffixe : {"-journal", "-wal", "-shm"}) QFile::remove(local + QLatin1String(suffixe));
    if (::ftruncate(FDescripteur, 0) != 0 || ::lseek(FDescripteur, 0, SEEK_SET) != 0) {
        Erreur = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray bloc = source.read(1 << 20);
        qint64 ecrit = 0;
        while (ecrit < bloc.size()) {
            const ssize_t n = ::write(FDescripteur, bloc.constData() + ecrit, static_cast<size_t>(bloc.size() - ecrit));
            if (n < 0) {
                Erreur = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            ecrit += n;
        }
    }
    return ::fsync(FDescripteur) == 0;
}

void TBaseTemporaire::Liberer(bool Conserver)
{
    if (FDescripteur < 0) return;
    // Deleted while still held, so that no other program can take the number in between.
    if (!Conserver) QFile::remove(CheminWindows::VersLocal(FFichier));
    ::close(FDescripteur);
    FDescripteur = -1;
    FFichier.clear();
}
