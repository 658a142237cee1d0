#pragma once
// One picture of a window shown, written as "<Nom>.png" in Dossier; its path is printed.

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

#include <cstdio>

inline void EnregistrerCapture(QWidget& Fenetre, const QString& Dossier, const QString& Nom)
{
    QApplication::processEvents();
    const QString chemin = QDir(Dossier).filePath(Nom + QStringLiteral(".png"));
    if (!Fenetre.grab().save(chemin)) std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
    std::printf("%s\n", qPrintable(chemin));
}
