/*
 * Sends the due dates and completion details of a dossier's tax declarations to a
 * TAvancementUqaClient, one step per tax. Etapes() pairs the texts shown for a step with the
 * member function that runs it. A step checks the collaborator's rights and its data, declares a
 * family and its codes, then walks the years or months up to the end of the window and sends a
 * value where DansFenetre accepts the due date. Valeur reads the transmission from
 * FTransmissions.Envoi(), so the Chercher for a period has to run before it. The filter on
 * FTransmissions is shared and survives from one step to the next, which makes the order of the
 * steps matter.
 */
#include "U_AvancementDeclarations.h"

#include "D_BDDCommun.h"
#include "TDateTime.h"
#include "U_DialogueUqaClient.h"
#include "U_EcheancesDeclarations.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBQuery.h"
#include "U_ZUBType.h"

using namespace EcheancesDeclarations;

namespace {

// The steps that read this base test FContexte.RevisionOuverte first, in the same condition or an
// earlier one, so no query is opened on it while the review base is closed.
const QString AliasBaseRevision = QStringLiteral("DB_D_REVISION");

// Month key "yyyymm": 15 June 2024 gives 202406. Values are filed under the month of their due
// date, not under the month or year being declared.
QString Mois(const QDate& Date)
{
    return FormaterPeriodeAAAAMM(Date.year(), Date.month());
}

// Day key "yyyymmdd". Dates typed by a user are tested with isValid() before they come here,
// because an invalid QDate has no year, month or day to format.
QString Jour(const QDate& Date)
{
    return FormaterDateAAAAMMJJ(Date.year(), Date.month(), Date.day());
}

// Keeps the calendar day and drops any time of day, so later comparisons between dates work on
// whole days.
QDate DateQtDe(TDateTime Date)
{
    int a, m, j;
    DecodeDate(Date, a, m, j);
    return QDate(a, m, j);
}

// Goes through QString so that the search value is a text decoded from UTF-8.
Variant VariantTexte(const char* Valeur)
{
    return Variant(QString::fromUtf8(Valeur));
}

// The day must exist in the month, since QDate turns an impossible day into an invalid date.
Variant PeriodeEDI(int Annee, int Mois, int Jour)
{
    return TTransmissionsEDI::Periode(QDate(Annee, Mois, Jour));
}

// A query with its values bound (texts as strings, the rest as integers).
std::unique_ptr<TZUBQuery> RequeteDeclarations(const QString& Base, const QString& Sql, const QList<std::pair<QString, Variant>>& Valeurs = {})
{
    // The query is created without being opened here, since its parameters have to be bound before
    // Open().
    auto requete = ZUBBdd::CreerRequete(Base, Sql, false);
    for (const auto& [nom, valeur] : Valeurs) {
        TParam& param = requete->ParamByName(nom);
        // Only two types are bound: anything that is not a string goes in as an integer. A date
        // therefore has to be passed as year, month and day, as Dividendes does with DATESERIAL.
        param.DataType = valeur.Type() == varUString ? ftString : ftInteger;
        param.Value = valeur;
    }
    requete->Open();
    // The caller owns the opened query and must keep the pointer as long as it reads fields from
    // it.
    return requete;
}

// The table name is joined to the SQL because a bound parameter cannot stand for a table; callers
// pass names fixed in the code.
bool TableRemplie(const QString& Base, const QString& Table)
{
    return !RequeteDeclarations(Base, QStringLiteral("SELECT * FROM ") + Table)->IsEmpty();
}

// A date typed by the user in a review form; invalid when it is not a date.
QDate DateSaisie(const QString& Texte)
{
    const QString date = Texte.trimmed();
    // The check comes before the conversion so that ConvertirChaineEnDate receives only text that
    // VerifDate accepted. Blank text gives an invalid date, which callers treat as "not done".
    if (date.isEmpty() || !ZUBDateHeure::VerifDate(date))
        return QDate();
    return DateQtDe(ConvertirChaineEnDate(date));
}

// Picks the tax return form from the accounting plan first, then from the taxation letter or the
// fiscal regime. An empty result means that no form applies, and Liasses then skips its loop: plan
// AGR with 'S' gives nothing, while AGR with 'R' and regime RN gives the 2143.
QString CodeLiasse(const QString& Plan, QChar Imposition, const QString& RegimeFiscal)
{
    if (Plan == u"BIC")
        return Imposition == u'S' ? QStringLiteral("Liasse fiscale(2065)") : QStringLiteral("Liasse fiscale(2031)");
    if (Plan == u"AGR") {
        if (Imposition != u'R')
            return QString();
        return RegimeFiscal == u"RN" ? QStringLiteral("Liasse fiscale(2143)") : QStringLiteral("Liasse fiscale(2139)");
    }
    // The combined 2036/2031 needs both a taxation other than 'S' and regime RN; either condition
    // missing leaves the plain 2036.
    if (Plan == u"SCM") {
        if (Imposition == u'S' || RegimeFiscal != u"RN")
            return QStringLiteral("Liasse fiscale(2036)");
        return QStringLiteral("Liasse fiscale(2036/2031)");
    }
    if (Plan == u"BNC" || Plan == u"BNA" || Plan == u"NOT")
        return QStringLiteral("Liasse fiscale(2035)");
    if (Plan == u"SCI")
        return RegimeFiscal == u"RN" ? QStringLiteral("Liasse fiscale(2072-C)") : QStringLiteral("Liasse fiscale(2072-S)");
    return QString();
}

const char* const RangsAcomptesIS[] = {"1er", "2ème", "3ème", "4ème"};

// Numero must be 1 to 4, as it indexes the table at Numero - 1: 2 gives "2571 - 2ème acompte". The
// declaration of the codes and the sending of the values both build the text here, so the two stay
// identical.
QString CodeAcompteIS(int Numero)
{
    return QStringLiteral("2571 - %1 acompte").arg(QString::fromUtf8(RangsAcomptesIS[Numero - 1]));
}

} // namespace

// FDerniereAnnee is computed from FFinFenetre, and members are initialised in the order the class
// declares them, so FFinFenetre must stay declared before it. The years run from the start of the
// exercise to the end of the window, which may lie after the end of the exercise.
TDeclarationsAvancement::TDeclarationsAvancement(TAvancementUqaClient& Avancement, TTransmissionsEDI& Transmissions,
                                                 const TContexteDeclarations& Contexte)
    : FAvancement(Avancement), FTransmissions(Transmissions), FContexte(Contexte), FFinFenetre(FinFenetre(Contexte.Fin)),
      FPremiereAnnee(Contexte.Debut.year()), FDerniereAnnee(FFinFenetre.year())
{
}

// The table is built on the first call and then shared by reference. Its order is part of the
// behaviour: Dividendes makes its first searches under the filter left by earlier steps, and the
// sort at the end of CET lasts into the steps after it.
const std::vector<TDeclarationsAvancement::TEtape>& TDeclarationsAvancement::Etapes()
{
    static const std::vector<TEtape> etapes = {
        {"Avancement : Alimentation de la TVA", "Alimentation du tableau d'avancement : TVA", &TDeclarationsAvancement::TVA},
        {"Avancement : Alimentation des liasses fiscales / tableaux OG", "Alimentation du tableau d'avancement : Liasse fiscale",
         &TDeclarationsAvancement::Liasses},
        {"Avancement : Alimentation de la TVS", "Alimentation du tableau d'avancement : TVS", &TDeclarationsAvancement::TVS},
        {"Avancement : Alimentation de la CET", "Alimentation du tableau d'avancement : CET", &TDeclarationsAvancement::CET},
        {"Avancement : Alimentation de l'impôt société", "Alimentation du tableau d'avancement : Impôt société",
         &TDeclarationsAvancement::ImpotSocietes},
        {"Avancement : Alimentation de la taxe sur les salaires", "Alimentation du tableau d'avancement : Taxe sur les salaires",
         &TDeclarationsAvancement::TaxeSalaires},
        {"Avancement : Alimentation de la DAS2", "Alimentation du tableau d'avancement : DAS2", &TDeclarationsAvancement::DAS2},
        // The TGAP step keeps the corporate-tax wait text.
        {"Avancement : Alimentation de la TGAP", "Alimentation du tableau d'avancement : Impôt société", &TDeclarationsAvancement::TGAP},
        {"Avancement : Alimentation de la TVVI", "Alimentation du tableau d'avancement : TVVI", &TDeclarationsAvancement::TVVI},
        {"Avancement : Alimentation des dividendes", "Alimentation du tableau d'avancement : Dividende",
         &TDeclarationsAvancement::Dividendes},
    };
    return etapes;
}

// Gives the declaration families the same last two arguments, so a change here applies to all the
// steps of this class.
void TDeclarationsAvancement::DeclarerFamille(const QString& Famille, const QString& Libelle)
{
    FAvancement.AjouterFamille(Famille, Libelle, 10, 2);
}

// Steps call this after DeclarerFamille and before sending values; Code must be the exact text
// later given to Valeur or ValeurSansEnvoi.
void TDeclarationsAvancement::DeclarerCode(const QString& Famille, const QString& Code, const QString& Libelle,
                                           const QString& Description)
{
    FAvancement.AjouterCode(Famille, Code, Libelle, Description, false, false);
}

// Sends a value with the details of the current transmission. A null Realisation takes the
// completion date from that transmission, while a non-null one replaces it even when the string is
// empty. DAS2 and Dividendes rely on this to report "not done" whatever the transmission says.
void TDeclarationsAvancement::Valeur(const QString& Code, const QDate& Echeance, const QString* Realisation)
{
    const TEnvoiDeclaration& envoi = FTransmissions.Envoi();
    FAvancement.AjouterValeur(Code, Mois(Echeance), QString(), QString(), 0, Jour(Echeance),
                              Realisation ? *Realisation : envoi.DateDeclaration, envoi.NumInfent, envoi.SuiviACS,
                              envoi.SuiviARS, envoi.Destinataire, 0);
}

// For forms followed without a transmission: the number, follow-up states and recipient go out
// empty or zero, so no Chercher is needed before it. An empty Realisation means that no completion
// date is known.
void TDeclarationsAvancement::ValeurSansEnvoi(const QString& Code, const QDate& Echeance, const QString& Realisation)
{
    FAvancement.AjouterValeur(Code, Mois(Echeance), QString(), QString(), 0, Jour(Echeance), Realisation, QString(), 0, 0,
                              QString(), 0);
}

// The due day of the month's VAT return as the dossier's VAT form gives it; 0 when it gives none.
int TDeclarationsAvancement::JourCerfaTVA(int Annee, int Mois) const
{
    auto jour = RequeteDeclarations(AliasBDDDossierCompta,
                        QStringLiteral("SELECT LIGNE_CERFA_TVA.LCT_TEXTE FROM CERFA_TVA INNER JOIN LIGNE_CERFA_TVA ON "
                                       "CERFA_TVA.CT_CODE = LIGNE_CERFA_TVA.CT_CODE WHERE (CERFA_TVA.CT_ANNEE = :ANNEE) AND "
                                       "(CERFA_TVA.CT_MOIS = :MOIS) AND (CERFA_TVA.CT_ACOMPTE = FALSE) AND "
                                       "(LIGNE_CERFA_TVA.LCT_REF = 'JOUR')"),
                        {{QStringLiteral("ANNEE"), Variant(Annee)}, {QStringLiteral("MOIS"), Variant(Mois)}});
    // A missing form is reported as 0, which TVA reads as "keep the day already in force".
    if (jour->IsEmpty())
        return 0;
    const QString texte = jour->Fields(0).AsString().trimmed();
    // Text that is not a whole number gives 0 too, the same answer as a missing form.
    return ZUBChaine::EstUnEntier(texte) ? texte.toInt() : 0;
}

// Sends the periodic VAT returns month by month, then the annual return for simplified regimes.
// The two parts use the same family but different filters and codes.
void TDeclarationsAvancement::TVA()
{
    if (!FContexte.Autorise(QStringLiteral("RETV")) || !TableRemplie(AliasBDDDossierCompta, QStringLiteral("CERFA_TVA")))
        return;
    const QString& regime = FContexte.RegimeTVA;
    const bool simplifie = RegimeTVASimplifie(regime);
    // The empty filter of the other regimes replaces whatever was set before. This runs ahead of
    // the regime test, so the shared filter changes even when the step stops just below.
    FTransmissions.Filtrer(simplifie ? QStringLiteral("(GET_TYPE_DECL = 'A')") : QString());
    if (!RegimeTVASuivi(regime))
        return;
    const QString famille = QStringLiteral("CE_EDI-TVA");
    const QString code = CodeTVA(regime);
    DeclarerFamille(famille, QStringLiteral("TVA"));
    DeclarerCode(famille, code, code, QStringLiteral("Déclaration de la ") + code);
    // This is the starting day, from the regime and the plan; for regimes that are not simplified
    // the loop may replace it with the day found in the VAT form.
    int jourEcheance = JourEcheanceTVA(regime, FContexte.Plan);
    // Starting on the 1st keeps addMonths() regular. From 31 January it would go to the end of
    // February and then stay on that shorter day, and the last month could be missed.
    for (QDate mois(FContexte.Debut.year(), FContexte.Debut.month(), 1); mois <= FFinFenetre; mois = mois.addMonths(1)) {
        if (!MoisTVADeclare(regime, mois.year(), mois.month()))
            continue;
        Chercher(QStringLiteral("GET_TYPE_EDI;GET_PERIODE"), {VariantTexte("T"), TTransmissionsEDI::Periode(mois)});
        if (!simplifie) {
            // A day given by the form stays in force for the following months.
            if (const int jour = JourCerfaTVA(mois.year(), mois.month()); jour != 0)
                jourEcheance = jour;
        }
        // The window is tested against the due date, not the declared month, so a month inside the
        // loop may still send nothing.
        const QDate echeance = EcheanceTVA(regime, mois.year(), mois.month(), jourEcheance);
        if (DansFenetre(echeance))
            Valeur(code, echeance);
    }
    if (!simplifie)
        return;
    // The filter on type 'A' has to be replaced before the annual searches, or they would look
    // among the periodic returns.
    FTransmissions.Filtrer(QStringLiteral("((GET_TYPE_DECL = 'N') OR (GET_TYPE_DECL = 'G'))"));
    const QString annuelle = CodeTVAAnnuelle(regime);
    DeclarerCode(famille, annuelle, annuelle, QStringLiteral("Déclaration de la ") + annuelle);
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        // The annual return is looked up under 1 January of the year, whatever the closing date of
        // the exercise.
        Chercher(QStringLiteral("GET_TYPE_EDI;GET_PERIODE"), {VariantTexte("T"), PeriodeEDI(annee, 1, 1)});
        const QDate echeance = EcheanceTVAAnnuelle(regime, FContexte.Fin, annee);
        // The due date must also fall strictly after the end of the exercise, so an annual return
        // due during the exercise is left out even if the window would accept it.
        if (echeance > FContexte.Fin && DansFenetre(echeance))
            Valeur(annuelle, echeance);
    }
}

// Feeds two codes of one family: the tax return chosen by CodeLiasse, and the OG tables for the
// plans that have them. The second part runs even when CodeLiasse gave nothing.
void TDeclarationsAvancement::Liasses()
{
    if (!FContexte.Autorise(QStringLiteral("CEDI")))
        return;
    const QString famille = QStringLiteral("CE_EDI-LIA");
    FTransmissions.Filtrer(QString());
    const QString code = CodeLiasse(FContexte.Plan, FContexte.Imposition, FContexte.RegimeFiscal);
    // An empty code ends the loop at once, so neither the family nor the code is declared by this
    // part.
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee && !code.isEmpty(); ++annee) {
        DeclarerFamille(famille, QStringLiteral("Liasse fiscale"));
        DeclarerCode(famille, code, code, QStringLiteral("Déclaration de la ") + code);
        const QDate cloture = DateCloture(FContexte.Fin, annee);
        const QDate echeance = EcheanceLiasse(cloture);
        // A return due on or before the last day of the exercise is skipped before any search is
        // made.
        if (echeance <= FContexte.Fin)
            continue;
        // The period searched is the closing date itself, not the first day of a month or year as
        // for VAT.
        Chercher(QStringLiteral("GET_TYPE_EDI;GET_IDENT_DEST;GET_PERIODE"),
                 {VariantTexte("F"), VariantTexte("DGI"), TTransmissionsEDI::Periode(cloture)});
        if (DansFenetre(echeance))
            Valeur(code, echeance);
    }
    const QStringList plansOG = {QStringLiteral("BIC"), QStringLiteral("BNC"), QStringLiteral("BNA"), QStringLiteral("NOT"),
                                 QStringLiteral("AGR")};
    // An identifier made only of spaces counts as none.
    if (!plansOG.contains(FContexte.Plan) || FContexte.IdentifiantOGA.trimmed().isEmpty())
        return;
    // The recipient is matched by a pattern in the filter, which is why the search below no longer
    // has GET_IDENT_DEST among its columns.
    FTransmissions.Filtrer(QStringLiteral("(GET_IDENT_DEST = 'OGA*')"));
    const QString og = QStringLiteral("Tableaux OG");
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        DeclarerFamille(famille, QStringLiteral("Liasse fiscale"));
        DeclarerCode(famille, og, og, QStringLiteral("Déclaration des ") + og);
        const QDate cloture = DateCloture(FContexte.Fin, annee);
        const QDate echeance = EcheanceLiasse(cloture);
        Chercher(QStringLiteral("GET_TYPE_EDI;GET_PERIODE"), {VariantTexte("F"), TTransmissionsEDI::Periode(cloture)});
        if (DansFenetre(echeance))
            Valeur(og, echeance);
    }
}

// Works from the TVS form kept in the review base rather than from transmissions, so its values go
// through ValeurSansEnvoi and the shared filter is left alone.
void TDeclarationsAvancement::TVS()
{
    if (!FContexte.RevisionInstallee || !FContexte.RevisionOuverte || !TableRemplie(AliasBaseRevision, QStringLiteral("TVTS")))
        return;
    const QString code = QStringLiteral("TVS(2855)");
    DeclarerFamille(QStringLiteral("CE_EDI-TVS"), QStringLiteral("TVS"));
    DeclarerCode(QStringLiteral("CE_EDI-TVS"), code, QStringLiteral("TVS (2855)"), QStringLiteral("Déclaration de la TVS (2855)"));
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        const bool ancienneRegle = TVSAncienneRegle(FContexte.Debut, annee);
        const QDate echeance = EcheanceTVS(FContexte.Debut, annee);
        QString realisation;
        // TVTS_TXT holds the year as text, hence the year bound as a string rather than a number.
        auto exercice = RequeteDeclarations(AliasBaseRevision,
                                QStringLiteral("SELECT COUNT(TVTS_CODE) AS NB_ENREG FROM TVTS_CERFA WHERE (TVTS_CODE = 'TV_FEX') "
                                               "AND (TVTS_TXT = :ANNEE)"),
                                {{QStringLiteral("ANNEE"), Variant(QString::number(annee))}});
        // The completion date is read without any year, so this count is what ties it to the year:
        // unless the form names that year, the realisation stays empty.
        if (exercice->FieldByName(QStringLiteral("NB_ENREG")).AsInteger() > 0) {
            const QDate faitLe = DateSaisie(ZUBBdd::RecupererValeurChampStr(AliasBaseRevision, QStringLiteral("TVTS_CERFA"),
                                                                            QStringLiteral("TVTS_CODE"), QStringLiteral("TV_FAIT_LE"),
                                                                            QStringLiteral("TVTS_TXT")));
            // A form for the right year counts as done even without a usable date. The fallback is
            // 30 September under the old rule and 30 November otherwise, so 2019 under the old
            // rule gives 20190930.
            realisation = Jour(faitLe.isValid() ? faitLe : QDate(annee, ancienneRegle ? 9 : 11, 30));
        }
        if (DansFenetre(echeance))
            ValeurSansEnvoi(code, echeance, realisation);
    }
}

// Mixes two sources under one family: the 1329 and 1330 forms come from transmissions, while the
// 1447, 1327 and 1332 forms take their dates from tables of the review base.
void TDeclarationsAvancement::CET()
{
    if (!FContexte.Autorise(QStringLiteral("RTXP")) || !FContexte.RevisionOuverte)
        return;
    auto cvae = RequeteDeclarations(AliasBaseRevision, QStringLiteral("SELECT CVAE_CA_N1 FROM CET_CVAE"));
    // Below 500,000 the whole step stops, including the CFE forms; exactly 500,000 goes on. No row
    // in CET_CVAE has the same effect as a low amount.
    if (cvae->IsEmpty() || cvae->FieldByName(QStringLiteral("CVAE_CA_N1")).AsCurrency() < Currency(500000))
        return;
    const QString famille = QStringLiteral("CE_EDI-CET");
    DeclarerFamille(famille, QStringLiteral("CET"));
    // The columns are code, label and description. The code is the key repeated when the values
    // are sent, so it must match there to the letter, even where the label differs, as for
    // "1447/1447M".
    const char* const codes[][3] = {
        {"1329AC - 1er acompte", "CET (1329AC 1er acompte)", "Déclaration de la CET (1329AC - 1er acompte)"},
        {"1329AC - 2nd acompte", "CET (1329AC 2nd acompte)", "Déclaration de la CET (1329AC - 2nd acompte)"},
        {"1329DEF", "CET (1329DEF)", "Déclaration de la CET(1329DEF)"},
        {"1330CVAE", "CET (1330CVAE)", "Déclaration de la CET(1330CVAE)"},
        {"1447/1447M", "CET (1447/1447S)", "Déclaration de la CET(1447/1447S)"},
        {"1327/1327S", "CET (1327/1327S)", "Déclaration de la CET(1327/1327S)"},
        {"1332/1332S", "CET (1332/1332S)", "Déclaration de la CET(1332/1332S)"},
    };
    for (const auto& code : codes)
        DeclarerCode(famille, QString::fromUtf8(code[0]), QString::fromUtf8(code[1]), QString::fromUtf8(code[2]));
    FTransmissions.Filtrer(QStringLiteral("(GET_ROF = 'CVAE*')"));
    const QString colonnes = QStringLiteral("GET_TYPE_EDI;GET_TYPE_DECL;GET_PERIODE");
    // Checks the window and then sends the transmission found by the latest Chercher, so each call
    // has to follow its own search.
    auto valeur = [&](const char* Code, const QDate& Echeance) {
        if (DansFenetre(Echeance))
            Valeur(QString::fromUtf8(Code), Echeance);
    };
    // The date of a CFE form's first "..._DATE" line, kept when it is a date of the range.
    auto dateCFE = [&](const QString& Table, const QString& Motif, const QDate& Depuis, const QDate& Jusqua) {
        auto lignes = RequeteDeclarations(AliasBaseRevision, QStringLiteral("SELECT CFE_TEXTE FROM %1 WHERE (CFE_CODE LIKE :MOTIF)").arg(Table),
                              {{QStringLiteral("MOTIF"), Variant(Motif)}});
        for (; !lignes->Eof(); lignes->Next()) {
            const QDate date = DateSaisie(lignes->Fields(0).AsString());
            // With a range, lines that hold no date or a date outside it are passed over until one
            // fits; both ends of the range count.
            if (date.isValid() && (!Depuis.isValid() || (date >= Depuis && date <= Jusqua)))
                return Jour(date);
            // Without a range the first line decides alone: if its text is not a date, the result
            // is empty and later lines are not read.
            if (Depuis.isNull())
                return QString();
        }
        return QString();
    };
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        Chercher(colonnes, {VariantTexte("P"), VariantTexte("1"), PeriodeEDI(annee, 6, 1)});
        valeur("1329AC - 1er acompte", QDate(annee, 6, 15));
        Chercher(colonnes, {VariantTexte("P"), VariantTexte("2"), PeriodeEDI(annee, 9, 1)});
        valeur("1329AC - 2nd acompte", QDate(annee, 9, 15));
        // The final 1329 may be recorded under 1 January of the year or of the next one. For 2023,
        // 1 January 2023 is tried first and 1 January 2024 only if that fails; the due date is 30
        // April 2024 in both cases.
        if (!Chercher(colonnes, {VariantTexte("P"), VariantTexte("D"), PeriodeEDI(annee, 1, 1)}))
            Chercher(colonnes, {VariantTexte("P"), VariantTexte("D"), PeriodeEDI(annee + 1, 1, 1)});
        valeur("1329DEF", QDate(annee + 1, 4, 30));
        Chercher(colonnes, {VariantTexte("F"), VariantTexte("V"), PeriodeEDI(annee, 1, 1)});
        valeur("1330CVAE", QDate(annee + 1, 4, 30));
        const QDate echeance1447(annee + 1, 4, 30);
        // The range is the twelve months ending on the due date, so a form date left from another
        // year is ignored. For 2023 it runs from 1 May 2023 to 30 April 2024.
        if (DansFenetre(echeance1447))
            ValeurSansEnvoi(QStringLiteral("1447/1447M"), echeance1447,
                            dateCFE(QStringLiteral("CFE_1447"), QStringLiteral("%_DATE"), QDate(annee, 5, 1), echeance1447));
        const QDate echeance1327(annee + 1, 12, 31);
        // Both forms share this due date and the CFE_1327 table; the line code tells them apart.
        // For 2023 the patterns are "ZUB2023_DATE" and "2023_DATE". As the year is in the pattern,
        // no date range is passed.
        if (DansFenetre(echeance1327)) {
            ValeurSansEnvoi(QStringLiteral("1327/1327S"), echeance1327,
                            dateCFE(QStringLiteral("CFE_1327"), QStringLiteral("ZUB%1_DATE").arg(annee), QDate(), QDate()));
            ValeurSansEnvoi(QStringLiteral("1332/1332S"), echeance1327,
                            dateCFE(QStringLiteral("CFE_1327"), QStringLiteral("%1_DATE").arg(annee), QDate(), QDate()));
        }
    }
    // The sort acts on the shared transmissions, so its effect reaches the steps run after this
    // one. The early returns above leave the order as it was.
    FTransmissions.TrierDuPlusAncien();
}

// Sends the four corporate-tax installments and the balance, for dossiers with taxation 'S'.
// Installments fall on the 15th of the last month of each calendar quarter, whatever the closing
// date.
void TDeclarationsAvancement::ImpotSocietes()
{
    if (!FContexte.Autorise(QStringLiteral("RGIS")) || FContexte.Imposition != u'S')
        return;
    const QString famille = QStringLiteral("CE_EDI-IS");
    DeclarerFamille(famille, QStringLiteral("IS"));
    for (int numero = 1; numero <= 4; ++numero) {
        const QString rang = QString::fromUtf8(RangsAcomptesIS[numero - 1]);
        DeclarerCode(famille, CodeAcompteIS(numero), QStringLiteral("IS (2571 %1 acompte)").arg(rang),
                     QStringLiteral("Déclaration de l'IS(2571 %1 acompte)").arg(rang));
    }
    const QString solde = QStringLiteral("2572");
    DeclarerCode(famille, solde, QStringLiteral("IS (2572)"), QStringLiteral("Déclaration de l'IS(2572)"));
    FTransmissions.Filtrer(QStringLiteral("(GET_ROF = 'IS*')"));
    // Gives the installment number that falls in March, June, September and December for this
    // closing date; the index matches moisTrimestres.
    const std::array<int, 4> numeros = NumerosAcomptesIS(FContexte.Fin);
    const int moisTrimestres[] = {3, 6, 9, 12};
    // A last installment met before any other belongs to the exercise before: it is not sent.
    bool commence = false;
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        for (int i = 0; i < 4; ++i) {
            // The flag is kept across the years, so only a leading 4 is skipped. With numbers 4,
            // 1, 2, 3 the first March is left out, June sets the flag, and the following March is
            // sent. With 1, 2, 3, 4 March sets it at once and December's 4 is sent.
            if (numeros[i] == 4 && !commence)
                continue;
            commence = true;
            Chercher(QStringLiteral("GET_TYPE_DECL;GET_TYPE_EDI;GET_PERIODE"),
                     {Variant(QString::number(numeros[i])), VariantTexte("P"), PeriodeEDI(annee, moisTrimestres[i], 1)});
            const QDate echeance(annee, moisTrimestres[i], 15);
            if (DansFenetre(echeance))
                Valeur(CodeAcompteIS(numeros[i]), echeance);
        }
        const QDate echeance = EcheanceSoldeIS(FContexte.Fin, annee);
        // A balance due by the end of the exercise is not sent. It is the last part of the loop
        // body, so continue skips nothing else of that year.
        if (echeance <= FContexte.Fin)
            continue;
        // The balance is searched by the year of its due date, not by a period as the installments
        // are.
        Chercher(QStringLiteral("GET_TYPE_DECL;GET_TYPE_EDI;GET_MILLESIME"), {VariantTexte("S"), VariantTexte("P"), Variant(echeance.year())});
        if (DansFenetre(echeance))
            Valeur(solde, echeance);
    }
}

// Sends the monthly or quarterly 2501 according to the review settings, then the annual 2502,
// which is declared whatever the rhythm.
void TDeclarationsAvancement::TaxeSalaires()
{
    if (!FContexte.Autorise(QStringLiteral("RTSA")) || !FContexte.RevisionOuverte
        || !TableRemplie(AliasBaseRevision, QStringLiteral("TS_ETABLISSEMENT")))
        return;
    const QString famille = QStringLiteral("CE_EDI-TS");
    DeclarerFamille(famille, QStringLiteral("Taxe sur les salaires"));
    FTransmissions.Filtrer(QStringLiteral("(GET_ROF = 'TS*')"));
    const QString colonnes = QStringLiteral("GET_TYPE_DECL;GET_TYPE_EDI;GET_PERIODE");
    auto rythme = RequeteDeclarations(AliasBaseRevision, QStringLiteral("SELECT TS_PARAM_RYTHME_DECL FROM TS_PARAM"));
    // No settings row, or a value other than "0" or "1", leaves both flags false, so the 2501 part
    // is skipped.
    const QString valeurRythme = rythme->IsEmpty() ? QString() : rythme->Fields(0).AsString().trimmed();
    const bool mensuel = valeurRythme == u"0";
    const bool trimestriel = valeurRythme == u"1";
    if (mensuel || trimestriel) {
        const QString genre = mensuel ? QStringLiteral("Mensuel") : QStringLiteral("Trimestriel");
        const QString code = QStringLiteral("2501 - ") + genre;
        DeclarerCode(famille, code, QStringLiteral("TS (2501 %1)").arg(genre),
                     QStringLiteral("Déclaration de la taxe sur les salaires (2501 %1)").arg(genre));
        // One character per month from January to November: 9 is September, A is October and B is
        // November. There is none for December, so the month test in the loop must stay ahead of
        // lettres.at(m - 1).
        const QString lettres = QStringLiteral("123456789AB");
        for (QDate mois(FContexte.Debut.year(), FContexte.Debut.month(), 1); mois <= FFinFenetre; mois = mois.addMonths(1)) {
            const int m = mois.month();
            // December and the last quarter send no 2501; the year's 2502, due on the following 15
            // January, comes after the loop.
            if (mensuel ? m > 11 : (m != 3 && m != 6 && m != 9))
                continue;
            Chercher(colonnes, {Variant(QString(lettres.at(m - 1))), VariantTexte("P"), TTransmissionsEDI::Periode(mois)});
            // Due on the 15th of the next month: the March quarter is due on 15 April. As m stops
            // at 11, m + 1 stays a valid month.
            const QDate echeance = MoisSuivants(mois.year(), m + 1, 15);
            if (DansFenetre(echeance))
                Valeur(code, echeance);
        }
    }
    const QString annuel = QStringLiteral("2502 - Annuel");
    DeclarerCode(famille, annuel, QStringLiteral("TS (2502 Annuel)"),
                 QStringLiteral("Déclaration de la taxe sur les salaires (2502 Annuel)"));
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        Chercher(colonnes, {VariantTexte("S"), VariantTexte("P"), PeriodeEDI(annee, 1, 1)});
        const QDate echeance(annee + 1, 1, 15);
        if (DansFenetre(echeance))
            Valeur(annuel, echeance);
    }
}

// Takes the completion date from the review form and the other details from the transmission.
// Without a recent enough form date nothing is declared, not even the family.
void TDeclarationsAvancement::DAS2()
{
    if (!FContexte.Autorise(QStringLiteral("RDA2")) || !FContexte.RevisionOuverte
        || !TableRemplie(AliasBaseRevision, QStringLiteral("DAS2")))
        return;
    auto faitLe = RequeteDeclarations(AliasBaseRevision, QStringLiteral("SELECT DAS2_TXT FROM DAS2_CERFA WHERE (DAS2_CODE = 'D2_FAIT_LE')"));
    const QDate date = faitLe->IsEmpty() ? QDate() : DateSaisie(faitLe->Fields(0).AsString());
    // A form completed more than two years before the exercise belongs to another one.
    const QDate plusAncienne = DateBornee(FContexte.Debut.year() - 2, FContexte.Debut.month(), FContexte.Debut.day());
    if (!date.isValid() || date < plusAncienne)
        return;
    const QString code = QStringLiteral("DAS2");
    DeclarerFamille(QStringLiteral("CE_EDI-D2"), QStringLiteral("DAS2"));
    DeclarerCode(QStringLiteral("CE_EDI-D2"), code, code, QStringLiteral("Déclaration de la DAS2"));
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        const QDate echeance = EcheanceDAS2(FContexte.Fin, annee);
        const QDate anPasse = DateBornee(echeance.year() - 1, echeance.month(), echeance.day());
        // The date counts for one year's return: strictly after the previous anniversary, up to
        // and including the due date. For a due date of 30 April 2024, that means 1 May 2023 to 30
        // April 2024.
        const QString realisation = date > anPasse && date <= echeance ? Jour(date) : QString();
        Chercher(QStringLiteral("GET_TYPE_DECL;GET_TYPE_EDI;GET_PERIODE"),
                 {VariantTexte("D"), VariantTexte("A"), TTransmissionsEDI::Periode(DateCloture(FContexte.Fin, annee))});
        if (DansFenetre(echeance))
            Valeur(code, echeance, &realisation);
    }
}

// Sends an advance due on 31 October and a declaration due on 31 May of the next year, both
// searched under the filter built from the dossier's ROF value.
void TDeclarationsAvancement::TGAP()
{
    if (!FContexte.Autorise(QStringLiteral("RTAP")) || FContexte.Imposition != u'S')
        return;
    const QString famille = QStringLiteral("CE_EDI_TGA");
    const QString acompte = QStringLiteral("TGAP(2020) - acompte");
    const QString declaration = QStringLiteral("TGAPD(2020)");
    DeclarerFamille(famille, QStringLiteral("TGAP"));
    DeclarerCode(famille, acompte, QStringLiteral("Acompte TGAP"), QStringLiteral("Acompte TGAP"));
    DeclarerCode(famille, declaration, QStringLiteral("Déclaration TGAP"), QStringLiteral("Déclaration TGAP"));
    auto rof = RequeteDeclarations(AliasBDDDossierCompta, QStringLiteral("SELECT ROF_VALEUR FROM ROF WHERE ROF_TYP LIKE 'TGAP*'"));
    // Not const, because replace() below edits the text in place.
    QString valeur = rof->IsEmpty() ? QString() : rof->Fields(0).AsString();
    // The dossier's own text goes into the filter: its quotes are doubled to stay one literal.
    FTransmissions.Filtrer(QStringLiteral("(GET_ROF = '%1')").arg(valeur.replace(u'\'', QStringLiteral("''"))));
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        // The period searched is the due date itself. For 2023 the advance uses 31 October 2023
        // and the declaration 31 May 2024, and the window is tested separately for the two.
        Chercher(QStringLiteral("GET_TYPE_DECL;GET_PERIODE"), {VariantTexte("A"), PeriodeEDI(annee, 10, 31)});
        if (DansFenetre(QDate(annee, 10, 31)))
            Valeur(acompte, QDate(annee, 10, 31));
        Chercher(QStringLiteral("GET_TYPE_DECL;GET_PERIODE"), {VariantTexte("D"), PeriodeEDI(annee + 1, 5, 31)});
        if (DansFenetre(QDate(annee + 1, 5, 31)))
            Valeur(declaration, QDate(annee + 1, 5, 31));
    }
}

void TDeclarationsAvancement::TVVI()
{
    if (!FContexte.Autorise(QStringLiteral("RTVV")) || FContexte.Imposition != u'S')
        return;
    const QString code = QStringLiteral("TVVI(2746)");
    DeclarerFamille(QStringLiteral("CE_EDI_TVV"), QStringLiteral("TVVI"));
    DeclarerCode(QStringLiteral("CE_EDI_TVV"), code, QStringLiteral("Déclaration TVVI"), QStringLiteral("Déclaration TVVI"));
    FTransmissions.Filtrer(QStringLiteral("(GET_ROF = 'TVVI*')"));
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        // Searched by year number rather than by period; the due date is 15 May of that same year.
        Chercher(QStringLiteral("GET_TYPE_DECL;GET_TYPE_EDI;GET_MILLESIME"), {VariantTexte("D"), VariantTexte("P"), Variant(annee)});
        if (DansFenetre(QDate(annee, 5, 15)))
            Valeur(code, QDate(annee, 5, 15));
    }
}

// Follows two forms: the 2561, once per year, and the 2777, once per dividend payment. Both depend
// on at least one payment between the start of the exercise and the end of the window.
void TDeclarationsAvancement::Dividendes()
{
    if (!FContexte.Autorise(QStringLiteral("QGEN")))
        return;
    const QDate& debut = FContexte.Debut;
    auto paiements = RequeteDeclarations(AliasBDDDossierCompta,
                             QStringLiteral("SELECT DIV_PAIEMENT FROM DIVIDENDE WHERE (DIV_PAIEMENT >= DATESERIAL(:A1, :M1, :J1)) "
                                            "AND (DIV_PAIEMENT <= DATESERIAL(:A2, :M2, :J2))"),
                             {{QStringLiteral("A1"), Variant(debut.year())}, {QStringLiteral("M1"), Variant(debut.month())},
                              {QStringLiteral("J1"), Variant(debut.day())}, {QStringLiteral("A2"), Variant(FFinFenetre.year())},
                              {QStringLiteral("M2"), Variant(FFinFenetre.month())}, {QStringLiteral("J2"), Variant(FFinFenetre.day())}});
    // Neither the family nor the codes are declared when there is no payment. The test does not
    // move the query, so the loop at the end still starts on the first payment.
    if (paiements->IsEmpty())
        return;
    const QString famille = QStringLiteral("CE_EDI-DIV");
    const QString code2561 = QStringLiteral("DIV(2561)");
    DeclarerFamille(famille, QStringLiteral("Dividendes"));
    DeclarerCode(famille, code2561, QStringLiteral("Dividendes 2561"), QStringLiteral("Déclaration de la distribution des dividendes 2561"));
    for (int annee = FPremiereAnnee; annee <= FDerniereAnnee; ++annee) {
        // The 2561 of a year is generated during the next one, so both bounds use annee + 1: for
        // 2023 the generation date must lie in 2024.
        auto generation = RequeteDeclarations(QStringLiteral("DB_C_COMPTA"),
                                  QStringLiteral("SELECT EDI2561_GEN FROM EDI2561 WHERE (CAB_CODE = :CABINET) AND (DOS_CODE = :DOSSIER) "
                                                 "AND (DATESERIAL(:A1, 1, 1) <= EDI2561_GEN) AND (EDI2561_GEN <= DATESERIAL(:A2, 12, 31))"),
                                  {{QStringLiteral("CABINET"), Variant(FContexte.Cabinet)},
                                   {QStringLiteral("DOSSIER"), Variant(FContexte.Dossier)},
                                   {QStringLiteral("A1"), Variant(annee + 1)}, {QStringLiteral("A2"), Variant(annee + 1)}});
        // With no generation found the text stays empty, and it is still passed to Valeur in place
        // of the transmission's date.
        const QString realisation = generation->IsEmpty() ? QString() : Jour(DateQtDe(generation->Fields(0).AsDateTime()));
        // Under the filter the steps before left in place.
        Chercher(QStringLiteral("GET_TYPE_EDI;GET_IDENT_DEST;GET_PERIODE"),
                 {VariantTexte("A"), VariantTexte("I"), TTransmissionsEDI::Periode(DateCloture(FContexte.Fin, annee))});
        const QDate echeance(annee + 1, 2, 15);
        if (DansFenetre(echeance))
            Valeur(code2561, echeance, &realisation);
    }
    // Has to stay after the 2561 loop, whose searches use the earlier filter.
    FTransmissions.Filtrer(QStringLiteral("(GET_ROF = 'RCM*')"));
    const QString code2777 = QStringLiteral("DIV(2777)");
    DeclarerCode(famille, code2777, QStringLiteral("Dividendes 2777D"),
                 QStringLiteral("Déclaration de la distribution des dividendes 2777D"));
    // Two payments in the same month send two values with the same code and due date.
    for (; !paiements->Eof(); paiements->Next()) {
        const QDate paiement = DateQtDe(paiements->Fields(0).AsDateTime());
        Chercher(QStringLiteral("GET_TYPE_DECL;GET_TYPE_EDI;GET_PERIODE"), {VariantTexte("D"), VariantTexte("P"), TTransmissionsEDI::Periode(paiement)});
        // A December payment passes month 13, so MoisSuivants has to carry it over to 15 January
        // of the next year.
        const QDate echeance = MoisSuivants(paiement.year(), paiement.month() + 1, 15);
        if (DansFenetre(echeance))
            Valeur(code2777, echeance);
    }
}
