#pragma once
// The in-memory history generator: history entries (HISTO_ECRITURE, HISTO_LIGNE_ECRITURE,
// HISTO_ANALYTIQUE) built in memory as they come, with no check, no due date, no balance and no
// lettering, then written by one synchronisation. A history entry takes the current entry
// counter as its code and lowers it afterwards, so the first is -3; lines likewise. The ordinary
// entry operations not redefined here act on the ordinary tables, which history operations leave
// empty.

#include "U_GenEcrLocal.h"

class TGenererEcritureHistoLocale : public TGenererEcritureLocale, public IGenererEcritureHisto {
public:
    explicit TGenererEcritureHistoLocale(TModeGenerationEcriture Mode = tmgeMonoEcriture);

    TEcriture Ecriture() const override { return FEcritureHisto; }
    TEcriture LireEcritureHisto() const override { return FEcritureHisto; }
    int LireDerHleCode() const override { return FDerHleCode; }

    TErreurEcriture InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut, int EcrTypFacture,
                                 int EcrEic) override;
    TErreurEcriture AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture, const QString& LeLib,
                                 const QString& LeLet, bool LeLetP1, TDateTime LeRapp, TDateTime LeAnc,
                                 Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode, int LeFolio,
                                 int LeValEcr, int LeBqeDossier, int LeBqeTiers, QChar LeRegl, const QString& TvaCode,
                                 Currency LeQte, const QString& UnCode, const QString& LeCptTrf, const QString& LeGed,
                                 double LeTaux, TDateTime LeDateTva, const QString& LeNote, bool LeLetPartiel,
                                 const QString& LeChampLibre1, const QString& LeChampLibre2, Currency LeQte2,
                                 const QString& UnCode2, TDateTime LeDateLet, const QString& LeInfosEic,
                                 int OrigineAnaLECode) override;
    using TGenererEcritureLocale::AjouterLigne;
    // History lines carry no due date.
    void AjouterEcheance(int, TDateTime, Currency, int, int, int, QChar, bool) override {}
    // NumLgn is the history line's code. A row must hold exactly one side.
    void AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2, const QString& AnaN3,
                           const QString& SecLib, Currency AnaDebOrg, Currency AnaCreOrg, bool ModeRapide,
                           Currency AnaQte, Currency AnaQte2) override;
    void AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane) override;
    void AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane) override;
    void AjouterNoteEcriture(const QString& CodeNote, int Code) override;
    void AjouterNoteLigneEcriture(const QString& CodeNote, int Code) override;
    void AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane) override;
    void AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane) override;
    void AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa, quint16 MSa,
                              quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour, quint16 JourDuJour,
                              const QString& CollVal, const QString& CollSai,
                              const QString& CodeCollaborateurEnCours) override;
    // The rows are kept as they came.
    TErreurEcriture Valider(bool) override { return eeOk; }
    // Debits minus credits of the current history entry's lines, in its currency.
    Currency Solde() const override { return FSolde; }
    // The current history entry leaves the generator with its lines, their analytic rows and the
    // copy's statements queued for them: the next run does not write it.
    void Annuler() override;
    // HLE_DEB_PIV minus HLE_CRE_PIV of the line just added.
    Currency ObtenirSoldePivot() override;
    // Hands the history rows and their analytic rows over; the ordinary tables stay.
    void Synchroniser(bool Asynchrone, int EcrCode) override;
    bool RienASynchroniser() const override
    {
        return FDonnees.HistoEcritures.empty() && FDonnees.HistoLignes.empty() && FDonnees.HistoAnalytique.isEmpty();
    }

private:
    TEcritureLocale* EntreeHisto(int Code);
    TLigneLocale* LigneHisto(int Code);

    TEcriture FEcritureHisto;
    int CptLigne = 0;
    int FDerHleCode = 0;
    Currency FSolde;
};
