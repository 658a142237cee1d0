#pragma once
// TGenererEcritureHisto: the database generator redirected to the history tables of the dossier
// (HISTO_ECRITURE, HISTO_LIGNE_ECRITURE, HISTO_ANALYTIQUE), for entries of closed exercises. It
// writes history entries, their lines and analytic rows as they come, with none of the checks,
// balance updates, due dates and automatic analytic keys of current entries. Its URL, note,
// document and information operations queue statements on the history tables, written by the
// base's Valider... operations. One entry at a time.

#include "U_GenEcrGenerateur.h"

#include <memory>

class TZUBTable;

class TGenererEcritureHisto : public TGenererEcriture, public IGenererEcritureHisto {
public:
    TGenererEcritureHisto();
    ~TGenererEcritureHisto() override;

    TEcriture Ecriture() const override { return FEcritureHisto; }
    TEcriture LireEcritureHisto() const override { return FEcritureHisto; }
    int LireDerHleCode() const override { return FDerHleCode; }
    int DerHleCode() const { return FDerHleCode; }
    Currency Solde() const override { return FSolde; }
    bool EnableIndexesTableHLE() const { return FEnableIndexesTableHLE; }
    void SetEnableIndexesTableHLE(bool Value);

    TErreurEcriture InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut, int EcrTypeFacture,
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
    using TGenererEcriture::AjouterLigne;
    // History lines have no due dates: nothing is written.
    void AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier,
                         int EchBqeTiers, QChar EchRegl, bool ModeRapide) override;
    // NumLgn is the history line's HLE_CODE; 0 names the last line this generator wrote.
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
    // The rows are written already.
    TErreurEcriture Valider(bool MajAutoCollaborateur) override;
    // The current history entry's rows (analytic rows, lines, header) are deleted and the
    // generator's tables read again: after a roll back by the caller they no longer hold rows
    // whose keys the database gives again.
    void Annuler() override;
    // HLE_DEB_PIV minus HLE_CRE_PIV of the line just written.
    Currency ObtenirSoldePivot() override;

private:
    TZUBTable& TableHISTO_ECRITURE();
    TZUBTable& TableHISTO_LIGNE_ECRITURE();
    void AjouterMiseAJour(TStringList& Liste, const QString& Table, const QString& Colonne, const QString& Cle,
                          const QString& Litteral, int Code);

    TEcriture FEcritureHisto;
    int CptLigne = 0;
    int FDerHleCode = 0;
    Currency FSolde;
    Currency FSoldePivot;
    bool FEnableIndexesTableHLE = true;
    std::unique_ptr<TZUBTable> FTableHISTO_ECRITURE;
    std::unique_ptr<TZUBTable> FTableHISTO_LIGNE_ECRITURE;
};
