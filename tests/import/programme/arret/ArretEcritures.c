/* Preloaded into the import program by the kill tests: counts the steps of SQLite statements that
 * write. With MELIX_ARRET_ECRITURE=N the process kills itself (SIGKILL, nothing flushed, nothing
 * rolled back) at the Nth such step; with MELIX_COMPTE_ECRITURES=<file> it writes the count to
 * that file when it ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef struct sqlite3_stmt sqlite3_stmt;
typedef int (*step_fn)(sqlite3_stmt*);
typedef int (*readonly_fn)(sqlite3_stmt*);

static long compte = 0;

int sqlite3_step(sqlite3_stmt* instruction)
{
    static step_fn suivant = 0;
    static readonly_fn lectureSeule = 0;
    static long arret = -1;
    if (!suivant) {
        suivant = (step_fn)dlsym(RTLD_NEXT, "sqlite3_step");
        lectureSeule = (readonly_fn)dlsym(RTLD_NEXT, "sqlite3_stmt_readonly");
        const char* valeur = getenv("MELIX_ARRET_ECRITURE");
        arret = valeur ? atol(valeur) : -1;
    }
    if (!lectureSeule(instruction) && ++compte == arret) kill(getpid(), SIGKILL);
    return suivant(instruction);
}

__attribute__((destructor)) static void EcrireCompte(void)
{
    const char* fichier = getenv("MELIX_COMPTE_ECRITURES");
    if (!fichier) return;
    FILE* sortie = fopen(fichier, "w");
    if (!sortie) return;
    fprintf(sortie, "%ld\n", compte);
    fclose(sortie);
}
