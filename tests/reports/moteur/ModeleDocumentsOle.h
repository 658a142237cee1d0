#pragma once
// A page-form template whose title is followed by two OLE frames: the balance workbook of the
// fixtures in its cells' proportions, and the note document beside it in a page's. Written as
// ANNEXE.MTE in Dossier; its path.

#include "CheminsConstruits.h"
#include "U_FichiersEditeur.h"

#include <QDir>

#include <memory>
#include <utility>

inline QString ModeleDocumentsOle(const QString& Dossier)
{
    TModeleMTE m;
    m.Header._NomEtat = QStringLiteral("Annexe");
    m.Header._TypeAcces = taEnreg;
    auto* page = m.Adopter(std::make_unique<TCBande>());
    page->SetTypeBande(tbFDP);
    page->Rect = {0, 0, 748, 1078};
    m.Bandes.Ajoute(page, true);
    auto* titre = m.Adopter(std::make_unique<TCLabel>());
    titre->Rect = {40, 20, 500, 50};
    titre->Caption = QStringLiteral("ANNEXE AUX COMPTES 2025");
    titre->Police.Taille = 16;
    titre->Police.Style = fsGras;
    m.Composants.Ajoute(titre);
    const QString fixtures = CheminConstruit("MELIX_TEST_DATA", "/reports/");
    for (const auto& [nom, cadre] : {std::pair{"Balance.xlsx", TRectangle{40, 80, 400, 200}}, std::pair{"Note.docx", TRectangle{420, 80, 700, 476}}}) {
        auto* ole = m.Adopter(std::make_unique<TCOle>());
        ole->Rect = cadre;
        ole->AutoSize = false;
        ole->NomFichier = fixtures + QLatin1String(nom);
        m.Composants.Ajoute(ole);
    }
    const QString fichier = QDir(Dossier).filePath(QStringLiteral("ANNEXE.MTE"));
    EnregistrerModeleMTE(fichier, m);
    return fichier;
}
