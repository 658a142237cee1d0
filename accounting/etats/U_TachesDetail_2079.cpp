// The 2079 totals: the sum over a filled detail of (A - B) x T / 100, A, B and T its seventh,
// eighth and ninth fields.
#include "U_TachesDetail.h"

#include "CheminWindows.h"
#include "TexteNombre.h"
#include "U_FichiersDetail.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"

#include <QFile>

void TCalculDetailPointDet::Executer()
{
    const TContexteEtat contexte = LireContexteEtat(Param());
    // Starts from zero so that executing the same task again does not add to the former total.
    FTotMt = Currency();
    CumulerDetail2079(NomFichier(), contexte.Millesime);
}

void TCalculDetailPointDet::CumulerDetail2079(const QString& Nom, int Millesime)
{
    const QString fichier =
        CheminWindows::Joindre(RepertoireDossier(), QStringLiteral("%1_%2.det").arg(Nom, QString::number(Millesime)));
    if (!QFile::exists(fichier))
        return;
    const QStringList lignes = LireDetail(fichier);
    // Starts at 1: the file's first line is left out of the sum.
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        if (lignes[i].trimmed().isEmpty())
            continue;
        const QStringList champs = lignes[i].split(u';');
        // A line with too few fields gives an empty text for the missing ones instead of reading
        // past the end of the list.
        const auto champ = [&champs](int Rang) { return Rang < champs.size() ? champs[Rang].trimmed() : QString(); };
        const Currency a = StrToCurr(champ(6));
        const Currency b = StrToCurr(champ(7));
        const Currency t = StrToCurr(champ(8));
        // With A = 1000, B = 200 and T = 6 the line adds (1000 - 200) x 6 / 100 = 48. A rate of
        // zero adds nothing.
        if (t != Currency())
            FTotMt += (a - b) * t / 100;
    }
}
