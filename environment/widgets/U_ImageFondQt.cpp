#include "U_ImageFondQt.h"

#include "CheminWindows.h"
#include "U_ImageFond.h"
#include "U_ZUBLog.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

void InstallerImageFondQt(QWidget& FenetrePrincipale)
{
    QPointer<QWidget> fenetre(&FenetrePrincipale);
    DefinirAfficheurImageFond([fenetre](const QString& Fichier) {
        auto* etiquette = fenetre ? fenetre->findChild<QLabel*>(QStringLiteral("Image")) : nullptr;
        if (!etiquette) return;
        QPixmap image;
        // A missing or unreadable picture leaves the window as it is; the report says why.
        if (!image.load(CheminWindows::VersLocal(Fichier))) {
            ZUBLog::Signaler(QStringLiteral("Image de fond illisible : ") + Fichier);
            return;
        }
        etiquette->setPixmap(image);
    });
}
