// The import program under an address-space limit (prlimit --as), given an entries file whose one
// line is longer than the memory it may take: the memory exhausted is told in French in its log and
// in its message, nothing is integrated nor left in the firm's temporary folder, and it ends with 2.
// Under every limit from the one its start needs to the one a clean run needs, memory runs out at
// another moment of the run, the firm's opening or the report of the stop included: it ends with
// its code, the stop told in French, never by a signal.
#include "ProcessusImport.h"

#include <QStandardPaths>

#include <memory>

namespace {

// The address spaces tried for a clean run, each half as large again as the one before: the
// program's start (its libraries, its threads' stacks and memory pools) takes more on a machine
// with more processors.
constexpr qint64 PremiereLimite = 128LL << 20;
constexpr qint64 DerniereLimite = 8LL << 30;

// An entries file of Taille bytes whose first line is the whole file: a start of real text (the
// reader takes a file whose start is mostly NUL bytes for UTF-16), then a hole that takes no room
// on the disk and reads as NUL bytes.
void EcrireLigneGeante(const QString& Chemin, qint64 Taille)
{
    QFile fichier(Chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("DUPONT;AC;02/01/2024;P1;606000;Achat;" + QByteArray(64 * 1024, 'x'));
    ASSERT_TRUE(fichier.resize(Taille));
}

class TImportLimite {
public:
    explicit TImportLimite(const QString& Prlimit) : FPrlimit(Prlimit) {}

    TExecution Importer(const QString& Entrees, qint64 Limite) const
    {
        QFile::remove(Cabinet.Log());
        return Cabinet.Lancer(FPrlimit, QStringList{QStringLiteral("--as=%1").arg(Limite), QStringLiteral("--"),
                                                    CheminConstruit("MELIX_PROGRAMME_IMPORT"), QStringLiteral("/FICHIER=") + Entrees,
                                                    QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + Cabinet.Log()}
                                            + Cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    }

    // The smallest address space, by steps of Pas down from Haut, under which the program gets to
    // its own code: its libraries loaded, it prints its help.
    qint64 LimiteDemarrage(qint64 Haut, qint64 Pas) const
    {
        qint64 limite = Haut;
        while (limite > Pas
               && Cabinet.Lancer(FPrlimit, {QStringLiteral("--as=%1").arg(limite - Pas), QStringLiteral("--"),
                                            CheminConstruit("MELIX_PROGRAMME_IMPORT"), QStringLiteral("/?")})
                          .Code
                      == 0)
            limite -= Pas;
        return limite;
    }

    // The smallest address space tried under which a clean import of two entries ends with 0 on
    // this machine; 0 when none does.
    qint64 LimiteImportPropre()
    {
        const QString entrees = Cabinet.Chemin(QStringLiteral("propre.txt"));
        for (qint64 limite = PremiereLimite; limite <= DerniereLimite; limite += limite / 2) {
            if (!QFile::exists(entrees)) EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT")}, 1, 2));
            if (Importer(entrees, limite).Code == 0) return limite;
        }
        return 0;
    }

    const QString& Prlimit() const { return FPrlimit; }

    TCabinetProcessus Cabinet{{QStringLiteral("DUPONT")}};

private:
    QString FPrlimit;
};

// A firm made, and the address space a clean run takes on this machine measured.
class MemoireInsuffisante : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (prlimit.isEmpty()) GTEST_SKIP() << "prlimit (util-linux) absent";
        Import = std::make_unique<TImportLimite>(prlimit);
        Propre = Import->LimiteImportPropre();
        ASSERT_GT(Propre, 0) << Import->Cabinet.LignesLog().join(u'\n').toStdString();
    }

    std::unique_ptr<TImportLimite> Import;
    qint64 Propre = 0;
};

TEST_F(MemoireInsuffisante, LeJournalLeDitEnFrancaisEtLeProgrammeFinitSurDeux)
{
    TImportLimite& import = *Import;
    const qint64 propre = Propre;
    // Room for the start with a margin; the line alone is larger than the whole space.
    const qint64 limite = propre + propre / 2;
    const QString entrees = import.Cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireLigneGeante(entrees, limite);
    const TEtatDossier avant = EtatDossier(*import.Cabinet.BaseDossier(QStringLiteral("DUPONT")));

    const TExecution execution = import.Importer(entrees, limite);
    const QString journal = import.Cabinet.LignesLog().join(u'\n');
    const QString sorties = execution.Sortie + execution.Erreurs;
    EXPECT_FALSE(execution.Tue) << sorties.toStdString();
    EXPECT_EQ(execution.Code, 2) << journal.toStdString() << sorties.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("*** Traitement interrompu : Mémoire insuffisante"))) << journal.toStdString();
    // The message the user is shown (answered by itself without a screen) is the log's.
    EXPECT_TRUE(sorties.contains(QStringLiteral("Erreur (sans affichage) : Mémoire insuffisante"))) << sorties.toStdString();
    EXPECT_FALSE((journal + sorties).contains(QStringLiteral("bad_alloc"))) << journal.toStdString() << sorties.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(FichiersInterface(import.Cabinet, QStringLiteral("*IN")), QStringList());
    EXPECT_EQ(EtatDossier(*import.Cabinet.BaseDossier(QStringLiteral("DUPONT"))), avant);
}

// Memory exhausted once the run has opened its log and the log's name has been given to another
// file: the stop is told in the log the run opened and judged, and the file now under its name (a
// user's, a link to the firm's data) is left byte for byte.
TEST_F(MemoireInsuffisante, LArretVaAuLogOuvertJamaisASonNom)
{
    TImportLimite& import = *Import;
    const qint64 limite = Propre + Propre / 2;
    const QString entrees = import.Cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireLigneGeante(entrees, limite);
    const QString log = import.Cabinet.Log();
    const QString ouvert = import.Cabinet.Chemin(QStringLiteral("ouvert.log"));
    QFile::remove(log);
    const QString fifo = CreerFifo(import.Cabinet.Chemin(QStringLiteral("pause")));
    // Paused at its first read of the entries file: its log is open by then.
    QProcessEnvironment environnement = import.Cabinet.Environnement();
    const QProcessEnvironment pause = AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("entrees.txt")},
                                                          {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("l")},
                                                          {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                          {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("pause")},
                                                          {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}});
    for (const QString& cle : pause.keys()) environnement.insert(cle, pause.value(cle));
    TProgramme programme(import.Prlimit(),
                         QStringList{QStringLiteral("--as=%1").arg(limite), QStringLiteral("--"), CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                                     QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + log}
                             + import.Cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")},
                         environnement);
    ASSERT_TRUE(programme.AttendrePause()) << programme.Fin().Erreurs.toStdString();
    ASSERT_TRUE(QFile::rename(log, ouvert));
    EcrireFichier(log, "un autre fichier\n");
    TProgramme::Liberer(fifo);
    const TExecution execution = programme.Fin();

    const QString journal = import.Cabinet.LignesLog(ouvert).join(u'\n');
    EXPECT_FALSE(execution.Tue) << execution.Erreurs.toStdString();
    EXPECT_EQ(execution.Code, 2) << journal.toStdString() << execution.Erreurs.toStdString();
    // The run's own line, then the lines made ready for the stop.
    EXPECT_TRUE(journal.contains(QStringLiteral("*** Traitement interrompu : Mémoire insuffisante"))) << journal.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("*** Traitement interrompu : le programme s'est arrêté sur cette erreur ***")))
        << journal.toStdString();
    QFile autre(log);
    ASSERT_TRUE(autre.open(QIODevice::ReadOnly));
    EXPECT_EQ(autre.readAll(), QByteArray("un autre fichier\n"));
    EXPECT_TRUE(QFile::exists(entrees));
}

TEST_F(MemoireInsuffisante, AChaqueMomentLArretEstDitEtLeProgrammeFinitSurSonCode)
{
    TImportLimite& import = *Import;
    const qint64 propre = Propre;
    const qint64 pas = propre / 48;
    // The same file each time (other entries than the clean run's): a run stopped is resumed by the
    // next one, at a larger limit.
    const QString entrees = import.Cabinet.Chemin(QStringLiteral("balayage.txt"));
    EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT")}, 3, 4));
    int arrets = 0;
    for (qint64 limite = import.LimiteDemarrage(propre, pas); limite <= propre; limite += pas) {
        SCOPED_TRACE(std::to_string(limite >> 10) + " Kio");
        const TExecution execution = import.Importer(entrees, limite);
        const QString dit = import.Cabinet.LignesLog().join(u'\n') + execution.Sortie + execution.Erreurs;
        EXPECT_FALSE(execution.Tue) << dit.toStdString();
        if (execution.Code == 0) break;
        ++arrets;
        EXPECT_TRUE(execution.Code == 1 || execution.Code == 2) << execution.Code << dit.toStdString();
        EXPECT_TRUE(dit.contains(QStringLiteral("insuffisante"))) << dit.toStdString();
        EXPECT_FALSE(dit.contains(QStringLiteral("bad_alloc")) || dit.contains(QStringLiteral("terminate"))) << dit.toStdString();
    }
    EXPECT_GT(arrets, 0);
}

} // namespace

namespace {

// Pieces of three lines each, all dated in the current year (two days a month).
QByteArray EntreesNombreuses(int Pieces)
{
    QByteArray texte;
    const QByteArray annee = QByteArray::number(QDate::currentDate().year());
    for (int piece = 1; piece <= Pieces; ++piece) {
        const QByteArray n = QByteArray::number(piece);
        const QByteArray date = QByteArray::number(10 + piece % 2) + '/' + QByteArray::number(10 + piece % 3) + '/' + annee;
        const QByteArray debut = "DUPONT;AC;" + date + ";P" + n + ';';
        texte += debut + "606000;Achat;Achat " + n + ';' + n + "0,00;;;\r\n";
        texte += debut + "445660;Achat;TVA " + n + ';' + n + ",00;;;\r\n";
        texte += debut + "401000;Achat;Fournisseur " + n + ";;" + QByteArray::number(piece * 11) + ",00;;\r\n";
    }
    return texte;
}

} // namespace

// A file imported again into the dossier that holds its lines (each line's identity looked for and
// counted, the interface file read ahead on another thread), under every limit from the one its
// start needs up to the one this run passes: memory exhausted at any moment ends the run with 2, told in
// French in its log, never by the runtime's English words and an abort without a log.
TEST_F(MemoireInsuffisante, LignesDejaImporteesLArretEstDitDansLeLog)
{
    TImportLimite& import = *Import;
    const QByteArray lignes = EntreesNombreuses(10000);
    const QString premier = import.Cabinet.Chemin(QStringLiteral("premier.txt"));
    EcrireFichier(premier, lignes);
    ASSERT_EQ(import.Importer(premier, DerniereLimite).Code, 0) << import.Cabinet.LignesLog().join(u'\n').toStdString();
    const QString entrees = import.Cabinet.Chemin(QStringLiteral("encore.txt"));
    int arrets = 0;
    int ditsEnFrancais = 0;
    const qint64 pas = 2LL << 20;
    for (qint64 limite = import.LimiteDemarrage(Propre, pas); limite <= DerniereLimite; limite += pas) {
        SCOPED_TRACE(std::to_string(limite >> 20) + " Mio");
        // A run that passes sets the file aside: the same file each time.
        EcrireFichier(entrees, lignes);
        const TExecution execution = import.Importer(entrees, limite);
        const QString journal = import.Cabinet.LignesLog().join(u'\n');
        const QString sorties = execution.Sortie + execution.Erreurs;
        ASSERT_FALSE(execution.Tue) << sorties.toStdString() << journal.toStdString();
        if (execution.Code == 0) break;
        ++arrets;
        EXPECT_EQ(execution.Code, 2) << sorties.toStdString() << journal.toStdString();
        // Its log written (a run that resumes a stopped one may stop on another cause).
        EXPECT_TRUE(journal.contains(QStringLiteral("*** Fin du traitement")) || journal.contains(QStringLiteral("*** Traitement interrompu")))
            << journal.toStdString();
        if (journal.contains(QStringLiteral("insuffisante"))) ++ditsEnFrancais;
        EXPECT_FALSE((journal + sorties).contains(QStringLiteral("bad_alloc")) || sorties.contains(QStringLiteral("terminate")))
            << sorties.toStdString();
    }
    EXPECT_GT(arrets, 0);
    EXPECT_GT(ditsEnFrancais, 0);
}
