#include "U_FenetresComptablesQt.h"

#include "F_SaisieAna.h"
#include "U_GenEcrSaisieAna.h"

#include <QApplication>

void TFenetresComptablesQt::SaisirAnalytique(TDemandeSaisieAnalytique& Demande)
{
    TFormSaisieAna fiche(dynamic_cast<TDemandeSaisieAna&>(Demande), QApplication::activeWindow());
    fiche.exec();
}

bool InstallerFenetresComptablesQt(bool SansEcran)
{
    if (SansEcran) return false;
    DefinirFenetresComptables(std::make_unique<TFenetresComptablesQt>());
    return true;
}
