// Converts a payroll parameter source file, imports it into the delivered payroll parameters of a
// firm (C_PAIEMT.MDB of its commons folder) under a version, then opens the firm with the payroll
// application, which applies the new commands to its payroll commons; every report is printed.
//   melix_maj_paie --version N [--libelle TEXTE] <source> <switches of the program ...>
// The switches are those the firm maker prints, with /UTIL= and /MDPC= of a collaborator.
// A delivery that cannot be taken whole (source missing or unreadable, a refused line, a version
// not above the one the firm holds) ends with a non-zero exit code and changes nothing. The
// exchange file is this run's own, so a file left by an earlier delivery is never imported.
#include "EGestion.h"
#include "Exceptions.h"
#include "U_MajPaie.h"
#include "U_PaieInitialisation.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBParametre.h"
#include "CheminWindows.h"
#include "U_PaieSQL.h"
#include "U_ZUBDataBase_Blocs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>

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

// A payroll file of the firm's commons opened under its alias, closed when the object goes.
class TBasePaie {
public:
    TBasePaie(const QString& Alias, const QString& Fichier)
        : FBase(Alias)
    {
        FBase.SetDatabaseName(Alias);
        FBase.CreerMoteur(TTypeMoteurZUB::Jet,
                          CheminWindows::VersLocal(CheminWindows::Joindre(ParametrageCommun().RepCommun, Fichier)));
        FBase.Open();
    }
    ~TBasePaie() { FBase.Close(); }
    TBasePaie(const TBasePaie&) = delete;
    TBasePaie& operator=(const TBasePaie&) = delete;
    TZUBDataBase& Base() { return FBase; }

private:
    TZUBDataBase FBase;
};

void VerifierSource(const QString& Source, int Version)
{
    if (Version <= 0)
        throw EGestion(QStringLiteral("Livraison du fichier \"%1\" refusée : le numéro de version %2 n'est pas valide (doit être > 0).")
                           .arg(Source, QString::number(Version)));
    const QFileInfo fichier(CheminWindows::VersLocal(Source));
    if (!fichier.isFile() || !fichier.isReadable())
        throw EGestion(QStringLiteral("Livraison refusée : le fichier source \"%1\" est introuvable ou illisible.").arg(Source));
}

// The version must be above the one the firm holds: the last one delivered into its parameters
// or applied to its commons, whichever is higher. A delivery at or below it would be stored under
// a version the commons never apply.
void VerifierVersionAuDessus(const QString& Source, int Version, int Installee)
{
    if (Version <= Installee)
        throw EGestion(QStringLiteral("Livraison du fichier \"%1\" refusée : la version %2 n'est pas supérieure à la version %3 "
                                      "déjà installée.")
                           .arg(Source, QString::number(Version), QString::number(Installee)));
}

// The highest version delivered into the parameters (open under DB_C_PAIEMT).
int VersionLivree()
{
    return LireEntierPaie(QStringLiteral("DB_C_PAIEMT"), QStringLiteral("SELECT MAX(MAJ_VERSION) as VERSION_MAXI FROM MAJ_PAIE "),
                          QStringLiteral("VERSION_MAXI"));
}

void VerifierVersion(const QString& Source, int Version)
{
    int installee = 0;
    {
        TBasePaie commun(QStringLiteral("DB_C_PAIE"), QStringLiteral("C_PAIE.MDB"));
        installee = LireEntierPaie(QStringLiteral("DB_C_PAIE"), QStringLiteral("SELECT VER_NUM FROM VERSION_SOCIALE "),
                                   QStringLiteral("VER_NUM"));
    }
    TBasePaie livre(QStringLiteral("DB_C_PAIEMT"), QStringLiteral("C_PAIEMT.MDB"));
    VerifierVersionAuDessus(Source, Version, std::max(installee, VersionLivree()));
}

[[noreturn]] void RefuserLignes(const TImportationSeqRub& SeqRub)
{
    QStringList raisons = SeqRub.LignesRefusees;
    for (QString& raison : raisons) raison = raison.trimmed();
    throw EGestion(QStringLiteral("Livraison du fichier \"%1\" refusée, rien n'a été importé :\n%2")
                       .arg(SeqRub.FichierMLX, raisons.join(u'\n')));
}

// Converts the source into this run's exchange file; any refused line refuses the delivery.
void Convertir(TImportationSeqRub& SeqRub)
{
    if (!SeqRub.ConvertirMLXtoMJP()) RefuserLignes(SeqRub);
}

// Imports the exchange file into the delivered parameters as the parameter program does (the
// commons' own file, not a workstation's copy), whole or not at all: a line the import refuses
// (a label holding ";" shifts every field) rolls the import back.
void Importer(TImportationSeqRub& SeqRub)
{
    TBasePaie livre(QStringLiteral("DB_C_PAIEMT"), QStringLiteral("C_PAIEMT.MDB"));
    TZUBTransactionEcriture transaction(livre.Base());
    // Another run may have delivered the version since the first check: checked again under the
    // write lock, so that its commands are neither doubled nor overwritten.
    VerifierVersionAuDessus(SeqRub.FichierMLX, SeqRub.VersionMAJ, VersionLivree());
    SeqRub.ImporterFichierMJP();
    if (!SeqRub.LignesRefusees.isEmpty()) RefuserLignes(SeqRub);
    transaction.Valider();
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
    if (arguments.size() < 2) ligne.showHelp(2);
    try {
        const QString source = arguments.constFirst();
        const int numero = ligne.value(version).toInt();
        VerifierSource(source, numero);
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        InitialiserPaie();
        DefinirRapportPaie(std::make_unique<TRapportSortie>());
        ZUBParametre::Initialiser(arguments.mid(1) << QStringLiteral("/BASEMTLOCALE-"));
        ChargerParametrageCommun();
        VerifierVersion(source, numero);

        // The exchange file of this run, removed at its end.
        QTemporaryFile echange(
            CheminWindows::VersLocal(CheminWindows::Joindre(ParametrageCommun().RepTemporaire, QStringLiteral("SeqRub-XXXXXX.mjp"))));
        if (!echange.open())
            throw EInOutError(
                QStringLiteral("Création du fichier \"%1\" impossible : %2").arg(echange.fileTemplate(), echange.errorString()));
        echange.close();

        TImportationSeqRub seqRub;
        seqRub.FichierMLX = source;
        seqRub.FichierMJP = echange.fileName();
        seqRub.VersionMAJ = numero;
        seqRub.LibelleMaj = ligne.value(libelle);
        Convertir(seqRub);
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
