#pragma once
// The control that follows an integration of portal data: the totals per account of the dossier
// and of its web copy compared; only an account of the copy whose totals differ fails it. The
// window that shows the comparison is a seam (without it, the accounts with a gap are listed in
// the dossier's error list). Main thread.

#include "Currency.h"

#include <QList>
#include <QString>

#include <functional>

// One account of the comparison; the gaps are local minus web.
struct TLigneControleWeb {
    QString CptCode;
    QString CptLib;
    Currency SommeDebit;
    Currency SommeCredit;
    Currency Solde;
    Currency SommeDebitI;
    Currency SommeCreditI;
    Currency SoldeI;
    Currency EcartDebit;
    Currency EcartCredit;
    Currency EcartSolde;
};

// The totals of one account on one side.
struct TTotauxCompteWeb {
    QString CptCode;
    QString CptLib;
    Currency Debit;
    Currency Credit;
};

struct TTotauxControleWeb {
    Currency Debit, Credit, Solde;
};

class TControleIntegrationWeb {
public:
    // Compares the totals; DerEcrNetvane 0 or less: every web entry, else only the web entries
    // integrated up to that code. True when no gap was found.
    bool Comparer(int DerEcrNetvane);
    // The comparison of totals read (amounts rounded to the cents); a web side without any row
    // fails.
    bool Calculer(const QList<TTotauxCompteWeb>& Locaux, const QList<TTotauxCompteWeb>& Web);

    bool ControlOK() const { return FControlOK; }
    // One row per account, in the order of the account codes.
    const QList<TLigneControleWeb>& Lignes() const { return FLignes; }
    // The rows whose balance gap is not 0.
    QList<TLigneControleWeb> LignesAvecEcart() const;
    const TTotauxControleWeb& TotalLocal() const { return FLocal; }
    const TTotauxControleWeb& TotalWeb() const { return FWeb; }
    const TTotauxControleWeb& TotalEcart() const { return FEcart; }
    // The filter of the entries by the dossier's publication mode and value date.
    static QString FiltreDate();
    // The caption of the publication mode ("Consultation des comptes actualisée ...").
    static QString LibelleModePublication();
    // That caption as read by Comparer; empty before.
    const QString& LibellePublication() const { return FLibellePublication; }

private:
    bool FControlOK = false;
    QList<TLigneControleWeb> FLignes;
    TTotauxControleWeb FLocal, FWeb, FEcart;
    QString FLibellePublication;
};

// The greatest web ECR_CODE already integrated (0 when none).
int DerniereEcritureWebIntegree();
// Runs the control and shows it (the installed window, modal) when forced or when it failed;
// returns whether it found no gap.
bool ControlerIntegrationWeb(int DerEcrNetvane, bool ForcerAffichage);
// Installs the control window: it shows the comparison given.
void DefinirFenetreControleIntegrationWeb(std::function<void(const TControleIntegrationWeb&)> Fenetre);
