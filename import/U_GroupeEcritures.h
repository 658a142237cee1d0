#pragma once
// The pending group of the splitter: the encoded type 2 records of a run of
// lines with one dossier, one journal and one month. Past a few megabytes the
// records go to a scratch file, so a file holding a single huge run is split
// with the same memory as any other.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

class QIODevice;
class QTemporaryFile;
struct TLigneMultiDossier;

class TGroupeEcritures {
public:
    // Records are kept in memory up to TailleMemoire bytes; the scratch file,
    // when needed, is created in Repertoire.
    explicit TGroupeEcritures(const QString& Repertoire, qsizetype TailleMemoire = 8 << 20);
    ~TGroupeEcritures();
    TGroupeEcritures(const TGroupeEcritures&) = delete;
    TGroupeEcritures& operator=(const TGroupeEcritures&) = delete;

    // Adds the record of a line that carries an amount, read at line LigneSource of the entries
    // file; nothing otherwise.
    void Ajouter(const TLigneMultiDossier& Ligne, int LigneSource = 0);
    // Writes the records in order; false when a write fails.
    bool EcrireDans(QIODevice& Sortie) const;
    // Appends the records in order to Octets; false when the scratch file cannot be read back.
    bool AjouterA(QByteArray& Octets) const;
    // Forgets the records (the scratch file is kept for the next group).
    void Vider();
    qint64 Taille() const { return FTailleDebordement + FTampon.size(); }
    // The entries file's line of each record, in order.
    const QVector<int>& LignesSource() const { return FLignesSource; }

private:
    void Deborder();

    QString FRepertoire;
    qsizetype FTailleMemoire;
    QByteArray FTampon;
    std::unique_ptr<QTemporaryFile> FDebordement;
    qint64 FTailleDebordement = 0;
    QVector<int> FLignesSource;
};
