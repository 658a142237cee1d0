/*
 * Gives the reports their view of the open firm and dossier by implementing IEditionDossier over
 * the application's global functions and common modules. InstallerEditionDossierEnvironnement
 * hands one such object to the reports, which then call it for titles, rights, document names,
 * mail and filing. Filing goes through a replaceable function held in a static, so it can be
 * installed before or after the object itself.
 */
#include "U_EditionDossierEnvironnement.h"

#include "EGestion.h"
#include "U_Appli.h"
#include "U_EditionDossier.h"
#include "U_MasqueDocument.h"
#include "U_ModulesDonnees.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLangue.h"
#include "UqaClient.h"

namespace {

TArchivageGedEdition& ArchivageGed()
{
    // Built at the first call and empty until DefinirArchivageGedEdition fills it; an empty
    // function tests false in ArchiverDocumentsGed.
    static TArchivageGedEdition archivage;
    return archivage;
}

class TMasqueDocumentEnvironnement : public IMasqueDocumentEdition {
public:
    void AjouterCodeValeur(const QString& Code, const QString& Valeur) override
    {
        FMasque.AjouterCodeValeur(Code, Valeur);
    }
    QString NomDocument(const QString& FctCode, const QString& NomDocParDefaut, bool Corriger,
                        const QString& Compte) override
    {
        return FMasque.NomDocument(FctCode, NomDocParDefaut, Corriger, Compte);
    }
    TDateTime DateGed(const QString& FctCode) const override { return FMasque.DateGed(FctCode); }

private:
    // The codes added go into this object's own mask, so two masks created by the reports do not
    // mix their values.
    TMasqueDocument FMasque;
};

class TEditionDossierEnvironnement : public IEditionDossier {
public:
    // The leading :: is required here and below: without it the name would find the member itself,
    // and the call would recurse without end.
    QString RaisonSocialeCabinet() const override { return ::RaisonSocialeCabinet(); }
    QString CodeCabinetDossier() const override { return CodeCabinetDossierEnCours(); }
    QString LibelleDossier() const override { return ::LibelleDossier(); }
    bool AfficherDateEdition() const override { return ::AfficherDateEdition(); }
    QString EmailDossier() const override { return ::EmailDossier(); }

    bool DossierOuvert() const override { return ::DossierOuvert(); }
    bool ModeAccesClient() const override { return ModuleCommun().ModeAccesClient(); }
    bool AccesCollabWeb() const override
    {
        return ModuleCommun().ModeAccesClient() && !ModuleCommun().AccesClientBizvaneWeb();
    }
    int ProgrammeGed() const override { return ParametrageCommun().ProgrammeGed; }
    bool DroitGed() const override
    {
        // The open test comes first, so the right is not looked up with the code of a dossier that
        // is not open.
        return ::DossierOuvert() && FonctionAutorisee(CodeCollaborateur(), QStringLiteral("TGED"), CodeDossier());
    }
    bool DossierClassableGed() const override { return DossierClassableGedPlateforme(CodeDossierGed()); }
    QString LibelleFonction(const QString& FctCode) const override { return ::LibelleFonction(FctCode); }
    QString CheminChoixImpression() const override
    {
        // Accounting is tested before payroll and wins if both are present; any other application
        // gets an empty path.
        if (AppliEnCours().Contient(aCompta)) return QStringLiteral("Software\\MELIX-TUVEN\\ZIDIdorez\\ChoixImpression");
        if (AppliEnCours().Contient(aPaie)) return QStringLiteral("Software\\MELIX-TUVEN\\ZODAvad\\ChoixImpression");
        return QString();
    }
    QString TraduireLibelle(const QString& Contexte, const QString& Texte, quint8 Langue) const override
    {
        return ZUBLangue::Traduire(Contexte, Texte, Langue);
    }
    std::unique_ptr<IMasqueDocumentEdition> CreerMasqueDocument() const override
    {
        return std::make_unique<TMasqueDocumentEnvironnement>();
    }
    int ArchiverDocumentsGed(const QString& FctCode, const QString& Liste, TDateTime DateGed, bool FichierCertifie) override
    {
        // Without an installed function, the base class version answers. The qualified name calls
        // it directly instead of coming back to this override.
        if (!ArchivageGed()) return IEditionDossier::ArchiverDocumentsGed(FctCode, Liste, DateGed, FichierCertifie);
        return ArchivageGed()(FctCode, Liste, DateGed, FichierCertifie);
    }
    bool EnvoyerMailFichier(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                            const QString& Fichier) override
    {
        return ::EnvoyerMailFichier(Destinataire, Sujet, Texte, Fichier, false);
    }
};

} // namespace

// A later call replaces the earlier function, and an empty one brings back the base class answer.
void DefinirArchivageGedEdition(TArchivageGedEdition Archivage) { ArchivageGed() = std::move(Archivage); }

void InstallerEditionDossierEnvironnement()
{
    DefinirEditionDossier(std::make_unique<TEditionDossierEnvironnement>());
}

bool DossierClassableGedPlateforme(const QString& CodeGed)
{
    // A firm without the client platform has no dossier to look for there, so filing is allowed
    // without a connection.
    if (!CabinetAvecUqaClient())
        return true;
    try {
        const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
        // Only a nomadic copy may lack the dossier; the platform itself knows every dossier.
        if (!connexion || !connexion->MySqlAccessible() || !connexion->Connecter() || !connexion->BaseUqaClientNomade)
            return true;
        TypeIDossier enreg;
        connexion->GetDossier(CodeGed, enreg);
        // An AdrId of 0 after the reading is taken as a dossier absent from the nomadic copy.
        return enreg.AdrId != 0;
    } catch (const std::exception& e) {
        throw EGestion(QStringLiteral("Erreur lors de la communication avec UqaClient ! ") + MessageException(e));
    }
}
