#pragma once
// The lines of an interface file, read from the file whenever they are wanted: only each line's
// length, the length of its end and its first byte (the record's type) are held in memory, 6 bytes a
// line, and where one line in 64 begins; the others' places are summed from those. A dossier's file is read once to note its lines, then each pass over it reads
// them again, block by block. The file stays open meanwhile, so that a file replaced by renaming
// (as the import rewrites one) is still read as it was noted; one changed in place (its size or
// its time of change no longer those it had when it was read) is refused when its lines are read
// again.
//
// One thread at a time: a file read on a worker thread may be handed over to another.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <unordered_map>

class TLignesFichier {
public:
    // The CRs taken off before a line's LF: the last one, or every one.
    enum class TRetours { Un, Tous };
    // What the reading gives of each line as it is noted: its bytes without its end, and the
    // number of CRs taken off.
    using TLue = std::function<void(QByteArrayView Ligne, qsizetype CRRetires)>;

    TLignesFichier() = default;
    ~TLignesFichier();
    TLignesFichier(TLignesFichier&& Autre) noexcept;
    TLignesFichier& operator=(TLignesFichier&& Autre) noexcept;
    TLignesFichier(const TLignesFichier&) = delete;
    TLignesFichier& operator=(const TLignesFichier&) = delete;

    // Opens Fichier (a local path; Nom names it in messages), reads it by blocks and notes its
    // lines (LF ends a line; a last line without one counts). EInOutError when it cannot be read.
    void Lire(const QString& Fichier, const QString& Nom, TRetours Retours, const TLue& Lue = {});
    // Forgets the lines and closes the file.
    void Vider();
    qsizetype Nombre() const { return qsizetype(FLongueurs.size()); }
    bool Vide() const { return FLongueurs.empty(); }
    // Line I's bytes, without its end. EInOutError when the file can no longer give them (changed
    // since it was read, or a read refused).
    QByteArray Octets(qsizetype I) const;
    // The same decoded as the interface import decodes its lines (ANSI).
    QString Ligne(qsizetype I) const;
    // Whether line I begins with C (a record's type), without reading the file again.
    bool CommencePar(qsizetype I, char C) const;

    // The lines in their order, decoded, for a loop over the file.
    class TIterateur {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QString;
        TIterateur(const TLignesFichier& Lignes, qsizetype I) : FLignes(&Lignes), FI(I) {}
        QString operator*() const { return FLignes->Ligne(FI); }
        TIterateur& operator++()
        {
            ++FI;
            return *this;
        }
        bool operator==(const TIterateur& Autre) const { return FI == Autre.FI; }

    private:
        const TLignesFichier* FLignes;
        qsizetype FI;
    };
    TIterateur begin() const { return {*this, 0}; }
    TIterateur end() const { return {*this, Nombre()}; }

private:
    // The size of a block a line fills, when Reste bytes of the file are left after its beginning.
    static qsizetype TailleBlocAgrandi(qsizetype Taille, qint64 Reste);
    // Up to Taille bytes of the file, read from Position on (the file's offset), never past the size
    // it had when its reading began; 0 at that size only. EInOutError when the read fails, ends
    // before that size or finds the file grown past it.
    qsizetype LireBloc(char* Tampon, qsizetype Taille, qint64 Position) const;
    void Noter(qint64 Debut, QByteArrayView Ligne, TRetours Retours, const TLue& Lue);
    // Where line I begins in the file.
    qint64 Debut(qsizetype I) const;
    // EInOutError for line I when the open file no longer has the size and time of change it had
    // when it was read.
    void VerifierInchange(qsizetype I) const;
    [[noreturn]] void RefuserRelecture(qsizetype I, int Erreur) const;

    int FDescripteur = -1;
    QString FNom;
    // The file's size and time of change when its reading began.
    qint64 FTaille = 0;
    qint64 FSecondes = 0;
    qint64 FNanosecondes = 0;
    // Held in blocks: a vector grown line after line held up to twice its size while it grew,
    // and a copy of the whole at each growth.
    static constexpr qsizetype PasDebuts = 64;
    std::deque<qint64> FDebuts;          // where lines 0, 64, 128... begin in the file
    std::deque<std::int32_t> FLongueurs; // by line, its bytes without its end
    // By line, the bytes of its end (its LF and the CRs taken off before it); FinLongue when they
    // are more than a byte can count, the number then kept in FFinsLongues.
    static constexpr std::uint8_t FinLongue = 255;
    std::deque<std::uint8_t> FFins;
    std::unordered_map<qsizetype, qint64> FFinsLongues;
    std::deque<char> FPremiers; // by line, its first byte ('\n' for an empty line)
    // The last line whose beginning was summed, for a pass over the file in its order.
    mutable qsizetype FDernierSomme = -1;
    mutable qint64 FDebutDernierSomme = 0;
    // The block last read again, where it begins in the file.
    mutable QByteArray FBloc;
    mutable qint64 FDebutBloc = 0;
};
