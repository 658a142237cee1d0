/*
 * Keeps one record, shared by the whole program, of the printing context and the preview choice,
 * and gives the error windows and the macro report the same printing callback.
 * ImprimerTexteGestion reads that record at each call.
 */
#include "U_ImpressionTextes.h"

#include "E_QRTexte.h"
#include "F_Erreurs.h"
#include "U_GraphiqueQt.h"

#include <ScriptMacro.h>

namespace {

struct TInstallation {
    TContexteImpression* Contexte = nullptr;
    bool Apercu = true;
};

TInstallation& Installation()
{
    static TInstallation installation;
    return installation;
}

} // namespace

void InstallerImpressionTextes(TContexteImpression& Contexte, bool Apercu)
{
    Installation() = {&Contexte, Apercu};
    // The états printed from here draw their charts with the window layer's charting toolkit.
    InstallerGraphiquesQt();
    // The callback holds Contexte by reference and its own copy of Apercu, so it does not depend
    // on the record.
    auto imprimer = [&Contexte, Apercu](const QString& Titre, const QStringList& Lignes) {
        TQRTexte texte(Contexte);
        texte.Titre = Titre;
        texte.Donnees = Lignes;
        texte.Apercu = Apercu;
        texte.Imprimer();
    };
    TFormErreurs::ImprimerTexte() = imprimer;
    DefinirImpressionCompteRenduMacro(imprimer);
}

void DesinstallerImpressionTextes()
{
    // The record and both callbacks refer to the context, so they are cleared together; the chart
    // drawing stays installed.
    Installation() = {};
    TFormErreurs::ImprimerTexte() = nullptr;
    DefinirImpressionCompteRenduMacro(nullptr);
}

bool ImprimerTexteGestion(const QString& Titre, const QStringList& Lignes, const QString& FctCode, bool AvecDossier)
{
    const TInstallation i = Installation();
    if (!i.Contexte) return false;
    TQRTexteGestion texte(*i.Contexte);
    texte.FctCode = FctCode;
    texte.AvecDossier = AvecDossier;
    texte.Titre = Titre;
    texte.Donnees = Lignes;
    texte.Apercu = i.Apercu;
    texte.Imprimer();
    return true;
}
