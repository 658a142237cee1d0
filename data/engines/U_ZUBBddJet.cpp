#include "U_ZUBBddJet.h"

#include "CheminWindows.h"
#include "JetConnexion.h"
#include "TMemDataSet.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBChemin.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Liste.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurDAO.h"
#include "U_ZUBMoteurFichier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

using namespace ZUBBddJetFichiers;

namespace {

// The base and its side files, each as the caller named it (for messages) and in local form.
struct TFichiersCompactage {
    explicit TFichiersCompactage(const QString& NomFichierBase)
        : Base(NomFichierBase)
        , Copie(ChangerExtension(NomFichierBase, QStringLiteral(".AOK")))
        , Erreur(ChangerExtension(NomFichierBase, QStringLiteral(".AER")))
        , BaseLocale(Local(Base))
        , CopieLocale(Local(Copie))
        , ErreurLocale(Local(Erreur))
        , VerrouLocal(Local(ChangerExtension(NomFichierBase, QStringLiteral(".ldb"))))
    {
    }
    QString Base, Copie, Erreur;
    QString BaseLocale, CopieLocale, ErreurLocale, VerrouLocal;
};

// The locks held for the whole compaction: the lock file of the base, then the base itself. The
// lock file, created or taken over, is deleted when the compaction ends, whatever its outcome.
struct TVerrousCompactage {
    TVerrousCompactage() = default;
    ~TVerrousCompactage()
    {
        Base.Liberer();
        FichierVerrou.SupprimerEtLiberer();
    }
    TVerrousCompactage(const TVerrousCompactage&) = delete;
    TVerrousCompactage& operator=(const TVerrousCompactage&) = delete;

    TVerrou FichierVerrou;
    TVerrou Base;
};

[[noreturn]] void Refuser(const QString& Message)
{
    throw EDatabaseError(Message);
}

[[noreturn]] void RefuserVerrouillee(const TFichiersCompactage& Fichiers)
{
    Refuser(QStringLiteral("Erreur : compactage impossible : la base %1 est verrouillée !").arg(Fichiers.Base));
}

QString Quote(const QString& Texte)
{
    return QLatin1Char('"') + Texte + QLatin1Char('"');
}

QString Canonique(const QString& Chemin)
{
    const QString canonique = QFileInfo(Chemin).canonicalFilePath();
    return canonique.isEmpty() ? QFileInfo(Chemin).absoluteFilePath() : canonique;
}

// A connected database of this process on the file keeps it open: replacing the file under it
// would leave it writing into the former one.
bool OuverteDansLeProcessus(const QString& BaseLocale)
{
    if (BaseLocale.isEmpty())
        return false;
    const QString cible = Canonique(BaseLocale);
    const auto verrou = VerrouListeZUBDataBase();
    for (TZUBDataBase* base : ListeZUBDataBase()) {
        const auto* moteur = dynamic_cast<const TZUBMoteurFichier*>(base->Moteur());
        if (!base->Connected() || !moteur)
            continue;
        const QString source = Local(moteur->Source());
        if (!source.isEmpty() && Canonique(source) == cible)
            return true;
    }
    return false;
}

// A base left with a journal by an interrupted write is brought back to its last committed
// state before it is copied; a journal that stays means another process is writing it.
bool JournalSolde(const QString& BaseLocale)
{
    {
        JetConnexion connexion;
        if (connexion.Ouvrir(BaseLocale)) {
            connexion.DefinirTraduction(false);
            auto lecture = connexion.Preparer(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
            if (lecture)
                lecture->Suivant();
        }
    }
    return !QFile::exists(BaseLocale + QStringLiteral("-journal")) && !QFile::exists(BaseLocale + QStringLiteral("-wal"));
}

// Step 2: the lock file held by nobody else (a stale one is taken over and deleted at the end),
// the base locked by nobody else and opened by no database of this process.
void Verrouiller(const TFichiersCompactage& Fichiers, TVerrousCompactage& Verrous)
{
    // A lock file that cannot be created in the base's folder is no refusal by itself: the
    // copies will say whether the folder can be written.
    if (!Verrous.FichierVerrou.PrendreFichierVerrou(Fichiers.VerrouLocal) && QFile::exists(Fichiers.VerrouLocal))
        RefuserVerrouillee(Fichiers);
    if (OuverteDansLeProcessus(Fichiers.BaseLocale))
        RefuserVerrouillee(Fichiers);
    if (QFile::exists(Fichiers.BaseLocale)) {
        if (!Verrous.Base.PrendreFichier(Fichiers.BaseLocale) || !JournalSolde(Fichiers.BaseLocale))
            RefuserVerrouillee(Fichiers);
    }
}

// Step 3: a new working folder in the temporary folder, and the compacted file's place in it.
QString PreparerDossierTravail(const TFichiersCompactage& Fichiers, QString& Compacte)
{
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QString dossier = QDir(ZUBChemin::GetCheminTemp())
                                .filePath(QStringLiteral("CompactageZUB") + maintenant.toString(QStringLiteral("yyyyMMdd"))
                                          + QLatin1Char('_') + maintenant.toString(QStringLiteral("HHmmsszzz")));
    if (!QDir().mkpath(dossier))
        Refuser(QStringLiteral("Erreur : compactage impossible ! (Impossible de créer le répertoire temporaire \"%1\")").arg(dossier));
    Compacte = QDir(dossier).filePath(NomFichier(Fichiers.Copie));
    if (QFile::exists(Compacte) && !QFile::remove(Compacte))
        Refuser(QStringLiteral("Erreur : compactage impossible ! (suppression fichier \"%1\" impossible)").arg(Compacte));
    return dossier;
}

void Copier(const QString& Source, const QString& SourceLocale, const QString& Cible, const QString& CibleLocale)
{
    if (!CopierEnEcrasant(SourceLocale, CibleLocale))
        Refuser(QStringLiteral("Erreur : copie du fichier \"%1\" en fichier \"%2\" impossible !").arg(NomFichier(Source), NomFichier(Cible)));
}

QString Locale(const QString& MotDePasse)
{
    return MotDePasse.isEmpty() ? QString() : QStringLiteral(";pwd=") + MotDePasse;
}

// Steps 5 and 6: compaction of the copy, or repair of the copy and compaction again. Returns
// the failure of the repair road, null on success.
std::exception_ptr CompacterCopie(const TFichiersCompactage& Fichiers, const QString& Compacte, const QString& MotDePasse)
{
    const QString copie = Quote(Fichiers.Copie);
    auto moteur = ZUBBddJet::CreerMoteur();
    try {
        moteur->CompactDataBase(Fichiers.CopieLocale, Compacte, Locale(MotDePasse));
        ZUBLog::Signaler(QStringLiteral("Compactage de la base ") + copie + QStringLiteral(" réussi"));
        return nullptr;
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Compactage de la base ") + copie + QStringLiteral(" en échec"));
        ZUBLog::Ecrire(QStringLiteral("ZUBBddJet.CompacterBase"), QString::fromUtf8(e.what()));
    }
    moteur.reset();
    try {
        moteur = ZUBBddJet::CreerMoteur();
        moteur->RepairDataBase(Fichiers.CopieLocale);
        moteur->CompactDataBase(Fichiers.CopieLocale, Compacte, Locale(MotDePasse));
        ZUBLog::Signaler(QStringLiteral("Réparation puis compactage de la base ") + copie + QStringLiteral(" réussi"));
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

// Step 7 after a failure: the copy is kept as the error copy, unless one is kept already.
void GarderCopieEnErreur(const TFichiersCompactage& Fichiers)
{
    ZUBLog::Signaler(QStringLiteral("Echec de réparation puis compactage de la base ") + Quote(Fichiers.Copie));
    if (QFile::exists(Fichiers.ErreurLocale)) {
        QFile::remove(Fichiers.CopieLocale);
        return;
    }
    if (!CheminWindows::RenommerSansEcraser(Fichiers.CopieLocale, Fichiers.ErreurLocale))
        Refuser(QStringLiteral("Erreur : renommage du fichier \"%1\" en fichier \"%2\" impossible !").arg(Fichiers.Copie, Fichiers.Erreur));
}

void ViderDossier(const QString& Dossier)
{
    const QDir dossier(Dossier);
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dossier.filePath(nom));
}

// After a success nothing reads the working folder again: each compaction makes its own, so
// one kept per run would pile up in the temporary folder. A folder that cannot go is told in the
// log and left; the compaction itself has succeeded.
void RetirerDossierVide(const QString& Dossier)
{
    if (!QDir().rmdir(Dossier))
        ZUBLog::Ecrire(QStringLiteral("ZUBBddJet.CompacterBase"),
                       QStringLiteral("Le répertoire de travail \"%1\" n'a pas pu être supprimé ; il peut être effacé à la main.").arg(Dossier));
}

} // namespace

void ZUBBddJet::CompacterBase(const QString& NomFichierBase, const QString& MotDePasse)
{
    const TFichiersCompactage fichiers(NomFichierBase);
    TVerrousCompactage verrous;
    Verrouiller(fichiers, verrous);
    for (const QString& refus : SupprimerCopiesLaissees(fichiers.BaseLocale))
        ZUBLog::Ecrire(QStringLiteral("ZUBBddJet.CompacterBase"), refus);
    QString compacte;
    const QString dossier = PreparerDossierTravail(fichiers, compacte);
    try {
        Copier(fichiers.Base, fichiers.BaseLocale, fichiers.Copie, fichiers.CopieLocale);
        const std::exception_ptr echec = CompacterCopie(fichiers, compacte, MotDePasse);
        if (echec) {
            GarderCopieEnErreur(fichiers);
            std::rethrow_exception(echec);
        }
        // The compacted file has been checked: it becomes the copy, then the base, each in
        // one rename.
        Copier(compacte, compacte, fichiers.Copie, fichiers.CopieLocale);
        Copier(compacte, compacte, fichiers.Base, fichiers.BaseLocale);
    } catch (...) {
        ViderDossier(dossier);
        throw;
    }
    ViderDossier(dossier);
    RetirerDossierVide(dossier);
}
