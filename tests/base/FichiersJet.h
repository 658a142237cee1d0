#pragma once
// Jet files of the suite's structure, for the tests and benchmarks that need a dossier of files:
// a file with every table of a structure file, empty, and a database opened on one. The structure
// files are those of the checkout's base/ folder.

#include "CheminsConstruits.h"
#include "LecteurStruct.h"

#include "JetConnexion.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"

#include <QString>

inline const QString Structures = CheminConstruit("MELIX_BASE_DIR");

// A Jet file with every table of the structure file (DB_<Nom>.STRUCT), empty.
inline bool CreerFichierJet(const QString& Chemin, const QString& Nom)
{
    JetConnexion connexion;
    if (!connexion.Ouvrir(Chemin, true))
        return false;
    connexion.Fermer();
    const QString alias = QStringLiteral("MODELE_") + Nom;
    TZUBDataBase base(alias);
    base.SetDatabaseName(alias);
    base.SetRepertoireStructure(Structures);
    base.SetNomFichierStruct(QStringLiteral("DB_%1.STRUCT").arg(Nom));
    base.CreerMoteur(TTypeMoteurZUB::Jet, Chemin);
    base.Open();
    for (const QString& nom : LireFichierStruct(Structures + QStringLiteral("/DB_%1.STRUCT").arg(Nom)).tables) {
        TZUBTable table;
        table.SetDataBase(&base);
        table.SetTableName(nom);
        base.CreerChampsPersistantsTable(table);
        base.AjouterIndex(table, QString(), true);
        table.CreateTable();
    }
    return true;
}

// Opens Base, of its own alias, on a Jet file described by DB_<Nom>.STRUCT.
inline void OuvrirJet(TZUBDataBase& Base, const QString& Chemin, const QString& Nom)
{
    Base.SetRepertoireStructure(Structures);
    Base.SetNomFichierStruct(QStringLiteral("DB_%1.STRUCT").arg(Nom));
    Base.CreerMoteur(TTypeMoteurZUB::Jet, Chemin);
    Base.Open();
}
