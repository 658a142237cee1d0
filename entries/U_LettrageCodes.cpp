// The lettering code sequence.

#include "U_Lettrage.h"

#include "EGestion.h"

QString LettrageSuivant(const QString& Code)
{
    if (Code.size() > 4)
        throw EGestion(QStringLiteral("Le numéro de lettrage doit avoir entre 0 et 4 caractères !"));
    QString code = Code.toUpper();
    if (code.isEmpty() || code == QStringLiteral("ZZZZ"))
        return QStringLiteral("A");
    // Walks back over the trailing "Z"s, which carry like nines: "ABZ" stops at fin = 2, so B
    // becomes C and the Z restarts at A, giving "ACA"; "ZZ" reaches 0 and gives "AAA".
    int fin = code.size();
    while (fin > 0 && code[fin - 1] == u'Z')
        --fin;
    // Only "Z"s: one letter more, all "A".
    if (fin == 0)
        return QString(code.size() + 1, u'A');
    code[fin - 1] = QChar(code[fin - 1].unicode() + 1);
    for (int i = fin; i < code.size(); ++i)
        code[i] = u'A';
    return code;
}
