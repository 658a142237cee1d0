#pragma once
// The in-memory entry generator: entries and their lines are built and checked in memory under
// negative temporary codes (-4 downward), every balance movement is queued, and one call to
// Synchroniser hands the validated entries to a bulk synchroniser (U_GenEcrLocalSynchro.h) that
// writes them to the dossier database on its own thread and connection.
//
// This class holds the header, line, check and validation road of one entry at a time and the
// list of entries validated since the last synchronisation. Due dates, analytic rows, VAT splits,
// lettering and the web copy are not handled here.

#include "U_GenEcr.h"
#include "U_GenEcrLocalSynchro.h"

#include <QList>
#include <QMap>

#include <memory>

class TGenererEcritureLocale {
public:
    TGenererEcritureLocale() = default;
    ~TGenererEcritureLocale();
    TGenererEcritureLocale(const TGenererEcritureLocale&) = delete;
    TGenererEcritureLocale& operator=(const TGenererEcritureLocale&) = delete;

    // The checks' error callback; setting the code back to eeOk accepts the warning.
    void SetMethodeErreurEcriture(TMethodeErreurEcriture Value) { FMethodeErreur = std::move(Value); }
    void SetControles(bool Value) { FControles = Value; }
    bool Controles() const { return FControles; }
    // The last day of the exercise: an entry may not hold lines on both sides of it.
    void SetDateFinExercice(TDateTime Value) { FDateFinExercice = Value; }

    TErreurEcriture InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut,
                                 int EcrTypFacture, int EcrEic);
    // Short form of a line: no lettering, dates, folio, banks, transfer account or free fields.
    TErreurEcriture AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                 const QString& LeLib, Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode);
    TErreurEcriture AjouterEnregLigne(const TLigneEcriture& EnregLigne);
    // Checks the whole entry and closes it; raises EGestion for an entry of fewer than two lines.
    TErreurEcriture Valider();
    // Drops the current entry, its lines and their queued balance movements.
    void Annuler();

    TEcriture Ecriture() const { return FEcriture; }
    int NbLignes() const { return FEcriture.ECR_ANNEE == 0 ? -1 : int(FLignes.size()); }
    TLigneEcriture LLignes(int Index) const;
    // Sum over the lines of LE_DEB_ORG minus LE_CRE_ORG.
    Currency Solde() const;
    // The entries validated and not yet synchronised, and their queued balance movements.
    const QList<TEcritureLocale>& EcrituresEnAttente() const { return FEnAttente; }
    const QList<TInfoBalance>& BalancesEnAttente() const { return FBalances; }

    // A copy of the line whose texts hold no double quote (a blank instead) and no tab.
    static TLigneEcriture ControlerChaineEnregEcr(const TLigneEcriture& Ligne);

    // Hands the validated entries to a synchroniser working on a connection of its own, opened by
    // OuvrirBase on that thread. Asynchronous: returns at once, poll ObtenirAvancementSynchro.
    // Otherwise waits for the end and raises EGestion when the synchronisation failed.
    void Synchroniser(bool Asynchrone, TOuvrirBaseSynchro OuvrirBase);
    TAvancementSynchro ObtenirAvancementSynchro() const;
    // Real codes given by the finished synchronisations, by temporary code.
    int ObtenirLeCodeDistant(int EcrCode) const;

private:
    TErreurEcriture Signaler(TErreurEcriture Code);
    TErreurEcriture ControlerLigne(const TLigneEcriture& Ligne);
    TErreurEcriture ControlerEcriture();
    TDateTime DateLigne(int Jour) const;
    void RenumeroterLignes();
    void RecupererSynchro();

    TMethodeErreurEcriture FMethodeErreur;
    bool FControles = true;
    TDateTime FDateFinExercice;
    TEcriture FEcriture;
    QList<TLigneEcriture> FLignes;
    QList<TInfoBalance> FBalancesEcriture;
    int FCodeMinimumEcr = -3;
    int FCodeMinimumLigne = -3;
    QList<TEcritureLocale> FEnAttente;
    QList<TInfoBalance> FBalances;
    std::unique_ptr<TSynchroniserEcritureLocale> FSynchro;
    QMap<int, int> FCodesEcritures;
};
