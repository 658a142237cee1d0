// Converts a payroll parameter source file, imports it into the delivered payroll parameters of a
// firm (C_PAIEMT.MDB of its commons folder) under a version, then opens the firm with the payroll
// application, which applies the new commands to its payroll commons; every report is printed.
//   melix_maj_paie --version N [--libelle TEXTE] <source> <switches of the program ...>
// The switches are those the firm maker prints, with /UTIL= and /MDPC= of a collaborator.
#include "Exceptions.h"
#include "U_MajPaie.h"
#include "U_PaieInitialisation.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBParametre.h"
#include "CheminWindows.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream& Sortie()
{
    static QTextStream sortie(stdout);
    return sortie;
}

class TRapportSortie : public IRapportPaie {
public:
    void Afficher(const QString& Titre, const QStringList& Lignes) override
    {
        Sortie() << Titre << '\n';
        for (const QString& ligne : Lignes) Sortie() << ligne << '\n';
        Sortie().flush();
    }
};

// The delivered parameters of the firm opened as the parameter program does: the commons' own
// file, not a workstation's copy.
void Importer(TImportationSeqRub& SeqRub)
{
    TZUBDataBase base(QStringLiteral("DB_C_PAIEMT"));
    base.SetDatabaseName(QStringLiteral("DB_C_PAIEMT"));
    base.CreerMoteur(TTypeMoteurZUB::Jet,
                     CheminWindows::VersLocal(CheminWindows::Joindre(ParametrageCommun().RepCommun, QStringLiteral("C_PAIEMT.MDB"))));
    base.Open();
    SeqRub.ImporterFichierMJP();
    base.Close();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser ligne;
    ligne.setApplicationDescription(QStringLiteral("Met à jour le paramétrage de paie d'un cabinet depuis un fichier source."));
    ligne.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Numéro de version de la mise à jour (> 0)."),
                                     QStringLiteral("n"));
    const QCommandLineOption libelle(QStringLiteral("libelle"), QStringLiteral("Libellé de la mise à jour."),
                                     QStringLiteral("texte"));
    ligne.addOptions({version, libelle});
    ligne.addPositionalArgument(QStringLiteral("source"), QStringLiteral("Fichier source du paramétrage (code page 850)."));
    ligne.addPositionalArgument(QStringLiteral("parametres"), QStringLiteral("Paramètres du programme sur le cabinet."));
    ligne.process(application);
    const QStringList arguments = ligne.positionalArguments();
    if (arguments.size() < 2 || ligne.value(version).toInt() <= 0) ligne.showHelp(2);
    try {
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        InitialiserPaie();
        DefinirRapportPaie(std::make_unique<TRapportSortie>());
        ZUBParametre::Initialiser(arguments.mid(1) << QStringLiteral("/BASEMTLOCALE-"));
        ChargerParametrageCommun();

        TImportationSeqRub seqRub;
        seqRub.FichierMLX = arguments.constFirst();
        seqRub.VersionMAJ = ligne.value(version).toInt();
        seqRub.LibelleMaj = ligne.value(libelle);
        seqRub.ConvertirMLXtoMJP();
        Importer(seqRub);

        if (!OuvrirEtFermerCabinetPaie()) {
            QTextStream(stderr) << "Ouverture du cabinet impossible.\n";
            return 1;
        }
    } catch (const Exception& e) {
        QTextStream(stderr) << e.Message() << '\n';
        return 1;
    }
    return 0;
}
