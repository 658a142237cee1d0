/*
 * Opens the translation query on the LANGUES table at the first request and hands back that same
 * data set at each later one.
 */
#include "U_UtilsGestion_Langues.h"

#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"

TChargementTableLANGUES::TChargementTableLANGUES() = default;
// Defined here, where TZUBQuery is a complete type, because destroying the unique_ptr member needs
// its full definition.
TChargementTableLANGUES::~TChargementTableLANGUES() = default;

TMemDataSet& TChargementTableLANGUES::DataSet()
{
    if (QueryLANGUES)
        return *QueryLANGUES;
    QueryLANGUES = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMMUN"),
                                        QStringLiteral("SELECT LAN_CONTEXTE, LAN_LIB_FR, LAN_LIB_L1, LAN_LIB_L2 FROM LANGUES"),
                                        false);
    // The labels keep their trailing blanks; the context does not.
    for (const char* champ : {"LAN_LIB_FR", "LAN_LIB_L1", "LAN_LIB_L2"})
        QueryLANGUES->ListeChampsIgnorerTrimRight.Add(QString::fromLatin1(champ));
    QueryLANGUES->Open();
    return *QueryLANGUES;
}
