/*
 * Builds the defaults once, numbering each entry by its index, and starts the modifiable working
 * copy from them.
 */
#include "U_TableORI.h"

const TTableORI& TableORIDefaut()
{
    static const TTableORI defaut = [] {
        TTableORI table;
        for (int i = 0; i < NbEnregORI; ++i)
            table[i].Code = i;
        return table;
    }();
    return defaut;
}

TTableORI& TableORI()
{
    static TTableORI table = TableORIDefaut();
    return table;
}
