#pragma once
// The financial statements' layouts: the delivered reference layouts (DB_C_PLAQMT, the SQLite
// file "C_PLAQMT.DB" of the Base folder, used through a per-user local copy) and the firm's
// personal ones (DB_C_PLAQPERS, "C_PLAQ" + radical + ".MDB" of the commons folder), which
// override the delivered ones code by code. The radical is a per-user registry setting. One
// module per process, reached through DataModuleBDDPlaq; opened with the firm, closed with it.
// Main thread.

#include "TAttente.h"
#include "U_ZUBBddJet_Fichiers.h"

#include <QString>

#include <memory>

class TZUBDataBase;
class TZUBTable;

class TDataModuleBDDPlaq {
public:
    TDataModuleBDDPlaq();
    ~TDataModuleBDDPlaq();
    TDataModuleBDDPlaq(const TDataModuleBDDPlaq&) = delete;
    TDataModuleBDDPlaq& operator=(const TDataModuleBDDPlaq&) = delete;

    TAttente AttenteOuvrirCommun;
    std::unique_ptr<TZUBDataBase> DatabaseC_PLAQPERS;
    std::unique_ptr<TZUBDataBase> DatabaseC_PLAQMT;
    std::unique_ptr<TZUBTable> TableRegroupementMT;
    std::unique_ptr<TZUBTable> TableRegroupementPers;
    std::unique_ptr<TZUBTable> TableEtatMT;
    std::unique_ptr<TZUBTable> TableEtatPers;
    std::unique_ptr<TZUBTable> TableControlePers;
    std::unique_ptr<TZUBTable> TableControleMT;

    // The local working copy of the delivered base, set by the database initialisation with the
    // lock that keeps it this program's own while the module lives (another program starting at
    // the same moment takes the next free copy instead of replacing this one).
    const QString& CheminBasePlaqMT() const { return FCheminBasePlaqMT; }
    void SetCheminBasePlaqMT(const QString& Valeur, std::unique_ptr<ZUBBddJetFichiers::TVerrou> Verrou = nullptr)
    {
        FCheminBasePlaqMT = Valeur;
        FVerrouBasePlaqMT = std::move(Verrou);
    }
    const QString& Radical() const { return FRadical; }
    // Reconnects the personal base under the new radical.
    void SetRadical(const QString& Valeur);

    // Opens both bases: inside the module's wait window with GestionAttente, directly otherwise.
    void OuvrirCommun(bool GestionAttente);
    void FermerCommun();
    // The table positioned on the code: personal first, then delivered; nullptr when neither
    // holds it.
    TZUBTable* TrouverTableEtat(const QString& EtaCode);
    TZUBTable* TrouverTableRegroupement(const QString& RegCode);
    TZUBTable* TrouverTableControle(const QString& ConCode);
    bool EtatDetailModifiable(const QString& EtaCode);
    QString RepertoireEtatsPersonnels() const;

    // A ranked line's code ("X°003") as the generic code its formula is stored under ("X#").
    static QString CodeRegroupementGenerique(const QString& RegCode);

private:
    void ChargerCommun();

    QString FRadical;
    QString FCheminBasePlaqMT;
    std::unique_ptr<ZUBBddJetFichiers::TVerrou> FVerrouBasePlaqMT;
};

TDataModuleBDDPlaq& DataModuleBDDPlaq();
