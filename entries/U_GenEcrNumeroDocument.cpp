// The next document number of an entry (its "pièce").

#include "U_GenEcrListes.h"

QString IncrementerNumeroPiece(const QString& Piece)
{
    if (Piece.isEmpty() || Piece[0] == u' ')
        return Piece;
    int debut = Piece.size();
    while (debut > 0 && Piece.size() - debut < 8 && Piece[debut - 1] >= u'0' && Piece[debut - 1] <= u'9')
        --debut;
    const int longueur = Piece.size() - debut;
    if (longueur == 0)
        return Piece;
    const qint64 suivant = Piece.mid(debut).toLongLong() + 1;
    return Piece.left(debut) + QStringLiteral("%1").arg(suivant, longueur, 10, QChar(u'0'));
}
