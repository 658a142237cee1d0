// Runs the generation of one statement on a dossier of a firm and prints its rows, so that the
// figures the layouts give a dossier can be seen without the statements program:
//   melix_generer_etat <program switches> /DOSSIER=CODE [/ETAT=CODE]
// The program switches are those that open the firm (the firm maker prints them); the statement
// is "SIG" when /ETAT= is not given. One line per grouping of the statement, in its order:
// code, label, then the amount of each exercise (N, N-1 ... as far as the dossier has them),
// separated by ";". Exit code 0, 1 with the reason on standard error, 2 for a command line refused
// (an unknown switch, no /DOSSIER=) before anything is opened.
#include "U_ArretMemoire.h"
#include "U_Appli.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_GenPlaq.h"
#include "U_OuvertureDossier.h"
#include "U_FinProgramme.h"
#include "U_OuvrirCabinet.h"
#include "U_TachesDetail.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBLigneCommande.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream& Sortie()
{
    static QTextStream sortie(stdout);
    return sortie;
}

struct TLigneEtat {
    QString Code;
    QString Libelle;
};

// The statement's groupings in their order, from the layouts that hold it (personal first).
std::vector<TLigneEtat> LignesEtat(const QString& EtaCode)
{
    TZUBTable* etat = DataModuleBDDPlaq().TrouverTableEtat(EtaCode);
    if (!etat)
        throw EGestion(QStringLiteral("Etat \"%1\" non trouvé !").arg(EtaCode));
    auto lignes = ZUBBdd::CreerRequete(etat->DatabaseName(),
                                       QStringLiteral("SELECT ETAT_REGROUPEMENT.REG_CODE, REGROUPEMENT.REG_LIB FROM ETAT_REGROUPEMENT "
                                                      "LEFT JOIN REGROUPEMENT ON REGROUPEMENT.REG_CODE = ETAT_REGROUPEMENT.REG_CODE "
                                                      "WHERE ETAT_REGROUPEMENT.ETA_CODE = %1 ORDER BY ETAT_REGROUPEMENT.ER_NIVEAU, "
                                                      "ETAT_REGROUPEMENT.REG_CODE")
                                           .arg(ZUBValSQLJet::Texte(EtaCode)),
                                       true);
    std::vector<TLigneEtat> resultat;
    for (lignes->First(); !lignes->Eof(); lignes->Next())
        resultat.push_back({lignes->Fields(0).AsString().trimmed(), lignes->Fields(1).AsString().trimmed()});
    return resultat;
}

int NbExercices(const TPeriodes& Periodes)
{
    int nombre = 0;
    while (nombre < int(Periodes.size()) && Periodes[nombre].Fin != 0)
        ++nombre;
    return nombre;
}

void Generer(const QString& EtaCode)
{
    const std::vector<TLigneEtat> lignes = LignesEtat(EtaCode);
    TPeriodes periodes{};
    ChargerPeriodesExercices(periodes);
    TGenerationES generation;
    generation.SansProgression = true;
    generation.SetPeriodes(periodes);
    for (const TLigneEtat& ligne : lignes)
        generation.ListeRegroup().Add(ligne.Code);
    // Executer builds the balances of the periods first, then computes without any window.
    generation.Executer();
    const int exercices = NbExercices(periodes);
    QStringList entete{QStringLiteral("Code"), QStringLiteral("Libellé")};
    for (int k = 0; k < exercices; ++k)
        entete << (k == 0 ? QStringLiteral("N") : QStringLiteral("N-%1").arg(k));
    Sortie() << entete.join(u';') << '\n';
    const TTableMemBalArc& calcul = generation.RegroupCalc();
    for (const TLigneEtat& ligne : lignes) {
        QStringList champs{ligne.Code, ligne.Libelle};
        const int rang = calcul.IndexOf(ligne.Code);
        for (int k = 0; k < exercices; ++k)
            champs << ZUBFormater::Nombre(rang < 0 ? 0.0 : calcul.LireSolde(rang, k).ToDouble(), ztcMonnetaire);
        Sortie() << champs.join(u';') << '\n';
    }
    Sortie().flush();
    for (const QString& erreur : generation.ListeErreurs().ToStringList())
        ZUBLigneCommande::EcrireErreur(erreur);
}

const char* const Usage = "usage : melix_generer_etat <paramètres du programme> /DOSSIER=CODE [/ETAT=CODE]\n";

int Executer()
{
    const QString dossier = ZUBParametre::Lire(QStringLiteral("/DOSSIER"), u'=', u' ').trimmed().toUpper();
    QString etat = ZUBParametre::Lire(QStringLiteral("/ETAT"), u'=', u' ').trimmed().toUpper();
    if (etat.isEmpty())
        etat = QStringLiteral("SIG");
    // The layouts' commons are opened once the dossier is: their opening makes the firm's folder of
    // personal statements, which a dossier the firm lacks must not leave behind.
    const TAppli appli{aCompta};
    TOuvrirCabinet ouverture;
    ouverture.Appli = appli;
    if (!ouverture.Executer()) {
        QTextStream(stderr) << "Cabinet non ouvert.\n";
        return 1;
    }
    OuvrirDossier(dossier, appli, true, false, true, false, false);
    // From here on the run's applications: the program's end closes the layouts' commons too.
    DefinirAppliEnCours(TAppli{aCompta, aPlaq});
    DataModuleBDDPlaq().OuvrirCommun(false);
    Generer(etat);
    return 0;
}

int Principal(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (ZUBLigneCommande::AideDemandee(arguments)) {
        QTextStream(stdout) << Usage
                            << ZUBLigneCommande::AideCodesSortie(QStringLiteral("cabinet non ouvert ou génération impossible (raison sur "
                                                                            "la sortie d'erreur) ; rien n'est écrit"))
                            << '\n';
        return 0;
    }
    if (!ZUBLigneCommande::VerifierArgumentsLisibles(argc, argv) || !ZUBLigneCommande::VerifierParametres(arguments, {QStringLiteral("/ETAT=")}))
        return ZUBLigneCommande::SortieLigneRefusee;
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(arguments);
    if (ZUBParametre::Lire(QStringLiteral("/DOSSIER"), u'=', u' ').trimmed().isEmpty()) {
        QTextStream(stderr) << Usage;
        return ZUBLigneCommande::SortieLigneRefusee;
    }
    int code = 0;
    {
        QCoreApplication application(argc, argv);
        try {
            InitialiserUtilsDivers();
            InitialiserUtilsGestion();
            EnregistrerMoteursFichiers();
            EnregistrerMoteurMySQL();
            InitialiserComptabilite();
            EnregistrerTachesDetail();
            code = Executer();
        } catch (const Exception& e) {
            ZUBLigneCommande::EcrireErreur(e.Message());
            code = 1;
        }
        for (const QString& erreur : TerminerProgramme()) {
            ZUBLigneCommande::EcrireErreur(erreur);
            code = code == 0 ? 1 : code;
        }
        FinaliserUtilsGestion();
    }
    ZUBParametre::Finaliser();
    ZUBLog::Finaliser();
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    return ArretMemoire::ExecuterOutil([&] { return Principal(argc, argv); }, 1);
}
