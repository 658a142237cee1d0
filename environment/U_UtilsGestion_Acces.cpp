// The open firm's, dossier's and collaborator's identity and the dossier's simple parameters.
#include "U_UtilsGestion_Acces.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBTable.h"

#include <QDir>
#include <QFile>


namespace {

// Answers questions about the open dossier by reading live records at each call. Identity values
// come from the commons module as variants turned into text, and one-letter codes and flags are
// derived from that text; accounting parameters come through ChampParametre from the current row
// of PARAMETRE. The exercise functions compare dates with the bounds of N and of N-1 to N-9, where
// a zero start marks an absent exercise. The label functions position COMPTE or COLLECTIF with
// FindKey before reading, so they move the current row of tables that other code shares.
QString TexteDossier(const QString& Champ)
{
    return VarToStr(ModuleCommun().ChampDossier(Champ));
}

// Gives a null QChar for an empty text, since at(0) must not be called on an empty string. The
// one-letter getters therefore answer a null character when the field is blank.
QChar PremierCaractere(const QString& Texte)
{
    return Texte.isEmpty() ? QChar() : Texte.at(0);
}

// A null or empty value counts as false and is tested first, so AsBoolean only converts a real
// value.
bool BooleenDossier(const QString& Champ)
{
    const Variant valeur = ModuleCommun().ChampDossier(Champ);
    return !valeur.IsNull() && !valeur.IsEmpty() && valeur.AsBoolean();
}

TField& ChampParametre(const QString& Champ)
{
    return TableOuverte(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE")).FieldByName(Champ);
}

// The exact comparison with 0.0 is sound because zero is a marker for "no date", not the result of
// a calculation.
bool EstVide(TDateTime D)
{
    return D.Valeur == 0.0;
}

} // namespace

QString CodeDossier() { return TexteDossier(QStringLiteral("DOS_CODE")); }
bool DossierOuvert() { return !CodeDossier().isEmpty(); }
QString CodeCollaborateur() { return ModuleCommun().CodeCollaborateur(); }
QString CodeCabinet() { return VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_CODE"))); }
QString RaisonSocialeCabinet() { return VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_RS"))); }
QString CodePlanReference() { return TexteDossier(QStringLiteral("PR_CODE")); }
QChar MonnaieExercice() { return PremierCaractere(TexteDossier(QStringLiteral("DOS_MON_EX0"))); }
QChar ImpositionDossier() { return PremierCaractere(TexteDossier(QStringLiteral("DOS_IMP"))); }
QString RegimeFiscalDossier() { return TexteDossier(QStringLiteral("DOS_REG_FISC")); }
QString RegimeDossier() { return TexteDossier(QStringLiteral("DOS_REG")); }

// The "F" type alone is not enough: the non-integration flag excludes the dossier. A flag left
// null reads as false, so such a dossier counts as integrated.
bool EstFilleGroupeIntegre()
{
    return TexteDossier(QStringLiteral("DOS_GRP_TYPE")) == QLatin1String("F")
           && !BooleenDossier(QStringLiteral("DOS_GRP_NON_INTEGRE_FISC"));
}

bool EstMereGroupeIntegre()
{
    return TexteDossier(QStringLiteral("DOS_GRP_TYPE")) == QLatin1String("M")
           && !BooleenDossier(QStringLiteral("DOS_GRP_NON_INTEGRE_FISC"));
}

// The non-integration flag plays no part here, so this can be true for a dossier that
// EstMereGroupeIntegre refuses.
bool EstMereAssujettiUnique()
{
    const QString typeAU = TexteDossier(QStringLiteral("DOS_TYPE_AU"));
    return (typeAU == QLatin1String("A") || typeAU == QLatin1String("M"))
           && TexteDossier(QStringLiteral("DOS_GRP_TYPE")) == QLatin1String("M");
}

QString CodeCabinetDossierEnCours()
{
    return CodeCabinetDossier(CodeCabinet(), CodeDossier());
}

QString RepertoireDossier()
{
    QString resultat = CheminWindows::Joindre(ParametrageCommun().RepCompta, CodeCabinetDossierEnCours());
    static const QString appData = QStringLiteral("%appdata%");
    // The variable must be followed by a separator of either kind. Only its own text is replaced,
    // so the separator stays: if it stands for D:\R, "%AppData%\Compta" becomes "D:\R\Compta".
    if (resultat.contains(appData + QLatin1Char('\\'), Qt::CaseInsensitive)
        || resultat.contains(appData + QLatin1Char('/'), Qt::CaseInsensitive)) {
        const qsizetype position = resultat.indexOf(appData, 0, Qt::CaseInsensitive);
        resultat.replace(position, appData.size(), DevelopperVariablesEnvironnement(appData));
    }
    return resultat;
}

TDateTime DateRevision()
{
    return ChampParametre(QStringLiteral("PAR_REV_DATE")).AsDateTime();
}

TDateTime DateBlocageEcritures()
{
    // The table pointer is read directly instead of through ChampParametre, so that a null or
    // closed table gives the zero date and no exception.
    TZUBTable* table = ModuleCompta().TablePARAMETRE();
    if (!table || !table->Active())
        return TDateTime(0);
    return table->FieldByName(QStringLiteral("PAR_DATE_BLOC_ENT")).AsDateTime();
}

bool DossierPasExprimeEnEuro() { return ChampParametre(QStringLiteral("PAR_PASEXPRIM_EURO")).AsBoolean(); }
bool DossierMultiDevise() { return ChampParametre(QStringLiteral("PAR_MULTI_DEVISE")).AsBoolean(); }
bool MultiDeviseDiviser() { return ChampParametre(QStringLiteral("PAR_MULTI_DEVISE_DIV")).AsBoolean(); }

QChar MonnaieExerciceNMoins(int i)
{
    // The absent exercise is tested before its field is read, so a blank PAR_MON_EX2 raises an
    // error only when exercise N-2 really exists.
    if (i == 0 || EstVide(DateDebutExerciceNMoins(i)))
        return MonnaieExercice();
    const QString lettre = ChampParametre(QStringLiteral("PAR_MON_EX%1").arg(i)).AsString();
    if (lettre.isEmpty())
        throw EGestion(QStringLiteral("La monnaie de l'exercice N-%1 n'est pas renseignée !").arg(i));
    return lettre.at(0);
}

QChar MonnaieExerciceDate(TDateTime LaDate)
{
    // Both bounds are included and the most recent matching exercise wins. A date inside N, after
    // it, in a gap or older than N-9 gets the currency of N.
    for (int i = 1; i <= 9; ++i)
        if (DateDebutExerciceNMoins(i) <= LaDate && LaDate <= DateFinExerciceNMoins(i))
            return MonnaieExerciceNMoins(i);
    return MonnaieExercice();
}

bool ExisteEcrituresSimulation()
{
    // Compared as text: in a LIKE pattern "_" is a wildcard, and "SIMUX..." is no simulation.
    return ZUBBdd::ExisteClause(QStringLiteral("DB_D_COMPTA"), QStringLiteral("ECRITURE"),
                                QStringLiteral("WHERE (Mid(ECR_REF, 1, 5) = \"SIMU_\")"));
}

quint8 TypePeriode(const TPeriode& Periode)
{
    const TDateTime debutN = DateDebutExercice();
    const TDateTime finN = DateFinExercice();
    if (Periode.Deb == debutN)
        return Periode.Fin == finN ? 0 : 1;
    // With N running from 01/01/2024 to 31/12/2024, a start on 01/01/2025 gives 6 whatever the end
    // of the period. This must come before the final fallback, which would answer 2.
    if (Periode.Deb == ZUBDateHeure::DatePlusNJour(finN, 1))
        return 6;
    int resultat = -1;
    // The loop does not stop at the first match: if several exercises share the same start, the
    // oldest one decides between 4 and 3.
    for (int i = 1; i <= 9; ++i)
        if (Periode.Deb == DateDebutExerciceNMoins(i))
            resultat = Periode.Fin == DateFinExerciceNMoins(i) ? 4 : 3;
    if (resultat >= 0)
        return static_cast<quint8>(resultat);
    // Reached when the start matches no exercise start. With N equal to 2024, a period starting
    // 15/03/2023 gives 5 and one starting 15/03/2024 gives 2.
    return Periode.Deb < debutN ? 5 : 2;
}

int IndiceExerciceDate(TDateTime LaDate)
{
    // A zero date is refused first, because it could otherwise fall within the zero bounds of an
    // absent exercise.
    if (EstVide(LaDate))
        return -1;
    // The end of N is not checked, so a date after N also answers 0.
    if (LaDate >= DateDebutExercice())
        return 0;
    for (int i = 1; i <= 9; ++i)
        if (DateDebutExerciceNMoins(i) <= LaDate && LaDate <= DateFinExerciceNMoins(i))
            return i;
    return -1;
}

TDateTime DateDebutExerciceDecale(int n)
{
    const TDateTime debut = DateDebutExercice();
    if (n == 0)
        return debut;
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(debut, annee, mois, jour);
    // A twelve-month exercise starting on the first of a month only changes year: 01/04/2024 with
    // n = -1 gives 01/04/2023. Requiring day 1 also keeps EncodeDate from being given 29 February
    // in a common year.
    if (ZUBDateHeure::NbMoisPeriode(debut, DateFinExercice()) == 12 && jour == 1)
        return EncodeDate(annee + n, mois, jour);
    // Other exercises are shifted from the day after the end of N, as if their neighbours lasted
    // twelve months. For N from 01/07/2023 to 31/12/2024, n = 1 gives 01/01/2025 and n = -1 gives
    // 01/01/2023.
    return ZUBDateHeure::DatePlusNAnnee(ZUBDateHeure::DatePlusNJour(DateFinExercice(), 1), n - 1);
}

TDateTime DateFinExerciceDecale(int n)
{
    return n == 0 ? DateFinExercice() : ZUBDateHeure::DatePlusNAnnee(DateFinExercice(), n);
}

void ChargerPeriodesExercices(TPeriodes& Periodes)
{
    for (int i = 0; i < static_cast<int>(Periodes.size()); ++i) {
        Periodes[i].Deb = DateDebutExerciceNMoins(i);
        // The end of an absent earlier exercise is set to zero without being asked for. Item 0 is
        // exempt, so the end of N is always read.
        Periodes[i].Fin = EstVide(Periodes[i].Deb) && i > 0 ? TDateTime(0) : DateFinExerciceNMoins(i);
    }
}

QString LibelleMonnaie(QChar Ch)
{
    if (Ch == QLatin1Char('E'))
        return QStringLiteral("euros");
    if (Ch == QLatin1Char('F'))
        return QStringLiteral("francs");
    return QStringLiteral("?");
}

QString RacineCollectifTiers(const QString& TypeTiers)
{
    if (TypeTiers.isEmpty())
        throw EGestion(QStringLiteral("Le type de tiers n'est pas renseigné !"));
    // Only the first letter counts, in upper case: a lower-case "c" gives "40" like any other
    // kind.
    return TypeTiers.at(0) == QLatin1Char('C') ? QStringLiteral("41") : QStringLiteral("40");
}

void FourchettesParDefaut(TFourchettes& F)
{
    // The bounds are texts: in character order "z" follows the digits and capitals, so the upper
    // bound takes in the codes that begin with the same letter.
    F[0] = {QStringLiteral("C"), QStringLiteral("Czzzzzzzzzzzz")};
    F[1] = {QStringLiteral("F"), QStringLiteral("Fzzzzzzzzzzzz")};
    F[2] = {QStringLiteral("1"), QStringLiteral("999999999999")};
}

namespace {

QString ChampLibelle(int Langue)
{
    return Langue == 0 ? QStringLiteral("CPT_LIB") : QStringLiteral("CPT_LIB%1").arg(Langue);
}

// The label of the row keyed Compte in Table, with the fallback on CPT_LIB when asked; false when
// the table has no such row.
bool LibelleDe(TZUBTable* Table, const QString& Nom, const QString& Compte, int Langue, bool Repli, QString& Libelle)
{
    TZUBTable& table = TableOuverte(Table, Nom);
    // FindKey leaves the table on the row found, which the field reads below depend on. When it
    // fails, Libelle keeps the value the caller gave it.
    if (!table.FindKey({Variant(Compte)}))
        return false;
    Libelle = table.FieldByName(ChampLibelle(Langue)).AsString();
    if (Repli && Langue > 0 && Libelle.isEmpty())
        Libelle = table.FieldByName(QStringLiteral("CPT_LIB")).AsString();
    return true;
}

} // namespace

QString LibelleCompte(const QString& Compte, int Langue)
{
    QString libelle;
    // COLLECTIF is searched only when COMPTE has no such row. A COMPTE row with a blank label ends
    // the search and gives an empty text.
    if (LibelleDe(ModuleCompta().TableCOMPTE(), QStringLiteral("COMPTE"), Compte, Langue, true, libelle)
        || LibelleDe(ModuleCompta().TableCOLLECTIF(), QStringLiteral("COLLECTIF"), Compte, Langue, true, libelle))
        return libelle;
    return QString();
}

QString LibelleCompteCumul(const QString& Code, int Langue)
{
    QString libelle41;
    // The label of "41" shows how this dossier writes its labels: if SansAccents leaves it
    // unchanged, the fixed labels below are put in capitals too. A missing or blank label means no
    // capitals.
    LibelleDe(ModuleCompta().TableCOLLECTIF(), QStringLiteral("COLLECTIF"), QStringLiteral("41"), 0, false, libelle41);
    const bool capitales = !libelle41.isEmpty() && libelle41 == SansAccents(libelle41);
    static const QList<std::pair<QString, QString>> fixes = {
        {QStringLiteral("040D"), QStringLiteral("Collectif fournisseurs débiteurs")},
        {QStringLiteral("040C"), QStringLiteral("Collectif fournisseurs créditeurs")},
        {QStringLiteral("041D"), QStringLiteral("Collectif clients débiteurs")},
        {QStringLiteral("041C"), QStringLiteral("Collectif clients créditeurs")},
    };
    for (const auto& [code, libelle] : fixes)
        if (Code == code)
            return capitales ? SansAccents(libelle) : libelle;
    // Drops the first character and the one at index 3: "041C12" is looked up as "4112". No
    // fallback on CPT_LIB is asked for, so a label missing in Langue comes back empty.
    const QString cle = Code.mid(1, 2) + Code.mid(4);
    QString libelle;
    if (!LibelleDe(ModuleCompta().TableCOLLECTIF(), QStringLiteral("COLLECTIF"), cle, Langue, false, libelle))
        throw EGestion(QStringLiteral("Compte de cumul 0 \"%1\" inconnu !").arg(Code));
    return libelle;
}

QString SansAccents(const QString& S)
{
    // The two strings match position by position and must keep the same length. Letters absent
    // from the first, such as "ç" or an accented capital, go through unchanged.
    static const QString accents = QStringLiteral("àâäèéêëîïôöùûüÿ");
    static const QString lettres = QStringLiteral("aaaeeeeiioouuuy");
    QString resultat = S;
    for (QChar& c : resultat) {
        // The accent is removed before the a-z test, so that "é" becomes "e" and then "E" in the
        // same pass.
        const qsizetype position = accents.indexOf(c);
        if (position >= 0)
            c = lettres.at(position);
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return resultat;
}

int MillesimeEtat(const QString& NomEtat)
{
    const QString etats = ParametrageCommun().RepEtat;
    const auto existe = [&](int Annee) {
        const QString local = CheminWindows::VersLocal(CheminWindows::Joindre(etats, QString::number(Annee)));
        return !local.isEmpty() && QDir(local).exists();
    };
    const int courante = CurrentYear();
    // The folder of next year is preferred, then that of the current year; last year is the answer
    // when neither exists, without checking its folder.
    int annee = existe(courante + 1) ? courante + 1 : (existe(courante) ? courante : courante - 1);
    const QString modele = CheminWindows::Joindre(CheminWindows::Joindre(etats, QString::number(annee)),
                                                  NomEtat + QStringLiteral(".mte"));
    const QString local = CheminWindows::VersLocal(modele);
    // Goes back a single year when the template is missing, without checking that the earlier
    // folder holds it. In 2024, a 2025 folder lacking the template gives 2024.
    if (local.isEmpty() || !QFile::exists(local))
        --annee;
    return annee;
}
