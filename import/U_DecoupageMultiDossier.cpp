#include "U_DecoupageMultiDossier.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "ErreurSysteme.h"
#include "LectureEntiere.h"
#include "Exceptions.h"
#include "FichierOrdinaire.h"
#include "TAttente.h"
#include "U_CodeCabinetDossier.h"
#include "U_ZUBFichier.h"
#include "U_LigneMultiDossier.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// A file of the split that cannot be written, told with the system's reason in French (the
// system's own text is English).
[[noreturn]] void RefuserEcriture(const QString& Nom, int Erreur)
{
    throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2")
                          .arg(Nom, CauseErreurSysteme(Erreur, TAccesFichier::Ecriture)));
}

// What the interface file could not hold of a line's journal (4 characters) and reference (16).
QString DecrireCoupe(const TLigneMultiDossier& Ligne)
{
    QStringList coupes;
    if (Ligne.Journal.size() > 4)
        coupes << QStringLiteral("son journal « %1 » coupé à 4 caractères (« %2 »)").arg(Ligne.Journal, Ligne.Journal.left(4));
    if (Ligne.Piece.size() > 16)
        coupes << QStringLiteral("sa pièce « %1 » coupée à 16 caractères (« %2 »)").arg(Ligne.Piece, Ligne.Piece.left(16));
    return coupes.join(QStringLiteral(" et "));
}

// The lines of the entries file, decoded: UTF-16 by its byte-order mark (either order), else
// UTF-8 when the file is UTF-8 (its mark dropped), else each line as Windows-1252 unless it is
// UTF-8 itself. A line ends at LF, CR LF or
// a lone CR (a file saved with the old Macintosh line ends holds no LF at all); the CRs just
// before an LF belong to that line end, as such files were always read. The file is read by large
// slices, each line taken where it lies in them.
class TLecteurLignes {
public:
    TLecteurLignes(QFile& Entree, bool Utf8) : FEntree(Entree), FTaille(Entree.size()), FUtf8(Utf8)
    {
        const QByteArray debut = Entree.peek(2);
        if (debut == QByteArray("\xFF\xFE", 2) || debut == QByteArray("\xFE\xFF", 2)) {
            FUtf16 = std::make_unique<QTextStream>(&Entree);
            FUtf16->setEncoding(debut.at(0) == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
            Entree.skip(2);
        }
    }

    // The errno of a read that failed (the lines then end there), 0 when none did.
    int Erreur() const { return FErreur; }

    // Once the lines are read: why they are not the whole file, when a read gave nothing before the
    // size the file had as the reading began (a network share may); that is no end of the file,
    // and the lines after it would be in no dossier. Empty when the reading reached that size.
    QString FinAvantTaille() const { return FEntree.pos() < FTaille ? CauseFinAvantTaille(FEntree.pos(), FTaille) : QString(); }

    // The next line without its line end; false at the end of the file.
    bool Lire(QString& Ligne)
    {
        if (FUtf16)
            return LireUtf16(Ligne);
        for (;;) {
            const bool lf = ChercherLF();
            const qsizetype borne = lf ? FLF : FTampon.size();
            const qsizetype cr = ChercherCR(borne);
            qsizetype fin = -1, suite = -1;
            if (cr >= 0) {
                qsizetype apres = cr;
                while (apres < borne && FTampon.at(apres) == '\r')
                    ++apres;
                if (apres < borne)
                    fin = cr, suite = cr + 1; // a lone CR
                else if (lf)
                    fin = cr, suite = FLF + 1; // CRs then LF: one line end
                else if (FFinFichier)
                    fin = cr, suite = cr + 1;
            } else if (lf) {
                fin = FLF, suite = FLF + 1;
            } else if (FFinFichier) {
                // The last line, without a line end; none when the file ends with one.
                if (FDebut == FTampon.size())
                    return false;
                fin = suite = FTampon.size();
            }
            if (fin < 0) {
                // What follows in the file decides where the line ends.
                Remplir();
                continue;
            }
            Ligne = Decoder(QByteArrayView(FTampon).sliced(FDebut, fin - FDebut));
            FDebut = suite;
            return true;
        }
    }

private:
    static constexpr qsizetype TailleTranche = 1 << 20;

    // The next LF at or after FDebut into FLF; false when the bytes read hold none. The bytes
    // searched already are not searched again: a file without LF is read in one pass, not once
    // per line.
    bool ChercherLF()
    {
        if (FLF >= FDebut)
            return true;
        FLF = FTampon.indexOf('\n', std::max(FDebut, FSansLF));
        if (FLF < 0)
            FSansLF = FTampon.size();
        return FLF >= 0;
    }

    // The first CR from FDebut up to Borne, -1 when there is none; likewise searched once.
    qsizetype ChercherCR(qsizetype Borne)
    {
        const qsizetype depuis = std::max(FDebut, FSansCR);
        if (depuis >= Borne)
            return -1;
        const void* cr = std::memchr(FTampon.constData() + depuis, '\r', size_t(Borne - depuis));
        if (!cr) {
            FSansCR = Borne;
            return -1;
        }
        return static_cast<const char*>(cr) - FTampon.constData();
    }

    // Keeps the unread bytes, then reads the next slice after them; a line longer than a slice
    // grows the buffer.
    void Remplir()
    {
        FTampon.remove(0, FDebut);
        FLF = FLF >= FDebut ? FLF - FDebut : -1;
        FSansLF = std::max<qsizetype>(FSansLF - FDebut, 0);
        FSansCR = std::max<qsizetype>(FSansCR - FDebut, 0);
        FDebut = 0;
        const qsizetype avant = FTampon.size();
        FTampon.resize(avant + TailleTranche);
        errno = 0;
        const qint64 lus = FEntree.read(FTampon.data() + avant, TailleTranche);
        if (lus < 0) FErreur = ErreurSystemeOuES();
        FTampon.resize(avant + qMax<qint64>(lus, 0));
        FFinFichier = lus <= 0;
    }

    // The stream cuts at LF and CR LF: a lone CR left in its line cuts it further, the CRs at
    // its end being the line end's.
    bool LireUtf16(QString& Ligne)
    {
        if (FMorceaux.isEmpty()) {
            if (FUtf16->atEnd())
                return false;
            QString ligne = FUtf16->readLine();
            qsizetype fin = ligne.size();
            while (fin > 0 && ligne.at(fin - 1) == u'\r')
                --fin;
            ligne.truncate(fin);
            FMorceaux = ligne.split(u'\r');
            std::reverse(FMorceaux.begin(), FMorceaux.end());
        }
        Ligne = FMorceaux.takeLast();
        return true;
    }

    QString Decoder(QByteArrayView octets) const
    {
        if (octets.startsWith("\xEF\xBB\xBF"))
            octets = octets.sliced(3);
        if (FUtf8)
            return QString::fromUtf8(octets);
        // A file that is not UTF-8 as a whole may hold UTF-8 lines (lines of another export
        // pasted in): read as Windows-1252, their accents became two characters each ("Ã©" for
        // "é"), imported as such with nothing said. A Windows-1252 line is rarely valid UTF-8 (an
        // accented letter is followed by a letter, not by the bytes 0x80 to 0xBF), but it can be
        // by chance: a capital accented letter before a no-break space, a « or a ° ("É" then a
        // no-break space reads as "ɠ"). The line is read as UTF-8 only when that reading holds
        // nothing but characters Windows-1252 has: French text in UTF-8 does (accents, « », ’, €);
        // those chance pairs give letters of other alphabets. The check stops at a Windows-1252
        // line's first accent: such a line is decoded once.
        if (!octets.isValidUtf8()) return CodePage::DecoderAnsi(octets);
        QString utf8 = QString::fromUtf8(octets);
        return LisibleEnAnsi(utf8) ? utf8 : CodePage::DecoderAnsi(octets);
    }

    static bool LisibleEnAnsi(QStringView Texte)
    {
        return std::all_of(Texte.begin(), Texte.end(), [](QChar c) {
            return c.unicode() < 0x80 || CodePage::VersAnsi(c) != CodePage::CaractereInconnu;
        });
    }

    QFile& FEntree;
    const qint64 FTaille;
    bool FUtf8;
    std::unique_ptr<QTextStream> FUtf16;
    QStringList FMorceaux; // the lines of the stream's line still to give, the next one last
    QByteArray FTampon;
    qsizetype FDebut = 0;
    qsizetype FLF = -1;    // the next LF, when found at or after FDebut
    qsizetype FSansLF = 0; // no LF from FDebut up to there
    qsizetype FSansCR = 0; // no CR from FDebut up to there
    bool FFinFichier = false;
    int FErreur = 0;
};

// Nothing but blanks, control characters and separators: an empty row, as
// spreadsheets export them.
bool EstBlanche(const QString& ligne)
{
    for (QChar c : ligne)
        if (c.unicode() > u' ' && c != u';')
            return false;
    return true;
}

// A line with neither ";" nor a tab cannot hold the eleven columns: a spreadsheet saved with other
// settings, which would be read as one dossier code. Refused with what to do, rather than as a
// column's bad value.
void VerifierSeparateurs(const QString& Ligne, const QString& Fichier, int NumLigne)
{
    if (Ligne.contains(u';') || Ligne.contains(u'\t'))
        return;
    throw EConvertError(QStringLiteral("Le fichier ne semble pas séparé par des points-virgules : sa ligne %1 n'en contient "
                                       "aucun%2 (fichier \"%3\"). Enregistrez-le au format CSV avec le point-virgule pour "
                                       "séparateur, puis importez-le à nouveau.")
                            .arg(QString::number(NumLigne),
                                 Ligne.contains(u',') ? QStringLiteral(", ses valeurs sont séparées par des virgules") : QString(),
                                 Fichier));
}

// A file saved in UTF-16 without its byte-order mark: read as bytes, every other one is NUL and
// the messages would show them. Its order is named ("little-endian": the NULs after the letters).
void RefuserUtf16SansMarque(QFile& Entree, const QString& Fichier)
{
    const QByteArray debut = Entree.peek(4096);
    if (debut.startsWith("\xFF\xFE") || debut.startsWith("\xFE\xFF") || debut.size() < 2) return;
    qsizetype pairs = 0, impairs = 0;
    for (qsizetype i = 0; i < debut.size(); ++i)
        if (debut.at(i) == '\0') ++(i % 2 ? impairs : pairs);
    const qsizetype moitie = debut.size() / 2;
    if (std::max(pairs, impairs) < moitie / 2) return;
    throw EConvertError(QStringLiteral("Le fichier \"%1\" est en UTF-16 %2 sans marque d'ordre des octets : il n'a pas été "
                                       "importé. Enregistrez-le en « Texte Unicode » (UTF-16 avec sa marque), en UTF-8 ou "
                                       "en CSV avec le point-virgule pour séparateur, puis importez-le à nouveau.")
                            .arg(Fichier, impairs >= pairs ? QStringLiteral("little-endian") : QStringLiteral("big-endian")));
}

// A first line whose date and amounts hold no digit is most likely the spreadsheet's row of
// column names.
bool EstLigneEnTete(const QString& Ligne)
{
    const TColonnes colonnes = DecouperColonnes(Ligne);
    const auto sansChiffre = [](QStringView v) { return std::none_of(v.cbegin(), v.cend(), [](QChar c) { return c.isDigit(); }); };
    return sansChiffre(colonnes.Valeurs[2]) && sansChiffre(colonnes.Valeurs[7]) && sansChiffre(colonnes.Valeurs[8]);
}

// Writes the buffers in order to the file descriptor, however the system cuts the writes; false
// with errno set when a write fails.
bool EcrireMorceaux(int Descripteur, std::vector<iovec>& Morceaux)
{
    std::size_t premier = 0;
    while (premier < Morceaux.size()) {
        const int nombre = int(std::min<std::size_t>(Morceaux.size() - premier, IOV_MAX));
        ssize_t ecrits = ::writev(Descripteur, Morceaux.data() + premier, nombre);
        if (ecrits < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        while (premier < Morceaux.size() && std::size_t(ecrits) >= Morceaux[premier].iov_len) {
            ecrits -= ssize_t(Morceaux[premier].iov_len);
            ++premier;
        }
        if (premier < Morceaux.size()) {
            Morceaux[premier].iov_base = static_cast<char*>(Morceaux[premier].iov_base) + ecrits;
            Morceaux[premier].iov_len -= std::size_t(ecrits);
        }
    }
    return true;
}

// A file descriptor, closed when it goes.
struct TDescripteur {
    explicit TDescripteur(int Descripteur) : Valeur(Descripteur) {}
    ~TDescripteur()
    {
        if (Valeur >= 0)
            ::close(Valeur);
    }
    TDescripteur(const TDescripteur&) = delete;
    TDescripteur& operator=(const TDescripteur&) = delete;
    const int Valeur;
};

// A dossier code too long to name its interface file: with the firm's code and "IN", and the ".ERR"
// the file takes when the import refuses some of its lines, the name, in the system's encoding,
// would be longer than a file's name may be. Refused at the line that carries it, as any bad
// value; the file's creation could not say which line that is.
void VerifierNomFichierDossier(const QString& CodeCabinet, const QString& Code, const QString& Fichier, int NumLigne)
{
    const QString nom = CodeCabinet + Code + QStringLiteral("IN");
    const qsizetype octets = QFile::encodeName(nom).size();
    const qsizetype maximum = NAME_MAX - qsizetype(sizeof(".ERR") - 1);
    if (octets <= maximum)
        return;
    RefuserValeurLigne(Fichier, NumLigne, 0,
                       QStringLiteral("le code dossier \"%1\" (%2 caractères) est trop long : le nom de son fichier "
                                      "d'importation (\"%3\") aurait %4 octets, %5 au plus. Corrigez le code dossier de "
                                      "cette ligne, puis importez le fichier à nouveau.")
                           .arg(CodeMontre(Code), QString::number(Code.size()), CodeMontre(nom), QString::number(octets),
                                QString::number(maximum)));
}

// The lines (LF) of the file Chemin from Debut to the size the system gives, read through one
// descriptor, a short read read on; Cause says why it could not be read whole (a failure, or a
// read that gave nothing before that size).
qint64 CompterLignes(const QString& Chemin, qint64 Debut, QString& Cause)
{
    const TDescripteur entree(::open(QFile::encodeName(Chemin).constData(), O_RDONLY | O_CLOEXEC));
    struct stat etat {};
    if (entree.Valeur < 0 || ::fstat(entree.Valeur, &etat) != 0) {
        Cause = CauseErreurSysteme(errno, TAccesFichier::Lecture);
        return 0;
    }
    qint64 lignes = 0;
    QByteArray tranche(1 << 20, Qt::Uninitialized);
    for (qint64 position = Debut; position < etat.st_size;) {
        const ssize_t lus = ::pread(entree.Valeur, tranche.data(), size_t(std::min<qint64>(tranche.size(), etat.st_size - position)), position);
        if (lus < 0 && errno == EINTR)
            continue;
        if (lus <= 0) {
            Cause = lus < 0 ? CauseErreurSysteme(errno, TAccesFichier::Lecture) : CauseFinAvantTaille(position, etat.st_size);
            return lignes;
        }
        lignes += QByteArrayView(tranche.constData(), lus).count('\n');
        position += lus;
    }
    return lignes;
}

struct TCle {
    QString Dossier;
    QString Journal;
    QString Date;
    bool EstVide() const { return Dossier.isEmpty() && Journal.isEmpty() && Date.isEmpty(); }
};

} // namespace

QString TDecoupageMultiDossier::CodeCabinetFichier(const QString& CodeCabinet)
{
    return FiltrerCaracteres(CodeCabinet).remove(u'/');
}

TDecoupageMultiDossier::TDecoupageMultiDossier(const QString& RepTemporaire, const QString& CodeCabinet,
                                               qsizetype TailleEnAttente)
    : FRepTemporaire(RepTemporaire), FCodeCabinet(CodeCabinetFichier(CodeCabinet)),
      FSLEcriture(CheminWindows::VersLocal(RepTemporaire)), FTailleEnAttenteMax(TailleEnAttente)
{
}

QString TDecoupageMultiDossier::NomFichierDossier(const QString& CodeDossier) const
{
    return CheminWindows::Joindre(FRepTemporaire, FCodeCabinet + CodeDossier + QStringLiteral("IN"));
}

void TDecoupageMultiDossier::DefinirCodesDossiers(const QStringList& Codes)
{
    FCodesEnregistres.clear();
    for (const QString& code : Codes) FCodesEnregistres.insert(code.toCaseFolded(), code);
}

QString TDecoupageMultiDossier::CodeEnregistre(const QString& CodeDossier) const
{
    if (FCodesEnregistres.isEmpty())
        return CodeDossier;
    return FCodesEnregistres.value(CodeDossier.toCaseFolded(), CodeDossier);
}

void TDecoupageMultiDossier::Executer(const QString& Fichier)
{
    // Opened once, without waiting (a pipe swapped in would block the run), judged regular on what
    // was opened, and read through that one descriptor for the encoding and the lines.
    QFile entree;
    QString cause;
    if (!OuvrirFichierOrdinaire(entree, CheminWindows::VersLocal(Fichier), QIODevice::ReadOnly, cause))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(Fichier, cause));
    Executer(Fichier, entree);
}

void TDecoupageMultiDossier::Executer(const QString& Fichier, QFile& Entree)
{
    FSLEcriture.Vider();
    FSLListeIN.Clear();
    FFichiersIN.clear();
    FDebutsIN.clear();
    FLignesSource.clear();
    FLibellesModifies.clear();
    FLignesLibellesModifies.clear();
    FLignesSeparateursRetires.clear();
    for (auto& coupes : FLignesLibellesCoupes) coupes.clear();
    FJournaux = TJournauxCoupes(Fichier, QFileInfo(CheminWindows::VersLocal(Fichier)).fileName());
    FLignesCoupees.clear();
    FEnAttente.clear();
    FBlocs.clear();
    FChemins.clear();
    FNomsListes.clear();
    try {
        ListerRepTemporaire();
        Lire(Fichier, Entree);
        EcrireBlocsEnAttente();
        VerifierFichiersEcrits();
        // Each list grew line after line, to up to twice its lines: it is held until its dossier
        // is integrated, at its size.
        for (QVector<int>& lignes : FLignesSource)
            lignes.squeeze();
    } catch (...) {
        FEnAttente.clear();
        FBlocs.clear();
        SupprimerFichiersEcrits();
        throw;
    }
}

void TDecoupageMultiDossier::ListerRepTemporaire()
{
    FNomsPresents.clear();
    FRepLocal = CheminWindows::VersLocal(FRepTemporaire);
    if (FRepLocal.isEmpty())
        return;
    const QStringList entrees = QDir(FRepLocal).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entree : entrees) {
        const QString cle = entree.toCaseFolded();
        if (!FNomsPresents.contains(cle)) // the first in the listing's order, as the path layer takes it
            FNomsPresents.insert(cle, entree);
    }
}

// The file's local path as the path layer finds it (the name as written when it exists, else the
// entry of the folder that differs only in case, else the name as written, to be made), from the
// folder read once.
QString TDecoupageMultiDossier::CheminLocal(const QString& CodeDossier, const QString& Nom)
{
    if (FRepLocal.isEmpty())
        return CheminWindows::VersLocal(Nom);
    const QString nomFichier = FCodeCabinet + CodeDossier + QStringLiteral("IN");
    const QString separe = FRepLocal.endsWith(u'/') ? FRepLocal : FRepLocal + u'/';
    const QString chemin = separe + nomFichier;
    if (QFileInfo::exists(chemin) || QFileInfo(chemin).isSymLink())
        return chemin;
    const auto trouve = FNomsPresents.constFind(nomFichier.toCaseFolded());
    return trouve == FNomsPresents.cend() ? chemin : separe + *trouve;
}

void TDecoupageMultiDossier::SupprimerFichiersEcrits()
{
    for (const QString& chemin : std::as_const(FFichiersIN))
        if (QFile::exists(chemin) && !QFile::remove(chemin))
            ZUBLog::Signaler(QStringLiteral("Le fichier \"%1\" n'a pas pu être supprimé.").arg(chemin));
}

QStringList TDecoupageMultiDossier::DossiersDuFichier(const QString& Fichier)
{
    QFile entree;
    QString cause;
    if (!OuvrirFichierOrdinaire(entree, CheminWindows::VersLocal(Fichier), QIODevice::ReadOnly, cause))
        throw EInOutError(QStringLiteral("Le fichier d'importation \"%1\" ne peut pas être lu : %2").arg(Fichier, cause));
    TLecteurLignes lecteur(entree, ZUBFichier::EstFichierUTF8(entree, Fichier));
    QStringList dossiers;
    QSet<QString> vus;
    QString texte;
    while (lecteur.Lire(texte)) {
        // As the run reads it: a code with a blank after it is another code.
        const QString dossier = FiltrerCaracteres(DecouperColonnes(texte).Valeurs[0]);
        if (!dossier.isEmpty() && !vus.contains(dossier.toCaseFolded())) {
            vus.insert(dossier.toCaseFolded());
            dossiers << dossier;
        }
    }
    // Its codes cut at a read that failed are not the file's.
    if (lecteur.Erreur() != 0)
        throw EInOutError(QStringLiteral("Le fichier d'importation \"%1\" ne peut pas être lu : %2")
                              .arg(Fichier, CauseErreurSysteme(lecteur.Erreur(), TAccesFichier::Lecture)));
    if (const QString fin = lecteur.FinAvantTaille(); !fin.isEmpty())
        throw EInOutError(QStringLiteral("Le fichier d'importation \"%1\" ne peut pas être lu : %2").arg(Fichier, fin));
    return dossiers;
}

void TDecoupageMultiDossier::Lire(const QString& Fichier, QFile& Entree)
{
    errno = 0;
    if (!Entree.seek(0))
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                              .arg(Fichier, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
    RefuserUtf16SansMarque(Entree, Fichier);
    TLecteurLignes lecteur(Entree, ZUBFichier::EstFichierUTF8(Entree, Fichier));
    if (Attente)
        Attente->SetTexte(QStringLiteral("Traitement du fichier..."));
    if (Rapporter)
        Rapporter(QStringLiteral("Traitement du fichier %1").arg(Fichier));

    TCle cle;
    bool lignesLues = false;
    int numLigne = 0;
    QString texte;
    TLigneMultiDossier ligne;
    while (lecteur.Lire(texte)) {
        ++numLigne;
        if (EstBlanche(texte))
            continue;
        VerifierSeparateurs(texte, Fichier, numLigne);
        try {
            LireLigneMultiDossier(DecouperColonnes(texte), Fichier, numLigne, ligne);
        } catch (const EConvertError& e) {
            if (lignesLues || !EstLigneEnTete(texte)) throw;
            // The first sentence closed before the second begins.
            QString refus = e.Message().trimmed();
            if (!refus.endsWith(u'.') && !refus.endsWith(u'!')) refus += u'.';
            throw EConvertError(refus + QStringLiteral(" Cette ligne semble être une ligne d'en-tête (les noms des "
                                                             "colonnes) : le fichier n'en a pas, retirez-la puis importez-le "
                                                             "à nouveau."));
        }
        // Every journal code meets the check at the first line of its run; a code that is cut at
        // each of its lines, which the report counts.
        bool journalNote = false;
        if (cle.EstVide()) {
            VerifierNomFichierDossier(FCodeCabinet, ligne.Dossier, Fichier, numLigne);
            cle = {ligne.Dossier, ligne.Journal, ligne.DateEcriture};
            journalNote = true;
        } else if (ligne.Dossier.compare(cle.Dossier, Qt::CaseInsensitive) != 0) {
            VerifierNomFichierDossier(FCodeCabinet, ligne.Dossier, Fichier, numLigne);
            // Lines go to their dossier's file whatever the case they spell its code in ("martin",
            // "Martin"): an entry spelt both ways stays one group, so one entry.
            EcrireGroupe(cle.Dossier);
            cle = {ligne.Dossier, ligne.Journal, ligne.DateEcriture};
            journalNote = true;
        } else if (ligne.Journal != cle.Journal || MoisAnneeDifferents(cle.Date, ligne.DateEcriture)) {
            EcrireGroupe(cle.Dossier);
            journalNote = ligne.Journal != cle.Journal;
            cle.Journal = ligne.Journal;
            cle.Date = ligne.DateEcriture;
        }
        if (journalNote || ligne.Journal.size() > 4)
            FJournaux.Noter(ligne.Dossier.toCaseFolded(), ligne.Journal, numLigne);
        if (ligne.Journal.size() > 4 || ligne.Piece.size() > 16)
            FLignesCoupees[ligne.Dossier.toCaseFolded()].insert(numLigne, DecrireCoupe(ligne));
        FSLEcriture.Ajouter(ligne, numLigne);
        if (ligne.LibelleA.size() > LongueurLibelleInterface)
            FLignesLibellesCoupes[0][ligne.Dossier.toCaseFolded()] << numLigne;
        if (ligne.LibelleB.size() > LongueurLibelleInterface)
            FLignesLibellesCoupes[1][ligne.Dossier.toCaseFolded()] << numLigne;
        if (ligne.LibellesModifies > 0) {
            const QString dossier = ligne.Dossier.toCaseFolded();
            FLibellesModifies[dossier] += ligne.LibellesModifies;
            // Once per label changed: the lines later left out take their own labels with them.
            for (int i = 0; i < ligne.LibellesModifies; ++i) FLignesLibellesModifies[dossier] << numLigne;
            if (ligne.SeparateurRetire) FLignesSeparateursRetires[dossier] << numLigne;
        }
        lignesLues = true;
    }
    if (lecteur.Erreur() != 0 || Entree.error() != QFileDevice::NoError)
        throw EInOutError(
            QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                .arg(Fichier, CauseErreurSysteme(lecteur.Erreur() != 0 ? lecteur.Erreur() : EIO, TAccesFichier::Lecture)));
    if (const QString fin = lecteur.FinAvantTaille(); !fin.isEmpty())
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2").arg(Fichier, fin));
    // An empty file, or one of blank lines, is most likely not the one meant: set aside as
    // imported, it would be lost from sight with nothing said.
    if (!lignesLues)
        throw EConvertError(QStringLiteral("Le fichier \"%1\" ne contient aucune ligne d'écriture : il n'a pas été importé.")
                                .arg(Fichier));
    EcrireGroupe(cle.Dossier);
}

void TDecoupageMultiDossier::EcrireGroupe(const QString& CodeDossier)
{
    EcrireFichierDossier(FSLEcriture, CodeDossier);
    FSLEcriture.Vider();
}

void TDecoupageMultiDossier::EcrireFichierDossier(const TGroupeEcritures& Groupe, const QString& CodeLu)
{
    // The stored spelling, when the firm has the dossier.
    const QString code = CodeEnregistre(CodeLu);
    const QString nom = NomFichierDossier(code);
    // Files are looked up without regard to case: codes that differ only in case ("D1", "d1") name
    // one file, which this run appends to and lists once. The file is made at the first block, so
    // that the second code finds it.
    auto connu = FChemins.constFind(code);
    if (connu == FChemins.cend())
        connu = FChemins.insert(code, CheminLocal(code, nom));
    const QString chemin = *connu;
    if (!FFichiersIN.contains(chemin)) {
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
        if (QFile::exists(chemin)
            && ZubMessageDlg::Afficher(
                   QStringLiteral("ATTENTION un fichier d'importation pour le dossier \"%1\" est déjà "
                                  "présent dans les temporaires, voulez-vous le supprimer ?").arg(code),
                   mtWarning, mbYesNo) != mrYes)
            mode = QIODevice::WriteOnly | QIODevice::Append;
        QFile sortie(chemin);
        errno = 0;
        if (!sortie.open(mode))
            RefuserEcriture(nom, ErreurSystemeOuES());
        // Listed from its opening, so that a failed split removes it too.
        FFichiersIN.insert(chemin);
        FDebutsIN.insert(chemin, mode.testFlag(QIODevice::Append) ? sortie.size() : 0);
        // Made now if it was missing: a code spelt in another case finds it.
        const QString nomFichier = QFileInfo(chemin).fileName();
        if (const QString cle = nomFichier.toCaseFolded(); !FNomsPresents.contains(cle))
            FNomsPresents.insert(cle, nomFichier);
        FSLListeIN.Add(nom + u';' + code);
        FNomsListes.insert(chemin, nom);
    }
    // The lines of every spelling of the code are told under the name the file is listed by.
    const QString nomListe = FNomsListes.value(chemin);
    TBlocsEnAttente& blocs = FBlocs[chemin];
    blocs.Nom = nomListe;
    if (Groupe.Taille() > FTailleEnAttenteMax) {
        // A huge run goes from its scratch file to the interface file, after what waits for it.
        EcrireBlocs(chemin, blocs);
        Ecrire(chemin, nomListe, Groupe);
    } else {
        if (!FEnAttente.isEmpty() && FEnAttente.size() + Groupe.Taille() + 6 > FTailleEnAttenteMax)
            EcrireBlocsEnAttente();
        const qsizetype debut = FEnAttente.size();
        FEnAttente += "1\r\n";
        if (!Groupe.AjouterA(FEnAttente))
            throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : fichier de travail illisible").arg(nomListe));
        FEnAttente += "3\r\n";
        // Blocks of one file that follow each other in the buffer go as one.
        if (!blocs.Blocs.isEmpty() && blocs.Blocs.last().first + blocs.Blocs.last().second == debut)
            blocs.Blocs.last().second += FEnAttente.size() - debut;
        else
            blocs.Blocs.append({debut, FEnAttente.size() - debut});
    }
    QVector<int>& lignes = FLignesSource[nomListe];
    lignes.append(0);
    lignes.append(Groupe.LignesSource());
    lignes.append(0);
}

void TDecoupageMultiDossier::EcrireBlocsEnAttente()
{
    for (auto it = FBlocs.begin(); it != FBlocs.end(); ++it)
        EcrireBlocs(it.key(), *it);
    FEnAttente.resize(0); // keeps its memory for the next blocks
}

void TDecoupageMultiDossier::EcrireBlocs(const QString& Chemin, TBlocsEnAttente& Blocs)
{
    if (Blocs.Blocs.isEmpty())
        return;
    // Opened for appending as the file device opens it (made when missing) and a failure named in
    // its words, without the device, whose opening also asks the file's size: a large split
    // appends to each file a few hundred times.
    const TDescripteur sortie(::open(QFile::encodeName(Chemin).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (sortie.Valeur < 0)
        RefuserEcriture(Blocs.Nom, errno);
    std::vector<iovec> morceaux;
    morceaux.reserve(Blocs.Blocs.size());
    for (const auto& [debut, taille] : std::as_const(Blocs.Blocs))
        morceaux.push_back({FEnAttente.data() + debut, size_t(taille)});
    if (!EcrireMorceaux(sortie.Valeur, morceaux))
        RefuserEcriture(Blocs.Nom, errno);
    Blocs.Blocs.resize(0);
}

// Each interface file read back from where this run's lines begin, before any dossier is
// imported: a share that kept fewer lines than were written, or that gives them back short, would
// have the dossier imported from its first part with nothing said.
void TDecoupageMultiDossier::VerifierFichiersEcrits() const
{
    for (auto fichier = FNomsListes.cbegin(); fichier != FNomsListes.cend(); ++fichier) {
        QString cause;
        const qint64 lues = CompterLignes(fichier.key(), FDebutsIN.value(fichier.key()), cause);
        if (!cause.isEmpty())
            throw EInOutError(QStringLiteral("Impossible de relire le fichier \"%1\" : %2").arg(fichier.value(), cause));
        const qsizetype ecrites = FLignesSource.value(fichier.value()).size();
        if (lues != ecrites)
            throw EInOutError(QStringLiteral("Le fichier \"%1\" relu compte %2 lignes alors que %3 y ont été écrites : le disque ou le "
                                             "partage réseau qui le porte ne l'a pas gardé entier.")
                                  .arg(fichier.value(), QString::number(lues), QString::number(ecrites)));
    }
}

void TDecoupageMultiDossier::Ecrire(const QString& Chemin, const QString& Nom, const TGroupeEcritures& Groupe)
{
    Ecrire(Chemin, Nom, [&](QIODevice& Sortie) {
        return Sortie.write("1\r\n", 3) == 3 && Groupe.EcrireDans(Sortie) && Sortie.write("3\r\n", 3) == 3;
    });
}

void TDecoupageMultiDossier::Ecrire(const QString& Chemin, const QString& Nom,
                                    const std::function<bool(QIODevice&)>& Contenu)
{
    QFile sortie(Chemin);
    errno = 0;
    if (!sortie.open(QIODevice::WriteOnly | QIODevice::Append))
        RefuserEcriture(Nom, ErreurSystemeOuES());
    // The system's own reason (a full disk): the buffered device only knows that a write failed.
    errno = 0;
    if (!(Contenu(sortie) && sortie.flush()))
        RefuserEcriture(Nom, ErreurSystemeOuES());
    sortie.close();
}
