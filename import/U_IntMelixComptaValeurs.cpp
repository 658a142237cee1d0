#include "U_IntMelixComptaValeurs.h"

#include "Exceptions.h"
#include "U_ZUBDateHeure.h"

#include <limits>

namespace {

bool EstChiffre(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The hundredths of an amount field: blanks around the digits only (the field's padding), then a
// "+" or "-", or a last letter "p" to "y" standing for a negative last digit 0 to 9. Anything else
// (a hexadecimal form, a no-break space, a blank inside, other letters) is not an amount. False
// also for digits past the range of money.
bool LireCentiemes(QStringView Texte, qint64& Centiemes)
{
    while (!Texte.isEmpty() && Texte.front() == u' ')
        Texte = Texte.mid(1);
    while (!Texte.isEmpty() && Texte.back() == u' ')
        Texte.chop(1);
    Centiemes = 0;
    if (Texte.isEmpty())
        return true;
    bool negatif = false;
    int dernier = -1;
    if (const QChar fin = Texte.back(); fin >= u'p' && fin <= u'y') {
        negatif = true;
        dernier = fin.unicode() - u'p';
        Texte.chop(1);
    } else if (Texte.front() == u'-' || Texte.front() == u'+') {
        negatif = Texte.front() == u'-';
        Texte = Texte.mid(1);
        if (Texte.isEmpty())
            return false;
    }
    // The checked product of the money scale must still hold the amount.
    constexpr qint64 plafond = std::numeric_limits<qint64>::max() / (Currency::Echelle / 100);
    qint64 valeur = 0;
    const auto ajouter = [&](int chiffre) {
        if (valeur > (plafond - chiffre) / 10)
            return false;
        valeur = valeur * 10 + chiffre;
        return true;
    };
    for (QChar c : Texte)
        if (!EstChiffre(c) || !ajouter(c.unicode() - u'0'))
            return false;
    if (dernier >= 0 && !ajouter(dernier))
        return false;
    Centiemes = negatif ? -valeur : valeur;
    return true;
}

} // namespace

bool MontantCentiemesLu(QStringView Valeur, Currency& Montant)
{
    qint64 centiemes = 0;
    if (!LireCentiemes(Valeur, centiemes))
        return false;
    Montant = Currency::FromRaw(centiemes * (Currency::Echelle / 100));
    return true;
}

Currency MontantCentiemes(const QString& Valeur)
{
    qint64 centiemes = 0;
    if (!LireCentiemes(Valeur, centiemes))
        throw EConvertError(QStringLiteral("Le montant \"%1\" n'est pas un nombre de centimes valide !").arg(Valeur));
    return Currency::FromRaw(centiemes * (Currency::Echelle / 100));
}

TDateTime DateAAAAMMJJ(const QString& Valeur)
{
    const QString texte = Valeur.trimmed();
    if (texte.isEmpty() || texte == u"00000000")
        return TDateTime();
    return ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(texte);
}

TDateTime FinDeMois(int Annee, int Mois)
{
    return EncodeDate(Annee, Mois, ZUBDateHeure::NbJoursMois(Mois, Annee));
}
