#pragma once
// Qt's own file chooser sizes its detail columns for short English texts ("128.88 GB", "mp3Folder",
// "10/29/81 02:02PM"): the French sizes, types and dates ("248,36 Kio", "document texte brut") and the
// header "Dernière modification" came out cut. Watching the application, each chooser shown gets
// its size, type and date columns as wide as their texts and its name column the rest.

#include <QObject>

class TColonnesChoixFichier : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
};
