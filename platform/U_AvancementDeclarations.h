#pragma once
// The tax-declaration steps of the progress feed: for each declaration the open dossier is
// subject to (VAT, tax returns and the approved centre's tables, TVS, CET, corporate tax, payroll
// tax, DAS2, TGAP, TVVI, dividends), the due dates over the current exercise and the following
// year, each with the transmission found in the dossier's transmission table. A step whose right
// or data test fails declares nothing.

#include "U_TransmissionsEDI.h"
#include "U_AvancementUqaClient.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

// What the steps read of the open dossier and of the collaborator, gathered by the feed.
struct TContexteDeclarations {
    QDate Debut;                 // start of the current exercise
    QDate Fin;                   // its end
    QString Plan;                // reference plan (PR_CODE)
    QChar Imposition;            // income-tax letter
    QString RegimeFiscal;
    QString RegimeTVA;
    QString IdentifiantOGA;      // the approved centre's identifier of the dossier's parameters
    QString Cabinet;
    QString Dossier;
    std::function<bool(const QString& Droit)> Autorise;  // the collaborator's right on the dossier
    bool RevisionInstallee = false;                       // the review application is installed
    bool RevisionOuverte = false;                         // the dossier's review database is open
};

class TDeclarationsAvancement {
public:
    TDeclarationsAvancement(TAvancementUqaClient& Avancement, TTransmissionsEDI& Transmissions,
                            const TContexteDeclarations& Contexte);

    struct TEtape {
        const char* Trace;
        const char* Texte;
        void (TDeclarationsAvancement::*Executer)();
    };
    // The ten steps in their order, with their trace line and wait text.
    static const std::vector<TEtape>& Etapes();

    void TVA();
    void Liasses();
    void TVS();
    void CET();
    void ImpotSocietes();
    void TaxeSalaires();
    void DAS2();
    void TGAP();
    void TVVI();
    void Dividendes();

private:
    bool DansFenetre(const QDate& Date) const { return Date >= FContexte.Debut && Date <= FFinFenetre; }
    void DeclarerFamille(const QString& Famille, const QString& Libelle);
    void DeclarerCode(const QString& Famille, const QString& Code, const QString& Libelle, const QString& Description);
    // The value of a due date with the latest transmission; Realisation replaces its date when given.
    void Valeur(const QString& Code, const QDate& Echeance, const QString* Realisation = nullptr);
    // A value without transmission data.
    void ValeurSansEnvoi(const QString& Code, const QDate& Echeance, const QString& Realisation);
    bool Chercher(const QString& Colonnes, const QList<Variant>& Valeurs) { return FTransmissions.RenseignerEnvoi(Colonnes, Valeurs); }
    int JourCerfaTVA(int Annee, int Mois) const;

    TAvancementUqaClient& FAvancement;
    TTransmissionsEDI& FTransmissions;
    const TContexteDeclarations FContexte;
    const QDate FFinFenetre;
    const int FPremiereAnnee;
    const int FDerniereAnnee;
};
