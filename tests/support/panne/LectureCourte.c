/* A file that a read gives short, or ends before its size, as a network share or a FUSE mount can:
 * linked into a test program, or preloaded into the import program on its own, it replaces read
 * for the files whose path holds MELIX_LECTURE_FICHIER:
 *   MELIX_LECTURE_MORCEAU=K  each read gives at most K bytes (a short read; the file goes on);
 *                            "K1,K2,..." gives at most K1, then K2..., over again from K1 after the
 *                            last (reads of varying sizes);
 *   MELIX_LECTURE_FIN=N      a read from the Nth byte of the file on gives 0, as at the file's end,
 *                            and a read across it stops there;
 *   MELIX_LECTURE_RESTE=M    with MELIX_LECTURE_FIN, the early end is given M times in all (any
 *                            reading of the file once it was given: 1 for a first reading cut
 *                            then a later one whole); every time when not set.
 * The variables are read at each call; without MELIX_LECTURE_FICHIER every read goes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long FinsDonnees = 0;
static long LecturesSuivies = 0;

static long Valeur(const char* Variable)
{
    const char* valeur = getenv(Variable);
    return valeur && *valeur ? atol(valeur) : -1;
}

/* The bound of this read: the list's entry for the Nth read of a followed file; -1 for none. */
static long Morceau(void)
{
    const char* liste = getenv("MELIX_LECTURE_MORCEAU");
    if (!liste || !*liste) return -1;
    long nombre = 1;
    for (const char* c = liste; *c; ++c) nombre += *c == ',';
    long rang = __atomic_fetch_add(&LecturesSuivies, 1, __ATOMIC_SEQ_CST) % nombre;
    const char* entree = liste;
    while (rang-- > 0) entree = strchr(entree, ',') + 1;
    return atol(entree);
}

static int Suivi(int Descripteur)
{
    const char* partie = getenv("MELIX_LECTURE_FICHIER");
    if (!partie || !*partie) return 0;
    char lien[64], chemin[4096];
    snprintf(lien, sizeof lien, "/proc/self/fd/%d", Descripteur);
    const ssize_t longueur = readlink(lien, chemin, sizeof chemin - 1);
    if (longueur <= 0) return 0;
    chemin[longueur] = '\0';
    return strstr(chemin, partie) != 0;
}

ssize_t read(int Descripteur, void* Tampon, size_t Taille)
{
    static ssize_t (*suivant)(int, void*, size_t) = 0;
    if (!suivant) suivant = (ssize_t (*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    if (Taille == 0 || !Suivi(Descripteur)) return suivant(Descripteur, Tampon, Taille);
    const long morceau = Morceau();
    if (morceau > 0 && Taille > (size_t)morceau) Taille = (size_t)morceau;
    const long fin = Valeur("MELIX_LECTURE_FIN");
    const long reste = Valeur("MELIX_LECTURE_RESTE");
    if (fin >= 0 && (reste < 0 || __atomic_load_n(&FinsDonnees, __ATOMIC_SEQ_CST) < reste)) {
        const off_t position = lseek(Descripteur, 0, SEEK_CUR);
        if (position >= fin) {
            __atomic_add_fetch(&FinsDonnees, 1, __ATOMIC_SEQ_CST);
            return 0;
        }
        if (position >= 0 && (size_t)(fin - position) < Taille) Taille = (size_t)(fin - position);
    }
    return suivant(Descripteur, Tampon, Taille);
}
