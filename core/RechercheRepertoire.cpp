#include "RechercheRepertoire.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

int attributsDe(const QString& nom, const QFileInfo& info)
{
    int attributs = 0;
    if (info.isDir())
        attributs |= faDirectory;
    else
        attributs |= faArchive;
    if (nom.startsWith(QLatin1Char('.')) && nom != QLatin1String(".") && nom != QLatin1String(".."))
        attributs |= faHidden;
    if (!info.isWritable())
        attributs |= faReadOnly;
    return attributs;
}

bool passeFiltre(int attributsEntree, int filtre)
{
    const int exclus = ~filtre & (faHidden | faSysFile | faVolumeID | faDirectory);
    return (attributsEntree & exclus) == 0;
}

QRegularExpression expressionDe(const QString& motif)
{
    QString expression;
    for (const QChar c : motif) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

bool RechercheRepertoire::Correspond(const QString& nom, const QString& motif)
{
    if (motif == QLatin1String("*.*") || motif == QLatin1String("*"))
        return true;
    if (motif.size() > 1 && motif.endsWith(QLatin1Char('.'))) {
        // "*." and "x." name the entries that have no extension.
        if (nom.contains(QLatin1Char('.')) && nom != QLatin1String(".") && nom != QLatin1String(".."))
            return false;
        return expressionDe(motif.chopped(1)).match(nom).hasMatch();
    }
    return expressionDe(motif).match(nom).hasMatch();
}

void RechercheRepertoire::Separer(const QString& chemin, QString& dossier, QString& motif)
{
    const qsizetype position = std::max(chemin.lastIndexOf(QLatin1Char('\\')), chemin.lastIndexOf(QLatin1Char('/')));
    if (position < 0) {
        dossier.clear();
        motif = chemin;
        return;
    }
    // The root keeps its separator: "\x" is in "\", "/x" in "/".
    dossier = chemin.left(position == 0 ? 1 : position);
    motif = chemin.mid(position + 1);
}

QList<RechercheRepertoire::Entree> RechercheRepertoire::Chercher(const QString& dossierLocal, const QString& motif,
                                                                 int attributs)
{
    QList<Entree> trouvees;
    const QString dossier = dossierLocal.isEmpty() ? QStringLiteral(".") : dossierLocal;
    const QDir dir(dossier);
    if (!dir.exists())
        return trouvees;
    QDir::Filters filtres = QDir::AllEntries | QDir::Hidden | QDir::System;
    if (QDir(dossier).isRoot())
        filtres |= QDir::NoDotAndDotDot;
    QStringList noms = dir.entryList(filtres, QDir::Unsorted);
    std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& nom : noms) {
        if (!Correspond(nom, motif))
            continue;
        const QString chemin = dir.filePath(nom);
        const QFileInfo info(chemin);
        if (!passeFiltre(attributsDe(nom, info), attributs))
            continue;
        trouvees.append({nom, chemin, info.isDir()});
    }
    return trouvees;
}
