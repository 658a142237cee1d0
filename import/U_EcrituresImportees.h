#pragma once
// What the firm's imports brought into each dossier, known by the entries themselves rather than
// by the bytes of the file that held them: the same lines come back in a corrected file, a copy
// whose line ends were converted, another export of the same spreadsheet or a file with entries
// appended, and only what the dossier does not hold yet is imported.
//
// An entry of the user's file is, in the dossier's interface file, a run of consecutive type 2
// records of one journal, date and reference. Its identity is a digest of the values those records
// hold (journal, date, reference, account, side, amount, due date, labels), which the splitter wrote
// from the values it read: line ends, blank lines, encodings and quoting make no difference, one
// amount or one character of a label does.
//
// The firm keeps, per dossier, the identities of the entries each run integrated there, with the
// run's number, file and date: the file "<dossier>.ECR" of the firm's import folder (beside its
// commons, seen by every collaborator whatever temporary folder each one has). It is written
// whole under another name, forced to disk and renamed into place (EcrireFichierEntier), while
// the dossier's import lock is held: a stop at any moment leaves it as it was or as it is meant
// to be. An entry is still there while the dossier holds an entry of that run with its reference, or
// a history entry of that run; the identities of a run the dossier no longer holds anything of
// go when the file is next written, so that it keeps what the dossier holds and no more.
//
// Main thread.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

class TZUBDataBase;

// The identity of an entry: the first 16 bytes of the SHA-256 of its values. Kept by value: a
// dossier's list holds tens of thousands of them.
using TEmpreinteEcriture = std::array<char, 16>;

// Its first bytes are already evenly spread.
struct THachageEmpreinte {
    std::size_t operator()(const TEmpreinteEcriture& Empreinte) const noexcept
    {
        std::size_t valeur = 0;
        std::memcpy(&valeur, Empreinte.data(), sizeof valeur);
        return valeur;
    }
};

// One entry of an interface file.
struct TEcritureInterface {
    TEmpreinteEcriture Empreinte{};
    QByteArrayView Piece;    // the reference field of its first record, within the lines read
    qsizetype Premiere = 0; // its first and last records' lines in the file, from 0 (a group's
    qsizetype Derniere = 0; // block lines "3" and "1" may lie between them)
    qsizetype Lignes = 0;   // its records
};

// The entries of an interface file's lines (without their line ends), in order. The entries view
// the lines, which must outlive them.
std::vector<TEcritureInterface> EcrituresInterface(const QList<QByteArrayView>& Lignes);

// An entry's reference as the dossier stores it (LE_PIECE), case-folded. Only asked for the entries
// an earlier run integrated: decoding it is most of the cost of reading an entry.
QString ReferenceStockee(const TEcritureInterface& Ecriture);

// A run that integrated entries into the dossier.
struct TImportEnregistre {
    qint32 Numero = 0;
    QDateTime Debut;
    QString Fichier;
};

class TEcrituresImportees {
public:
    // The dossier's identities in Repertoire (a local path); none when its file is not there.
    // EInOutError when the file is there and cannot be read.
    TEcrituresImportees(const QString& Repertoire, const QString& CodeDossier);

    bool Vide() const { return FEcritures.empty(); }
    // The runs whose entries are kept, by number.
    const QHash<qint32, TImportEnregistre>& Imports() const { return FImports; }
    // The runs that integrated an entry of this identity, one per time it was integrated.
    QList<qint32> Numeros(const TEmpreinteEcriture& Empreinte) const;

    // The runs of the file of which the dossier's base still holds an entry (or a history entry),
    // and for the entries the references of each such run.
    struct TPresence {
        QSet<qint32> Historique;                  // a history entry of the run: all its entries are taken as there
        QHash<qint32, QSet<QString>> References;  // the references (case-folded) of its entries
        bool Contient(qint32 Numero, const QString& Reference) const;
    };
    TPresence Presence(TZUBDataBase& Base, const QSet<qint32>& Numeros) const;
    // Of those runs, the ones the dossier's base still holds an entry or a history entry of: what
    // keeping a run's identities needs, without reading every reference the dossier holds.
    static QSet<qint32> ImportsPresents(TZUBDataBase& Base, const QSet<qint32>& Numeros);

    // The entries Empreintes that run Import has just integrated join those of the runs the dossier
    // still holds (Base is read for them), and the file is written. EInOutError when it cannot be.
    void Enregistrer(TZUBDataBase& Base, const TImportEnregistre& Import, const std::vector<TEmpreinteEcriture>& Empreintes);

    // The file of a dossier's identities in Repertoire.
    static QString Fichier(const QString& Repertoire, const QString& CodeDossier);

private:
    // A run's line of the file, after its prefix.
    void LireImport(QByteArrayView Champs);

    QString FFichier;
    QHash<qint32, TImportEnregistre> FImports;
    std::vector<std::pair<TEmpreinteEcriture, qint32>> FEcritures;
    // Made at the first question only: most dossiers never ask one, and this is what their
    // import would spend the most on.
    mutable std::unordered_multimap<TEmpreinteEcriture, qint32, THachageEmpreinte> FParEmpreinte;
    mutable bool FParEmpreinteFait = false;
};
