#pragma once
// The private MariaDB server that scripts/test-mariadb starts, as the upgrade tests reach it.
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <QString>

#include <gtest/gtest.h>

inline QString Env(const char* Nom)
{
    return qEnvironmentVariable(Nom);
}

// "host:port", as a firm's configuration names a data server.
inline QString AdresseServeurTest()
{
    return Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT");
}

// A connection's settings on the test server, on schema Base (none when empty).
inline TParametresMySQL ParametresServeurTest(const QString& Base = QString())
{
    return {Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
            Env("MELIX_TEST_MYSQL_PASSWORD"), Base};
}

// Without the test server the test is skipped, and fails under CI, which always starts one.
#define EXIGER_SERVEUR_TEST()                                                      \
    do {                                                                           \
        if (Env("MELIX_TEST_MYSQL_HOST").isEmpty()) {                              \
            if (!Env("CI").isEmpty()) FAIL() << "no test server: run under scripts/test-mariadb"; \
            GTEST_SKIP() << "no test server: run under scripts/test-mariadb";      \
        }                                                                          \
    } while (false)
