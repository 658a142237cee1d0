/* The launcher of the import program, for scheduled and service starts: SIGTERM blocked, then the
 * program beside it (ZUBImportMultiDossier, the same arguments) takes its place in the process.
 * A blocked signal stays pending across exec: a stop the system asks while the program and its
 * libraries load waits until the program has set its handler, which then takes it as a request (the
 * run ends with its code and its log) rather than the process dying by the signal. Linked
 * statically, the launcher loads no library: its own start is the only instant before the block. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char Programme[] = "ZUBImportMultiDossier";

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
    char chemin[PATH_MAX];
    const ssize_t longueur = readlink("/proc/self/exe", chemin, sizeof chemin - sizeof Programme - 1);
    char* barre = longueur > 0 ? memrchr(chemin, '/', (size_t)longueur) : 0;
    if (!barre) {
        fputs("Le dossier du lanceur n'a pas pu être lu : le programme d'import n'a pas été lancé.\n", stderr);
        return 2;
    }
    memcpy(barre + 1, Programme, sizeof Programme);
    argv[0] = chemin;
    execv(chemin, argv);
    fprintf(stderr, "Le programme \"%s\" n'a pas pu être lancé (erreur %s).\n", chemin, strerrorname_np(errno));
    return 2;
}
