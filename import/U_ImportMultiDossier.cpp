#include "U_ImportMultiDossier.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "TAttente.h"
#include "U_Appli.h"
#include "U_DecoupageMultiDossier.h"
#include "U_OuvertureDossier.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace {

const TAppli AppliDossier{aCompta, aImmo, aPlaq};

// The path with its extension (the text after the last dot of the name) replaced by Extension.
QString ChangerExtension(const QString& Chemin, const QString& Extension)
{
    const QFileInfo info(Chemin);
    const QString nom = info.fileName();
    const qsizetype point = nom.lastIndexOf(u'.');
    return info.dir().filePath((point > 0 ? nom.left(point) : nom) + Extension);
}

} // namespace

TRapportLog::TRapportLog(const QString& FichierLog) : FLog(std::make_unique<TZUBLogHorodatage>(FichierLog))
{
}

TRapportLog::~TRapportLog() = default;

void TRapportLog::Ajouter(const QString& Ligne)
{
    FLog->Ecrire(Ligne);
}

TImportMultiDossier::TImportMultiDossier(IRapportImport& Rapport, const QString& RepTemporaire)
    : FRapport(Rapport), FRepTemporaire(RepTemporaire)
{
}

void TImportMultiDossier::Executer(const QString& FichierEntrees)
{
    FCodeSortie = SortieIntegre;
    FNonIntegres.clear();
    FSauvegarde.clear();
    FRapport.Vider();
    try {
        ExecuterTraitement(FichierEntrees);
    } catch (const EArretApplication& e) {
        FCodeSortie = e.CodeSortie();
        throw;
    } catch (const EAbort&) {
        FCodeSortie = SortieErreur;
        throw;
    } catch (const std::exception& e) {
        FCodeSortie = SortieErreur;
        FRapport.Ajouter(QStringLiteral("*** Traitement interrompu : %1 ***").arg(MessageException(e)));
        throw;
    }
    if (!FNonIntegres.isEmpty()) FCodeSortie = SortieErreur;
}

void TImportMultiDossier::ExecuterTraitement(const QString& FichierEntrees)
{
    TDecoupageMultiDossier decoupage(FRepTemporaire, CodeCabinet());
    decoupage.Rapporter = [this](const QString& Ligne) { FRapport.Ajouter(Ligne); };
    decoupage.Attente = Attente;
    decoupage.Executer(FichierEntrees);

    QStringList fichiers;
    const TStringList& liste = decoupage.SLListeIN();
    for (int i = 0; i < liste.Count(); ++i) {
        const QString item = liste.Strings(i);
        const qsizetype separateur = item.lastIndexOf(u';');
        const QString fichier = item.left(separateur);
        fichiers << fichier;
        TraiterFichier(fichier, item.mid(separateur + 1));
    }
    SupprimerFichiersInterface(fichiers);
    MettreDeCote(FichierEntrees);
}

void TImportMultiDossier::Tirets()
{
    FRapport.Ajouter(QString(100, u'-'));
}

void TImportMultiDossier::TraiterFichier(const QString& Fichier, const QString& CodeDossier)
{
    FSLListeRapportIN.Clear();
    if (!ZUBFichier::Existe(CheminWindows::VersLocal(Fichier))) {
        Tirets();
        FRapport.Ajouter(QStringLiteral("Le fichier \"%1\" n'existe pas !").arg(Fichier));
        FNonIntegres << CodeDossier;
        return;
    }
    FermerDossier(AppliDossier, true);
    if (!DossierImportable(CodeDossier)) {
        FNonIntegres << CodeDossier;
        return;
    }
    try {
        ImporterDossier(Fichier, CodeDossier);
    } catch (const EArretApplication&) {
        throw;
    } catch (const EAbort&) {
        // The wait window of the interface import has shown the message and the error report holds it.
        SignalerEchec(Fichier, CodeDossier, QStringLiteral("l'import a été interrompu (voir le rapport d'erreurs)"));
    } catch (const std::exception& e) {
        SignalerEchec(Fichier, CodeDossier, MessageException(e));
    }
}

bool TImportMultiDossier::DossierImportable(const QString& CodeDossier)
{
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT DOS_MDP FROM DOSSIER WHERE (CAB_CODE = %1) AND (DOS_CODE = %2)")
            .arg(ZUBValSQLJet::Texte(CodeCabinet()), ZUBValSQLJet::Texte(CodeDossier)),
        true);
    if (requete->IsEmpty()) {
        Tirets();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" du cabinet \"%2\" n'existe pas ! ***").arg(CodeDossier, CodeCabinet()));
        return false;
    }
    const TField& motDePasse = requete->FieldByName(QStringLiteral("DOS_MDP"));
    if (!motDePasse.IsNull() && !motDePasse.AsString().isEmpty()) {
        Tirets();
        FRapport.Ajouter(QStringLiteral("*** Le dossier \"%1\" du cabinet \"%2\" n'a pas été traité car il est protégé "
                                        "par un mot de passe ! ***")
                             .arg(CodeDossier, CodeCabinet()));
        return false;
    }
    return true;
}

void TImportMultiDossier::ImporterDossier(const QString& Fichier, const QString& CodeDossier)
{
    OuvrirDossier(CodeDossier, AppliDossier, true, true, true, true, true);
    ImporterFichier(Fichier, FSLListeRapportIN, EffacementMouvements, Attente);
    Tirets();
    FRapport.Ajouter(QStringLiteral("Rapport intégration dans le dossier \"%1\" : ").arg(CodeDossier));
    for (int i = 0; i < FSLListeRapportIN.Count(); ++i) FRapport.Ajouter(FSLListeRapportIN.Strings(i));
}

void TImportMultiDossier::SignalerEchec(const QString& Fichier, const QString& CodeDossier, const QString& Message)
{
    FNonIntegres << CodeDossier;
    const QString local = CheminWindows::VersLocal(Fichier);
    const QString conserve = ChangerExtension(local, QStringLiteral(".ERR"));
    if (QFile::exists(local)) {
        QFile::remove(conserve);
        if (!QFile::rename(local, conserve))
            ZUBLog::Signaler(QStringLiteral("Le fichier \"%1\" n'a pas pu être renommé en \"%2\".").arg(local, conserve));
    }
    Tirets();
    FRapport.Ajouter(QStringLiteral("Rapport intégration dans le dossier \"%1\" : ").arg(CodeDossier));
    for (int i = 0; i < FSLListeRapportIN.Count(); ++i) FRapport.Ajouter(FSLListeRapportIN.Strings(i));
    FRapport.Ajouter(QStringLiteral("*** L'intégration du dossier \"%1\" a échoué : %2 ***").arg(CodeDossier, Message));
    FRapport.Ajouter(QStringLiteral("Les écritures déjà envoyées au dossier \"%1\" y restent ; son fichier d'interface est "
                                    "conservé sous le nom \"%2\".")
                         .arg(CodeDossier, conserve));
    try {
        FermerDossier(AppliDossier, true);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du dossier \"%1\" après l'échec : %2").arg(CodeDossier, MessageException(e)));
    }
}

void TImportMultiDossier::SupprimerFichiersInterface(const QStringList& Fichiers)
{
    for (const QString& fichier : Fichiers) {
        const QString local = CheminWindows::VersLocal(fichier);
        if (QFile::exists(local) && !QFile::remove(local))
            ZUBLog::Signaler(QStringLiteral("Le fichier \"%1\" n'a pas pu être supprimé.").arg(local));
    }
}

QString TImportMultiDossier::NomSauvegardeLibre(const QString& Fichier)
{
    const QString nom = ChangerExtension(Fichier, QStringLiteral(".SAV"));
    if (!QFile::exists(nom)) return nom;
    const QString base = nom.chopped(4);
    for (int i = 2;; ++i) {
        const QString autre = base + QStringLiteral("_%1.SAV").arg(i);
        if (!QFile::exists(autre)) return autre;
    }
}

void TImportMultiDossier::MettreDeCote(const QString& FichierEntrees)
{
    const QString local = CheminWindows::VersLocal(FichierEntrees);
    const QString prefere = ChangerExtension(local, QStringLiteral(".SAV"));
    const QString nom = NomSauvegardeLibre(local);
    if (!QFile::rename(local, nom)) {
        FCodeSortie = SortieErreur;
        FRapport.Ajouter(QStringLiteral("*** Le fichier \"%1\" n'a pas pu être renommé en \"%2\" : il serait importé une "
                                        "seconde fois ***")
                             .arg(local, nom));
        return;
    }
    FSauvegarde = nom;
    if (nom != prefere)
        FRapport.Ajouter(QStringLiteral("Le fichier \"%1\" existe déjà : le fichier d'entrées a été renommé \"%2\".")
                             .arg(prefere, nom));
}
