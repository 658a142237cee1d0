/* The tests' failing disk at the level of the system's calls, in the library the tests preload into
 * the import program (ArretEcritures.c), for the files SQLite does not write through its VFS (see
 * PanneDisque.c for those) and for the journals it creates: the calls on the files whose path holds
 * MELIX_PANNE_FICHIER are counted and the chosen one fails, as on a disk out of room or inodes, over
 * a quota, or failing:
 *   MELIX_PANNE_FICHIER=<s>    the files followed, by a part of their path ("<s>|<t>|...": any
 *                              of those parts);
 *   MELIX_PANNE_APPELS=<kinds> the calls counted, among: c an open that creates the file (O_CREAT
 *                              while the file is not there), w a write, s a sync (fsync,
 *                              fdatasync), r a renaming from or to such a path, l a read; every
 *                              one of those when it is not set; and, only when named: o an open
 *                              that does not create the file, t a look at the file by its path
 *                              (stat, lstat, fstatat, statx, access: an existence check), f a look
 *                              at the file through a descriptor (fstat), p a read at a position
 *                              (pread);
 *   MELIX_PANNE_APPEL=N        the Nth call counted fails;
 *   MELIX_PANNE_DUREE=K        and the K - 1 after it too (1 by default); 0: every one from the Nth
 *                              on (a disk that stays full);
 *   MELIX_PANNE_GENRE=es       the failure is an input/output error (EIO); quota: a quota reached
 *                              (EDQUOT); perime: a network share gone (ESTALE); acces: a file
 *                              without the right to it (EACCES, which no file mode gives root);
 *                              absent: a file said not to be there (ENOENT) while it is; court:
 *                              a read from the file's start gets its first half only, and a read
 *                              from anywhere else fails with EIO (each read of the whole file ends
 *                              on an error after a part);
 *                              a full disk (ENOSPC) otherwise, where a read, an open or a look
 *                              fails with EIO; fin: a read ends early (returns 0, nothing read,
 *                              though the file holds more, as a network share may), any other
 *                              call failing with EIO; pause: the call does not fail, the process waits
 *                              first as the stop tests' pause does (it writes "MELIX_PAUSE" on its
 *                              error output, then reads the FIFO MELIX_PAUSE_FIFO to its end);
 *   MELIX_TRACE_PANNES=<f>     one line per call counted ("<kind> <n> <path>", " X" at the end when
 *                              it fails) appended to that file.
 * The variables are read at each call. The SQLite VFS of PanneDisque.c counts apart. */
#define _GNU_SOURCE
#include "PanneSysteme.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long Appels = 0;
/* What Echec answers for a read to be cut short or to end early rather than fail (no errno has
 * those values). */
enum { LectureCourte = -1, FinPrecoce = -2 };

static void* Suivant(const char* Nom)
{
    return dlsym(RTLD_NEXT, Nom);
}

static long Entier(const char* Variable, long Defaut)
{
    const char* valeur = getenv(Variable);
    return valeur && *valeur ? atol(valeur) : Defaut;
}

static const char* Filtre(char Genre)
{
    const char* filtre = getenv("MELIX_PANNE_FICHIER");
    if (!filtre || !*filtre) return 0;
    const char* genres = getenv("MELIX_PANNE_APPELS");
    if (genres && *genres) return strchr(genres, Genre) ? filtre : 0;
    return Genre == 'o' || Genre == 't' || Genre == 'f' || Genre == 'p' ? 0 : filtre;
}

static void Tracer(char Genre, long Numero, const char* Chemin, int Echec)
{
    const char* trace = getenv("MELIX_TRACE_PANNES");
    if (!trace) return;
    static int (*ouvrir)(const char*, int, ...) = 0;
    static ssize_t (*ecrire)(int, const void*, size_t) = 0;
    if (!ouvrir) {
        ecrire = (ssize_t (*)(int, const void*, size_t))Suivant("write");
        ouvrir = (int (*)(const char*, int, ...))Suivant("open");
    }
    char ligne[4200];
    const int longueur = snprintf(ligne, sizeof ligne, "%c %ld %s%s\n", Genre, Numero, Chemin, Echec ? " X" : "");
    const int sortie = ouvrir(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (sortie < 0) return;
    if (ecrire(sortie, ligne, (size_t)(longueur < (int)sizeof ligne ? longueur : (int)sizeof ligne - 1)) < 0) { }
    close(sortie);
}

/* Whether Chemin holds one of the parts of Filtre, separated by "|". */
static int Suivi(const char* Chemin, const char* Filtre)
{
    if (!Chemin) return 0;
    for (const char* partie = Filtre; *partie;) {
        const char* fin = strchr(partie, '|');
        const size_t longueur = fin ? (size_t)(fin - partie) : strlen(partie);
        if (longueur > 0 && memmem(Chemin, strlen(Chemin), partie, longueur)) return 1;
        if (!fin) break;
        partie = fin + 1;
    }
    return 0;
}

void MelixPause(void)
{
    const char* fifo = getenv("MELIX_PAUSE_FIFO");
    if (!fifo) return;
    ssize_t (*ecrire)(int, const void*, size_t) = (ssize_t (*)(int, const void*, size_t))Suivant("write");
    ssize_t (*lire)(int, void*, size_t) = (ssize_t (*)(int, void*, size_t))Suivant("read");
    int (*ouvrir)(const char*, int, ...) = (int (*)(const char*, int, ...))Suivant("open");
    static const char annonce[] = "MELIX_PAUSE\n";
    if (ecrire(STDERR_FILENO, annonce, sizeof annonce - 1) < 0) { }
    const int entree = ouvrir(fifo, O_RDONLY | O_CLOEXEC);
    if (entree < 0) return;
    char tampon[64];
    while (lire(entree, tampon, sizeof tampon) > 0) { }
    close(entree);
}

/* Counts a call of kind Genre on Chemin (and Autre, a renaming's second path) when one of them is
 * followed: the errno it fails with, 0 when it goes on. */
static int Echec(char Genre, const char* Chemin, const char* Autre)
{
    const char* filtre = Filtre(Genre);
    if (!filtre) return 0;
    const char* suivi = Suivi(Chemin, filtre) ? Chemin : Suivi(Autre, filtre) ? Autre : 0;
    if (!suivi) return 0;
    const long numero = __atomic_add_fetch(&Appels, 1, __ATOMIC_SEQ_CST);
    const long premier = Entier("MELIX_PANNE_APPEL", -1);
    const long duree = Entier("MELIX_PANNE_DUREE", 1);
    const int echec = premier > 0 && numero >= premier && (duree <= 0 || numero < premier + duree);
    Tracer(Genre, numero, suivi, echec);
    if (!echec) return 0;
    const char* genre = getenv("MELIX_PANNE_GENRE");
    if (genre && strcmp(genre, "pause") == 0) {
        MelixPause();
        return 0;
    }
    if (genre && strcmp(genre, "fin") == 0) return Genre == 'l' || Genre == 'p' ? FinPrecoce : EIO;
    if (genre && strcmp(genre, "absent") == 0) return ENOENT;
    if (genre && strcmp(genre, "court") == 0) return Genre == 'l' ? LectureCourte : EIO;
    if (genre && strcmp(genre, "perime") == 0) return ESTALE;
    if (genre && strcmp(genre, "acces") == 0) return EACCES;
    if (Genre == 'l' || Genre == 'p' || Genre == 'o' || Genre == 't' || Genre == 'f' || (genre && strcmp(genre, "es") == 0)) return EIO;
    if (genre && strcmp(genre, "quota") == 0) return EDQUOT;
    return ENOSPC;
}

int MelixEchecSysteme(char Genre, int Descripteur)
{
    if (!Filtre(Genre)) return 0;
    char lien[64], chemin[4096];
    snprintf(lien, sizeof lien, "/proc/self/fd/%d", Descripteur);
    const ssize_t longueur = readlink(lien, chemin, sizeof chemin - 1);
    if (longueur <= 0) return 0;
    chemin[longueur] = '\0';
    return Echec(Genre, chemin, 0);
}

/* An open of the file Chemin (relative to the folder Dossier): one that would create it, or one
 * of a file that is there. */
static int EchecCreation(int Dossier, const char* Chemin, int Options)
{
    if (!Filtre('c') && !Filtre('o')) return 0;
    const char genre = (Options & O_CREAT) && faccessat(Dossier, Chemin, F_OK, 0) != 0 ? 'c' : 'o';
    return Filtre(genre) ? Echec(genre, Chemin, 0) : 0;
}

static int ModeDe(int Options, va_list Arguments)
{
    return (Options & O_CREAT) || (Options & O_TMPFILE) == O_TMPFILE ? va_arg(Arguments, int) : 0;
}

#define OUVERTURE(Nom)                                                                                                 \
    int Nom(const char* Chemin, int Options, ...)                                                                      \
    {                                                                                                                  \
        static int (*suivant)(const char*, int, ...) = 0;                                                              \
        if (!suivant) suivant = (int (*)(const char*, int, ...))Suivant(#Nom);                                         \
        va_list arguments;                                                                                             \
        va_start(arguments, Options);                                                                                  \
        const int mode = ModeDe(Options, arguments);                                                                   \
        va_end(arguments);                                                                                             \
        const int erreur = EchecCreation(AT_FDCWD, Chemin, Options);                                                   \
        if (erreur) {                                                                                                  \
            errno = erreur;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
        return suivant(Chemin, Options, mode);                                                                         \
    }
OUVERTURE(open)
OUVERTURE(open64)

#define OUVERTURE_DANS(Nom)                                                                                            \
    int Nom(int Dossier, const char* Chemin, int Options, ...)                                                         \
    {                                                                                                                  \
        static int (*suivant)(int, const char*, int, ...) = 0;                                                         \
        if (!suivant) suivant = (int (*)(int, const char*, int, ...))Suivant(#Nom);                                    \
        va_list arguments;                                                                                             \
        va_start(arguments, Options);                                                                                  \
        const int mode = ModeDe(Options, arguments);                                                                   \
        va_end(arguments);                                                                                             \
        const int erreur = EchecCreation(Dossier, Chemin, Options);                                                    \
        if (erreur) {                                                                                                  \
            errno = erreur;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
        return suivant(Dossier, Chemin, Options, mode);                                                                \
    }
OUVERTURE_DANS(openat)
OUVERTURE_DANS(openat64)

ssize_t write(int Descripteur, const void* Tampon, size_t Taille)
{
    static ssize_t (*suivant)(int, const void*, size_t) = 0;
    if (!suivant) suivant = (ssize_t (*)(int, const void*, size_t))Suivant("write");
    const int erreur = MelixEchecSysteme('w', Descripteur);
    if (erreur) {
        errno = erreur;
        return -1;
    }
    return suivant(Descripteur, Tampon, Taille);
}

ssize_t writev(int Descripteur, const struct iovec* Morceaux, int Nombre)
{
    static ssize_t (*suivant)(int, const struct iovec*, int) = 0;
    if (!suivant) suivant = (ssize_t (*)(int, const struct iovec*, int))Suivant("writev");
    const int erreur = MelixEchecSysteme('w', Descripteur);
    if (erreur) {
        errno = erreur;
        return -1;
    }
    return suivant(Descripteur, Morceaux, Nombre);
}

ssize_t read(int Descripteur, void* Tampon, size_t Taille)
{
    static ssize_t (*suivant)(int, void*, size_t) = 0;
    if (!suivant) suivant = (ssize_t (*)(int, void*, size_t))Suivant("read");
    const int erreur = MelixEchecSysteme('l', Descripteur);
    if (erreur == FinPrecoce) return 0;
    if (erreur == LectureCourte) {
        struct stat etat;
        const off_t position = lseek(Descripteur, 0, SEEK_CUR);
        if (position == 0 && fstat(Descripteur, &etat) == 0 && etat.st_size > 1) {
            const size_t moitie = (size_t)(etat.st_size / 2);
            return suivant(Descripteur, Tampon, moitie < Taille ? moitie : Taille);
        }
        errno = EIO;
        return -1;
    }
    if (erreur) {
        errno = erreur;
        return -1;
    }
    return suivant(Descripteur, Tampon, Taille);
}

#define LECTURE_A(Nom)                                                                                                 \
    ssize_t Nom(int Descripteur, void* Tampon, size_t Taille, off_t Position)                                          \
    {                                                                                                                  \
        static ssize_t (*suivant)(int, void*, size_t, off_t) = 0;                                                      \
        if (!suivant) suivant = (ssize_t (*)(int, void*, size_t, off_t))Suivant(#Nom);                                 \
        const int erreur = MelixEchecSysteme('p', Descripteur);                                                        \
        if (erreur == FinPrecoce) return 0;                                                                            \
        if (erreur) {                                                                                                  \
            errno = erreur;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
        return suivant(Descripteur, Tampon, Taille, Position);                                                         \
    }
LECTURE_A(pread)
LECTURE_A(pread64)

int fdatasync(int Descripteur)
{
    static int (*suivant)(int) = 0;
    if (!suivant) suivant = (int (*)(int))Suivant("fdatasync");
    const int erreur = MelixEchecSysteme('s', Descripteur);
    if (erreur) {
        errno = erreur;
        return -1;
    }
    return suivant(Descripteur);
}

static int EchecRenommage(const char* Ancien, const char* Nouveau)
{
    const int erreur = Echec('r', Ancien, Nouveau);
    if (erreur) errno = erreur;
    return erreur;
}

int rename(const char* Ancien, const char* Nouveau)
{
    static int (*suivant)(const char*, const char*) = 0;
    if (!suivant) suivant = (int (*)(const char*, const char*))Suivant("rename");
    return EchecRenommage(Ancien, Nouveau) ? -1 : suivant(Ancien, Nouveau);
}

int renameat(int DossierAncien, const char* Ancien, int DossierNouveau, const char* Nouveau)
{
    static int (*suivant)(int, const char*, int, const char*) = 0;
    if (!suivant) suivant = (int (*)(int, const char*, int, const char*))Suivant("renameat");
    return EchecRenommage(Ancien, Nouveau) ? -1 : suivant(DossierAncien, Ancien, DossierNouveau, Nouveau);
}

int renameat2(int DossierAncien, const char* Ancien, int DossierNouveau, const char* Nouveau, unsigned int Options)
{
    static int (*suivant)(int, const char*, int, const char*, unsigned int) = 0;
    if (!suivant) suivant = (int (*)(int, const char*, int, const char*, unsigned int))Suivant("renameat2");
    return EchecRenommage(Ancien, Nouveau) ? -1 : suivant(DossierAncien, Ancien, DossierNouveau, Nouveau, Options);
}

/* A look at a file by its path. */
static int EchecRegard(const char* Chemin)
{
    const int erreur = Filtre('t') ? Echec('t', Chemin, 0) : 0;
    if (erreur) errno = erreur;
    return erreur;
}

#define REGARD(Nom, Etat)                                                                                              \
    int Nom(const char* Chemin, struct Etat* Resultat)                                                                 \
    {                                                                                                                  \
        static int (*suivant)(const char*, struct Etat*) = 0;                                                          \
        if (!suivant) suivant = (int (*)(const char*, struct Etat*))Suivant(#Nom);                                     \
        return EchecRegard(Chemin) ? -1 : suivant(Chemin, Resultat);                                                   \
    }
REGARD(stat, stat)
REGARD(stat64, stat64)
REGARD(lstat, stat)
REGARD(lstat64, stat64)

#define REGARD_DANS(Nom, Etat)                                                                                         \
    int Nom(int Dossier, const char* Chemin, struct Etat* Resultat, int Options)                                       \
    {                                                                                                                  \
        static int (*suivant)(int, const char*, struct Etat*, int) = 0;                                                \
        if (!suivant) suivant = (int (*)(int, const char*, struct Etat*, int))Suivant(#Nom);                           \
        return EchecRegard(Chemin) ? -1 : suivant(Dossier, Chemin, Resultat, Options);                                 \
    }
REGARD_DANS(fstatat, stat)
REGARD_DANS(fstatat64, stat64)

int statx(int Dossier, const char* Chemin, int Options, unsigned int Masque, struct statx* Resultat)
{
    static int (*suivant)(int, const char*, int, unsigned int, struct statx*) = 0;
    if (!suivant) suivant = (int (*)(int, const char*, int, unsigned int, struct statx*))Suivant("statx");
    return EchecRegard(Chemin) ? -1 : suivant(Dossier, Chemin, Options, Masque, Resultat);
}

/* A look at a file through its descriptor. */
#define REGARD_DESCRIPTEUR(Nom, Etat)                                                                                  \
    int Nom(int Descripteur, struct Etat* Resultat)                                                                    \
    {                                                                                                                  \
        static int (*suivant)(int, struct Etat*) = 0;                                                                  \
        if (!suivant) suivant = (int (*)(int, struct Etat*))Suivant(#Nom);                                             \
        const int erreur = MelixEchecSysteme('f', Descripteur);                                                        \
        if (erreur) {                                                                                                  \
            errno = erreur;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
        return suivant(Descripteur, Resultat);                                                                         \
    }
REGARD_DESCRIPTEUR(fstat, stat)
REGARD_DESCRIPTEUR(fstat64, stat64)

/* Qt's existence check asks access(F_OK). */
int access(const char* Chemin, int Mode)
{
    static int (*suivant)(const char*, int) = 0;
    if (!suivant) suivant = (int (*)(const char*, int))Suivant("access");
    return EchecRegard(Chemin) ? -1 : suivant(Chemin, Mode);
}
