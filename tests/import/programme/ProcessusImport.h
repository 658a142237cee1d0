#pragma once
// The import program run as a process on a firm made by the firm maker (also a process), each in
// a temporary folder with a registry and a temporary folder of its own; the dossiers' rows read
// back through the data layer.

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
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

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

class TCabinetProcessus {
public:
    // Dossiers: "CODE[:NAME[:PASSWORD]]"; SurMariaDB: commons and dossiers on the test server;
    // Options: other options of the firm maker (--collaborateur ...).
    explicit TCabinetProcessus(const QStringList& Dossiers, bool SurMariaDB = false, const QStringList& Options = {})
        : FSurMariaDB(SurMariaDB)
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
            arguments << QStringLiteral("--mariadb")
                      << EnvTest("MELIX_TEST_MYSQL_HOST") + u':' + EnvTest("MELIX_TEST_MYSQL_PORT")
                      << QStringLiteral("--utilisateur-sql") << EnvTest("MELIX_TEST_MYSQL_USER")
                      << QStringLiteral("--mot-de-passe-sql") << EnvTest("MELIX_TEST_MYSQL_PASSWORD");
        arguments << Options << Chemin(QStringLiteral("cabinet"));
        const TExecution creation = Lancer(QStringLiteral(MELIX_CREER_CABINET), arguments);
        EXPECT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
        const QRegularExpressionMatch parametres =
            QRegularExpression(QStringLiteral("Paramètres du programme : (.*)")).match(creation.Sortie);
        EXPECT_TRUE(parametres.hasMatch()) << creation.Sortie.toStdString();
        Parametres = parametres.captured(1).trimmed().split(u' ', Qt::SkipEmptyParts);
    }

    QString Chemin(const QString& Relatif) const { return FRacine.filePath(Relatif); }
    QString Temp() const { return Chemin(QStringLiteral("cabinet/Temp")); }
    QString Log() const { return Chemin(QStringLiteral("import.log")); }

    // The schemas of a firm on MariaDB go with it.
    ~TCabinetProcessus()
    {
        if (!FSurMariaDB) return;
        auto serveur = ZUBBdd::CreerConnexionMariaDB(QString(), EnvTest("MELIX_TEST_MYSQL_HOST"), EnvTest("MELIX_TEST_MYSQL_PORT"),
                                                     EnvTest("MELIX_TEST_MYSQL_USER"), EnvTest("MELIX_TEST_MYSQL_PASSWORD"),
                                                     QString(), QString(), true);
        serveur->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS prod_commun"));
        for (const QString& code : FCodes)
            for (const char* base : {"D_COMPTA.MDB", "D_IMMO.MDB"})
                serveur->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS ")
                                                  + ZUBGestionBddSQL::ObtenirNomSchema(QString::fromLatin1(base), code));
    }

    // The client platform's stand-in that knows the test server, which the program asks for the
    // schemas of MariaDB dossiers.
    void EcrireScenarioPlateforme()
    {
        QFile scenario(Chemin(QStringLiteral("uqaclient.json")));
        ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
        scenario.write(QStringLiteral(R"({"serveurs": [{"adresse": "%1:%2", "utilisateur": "%3", "motDePasse": "%4", "mariadb": true}]})")
                           .arg(EnvTest("MELIX_TEST_MYSQL_HOST"), EnvTest("MELIX_TEST_MYSQL_PORT"), EnvTest("MELIX_TEST_MYSQL_USER"),
                                EnvTest("MELIX_TEST_MYSQL_PASSWORD"))
                           .toUtf8());
    }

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
        processus.start(Programme, Arguments);
        EXPECT_TRUE(processus.waitForFinished(300000)) << Programme.toStdString();
        TExecution resultat;
        resultat.Tue = processus.exitStatus() == QProcess::CrashExit;
        resultat.Code = processus.exitCode();
        resultat.Sortie = QString::fromUtf8(processus.readAllStandardOutput());
        resultat.Erreurs = QString::fromUtf8(processus.readAllStandardError());
        return resultat;
    }

    // An unattended import of Entrees by ADMIN (or with the switches Identite).
    TExecution Importer(const QString& Entrees, const QStringList& Identite = {QStringLiteral("/UTIL=ADMIN"),
                                                                               QStringLiteral("/MDPC=admin")},
                        const QProcessEnvironment& Autre = QProcessEnvironment()) const
    {
        QStringList arguments{QStringLiteral("/FICHIER=") + Entrees, QStringLiteral("/AUTO"),
                              QStringLiteral("/FICHIER_LOG=") + Log()};
        return Lancer(QStringLiteral(MELIX_PROGRAMME_IMPORT), arguments + Parametres + Identite, Autre);
    }

    // The lines of the log, the timestamps left out.
    QStringList LignesLog() const
    {
        QFile fichier(Log());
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
            base->CreerMoteur(TTypeMoteurZUB::MySQL, EnvTest("MELIX_TEST_MYSQL_HOST") + u':' + EnvTest("MELIX_TEST_MYSQL_PORT"),
                              EnvTest("MELIX_TEST_MYSQL_PASSWORD"),
                              ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), Code), QString(),
                              EnvTest("MELIX_TEST_MYSQL_USER"));
        else
            base->CreerMoteur(TTypeMoteurZUB::Jet, Chemin(QStringLiteral("cabinet/Donnees/1%1/D_COMPTA.MDB").arg(Code)));
        base->Open();
        return base;
    }

    // Runs a statement on the firm's commons file (a firm on files).
    void ExecuterCommun(const QString& Requete) const
    {
        TZUBDataBase base(QStringLiteral("DB_TEST_COMMUN"));
        base.SetDatabaseName(QStringLiteral("DB_TEST_COMMUN"));
        base.SetRepertoireStructure(Chemin(QStringLiteral("cabinet/Programme/Base")));
        base.SetNomFichierStruct(QStringLiteral("DB_C_COMMUN.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::Jet, Chemin(QStringLiteral("cabinet/Commun/C_COMMUN.MDB")));
        base.Open();
        ZUBBdd::ExecuterSQL(base, Requete);
        base.Close();
    }

    QStringList Parametres;
    // False: the program runs without the client platform's stand-in, as on a user's computer.
    bool PlateformeFactice = true;

private:
    QTemporaryDir FRacine;
    bool FSurMariaDB = false;
    QStringList FCodes;
};

// The rows of a query, each row its fields joined by "|" (amounts with two decimals, dates
// "yyyy-mm-dd"), in the query's order.
inline QStringList Lignes(TZUBDataBase& Base, const QString& Requete)
{
    auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    QStringList lignes;
    for (requete->First(); !requete->Eof(); requete->Next()) {
        QStringList champs;
        for (int i = 0; i < requete->FieldCount(); ++i) {
            const TField& champ = requete->Fields(i);
            if (champ.IsNull()) champs << QString();
            else if (champ.DataType() == ftDateTime || champ.DataType() == ftDate)
                champs << FormatDateTime(QStringLiteral("yyyy-mm-dd"), champ.AsDateTime());
            else if (champ.DataType() == ftBCD || champ.DataType() == ftCurrency || champ.DataType() == ftFloat)
                champs << QString::number(champ.AsCurrency().ToDouble(), 'f', 2);
            else
                champs << champ.AsString().trimmed();
        }
        lignes << champs.join(u'|');
    }
    return lignes;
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
