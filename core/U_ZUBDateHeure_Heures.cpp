// Hour texts, durations and decimal hours.

#include "U_ZUBDateHeure.h"

#include "Exceptions.h"
#include "SysUtils.h"
#include "U_ZUBException.h"
#include "U_ZUBType.h"

#include <cmath>
#include <limits>

namespace {

constexpr qint64 MsParHeure = 3600000;

QChar Separateur()
{
    return FormatSettings().TimeSeparator;
}

bool Echec(QString& msgErr, const QString& message)
{
    msgErr = message;
    return false;
}

quint16 EnMot(int valeur)
{
    if (valeur < 0 || valeur > std::numeric_limits<quint16>::max())
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : %1").arg(valeur));
    return static_cast<quint16>(valeur);
}

// Decimal hours hold the seconds as hundredths of a minute; a negative
// amount or one beyond the hours of the record has no record.
bool HeuresDecEnHrsMinSec(Currency heuresDec, TZUBHrsMinSec& resultat)
{
    const qint64 brut = heuresDec.Raw();
    if (brut < 0 || brut / Currency::Echelle > std::numeric_limits<qint32>::max())
        return false;
    const qint64 fraction = brut % Currency::Echelle;
    const qint64 minutes = fraction * 60 / Currency::Echelle;
    resultat.Heures = static_cast<qint32>(brut / Currency::Echelle);
    resultat.Minutes = static_cast<quint16>(minutes);
    resultat.Secondes = static_cast<quint16>((fraction * 60 - minutes * Currency::Echelle) / 100);
    return true;
}

// n / 3 rounded half away from zero (a third never lies on a half).
qint64 DiviserParTrois(qint64 n)
{
    return n >= 0 ? (n + 1) / 3 : -((-n + 1) / 3);
}

} // namespace

bool ZUBDateHeure::ValiderChaineHeures(const QString& ChaineHeures, bool AvecSecondes, QString& MsgErr)
{
    MsgErr.clear();
    const QChar sep = Separateur();
    if (!ChaineHeures.contains(sep))
        return Echec(MsgErr, QStringLiteral("Le format n'est pas valide"));
    QString reste = ChaineHeures;
    int heures = 0;
    if (!TryStrToInt(ZUBChaine::ExtraireEltSyntaxical(reste, sep), heures))
        return Echec(MsgErr, QStringLiteral("Les heures ne sont pas de forme numérique"));
    if (heures < 0)
        return Echec(MsgErr, QStringLiteral("Les heures sont négatives"));
    int minutes = 0;
    if (!TryStrToInt(ZUBChaine::ExtraireEltSyntaxical(reste, sep), minutes))
        return Echec(MsgErr, QStringLiteral("Les minutes ne sont pas de forme numérique"));
    if (minutes < 0 || minutes > 59)
        return Echec(MsgErr, QStringLiteral("Les minutes ne sont pas dans la plage 0-59"));
    if (!AvecSecondes) {
        if (!reste.isEmpty())
            return Echec(MsgErr, QStringLiteral("Il ne doit pas y avoir de secondes"));
        return true;
    }
    int secondes = 0;
    if (!TryStrToInt(reste, secondes))
        return Echec(MsgErr, QStringLiteral("Les secondes ne sont pas de forme numérique"));
    if (secondes < 0 || secondes > 59)
        return Echec(MsgErr, QStringLiteral("Les secondes ne sont pas dans la plage 0-59"));
    return true;
}

bool ZUBDateHeure::ValiderChaineHeure(const QString& ChaineHeures, bool AvecSecondes, QString& MsgErr)
{
    if (!ValiderChaineHeures(ChaineHeures, AvecSecondes, MsgErr))
        return false;
    if (ChaineHeures.size() != 5 && ChaineHeures.size() != 8)
        return Echec(MsgErr, QStringLiteral("La taille est invalide"));
    if (ConvertirChaineHeuresEnHrsMinSec(ChaineHeures).Heures > 23)
        return Echec(MsgErr, QStringLiteral("Les heures dépassent 23 heures"));
    return true;
}

bool ZUBDateHeure::EstUneDureeEnHeures(const QString& Valeur)
{
    QString msgErr;
    if (Valeur.contains(Separateur()))
        return ValiderChaineHeures(Valeur, false, msgErr) || ValiderChaineHeures(Valeur, true, msgErr);
    Currency heures;
    return TryStrToCurr(Valeur, heures);
}

TZUBHrsMinSec ZUBDateHeure::ConvertirChaineHeuresEnHrsMinSec(const QString& ChaineHeures)
{
    const QChar sep = Separateur();
    QString reste = ChaineHeures;
    TZUBHrsMinSec resultat;
    resultat.Heures = StrToInt(ZUBChaine::ExtraireEltSyntaxical(reste, sep));
    resultat.Minutes = EnMot(StrToInt(ZUBChaine::ExtraireEltSyntaxical(reste, sep)));
    resultat.Secondes = reste.isEmpty() ? 0 : EnMot(StrToInt(reste));
    return resultat;
}

bool ZUBDateHeure::ConvertirChaineEnHrsMinSec(const QString& Chaine, TZUBHrsMinSec& HrsMinSec, QString& MsgErr)
{
    MsgErr.clear();
    if (Chaine.contains(Separateur())) {
        if (!ValiderChaineHeures(Chaine, false, MsgErr) && !ValiderChaineHeures(Chaine, true, MsgErr))
            return false;
        HrsMinSec = ConvertirChaineHeuresEnHrsMinSec(Chaine);
        return true;
    }
    Currency heuresDec;
    if (TryStrToCurr(Chaine, heuresDec) && HeuresDecEnHrsMinSec(heuresDec, HrsMinSec))
        return true;
    return Echec(MsgErr, QStringLiteral("Echec de conversion des heures décimales en heures, minutes et secondes"));
}

bool ZUBDateHeure::ConvertirChaineEnHeuresDec(const QString& Chaine, Currency& HeuresDecimales, QString& MsgErr)
{
    TZUBHrsMinSec hrsMinSec;
    if (!ConvertirChaineEnHrsMinSec(Chaine, hrsMinSec, MsgErr))
        return false;
    HeuresDecimales = ConvertirHrsMinSecEnHeuresDec(hrsMinSec);
    return true;
}

Currency ZUBDateHeure::ConvertirChaineEnHeuresDec(const QString& Chaine)
{
    Currency heures;
    QString msgErr;
    if (!ConvertirChaineEnHeuresDec(Chaine, heures, msgErr))
        throw EZUBException(QStringLiteral("ZUBDateHeure.ConvertirChaineEnHeuresDec(Chaine)"),
                            QStringLiteral("Echec de conversion de la chaine (%1)").arg(Chaine), 1);
    return heures;
}

TDateTime ZUBDateHeure::ConvertirChaineHeuresEnDateTime(const QString& ChaineHeures)
{
    return ConvertirHrsMinSecEnDateTime(ConvertirChaineHeuresEnHrsMinSec(ChaineHeures));
}

QString ZUBDateHeure::ConvertirHrsMinSecEnChaineHeures(const TZUBHrsMinSec& HrsMinSec, bool AvecSecondes)
{
    const QString sep(Separateur());
    if (AvecSecondes)
        return Format(QStringLiteral("%.2d%s%.2d%1:s%3:.2d"),
                      {HrsMinSec.Heures, sep, int(HrsMinSec.Minutes), int(HrsMinSec.Secondes)});
    return Format(QStringLiteral("%.2d%s%.2d"), {HrsMinSec.Heures, sep, int(HrsMinSec.Minutes)});
}

// Computed as a sum rather than through a time of day, so that the 60 to 99
// "seconds" that decimal hours can give are carried instead of rejected.
TDateTime ZUBDateHeure::ConvertirHrsMinSecEnDateTime(const TZUBHrsMinSec& HrsMinSec)
{
    const qint64 jours = HrsMinSec.Heures / 24;
    const qint64 ms = (qint64(HrsMinSec.Heures % 24) * 3600 + qint64(HrsMinSec.Minutes) * 60
                       + HrsMinSec.Secondes) * 1000;
    return TDateTime(double(jours) + double(ms) / MSecsPerDay);
}

Currency ZUBDateHeure::ConvertirHrsMinSecEnHeuresDec(const TZUBHrsMinSec& HrsMinSec)
{
    // Ten-thousandths of an hour, times 3: H x 30000 + M x 500 + S x 5.
    const qint64 triple = qint64(HrsMinSec.Heures) * 30000 + qint64(HrsMinSec.Minutes) * 500
                        + qint64(HrsMinSec.Secondes) * 5;
    return Currency::FromRaw(DiviserParTrois(triple));
}

TZUBHrsMinSec ZUBDateHeure::ConvertirHeuresDecEnHrsMinSec(Currency HeuresDec)
{
    TZUBHrsMinSec resultat;
    if (!HeuresDecEnHrsMinSec(HeuresDec, resultat))
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : %1 heures").arg(CurrToStr(HeuresDec)));
    return resultat;
}

TDateTime ZUBDateHeure::ConvertirHeuresDecEnDateTime(Currency HeuresDec)
{
    return ConvertirHrsMinSecEnDateTime(ConvertirHeuresDecEnHrsMinSec(HeuresDec));
}

// Counted on whole milliseconds, so that a time rounding up to the next hour
// carries into it; a negative duration gives negative hours.
TZUBHrsMinSec ZUBDateHeure::ConvertirDateTimeEnHrsMinSec(TDateTime DateTime)
{
    const double totalMs = std::round(std::fabs(DateTime.Valeur) * MSecsPerDay);
    if (!(totalMs / MsParHeure < std::numeric_limits<qint32>::max()))
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : durée trop grande"));
    const qint64 secondes = static_cast<qint64>(totalMs) / 1000;
    TZUBHrsMinSec resultat;
    resultat.Heures = static_cast<qint32>(secondes / 3600);
    if (DateTime.Valeur < 0)
        resultat.Heures = -resultat.Heures;
    resultat.Minutes = static_cast<quint16>(secondes / 60 % 60);
    resultat.Secondes = static_cast<quint16>(secondes % 60);
    return resultat;
}

QString ZUBDateHeure::ConvertirDateTimeEnChaineHeures(TDateTime DateTime, bool AvecSecondes)
{
    return ConvertirHrsMinSecEnChaineHeures(ConvertirDateTimeEnHrsMinSec(DateTime), AvecSecondes);
}

Currency ZUBDateHeure::ConvertirDateTimeEnHeuresDec(TDateTime DateTime)
{
    return ConvertirHrsMinSecEnHeuresDec(ConvertirDateTimeEnHrsMinSec(DateTime));
}

Currency ZUBDateHeure::ConvertirPlageHoraireEnNbHeuresDec(TDateTime HeureDeb, TDateTime HeureFin)
{
    if (!(HeureDeb.Valeur < HeureFin.Valeur))
        return Currency();
    const TZUBHrsMinSec duree = ConvertirDateTimeEnHrsMinSec(TDateTime(HeureFin.Valeur - HeureDeb.Valeur));
    return Currency::FromRaw(qint64(duree.Heures) * Currency::Echelle + DiviserParTrois(qint64(duree.Minutes) * 500));
}

QString ZUBDateHeure::NettoyerChaineHeure(const QString& ChaineHeure, bool AvecSecondes)
{
    const QString sep(Separateur());
    const QString zero = QStringLiteral("00");
    QString t = ChaineHeure;
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return AvecSecondes ? zero + sep + zero + sep + zero : zero + sep + zero;
    const bool avecSep = t.contains(sep);
    if ((!avecSep && (t.size() == 3 || t.size() == 5)) || (avecSep && (t.size() == 4 || t.size() == 7)))
        t.prepend(QLatin1Char('0'));
    if (AvecSecondes) {
        if (!avecSep && t.size() == 4)
            t += zero;
        else if (avecSep && t.size() == 5)
            t += sep + zero;
    }
    if (!ChaineHeure.contains(sep)) {
        if (t.size() == 4)
            t = t.left(2) + sep + t.mid(2, 2);
        else if (t.size() == 6)
            t = t.left(2) + sep + t.mid(2, 2) + sep + t.mid(4, 2);
    }
    return t;
}
