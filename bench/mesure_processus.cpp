// Runs a program and tells what it took: its peak resident memory and its processor time.
//   mesure_processus <result file> <program> [arguments...]
// Writes "<peak KB> <processor seconds>" into the result file and ends with the program's exit
// code (-1 as 255 when it did not end by itself).
//
// Why a process of its own: posix_spawn starts the child in its parent's memory until it runs the
// program, and the kernel keeps that memory's peak as the child's own (ru_maxrss); a fork copies
// the parent's resident pages into the child's count. A benchmark that holds hundreds of
// megabytes would print its own peak as the program's. Started from this small process, the
// program's peak is its own.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage : mesure_processus <fichier résultat> <programme> [arguments...]\n");
        return 2;
    }
    pid_t pid = 0;
    if (const int code = posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ); code != 0) {
        std::fprintf(stderr, "mesure_processus : impossible de lancer %s (code %d)\n", argv[2], code);
        return 2;
    }
    int statut = 0;
    rusage usage{};
    if (wait4(pid, &statut, 0, &usage) != pid) {
        std::perror("mesure_processus : attente du programme");
        return 2;
    }
    const double processeur = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::FILE* resultat = std::fopen(argv[1], "w");
    if (!resultat || std::fprintf(resultat, "%ld %.6f\n", usage.ru_maxrss, processeur) < 0 || std::fclose(resultat) != 0) {
        std::perror("mesure_processus : écriture du résultat");
        return 2;
    }
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : 255;
}
