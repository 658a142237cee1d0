#pragma once
// The journal codes of the entries file that the interface file cannot hold whole: a code has
// four characters there, so a longer one is cut, and the dossier's report says so with the line
// of the user's file. Two codes of one dossier that the cut would make one ("VT2025" and
// "VT2026" both "VT20") are refused: their entries would go into one journal without a word.

#include <QHash>
#include <QString>
#include <QStringList>

class TJournauxCoupes {
public:
    // Fichier: the entries file as a refusal names it; NomFichier: its name, as the report does.
    TJournauxCoupes(const QString& Fichier, const QString& NomFichier) : FFichier(Fichier), FNomFichier(NomFichier) {}

    // Notes the journal of line NumLigne of the dossier (its code case-folded). Raises
    // EConvertError, naming both lines, when another code of the dossier (letter case aside) cuts
    // to the same four characters (letter case aside). Cheap to call for every line whose code is longer than four characters and for
    // each line that changes the journal; any other line changes nothing.
    void Noter(const QString& DossierReplie, const QString& Journal, int NumLigne);
    // What the dossier's report says of its codes that were cut, one line each, in the order of
    // their first lines.
    QStringList Avertissements(const QString& DossierReplie) const;
    // How many of the dossier's codes were cut.
    int NombreCoupes(const QString& DossierReplie) const;
    void Vider() { FJournaux.clear(); }

private:
    struct TJournal {
        QString Code;         // as the file spells it
        int PremiereLigne = 0;
        int Lignes = 0;       // lines whose code was cut
    };
    QString FFichier;
    QString FNomFichier;
    // By the dossier case-folded, then by the four characters written, case-folded.
    QHash<QString, QHash<QString, TJournal>> FJournaux;
};
