#pragma once
// The main window's background picture on Qt Widgets: its child label named "Image" shows the
// picture file of the settings (U_ImageFond.h).

class QWidget;

// Installs the display on the main window; a window without a label "Image" shows nothing.
void InstallerImageFondQt(QWidget& FenetrePrincipale);
