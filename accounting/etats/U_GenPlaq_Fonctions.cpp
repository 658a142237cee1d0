// The function terms of the statements' formulas: the dossier's taxation, regime, chart of
// accounts, tax group, exercise length, and the validity of a formula for a vintage.
#include "U_GenPlaq.h"

#include "EGestion.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBDateHeure.h"
#include "Variant.h"

namespace {

Currency Vrai(bool Condition)
{
    // Conditions are numbers, 1 or 0, so a formula can multiply an amount by a function term to
    // keep or cancel it.
    return Condition ? Currency(1) : Currency();
}

int Borne(const QString& Texte, const QString& Terme)
{
    // Surrounding blanks are accepted, but empty or non-numeric text is refused with the whole
    // term in the message.
    bool ok = false;
    const int valeur = Texte.trimmed().toInt(&ok);
    if (!ok)
        throw EGestion(QStringLiteral("Erreur de syntaxe \"%1\" !").arg(Terme));
    return valeur;
}

// "@VALIDE[a,b]": the vintage lies between a and b, both included.
bool Valide(const QString& Terme, int Millesime)
{
    QString bornes = Terme;
    bornes.remove(QStringLiteral("@VALIDE["));
    bornes.remove(u']');
    const qsizetype virgule = bornes.indexOf(u',');
    const int debut = Borne(bornes.left(virgule < 0 ? bornes.size() : virgule), Terme);
    // Both bounds are required: without a comma an empty text goes to Borne, which throws. For
    // "@VALIDE[2019,2024]", vintage 2024 is valid and 2025 is not.
    const int fin = Borne(virgule < 0 ? QString() : bornes.mid(virgule + 1), Terme);
    return debut <= Millesime && Millesime <= fin;
}

} // namespace

Currency CalculerFonction(const QString& FctCode, int Millesime)
{
    // The dossier is read again on each call, so a changed setting takes effect at the next term
    // evaluated.
    const QString plan = CodePlanReference();
    const QString regime = RegimeFiscalDossier();
    const QChar imposition = ImpositionDossier();
    if (FctCode == u"@IS") return Vrai(imposition == u'S');
    if (FctCode == u"@IR") return Vrai(imposition == u'R');
    if (FctCode == u"@RN") return Vrai(regime == u"RN");
    if (FctCode == u"@RS") return Vrai(regime == u"RS");
    if (FctCode == u"@SS") return Vrai(regime == u"SS");
    // An "SCI" plan answers 1 to both "@BIC" and "@SCI".
    if (FctCode == u"@BIC") return Vrai(plan == u"BIC" || plan == u"SCI");
    for (const char* autre : {"BNC", "ASS", "AES", "AGR", "BNA", "NOT", "SCI", "SCM"})
        if (FctCode == u'@' + QLatin1String(autre))
            return Vrai(plan == QLatin1String(autre));
    if (FctCode == u"@FILLE") return Vrai(EstFilleGroupeIntegre());
    if (FctCode == u"@MERE") return Vrai(EstMereGroupeIntegre());
    if (FctCode == u"@IF") return Vrai(EstFilleGroupeIntegre() || EstMereGroupeIntegre());
    // Only the prefix is compared, since the bounds that follow differ from one formula to the
    // next.
    if (FctCode.left(7) == u"@VALIDE") return Vrai(Valide(FctCode, Millesime));
    if (FctCode == u"@MILLESIMECERFAS") return Currency(Millesime);
    // Function terms carry no period digit, so this length and the one in days are those of the
    // current exercise whichever period is being computed.
    if (FctCode == u"@NB_MOIS_EX_N") return Currency(ZUBDateHeure::NbMoisPeriode(DateDebutExercice(), DateFinExercice()));
    if (FctCode == u"@NB_JOURS_EX_N") return Currency(ZUBDateHeure::NbJours(DateDebutExercice(), DateFinExercice()));
    if (FctCode == u"@SORTIE") {
        // A null or empty field counts as "no" and is tested before the conversion to a boolean.
        const Variant sortie = ModuleCommun().ChampDossier(QStringLiteral("DOS_GRP_SORTIE"));
        return Vrai(!sortie.IsNull() && !sortie.IsEmpty() && sortie.AsBoolean());
    }
    throw EGestion(QStringLiteral("Fonction \"%1\" non reconnue !").arg(FctCode));
}
