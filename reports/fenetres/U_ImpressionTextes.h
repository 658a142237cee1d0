#pragma once
// Installs the printing of the lists of lines that the windows below the reports print: the
// error lists' "&Imprimer..." and the macro replay report ("FINCR"). Apercu: previewed in a
// window (a windowed run) or sent to the printer. The context must outlive the installation;
// DesinstallerImpressionTextes removes both. The charts of états are drawn from then on.

#include <QStringList>

class TContexteImpression;

void InstallerImpressionTextes(TContexteImpression& Contexte, bool Apercu);
void DesinstallerImpressionTextes();
// The lines in the managed form (firm and dossier; the firm alone without AvecDossier, for lines
// of several dossiers) with the installed context; false when nothing is installed.
bool ImprimerTexteGestion(const QString& Titre, const QStringList& Lignes, const QString& FctCode = QString(),
                          bool AvecDossier = true);
