// The progress feed in its wait window, as a windowed program runs it: the same dashboard as
// without windows, and the window gone once the run has ended.

#include "../AvancementEssai.h"

#include "F_Attente.h"
#include "InterfaceQt.h"

#include <QLabel>

#include <QApplication>

namespace {

TEST_F(AvancementCompta, DansLaFenetreDAttenteLeTableauEstLeMeme)
{
    int argc = 1;
    char nom[] = "test";
    char* argv[] = {nom};
    QApplication application(argc, argv);
    auto interface = std::make_unique<TInterfaceQt>();
    TInterfaceQt* fenetres = interface.get();
    TGardeInterfaceUtilisateur garde(std::move(interface));
    PreparerTableauComplet();
    QString texteAffiche;
    FTraitement.GenerationEtats = [&, generation = FTraitement.GenerationEtats](const QStringList& Lignes, const TPeriodes& Periodes) {
        // The window is up while the key figures are generated, with that step's text.
        if (TFormAttente* fenetre = fenetres->FenetreAttente(FTraitement.AttenteAvancement))
            texteAffiche = fenetre->LabelAttente->text();
        return generation(Lignes, Periodes);
    };
    FTraitement.Executer();

    EXPECT_EQ(texteAffiche, QStringLiteral("Alimentation du tableau d'avancement : Génération des chiffres clé"));
    EXPECT_EQ(fenetres->FenetreAttente(FTraitement.AttenteAvancement), nullptr);
    EXPECT_EQ(FPlateforme->TableauAvancement, TableauAttendu()) << FPlateforme->TableauAvancement.join(u'\n').toStdString();
}

} // namespace
