// The second workstation of the payroll tests: it opens the firm given by its switches with the
// payroll application; when the update of the payroll commons shows its report (the commons'
// marker files held), it writes "PRET" and waits for the line "FIN" before it lets go and ends.
#include "Exceptions.h"
#include "U_MajPaie.h"
#include "U_PaieInitialisation.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBParametre.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

class TRapportEnAttente : public IRapportPaie {
public:
    void Afficher(const QString&, const QStringList&) override
    {
        QTextStream sortie(stdout);
        sortie << "PRET\n";
        sortie.flush();
        QTextStream entree(stdin);
        QString ligne;
        while (entree.readLineInto(&ligne) && ligne.trimmed() != QStringLiteral("FIN")) {
        }
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    try {
        EnregistrerMoteursFichiers();
        InitialiserPaie();
        DefinirRapportPaie(std::make_unique<TRapportEnAttente>());
        ZUBParametre::Initialiser(application.arguments().mid(1));
        if (!OuvrirEtFermerCabinetPaie()) return 1;
    } catch (const Exception& e) {
        QTextStream(stderr) << e.Message() << '\n';
        return 1;
    }
    return 0;
}
