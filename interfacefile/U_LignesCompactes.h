#pragma once
// The lines of an interface file, held whole in little memory. Its records are fixed-width and
// mostly blank (a type 2 record is over 1 300 characters, a tenth of them written): each line is
// kept as its bytes with every run of blanks folded into two bytes, and given back exactly as it
// was read. A dossier's file is read once and kept so for the passes that walk it, whatever its
// share of the entries file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <iterator>
#include <vector>

class TLignesCompactes {
public:
    void Ajouter(QByteArrayView Ligne);
    void Vider();
    qsizetype Nombre() const { return qsizetype(FDebuts.size()); }
    bool Vide() const { return FDebuts.empty(); }
    // Line I's bytes, as they were given.
    QByteArray Octets(qsizetype I) const;
    // The same decoded as the interface import decodes its lines (ANSI).
    QString Ligne(qsizetype I) const;
    // Whether line I begins with C (a record's type), without giving the line back.
    bool CommencePar(qsizetype I, char C) const;

    // The lines in their order, decoded, for a loop over the file.
    class TIterateur {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QString;
        TIterateur(const TLignesCompactes& Lignes, qsizetype I) : FLignes(&Lignes), FI(I) {}
        QString operator*() const { return FLignes->Ligne(FI); }
        TIterateur& operator++()
        {
            ++FI;
            return *this;
        }
        bool operator==(const TIterateur& Autre) const { return FI == Autre.FI; }

    private:
        const TLignesCompactes* FLignes;
        qsizetype FI;
    };
    TIterateur begin() const { return {*this, 0}; }
    TIterateur end() const { return {*this, Nombre()}; }

private:
    QByteArray FOctets;
    std::vector<qsizetype> FDebuts;
};
