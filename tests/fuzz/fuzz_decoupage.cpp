// fuzz-libs: import
// The entries-file splitter on any file, the first line giving the firm code: a refused line is
// an Exception; every interface file it writes must lie in its temporary folder. A fault, another
// exception or a file written elsewhere is a finding.

#include "Exceptions.h"
#include "U_DecoupageMultiDossier.h"

#include "DossierFuzz.h"

#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 65536)
        return 0;
    const QByteArray octets(reinterpret_cast<const char*>(Donnees), static_cast<qsizetype>(Taille));
    const qsizetype finLigne = octets.indexOf('\n');
    const QString cabinet = QString::fromUtf8(finLigne < 0 ? QByteArray() : octets.left(finLigne));
    const QByteArray entrees = finLigne < 0 ? octets : octets.mid(finLigne + 1);
    const QString dossier = DossierVide(QStringLiteral("temporaire"));
    const QString fichier = EcrireEntree(QStringLiteral("entrees.txt"), reinterpret_cast<const std::uint8_t*>(entrees.constData()),
                                         static_cast<std::size_t>(entrees.size()));
    TDecoupageMultiDossier decoupage(dossier, cabinet);
    try {
        decoupage.Executer(fichier);
    } catch (const Exception&) {
        // A line refused, with its file, line and column.
    }
    for (int i = 0; i < decoupage.SLListeIN().Count(); ++i) {
        const QString chemin = decoupage.SLListeIN()[i].section(u';', 0, 0);
        if (QFileInfo(chemin).absolutePath() != QFileInfo(dossier).absoluteFilePath())
            std::abort();
    }
    return 0;
}
