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
#include <unistd.h>

static const char Programme[] = "ZUBImportMultiDossier";

extern char** environ;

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
    const ssize_t longueur = readlink("/proc/self/exe", chemin, PATH_MAX);
    if (longueur <= 0 || longueur >= PATH_MAX) {
        fprintf(stderr, "Le chemin du lanceur n'a pas pu être lu (erreur %s) : le programme d'import n'a pas été lancé.\n",
                longueur < 0 ? strerrorname_np(errno) : "ENAMETOOLONG");
        return 2;
    }
    char* barre = memrchr(chemin, '/', (size_t)longueur);
    if (!barre) {
        fputs("Le dossier du lanceur n'a pas pu être lu : le programme d'import n'a pas été lancé.\n", stderr);
        return 2;
    }
    /* The program is found from its folder, whose path is shorter than the launcher's: its own full
     * path may be longer than the system takes in one name. */
    *barre = '\0';
    const int dossier = open(barre == chemin ? "/" : chemin, O_PATH | O_DIRECTORY | O_CLOEXEC);
    *barre = '/';
    memcpy(barre + 1, Programme, sizeof Programme);
    if (dossier >= 0) {
        argv[0] = chemin;
        execveat(dossier, Programme, argv, environ, 0);
    }
    fprintf(stderr, "Le programme \"%s\" n'a pas pu être lancé (erreur %s).\n", chemin, strerrorname_np(errno));
    return 2;
}
