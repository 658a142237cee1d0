/*
 * Keeps a folder of loose files in step with a server through a web service engine. Opening
 * fingerprints the local files, asks the engine which ones differ, then removes or fetches files.
 * Closing fingerprints them again and sends the differences. The link between the two is FSLHash,
 * lines of path=MD5 filled at opening and read at closing, along with FRepertoire, so an opening
 * has to come before its closing. Both run as the callback of a wait window, which shows their
 * progress.
 */
#include "U_SynchroDocuments.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "MD5Api.h"
#include "TAttente.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurWebService.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Without a separator both searches give -1, so the copy starts at 0 and returns the whole text.
// For "C:\D\a.txt" the last separator is at 4 and the result is "a.txt".
QString NomSeul(const QString& Chemin)
{
    const qsizetype position = std::max(Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/'));
    return Chemin.mid(position + 1);
}

QByteArray LireContenuFichier(const QString& Fichier)
{
    QFile f(Fichier);
    if (!f.open(QIODevice::ReadOnly))
        throw EGestion(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(Fichier, f.errorString()));
    return f.readAll();
}

void EcrireFichier(const QString& Fichier, const QByteArray& Contenu)
{
    QFile f(Fichier);
    // The write is tried only when the opening succeeded, and a short write counts as a failure.
    // Truncate has already emptied the old file by then, so an error here doesn't bring its
    // contents back.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Contenu) != Contenu.size())
        throw EGestion(QStringLiteral("Ecriture du fichier \"%1\" impossible : %2").arg(Fichier, f.errorString()));
}

} // namespace

TSynchroDocuments::TSynchroDocuments(const QStringList& Extensions, TZUBMoteurWebService* MoteurWebService)
    : FExtensions(Extensions), FMoteurWS(MoteurWebService)
{
}

bool TSynchroDocuments::NomFichierValide(const QString& Nom)
{
    // The test for ".." looks anywhere in the name, so "a..b.txt" is refused as well. The colon
    // shuts out drive forms such as "C:a.txt", which hold no separator.
    return !Nom.trimmed().isEmpty() && !Nom.contains(u'/') && !Nom.contains(u'\\') && !Nom.contains(QLatin1String(".."))
           && !Nom.contains(u':') && !CheminWindows::EstAbsolu(Nom);
}

QString TSynchroDocuments::Local(const QString& Chemin) const { return CheminWindows::VersLocal(Chemin); }

QStringList TSynchroDocuments::FichiersLocaux() const
{
    QStringList motifs;
    // An extension "txt" becomes the pattern "*.txt"; with no extension at all, "*" takes every
    // file. Hidden files are listed too, so they are compared and sent like the others.
    for (const QString& extension : FExtensions) motifs << QStringLiteral("*.") + extension;
    if (motifs.isEmpty()) motifs << QStringLiteral("*");
    QStringList noms = QDir(Local(FRepertoire)).entryList(motifs, QDir::Files | QDir::Hidden, QDir::Name);
    noms.removeDuplicates();
    QStringList chemins;
    for (const QString& nom : noms) chemins << FRepertoire + nom;
    return chemins;
}

void TSynchroDocuments::OuvertureDossier(const QString& Rep)
{
    // The engine is checked before FRepertoire changes, so a refused opening leaves the folder of
    // the previous one in place.
    if (!FMoteurWS)
        throw EGestion(QStringLiteral("Ouverture dossier: aucun moteur web service n'a été défini pour la synchronisation "
                                      "des fichiers."));
    // Paths are built by plain concatenation, FRepertoire + name, and serve as keys in FSLHash,
    // hence the trailing separator: "C:\D" becomes "C:\D\".
    FRepertoire = Rep.endsWith(u'\\') || Rep.endsWith(u'/') ? Rep : Rep + u'\\';
    TAttente attente(QStringLiteral("AttenteSynchroDocuments"));
    attente.SetTexte(QStringLiteral("Synchronisation ouverture dossier..."));
    attente.SurTraitement = [this](TAttente* Sender) { SynchroniserOuverture(*Sender); };
    attente.Executer();
}

void TSynchroDocuments::FermetureDossier()
{
    if (!FMoteurWS)
        throw EGestion(QStringLiteral("Fermeture dossier: aucun moteur web service n'a été défini pour la synchronisation "
                                      "des fichiers."));
    TAttente attente(QStringLiteral("AttenteSynchroDocuments"));
    attente.SetTexte(QStringLiteral("Synchronisation fermeture dossier..."));
    attente.SurTraitement = [this](TAttente* Sender) { SynchroniserFermeture(*Sender); };
    attente.Executer();
}

void TSynchroDocuments::SynchroniserOuverture(TAttente& Attente)
{
    FSLHash.Clear();
    FNomsRefuses.clear();
    FNonRecus.clear();
    TStringList tailles;
    // Both lists are keyed by the full path with its original separators; Local() is applied only
    // to reach the disk. Closing looks the paths up in the same form.
    for (const QString& chemin : FichiersLocaux()) {
        tailles.Add(chemin + u'=' + QString::number(QFileInfo(Local(chemin)).size()));
        FSLHash.Add(chemin + u'=' + MD5FichierHexa(Local(chemin)));
    }
    QString nonTrouves;
    const QString aRecuperer = FMoteurWS->ObtenirFichiersModifies(FRepertoire, FSLHash, tailles, FExtensions, nonTrouves);
    for (const QString& nom : nonTrouves.split(u';', Qt::SkipEmptyParts)) {
        const int ligne = FSLHash.IndexOfName(FRepertoire + nom);
        // A name that isn't among the files just listed is passed over, so only a listed file can
        // be removed. Its line leaves FSLHash too, otherwise closing would announce it as deleted
        // here.
        if (ligne < 0) continue;
        FSLHash.Delete(ligne);
        QFile::remove(Local(FRepertoire + nom));
    }
    const QStringList noms = aRecuperer.split(u';', Qt::SkipEmptyParts);
    Attente.SetValeurMax(static_cast<int>(aRecuperer.count(u';')));
    for (const QString& nom : noms) {
        Attente.SetTexte(QStringLiteral("Synchronisation du fichier ") + nom);
        if (!NomFichierValide(nom)) {
            FNomsRefuses << nom;
        } else {
            const QString chemin = FRepertoire + nom;
            // A download that failed leaves the local file and its reference as they were: written
            // empty, the file would be sent over the server's copy at closing.
            if (const std::optional<QString> contenu = FMoteurWS->RecevoirFichier(nom)) {
                EcrireFichier(Local(chemin), CodePage::EncoderAnsi(*contenu));
                // The digest is taken from the file as written, after encoding, so that closing
                // compares like with like and doesn't send back an untouched download.
                FSLHash.SetValues(chemin, MD5FichierHexa(Local(chemin)));
            } else {
                FNonRecus << nom;
            }
        }
        Attente.SetPosition(Attente.Position() + 1);
    }
    if (!FNomsRefuses.isEmpty()) {
        // A name that would leave the dossier folder is the server's fault: nothing is written.
        const QString message = QStringLiteral("Noms de fichiers refusés (hors du dossier) :\r\n") + FNomsRefuses.join(QStringLiteral("\r\n"));
        ZUBLog::Signaler(message);
        ZubMessageDlg::Afficher(message, mtWarning, {mbOK});
    }
    if (!FNonRecus.isEmpty())
        ZUBLog::Signaler(QStringLiteral("Fichiers non récupérés du serveur, la copie locale est gardée :\r\n")
                         + FNonRecus.join(QStringLiteral("\r\n")));
}

void TSynchroDocuments::SynchroniserFermeture(TAttente& Attente)
{
    QStringList courants = FichiersLocaux();
    QString suppressions;
    // A known file that is gone is announced as deleted, and one with the same digest leaves the
    // list. What remains in courants is either changed or new since the opening, and is sent.
    for (int i = 0; i < FSLHash.Count(); ++i) {
        const QString chemin = FSLHash.Names(i);
        if (!courants.contains(chemin)) suppressions += NomSeul(chemin) + u';';
        else if (MD5FichierHexa(Local(chemin)) == FSLHash.ValueFromIndex(i)) courants.removeAll(chemin);
    }
    if (suppressions.isEmpty() && courants.isEmpty()) return;
    // With deletions alone there is no file to carry them, so a single call goes out with an empty
    // name and no contents.
    if (courants.isEmpty()) {
        FMoteurWS->EnvoyerFichiers(FRepertoire, suppressions, QString(), QByteArray());
        return;
    }
    Attente.SetValeurMax(static_cast<int>(courants.size()));
    for (const QString& chemin : courants) {
        Attente.SetTexte(QStringLiteral("Synchronisation du fichier ") + NomSeul(chemin));
        FMoteurWS->EnvoyerFichiers(FRepertoire, suppressions, NomSeul(chemin), LireContenuFichier(Local(chemin)));
        // The deletions travel with the first file only. If c.txt is deleted while a.txt and b.txt
        // changed, the first call carries "c.txt;" with a.txt and the second an empty list with
        // b.txt.
        suppressions.clear();
        Attente.SetPosition(Attente.Position() + 1);
    }
}
