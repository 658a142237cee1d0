// The environment's implementation of the database initialisation the upgrade and reports use.
#include "U_InitialisationBasesEnvironnement.h"

#include "U_Appli.h"
#include "U_InitialisationBases.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_UtilsGestion_Parametrage.h"

namespace {

// Holds no state: each method forwards to a global function, to ParametrageCommun or to
// ModuleCommun at the moment of the call. The leading :: is needed wherever the global function
// has the method's name, since the unqualified name would find the member first; CodeCabinet, for
// one, would then call itself without end.
class TInitialisationBasesEnvironnement : public TInitialisationBases {
public:
    void InitBDD(TZUBDataBase& Base, const QString& Fichier, bool MiseAJour, const QString& CodeCabinet,
                 const QString& CodeDossier) override
    {
        ::InitBDD(&Base, Fichier, MiseAJour, QString(), CodeCabinet, CodeDossier);
    }
    // The global function takes the base by pointer and one more flag, fixed to false here; its
    // result goes back unchanged.
    bool InitBDDDossier(const QString& CabCode, const QString& DosCode, TZUBDataBase& Base,
                        const QString& Fichier) override
    {
        return ::InitBDDDossier(CabCode, DosCode, &Base, false, Fichier);
    }
    int NumVersionBase(const QString& NomBDD) override { return ::NumVersionBase(NomBDD, QString()); }
    TTypeMoteurZUB TypeMoteurDossier(const QString& CodeDossier) override { return ::TypeMoteurDossier(CodeDossier); }
    bool OuvrirBaseDossier(const QString& CodeCab, const QString& CodeDos, const QString& Repertoire,
                           bool VerifierReparerCompacterSiBesoin, bool AvecVersion, TZUBDataBase& Base,
                           const QString& NomFichier) override
    {
        return ModuleCommun().OuvrirBaseDossier(CodeCab, CodeDos, Repertoire, VerifierReparerCompacterSiBesoin,
                                                AvecVersion, Base, NomFichier);
    }
    // Goes through the dossier's applications: the set passed holds aORI alone, as the one to add.
    void InscrireRevisionDossier(const QString& CodeCab, const QString& CodeDos) override
    {
        ModuleCommun().AjouterApplisDossier(CodeCab, CodeDos, TAppli{aORI});
    }
    void AfficherConnexionsMiseAJour(const QString& NomBase) override
    {
        ModuleCommun().AfficherConnexionsMiseAJour(NomBase);
    }

    // The folders and servers are read from the settings on each call, so a change made to
    // ParametrageCommun is seen at once.
    QString RepertoireCommun() override { return ParametrageCommun().RepCommun; }
    QString RepertoireCompta() override { return ParametrageCommun().RepCompta; }
    QString RepertoirePaie() override { return ParametrageCommun().RepPaie; }
    QString RepertoireEtats() override { return ParametrageCommun().RepEtat; }
    QString RepertoireBase() override { return ::RepertoireBase(); }
    QString FichierScriptMiseAJour(const QString& NomBase) override { return ::FichierScriptMiseAJour(NomBase); }
    QString ServeurCommuns() override { return ParametrageCommun().WinAdrSrvDonnees; }
    QString ServeurDossiers() override { return ParametrageCommun().WinAdrSrvDossiers; }
    // Fills blanks only, each server judged on its own: with WinAdrSrvDonnees at "srv1" and
    // WinAdrSrvDossiers empty, the first stays "srv1" and the second takes Dossiers. It writes to
    // the shared settings, so ServeurCommuns and ServeurDossiers return the completed values
    // afterwards.
    void CompleterServeurs(const QString& Communs, const QString& Dossiers) override
    {
        TParametrageCommun& p = ParametrageCommun();
        if (p.WinAdrSrvDonnees.isEmpty())
            p.WinAdrSrvDonnees = Communs;
        if (p.WinAdrSrvDossiers.isEmpty())
            p.WinAdrSrvDossiers = Dossiers;
    }

    void CreerRegroupementsManquants(const QString& NomBDD) override { ::CreerRegroupementsManquants(NomBDD); }
    // The global function has a text argument between the file and the password; it is passed
    // empty, and MotDePasse must stay third.
    bool TransfererMDPDossierDansBDD(const QString& Fichier, const QString& MotDePasse) override
    {
        return ::TransfererMDPDossierDansBDD(Fichier, QString(), MotDePasse);
    }
    void ProtegerFichierDossier(const QString& Fichier) override
    {
        ::ChangerMotDePasseMDB(Fichier, QString(), QString::fromLatin1(MotDePasseJetDossier));
    }

    QString CodeCabinet() override { return ::CodeCabinet(); }
    QString CodeDossier() override { return ::CodeDossier(); }
    QString CodeCollaborateur() override { return ::CodeCollaborateur(); }
    bool DossierOuvert() override { return ::DossierOuvert(); }
};

} // namespace

void InstallerInitialisationBases()
{
    // Makes repeated calls harmless: the first object installed stays, and a later call creates
    // nothing.
    if (!InitialisationBasesInstallee())
        DefinirInitialisationBases(std::make_unique<TInitialisationBasesEnvironnement>());
}
