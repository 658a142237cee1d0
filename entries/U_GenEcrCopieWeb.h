#pragma once
// What the entries engine asks of other units when it mirrors a line into the dossier's web copy:
// the line's account, copied there when the copy lacks it (account editing), and the line's
// analytic rows (the analytic breakdown). Both are in force from the start (AjouterCompteWebSiAbsent,
// CopierAnalytiqueLigneMySQL); a test may install others, and a road that meets one removed
// raises EGestion, which the line write reports as a warning.

#include <QString>

#include <functional>

struct TServicesCopieWeb {
    std::function<void(const QString& CptCode)> AjouterCompte;
    std::function<void(int LeCode)> CopierAnalytiqueLigne;
};

// The installed routines; each call raises EGestion when its routine is missing.
class TCopieWeb {
public:
    static void Installer(TServicesCopieWeb Services);
    static void AjouterCompte(const QString& CptCode);
    static void CopierAnalytiqueLigne(int LeCode);
};
