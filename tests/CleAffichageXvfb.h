#pragma once
// The folder of the display's key given to xvfb-run (-f): xvfb-run hands that path to Xvfb
// unquoted, so a temporary folder whose path holds a space (as users' folders may) would start no
// display. The key then goes to a folder of its own under /tmp, removed with this object.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class TCleAffichageXvfb {
public:
    TCleAffichageXvfb()
        : FDossier(QDir::tempPath().contains(QLatin1Char(' ')) ? QStringLiteral("/tmp/melix-xvfb-XXXXXX")
                                                                : QDir::tempPath() + QStringLiteral("/melix-xvfb-XXXXXX"))
    {
    }

    bool Valide() const { return FDossier.isValid(); }
    QString Fichier() const { return FDossier.filePath(QStringLiteral("Xauthority")); }

private:
    QTemporaryDir FDossier;
};
