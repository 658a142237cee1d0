// The next document number of an entry (its "pièce").

#include "U_GenEcrListes.h"

#include "ZubMessageDlg.h"

// Adds one to the run of digits that ends Piece, keeping its width: "FA0099" gives "FA0100", while
// "FA99" grows to "FA100". An empty number, or one that starts with a blank or ends without a
// digit, comes back unchanged.
QString IncrementerNumeroPiece(const QString& Piece)
{
    if (Piece.isEmpty() || Piece[0] == u' ')
        return Piece;
    int debut = Piece.size();
    // At most eight digits are taken; earlier ones stay in the untouched left part, so a carry
    // never reaches them.
    while (debut > 0 && Piece.size() - debut < 8 && Piece[debut - 1] >= u'0' && Piece[debut - 1] <= u'9')
        --debut;
    const int longueur = Piece.size() - debut;
    if (longueur == 0)
        return Piece;
    const qint64 suivant = Piece.mid(debut).toLongLong() + 1;
    return Piece.left(debut) + QStringLiteral("%1").arg(suivant, longueur, 10, QChar(u'0'));
}

// Year 2024, month 3 and journal "VE" give "2403-VE  -": the blank padding keeps the prefix at a
// fixed width.
QString PrefixePiece(const TEcriture& Entete, const QString& Journal)
{
    return QStringLiteral("%1%2-%3-")
        .arg(Entete.ECR_ANNEE % 100, 2, 10, QChar(u'0'))
        .arg(Entete.ECR_MOIS, 2, 10, QChar(u'0'))
        .arg(Journal.left(4).leftJustified(4, u' '));
}

void RenommerPrefixePiece(const TEcriture& Entete, const QString& JnlOrg, bool DerniereLigne, QString& Piece,
                          bool& MsgPieceZUBAfficher)
{
    if (JnlOrg.isEmpty())
        return;
    const QString ancien = PrefixePiece(Entete, JnlOrg);
    const QString nouveau = PrefixePiece(Entete, Entete.JNL_CODE);
    // With the journal unchanged nothing is rewritten, so nothing is announced.
    if (ancien == nouveau || !Piece.contains(ancien))
        return;
    // The caller's flag carries over between calls, so one message serves several lines.
    if (!MsgPieceZUBAfficher) {
        ZubMessageDlg::Afficher(QStringLiteral("Des numéros de pièces formatés avec l'ancien code de journal vont être "
                                               "modifiés"),
                                mtInformation, {mbOK});
        MsgPieceZUBAfficher = true;
    }
    Piece.replace(ancien, nouveau);
    if (DerniereLigne)
        MsgPieceZUBAfficher = false;
}
