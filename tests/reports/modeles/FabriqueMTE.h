/*
 * Records are zero-filled byte arrays whose fields are written at fixed offsets, then chained into
 * one array. Header, Label and Dynamique build the parts that repeat; Fichier puts them after the
 * mark and the version byte, each behind a byte giving its kind. Offsets are absolute, so a field
 * added to a layout means moving the later ones and the record size by hand. The version limits
 * tested in Fichier and its helpers must agree with those in Converti.
 */
#pragma once
// Template files made byte by byte from the record layouts, in any readable version, for the
// reader's and the writer's tests and the fuzz seeds. Contenu describes a template of two bands
// holding one component of every kind; Fichier lays it out in a version's layouts, and Converti
// gives what a reader of that version keeps (the fields older layouts lack take their defaults).

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include "CodePage.h"

namespace fabrique {

class Octets {
public:
    // The size is that of the whole record; bytes no setter touches stay zero.
    explicit Octets(int Taille) : b(Taille, '\0') {}
    Octets& o(int p, quint8 v) { b[p] = static_cast<char>(v); return *this; }
    // Little-endian whatever the machine, as in the file.
    Octets& i(int p, qint32 v) { qToLittleEndian(v, b.data() + p); return *this; }
    // A length byte, then the text in the 8-bit code page without terminator: 16 characters at
    // offset 2 put 16 in byte 2 and the text in bytes 3 to 18. The text must fit its field, since
    // a longer one would run over the next and, past the end, lengthen the record.
    Octets& s(int p, const QString& t)
    {
        const QByteArray a = CodePage::EncoderAnsi(t);
        b[p] = static_cast<char>(a.size());
        b.replace(p + 1, a.size(), a);
        return *this;
    }
    // Left, top, right and bottom, four bytes each, 16 in all.
    Octets& r(int p, qint32 l, qint32 t, qint32 rr, qint32 bb) { return i(p, l).i(p + 4, t).i(p + 8, rr).i(p + 12, bb); }
    // Takes 42 bytes: style, 33 for the name with its length, size and colour. Placed at 278 it
    // ends at 319, which is why the next field of the labels is at 320.
    Octets& police(int p, quint8 style, const QString& nom, qint32 taille, qint32 couleur)
    {
        return o(p, style).s(p + 1, nom).i(p + 34, taille).i(p + 38, couleur);
    }
    // Raw bytes with no length in front, for the long text buffers.
    Octets& texte(int p, const QByteArray& t) { b.replace(p, t.size(), t); return *this; }
    QByteArray b;
};

struct Contenu {
    QString NomBande1 = QStringLiteral("Entête");
    QString NomRupture = QStringLiteral("Groupe");
    QString FormatPerso = QStringLiteral("#,##0");
    quint8 AncreImage = 8;  // esTexte1
    bool TransparenceImage = false;
    quint8 Orientation = 1;
};

inline QByteArray Header(int V, const Contenu& c)
{
    // Up to version 4 there is no orientation, and offset 1519 holds a four-byte number that ends
    // the record at 1523. Later the orientation takes byte 1519 and the number shrinks to the
    // single byte 1520.
    Octets h(V <= 4 ? 1523 : 1522);
    h.o(0, 1).o(1, 1).s(2, QStringLiteral("Balance générale")).s(67, QStringLiteral("Cabinet")).s(132, QStringLiteral("secret"));
    h.s(197, QStringLiteral("FORM=2033")).s(453, QStringLiteral("DB_D_COMPTA")).s(709, QStringLiteral("ECRITURE"));
    h.s(965, QStringLiteral("C:\\COM")).s(1221, QStringLiteral("notes.rtf"));
    if (V <= 4)
        return h.i(1519, 8).b;
    return h.o(1519, c.Orientation).o(1520, 8).b;
}

inline QByteArray Label(quint8 kind, int taille, qint32 t, const QString& caption)
{
    // The result already starts with its kind byte. Kind 4 ends with a four-byte value and a byte
    // (325 in all), the other with two bytes (322).
    Octets e(taille);
    e.r(0, 10, t, 200, t + 20).s(16, caption).o(272, 1).o(273, 0).i(274, 0xFFFFFF).police(278, 1, QStringLiteral("Arial"), 10, 0xFF);
    if (kind == 4)
        return QByteArray(1, char(kind)) + e.i(320, 90).o(324, 0).b;
    return QByteArray(1, char(kind)) + e.o(320, 2).o(321, 2).b;
}

// The dynamic part: label, code, format, custom format and tab level, in a version's layout.
inline Octets Dynamique(int V, int taille, qint32 t, const QString& caption, const QString& code, quint8 niveau,
                        const Contenu& c)
{
    // Returned as Octets and not as bytes, so that the caller can still write the fields its own
    // kind adds at the end.
    Octets e(taille);
    e.r(0, 400, t, 480, t + 20).s(16, caption).o(272, 0).o(273, 0).i(274, 0xFFFFFF).police(278, 0, QStringLiteral("Arial"), 8, 0);
    e.o(320, 1).o(321, 0).s(322, code).o(451, 0);
    if (V <= 9)
        return e.o(452, niveau);
    // The custom format takes 33 bytes, 452 to 484, so the level moves from 452 to 485 and so does
    // whatever follows it.
    return e.s(452, c.FormatPerso).o(485, niveau);
}

inline QByteArray Fichier(int V, const Contenu& c)
{
    const bool ancienDyn = V <= 9;
    // The length 3 comes before the three letters, as in the other short strings; the kind and
    // version bytes follow without any separator.
    QByteArray f("\x03MTE", 4);
    f.append(char(V)).append(Header(V, c));
    const auto enreg = [&](quint8 kind, const QByteArray& b) { f.append(char(kind)).append(b); };
    // Band 1, page header.
    if (V <= 12)
        enreg(5, Octets(25).r(0, 0, 0, 748, 128).i(16, 0xFFFFFF).o(20, 1).i(21, 7).b);
    else
        enreg(5, Octets(90).r(0, 0, 0, 748, 128).i(16, 0xFFFFFF).o(20, 1).i(21, 7).s(25, c.NomBande1).b);
    // Appended directly, because Label has put the kind byte in front already and enreg would
    // write it twice. The long dash and the euro sign are outside Latin-1, so they test the code
    // page conversion.
    f.append(Label(1, 322, 10, QStringLiteral("Société — été 2025 : 1 000 €")));
    enreg(11, Octets(131).r(0, 10, 35, 100, 50).s(16, QStringLiteral("Court")).o(81, 1).i(83, 0xFFFFFF)
                  .police(87, 0, QStringLiteral("Verdana"), 7, 0).o(129, 1).o(130, 0).b);
    f.append(Label(4, 325, 40, QStringLiteral("Tourné")));
    enreg(2, Octets(31).r(0, 10, 60, 100, 100).o(16, 1).i(17, 2).i(21, 0xC0C0C0).o(25, 1).i(26, 0xFF00).o(30, 18).b);
    enreg(15, Octets(31).r(0, 10, 110, 700, 115).o(16, 0).i(17, 1).i(21, 0).o(25, 6).i(26, 0).o(30, 0).b);
    // Up to version 7 the record stops at byte 272, left zero; anchor and transparency came with
    // the longer one.
    if (V <= 7)
        enreg(3, Octets(273).r(0, 500, 10, 600, 60).s(16, QStringLiteral("logo.bmp")).b);
    else
        enreg(3, Octets(274).r(0, 500, 10, 600, 60).s(16, QStringLiteral("logo.bmp")).o(272, c.AncreImage).o(273, c.TransparenceImage).b);
    enreg(17, Octets(275).r(0, 620, 10, 700, 60).s(16, QStringLiteral("feuille.xlsx")).o(272, 0).o(274, 1).b);
    enreg(16, Octets(338).r(0, 620, 70, 700, 90).s(16, QStringLiteral("Valider")).s(81, QStringLiteral("FERMER")).o(337, 0).b);
    {
        // The older layout leaves gaps: the font starts at 32 instead of 31, and the texts after
        // it are 3 bytes further on. The fields are the same, so Converti has nothing to change
        // for version 5.
        const bool ancien = V <= 5;
        Octets e(ancien ? 592 : 586);
        e.r(0, 100, 60, 290, 100).o(16, 0).i(17, 1).i(21, 0xFFFFFF).o(25, 0).i(26, 0).o(30, 23);
        if (ancien)
            e.police(32, 2, QStringLiteral("Arial"), 9, 0).s(76, QStringLiteral("C:\\COM")).s(332, QStringLiteral("note.rtf")).o(588, 1);
        else
            e.police(31, 2, QStringLiteral("Arial"), 9, 0).s(73, QStringLiteral("C:\\COM")).s(329, QStringLiteral("note.rtf")).o(585, 1);
        enreg(14, e.b);
    }
    // Kind 6 has one byte more than the other dynamic fields, right after the level.
    enreg(6, Dynamique(V, ancienDyn ? 454 : 487, 10, QStringLiteral("[NOM]"), QStringLiteral("NOM"), 2, c).o(ancienDyn ? 453 : 486, 30).b);
    enreg(13, Dynamique(V, ancienDyn ? 453 : 486, 35, QStringLiteral("125"), QStringLiteral("TOTAL"), 1, c).b);
    enreg(10, Dynamique(V, ancienDyn ? 453 : 486, 60, QStringLiteral("[PAGE(L)]"), QStringLiteral("PAGE(L)"), 0, c).b);
    // Band 2, a break on the account.
    if (V <= 12)
        enreg(7, Octets(156).r(0, 0, 128, 748, 224).i(16, 0xFFFFFF).o(20, 4).i(21, 0).o(25, 1).o(26, 0).s(27, QStringLiteral("COMPTE")).b);
    else
        enreg(7, Octets(221).r(0, 0, 128, 748, 224).i(16, 0xFFFFFF).o(20, 4).i(21, 0).s(25, c.NomRupture).o(90, 1).o(91, 0)
                     .s(92, QStringLiteral("COMPTE")).b);
    enreg(6, Dynamique(V, ancienDyn ? 454 : 487, 140, QStringLiteral("[COMPTE]"), QStringLiteral("COMPTE"), 0, c).b);
    // Calculations, then charts.
    const int base = ancienDyn ? 453 : 486;
    // The rule is a 512-byte buffer after one flag byte: 453 + 1 + 512 = 966, or 999 with the
    // custom format.
    enreg(8, Dynamique(V, ancienDyn ? 966 : 999, 100, QStringLiteral("[CALC]"), QStringLiteral("CALC"), 0, c)
                 .o(base, 1).texte(base + 1, "[TOTAL]*2").b);
    // The same 513 bytes, then a short string of 65: 966 + 65 = 1031.
    enreg(12, Dynamique(V, ancienDyn ? 1031 : 1064, 105, QStringLiteral("[REP]"), QStringLiteral("REP;2"), 0, c)
                  .o(base, 0).s(base + 513, QStringLiteral("REGLE")).b);
    // The buffer runs from 286 to the end of the record, 4096 bytes, the unused part being zero.
    enreg(9, Octets(4382).r(0, 200, 30, 290, 55).i(16, 15).i(20, 0xFFFFFF).i(24, 0xC0C0C0).s(28, QStringLiteral("Ventes"))
                 .o(284, 0).o(285, 1).texte(286, "SERIE=1;[TOTAL]").b);
    return f;
}

// What a reader of version V keeps of the content.
inline Contenu Converti(int V, Contenu c)
{
    // A band's name takes 65 bytes at offset 25, from version 13 on; in the break band it pushes
    // the following fields from 25 to 90.
    if (V <= 12) {
        c.NomBande1.clear();
        c.NomRupture.clear();
    }
    if (V <= 9)
        c.FormatPerso.clear();
    if (V <= 7) {
        // Both values differ from those of Contenu (8 and false), so a reader that left out the
        // defaults would be noticed.
        c.AncreImage = 0;
        c.TransparenceImage = true;
    }
    if (V <= 4)
        c.Orientation = 0;
    return c;
}

} // namespace fabrique
