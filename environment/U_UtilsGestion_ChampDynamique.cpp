// Dynamic field values: one group of rules per kind of value, tried in a fixed order.
#include "U_UtilsGestion_ChampDynamique.h"

#include "D_BDDCommun.h"
#include "Exceptions.h"
#include "TexteNombre.h"
#include "U_ChampDynamique.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QHash>

#include <functional>
#include <optional>

namespace {

// Day zero of TDateTime, written day/month/year. The rules compare it as text with what a date
// reads to, so that an unset date shows empty instead of this one.
const QString ZeroDate = QStringLiteral("30/12/1899");

// What a rule group works on: the field, the periods, the currency, and the dossier's identity
// read from the commons at most once.
struct TContexte {
    // The rules return nothing: they write straight into the caller's field, so the last write is
    // the value kept.
    TCChampDynamique& Champ;
    const TPeriodes& Periodes;
    QChar Monnaie;
    // Empty until Identite() first needs it. A dossier without a row still yields a filled map of
    // empty texts, so the query is not run again.
    std::optional<QHash<QString, QString>> Identite;

    QString Code() const { return Champ.Code(); }
    // Compares the whole code, case included, so a longer code with the same start does not match.
    bool Est(const char* C) const { return Champ.Code() == QLatin1String(C); }
    void Texte(const QString& V) { Champ.SetEnChaine(V); }
    void Nombre(double V) { Champ.SetEnDecimal(V); }
};

QString Coche(bool Condition) { return Condition ? QStringLiteral("X") : QString(); }

// ---- edition, currency and dossier name
void RegleEdition(TContexte& C)
{
    // A currency other than F gives F as the other one, while TENUE_EUROS tests E itself: a third
    // letter would tick neither box.
    const bool francs = C.Monnaie == u'F';
    const QChar autre = francs ? u'E' : u'F';
    const QString date = DateToStr(Date());
    const QString heure = TimeToStr(Now());
    // The lambdas capture locals by reference, so the table must not outlive this call. Only the
    // matching rule runs, which keeps the lookups behind the other codes from being made.
    const std::pair<const char*, std::function<void()>> regles[] = {
        {"NEANT", [&] { C.Texte(QString()); }},
        {"TENUE_FRANCS", [&] { C.Texte(Coche(francs)); }},
        {"TENUE_EUROS", [&] { C.Texte(Coche(C.Monnaie == u'E')); }},
        {"TAUX_CONV", [&] { C.Nombre(francs ? PariteFrancEuro : 1.0 / PariteFrancEuro); }},
        {"MONNAIE_CONV", [&] { C.Texte(LibelleMonnaie(autre)); }},
        {"MONNAIE", [&] { C.Texte(LibelleMonnaie(C.Monnaie)); }},
        {"CODE_DOSSIER", [&] { C.Texte(CodeCabinetDossierEnCours()); }},
        {"NOM_DOSSIER", [&] { C.Texte(LibelleDossier()); }},
        {"CODE_NOM_DOSSIER",
         [&] { C.Texte(QStringLiteral(" %1 - %2").arg(CodeCabinetDossierEnCours(), LibelleDossier())); }},
        {"NOM_DOSSIER_PP", [&] { C.Texte(NomCompletDossier().trimmed()); }},
        {"TITRE_DOSSIER", [&] { C.Texte(TitreDossier().trimmed()); }},
        {"EXPRIMER_MONNAIE", [&] { C.Texte(QStringLiteral("Etat exprimé en Euros")); }},
        {"DATE", [&] { C.Texte(date); }},
        {"HEURE", [&] { C.Texte(heure); }},
        {"DATE_HEURE", [&] { C.Texte(date + QStringLiteral(" - ") + heure); }},
        {"DATE_DEB_FIN_EDITION",
         [&] {
             // Period 0 is the edition's own period; the later ones are used only by the numbered
             // date and length codes.
             C.Texte(QStringLiteral("Du %1 au %2").arg(DateToStr(C.Periodes[0].Deb), DateToStr(C.Periodes[0].Fin)));
         }},
        {"EDITION_PROVISOIRE",
         [&] {
             // Strictly after: a period ending on the very day of the definitive edition is no
             // longer provisional.
             C.Texte(C.Periodes[0].Fin > DateEditionDefinitive() ? QStringLiteral("Edition provisoire") : QString());
         }},
        {"SITUATION",
         [&] {
             C.Texte(DateRevision() == DateFinExercice() ? QStringLiteral("Exercice") : QStringLiteral("Situation"));
         }},
        {"RESULTAT_EX",
         [&] {
             // The result is debits minus credits, so a negative one is a profit: -1250 reads
             // "Bénéficiaire", 1250 "Déficitaire". Rounding comes before the test, so a result of
             // a few cents counts as zero and shows empty.
             const qint64 resultat = ResultatExercice(false).Round();
             C.Texte(resultat == 0 ? QString()
                                   : (resultat < 0 ? QStringLiteral("Bénéficiaire") : QStringLiteral("Déficitaire")));
         }},
    };
    // The scan goes on after a match, which is harmless as long as a code appears once in the
    // table.
    for (const auto& [code, regle] : regles)
        if (C.Est(code)) regle();
}

// ---- dates: DATE_DEX_N, DATE_FEX_N1 ..., DATE_DEB_N2 ...
// The index i of a code Prefixe + "N" + suffix, "" being 0 and "1" to Max being i; -1 otherwise.
int IndiceN(const QString& Code, const QString& Prefixe, int Max)
{
    // The N must follow the prefix directly. This keeps neighbouring families apart: NB_MOIS_EX_N1
    // fails for the prefix NB_MOIS_, because an E comes next.
    if (!Code.startsWith(Prefixe + u'N')) return -1;
    const QString reste = Code.mid(Prefixe.size() + 1);
    if (reste.isEmpty()) return 0;
    // A single digit is accepted, so Max cannot exceed 9. With Max 5, DATE_DEX_N3 gives 3, while
    // N0, N6 and N12 all give -1.
    if (reste.size() != 1 || reste[0] < u'1' || reste[0].unicode() > u'0' + Max) return -1;
    return reste[0].unicode() - u'0';
}

// Codes already set by RegleEdition, such as DATE_HEURE, also pass the prefix test. No rule here
// matches them, so their value reaches the final clean-up unchanged.
void RegleDates(TContexte& C)
{
    const QString code = C.Code();
    if (!code.startsWith(QLatin1String("DATE_"))) return;
    // DEX and FEX ask for the dates of the exercises themselves, back to N-5, whatever periods the
    // caller gave.
    if (const int i = IndiceN(code, QStringLiteral("DATE_DEX_"), 5); i >= 0) C.Texte(DateToStr(DateDebutExerciceNMoins(i)));
    if (const int i = IndiceN(code, QStringLiteral("DATE_FEX_"), 5); i >= 0) C.Texte(DateToStr(DateFinExerciceNMoins(i)));
    // DEB and FIN read the caller's periods. The maximum of 4 is also what keeps the index within
    // P0 to P4.
    if (const int i = IndiceN(code, QStringLiteral("DATE_DEB_"), 4); i >= 0) C.Texte(DateToStr(C.Periodes[i].Deb));
    if (const int i = IndiceN(code, QStringLiteral("DATE_FIN_"), 4); i >= 0) C.Texte(DateToStr(C.Periodes[i].Fin));
    // Worked out on the current exercise for every DATE_ code, so an error in reading its dates
    // reaches the caller even for a code that does not use it.
    const bool douze = ZUBDateHeure::NbMoisPeriode(DateDebutExercice(), DateFinExercice()) == 12;
    // These four codes work in pairs, so that a template can place both and see one filled. For an
    // exercise from 01/01 to 31/12, DATE_DEB_N_12 shows the date and DATE_DEB_N_PAS_12 is empty;
    // for 18 months it is the reverse. IndiceN refuses them, since "_12" is not one digit.
    if (C.Est("DATE_DEB_N_12")) C.Texte(douze ? DateToStr(DateDebutExercice()) : QString());
    if (C.Est("DATE_FIN_N_12")) C.Texte(douze ? DateToStr(DateFinExercice()) : QString());
    if (C.Est("DATE_DEB_N_PAS_12")) C.Texte(douze ? QString() : DateToStr(DateDebutExercice()));
    if (C.Est("DATE_FIN_N_PAS_12")) C.Texte(douze ? QString() : DateToStr(DateFinExercice()));
    // Reads the field back instead of testing each date, so one check covers all the rules above.
    // A blank date mask such as "  /  /    " becomes "//" once its spaces are removed, and is
    // emptied like the zero date. This must stay the last step.
    const QString valeur = C.Champ.EnChaine();
    if (valeur == ZeroDate || QString(valeur).remove(u' ') == QLatin1String("//")) C.Texte(QString());
}

// ---- lengths: NB_MOIS_EX_N1, NB_JOUR_N ...
int Longueur(bool EnMois, TDateTime Deb, TDateTime Fin)
{
    // A period that was never set has a zero start: its length is the number 0, not an empty text.
    if (Deb == 0) return 0;
    return EnMois ? ZUBDateHeure::NbMoisPeriode(Deb, Fin) : ZUBDateHeure::NbJours(Deb, Fin);
}

// Handles two families with one body: the EX_ codes measure exercises, the plain ones the caller's
// periods.
void RegleLongueurs(TContexte& C)
{
    const QString code = C.Code();
    const bool mois = code.startsWith(QLatin1String("NB_MOIS_"));
    if (!mois && !code.startsWith(QLatin1String("NB_JOUR_"))) return;
    // Both prefixes are 8 characters long, so this cut gives back the one that matched.
    const QString prefixe = code.left(8);
    try {
        // IndiceN bounds the index at 4 in both families, although the exercise dates are offered
        // back to 5 in RegleDates.
        if (const int i = IndiceN(code, prefixe + QStringLiteral("EX_"), 4); i >= 0)
            C.Nombre(Longueur(mois, DateDebutExerciceNMoins(i), DateFinExerciceNMoins(i)));
        if (const int i = IndiceN(code, prefixe, 4); i >= 0)
            C.Nombre(i == 0 ? Longueur(mois, C.Periodes[0].Deb, C.Periodes[0].Fin)
                            : Longueur(mois, C.Periodes[i].Deb, C.Periodes[i].Fin));
    } catch (const Exception& e) {
        // A count that cannot be computed (no exercise parameters) reads empty on the report.
        ZUBLog::Signaler(QStringLiteral("Champ dynamique %1 vide : %2").arg(code, e.Message()));
        // Also replaces the "#REF" set at the start, which would make a known code look like an
        // unknown one.
        C.Texte(QString());
    }
}

// ---- the dossier's identity, from the commons
const char* const ColonnesIdentite[] = {
    "DOS_LIBRE_1", "DOS_LIBRE_2", "DOS_LIBRE_3", "DOS_ASSOCIE", "DOS_NUM_VOIE", "DOS_NAT_VOIE", "DOS_CPLT",
    "DOS_HAMEAU", "DOS_POSTAL", "DOS_BUREAU", "DOS_SIREN", "DOS_NIC", "DOS_NAF", "DOS_FRP", "DOS_INSEE",
    "DOS_DAT_INT", "DOS_REG_FISC", "DOS_REG", "DOS_IMP", "DOS_NB_SAL", "PR_CODE", "DOS_CDI", "DOS_INSP",
    "DOS_PROFESSION", "DOS_TEL", "DOS_FAX", "DOS_ADR_EMAIL", "DOS_CEE", "STA_ABRG", "STA_LIB"};

// Reads all the columns in one query, so the identity rules can combine them without going back to
// the database.
QHash<QString, QString> LireIdentite()
{
    QStringList colonnes;
    for (const char* c : ColonnesIdentite)
        colonnes << QString::fromLatin1(c);
    // The LEFT JOIN keeps a dossier whose status code has no STATUT row; its STA_ columns then
    // read empty. The three texts are passed to a single arg call, so a percent sign inside a code
    // is not taken for a place marker.
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT %1 FROM DOSSIER LEFT JOIN STATUT ON DOSSIER.STA_CODE = STATUT.STA_CODE WHERE "
                       "((CAB_CODE = %2) AND (DOS_CODE = %3))")
            .arg(colonnes.join(QStringLiteral(", ")), ZUBValSQLJet::Texte(CodeCabinet()),
                 ZUBValSQLJet::Texte(CodeDossier())),
        true);
    QHash<QString, QString> identite;
    // Tested once, before the loop: without a row, each column is still inserted, as an empty
    // text.
    const bool vide = requete->IsEmpty();
    for (const QString& c : colonnes)
        identite.insert(c, vide ? QString() : requete->FieldByName(c).AsString());
    return identite;
}

// The n-th character of Texte for a code Prefixe + n; empty beyond the text or for a rest that is
// not a number.
QString CaractereN(const QString& Code, const QString& Prefixe, const QString& Texte)
{
    int n = 0;
    // Positions start at 1: in SIRET10, n is 10 and the character at index 9 is returned. The
    // bound is checked on the text's real length, so a short number gives empty positions at its
    // end.
    if (!TryStrToInt(Code.mid(Prefixe.size()), n) || n < 1 || n > Texte.size()) return QString();
    return Texte.mid(n - 1, 1);
}

// The gate of RegleIdentite: a code missing here never reaches its table, so a new exact code must
// be added in both places. SIRET and APE are let in by prefix instead. CAB_EXPERT has no rule in
// that table; it is answered by RegleCabinet, which then finds the identity already loaded.
const QStringList CodesIdentite = {
    "CHAMP_LIBRE_1", "CHAMP_LIBRE_2", "CHAMP_LIBRE_3", "ADRESSE_1", "ADRESSE_2", "ADRESSE_3", "ADRESSE_4",
    "CODE_POSTAL", "BUREAU_DISTRI", "NUM_VOIE", "NATURE_NOM_VOIE", "SIREN", "NIC", "STATUT", "STATUT_RS",
    "LIB_STATUT", "FRP", "FRP_REC", "FRP_NUM_DOS", "FRP_CLE", "INSEE", "DATE_INTERV", "ASSO_SIGN", "REG_FIS",
    "REG_RN", "REG_RS", "REG_SS", "REG_CA3", "REG_CA12", "IMPOSITION", "NB_SAL", "TYPE_DOS", "CDI", "INSP",
    "REGIME", "PROFESSION", "NUM_TEL", "NUM_FAX", "ADR_EMAIL", "DOS_CEE", "CEE1", "CEE2", "TVA_INTRACOM",
    "CAB_EXPERT"};

// The reference points into the context and lives as long as it. If the reading throws, the
// optional stays empty and a later call tries again.
const QHash<QString, QString>& Identite(TContexte& C)
{
    if (!C.Identite) C.Identite = LireIdentite();
    return *C.Identite;
}

// Leaves before touching the database unless the code concerns the identity, since this function
// runs for every field.
void RegleIdentite(TContexte& C)
{
    const QString code = C.Code();
    if (!CodesIdentite.contains(code) && !code.startsWith(QLatin1String("SIRET")) &&
        !code.startsWith(QLatin1String("APE")))
        return;
    const QHash<QString, QString>& d = Identite(C);
    const auto v = [&](const char* Colonne) { return d.value(QString::fromLatin1(Colonne)); };
    // SIREN then NIC, with no separator. With the usual 9 and 5 digits, SIRET1 to SIRET9 fall in
    // the SIREN and SIRET10 to SIRET14 in the NIC.
    const QString siret = v("DOS_SIREN") + v("DOS_NIC");
    const QString regFisc = v("DOS_REG_FISC");
    const QString reg = v("DOS_REG");
    // Shared by REG_CA3 and REG_CA12 so that both are never ticked together. AST ticks CA12; an
    // empty regime or NI ticks neither; another value ticks CA3.
    const bool ca12 = reg == QLatin1String("AST") || reg == QLatin1String("ADT") || reg == QLatin1String("ST");
    // The rules return their text and the loop below writes it. DOS_FRP is cut at fixed places:
    // characters 1 to 7, 8 to 13, then 14 and 15; a shorter value gives shorter or empty parts.
    // REG_RS is also ticked for SS, so an SS dossier ticks both boxes.
    const std::pair<const char*, std::function<QString()>> regles[] = {
        {"CHAMP_LIBRE_1", [&] { return v("DOS_LIBRE_1"); }},
        {"CHAMP_LIBRE_2", [&] { return v("DOS_LIBRE_2"); }},
        {"CHAMP_LIBRE_3", [&] { return v("DOS_LIBRE_3"); }},
        {"ADRESSE_1", [&] { return (v("DOS_NUM_VOIE") + u' ' + v("DOS_NAT_VOIE")).trimmed(); }},
        {"ADRESSE_2", [&] { return v("DOS_HAMEAU"); }},
        {"ADRESSE_3", [&] { return v("DOS_CPLT"); }},
        {"ADRESSE_4", [&] { return v("DOS_POSTAL") + u' ' + v("DOS_BUREAU"); }},
        {"CODE_POSTAL", [&] { return v("DOS_POSTAL"); }},
        {"BUREAU_DISTRI", [&] { return v("DOS_BUREAU"); }},
        {"NUM_VOIE", [&] { return v("DOS_NUM_VOIE"); }},
        {"NATURE_NOM_VOIE", [&] { return v("DOS_NAT_VOIE"); }},
        {"SIREN", [&] { return v("DOS_SIREN"); }},
        {"NIC", [&] { return v("DOS_NIC"); }},
        {"SIRET", [&] { return siret; }},
        {"APE", [&] { return v("DOS_NAF"); }},
        {"STATUT", [&] { return v("STA_ABRG"); }},
        {"STATUT_RS", [&] { return v("STA_ABRG") + u' ' + LibelleDossier(); }},
        {"LIB_STATUT", [&] { return v("STA_LIB"); }},
        {"FRP", [&] { return v("DOS_FRP"); }},
        {"FRP_REC", [&] { return v("DOS_FRP").mid(0, 7); }},
        {"FRP_NUM_DOS", [&] { return v("DOS_FRP").mid(7, 6); }},
        {"FRP_CLE", [&] { return v("DOS_FRP").mid(13, 2); }},
        {"INSEE", [&] { return v("DOS_INSEE"); }},
        {"DATE_INTERV", [&] { return v("DOS_DAT_INT"); }},
        {"ASSO_SIGN", [&] { return v("DOS_ASSOCIE"); }},
        {"REG_FIS", [&] { return regFisc; }},
        {"REG_RN", [&] { return Coche(regFisc == QLatin1String("RN")); }},
        {"REG_RS", [&] { return Coche(regFisc == QLatin1String("RS") || regFisc == QLatin1String("SS")); }},
        {"REG_SS", [&] { return Coche(regFisc == QLatin1String("SS")); }},
        {"REG_CA3",
         [&] { return !reg.isEmpty() && !ca12 && reg != QLatin1String("NI") ? QStringLiteral("1") : QString(); }},
        {"REG_CA12", [&] { return ca12 ? QStringLiteral("1") : QString(); }},
        {"IMPOSITION", [&] { return v("DOS_IMP"); }},
        {"NB_SAL", [&] { return v("DOS_NB_SAL"); }},
        {"TYPE_DOS", [&] { return v("PR_CODE"); }},
        {"CDI", [&] { return v("DOS_CDI"); }},
        {"INSP", [&] { return v("DOS_INSP"); }},
        {"REGIME", [&] { return reg; }},
        {"PROFESSION", [&] { return v("DOS_PROFESSION"); }},
        {"NUM_TEL", [&] { return v("DOS_TEL"); }},
        {"NUM_FAX", [&] { return v("DOS_FAX"); }},
        {"ADR_EMAIL", [&] { return v("DOS_ADR_EMAIL"); }},
        {"DOS_CEE", [&] { return v("DOS_CEE"); }},
        {"CEE1", [&] { return v("DOS_CEE").mid(0, 1); }},
        {"CEE2", [&] { return v("DOS_CEE").mid(1, 1); }},
        {"TVA_INTRACOM", [&] { return QStringLiteral("FR") + v("DOS_CEE") + v("DOS_SIREN"); }},
    };
    for (const auto& [c, regle] : regles)
        if (C.Est(c)) C.Texte(regle());
    // The bare code SIRET has 5 characters and was answered by the table. A longer one asks for a
    // single character, and a suffix that is not a number reads empty, not "#REF".
    if (code.size() > 5 && code.startsWith(QLatin1String("SIRET")))
        C.Texte(CaractereN(code, QStringLiteral("SIRET"), siret));
    // Same scheme over DOS_NAF: APE5 is its fifth character.
    if (code.size() > 3 && code.startsWith(QLatin1String("APE")))
        C.Texte(CaractereN(code, QStringLiteral("APE"), v("DOS_NAF")));
}

// ---- the firm, from the commons module's record
QString DateOuVide(const QString& Texte) { return Texte == ZeroDate ? QString() : Texte; }

// The prefix test comes first so that the firm's record and parameters are not touched for other
// codes.
void RegleCabinet(TContexte& C)
{
    if (!C.Code().startsWith(QLatin1String("CAB_"))) return;
    const TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    const TEnregCabinet& cab = commun.EnregCabinet();
    // Reads the current row of the parameter table, and only when a rule calls it.
    const auto parametre = [](const char* Champ) {
        return TableOuverte(ModuleCompta().TableCABINET_PARAMETRE(), QStringLiteral("CABINET_PARAMETRE"))
            .FieldByName(QString::fromLatin1(Champ))
            .AsString();
    };
    const std::pair<const char*, std::function<QString()>> regles[] = {
        {"CAB_NOM",
         [&] {
             // The conjunction is evaluated before the choice: the name is blank when client
             // access is on and the second flag is off. CAB_L1 gives the same name without this
             // condition.
             return commun.ModeAccesClient() && !commun.AccesCollabBizvaneWeb() ? QString() : RaisonSocialeCabinet();
         }},
        {"CAB_L1", [&] { return RaisonSocialeCabinet(); }},
        {"CAB_L2", [&] { return cab.CAB_NUM_VOIE + u' ' + cab.CAB_NAT_VOIE; }},
        {"CAB_L3", [&] { return cab.CAB_CPLT; }},
        {"CAB_L4", [&] { return cab.CAB_HAMEAU; }},
        {"CAB_L5", [&] { return cab.CAB_POSTAL + u' ' + cab.CAB_BUREAU; }},
        {"CAB_L6", [&] { return cab.CAB_TEL; }},
        {"CAB_L7", [&] { return cab.CAB_FAX; }},
        {"CAB_SIREN", [&] { return cab.CAB_SIREN; }},
        {"CAB_NIC", [&] { return cab.CAB_NIC; }},
        {"CAB_SIRET", [&] { return cab.CAB_SIREN + cab.CAB_NIC; }},
        {"CAB_EXPERT",
         [&] {
             // The dossier's own associate comes before the firm's expert. CAB_NOM_EXPERT always
             // gives the firm's.
             const QString associe = Identite(C).value(QStringLiteral("DOS_ASSOCIE"));
             return associe.isEmpty() ? cab.CAB_EXPERT : associe;
         }},
        {"CAB_NOM_EXPERT", [&] { return cab.CAB_EXPERT; }},
        {"CAB_VILLE", [&] { return cab.CAB_BUREAU; }},
        {"CAB_CP", [&] { return cab.CAB_POSTAL; }},
        {"CAB_NUM_AGR_OGA", [&] { return parametre("CAB_NUM_AGR_OGA"); }},
        {"CAB_DATE_AGR_OGA", [&] { return DateOuVide(parametre("CAB_DATE_AGR_OGA")); }},
    };
    for (const auto& [c, regle] : regles)
        if (C.Est(c)) C.Texte(regle());
}

// ---- other codes
QString TexteParametre(const char* Champ)
{
    return TableOuverte(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE"))
        .FieldByName(QString::fromLatin1(Champ))
        .AsString();
}

// The first value of a one-column query; nullopt without a row.
std::optional<QString> PremiereValeur(const QString& Alias, const QString& Requete)
{
    auto requete = ZUBBdd::CreerRequete(Alias, Requete, true);
    // No row is kept apart from a row holding an empty value, so each caller can choose what to
    // show.
    if (requete->IsEmpty()) return std::nullopt;
    return requete->Fields(0).AsString();
}

// The tests are independent and each names one whole code, so a query runs only for the code that
// needs it.
void RegleAutres(TContexte& C)
{
    if (C.Est("SOCIETE_MERE")) C.Texte(Coche(EstMereGroupeIntegre()));
    if (C.Est("SOCIETE_FILLE")) C.Texte(Coche(EstFilleGroupeIntegre()));
    if (C.Est("NOM_COLLABO"))
        C.Texte(PremiereValeur(QStringLiteral("DB_C_COMMUN"),
                               QStringLiteral("SELECT COL_LIB FROM COLLABORATEUR WHERE COL_CODE = %1")
                                   .arg(ZUBValSQLJet::Texte(CodeCollaborateur())))
                    .value_or(QString()));
    if (C.Est("ADR_EMAIL_CAB")) C.Texte(EmailCabinet());
    if (C.Est("OGA_NUM_ADHERENT")) C.Texte(TexteParametre("PAR_NUMADH"));
    if (C.Est("OGA_DATE")) {
        // The year is kept as a number: an unset one reads 0 and shows empty, like a zero date.
        const QString annee = DateOuVide(TexteParametre("PAR_ID_OGA_ANNEE"));
        C.Texte(annee == QLatin1String("0") ? QString() : annee);
    }
    // The value is written only when the dossier names an OGA and that OGA has a row; otherwise
    // the field keeps what it held.
    if (C.Est("OGA_NUM_AGREMENT")) {
        const QString oga = TexteParametre("PAR_ID_OGA");
        if (!oga.isEmpty())
            if (const auto agrement = PremiereValeur(
                    QStringLiteral("DB_C_COMPTA"),
                    QStringLiteral("SELECT DEST_AGR_OGA FROM DESTINATAIRE WHERE (DEST_CODE = %1) AND (DEST_TYPE = \"OGA\")")
                        .arg(ZUBValSQLJet::Texte(oga))))
                C.Texte(*agrement);
    }
    if (C.Est("NB_PARTS_ACTIONS"))
        C.Texte(PremiereValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("SELECT DIV_NBPART FROM DIVIDENDE"))
                    .value_or(QString()));
    if (C.Est("ROF"))
        C.Texte(PremiereValeur(QStringLiteral("DB_D_COMPTA"),
                               QStringLiteral("SELECT ROF_VALEUR FROM ROF WHERE (ROF_TYP = \"TVA\")"))
                    .value_or(QString()));
}

} // namespace

// The order of the groups matters: RegleDates cleans what RegleEdition wrote, and RegleCabinet
// reuses the identity loaded by RegleIdentite.
void RemplirChampDynamique(TCChampDynamique& Champ, const TPeriodes& Periodes, QChar Monnaie)
{
    // A new context for each call, so the identity is shared between rules but not between fields:
    // the next field reads it again.
    TContexte contexte{Champ, Periodes, Monnaie, std::nullopt};
    // Written before any rule, so a code that none of them recognises still shows it.
    Champ.SetEnChaine(QStringLiteral("#REF"));
    RegleEdition(contexte);
    RegleDates(contexte);
    RegleLongueurs(contexte);
    RegleIdentite(contexte);
    RegleCabinet(contexte);
    RegleAutres(contexte);
}

// For a caller without a field or periods of its own: builds both, fills the field and returns its
// text.
QString ValeurChampDynamique(const QString& Code)
{
    TCChampDynamique champ;
    champ.SetCode(Code.left(128));
    // Zeroed first, so no period starts with an undefined date.
    TPeriodes periodes{};
    ChargerPeriodesExercices(periodes);
    RemplirChampDynamique(champ, periodes, MonnaieExercice());
    return champ.EnChaine();
}
