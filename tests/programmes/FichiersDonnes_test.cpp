// What each program is given by name is never harmed nor waited on for good: a Base folder made
// onto its source, a log naming the entries file or the configuration, a configuration or a log
// that is a named pipe or a device, a dossier or firm code naming a folder outside the firm, a
// dossier or collaborator given twice to the firm maker. Each is refused, named, before anything
// is written.
#include "ParametresImprimes.h"
#include "Programmes.h"

#include <QFile>

#include <map>

#include <sys/stat.h>

namespace {

QStringList ListeDossier(const QString& Chemin)
{
    QStringList noms;
    QDirIterator parcours(Chemin, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (parcours.hasNext()) noms << parcours.next();
    noms.sort();
    return noms;
}

QByteArray Contenu(const QString& Fichier)
{
    QFile fichier(Fichier);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Fichier.toStdString();
    return fichier.readAll();
}

void Ecrire(const QString& Fichier, const QByteArray& Octets)
{
    QFile fichier(Fichier);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(Octets);
}

// A copy of the delivered structure files and their "anciennes" folder, as a source of its own.
QString CopieSource(const TDossierProgrammes& D, const QString& Nom = QStringLiteral("source"))
{
    const QString source = D.Chemin(Nom);
    for (const QString& sous : {QString(), QStringLiteral("anciennes")}) {
        EXPECT_TRUE(QDir().mkpath(QDir(source).filePath(sous)));
        const QDir livree(QDir(CheminConstruit("MELIX_BASE_DIR")).filePath(sous));
        for (const QString& nom : livree.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(livree.filePath(nom), QDir(QDir(source).filePath(sous)).filePath(nom))) << nom.toStdString();
    }
    return source;
}

// Every file below Dossier with its content.
std::map<QString, QByteArray> Empreinte(const QString& Dossier)
{
    std::map<QString, QByteArray> fichiers;
    for (const QString& chemin : ListeDossier(Dossier))
        fichiers[chemin] = QFileInfo(chemin).isFile() ? Contenu(chemin) : QByteArray("<dossier>");
    return fichiers;
}

// The target reached the source however its path is written: the source itself, a folder inside
// it, a link to it, a link followed by "..", or a target whose "anciennes" folder is a link to the
// source or to the source's own "anciennes". Each is refused, and the source and the target are as
// they were.
TEST(FichiersDonnes, LeDossierBaseNEstJamaisFaitDansSaSource)
{
    TDossierProgrammes d;
    const QString source = CopieSource(d);
    ASSERT_TRUE(QFile::link(source, d.Chemin(QStringLiteral("lien"))));
    ASSERT_TRUE(QDir().mkpath(QDir(source).filePath(QStringLiteral("interne"))));
    ASSERT_TRUE(QFile::link(QDir(source).filePath(QStringLiteral("interne")), d.Chemin(QStringLiteral("lienInterne"))));
    for (const QString& anciennes : {source, QDir(source).filePath(QStringLiteral("anciennes"))}) {
        const QString cible = d.Chemin(QStringLiteral("cible%1/").arg(anciennes == source ? 1 : 2));
        ASSERT_TRUE(QDir().mkpath(cible));
        ASSERT_TRUE(QFile::link(anciennes, cible + QStringLiteral("anciennes")));
    }
    const auto avant = Empreinte(source);
    ASSERT_TRUE(avant.count(QDir(source).filePath(QStringLiteral("compta.ini"))));
    for (const QString& cible : {source, source + QStringLiteral("/"), QDir(source).filePath(QStringLiteral("Base/neuve")),
                                 d.Chemin(QStringLiteral("lien")), d.Chemin(QStringLiteral("lien/../source")),
                                 d.Chemin(QStringLiteral("lienInterne/..")), d.Chemin(QStringLiteral("lienInterne/../Base/neuve")),
                                 d.Chemin(QStringLiteral("lienInterne/../../lienInterne/..")), d.Chemin(QStringLiteral("cible1")),
                                 d.Chemin(QStringLiteral("cible2"))}) {
        SCOPED_TRACE(cible.toStdString());
        const QStringList autour = d.Contenu();
        const TSortie sortie = d.Lancer("MELIX_GENERER_BASE", {source, cible});
        EXPECT_EQ(sortie.Code, 1) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("est le dossier source"))) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(Empreinte(source) == avant);
        EXPECT_EQ(d.Contenu(), autour);
    }
}

// The source seen again through a bind mount (in a mount namespace of the test's own, where the
// system lets the test make one): the same folder under another path, refused as well.
TEST(FichiersDonnes, LeDossierBaseNEstPasFaitDansSaSourceMonteeAilleurs)
{
    TDossierProgrammes d;
    const QString source = CopieSource(d);
    const QString montage = d.Chemin(QStringLiteral("montage"));
    ASSERT_TRUE(QDir().mkpath(montage));
    const auto avant = Empreinte(source);
    const QString script = QStringLiteral("unshare -m sh -c 'mount --bind \"$1\" \"$2\" || exit 77; exec \"$0\" \"$1\" \"$2/neuve\"' \"$0\" \"$1\" \"$2\"");
    const TSortie sortie = d.Lancer(nullptr, {QStringLiteral("-c"), script, CheminConstruit("MELIX_GENERER_BASE"), source, montage});
    if (sortie.Code == 77 || sortie.Erreurs.contains(QStringLiteral("unshare")))
        GTEST_SKIP() << "pas de montage possible ici : " << sortie.Erreurs.toStdString();
    EXPECT_EQ(sortie.Code, 1) << sortie.Erreurs.toStdString();
    EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("est le dossier source"))) << sortie.Erreurs.toStdString();
    EXPECT_TRUE(Empreinte(source) == avant);
}

// A source file the making reads that is a named pipe or a device (a data file, a description
// file): refused and named at once, never waited on nor read without end, and no target made.
TEST(FichiersDonnes, UnFichierSourceQuiNEstPasUnFichierEstRefuse)
{
    TDossierProgrammes d;
    const struct {
        const char* Fichier;
        bool Tube;   // else a link to /dev/zero
    } cas[] = {{"C_PLAQMT.donnees", true}, {"C_PLAQMT.donnees", false}, {"compta.ini", true}, {"anciennes/DB_D_PAIE.STRUCT", true}};
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.Fichier) + (c.Tube ? " tube" : " /dev/zero"));
        const QString source = CopieSource(d, QStringLiteral("source%1").arg(++n));
        const QString fichier = QDir(source).filePath(QLatin1String(c.Fichier));
        ASSERT_TRUE(QFile::remove(fichier));
        if (c.Tube) ASSERT_EQ(::mkfifo(QFile::encodeName(fichier).constData(), 0600), 0);
        else ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), fichier));
        const QString cible = d.Chemin(QStringLiteral("cible"));
        const TSortie sortie = d.Lancer("MELIX_GENERER_BASE", {source, cible});
        EXPECT_EQ(sortie.Code, 1) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("Le fichier source \"%1\" ne peut pas être lu : ce n'est pas un fichier "
                                                           "ordinaire").arg(fichier)))
            << sortie.Erreurs.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cible));
    }
}

// The tools that read a configuration before anything else: a pipe or a device is refused at once,
// never read (a pipe would wait for a writer for good, /dev/zero fill the memory).
TEST(FichiersDonnes, UneConfigurationQuiNEstPasUnFichierEstRefusee)
{
    TDossierProgrammes d;
    const QString tube = d.Chemin(QStringLiteral("tube.cfg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    const QString entrees = d.Chemin(QStringLiteral("entrees.txt"));
    Ecrire(entrees, "DUPONT;OD;15/03/2026;P1;601000;Achat;Fournitures;10,00;;;\r\n");
    for (const QString& configuration : {tube, QStringLiteral("/dev/zero")}) {
        const QString parametre = QStringLiteral("/FICHIERCONFIG=") + configuration;
        const struct {
            const char* Programme;
            QStringList Arguments;
        } cas[] = {
            {"MELIX_PROGRAMME_IMPORT", {QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"), parametre,
                                        QStringLiteral("/FICHIER_LOG=") + d.Chemin(QStringLiteral("import.log"))}},
            {"MELIX_GENERER_ETAT", {parametre, QStringLiteral("/DOSSIER=DUPONT")}},
            {"MELIX_MAJ_PAIE", {QStringLiteral("--version"), QStringLiteral("90"), entrees, parametre}},
        };
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.Programme) + " " + configuration.toStdString());
            const TSortie sortie = d.Lancer(c.Programme, c.Arguments);
            EXPECT_EQ(sortie.Code, 1) << sortie.Erreurs.toStdString();
            const QString dit = sortie.Erreurs + sortie.Sortie + QString::fromUtf8(QFile::exists(d.Chemin(QStringLiteral("import.log")))
                                                                                        ? Contenu(d.Chemin(QStringLiteral("import.log")))
                                                                                        : QByteArray());
            EXPECT_TRUE(dit.contains(QStringLiteral("ce n'est pas un fichier ordinaire"))) << dit.toStdString();
            QFile::remove(d.Chemin(QStringLiteral("import.log")));
        }
    }
}

// The log of an unattended import is none of the files the run reads: the entries file (or a link
// to it) and the configuration are left as they were, and nothing is opened.
TEST(FichiersDonnes, LeLogNEstPasUnFichierLu)
{
    TDossierProgrammes d;
    const QString entrees = d.Chemin(QStringLiteral("entrees.txt"));
    const QByteArray lignes = "DUPONT;OD;15/03/2026;P1;601000;Achat;Fournitures;10,00;;;\r\n";
    Ecrire(entrees, lignes);
    ASSERT_TRUE(QFile::link(entrees, d.Chemin(QStringLiteral("lien.log"))));
    const QString configuration = d.Chemin(QStringLiteral("melix.cfg"));
    Ecrire(configuration, "[Configuration]\r\n");
    const QStringList avant = d.Contenu();
    for (const QString& log : {entrees, d.Chemin(QStringLiteral("lien.log")), d.Chemin(QStringLiteral("courant/../entrees.txt")), configuration}) {
        SCOPED_TRACE(log.toStdString());
        const TSortie sortie = d.Lancer("MELIX_PROGRAMME_IMPORT", {QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"),
                                                                   QStringLiteral("/FICHIERCONFIG=") + configuration,
                                                                   QStringLiteral("/FICHIER_LOG=") + log});
        EXPECT_EQ(sortie.Code, 2) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("Le fichier log \"%1\" est aussi le fichier donné par").arg(log)))
            << sortie.Erreurs.toStdString();
        EXPECT_EQ(Contenu(entrees), lignes);
        EXPECT_EQ(Contenu(configuration), QByteArray("[Configuration]\r\n"));
        EXPECT_EQ(d.Contenu(), avant);
    }
}

// A firm made by the firm maker, for the tests that open it.
class CabinetFabrique : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TSortie creation = D.Lancer("MELIX_CREER_CABINET", {QStringLiteral("--dossier"), QStringLiteral("DUPONT"), Cabinet});
        ASSERT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
        Parametres = ParametresImprimes(creation.Sortie) + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    }

    TDossierProgrammes D;
    const QString Cabinet = D.Chemin(QStringLiteral("cabinet"));
    QStringList Parametres;
};

// A dossier code no firm holds, or one whose folder would be outside the firm's: nothing is made,
// neither in the firm (its dossiers, its statements' folders) nor anywhere else, and the code is
// named.
TEST_F(CabinetFabrique, UnDossierQueLeCabinetNaPasNEstPasCree)
{
    const QStringList avant = ListeDossier(Cabinet);
    for (const QString& code : {QStringLiteral("INCONNU"), QStringLiteral("/../../../EVADE"), QStringLiteral("../EVADE")}) {
        SCOPED_TRACE(code.toStdString());
        const TSortie etat = D.Lancer("MELIX_GENERER_ETAT", Parametres + QStringList{QStringLiteral("/DOSSIER=") + code});
        EXPECT_EQ(etat.Code, 1) << etat.Erreurs.toStdString();
        EXPECT_TRUE(etat.Erreurs.contains(QStringLiteral("Le dossier \"%1\" n'existe pas dans le cabinet").arg(code.toUpper())))
            << etat.Erreurs.toStdString();
        EXPECT_EQ(ListeDossier(Cabinet), avant);
        EXPECT_FALSE(QFileInfo::exists(D.Chemin(QStringLiteral("EVADE"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(Cabinet).filePath(QStringLiteral("EVADE"))));
    }
}

// A log that is a named pipe (no program at its other end) or a full device: the run stops before any
// dossier, the entries file as it was; never a run blocked for good on it.
TEST_F(CabinetFabrique, UnLogQuiNEstPasUnFichierArreteLeTraitementAvantToutDossier)
{
    const QString tube = D.Chemin(QStringLiteral("tube.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    const QString entrees = D.Chemin(QStringLiteral("entrees.txt"));
    const QByteArray lignes = "DUPONT;OD;15/03/2026;P1;601000;Achat;Fournitures;10,00;;;\r\n";
    Ecrire(entrees, lignes);
    for (const QString& log : {tube, QStringLiteral("/dev/full")}) {
        SCOPED_TRACE(log.toStdString());
        const TSortie sortie = D.Lancer("MELIX_PROGRAMME_IMPORT", Parametres + QStringList{QStringLiteral("/FICHIER=") + entrees,
                                                                                           QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + log});
        EXPECT_EQ(sortie.Code, 2) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("Le fichier log \"%1\" ne peut pas être écrit").arg(log))
                    && sortie.Erreurs.contains(QStringLiteral("aucun fichier n'a été importé")))
            << sortie.Erreurs.toStdString();
        EXPECT_EQ(Contenu(entrees), lignes);
    }
    EXPECT_TRUE(QFileInfo(tube).isSymLink() || !QFileInfo(tube).isFile());
}

// The firm maker checks all it is given before it writes anything: a firm code naming a folder
// elsewhere or too long for its dossiers' folders, a dossier, a collaborator or a payroll year
// given twice, a password longer than is stored.
TEST(FichiersDonnes, LaFabriqueRefuseAvantDEcrire)
{
    TDossierProgrammes d;
    const QString cabinet = d.Chemin(QStringLiteral("cabinet"));
    const QString motDePasse(128, u'm');
    const struct {
        QStringList Arguments;
        QString Refus;
    } cas[] = {
        {{QStringLiteral("--cabinet"), QStringLiteral("../../../x")}, QStringLiteral("Le code cabinet \"../../../X\" contient \"/\"")},
        {{QStringLiteral("--cabinet"), QStringLiteral("..")}, QStringLiteral("Le code cabinet \"..\" désigne un répertoire parent")},
        {{QStringLiteral("--cabinet"), QStringLiteral("..\\..\\x")}, QStringLiteral("Le code cabinet \"..\\..\\X\" contient \"\\\"")},
        {{QStringLiteral("--cabinet"), QStringLiteral("A B")}, QStringLiteral("Le code cabinet \"A B\" contient un blanc")},
        {{QStringLiteral("--dossier"), QStringLiteral("DUPONT"), QStringLiteral("--dossier"), QStringLiteral("dupont:Autre")},
         QStringLiteral("Le dossier \"DUPONT\" est donné deux fois !")},
        {{QStringLiteral("--collaborateur"), QStringLiteral("ADMIN:a"), QStringLiteral("--collaborateur"), QStringLiteral("admin:b")},
         QStringLiteral("Le collaborateur \"ADMIN\" est donné deux fois !")},
        {{QStringLiteral("--cabinet"), QString(5000, u'C')}, QStringLiteral("(5000 caractères) et dossier \"DUPONT\" (6 caractères) sont trop longs")},
        {{QStringLiteral("--paie"), QStringLiteral("DUPONT:2025"), QStringLiteral("--paie"), QStringLiteral("dupont:2025")},
         QStringLiteral("L'année de paie 2025 du dossier \"DUPONT\" est donnée deux fois !")},
        {{QStringLiteral("--paie"), QStringLiteral("MARTIN:2024,2025,2024")}, QStringLiteral("L'année de paie 2024 du dossier \"MARTIN\" est donnée deux fois !")},
        {{QStringLiteral("--collaborateur"), QStringLiteral("ADMIN:") + motDePasse},
         QStringLiteral("Le mot de passe du collaborateur \"ADMIN\" est trop long : 127 caractères au plus.")},
    };
    const QStringList avant = d.Contenu();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
        const TSortie sortie = d.Lancer("MELIX_CREER_CABINET", c.Arguments + QStringList{cabinet});
        EXPECT_EQ(sortie.Code, 1) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Erreurs.contains(c.Refus)) << sortie.Erreurs.toStdString();
        EXPECT_FALSE(sortie.Sortie.contains(QStringLiteral("Cabinet créé"))) << sortie.Sortie.toStdString();
        EXPECT_EQ(d.Contenu(), avant);
    }
    // The longest password stored whole is taken.
    const TSortie creation = d.Lancer("MELIX_CREER_CABINET", {QStringLiteral("--collaborateur"), QStringLiteral("ADMIN:") + motDePasse.chopped(1), cabinet});
    EXPECT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
}

// The firm code names only folders: the entries import's filter, which keeps no dot nor capital
// accent, is no reason to refuse it, and its dossiers' folders are made inside the firm.
TEST(FichiersDonnes, UnCodeCabinetAvecPointOuAccentEstPris)
{
    TDossierProgrammes d;
    for (const QString& code : {QStringLiteral("A.B"), QStringLiteral("ÉTÉ")}) {
        SCOPED_TRACE(code.toStdString());
        const QString cabinet = d.Chemin(QStringLiteral("cabinet ") + code);
        const TSortie creation =
            d.Lancer("MELIX_CREER_CABINET", {QStringLiteral("--cabinet"), code, QStringLiteral("--dossier"), QStringLiteral("DUPONT"), cabinet});
        EXPECT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(cabinet).filePath(QStringLiteral("Donnees/") + code + QStringLiteral(" DUPONT/D_COMPTA.MDB"))).isFile())
            << ListeDossier(cabinet).join(u'\n').toStdString();
    }
}

// A firm folder too long for the databases' paths is said so, not as a file that cannot be opened.
TEST(FichiersDonnes, UnCheminDeCabinetTropLongEstDitTel)
{
    TDossierProgrammes d;
    const QString cabinet = d.Chemin(QString(240, u'c') + u'/' + QString(240, u'c'));
    const TSortie sortie = d.Lancer("MELIX_CREER_CABINET", {cabinet});
    EXPECT_EQ(sortie.Code, 1);
    EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("son chemin est trop long"))) << sortie.Erreurs.toStdString();
    EXPECT_FALSE(sortie.Erreurs.contains(QStringLiteral("unable to open"))) << sortie.Erreurs.toStdString();
}

// Runs Programme with Arguments under address-space limits from 48 MB up, Pas megabytes apart, until
// a run ends with 0: memory exhausted wherever it runs out is said in French and ends the tool with
// 1, never by a signal (an uncaught std::bad_alloc or std::system_error aborted it, in English; a
// crash followed the French message).
void BalayerMemoire(const TDossierProgrammes& D, const char* Programme, const QStringList& Arguments, int Pas = 1)
{
    // A library the system loads before the program's first line (GLib) may wait for good when its
    // own constructor finds no memory: such a run, silent, is taken as one that never started. The
    // run's end is waited for itself; beside it a watch kills the run once stuck, its processor time
    // still for 20 s (20 looks a second apart: a stuck process sends no event), never for being
    // slow: a whole Base folder takes 30 s on a loaded machine, silently.
    const QString script = QStringLiteral(
        "l=$1; shift; prlimit --as=$l -- \"$0\" \"$@\" 2>&1 & p=$!\n"
        "( t=-1; n=0\n"
        "  while e=$(cat /proc/$p/stat 2>/dev/null); set -- ${e##*) }; [ -n \"$e\" ] && [ \"$1\" != Z ]; do\n"
        "    c=$((${12} + ${13})); if [ \"$c\" = \"$t\" ]; then n=$((n + 1)); else n=0; t=$c; fi\n"
        "    if [ $n -ge 20 ]; then echo bloque; kill -KILL $p; break; fi\n"
        "    sleep 1 </dev/null >/dev/null 2>&1\n"
        "  done ) & w=$!\n"
        "wait $p; r=$?; kill $w 2>/dev/null; wait $w 2>/dev/null; echo \"code=$r\"");
    bool charge = false, fini = false;
    for (qint64 megas = 48; megas <= 160 && !fini; megas += Pas) {
        SCOPED_TRACE(megas);
        const TSortie sortie = D.Lancer(nullptr, QStringList{QStringLiteral("-c"), script, CheminConstruit(Programme), QString::number(megas << 20)}
                                                     + Arguments);
        const QString code = sortie.Sortie.section(QStringLiteral("code="), -1).trimmed();
        // Below what the system needs to load its libraries, the tool never starts (the OpenMP library
        // a library links says so in its own words, from its constructor, before the tool's first line).
        const bool avantLeDebut = code == u"127" || sortie.Sortie.trimmed().startsWith(QStringLiteral("libgomp: Out of memory"));
        if ((avantLeDebut && !charge) || sortie.Sortie.trimmed() == QStringLiteral("bloque\ncode=137")) continue;
        charge = true;
        EXPECT_TRUE(code == u"0" || code == u"1") << sortie.Sortie.toStdString();
        EXPECT_FALSE(sortie.Sortie.contains(QStringLiteral("terminate called"))) << sortie.Sortie.toStdString();
        if (code == u"1")
            EXPECT_TRUE(sortie.Sortie.contains(QStringLiteral("émoire insuffisante")) || sortie.Sortie.contains(QStringLiteral("mémoire est insuffisante")))
                << sortie.Sortie.toStdString();
        fini = code == u"0";
    }
    EXPECT_TRUE(charge && fini);
}

TEST(FichiersDonnes, UnOutilSansMemoireLeDitEnFrancais)
{
    TDossierProgrammes d;
    // Each run is a whole build of the Base folder.
    BalayerMemoire(d, "MELIX_GENERER_BASE", {CheminConstruit("MELIX_BASE_DIR"), d.Chemin(QStringLiteral("base"))}, 4);
}

// The tools that open a firm: the statements' generation, and the payroll delivery (each run that
// ends with 1 delivered nothing, so the next one delivers the same version).
TEST_F(CabinetFabrique, ChaqueOutilSansMemoireLeDitEnFrancais)
{
    BalayerMemoire(D, "MELIX_GENERER_ETAT", Parametres + QStringList{QStringLiteral("/DOSSIER=DUPONT")});
    BalayerMemoire(D, "MELIX_MAJ_PAIE", QStringList{QStringLiteral("--version"), QStringLiteral("90"),
                                                    CheminConstruit("MELIX_TEST_DATA", "/paie/livraison.mlx")} + Parametres);
}

} // namespace
