#pragma once
// The background picture of the main window (the setting ImageFond). The windowed program installs
// the display of its main window's picture "Image"; without it (no main window, unattended runs)
// loading the picture does nothing. Main thread.

#include <QString>

#include <functional>

// Shows the picture file in the main window; the file path as the settings give it.
using TAfficheurImageFond = std::function<void(const QString& Fichier)>;
void DefinirAfficheurImageFond(TAfficheurImageFond Afficheur);
// Loads ImageFond, when set, into the main window's picture.
void ChargerImageFond();
