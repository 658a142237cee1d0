/*
 * Each helper runs one external program to its end and returns what it printed, so that a test can
 * search the text. SortieCommande does the running; the other three only build argument lists for
 * it. A program that cannot be started gives an empty string, not an error.
 */
#pragma once
// What the tests read of a PDF file, through the command-line tools of poppler and qpdf.

#include <QProcess>
#include <QString>
#include <QStringList>

inline QString SortieCommande(const QString& Programme, const QStringList& Arguments)
{
    QProcess p;
    p.start(Programme, Arguments);
    // No time limit: the default of 30 s could return a slow program's output cut short.
    p.waitForFinished(-1);
    // Error text follows the output, so a refusal by the tool can be searched for as well.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

inline QString InfosPDF(const QString& Fichier, const QString& MotDePasse = QString())
{
    QStringList a;
    if (!MotDePasse.isEmpty()) a << QStringLiteral("-opw") << MotDePasse;
    return SortieCommande(QStringLiteral("pdfinfo"), a << QStringLiteral("-f") << QStringLiteral("1")
                                                        << QStringLiteral("-l") << QStringLiteral("9") << Fichier);
}

inline QString TextePDF(const QString& Fichier)
{
    return SortieCommande(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Fichier, QStringLiteral("-")});
}

inline QString ChiffrementPDF(const QString& Fichier, const QString& MotDePasse = QString())
{
    QStringList a{QStringLiteral("--show-encryption")};
    if (!MotDePasse.isEmpty()) a << QStringLiteral("--password=") + MotDePasse;
    return SortieCommande(QStringLiteral("qpdf"), a << Fichier);
}
