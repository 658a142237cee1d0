#include "U_DecoupageMultiDossier.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "TAttente.h"
#include "U_ZUBFichier.h"
#include "U_LigneMultiDossier.h"
#include "ZubMessageDlg.h"

#include <QFile>

namespace {

// A line without its line end, decoded; a UTF-8 byte-order mark is dropped.
QString DecoderLigne(QByteArray octets, bool utf8)
{
    while (!octets.isEmpty() && (octets.back() == '\n' || octets.back() == '\r'))
        octets.chop(1);
    if (!utf8)
        return CodePage::DecoderAnsi(octets);
    if (octets.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(octets).sliced(3));
    return QString::fromUtf8(octets);
}

// Nothing but blanks, control characters and separators: an empty row, as
// spreadsheets export them.
bool EstBlanche(const QString& ligne)
{
    for (QChar c : ligne)
        if (c.unicode() > u' ' && c != u';')
            return false;
    return true;
}

struct TCle {
    QString Dossier;
    QString Journal;
    QString Date;
    bool EstVide() const { return Dossier.isEmpty() && Journal.isEmpty() && Date.isEmpty(); }
};

} // namespace

// The firm code goes into file names as a dossier code does: the same characters kept, and no
// "/", so that it names a file of the temporary folder and no other.
TDecoupageMultiDossier::TDecoupageMultiDossier(const QString& RepTemporaire, const QString& CodeCabinet)
    : FRepTemporaire(RepTemporaire), FCodeCabinet(FiltrerCaracteres(CodeCabinet).remove(u'/')),
      FSLEcriture(CheminWindows::VersLocal(RepTemporaire))
{
}

QString TDecoupageMultiDossier::NomFichierDossier(const QString& CodeDossier) const
{
    return CheminWindows::Joindre(FRepTemporaire, FCodeCabinet + CodeDossier + QStringLiteral("IN"));
}

void TDecoupageMultiDossier::Executer(const QString& Fichier)
{
    FSLEcriture.Vider();
    FSLListeIN.Clear();
    FFichiersIN.clear();
    const QString chemin = CheminWindows::VersLocal(Fichier);
    const bool utf8 = ZUBFichier::EstFichierUTF8(chemin);
    QFile entree(chemin);
    if (!entree.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(Fichier, entree.errorString()));
    if (Attente)
        Attente->SetTexte(QStringLiteral("Traitement du fichier..."));
    if (Rapporter)
        Rapporter(QStringLiteral("Traitement du fichier %1").arg(Fichier));

    TCle cle;
    bool lignesLues = false;
    int numLigne = 0;
    while (!entree.atEnd()) {
        const QString texte = DecoderLigne(entree.readLine(), utf8);
        ++numLigne;
        if (EstBlanche(texte))
            continue;
        const TLigneMultiDossier ligne = LireLigneMultiDossier(DecouperColonnes(texte), Fichier, numLigne);
        if (cle.EstVide()) {
            cle = {ligne.Dossier, ligne.Journal, ligne.DateEcriture};
        } else if (ligne.Dossier != cle.Dossier) {
            EcrireGroupe(cle.Dossier);
            cle = {ligne.Dossier, ligne.Journal, ligne.DateEcriture};
        } else if (ligne.Journal != cle.Journal || MoisAnneeDifferents(cle.Date, ligne.DateEcriture)) {
            EcrireGroupe(cle.Dossier);
            cle.Journal = ligne.Journal;
            cle.Date = ligne.DateEcriture;
        }
        FSLEcriture.Ajouter(ligne);
        lignesLues = true;
    }
    if (entree.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2").arg(Fichier, entree.errorString()));
    entree.close();
    // A file without any entry line gives no interface file at all.
    if (lignesLues)
        EcrireGroupe(cle.Dossier);
}

void TDecoupageMultiDossier::EcrireGroupe(const QString& CodeDossier)
{
    EcrireFichierDossier(FSLEcriture, CodeDossier);
    FSLEcriture.Vider();
}

void TDecoupageMultiDossier::EcrireFichierDossier(const TGroupeEcritures& Groupe, const QString& CodeDossier)
{
    const QString nom = NomFichierDossier(CodeDossier);
    const QString item = nom + u';' + CodeDossier;
    // Files are looked up without regard to case: codes that differ only in case ("D1", "d1") name
    // one file, which this run appends to and lists once.
    const QString chemin = CheminWindows::VersLocal(nom);
    const bool nouvelItem = !FFichiersIN.contains(chemin);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (QFile::exists(chemin)) {
        const bool supprimer =
            nouvelItem
            && ZubMessageDlg::Afficher(
                   QStringLiteral("ATTENTION un fichier d'importation pour le dossier \"%1\" est déjà "
                                  "présent dans les temporaires, voulez-vous le supprimer ?").arg(CodeDossier),
                   mtWarning, mbYesNo) == mrYes;
        if (!supprimer)
            mode = QIODevice::WriteOnly | QIODevice::Append;
    }
    QFile sortie(chemin);
    if (!sortie.open(mode))
        throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2").arg(nom, sortie.errorString()));

    const bool ecrit = sortie.write("1\r\n", 3) == 3 && Groupe.EcrireDans(sortie)
        && sortie.write("3\r\n", 3) == 3 && sortie.flush();
    if (!ecrit)
        throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2").arg(nom, sortie.errorString()));
    sortie.close();
    if (nouvelItem) {
        FSLListeIN.Add(item);
        FFichiersIN.insert(chemin);
    }
}
