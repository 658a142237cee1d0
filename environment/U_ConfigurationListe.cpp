#include "U_ConfigurationListe.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"
#include "FichierEntier.h"
#include "U_ConfigurationRegles.h"
#include "U_EnvironnementZUB.h"
#include "U_UtilsGestion_Bases.h"
#include "U_ZUBLog.h"
#include "U_ZUBSysteme.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

QString Local(const QString& Chemin)
{
    return CheminWindows::VersLocal(Chemin.trimmed());
}

// Copies Source into Destination, replacing existing files; failures are added to Echecs.
void CopierFichier(const QString& Source, const QString& Destination, QStringList& Echecs);

// The files alone: a folder of the model (its older structures) is none of the commons'.
void CopierFichiers(const QString& Source, const QString& Destination, QStringList& Echecs)
{
    const QDir source(Source);
    for (const QString& nom : source.entryList(QDir::Files | QDir::Hidden | QDir::System))
        CopierFichier(source.filePath(nom), QDir(Destination).filePath(nom), Echecs);
}

// Whole or not at all: the copy is written beside the target and renamed over it, so that a stop
// or a full disk half-way never leaves a commons database cut short in place of the model.
void CopierFichier(const QString& Source, const QString& Destination, QStringList& Echecs)
{
    QFile source(Source);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly)) {
        Echecs << QStringLiteral("%1 : %2").arg(Source, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture));
        return;
    }
    errno = 0;
    const QByteArray contenu = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        Echecs << QStringLiteral("%1 : %2").arg(Source, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture));
        return;
    }
    try {
        EcrireFichierEntier(Destination, contenu);
    } catch (const EInOutError& e) {
        // Each failed copy is one line of the preparation's report; the others go on.
        Echecs << e.Message();
    }
}

} // namespace

QString ConfigurationListe::CheminSousRacine(const QString& RacineDonnees, const QString& SousRepertoire)
{
    QString racine = RacineDonnees;
    if (!racine.endsWith(u'\\')) racine += u'\\';
    return racine + SousRepertoire;
}

TConfigRep ConfigurationListe::NouvelleConfiguration(int Numero, const QString& Nom, const QString& RepProgrammes,
                                                     const QString& RacineDonnees)
{
    TConfigRep config;
    config.NumConfig = Numero;
    config.Initialiser();
    config.WinAdrSrvDonnees.clear();
    config.WinAdrSrvDossiers.clear();
    config.Libelle = Nom;
    if (!RepProgrammes.isNull()) config.WinProgramme = RepProgrammes;
    config.WinCommun = CheminSousRacine(RacineDonnees, QStringLiteral("Commun"));
    config.WinCompta = CheminSousRacine(RacineDonnees, QStringLiteral("Donnees"));
    config.WinPaie = CheminSousRacine(RacineDonnees, QStringLiteral("Paie"));
    const int source = NumeroEnvironnementSourceMaj();
    if (source == -1)
        config.WinTransfert = CheminSousRacine(RacineDonnees, QStringLiteral("Transfert"));
    else {
        TConfigRep reference;
        reference.NumConfig = source;
        reference.Lire();
        config.WinTransfert = reference.WinTransfert;
    }
    if (!ZUBSysteme::EstExecutionMSIX()) {
        config.WinEtats = CheminSousRacine(RacineDonnees, QStringLiteral("Etats"));
        config.WinImages = config.WinEtats + QStringLiteral("\\Bmp");
        config.ImageFond = config.WinImages + QStringLiteral("\\orvane.jpg");
    }
    return config;
}

void ConfigurationListe::SupprimerEnvironnement(int Numero)
{
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    const int nombre = static_cast<int>(environnements.ListeEnvironnements().size());
    for (int i = Numero; i <= nombre - 2; ++i) {
        TConfigRep suivant;
        suivant.NumConfig = i + 1;
        suivant.Lire();
        suivant.NumConfig = i;
        suivant.Enregistrer(false, false);
    }
    environnements.SupprimerEnvironnementBDR(nombre - 1, true);
}

QString ConfigurationListe::EcrireParametrageDefaut(const QString& RepCommun)
{
    QStringList lignes;
    TConfigRep active;
    active.NumConfig = -1;
    active.Lire();
    lignes << active.Texte();
    for (int i = 0; i < NombreMaximum; ++i) {
        TConfigRep config;
        config.NumConfig = i;
        if (!config.Existe()) break;
        config.Lire();
        lignes << config.Texte();
    }
    const QString chemin = CheminWindows::Joindre(RepCommun, QString::fromLatin1(NomFichierDefaut));
    QFile fichier(CheminWindows::VersLocalSansResolution(chemin));
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EGestion(QStringLiteral("Ecriture du fichier \"%1\" impossible : %2").arg(chemin, fichier.errorString()));
    const QByteArray contenu = CodePage::EncoderAnsi(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (fichier.write(contenu) != contenu.size() || !fichier.flush())
        throw EGestion(QStringLiteral("Ecriture du fichier \"%1\" impossible : %2").arg(chemin, fichier.errorString()));
    return chemin;
}

void ConfigurationListe::ReprendreParametrageDefaut(const QString& Fichier)
{
    QFile fichier(CheminWindows::VersLocal(Fichier));
    if (!fichier.open(QIODevice::ReadOnly))
        throw EGestion(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
    const QStringList lignes = CodePage::DecoderAnsi(fichier.readAll()).split(QStringLiteral("\n"));
    QList<TConfigRep> configurations;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        QString ligne = lignes[i];
        if (ligne.endsWith(u'\r')) ligne.chop(1);
        if (ligne.isEmpty()) continue;
        TConfigRep config;
        if (!config.LireTexte(ligne) || config.NumConfig < -1 || config.NumConfig >= NombreMaximum)
            throw EGestion(QStringLiteral("Le fichier \"%1\" ne peut pas être repris : la ligne %2 n'est pas une "
                                          "configuration lisible. Aucun environnement n'a été modifié.")
                               .arg(Fichier, QString::number(i + 1)));
        configurations << config;
    }
    if (configurations.isEmpty())
        throw EGestion(QStringLiteral("Le fichier \"%1\" ne contient aucune configuration. Aucun environnement n'a été "
                                      "modifié.")
                           .arg(Fichier));
    // The list is reloaded once at the end: in between, the environment /CONFIG: names may be
    // missing for a moment.
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    QList<int> existants;
    for (int i = -1; i < NombreMaximum; ++i)
        if (environnements.Existe(QString::number(i))) existants << i;
    for (int i : existants)
        environnements.SupprimerEnvironnementUQA(i, false);
    for (int i : existants)
        environnements.SupprimerEnvironnementBDR(i, false);
    for (TConfigRep& config : configurations)
        config.Enregistrer(false, false);
    environnements.ChargerEnvironnements();
}

bool ConfigurationListe::RepertoireSansFichier(const QString& Chemin)
{
    const QString local = Local(Chemin);
    if (local.isEmpty() || !QFileInfo(local).isDir()) return true;
    QDirIterator parcours(local, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return !parcours.hasNext();
}

void ConfigurationListe::CreerRepertoire(const QString& Chemin)
{
    const QString texte = Chemin.trimmed();
    if (texte.isEmpty() || !ServeurDonneesAbsent() || ConfigurationRegles::EstAdresseEtPort(texte)) return;
    const QString local = CheminWindows::VersLocal(texte);
    if (local.isEmpty() || !QDir().mkpath(local))
        ZUBLog::Signaler(QStringLiteral("Création du répertoire \"%1\" impossible").arg(texte));
}

QStringList ConfigurationListe::PreparerCommuns(const QString& RepCommun, const QString& SourceProgrammes,
                                                const QString& SourceCommuns, bool SansServeurSQL)
{
    QStringList echecs;
    const QString commun = Local(RepCommun);
    if (commun.isEmpty() || !RepertoireSansFichier(RepCommun)) return echecs;
    const QString baseProgrammes = Local(CheminWindows::Joindre(SourceProgrammes, QStringLiteral("Base")));
    const QString modele = !baseProgrammes.isEmpty() && QFileInfo(baseProgrammes).isDir()
                               ? baseProgrammes
                               : Local(CheminWindows::Joindre(SourceCommuns, QStringLiteral("Base")));
    if (!QDir().mkpath(commun)) {
        echecs << QStringLiteral("%1 : création impossible").arg(RepCommun);
        return echecs;
    }
    if (!modele.isEmpty() && QFileInfo(modele).isDir()) CopierFichiers(modele, commun, echecs);
    if (!SansServeurSQL) return echecs;
    const QString sourceCommuns = Local(SourceCommuns);
    const auto present = [&](const char* Nom) {
        return !sourceCommuns.isEmpty() && QFileInfo::exists(QDir(sourceCommuns).filePath(QString::fromLatin1(Nom)));
    };
    for (const char* base : {"C_COMMUN.MDB", "C_PAIE.MDB", "C_COMPTA.MDB", "C_REVISION.MDB", "C_GRPERS.MDB", "C_PLAQPERS.MDB"})
        if (present(base) && QFileInfo::exists(QDir(modele).filePath(QString::fromLatin1(base))))
            CopierFichier(QDir(modele).filePath(QString::fromLatin1(base)), QDir(commun).filePath(QString::fromLatin1(base)),
                          echecs);
    for (const char* fichier : {"C_DSNZUB.mdb", "C_PaieMT.mdb", "CacheLIGNE_RUBRIQUE.ZUB", "CacheRUBRIQUE.ZUB", "supplements.inr"})
        if (present(fichier))
            CopierFichier(QDir(sourceCommuns).filePath(QString::fromLatin1(fichier)),
                          QDir(commun).filePath(QString::fromLatin1(fichier)), echecs);
    return echecs;
}
