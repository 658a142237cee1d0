#pragma once
// What only Access databases need: the engine that works on whole files, the compaction of an
// Access file with its safety copies, the same for an open Jet database followed by the
// reduction of its version table, that compaction inside a wait window, and a database object on
// the Jet engine.
//
// Beside the base "X.MDB" the compaction keeps "X.AOK", a copy that ends as the compacted base,
// and, after a failure, "X.AER", the copy that could not be compacted. "X.ldb" is the lock file of
// the base: it is held (flock) for the whole compaction, and a lock file that another holder
// keeps refuses the compaction, as does a base locked by another holder or opened by a database
// of this process. The base is replaced only by a checked compacted copy, in one rename: a
// failure at any step leaves it as it was.
//
// Main thread only.

#include <QString>

#include <memory>

class TMoteurDAO;
class TZUBDataBase;

class ZUBBddJet {
public:
    ZUBBddJet() = delete;

    // The file engine, its version chosen from the Jet connection-string pattern.
    static std::unique_ptr<TMoteurDAO> CreerMoteur();
    // A database object on the Jet engine, not connected unless Connecter; its structure file is
    // NomFicStruct or "DB_" + the file name of SrcConnexion without extension + ".STRUCT".
    static std::unique_ptr<TZUBDataBase> CreerConnexion(const QString& SrcConnexion, const QString& MdpConnexion,
                                                        const QString& RepBase, const QString& NomFicStruct,
                                                        bool Connecter);
    // Compacts an Access file, repairing it when the compaction fails; raises EDatabaseError.
    static void CompacterBase(const QString& NomFichierBase, const QString& MotDePasse);
    // The same for the file of an open Jet database, whose version table then keeps only its
    // highest version. The database is connected again at the end when it was, also on failure.
    static void CompacterBase(TZUBDataBase& Base, const QString& MotDePasse);
    // The previous one inside a wait window; a failure goes to the error report and gives false.
    static bool CompacterBaseAvecAttente(TZUBDataBase& Base, const QString& MotDePasse);
};
