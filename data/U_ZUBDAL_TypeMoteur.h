#pragma once
// Which engine a database path calls for, and how an engine of a kind is made. The engine classes
// register their factory when they join the build; until then a kind has no factory and asking
// for it is an error that names it.

#include <QString>

#include <functional>
#include <memory>

class TZUBDAL;

enum class TTypeMoteurZUB { Aucun, Jet, MySQL, SQLite, WebService };

// The class name of the engine of a kind ("TZUBMoteurJet" ...), for messages.
QString NomTypeMoteur(TTypeMoteurZUB Type);

// The engine for a database path:
// - empty, or a path whose folder exists: SQLite for the extension ".DB" (any case), else Jet;
// - otherwise a text shorter than 4 characters, or one without path separator, is a MySQL
//   "host[:port]"; a text beginning with "HTTP" (any case) is the web service;
// - a path whose folder cannot be found raises TZUBDALException naming it: a drive or share
//   without local mapping, or a missing folder, is never taken for a MySQL server.
// Windows paths go through the path layer (CheminWindows).
TTypeMoteurZUB ObtenirTypeMoteur(const QString& CheminBase);

// The kind of an existing engine, from its NomMoteur.
TTypeMoteurZUB TypeMoteurDe(const TZUBDAL& Moteur);

using TFabriqueMoteur = std::function<std::unique_ptr<TZUBDAL>()>;

class TZUBFabriqueMoteurs {
public:
    TZUBFabriqueMoteurs() = delete;
    // Registers (or, with an empty factory, removes) the maker of a kind.
    static void Enregistrer(TTypeMoteurZUB Type, TFabriqueMoteur Fabrique);
    static bool EstEnregistre(TTypeMoteurZUB Type);
    // A new engine of that kind; TZUBDALException when the kind has no factory.
    static std::unique_ptr<TZUBDAL> Creer(TTypeMoteurZUB Type);
};

// The kind CreerMoteur uses when given none; Jet at start.
TTypeMoteurZUB TypeMoteurParDefaut();
void DefinirTypeMoteurParDefaut(TTypeMoteurZUB Type);

// Whether the program runs beside its development environment, asked once per process.
bool EstIDEEnExecutionMemorise();
