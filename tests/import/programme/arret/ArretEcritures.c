/* Preloaded into the import program by the tests of its stops: counts the statements that write,
 * on the SQLite files (the steps of statements that are not read-only) and on the MariaDB server
 * (texts that begin with a writing verb, prepared statements that return no rows), and acts at a
 * chosen one:
 *   MELIX_ARRET_ECRITURE=N       the process kills itself (SIGKILL, nothing flushed, nothing
 *                                rolled back) at the Nth write;
 *   MELIX_PAUSE_ECRITURE=N       at the Nth write on a base whose name holds MELIX_PAUSE_BASE (any
 *   MELIX_PAUSE_FIFO=<fifo>      base without it), the process writes "MELIX_PAUSE" on its error
 *                                output, then opens the FIFO for reading and reads it to its end
 *                                before the write goes on: the test's open for writing returns
 *                                once the program is there, its close lets the program go on;
 *   MELIX_ECHEC_COMMIT=K         the Kth COMMIT on a SQLite base whose file name holds
 *   MELIX_ECHEC_COMMIT_BASE=<s>  MELIX_ECHEC_COMMIT_BASE (any base without it) returns SQLITE_FULL
 *                                without running, as a full disk would, the transaction left open;
 *   MELIX_PERTE_SESSION=N        at the Nth statement (a reading too) sent to a MariaDB schema
 *   MELIX_PERTE_SESSION_BASE=<s> whose name holds <s> (any schema without it), the server KILLs
 *                                the session, as a KILL from a second connection would: before the
 *                                statement is sent, or, with MELIX_PERTE_APRES=1, once it has run
 *                                and before its answer reaches the program (a COMMIT then went
 *                                through while the program sees a lost session; a prepared
 *                                statement keeps its answer, the next statement finds the loss);
 *   MELIX_LECTURE_SEULE=<s>      a SQLite file whose path holds <s> is opened read-only, as SQLite
 *                                opens a file the system lets it read but not write: a way to
 *                                have writes refused that holds for root too, whom no file mode
 *                                stops;
 *   MELIX_ARRET_FIN=1            the process kills itself (SIGKILL) as soon as a file named
 *                                IMPORT.ETAT whose last line is "FIN" is forced to disk: the run
 *                                has set its file aside and not yet removed its record;
 *   MELIX_COMPTE_ECRITURES=<f>   the count of writes is written to that file when the process ends;
 *   MELIX_TERME_SORTIE=1         the process sends itself SIGTERM as it ends (its main function
 *                                returned, the library's own end): a stop the system asks once
 *                                the run is over;
 *   MELIX_PANNE_...              a write or a sync of a dossier's file failing as on a full or
 *                                failing disk, or for want of memory; a call on any other file
 *                                (an open that creates, a write, a sync, a renaming, a read)
 *                                failing as on a full, over-quota or failing disk
 *                                (tests/support/panne);
 *   MELIX_TRACE_ECRITURES=<f>    one line per write ("E <n> <base>") and per commit ("C <k> <base>")
 *                                is appended to that file as it happens, and one per statement on
 *                                a schema MELIX_PERTE_SESSION_BASE names ("S <k> <base>", "S <k>
 *                                <base> COMMIT"); <base> is the SQLite file or the MariaDB schema
 *                                of the connection. */
#define _GNU_SOURCE
#include "PanneDisque.h"
#include "PanneSysteme.h"

#include <ctype.h>
#include <errno.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mysql.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;
typedef int (*sqlite_rappel)(void*, int, char**, char**);

#define SQLITE_FULL 13
#define SQLITE_OPEN_READONLY 0x00000001
#define SQLITE_OPEN_READWRITE 0x00000002
#define SQLITE_OPEN_CREATE 0x00000004

static long compte = 0;
static long commits = 0;
static long pauses = 0;
static long instructions = 0;
static __thread int dansExec = 0;

static void* Suivant(const char* Nom)
{
    return dlsym(RTLD_NEXT, Nom);
}

static long Entier(const char* Variable)
{
    const char* valeur = getenv(Variable);
    return valeur ? atol(valeur) : -1;
}

static int Contient(const char* Base, const char* Variable)
{
    const char* filtre = getenv(Variable);
    return !filtre || !*filtre || (Base && strcasestr(Base, filtre));
}

static void TracerAvec(char Genre, long Numero, const char* Base, const char* Suite)
{
    const char* fichier = getenv("MELIX_TRACE_ECRITURES");
    if (!fichier) return;
    char ligne[1200];
    const int longueur = snprintf(ligne, sizeof ligne, "%c %ld %s%s\n", Genre, Numero, Base ? Base : "", Suite);
    const int sortie = open(fichier, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (sortie < 0) return;
    if (write(sortie, ligne, (size_t)(longueur < (int)sizeof ligne ? longueur : (int)sizeof ligne - 1)) < 0) { }
    close(sortie);
}

static void Tracer(char Genre, long Numero, const char* Base)
{
    TracerAvec(Genre, Numero, Base, "");
}


// Called before each write reaches its base.
static void Ecriture(const char* Base)
{
    const long numero = __atomic_add_fetch(&compte, 1, __ATOMIC_SEQ_CST);
    Tracer('E', numero, Base);
    if (numero == Entier("MELIX_ARRET_ECRITURE")) kill(getpid(), SIGKILL);
    if (Contient(Base, "MELIX_PAUSE_BASE")
        && __atomic_add_fetch(&pauses, 1, __ATOMIC_SEQ_CST) == Entier("MELIX_PAUSE_ECRITURE"))
        MelixPause();
}

// Counts a commit; true when it is the one to refuse.
static int CommitRefuse(const char* Base)
{
    if (!Contient(Base, "MELIX_ECHEC_COMMIT_BASE")) {
        Tracer('C', 0, Base);
        return 0;
    }
    const long numero = __atomic_add_fetch(&commits, 1, __ATOMIC_SEQ_CST);
    Tracer('C', numero, Base);
    return numero == Entier("MELIX_ECHEC_COMMIT");
}

static int EstCommit(const char* Texte)
{
    if (!Texte) return 0;
    while (isspace((unsigned char)*Texte)) ++Texte;
    return strncasecmp(Texte, "COMMIT", 6) == 0 || strncasecmp(Texte, "END", 3) == 0;
}

static const char* FichierBase(sqlite3* Base)
{
    static const char* (*nomFichier)(sqlite3*, const char*) = 0;
    if (!nomFichier) nomFichier = (const char* (*)(sqlite3*, const char*))Suivant("sqlite3_db_filename");
    return Base ? nomFichier(Base, "main") : "";
}

int sqlite3_step(sqlite3_stmt* Instruction)
{
    static int (*suivant)(sqlite3_stmt*) = 0;
    static int (*lectureSeule)(sqlite3_stmt*) = 0;
    static sqlite3* (*baseDe)(sqlite3_stmt*) = 0;
    static const char* (*texteDe)(sqlite3_stmt*) = 0;
    if (!suivant) {
        lectureSeule = (int (*)(sqlite3_stmt*))Suivant("sqlite3_stmt_readonly");
        baseDe = (sqlite3* (*)(sqlite3_stmt*))Suivant("sqlite3_db_handle");
        texteDe = (const char* (*)(sqlite3_stmt*))Suivant("sqlite3_sql");
        suivant = (int (*)(sqlite3_stmt*))Suivant("sqlite3_step");
    }
    if (!lectureSeule(Instruction)) Ecriture(FichierBase(baseDe(Instruction)));
    else if (!dansExec && EstCommit(texteDe(Instruction)) && CommitRefuse(FichierBase(baseDe(Instruction))))
        return SQLITE_FULL;
    return suivant(Instruction);
}

int sqlite3_open_v2(const char* Fichier, sqlite3** Base, int Options, const char* Vfs)
{
    static int (*suivant)(const char*, sqlite3**, int, const char*) = 0;
    if (!suivant) suivant = (int (*)(const char*, sqlite3**, int, const char*))Suivant("sqlite3_open_v2");
    MelixInstallerPanneDisque();
    const char* lectureSeule = getenv("MELIX_LECTURE_SEULE");
    if (lectureSeule && *lectureSeule && Fichier && strstr(Fichier, lectureSeule))
        Options = (Options & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    return suivant(Fichier, Base, Options, Vfs);
}

// The file engine commits through sqlite3_exec.
int sqlite3_exec(sqlite3* Base, const char* Texte, sqlite_rappel Rappel, void* Donnee, char** Message)
{
    static int (*suivant)(sqlite3*, const char*, sqlite_rappel, void*, char**) = 0;
    static char* (*copier)(const char*, ...) = 0;
    if (!suivant) {
        copier = (char* (*)(const char*, ...))Suivant("sqlite3_mprintf");
        suivant = (int (*)(sqlite3*, const char*, sqlite_rappel, void*, char**))Suivant("sqlite3_exec");
    }
    if (EstCommit(Texte) && CommitRefuse(FichierBase(Base))) {
        if (Message) *Message = copier("database or disk is full");
        return SQLITE_FULL;
    }
    ++dansExec;
    const int resultat = suivant(Base, Texte, Rappel, Donnee, Message);
    --dansExec;
    return resultat;
}

static int TexteEcrit(const char* Texte, unsigned long Longueur)
{
    static const char* const verbes[] = {"INSERT", "UPDATE", "DELETE", "REPLACE", "CREATE", "DROP",
                                         "ALTER", "TRUNCATE", "RENAME", "LOAD"};
    unsigned long i = 0;
    while (i < Longueur && (isspace((unsigned char)Texte[i]) || Texte[i] == '(')) ++i;
    for (size_t v = 0; v < sizeof verbes / sizeof *verbes; ++v) {
        const size_t n = strlen(verbes[v]);
        if (Longueur - i >= n && strncasecmp(Texte + i, verbes[v], n) == 0) return 1;
    }
    return 0;
}

static int RequeteSimple(MYSQL* Connexion, const char* Texte)
{
    static int (*suivant)(MYSQL*, const char*, unsigned long) = 0;
    if (!suivant) suivant = (int (*)(MYSQL*, const char*, unsigned long))Suivant("mysql_real_query");
    return suivant(Connexion, Texte, (unsigned long)strlen(Texte));
}

// The server's own KILL of the session, sent on it: the server ends it as it ends a session a
// second connection KILLs. A statement sent next finds the connection lost.
static void TuerSession(MYSQL* Connexion)
{
    static unsigned long (*identifiant)(MYSQL*) = 0;
    if (!identifiant) identifiant = (unsigned long (*)(MYSQL*))Suivant("mysql_thread_id");
    char texte[64];
    snprintf(texte, sizeof texte, "KILL CONNECTION %lu", identifiant(Connexion));
    RequeteSimple(Connexion, texte);
}

// Counts a statement about to be sent on a schema the loss is aimed at; true when it is the one
// at which the session is lost.
static int SessionAPerdre(MYSQL* Connexion, int Commit)
{
    const char* base = Connexion && Connexion->db ? Connexion->db : "";
    if (!getenv("MELIX_PERTE_SESSION_BASE") || !Contient(base, "MELIX_PERTE_SESSION_BASE")) return 0;
    const long numero = __atomic_add_fetch(&instructions, 1, __ATOMIC_SEQ_CST);
    TracerAvec('S', numero, base, Commit ? " COMMIT" : "");
    return numero == Entier("MELIX_PERTE_SESSION");
}

static int PerteApres(void)
{
    return Entier("MELIX_PERTE_APRES") == 1;
}

// The statement ran, the session is lost before its answer is read: the program sees the
// connection's own error of a statement sent on a lost session.
static int ReponsePerdue(MYSQL* Connexion)
{
    TuerSession(Connexion);
    return RequeteSimple(Connexion, "DO 0") != 0 ? 1 : 0;
}

int mysql_real_query(MYSQL* Connexion, const char* Texte, unsigned long Longueur)
{
    static int (*suivant)(MYSQL*, const char*, unsigned long) = 0;
    if (!suivant) suivant = (int (*)(MYSQL*, const char*, unsigned long))Suivant("mysql_real_query");
    if (TexteEcrit(Texte, Longueur)) Ecriture(Connexion ? Connexion->db : "");
    else if (Longueur >= 6 && EstCommit(Texte)) Tracer('C', 0, Connexion ? Connexion->db : "");
    const int perdue = SessionAPerdre(Connexion, Longueur >= 6 && EstCommit(Texte));
    if (perdue && !PerteApres()) TuerSession(Connexion);
    const int resultat = suivant(Connexion, Texte, Longueur);
    if (perdue && PerteApres() && resultat == 0) {
        // The answer's results are drained first: the statement is over on the server.
        static void* (*stocker)(MYSQL*) = 0;
        static void (*liberer)(void*) = 0;
        static int (*suivantResultat)(MYSQL*) = 0;
        if (!stocker) {
            stocker = (void* (*)(MYSQL*))Suivant("mysql_store_result");
            liberer = (void (*)(void*))Suivant("mysql_free_result");
            suivantResultat = (int (*)(MYSQL*))Suivant("mysql_next_result");
        }
        do {
            void* lu = stocker(Connexion);
            if (lu) liberer(lu);
        } while (suivantResultat(Connexion) == 0);
        return ReponsePerdue(Connexion);
    }
    return resultat;
}

// A prepared statement that returns no rows writes.
int mysql_stmt_execute(MYSQL_STMT* Instruction)
{
    static int (*suivant)(MYSQL_STMT*) = 0;
    static unsigned int (*colonnes)(MYSQL_STMT*) = 0;
    if (!suivant) {
        colonnes = (unsigned int (*)(MYSQL_STMT*))Suivant("mysql_stmt_field_count");
        suivant = (int (*)(MYSQL_STMT*))Suivant("mysql_stmt_execute");
    }
    if (colonnes(Instruction) == 0) Ecriture(Instruction->mysql ? Instruction->mysql->db : "");
    const int perdue = SessionAPerdre(Instruction->mysql, 0);
    if (perdue && !PerteApres()) TuerSession(Instruction->mysql);
    const int resultat = suivant(Instruction);
    // The statement's own error is what the engine reads: the loss shows at the next statement.
    if (perdue && PerteApres()) TuerSession(Instruction->mysql);
    return resultat;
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

__attribute__((destructor)) static void TermeALaSortie(void)
{
    if (Entier("MELIX_TERME_SORTIE") == 1) kill(getpid(), SIGTERM);
}

// Whether the file behind the descriptor is a run's record that ends with its line "FIN".
static int EtatTermine(int Descripteur)
{
    char lien[64], chemin[4096];
    snprintf(lien, sizeof lien, "/proc/self/fd/%d", Descripteur);
    const ssize_t longueur = readlink(lien, chemin, sizeof chemin - 1);
    static const char nom[] = "/IMPORT.ETAT";
    if (longueur < (ssize_t)(sizeof nom - 1)) return 0;
    chemin[longueur] = '\0';
    if (strcmp(chemin + longueur - (sizeof nom - 1), nom) != 0) return 0;
    const int entree = open(chemin, O_RDONLY | O_CLOEXEC);
    if (entree < 0) return 0;
    char fin[5];
    const off_t taille = lseek(entree, 0, SEEK_END);
    const int lu = taille >= 5 && pread(entree, fin, 5, taille - 5) == 5;
    close(entree);
    return lu && memcmp(fin, "\nFIN\n", 5) == 0;
}

int fsync(int Descripteur)
{
    static int (*suivant)(int) = NULL;
    if (!suivant) suivant = (int (*)(int))Suivant("fsync");
    const int erreur = MelixEchecSysteme('s', Descripteur);
    if (erreur) {
        errno = erreur;
        return -1;
    }
    const int resultat = suivant(Descripteur);
    if (resultat == 0 && Entier("MELIX_ARRET_FIN") == 1 && EtatTermine(Descripteur)) kill(getpid(), SIGKILL);
    return resultat;
}
