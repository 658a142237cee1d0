/*
 * Builds history entries in memory instead of in the database. Entries, lines and analytic rows
 * collect in FDonnees under provisional codes that count downwards, and FEcritureHisto tells which
 * entry new lines belong to. Later calls find a row again by its provisional code to set links,
 * notes or details. Synchroniser moves the whole collection into a TDonneesSynchro and launches
 * its transfer, after which this object no longer holds those rows.
 */
#include "U_GenEcrHistoLocal.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBFormater.h"

#include <QSet>

TGenererEcritureHistoLocale::TGenererEcritureHistoLocale(TModeGenerationEcriture Mode) : TGenererEcritureLocale(Mode) {}

// Gives a pointer into the map, or null for an unknown code. It must not be kept across Annuler or
// Synchroniser, which remove entries.
TEcritureLocale* TGenererEcritureHistoLocale::EntreeHisto(int Code)
{
    const auto it = FDonnees.HistoEcritures.find(Code);
    return it == FDonnees.HistoEcritures.end() ? nullptr : &it->second;
}

TLigneLocale* TGenererEcritureHistoLocale::LigneHisto(int Code)
{
    const auto it = FDonnees.HistoLignes.find(Code);
    return it == FDonnees.HistoLignes.end() ? nullptr : &it->second;
}

// Opens an entry in memory and makes it the current one. Its code is the present minimum, which
// then drops by one: if it stands at -5, this entry gets -5 and the next -6.
TErreurEcriture TGenererEcritureHistoLocale::InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon,
                                                          const QString& JnlCode, bool, const QString& EcrRef,
                                                          const QString& EcrGed, TEcrStatut EcrStatut,
                                                          int EcrTypFacture, int)
{
    // The year is stored on 16 bits, where 65536 would turn into 0. The test comes before any
    // change, so a refused year leaves the current entry as it was.
    if (EcrAnnee < 0 || EcrAnnee > 0xFFFF) throw EGestion(QStringLiteral("Année %1 hors limites !").arg(EcrAnnee));
    TEcritureLocale e;
    e.Entete.ECR_CODE = EcrCodeMinimum;
    e.Entete.ECR_ANNEE = quint16(EcrAnnee);
    e.Entete.ECR_MOIS = EcrMois;
    e.Entete.ECR_MON = EcrMon;
    e.Entete.JNL_CODE = JnlCode;
    e.Entete.ECR_REF = EcrRef;
    e.Entete.ECR_GED = EcrGed;
    e.Entete.ECR_STATUT = EcrStatut;
    e.Entete.ECR_TYPE_FACT = EcrTypFacture;
    FDonnees.HistoEcritures[EcrCodeMinimum] = e;
    FEcritureHisto.ECR_CODE = EcrCodeMinimum;
    FEcritureHisto.ECR_ANNEE = e.Entete.ECR_ANNEE;
    FEcritureHisto.ECR_MOIS = EcrMois;
    FEcritureHisto.ECR_MON = EcrMon;
    FEcritureHisto.ECR_STATUT = EcrStatut;
    FEcritureHisto.ECR_TYPE_FACT = EcrTypFacture;
    --EcrCodeMinimum;
    CptLigne = 0;
    FSolde = Currency();
    FDerHleCode = 0;
    return eeOk;
}

// Adds a line to the current entry under the next provisional line code. InitEcriture must have
// run, since the entry's code, currency, year and month are taken from FEcritureHisto.
TErreurEcriture TGenererEcritureHistoLocale::AjouterLigne(
    quint8 LeJour, const QString& LePiece, const QString& LeFacture, const QString& LeLib, const QString& LeLet,
    bool LeLetP1, TDateTime LeRapp, TDateTime, Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode, int, int,
    int, int, QChar, const QString& TvaCode, Currency LeQte, const QString& UnCode, const QString&, const QString& LeGed,
    double LeTaux, TDateTime LeDateTva, const QString&, bool LeLetPartiel, const QString& LeChampLibre1,
    const QString& LeChampLibre2, Currency LeQte2, const QString& UnCode2, TDateTime LeDateLet, const QString&, int)
{
    TLigneLocale r;
    // A reference into r: filling l fills the record that is copied into the map at the end.
    TLigneEcriture& l = r.Ligne;
    r.ECR_CODE = FEcritureHisto.ECR_CODE;
    l.LE_CODE = LeCodeMinimum;
    l.LE_JOUR = LeJour;
    l.LE_ORDRE = CptLigne;
    l.LE_PIECE = LePiece;
    l.LE_LIB = LeLib;
    l.LE_DEB_ORG = LeDebOrg;
    l.LE_CRE_ORG = LeCreOrg;
    l.LE_LET = LeLet;
    l.LE_LETP1 = LeLetP1;
    l.LE_LET_PARTIEL = LeLetPartiel;
    l.LE_RAPP = LeRapp;
    l.LE_QTE = LeQte;
    l.UN_CODE = UnCode;
    l.CPT_CODE = CptCode;
    l.TVA_CODE = TvaCode;
    l.LE_GED = LeGed;
    l.LE_CHAMP_LIBRE1 = LeChampLibre1;
    l.LE_CHAMP_LIBRE2 = LeChampLibre2;
    l.LE_FACTURE = LeFacture;
    l.LE_QTE2 = LeQte2;
    l.UN_CODE2 = UnCode2;
    l.LE_DATE_TVA = LeDateTva;
    l.LE_DATE_LET = LeDateLet;
    FSolde += LeDebOrg - LeCreOrg;
    // In the exercise's currency the amounts are kept as they are and the rate is forced to 1;
    // otherwise both sides are converted at the line's date and LeTaux is kept for the analytic
    // rows.
    if (MonnaieExercice() == FEcritureHisto.ECR_MON) {
        l.LE_TAUX = 1.0;
        r.LE_DEB_PIV = LeDebOrg;
        r.LE_CRE_PIV = LeCreOrg;
    } else {
        const TDateTime date = DateLigne(FEcritureHisto, LeJour);
        r.LE_DEB_PIV = ConvertirMontant(MonnaieExercice(), FEcritureHisto.ECR_MON, date, LeDebOrg, LeTaux);
        r.LE_CRE_PIV = ConvertirMontant(MonnaieExercice(), FEcritureHisto.ECR_MON, date, LeCreOrg, LeTaux);
        l.LE_TAUX = LeTaux;
    }
    // The record is copied, so it must be complete by now. The code is noted for later calls
    // before it is decremented.
    FDonnees.HistoLignes[LeCodeMinimum] = r;
    FDerHleCode = LeCodeMinimum;
    FLeCodeCourant = LeCodeMinimum;
    --LeCodeMinimum;
    ++CptLigne;
    return eeOk;
}

// Removes the current entry and all that hangs on it from memory. The provisional codes are not
// given back, so the next entry does not take the code of the cancelled one.
void TGenererEcritureHistoLocale::Annuler()
{
    const int code = FEcritureHisto.ECR_CODE;
    if (code != 0) {
        FDonnees.HistoEcritures.erase(code);
        // Analytic rows know only their line's code, so the codes of the erased lines are gathered
        // here to find them afterwards.
        QSet<int> lignes;
        for (auto it = FDonnees.HistoLignes.begin(); it != FDonnees.HistoLignes.end();) {
            if (it->second.ECR_CODE != code) {
                ++it;
                continue;
            }
            lignes.insert(it->first);
            // erase returns the next position; advancing the erased iterator would be invalid.
            it = FDonnees.HistoLignes.erase(it);
        }
        FDonnees.HistoAnalytique.removeIf([&lignes](const TAnalytique& a) { return lignes.contains(a.LE_CODE); });
        // Requests queued for the web copy are dropped too when they carry this entry's code, or
        // they would refer to rows that no longer exist.
        auto deLEcriture = [code](const TRequeteVistane& r) { return r.ECR_CODE == code; };
        FDonnees.EcrituresVistane.removeIf(deLEcriture);
        FDonnees.LignesVistane.removeIf(deLEcriture);
    }
    FEcritureHisto = TEcriture();
    CptLigne = 0;
    FDerHleCode = 0;
    FSolde = Currency();
}

// A row with both sides (or none) would be written on one side with the sum of both: refused.
void TGenererEcritureHistoLocale::AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2,
                                                    const QString& AnaN3, const QString&, Currency AnaDebOrg,
                                                    Currency AnaCreOrg, bool, Currency AnaQte, Currency AnaQte2)
{
    // The two tests are equal when both sides are filled or both are empty: 50 and 0 passes, 50
    // and 20 is refused, and so is 0 and 0.
    if ((AnaDebOrg != Currency()) == (AnaCreOrg != Currency()))
        throw EGestion(QStringLiteral("Analytique : impossible de renseigner le débit et le crédit !"));
    Currency debPiv = AnaDebOrg, crePiv = AnaCreOrg;
    // Currency, year and month come from the current entry, and the day and rate from the line. If
    // the line is not held in memory, day 1 and a rate of 1 are used.
    if (MonnaieExercice() != FEcritureHisto.ECR_MON) {
        const TLigneLocale* ligne = LigneHisto(NumLgn);
        const TDateTime date = DateLigne(FEcritureHisto, ligne ? ligne->Ligne.LE_JOUR : 1);
        const double taux = ligne ? ligne->Ligne.LE_TAUX : 1.0;
        if (AnaDebOrg != Currency()) debPiv = ConvertirMontant(MonnaieExercice(), FEcritureHisto.ECR_MON, date, AnaDebOrg, taux);
        if (AnaCreOrg != Currency()) crePiv = ConvertirMontant(MonnaieExercice(), FEcritureHisto.ECR_MON, date, AnaCreOrg, taux);
    }
    // Rounding comes last, so the conversion works on the amount as received. Quantities are not
    // rounded.
    auto arrondi = [](Currency c) { return ZUBFormater::ArrondiMonnetaire(c); };
    FDonnees.HistoAnalytique.append({NumLgn, 0, AnaN1, AnaN2, AnaN3, arrondi(AnaDebOrg), arrondi(AnaCreOrg),
                                     arrondi(debPiv), arrondi(crePiv), AnaQte, AnaQte2});
}

// A link queues the copy's update when asked, whether the row is found or not.
void TGenererEcritureHistoLocale::AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    if (TEcritureLocale* e = EntreeHisto(Code)) e->ECR_URL = CodeURL;
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("HE_URL"), CodeURL, Code, false, true);
}

void TGenererEcritureHistoLocale::AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    // Once Synchroniser has taken the lines the lookup finds nothing, but the request for the copy
    // can still be queued.
    if (TLigneLocale* l = LigneHisto(Code)) l->LE_URL = CodeURL;
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("HLE_URL"), CodeURL, Code, true, true);
}

// An unknown code is ignored without an error, and no request is queued for the web copy.
void TGenererEcritureHistoLocale::AjouterNoteEcriture(const QString& CodeNote, int Code)
{
    if (TEcritureLocale* e = EntreeHisto(Code)) e->ECR_NOTE = CodeNote;
}

void TGenererEcritureHistoLocale::AjouterNoteLigneEcriture(const QString& CodeNote, int Code)
{
    if (TLigneLocale* l = LigneHisto(Code)) l->Ligne.LE_NOTE = CodeNote;
}

// Replaces the document code given to InitEcriture in the stored entry; FEcritureHisto is not
// touched.
void TGenererEcritureHistoLocale::AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    if (TEcritureLocale* e = EntreeHisto(Code)) e->Entete.ECR_GED = CodeGED;
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("HE_GED"), CodeGED, Code, false, true);
}

void TGenererEcritureHistoLocale::AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    if (TLigneLocale* l = LigneHisto(Code)) l->Ligne.LE_GED = CodeGED;
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("HLE_GED"), CodeGED, Code, true, true);
}

void TGenererEcritureHistoLocale::AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa,
                                                       quint16 ASa, quint16 MSa, quint16 JSa, quint16 AnneeDuJour,
                                                       quint16 MoisDuJour, quint16 JourDuJour, const QString& CollVal,
                                                       const QString& CollSai, const QString& CodeCollaborateurEnCours)
{
    TEcritureLocale* e = EntreeHisto(CodeECR);
    // Leaves before any date is encoded, so the dates matter only for an entry still held in
    // memory.
    if (!e) return;
    e->ECR_COL_VAL = CollVal;
    e->ECR_COL_SAI = CollSai;
    e->ECR_NUM_FEC = NFec;
    e->ECR_DATE_VAL = EncodeDate(AVa, MVa, JVa);
    e->ECR_DATE_SAI = EncodeDate(ASa, MSa, JSa);
    e->ECR_COL_ORG = CodeCollaborateurEnCours;
    e->ECR_DATE_ORG = EncodeDate(AnneeDuJour, MoisDuJour, JourDuJour);
}

// Computed afresh from the last line added. A pivot credit of 30 alone gives -30; once that line
// has been cancelled or handed over, the result is 0.
Currency TGenererEcritureHistoLocale::ObtenirSoldePivot()
{
    const TLigneLocale* l = LigneHisto(FLeCodeCourant);
    return l ? l->LE_DEB_PIV - l->LE_CRE_PIV : Currency();
}

// Hands everything collected so far to a transfer, not just the entry named by EcrCode, which
// serves to find and launch the run.
void TGenererEcritureHistoLocale::Synchroniser(bool Asynchrone, int EcrCode)
{
    // An earlier run under the same code is waited for first, so that two runs for it do not
    // overlap.
    if (TSynchroniserEcritureLocale* precedent = Synchro(EcrCode)) precedent->AttendreFin();
    TDonneesSynchro d;
    // Each exchange takes the content and leaves an empty container, so a second call does not
    // send the same rows again and new ones can be added meanwhile.
    d.HistoEcritures = std::exchange(FDonnees.HistoEcritures, {});
    d.HistoLignes = std::exchange(FDonnees.HistoLignes, {});
    d.HistoAnalytique = std::exchange(FDonnees.HistoAnalytique, {});
    d.EcrituresVistane = std::exchange(FDonnees.EcrituresVistane, {});
    d.LignesVistane = std::exchange(FDonnees.LignesVistane, {});
    d.SynchroniserVistane = DossierPublieSurWeb(false);
    // The data is moved into the launch, so d must not be read after this point.
    Lancer(Asynchrone, EcrCode, std::move(d));
}
