#pragma once
// A MariaDB server of one test, that the test may stop and start again on the same data folder: the
// server shared by the tests (scripts/test-mariadb) must stay up for the others. It listens on a
// free port of 127.0.0.1, root without password, and writes its messages on its error output, which
// tells when it is ready.

#include "DossierTemporaireCourt.h"
#include "ProcessusImport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

class TServeurMariaDBPrive {
public:
    TServeurMariaDBPrive() : FDossier(ModeleDossierCourt(QStringLiteral("mariadb")))
    {
        const QString installation = Programme({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")});
        QProcess preparation;
        preparation.setProcessChannelMode(QProcess::MergedChannels);
        preparation.start(installation, {QStringLiteral("--no-defaults"), QStringLiteral("--user=") + Utilisateur(),
                                         QStringLiteral("--datadir=") + Donnees(), QStringLiteral("--tmpdir=") + Temporaires(),
                                         QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")});
        EXPECT_TRUE(preparation.waitForFinished(300000));
        EXPECT_EQ(preparation.exitCode(), 0) << preparation.readAll().toStdString();
        FPort = QString::number(PortLibre());
        Demarrer();
    }
    TServeurMariaDBPrive(const TServeurMariaDBPrive&) = delete;
    TServeurMariaDBPrive& operator=(const TServeurMariaDBPrive&) = delete;
    ~TServeurMariaDBPrive() { Arreter(); }

    // Starts the server on its data folder and returns once it accepts connections.
    void Demarrer()
    {
        FServeur.setProcessChannelMode(QProcess::MergedChannels);
        FServeur.start(Programme({QStringLiteral("mariadbd"), QStringLiteral("mysqld")}),
                       {QStringLiteral("--no-defaults"), QStringLiteral("--user=") + Utilisateur(),
                        QStringLiteral("--datadir=") + Donnees(), QStringLiteral("--tmpdir=") + Temporaires(),
                        QStringLiteral("--socket=") + FDossier.filePath(QStringLiteral("sock")),
                        QStringLiteral("--port=") + FPort, QStringLiteral("--bind-address=127.0.0.1"),
                        QStringLiteral("--pid-file=") + FDossier.filePath(QStringLiteral("pid")), QStringLiteral("--skip-name-resolve"),
                        QStringLiteral("--innodb-buffer-pool-size=64M"), QStringLiteral("--character-set-server=utf8mb4"),
                        QStringLiteral("--collation-server=utf8mb4_general_ci"),
                        // Once ready it writes next to nothing, which no one reads until it stops.
                        QStringLiteral("--log-warnings=0")});
        ASSERT_TRUE(FServeur.waitForStarted());
        QByteArray messages;
        while (!messages.contains("ready for connections")) {
            ASSERT_NE(FServeur.state(), QProcess::NotRunning) << messages.toStdString();
            FServeur.waitForReadyRead(-1);
            messages += FServeur.readAll();
        }
    }

    // Stops the server (as its service would, SIGTERM) and returns once it has ended.
    void Arreter()
    {
        if (FServeur.state() == QProcess::NotRunning) return;
        FServeur.terminate();
        EXPECT_TRUE(FServeur.waitForFinished(300000));
    }

    TServeurMariaDB Parametres() const
    {
        TServeurMariaDB serveur;
        serveur.Hote = QStringLiteral("127.0.0.1");
        serveur.Port = FPort;
        serveur.Utilisateur = QStringLiteral("root");
        serveur.MotDePasse = QString();
        serveur.Partage = false;
        return serveur;
    }

    static bool Disponible()
    {
        return !Programme({QStringLiteral("mariadbd"), QStringLiteral("mysqld")}).isEmpty()
               && !Programme({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")}).isEmpty();
    }

private:
    static QString Programme(const QStringList& Noms)
    {
        const QStringList repertoires{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/sbin"),
                                      QStringLiteral("/usr/local/bin")};
        for (const QString& nom : Noms)
            if (const QString chemin = QStandardPaths::findExecutable(nom, repertoires); !chemin.isEmpty()) return chemin;
        return QString();
    }

    static QString Utilisateur()
    {
        const passwd* compte = getpwuid(geteuid());
        return compte ? QString::fromLocal8Bit(compte->pw_name) : QStringLiteral("root");
    }

    // A port of 127.0.0.1 nobody listens on now.
    static int PortLibre()
    {
        const int prise = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t taille = sizeof adresse;
        bind(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
        getsockname(prise, reinterpret_cast<sockaddr*>(&adresse), &taille);
        close(prise);
        return ntohs(adresse.sin_port);
    }

    QString Donnees() const { return FDossier.filePath(QStringLiteral("donnees")); }
    // A server starting removes every "#sql" file of its temporary folder, other servers'
    // included: this one keeps its own.
    QString Temporaires() const
    {
        const QString dossier = FDossier.filePath(QStringLiteral("tmp"));
        QDir().mkpath(dossier);
        return dossier;
    }

    QTemporaryDir FDossier;
    QString FPort;
    QProcess FServeur;
};
