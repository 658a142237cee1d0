// What the management services read of the commons module: the open firm's and dossier's
// records, the collaborator, the access mode, the platform links and the commons opening.
#include "D_BDDCommun.h"

#include "F_AProposDetailsConnexions.h"
#include "F_AccesEntreprise.h"
#include "U_FenetresEnvironnement.h"
#include "U_ModulesDonnees.h"
#include "U_OuvertureDossier.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_ZUBParametre.h"
#include "ZubMessageDlg.h"

namespace {

Variant Caractere(QChar Valeur)
{
    return Variant(Valeur.isNull() ? QString() : QString(Valeur));
}

Variant ChampEnregDossier(const TEnregDossier& e, const QString& Champ)
{
    const QString c = Champ.toUpper();
    const std::pair<const char*, const QString*> textes[] = {
        {"DOS_CODE", &e.DOS_CODE}, {"DOS_RS", &e.DOS_RS}, {"DOS_SIREN", &e.DOS_SIREN},
        {"DOS_REG_FISC", &e.DOS_REG_FISC}, {"DOS_REG", &e.DOS_REG}, {"PR_CODE", &e.PR_CODE},
        {"DOS_TITRE", &e.DOS_TITRE}, {"DOS_PRENOM", &e.DOS_PRENOM}, {"ADR_CODE", &e.ADR_CODE},
        {"CAB_CODE", &e.CAB_CODE}, {"TIER_REGL", &e.TIER_REGL}, {"DOS_PAYS", &e.DOS_PAYS},
        {"DOS_IMPLANTATION", &e.DOS_IMPLANTATION}, {"DOS_ASSOCIE", &e.DOS_ASSOCIE},
        {"DOS_ADR_EMAIL", &e.DOS_ADR_EMAIL}, {"DOS_ADR_EMAIL_PAIE", &e.DOS_ADR_EMAIL_PAIE},
        {"DOS_GRP_MERE", &e.DOS_GRP_MERE}, {"DOS_TEL", &e.DOS_TEL}, {"DOS_TEL2", &e.DOS_TEL2},
        {"DOS_TYPE_AU", &e.DOS_TYPE_AU}, {"DOS_REG_AU", &e.DOS_REG_AU}};
    for (const auto& [nom, valeur] : textes)
        if (c == QLatin1String(nom)) return Variant(*valeur);
    const std::pair<const char*, bool> booleens[] = {
        {"DOS_PUBLI_WEB", e.DOS_PUBLI_WEB}, {"DOS_PUBLI_WEB_PAIE", e.DOS_PUBLI_WEB_PAIE},
        {"DOS_MORALE", e.DOS_MORALE}, {"DOS_ETRANGER", e.DOS_ETRANGER}, {"DOS_TENUE", e.DOS_TENUE},
        {"DOS_IMPOSITION_FR", e.DOS_IMPOSITION_FR}, {"DOS_GRP_NON_INTEGRE_FISC", e.DOS_GRP_NON_INTEGRE_FISC},
        {"DOS_ETA_PRINCIPAL", e.DOS_ETA_PRINCIPAL}, {"DOS_MIGRE_ZUBPAIE", e.DOS_MIGRE_ZUBPAIE}};
    for (const auto& [nom, valeur] : booleens)
        if (c == QLatin1String(nom)) return Variant(valeur);
    const std::pair<const char*, int> entiers[] = {{"DOS_BLOQUE_PAIE", e.DOS_BLOQUE_PAIE},
                                                   {"DOS_BLOQUE", e.DOS_BLOQUE},
                                                   {"BQE_CODE", e.BQE_CODE},
                                                   {"DOS_JOUR_ECHEANCE_TVA", e.DOS_JOUR_ECHEANCE_TVA}};
    for (const auto& [nom, valeur] : entiers)
        if (c == QLatin1String(nom)) return Variant(valeur);
    if (c == QLatin1String("DOS_DEB_EX0")) return Variant(e.DOS_DEB_EX0);
    if (c == QLatin1String("DOS_FIN_EX0")) return Variant(e.DOS_FIN_EX0);
    if (c == QLatin1String("DOS_MON_EX0")) return Caractere(e.DOS_MON_EX0);
    if (c == QLatin1String("DOS_IMP")) return Caractere(e.DOS_IMP);
    if (c == QLatin1String("DOS_GRP_TYPE")) return Caractere(e.DOS_GRP_TYPE);
    return Variant::Null();
}

Variant ChampEnregCabinet(const TEnregCabinet& e, const QString& Champ)
{
    const QString c = Champ.toUpper();
    const std::pair<const char*, const QString*> textes[] = {
        {"CAB_RS", &e.CAB_RS}, {"CAB_NUM_VOIE", &e.CAB_NUM_VOIE}, {"CAB_NAT_VOIE", &e.CAB_NAT_VOIE},
        {"CAB_HAMEAU", &e.CAB_HAMEAU}, {"CAB_CPLT", &e.CAB_CPLT}, {"CAB_POSTAL", &e.CAB_POSTAL},
        {"CAB_BUREAU", &e.CAB_BUREAU}, {"CAB_TEL", &e.CAB_TEL}, {"CAB_FAX", &e.CAB_FAX},
        {"CAB_EXPERT", &e.CAB_EXPERT}, {"CAB_SIREN", &e.CAB_SIREN}, {"CAB_NIC", &e.CAB_NIC},
        {"CAB_FRP", &e.CAB_FRP}, {"CAB_NUM_EMET", &e.CAB_NUM_EMET}, {"CAB_ENVOIMAIL_EMET", &e.CAB_ENVOIMAIL_EMET},
        {"CAB_ENVOIMAIL_EMET_PAIE", &e.CAB_ENVOIMAIL_EMET_PAIE}, {"CAB_PAYS", &e.CAB_PAYS},
        {"CAB_ADR_EMAIL", &e.CAB_ADR_EMAIL}, {"CAB_CODE", &e.CAB_CODE},
        {"CAB_DISTRI_ETRANGER", &e.CAB_DISTRI_ETRANGER}, {"CAB_WS_CPT_UTIL_PAIE", &e.CAB_WS_CPT_UTIL_PAIE}};
    for (const auto& [nom, valeur] : textes)
        if (c == QLatin1String(nom)) return Variant(*valeur);
    if (c == QLatin1String("CAB_TYPE")) return Caractere(e.CAB_TYPE);
    if (c == QLatin1String("CAB_UQA_CLIENT")) return Caractere(e.CAB_UQA_CLIENT);
    if (c == QLatin1String("CAB_WS_ENVOI")) return Variant(e.CAB_WS_ENVOI);
    if (c == QLatin1String("CAB_VISEUR_CONV")) return Variant(e.CAB_VISEUR_CONV);
    return Variant::Null();
}

class TModuleCommunBDD : public TModuleCommun {
public:
    explicit TModuleCommunBDD(TDataModuleBDDCommun& Commun) : F(Commun) {}

    Variant ChampDossier(const QString& Champ) const override
    {
        return F.EnregDossier().DOS_CODE.isEmpty() ? Variant::Null() : ChampEnregDossier(F.EnregDossier(), Champ);
    }
    Variant ChampCabinet(const QString& Champ) const override
    {
        return F.EnregCabinet().CAB_CODE.isEmpty() ? Variant::Null() : ChampEnregCabinet(F.EnregCabinet(), Champ);
    }
    QString CodeCollaborateur() const override { return F.Collaborateur(); }
    bool ModeAccesClient() const override { return F.ModeAccesClient(); }
    bool AccesClientBizvaneWeb() const override { return F.AccesClientBizvaneWeb(); }
    bool ConnexionCollaborateurViaUqa() const override { return F.ConnexionCollaborateurViaUqa(); }
    bool ConnecterCollaborateurViaUQA(const QString& Utilisateur, const QString& MotDePasse, const QString& Serveur,
                                      const QString& Base) override
    {
        return F.ConnecterCollaborateurViaUQA(Utilisateur, MotDePasse, Serveur, Base);
    }
    void GetCompteSysteme(QString& Login, QString& MotDePasse) const override
    {
        const TZUBConnexionSysteme compte = F.GetCompteSysteme();
        Login = compte.Login;
        MotDePasse = compte.Password;
    }
    TZUBTable* TablePARITES_JOUR() const override
    {
        return F.TablePARITES_JOUR.Active() ? &F.TablePARITES_JOUR : nullptr;
    }
    bool ConnexionAccesClient() override
    {
        TFormAccesEntreprise acces;
        if (ZUBParametre::Existe(QStringLiteral("/LOGIN")) && ZUBParametre::Existe(QStringLiteral("/MDPC")))
            return acces.AuthenticationLogin();
        return acces.ShowModal() == mrOk;
    }
    bool OuvrirBaseDossier(const QString& CodeCab, const QString& CodeDos, const QString& Repertoire, bool,
                           bool AvecVersion, TZUBDataBase& Base, const QString& NomFichier) override
    {
        return ::OuvrirBaseDossier(CodeCab, CodeDos, Repertoire, NomFichier, Base, AvecVersion);
    }
    QString LibelleDossierCode(const QString& CodeCab, const QString& CodeDos) const override
    {
        return ::LibelleDossierCode(CodeCab, CodeDos);
    }
    // The connections window in its upgrade mode where there is a display; the message otherwise.
    void AfficherConnexionsMiseAJour(const QString& NomBase) override
    {
        TFormAProposDetailsConnexions fiche;
        fiche.ModeMajBase = true;
        fiche.NomBase = NomBase;
        if (!FenetresEnvironnement().Montrer(fiche)) TModuleCommun::AfficherConnexionsMiseAJour(NomBase);
    }
    void AjouterApplisDossier(const QString& CodeCab, const QString& CodeDos, TAppli Appli) override
    {
        ::AjouterApplisDossier(CodeCab, CodeDos, Appli);
    }
    void OuvrirCommunGeneral(const QString& CodeCabinet, const QString& CodeCollab, TAppli Applis,
                             TAttente& Attente) override
    {
        F.OuvrirCommunGeneral(CodeCabinet, CodeCollab, Applis, &Attente);
    }

private:
    TDataModuleBDDCommun& F;
};

} // namespace

void TDataModuleBDDCommun::InstallerFournisseur()
{
    DefinirModuleCommun(std::make_unique<TModuleCommunBDD>(*this));
}

void TDataModuleBDDCommun::RetirerFournisseur()
{
    DefinirModuleCommun(nullptr);
}
