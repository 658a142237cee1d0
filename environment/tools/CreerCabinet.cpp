// Creates a firm in a folder: its program Base folder, commons, collaborators, securities,
// dossiers and the configuration file that points the program at it.
//   creer-cabinet [options] <folder>
#include "U_ArretMemoire.h"
#include "Exceptions.h"
#include "TDateTime.h"
#include "TraductionsQt.h"
#include "U_FabriqueCabinet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBLigneCommande.h"
#include "U_ZUBParametre.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

namespace {

QTextStream& Sortie()
{
    static QTextStream sortie(stdout);
    return sortie;
}

// Splits CODE:PASSWORD[:SECURITY] at every colon, so a password cannot contain one: "jd:a:b" gives
// code JD, password "a" and security B. A missing password is empty; a missing or empty security
// keeps the record's default.
TCollaborateurFabrique LireCollaborateur(const QString& Texte)
{
    const QStringList parties = Texte.split(u':');
    TCollaborateurFabrique collaborateur;
    collaborateur.Code = parties.value(0).toUpper();
    collaborateur.MotDePasse = parties.value(1);
    if (parties.size() > 2 && !parties.at(2).isEmpty()) collaborateur.Securite = parties.at(2).toUpper();
    return collaborateur;
}

TDossierFabrique LireDossier(const QString& Texte)
{
    const QStringList parties = Texte.split(u':');
    // The company name falls back to the code as typed when its part is absent: "dup" gives code
    // DUP and name "dup". With "dup:" the part exists but is empty, so the name is empty.
    return {parties.value(0).toUpper(), parties.value(1, parties.value(0)), parties.value(2), parties.value(3), {}};
}

// The argument as a shell reads it back whole: as it stands when every character of it is one the
// shell takes literally, between single quotes otherwise (a folder with a blank, a quote, "$").
QString ArgumentShell(const QString& Argument)
{
    // At least one character is required, so an empty argument is put between quotes as '' and
    // does not vanish from the line. Accented letters are outside the set and get quoted too.
    static const QRegularExpression litteral(QStringLiteral("^[A-Za-z0-9_/=.:,+@%-]+$"));
    if (litteral.match(Argument).hasMatch()) return Argument;
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    return u'\'' + QString(Argument).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString LigneShell(const QStringList& Arguments)
{
    QStringList mots;
    for (const QString& argument : Arguments) mots << ArgumentShell(argument);
    return mots.join(u' ');
}

QString Codes(const TDescriptionCabinet& Description)
{
    QStringList codes;
    for (const TDossierFabrique& dossier : Description.Dossiers) codes << dossier.Code;
    return codes.join(QStringLiteral(", "));
}

// Runs the whole tool and returns its exit code. The command line is checked first, then the
// description is completed from the options, and the firm is created last, so a refused argument
// stops the run before CreerCabinet is called.
int Principal(int argc, char* argv[])
{
    // Qt keeps references to argc and argv, so they must outlive this object; as parameters of
    // this function they do.
    QCoreApplication application(argc, argv);
    // The help of --help in French, Qt's own lines included.
    InstallerTraductionsQt(application);
    QCommandLineParser ligne;
    ligne.setApplicationDescription(
        QStringLiteral("Crée un cabinet (communs, collaborateurs, sécurités, dossiers) et son fichier de configuration.\n\n")
        + ZUBLigneCommande::AideCodesSortie(QStringLiteral("cabinet refusé ou impossible à créer (raison sur la sortie d'erreur)")));
    // Qt's own help option is described in English whatever the catalogues: this one says it in French.
    const QCommandLineOption aide({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Affiche cette aide."));
    // Added as an ordinary option, so the parser does not act on it by itself; the test on
    // AideDemandee below does.
    ligne.addOption(aide);
    ligne.addPositionalArgument(QStringLiteral("repertoire"), QStringLiteral("Répertoire du cabinet (vide ou absent)."));
    const QCommandLineOption cabinet(QStringLiteral("cabinet"), QStringLiteral("Code du cabinet (1)."), QStringLiteral("code"));
    const QCommandLineOption raison(QStringLiteral("raison-sociale"), QStringLiteral("Raison sociale du cabinet."),
                                    QStringLiteral("texte"));
    const QCommandLineOption collaborateur(
        QStringLiteral("collaborateur"),
        QStringLiteral("Collaborateur CODE:MOTDEPASSE[:SECURITE] (répétable ; ADMIN:admin par défaut)."),
        QStringLiteral("collaborateur"));
    const QCommandLineOption dossier(
        QStringLiteral("dossier"),
        QStringLiteral("Dossier CODE[:RAISON SOCIALE[:MOTDEPASSE[:ADR_CODE]]] (répétable ; DUPONT et MARTIN par défaut)."),
        QStringLiteral("dossier"));
    const QCommandLineOption paie(
        QStringLiteral("paie"),
        QStringLiteral("Dossier de paie CODE:ANNEE[,ANNEE...] : une base de paie par année (répétable)."),
        QStringLiteral("dossier:annees"));
    // This option and the next have no value name, which makes them plain switches: isSet reads
    // them further down, not value.
    const QCommandLineOption securiteNulle(QStringLiteral("securites-dossier-null"),
                                           QStringLiteral("Sécurités par défaut enregistrées avec un code dossier NULL."));
    const QCommandLineOption accesEntreprise(QStringLiteral("acces-entreprise"),
                                             QStringLiteral("Poste d'un client du cabinet (accès par le portail)."));
    const QCommandLineOption mariadb(QStringLiteral("mariadb"),
                                     QStringLiteral("Communs et dossiers sur ce serveur MariaDB (hote[:port])."),
                                     QStringLiteral("serveur"));
    const QCommandLineOption utilisateur(QStringLiteral("utilisateur-sql"), QStringLiteral("Compte du serveur MariaDB."),
                                         QStringLiteral("nom"));
    const QCommandLineOption motDePasse(QStringLiteral("mot-de-passe-sql"),
                                        QStringLiteral("Mot de passe du compte MariaDB."), QStringLiteral("mot"));
    const QCommandLineOption base(QStringLiteral("base"), QStringLiteral("Répertoire Base livré à copier."),
                                  QStringLiteral("repertoire"));
    ligne.addOptions({cabinet, raison, collaborateur, dossier, paie, securiteNulle, accesEntreprise, mariadb, utilisateur,
                      motDePasse, base});
    // showHelp ends the process. Testing for help before the checks lets it be shown even when the
    // rest of the line would be refused.
    if (ZUBLigneCommande::AideDemandee(application.arguments().mid(1))) ligne.showHelp(0);
    // An empty folder would be the current one.
    if (!ZUBLigneCommande::VerifierArgumentsLisibles(argc, argv) || !ZUBLigneCommande::VerifierLigneCommande(ligne, application.arguments())
        || !ZUBLigneCommande::VerifierPositionnelsEnTrop(ligne, 1)
        || !ZUBLigneCommande::VerifierVidesEtRepetes(
            ligne, {QStringLiteral("collaborateur"), QStringLiteral("dossier"), QStringLiteral("paie")}, {QStringLiteral("repertoire")},
            {QStringLiteral("mot-de-passe-sql")}))
        return ZUBLigneCommande::SortieLigneRefusee;
    // Ends the process here too, with the refusal code, so the call to constFirst below has an
    // argument to read.
    if (ligne.positionalArguments().isEmpty()) ligne.showHelp(ZUBLigneCommande::SortieLigneRefusee);

    // Starts from a complete default description; each option given then replaces its own part.
    TDescriptionCabinet description = DescriptionParDefaut(ligne.positionalArguments().constFirst());
    if (ligne.isSet(cabinet)) description.Code = ligne.value(cabinet).toUpper();
    if (ligne.isSet(raison)) description.RaisonSociale = ligne.value(raison);
    if (ligne.isSet(collaborateur)) {
        // The collaborators given replace the default list and are not added to it, so a default
        // one is kept only by naming it again. Dossiers below follow the same rule.
        description.Collaborateurs.clear();
        for (const QString& texte : ligne.values(collaborateur)) description.Collaborateurs << LireCollaborateur(texte);
    }
    if (ligne.isSet(dossier)) {
        description.Dossiers.clear();
        for (const QString& texte : ligne.values(dossier)) description.Dossiers << LireDossier(texte);
    }
    // Must stay after the dossiers are settled, since a payroll option is matched against the
    // final list. "dupont:2023,2024" adds 2023 and 2024 to dossier DUPONT, and a second option for
    // the same code adds to those years.
    for (const QString& texte : ligne.values(paie)) {
        // Put in upper case as LireDossier does, otherwise the comparison with the dossiers' codes
        // would fail.
        const QString code = texte.section(u':', 0, 0).toUpper();
        bool trouve = false;
        for (TDossierFabrique& d : description.Dossiers) {
            if (d.Code != code) continue;
            trouve = true;
            // Empty parts are skipped, so "2023,,2024" gives two years.
            for (const QString& annee : texte.section(u':', 1).split(u',', Qt::SkipEmptyParts)) {
                bool nombre = false;
                const int millesime = annee.trimmed().toInt(&nombre);
                // toInt clears nombre for a text that is not a number or does not fit an int. "23"
                // is a number but is refused by the range, which also keeps years to four digits,
                // the form the payroll schema names of a dossier end with.
                if (!nombre || millesime < 1900 || millesime > 9999) {
                    ZUBLigneCommande::SignalerRefus(
                        QStringLiteral("L'année de paie \"%1\" du dossier \"%2\" n'est pas une année (1900 à 9999).").arg(annee, code));
                    return ZUBLigneCommande::SortieLigneRefusee;
                }
                d.MillesimesPaie << millesime;
            }
        }
        // A payroll option does not create its dossier: a code missing from the list is refused.
        if (!trouve) {
            ZUBLigneCommande::SignalerRefus(QStringLiteral("Dossier de paie inconnu : ") + code);
            return ZUBLigneCommande::SortieLigneRefusee;
        }
    }
    description.SecuritesDossierNull = ligne.isSet(securiteNulle);
    description.AccesEntreprise = ligne.isSet(accesEntreprise);
    // For an option that was not given, value returns an empty string, so these four fields are
    // then empty.
    description.ServeurSQL = ligne.value(mariadb);
    description.UtilisateurSQL = ligne.value(utilisateur);
    description.MotDePasseSQL = ligne.value(motDePasse);
    description.RepertoireBase = ligne.value(base);
    try {
        // Inside the try, so that a failure to register an engine is reported like a failure to
        // create the firm. Registration comes before CreerCabinet, which writes the databases.
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        const TCabinetFabrique cree = CreerCabinet(description);
        // The parameters go through LigneShell so that the printed line can be pasted into a shell
        // even when the folder contains blanks or quotes. The final flush empties the stream's
        // buffer before returning.
        Sortie() << "Cabinet créé : " << description.Repertoire << '\n'
                 << "Fichier de configuration : " << cree.FichierConfiguration << '\n'
                 << "Paramètres du programme : " << LigneShell(cree.ParametresProgramme) << '\n'
                 // The entries of a file must fall in the exercise N or N+1 of their dossier.
                 << "Exercice N des dossiers (" << Codes(description) << ") : du " << DateToStr(description.DebutExercice)
                 << " au " << DateToStr(description.FinExercice) << '\n' << Qt::flush;
    } catch (const Exception& e) {
        // The reason goes through EcrireErreur, apart from the result text sent to standard
        // output. Exceptions of other types are not caught here and leave Principal for
        // ExecuterOutil.
        ZUBLigneCommande::EcrireErreur(e.Message());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Principal runs inside the wrapper, so the Qt application and everything it creates are
    // destroyed before ExecuterOutil gets the exit code back.
    return ArretMemoire::ExecuterOutil([&] { return Principal(argc, argv); }, 1);
}
