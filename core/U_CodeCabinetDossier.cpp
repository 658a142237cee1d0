#include "U_CodeCabinetDossier.h"

#include "TexteOutils.h"

QString CodeCabinetDossier(const QString& CabCode, const QString& DosCode)
{
    return CabCode.size() == 1 ? CabCode + DosCode : CabCode + QLatin1Char(' ') + DosCode;
}

bool SeparerCodeCabinetDossier(const QString& Code, QString& CabCode, QString& DosCode)
{
    CabCode.clear();
    DosCode.clear();
    if (Trim(Code).isEmpty())
        return false;
    const qsizetype blanc = Code.indexOf(QLatin1Char(' '));
    if (blanc >= 0) {
        CabCode = Code.left(blanc);
        DosCode = Code.mid(blanc + 1);
    } else {
        CabCode = Code.left(1);
        DosCode = Code.mid(1);
    }
    return true;
}
