#pragma once
// The stand-in library loaded from a scenario text, written as a file into a test's folder.
#include "UqaClientFactice.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

inline std::unique_ptr<TBibliothequeUqaClientFactice> ChargerScenarioEssai(const QTemporaryDir& Dossier,
                                                                          const QByteArray& Scenario)
{
    const QString chemin = Dossier.filePath(QStringLiteral("scenario.json"));
    QFile fichier(chemin);
    if (!Dossier.isValid() || !fichier.open(QIODevice::WriteOnly) || fichier.write(Scenario) != Scenario.size())
        throw std::runtime_error("scénario non écrit");
    fichier.close();
    return TBibliothequeUqaClientFactice::ChargerScenario(chemin);
}
