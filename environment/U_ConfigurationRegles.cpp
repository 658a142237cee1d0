#include "U_ConfigurationRegles.h"

#include "CheminWindows.h"
#include "U_ConfigRep.h"
#include "U_ZUBType.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "Registre.h"

#include <grp.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <vector>

namespace {

// The separator of a path: "/" for a folder of this workstation, "\\" for a Windows one.
QChar Separateur(const QString& Chemin)
{
    return Chemin.startsWith(u'/') && !Chemin.contains(u'\\') ? u'/' : u'\\';
}

QString AvecDelimiteur(QString Chemin)
{
    if (!Chemin.endsWith(u'\\') && !Chemin.endsWith(u'/')) Chemin += Separateur(Chemin);
    return Chemin;
}

} // namespace

TSaisieConfiguration ConfigurationRegles::Afficher(const TConfigRep& Config)
{
    TSaisieConfiguration s;
    s.RepProgrammes = Config.WinProgramme;
    s.RepCommuns = Config.WinCommun;
    s.RepCompta = Config.WinCompta;
    s.RepPaie = Config.WinPaie;
    s.FondEcran = Config.ImageFond;
    s.RepEtats = Config.WinEtats;
    s.RepImages = Config.WinImages;
    s.RepTemporaire = Config.WinTemporaire;
    s.RepTransfert = Config.WinTransfert;
    s.RepLumvane = Config.WinLumvane;
    s.ServeurSQLCommuns = Config.WinAdrSrvDonnees;
    s.ServeurSQLDossiers = Config.WinAdrSrvDossiers;
    s.SrvSQLCommunsPaie = Config.WinSrvCommunsPaie;
    s.SrvSQLDossiersPaie = Config.WinSrvDossiersPaie;
    s.UqaClientServeur = Config.DocvaneServeur;
    s.UqaClientBase = Config.DocvaneBase;
    s.DOSProgramme = Config.DOSProgramme;
    s.DOSResident = Config.DOSCommun;
    s.DOSCompta = Config.DOSCompta;
    s.DOSPaie = Config.DOSPaie;
    s.DOSHolvane = Config.DOSHolvane;
    s.DOSTemporaire = Config.DOSTemporaire;
    s.DOSQuivane = Config.DOSQuivane;
    s.ActiverGed = Config.ProgrammeGed() == 2;
    s.ForcerCodeCabinet = Config.DocvaneForcerCodeCabinet;
    s.VerifierMajFtp = Config.VerifierMajFtp;
    s.ConfigMAJ = Config.WinConfigMaj;
    s.RecupParamPerso = Config.WinRecupParamPerso;
    s.RepRacineDonnees = CalculerRacineDonnees(Config.WinCommun);
    return s;
}

void ConfigurationRegles::Recuperer(const TSaisieConfiguration& s, bool Msix, TConfigRep& Config)
{
    if (!Msix) {
        Config.WinProgramme = s.RepProgrammes;
        Config.WinEtats = s.RepEtats;
    }
    Config.WinCommun = s.RepCommuns;
    Config.WinCompta = s.RepCompta;
    Config.WinPaie = s.RepPaie;
    Config.WinTemporaire = s.RepTemporaire;
    Config.WinImages = s.RepImages;
    Config.WinTransfert = s.RepTransfert;
    Config.WinLumvane = s.RepLumvane;
    Config.WinAdrSrvDonnees = s.ServeurSQLCommuns;
    Config.WinAdrSrvDossiers = s.ServeurSQLDossiers;
    Config.WinSrvCommunsPaie = s.SrvSQLCommunsPaie;
    Config.WinSrvDossiersPaie = s.SrvSQLDossiersPaie;
    Config.DOSProgramme = s.DOSProgramme;
    Config.DOSCommun = s.DOSResident;
    Config.DOSCompta = s.DOSCompta;
    Config.DOSPaie = s.DOSPaie;
    Config.DOSHolvane = s.DOSHolvane;
    Config.DOSTemporaire = s.DOSTemporaire;
    Config.DOSQuivane = s.DOSQuivane;
    Config.DocvaneServeur = s.UqaClientServeur;
    Config.DocvaneBase = s.UqaClientBase;
    Config.ImageFond = s.FondEcran;
    Config.WinConfigMaj = s.ConfigMAJ;
    Config.WinRecupParamPerso = s.RecupParamPerso;
    Config.DocvaneForcerCodeCabinet = s.ForcerCodeCabinet;
    Config.VerifierMajFtp = s.VerifierMajFtp;
    Config.SetProgrammeGed(s.ActiverGed ? 2 : 0);
}

bool ConfigurationRegles::ChampsObligatoiresRemplis(const TSaisieConfiguration& s, bool Msix)
{
    const bool programmes = !s.RepSpecProgrammes.trimmed().isEmpty() || Msix || !s.RepProgrammes.trimmed().isEmpty();
    return programmes && !s.RepCommuns.trimmed().isEmpty() && !s.RepCompta.trimmed().isEmpty();
}

bool ConfigurationRegles::AUnLecteur(const QString& Chemin)
{
    static const QRegularExpression lecteur(QStringLiteral("^[A-Za-z]:"));
    static const QRegularExpression partage(QStringLiteral(R"(^[\\/]{2}[^\\/]+[\\/][^\\/]+)"));
    return lecteur.match(Chemin).hasMatch() || partage.match(Chemin).hasMatch()
           || (Chemin.startsWith(u'/') && !Chemin.startsWith(QLatin1String("//")));
}

bool ConfigurationRegles::EstAdresseEtPort(const QString& Texte)
{
    QString chiffres = Texte;
    chiffres.remove(u'.').remove(u':');
    return ZUBChaine::EstUnEntier(chiffres);
}

bool ConfigurationRegles::CheminValide(const QString& Texte, bool Transfert)
{
    if (Texte.isEmpty()) return true;
    if (Transfert && EstAdresseEtPort(Texte)) return true;
    return AUnLecteur(Texte);
}

QString ConfigurationRegles::RemplacerCheminLocal(const QString& Texte, const QString& DossierTemporaire)
{
    static const QLatin1String motif("%localAppData%");
    const qsizetype position = Texte.indexOf(motif, 0, Qt::CaseInsensitive);
    if (position < 0) return Texte;
    QString parent = DossierTemporaire;
    while (parent.endsWith(u'/') || parent.endsWith(u'\\'))
        parent.chop(1);
    parent = QFileInfo(parent).path();
    QString resultat = Texte;
    return resultat.replace(position, motif.size(), parent);
}

bool ConfigurationRegles::TypeSystemeFichiersLocal(unsigned long Type)
{
    // NFS, SMB, CIFS, SMB2, Coda, NCP, AFS, 9P, Ceph, FUSE (sshfs and the like), Lustre, GFS2, OCFS2.
    static const unsigned long distants[] = {0x6969UL,     0x517BUL,     0xFF534D42UL, 0xFE534D42UL, 0x73757245UL,
                                             0x564CUL,     0x5346414FUL, 0x01021997UL, 0x00C36400UL, 0x65735546UL,
                                             0x0BD00BD0UL, 0x01161970UL, 0x7461636FUL};
    for (unsigned long distant : distants)
        if (Type == distant) return false;
    return true;
}

bool ConfigurationRegles::EstDisqueLocal(const QString& Chemin)
{
    QString local = CheminWindows::VersLocal(Chemin);
    if (local.isEmpty()) return false;
    QFileInfo info(QDir::cleanPath(QDir(local).absolutePath()));
    while (!info.exists() && !info.isRoot())
        info.setFile(info.path());
    struct statfs systeme {};
    if (statfs(QFile::encodeName(info.absoluteFilePath()).constData(), &systeme) != 0) return false;
    return TypeSystemeFichiersLocal(static_cast<unsigned long>(systeme.f_type));
}

QString ConfigurationRegles::ControlerPaireServeurs(const QString& Communs, const QString& Dossiers)
{
    const bool communs = !Communs.trimmed().isEmpty();
    const bool dossiers = !Dossiers.trimmed().isEmpty();
    if (communs && !dossiers) return QStringLiteral("Le Serveur SQL des dossiers n'est pas renseigné !");
    if (dossiers && !communs) return QStringLiteral("Le Serveur SQL des communs n'est pas renseigné !");
    return {};
}

bool ConfigurationRegles::EstBoucleLocale(const QString& Serveur)
{
    return Serveur.startsWith(QLatin1String("localhost"), Qt::CaseInsensitive) || Serveur.startsWith(QLatin1String("127."));
}

QString ConfigurationRegles::ControlerParametresGED(const QString& Serveur, const QString& Base, bool ActiverGed)
{
    const bool serveur = !Serveur.trimmed().isEmpty();
    const bool base = !Base.trimmed().isEmpty();
    if (serveur && !base) return QStringLiteral("Le nom de la base UQAClient/G.E.D n'est pas renseigné !");
    if (base && !serveur) return QStringLiteral("Le nom du serveur UQAClient/G.E.D n'est pas renseigné !");
    if (ActiverGed && !(serveur && base))
        return QStringLiteral("Si Docvane est activée, le nom du serveur ainsi que la base de UQAClient/G.E.D doivent être "
                              "renseignés.");
    return {};
}

QString ConfigurationRegles::ControlerNomEnvironnement(const QString& Libelle, const QStringList& Libelles)
{
    if (Libelle.isEmpty() || Libelle.endsWith(u'*'))
        return QStringLiteral("Vous ne pouvez pas utiliser un nom d'environnement vide ou qui se termine par le "
                              "caractère \"*\".");
    const QString cherche = ZUBChaine::ConvertirEnMajuscule(Libelle);
    for (const QString& libelle : Libelles)
        if (ZUBChaine::ConvertirEnMajuscule(libelle) == cherche) return QStringLiteral("Cet environnement existe déjà !");
    return {};
}

QString ConfigurationRegles::ControlerRepertoireCabinet(TRepertoireCabinet Nature, const QString& Libelle, const QString& Chemin,
                                                       bool SurFichiers)
{
    const QString local = CheminWindows::VersLocal(Chemin.trimmed());
    if (Chemin.trimmed().isEmpty() || local.isEmpty()) return {};
    const QDir repertoire(local);
    const QString conseil = QStringLiteral(" Indiquez les répertoires d'un cabinet existant (ceux où sont déjà ses fichiers), ou "
                                           "seulement son répertoire racine des données.");
    if (!QFileInfo(local).isDir())
        return QStringLiteral("Le répertoire %1 \"%2\" n'existe pas.").arg(Libelle, Chemin.trimmed()) + conseil;
    if (!SurFichiers || Nature == TRepertoireCabinet::Compta) return {};
    if (Nature == TRepertoireCabinet::Programmes && !QFileInfo(repertoire.filePath(QStringLiteral("Base"))).isDir())
        return QStringLiteral("Le répertoire %1 \"%2\" ne contient pas le répertoire \"Base\" (les structures des bases du "
                              "cabinet) : ce n'est pas le répertoire \"Programme\" d'un cabinet.")
                   .arg(Libelle, Chemin.trimmed())
               + conseil;
    const bool vide = repertoire.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (Nature == TRepertoireCabinet::Communs && !vide && !QFileInfo(repertoire.filePath(QStringLiteral("C_COMMUN.MDB"))).isFile())
        return QStringLiteral("Le répertoire %1 \"%2\" ne contient pas les communs d'un cabinet (fichier \"C_COMMUN.MDB\") : "
                              "ce n'est pas le répertoire \"Commun\" d'un cabinet.")
                   .arg(Libelle, Chemin.trimmed())
               + conseil;
    return {};
}

QString ConfigurationRegles::CalculerRacineDonnees(const QString& RepCommuns)
{
    QString commun = RepCommuns.trimmed();
    while (commun.endsWith(u'\\') || commun.endsWith(u'/'))
        commun.chop(1);
    if (commun.isEmpty()) return {};
    const qsizetype separateur = std::max(commun.lastIndexOf(u'\\'), commun.lastIndexOf(u'/'));
    if (separateur < 0) return {};
    const QChar delimiteur = commun.at(separateur);
    return commun.left(separateur) + delimiteur;
}

void ConfigurationRegles::PropagerRacineDonnees(TSaisieConfiguration& s, const QString& Ancienne, QString Nouvelle, bool Msix)
{
    Nouvelle = AvecDelimiteur(Nouvelle);
    s.RepRacineDonnees = Nouvelle;
    const auto propager = [&](QString& Champ, const QString& Defaut) {
        if (!Champ.isEmpty()) {
            if (!Ancienne.isEmpty()) Champ.replace(Ancienne, Nouvelle, Qt::CaseInsensitive);
        } else if (!Defaut.isEmpty())
            Champ = Nouvelle + Defaut;
    };
    // Fields keep their separators: a root given with "\" replaces one given with "\".
    const QString fichierFond = QFileInfo(QString(s.FondEcran).replace(u'\\', u'/')).fileName();
    const QChar separateur = Separateur(Nouvelle);
    propager(s.RepCommuns, QStringLiteral("Commun"));
    propager(s.RepCompta, QStringLiteral("Donnees"));
    propager(s.RepPaie, QStringLiteral("Paie"));
    propager(s.RepTransfert, QStringLiteral("Transfert"));
    if (!Msix) {
        // The program folder follows too: left where it was, it would keep the firm's structures
        // (its Base folder) under the old root.
        propager(s.RepProgrammes, QStringLiteral("Programme"));
        propager(s.RepEtats, QStringLiteral("Etats"));
        propager(s.RepImages, QStringLiteral("Etats") + separateur + QStringLiteral("Bmp"));
        propager(s.FondEcran, QStringLiteral("Etats") + separateur + QStringLiteral("Bmp") + separateur + fichierFond);
    }
}

bool ConfigurationRegles::MemeServeur(const QString& A, const QString& B)
{
    return Hote(A).compare(Hote(B), Qt::CaseInsensitive) == 0;
}

QString ConfigurationRegles::Hote(const QString& Serveur)
{
    const qsizetype deuxPoints = Serveur.indexOf(u':');
    return (deuxPoints < 0 ? Serveur : Serveur.left(deuxPoints)).trimmed();
}

QString ConfigurationRegles::Port(const QString& Serveur)
{
    const qsizetype deuxPoints = Serveur.indexOf(u':');
    const QString port = deuxPoints < 0 ? QString() : Serveur.mid(deuxPoints + 1).trimmed();
    return port.isEmpty() ? QStringLiteral("3306") : port;
}

bool ConfigurationRegles::TesterActif(const QString& Texte, const QString& Courant)
{
    return Texte.trimmed().toUpper() != Courant.trimmed().toUpper();
}

bool ConfigurationRegles::EstAdministrateur()
{
    if (geteuid() == 0) return true;
    RegCle cle;
    QString groupe;
    if (cle.Ouvrir(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane\\Production")) != ERROR_SUCCESS
        || cle.LireChaine(QStringLiteral("GroupeAdministrateurs"), groupe) != ERROR_SUCCESS || groupe.trimmed().isEmpty())
        return false;
    const struct group* administrateurs = getgrnam(groupe.trimmed().toLocal8Bit().constData());
    if (!administrateurs) return false;
    if (getegid() == administrateurs->gr_gid) return true;
    const int nombre = getgroups(0, nullptr);
    std::vector<gid_t> groupes(static_cast<size_t>(std::max(nombre, 0)));
    if (nombre > 0 && getgroups(nombre, groupes.data()) == nombre)
        for (gid_t g : groupes)
            if (g == administrateurs->gr_gid) return true;
    return false;
}
