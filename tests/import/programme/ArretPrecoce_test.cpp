// The unattended runs that stop before their import (the firm not opened, no entries file): the
// log of /FICHIER_LOG= always says why, the message names what is missing, the exit code is the
// README's (1 the firm not opened, 2 the run stopped) and the entries file is left as it was.
#include "CheminsConstruits.h"
#include "ProcessusImport.h"

#include <optional>

#include <unistd.h>

namespace {

struct TCasArret {
    const char* Nom;
    // The switches of the run: the firm's with these replaced or removed ("/X=" alone removes).
    QStringList Changements;
    int Code;
    QString Raison;  // a line of the log
    QString Conclusion;
};

const QString NonOuvert = QStringLiteral("*** Traitement interrompu : le cabinet n'a pas été ouvert ***");
const QString AucunFichier = QStringLiteral("*** Traitement interrompu : aucun fichier importé ***");

// The switches of an unattended run of Entrees by ADMIN, with Changements applied.
QStringList Arguments(const TCabinetProcessus& Cabinet, const QString& Entrees, const QStringList& Changements)
{
    QStringList arguments = QStringList{QStringLiteral("/FICHIER=") + Entrees, QStringLiteral("/AUTO"),
                                        QStringLiteral("/FICHIER_LOG=") + Cabinet.Log()}
                            + Cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    for (const QString& changement : Changements) {
        const QString nom = changement.section(u'=', 0, 0) + u'=';
        arguments.removeIf([&](const QString& a) { return a.startsWith(nom); });
        if (changement != nom) arguments << changement;
    }
    return arguments;
}

void EcrireEntrees(const QString& Chemin)
{
    QFile fichier(Chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("DUPONT;AC;05/01/2024;F001;401000;Fournisseur;Facture;;120,00;;\r\n"
                  "DUPONT;AC;05/01/2024;F001;606100;Fournisseur;Facture;120,00;;;\r\n");
}

// The run's exit code, its log holding the reason and ending with the conclusion.
void VerifierArret(const TCabinetProcessus& Cabinet, const TExecution& Execution, int Code, const QString& Raison,
                   const QString& Conclusion)
{
    EXPECT_FALSE(Execution.Tue);
    EXPECT_EQ(Execution.Code, Code) << Execution.Erreurs.toStdString();
    const QStringList log = Cabinet.LignesLog();
    EXPECT_TRUE(log.contains(Raison)) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.value(log.size() - 1), Conclusion) << log.join(u'\n').toStdString();
}

TEST(ArretPrecoce, ChaqueArretEcritSaRaisonDansLeLogAvecLeCodeDuReadme)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireEntrees(entrees);
    const QString configurationAbsente = cabinet.Chemin(QStringLiteral("absente.cfg"));
    const QString fichierAbsent = cabinet.Chemin(QStringLiteral("absent.txt"));
    const TCasArret cas[] = {
        {"mot de passe refusé", {QStringLiteral("/MDPC=faux")}, 1,
         QStringLiteral("Mot de passe incorrect pour le collaborateur \"ADMIN\" ! Le cabinet n'est pas ouvert : "
                        "l'application va se fermer."),
         NonOuvert},
        {"sans /UTIL=", {QStringLiteral("/UTIL=")}, 1,
         QStringLiteral("Le collaborateur n'a pas été indiqué : le paramètre /UTIL= est obligatoire pour le cabinet \"1\" !"),
         NonOuvert},
        {"cabinet inconnu", {QStringLiteral("/CABINET=2")}, 1, QStringLiteral("Le cabinet \"2\" n'existe pas !"), NonOuvert},
        {"configuration absente", {QStringLiteral("/FICHIERCONFIG=") + configurationAbsente}, 1,
         QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.").arg(configurationAbsente),
         NonOuvert},
        {"aucun environnement", {QStringLiteral("/FICHIERCONFIG=")}, 1,
         QStringLiteral("Aucun environnement n'est configuré sur ce poste. La gestion des environnements ne peut pas "
                        "s'afficher : aucun affichage n'est disponible (ni DISPLAY ni WAYLAND_DISPLAY). Indiquez le fichier "
                        "de configuration par le paramètre /FICHIERCONFIG=. L'application va se fermer."),
         NonOuvert},
        {"fichier d'entrées absent", {QStringLiteral("/FICHIER=") + fichierAbsent}, 2,
         QStringLiteral("Le fichier d'importation n'existe pas ! \"%1\"").arg(fichierAbsent), AucunFichier},
        // A folder is told as one: it exists, and "n'existe pas" would send the user looking for it.
        {"répertoire pour fichier", {QStringLiteral("/FICHIER=") + cabinet.Chemin(QStringLiteral("cabinet"))}, 2,
         QStringLiteral("Le fichier d'importation donné est un répertoire : indiquez le fichier d'écritures lui-même. \"%1\"")
             .arg(cabinet.Chemin(QStringLiteral("cabinet"))),
         AucunFichier},
        {"sans /FICHIER=", {QStringLiteral("/FICHIER=")}, 2,
         QStringLiteral("Aucun fichier à importer n'a été donné : sans affichage, il doit l'être par /FICHIER=<fichier "
                        "d'écritures>. Rien n'a été importé."),
         AucunFichier},
        // A scheduled task's mistyped switch is found in its log folder.
        {"paramètre inconnu", {QStringLiteral("/FICHER=") + fichierAbsent}, 2,
         QStringLiteral("Paramètre inconnu : /FICHER= (la liste des paramètres est donnée par --help)"), AucunFichier},
    };
    for (const TCasArret& c : cas) {
        SCOPED_TRACE(c.Nom);
        QFile::remove(cabinet.Log());
        const TExecution execution =
            cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"), Arguments(cabinet, entrees, c.Changements));
        VerifierArret(cabinet, execution, c.Code, c.Raison, c.Conclusion);
        // Without a file there is nothing to answer: no automatic answer is told, only what happened.
        if (QByteArray(c.Nom) == "sans /FICHIER=") {
            EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("Erreur (sans affichage) : ") + c.Raison)) << execution.Erreurs.toStdString();
            EXPECT_FALSE(execution.Erreurs.contains(QStringLiteral("réponse automatique"))) << execution.Erreurs.toStdString();
        }
        EXPECT_TRUE(QFile::exists(entrees));
    }
}

// Without the client platform and without the SQL account among the switches, a MariaDB firm
// cannot be opened: exit 1, and the log says so.
TEST(ArretPrecoce, CabinetMariaDBSansCompteSQLNiPlateforme)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")}, true);
    cabinet.PlateformeFactice = false;
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireEntrees(entrees);
    const TExecution execution = cabinet.Lancer(
        CheminConstruit("MELIX_PROGRAMME_IMPORT"),
        Arguments(cabinet, entrees, {QStringLiteral("/UTIL_SQL="), QStringLiteral("/MDPC_SQL=")}));
    VerifierArret(cabinet, execution, 1,
                  QStringLiteral("Impossible de dialoguer avec UQAClient pour récupérer le compte système !"), NonOuvert);
    EXPECT_TRUE(QFile::exists(entrees));
}

// The program run with the folder Dossier read-only. Root writes through permission bits, so it
// gets a read-only bind mount in a mount namespace of the program's own; another user gets the
// permission bits (of Dossier and of the folders Autres beneath it). Empty when the folder cannot
// be made read-only here.
std::optional<TExecution> LancerEnLectureSeule(const TCabinetProcessus& Cabinet, const QString& Dossier, const QStringList& Autres,
                                               const QStringList& Arguments)
{
    const QString lectureSeule = QStringLiteral("mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"");
    if (geteuid() == 0) {
        QProcessEnvironment anglais;
        anglais.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        const TExecution sonde = Cabinet.Lancer(QStringLiteral("unshare"),
                                                {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), lectureSeule,
                                                 Dossier, QStringLiteral("touch"), Dossier + QStringLiteral("/sonde")},
                                                anglais);
        if (sonde.Code == 0 || !sonde.Erreurs.contains(QStringLiteral("Read-only file system"))) return std::nullopt;
        return Cabinet.Lancer(QStringLiteral("unshare"), QStringList{QStringLiteral("--mount"), QStringLiteral("sh"),
                                                                     QStringLiteral("-c"), lectureSeule, Dossier,
                                                                     CheminConstruit("MELIX_PROGRAMME_IMPORT")}
                                                             + Arguments);
    }
    const QFileDevice::Permissions lecture =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    for (const QString& d : QStringList{Dossier} + Autres) QFile::setPermissions(d, lecture);
    TExecution execution = Cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"), Arguments);
    for (const QString& d : QStringList{Dossier} + Autres) QFile::setPermissions(d, lecture | QFileDevice::WriteOwner);
    return execution;
}

// A folder of the firm that cannot be written: the firm is not opened (1), the message names the
// folder and says so rather than blaming other programs, and no run is recorded for a rerun.
TEST(ArretPrecoce, RepertoireDuCabinetEnLectureSeule)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireEntrees(entrees);
    const QString temp = cabinet.Temp();
    const QString commun = cabinet.Chemin(QStringLiteral("cabinet/Commun"));
    // A firm opened once before: its opening then writes nothing into the commons.
    const QString premier = cabinet.Chemin(QStringLiteral("premier.txt"));
    EcrireEntrees(premier);
    ASSERT_NE(cabinet.Importer(premier).Code, 1) << cabinet.LignesLog().join(u'\n').toStdString();
    struct TCas {
        const char* Nom;
        QString Dossier;
        QStringList Autres;
        QString Raison;
        QString Conseil; // what to do, when the message says it
    };
    const TCas cas[] = {
        {"le cabinet", cabinet.Chemin(QStringLiteral("cabinet")), {temp},
         QStringLiteral("Le répertoire temporaire \"%1\" n'est pas accessible en écriture").arg(temp), QString()},
        {"les communs", commun, {},
         QStringLiteral("Le répertoire des communs du cabinet \"%1\" n'est pas accessible en écriture").arg(commun),
         QStringLiteral("Donnez à l'utilisateur qui lance l'import le droit d'écrire dans ce répertoire")},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        QFile::remove(cabinet.Log());
        const std::optional<TExecution> execution =
            LancerEnLectureSeule(cabinet, c.Dossier, c.Autres, Arguments(cabinet, entrees, {}));
        if (!execution) GTEST_SKIP() << "pas de montage en lecture seule possible";
        EXPECT_EQ(execution->Code, 1) << execution->Erreurs.toStdString();
        const QString log = cabinet.LignesLog().join(u'\n');
        EXPECT_TRUE(log.contains(c.Raison)) << log.toStdString();
        EXPECT_TRUE(log.contains(c.Conseil)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("utilisées par d'autres programmes"))) << log.toStdString();
        EXPECT_TRUE(log.endsWith(NonOuvert)) << log.toStdString();
        EXPECT_TRUE(QDir(temp).entryList({QStringLiteral("IMPORT_*")}, QDir::Dirs).isEmpty());
        EXPECT_TRUE(QFile::exists(entrees));
    }
}

} // namespace
