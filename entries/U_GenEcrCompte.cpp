/*
 * Adds an account to COMPTE when a code used by an entry is not known yet. CreerCompteSiAbsent
 * looks the code up, obtains permission if needed, then has the row added and either opens the
 * account editor or reports the creation in a message list. The row's category, VAT type and
 * lettering flag are derived from the code alone, plus dossier-wide settings held in a
 * TTypeTVADossier that the caller passes along from one creation to the next.
 */
#include "U_GenEcrCompte.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "TStringList.h"
#include "U_FenetresComptables.h"
#include "U_TVA.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"
#include "ZubMessageDlg.h"

#include <vector>

namespace {

// COMPTE is locked while its row is added: a synchronisation may be using the table meanwhile.
class TVerrouComptes {
public:
    explicit TVerrouComptes(TZUBTable& Comptes) : FTables{&Comptes} { ZUBBdd::BloquerTables(FTables); }
    // Unlocking in the destructor also covers an exception thrown while the row is added. Copying
    // is forbidden because each copy would unlock the table again.
    ~TVerrouComptes() { ZUBBdd::DebloquerTables(FTables); }
    TVerrouComptes(const TVerrouComptes&) = delete;
    TVerrouComptes& operator=(const TVerrouComptes&) = delete;

private:
    std::vector<TZUBTable*> FTables;
};

} // namespace

// Returns "E" or "D". The cash-basis sales and purchase accounts are tested first and win over the
// category; a type other than C or F gives "D".
QString TypeTVANouveauCompte(const QString& Code, TTypeTVADossier& Dossier)
{
    if (EstCompteVenteEncaissement(Code) || EstCompteAchatEncaissement(Code))
        return QStringLiteral("E");
    const QChar type = TypeCompte(Code);
    if (type == u'C') {
        // The settings are read at the first customer account and kept in Dossier, so a batch
        // queries them once. A later change of settings is seen only with a fresh TTypeTVADossier.
        if (!Dossier.ClientLu) {
            Dossier.Client = ExisteCompteTVAEncaissementVente() || SaisieEncaissementClient();
            Dossier.ClientLu = true;
        }
        return Dossier.Client ? QStringLiteral("E") : QStringLiteral("D");
    }
    if (type == u'F') {
        if (!Dossier.FournisseurLu) {
            Dossier.Fournisseur = ExisteCompteTVAEncaissementAchat() || SaisieEncaissementFournisseur();
            Dossier.FournisseurLu = true;
        }
        return Dossier.Fournisseur ? QStringLiteral("E") : QStringLiteral("D");
    }
    return QStringLiteral("D");
}

namespace {

void AjouterLigneCompte(const QString& Code, const QString& Libelle, TTypeTVADossier& Dossier)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    const QChar type = TypeCompte(Code);
    // General accounts are letterable only under 401 and 411: for type G, 401000 gives "O" and
    // 512000 gives "N". Other types always give "O".
    const bool lettrable = type != u'G' || Code.startsWith(QStringLiteral("401")) || Code.startsWith(QStringLiteral("411"));
    // Worked out before the lock is taken, so its queries do not lengthen the time COMPTE stays
    // blocked.
    const QString typeTVA = TypeTVANouveauCompte(Code, Dossier);
    {
        TVerrouComptes verrou(comptes);
        ZUBBdd::AjouterEnreg(comptes, -1);
        comptes.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Code);
        comptes.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(QString(type));
        comptes.FieldByName(QStringLiteral("CPT_LIB")).SetAsString(Libelle);
        comptes.FieldByName(QStringLiteral("CPT_TYPE_TVA")).SetAsString(typeTVA);
        comptes.FieldByName(QStringLiteral("CPT_LETTRABLE")).SetAsString(lettrable ? QStringLiteral("O") : QStringLiteral("N"));
        ZUBBdd::ValiderEnreg(comptes);
        // Reads the row back to prove it was stored, and leaves the table positioned on the new
        // account.
        if (!comptes.FindKey({Variant(Code)}))
            throw EGestion(QStringLiteral("Impossible de créer le compte !"));
    }
}

// The person completes the new account in its editor, which keeps coming back until it is saved:
// an account left half-made would carry the line's label as its only description.
void FaireValiderCompte(const QString& Code, bool AutoriserCreationCptSansFct)
{
    while (!FenetresComptables().ModifierCompteCree(Code, AutoriserCreationCptSansFct))
        ZubMessageDlg::Afficher(QStringLiteral("Vous devez impérativement valider le compte !"), mtWarning, {mbOK}, 0);
}

} // namespace

void CreerNouveauCompte(const QString& Code, const QString& Libelle, TTypeTVADossier& Dossier, TStringList* ListMsgGen)
{
    AjouterLigneCompte(Code, Libelle, Dossier);
    if (ListMsgGen)
        ListMsgGen->Add(QStringLiteral("Compte Créé: [%1] %2").arg(Code, Libelle));
}

TErreurEcriture CreerCompteSiAbsent(IGenererEcriture& Generateur, const QString& Code, const QString& Libelle,
                                    bool GenCompteAuto, bool AutoriserCreationCptSansFct, TTypeTVADossier& Dossier,
                                    TStringList* ListMsgGen, bool* Cree)
{
    // Set before the first return, so the caller gets a defined value on each path.
    if (Cree)
        *Cree = false;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    // A code found among the collective accounts counts as existing too, and nothing is created.
    if (dm.TableCOMPTE().FindKey({Variant(Code)}) || dm.TableCOLLECTIF().FindKey({Variant(Code)}))
        return eeOk;
    // The generator is asked only when neither flag already grants the creation.
    if (!GenCompteAuto && !AutoriserCreationCptSansFct && !Generateur.AutoriserCreationCompte(Code))
        return eeCptInterdit;
    // Without windows (unattended run) the account keeps the values given here and is reported.
    if (!GenCompteAuto && FenetresComptables().EditeurCompteAffiche()) {
        // The row is added before the editor opens, because the editor receives only the code.
        AjouterLigneCompte(Code, Libelle, Dossier);
        FaireValiderCompte(Code, AutoriserCreationCptSansFct);
    } else {
        CreerNouveauCompte(Code, Libelle, Dossier, ListMsgGen);
    }
    if (Cree)
        *Cree = true;
    return eeOk;
}
