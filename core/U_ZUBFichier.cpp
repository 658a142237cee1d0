#include "U_ZUBFichier.h"

#include "CheminWindows.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"
#include "FichierOrdinaire.h"
#include "RechercheRepertoire.h"
#include "TStringList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace {

constexpr qint64 TailleBlocLecture = 1 << 16;

bool estSeparateur(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

QString sansSeparateurFinal(const QString& dossier)
{
    QString s = dossier;
    while (s.size() > 1 && estSeparateur(s.back()))
        s.chop(1);
    return s;
}

// The entries a stored pattern names: its folder through the path layer,
// its last component as wildcards.
QList<RechercheRepertoire::Entree> entreesDuMotif(const QString& chemin, int attributs)
{
    QString dossier;
    QString motif;
    RechercheRepertoire::Separer(chemin, dossier, motif);
    QString local = QStringLiteral(".");
    if (!dossier.isEmpty()) {
        local = CheminWindows::VersLocal(dossier);
        if (local.isEmpty())
            return {};
    }
    return RechercheRepertoire::Chercher(local, motif, attributs);
}

bool supprimerEntree(const RechercheRepertoire::Entree& entree)
{
    if (entree.EstDossier)
        return false; // files only, as a file deletion is
    return unlink(QFile::encodeName(entree.Chemin).constData()) == 0;
}

QString fichierLocal(const QString& fichier)
{
    return CheminWindows::VersLocal(fichier);
}

// Strict UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF),
// fed one byte at a time so that a file is read in blocks.
class ValidateurUtf8 {
public:
    bool Ajouter(unsigned char octet)
    {
        if (FReste > 0) {
            if (octet < FMin || octet > FMax)
                return false;
            FMin = 0x80;
            FMax = 0xBF;
            --FReste;
            return true;
        }
        if (octet < 0x80)
            return true;
        FHorsAscii = true;
        FMin = 0x80;
        FMax = 0xBF;
        if (octet >= 0xC2 && octet <= 0xDF)
            FReste = 1;
        else if (octet >= 0xE0 && octet <= 0xEF) {
            FReste = 2;
            if (octet == 0xE0)
                FMin = 0xA0;
            else if (octet == 0xED)
                FMax = 0x9F;
        } else if (octet >= 0xF0 && octet <= 0xF4) {
            FReste = 3;
            if (octet == 0xF0)
                FMin = 0x90;
            else if (octet == 0xF4)
                FMax = 0x8F;
        } else
            return false;
        return true;
    }
    bool EstComplet() const { return FReste == 0; }
    bool HorsAscii() const { return FHorsAscii; }

private:
    int FReste = 0;
    unsigned char FMin = 0x80;
    unsigned char FMax = 0xBF;
    bool FHorsAscii = false;
};

} // namespace

const QString& ZUBFichier::CaracteresInterdits()
{
    static const QString caracteres = QStringLiteral(":<>|\"/\\?*");
    return caracteres;
}

bool ZUBFichier::Existe(const QString& Fichier)
{
    if (Fichier.contains(QLatin1Char('*')))
        return !entreesDuMotif(Fichier, faAnyFile).isEmpty();
    const QString local = fichierLocal(Fichier);
    return !local.isEmpty() && QFileInfo(local).isFile();
}

bool ZUBFichier::EstFichierUTF8(const QString& Fichier)
{
    const QString local = fichierLocal(Fichier);
    QFile fichier;
    QString cause;
    if (!OuvrirFichierOrdinaire(fichier, local, QIODevice::ReadOnly, cause))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(Fichier, cause));
    return EstFichierUTF8(fichier, Fichier);
}

bool ZUBFichier::EstFichierUTF8(QFileDevice& Fichier, const QString& Nom)
{
    errno = 0;
    if (!Fichier.seek(0))
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                              .arg(Nom, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
    ValidateurUtf8 validateur;
    bool valide = true;
    QByteArray bloc(TailleBlocLecture, Qt::Uninitialized);
    while (valide) {
        errno = 0;
        const qint64 lus = Fichier.read(bloc.data(), bloc.size());
        // A read that fails says nothing of the encoding: guessed, every accented label would be
        // imported mangled.
        if (lus < 0)
            throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                                  .arg(Nom, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
        if (lus == 0)
            break;
        // Runs of eight ASCII bytes between characters are passed at once: the large entries files
        // the import splits are mostly ASCII.
        const char* octets = bloc.constData();
        for (qint64 i = 0; i < lus;) {
            if (validateur.EstComplet() && lus - i >= 8) {
                std::uint64_t mot;
                std::memcpy(&mot, octets + i, sizeof mot);
                if ((mot & 0x8080808080808080u) == 0) {
                    i += 8;
                    continue;
                }
            }
            if (!validateur.Ajouter(static_cast<unsigned char>(octets[i++]))) {
                valide = false;
                break;
            }
        }
    }
    errno = 0;
    if (!Fichier.seek(0))
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                              .arg(Nom, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
    return valide && validateur.EstComplet() && validateur.HorsAscii();
}

QString ZUBFichier::ExtraireNomSansExtension(const QString& Fichier)
{
    for (qsizetype i = Fichier.size() - 1; i >= 0; --i) {
        const QChar c = Fichier[i];
        if (c == QLatin1Char('.'))
            return Fichier.left(i);
        if (estSeparateur(c) || c == QLatin1Char(':'))
            break;
    }
    return Fichier;
}

QString ZUBFichier::LireFichier(const QString& S)
{
    const QString local = fichierLocal(S);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return QString();
    TStringList lignes;
    lignes.LoadFromFile(local, TEncodageTexte::Ansi);
    return lignes.ToStringList().join(QStringLiteral("\r\n"));
}

namespace {

// Lines end with LF, CR LF or a lone CR; a last line without end counts. The state runs across
// the blocks of one file.
struct TCompteLignes {
    int Lignes = 0;
    bool CrEnAttente = false;
    char Dernier = '\n';

    void Ajouter(const QByteArray& Bloc)
    {
        for (const char octet : Bloc) {
            if (octet == '\n') {
                if (!CrEnAttente)
                    ++Lignes;
                CrEnAttente = false;
            } else {
                CrEnAttente = octet == '\r';
                if (CrEnAttente)
                    ++Lignes;
            }
            Dernier = octet;
        }
    }
    int Total() const { return Dernier != '\n' && Dernier != '\r' ? Lignes + 1 : Lignes; }
};

} // namespace

int ZUBFichier::CompterNombreLignes(const QString& CheminFichier)
{
    QFile fichier(fichierLocal(CheminFichier));
    if (fichier.fileName().isEmpty() || !QFileInfo(fichier.fileName()).isFile()
        || !fichier.open(QIODevice::ReadOnly))
        return 0;
    TCompteLignes compte;
    while (!fichier.atEnd()) {
        const QByteArray bloc = fichier.read(TailleBlocLecture);
        if (bloc.isEmpty())
            break;
        compte.Ajouter(bloc);
    }
    return compte.Total();
}

int ZUBFichier::CompterNombreLignes(const QByteArray& Octets)
{
    TCompteLignes compte;
    compte.Ajouter(Octets);
    return compte.Total();
}

void ZUBFichier::Chercher(const QString& Repertoire, const QString& Fichiers, int Attributs, TStringList& Liste)
{
    const QString dossier = sansSeparateurFinal(Repertoire);
    const QString local = dossier.isEmpty() ? QStringLiteral(".") : CheminWindows::VersLocal(dossier);
    if (local.isEmpty())
        return;
    for (const RechercheRepertoire::Entree& entree : RechercheRepertoire::Chercher(local, Fichiers, Attributs))
        Liste.Add(CheminWindows::Joindre(dossier, entree.Nom));
}

void ZUBFichier::Chercher(const QString& Repertoire, const QString& Fichiers, TStringList& Liste)
{
    Chercher(Repertoire, Fichiers, faReadOnly | faHidden | faSysFile | faArchive, Liste);
}

void ZUBFichier::Chercher(const QString& Repertoire, const QString& Fichiers, TStringList& Liste,
                          const QStringList& ExtNonAutorisees)
{
    Chercher(Repertoire, Fichiers, Liste);
    for (int i = Liste.Count() - 1; i >= 0; --i) {
        const QString nom = Liste[i];
        const QString extension = nom.mid(ExtraireNomSansExtension(nom).size());
        for (const QString& interdite : ExtNonAutorisees)
            if (!extension.isEmpty() && extension.compare(interdite, Qt::CaseInsensitive) == 0) {
                Liste.Delete(i);
                break;
            }
    }
}

bool ZUBFichier::SupprimerSelonExtension(const QString& Repertoire, const QString& Extension)
{
    return SupprimerSelonExtension(Repertoire, faAnyFile, Extension);
}

bool ZUBFichier::SupprimerSelonExtension(const QString& Repertoire, const QStringList& Extensions)
{
    return SupprimerSelonExtension(Repertoire, faAnyFile, Extensions);
}

bool ZUBFichier::SupprimerSelonExtension(const QString& Repertoire, int Attributs, const QString& Extension)
{
    if (Extension.isEmpty())
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue"));
    const QString extension = Extension.startsWith(QLatin1Char('.')) ? Extension.mid(1) : Extension;
    const QString local = CheminWindows::VersLocal(sansSeparateurFinal(Repertoire));
    if (local.isEmpty())
        return true;
    bool reussi = true;
    for (const RechercheRepertoire::Entree& entree :
         RechercheRepertoire::Chercher(local, QStringLiteral("*.") + extension, Attributs))
        if (!supprimerEntree(entree))
            reussi = false;
    return reussi;
}

bool ZUBFichier::SupprimerSelonExtension(const QString& Repertoire, int Attributs, const QStringList& Extensions)
{
    bool reussi = true;
    for (const QString& extension : Extensions)
        if (!SupprimerSelonExtension(Repertoire, Attributs, extension))
            reussi = false;
    return reussi;
}

void ZUBFichier::SupprimerFichiers(const QString& Repertoire, const QString& Fichier, bool SuppRepEnCoursSiVide)
{
    for (const QChar c : Repertoire + Fichier)
        if (c.unicode() < 32 || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|')
            || c == QLatin1Char('"'))
            throw EArgumentException(QStringLiteral("Caractères non valides dans le chemin"));
    const QString motif = CheminWindows::EstAbsolu(Fichier) ? Fichier : CheminWindows::Joindre(Repertoire, Fichier);
    for (const RechercheRepertoire::Entree& entree : entreesDuMotif(motif, faAnyFile))
        supprimerEntree(entree);
    if (SuppRepEnCoursSiVide) {
        const QString local = CheminWindows::VersLocal(Repertoire);
        if (!local.isEmpty())
            rmdir(QFile::encodeName(local).constData());
    }
}

QString ZUBFichier::RemplacerCaracteresInterdit(const QString& Fichier, const QString& CaractereRemplacement)
{
    QString resultat;
    for (const QChar c : Fichier) {
        if (CaracteresInterdits().contains(c))
            resultat += CaractereRemplacement;
        else
            resultat += c;
    }
    return resultat;
}

QString ZUBFichier::SupprimerCaracteresInterdit(const QString& FileName)
{
    QString resultat = RemplacerCaracteresInterdit(FileName, QString());
    resultat.remove(QStringLiteral("\r\n"));
    return resultat;
}
