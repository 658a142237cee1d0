#pragma once
// The byte layout shared by every record of a report template: a fixed-size record buffer written
// and read at the offsets of its layout (little-endian integers, length-prefixed ANSI strings,
// rectangles, fonts), and the file header. Reading never goes past the record: a field outside it,
// or a string whose length byte exceeds its field, raises EEnregistrementMTE, which the template
// reader reports as a damaged file.

#include "Exceptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

MELIX_EXCEPTION(EEnregistrementMTE, Exception);

// A component's rectangle in template units; Right and Bottom are exclusive.
struct TRectangle {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    qint32 Largeur() const { return Right - Left; }
    qint32 Hauteur() const { return Bottom - Top; }
    bool operator==(const TRectangle&) const = default;
};

// Style bits of a font.
enum TStylePolice : quint8 { fsGras = 1, fsItalique = 2, fsSouligne = 4, fsBarre = 8 };

struct TPolice {
    quint8 Style = 0;
    QString Nom = QStringLiteral("Arial");
    qint32 Taille = 8;
    qint32 Couleur = 0;  // $00BBGGRR
    bool operator==(const TPolice&) const = default;
    // The absolute height in screen pixels at 96 dots per inch, as a font height is measured when
    // a styled label keeps its text's bottom line.
    int HauteurAbsolue() const;
};

inline constexpr int TailleEnregPolice = 42;

// Writes the fields of one record at their offsets into a buffer of the record's size, the
// unused bytes left at zero.
class TEcrivainEnreg {
public:
    explicit TEcrivainEnreg(int Taille) : FOctets(Taille, '\0') {}
    void Octet(int Position, quint8 Valeur);
    void Booleen(int Position, bool Valeur) { Octet(Position, Valeur ? 1 : 0); }
    void Entier(int Position, qint32 Valeur);
    void Mot(int Position, quint16 Valeur);
    // A string[Longueur]: a text over 255 characters is refused (EConvertError), as the
    // short-string conversion refuses it; a shorter field cuts the text to its length.
    // CouperSansErreur cuts any text to the field without refusing it.
    void Chaine(int Position, int Longueur, const QString& Texte, bool CouperSansErreur = false);
    // Text of one byte per character in a zero-padded area of Longueur bytes; a longer text is
    // refused by the caller before.
    void Texte(int Position, int Longueur, const QString& Texte);
    void Rect(int Position, const TRectangle& R);
    void Police(int Position, const TPolice& P);
    void Copier(int Position, QByteArrayView Octets);
    const QByteArray& Octets() const { return FOctets; }

private:
    void Verifier(int Position, int Taille) const;
    QByteArray FOctets;
};

// Reads the fields of one record at their offsets; every read is bounded by the record.
class TLecteurEnreg {
public:
    explicit TLecteurEnreg(QByteArrayView Octets) : FOctets(Octets) {}
    int Taille() const { return static_cast<int>(FOctets.size()); }
    quint8 Octet(int Position) const;
    // A byte that must lie in 0..Maximum (an enumeration of the layout).
    quint8 Enumere(int Position, quint8 Maximum) const;
    bool Booleen(int Position) const { return Octet(Position) != 0; }
    qint32 Entier(int Position) const;
    quint16 Mot(int Position) const;
    QString Chaine(int Position, int Longueur) const;
    QString Texte(int Position, int Longueur) const;
    TRectangle Rect(int Position) const;
    TPolice Police(int Position) const;

private:
    void Verifier(int Position, int Taille) const;
    QByteArrayView FOctets;
};

enum TTypeAcces : quint8 { taNormal, taEnreg, taCommentaire };

// The template header (1522 bytes in the file; its 42 reserved bytes are not kept).
struct TEnregHeader {
    TTypeAcces _TypeAcces = taNormal;
    bool _UtiliserMDP = false;
    QString _NomEtat;
    QString _Auteur;
    QString _MDP;
    QString _Commentaires;
    QString _Alias;
    QString _Table;
    QString _CheminCom;
    QString _FichierCom;
    quint8 _Orientation = 0;  // 0 portrait, 1 landscape
    quint16 _TailleGrille = 0;
    bool operator==(const TEnregHeader&) const = default;
};

inline constexpr int TailleHeader = 1522;
inline constexpr int TailleHeaderAncien = 1523;
inline constexpr quint8 VersionMTE = 13;

QByteArray EcrireHeader(const TEnregHeader& H);
// The header of a file of that version: the old layout up to version 4.
TEnregHeader LireHeader(quint8 Version, QByteArrayView Octets);
inline int TailleHeaderVersion(quint8 Version) { return Version <= 4 ? TailleHeaderAncien : TailleHeader; }
