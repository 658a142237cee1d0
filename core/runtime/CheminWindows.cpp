#include "CheminWindows.h"

#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QChar AntiSlash = QLatin1Char('\\');
const QChar Barre = QLatin1Char('/');

QString avecAntiSlash(const QString& chemin)
{
    QString s = chemin;
    s.replace(Barre, AntiSlash);
    return s;
}

bool estLecteur(const QString& s)
{
    return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].isLetter() && s[0].unicode() < 128;
}

bool estReseau(const QString& s)
{
    return s.startsWith(QLatin1String("\\\\"));
}

// Whether `chemin` begins with `prefixe` ending on a component boundary.
bool commencePar(const QString& chemin, const QString& prefixe, QChar separateur)
{
    if (!chemin.startsWith(prefixe, Qt::CaseInsensitive))
        return false;
    // "C:fichier" lies on drive C: as "C:\fichier" does.
    return chemin.size() == prefixe.size() || chemin[prefixe.size()] == separateur
           || prefixe.endsWith(separateur) || (estLecteur(prefixe) && prefixe.size() == 2);
}

// The components of a text split at "\" as Windows reads them: empty ones and "." dropped, ".."
// removing the one before it and going no higher than the first.
QStringList rangerComposants(QStringView texte)
{
    QStringList composants;
    for (const QStringView composant : texte.split(AntiSlash, Qt::SkipEmptyParts)) {
        if (composant == QLatin1String("..")) {
            if (!composants.isEmpty())
                composants.removeLast();
        } else if (composant != QLatin1String(".")) {
            composants.append(composant.toString());
        }
    }
    return composants;
}

// The components after a prefix, joined with "/". A ".." left there (the share part of a
// server-only prefix, "\\srv\..\x") goes no higher than the prefix's folder.
QString reste(const QString& chemin, qsizetype debut)
{
    return rangerComposants(QStringView(chemin).mid(debut)).join(Barre);
}

// The length of the root of a drive path ("C:") or a network path
// ("\\serveur\partage").
qsizetype longueurRacine(const QString& w)
{
    if (estLecteur(w))
        return 2;
    const qsizetype serveur = w.indexOf(AntiSlash, 2);
    if (serveur < 0)
        return w.size();
    const qsizetype partage = w.indexOf(AntiSlash, serveur + 1);
    return partage < 0 ? w.size() : partage;
}

// The drive or network path as Windows reads it: empty components and "."
// dropped, ".." removing the component before it and staying at the root
// when there is none, so that a stored path never leads outside the folder
// its drive or share maps to.
QString normaliser(const QString& w)
{
    const qsizetype racine = longueurRacine(w);
    const QStringList composants = rangerComposants(QStringView(w).mid(racine));
    const bool relatifAuLecteur = racine == 2 && (w.size() == 2 || w[2] != AntiSlash);
    const QString suite = composants.join(AntiSlash);
    if (suite.isEmpty())
        return w.left(racine);
    return w.left(racine) + (relatifAuLecteur ? QString() : QString(AntiSlash)) + suite;
}

// A relative path starts from an empty folder and stays relative.
QString combiner(const QString& dossier, const QString& suite)
{
    if (suite.isEmpty())
        return dossier;
    if (dossier.isEmpty())
        return suite;
    return dossier.endsWith(Barre) ? dossier + suite : dossier + Barre + suite;
}

// The entry of `dossier` named `nom` in another letter case, if any.
QString nomDansDossier(const QString& dossier, const QString& nom)
{
    const QDir dir(dossier.isEmpty() ? QStringLiteral(".") : dossier);
    const QStringList entrees =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entree : entrees)
        if (entree.compare(nom, Qt::CaseInsensitive) == 0)
            return entree;
    return QString();
}

bool existe(const QString& chemin)
{
    // A dangling link is still a name in its folder.
    return QFileInfo::exists(chemin) || QFileInfo(chemin).isSymLink();
}

QString resoudreCasse(const QString& local)
{
    if (existe(local))
        return local;
    const bool absolu = local.startsWith(Barre);
    const QStringList composants = local.split(Barre, Qt::SkipEmptyParts);
    QString resolu = absolu ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < composants.size(); ++i) {
        const QString& composant = composants[i];
        QString candidat = combiner(resolu, composant);
        if (composant != QLatin1String(".") && composant != QLatin1String("..") && !existe(candidat)) {
            const QString trouve = nomDansDossier(resolu, composant);
            if (trouve.isEmpty()) {
                // The rest does not exist in any case: kept as written, so
                // that a file can be created under that name.
                return combiner(resolu, composants.mid(i).join(Barre));
            }
            candidat = combiner(resolu, trouve);
        }
        resolu = candidat;
    }
    return resolu;
}

} // namespace

QList<CheminWindows::Correspondance> CheminWindows::Table()
{
    QList<Correspondance> table;
    const QString texte = QString::fromLocal8Bit(qgetenv("MELIX_LECTEURS"));
    for (const QString& entree : texte.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype egal = entree.indexOf(QLatin1Char('='));
        if (egal <= 0)
            continue;
        QString prefixe = avecAntiSlash(Trim(entree.left(egal)));
        while (prefixe.size() > 2 && prefixe.endsWith(AntiSlash))
            prefixe.chop(1);
        const QString dossier = QDir::cleanPath(Trim(entree.mid(egal + 1)));
        if ((!estLecteur(prefixe) && !estReseau(prefixe)) || dossier.isEmpty() || dossier == QLatin1String("."))
            continue;
        table.append({prefixe, dossier});
    }
    return table;
}

QString CheminWindows::VersLocalSansResolution(const QString& chemin)
{
    const QString w = avecAntiSlash(Trim(chemin));
    if (w.isEmpty())
        return QString();
    if (!estLecteur(w) && !estReseau(w)) {
        QString local = w;
        local.replace(AntiSlash, Barre);
        while (local.size() > 1 && local.endsWith(Barre))
            local.chop(1);
        return local;
    }
    const QString n = normaliser(w);
    const Correspondance* retenue = nullptr;
    const QList<Correspondance> table = Table();
    for (const Correspondance& c : table)
        if (commencePar(n, c.Prefixe, AntiSlash) && (!retenue || c.Prefixe.size() > retenue->Prefixe.size()))
            retenue = &c;
    if (!retenue)
        return QString();
    return combiner(retenue->Dossier, reste(n, retenue->Prefixe.size()));
}

QString CheminWindows::VersLocal(const QString& chemin)
{
    const QString local = VersLocalSansResolution(chemin);
    return local.isEmpty() ? local : resoudreCasse(local);
}

QString CheminWindows::VersUNC(const QString& chemin)
{
    const QString w = avecAntiSlash(Trim(chemin));
    if (estReseau(w))
        return w;
    const QString local = VersLocalSansResolution(chemin);
    if (local.isEmpty())
        return QString();
    const Correspondance* retenue = nullptr;
    const QList<Correspondance> table = Table();
    for (const Correspondance& c : table)
        if (estReseau(c.Prefixe) && commencePar(local, c.Dossier, Barre)
            && (!retenue || c.Dossier.size() > retenue->Dossier.size()))
            retenue = &c;
    if (!retenue)
        return QString();
    QString suite = local.mid(retenue->Dossier.size());
    suite.replace(Barre, AntiSlash);
    if (!suite.isEmpty() && !suite.startsWith(AntiSlash))
        suite.prepend(AntiSlash);
    return retenue->Prefixe + suite;
}

bool CheminWindows::EstAbsolu(const QString& chemin)
{
    const QString w = avecAntiSlash(Trim(chemin));
    return estLecteur(w) || w.startsWith(AntiSlash);
}

QString CheminWindows::Joindre(const QString& dossier, const QString& nom)
{
    if (dossier.isEmpty())
        return nom;
    if (dossier.endsWith(AntiSlash) || dossier.endsWith(Barre))
        return dossier + nom;
    // A local folder keeps its own separator, a stored one gets "\".
    const bool local = dossier.startsWith(Barre) && !dossier.contains(AntiSlash);
    return dossier + (local ? Barre : AntiSlash) + nom;
}

bool CheminWindows::RenommerSansEcraser(const QString& source, const QString& cible)
{
    const QString localSource = VersLocal(source);
    const QString localCible = VersLocal(cible);
    if (localSource.isEmpty() || localCible.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    const QByteArray de = QFile::encodeName(localSource);
    const QByteArray vers = QFile::encodeName(localCible);
    if (renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link cannot replace a name
    // either, and the old name goes once the new one holds the file.
    if (link(de.constData(), vers.constData()) != 0)
        return false;
    unlink(de.constData());
    return true;
}
