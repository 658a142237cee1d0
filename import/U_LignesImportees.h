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

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

class TZUBDataBase;

using TEmpreinteLigne = std::array<char, 16>;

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

// The identity of an entry line's record, as the import reads it.
TEmpreinteLigne EmpreinteLigne(QStringView Enregistrement);
// The journal, date and reference of an entry line's record, as its identity takes them: the key
// of its entry.
QString CleEcriture(QStringView Enregistrement);
// Its text in LE_IMPORT (32 hexadecimal digits).
QString TexteEmpreinte(const TEmpreinteLigne& Empreinte);

// The identities of an interface file's lines (its bytes, as read, without the line ends): one
// per line, meaningful for the entry lines only.
std::vector<TEmpreinteLigne> EmpreintesLignes(const QList<QByteArrayView>& Lignes);

// The identities the lines of the dossier's base hold, each counted as many times as lines hold it.
class TLignesImportees {
public:
    // EInOutError, with its cause in French, when the base cannot be read: a dossier that cannot
    // be examined is never taken for one that holds nothing.
    TLignesImportees(TZUBDataBase& Base, const QString& CodeDossier);

    bool Vide() const { return FNombres.empty(); }
    // One line of that identity taken, once: false when the dossier holds no line of it left.
    bool Prendre(const TEmpreinteLigne& Empreinte);

private:
    std::unordered_map<TEmpreinteLigne, int, THachageEmpreinteLigne> FNombres;
};
