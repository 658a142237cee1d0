#pragma once
// The rich text of a comment zone: its file loaded (created empty when missing), the bracketed
// codes replaced by field values, and the text printed from the zone's first line still to print,
// so that a long comment continues over the following pages.

#include "U_ChampDynamique.h"

#include <QTextDocument>

#include <optional>

class QPainter;
class TMemDataSet;

class TZoneCommentaire {
public:
    explicit TZoneCommentaire(TCCommentaire& Zone) : FZone(Zone) {}

    // Reads Chemin\Fichier; a missing file is created holding an empty document. The style's
    // comment font, when given, is applied to the whole text; codes are replaced when a handler
    // values the caller's fields.
    void ChargerFichierRTF(const std::optional<TPolice>& PoliceStyle, const TComposantEvnt& SurCodeCommentaire,
                           TMemDataSet* Donnees);
    // The text of a code: a caller-valued field, or with "#" and options R/D then a format letter
    // (and D to right-align in 12 characters); "#VALEUR" on any error.
    QString ResoudreCode(const QString& Code, const TComposantEvnt& SurCodeCommentaire, TMemDataSet* Donnees) const;
    // Prints the text into R (template units, the painter mapping them) from the zone's LgnDebut,
    // which then takes the next line to print, or 0 when all is printed. A full-page zone prints
    // page NumeroPage of the document.
    void Dessiner(QPainter& Canvas, const QRectF& R, int NumeroPage);
    QTextDocument& Document() { return FDocument; }

private:
    TCCommentaire& FZone;
    QTextDocument FDocument;
};
