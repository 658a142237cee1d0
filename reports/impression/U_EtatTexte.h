#pragma once
// The text reports: lines under a title on A4 portrait pages with 10 mm margins, one line per
// band, a line reading "#SDP" (blanks around it ignored) printing nothing and starting a new
// page; the footer gives the date, "- " and the time, and "Page n / total". A rule ("=====") is
// cut to the page's width rather than wrapped; other texts wrap. The managed form adds the
// dossier line " <firm-dossier code> - <dossier name>" under the title, rules on both sides of
// the lines closed under the last one, and the firm's name in the footer. Frame texts, when
// given, are printed in a frame under the title, the first on the left and the second on the
// right.

#include "U_EtatBandes.h"

#include <QDateTime>
#include <QStringList>

struct TDonneesEtatTexte {
    QString Titre;
    QString Encadre1;
    QString Encadre2;
    QStringList Lignes;
    bool Gestion = false;
    QString NomCabinet;   // managed form only
    QString LigneDossier;  // managed form only
    QDateTime Impression = QDateTime::currentDateTime();
    bool AfficherDate = true;
};

TEtatBandes EtatTexte(const TDonneesEtatTexte& D);
// The firm and dossier lines of the managed form from the open dossier (U_EditionDossier.h).
void RemplirDossier(TDonneesEtatTexte& D);
