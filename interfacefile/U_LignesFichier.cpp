#include "U_LignesFichier.h"

#include "CodePage.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the first reading takes at once; what a reading again takes at least (the lines after the
// one asked for, which a pass over the file wants next).
constexpr qsizetype TailleLecture = 1 << 20;
constexpr qsizetype TailleRelecture = 1 << 18;

} // namespace

TLignesFichier::~TLignesFichier()
{
    Vider();
}

TLignesFichier::TLignesFichier(TLignesFichier&& Autre) noexcept
{
    *this = std::move(Autre);
}

TLignesFichier& TLignesFichier::operator=(TLignesFichier&& Autre) noexcept
{
    if (this != &Autre) {
        Vider();
        std::swap(FDescripteur, Autre.FDescripteur);
        std::swap(FNom, Autre.FNom);
        std::swap(FTaille, Autre.FTaille);
        std::swap(FSecondes, Autre.FSecondes);
        std::swap(FNanosecondes, Autre.FNanosecondes);
        std::swap(FDebuts, Autre.FDebuts);
        std::swap(FLongueurs, Autre.FLongueurs);
        std::swap(FFins, Autre.FFins);
        std::swap(FFinsLongues, Autre.FFinsLongues);
        std::swap(FPremiers, Autre.FPremiers);
        std::swap(FDernierSomme, Autre.FDernierSomme);
        std::swap(FDebutDernierSomme, Autre.FDebutDernierSomme);
        std::swap(FBloc, Autre.FBloc);
        std::swap(FDebutBloc, Autre.FDebutBloc);
    }
    return *this;
}

void TLignesFichier::Lire(const QString& Fichier, const QString& Nom, TRetours Retours, const TLue& Lue)
{
    Vider();
    FNom = Nom;
    FDescripteur = ::open(QFile::encodeName(Fichier).constData(), O_RDONLY | O_CLOEXEC);
    if (FDescripteur < 0)
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(Nom, CauseErreurSysteme(errno, TAccesFichier::Lecture)));
    // Taken before the reading, so that a change made while it goes on is refused too.
    struct stat etat {};
    if (::fstat(FDescripteur, &etat) != 0)
        throw EInOutError(QStringLiteral("Impossible de lire le fichier \"%1\" : %2").arg(Nom, CauseErreurSysteme(errno, TAccesFichier::Lecture)));
    FTaille = etat.st_size;
    FSecondes = etat.st_mtim.tv_sec;
    FNanosecondes = etat.st_mtim.tv_nsec;
    // Read by blocks, never whole, each byte read into the block once and looked at once: a line
    // is noted where it lies in the block; only the beginning of a line the block cuts is moved to
    // the block's front, the next read going after it.
    QByteArray bloc(TailleLecture, Qt::Uninitialized);
    qsizetype tenus = 0;  // the bytes at the block's front: the beginning of a line not yet ended
    qint64 position = 0;  // where the block begins in the file
    for (;;) {
        if (tenus == bloc.size() && position + tenus < FTaille) bloc.resize(TailleBlocAgrandi(bloc.size(), FTaille - position));
        const qsizetype lus = LireBloc(bloc.data() + tenus, bloc.size() - tenus, position + tenus);
        if (lus == 0) break;
        const char* const octets = bloc.constData();
        const qsizetype fin = tenus + lus;
        qsizetype debut = 0;
        for (const char* lf = octets + tenus; (lf = static_cast<const char*>(std::memchr(lf, '\n', std::size_t(octets + fin - lf))));) {
            Noter(position + debut, QByteArrayView(octets + debut, lf - octets - debut), Retours, Lue);
            debut = ++lf - octets;
        }
        tenus = fin - debut;
        if (debut > 0 && tenus > 0) std::memmove(bloc.data(), octets + debut, std::size_t(tenus));
        position += debut;
    }
    if (tenus > 0) Noter(position, QByteArrayView(bloc.constData(), tenus), Retours, Lue);
}

qsizetype TLignesFichier::TailleBlocAgrandi(qsizetype Taille, qint64 Reste)
{
    // A line longer than the block: the block grows to hold what is left of the file, at most
    // twice, so that a long line is copied a few times, never once a block.
    return qsizetype(std::clamp<qint64>(Reste, qint64(Taille) + 1, qint64(Taille) * 2));
}

qsizetype TLignesFichier::LireBloc(char* Tampon, qsizetype Taille, qint64 Position) const
{
    // Never more than the size the file had when its reading began: at that size, one byte more
    // asked tells its end from a file that grew meanwhile (another program writing it), whose
    // lines past that size would be noted from a file no longer the one whose size is checked
    // when they are read again.
    char auBout = 0;
    const bool fin = Position >= FTaille;
    for (;;) {
        const ssize_t lus = fin ? ::read(FDescripteur, &auBout, 1) : ::read(FDescripteur, Tampon, std::size_t(std::min<qint64>(Taille, FTaille - Position)));
        if (lus < 0 && errno == EINTR) continue;
        if (lus < 0) throw EInOutError(QStringLiteral("Impossible de lire le fichier \"%1\" : %2").arg(FNom, CauseErreurSysteme(errno, TAccesFichier::Lecture)));
        if (fin && lus > 0)
            throw EInOutError(QStringLiteral("Impossible de lire le fichier \"%1\" : il a grandi pendant sa lecture (il comptait %2 octets quand "
                                             "elle a commencé) ; relancez l'import quand il ne change plus.")
                                  .arg(FNom, QString::number(FTaille)));
        // A read may give less than asked (a network share, a FUSE mount): the caller reads on. Its
        // end before the size the file had when its reading began is no end of the file.
        if (lus == 0 && !fin)
            throw EInOutError(QStringLiteral("Impossible de lire le fichier \"%1\" : sa lecture s'est arrêtée à l'octet %2 alors qu'il en "
                                             "compte %3 (le fichier a été raccourci pendant sa lecture, ou le disque ou le partage "
                                             "réseau qui le porte a cessé de le donner).")
                                  .arg(FNom, QString::number(Position), QString::number(FTaille)));
        return fin ? 0 : qsizetype(lus);
    }
}

void TLignesFichier::Noter(qint64 Debut, QByteArrayView Ligne, TRetours Retours, const TLue& Lue)
{
    qsizetype longueur = Ligne.size();
    if (Retours == TRetours::Un) {
        if (longueur > 0 && Ligne.at(longueur - 1) == '\r') --longueur;
    } else {
        while (longueur > 0 && Ligne.at(longueur - 1) == '\r') --longueur;
    }
    if (longueur > std::numeric_limits<std::int32_t>::max())
        throw EInOutError(QStringLiteral("Impossible de lire le fichier \"%1\" : sa ligne %2 dépasse 2 Go ; ce n'est pas un fichier "
                                         "d'interface.")
                              .arg(FNom, QString::number(Nombre() + 1)));
    // The end counted as if an LF followed even the last line: only the lines after a line use it.
    const qint64 fin = qint64(Ligne.size() - longueur) + 1;
    if (Nombre() % PasDebuts == 0) FDebuts.push_back(Debut);
    if (fin >= FinLongue) FFinsLongues.emplace(Nombre(), fin);
    FFins.push_back(fin >= FinLongue ? FinLongue : std::uint8_t(fin));
    FLongueurs.push_back(std::int32_t(longueur));
    FPremiers.push_back(longueur > 0 ? Ligne.at(0) : '\n');
    if (Lue) Lue(Ligne.first(longueur), Ligne.size() - longueur);
}

void TLignesFichier::Vider()
{
    if (FDescripteur >= 0) ::close(FDescripteur);
    FDescripteur = -1;
    FDebuts = {};
    FLongueurs = {};
    FFins = {};
    FFinsLongues = {};
    FPremiers = {};
    FDernierSomme = -1;
    FDebutDernierSomme = 0;
    FBloc = QByteArray();
    FDebutBloc = 0;
}

qint64 TLignesFichier::Debut(qsizetype I) const
{
    qsizetype ligne = I - I % PasDebuts;
    qint64 debut = FDebuts[std::size_t(I / PasDebuts)];
    // A pass in the file's order sums from the line before instead of from the last one noted.
    if (FDernierSomme >= ligne && FDernierSomme <= I) {
        ligne = FDernierSomme;
        debut = FDebutDernierSomme;
    }
    for (; ligne < I; ++ligne) {
        const std::uint8_t fin = FFins[std::size_t(ligne)];
        debut += FLongueurs[std::size_t(ligne)] + (fin == FinLongue ? FFinsLongues.at(ligne) : fin);
    }
    FDernierSomme = I;
    FDebutDernierSomme = debut;
    return debut;
}

QByteArray TLignesFichier::Octets(qsizetype I) const
{
    const qint64 debut = Debut(I);
    const qsizetype longueur = FLongueurs[std::size_t(I)];
    if (longueur == 0) return {};
    if (debut < FDebutBloc || debut + longueur > FDebutBloc + FBloc.size()) {
        // A line changed in place without its first byte or its length would be read silently.
        VerifierInchange(I);
        FBloc.resize(std::max(longueur, TailleRelecture));
        qsizetype lus = 0;
        while (lus < FBloc.size()) {
            const ssize_t n = ::pread(FDescripteur, FBloc.data() + lus, std::size_t(FBloc.size() - lus), debut + lus);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int erreur = errno;
                FBloc.clear();
                RefuserRelecture(I, erreur);
            }
            if (n == 0) break;
            lus += n;
        }
        FBloc.resize(lus);
        FDebutBloc = debut;
    }
    const qsizetype decalage = qsizetype(debut - FDebutBloc);
    // A file shortened or rewritten in place since it was read no longer has the line there.
    if (decalage + longueur > FBloc.size() || FBloc.at(decalage) != FPremiers[std::size_t(I)]) {
        FBloc.clear();
        RefuserRelecture(I, 0);
    }
    return FBloc.sliced(decalage, longueur);
}

void TLignesFichier::VerifierInchange(qsizetype I) const
{
    struct stat etat {};
    if (::fstat(FDescripteur, &etat) != 0) RefuserRelecture(I, errno);
    if (etat.st_size != FTaille || etat.st_mtim.tv_sec != FSecondes || etat.st_mtim.tv_nsec != FNanosecondes)
        RefuserRelecture(I, 0);
}

void TLignesFichier::RefuserRelecture(qsizetype I, int Erreur) const
{
    // A read that ends before the line's end on a file that kept its size and time (a share, a
    // FUSE mount can) is no change of the file.
    struct stat etat {};
    if (Erreur == 0 && ::fstat(FDescripteur, &etat) != 0) Erreur = errno;
    const bool change = etat.st_size != FTaille || etat.st_mtim.tv_sec != FSecondes || etat.st_mtim.tv_nsec != FNanosecondes;
    const QString cause = Erreur != 0 ? CauseErreurSysteme(Erreur, TAccesFichier::Lecture)
                          : change    ? QStringLiteral("le fichier a changé depuis qu'il a été lu ; relancez l'import")
                                      : QStringLiteral("sa lecture s'est arrêtée avant la fin de la ligne alors que le fichier n'a pas "
                                                       "changé (le disque ou le partage réseau qui le porte n'a pas rendu ses données) ; "
                                                       "relancez l'import");
    // The line is not named: its place in the user's own file is the caller's to tell.
    Q_UNUSED(I);
    throw EInOutError(QStringLiteral("Impossible de relire le fichier \"%1\" : %2").arg(FNom, cause));
}

bool TLignesFichier::CommencePar(qsizetype I, char C) const
{
    return FLongueurs[std::size_t(I)] > 0 && FPremiers[std::size_t(I)] == C;
}

QString TLignesFichier::Ligne(qsizetype I) const
{
    return CodePage::DecoderAnsi(Octets(I));
}
