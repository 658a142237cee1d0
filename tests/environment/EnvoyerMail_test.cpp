// The environment's mail routine: the address check, then the desktop's mail program.
#include "U_UtilsGestion_Comptes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Replaces the desktop's mail program with a shell script named xdg-email, placed first on the
// PATH, that writes its arguments one per line to a file. A malformed address must be refused; a
// good one must reach the script with the attachment, and the recipient as the last argument.
TEST(EnvoyerMail, AdresseVerifieePuisProgrammeDuBureau)
{
    QTemporaryDir d;
    const QString script = d.filePath(QStringLiteral("xdg-email"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                .arg(d.filePath(QStringLiteral("arguments")))
                .toUtf8());
    f.close();
    // Without the execute right, the search along the PATH would pass over the script.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    qputenv("PATH", d.path().toUtf8() + ':' + chemin);
    // Both results are kept and checked later, once the PATH is back as it was.
    const bool refuse = EnvoyerMailFichier(QStringLiteral("pas-une-adresse"), QStringLiteral("s"), QStringLiteral("t"),
                                           QString(), true);
    const bool envoye = EnvoyerMailFichier(QStringLiteral("client@dossier.fr"), QStringLiteral("Balance"),
                                           QStringLiteral("Ci-joint"), QStringLiteral("/tmp/balance.pdf"), true);
    qputenv("PATH", chemin);
    EXPECT_FALSE(refuse);
    EXPECT_TRUE(envoye);
    QFile arguments(d.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(arguments.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lignes.contains(QStringLiteral("/tmp/balance.pdf")));
    EXPECT_EQ(lignes.last(), QStringLiteral("mailto:client@dossier.fr"));
}

} // namespace
