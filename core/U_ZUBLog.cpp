#include "U_ZUBLog.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "LigneJournal.h"
#include "TDateTime.h"
#include "TStringList.h"
#include "TexteMontrable.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBVersionFichier.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <malloc.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// Longest trace detail kept; the rest is replaced by "[...]".
constexpr int TailleDetailTrace = 256;
// Lines dropped from the cache when it is full.
constexpr int PurgeCacheTrace = 5;
static_assert(ZUBLog::TailleCacheTrace % PurgeCacheTrace == 0);

// A trace line of the cache as it was given: its text is made only when the cache is read, so a
// trace that is off costs no text per call. A detail longer than the trace keeps is held cut one
// character past the limit, which is enough to tell it was cut.
struct TLigneTrace {
    QString Classe;
    QString Methode;
    QString Detail;
};

// The cache of the last trace lines: when full, its oldest lines go by a few at a time.
class TCacheTrace {
public:
    void Ajouter(TLigneTrace Ligne)
    {
        while (FNombre >= ZUBLog::TailleCacheTrace) {
            for (int i = 0; i < PurgeCacheTrace; ++i) FLignes[(FDebut + i) % ZUBLog::TailleCacheTrace] = TLigneTrace();
            FDebut = (FDebut + PurgeCacheTrace) % ZUBLog::TailleCacheTrace;
            FNombre -= PurgeCacheTrace;
        }
        FLignes[(FDebut + FNombre) % ZUBLog::TailleCacheTrace] = std::move(Ligne);
        ++FNombre;
    }
    void Vider()
    {
        FLignes = {};
        FDebut = 0;
        FNombre = 0;
    }
    int Nombre() const { return FNombre; }
    // Oldest first.
    const TLigneTrace& Ligne(int i) const { return FLignes[(FDebut + i) % ZUBLog::TailleCacheTrace]; }

private:
    std::array<TLigneTrace, ZUBLog::TailleCacheTrace> FLignes;
    int FDebut = 0;
    int FNombre = 0;
};

struct TEtatLog {
    // The report file: its name and every line written to it.
    std::mutex VerrouFichier;
    QString NomFichier;
    // The failure that switched the report off, said in French, and the file it was.
    QString EchecEcriture;
    QString FichierCoupe;
    std::atomic<bool> Trace{false};
    // The trace cache, with a lock of its own: never held with the other.
    std::mutex VerrouCache;
    bool CacheExiste = true;
    TCacheTrace Cache;
};

TEtatLog& Etat()
{
    static TEtatLog etat;
    return etat;
}

QString Horodatage()
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss:zzz"), Now());
}

QString LigneHorodatee(QString Chaine)
{
    return Horodatage() + u' ' + Chaine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// The report is switched off, with one line on standard error, and the
// program goes on; the failure is kept for a caller to tell where its user
// looks. Called without the file lock: the user name may be traced.
void SignalerDesactivation(const QString& Fichier, const QString& Chaine, const QString& Erreur)
{
    {
        TEtatLog& etat = Etat();
        std::lock_guard verrou(etat.VerrouFichier);
        if (etat.EchecEcriture.isEmpty())
            etat.EchecEcriture = QStringLiteral("Le rapport d'erreurs \"%1\" n'a pas pu être écrit : %2").arg(Fichier, Erreur);
        etat.FichierCoupe = Fichier;
    }
    const QString message = QStringLiteral("Ecriture dans le fichier de log impossible (\"%1\"/\"%2\"/\"%3\"/\"%4\") !")
                                .arg(ZUBSysteme::ObtenirNomUtilisateur(), Fichier, Chaine, Erreur);
    std::fprintf(stderr, "%s\n", LignesMontrables(message).toLocal8Bit().constData());
}

// Memory in use, in bytes, as glibc's allocator counts it.
qint64 MemoireUtilisee()
{
    const struct mallinfo2 infos = mallinfo2();
    return static_cast<qint64>(infos.uordblks + infos.hblkhd);
}

// "Classe.Methode -> detail" (or "Methode -> detail"), the detail cut and its CR LF shown.
QString TexteTrace(const TLigneTrace& Ligne)
{
    QString detail = Ligne.Detail;
    if (detail.size() > TailleDetailTrace) detail = detail.left(TailleDetailTrace) + QStringLiteral("[...]");
    if (!detail.isEmpty()) detail = QStringLiteral(" -> ") + detail.replace(QStringLiteral("\r\n"), QStringLiteral("<CRLF>"));
    return (Ligne.Classe.isEmpty() ? Ligne.Methode : Ligne.Classe + u'.' + Ligne.Methode) + detail;
}

void Tracer(TLigneTrace Ligne)
{
    TEtatLog& etat = Etat();
    if (etat.Trace) {
        ZUBLog::Signaler(QStringLiteral("TRACE|(%1)|").arg(MemoireUtilisee()) + TexteTrace(Ligne));
        return;
    }
    std::lock_guard verrou(etat.VerrouCache);
    if (etat.CacheExiste) etat.Cache.Ajouter(std::move(Ligne));
}

QString NomProgrammeSansExtension()
{
    return ZUBSysteme::NomProgramme(ZUBSysteme::ObtenirNomExecutable());
}

QString CheminProgramme()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

} // namespace

void ZUBLog::Initialiser()
{
    TEtatLog& etat = Etat();
    {
        std::lock_guard verrou(etat.VerrouFichier);
        etat.NomFichier.clear();
        etat.EchecEcriture.clear();
        etat.FichierCoupe.clear();
    }
    {
        std::lock_guard verrou(etat.VerrouCache);
        etat.CacheExiste = true;
        etat.Cache.Vider();
    }
    etat.Trace = false;
}

void ZUBLog::Finaliser()
{
    TEtatLog& etat = Etat();
    {
        std::lock_guard verrou(etat.VerrouCache);
        etat.CacheExiste = false;
        etat.Cache.Vider();
    }
    std::lock_guard verrou(etat.VerrouFichier);
    etat.NomFichier.clear();
}

bool ZUBLog::CreerFichierLog(const QString& Repertoire, const QString& NomFichier, bool Forcer)
{
    // This program is never a library loaded by another one: a file of the
    // name is always replaced. The name holds the process: two runs at once
    // keep a report each.
    const QString nom = NomFichier.isEmpty()
                            ? QStringLiteral("erreurs_%1-%2.rpt").arg(NomProgrammeSansExtension(), QString::number(QCoreApplication::applicationPid()))
                            : NomFichier;
    const QString fichier = Repertoire + u'/' + nom;
    const QString entete = QStringLiteral("Rapport d'erreurs (%1/%2)")
                               .arg(ZUBSysteme::ObtenirNomOrdinateur(), ZUBSysteme::ObtenirNomUtilisateur());
    QString erreur;
    {
        TEtatLog& etat = Etat();
        std::lock_guard verrou(etat.VerrouFichier);
        etat.NomFichier = fichier;
        if (AjouterLigneJournal(fichier, LigneHorodatee(entete), true, erreur))
            return true;
        etat.NomFichier.clear();
    }
    SignalerDesactivation(fichier, entete, erreur);
    return false;
}

void ZUBLog::Signaler(const QString& Chaine)
{
    TEtatLog& etat = Etat();
    QString fichier;
    QString erreur;
    {
        std::lock_guard verrou(etat.VerrouFichier);
        if (etat.NomFichier.isEmpty()) return;
        bool ecrit = true;
        if (!QFileInfo::exists(etat.NomFichier)) {
            const QString avertissement = QStringLiteral("*** Droits insuffisants sur le répertoire (droit de listage) "
                                                         "ou fichier de log recréé suite à effacement !");
            ecrit = AjouterLigneJournal(etat.NomFichier, LigneHorodatee(avertissement), false, erreur);
        }
        if (ecrit && AjouterLigneJournal(etat.NomFichier, LigneHorodatee(Chaine), false, erreur)) return;
        fichier = etat.NomFichier;
        etat.NomFichier.clear();
    }
    SignalerDesactivation(fichier, Chaine, erreur);
}

void ZUBLog::Ecrire(const QString& Methode, const QString& Chaine)
{
    Tracer({QString(), Methode, Chaine.left(TailleDetailTrace + 1)});
}

void ZUBLog::Ecrire(const QString& Classe, const QString& Methode, const QString& Chaine)
{
    Tracer({Classe, Methode, Chaine.left(TailleDetailTrace + 1)});
}

void ZUBLog::EcrireInfoAppli()
{
    const QString programme = CheminProgramme();
    Signaler(QStringLiteral("Version du logiciel : ")
             + ZUBVersionFichier::ObtenirChaineDepuisFichier(programme, zubfvfMajMinSsVerConstr));
    Signaler(QStringLiteral("Nom du répertoire : ") + programme);
    const TFormatSettings& reglages = FormatSettings();
    const TDateTime date = QDateTimeToDateTime(QFileInfo(programme).lastModified());
    Signaler(QStringLiteral("Date de l'exécutable : ")
             + FormatDateTime(reglages.ShortDateFormat + u' ' + reglages.LongTimeFormat, date));
}

void ZUBLog::Activer()
{
    Etat().Trace = true;
}

void ZUBLog::Desactiver()
{
    Etat().Trace = false;
}

void ZUBLog::DefinirSiActive(bool Valeur)
{
    Etat().Trace = Valeur;
}

bool ZUBLog::EstActive()
{
    return Etat().Trace;
}

bool ZUBLog::EstFichierErreurActif()
{
    return !ObtenirNomFichierErreurEnCours().isEmpty();
}

bool ZUBLog::Reprendre()
{
    TEtatLog& etat = Etat();
    std::lock_guard verrou(etat.VerrouFichier);
    if (!etat.NomFichier.isEmpty()) return true;
    if (etat.FichierCoupe.isEmpty()) return false;
    QString erreur;
    const QString reprise = QStringLiteral("*** Rapport d'erreurs repris : des lignes ont été perdues depuis l'échec d'une "
                                           "écriture (%1) ***")
                                .arg(etat.EchecEcriture);
    // Still failing: the report stays off, its first failure kept, nothing more said.
    if (!AjouterLigneJournal(etat.FichierCoupe, LigneHorodatee(reprise), false, erreur)) return false;
    etat.NomFichier = etat.FichierCoupe;
    etat.EchecEcriture.clear();
    etat.FichierCoupe.clear();
    return true;
}

QString ZUBLog::EchecEcriture()
{
    TEtatLog& etat = Etat();
    std::lock_guard verrou(etat.VerrouFichier);
    return etat.EchecEcriture;
}

QString ZUBLog::ObtenirNomFichierErreurEnCours()
{
    TEtatLog& etat = Etat();
    std::lock_guard verrou(etat.VerrouFichier);
    return etat.NomFichier;
}

void ZUBLog::AjouterErreursEnCache(TStringList& Liste)
{
    TEtatLog& etat = Etat();
    std::lock_guard verrou(etat.VerrouCache);
    for (int i = 0; i < etat.Cache.Nombre(); ++i) Liste.Add(QStringLiteral("TRACE|") + TexteTrace(etat.Cache.Ligne(i)));
}

void ZUBLog::RetournerFinTracer(TStringList& Liste, int Limite)
{
    Liste.Clear();
    if (!EstActive()) {
        AjouterErreursEnCache(Liste);
        while (Liste.Count() > Limite && Liste.Count() > 0) Liste.Delete(0);
        return;
    }
    QByteArray contenu;
    {
        TEtatLog& etat = Etat();
        std::lock_guard verrou(etat.VerrouFichier);
        QFile fichier(etat.NomFichier);
        if (etat.NomFichier.isEmpty() || !fichier.open(QIODevice::ReadOnly)) return;
        contenu = fichier.readAll();
    }
    QStringList lignes = CodePage::DecoderAnsi(contenu).split(QStringLiteral("\r\n"));
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    for (qsizetype i = std::max<qsizetype>(0, lignes.size() - Limite); i < lignes.size(); ++i) Liste.Add(lignes[i]);
}
