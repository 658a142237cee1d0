// The deposit service's answers as the program reads them.
#include "UqaClient.h"

#include <algorithm>

QStringList TZUBWSASPOne::RecupererCR(const QString& DeclarationId, bool RecupACS, bool EnvoiReel)
{
    QStringList noms;
    for (const QString& chemin : LireCR(DeclarationId, RecupACS, EnvoiReel)) {
        // The library answers with the platform's paths, whose folders may be Windows ones.
        const qsizetype separateur = std::max(chemin.lastIndexOf(u'/'), chemin.lastIndexOf(u'\\'));
        noms << chemin.mid(separateur + 1);
    }
    return noms;
}

TWSASPOneIdentDest TZUBWSASPOne::RecupererIdentifiantDestinataire(const QString& DeclarationId)
{
    const QStringList textes = LireIdentifiantDestinataire(DeclarationId);
    return {textes.value(1), textes.value(0)};
}
