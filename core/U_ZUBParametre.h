#pragma once
// The process-wide parameter line: every command-line argument of the program,
// each preceded by one blank, built once at start and rewritten by the
// environment selection. Switch names are upper-cased (ASCII letters only),
// values are kept as typed; a blank typed inside an argument is stored as
// U+00FF so that the blank alone separates arguments.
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

    // The stand-in for a blank typed inside an argument.
    static constexpr QChar EspaceStocke = QChar(0x00FF);

    // Builds the line from the arguments (program name excluded) and writes
    // it, passwords masked, to the trace as "Paramètres".
    static void Initialiser(const QStringList& Arguments);
    static void Initialiser(int argc, const char* const* argv);
    // Empties the line (end of the program).
    static void Finaliser();

    static QString ObtenirChaineComplete();
    // The line as it may be written to a log: the values of the password
    // switches replaced by asterisks.
    static QString ObtenirChaineMasquee();

    static bool Existe(const QString& Param);
    static QString Lire(const QString& Param, QChar Separateur = u'=', QChar SepParams = u' ');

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
