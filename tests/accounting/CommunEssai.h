#pragma once
// The open firm and dossier as the commons module would give them to the management services:
// the columns of the firm's and the dossier's rows, and the logged-in collaborator.

#include "U_ModulesDonnees.h"
#include "Variant.h"

#include <QHash>
#include <QString>

class TCommunTest : public TModuleCommun {
public:
    QHash<QString, Variant> Dossier;
    QHash<QString, Variant> Cabinet;
    QString Collaborateur = QStringLiteral("COL1");

    Variant ChampDossier(const QString& Champ) const override { return Dossier.value(Champ.toUpper(), Null()); }
    Variant ChampCabinet(const QString& Champ) const override { return Cabinet.value(Champ.toUpper(), Null()); }
    QString CodeCollaborateur() const override { return Collaborateur; }
};
