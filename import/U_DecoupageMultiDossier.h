#pragma once
// Splitting of the multi-dossier entries file into one interface file per
// dossier in the temporary folder: runs of consecutive lines with one dossier
// (letter case aside), one journal and one month become blocks "1", type 2
// records, "3".
//
// Interface files are written in code page 850 (the euro as byte 0x80), CR LF
// line ends, since the reader takes every field value as OEM text.

#include "TStringList.h"
#include "U_GroupeEcritures.h"
#include "U_JournauxCoupes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

class QFile;
class QIODevice;
class TAttente;

class TDecoupageMultiDossier {
public:
    // RepTemporaire: folder of the interface files; CodeCabinet: the open firm; TailleEnAttente:
    // the bytes of blocks held in memory for all files before they are written.
    TDecoupageMultiDossier(const QString& RepTemporaire, const QString& CodeCabinet,
                           qsizetype TailleEnAttente = 4 << 20);

    // Receives the report lines of the run ("Traitement du fichier %s").
    std::function<void(const QString&)> Rapporter;
    // The wait window running the treatment, when there is one.
    TAttente* Attente = nullptr;

    // The firm's dossier codes as its commons store them. A line's code that differs from one of
    // them only in letter case ("dupont" for "DUPONT") writes and lists its dossier's file under
    // the stored spelling, the one the dossier is opened and locked by (its folder on files is
    // named after it, and file names keep their case). Any other code is kept as written.
    void DefinirCodesDossiers(const QStringList& Codes);

    // Reads, cleans and groups the entries file and writes the interface
    // files. A bad line stops the run with EConvertError naming it (a line
    // without ";" or tab with what to do, a quote that does not close),
    // and so does a file without any entry line; input and
    // output errors raise EInOutError with the system's message. Either way the
    // interface files this run wrote are removed: a full disk is not left
    // fuller, and the next run splits the file again. The file is read as UTF-16 when it
    // begins with its byte-order mark (either order), as UTF-8 when it is
    // UTF-8, else as Windows-1252; UTF-16 without its mark is refused, named. A first line that
    // cannot be read and looks like a row of column names is said to be one.
    void Executer(const QString& Fichier);
    // The same for the file already opened as Entree (read from its start, whatever its name
    // points to by now), Fichier naming it in the messages: the import splits the very content
    // whose digest it recorded.
    void Executer(const QString& Fichier, QFile& Entree);
    // The dossier codes of an entries file's lines, each once (letter case aside) in the order of
    // their first line, read as Executer reads the file but nothing checked. EInOutError, the file
    // and the cause named, when it cannot be read. The window names them before it deletes their
    // movements.
    static QStringList DossiersDuFichier(const QString& Fichier);

    // Adds one group as a block ("1", its type 2 records, "3") to the dossier's
    // interface file. A file left by an earlier run is deleted or appended to as
    // the user answers when the run first meets the dossier. The blocks of all
    // dossiers are held in one buffer of a few megabytes, reused, and written by
    // EcrireBlocsEnAttente: a file of interleaved dossiers is not opened and
    // closed again for each of its runs of lines.
    void EcrireFichierDossier(const TGroupeEcritures& Groupe, const QString& CodeDossier);
    // Writes the blocks held in memory to their files; EInOutError when a write fails.
    void EcrireBlocsEnAttente();

    // The path of the dossier's interface file (firm, dossier, "IN"); the firm code is cleaned as
    // a dossier code is.
    QString NomFichierDossier(const QString& CodeDossier) const;
    // The firm code as it goes into file names: cleaned as a dossier code is, and without "/", so
    // that it names a file of the temporary folder and no other.
    static QString CodeCabinetFichier(const QString& CodeCabinet);

    // The pending group.
    const TGroupeEcritures& SLEcriture() const { return FSLEcriture; }
    // One item per interface file written by this run: path, ";", dossier.
    const TStringList& SLListeIN() const { return FSLListeIN; }
    // For each line of the interface file (a path of SLListeIN), the line of
    // the entries file it was written from; 0 for the block lines "1" and "3".
    QVector<int> LignesSource(const QString& FichierInterface) const { return FLignesSource.value(FichierInterface); }
    // The labels of the dossier's lines that the cleaning changed (characters the interface file
    // cannot hold written in their plain form, control characters dropped), whatever the letter
    // case the lines spell the code in.
    int LibellesModifies(const QString& CodeDossier) const { return FLibellesModifies.value(CodeDossier.toCaseFolded()); }
    // The lines of the user's file whose labels the cleaning changed, each once per label changed,
    // and of those the lines whose labels lost a ";" or a tab.
    QVector<int> LignesLibellesModifies(const QString& CodeDossier) const
    {
        return FLignesLibellesModifies.value(CodeDossier.toCaseFolded());
    }
    QVector<int> LignesSeparateursRetires(const QString& CodeDossier) const
    {
        return FLignesSeparateursRetires.value(CodeDossier.toCaseFolded());
    }
    // The lines whose label A (Libelle 0) or B (1) is longer than the interface file keeps.
    QVector<int> LignesLibelleCoupe(const QString& CodeDossier, int Libelle) const
    {
        return FLignesLibellesCoupes[Libelle].value(CodeDossier.toCaseFolded());
    }
    // The dossier's journal codes longer than four characters, cut in its interface file: one
    // report line each, with the first line of the user's file that holds it; and how many.
    QStringList JournauxCoupes(const QString& CodeDossier) const { return FJournaux.Avertissements(CodeDossier.toCaseFolded()); }
    int NombreJournauxCoupes(const QString& CodeDossier) const { return FJournaux.NombreCoupes(CodeDossier.toCaseFolded()); }
    // The dossier's lines of the user's file whose journal (past 4 characters) or reference (past
    // 16) was cut in its interface file, by their numbers: what was cut, as the report says it.
    QHash<int, QString> LignesCoupees(const QString& CodeDossier) const { return FLignesCoupees.value(CodeDossier.toCaseFolded()); }

private:
    QString CodeEnregistre(const QString& CodeDossier) const;
    void Lire(const QString& Fichier, QFile& Entree);
    void EcrireGroupe(const QString& CodeDossier);
    void SupprimerFichiersEcrits();
    void Ecrire(const QString& Chemin, const QString& Nom, const QByteArray& Octets);
    void Ecrire(const QString& Chemin, const QString& Nom, const TGroupeEcritures& Groupe);
    void Ecrire(const QString& Chemin, const QString& Nom, const std::function<bool(QIODevice&)>& Contenu);

    // The blocks of one interface file not yet written: their places in FEnAttente, in order.
    struct TBlocsEnAttente {
        QString Nom;
        QVector<std::pair<qsizetype, qsizetype>> Blocs; // start and size
    };
    void EcrireBlocs(const QString& Chemin, TBlocsEnAttente& Blocs);
    void VerifierFichiersEcrits() const;

    QString FRepTemporaire;
    QString FCodeCabinet;
    TGroupeEcritures FSLEcriture;
    TStringList FSLListeIN;
    QSet<QString> FFichiersIN; // the local paths of the files of FSLListeIN
    QHash<QString, qint64> FDebutsIN; // where this run's lines begin in each (after those kept)
    QHash<QString, QVector<int>> FLignesSource;
    QHash<QString, int> FLibellesModifies; // by the dossier code case-folded
    QHash<QString, QVector<int>> FLignesLibellesModifies;
    QHash<QString, QVector<int>> FLignesSeparateursRetires;
    QHash<QString, QVector<int>> FLignesLibellesCoupes[2];
    TJournauxCoupes FJournaux{QString(), QString()};
    QHash<QString, QHash<int, QString>> FLignesCoupees; // by the dossier code case-folded
    QHash<QString, QString> FCodesEnregistres; // the stored codes by their case-folded form
    // The blocks of all files in the order they came; its memory is kept from one writing to
    // the next, so that the bytes of a run are not copied again as buffers grow.
    QByteArray FEnAttente;
    QHash<QString, TBlocsEnAttente> FBlocs; // by the file's local path
    // The local path of each dossier code's file, found once a run: the path layer looks each
    // folder up without regard to case.
    QHash<QString, QString> FChemins;
    // The temporary folder's local path and its entries by their case-folded names (the first in
    // the listing's order), read once a run and added to as the run makes files: a folder of a
    // few hundred dossiers' files was listed again for each new dossier.
    QString FRepLocal;
    QHash<QString, QString> FNomsPresents;
    void ListerRepTemporaire();
    QString CheminLocal(const QString& CodeDossier, const QString& Nom);
    // The name each file is listed by in SLListeIN (its first code's spelling), by local path.
    QHash<QString, QString> FNomsListes;
    qsizetype FTailleEnAttenteMax;
};
