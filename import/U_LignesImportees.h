#pragma once
// What the firm's imports brought into a dossier, known by the dossier itself: each line an import
// writes carries, in LE_IMPORT, the identity of the interface record it came from. The identity
// is written with the line, in its row and its transaction, so that it lives and goes with it: a
// refused line leaves none, a line the user deletes frees its own, a dossier restored or copied
// brings its own, and every workstation of the firm sees the same.
//
// A record's identity is a digest of the values the splitter wrote from the user's line: the
// journal, date and reference as the dossier compares them (letter case aside, after the cuts the
// splitter made), then the account (letter case aside too, as it is booked), the side, the amount,
// the due date and the two labels. Line ends, blank lines, encodings, quoting, order and
// neighbours make no difference; one amount, one label, one date does. The lines of a file are
// matched one by one against the dossier's lines of the same identity: each line the dossier holds
// stands for one line of the file, so that two identical lines of a file, one already there, bring
// the other in.

#include "U_LignesFichier.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

class TZUBDataBase;

using TEmpreinteLigne = std::array<char, 16>;

// False only in a build made to measure what the rule costs (MELIX_MESURE_SANS_LIGNES_UNE_FOIS):
// no identity is then computed, read, looked up or written.
#ifdef MELIX_MESURE_SANS_LIGNES_UNE_FOIS
inline constexpr bool RegleLignesUneFois = false;
#else
inline constexpr bool RegleLignesUneFois = true;
#endif

// Its first bytes are already evenly spread.
struct THachageEmpreinteLigne {
    std::size_t operator()(const TEmpreinteLigne& Empreinte) const noexcept
    {
        std::size_t valeur = 0;
        std::memcpy(&valeur, Empreinte.data(), sizeof valeur);
        return valeur;
    }
};

// Whether a line of an interface file (without its end) is a record of an entry line, which the
// import writes into a line of the dossier.
bool EstLigneEcriture(QStringView Ligne);
bool EstLigneEcriture(QByteArrayView Ligne);
// The same for line I of a file's lines.
inline bool EstLigneEcriture(const TLignesFichier& Lignes, qsizetype I)
{
    return Lignes.CommencePar(I, '2');
}

// The identity of an entry line's record, as the import reads it.
TEmpreinteLigne EmpreinteLigne(QStringView Enregistrement);
// The journal, date and reference of an entry line's record, as its identity takes them: the key
// of its entry.
QString CleEcriture(QStringView Enregistrement);
// Its text in LE_IMPORT (32 hexadecimal digits).
QString TexteEmpreinte(const TEmpreinteLigne& Empreinte);

// The identity of an interface file's line (its bytes, as read, without the line end) when it is an
// entry line; none (zeros) for any other line.
TEmpreinteLigne EmpreinteEnregistrement(QByteArrayView Ligne);
// The identity the same line had when the import read a file that is not UTF-8 as a whole in
// Windows-1252 throughout (before each line was read in its own encoding): a UTF-8 line's accents
// were then two characters each (any accented line has one: its record does not say which reading
// it came from). None for a line without accents. A line found in the dossier under that identity is the same line of the user's file.
std::optional<TEmpreinteLigne> EmpreinteLectureAncienne(QByteArrayView Ligne);
// The same for each line of a file.
std::vector<TEmpreinteLigne> EmpreintesLignes(const QList<QByteArrayView>& Lignes);

// Of the identities a file's lines have, those the lines of the dossier's base hold, each counted
// as many times as lines hold it. Only the dossier's lines of those identities are read, found by
// the index on LE_IMPORT: the cost follows the file, whatever the dossier holds.
class TLignesImportees {
public:
    // Recherchees: the identities of the file's entry lines, in any order, repeated or not (sorted
    // in place: a copy would hold a second 16 bytes a line).
    // EInOutError, with its cause in French, when the base cannot be read: a dossier that cannot
    // be examined is never taken for one that holds nothing.
    TLignesImportees(TZUBDataBase& Base, const QString& CodeDossier, std::vector<TEmpreinteLigne> Recherchees);

    bool Vide() const { return FNombres.empty(); }
    // One line of that identity taken, once: false when the dossier holds no line of it left.
    bool Prendre(const TEmpreinteLigne& Empreinte);

private:
    std::unordered_map<TEmpreinteLigne, int, THachageEmpreinteLigne> FNombres;
};

// Whether any line of the dossier came from an import, found by the same index: the file's lines
// may all be new while the dossier holds earlier imports of the same entries. EInOutError as above.
bool DossierTientDesLignesImportees(TZUBDataBase& Base, const QString& CodeDossier);
