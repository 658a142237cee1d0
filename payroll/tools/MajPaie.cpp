// Converts a payroll parameter source file and delivers it to a firm: the firm opened with the
// payroll application, the version checked against the one its commons hold, the exchange file
// imported into the delivered payroll parameters (C_PAIEMT.MDB of its commons folder) in one
// transaction, then applied to its payroll commons (a file or the commons server); every report is
// printed.
//   melix_maj_paie --version N [--libelle TEXTE] <source> <switches of the program ...>
// The switches are those the firm maker prints, with /UTIL= and /MDPC= of a collaborator; an
// unknown one ends the run with exit code 2 before anything is opened. A delivery that cannot be
// taken whole (source missing or unreadable, a refused line, a version not above the one the firm
// holds, a firm that does not open) ends with exit code 1 and stores nothing; a delivery stored
// whose application fails is named as such (the next opening of the firm, or the same command run
// again, applies it). The exchange file is this run's own, in its private folder, so a file left by
// an earlier delivery is never imported and one left by a killed run goes with that run's folder.
#include "U_ArretMemoire.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_Appli.h"
#include "U_FinProgramme.h"
#include "U_MajPaie.h"
#include "U_OuvrirCabinet.h"
#include "U_PaieInitialisation.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBLigneCommande.h"
#include "U_ZUBParametre.h"
#include "CheminWindows.h"
#include "U_PaieSQL.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBChemin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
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

void VerifierSource(const QString& Source)
{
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

// The highest version delivered into the parameters.
int VersionLivree()
{
    return LireEntierPaie(AliasCPaieMT, QStringLiteral("SELECT MAX(MAJ_VERSION) as VERSION_MAXI FROM MAJ_PAIE "),
                          QStringLiteral("VERSION_MAXI"));
}

// The version the firm's commons hold, wherever they are (a file or the commons server).
int VersionAppliquee()
{
    return LireEntierPaie(AliasCPaie, QStringLiteral("SELECT VER_NUM FROM VERSION_SOCIALE "), QStringLiteral("VER_NUM"));
}

// Read on the firm's open commons once every delivery stored before is applied.
void VerifierVersion(const QString& Source, int Version)
{
    VerifierVersionAuDessus(Source, Version, std::max(VersionAppliquee(), VersionLivree()));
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
    TZUBTransactionEcriture transaction(*DataModuleBDDPaie().DatabaseC_PAIEMT);
    // Another run may have delivered the version since the first check: checked again under the
    // write lock, so that its commands are neither doubled nor overwritten.
    VerifierVersionAuDessus(SeqRub.FichierMLX, SeqRub.VersionMAJ, VersionLivree());
    SeqRub.ImporterFichierMJP();
    if (!SeqRub.LignesRefusees.isEmpty()) RefuserLignes(SeqRub);
    transaction.Valider();
}

// The firm opened with the payroll application; a firm that does not open (a wrong password) ends the run before anything is stored. Alone, the
// payroll reads the commons from files: a firm whose commons are on the server is opened with the
// security application beside it, which opens nothing of its own, so that the commons and the
// payroll commons are read where they are.
void OuvrirCabinet()
{
    // The deliveries stored and not applied are applied by Livrer, which then knows whether the
    // one asked for was among them.
    DataModuleBDDPaie().ExecuterMaj = false;
    TOuvrirCabinet ouverture;
    ouverture.Appli = ParametrageCommun().WinAdrSrvDonnees.isEmpty() ? TAppli{aPaie} : TAppli{aPaie, aSecurite};
    if (!ouverture.Executer())
        throw EGestion(QStringLiteral("Ouverture du cabinet impossible : rien n'a été livré."));
}

// The deliveries stored in the parameters applied to the commons. Should it fail, the next opening
// of the firm applies them, as the message says.
void Appliquer(int Version)
{
    DataModuleBDDPaie().ExecuterMaj = true;
    try {
        DataModuleBDDPaie().MettreAJourSousMarqueurs();
    } catch (const Exception& e) {
        throw EGestion(QStringLiteral("La version %1 est enregistrée dans le paramétrage livré mais n'a pas été appliquée aux "
                                      "communs de paie ; elle le sera à la prochaine ouverture du cabinet ou en relançant la même "
                                      "commande :\n%2")
                           .arg(QString::number(Version), e.Message()));
    }
}

// Stored, then applied: the delivered parameters hold the delivery once it is imported whole, and
// the commons take it from there. A run stopped between the two (killed, the application failed)
// left the version stored: the same command run again applies it, says so and is done.
void Livrer(TImportationSeqRub& SeqRub)
{
    OuvrirCabinet();
    if (const int livree = VersionLivree(); livree > VersionAppliquee()) {
        Appliquer(livree);
        if (livree == SeqRub.VersionMAJ) {
            Sortie() << QStringLiteral("La version %1, déjà enregistrée dans le paramétrage livré par une livraison qui ne l'avait "
                                       "pas appliquée, vient d'être appliquée aux communs de paie : la livraison est faite.\n")
                            .arg(SeqRub.VersionMAJ)
                     << Qt::flush;
            return;
        }
    }
    VerifierVersion(SeqRub.FichierMLX, SeqRub.VersionMAJ);
    Convertir(SeqRub);
    Importer(SeqRub);
    Appliquer(SeqRub.VersionMAJ);
}

int Executer(const QString& Source, int Version, const QString& Libelle, const QStringList& Parametres)
{
    VerifierSource(Source);
    EnregistrerMoteursFichiers();
    EnregistrerMoteurMySQL();
    InitialiserPaie();
    DefinirRapportPaie(std::make_unique<TRapportSortie>());
    ZUBParametre::Initialiser(Parametres + QStringList{QStringLiteral("/BASEMTLOCALE-")});
    ChargerParametrageCommun();

    // The exchange file of this run, removed at its end, or with the run's folder by the next
    // program of the user when the run is killed.
    QTemporaryFile echange(QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("SeqRub-XXXXXX.mjp")));
    if (!echange.open())
        throw EInOutError(QStringLiteral("Création du fichier \"%1\" impossible : %2").arg(echange.fileTemplate(), echange.errorString()));
    echange.close();

    TImportationSeqRub seqRub;
    seqRub.FichierMLX = Source;
    seqRub.FichierMJP = echange.fileName();
    seqRub.VersionMAJ = Version;
    seqRub.LibelleMaj = Libelle;
    Livrer(seqRub);
    return 0;
}

// The version of --version: a number above 0; 0 when it is missing or not one, named on the error
// output.
int LireVersion(const QCommandLineParser& Ligne, const QCommandLineOption& Option)
{
    if (!Ligne.isSet(Option)) {
        QTextStream(stderr) << QStringLiteral("Argument manquant : --version <n>, le numéro de version de la mise à jour (> 0).\n"
                                              "La liste des paramètres est donnée par --help.\n");
        return 0;
    }
    bool nombre = false;
    const int version = Ligne.value(Option).trimmed().toInt(&nombre);
    if (nombre && version > 0) return version;
    ZUBLigneCommande::EcrireErreur(
        QStringLiteral("Le numéro de version \"%1\" de --version n'est pas valide (doit être > 0).").arg(Ligne.value(Option)));
    return 0;
}

int Principal(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser ligne;
    ligne.setApplicationDescription(
        QStringLiteral("Met à jour le paramétrage de paie d'un cabinet depuis un fichier source.\n\n")
        + ZUBLigneCommande::AideCodesSortie(QStringLiteral("livraison refusée ou cabinet non ouvert : rien n'a été livré, sauf ce que dit "
                                                       "le message (une version enregistrée mais pas encore appliquée)")));
    ligne.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Numéro de version de la mise à jour (> 0)."),
                                     QStringLiteral("n"));
    const QCommandLineOption libelle(QStringLiteral("libelle"), QStringLiteral("Libellé de la mise à jour."),
                                     QStringLiteral("texte"));
    ligne.addOptions({version, libelle});
    ligne.addPositionalArgument(QStringLiteral("source"), QStringLiteral("Fichier source du paramétrage (code page 850)."));
    ligne.addPositionalArgument(QStringLiteral("parametres"), QStringLiteral("Paramètres du programme sur le cabinet."));
    if (ZUBLigneCommande::AideDemandee(application.arguments().mid(1))) ligne.showHelp(0);
    if (!ZUBLigneCommande::VerifierArgumentsLisibles(argc, argv) || !ZUBLigneCommande::VerifierLigneCommande(ligne, application.arguments())
        || !ZUBLigneCommande::VerifierVidesEtRepetes(ligne, {}, {QStringLiteral("source")}))
        return ZUBLigneCommande::SortieLigneRefusee;
    if (ligne.isSet(QStringLiteral("help"))) ligne.showHelp(0);
    const QStringList arguments = ligne.positionalArguments();
    if (arguments.size() < 2) ligne.showHelp(ZUBLigneCommande::SortieLigneRefusee);
    // A misspelt switch would open the workstation's default firm instead of the one meant.
    // The arguments after the source: switches of the firm's opening, nothing else.
    if (!ZUBLigneCommande::VerifierParametres(arguments.mid(1))) return ZUBLigneCommande::SortieLigneRefusee;
    const int numero = LireVersion(ligne, version);
    if (numero <= 0) return ZUBLigneCommande::SortieLigneRefusee;
    int code = 0;
    try {
        code = Executer(arguments.constFirst(), numero, ligne.value(libelle), arguments.mid(1));
    } catch (const Exception& e) {
        ZUBLigneCommande::EcrireErreur(e.Message());
        code = 1;
    }
    for (const QString& erreur : TerminerProgramme()) {
        ZUBLigneCommande::EcrireErreur(erreur);
        code = code == 0 ? 1 : code;
    }
    DefinirRapportPaie(nullptr);
    ZUBParametre::Finaliser();
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    return ArretMemoire::ExecuterOutil([&] { return Principal(argc, argv); }, 1);
}
