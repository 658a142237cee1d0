#pragma once
// A file whose content is replaced whole or not at all (a list another run reads back): the new
// content goes to a file beside it ("<name>.tmp", locked by its writer: one a stopped writer left
// is taken over by the next write), forced to disk, then renamed over it, and the folder forced to
// disk too. Any failure — the file beside it not made, a write, a sync or the renaming
// refused — leaves the file as it was and raises. QSaveFile does not do: a write that fails when
// its buffer is flushed at the commit still has the file replaced, and a failed sync is ignored.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Writes Contenu as the whole of Fichier (a local path). Raises EInOutError "Impossible d'écrire
// le fichier "<Fichier>" : <the cause in French>" when the new content is not surely on disk:
// Fichier is then as it was, but for a failed sync of its folder, met once the new content is in
// place (a writer that raises on it is to write the same content again, which is harmless).
void EcrireFichierEntier(const QString& Fichier, const QByteArray& Contenu);

// Gives a content in chunks, in order, to the function it is called with.
using TEcrireMorceaux = std::function<void(const std::function<void(QByteArrayView)>& Morceau)>;

// The same with the content given in chunks by Ecrire, gathered by the megabyte as they are
// written, so that a large content is never held whole. What Ecrire raises leaves Fichier as it was
// and goes on up.
void EcrireFichierEntier(const QString& Fichier, const TEcrireMorceaux& Ecrire);
