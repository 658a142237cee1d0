#pragma once
// The review tools' databases: the delivered review guide (DB_C_GRMT, the SQLite file
// "C_GRMT.DB" of the Base folder, through a per-user local copy), the firm's personal guide
// (DB_C_GRPERS) and review parameters (DB_C_REVISION) in the commons, and the open dossier's
// review database (DB_D_REVISION). One module per process, reached through
// DataModuleBDDGuideRev; its commons open with the firm, its dossier base with the dossier.
// Main thread.

#include "U_ZUBBddJet_Fichiers.h"

#include <QString>

#include <memory>
#include <vector>

class TZUBDataBase;
class TZUBTable;

class TDataModuleBDDGuideRev {
public:
    TDataModuleBDDGuideRev();
    ~TDataModuleBDDGuideRev();
    TDataModuleBDDGuideRev(const TDataModuleBDDGuideRev&) = delete;
    TDataModuleBDDGuideRev& operator=(const TDataModuleBDDGuideRev&) = delete;

    std::unique_ptr<TZUBDataBase> DatabaseC_GRMT;
    std::unique_ptr<TZUBDataBase> DatabaseD_REVISION;
    std::unique_ptr<TZUBDataBase> DatabaseC_GRPERS;
    std::unique_ptr<TZUBDataBase> DatabaseC_REVISION;
    std::unique_ptr<TZUBTable> TableChapitreMT;
    std::unique_ptr<TZUBTable> TableChapitrePERS;
    std::unique_ptr<TZUBTable> TableLettreMT;
    std::unique_ptr<TZUBTable> TableLettrePERS;
    std::unique_ptr<TZUBTable> TableQuestionLettreMT;
    std::unique_ptr<TZUBTable> TableQuestionLettrePERS;
    std::unique_ptr<TZUBTable> TableQuestionMT;
    std::unique_ptr<TZUBTable> TableQuestionPERS;
    std::unique_ptr<TZUBTable> TableDESTINATAIRE_NOTE;
    std::unique_ptr<TZUBTable> TableC_PARAM_TVA;
    std::unique_ptr<TZUBTable> TableD_PARAM_TVA;

    // The local working copy of the delivered base, with the lock that keeps it this program's own
    // while the module lives.
    const QString& CheminBaseGRMT() const { return FCheminBaseGRMT; }
    void SetCheminBaseGRMT(const QString& Valeur, std::unique_ptr<ZUBBddJetFichiers::TVerrou> Verrou = nullptr)
    {
        FCheminBaseGRMT = Valeur;
        FVerrouBaseGRMT = std::move(Verrou);
    }

    void OuvrirCommun();
    void OuvrirDossier(bool VerifierReparerCompacterSiBesoin);
    void FermerDossier();
    void FermerCommun();
    void RafraichirLesTables();

private:
    // The table components in their order.
    std::vector<TZUBTable*> Tables() const;
    void OuvrirTables(int Tag, TZUBDataBase& BaseSansFastOpen, const QString& Methode);

    QString FCheminBaseGRMT;
    std::unique_ptr<ZUBBddJetFichiers::TVerrou> FVerrouBaseGRMT;
};

TDataModuleBDDGuideRev& DataModuleBDDGuideRev();
