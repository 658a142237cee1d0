/*
 * Reads and writes the fields of template records at fixed byte offsets, with integers in
 * little-endian order. The writer fills a buffer and the reader takes values from one, each
 * checking the bounds before it touches the bytes, so a bad offset or a truncated record ends in
 * an exception. Rectangles and fonts are composed from the simpler fields. The template header is
 * built on the same two classes, with an older layout recognised on reading only.
 */
#include "U_EnregistrementMTE.h"

#include "CodePage.h"

#include <QtEndian>

#include <cmath>

// Converts points, 72 to the inch, to pixels at 96 to the inch, ignoring the sign: both 8 and -8
// give 11.
int TPolice::HauteurAbsolue() const
{
    return static_cast<int>(std::lround(std::abs(Taille) * 96.0 / 72.0));
}

void TEcrivainEnreg::Verifier(int Position, int Taille) const
{
    // A field may end exactly at the end of the record: in 322 bytes, one byte at position 321 is
    // accepted and two are not.
    if (Position < 0 || Taille < 0 || Position + Taille > FOctets.size())
        throw EEnregistrementMTE(QStringLiteral("Champ hors de l'enregistrement (%1)").arg(Position));
}

void TEcrivainEnreg::Octet(int Position, quint8 Valeur)
{
    Verifier(Position, 1);
    FOctets[Position] = static_cast<char>(Valeur);
}

void TEcrivainEnreg::Entier(int Position, qint32 Valeur)
{
    Verifier(Position, 4);
    qToLittleEndian(Valeur, FOctets.data() + Position);
}

void TEcrivainEnreg::Mot(int Position, quint16 Valeur)
{
    Verifier(Position, 2);
    qToLittleEndian(Valeur, FOctets.data() + Position);
}

// Stores a length byte followed by the text, so the field takes Longueur + 1 bytes: "Total" at 16
// puts 5 in byte 16 and the letters in 17 to 21. A text longer than the field but within 255
// characters is cut without an error.
void TEcrivainEnreg::Chaine(int Position, int Longueur, const QString& Texte, bool CouperSansErreur)
{
    Verifier(Position, Longueur + 1);
    if (!CouperSansErreur && Texte.size() > 255)
        throw EConvertError(QStringLiteral("Chaîne trop longue (%1 caractères) : %2")
                                .arg(QString::number(Texte.size()), Texte.left(32)));
    // The cut is made in characters and the bounds were checked in bytes, which relies on the
    // encoding giving at most one byte per character.
    const QByteArray octets = CodePage::EncoderAnsi(QStringView(Texte).left(Longueur));
    FOctets[Position] = static_cast<char>(octets.size());
    std::copy(octets.begin(), octets.end(), FOctets.begin() + Position + 1);
}

// Unlike Chaine, this stores no length. Text beyond Longueur is dropped silently, so a caller that
// cannot lose any must check first, as TCChart::Copier does.
void TEcrivainEnreg::Texte(int Position, int Longueur, const QString& Texte)
{
    Verifier(Position, Longueur);
    // One byte per character: the low eight bits of its code.
    for (int i = 0; i < Texte.size() && i < Longueur; ++i)
        FOctets[Position + i] = static_cast<char>(Texte[i].unicode() & 0xFF);
}

void TEcrivainEnreg::Rect(int Position, const TRectangle& R)
{
    Entier(Position, R.Left);
    Entier(Position + 4, R.Top);
    Entier(Position + 8, R.Right);
    Entier(Position + 12, R.Bottom);
}

// A font takes 42 bytes: style, a name field of 33, size and colour. Fields placed after a font
// depend on this total.
void TEcrivainEnreg::Police(int Position, const TPolice& P)
{
    Octet(Position, P.Style);
    Chaine(Position + 1, 32, P.Nom);
    Entier(Position + 34, P.Taille);
    Entier(Position + 38, P.Couleur);
}

void TEcrivainEnreg::Copier(int Position, QByteArrayView Octets)
{
    Verifier(Position, static_cast<int>(Octets.size()));
    std::copy(Octets.begin(), Octets.end(), FOctets.begin() + Position);
}

void TLecteurEnreg::Verifier(int Position, int Taille) const
{
    if (Position < 0 || Taille < 0 || Position + Taille > FOctets.size())
        throw EEnregistrementMTE(QStringLiteral("Enregistrement tronqué (position %1)").arg(Position));
}

quint8 TLecteurEnreg::Octet(int Position) const
{
    Verifier(Position, 1);
    return static_cast<quint8>(FOctets[Position]);
}

// The bound is inclusive. Callers cast the result to an enumeration, so Maximum has to be its last
// value.
quint8 TLecteurEnreg::Enumere(int Position, quint8 Maximum) const
{
    const quint8 valeur = Octet(Position);
    if (valeur > Maximum)
        throw EEnregistrementMTE(QStringLiteral("Valeur %1 hors limites à la position %2")
                                     .arg(QString::number(valeur), QString::number(Position)));
    return valeur;
}

qint32 TLecteurEnreg::Entier(int Position) const
{
    Verifier(Position, 4);
    return qFromLittleEndian<qint32>(FOctets.data() + Position);
}

quint16 TLecteurEnreg::Mot(int Position) const
{
    Verifier(Position, 2);
    return qFromLittleEndian<quint16>(FOctets.data() + Position);
}

QString TLecteurEnreg::Chaine(int Position, int Longueur) const
{
    Verifier(Position, Longueur + 1);
    // The cast matters where char is signed: a length of 200 would otherwise be negative and pass
    // the test below.
    const int taille = static_cast<quint8>(FOctets[Position]);
    // A longer length would take bytes of the next field into the text.
    if (taille > Longueur)
        throw EEnregistrementMTE(QStringLiteral("Longueur de chaîne %1 au-delà de son champ (position %2)")
                                     .arg(QString::number(taille), QString::number(Position)));
    return CodePage::DecoderAnsi(FOctets.sliced(Position + 1, taille));
}

QString TLecteurEnreg::Texte(int Position, int Longueur) const
{
    Verifier(Position, Longueur);
    const QByteArrayView zone = FOctets.sliced(Position, Longueur);
    // A text that fills the zone has no zero byte, and the whole zone is then returned.
    const qsizetype fin = zone.indexOf('\0');
    // The characters were stored as the low byte of their code: Latin-1 gives them back.
    return QString::fromLatin1(fin < 0 ? zone : zone.first(fin));
}

TRectangle TLecteurEnreg::Rect(int Position) const
{
    return {Entier(Position), Entier(Position + 4), Entier(Position + 8), Entier(Position + 12)};
}

TPolice TLecteurEnreg::Police(int Position) const
{
    TPolice p;
    // Only the four low bits are kept as style; the others are ignored rather than refused.
    p.Style = Octet(Position) & 0x0F;
    p.Nom = Chaine(Position + 1, 32);
    p.Taille = Entier(Position + 34);
    p.Couleur = Entier(Position + 38);
    return p;
}

QByteArray EcrireHeader(const TEnregHeader& H)
{
    TEcrivainEnreg e(TailleHeader);
    e.Octet(0, H._TypeAcces);
    e.Booleen(1, H._UtiliserMDP);
    e.Chaine(2, 64, H._NomEtat);
    e.Chaine(67, 64, H._Auteur);
    e.Chaine(132, 64, H._MDP);
    e.Chaine(197, 255, H._Commentaires);
    e.Chaine(453, 255, H._Alias);
    e.Chaine(709, 255, H._Table);
    e.Chaine(965, 255, H._CheminCom);
    e.Chaine(1221, 255, H._FichierCom);
    // The reserved bytes are written as zeros whatever was read.
    e.Octet(1519, H._Orientation);
    e.Mot(1520, H._TailleGrille);
    return e.Octets();
}

TEnregHeader LireHeader(quint8 Version, QByteArrayView Octets)
{
    // The minimum respects the requirement of first on a short input; the missing bytes are then
    // reported by the reader when a field needs them.
    const TLecteurEnreg l(Octets.first(std::min<qsizetype>(Octets.size(), TailleHeaderVersion(Version))));
    TEnregHeader h;
    h._TypeAcces = static_cast<TTypeAcces>(l.Enumere(0, taCommentaire));
    h._UtiliserMDP = l.Booleen(1);
    h._NomEtat = l.Chaine(2, 64);
    h._Auteur = l.Chaine(67, 64);
    h._MDP = l.Chaine(132, 64);
    h._Commentaires = l.Chaine(197, 255);
    h._Alias = l.Chaine(453, 255);
    h._Table = l.Chaine(709, 255);
    h._CheminCom = l.Chaine(965, 255);
    h._FichierCom = l.Chaine(1221, 255);
    // Up to version 4 the grid size is a four-byte integer at 1519, where the orientation now
    // stands, so the orientation keeps its default.
    if (Version <= 4) {
        const qint32 grille = l.Entier(1519);
        // The value is narrowed to 16 bits just after: without this test 65536 would become 0.
        if (grille < 0 || grille > 65535)
            throw EEnregistrementMTE(QStringLiteral("Taille de grille %1 hors limites").arg(grille));
        h._TailleGrille = static_cast<quint16>(grille);
        return h;
    }
    // The value is dropped; the read makes a header shorter than TailleHeader throw even if the
    // fields below are present.
    l.Octet(TailleHeader - 1);
    h._Orientation = l.Enumere(1519, 1);
    h._TailleGrille = l.Mot(1520);
    return h;
}
