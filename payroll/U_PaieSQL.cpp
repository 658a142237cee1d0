#include "U_PaieSQL.h"

#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"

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
