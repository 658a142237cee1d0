// Document-name masks: recorded values, open bounds, range placeholders and the dossier's fields.
#include "U_MasqueDocument.h"

#include "D_BDDCommun.h"
#include "U_Appli.h"
#include "U_ModulesDonnees.h"
#include "U_OuvertureDossier.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBFichier.h"
#include "U_ZUBTable.h"
#include "Variant.h"

#include <algorithm>

namespace {

// A value that only says "up to the end" or "from the start" of a range does not belong in a name.
bool EstBorneOuverte(const QString& Code, const QString& Valeur)
{
    // The same code can have another end value in payroll: "9999" as REG_FIN is open there, while
    // elsewhere "ZZZZ" or "ZZZ" is, and "9999" is kept as a real bound.
    const bool paie = AppliEnCours().Contient(aPaie);
    const auto z = [](int n) { return QString(n, u'Z'); };
    const std::pair<const char*, QStringList> bornes[] = {
        {"ETAB_FIN", {z(4)}},
        {"SAL_FIN", {z(6)}},
        {"CPT_DEB", {"1", "C", "F"}},
        {"CPT_FIN", {"999999999999", "C" + z(12), "F" + z(12)}},
        {"CPT_CLID", {"C", "C" + z(12)}},
        {"CPT_CLIF", {"C", "C" + z(12)}},
        {"CPT_FOUD", {"F", "F" + z(12)}},
        {"CPT_FOUF", {"F", "F" + z(12)}},
        {"BDX_FIN", {z(10)}},
        {"CONV_FIN", {z(5)}},
        {"CYCL_FIN", {z(1)}},
        {"DOS_FIN", {z(10)}},
        {"REG_FIN", paie ? QStringList{"9999"} : QStringList{z(4), z(3)}},
        {"SEC_FIN", paie ? QStringList{z(2)} : QStringList{z(20), z(16), z(4)}},
        {"GRP_FIN", paie ? QStringList{"9999"} : QStringList{}},
        {"IMMO_FIN", {z(6)}},
        {"JNL_FIN", {z(4)}},
        {"TVA_FIN", {z(16)}},
    };
    const QString valeur = Valeur.toUpper();
    // The first entry with the code decides; a code that is not in the table has no open bound, so
    // its value is kept whatever it is.
    for (const auto& [code, valeurs] : bornes)
        if (Code == QLatin1String(code)) return valeurs.contains(valeur);
    return false;
}

// The placeholders of ranges and the codes of their start and end.
const char* const Fourchettes[][3] = {
    {"[CONV_FOURCHETTE]", "[CONV_DEB]", "[CONV_FIN]"}, {"[CPT_FOURCHETTE]", "[CPT_DEB]", "[CPT_FIN]"},
    {"[CPT_CLI_FOURCHETTE]", "[CPT_CLID]", "[CPT_CLIF]"}, {"[CPT_FOU_FOURCHETTE]", "[CPT_FOUD]", "[CPT_FOUF]"},
    {"[CPT_GEN_FOURCHETTE]", "[CPT_GEND]", "[CPT_GENF]"}, {"[CYCL_FOURCHETTE]", "[CYCL_DEB]", "[CYCL_FIN]"},
    {"[DOS_FOURCHETTE]", "[DOS_DEB]", "[DOS_FIN]"},       {"[ETAB_FOURCHETTE]", "[ETAB_DEB]", "[ETAB_FIN]"},
    {"[SAL_FOURCHETTE]", "[SAL_DEB]", "[SAL_FIN]"},       {"[GRP_FOURCHETTE]", "[GRP_DEB]", "[GRP_FIN]"},
    {"[REG_FOURCHETTE]", "[REG_DEB]", "[REG_FIN]"},       {"[IMMO_FOURCHETTE]", "[IMMO_DEB]", "[IMMO_FIN]"},
    {"[JNL_FOURCHETTE]", "[JNL_DEB]", "[JNL_FIN]"},       {"[MILL_FOURCHETTE]", "[MILL_DEB]", "[MILL_FIN]"},
    {"[PER_FOURCHETTE]", "[PER_DEB]", "[PER_FIN]"},       {"[SEC_FOURCHETTE]", "[SEC_DEB]", "[SEC_FIN]"},
    {"[TVA_FOURCHETTE]", "[TVA_DEB]", "[TVA_FIN]"},       {"[BDX_FOURCHETTE]", "[BDX_DEB]", "[BDX_FIN]"},
};

// Gives the shortest text for a range: "411" and "419" give "411 à 419", equal bounds give one of
// them, and a single known bound stands alone. Since AjouterCodeValeur empties open bounds,
// JNL_DEB "AC" with JNL_FIN "ZZZZ" gives just "AC".
QString TexteFourchette(const QString& Debut, const QString& Fin)
{
    if (Debut.isEmpty() && Fin.isEmpty()) return QString();
    if (Debut == Fin || Fin.isEmpty()) return Debut;
    if (Debut.isEmpty()) return Fin;
    return QStringLiteral("%1 à %2").arg(Debut, Fin);
}

// The fields of the open dossier, by placeholder.
std::vector<std::pair<QString, QString>> ChampsDossier(const QString& Compte)
{
    const TDateTime debut = DateDebutExercice();
    const TDateTime fin = DateFinExercice();
    int annee = 0, mois = 0, jour = 0;
    // The year is that of the exercise's end: July 2023 to June 2024 gives 2024.
    DecodeDate(fin, annee, mois, jour);
    std::vector<std::pair<QString, QString>> champs = {
        {"[CODE_DOSSIER]", CodeDossier()},
        {"[DATE_DEX_N]", DateToStr(debut)},
        {"[DATE_FEX_N]", DateToStr(fin)},
        {"[NOM_DOSSIER]", LibelleDossier()},
        {"[TITRE_DOSSIER]", TitreDossier().trimmed()},
        {"[RS_DOSSIER]", DataModuleBDDCommun().EnregDossier().DOS_RS},
        {"[ANNEE_FEX_N]", QString::number(annee)},
        {"[DATE]", DateToStr(Date())},
        {"[EDIT_DATE]", DateToStr(Date())},
    };
    // Payroll takes its start and end dates from the payroll year, not from the exercise, and
    // returns here: the review fields and [CPT_CLIE] below are not offered to a payroll mask.
    if (AppliEnCours().Contient(aPaie)) {
        const int millesime = ModulePaie().Millesime();
        // Each call yields both ends of a period; the start of period 1 and the end of period 12
        // are kept, and rien receives the two that are not wanted.
        TDateTime debutPaie = 0, finPaie = 0, rien = 0;
        ModulePaie().BornesPeriode(millesime, 1, debutPaie, rien);
        ModulePaie().BornesPeriode(millesime, 12, rien, finPaie);
        champs.insert(champs.end(), {{"[MILLESIME]", QString::number(millesime)},
                                     {"[DATE_DEB_N]", DateToStr(debutPaie)},
                                     {"[DATE_DEB]", DateToStr(debutPaie)},
                                     {"[DATE_FIN_N]", DateToStr(finPaie)},
                                     {"[DATE_FIN]", DateToStr(finPaie)}});
        return champs;
    }
    const TDateTime revision = DateRevision();
    // A review date of 0 means none and becomes an empty text, so that no date made from zero gets
    // into the name.
    champs.insert(champs.end(), {{"[SITUATION]", LibellePeriodeRevision()},
                                 {"[DATE_DEB_N]", DateToStr(debut)},
                                 {"[DATE_DEB]", DateToStr(debut)},
                                 {"[DATE_FIN_N]", DateToStr(fin)},
                                 {"[DATE_FIN]", DateToStr(fin)},
                                 {"[DATE_REV]", revision == 0 ? QString() : DateToStr(revision)}});
    if (!Compte.isEmpty()) champs.emplace_back("[CPT_CLIE]", Compte);
    return champs;
}

// A column of the commons table's row of FctCode; empty when the table is closed or has no row.
QString ChampFonction(TZUBTable& Table, const QString& FctCode, const QString& Champ)
{
    // The order of the tests matters: the key is searched only in an open table. FindKey also
    // moves the table to the row found, which is the row FieldByName then reads.
    if (FctCode.isEmpty() || !Table.Active() || !Table.FindKey({Variant(FctCode)})) return QString();
    return Table.FieldByName(Champ).AsString();
}

} // namespace

void TMasqueDocument::AjouterCodeValeur(const QString& Code, const QString& Valeur)
{
    QString code = Code.toUpper().trimmed();
    // Must run before the brackets are added, because the codes in the table of open bounds are
    // written without them.
    const QString valeur = EstBorneOuverte(code, Valeur) ? QString() : Valeur.trimmed();
    if (!code.startsWith(u'[') && !code.endsWith(u']')) code = u'[' + code + u']';
    // The old entry is removed whatever its case and the new one goes to the end, so each code
    // occurs once and Valeur has a single answer.
    std::erase_if(FListeCodeValeur,
                  [&](const auto& Ligne) { return Ligne.first.compare(code, Qt::CaseInsensitive) == 0; });
    FListeCodeValeur.emplace_back(code, valeur);
}

bool TMasqueDocument::Contient(const QString& CodeCrochets) const
{
    return std::any_of(FListeCodeValeur.begin(), FListeCodeValeur.end(), [&](const auto& Ligne) {
        return Ligne.first.compare(CodeCrochets, Qt::CaseInsensitive) == 0;
    });
}

// An empty result can mean an absent code or a value recorded as empty, such as an open bound;
// Contient tells them apart.
QString TMasqueDocument::Valeur(const QString& CodeCrochets) const
{
    for (const auto& [code, valeur] : FListeCodeValeur)
        if (code.compare(CodeCrochets, Qt::CaseInsensitive) == 0) return valeur;
    return QString();
}

// Replaces in three passes: recorded values, ranges, then the dossier's fields. The order sets the
// priority: a recorded [DATE_FIN] is already gone from the text when the dossier's own would be
// put in. The replacement is case-sensitive, so placeholders in a mask must be in capitals.
QString TMasqueDocument::Developper(const QString& Masque, const QString& NomDocParDefaut, const QString& Compte)
{
    // Has to come before the first pass, which is the one that fills [TITRE].
    if (!NomDocParDefaut.isEmpty() && !Contient(QStringLiteral("[TITRE]")))
        AjouterCodeValeur(QStringLiteral("TITRE"), NomDocParDefaut);
    QString nom = Masque;
    for (const auto& [code, valeur] : FListeCodeValeur)
        nom.replace(code, valeur);
    // A bound never recorded reads as empty, so a range with neither bound known vanishes from the
    // name.
    for (const auto& [marque, debut, fin] : Fourchettes) {
        const QString m = QString::fromLatin1(marque);
        if (nom.contains(m))
            nom.replace(m, TexteFourchette(Valeur(QString::fromLatin1(debut)), Valeur(QString::fromLatin1(fin))));
    }
    // With no dossier open, its placeholders stay in the text as they are.
    if (DossierOuvert())
        for (const auto& [marque, valeur] : ChampsDossier(Compte))
            nom.replace(marque, valeur);
    return nom;
}

QString TMasqueDocument::NomDocument(const QString& FctCode, const QString& NomDocParDefaut, bool Corriger,
                                     const QString& Compte)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    QString nom;
    const QString masque = ChampFonction(commun.TablePLAN_CLASSEMENT, FctCode, QStringLiteral("PC_MASQUE"));
    if (!masque.trimmed().isEmpty()) {
        nom = Developper(masque, NomDocParDefaut, Compte);
        // Done before the blank tests below, so a name left blank by the cleaning falls back to
        // the default like an empty mask. The fallback names themselves are not cleaned.
        if (Corriger) nom = ZUBFichier::SupprimerCaracteresInterdit(nom);
    }
    if (nom.trimmed().isEmpty()) nom = NomDocParDefaut;
    if (nom.trimmed().isEmpty()) nom = ChampFonction(commun.TableFONCTION, FctCode, QStringLiteral("FONC_LIB"));
    if (nom.trimmed().isEmpty()) nom = TitreApplication();
    return nom;
}

// An absent code and a value that does not read as a date both give 0, which DateGed takes as "try
// the next source".
TDateTime TMasqueDocument::DateEnregistree(const QString& CodeCrochets) const
{
    TDateTime date = 0;
    if (!Contient(CodeCrochets) || !TryStrToDate(Valeur(CodeCrochets), date)) return TDateTime(0);
    return date;
}

TDateTime TMasqueDocument::DateGed(const QString& FctCode) const
{
    TDateTime date = DateEnregistree(QStringLiteral("[DATE_FIN]"));
    if (date == 0) date = DateEnregistree(QStringLiteral("[DATE_DEB]"));
    const QString fonction = FctCode.trimmed();
    // Only recorded dates were tried so far; the exercise dates that Developper can use do not
    // count here. The accounting test precedes the call to ModuleCompta, which is therefore
    // reached only when accounting is among the current applications.
    if (date == 0 && DossierOuvert() && AppliEnCours().Contient(aCompta) && !fonction.isEmpty() &&
        ModuleCompta().EstFonctionORI(fonction))
        date = DateRevision();
    return date;
}
