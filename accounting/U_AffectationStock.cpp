#include "U_AffectationStock.h"

#include "U_ZUBValSQL.h"

namespace {

constexpr int TailleGroupe = 150;

} // namespace

bool CompteAchatAffectable(const QString& CptCode)
{
    return CptCode.startsWith(QStringLiteral("60")) && !CptCode.startsWith(QStringLiteral("603"));
}

QStringList InstructionsAffectationStock(const QString& CompteStock, const QStringList& Ajouter,
                                         const QStringList& Retirer)
{
    QStringList r;
    for (int debut = 0; debut < Retirer.size(); debut += TailleGroupe) {
        QStringList groupe;
        for (const QString& compte : Retirer.mid(debut, TailleGroupe)) groupe << ZUBValSQLJet::Texte(compte);
        r << QStringLiteral("DELETE FROM COMPTE_STOCK WHERE (CPT_CODE = %1) AND (STK_CPT_AFF IN (%2))")
                 .arg(ZUBValSQLJet::Texte(CompteStock), groupe.join(u','));
    }
    // Added after the removals: the table's key is the stock account alone, so a link can only
    // be replaced once the old one is gone.
    for (const QString& compte : Ajouter)
        r << QStringLiteral("INSERT INTO COMPTE_STOCK (CPT_CODE, STK_CPT_AFF) VALUES (%1,%2)")
                 .arg(ZUBValSQLJet::Texte(CompteStock), ZUBValSQLJet::Texte(compte));
    return r;
}
