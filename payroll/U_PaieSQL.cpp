/*
 * Runs a request on a database alias and returns plain values, so callers need not handle the
 * query object. The readers take either the first row, one column of all rows, or entire rows as
 * maps. Such rows are then read through NulLigne, on which the text and Boolean readers rest, so
 * an absent column and a null one give the same answer.
 */
#include "U_PaieSQL.h"

#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include "U_ZUBDataSet.h"
#include "TField.h"

#include <QStringList>

int LireEntierPaie(const QString& Base, const QString& Requete, const QString& Champ, int Defaut)
{
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    requete->First();
    if (requete->Eof() || requete->FieldByName(Champ).IsNull()) return Defaut;
    return requete->FieldByName(Champ).AsInteger();
}

QString LireTextePaie(const QString& Base, const QString& Requete, const QString& Champ)
{
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    requete->First();
    if (requete->Eof()) return QString();
    return requete->FieldByName(Champ).AsString();
}

// Case and surrounding spaces do not count, so " vrai " is true; an empty text is false.
bool BooleenPaie(const QString& Texte)
{
    const QString t = Texte.trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("VRAI") || t == QLatin1String("1") || t == QLatin1String("-1");
}

QStringList LireColonnePaie(const QString& Base, const QString& Requete, const QString& Champ)
{
    QStringList valeurs;
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next()) valeurs << requete->FieldByName(Champ).AsString();
    return valeurs;
}

std::vector<TLignePaie> LireLignesPaie(const QString& Base, const QString& Requete)
{
    std::vector<TLignePaie> lignes;
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        TLignePaie ligne;
        for (int i = 0; i < requete->FieldCount(); ++i) {
            const TField& champ = requete->Fields(i);
            // Keys are put in upper case, and the row readers look names up as given: a column
            // asked for in lower case would pass for null.
            ligne.insert(champ.FieldName().toUpper(), champ.Value());
        }
        lignes.push_back(std::move(ligne));
    }
    return lignes;
}

bool NulLigne(const TLignePaie& Ligne, const QString& Champ)
{
    const auto it = Ligne.constFind(Champ);
    return it == Ligne.constEnd() || it->IsNull() || it->IsEmpty();
}

QString TexteLigne(const TLignePaie& Ligne, const QString& Champ)
{
    return NulLigne(Ligne, Champ) ? QString() : Ligne.value(Champ).AsString();
}

bool BooleenLigne(const TLignePaie& Ligne, const QString& Champ)
{
    return !NulLigne(Ligne, Champ) && Ligne.value(Champ).AsBoolean();
}

QString SansNulFinal(QString Texte)
{
    while (Texte.endsWith(QChar(0))) Texte.chop(1);
    // Trimming comes after the NULs are gone, as they would otherwise shield the spaces before
    // them.
    return Texte.trimmed();
}

QString EgalTextePaie(const QString& Champ, const QString& Valeur)
{
    // The outer parentheses keep the OR together when the caller joins this condition to others
    // with AND.
    if (Valeur.isEmpty()) return QStringLiteral("((%1 = \"\") OR (%1 IS NULL))").arg(Champ);
    return QStringLiteral("(%1 = %2)").arg(Champ, ZUBValSQLJet::Texte(Valeur));
}
