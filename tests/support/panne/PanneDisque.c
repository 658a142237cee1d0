/* A SQLite VFS laid over the process's default one (PanneDisque.h), in the library the tests preload
 * into the import program (ArretEcritures.c) and in the engines' tests, which fails chosen writes and
 * syncs of the files whose path holds MELIX_PANNE_BASE (a dossier's base and its journal), as a full
 * or failing disk or exhausted memory does; SQLite then answers as it does to the system's own
 * error, rolling its open transaction back by itself.
 *   MELIX_PANNE_ECRITURE=N   the Nth write or sync of those files fails;
 *   MELIX_PANNE_DUREE=K      and the K - 1 after it too (1 by default); 0: every one from the Nth
 *                            on (a disk that stays full);
 *   MELIX_PANNE_GENRE=es     the failure is an input/output error (SQLITE_IOERR_WRITE or
 *                            SQLITE_IOERR_FSYNC);
 *                    memoire the memory the write or sync needed could not be had
 *                            (SQLITE_IOERR_NOMEM, which SQLite takes for an allocation of its own
 *                            that failed: the connection's out-of-memory road, SQLITE_NOMEM);
 *                            a full disk (SQLITE_FULL) otherwise;
 *   MELIX_TRACE_PANNES=<f>   one line per write or sync of those files is appended to that file
 *                            ("W <n> <file>", "S <n> <file>"), whether it fails ("... X") or not.
 * The variables are read at each call, so that a test process may change them as it goes. */
#define _GNU_SOURCE
#include "PanneDisque.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct {
    sqlite3_file Base;
    sqlite3_file* Reel;
    char Nom[512];
    int Suivi;
} TFichierPanne;

static sqlite3_vfs Dessous;
static sqlite3_vfs Panne;
static sqlite3_io_methods Methodes;
static long Appels = 0;

static long Entier(const char* Variable, long Defaut)
{
    const char* valeur = getenv(Variable);
    return valeur && *valeur ? atol(valeur) : Defaut;
}

static void Tracer(char Genre, long Numero, const char* Fichier, int Echec)
{
    const char* trace = getenv("MELIX_TRACE_PANNES");
    if (!trace) return;
    char ligne[700];
    const int longueur = snprintf(ligne, sizeof ligne, "%c %ld %s%s\n", Genre, Numero, Fichier, Echec ? " X" : "");
    const int sortie = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (sortie < 0) return;
    if (write(sortie, ligne, (size_t)(longueur < (int)sizeof ligne ? longueur : (int)sizeof ligne - 1)) < 0) { }
    close(sortie);
}

/* Counts a write or sync of a followed file; true when it is to fail. */
static int EnPanne(TFichierPanne* Fichier, char Genre)
{
    if (!Fichier->Suivi) return 0;
    const long numero = __atomic_add_fetch(&Appels, 1, __ATOMIC_SEQ_CST);
    const long premier = Entier("MELIX_PANNE_ECRITURE", -1);
    const long duree = Entier("MELIX_PANNE_DUREE", 1);
    const int echec = premier > 0 && numero >= premier && (duree <= 0 || numero < premier + duree);
    Tracer(Genre, numero, Fichier->Nom, echec);
    return echec;
}

/* What the failing write or sync answers: SQLite's code for the kind asked, EntreeSortie for an
 * input/output error. */
static int CodePanne(int EntreeSortie)
{
    const char* genre = getenv("MELIX_PANNE_GENRE");
    if (genre && strcmp(genre, "es") == 0) return EntreeSortie;
    if (genre && strcmp(genre, "memoire") == 0) return SQLITE_IOERR_NOMEM;
    return SQLITE_FULL;
}

static TFichierPanne* Panneau(sqlite3_file* Fichier)
{
    return (TFichierPanne*)Fichier;
}

static int Fermer(sqlite3_file* F)
{
    return Panneau(F)->Reel->pMethods->xClose(Panneau(F)->Reel);
}

static int Lire(sqlite3_file* F, void* Tampon, int Taille, sqlite3_int64 Position)
{
    return Panneau(F)->Reel->pMethods->xRead(Panneau(F)->Reel, Tampon, Taille, Position);
}

static int Ecrire(sqlite3_file* F, const void* Tampon, int Taille, sqlite3_int64 Position)
{
    if (EnPanne(Panneau(F), 'W')) return CodePanne(SQLITE_IOERR_WRITE);
    return Panneau(F)->Reel->pMethods->xWrite(Panneau(F)->Reel, Tampon, Taille, Position);
}

static int Tronquer(sqlite3_file* F, sqlite3_int64 Taille)
{
    return Panneau(F)->Reel->pMethods->xTruncate(Panneau(F)->Reel, Taille);
}

static int Synchroniser(sqlite3_file* F, int Options)
{
    if (EnPanne(Panneau(F), 'S')) return CodePanne(SQLITE_IOERR_FSYNC);
    return Panneau(F)->Reel->pMethods->xSync(Panneau(F)->Reel, Options);
}

static int Taille(sqlite3_file* F, sqlite3_int64* Resultat)
{
    return Panneau(F)->Reel->pMethods->xFileSize(Panneau(F)->Reel, Resultat);
}

static int Verrouiller(sqlite3_file* F, int Niveau)
{
    return Panneau(F)->Reel->pMethods->xLock(Panneau(F)->Reel, Niveau);
}

static int Deverrouiller(sqlite3_file* F, int Niveau)
{
    return Panneau(F)->Reel->pMethods->xUnlock(Panneau(F)->Reel, Niveau);
}

static int VerrouReserve(sqlite3_file* F, int* Resultat)
{
    return Panneau(F)->Reel->pMethods->xCheckReservedLock(Panneau(F)->Reel, Resultat);
}

static int Controle(sqlite3_file* F, int Operation, void* Argument)
{
    return Panneau(F)->Reel->pMethods->xFileControl(Panneau(F)->Reel, Operation, Argument);
}

static int Secteur(sqlite3_file* F)
{
    return Panneau(F)->Reel->pMethods->xSectorSize(Panneau(F)->Reel);
}

static int Caracteristiques(sqlite3_file* F)
{
    return Panneau(F)->Reel->pMethods->xDeviceCharacteristics(Panneau(F)->Reel);
}

static int ProjeterPartage(sqlite3_file* F, int Page, int TaillePage, int Etendre, void volatile** Adresse)
{
    return Panneau(F)->Reel->pMethods->xShmMap(Panneau(F)->Reel, Page, TaillePage, Etendre, Adresse);
}

static int VerrouPartage(sqlite3_file* F, int Debut, int Nombre, int Options)
{
    return Panneau(F)->Reel->pMethods->xShmLock(Panneau(F)->Reel, Debut, Nombre, Options);
}

static void BarrierePartage(sqlite3_file* F)
{
    Panneau(F)->Reel->pMethods->xShmBarrier(Panneau(F)->Reel);
}

static int LibererPartage(sqlite3_file* F, int Supprimer)
{
    return Panneau(F)->Reel->pMethods->xShmUnmap(Panneau(F)->Reel, Supprimer);
}

static int Prendre(sqlite3_file* F, sqlite3_int64 Position, int Taille, void** Adresse)
{
    return Panneau(F)->Reel->pMethods->xFetch(Panneau(F)->Reel, Position, Taille, Adresse);
}

static int Rendre(sqlite3_file* F, sqlite3_int64 Position, void* Adresse)
{
    return Panneau(F)->Reel->pMethods->xUnfetch(Panneau(F)->Reel, Position, Adresse);
}

static int Ouvrir(sqlite3_vfs* Vfs, const char* Nom, sqlite3_file* F, int Options, int* OptionsSortie)
{
    (void)Vfs;
    TFichierPanne* fichier = Panneau(F);
    fichier->Reel = (sqlite3_file*)&fichier[1];
    const char* base = getenv("MELIX_PANNE_BASE");
    fichier->Suivi = Nom && base && *base && strstr(Nom, base) != 0;
    snprintf(fichier->Nom, sizeof fichier->Nom, "%s", Nom ? Nom : "");
    const int resultat = Dessous.xOpen(&Dessous, Nom, fichier->Reel, Options, OptionsSortie);
    if (!fichier->Reel->pMethods) {
        F->pMethods = 0;
        return resultat;
    }
    Methodes.iVersion = fichier->Reel->pMethods->iVersion < 3 ? fichier->Reel->pMethods->iVersion : 3;
    F->pMethods = &Methodes;
    return resultat;
}

long MelixPannesComptees(void)
{
    return __atomic_load_n(&Appels, __ATOMIC_SEQ_CST);
}

void MelixInstallerPanneDisque(void)
{
    static int installe = 0;
    if (installe || !getenv("MELIX_PANNE_BASE")) return;
    installe = 1;
    sqlite3_vfs* (*trouver)(const char*) = (sqlite3_vfs * (*)(const char*)) dlsym(RTLD_DEFAULT, "sqlite3_vfs_find");
    int (*enregistrer)(sqlite3_vfs*, int) = (int (*)(sqlite3_vfs*, int))dlsym(RTLD_DEFAULT, "sqlite3_vfs_register");
    sqlite3_vfs* defaut = trouver ? trouver(0) : 0;
    if (!defaut || !enregistrer) return;
    Dessous = *defaut;
    Panne = *defaut;
    Panne.zName = "melix_panne";
    Panne.szOsFile = (int)sizeof(TFichierPanne) + defaut->szOsFile;
    Panne.xOpen = Ouvrir;
    Panne.pNext = 0;
    Methodes = (sqlite3_io_methods){3,        Fermer,          Lire,           Ecrire,          Tronquer,
                                    Synchroniser, Taille,      Verrouiller,    Deverrouiller,   VerrouReserve,
                                    Controle, Secteur,         Caracteristiques, ProjeterPartage, VerrouPartage,
                                    BarrierePartage, LibererPartage, Prendre,   Rendre};
    enregistrer(&Panne, 1);
}
