#pragma once
// The process-wide parameter line: every command-line argument of the program,
// built once at start and rewritten by the environment selection. Switch names
// are upper-cased (ASCII letters only), values are kept as typed, whole: the
// arguments are kept one by one, so a blank, a "ÿ" or any other character
// typed inside one is read back as it was, whatever its length.
//
// A switch is matched as a whole switch at the start of an argument: the name
// followed by the end of the argument, "=" or ":" (or a name that already ends
// with its separator). So "/FICHIER" is not found in "/FICHIER_LOG=x", nor
// "/AUTO" inside the value "/FICHIER=/data/auto/x.txt".

#include <QChar>
#include <QString>
#include <QStringList>

class ZUBParametre {
public:
    ZUBParametre() = delete;

    // Builds the line from the arguments (program name excluded) and writes
    // it, passwords masked, to the trace as "Paramètres".
    static void Initialiser(const QStringList& Arguments);
    static void Initialiser(int argc, const char* const* argv);
    // Empties the line (end of the program).
    static void Finaliser();

    // The line as a text: each argument preceded by one blank, an argument that
    // holds a blank written between double quotes (" /A=1 \"/B=x y\"").
    static QString ObtenirChaineComplete();
    // The same text as it may be written to a log: the values of the password
    // switches replaced by asterisks.
    static QString ObtenirChaineMasquee();

    static bool Existe(const QString& Param);
    // The value of the first argument that is the switch Param: what follows its
    // first Separateur, up to the first SepParams unless that is the blank (the
    // blank only separates arguments); empty when the switch is absent or has
    // no value.
    static QString Lire(const QString& Param, QChar Separateur = u'=', QChar SepParams = u' ');
    // The values of every argument that is the switch Param, in their order: a switch given
    // twice (a line refused for it) still names each file it gave.
    static QStringList LireTous(const QString& Param, QChar Separateur = u'=');

    // Param followed directly by Valeur, as one argument; with IgnorerEspaces,
    // the blanks of that text separate several arguments.
    static void Ajouter(const QString& Param, bool IgnorerEspaces = false);
    static void Ajouter(const QString& Param, const QString& Valeur, bool IgnorerEspaces = false);
    static void Ajouter(const QString& Param, const char* Valeur, bool IgnorerEspaces = false);
    static void Ajouter(const QStringList& Param, bool IgnorerEspaces = false);
    static void Ajouter(const QStringList& Param, const QStringList& Valeur, bool IgnorerEspaces = false);

    static void AjouterOuRemplacer(const QString& Param, const QString& Valeur, QChar Separateur = u'=');
    static void Remplacer(const QString& Param, const QString& Valeur, QChar Separateur = u'=');
    static void Supprimer(const QString& Param, QChar Separateur = u'=');
    static void ToutSupprimer();

    static void ToutSupprimerEtAjouter(const QString& Param, bool IgnorerEspaces = false);
    static void ToutSupprimerEtAjouter(const QString& Param, const QString& Valeur, bool IgnorerEspaces = false);
    static void ToutSupprimerEtAjouter(const QString& Param, const char* Valeur, bool IgnorerEspaces = false);
    static void ToutSupprimerEtAjouter(const QStringList& Param, bool IgnorerEspaces = false);
    static void ToutSupprimerEtAjouter(const QStringList& Param, const QStringList& Valeur,
                                       bool IgnorerEspaces = false);
};
