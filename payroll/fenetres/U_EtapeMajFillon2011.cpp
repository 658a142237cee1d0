/*
 * Registers an upgrade step that opens the review window on the base path received as its
 * parameter.
 */
#include "U_EtapeMajFillon2011.h"

#include "F_MajFillon2011.h"
#include "U_ExecuterDB.h"

namespace {

class TMajFillon2011Etape : public TExecuter {
public:
    explicit TMajFillon2011Etape(TContexteImpression& Contexte) : FContexte(Contexte) {}
    void Executer() override
    {
        TFormMajFillon2011 fenetre(FContexte);
        fenetre.CheminBase = Param();
        fenetre.AfficherFeuille();
    }

private:
    TContexteImpression& FContexte;
};

} // namespace

void EnregistrerEtapeMajFillon2011(TContexteImpression& Contexte)
{
    // The factory keeps a reference to the printing context, which must therefore outlive the
    // registration.
    EnregistrerClasseExecuter(QStringLiteral("TMajFillon2011"),
                              [&Contexte] { return std::unique_ptr<TExecuter>(std::make_unique<TMajFillon2011Etape>(Contexte)); });
}
