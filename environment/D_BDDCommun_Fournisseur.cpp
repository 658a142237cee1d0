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
#include "TexteOutils.h"
#include "ZubMessageDlg.h"

#include <QHash>

#include <algorithm>

namespace {

// A null character becomes an empty text, not a text of length one holding character zero, so a
// reader can test it with isEmpty. 'O' gives "O".
Variant VariantCaractere(QChar Valeur)
{
    return Variant(Valeur.isNull() ? QString() : QString(Valeur));
}

// A dossier field's reader, by the field's name in capitals: the dates of the exercise are read
// at every line an import writes, so the name is looked up once in a table made on first use
// rather than compared with each name in turn.
using TLecteurDossier = Variant (*)(const TEnregDossier&);

// The member pointer is a template argument, so each field gets its own plain function matching
// TLecteurDossier, and the Variant is built from the field's declared type: text, boolean, integer
// or date.
template <auto Membre>
Variant LireChampDossier(const TEnregDossier& e)
{
    return Variant(e.*Membre);
}

// Used for the QChar fields, so that an unset one reads as an empty text through VariantCaractere.
template <auto Membre>
Variant LireCaractereDossier(const TEnregDossier& e)
{
    return VariantCaractere(e.*Membre);
}

// Keys must be in capitals, since ChampEnregDossier looks up the capitalised name exactly. A field
// added to TEnregDossier reads as Null until it is listed here, with LireCaractereDossier if it is
// a QChar. The table holds functions and no values, so it stays right when another dossier is
// opened.
const QHash<QString, TLecteurDossier>& LecteursDossier()
{
    using E = TEnregDossier;
    static const QHash<QString, TLecteurDossier> lecteurs{
        {QStringLiteral("DOS_CODE"), &LireChampDossier<&E::DOS_CODE>},
        {QStringLiteral("DOS_RS"), &LireChampDossier<&E::DOS_RS>},
        {QStringLiteral("DOS_SIREN"), &LireChampDossier<&E::DOS_SIREN>},
        {QStringLiteral("DOS_REG_FISC"), &LireChampDossier<&E::DOS_REG_FISC>},
        {QStringLiteral("DOS_REG"), &LireChampDossier<&E::DOS_REG>},
        {QStringLiteral("PR_CODE"), &LireChampDossier<&E::PR_CODE>},
        {QStringLiteral("DOS_TITRE"), &LireChampDossier<&E::DOS_TITRE>},
        {QStringLiteral("DOS_PRENOM"), &LireChampDossier<&E::DOS_PRENOM>},
        {QStringLiteral("ADR_CODE"), &LireChampDossier<&E::ADR_CODE>},
        {QStringLiteral("CAB_CODE"), &LireChampDossier<&E::CAB_CODE>},
        {QStringLiteral("TIER_REGL"), &LireChampDossier<&E::TIER_REGL>},
        {QStringLiteral("DOS_PAYS"), &LireChampDossier<&E::DOS_PAYS>},
        {QStringLiteral("DOS_IMPLANTATION"), &LireChampDossier<&E::DOS_IMPLANTATION>},
        {QStringLiteral("DOS_ASSOCIE"), &LireChampDossier<&E::DOS_ASSOCIE>},
        {QStringLiteral("DOS_ADR_EMAIL"), &LireChampDossier<&E::DOS_ADR_EMAIL>},
        {QStringLiteral("DOS_ADR_EMAIL_PAIE"), &LireChampDossier<&E::DOS_ADR_EMAIL_PAIE>},
        {QStringLiteral("DOS_GRP_MERE"), &LireChampDossier<&E::DOS_GRP_MERE>},
        {QStringLiteral("DOS_TEL"), &LireChampDossier<&E::DOS_TEL>},
        {QStringLiteral("DOS_TEL2"), &LireChampDossier<&E::DOS_TEL2>},
        {QStringLiteral("DOS_TYPE_AU"), &LireChampDossier<&E::DOS_TYPE_AU>},
        {QStringLiteral("DOS_REG_AU"), &LireChampDossier<&E::DOS_REG_AU>},
        {QStringLiteral("DOS_PUBLI_WEB"), &LireChampDossier<&E::DOS_PUBLI_WEB>},
        {QStringLiteral("DOS_PUBLI_WEB_PAIE"), &LireChampDossier<&E::DOS_PUBLI_WEB_PAIE>},
        {QStringLiteral("DOS_MORALE"), &LireChampDossier<&E::DOS_MORALE>},
        {QStringLiteral("DOS_ETRANGER"), &LireChampDossier<&E::DOS_ETRANGER>},
        {QStringLiteral("DOS_TENUE"), &LireChampDossier<&E::DOS_TENUE>},
        {QStringLiteral("DOS_IMPOSITION_FR"), &LireChampDossier<&E::DOS_IMPOSITION_FR>},
        {QStringLiteral("DOS_GRP_NON_INTEGRE_FISC"), &LireChampDossier<&E::DOS_GRP_NON_INTEGRE_FISC>},
        {QStringLiteral("DOS_ETA_PRINCIPAL"), &LireChampDossier<&E::DOS_ETA_PRINCIPAL>},
        {QStringLiteral("DOS_MIGRE_ZUBPAIE"), &LireChampDossier<&E::DOS_MIGRE_ZUBPAIE>},
        {QStringLiteral("DOS_BLOQUE_PAIE"), &LireChampDossier<&E::DOS_BLOQUE_PAIE>},
        {QStringLiteral("DOS_BLOQUE"), &LireChampDossier<&E::DOS_BLOQUE>},
        {QStringLiteral("BQE_CODE"), &LireChampDossier<&E::BQE_CODE>},
        {QStringLiteral("DOS_JOUR_ECHEANCE_TVA"), &LireChampDossier<&E::DOS_JOUR_ECHEANCE_TVA>},
        {QStringLiteral("DOS_DEB_EX0"), &LireChampDossier<&E::DOS_DEB_EX0>},
        {QStringLiteral("DOS_FIN_EX0"), &LireChampDossier<&E::DOS_FIN_EX0>},
        {QStringLiteral("DOS_MON_EX0"), &LireCaractereDossier<&E::DOS_MON_EX0>},
        {QStringLiteral("DOS_IMP"), &LireCaractereDossier<&E::DOS_IMP>},
        {QStringLiteral("DOS_GRP_TYPE"), &LireCaractereDossier<&E::DOS_GRP_TYPE>}};
    return lecteurs;
}

// A name of ASCII, as every caller gives, is put in capitals without a copy when it already is;
// any other goes through the full case mapping, under which a letter past ASCII may become one
// of the names' ("ſ" gives "S").
QString NomEnCapitales(const QString& Nom)
{
    const bool ascii = std::all_of(Nom.cbegin(), Nom.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? UpperCase(Nom) : Nom.toUpper();
}

// The lookup gives a null pointer for a name missing from the table, hence the test before the
// call. "dos_rs" becomes "DOS_RS" and returns the text of that field, while an unknown name
// returns Null rather than raising an error.
Variant ChampEnregDossier(const TEnregDossier& e, const QString& Champ)
{
    const TLecteurDossier lecteur = LecteursDossier().value(NomEnCapitales(Champ));
    return lecteur ? lecteur(e) : Variant::Null();
}

// The array holds addresses inside the record passed in, so it is rebuilt at each call and must
// not be made static. Text fields are tried first, then the character and boolean ones, and an
// unknown name gives Null.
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
    if (c == QLatin1String("CAB_TYPE")) return VariantCaractere(e.CAB_TYPE);
    if (c == QLatin1String("CAB_UQA_CLIENT")) return VariantCaractere(e.CAB_UQA_CLIENT);
    if (c == QLatin1String("CAB_WS_ENVOI")) return Variant(e.CAB_WS_ENVOI);
    if (c == QLatin1String("CAB_VISEUR_CONV")) return Variant(e.CAB_VISEUR_CONV);
    return Variant::Null();
}

// Adapter between the TModuleCommun interface and the data module. It keeps no copy of the state:
// each read goes to the module, so a change of dossier, collaborator or access mode shows at the
// next call.
class TModuleCommunBDD : public TModuleCommun {
public:
    explicit TModuleCommunBDD(TDataModuleBDDCommun& Commun) : F(Commun) {}

    Variant ChampDossier(const QString& Champ) const override
    {
        // An empty DOS_CODE means that no dossier is open. Null is returned then, so that the
        // record's default values, such as 0 or false, are not taken for real data.
        return F.EnregDossier().DOS_CODE.isEmpty() ? Variant::Null() : ChampEnregDossier(F.EnregDossier(), Champ);
    }
    Variant ChampCabinet(const QString& Champ) const override
    {
        // The same rule for the firm: without a CAB_CODE every field reads as Null.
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
    // This method can be const although the module's own GetCompteSysteme is not, because F is a
    // reference and constness does not extend to the object it refers to.
    void GetCompteSysteme(QString& Login, QString& MotDePasse) const override
    {
        const TZUBConnexionSysteme compte = F.GetCompteSysteme();
        Login = compte.Login;
        MotDePasse = compte.Password;
    }
    // Gives a null pointer while the table is closed, so callers must test the result before using
    // it. The table stays owned by the data module.
    TZUBTable* TablePARITES_JOUR() const override
    {
        return F.TablePARITES_JOUR.Active() ? &F.TablePARITES_JOUR : nullptr;
    }
    bool ConnexionAccesClient() override
    {
        TFormAccesEntreprise acces;
        // Both parameters are needed to log in without the modal dialog. With only one of them the
        // dialog is shown, and anything but mrOk counts as refusal.
        if (ZUBParametre::Existe(QStringLiteral("/LOGIN")) && ZUBParametre::Existe(QStringLiteral("/MDPC")))
            return acces.AuthenticationLogin();
        return acces.ShowModal() == mrOk;
    }
    bool OuvrirBaseDossier(const QString& CodeCab, const QString& CodeDos, const QString& Repertoire, bool,
                           bool AvecVersion, TZUBDataBase& Base, const QString& NomFichier) override
    {
        // The unnamed boolean of the interface is ignored, and the file name moves ahead of the
        // database in the argument order. The leading :: picks the free function instead of this
        // method of the same name.
        return ::OuvrirBaseDossier(CodeCab, CodeDos, Repertoire, NomFichier, Base, AvecVersion);
    }
    QString LibelleDossierCode(const QString& CodeCab, const QString& CodeDos) const override
    {
        // Without the :: this would call itself endlessly, as the free function takes the same
        // arguments.
        return ::LibelleDossierCode(CodeCab, CodeDos);
    }
    // The connections window in its upgrade mode where there is a display; the message otherwise.
    void AfficherConnexionsMiseAJour(const QString& NomBase) override
    {
        TFormAProposDetailsConnexions fiche;
        fiche.ModeMajBase = true;
        fiche.NomBase = NomBase;
        // The mode and the base name are set before the window is shown. When Montrer returns
        // false, the inherited version is called by its qualified name, which bypasses the virtual
        // call and so avoids coming back here.
        if (!FenetresEnvironnement().Montrer(fiche)) TModuleCommun::AfficherConnexionsMiseAJour(NomBase);
    }
    void AjouterApplisDossier(const QString& CodeCab, const QString& CodeDos, TAppli Appli) override
    {
        ::AjouterApplisDossier(CodeCab, CodeDos, Appli);
    }
    void OuvrirCommunGeneral(const QString& CodeCabinet, const QString& CodeCollab, TAppli Applis,
                             TAttente& Attente) override
    {
        // The interface takes the wait window by reference and the module by pointer, so the
        // pointer passed from here is never null.
        F.OuvrirCommunGeneral(CodeCabinet, CodeCollab, Applis, &Attente);
    }

private:
    // Not owned: the data module must outlive this object.
    TDataModuleBDDCommun& F;
};

} // namespace

void TDataModuleBDDCommun::InstallerFournisseur()
{
    // The provider is handed over as a unique_ptr and this class keeps no handle on it;
    // RetirerFournisseur withdraws it by setting a null one.
    DefinirModuleCommun(std::make_unique<TModuleCommunBDD>(*this));
}

// The provider refers to this module, so it has to be withdrawn before the module is destroyed, or
// later reads would go through a dangling reference.
void TDataModuleBDDCommun::RetirerFournisseur()
{
    DefinirModuleCommun(nullptr);
}
