// The VAT helpers that read the open dossier: its regime, its settings for VAT on receipts, its
// accounts flagged "E" and the account roots of the review application's VAT parameters.

#include "U_TVA.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TScopeExit.h"
#include "TMemDataSet.h"
#include "U_Appli.h"
#include "U_DataModuleBDDGuideRev.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"

#include <QStringList>

namespace {

// Reads the column from the row PARAMETRE stands on; no row is searched for.
bool ParametreDossier(const char* Colonne)
{
    TZUBTable& parametres = TableOuverte(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE"));
    return parametres.FieldByName(QString::fromLatin1(Colonne)).AsBoolean();
}

// Despite its name it answers yes or no: true as soon as one active account flagged "E" meets
// Condition. The text goes into the SQL as it stands, so it must be a complete condition in the
// database's syntax.
bool CompterComptes(const QString& Condition)
{
    // The parentheses around %1 matter because the callers pass a chain of OR. Without them AND
    // would bind to the first alternative only, and an account in "706" would count without being
    // active or flagged.
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("SELECT COUNT(*) AS NB FROM COMPTE WHERE ((CPT_TYPE_TVA = \"E\") "
                                                       "AND (CPT_ACT = \"O\") AND (%1))")
                                            .arg(Condition),
                                        true);
    // COUNT without grouping returns one row even when no account matches, so NB can be read
    // without testing for an empty result.
    return requete->FieldByName(QStringLiteral("NB")).AsInteger() > 0;
}

// Roots separated by line breaks become a ";" list.
QString EnListe(const QString& Texte)
{
    // Works on a copy, since replace changes the string in place. Only the pair carriage return
    // and line feed is replaced: "604\r\n61" becomes "604;61".
    return QString(Texte).replace(QStringLiteral("\r\n"), QStringLiteral(";"));
}

// Expects a ";" list, so EnListe must come first. Items are not trimmed, and empty ones drop out
// with those that do not begin with "6": "604;;445;61" gives "604;61".
QString Racines6(const QString& Liste)
{
    QStringList racines;
    for (const QString& racine : Liste.split(u';'))
        if (racine.startsWith(u'6'))
            racines << racine;
    return racines.join(u';');
}

// The roots of a column of PARAM_TVA: Valeur when given, else the review text; empty unless the
// review application is open.
QString Racines(const QString& Valeur, const char* Colonne, TMemDataSet* DataSetDossier, TMemDataSet* DataSetCabinet)
{
    // Tested before Valeur is looked at, so even a given text yields an empty list when the review
    // application is not open.
    if (!AppliEnCours().Contient(aORI))
        return QString();
    const QString texte = !Valeur.isEmpty() ? Valeur
                                            : LireTexteRevision(QStringLiteral("PARAM_TVA"), QString::fromLatin1(Colonne),
                                                                DataSetDossier, DataSetCabinet, false, false, QString());
    return EnListe(texte);
}

// Trimming makes a column of blanks empty, which LireRacinesTVA takes as not filled in.
QString Colonne(TMemDataSet& DataSet, const char* Nom)
{
    return Trim(ZUBMemo::Formater(DataSet.FieldByName(QString::fromLatin1(Nom)).AsString()));
}

} // namespace

int TypeDeclarationTVADossier()
{
    // The regime is compared without its surrounding blanks, but upper and lower case count.
    const QString regime = Trim(RegimeDossier());
    if (regime == QStringLiteral("AST") || regime == QStringLiteral("ADT"))
        return 2;
    return regime == QStringLiteral("ST") ? 1 : 0;
}

bool ExisteCompteTVAEncaissementVente()
{
    // The roots of EstCompteVenteEncaissement, plus the customer accounts in "C", which that
    // predicate does not accept.
    return CompterComptes(QStringLiteral("(CPT_CODE LIKE \"C*\") OR (CPT_CODE LIKE \"704*\") OR (CPT_CODE LIKE \"706*\") "
                                         "OR (CPT_CODE LIKE \"7094*\") OR (CPT_CODE LIKE \"7096*\") OR (CPT_CODE LIKE "
                                         "\"44589*\")"));
}

bool ExisteCompteTVAEncaissementAchat()
{
    // The roots of EstCompteAchatEncaissement, plus the supplier accounts in "F".
    return CompterComptes(QStringLiteral("(CPT_CODE LIKE \"F*\") OR (CPT_CODE LIKE \"604*\") OR (CPT_CODE LIKE \"61*\") "
                                         "OR (CPT_CODE LIKE \"62*\")"));
}

bool SaisieEncaissementClient()
{
    return ParametreDossier("PAR_SAISIE_ENC_CLIENT");
}

bool SaisieEncaissementFournisseur()
{
    return ParametreDossier("PAR_SAISIE_ENC_FOURN");
}

void LireRacinesTVA(QString& RacinesTTC, QString& RacinesInversion6, QString& RacinesAchatsFranchise,
                    TMemDataSet* DataSetCabinet, TMemDataSet* DataSetDossier)
{
    // Cleared before the checks, so that leaving early gives three empty lists and not the
    // caller's former values.
    RacinesTTC.clear();
    RacinesInversion6.clear();
    RacinesAchatsFranchise.clear();
    TZUBDataBase* revision = DataModuleBDDGuideRev().DatabaseD_REVISION.get();
    if (!AppliEnCours().Contient(aORI) || !revision || !revision->Connected())
        return;
    const QString requete = QStringLiteral("SELECT TP_RAC_TTC, TP_RAC_INV6, TP_RAC_ACH_FRAN FROM PARAM_TVA");
    // Copies the three columns of the source's current row into the outputs; with SeulementVides,
    // a text already filled is kept.
    auto lire = [&](TMemDataSet& Source, bool SeulementVides) {
        for (auto [texte, colonne] : {std::pair{&RacinesTTC, "TP_RAC_TTC"}, std::pair{&RacinesInversion6, "TP_RAC_INV6"},
                                      std::pair{&RacinesAchatsFranchise, "TP_RAC_ACH_FRAN"}})
            if (!SeulementVides || texte->isEmpty())
                *texte = Colonne(Source, colonne);
    };
    if (DataSetDossier) {
        lire(*DataSetDossier, false);
    } else {
        auto dossier = ZUBBdd::CreerRequete(QStringLiteral("DB_D_REVISION"), requete, true);
        if (!dossier->IsEmpty())
            lire(*dossier, false);
    }
    if (RacinesTTC.isEmpty() || RacinesInversion6.isEmpty() || RacinesAchatsFranchise.isEmpty()) {
        if (DataSetCabinet) {
            lire(*DataSetCabinet, false);
        } else {
            auto cabinet = ZUBBdd::CreerRequete(QStringLiteral("DB_C_REVISION"), requete, true);
            if (!cabinet->IsEmpty())
                lire(*cabinet, true);
        }
    }
    // Converted only now, so the search for missing texts saw them unfiltered. A dossier text
    // "445" for the inversion counts as filled, then gives an empty list because nothing in it
    // begins with "6".
    RacinesTTC = EnListe(RacinesTTC);
    RacinesInversion6 = Racines6(EnListe(RacinesInversion6));
    RacinesAchatsFranchise = EnListe(RacinesAchatsFranchise);
}

void RacinesComptesTTC(const QString& Valeur, TMemDataSet* DataSetDossier, TMemDataSet* DataSetCabinet,
                       QString& Racines_)
{
    // The parameter ends with an underscore because the name Racines would hide the helper called
    // here.
    Racines_ = Racines(Valeur, "TP_RAC_TTC", DataSetDossier, DataSetCabinet);
}

void RacinesComptesInversion6(const QString& Valeur, TMemDataSet* DataSetDossier, TMemDataSet* DataSetCabinet,
                              QString& Racines_)
{
    Racines_ = Racines6(Racines(Valeur, "TP_RAC_INV6", DataSetDossier, DataSetCabinet));
}

void RacinesComptesAchatsFranchise(const QString& Valeur, TMemDataSet* DataSetDossier, TMemDataSet* DataSetCabinet,
                                   QString& Racines_)
{
    Racines_ = Racines(Valeur, "TP_RAC_ACH_FRAN", DataSetDossier, DataSetCabinet);
}

bool InfosTVA(const QString& Champ, const QString& Valeur, TDateTime Date, QString& TvaCode, Currency& Taux,
              QString& CA12Col, QString& CA3Col, QString& CA12Ded, QString& CA3Ded, QString& CptCollectee,
              QString& CptDeductible)
{
    // Checked before the outputs are touched: on this exception the caller's values are unchanged.
    if (Date == TDateTime())
        throw EGestion(QStringLiteral("Erreur Informations TVA : date non renseignée !"));
    // Emptied first because the result does not tell whether a row matched: with a filled table
    // and no match, the function returns true and leaves these texts empty and the rate at zero.
    TvaCode.clear();
    CA12Col.clear();
    CA3Col.clear();
    CA12Ded.clear();
    CA3Ded.clear();
    CptCollectee.clear();
    CptDeductible.clear();
    Taux = Currency();
    TZUBTable& tva = DataModuleBDDCompta().TableTVA();
    if (!tva.Active())
        tva.Open();
    const QString index = tva.IndexName();
    // The table is shared through the data module, so its index is put back however the function
    // ends, an exception while reading included.
    const TScopeExit remettre([&tva, &index] { tva.SetIndexName(index); });
    tva.SetIndexName(QStringLiteral("TVA_DATE_VALIDITE"));
    auto texte = [&tva](const char* Nom) { return tva.FieldByName(QString::fromLatin1(Nom)).AsString(); };
    // The rows are read in date order: the last one that applies wins.
    for (tva.First(); !tva.Eof(); tva.Next()) {
        const TDateTime validite = tva.FieldByName(QStringLiteral("TVA_DATE_VALIDITE")).AsDateTime();
        // A limit equal to Date still applies. With Date at day 100, a row limited to day 99 is
        // skipped, while one limited to day 100 or without limit is taken.
        if (tva.FieldByName(Champ).AsString() != Valeur || (validite != TDateTime() && validite < Date))
            continue;
        // No exit from the loop here: a later match replaces all eight values together, so they
        // come from a single row.
        TvaCode = texte("TVA_CODE");
        CptDeductible = texte("TVA_CPT_DEDUCTIBLE");
        CptCollectee = texte("TVA_CPT_COLLECTEE");
        CA3Ded = texte("TVA_CA3_DED");
        CA12Ded = texte("TVA_CA12_DED");
        CA3Col = texte("TVA_CA3_COL");
        CA12Col = texte("TVA_CA12_COL");
        Taux = tva.FieldByName(QStringLiteral("TVA_TAUX")).AsCurrency();
    }
    return !tva.IsEmpty();
}

bool InfosTVAParCode(const QString& TvaCode, TDateTime Date, QString& CptDeductible, QString& CptCollectee,
                     Currency& Taux)
{
    // The code found goes to a local string. InfosTVA clears its TvaCode output before searching,
    // and passing this function's TvaCode there would wipe the value sought.
    QString code, ca12Col, ca3Col, ca12Ded, ca3Ded;
    return InfosTVA(QStringLiteral("TVA_CODE"), TvaCode, Date, code, Taux, ca12Col, ca3Col, ca12Ded, ca3Ded,
                    CptCollectee, CptDeductible);
}
