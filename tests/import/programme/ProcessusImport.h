#pragma once
// The import program run as a process on a firm made by the firm maker (also a process), each in
// a temporary folder with a registry and a temporary folder of its own; the dossiers' rows read
// back through the data layer.

#include "arret/ArretEcritures.h"

#include "CheminsConstruits.h"
#include "DossierTemporaireCourt.h"
#include "ParametresImprimes.h"
#include "CodePage.h"
#include "TDateTime.h"
#include "TStringList.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

struct TExecution {
    int Code = -1;
    bool Tue = false;
    QString Sortie;
    QString Erreurs;
};

inline QString EnvTest(const char* Nom)
{
    return qEnvironmentVariable(Nom);
}

inline bool MariaDBDisponible()
{
    return !EnvTest("MELIX_TEST_MYSQL_PORT").isEmpty();
}

// A MariaDB server the firms of the tests live on: the shared test server by default.
struct TServeurMariaDB {
    QString Hote = EnvTest("MELIX_TEST_MYSQL_HOST");
    QString Port = EnvTest("MELIX_TEST_MYSQL_PORT");
    QString Utilisateur = EnvTest("MELIX_TEST_MYSQL_USER");
    QString MotDePasse = EnvTest("MELIX_TEST_MYSQL_PASSWORD");
    // The shared server keeps what the tests leave: a firm's schemas are dropped with it there.
    bool Partage = true;

    QString Adresse() const { return Hote + u':' + Port; }
    std::unique_ptr<TZUBDataBase> Connexion(const QString& Schema = QString()) const
    {
        return ZUBBdd::CreerConnexionMariaDB(Schema, Hote, Port, Utilisateur, MotDePasse, QString(), QString(), true);
    }
};

// A program started in the background: the tests that run two programs at once, or pause one at a
// chosen write (the preload's MELIX_PAUSE_ECRITURE), wait on it by its output and its end only.
class TProgramme {
public:
    // Repertoire: the program's working folder (the test's by default); AvantExec runs in the child
    // before the program is loaded (a signal mask the program starts with).
    TProgramme(const QString& Programme, const QStringList& Arguments, const QProcessEnvironment& Environnement,
               const QString& Repertoire = QString(), const std::function<void()>& AvantExec = {})
    {
        FProcessus.setProcessEnvironment(Environnement);
        if (!Repertoire.isEmpty()) FProcessus.setWorkingDirectory(Repertoire);
        if (AvantExec) FProcessus.setChildProcessModifier(AvantExec);
        FProcessus.setReadChannel(QProcess::StandardError);
        FProcessus.start(Programme, Arguments);
        EXPECT_TRUE(FProcessus.waitForStarted()) << Programme.toStdString();
    }
    TProgramme(const TProgramme&) = delete;
    TProgramme& operator=(const TProgramme&) = delete;
    ~TProgramme()
    {
        if (FProcessus.state() == QProcess::NotRunning) return;
        FProcessus.kill();
        FProcessus.waitForFinished();
    }

    // Reads the error output until the preload announces its pause: false when the program ended
    // without reaching it.
    bool AttendrePause()
    {
        static const QByteArray annonce("MELIX_PAUSE\n");
        for (;;) {
            FErreurs += FProcessus.readAllStandardError();
            if (const qsizetype position = FErreurs.indexOf(annonce, FLu); position >= 0) {
                FLu = position + annonce.size();
                return true;
            }
            if (FProcessus.state() == QProcess::NotRunning) return false;
            FProcessus.waitForReadyRead(-1);
        }
    }

    // Lets a program paused on the FIFO go on: it reads the FIFO to its end.
    static void Liberer(const QString& Fifo)
    {
        QFile fifo(Fifo);
        EXPECT_TRUE(fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) << Fifo.toStdString();
        fifo.close();
    }

    // Sends Signal to the program.
    void Signaler(int Signal) { EXPECT_EQ(::kill(static_cast<pid_t>(FProcessus.processId()), Signal), 0); }

    // Waits until the program takes Signal with a handler of its own (its caught signals, as the
    // system shows them); false when it ended first.
    bool AttendreInterception(int Signal) { return AttendreSignal(Signal, {"SigCgt:"}); }

    // Waits until the program has Signal blocked or takes it with a handler of its own; false when
    // it ended first.
    bool AttendreBlocage(int Signal) { return AttendreSignal(Signal, {"SigBlk:", "SigCgt:"}); }

    // Waits for the program's end Millisecondes at most; true when it ended.
    bool AttendreFin(int Millisecondes)
    {
        return FProcessus.state() == QProcess::NotRunning || FProcessus.waitForFinished(Millisecondes);
    }

    // Lets a program paused on the FIFO go on, as Liberer does, unless it has ended meanwhile (its
    // reader never comes): false then.
    bool LibererSiEnCours(const QString& Fifo)
    {
        for (;;) {
            const int sortie = ::open(QFile::encodeName(Fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (sortie >= 0) {
                ::close(sortie);
                return true;
            }
            EXPECT_EQ(errno, ENXIO) << Fifo.toStdString();
            if (errno != ENXIO || FProcessus.waitForFinished(20)) return false;
        }
    }

    TExecution Fin()
    {
        // A program that ended while an earlier wait was timing out is already known as ended, and
        // waitForFinished answers false for it.
        EXPECT_TRUE(FProcessus.state() == QProcess::NotRunning || FProcessus.waitForFinished(300000));
        TExecution resultat;
        resultat.Tue = FProcessus.exitStatus() == QProcess::CrashExit;
        resultat.Code = FProcessus.exitCode();
        resultat.Sortie = QString::fromUtf8(FProcessus.readAllStandardOutput());
        resultat.Erreurs = QString::fromUtf8(FErreurs + FProcessus.readAllStandardError());
        return resultat;
    }

private:
    // Waits until one of the masks Champs of the program's status (/proc) holds Signal.
    bool AttendreSignal(int Signal, const QList<QByteArray>& Champs)
    {
        const QString etat = QStringLiteral("/proc/%1/status").arg(FProcessus.processId());
        for (;;) {
            QFile fichier(etat);
            if (!fichier.open(QIODevice::ReadOnly)) return false;
            for (const QByteArray& ligne : fichier.readAll().split('\n'))
                for (const QByteArray& champ : Champs)
                    if (ligne.startsWith(champ) && (ligne.mid(champ.size()).trimmed().toULongLong(nullptr, 16) >> (Signal - 1) & 1))
                        return true;
            if (FProcessus.waitForFinished(1)) return false;
        }
    }

    QProcess FProcessus;
    QByteArray FErreurs;
    qsizetype FLu = 0;
};

// A FIFO the preload's pause reads, in a folder of the test.
inline QString CreerFifo(const QString& Chemin)
{
    QFile::remove(Chemin);
    EXPECT_EQ(mkfifo(QFile::encodeName(Chemin).constData(), 0600), 0) << Chemin.toStdString();
    return Chemin;
}

class TCabinetProcessus {
public:
    // Dossiers: "CODE[:NAME[:PASSWORD]]"; SurMariaDB: commons and dossiers on the test server (or
    // on Serveur); Options: other options of the firm maker (--collaborateur ...).
    explicit TCabinetProcessus(const QStringList& Dossiers, bool SurMariaDB = false, const QStringList& Options = {},
                               const TServeurMariaDB& Serveur = {})
        : FSurMariaDB(SurMariaDB), FServeur(Serveur)
    {
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        QDir().mkpath(Chemin(QStringLiteral("registre")));
        QDir().mkpath(Chemin(QStringLiteral("tmp")));
        QStringList arguments;
        for (const QString& dossier : Dossiers) {
            arguments << QStringLiteral("--dossier") << dossier;
            FCodes << dossier.section(u':', 0, 0).toUpper();
        }
        if (SurMariaDB) EcrireScenarioPlateforme();
        if (SurMariaDB)
            arguments << QStringLiteral("--mariadb") << FServeur.Adresse() << QStringLiteral("--utilisateur-sql")
                      << FServeur.Utilisateur << QStringLiteral("--mot-de-passe-sql") << FServeur.MotDePasse;
        arguments << Options << Chemin(QStringLiteral("cabinet"));
        const TExecution creation = Lancer(CheminConstruit("MELIX_CREER_CABINET"), arguments);
        EXPECT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
        Parametres = ParametresImprimes(creation.Sortie);
        EXPECT_FALSE(Parametres.isEmpty()) << creation.Sortie.toStdString();
    }

    QString Chemin(const QString& Relatif) const { return FRacine.filePath(Relatif); }
    QString Temp() const { return Chemin(QStringLiteral("cabinet/Temp")); }
    // The firm's folder of import records (runs waiting for their rerun, what each dossier received).
    QString Etats() const { return Chemin(QStringLiteral("cabinet/Commun/IMPORT_1")); }
    QString Log() const { return Chemin(QStringLiteral("import.log")); }

    // The schemas of a firm on MariaDB go with it.
    ~TCabinetProcessus()
    {
        if (!FSurMariaDB || !FServeur.Partage) return;
        auto serveur = FServeur.Connexion();
        for (const QString& schema : Schemas())
            for (const QString& nom : {schema, schema + QStringLiteral("_modele")})
                serveur->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS ") + nom);
    }

    // The client platform's stand-in that knows the test server, which the program asks for the
    // schemas of MariaDB dossiers.
    void EcrireScenarioPlateforme()
    {
        QFile scenario(Chemin(QStringLiteral("uqaclient.json")));
        ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
        scenario.write(QStringLiteral(R"({"serveurs": [{"adresse": "%1:%2", "utilisateur": "%3", "motDePasse": "%4", "mariadb": true}]})")
                           .arg(FServeur.Hote, FServeur.Port, FServeur.Utilisateur, FServeur.MotDePasse)
                           .toUtf8());
    }

    // The import program installs no platform library: where the environment names a scenario of
    // the platform's stand-in, the same program with the stand-in installed runs instead.
    static QString AvecPlateforme(const QString& Programme, const QProcessEnvironment& Environnement)
    {
        if (Programme == CheminConstruit("MELIX_PROGRAMME_IMPORT") && Environnement.contains(QStringLiteral("MELIX_UQACLIENT")))
            return CheminConstruit("MELIX_IMPORT_PLATEFORME");
        return Programme;
    }

    // The folder the programs run in (the test's when empty): where a relative /FICHIER= is found.
    QString RepertoireCourant;

    QProcessEnvironment Environnement() const
    {
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        if (FSurMariaDB && PlateformeFactice)
            environnement.insert(QStringLiteral("MELIX_UQACLIENT"), Chemin(QStringLiteral("uqaclient.json")));
        else
            environnement.remove(QStringLiteral("MELIX_UQACLIENT"));
        environnement.insert(QStringLiteral("MELIX_REGISTRE"), Chemin(QStringLiteral("registre")));
        environnement.insert(QStringLiteral("TMPDIR"), Chemin(QStringLiteral("tmp")));
        environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environnement.remove(QStringLiteral("DISPLAY"));
        environnement.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environnement;
    }

    TExecution Lancer(const QString& Programme, const QStringList& Arguments,
                      const QProcessEnvironment& Autre = QProcessEnvironment()) const
    {
        QProcess processus;
        QProcessEnvironment environnement = Environnement();
        for (const QString& cle : Autre.keys()) environnement.insert(cle, Autre.value(cle));
        processus.setProcessEnvironment(environnement);
        if (!RepertoireCourant.isEmpty()) processus.setWorkingDirectory(RepertoireCourant);
        processus.start(AvecPlateforme(Programme, environnement), Arguments);
        EXPECT_TRUE(processus.waitForFinished(300000)) << Programme.toStdString();
        TExecution resultat;
        resultat.Tue = processus.exitStatus() == QProcess::CrashExit;
        resultat.Code = processus.exitCode();
        resultat.Sortie = QString::fromUtf8(processus.readAllStandardOutput());
        resultat.Erreurs = QString::fromUtf8(processus.readAllStandardError());
        return resultat;
    }

    // An unattended import of Entrees by ADMIN, started in the background, its log in Journal;
    // AvantExec as TProgramme takes it. Programme: the import program by default (its launcher...).
    std::unique_ptr<TProgramme> Demarrer(const QString& Entrees, const QProcessEnvironment& Autre, const QString& Journal,
                                         const std::function<void()>& AvantExec = {},
                                         const QString& Programme = CheminConstruit("MELIX_PROGRAMME_IMPORT")) const
    {
        QProcessEnvironment environnement = Environnement();
        for (const QString& cle : Autre.keys()) environnement.insert(cle, Autre.value(cle));
        return std::make_unique<TProgramme>(AvecPlateforme(Programme, environnement),
                                            QStringList{QStringLiteral("/FICHIER=") + Entrees, QStringLiteral("/AUTO"),
                                                        QStringLiteral("/FICHIER_LOG=") + Journal}
                                                + Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")},
                                            environnement, RepertoireCourant, AvantExec);
    }

    // An unattended import of Entrees by ADMIN (or with the switches Identite).
    TExecution Importer(const QString& Entrees, const QStringList& Identite = {QStringLiteral("/UTIL=ADMIN"),
                                                                               QStringLiteral("/MDPC=admin")},
                        const QProcessEnvironment& Autre = QProcessEnvironment()) const
    {
        QStringList arguments{QStringLiteral("/FICHIER=") + Entrees, QStringLiteral("/AUTO"),
                              QStringLiteral("/FICHIER_LOG=") + Log()};
        return Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"), arguments + Parametres + Identite, Autre);
    }

    // The same import, the program given the variables Autre besides its own.
    TExecution ImporterAvec(const QString& Entrees, const QProcessEnvironment& Autre) const
    {
        return Importer(Entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}, Autre);
    }

    // The lines of the log (or of the log Journal), the timestamps left out.
    QStringList LignesLog(const QString& Journal = QString()) const
    {
        QFile fichier(Journal.isEmpty() ? Log() : Journal);
        if (!fichier.open(QIODevice::ReadOnly)) return {};
        QStringList lignes;
        const QRegularExpression horodatage(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d  ?"));
        for (const QString& ligne : CodePage::DecoderAnsi(fichier.readAll()).split(u'\n')) {
            QString texte = ligne;
            texte.remove(u'\r');
            const QRegularExpressionMatch m = horodatage.match(texte);
            if (!m.hasMatch()) continue;
            lignes << texte.mid(m.capturedLength());
        }
        return lignes;
    }

    // The accounting database of a dossier, opened for reading back.
    std::unique_ptr<TZUBDataBase> BaseDossier(const QString& Code) const
    {
        static int numero = 0;
        const QString alias = QStringLiteral("DB_LECTURE_%1").arg(++numero);
        auto base = std::make_unique<TZUBDataBase>(alias);
        base->SetDatabaseName(alias);
        base->SetRepertoireStructure(Chemin(QStringLiteral("cabinet/Programme/Base")));
        base->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        if (FSurMariaDB)
            base->CreerMoteur(TTypeMoteurZUB::MySQL, FServeur.Adresse(), FServeur.MotDePasse,
                              ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), Code), QString(),
                              FServeur.Utilisateur);
        else
            base->CreerMoteur(TTypeMoteurZUB::Jet, Chemin(QStringLiteral("cabinet/Donnees/1%1/D_COMPTA.MDB").arg(Code)));
        base->Open();
        return base;
    }

    // What names a dossier's accounting base in the preload's trace: its folder, or its schema.
    QString IdentifiantBase(const QString& Code) const
    {
        return FSurMariaDB ? ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), Code)
                           : QStringLiteral("/1%1/").arg(Code);
    }

    // Keeps the firm as it is now (its folder, the registry the program writes on its first run, and
    // its schemas on MariaDB), for RevenirAuModele to put it back before each run of a test that
    // starts many runs from the same state.
    void FigerModele()
    {
        Copier(Chemin(QStringLiteral("cabinet")), Chemin(QStringLiteral("modele")));
        Copier(Chemin(QStringLiteral("registre")), Chemin(QStringLiteral("modele_registre")));
        if (!FSurMariaDB) return;
        auto serveur = FServeur.Connexion();
        for (const QString& schema : Schemas()) {
            QStringList texte{QStringLiteral("DROP DATABASE IF EXISTS %1_modele").arg(schema),
                              QStringLiteral("CREATE DATABASE %1_modele").arg(schema)};
            for (const QString& table : TablesSchema(*serveur, schema))
                texte << QStringLiteral("CREATE TABLE %1_modele.%2 LIKE %1.%2").arg(schema, table)
                      << QStringLiteral("INSERT INTO %1_modele.%2 SELECT * FROM %1.%2").arg(schema, table);
            serveur->Moteur()->EnvoyerRequeteSansAdaptation(texte.join(QStringLiteral(";\n")));
        }
    }

    void RevenirAuModele()
    {
        for (const auto& [copie, repertoire] : {std::pair{QStringLiteral("modele"), QStringLiteral("cabinet")},
                                                std::pair{QStringLiteral("modele_registre"), QStringLiteral("registre")}}) {
            ASSERT_TRUE(QDir(Chemin(repertoire)).removeRecursively());
            Copier(Chemin(copie), Chemin(repertoire));
        }
        if (!FSurMariaDB) return;
        auto serveur = FServeur.Connexion();
        for (const QString& schema : Schemas()) {
            QStringList texte{QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"), QStringLiteral("START TRANSACTION")};
            for (const QString& table : TablesSchema(*serveur, schema + QStringLiteral("_modele")))
                texte << QStringLiteral("DELETE FROM %1.%2").arg(schema, table)
                      << QStringLiteral("INSERT INTO %1.%2 SELECT * FROM %1_modele.%2").arg(schema, table);
            texte << QStringLiteral("COMMIT") << QStringLiteral("SET FOREIGN_KEY_CHECKS = 1");
            serveur->Moteur()->EnvoyerRequeteSansAdaptation(texte.join(QStringLiteral(";\n")));
        }
    }

    // Runs a statement on the firm's commons (its file, or its schema on MariaDB).
    void ExecuterCommun(const QString& Requete) const
    {
        if (FSurMariaDB) {
            ZUBBdd::ExecuterSQL(*FServeur.Connexion(QStringLiteral("prod_commun")), Requete);
            return;
        }
        TZUBDataBase base(QStringLiteral("DB_TEST_COMMUN"));
        base.SetDatabaseName(QStringLiteral("DB_TEST_COMMUN"));
        base.SetRepertoireStructure(Chemin(QStringLiteral("cabinet/Programme/Base")));
        base.SetNomFichierStruct(QStringLiteral("DB_C_COMMUN.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::Jet, Chemin(QStringLiteral("cabinet/Commun/C_COMMUN.MDB")));
        base.Open();
        ZUBBdd::ExecuterSQL(base, Requete);
        base.Close();
    }

    bool SurMariaDB() const { return FSurMariaDB; }
    const TServeurMariaDB& Serveur() const { return FServeur; }

    QStringList Parametres;
    // False: the program runs without the client platform's stand-in, as on a user's computer.
    bool PlateformeFactice = true;

private:
    static void Copier(const QString& Source, const QString& Destination)
    {
        QProcess copie;
        copie.start(QStringLiteral("cp"), {QStringLiteral("-a"), Source, Destination});
        ASSERT_TRUE(copie.waitForFinished());
        ASSERT_EQ(copie.exitCode(), 0);
    }

    static QStringList TablesSchema(TZUBDataBase& Serveur, const QString& Schema);

    // The MariaDB schemas of the firm: its commons and its dossiers' accounting.
    QStringList Schemas() const
    {
        QStringList schemas{QStringLiteral("prod_commun")};
        for (const QString& code : FCodes) schemas << ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), code);
        return schemas;
    }

    QTemporaryDir FRacine;
    bool FSurMariaDB = false;
    TServeurMariaDB FServeur;
    QStringList FCodes;
};

// A field as the tests compare it: amounts with two decimals, dates "yyyy-mm-dd", texts trimmed.
inline QString TexteChamp(const TField& Champ)
{
    if (Champ.IsNull()) return QString();
    if (Champ.DataType() == ftDateTime || Champ.DataType() == ftDate)
        return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Champ.AsDateTime());
    if (Champ.DataType() == ftBCD || Champ.DataType() == ftCurrency || Champ.DataType() == ftFloat)
        return QString::number(Champ.AsCurrency().ToDouble(), 'f', 2);
    return Champ.AsString().trimmed();
}

// The rows of a query, each row its fields joined by "|", in the query's order.
inline QStringList Lignes(TZUBDataBase& Base, const QString& Requete)
{
    auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    QStringList lignes;
    for (requete->First(); !requete->Eof(); requete->Next()) {
        QStringList champs;
        for (int i = 0; i < requete->FieldCount(); ++i) champs << TexteChamp(requete->Fields(i));
        lignes << champs.join(u'|');
    }
    return lignes;
}

// The first row of a query, each field by its name (upper case); empty without a row.
inline QMap<QString, QString> Colonnes(TZUBDataBase& Base, const QString& Requete)
{
    auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    QMap<QString, QString> colonnes;
    if (requete->Eof()) return colonnes;
    for (int i = 0; i < requete->FieldCount(); ++i)
        colonnes.insert(requete->Fields(i).FieldName().toUpper(), TexteChamp(requete->Fields(i)));
    return colonnes;
}

inline QStringList TCabinetProcessus::TablesSchema(TZUBDataBase& Serveur, const QString& Schema)
{
    return Lignes(Serveur, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                                          "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME")
                               .arg(Schema));
}

// Rows "account|debit|credit" with the amounts written with two decimals, whatever type the
// database gives a sum.
inline QStringList Soldes(TZUBDataBase& Base, const QString& Requete)
{
    QStringList soldes;
    for (const QString& ligne : Lignes(Base, Requete)) {
        const QStringList champs = ligne.split(u'|');
        soldes << champs.value(0) + u'|' + QString::number(champs.value(1).toDouble(), 'f', 2) + u'|'
                      + QString::number(champs.value(2).toDouble(), 'f', 2);
    }
    return soldes;
}

// The entries of the dossier that have no lines or are out of balance, one text each.
inline QStringList EcrituresIncompletes(TZUBDataBase& Base)
{
    QStringList incompletes;
    for (const QString& code : Lignes(Base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_CODE NOT IN "
                                                           "(SELECT ECR_CODE FROM LIGNE_ECRITURE)")))
        incompletes << QStringLiteral("écriture %1 sans lignes").arg(code);
    for (const QString& ligne : Lignes(Base, QStringLiteral("SELECT ECR_CODE, SUM(LE_DEB_PIV), SUM(LE_CRE_PIV) FROM LIGNE_ECRITURE "
                                                            "GROUP BY ECR_CODE HAVING SUM(LE_DEB_PIV) <> SUM(LE_CRE_PIV)")))
        incompletes << QStringLiteral("écriture déséquilibrée %1").arg(ligne);
    return incompletes;
}

// Lines whose entry header is not there, and entries without lines, out of balance.
inline QStringList Orphelines(TZUBDataBase& Base)
{
    QStringList defauts = EcrituresIncompletes(Base);
    for (const QString& code : Lignes(Base, QStringLiteral("SELECT DISTINCT ECR_CODE FROM LIGNE_ECRITURE WHERE ECR_CODE NOT IN "
                                                           "(SELECT ECR_CODE FROM ECRITURE)")))
        defauts << QStringLiteral("lignes sans leur écriture %1").arg(code);
    return defauts;
}

// The balance of exercise N is the sum of the lines dated in it.
inline void VerifierBalance(TZUBDataBase& Base, const QString& Dossier)
{
    EXPECT_EQ(Soldes(Base, QStringLiteral("SELECT CPT_CODE, BAL_DEB_N, BAL_CRE_N FROM BALANCE WHERE BAL_DEB_N <> 0 OR "
                                          "BAL_CRE_N <> 0 ORDER BY CPT_CODE")),
              Soldes(Base, QStringLiteral("SELECT L.CPT_CODE, SUM(L.LE_DEB_PIV), SUM(L.LE_CRE_PIV) FROM LIGNE_ECRITURE L "
                                          "INNER JOIN ECRITURE E ON E.ECR_CODE = L.ECR_CODE WHERE E.ECR_ANNEE = %1 "
                                          "GROUP BY L.CPT_CODE ORDER BY L.CPT_CODE")
                                .arg(QDate::currentDate().year())))
        << Dossier.toStdString() << " : balance différente de la somme des lignes";
}

// What must hold in every dossier whatever happened: every entry has lines and balances, and the
// balance of exercise N is the sum of the lines dated in it.
inline void VerifierCoherence(TZUBDataBase& Base, const QString& Dossier)
{
    EXPECT_EQ(EcrituresIncompletes(Base), QStringList()) << Dossier.toStdString();
    VerifierBalance(Base, Dossier);
}

// Entries numbered Premiere to Derniere (at most 12) in each dossier, alternately in journals AC
// and VE, each of three balanced lines (charge, VAT, supplier) dated in the current year.
inline QByteArray EntreesDossiers(const QStringList& Dossiers, int Premiere, int Derniere)
{
    QString texte;
    const QString annee = QString::number(QDate::currentDate().year());
    for (const QString& dossier : Dossiers)
        for (int piece = Premiere; piece <= Derniere; ++piece) {
            const QString debut = dossier + (piece % 2 ? QStringLiteral(";AC;") : QStringLiteral(";VE;"))
                                  + QStringLiteral("%1/%2/").arg(piece + 1, 2, 10, QChar(u'0')).arg(piece, 2, 10, QChar(u'0'))
                                  + annee + QStringLiteral(";P") + QString::number(piece) + u';';
            const QString n = QString::number(piece);
            texte += debut + QStringLiteral("606000;Achat;Achat ") + n + u';' + n + QStringLiteral("0,00;;;\r\n");
            texte += debut + QStringLiteral("445660;Achat;TVA ") + n + u';' + n + QStringLiteral(",00;;;\r\n");
            texte += debut + QStringLiteral("401000;Achat;Fournisseur ") + n + QStringLiteral(";;") + QString::number(piece * 11)
                     + QStringLiteral(",00;;\r\n");
        }
    return texte.toUtf8();
}

inline void EcrireFichier(const QString& Chemin, const QByteArray& Texte)
{
    QFile fichier(Chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(Texte);
}

// An unattended import of Entrees whose log holds that run's lines only; Autre as ImporterAvec takes it.
inline TExecution ImporterSansLog(const TCabinetProcessus& Cabinet, const QString& Entrees,
                                  const QProcessEnvironment& Autre = QProcessEnvironment())
{
    QFile::remove(Cabinet.Log());
    return Cabinet.ImporterAvec(Entrees, Autre);
}

// Another program holding Fichier, a dossier's file, in a transaction of its own (Verrou: "BEGIN
// EXCLUSIVE" holds it whole, "BEGIN IMMEDIATE" for that program's writes) until Liberer.
class TAutreProgramme {
public:
    explicit TAutreProgramme(const QString& Fichier, const char* Verrou = "BEGIN EXCLUSIVE")
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(Fichier).constData(), &FBase, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(FBase, Verrou, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(FBase);
    }
    ~TAutreProgramme() { Liberer(); }
    TAutreProgramme(const TAutreProgramme&) = delete;
    TAutreProgramme& operator=(const TAutreProgramme&) = delete;

    void Liberer()
    {
        if (!FBase) return;
        sqlite3_exec(FBase, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(FBase);
        FBase = nullptr;
    }

private:
    sqlite3* FBase = nullptr;
};

// The windowed program under xvfb-run with Arguments, the user's variables Autre: a user played
// inside it (impression/ImportImpression.cpp) writes each message box on the error output. The
// display's key is kept in a folder of the test's own: xvfb-run then makes no temporary folder of its
// own, whose removal, when it fails, puts its 5 in place of the program's code.
inline TExecution LancerEnFenetre(const TCabinetProcessus& Cabinet, const QStringList& Arguments, QProcessEnvironment Autre)
{
    Autre.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QTemporaryDir cle(ModeleDossierCourt(QStringLiteral("xvfb")));
    EXPECT_TRUE(cle.isValid());
    return Cabinet.Lancer(QStringLiteral("xvfb-run"),
                          QStringList{QStringLiteral("-a"), QStringLiteral("-f"), cle.filePath(QStringLiteral("Xauthority")),
                                      QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                                      CheminConstruit("MELIX_IMPORT_IMPRESSION")}
                              + Arguments,
                          Autre);
}

// The configuration of the firm without its temporary folder, as older configurations are.
inline void RetirerRepTemporaire(const TCabinetProcessus& Cabinet)
{
    QFile configuration(Cabinet.Chemin(QStringLiteral("cabinet/melix.cfg")));
    ASSERT_TRUE(configuration.open(QIODevice::ReadOnly));
    QList<QByteArray> lignes = configuration.readAll().split('\n');
    configuration.close();
    lignes.removeIf([](const QByteArray& l) { return l.contains("RepTemporaire="); });
    ASSERT_TRUE(configuration.open(QIODevice::WriteOnly | QIODevice::Truncate));
    configuration.write(lignes.join('\n'));
}

// The files of the firm's Temp folder matching Motif, at any depth (a run keeps its interface files
// in a folder of its own).
inline QStringList FichiersInterface(const TCabinetProcessus& Cabinet, const QString& Motif)
{
    QStringList fichiers;
    QDirIterator parcours(Cabinet.Temp(), {Motif}, QDir::Files, QDirIterator::Subdirectories);
    while (parcours.hasNext()) fichiers << QDir(Cabinet.Temp()).relativeFilePath(parcours.next());
    return fichiers;
}

// What an import leaves in a dossier, compared between a run and a clean import of the same entries:
// the number of entries, every entry line (journal, year, month, day, reference, account, label,
// debit, credit) and every non-zero row of BALANCE, each list sorted, so that neither the codes the
// rows were given nor the order of their writing matter.
struct TEtatDossier {
    int Ecritures = 0;
    QStringList Lignes;
    QStringList Balance;

    bool operator==(const TEtatDossier& Autre) const
    {
        return Ecritures == Autre.Ecritures && Lignes == Autre.Lignes && Balance == Autre.Balance;
    }
};

inline void PrintTo(const TEtatDossier& Etat, std::ostream* os)
{
    *os << Etat.Ecritures << " écritures\n  lignes :\n    " << Etat.Lignes.join(QStringLiteral("\n    ")).toStdString()
        << "\n  balance :\n    " << Etat.Balance.join(QStringLiteral("\n    ")).toStdString();
}

inline TEtatDossier EtatDossier(TZUBDataBase& Base)
{
    TEtatDossier etat;
    etat.Ecritures = Lignes(Base, QStringLiteral("SELECT COUNT(*) FROM ECRITURE")).value(0).toInt();
    etat.Lignes = Lignes(Base, QStringLiteral("SELECT E.JNL_CODE, E.ECR_ANNEE, E.ECR_MOIS, L.LE_JOUR, L.LE_PIECE, L.CPT_CODE, "
                                              "L.LE_LIB, L.LE_DEB_PIV, L.LE_CRE_PIV FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E "
                                              "ON E.ECR_CODE = L.ECR_CODE"));
    etat.Lignes.sort();
    for (const QString& ligne : Lignes(Base, QStringLiteral("SELECT CPT_CODE, BAL_DEB_N, BAL_CRE_N, BAL_DEB_NP1, BAL_CRE_NP1 "
                                                           "FROM BALANCE"))) {
        QStringList champs = ligne.split(u'|');
        bool nul = true;
        for (int i = 1; i < champs.size(); ++i) {
            nul = nul && champs[i].toDouble() == 0;
            champs[i] = QString::number(champs[i].toDouble(), 'f', 2);
        }
        if (!nul) etat.Balance << champs.join(u'|');
    }
    etat.Balance.sort();
    return etat;
}

// The state of each dossier of the firm.
inline QMap<QString, TEtatDossier> EtatsDossiers(const TCabinetProcessus& Cabinet, const QStringList& Dossiers)
{
    QMap<QString, TEtatDossier> etats;
    for (const QString& dossier : Dossiers) etats.insert(dossier, EtatDossier(*Cabinet.BaseDossier(dossier)));
    return etats;
}

// Each dossier of a firm against the same dossier after a clean import.
inline void VerifierCommeImportPropre(const TCabinetProcessus& Cabinet, const QMap<QString, TEtatDossier>& Propre)
{
    for (auto dossier = Propre.cbegin(); dossier != Propre.cend(); ++dossier)
        EXPECT_EQ(EtatDossier(*Cabinet.BaseDossier(dossier.key())), dossier.value())
            << dossier.key().toStdString() << " : différent d'un import propre";
}

// The dossiers a run's report says were already integrated by an interrupted run, in its order.
inline QStringList DossiersDejaIntegres(const QStringList& Log)
{
    const QRegularExpression ligne(QStringLiteral("^Le dossier \"(.+)\" a déjà été intégré lors d'une exécution précédente "
                                                  "interrompue\\.$"));
    QStringList dossiers;
    for (const QString& texte : Log)
        if (const QRegularExpressionMatch m = ligne.match(texte.trimmed()); m.hasMatch()) dossiers << m.captured(1);
    return dossiers;
}

// The rerun of a run that left MARTIN for later after integrating DUPONT: it ends with 0, sets the
// file aside, skips DUPONT only, and leaves every dossier as one clean import would.
inline void VerifierRepriseApresMartin(const TCabinetProcessus& Cabinet, const QString& Entrees, const QString& Sauvegarde,
                                      const QMap<QString, TEtatDossier>& Propre)
{
    QFile::remove(Cabinet.Log());
    const TExecution reprise = Cabinet.Importer(Entrees);
    EXPECT_EQ(reprise.Code, 0) << Cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Entrees));
    EXPECT_TRUE(QFile::exists(Sauvegarde));
    const QStringList sautes = DossiersDejaIntegres(Cabinet.LignesLog());
    EXPECT_TRUE(sautes.contains(QStringLiteral("DUPONT"))) << Cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_FALSE(sautes.contains(QStringLiteral("MARTIN")));
    for (auto dossier = Propre.cbegin(); dossier != Propre.cend(); ++dossier)
        VerifierCoherence(*Cabinet.BaseDossier(dossier.key()), dossier.key());
    VerifierCommeImportPropre(Cabinet, Propre);
}

// The files a report says it kept ("conservé sous le nom "…"") that do not exist.
inline QStringList FichiersConservesAbsents(const QStringList& Log)
{
    const QRegularExpression conserve(QStringLiteral("conservé sous le nom \"([^\"]+)\""));
    QStringList absents;
    for (const QString& ligne : Log)
        for (auto m = conserve.globalMatch(ligne); m.hasNext();)
            if (const QString fichier = m.next().captured(1); !QFile::exists(fichier)) absents << fichier;
    return absents;
}

// The writes the preload traced (MELIX_TRACE_ECRITURES), one per line: "E <n> <base>" for a write,
// "C <k> <base>" for a commit.
struct TTraceEcritures {
    struct TEvenement {
        QChar Genre;
        long Numero = 0;
        QString Base;
    };
    QList<TEvenement> Evenements;

    explicit TTraceEcritures(const QString& Fichier)
    {
        QFile fichier(Fichier);
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Fichier.toStdString();
        for (const QByteArray& ligne : fichier.readAll().split('\n')) {
            if (ligne.size() < 3) continue;
            const QString texte = QString::fromUtf8(ligne);
            Evenements.append({texte[0], texte.section(u' ', 1, 1).toLong(), texte.section(u' ', 2)});
        }
    }

    // The numbers of the writes on bases whose name holds Base.
    QList<long> Ecritures(const QString& Base) const
    {
        QList<long> numeros;
        for (const TEvenement& e : Evenements)
            if (e.Genre == u'E' && e.Base.contains(Base, Qt::CaseInsensitive)) numeros << e.Numero;
        return numeros;
    }

    // Which commit on bases whose name holds Base (1 for the first) ends the most writes on them:
    // the one that writes out a dossier's import.
    int CommitLePlusLourd(const QString& Base) const
    {
        int commit = 0, lourd = 0;
        long ecritures = 0, plus = -1;
        for (const TEvenement& e : Evenements) {
            if (!e.Base.contains(Base, Qt::CaseInsensitive)) continue;
            if (e.Genre == u'E') ++ecritures;
            if (e.Genre != u'C') continue;
            ++commit;
            if (ecritures > plus) {
                plus = ecritures;
                lourd = commit;
            }
            ecritures = 0;
        }
        return lourd;
    }

    // The number of commits on bases whose name holds Base.
    int Commits(const QString& Base) const
    {
        int nombre = 0;
        for (const TEvenement& e : Evenements)
            if (e.Genre == u'C' && e.Base.contains(Base, Qt::CaseInsensitive)) ++nombre;
        return nombre;
    }
};
