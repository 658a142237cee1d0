#pragma once
// A picture's shown size in its rich-text group: the goal words ("\picwgoal", "\pichgoal", in
// twips) set to the size wanted and the scales ("\picscalex", "\picscaley") left out, for every
// picture of the group (a Word picture or an object holds its picture inside).

#include <QByteArray>
#include <QSizeF>

// Taille in pixels at 96 dots per inch; the group unchanged when it holds no picture.
QByteArray TailleImageRTF(const QByteArray& Groupe, const QSizeF& Taille);
