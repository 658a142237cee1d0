// The first pass of the interface import: the checks that may refuse the file, the leading
// dossier-identity records and the purges, the entry generators, the reference lists and the
// journal, account, note, archived-balance and reconciliation records.

#include "U_IntMelixCompta.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "TAttente.h"
#include "U_ConnexionUtilisateur.h"
#include "U_DossierImportation.h"
#include "U_DossierUQA.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_GenEcrHisto.h"
#include "U_GenEcrHistoLocal.h"
#include "U_GenEcrLocal.h"
#include "U_OuvertureDossier.h"
#include "U_ReperesDossier.h"
#include "U_SecuriteCollaborateur.h"
#include "U_TraceSuspendue.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBRelationsCompta.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

void RemplirListe(TStringList& Liste, const QString& Requete, const QString& Champ)
{
    Liste.Clear();
    auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next())
        Liste.Add(requete->FieldByName(Champ).AsString().trimmed());
}

} // namespace

void TImportationComptaMelix::ReinitialiserEtat()
{
    ListeUpdateNote.Clear();
    FListeDocGed.Clear();
    ListeInsertSecAna.Clear();
    ListeSecAna.Clear();
    ListeCptALettrerO.Clear();
    DerPiece.Clear();
    DictSoldeLettrage.clear();
    ListeSecAnaCharge = false;
    NbLgnEquilibrage = 0;
    FLignesEcartees = 0;
    FLignesDeplacees = 0;
    FDocumentsAEffacer.clear();
    if (!FErreurs)
        FormIntErreursComptaMelix.Clear();
    InfosAnalytique.AnaParametre = InfosAnalytique.RecupAna6 = InfosAnalytique.RecupAna7 = false;
    InfosAnalytique.RecupAna12345 = InfosAnalytique.AdapterGeneAna = false;
    BalanceARafraichir = ImportType6 = DossierVide = HistoriqueRepris = TableEcrARafraichir = false;
    FImportTypeT = CompteCree = FBalanceParAjout = false;
}

QStringList TImportationComptaMelix::LignesIdentite(const TLignesFichier& Lignes) const
{
    QStringList identite;
    for (const QString& ligne : Lignes) {
        if (ligne.size() < 2 || !ligne.startsWith(u'6'))
            break;
        identite << ligne;
    }
    return identite;
}

QString TImportationComptaMelix::CodeDossierIdentite(const QString& Ligne) const
{
    QString code = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_6, "IND_DOS_CODE"));
    if (code.trimmed().isEmpty())
        code = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_6, "IND_NUM"));
    return code.trimmed();
}

void TImportationComptaMelix::BasculerDossier(const QString& Code)
{
    if (Code == CodeDossier())
        return;
    TZUBTable& dossiers = DataModuleBDDCommun().TableDOSSIER;
    if (!dossiers.Active())
        dossiers.Open();
    if (!dossiers.FindKey({Variant(CodeCabinet()), Variant(Code)})) {
        ZUBBdd::AjouterEnreg(dossiers);
        dossiers.FieldByName(QStringLiteral("CAB_CODE")).SetAsString(CodeCabinet());
        dossiers.FieldByName(QStringLiteral("DOS_CODE")).SetAsString(Code);
        ZUBBdd::ValiderEnreg(dossiers);
    }
    if (DossierOuvert()) {
        // The dossier is closed even when its closing fails (its user's row left in it): that
        // failure is the closed dossier's, told in the report, and the file's next dossier goes on.
        const QString ferme = CodeDossier();
        try {
            FermerDossier(AppliEnCours(), true);
        } catch (const EArretApplication&) {
            throw;
        } catch (const Exception& e) {
            const QString message = QStringLiteral("La fermeture du dossier \"%1\" a échoué : %2").arg(ferme, e.Message());
            ZUBLog::Signaler(message);
            AjouterCompteRendu(message);
        }
    }
    OuvrirDossier(Code, AppliEnCours(), true, true, true, true, true);
    if (CabinetAvecUqaClient())
        SynchroniserDossierUQA(Code);
}

// The dossier named by the file is brought up to date from the platform. A dossier the platform
// does not know, or whose update failed, is reported and imported as it stands; one it cannot
// create (no current exercise) refuses the file.
void TImportationComptaMelix::SynchroniserDossierUQA(const QString& Code)
{
    TRecuperationDossierUQA recuperation;
    QString statut;
    try {
        if (!recuperation.GererDossierUQA(CodeCabinet(), Code, true, false, statut) && !statut.isEmpty())
            AjouterCompteRendu(statut);
        else if (statut.startsWith(QStringLiteral("Erreur")))
            AjouterCompteRendu(statut);
    } catch (const EDossierUQASansExercice& e) {
        ImportNonAutorise = true;
        AjouterCompteRendu(e.Message());
    }
}

// The refusing checks of the leading identity records: the right to import, then, on the
// dossier they name, the other users connected. Nothing is written to the dossier before them.
void TImportationComptaMelix::ControlerAvantLecture()
{
    ReinitialiserEtat();
    for (const QString& ligne : LignesIdentite(LignesFichier())) {
        const QString code = CodeDossierIdentite(ligne);
        if (!FonctionAutorisee(CodeCollaborateur(), QStringLiteral("TRST"), code)) {
            ImportNonAutoriseTRST = true;
            AjouterCompteRendu(QStringLiteral("Impossible d'importer le dossier, vous n'avez pas la fonction TRST !"));
            return;
        }
        BasculerDossier(code);
        if (ImportNonAutorise)
            return;
        if (TConnexionDossier::VerifierUtilisateursConnectes(false, true, QString(), QString(), false, false)) {
            ImportNonAutorise = true;
            AjouterCompteRendu(
                QStringLiteral("Impossible d'importer le dossier, un autre utilisateur est connecté sur ce dossier !"));
            return;
        }
    }
}

void TImportationComptaMelix::TraiterPurge(const QString& Ligne)
{
    if (Ligne.size() < 2 || !Ligne.startsWith(u'V'))
        return;
    if (Ligne.at(1) == u'8')
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM ARCHIVAGE"));
    else if (Ligne.at(1) == u'9')
        ZUBRelationsCompta::SupprimerEcritureHisto(false);
}

void TImportationComptaMelix::ModifierParametre(const QString& NomChamp, const QString& Valeur, bool Relire)
{
    TZUBTable& parametres = DataModuleBDDCompta().TablePARAMETRE();
    if (!parametres.Active())
        parametres.Open();
    TField* champ = parametres.FindField(NomChamp);
    if (parametres.IsEmpty() || !champ || champ->AsString() == Valeur)
        return;
    if (Relire)
        ZUBBdd::EditerEnreg(parametres);
    else if (parametres.State() == dsBrowse)
        parametres.EditAsync();
    champ->SetAsString(Valeur);
    ZUBBdd::ValiderEnreg(parametres);
}

// The dossier's balance is to be rebuilt at its next opening until this import has rebuilt it,
// so an import cut short never leaves a balance that disagrees with the lines. The mark is set on
// the row read afresh; its reset, on the row this import has held since (the write carries the
// mark alone).
void TImportationComptaMelix::MarquerBalanceARecalculer(bool Valeur)
{
    ModifierParametre(QStringLiteral("PAR_RECALCULER_BALANCE"), Valeur ? QStringLiteral("O") : QStringLiteral("N"), Valeur);
}

// A file whose entries of a numbered run are all it changes in the lines and accounts' movements
// leaves the balance to an addition of their lines when the balance agreed with the dossier's
// lines as the file began (no rebuild pending): the rebuild would give the same rows, and it
// reads every line of the dossier (see docs/DECISIONS.md, Import). The dossier's identity,
// accounts, history, archived balances, reconciliations, purges and deletions by reference leave
// it to the whole rebuild. The run's entries are those above the highest entry code read now
// that carry its number.
void TImportationComptaMelix::PreparerBalanceParAjout(const TLignesFichier& Lignes)
{
    FBalanceParAjout = false;
    if (FNumeroImport == 0)
        return;
    for (qsizetype i = 0; i < Lignes.Nombre(); ++i)
        for (const char type : {'4', '5', '6', '8', '9', 'H', 'V'})
            if (Lignes.CommencePar(i, type))
                return;
    // In a dossier without entries the rebuild reads the file's lines alone already. Where
    // movements kept by other writers follow other rules than the rebuild (simulation entries of
    // N, a revision date on the exercise's first day), only the rebuild brings their rows back.
    FEcritureAvantFichier = LireReperesDossier(DataModuleBDDCompta().DatabaseD_COMPTA()).Ecriture;
    FBalanceParAjout = FEcritureAvantFichier > 0 && !BalanceMarqueeEnBase() && DateRevision() != DateDebutExercice()
                       && !ExisteEcrituresSimulation();
    if (FBalanceParAjout)
        FTotauxBalanceAvantFichier = TotauxBalance();
}

// The addition still holds at the end of the file when nobody rebuilt the balance meanwhile: a
// program that opened the dossier since rebuilt it on the mark this import set, and cleared it;
// a rebuild asked elsewhere once some of the file's entries were written counted their lines,
// and changed the balance's totals (so does any other writer's movement: the rebuild then runs,
// which is right whatever happened).
bool TImportationComptaMelix::BalanceParAjout()
{
    return FBalanceParAjout && !ImportType6 && !HistoriqueRepris && BalanceMarqueeEnBase()
           && TotauxBalance() == FTotauxBalanceAvantFichier;
}

// The sums of the balance's eight columns of totals, every account together.
std::array<Currency, 8> TImportationComptaMelix::TotauxBalance()
{
    auto totaux = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseD_COMPTA(),
                                       QStringLiteral("SELECT SUM(BAL_DEB_N), SUM(BAL_CRE_N), SUM(BAL_DEB_NP1), SUM(BAL_CRE_NP1), "
                                                      "SUM(BAL_DEB_N_REV), SUM(BAL_CRE_N_REV), SUM(BAL_DEB_NP1_REV), "
                                                      "SUM(BAL_CRE_NP1_REV) FROM BALANCE"),
                                       true);
    std::array<Currency, 8> valeurs{};
    if (!totaux->Eof())
        for (int i = 0; i < 8; ++i)
            valeurs[i] = totaux->Fields(i).IsNull() ? Currency() : totaux->Fields(i).AsCurrency();
    return valeurs;
}

// Whether the database holds the dossier's balance as to be rebuilt now (a dossier without its
// parameter row counts as one).
bool TImportationComptaMelix::BalanceMarqueeEnBase()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    auto marque = ZUBBdd::CreerRequete(
        module.DatabaseD_COMPTA(),
        QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM %1").arg(module.TablePARAMETRE().TableName()), true);
    return marque->IsEmpty() || marque->Fields(0).AsString() == u"O";
}

void TImportationComptaMelix::CreerGenerateurs()
{
    FHistosRemplaces.clear();
    if (DataModuleBDDCommun().GenerationEcritureLocale()) {
        // Built in memory, written in bulk at the end of the file (and by batches on the way).
        auto netNp1 = std::make_unique<TGenererEcritureLocale>(tmgeMultiEcriture);
        auto histo = std::make_unique<TGenererEcritureHistoLocale>(tmgeMultiEcriture);
        netNp1->SetFaireSynchronisation(false);
        histo->SetFaireSynchronisation(false);
        GE_NetNp1 = std::move(netNp1);
        GE_Histo = std::move(histo);
    } else {
        GE_NetNp1 = std::make_unique<TGenererEcriture>();
        GE_Histo = std::make_unique<TGenererEcritureHisto>();
    }
    GE_NetNp1->SetNumeroImport(FNumeroImport);
    GE_Histo->SetNumeroImport(FNumeroImport);
}

void TImportationComptaMelix::OuvrirTablesArchivage()
{
    if (TableARCHIVAGE)
        TableARCHIVAGE->Refresh();
    else
        TableARCHIVAGE = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("ARCHIVAGE"), QStringLiteral("MOIS_ANNEE_CPT"), true);
    if (TableEXTRA_COMPTABLE)
        TableEXTRA_COMPTABLE->Refresh();
    else
        TableEXTRA_COMPTABLE =
            ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("PrimaryKey"), true);
}

void TImportationComptaMelix::ChargerListesReference()
{
    CptCodeRev.Clear();
    ListeBanques.Clear();
    ListeInsertBanque.Clear();
    const QString tiret = ValSQLTexte(QStringLiteral("-"));
    const QString concat = ConcatSQL({QStringLiteral("BQE_ETAB"), tiret, QStringLiteral("BQE_GUICHET"), tiret,
                                      QStringLiteral("BQE_CPT")});
    auto banques = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT %1 AS BQ FROM BANQUE WHERE (CAB_CODE = %2) AND (DOS_CODE = %3)")
            .arg(concat, ZUBValSQLJet::Texte(CodeCabinet()), ZUBValSQLJet::Texte(CodeDossier())),
        true);
    for (banques->First(); !banques->Eof(); banques->Next())
        ListeBanques.Add(banques->FieldByName(QStringLiteral("BQ")).AsString().trimmed());
    RemplirListe(ListeRegroupements, QStringLiteral("SELECT REG_CODE FROM REGROUPEMENT"), QStringLiteral("REG_CODE"));
    RemplirListe(ListeUnite, QStringLiteral("SELECT UN_CODE FROM UNITE"), QStringLiteral("UN_CODE"));
    ListeInsertRegroupement.Clear();
    ListeInsertUnite.Clear();
}

void TImportationComptaMelix::AvantLecture()
{
    const TLignesFichier& lignes = LignesFichier();
    for (const QString& ligne : LignesIdentite(lignes)) {
        BalanceARafraichir = !FMajBalanceEnDirect;
        ImportType6 = true;
        BasculerDossier(CodeDossierIdentite(ligne));
        QString copie = ligne;
        RecupererLigne(copie);
    }
    // Only a purge record is decoded: the entry lines, most of the file, are passed over.
    for (qsizetype i = 0; i < lignes.Nombre(); ++i)
        if (lignes.CommencePar(i, 'V'))
            TraiterPurge(lignes.Ligne(i));
    CreerGenerateurs();
    if (!DossierOuvert())
        throw EGestion(QStringLiteral("Le fichier d'interface ne contient pas d'information dossier !"));
    PreparerBalanceParAjout(lignes);
    MarquerBalanceARecalculer(true);
    OuvrirTablesArchivage();
    ChargerListesReference();
    LireEnregistrementsPremierePasse(lignes);
}

// The records LireEnregistrementPremierePasse reads.
constexpr char TypesPremierePasse[] = {'7', '4', 'N', '8', '9'};

void TImportationComptaMelix::LireEnregistrementsPremierePasse(const TLignesFichier& Lignes)
{
    QStringList rapprochements;
    bool archivage = false;
    {
        TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
        KbmMemTableRqArchivage.clear();
        Attente().SetTitre(QStringLiteral("Récupération des lignes de journal/compte"));
        Attente().SetValeurMax(NombreLignesTotal);
        Attente().SetPosition(0);
        NumLgnBorne = 0;
        NumLgn = 0;
        {
            TTraceSuspendue trace;
            for (qsizetype i = 0; i < Lignes.Nombre(); ++i) {
                ++NumLgn;
                AfficherProgression();
                // Only the records this pass reads are decoded: the entry lines, most of the
                // file, are passed over.
                if (!std::any_of(std::begin(TypesPremierePasse), std::end(TypesPremierePasse),
                                 [&](char Type) { return Lignes.CommencePar(i, Type); }))
                    continue;
                const QString ligne = Lignes.Ligne(i);
                if (ligne.size() < 2)
                    continue;
                // A value of the record that cannot be read (an amount that is not a number ...)
                // refuses that record alone, reported with its line; it is read before the record
                // writes anything.
                try {
                    LireEnregistrementPremierePasse(ligne, rapprochements);
                } catch (const EConvertError& e) {
                    RefuserLigne(e, ligne);
                }
            }
            if (trace.Active())
                ZUBLog::Ecrire(QStringLiteral("Série de NbEnregTable sur table PARAMETRE et DOSSIER"));
        }
        archivage = !KbmMemTableRqArchivage.isEmpty();
        ExecuterRequetesArchivage();
        bloc.Valider();
    }
    if (archivage)
        TableARCHIVAGE->Refresh();
    TraiterRapprochements(rapprochements);
}

void TImportationComptaMelix::LireEnregistrementPremierePasse(const QString& Ligne, QStringList& Rapprochements)
{
    switch (Ligne.at(0).unicode()) {
    case u'7': ImporterJournal(Ligne); break;
    case u'4':
        ImporterCompte(Ligne);
        BalanceARafraichir = !FMajBalanceEnDirect;
        break;
    case u'N': ImporterNoteCompte(Ligne); break;
    case u'8': ImporterBalanceArchivee(Ligne); break;
    case u'9':
        // Reconciliations are written together after the block: their amount is read now.
        MontantCentiemes(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_9, "INR_MTO")));
        Rapprochements << Ligne;
        break;
    default: break;
    }
}

void TImportationComptaMelix::ExecuterRequetesArchivage()
{
    if (KbmMemTableRqArchivage.isEmpty())
        return;
    Attente().SetTitre(QStringLiteral("Interface en cours..."));
    Attente().SetTexte(QStringLiteral("Récupération des lignes de balance archivée"));
    Attente().SetValeurMax(static_cast<int>(KbmMemTableRqArchivage.size()));
    Attente().SetPosition(0);
    for (const QString& requete : std::as_const(KbmMemTableRqArchivage)) {
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, requete);
        Attente().SetPosition(Attente().Position() + 1);
    }
    KbmMemTableRqArchivage.clear();
}

// Each reconciliation record writes its history header at once and queues its lines: headers
// and lines are written in one write transaction, so that a failure leaves no header without
// its lines.
void TImportationComptaMelix::TraiterRapprochements(const QStringList& Lignes)
{
    if (Lignes.isEmpty())
        return;
    Attente().SetTitre(QStringLiteral("Interface en cours..."));
    Attente().SetTexte(QStringLiteral("Récupération des lignes de rapprochement bancaire"));
    Attente().SetValeurMax(static_cast<int>(Lignes.size()));
    Attente().SetPosition(0);
    ListeRequetesRapprochement.Clear();
    try {
        TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
        for (const QString& ligne : Lignes) {
            ImporterRapprochement(ligne);
            Attente().SetPosition(Attente().Position() + 1);
        }
        TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
        for (int i = 0; i < ListeRequetesRapprochement.Count(); ++i)
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, ListeRequetesRapprochement[i]);
        bloc.Valider();
        transaction.Valider();
    } catch (...) {
        ListeRequetesRapprochement.Clear();
        // The headers written were rolled back: the tables holding them are read again.
        std::vector<TZUBTable*> tables{&DataModuleBDDCompta().TableJOURNAL(), &DataModuleBDDCompta().TableCOMPTE()};
        if (TableHISTO_ECRITURE)
            tables.push_back(TableHISTO_ECRITURE.get());
        for (TZUBTable* table : tables)
            if (table->State() == dsEdit || table->State() == dsInsert)
                table->Cancel();
        ZUBBdd::RafraichirTables(tables);
        throw;
    }
    ListeRequetesRapprochement.Clear();
}
