// The database generator: life cycle, lines held in memory, lookups, the start of an entry, the
// building operations, the error callback and the lettering operations.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ModulesDonnees.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TIndexDef.h"
#include "U_CopieEcritureWeb.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_CopieLettrageWeb.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrSuppression.h"
#include "U_Lettrage.h"
#include "U_ThreadBalanceCpt.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBTable.h"

#include <algorithm>
#include <exception>

namespace {

// Held lines were written since the table of lines was last read (one module, one thread).
bool LignesHorsTable = false;
// New line orders were written since the table of lines was last read. Only a reader of the
// orders reads the table again for them: a full read after every validation that moves lines
// would cost the next line written more than the validation.
bool OrdresHorsTable = false;

// Whether anything but the given values and the table's defaults could go into a new record:
// a handler of the table's insert, new record, scroll or cancel, or of one of its fields.
bool GestionnairesNouvelEnregistrement(TZUBTable& Table)
{
    const TDataSetEvents& e = Table.Events();
    if (e.BeforeInsert || e.AfterInsert || e.OnNewRecord || e.BeforeScroll || e.AfterScroll || e.BeforeCancel
        || e.AfterCancel)
        return true;
    const TMemDataSet& donnees = Table;
    for (int i = 0; i < donnees.FieldCount(); ++i)
        if (donnees.Fields(i).Events.Any())
            return true;
    return false;
}

// Whether a handler runs when the table posts a record: a row written without a post would miss
// what it does.
bool GestionnairesPost(TZUBTable& Table)
{
    const TDataSetEvents& e = Table.Events();
    return e.BeforePost || e.AfterPost;
}

// Whether each master field of a table is among the fields given: one that is not would take the
// master's value in each new record.
bool ChampsMaitresDonnes(const QString& ChampsMaitres, const QStringList& Donnes)
{
    for (const QString& nom : SplitFieldNames(ChampsMaitres))
        if (!Donnes.contains(nom, Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

void SignalerOrdresHorsTable()
{
    OrdresHorsTable = true;
}

TZUBTable& TableLignesAJour(bool Ordres)
{
    TZUBTable& lignes = DataModuleBDDCompta().TableLIGNE_ECRITURE();
    if (std::exchange(LignesHorsTable, false) || (Ordres && OrdresHorsTable)) {
        ZUBBdd::RafraichirTables({&lignes});
        OrdresHorsTable = false;
    }
    return lignes;
}

// A model of new rows with what it was taken under: the engine, the table, its fields and master
// fields. Refuse when it did not make the row of the record it was taken from: the record's road
// stays for that table. Not in the anonymous namespace: the generator's own member types derive
// from it.
struct TModeleRetenu {
    TZUBMoteurMySQL::TModeleLigne Modele;
    const TZUBMoteurMySQL* Moteur = nullptr;
    const TZUBTable* Table = nullptr;
    std::uint64_t MarqueChamps = 0;
    QString ChampsMaitres;
    bool Refuse = false;

    void Prendre(const TZUBMoteurMySQL& Sur, const TZUBTable& De)
    {
        Moteur = &Sur;
        Table = &De;
        MarqueChamps = De.FieldsStamp();
        ChampsMaitres = De.MasterFields();
    }
    bool Valable(const TZUBMoteurMySQL& Sur, const TZUBTable& De) const
    {
        return Moteur == &Sur && Table == &De && MarqueChamps == De.FieldsStamp() && ChampsMaitres == De.MasterFields();
    }
};

// The model of the new rows of a table of lines.
struct TGenererEcriture::TModeleLigneRetenue : TModeleRetenu {
    // The note of a new record: a line with that note leaves it as the record has it.
    QString Note;
    // The fields SetTexteLigne gave when it was taken: their literals are that line's texts.
    // Their indexes in the table.
    QStringList ChampsTexte;
    QVector<int> IndexTexte;
};

// The model of new headers, as the one of new lines, with the fields given when it was taken and
// the values of the record it was taken from (those of the fields not given stand for every
// header).
struct TGenererEcriture::TModeleEnteteRetenue : TModeleRetenu {
    std::vector<bool> Donnes;
    QList<Variant> Enregistrement;
};

TGenererEcriture::TGenererEcriture() = default;

TGenererEcriture::~TGenererEcriture()
{
    // A loaded entry's changes not validated are given up: nothing of them was written. A replay
    // under way (a stop during Valider) is taken back whole; first: the balance thread waits for
    // it. A destructor cannot raise, so a failure goes to the error report.
    try {
        OublierChangementsRetenus(std::uncaught_exceptions() == 0);
        if (std::uncaught_exceptions() > 0)
            AbandonnerChangementCharge(QStringLiteral("arrêt pendant le changement de l'écriture"));
        else
            TerminerChangementCharge();
        EnvoyerLettrageRetenu();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Changements de l'écriture %1 non écrits : %2")
                             .arg(QString::number(FEcriture.ECR_CODE), QString::fromUtf8(e.what())));
    }
    // The thread first: it may still be applying a movement to the data module's tables. A
    // movement it could not apply is applied here; a destructor cannot raise, so a second failure
    // goes to the error report.
    if (auto thread = std::move(FThreadBalanceCpt)) {
        for (const TEchecBalance& echec : thread->PrendreEchecs()) {
            const TMouvementBalance& m = echec.Mouvement;
            try {
                DataModuleBDDCompta().MAJBalance(m.CptCode, m.Debit, m.Credit, m.DateEcr, m.IgnorerSynchroMySQL,
                                                 m.IgnorerRazVisasNp1, true, m.RazVisasRevCptCode);
            } catch (const std::exception& e) {
                ZUBLog::Signaler(QStringLiteral("Mouvement de balance du compte %1 non appliqué : %2")
                                     .arg(m.CptCode, QString::fromUtf8(e.what())));
            }
        }
    }
    // Lines and due dates of an entry left neither validated nor abandoned are written with it; a
    // destructor cannot raise, so a failure goes to the error report.
    try {
        EcrireDifferes();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Lignes ou échéances de l'écriture %1 non écrites : %2")
                             .arg(QString::number(FEcriture.ECR_CODE), QString::fromUtf8(e.what())));
    }
    ReinitialiserCache(false);
}

void TGenererEcriture::SetThreadBalanceCpt(std::unique_ptr<TThreadBalanceCpt> Value)
{
    FThreadBalanceCpt = std::move(Value);
}

int TGenererEcriture::NbLignes() const
{
    return FEcriture.ECR_ANNEE == 0 ? -1 : static_cast<int>(LE.size());
}

Currency TGenererEcriture::Solde() const
{
    return SommeDebit() - SommeCredit();
}

Currency TGenererEcriture::SommeDebit() const
{
    Currency somme;
    for (const TLigneEcriture& l : LE)
        somme += l.LE_DEB_ORG;
    return somme;
}

Currency TGenererEcriture::SommeCredit() const
{
    Currency somme;
    for (const TLigneEcriture& l : LE)
        somme += l.LE_CRE_ORG;
    return somme;
}

// ---- lines held in memory

TLigneEcriture TGenererEcriture::LLignes(int Index) const
{
    // A line is read with its key: held lines are written first (the generator is not const).
    const_cast<TGenererEcriture*>(this)->EcrireDifferes();
    if (!IndiceLigneExiste(Index))
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Index));
    return LE[static_cast<std::size_t>(Index)];
}

void TGenererEcriture::ModifierEnregLigneCache(int Index, const TLigneEcriture& Ligne)
{
    if (!IndiceLigneExiste(Index))
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Index));
    LE[static_cast<std::size_t>(Index)] = Ligne;
}

void TGenererEcriture::RetirerLigne(int Index)
{
    if (!IndiceLigneExiste(Index))
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Index));
    LE.erase(LE.begin() + Index);
}

void TGenererEcriture::ReinitialiserCache(bool)
{
    // The lines stay written: so do those held back and their due dates. A loaded entry's changes
    // not validated are given up.
    OublierChangementsRetenus(true);
    TerminerChangementCharge();
    FEcritureChargee = false;
    EcrireDifferes();
    FSoldePivotDiffere.reset();
    while (!LE.empty())
        LE.pop_back();
    FEcriture = TEcriture();
    FJournalLu = QString();
    FExercice.reset();
    FLigneEcartConv = TLigneEcartConv();
}

bool TGenererEcriture::IndiceLigneExiste(int IndiceLigne) const
{
    return IndiceLigne >= 0 && IndiceLigne < static_cast<int>(LE.size());
}

int TGenererEcriture::NumLigneTVA() const
{
    for (std::size_t i = 0; i < LE.size(); ++i)
        if (EstCompteTVA(LE[i].CPT_CODE))
            return static_cast<int>(i);
    return -1;
}

Currency TGenererEcriture::MontantLigne(int NumLigne) const
{
    if (!IndiceLigneExiste(NumLigne))
        return Currency();
    const TLigneEcriture& l = LE[static_cast<std::size_t>(NumLigne)];
    return l.LE_CRE_ORG != Currency() ? l.LE_CRE_ORG : l.LE_DEB_ORG;
}

int TGenererEcriture::NumLigneTiers() const
{
    for (std::size_t i = 0; i < LE.size(); ++i)
        if (EstCompteTiers(LE[i].CPT_CODE))
            return static_cast<int>(i);
    return -1;
}

int TGenererEcriture::NumLigneRacineCpt(const QString& Racine, int Position) const
{
    int trouvees = 0;
    for (std::size_t i = 0; i < LE.size(); ++i) {
        if (!LE[i].CPT_CODE.startsWith(Racine))
            continue;
        ++trouvees;
        if (Position == 0 || trouvees == Position)
            return static_cast<int>(i);
    }
    return -1;
}

TDateTime TGenererEcriture::DateLigne(quint8 Jour) const
{
    TDateTime date;
    TryEncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, Jour, date);
    return date;
}

// ---- error callback

void TGenererEcriture::MethodeErreurEcritureDefaut(TErreurEcriture& ErreurEcriture)
{
    AfficherErreurEcriture(ErreurEcriture, nullptr);
}

void TGenererEcriture::SignalerErreur(TErreurEcriture& Erreur)
{
    if (Erreur == eeOk)
        return;
    // A held change's warning, accepted when the change was made, is not asked again at its write.
    if (FAccepteesRejeu && std::find(FAccepteesRejeu->begin(), FAccepteesRejeu->end(), Erreur) != FAccepteesRejeu->end()) {
        Erreur = eeOk;
        return;
    }
    const TErreurEcriture signalee = Erreur;
    if (FMethodeErreurEcriture)
        FMethodeErreurEcriture(Erreur);
    else
        MethodeErreurEcritureDefaut(Erreur);
    if (Erreur == eeOk && FAccepteesNotees)
        FAccepteesNotees->push_back(signalee);
}

// ---- the start of an entry

TErreurEcriture TGenererEcriture::InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                               bool EcrExt, const QString& EcrRef, const QString& EcrGed,
                                               TEcrStatut EcrStatut, int EcrTypFacture, int)
{
    TerminerCopieWeb();
    ReinitialiserCache(false);
    FPresenceNetvane.Oublier();
    FChargementPartiel = false;
    AvertNp1 = false;
    TErreurEcriture resultat = ControlerDate(1, EcrMois, EcrAnnee, JnlCode);
    if (resultat == eeInfDateDebEx || resultat == eeInfDateEdDef)
        resultat = ControlerDate(NbJoursDansMois(EcrMois, EcrAnnee), EcrMois, EcrAnnee, QString());
    SignalerErreur(resultat);
    if (resultat != eeOk)
        return resultat;
    if (ExportIN())
        FEcriture.ECR_CODE = CodeExportIN;
    return EcrireEntete(EcrAnnee, EcrMois, EcrMon, JnlCode, EcrExt, EcrRef, EcrGed, EcrStatut, EcrTypFacture);
}

TErreurEcriture TGenererEcriture::_InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                                int EcrTypFacture)
{
    return InitEcriture(EcrAnnee, EcrMois, EcrMon, JnlCode, false, QString(), QString(), tesDefaut, EcrTypFacture, 0);
}

void TGenererEcriture::RemplirEntete(int Code, int CodeMySQL, int EcrAnnee, quint8 EcrMois, QChar EcrMon,
                                     const QString& JnlCode, bool EcrExt, const QString& EcrRef, const QString& EcrGed,
                                     TEcrStatut EcrStatut, int EcrTypeFacture)
{
    FEcriture = TEcriture();
    FEcriture.ECR_CODE = Code;
    FEcriture.ECR_CODE_MYSQL = CodeMySQL;
    FEcriture.ECR_ANNEE = static_cast<quint16>(EcrAnnee);
    FEcriture.ECR_MOIS = EcrMois;
    FEcriture.ECR_MON = EcrMon;
    FEcriture.ECR_EXT = EcrExt;
    FEcriture.ECR_REF = EcrRef;
    FEcriture.JNL_CODE = JnlCode;
    FEcriture.ECR_GED = EcrGed;
    FEcriture.ECR_STATUT = EcrStatut;
    FEcriture.ECR_NETVANE = Date();
    FEcriture.ECR_TYPE_FACT = EcrTypeFacture;
}

TErreurEcriture TGenererEcriture::EcrireEntete(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                               bool EcrExt, const QString& EcrRef, const QString& EcrGed,
                                               TEcrStatut EcrStatut, int EcrTypFacture)
{
    int code = FEcriture.ECR_CODE;
    if (!ExportIN()) {
        TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
        const QList<Variant> valeurs =
            ValeursEntete(EcrAnnee, EcrMois, EcrMon, JnlCode, EcrExt, EcrRef, EcrGed, EcrStatut, EcrTypFacture);
        code = RetenirEnteteSansEnregistrement(ecritures, valeurs) ? CodeEnteteRetenue
                                                                   : EcrireEnteteParEnregistrement(ecritures, valeurs);
    }
    const int codeMySQL = DossierPublieSurWeb(false) ? FEcriture.ECR_CODE_MYSQL : 0;
    RemplirEntete(code, codeMySQL, EcrAnnee, EcrMois, EcrMon, JnlCode, EcrExt, EcrRef, EcrGed, EcrStatut, EcrTypFacture);
    if (!ExportIN() && DossierPublieSurWeb(false)) {
        // The dossier's header stands when the copy's fails; the entry is then left out of the copy.
        FCopieWeb->Ecrire([this] {
            FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
            InsererEnteteWeb(ModuleCommun().ModeAccesClient());
            FPresenceNetvane.Definir(true, false);
        });
    }
    return eeOk;
}

int TGenererEcriture::EcrireEnteteParEnregistrement(TZUBTable& Ecritures, const QList<Variant>& Valeurs)
{
    const bool detail = Ecritures.DesactiverChargementDetail;
    Ecritures.DesactiverChargementDetail = true;
    bool retenue = false;
    try {
        ZUBBdd::AjouterEnreg(Ecritures, -1);
        FChampsEntete.Resolve(Ecritures);
        for (int champ = 0; champ < static_cast<int>(Valeurs.size()); ++champ)
            if (!Valeurs[champ].IsEmpty())
                Affecter(FChampsEntete[champ], Valeurs[champ]);
        retenue = RetenirEntete(Ecritures, Valeurs);
        if (!retenue)
            ZUBBdd::ValiderEnreg(Ecritures);
    } catch (...) {
        Ecritures.DesactiverChargementDetail = detail;
        throw;
    }
    Ecritures.DesactiverChargementDetail = detail;
    return retenue ? CodeEnteteRetenue : Ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
}

TEcriture TGenererEcriture::Ecriture() const
{
    const_cast<TGenererEcriture*>(this)->EcrireEnteteDifferee();
    return FEcriture;
}

QStringList TGenererEcriture::ChampsEntete(qint32 NumeroImport)
{
    QStringList champs{QStringLiteral("ECR_ANNEE"),   QStringLiteral("ECR_MOIS"),      QStringLiteral("ECR_MON"),
                       QStringLiteral("ECR_EXT"),     QStringLiteral("ECR_REF"),       QStringLiteral("JNL_CODE"),
                       QStringLiteral("ECR_GED"),     QStringLiteral("ECR_COL_SAI"),   QStringLiteral("ECR_DATE_SAI"),
                       QStringLiteral("ECR_TYPE_FACT"), QStringLiteral("ECR_COL_ORG"), QStringLiteral("ECR_DATE_ORG"),
                       QStringLiteral("ECR_STATUT"),  QStringLiteral("ECR_NETVANE")};
    if (NumeroImport != 0) champs << QStringLiteral("ECR_IMPORT");
    return champs;
}

void TGenererEcriture::SetNumeroImport(qint32 Numero)
{
    if (Numero == FNumeroImport) return;
    FNumeroImport = Numero;
    FChampsEntete = TNamedFields(ChampsEntete(Numero));
    // A held header's model was taken without the run's number.
    FModeleEntete.reset();
}

QList<Variant> TGenererEcriture::ValeursEntete(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                               bool EcrExt, const QString& EcrRef, const QString& EcrGed,
                                               TEcrStatut EcrStatut, int EcrTypFacture) const
{
    const QString collaborateur = CodeCollaborateur();
    const TDateTime jour = Date();
    QList<Variant> valeurs{Variant(EcrAnnee),
            Variant(static_cast<int>(EcrMois)),
            Variant(QString(EcrMon)),
            Variant(EcrExt),
            Variant(EcrRef),
            Variant(JnlCode),
            Variant(EcrGed),
            Variant(collaborateur),
            Variant(jour),
            Variant(EcrTypFacture),
            Variant(collaborateur),
            Variant(jour),
            Variant(static_cast<int>(EcrStatut)),
            ModuleCommun().ModeAccesClient() ? Variant(jour) : Variant()};
    if (FNumeroImport != 0) valeurs.append(Variant(FNumeroImport));
    return valeurs;
}

TZUBMoteurMySQL* TGenererEcriture::MoteurEnteteDifferee()
{
    // Held only once the held line rows are known to name their header at the first rank.
    TZUBMoteurMySQL* moteur = MoteurEcheancesDifferees();
    if (!moteur || FRangCleDiffere != 0 || moteur->PasCompteursConsecutifs() <= 0)
        return nullptr;
    return moteur;
}

bool TGenererEcriture::RetenirEntete(TZUBTable& Ecritures, const QList<Variant>& Valeurs)
{
    TZUBMoteurMySQL* moteur = MoteurEnteteDifferee();
    if (!moteur)
        return false;
    QString entete;
    QString valeurs;
    if (!moteur->LigneInsertion(Ecritures, entete, valeurs))
        return false;
    DebuterDifferes(*moteur);
    TEnteteDifferee differee{entete, valeurs, {}, {}};
    for (int i = 0; i < Ecritures.FieldCount(); ++i)
        differee.Champs.append(Ecritures.Fields(i).Value());
    if (!ModeleEnteteValable(*moteur, Ecritures))
        PrendreModeleEntete(*moteur, Ecritures, Valeurs, differee);
    Ecritures.Cancel();
    FEnteteDifferee = std::move(differee);
    return true;
}

bool TGenererEcriture::ModeleEnteteValable(const TZUBMoteurMySQL& Moteur, TZUBTable& Ecritures) const
{
    return FModeleEntete && FModeleEntete->Valable(Moteur, Ecritures);
}

namespace {

std::vector<bool> ValeursDonnees(const QList<Variant>& Valeurs)
{
    std::vector<bool> donnees;
    for (const Variant& valeur : Valeurs)
        donnees.push_back(!valeur.IsEmpty());
    return donnees;
}

// The same values, of the same types.
bool MemesValeurs(const QList<Variant>& A, const QList<Variant>& B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (A[i].Type() != B[i].Type() || !(A[i] == B[i]))
            return false;
    return true;
}

} // namespace

void TGenererEcriture::PrendreModeleEntete(TZUBMoteurMySQL& Moteur, TZUBTable& Ecritures, const QList<Variant>& Valeurs,
                                           const TEnteteDifferee& Entete)
{
    FModeleEntete.reset();
    if (GestionnairesNouvelEnregistrement(Ecritures)
        || !ChampsMaitresDonnes(Ecritures.MasterFields(), FChampsEntete.Names()))
        return;
    auto modele = std::make_unique<TModeleEnteteRetenue>();
    modele->Prendre(Moteur, Ecritures);
    modele->Donnes = ValeursDonnees(Valeurs);
    modele->Enregistrement = Entete.Champs;
    // A row the model cannot make (a value the rewrite could change) says nothing of the model:
    // the next header tries again. Kept only when it makes that very header otherwise: the same
    // row and the same values for the module's table.
    QString ligne;
    QList<Variant> champs;
    if (!Moteur.PrendreModeleLigne(Ecritures, modele->Modele)
        || !Moteur.LigneModele(Ecritures, modele->Modele, ValeursEnteteParChamp(Ecritures, Valeurs), ligne))
        return;
    modele->Refuse = ligne != Entete.Valeurs || modele->Modele.Entete != Entete.Entete
                     || !ChampsEnteteRelus(Ecritures, *modele, Valeurs, champs) || !MemesValeurs(champs, Entete.Champs);
    FModeleEntete = std::move(modele);
}

TValeursChamps TGenererEcriture::ValeursEnteteParChamp(TZUBTable& Ecritures, const QList<Variant>& Valeurs)
{
    FChampsEntete.Resolve(Ecritures);
    TValeursChamps parChamp(static_cast<const TMemDataSet&>(Ecritures).FieldCount());
    for (qsizetype i = 0; i < Valeurs.size(); ++i)
        parChamp[FChampsEntete[static_cast<int>(i)].Index()] = Valeurs[i];
    return parChamp;
}

bool TGenererEcriture::ChampsEnteteRelus(TZUBTable& Ecritures, const TModeleEnteteRetenue& Modele,
                                         const QList<Variant>& Valeurs, QList<Variant>& Champs)
{
    FChampsEntete.Resolve(Ecritures);
    Champs = Modele.Enregistrement;
    for (qsizetype i = 0; i < Valeurs.size(); ++i) {
        if (Valeurs[i].IsEmpty())
            continue;
        const TField& champ = FChampsEntete[static_cast<int>(i)];
        if (!TZUBMoteurMySQL::ValeurRelue(champ, Valeurs[i], Champs[champ.Index()]))
            return false;
    }
    return true;
}

bool TGenererEcriture::RetenirEnteteSansEnregistrement(TZUBTable& Ecritures, const QList<Variant>& Valeurs)
{
    TZUBMoteurMySQL* moteur = MoteurEnteteDifferee();
    if (!moteur || !ModeleEnteteValable(*moteur, Ecritures) || FModeleEntete->Refuse
        || FModeleEntete->Donnes != ValeursDonnees(Valeurs) || Ecritures.State() != dsBrowse
        || GestionnairesNouvelEnregistrement(Ecritures))
        return false;
    QString ligne;
    QList<Variant> champs;
    TDefautsColonnesMySQL::TBornes bornes;
    if (!moteur->LigneModele(Ecritures, FModeleEntete->Modele, ValeursEnteteParChamp(Ecritures, Valeurs), ligne, &bornes)
        || !ChampsEnteteRelus(Ecritures, *FModeleEntete, Valeurs, champs))
        return false;
    DebuterDifferes(*moteur);
    FEnteteDifferee =
        TEnteteDifferee{FModeleEntete->Modele.Entete, std::move(ligne), std::move(champs), {}, std::move(bornes)};
    ++FNbEntetesSansEnregistrement;
    return true;
}

QString TGenererEcriture::EnteteRetenue() const
{
    return FEnteteDifferee ? FEnteteDifferee->Valeurs : QString();
}

void TGenererEcriture::EcrireEnteteDifferee()
{
    if (!FEnteteDifferee)
        return;
    const TEnteteDifferee entete = *std::exchange(FEnteteDifferee, std::nullopt);
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur());
    // Dropped with its transaction (its lines too): the entry keeps a key no row holds.
    if (!DifferesEcrivables(moteur))
        return;
    const qint64 code = moteur->InsererSuite({{entete.Entete + entete.Valeurs, 1}}).front();
    DonnerCleEntete(static_cast<int>(code), entete);
}

QStringList TGenererEcriture::LignesDiffereesAvecCle(const QString& Cle) const
{
    static const QString retenue = QString::number(CodeEnteteRetenue);
    QStringList valeurs;
    valeurs.reserve(static_cast<qsizetype>(FLignesDifferees.size()));
    for (const TLigneDifferee& ligne : FLignesDifferees) {
        valeurs << ligne.Valeurs;
        if (!RemplacerLitteralLigne(valeurs.last(), FRangCleDiffere, retenue, Cle))
            throw EGestion(QStringLiteral("Une ligne retenue ne nomme pas l'écriture dont elle attend la clé !"));
    }
    return valeurs;
}

void TGenererEcriture::DonnerCleEntete(int Code, const TEnteteDifferee& Entete)
{
    const QStringList valeurs = LignesDiffereesAvecCle(QString::number(Code));
    for (std::size_t i = 0; i < FLignesDifferees.size(); ++i)
        FLignesDifferees[i].Valeurs = valeurs[static_cast<qsizetype>(i)];
    FEcriture.ECR_CODE = Code;
    TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
    QList<Variant> champs = Entete.Champs;
    champs[ecritures.FieldByName(QStringLiteral("ECR_CODE")).Index()] = Variant(Code);
    ecritures.AjouterEnregistrementEcrit(champs);
    for (const auto& donner : Entete.ALaCle)
        donner(Code);
}

// ---- lines

namespace {

// Account codes are written in capitals, except a code the chart holds as it is given: the keys
// of the chart ignore letter case, and a row another program wrote in small letters ("fdupont")
// is the one account its lines must name, for their balance and lettering. Only a code holding
// small letters is looked up.
QString CodeCompteLigne(const QString& CptCode)
{
    const QString code = Trim(CptCode);
    // A code of ASCII without small letters, most of them, is its own capitals: no copy is made.
    if (std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.unicode() < 0x80 && !(c >= u'a' && c <= u'z'); }))
        return code;
    const QString majuscules = code.toUpper();
    if (majuscules == code)
        return code;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    for (TZUBTable* table : {&dm.TableCOMPTE(), &dm.TableCOLLECTIF()})
        if (table->Active() && table->State() == dsBrowse && table->FindKey({Variant(code)}))
            return code;
    return majuscules;
}

} // namespace

TLigneEcriture NouvelleLigneEcriture(int LeOrdre, quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                               const QString& LeLib, const QString& LeLet, bool LeLetP1,
                                               TDateTime LeRapp, TDateTime LeAnc, Currency LeDebOrg, Currency LeCreOrg,
                                               const QString& CptCode, int LeFolio, int LeValEcr, int LeBqeDossier,
                                               int LeBqeTiers, QChar LeRegl, const QString& TvaCode, Currency LeQte,
                                               const QString& UnCode, const QString& LeCptTrf, const QString& LeGed,
                                               double LeTaux, TDateTime LeDateTva, const QString& LeNote,
                                               bool LeLetPartiel, const QString& LeChampLibre1,
                                               const QString& LeChampLibre2, Currency LeQte2, const QString& UnCode2,
                                               TDateTime LeDateLet, int OrigineAnaLECode)
{
    TLigneEcriture l;
    l.LE_CODE = CodeNonEcrit;
    l.LE_ORDRE = LeOrdre;
    l.CPT_CODE = CodeCompteLigne(CptCode);
    l.LE_DEB_ORG = ZUBFormater::ArrondiMonnetaire(LeDebOrg);
    l.LE_CRE_ORG = ZUBFormater::ArrondiMonnetaire(LeCreOrg);
    l.LE_JOUR = LeJour;
    l.LE_PIECE = LePiece;
    l.LE_FACTURE = LeFacture;
    l.LE_LIB = LeLib;
    l.LE_LET = LeLet;
    l.LE_LETP1 = LeLetP1;
    l.LE_LET_PARTIEL = LeLetPartiel;
    l.LE_RAPP = LeRapp;
    l.LE_ANC = LeAnc;
    l.LE_FOLIO = LeFolio;
    l.LE_VAL_ECR = LeValEcr;
    l.LE_BQE_DOSSIER = LeBqeDossier;
    l.LE_BQE_TIERS = LeBqeTiers;
    l.LE_REGL = LeRegl;
    l.TVA_CODE = TvaCode;
    l.LE_QTE = LeQte;
    l.LE_CPT_TRF = LeCptTrf;
    l.LE_GED = LeGed;
    l.LE_DATE_TVA = LeDateTva;
    l.UN_CODE = UnCode;
    l.LE_TAUX = LeTaux;
    l.LE_NOTE = LeNote;
    l.LE_CHAMP_LIBRE1 = LeChampLibre1;
    l.LE_CHAMP_LIBRE2 = LeChampLibre2;
    l.LE_DATE_LET = LeDateLet;
    l.LE_QTE2 = LeQte2;
    l.UN_CODE2 = UnCode2;
    l.Origine_Ana_LE_CODE = OrigineAnaLECode;
    return l;
}

TErreurEcriture TGenererEcriture::AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                               const QString& LeLib, const QString& LeLet, bool LeLetP1,
                                               TDateTime LeRapp, TDateTime LeAnc, Currency LeDebOrg, Currency LeCreOrg,
                                               const QString& CptCode, int LeFolio, int LeValEcr, int LeBqeDossier,
                                               int LeBqeTiers, QChar LeRegl, const QString& TvaCode, Currency LeQte,
                                               const QString& UnCode, const QString& LeCptTrf, const QString& LeGed,
                                               double LeTaux, TDateTime LeDateTva, const QString& LeNote,
                                               bool LeLetPartiel, const QString& LeChampLibre1,
                                               const QString& LeChampLibre2, Currency LeQte2, const QString& UnCode2,
                                               TDateTime LeDateLet, const QString&, int OrigineAnaLECode)
{
    TLigneEcriture ligne = NouvelleLigneEcriture(static_cast<int>(LE.size()), LeJour, LePiece, LeFacture, LeLib,
                                                   LeLet, LeLetP1, LeRapp, LeAnc, LeDebOrg, LeCreOrg, CptCode, LeFolio,
                                                   LeValEcr, LeBqeDossier, LeBqeTiers, LeRegl, TvaCode, LeQte, UnCode,
                                                   LeCptTrf, LeGed, LeTaux, LeDateTva, LeNote, LeLetPartiel,
                                                   LeChampLibre1, LeChampLibre2, LeQte2, UnCode2, LeDateLet,
                                                   OrigineAnaLECode);
    if (!FEcritureChargee || FRejeuChangements)
        return AjouterLignePropre(std::move(ligne), -1);
    return RetenirChangement([&] { return MontrerLigneAjoutee(ligne, -1); },
                             [this, ligne] { return AjouterLignePropre(ligne, -1); });
}

TErreurEcriture TGenererEcriture::AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                               const QString& LeLib, Currency LeDebOrg, Currency LeCreOrg,
                                               const QString& CptCode, const QString& TvaCode, double LeTaux,
                                               TDateTime LeDateTva, QChar LeRegl, Currency LeQte,
                                               const QString& UnCode, const QString& LeGed, const QString& LeNote,
                                               bool LeLetPartiel, Currency LeQte2, const QString& UnCode2,
                                               const QString& LeInfosEic)
{
    return AjouterLigne(LeJour, LePiece, LeFacture, LeLib, QString(), false, TDateTime(), TDateTime(), LeDebOrg,
                        LeCreOrg, CptCode, 0, 0, 0, 0, LeRegl, TvaCode, LeQte, UnCode, QString(), LeGed, LeTaux,
                        LeDateTva, LeNote, LeLetPartiel, QString(), QString(), LeQte2, UnCode2, TDateTime(),
                        LeInfosEic, -1);
}

// ---- due dates and analytic rows

void TGenererEcriture::SupprimerEcheances(int NumLgn)
{
    // Made while a loaded entry's changes are held, it waits with them: its line may be one of them.
    if (ChangementRetenu(NumLgn, [this, NumLgn] { SupprimerEcheances(NumLgn); }))
        return;
    EcrireDifferes();
    TLigneEcriture ligne = LLignes(NumLgn);
    if (!ligne.ListeEcheances)
        return;
    ligne.ListeEcheances->ToutSupprimer();
    ligne.ListeEcheances.reset();
    ModifierEnregLigneCache(NumLgn, ligne);
}

void TGenererEcriture::AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, int EchValEcr,
                                       int EchBqeDossier, int EchBqeTiers, QChar EchRegl, bool ModeRapide)
{
    if (ChangementRetenu(NumLgn, [=, this] {
            AjouterEcheance(NumLgn, EchDate, EchMontant, EchValEcr, EchBqeDossier, EchBqeTiers, EchRegl, ModeRapide);
        }))
        return;
    TZUBMoteurMySQL* moteur = ModeRapide ? nullptr : MoteurEcheancesDifferees();
    const qint64 pas = moteur ? moteur->PasCompteursConsecutifs() : 0;
    // A held due date waits for its line's key: the line may stay held too.
    if (pas > 0)
        DebuterDifferes(*moteur);
    else
        EcrireDifferes();
    if (!IndiceLigneExiste(NumLgn))
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(NumLgn));
    // Only the line's list changes: it is given to the line in memory once the due date is in it,
    // rather than the whole line copied and stored back.
    const auto indice = static_cast<std::size_t>(NumLgn);
    std::shared_ptr<IListeEcheances> echeances = LE[indice].ListeEcheances;
    if (!echeances) {
        auto nouvelle = std::make_shared<TListeEcheances>();
        nouvelle->SetExportIN(ExportIN());
        nouvelle->SetLeCode(LE[indice].LE_CODE);
        nouvelle->SetCopieWeb(FCopieWeb);
        echeances = std::move(nouvelle);
    }
    const Currency montant = ZUBFormater::ArrondiMonnetaire(EchMontant);
    const auto liste = std::dynamic_pointer_cast<TListeEcheances>(echeances);
    if (pas > 0 && liste) {
        FPasDiffere = pas;
        FEcheancesDifferees.push_back({liste, liste->Preparer(EchDate, montant, EchValEcr, EchBqeDossier, EchBqeTiers, EchRegl)});
    } else {
        // Those held back go first: the counters follow the order of the calls.
        if (pas > 0) {
            EcrireDifferes();
            echeances->SetLeCode(LE[indice].LE_CODE);
        }
        echeances->Ajouter(EchDate, montant, EchValEcr, EchBqeDossier, EchBqeTiers, EchRegl, ModeRapide, 0);
    }
    LE[indice].ListeEcheances = std::move(echeances);
}

TZUBMoteurMySQL* TGenererEcriture::MoteurEcheancesDifferees() const
{
    if (ExportIN() || DossierPublieSurWeb(false))
        return nullptr;
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur());
    return moteur && moteur->EcritureGroupeeEnCours() ? moteur : nullptr;
}

bool TGenererEcriture::DifferesEcrivables(TZUBMoteurMySQL* Moteur) const
{
    // Their lines are written in the transaction they were held back in: while it runs, or once
    // it was validated, they join them; once it was rolled back, there is nothing left to join.
    return Moteur && Moteur == FMoteurDiffere
           && (Moteur->NumeroEcritureGroupee() == FEcritureDifferee || Moteur->EcritureGroupeeValidee(FEcritureDifferee));
}

void TGenererEcriture::DebuterDifferes(TZUBMoteurMySQL& Moteur)
{
    if (&Moteur != FMoteurDiffere || Moteur.NumeroEcritureGroupee() != FEcritureDifferee)
        EcrireDifferes();
    FMoteurDiffere = &Moteur;
    FEcritureDifferee = Moteur.NumeroEcritureGroupee();
}

void TGenererEcriture::EcrireEcheancesDifferees()
{
    if (FEcheancesDifferees.empty())
        return;
    if (!DifferesEcrivables(dynamic_cast<TZUBMoteurMySQL*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur()))) {
        FEcheancesDifferees.clear();
        return;
    }
    ::EcrireEcheancesDifferees(FEcheancesDifferees, FPasDiffere);
}

TZUBMoteurMySQL* TGenererEcriture::MoteurLignesDifferees(bool Nouvelle, bool EnFin)
{
    if (!Nouvelle || !EnFin)
        return nullptr;
    TZUBMoteurMySQL* moteur = MoteurEcheancesDifferees();
    if (!moteur || moteur->PasCompteursConsecutifs() <= 0 || EcrNetvaneExiste())
        return nullptr;
    return moteur;
}

bool TGenererEcriture::RetenirLigne(TZUBMoteurMySQL& Moteur, TZUBTable& Lignes, const TValeursChamps& Valeurs)
{
    QString entete;
    QString valeurs;
    if (!Moteur.LigneInsertion(Lignes, entete, valeurs))
        return false;
    // One statement holds rows of one set of fields.
    if (entete != FEnteteLignesDifferees) {
        // The rank of the header's key in rows of other fields is not known: the caller writes the
        // held header first, then the line at once.
        if (FEnteteDifferee)
            return false;
        EcrireLignesDifferees();
        FRangOrdreDiffere = Moteur.RangLitteralSimple(Lignes, QStringLiteral("LE_ORDRE"));
        FRangCleDiffere = Moteur.RangLitteralSimple(Lignes, QStringLiteral("ECR_CODE"));
    }
    if (!FModeleLigne || !ModeleLigneValable(Moteur, Lignes))
        PrendreModeleLigne(Moteur, Lignes, Valeurs, valeurs);
    Lignes.Cancel();
    FEnteteLignesDifferees = entete;
    FPasDiffere = Moteur.PasCompteursConsecutifs();
    FLignesDifferees.push_back({LE.size(), valeurs});
    return true;
}

bool TGenererEcriture::ModeleLigneValable(const TZUBMoteurMySQL& Moteur, TZUBTable& Lignes) const
{
    return FModeleLigne && FModeleLigne->Valable(Moteur, Lignes) && FModeleLigne->ChampsTexte == FChampsTexteLigne;
}

void TGenererEcriture::PrendreModeleLigne(TZUBMoteurMySQL& Moteur, TZUBTable& Lignes, const TValeursChamps& Valeurs,
                                          const QString& Ligne)
{
    FModeleLigne.reset();
    // The record's note must be its own for the model to have it.
    if (FSurAvantValiderLIGNE_ECRITURE || !FNoteNeuve || GestionnairesNouvelEnregistrement(Lignes))
        return;
    auto modele = std::make_unique<TModeleLigneRetenue>();
    modele->Prendre(Moteur, Lignes);
    modele->Note = *FNoteNeuve;
    modele->ChampsTexte = FChampsTexteLigne;
    modele->IndexTexte = IndexTextesLigne(Lignes);
    if (!ChampsMaitresDonnes(modele->ChampsMaitres, FChampsLigne.Names().mid(0, Valeurs.size())))
        return;
    QString ligne;
    // A row the model cannot make (a value the rewrite could change) says nothing of the model:
    // the next line tries again. A row it makes otherwise than the record did refuses it.
    if (!Moteur.PrendreModeleLigne(Lignes, modele->Modele)
        || !Moteur.LigneModele(Lignes, modele->Modele, ValeursParChamp(Lignes, Valeurs, true, modele->IndexTexte), ligne))
        return;
    modele->Refuse = ligne != Ligne;
    FModeleLigne = std::move(modele);
}

const TValeursChamps& TGenererEcriture::ValeursParChamp(TZUBTable& Lignes, const TValeursChamps& Valeurs, bool SansNote,
                                                       const QVector<int>& IndexTexte)
{
    FChampsLigne.Resolve(Lignes);
    const qsizetype nombre = static_cast<const TMemDataSet&>(Lignes).FieldCount();
    // The list of the previous line serves again, emptied: no allocation a line. Its values are
    // written through one pointer, the list being asked once whether it is shared.
    if (FValeursParChamp.size() != nombre)
        FValeursParChamp = TValeursChamps(nombre);
    Variant* const parChamp = FValeursParChamp.data();
    for (qsizetype k = 0; k < nombre; ++k)
        parChamp[k].Clear();
    const int note = RangNoteLigne();
    for (qsizetype i = 0; i < Valeurs.size(); ++i)
        if (!SansNote || i != note)
            parChamp[FChampsLigne[static_cast<int>(i)].Index()] = Valeurs[i];
    for (qsizetype k = 0; k < IndexTexte.size(); ++k)
        parChamp[IndexTexte[k]] = Variant(FTextesLigne[std::size_t(k)]());
    return FValeursParChamp;
}

bool TGenererEcriture::RetenirLigneSansEnregistrement(TZUBMoteurMySQL& Moteur, TZUBTable& Lignes,
                                                      const TValeursChamps& Valeurs, const QString& Note)
{
    if (!ModeleLigneValable(Moteur, Lignes) || FModeleLigne->Refuse || FSurAvantValiderLIGNE_ECRITURE
        || FModeleLigne->Modele.Entete != FEnteteLignesDifferees
        || Lignes.State() != dsBrowse
        || GestionnairesNouvelEnregistrement(Lignes))
        return false;
    const TValeursChamps& parChamp = ValeursParChamp(Lignes, Valeurs, Note == FModeleLigne->Note, FModeleLigne->IndexTexte);
    QString ligne;
    TDefautsColonnesMySQL::TBornes bornes;
    if (!Moteur.LigneModele(Lignes, FModeleLigne->Modele, parChamp, ligne, &bornes))
        return false;
    FPasDiffere = Moteur.PasCompteursConsecutifs();
    FLignesDifferees.push_back({LE.size(), std::move(ligne), std::move(bornes)});
    ++FNbLignesSansEnregistrement;
    return true;
}

// The model of new rows of a table of lines on files: the values a new record of the table held
// just before its post, with what it was taken under. A line's row is those values, each field the
// line sets given what it would read back. Refuse when that did not make the very record it was
// taken from: the record's road stays for that table.
struct TGenererEcriture::TModeleLigneFichier {
    const TZUBTable* Table = nullptr;
    std::uint64_t MarqueChamps = 0;
    QString ChampsMaitres;
    // The note of a new record: a line with that note leaves it as the record has it.
    QString Note;
    // The fields SetTexteLigne gave when it was taken and their indexes in the table.
    QStringList ChampsTexte;
    QVector<int> IndexTexte;
    TValeursChamps Enregistrement;
    bool Refuse = false;

    bool Valable(const TZUBTable& Lignes, const QStringList& Textes) const
    {
        return Table == &Lignes && MarqueChamps == Lignes.FieldsStamp() && ChampsMaitres == Lignes.MasterFields()
               && ChampsTexte == Textes;
    }
};

TZUBMoteurJet* TGenererEcriture::MoteurLignesSansEnregistrement(bool Nouvelle, bool EnFin)
{
    if (!Nouvelle || !EnFin || ExportIN() || FSurAvantValiderLIGNE_ECRITURE || DossierPublieSurWeb(false)
        || EcrNetvaneExiste())
        return nullptr;
    // Only inside the import's group of write transactions, whose readers of the table of lines
    // read it again when it misses lines (TableLignesAJour), as with the lines held on the server.
    auto* moteur = dynamic_cast<TZUBMoteurJet*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur());
    return moteur && moteur->EcritureGroupeeEnCours() ? moteur : nullptr;
}

bool TGenererEcriture::ModeleLigneFichierValable(const TZUBTable& Lignes) const
{
    return FModeleLigneFichier && !FModeleLigneFichier->Refuse && FModeleLigneFichier->Valable(Lignes, FChampsTexteLigne);
}

void TGenererEcriture::PrendreModeleLigneFichier(TZUBTable& Lignes, const TValeursChamps& Valeurs, const QStringList& Textes)
{
    FModeleLigneFichier.reset();
    // The record's note must be its own for the model to have it.
    if (!FNoteNeuve || Lignes.State() != dsInsert || GestionnairesNouvelEnregistrement(Lignes)
        || GestionnairesPost(Lignes)
        || !ChampsMaitresDonnes(Lignes.MasterFields(), FChampsLigne.Names().mid(0, Valeurs.size())))
        return;
    auto modele = std::make_unique<TModeleLigneFichier>();
    modele->Table = &Lignes;
    modele->MarqueChamps = Lignes.FieldsStamp();
    modele->ChampsMaitres = Lignes.MasterFields();
    modele->Note = *FNoteNeuve;
    modele->ChampsTexte = FChampsTexteLigne;
    modele->IndexTexte = IndexTextesLigne(Lignes);
    const TMemDataSet& donnees = Lignes;
    for (int i = 0; i < donnees.FieldCount(); ++i)
        modele->Enregistrement.append(donnees.Fields(i).Value());
    // The record is what the model must make from the same values.
    TValeursChamps refaite;
    modele->Refuse = !ValeursLigneFichier(Lignes, *modele, Valeurs, *FNoteNeuve, Textes, refaite)
                     || !MemesValeurs(refaite, modele->Enregistrement);
    FModeleLigneFichier = std::move(modele);
}

bool TGenererEcriture::ValeursLigneFichier(TZUBTable& Lignes, const TModeleLigneFichier& Modele,
                                           const TValeursChamps& Valeurs, const QString& Note, const QStringList& Textes,
                                           TValeursChamps& Ligne)
{
    FChampsLigne.Resolve(Lignes);
    // The record's values are copied over the row before, in its memory: sharing the record's list
    // would make the first changed value copy it whole, at each row.
    if (Ligne.size() == Modele.Enregistrement.size())
        std::copy(Modele.Enregistrement.cbegin(), Modele.Enregistrement.cend(), Ligne.begin());
    else
        Ligne = Modele.Enregistrement;
    const int note = RangNoteLigne();
    for (qsizetype i = 0; i < Valeurs.size(); ++i) {
        // A line with the record's own note leaves it as the record has it.
        if (i == note && Note == Modele.Note)
            continue;
        const TField& champ = FChampsLigne[static_cast<int>(i)];
        if (champ.ReadOnly || !TZUBMoteurMySQL::ValeurRelue(champ, Valeurs[i], Ligne[champ.Index()]))
            return false;
    }
    for (qsizetype k = 0; k < Modele.IndexTexte.size(); ++k) {
        const int index = Modele.IndexTexte[k];
        const TField& texte = static_cast<const TMemDataSet&>(Lignes).Fields(index);
        // As SetAsString gives it: empty, a field of another kind than text is cleared.
        if (texte.ReadOnly || !TZUBMoteurMySQL::ValeurRelue(texte, Variant(Textes.value(k)), Ligne[index]))
            return false;
    }
    return true;
}

bool TGenererEcriture::EcrireLigneSansEnregistrement(TZUBMoteurJet& Moteur, TZUBTable& Lignes,
                                                     const TValeursChamps& Valeurs, const QString& Note, int& LeCode)
{
    if (!ModeleLigneFichierValable(Lignes) || Lignes.State() != dsBrowse || GestionnairesNouvelEnregistrement(Lignes)
        || GestionnairesPost(Lignes))
        return false;
    const TModeleLigneFichier& modele = *FModeleLigneFichier;
    if (!ValeursLigneFichier(Lignes, modele, Valeurs, Note, TextesLigne(), FLigneFichier))
        return false;
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    base.VerifierConnectee();
    qint64 compteur = 0;
    if (!Moteur.AjouterSansEnregistrement(Lignes, FLigneFichier, compteur))
        return false;
    LeCode = static_cast<int>(compteur);
    // The database's copy of the table, if it keeps one, follows as it follows a posted record.
    // LE_CODE, the last of ChampsLigneEcriture().
    FLigneFichier[FChampsLigne[static_cast<int>(FChampsLigne.Names().size()) - 1].Index()] = Variant(LeCode);
    base.AjouterEnregTableEnCache(Lignes, FLigneFichier);
    LignesHorsTable = true;
    ++FNbLignesSansEnregistrement;
    return true;
}

void TGenererEcriture::SetTexteLigne(const QString& Champ, std::function<QString()> Texte)
{
    if (Champ.isEmpty()) {
        FChampsTexteLigne.clear();
        FTextesLigne.clear();
        return;
    }
    const qsizetype rang = FChampsTexteLigne.indexOf(Champ);
    if (rang >= 0) {
        FChampsTexteLigne.removeAt(rang);
        FTextesLigne.erase(FTextesLigne.begin() + rang);
    }
    if (!Texte)
        return;
    FChampsTexteLigne << Champ;
    FTextesLigne.push_back(std::move(Texte));
}

QStringList TGenererEcriture::TextesLigne() const
{
    QStringList textes;
    for (const auto& texte : FTextesLigne)
        textes << texte();
    return textes;
}

QVector<int> TGenererEcriture::IndexTextesLigne(TZUBTable& Lignes) const
{
    QVector<int> index;
    for (const QString& champ : FChampsTexteLigne)
        index << Lignes.FieldByName(champ).Index();
    return index;
}

QStringList TGenererEcriture::LignesRetenues() const
{
    QStringList lignes;
    for (const TLigneDifferee& ligne : FLignesDifferees)
        lignes << ligne.Valeurs;
    return lignes;
}

void TGenererEcriture::EcrireLignesDifferees()
{
    if (FLignesDifferees.empty())
        return;
    EcrireEnteteDifferee();
    const std::vector<TLigneDifferee> lignes = std::exchange(FLignesDifferees, {});
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur());
    // Dropped with their transaction, they keep no key (nor do their due dates, dropped too).
    if (!DifferesEcrivables(moteur))
        return;
    InsererParPaquets(
        lignes.size(), FPasDiffere,
        [&](std::size_t Debut, std::size_t Fin) {
            QStringList valeurs;
            for (std::size_t i = Debut; i < Fin; ++i)
                valeurs << lignes[i].Valeurs;
            const qint64 premier = moteur->InsererLignes(FEnteteLignesDifferees, valeurs);
            LignesHorsTable = true;
            return premier;
        },
        [&](std::size_t I, int Code) { DonnerCleLigne(lignes[I].Index, Code); });
}

void TGenererEcriture::DonnerCleLigne(std::size_t Index, int Code)
{
    TLigneEcriture& ligne = LE[Index];
    ligne.LE_CODE = Code;
    if (!ligne.ListeEcheances)
        return;
    ligne.ListeEcheances->SetLeCode(Code);
    for (TEcheanceDifferee& echeance : FEcheancesDifferees)
        if (echeance.Liste.get() == ligne.ListeEcheances.get())
            echeance.Echeance.LE_CODE = Code;
}

void TGenererEcriture::EcrireDifferes()
{
    if (!EcrireLignesEtEcheancesDifferees()) {
        EcrireEnteteDifferee();
        EcrireLignesDifferees();
    }
    EcrireEcheancesDifferees();
}

namespace {

// The held lines' statement, each row with the places of its literals when it has them: they
// still hold once the header's key took the first rank.
template <class TLignes>
TZUBMoteurMySQL::TInstructionRetenue InstructionLignesRetenues(const QString& Entete, const QStringList& Valeurs,
                                                               const TLignes& Lignes)
{
    TZUBMoteurMySQL::TInstructionRetenue instruction{Entete, {}, static_cast<qint64>(Lignes.size())};
    instruction.Lignes.reserve(Lignes.size());
    for (std::size_t i = 0; i < Lignes.size(); ++i) {
        const TDefautsColonnesMySQL::TBornes& bornes = Lignes[i].Bornes;
        instruction.Lignes.push_back({Valeurs[static_cast<qsizetype>(i)], bornes.DepuisFin.empty() ? nullptr : &bornes});
    }
    return instruction;
}

// The held header's statement: its head and its row, with the places of its literals when it has them.
TZUBMoteurMySQL::TInstructionRetenue InstructionEnteteRetenue(const QString& Entete, const QString& Valeurs,
                                                               const TDefautsColonnesMySQL::TBornes& Bornes)
{
    return {Entete, {{Valeurs, Bornes.DepuisFin.empty() ? nullptr : &Bornes}}, 1};
}

// The held due dates' statement, as its head and its rows with their literals' places when every
// row has them, else as its text.
TZUBMoteurMySQL::TInstructionRetenue InstructionEcheancesRetenues(const QString& Requete,
                                                                  const std::vector<TLigneEcheanceRetenue>& Lignes,
                                                                  std::size_t Nombre)
{
    if (Lignes.empty() || Lignes.size() != Nombre)
        return {Requete, {}, static_cast<qint64>(Nombre)};
    TZUBMoteurMySQL::TInstructionRetenue instruction{Requete.left(Lignes.front().Debut), {}, static_cast<qint64>(Nombre)};
    instruction.Lignes.reserve(Lignes.size());
    for (const TLigneEcheanceRetenue& ligne : Lignes)
        instruction.Lignes.push_back({QStringView(Requete).sliced(ligne.Debut, ligne.Taille), &ligne.Bornes});
    return instruction;
}

} // namespace

const QString& TGenererEcriture::CleLigneDifferee(std::size_t Rang)
{
    if (FPasClesLignesDifferees != FPasDiffere) {
        FClesLignesDifferees.clear();
        FPasClesLignesDifferees = FPasDiffere;
    }
    while (FClesLignesDifferees.size() <= Rang) {
        const qint64 decalage = static_cast<qint64>(FClesLignesDifferees.size()) * FPasDiffere;
        QString code = decalage == 0 ? QStringLiteral("LAST_INSERT_ID()") : QStringLiteral("LAST_INSERT_ID() + ");
        if (decalage != 0)
            TZUBMoteurMySQL::AjouterEntierSQL(code, decalage);
        FClesLignesDifferees.push_back(std::move(code));
    }
    return FClesLignesDifferees[Rang];
}

bool TGenererEcriture::EcrireLignesEtEcheancesDifferees()
{
    const bool entete = FEnteteDifferee.has_value();
    if (FLignesDifferees.empty() || (FEcheancesDifferees.empty() && !entete)
        || FLignesDifferees.size() > NbMaxParInsertion || FEcheancesDifferees.size() > NbMaxParInsertion)
        return false;
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur());
    if (!DifferesEcrivables(moteur))
        return false;
    // The held line of each list of due dates: the i-th row's key is the first one plus i steps.
    QHash<const TListeEcheances*, std::size_t> rangs;
    for (std::size_t i = 0; i < FLignesDifferees.size(); ++i)
        if (const auto& liste = LE[FLignesDifferees[i].Index].ListeEcheances)
            rangs.insert(dynamic_cast<const TListeEcheances*>(liste.get()), i);
    bool clesConnues = true;
    std::vector<TLigneEcheanceRetenue> lignesEcheances;
    const QString echeances = FEcheancesDifferees.empty() ? QString()
        : RequeteEcheancesDifferees(*moteur, FEcheancesDifferees, [&](const TEcheanceDifferee& E) {
        const auto rang = rangs.constFind(E.Liste.get());
        if (rang == rangs.cend()) {
            clesConnues = clesConnues && E.Echeance.LE_CODE != CodeNonEcrit;
            return QString::number(E.Echeance.LE_CODE);
        }
        return CleLigneDifferee(*rang);
    }, &lignesEcheances);
    if (!clesConnues)
        return false;
    const QStringList valeurs = entete ? LignesDiffereesAvecCle(QStringLiteral("LAST_INSERT_ID()")) : LignesRetenues();
    const std::optional<TEnteteDifferee> enteteDifferee = std::exchange(FEnteteDifferee, std::nullopt);
    const std::vector<TLigneDifferee> lignes = std::exchange(FLignesDifferees, {});
    const std::vector<TEcheanceDifferee> differees = std::exchange(FEcheancesDifferees, {});
    // The header first: the lines name its key as the server's LAST_INSERT_ID(), the due dates
    // that of the first line.
    std::vector<TZUBMoteurMySQL::TInstructionRetenue> instructions;
    if (enteteDifferee)
        instructions.push_back(
            InstructionEnteteRetenue(enteteDifferee->Entete, enteteDifferee->Valeurs, enteteDifferee->Bornes));
    instructions.push_back(InstructionLignesRetenues(FEnteteLignesDifferees, valeurs, lignes));
    if (!echeances.isEmpty())
        instructions.push_back(InstructionEcheancesRetenues(echeances, lignesEcheances, differees.size()));
    const std::vector<qint64> premiers = moteur->InsererSuite(instructions);
    LignesHorsTable = true;
    std::size_t rang = 0;
    if (enteteDifferee)
        DonnerCleEntete(static_cast<int>(premiers[rang++]), *enteteDifferee);
    const qint64 premiereLigne = premiers[rang++];
    for (std::size_t i = 0; i < lignes.size(); ++i)
        DonnerCleLigne(lignes[i].Index, static_cast<int>(premiereLigne + static_cast<qint64>(i) * FPasDiffere));
    if (differees.empty())
        return true;
    const qint64 premiereEcheance = premiers[rang];
    for (std::size_t i = 0; i < differees.size(); ++i) {
        TEcheanceDifferee echeance = differees[i];
        // DonnerCleLigne gave those still held their line's key; these left the vector first.
        if (const auto r = rangs.constFind(echeance.Liste.get()); r != rangs.cend())
            echeance.Echeance.LE_CODE = static_cast<int>(premiereLigne + static_cast<qint64>(*r) * FPasDiffere);
        DonnerCleEcheance(echeance, static_cast<int>(premiereEcheance + static_cast<qint64>(i) * FPasDiffere));
    }
    return true;
}

void TGenererEcriture::_AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, QChar EchRegl)
{
    AjouterEcheance(NumLgn, EchDate, EchMontant, 0, 0, 0, EchRegl, false);
}

void TGenererEcriture::CreerListeAnalytique(int NumLgn)
{
    TLigneEcriture ligne = LLignes(NumLgn);
    if (ligne.ListeAnalytique)
        return;
    auto liste = std::make_shared<TListeAnalytique>();
    liste->SetExportIN(ExportIN());
    liste->SetLeCode(ligne.LE_CODE);
    liste->SetCopieWeb(FCopieWeb);
    ligne.ListeAnalytique = liste;
    ModifierEnregLigneCache(NumLgn, ligne);
}

void TGenererEcriture::AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2,
                                         const QString& AnaN3, const QString&, Currency AnaDebOrg, Currency AnaCreOrg,
                                         bool ModeRapide, Currency AnaQte, Currency AnaQte2)
{
    if (ChangementRetenu(NumLgn, [=, this] {
            AjouterAnalytique(NumLgn, AnaN1, AnaN2, AnaN3, QString(), AnaDebOrg, AnaCreOrg, ModeRapide, AnaQte, AnaQte2);
        }))
        return;
    CreerListeAnalytique(NumLgn);
    TLigneEcriture ligne = LLignes(NumLgn);
    Currency debPiv = AnaDebOrg;
    Currency crePiv = AnaCreOrg;
    if (FEcriture.ECR_MON != MonnaieExercice()) {
        const TDateTime date = DateLigne(ligne.LE_JOUR);
        const QChar exercice = MonnaieExercice();
        if (AnaDebOrg != Currency())
            debPiv = ConvertirMontant(exercice, FEcriture.ECR_MON, date, AnaDebOrg, ligne.LE_TAUX);
        if (AnaCreOrg != Currency())
            crePiv = ConvertirMontant(exercice, FEcriture.ECR_MON, date, AnaCreOrg, ligne.LE_TAUX);
    }
    auto arrondi = [](Currency c) { return ZUBFormater::ArrondiMonnetaire(c); };
    ligne.ListeAnalytique->Ajouter(AnaN1, AnaN2, AnaN3, arrondi(AnaDebOrg), arrondi(AnaCreOrg), arrondi(debPiv),
                                   arrondi(crePiv), ModeRapide, AnaQte, AnaQte2);
    if (!ListeCompteLigneAna.contains(ligne.LE_CODE))
        ListeCompteLigneAna.insert(ligne.LE_CODE, ligne.CPT_CODE);
    ModifierEnregLigneCache(NumLgn, ligne);
}

void TGenererEcriture::_AjouterAnalytique(int NumLgn, const QString& SecAna1, const QString& SecAna2,
                                          const QString& SecAna3, Currency MontantOrg, Currency AnaQte,
                                          Currency AnaQte2)
{
    const bool debit = MontantOrg >= Currency();
    AjouterAnalytique(NumLgn, SecAna1, SecAna2, SecAna3, QString(), debit ? MontantOrg : Currency(),
                      debit ? Currency() : -MontantOrg, false, AnaQte, AnaQte2);
}

bool TGenererEcriture::AutoriserCreationCompte(const QString& Compte)
{
    const QChar type = TypeCompte(Compte);
    const QString fonction = type == u'C' ? QStringLiteral("CCCC") : type == u'F' ? QStringLiteral("CCCF")
                                                                                   : QStringLiteral("CCCG");
    return FonctionAutorisee(CodeCollaborateur(), fonction, CodeDossier());
}

// ---- lettering

QString TGenererEcriture::AjouterLettrage(const QString& Compte, const TDictionaryLeCodeDate& ListeLeCode,
                                          const QString& CodeLettrage, bool LettragePartiel)
{
    const auto lettrer = [&](TLettrage& Lettrage) {
        if (LettragePartiel)
            Lettrage.LettrerLignesPartiel(ListeLeCode, CodeLettrage);
        else
            Lettrage.LettrerLignes(ListeLeCode, Currency());
        return Lettrage.DernierLettrage();
    };
    // Inside a change, the lettering's copy goes with the change; otherwise it is sent on its own.
    if (!FCopieWeb->Ouverte()) {
        TLettrage lettrage(Compte, Currency(), -1, TDateTime());
        return lettrer(lettrage);
    }
    QString dernier;
    CopierLettrage(LettrerDansLeDossier(Compte, [&](TLettrage& Lettrage) { dernier = lettrer(Lettrage); }));
    return dernier;
}

TGenererEcriture::TLettrageChangement TGenererEcriture::LettrerDansLeDossier(const QString& Compte,
                                                                             const std::function<void(TLettrage&)>& Operation,
                                                                             const QSet<int>& Lignes)
{
    TLettrageChangement resultat;
    TLettrage lettrage(Compte, Currency(), -1, TDateTime());
    lettrage.SetCopie(&resultat.Copie);
    if (!DossierPublieSurWeb(false)) {
        Operation(lettrage);
        return resultat;
    }
    resultat.Copie.Lignes.unite(Lignes);
    resultat.Marque = EcrireLettrageEtSaMarque(Compte, resultat.Copie, [&] { Operation(lettrage); });
    return resultat;
}

void TGenererEcriture::CopierLettrage(const TLettrageChangement& Lettrage)
{
    if (Lettrage.Copie.Vide())
        return;
    FLettrageRetenu.Ajouter(Lettrage.Copie);
    if (!Lettrage.Marque.isEmpty())
        FMarquesLettrageRetenu << Lettrage.Marque;
    if (!DossierDansTransactionAppelant(true))
        EnvoyerLettrageRetenu();
}

void TGenererEcriture::EnvoyerLettrageRetenu()
{
    const TLettrageCopieWeb lettrage = std::exchange(FLettrageRetenu, {});
    const QStringList marques = std::exchange(FMarquesLettrageRetenu, {});
    if (lettrage.Vide() || DossierDansTransactionAppelant(true))
        return;
    FCopieWeb->Ecrire([&] {
        // The portal changed some of these lines since their former letter was kept: nothing is
        // sent over its work, the marks wait whole for the integration's lettering synchronisation
        // (as EnvoyerLettragesEnAttente holds them), which says so and gives the copy the dossier's.
        if (!LignesChangeesSurLePortail(lettrage).isEmpty())
            return;
        FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
        for (const QString& requete : RequetesLettrageCopieWeb(lettrage))
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), requete);
        for (const QString& marque : marques)
            FCopieWeb->AssocierMarque(marque);
    });
}

void TGenererEcriture::DelettrerLignePartielle(const TLigneEcriture& Ligne)
{
    CopierLettrage(
        LettrerDansLeDossier(Ligne.CPT_CODE, [&](TLettrage& Lettrage) { Lettrage.DelettrerLignePartiel(Ligne.LE_CODE); }));
}

void TGenererEcriture::RetirerLettreEnMemoire(const QString& CptCode, const QString& LeLet)
{
    for (TLigneEcriture& l : LE) {
        if (l.CPT_CODE != CptCode || l.LE_LET != LeLet)
            continue;
        l.LE_LET.clear();
        l.LE_LETP1 = false;
        l.LE_LET_PARTIEL = false;
    }
}

void TGenererEcriture::SupprimerLettrage(const QString& CptCode, const QString& LeLet)
{
    // The lines in memory follow the dossier once it took the removal.
    if (!ExportIN())
        CopierLettrage(LettrerDansLeDossier(CptCode, [&](TLettrage& Lettrage) { Lettrage.DelettrerGroupe(LeLet, true); }));
    RetirerLettreEnMemoire(CptCode, LeLet);
}

void TGenererEcriture::SupprimerTousLesLettrages()
{
    // Read afresh at each step: removing a group clears the codes of its other lines in memory.
    for (std::size_t i = 0; i < LE.size(); ++i) {
        const TLigneEcriture l = LE[i];
        if (l.LE_LET.isEmpty())
            continue;
        if (l.LE_LET_PARTIEL)
            DelettrerLignePartielle(l);
        else
            SupprimerLettrage(l.CPT_CODE, l.LE_LET);
    }
}

bool TGenererEcriture::EcritureSurCompteSupervise(int EcrCode, bool AfficherMessage)
{
    return ::EcritureSurCompteSupervise(EcrCode, AfficherMessage);
}
