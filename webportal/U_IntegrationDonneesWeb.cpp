// The integration's run: the question, the review, the progress window, the bank-feed lines and
// the control; the client tasks and the third parties, each in its wait window.
#include "U_IntegrationDonneesWeb.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "D_BDDCompta.h"
#include "U_AccesClientWeb.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "U_Appli.h"
#include "U_ControleIntegrationWeb.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_ModulesDonnees.h"
#include "U_RecuperationCptZUBBanque.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "ZubMessageDlg.h"

#include <QSet>

#include <memory>
#include <utility>

namespace {

TFabriqueRevueIntegrationWeb& FabriqueRevue()
{
    static TFabriqueRevueIntegrationWeb fabrique;
    return fabrique;
}

TFabriqueProgressionIntegrationWeb& FabriqueProgression()
{
    static TFabriqueProgressionIntegrationWeb fabrique;
    return fabrique;
}

// The progress without window: the values kept, the treatment run in place.
class TProgressionSansFenetre : public IProgressionIntegrationWeb {
public:
    void SetPositionBarreEcritures(int Valeur) override { FEcritures = Valeur; }
    void SetMaxBarreEcritures(int) override {}
    void SetPositionBarreLet(int Valeur) override { FLet = Valeur; }
    void SetMaxBarreLet(int) override {}
    void SetPositionBarreRapp(int Valeur) override { FRapp = Valeur; }
    void SetMaxBarreRapp(int) override {}
    void SetIntituleLettrage(const QString&) override {}
    void SetIntituleRapp(const QString&) override {}
    int PositionBarreEcritures() const override { return FEcritures; }
    int PositionBarreLet() const override { return FLet; }
    int PositionBarreRapp() const override { return FRapp; }
    bool Executer(const std::function<void()>& Traitement) override { return ExecuterTraitementProgression(Traitement); }

private:
    int FEcritures = 0;
    int FLet = 0;
    int FRapp = 0;
};

const QStringList ColonnesTache = {QStringLiteral("TA_DATE_CREATION"), QStringLiteral("TA_SUJET"), QStringLiteral("TA_NOTE"),
                                   QStringLiteral("TA_TERMINE"),       QStringLiteral("TA_AVANCEMENT"),
                                   QStringLiteral("ECR_CODE"),         QStringLiteral("ZUB_CODE")};

const QStringList ColonnesTiers = {
    QStringLiteral("TIER_RS"),    QStringLiteral("TIER_NUM_VOIE"), QStringLiteral("TIER_NAT_VOIE"), QStringLiteral("TIER_HAMEAU"),
    QStringLiteral("TIER_CPLT"),  QStringLiteral("TIER_POSTAL"),   QStringLiteral("TIER_BUREAU"),   QStringLiteral("TIER_TEL"),
    QStringLiteral("TIER_FAX"),   QStringLiteral("TIER_INSEE"),    QStringLiteral("TIER_SIREN"),    QStringLiteral("TIER_NIC"),
    QStringLiteral("TIER_APE"),   QStringLiteral("TIER_CEE"),      QStringLiteral("TIER_FRP"),      QStringLiteral("TIER_CDI"),
    QStringLiteral("TIER_REF"),   QStringLiteral("TIER_REGL"),     QStringLiteral("TIER_PROFESSION"),
    QStringLiteral("TIER_PRENOM"), QStringLiteral("TIER_ADR_EMAIL"), QStringLiteral("TIER_PAYS")};

// The web value differs from the local one as the local column's type reads them.
bool ValeurTacheDiffere(const TField& Local, const TField& Web)
{
    switch (Local.DataType()) {
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return Local.AsInteger() != Web.AsInteger();
    case ftBoolean:
        return Local.AsBoolean() != (Web.AsInteger() != 0);
    case ftDate:
    case ftDateTime:
        return Local.AsDateTime() != Web.AsDateTime();
    default:
        return TrimRight(Local.AsString()) != TrimRight(Web.AsString());
    }
}

// The value a copy's task gives the dossier's ECR_CODE: the dossier's code of the copy's entry it
// names; none while the dossier has not received that entry; the copy's own value when it names
// no entry.
const TField* EcritureDossierTache(const TZUBQuery& Tache)
{
    const TField& copie = Tache.FieldByName(QStringLiteral("ECR_CODE"));
    if (copie.AsInteger() <= 0)
        return &copie;
    const TField& dossier = Tache.FieldByName(QStringLiteral("ECR_CODE_DOSSIER"));
    return dossier.IsNull() || dossier.AsInteger() <= 0 ? nullptr : &dossier;
}

void CopierValeurTache(TField& Local, const TField& Web)
{
    if (Local.DataType() == ftBoolean)
        Local.SetAsBoolean(Web.AsInteger() != 0);
    else
        Local.SetValue(Web.Value());
}

// The condition that leaves out the replay table's rows aimed at a database of the dossier that
// is not open and that this program never opens (its module is not among the program's): they
// wait for another program, and alone they would ask the question at every opening.
QString HorsBasesJamaisOuvertes(TZUBDataBase& Copie)
{
    QStringList bases;
    for (const auto& [alias, appli] :
         {std::pair{QStringLiteral("DB_D_IMMO"), aImmo}, std::pair{QStringLiteral("DB_D_REVISION"), aORI}}) {
        const TZUBDataBase* base = RechercherDataBase(alias);
        if (!AppliEnCours().Contient(appli) && !(base && base->Connected()))
            bases << ValSQLTexte(alias);
    }
    if (bases.isEmpty() || !ZUBBdd::ExisteChamp(Copie, QStringLiteral("SYNCHRO_ENREG"), QStringLiteral("SE_BASE")))
        return QString();
    return QStringLiteral(" AND ((SE_BASE IS NULL) OR (UPPER(TRIM(SE_BASE)) NOT IN (%1)))").arg(bases.join(QStringLiteral(", ")));
}

}  // namespace

// ---- seams

void DefinirRevueIntegrationWeb(TFabriqueRevueIntegrationWeb Fabrique) { FabriqueRevue() = std::move(Fabrique); }

void DefinirProgressionIntegrationWeb(TFabriqueProgressionIntegrationWeb Fabrique)
{
    FabriqueProgression() = std::move(Fabrique);
}

std::unique_ptr<IProgressionIntegrationWeb> CreerProgressionIntegrationWeb()
{
    if (FabriqueProgression())
        return FabriqueProgression()();
    return std::make_unique<TProgressionSansFenetre>();
}

bool ExecuterTraitementProgression(const std::function<void()>& Traitement)
{
    try {
        Traitement();
    } catch (const EAbort&) {
        // A silent abort was shown already by the wait window that raised it.
        return false;
    } catch (const Exception& e) {
        AfficherMessage(e.Message(), mtError, {mbOK});
        return false;
    }
    return true;
}

// ---- the run

TIntegrationDonneesWeb::TIntegrationDonneesWeb()
    : AttenteRecupererTiersDossierMySQL(std::make_unique<TAttente>()),
      AttenteRecupererTachesDossierMySQL(std::make_unique<TAttente>())
{
    AttenteRecupererTiersDossierMySQL->SetTexte(QStringLiteral("Synchronisation des tiers..."));
    AttenteRecupererTiersDossierMySQL->SurTraitement = [this](TAttente*) { SynchroniserTiers(); };
    AttenteRecupererTachesDossierMySQL->SetTexte(QStringLiteral("Intégration en cours..."));
    AttenteRecupererTachesDossierMySQL->SurTraitement = [this](TAttente*) { IntegrerTaches(); };
}

TIntegrationDonneesWeb::~TIntegrationDonneesWeb() = default;

bool TIntegrationDonneesWeb::Executer()
{
    if (!DossierPublieSurWeb(true)) {
        AfficherMessage(QStringLiteral("Le dossier doit être publié sur le web !"), mtError, {mbOK});
        return false;
    }
    FDerniereListeErreurs.clear();
    // The entries whose copy a change left behind are brought equal first. One that fails is
    // shown and keeps its mark; the run goes on, since the portal's work waiting on such an entry
    // (which stops its catch-up) is what the run brings to the dossier.
    if (const QStringList echecs = ReprendreCopiesEnAttente() + ReprendreIntegrationsEnAttente(); !echecs.isEmpty())
        MontrerErreurs(QStringLiteral("Copie des écritures dans la comptabilité en ligne"), echecs);
    if (ValeurEntiere(CopieWeb(), QStringLiteral("SELECT COUNT(*) AS NB FROM TACHE")) > 0)
        AttenteRecupererTachesDossierMySQL->Executer();
    if (!ExecuterTraitementProgression([this] {
            RetirerMarquesSynchroTerminees();
            RejouerSynchroSaisie();
        }))
        return false;
    const bool lettres = LettresRelanceModifiees();
    bool resultat = true;
    if (DonneesAIntegrer(lettres)) {
        resultat = false;
        if (FForcerIntegration
            || ZubMessageDlg::Afficher(Format(QStringLiteral("Dossier \"%s\" : \r\nVoulez-vous intégrer les données Webvane "
                                                             "maintenant ?"),
                                              {LibelleDossier()}),
                                       mtInformation, {mbYes, mbNo})
                   == mrYes) {
            std::unique_ptr<IRevueIntegrationWeb> revue = FabriqueRevue() ? FabriqueRevue()() : nullptr;
            TSelectionIntegrationWeb selection;
            if (revue) {
                // The basket wrapper is freed on every way out, an error included.
                struct TLiberation {
                    IRevueIntegrationWeb& Revue;
                    ~TLiberation() { Revue.LibererBoxvane(); }
                } liberation{*revue};
                if (revue->AfficherFeuille(lettres, selection)) {
                    resultat = true;
                    auto progression = CreerProgressionIntegrationWeb();
                    IProgressionIntegrationWeb& p = *progression;
                    p.SetPositionBarreEcritures(0);
                    p.SetPositionBarreLet(0);
                    p.SetPositionBarreRapp(0);
                    p.SetIntituleLettrage(QStringLiteral("Synchronisation du lettrage..."));
                    p.SetIntituleRapp(QStringLiteral("Synchronisation du rapprochement bancaire..."));
                    resultat = p.Executer([&] { IntegrerDonnees(selection, p, revue.get()); });
                    TRecuperationCptZUBBanque banque;
                    // Its wait window has shown the error; the run then answers false.
                    if (!banque.Executer())
                        resultat = false;
                    if (!banque.FormErreurZubBanque().isEmpty()) {
                        FDerniereListeErreurs = banque.FormErreurZubBanque();
                        AfficherListeErreursDossier(QStringLiteral("Intégration des relevés bancaires"),
                                                    banque.FormErreurZubBanque());
                    }
                    // The integration took accounts and journals from the copy and replayed the
                    // client's account changes through tables of its own: the module's chart is
                    // read again, since the rebuild counts only the accounts it holds.
                    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
                    ZUBBdd::RafraichirTables({&compta.TableCOMPTE(), &compta.TableJOURNAL()});
                    compta.CreerBalance();
                    if (ModePublicationVistane() == 0)
                        ControlerIntegrationWeb(DerniereEcritureWebIntegree(), false);
                }
            }
        }
    } else if (FForcerIntegration) {
        AfficherMessage(QStringLiteral("Aucune donnée à intégrer !"), mtInformation, {mbOK});
    }
    AttenteRecupererTiersDossierMySQL->Executer();
    return resultat;
}

void TIntegrationDonneesWeb::RejouerSynchroSaisie()
{
    TZUBDataBase& copie = CopieWeb();
    auto lignes = ZUBBdd::CreerRequete(copie, QStringLiteral("SELECT * FROM SYNCHRO_ENREG WHERE (SE_FONC_CODE = \"CSAI\") "
                                                             "ORDER BY SE_CODE"),
                                       true);
    QStringList refus;
    // Each row leaves the copy as it is replayed: a row the portal writes meanwhile waits for the
    // next run, and an error stops the walk with the rows after it kept.
    try {
        for (lignes->First(); !lignes->Eof(); lignes->Next())
            RejouerEtRetirerLigneSynchro(*lignes, refus, FEnAttenteModules);
    } catch (...) {
        MontrerRefus(refus);
        throw;
    }
    MontrerRefus(refus);
}

bool TIntegrationDonneesWeb::LettresRelanceModifiees()
{
    auto local = ZUBBdd::CreerTable(QStringLiteral("DB_D_COMPTA"), QStringLiteral("LETTRE"), QStringLiteral("PrimaryKey"));
    auto web = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM LETTRE ORDER BY LET_CODE"), true);
    for (web->First(); !web->Eof(); web->Next()) {
        if (!local->FindKey({Variant(web->FieldByName(QStringLiteral("LET_CODE")).AsInteger())}))
            continue;
        bool texteWeb = false;
        bool differe = false;
        for (const char* nom : {"LET_TXT_HAUT", "LET_TXT_BAS", "LET_LIB"}) {
            const QString colonne = QString::fromLatin1(nom);
            const QString w = web->FieldByName(colonne).AsString().trimmed();
            QString l = local->FieldByName(colonne).AsString();
            if (colonne != u"LET_LIB")
                l = ConvertirRTFEnTexte(l);
            texteWeb = texteWeb || !w.isEmpty();
            differe = differe || w != l.trimmed();
        }
        if (texteWeb && differe)
            return true;
    }
    return false;
}

bool TIntegrationDonneesWeb::DonneesAIntegrer(bool LettresModifiees)
{
    TZUBDataBase& copie = CopieWeb();
    if (ValeurEntiere(copie, QStringLiteral("SELECT COUNT(*) AS NB FROM ECRITURE LEFT JOIN TACHE ON ECRITURE.ECR_CODE = "
                                            "TACHE.ECR_CODE WHERE ((ECR_CODE_MDB = 0) OR (ECR_CODE_MDB IS NULL)) AND "
                                            "((TACHE.ECR_CODE IS NULL) OR (TA_TERMINE))"))
        > 0)
        return true;
    if (ZUBBdd::ExisteTable(copie, QStringLiteral("SYNCHRO_ENREG"))
        && ValeurEntiere(copie, QStringLiteral("SELECT COUNT(*) AS NB FROM SYNCHRO_ENREG WHERE ((SE_FONC_CODE = \"CPLC\") OR "
                                               "(SE_FONC_CODE = \"CRBQ\") OR (SE_FONC_CODE = \"CLET\") OR (SE_FONC_CODE = "
                                               "\"CCOR\") OR (SE_FONC_CODE = \"CIRB\"))")
                                    + HorsBasesJamaisOuvertes(copie))
               > 0)
        return true;
    // A lettering mark held back because the portal changed its lines (without a row saying so)
    // waits for an integration to set that work aside and send it: it asks for one.
    return LettresModifiees || !LignesChangeesDesDeuxCotes().isEmpty();
}

void TIntegrationDonneesWeb::IntegrerDonnees(const TSelectionIntegrationWeb& Selection,
                                             IProgressionIntegrationWeb& Progression, IRevueIntegrationWeb* Revue)
{
    FReplaysRefuses.clear();
    FSignauxLettrage.clear();
    FLettrageSignale = false;
    IntegrerEcritures(Selection, Progression, Revue);
    if (Selection.RecupTextRelance)
        RecupererTextesRelance();
    RejouerSynchroEnreg(Selection);
    SynchroniserLettrage(Progression);
    SynchroniserRapprochementBancaire(Progression);
}

void TIntegrationDonneesWeb::MontrerErreurs(const QString& Titre, const QStringList& Lignes)
{
    FDerniereListeErreurs = Lignes;
    AfficherListeErreursDossier(Titre, Lignes);
}

// ---- client tasks

void TIntegrationDonneesWeb::IntegrerTaches()
{
    auto local = ZUBBdd::CreerTable(QStringLiteral("DB_D_COMPTA"), QStringLiteral("TACHE"), QStringLiteral("PrimaryKey"));
    // The copy's tasks name its entries by the copy's codes; the dossier's name them by its own,
    // which the copy's entry keeps (none yet for an entry the dossier has not received: the task
    // then keeps what it names until a later integration).
    auto web = ZUBBdd::CreerRequete(CopieWeb(),
                                    Format(QStringLiteral("SELECT T.*, E.ECR_CODE_MDB AS ECR_CODE_DOSSIER FROM TACHE T LEFT JOIN "
                                                          "ECRITURE E ON E.ECR_CODE = T.ECR_CODE WHERE (T.TA_SUJET <> %s) AND "
                                                          "(T.TA_NOTE <> %s)"),
                                           {ValSQLTexte(QStringLiteral("Ecriture déséquilibrée")),
                                            ValSQLTexte(QStringLiteral("Cette écriture est déséquilibrée et doit être "
                                                                       "contrôlée."))}),
                                    true);
    for (web->First(); !web->Eof(); web->Next()) {
        const int code = web->FieldByName(QStringLiteral("TA_CODE")).AsInteger();
        // The task keeps its code: the row is made by a statement (a counter takes no value
        // through the table) and then edited like any other.
        if (!local->FindKey({Variant(code)})) {
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), Format(QStringLiteral("INSERT INTO TACHE (TA_CODE) VALUES (%d)"), {code}));
            if (!local->FindKey({Variant(code)}, true))
                throw EGestion(Format(QStringLiteral("Tâche %d non créée !"), {code}));
        }
        for (const QString& colonne : ColonnesTache) {
            TField& l = local->FieldByName(colonne);
            const TField* w = colonne == u"ECR_CODE" ? EcritureDossierTache(*web) : &web->FieldByName(colonne);
            if (!w)
                continue;
            if (!ValeurTacheDiffere(l, *w))
                continue;
            if (local->State() == dsBrowse)
                ZUBBdd::EditerEnreg(*local);
            CopierValeurTache(l, *w);
        }
        if (TrimRight(local->FieldByName(QStringLiteral("TA_CATEGORIE")).AsString()) != u"Client") {
            if (local->State() == dsBrowse)
                ZUBBdd::EditerEnreg(*local);
            local->FieldByName(QStringLiteral("TA_CATEGORIE")).SetAsString(QStringLiteral("Client"));
        }
        if (local->State() != dsBrowse)
            ZUBBdd::ValiderEnreg(*local);
    }
}

// ---- third parties

void TIntegrationDonneesWeb::SynchroniserTiers()
{
    // The local third parties of each account in the order of the index "CPT_CODE".
    QHash<QString, QList<int>> parCompte;
    auto liste = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                      QStringLiteral("SELECT TIER_CODE, CPT_CODE FROM TIERS ORDER BY CPT_CODE, TIER_CODE"), true);
    for (liste->First(); !liste->Eof(); liste->Next())
        parCompte[liste->FieldByName(QStringLiteral("CPT_CODE")).AsString()]
            << liste->FieldByName(QStringLiteral("TIER_CODE")).AsInteger();
    auto local = ZUBBdd::CreerTable(QStringLiteral("DB_D_COMPTA"), QStringLiteral("TIERS"), QStringLiteral("PrimaryKey"));
    auto web = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM TIERS ORDER BY CPT_CODE, TIER_CODE"), true);
    AttenteRecupererTiersDossierMySQL->SetValeurMax(web->RecordCount());
    QSet<int> apparies;
    QStringList lignes;
    int ajoutes = 0;
    int modifies = 0;
    for (web->First(); !web->Eof(); web->Next()) {
        AttenteRecupererTiersDossierMySQL->SetPosition(AttenteRecupererTiersDossierMySQL->Position() + 1);
        const QString compte = web->FieldByName(QStringLiteral("CPT_CODE")).AsString();
        const QString rs = web->FieldByName(QStringLiteral("TIER_RS")).AsString();
        int paire = -1;
        for (int code : parCompte.value(compte))
            if (!apparies.contains(code)) {
                paire = code;
                break;
            }
        if (paire >= 0) {
            local->FindKey({Variant(paire)});
        } else {
            CreerCompteTiers(compte, rs);
            ZUBBdd::AjouterEnreg(*local);
            local->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(compte);
            lignes << Format(QStringLiteral("Ajout du tiers \"%s\" pour le compte \"%s\""), {rs, compte});
            ++ajoutes;
        }
        bool modifie = false;
        for (const QString& colonne : ColonnesTiers) {
            TField* l = local->FindField(colonne);
            const TField* w = web->FindField(colonne);
            if (!l || !w || TrimRight(l->AsString()) == TrimRight(w->AsString()))
                continue;
            if (local->State() == dsBrowse)
                ZUBBdd::EditerEnreg(*local);
            l->SetAsString(w->AsString());
            if (paire >= 0 && !modifie) {
                modifie = true;
                lignes << Format(QStringLiteral("Modification du tiers \"%s\" pour le compte \"%s\""), {rs, compte});
                ++modifies;
            }
        }
        if (local->State() != dsBrowse)
            ZUBBdd::ValiderEnreg(*local);
        apparies.insert(local->FieldByName(QStringLiteral("TIER_CODE")).AsInteger());
    }
    if (lignes.isEmpty())
        return;
    lignes = QStringList{QStringLiteral("Compte rendu de la synchronisation des tiers:"), QString(),
                         Format(QStringLiteral("%d tiers ajouté(s)"), {ajoutes}),
                         Format(QStringLiteral("%d tiers modifié(s)"), {modifies}), QString()}
             + lignes;
    MontrerErreurs(QStringLiteral("Contrôle de la synchronisation des tiers"), lignes);
}

// ---- the accounting module's entry

bool IntegrerDonneesNetvane(bool ForcerIntegration)
{
    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(ForcerIntegration);
    return integration.Executer();
}

void InstallerIntegrationDonneesWeb()
{
    TServicesDossierCompta& services = ServicesDossierCompta();
    // The integration that is not forced is the dossier's opening's, which runs inside the
    // accounting module's opening, before the fixed-asset and review modules open: the rows it
    // finds aimed at their databases wait here until the opening has opened them.
    auto enAttente = std::make_shared<QList<QPair<int, QString>>>();
    services.IntegrerDonneesWeb = [enAttente](bool ForcerIntegration) {
        enAttente->clear();
        TIntegrationDonneesWeb integration;
        integration.SetForcerIntegration(ForcerIntegration);
        if (!ForcerIntegration)
            integration.SetLignesEnAttenteModules(enAttente.get());
        return integration.Executer();
    };
    services.RejouerDonneesWebEnAttente = [enAttente] {
        TIntegrationDonneesWeb integration;
        integration.RejouerLignesEnAttenteModules(std::exchange(*enAttente, {}));
    };
    services.AccesClientWeb = [](bool ParNetvane) { return AccesClientWeb(ParNetvane); };
}
