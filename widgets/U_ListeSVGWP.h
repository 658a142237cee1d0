#pragma once
// The pictures of the rich-text toolbars, by command, from one of two themed sets: "WP_LISTE_SVG_SOMBRE"
// when the theme in force is dark, "WP_LISTE_SVG_CLAIR" otherwise. Each set is the Breeze theme's
// SVG action icons of 22 pixels ("breeze-dark" for the dark set, "breeze" for the light one),
// rendered from their SVG files whatever the icon theme in force. Main thread, with a
// QGuiApplication.

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

inline const QString ListeSVGWPSombre = QStringLiteral("WP_LISTE_SVG_SOMBRE");
inline const QString ListeSVGWPClair = QStringLiteral("WP_LISTE_SVG_CLAIR");

// The picture list of a rich-text toolbar.
struct TWPImageList {
    QString Ressource;            // the set loaded last; empty before any
    QHash<QString, QIcon> Images;  // by icon name ("format-text-bold" ...)

    // Null when the set has no picture of that name.
    QIcon Image(const QString& Nom) const { return Images.value(Nom); }
};

// The icon names of the rich-text toolbars' commands.
const QStringList& NomsImagesWP();

// The set the rich-text pictures were last loaded from, for the whole process: -1 before any
// loading, 1 for the dark set, 0 for the light one.
int ImagesWPSombres();

// Fills the list with the set of the theme in force (the marker above set first). A picture whose
// SVG file is missing stays out of the list: its command shows its caption.
void ChargerSVGWPList(TWPImageList& WPImageList);
