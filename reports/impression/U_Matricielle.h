#pragma once
// The plain-text export of a report: each page's texts in reading order, a report line becoming
// one text line of quoted fields each followed by ";" (texts within 6 units of height share a
// line), each page ending with a line break. Non-breaking spaces, "ÿ" and ";" inside a text
// become blanks, so the only semicolons of the file end fields.

#include <QFile>
#include <QList>
#include <QPicture>
#include <QString>
#include <QTextStream>

#include <memory>

struct TTexteExport {
    QString Texte;
    double X = 0;
    double Y = 0;
};

class TTexteExportFilter {
public:
    explicit TTexteExportFilter(const QString& FileName) : FFileName(FileName) {}

    // Creates (rewrites) the file; raises EInOutError naming it when it cannot.
    void Start();
    void NewPage();
    void TextOut(double X, double Y, const QString& Text);
    void EndPage();
    void Finish();
    int NbPages() const { return FNbPages; }

private:
    QString FFileName;
    QFile FFichier;
    std::unique_ptr<QTextStream> FFlux;
    int FNbPages = 0;
    QList<TTexteExport> FListeTextes;
};

// Every page's texts (as drawn) through the filter into Fichier.
void ExporterTextePages(const QList<QPicture>& Pages, const QString& Fichier);
