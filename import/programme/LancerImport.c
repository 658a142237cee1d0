/* The launcher of the import program, for scheduled and service starts: SIGTERM blocked, then the
 * program beside it (ZUBImportMultiDossier, the same arguments) takes its place in the process.
 * A blocked signal stays pending across exec: a stop the system asks while the program and its
 * libraries load waits until the program has set its handler, which then takes it as a request (the
 * run ends with its code and its log) rather than the process dying by the signal. Linked
 * statically, the launcher loads no library: its own start is the only instant before the block
 * (a caller that must leave none starts it with SIGTERM already blocked). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

static const char Programme[] = "ZUBImportMultiDossier";

extern char** environ;

/* The launcher's folder, opened (O_PATH), and its path for the messages; -1 when it cannot be told,
 * errno set. */
static int OuvrirDossierDepuis(char* Chemin, size_t Longueur)
{
    char* barre = memrchr(Chemin, '/', Longueur);
    if (!barre) return open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    *barre = '\0';
    const int dossier = open(barre == Chemin ? "/" : Chemin, O_PATH | O_DIRECTORY | O_CLOEXEC);
    *barre = '/';
    return dossier;
}

static int MemeFichier(const struct stat* A, const struct stat* B)
{
    return A->st_dev == B->st_dev && A->st_ino == B->st_ino;
}

/* The system tells the launcher's own path up to 4 095 characters. Beyond, the launcher was started
 * from a folder near it (a relative path: no longer one is taken by exec), and the name it was
 * started by still names it from the current folder, which nothing has changed yet: its folder is
 * used when the file found there is the launcher itself, not a link to it from elsewhere. */
static int OuvrirDossierLanceur(char* Chemin, size_t Taille)
{
    const ssize_t longueur = readlink("/proc/self/exe", Chemin, Taille - 1);
    if (longueur > 0 && (size_t)longueur < Taille - 1) {
        Chemin[longueur] = '\0';
        return OuvrirDossierDepuis(Chemin, (size_t)longueur);
    }
    if (longueur >= 0) errno = ENAMETOOLONG;
    if (errno != ENAMETOOLONG) return -1;
    const char* nomLance = (const char*)getauxval(AT_EXECFN);
    if (!nomLance || strlen(nomLance) >= Taille) return -1;
    strcpy(Chemin, nomLance);
    const int dossier = OuvrirDossierDepuis(Chemin, strlen(Chemin));
    if (dossier < 0) return -1;
    const char* barre = strrchr(Chemin, '/');
    struct stat lance, lanceur;
    if (stat("/proc/self/exe", &lanceur) != 0 || fstatat(dossier, barre ? barre + 1 : Chemin, &lance, AT_SYMLINK_NOFOLLOW) != 0
        || !MemeFichier(&lance, &lanceur)) {
        close(dossier);
        errno = ENAMETOOLONG;
        return -1;
    }
    return dossier;
}

/* The interpreter a script names on its first line ("#!/bin/sh -e" gives "/bin/sh"), into
 * Interpreteur; empty when the program is no script. */
static void LireInterpreteur(int Dossier, char* Interpreteur, size_t Taille)
{
    Interpreteur[0] = '\0';
    const int fichier = openat(Dossier, Programme, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fichier < 0) return;
    char ligne[256];
    const ssize_t lus = read(fichier, ligne, sizeof ligne - 1);
    close(fichier);
    if (lus < 2 || ligne[0] != '#' || ligne[1] != '!') return;
    ligne[lus] = '\0';
    const char* debut = ligne + 2;
    while (*debut == ' ' || *debut == '\t') ++debut;
    size_t longueur = strcspn(debut, " \t\n");
    if (longueur >= Taille) longueur = Taille - 1;
    memcpy(Interpreteur, debut, longueur);
    Interpreteur[longueur] = '\0';
    if (longueur == 0) strcpy(Interpreteur, "(aucun)");
}

/* Why the program did not run, in French, for what exec left in Erreur. */
static void DireCause(int Dossier, const char* Chemin, int Erreur)
{
    char interpreteur[200];
    LireInterpreteur(Dossier, interpreteur, sizeof interpreteur);
    struct stat etat;
    const int existe = fstatat(Dossier, Programme, &etat, 0) == 0;
    const char* cause;
    if (Erreur == ENOENT && existe && interpreteur[0]) {
        fprintf(stderr,
                "Le programme \"%s\" n'a pas pu être lancé : c'est un script dont l'interpréteur \"%s\", nommé sur sa première ligne, "
                "est introuvable (erreur ENOENT) ; installez-le ou remettez le programme d'import à sa place.\n",
                Chemin, interpreteur);
        return;
    }
    switch (Erreur) {
    case ENOENT: cause = "il n'existe pas à côté du lanceur ; remettez-le à sa place"; break;
    case ENOEXEC: cause = "ce n'est ni un programme de ce système ni un script commençant par \"#!\" ; remettez le programme d'import à sa place"; break;
    case EACCES: cause = "il n'est pas exécutable, ou un dossier de son chemin ne peut pas être parcouru (droits d'accès)"; break;
    case ENOMEM: cause = "la mémoire est insuffisante ; fermez d'autres programmes, puis relancez-le"; break;
    case ELOOP: cause = "son chemin ou son interpréteur passe par trop de liens symboliques"; break;
    case ETXTBSY: cause = "il est en cours d'écriture par un autre programme"; break;
    case E2BIG: cause = "ses arguments et son environnement sont trop longs"; break;
    case ENAMETOOLONG: cause = "son nom ou celui de son interpréteur est trop long"; break;
    default: cause = "le système l'a refusé"; break;
    }
    fprintf(stderr, "Le programme \"%s\" n'a pas pu être lancé : %s (erreur %s).\n", Chemin, cause, strerrorname_np(Erreur));
}

int main(int argc, char* argv[])
{
    (void)argc;
    sigset_t terme;
    sigemptyset(&terme);
    sigaddset(&terme, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &terme, 0) != 0) {
        fprintf(stderr, "Le signal d'arrêt du système (SIGTERM) n'a pas pu être bloqué (erreur %s).\n", strerrorname_np(errno));
        return 2;
    }
    /* The whole path or nothing: a path cut short would name a folder above the launcher's, and the
     * import program found there would run. */
    static char chemin[PATH_MAX + sizeof Programme];
    const int dossier = OuvrirDossierLanceur(chemin, PATH_MAX);
    if (dossier < 0) {
        fprintf(stderr, "Le dossier du lanceur n'a pas pu être lu (erreur %s) : le programme d'import n'a pas été lancé.\n",
                strerrorname_np(errno));
        return 2;
    }
    /* The program is found from its folder: its own full path may be longer than the system takes
     * in one name. */
    char* barre = strrchr(chemin, '/');
    memcpy(barre ? barre + 1 : chemin, Programme, sizeof Programme);
    argv[0] = chemin;
    execveat(dossier, Programme, argv, environ, 0);
    int erreur = errno;
    /* A script is read by its interpreter through the folder the launcher holds open, as
     * "/dev/fd/N/ZUBImportMultiDossier": that folder must stay open across exec. */
    if (erreur == ENOENT && faccessat(dossier, Programme, F_OK, 0) == 0 && fcntl(dossier, F_SETFD, 0) == 0) {
        execveat(dossier, Programme, argv, environ, 0);
        erreur = errno;
    }
    DireCause(dossier, chemin, erreur);
    return 2;
}
