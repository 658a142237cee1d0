#pragma once
// What the notes' benchmarks share: the notes both read (plain paragraphs, the floor; bookmarks one
// per paragraph or all in one), the processor's seconds they are measured in, and the bounds
// missed, said once every note is measured so that one note past its bound never hides the next
// ones' figures.

#include "ExecuterBenchmarks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>

// The processor's seconds the process has taken: the machine's other work left out.
inline double SecondesProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

inline double MegaOctets(qsizetype Octets)
{
    return Octets / (1024.0 * 1024.0);
}

// Plain paragraphs of words (1 MB): the floor, the cheapest text there is.
inline QByteArray Paragraphes()
{
    QByteArray note = "{\\rtf1\\ansi ";
    while (note.size() < 1024 * 1024)
        note += "\\pard Un paragraphe ordinaire de la note, quelques mots sur une ligne.\\par\r\n";
    return note + '}';
}

// That many bookmarks, each around a word of its own paragraph (about 54 bytes each).
inline QByteArray SignetsParParagraphe(int Signets)
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int i = 0; i < Signets; ++i) {
        const QByteArray nom = "S" + QByteArray::number(i);
        note += "\\pard {\\*\\bkmkstart " + nom + "}mot{\\*\\bkmkend " + nom + "}\\par\r\n";
    }
    return note + '}';
}

// That many bookmarks in one paragraph, each around a word (about 44 bytes each).
inline QByteArray SignetsDUnParagraphe(int Signets)
{
    QByteArray note = "{\\rtf1\\ansi \\pard ";
    for (int i = 0; i < Signets; ++i) {
        const QByteArray nom = "S" + QByteArray::number(i);
        note += "{\\*\\bkmkstart " + nom + "}mot{\\*\\bkmkend " + nom + "} ";
    }
    return note + "\\par}";
}

// The bounds the notes missed, in French.
inline QStringList& BornesManquees()
{
    static QStringList manquees;
    return manquees;
}

// Runs the benchmarks, then says each bound missed: exit code 1 when one was, or when a run failed.
inline int ExecuterEtDireBornes(int& argc, char** argv)
{
    if (const int code = ExecuterBenchmarks(argc, argv); code != 0)
        return code;
    for (const QString& manquee : std::as_const(BornesManquees()))
        std::fprintf(stderr, "%s\n", manquee.toUtf8().constData());
    return BornesManquees().isEmpty() ? 0 : 1;
}
