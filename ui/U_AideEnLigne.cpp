/*
 * Finds help pages and control texts from two reference files, and holds the instances in force
 * for the process. CreerAides builds them from a directory; each constructor reads its file into a
 * hash with upper-case keys, so lookups put their argument in upper case too. AppelAide turns a
 * reference into an address and hands it to the opener, while Texte answers from memory. The
 * Definir functions swap the instance in force and give the former one back to the caller.
 */
#include "U_AideEnLigne.h"

#include "ZubMessageDlg.h"

#include <CodePage.h>
#include <U_ZUBParametre.h>
#include <U_ZUBRegistre.h>
#include <U_ZUBSysteme.h>
#include <U_ZUBVersionFichier.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

const QString SansAide = QStringLiteral("/AIDE-");
const QChar MarqueLigne = QChar(0x00A4);  // "¤"
constexpr int ReponseOuverte = 33;

std::unique_ptr<TAideEnLigne>& InstanceEnLigne()
{
    static std::unique_ptr<TAideEnLigne> instance;
    return instance;
}

std::unique_ptr<TAideContextuelle>& InstanceContextuelle()
{
    static std::unique_ptr<TAideContextuelle> instance;
    return instance;
}

QString Hote()
{
    const QString hote =
        ZUBRegistre::Lire(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\Aide"), QStringLiteral("HoteAide"));
    return hote.isEmpty() ? TAideEnLigne::HoteParDefaut : hote;
}

// An unreadable file gives the same empty text as an empty one, so the callers end up with no
// entry rather than an error.
QString LireFichier(const QString& Chemin)
{
    QFile fichier(Chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return QString();
    return CodePage::DecoderAnsi(fichier.readAll());
}

} // namespace

QString TAideEnLigne::CheminAide(const QString& Executable, bool Alpha)
{
    const QString p = Alpha ? QStringLiteral("AideAlpha") : QStringLiteral("AideProd");
    const QString nom = ZUBSysteme::NomProgramme(Executable);
    if (nom == u"zodavad") return u'/' + p + QStringLiteral("/Payvane/");
    if (nom == u"_zubbanque" || nom == u"zididorez") return u'/' + p + QStringLiteral("/Ledvane/");
    if (nom == u"zevediteur") return u'/' + p + QStringLiteral("/EditeurEtats/");
    if (nom == u"zevsecurite") return u'/' + p + QStringLiteral("/Securites/");
    if (nom == u"zevenvoimail") return u'/' + p + QStringLiteral("/ZEVEnvoiMail/");
    return QString();
}

TAideEnLigne::TAideEnLigne(const QString& FichierAide, TOuvreurAdresse Ouvreur)
    : FFichier(FichierAide), FOuvreur(std::move(Ouvreur))
{
    if (!ZUBParametre::Existe(SansAide)) {
        FDispo = true;
        for (const QString& ligne : LireFichier(FichierAide).split(QRegularExpression(QStringLiteral("\r?\n")))) {
            // Names are matched ignoring letter case, as in any name=value list; the first wins.
            const auto egal = ligne.indexOf(u'=');
            // Without '=', egal is -1 and left(-1) returns the whole line; the test egal > 0 below
            // drops that line, and one that begins with '='.
            const QString nom = ligne.left(egal).toUpper();
            if (egal > 0 && !FRefs.contains(nom))
                FRefs.insert(nom, ligne.mid(egal + 1));
        }
    }
    const QString executable = ZUBSysteme::ObtenirNomExecutable();
    const QString chemin = CheminAide(executable, ZUBVersionFichier::EstVersionAlpha());
    if (!chemin.isEmpty())
        FURLAide = QStringLiteral("https://") + Hote() + chemin;
    // A client access to the accounting program reads the company edition of its manual.
    if (ZUBSysteme::EstProgramme(QStringLiteral("zididorez")) && ZUBParametre::ObtenirChaineComplete().contains(QStringLiteral("UUID")))
        FParamURL = QStringLiteral("?version=entreprise");
}

int TAideEnLigne::AppelAide(const QString& Reference, const QString& ForcerParam)
{
    if (!FDispo)
        return 0;
    const QString valeur = Reference.contains(QStringLiteral(".htm")) ? Reference : FRefs.value(Reference.toUpper());
    if (valeur.isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucune rubrique d'aide n'est associée à cette fenêtre !"), mtInformation,
                                {mbOK});
        return 0;
    }
    const auto pointVirgule = valeur.indexOf(u';');
    const QString reste = pointVirgule < 0 ? QString() : valeur.mid(pointVirgule + 1);
    const auto diese = reste.indexOf(u'#');
    const QString page = diese < 0 ? reste : reste.left(diese);
    const QString ancre = diese < 0 ? QString() : reste.mid(diese);
    // The parameter goes before the anchor, since a URL ends with its fragment: the value
    // "x;saisie.htm#montant" gives the page "saisie.htm" and the anchor "#montant", hence
    // "saisie.htm?version=entreprise#montant". A ForcerParam replaces FParamURL instead of adding
    // to it.
    const QString adresse = FURLAide + page + (ForcerParam.isEmpty() ? FParamURL : ForcerParam) + ancre;
    // An empty std::function would throw when called, so it is tested first and counts as a page
    // not opened.
    return FOuvreur && FOuvreur(adresse) ? ReponseOuverte : 0;
}

// Gathers lines under the current key and stores the entry when the next '#' line or the end of
// the text comes. Lines before the first key are skipped, and those under a bare '#' are dropped.
// The lines "un", a blank one and "deux" give "un¤¤deux"; blank lines right after the key leave no
// marker, as texte is still empty.
QHash<QString, QString> TAideContextuelle::LireEntrees(const QString& Texte)
{
    QHash<QString, QString> entrees;
    QString cle;
    QString texte;
    bool entree = false;
    QStringList lignes = Texte.split(QRegularExpression(QStringLiteral("\r?\n")));
    // A file ending with a line break has no empty last line.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    for (const QString& ligne : lignes) {
        if (!ligne.startsWith(u'#')) {
            if (!entree)
                continue;
            if (!texte.isEmpty())
                texte += MarqueLigne;
            texte += ligne;
            continue;
        }
        if (entree && !cle.isEmpty()) {
            // A blank line before the next key has just added a marker: "un¤" becomes "un".
            if (texte.endsWith(MarqueLigne))
                texte.chop(1);
            // insert replaces: for a key met twice the last entry wins, unlike the reference file
            // of TAideEnLigne.
            entrees.insert(cle, texte);
        }
        cle = ligne.mid(1).trimmed().toUpper();
        texte.clear();
        entree = true;
    }
    if (entree && !cle.isEmpty())
        entrees.insert(cle, texte);
    return entrees;
}

TAideContextuelle::TAideContextuelle(const QString& FichierAide) : FFichier(FichierAide)
{
    if (!ZUBParametre::Existe(SansAide))
        FRefs = LireEntrees(LireFichier(FichierAide));
}

QString TAideContextuelle::Texte(const QString& Fiche, const QString& Controle, const QString& Bulle) const
{
    // An entry with an empty text counts as absent and falls through to the next source.
    QString texte = FRefs.value((Fiche + u'.' + Controle).toUpper());
    if (texte.isEmpty())
        texte = FRefs.value(Controle.toUpper());
    if (texte.isEmpty())
        texte = Bulle;
    return texte.replace(MarqueLigne, u'\n');
}

TAideEnLigne* AideEnLigne()
{
    return InstanceEnLigne().get();
}

std::unique_ptr<TAideEnLigne> DefinirAideEnLigne(std::unique_ptr<TAideEnLigne> Aide)
{
    // After the swap the parameter owns the former instance; pointers obtained earlier from
    // AideEnLigne() last as long as the caller keeps it.
    InstanceEnLigne().swap(Aide);
    return Aide;
}

TAideContextuelle* AideContextuelle()
{
    return InstanceContextuelle().get();
}

std::unique_ptr<TAideContextuelle> DefinirAideContextuelle(std::unique_ptr<TAideContextuelle> Aide)
{
    InstanceContextuelle().swap(Aide);
    return Aide;
}

bool OuvrirAdresseBureau(const QString& Adresse)
{
    // True means xdg-open was started, not that a page was shown.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {Adresse});
}

void CreerAides(const QString& Repertoire, TOuvreurAdresse Ouvreur)
{
    const QString cor = QDir(Repertoire).filePath(QStringLiteral("ZEVAide.cor"));
    if (!AideEnLigne() && QFile::exists(cor))
        DefinirAideEnLigne(std::make_unique<TAideEnLigne>(cor, std::move(Ouvreur)));
    const QString ctx = QDir(Repertoire).filePath(QStringLiteral("ZEVAide.ctx"));
    if (!AideContextuelle() && QFile::exists(ctx))
        DefinirAideContextuelle(std::make_unique<TAideContextuelle>(ctx));
}
