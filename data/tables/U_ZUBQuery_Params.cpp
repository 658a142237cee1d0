// Query parameters: the collection, the parse of a statement and the literals put in their place.
#include "U_ZUBQuery_Params.h"

#include "Currency.h"
#include "SysUtils.h"
#include "U_ZUBDAL.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

#include <QHash>

#include <algorithm>

namespace {

// Finds the parameters of a statement and replaces them by SQL literals. Both public functions
// share one walk, ParcourirParametres, and differ in their callback: AnalyserParametres collects
// names and writes "?", RemplacerParametres writes values. Names compare without regard to case
// throughout, and types must be set before replacement.
bool CaractereNom(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Walks a statement, calling Parametre(position, name) for every parameter outside quoted texts;
// the position is that of the colon.
template <class Action>
void ParcourirParametres(const QString& Requete, Action&& Parametre)
{
    // Null outside quoted texts, otherwise the quote that will close the current one. A doubled
    // quote needs no special case: in 'L''eau :x' the text closes and reopens at once, so :x stays
    // ignored.
    QChar guillemet;
    for (qsizetype i = 0; i < Requete.size(); ++i) {
        const QChar c = Requete[i];
        if (!guillemet.isNull()) {
            if (c == guillemet)
                guillemet = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            guillemet = c;
            continue;
        }
        if (c != u':')
            continue;
        // Both colons are skipped, so neither starts a name.
        if (i + 1 < Requete.size() && Requete[i + 1] == u':') {
            ++i;
            continue;
        }
        qsizetype fin = i + 1;
        while (fin < Requete.size() && CaractereNom(Requete[fin]))
            ++fin;
        // The callback returns the position just after the name, and the loop adds one. For ":Id"
        // at 10 it returns 13, i becomes 12 and the walk resumes at 13. A colon without a name is
        // passed over.
        if (fin > i + 1)
            i = Parametre(i, Requete.mid(i + 1, fin - i - 1)) - 1;
    }
}

// A date parameter written as a quoted text ("15/03/2024") would be compared with the stored
// dates as a text, character by character, and a <= or >= would keep the wrong rows: it is
// written as the date expression the stored dates compare with. The empty date is 0, as stored.
QString LitteralDate(const TParam& Parametre)
{
    const TDateTime valeur = Parametre.Value.AsDateTime();
    if (valeur.Valeur == 0)
        return QStringLiteral("0");
    switch (Parametre.DataType) {
    case ftDate:
        return ZUBValSQLJet::LaDate(valeur);
    case ftTime:
        return ZUBValSQLJet::Heure(valeur);
    default:
        return ZUBValSQLJet::DateHeure(valeur);
    }
}

QString Litteral(const TParam& Parametre)
{
    // Tested before the type, so that a null integer gives "null" and not 0.
    if (Parametre.IsNull())
        return QStringLiteral("null");
    switch (Parametre.DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBytes:
        return QString::number(Parametre.Value.AsInt64());
    case ftBoolean:
        return ZUBValSQLJet::Booleen(Parametre.Value.AsBoolean());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        // ftFloat takes the same path as amounts, so a float parameter has the precision of
        // Currency.
        return ZUBValSQL::Monnaie(StrToCurr(ZUBVariant::ConvertirEnChaine(Parametre.Value)));
    case ftDate:
    case ftTime:
    case ftDateTime:
        return LitteralDate(Parametre);
    default:
        break;
    }
    return ZUBValSQLJet::Texte(ZUBVariant::ConvertirEnChaine(Parametre.Value));
}

} // namespace

TParam* TParams::FindParam(const QString& Nom)
{
    for (TParam& p : FItems)
        if (SameText(p.Name, Nom))
            return &p;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& Nom)
{
    if (TParam* p = FindParam(Nom))
        return *p;
    throw TZUBDALException(Format(QStringLiteral("Paramètre '%s' non trouvé"), {Nom}));
}

TParam& TParams::Add(const QString& Nom)
{
    // Duplicates are not checked. The reference returned holds only until the next Add, which may
    // move the vector's elements.
    FItems.push_back(TParam{Nom, ftUnknown, Variant()});
    return FItems.back();
}

void TParams::AssignValues(const TParams& Source)
{
    // A parameter with no namesake in Source keeps its type and value.
    for (TParam& p : FItems)
        for (const TParam& s : Source.FItems)
            if (SameText(p.Name, s.Name)) {
                p.DataType = s.DataType;
                p.Value = s.Value;
                break;
            }
}

QStringList AnalyserParametres(const QString& Requete, QString& TexteAvecMarques)
{
    QStringList noms;
    TexteAvecMarques.clear();
    // Start of the text not yet copied. "a=:X and b=:x" gives "a=? and b=?" but the single name X,
    // so marks can outnumber names.
    qsizetype copie = 0;
    ParcourirParametres(Requete, [&](qsizetype Position, const QString& Nom) {
        TexteAvecMarques += Requete.mid(copie, Position - copie) + u'?';
        copie = Position + 1 + Nom.size();
        if (!std::any_of(noms.begin(), noms.end(), [&](const QString& n) { return SameText(n, Nom); }))
            noms << Nom;
        return copie;
    });
    TexteAvecMarques += Requete.mid(copie);
    return noms;
}

QString RemplacerParametres(const QString& Requete, const TParams& Parametres)
{
    QHash<QString, QString> litteraux;
    for (const TParam& p : Parametres) {
        // Applies to each parameter in the list, even one that is null or that the statement does
        // not use.
        if (p.DataType == ftUnknown)
            throw TZUBDALException(Format(QStringLiteral("Le type de paramètre du champ \"%s\" n'est pas affecté !"), {p.Name}));
        const QString cle = UpperCase(p.Name);
        if (!litteraux.contains(cle))
            litteraux.insert(cle, Litteral(p));
    }
    QString resultat;
    qsizetype copie = 0;
    // The walk reads the original statement, not the result, so a value containing ":B" is never
    // taken for a parameter.
    ParcourirParametres(Requete, [&](qsizetype Position, const QString& Nom) {
        const qsizetype fin = Position + 1 + Nom.size();
        const auto it = litteraux.constFind(UpperCase(Nom));
        // An unknown name stays as written: copie does not move, so the next copy includes it.
        if (it == litteraux.constEnd())
            return fin;
        resultat += Requete.mid(copie, Position - copie) + it.value();
        copie = fin;
        return fin;
    });
    return resultat + Requete.mid(copie);
}
