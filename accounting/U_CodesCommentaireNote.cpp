/*
 * Recognises a balance code in a note and turns its two bounds into a query on BALANCE joined to
 * COMPTE. The bounds are checked against a character list before they reach the SQL text.
 */
#include "U_CodesCommentaireNote.h"

#include "U_ZUBValSQL.h"

#include <QRegularExpression>

namespace {

// Account codes are letters, digits and the separators some plans use; anything else is refused
// rather than handed to SQL.
bool BorneValide(const QString& Borne)
{
    static const QRegularExpression valide(QStringLiteral("^[A-Za-z0-9 ._*-]+$"));
    return valide.match(Borne).hasMatch();
}

} // namespace

bool EstCodeBalance(const QString& Code)
{
    // Only the part before the first ";" counts, whatever its case: "balance" without bounds is
    // accepted here and gets an empty query below.
    return Code.section(u';', 0, 0).trimmed().compare(QLatin1String("BALANCE"), Qt::CaseInsensitive) == 0;
}

QString RequeteBalanceCommentaire(const QString& Code)
{
    const QString bornes = Code.section(u';', 1);
    const qsizetype separateur = bornes.indexOf(u':');
    const QString bas = separateur < 0 ? bornes : bornes.left(separateur);
    QString haut = separateur < 0 ? QString() : bornes.mid(separateur + 1);
    // A high bound may be written with dots: "401:409.." gives "409".
    haut.remove(QStringLiteral(".."));
    if (bas.isEmpty() || haut.isEmpty() || !BorneValide(bas) || !BorneValide(haut))
        return QString();
    // "Z" sorts after the digits, so sub-accounts such as 409100 fall within the range.
    haut = haut.leftJustified(12, u'Z');
    return QStringLiteral("SELECT BALANCE.CPT_CODE, COMPTE.CPT_LIB, BALANCE.BAL_DEB_N, BALANCE.BAL_CRE_N, "
                          "BALANCE.BAL_DEB_NP1, BALANCE.BAL_CRE_NP1 FROM COMPTE INNER JOIN BALANCE ON COMPTE.CPT_CODE = BALANCE.CPT_CODE WHERE "
                          "((BALANCE.CPT_CODE >= %1) AND (BALANCE.CPT_CODE <= %2)) ORDER BY BALANCE.CPT_CODE")
        .arg(ZUBValSQLJet::Texte(bas), ZUBValSQLJet::Texte(haut));
}

QStringList EnTetesBalanceCommentaire()
{
    return {QStringLiteral("Compte"),   QStringLiteral("Intitulé"),  QStringLiteral("Débit"),
            QStringLiteral("Crédit"), QStringLiteral("Débit N+1"), QStringLiteral("Crédit N+1")};
}
