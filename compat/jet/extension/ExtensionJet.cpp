// The Jet collation and functions as a loadable SQLite extension, so that a dossier's files can be
// read with the sqlite3 shell: "sqlite3 D_COMPTA.MDB", then ".load <build>/compat/jet/extension/jet".
// The shell derives the entry point's name from the file's name.
#include "JetEnregistrement.h"

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_jet_init(sqlite3* Base, char** Erreur,
                                                                      const sqlite3_api_routines* Api)
{
    SQLITE_EXTENSION_INIT2(Api);
    if (JetEnregistrement::Enregistrer(Base))
        return SQLITE_OK;
    *Erreur = sqlite3_mprintf("Fonctions Jet non enregistrées : %s", sqlite3_errmsg(Base));
    return SQLITE_ERROR;
}
