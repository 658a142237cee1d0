#pragma once
// Runs a built program through mesure_processus (bench/mesure_processus.cpp) and waits for it: its
// wall time, its processor time (user and system, every thread) and its own peak resident
// memory, never the benchmark's. A benchmark that uses it names MELIX_MESURE_PROCESSUS in its
// melix_chemins() and depends on the mesure_processus target.

#include "CheminsConstruits.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

struct TMesureProcessus {
    double Secondes = 0;
    double Processeur = 0;
    long PicKo = 0;
    int Code = -1;
};

inline TMesureProcessus LancerMesure(const QString& Programme, const QStringList& Arguments)
{
    const QTemporaryDir dossier;
    if (!dossier.isValid()) throw std::runtime_error("mesure : pas de dossier temporaire");
    const QString fichierResultat = dossier.filePath(QStringLiteral("mesure.txt"));
    std::vector<QByteArray> textes{CheminConstruit("MELIX_MESURE_PROCESSUS").toUtf8(), fichierResultat.toUtf8(), Programme.toUtf8()};
    for (const QString& argument : Arguments) textes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& texte : textes) argv.push_back(texte.data());
    argv.push_back(nullptr);
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error(std::string("impossible de lancer ") + argv[0]);
    int statut = 0;
    if (waitpid(pid, &statut, 0) != pid) throw std::runtime_error("mesure : attente de " + Programme.toStdString() + " impossible");
    TMesureProcessus mesure;
    mesure.Secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    mesure.Code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    QFile resultat(fichierResultat);
    const QList<QByteArray> champs = resultat.open(QIODevice::ReadOnly) ? resultat.readAll().trimmed().split(' ') : QList<QByteArray>{};
    bool pic = false, processeur = false;
    if (champs.size() == 2) {
        mesure.PicKo = champs[0].toLong(&pic);
        mesure.Processeur = champs[1].toDouble(&processeur);
    }
    if (!pic || !processeur) throw std::runtime_error("mesure : " + Programme.toStdString() + " n'a pas été mesuré (code " + std::to_string(mesure.Code) + ")");
    return mesure;
}
