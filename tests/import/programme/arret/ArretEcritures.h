#pragma once
// What a test needs to run a program with the preloaded library of ArretEcritures.c: the
// variables that load it, and the writes its trace lists.

#include "CheminsConstruits.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

// The variables of a program run with the library of the stop tests preloaded (the variables it
// reads are listed in ArretEcritures.c).
inline QProcessEnvironment AvecArretEcritures(const QList<QPair<QString, QString>>& Variables)
{
    QProcessEnvironment environnement;
    environnement.insert(QStringLiteral("LD_PRELOAD"), CheminConstruit("MELIX_ARRET_ECRITURES"));
    for (const auto& [nom, valeur] : Variables) environnement.insert(nom, valeur);
    return environnement;
}

// The base of each write a MELIX_TRACE_ECRITURES file lists, in the order of their numbers.
inline QStringList EcrituresTracees(const QString& Trace)
{
    QStringList bases;
    QFile fichier(Trace);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Trace.toStdString();
    for (const QByteArray& ligne : fichier.readAll().split('\n'))
        if (ligne.startsWith("E ")) bases << QString::fromUtf8(ligne).section(u' ', 2);
    return bases;
}
