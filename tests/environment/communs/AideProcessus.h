#pragma once
// A second program for the tests that need two processes: the helper of this test area, started
// with a command, spoken to by lines on its standard input and output.

#include "CheminsConstruits.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class TProcessusAide {
public:
    explicit TProcessusAide(const QStringList& Arguments)
    {
        FProcessus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcessus.start(CheminConstruit("MELIX_AIDE_ENVIRONNEMENT"), Arguments);
        EXPECT_TRUE(FProcessus.waitForStarted(30000)) << FProcessus.errorString().toStdString();
    }
    ~TProcessusAide()
    {
        if (FProcessus.state() != QProcess::NotRunning) {
            FProcessus.kill();
            FProcessus.waitForFinished(30000);
        }
    }
    TProcessusAide(const TProcessusAide&) = delete;
    TProcessusAide& operator=(const TProcessusAide&) = delete;

    // The next line the helper writes (empty when it ended first).
    QString LireLigne()
    {
        while (!FProcessus.canReadLine())
            if (!FProcessus.waitForReadyRead(60000)) return QString();
        return QString::fromUtf8(FProcessus.readLine()).trimmed();
    }
    void EcrireLigne(const QString& Ligne)
    {
        FProcessus.write((Ligne + u'\n').toUtf8());
        FProcessus.waitForBytesWritten(30000);
    }
    // Tells the helper to end and waits for it; its exit code.
    int Terminer()
    {
        EcrireLigne(QStringLiteral("FIN"));
        FProcessus.closeWriteChannel();
        FProcessus.waitForFinished(60000);
        return FProcessus.exitCode();
    }

private:
    QProcess FProcessus;
};
