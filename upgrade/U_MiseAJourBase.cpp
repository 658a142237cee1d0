// The upgrade engine: run, markers, connection and the script loop.
#include "U_MiseAJourBase.h"

#include "CheminWindows.h"
#include "U_BilansMiseAJour.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_MarqueursMiseAJour.h"
#include "U_ScriptMiseAJour.h"
#include "U_StructureDAO.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TMiseAJourBase::TMiseAJourBase()
    : Attente(std::make_unique<TAttente>())
{
    Attente->SurTraitement = [this](TAttente*) {
        try {
            ExecuterScript();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // The window shows it and raises EAbort, without it: kept for MettreAJour to pass on.
            FCauseArret = MessageException(e);
            throw;
        }
    };
    EnregistrerEtapesMiseAJour();
}

TMiseAJourBase::~TMiseAJourBase()
{
    Attente.reset();
    DeconnecterDB();
}

void TMiseAJourBase::SetBase(const QString& Valeur)
{
    FBase = Valeur.toUpper();
    FNomBase = NomSectionScript(FBase);
}

QString TMiseAJourBase::CheminBaseMDB() const
{
    return CheminWindows::Joindre(RepBase, FBase + QStringLiteral(".MDB"));
}

int TMiseAJourBase::DerniereVersion(const QString& FichierScript) const
{
    return DerniereVersion(FichierScript, FNomBase);
}

int TMiseAJourBase::DerniereVersion(const QString& FichierScript, const QString& PNomBase)
{
    return DerniereVersionScript(LireLignesAnsi(FichierScript), PNomBase);
}

bool TMiseAJourBase::VerifierVersionBaseAJour(const QString& PNomBase)
{
    QString nom = PNomBase;
    if (nom.startsWith(QLatin1String("DB_"), Qt::CaseInsensitive))
        nom = nom.mid(3);
    return DerniereVersion(InitialisationBases().FichierScriptMiseAJour(nom), NomSectionScript(nom))
           == InitialisationBases().NumVersionBase(PNomBase);
}

bool TMiseAJourBase::BaseVerrouilleeParAutres()
{
    const QString verrou = ZUBBddJetFichiers::ChangerExtension(ZUBBddJetFichiers::Local(CheminBaseMDB()), QStringLiteral(".ldb"));
    if (!QFile::exists(verrou))
        return false;
    // Jet's users hold the lock file: taking it alone proves nobody has the base open.
    ZUBBddJetFichiers::TVerrou prise;
    if (prise.PrendreFichierVerrou(verrou)) {
        prise.SupprimerEtLiberer();
        return false;
    }
    if (FBase.startsWith(QLatin1String("D_")))
        // A dossier base left at its old version would be opened by a program that expects the
        // new structure: the opening is refused instead.
        throw EGestion(QStringLiteral("Mise à jour de la base (%1) impossible, présence du fichier (%2)...")
                           .arg(FBase.toLower(), ZUBBddJetFichiers::ChangerExtension(CheminBaseMDB(), QStringLiteral(".ldb")).toLower()));
    if (FBase.startsWith(QLatin1String("C_")))
        InitialisationBases().AfficherConnexionsMiseAJour(FBase);
    return true;
}

void TMiseAJourBase::Executer()
{
    if (MiseAJourAFaire())
        MettreAJour();
}

bool TMiseAJourBase::MiseAJourAFaire()
{
    FUtilisationBaseSQL = !(FBase.startsWith(u'D') ? ServeurSQLDossiers : ServeurSQLCommuns).isEmpty();
    if (FUtilisationBaseSQL)
        InitialisationBases().CompleterServeurs(ServeurSQLCommuns, ServeurSQLDossiers);
    Script = InitialisationBases().FichierScriptMiseAJour(FBase);
    if (!FUtilisationBaseSQL) {
        VerifierMajEnCours(CheminBaseMDB());
        SupprimerCopiesPerimees();
    }
    DerVer = DerniereVersion(Script);
    return CurrVer < DerVer;
}

void TMiseAJourBase::MettreAJour()
{
    if (!FUtilisationBaseSQL && BaseVerrouilleeParAutres())
        return;
    TMarqueursMiseAJour marqueurs(CheminBaseMDB());
    // The version was read before the markers were held: another program may have upgraded the
    // base in between, and its sections must not run a second time.
    CurrVer = std::max(CurrVer, LireVersionStockee());
    if (CurrVer >= DerVer)
        return;
    if (!FUtilisationBaseSQL)
        SupprimerCopiesPerimees();
    Attente->SetTexte(QStringLiteral("Mise à jour (%1)...").arg(FBase.toLower()));
    FCauseArret.clear();
    try {
        Attente->Executer();
    } catch (const EAbort&) {
        if (FCauseArret.isEmpty())
            throw;
        throw EMiseAJourArretee(FCauseArret);
    }
}

void TMiseAJourBase::ConnexionDB()
{
    if (FUtilisationBaseSQL) {
        DataBaseMAJ_SQL = std::make_unique<TZUBDataBase>(QStringLiteral("DataBaseMAJ_SQL"));
        DataBaseMAJ_SQL->SetDatabaseName(QStringLiteral("DB_MAJ_BASE_SQL"));
        QString serveur = FBase.startsWith(u'D') ? ServeurSQLDossiers : ServeurSQLCommuns;
        if (serveur.isEmpty())
            serveur = ServeurSQLCommuns;
        DataBaseMAJ_SQL->CreerMoteur(ObtenirTypeMoteur(serveur));
        TInitialisationBases& initialisation = InitialisationBases();
        initialisation.CompleterServeurs(ServeurSQLCommuns, QString());
        QString cabinet = initialisation.CodeCabinet();
        QString dossier = initialisation.CodeDossier();
        if (dossier.isEmpty()) {
            QString cab, dos;
            ExtraireCodesCabinetDossier(CheminBaseMDB(), cab, dos);
            dossier = dos;
            if (cabinet.isEmpty())
                cabinet = cab;
        }
        initialisation.InitBDD(*DataBaseMAJ_SQL, CheminBaseMDB(), false, cabinet, dossier);
        DataBaseMAJ_SQL->SetConnected(true);
    }
    DB.reset();
    if (!FUtilisationBaseSQL)
        OuvrirDB();
}

void TMiseAJourBase::OuvrirDB()
{
    DB = std::make_unique<TStructureDAO>(CheminBaseMDB());
}

void TMiseAJourBase::FermerDB()
{
    if (DB)
        DB->Close();
    DB.reset();
}

void TMiseAJourBase::DeconnecterDB()
{
    DB.reset();
    DataBaseMAJ_SQL.reset();
}

bool TMiseAJourBase::TableExiste(const QString& Table)
{
    if (FUtilisationBaseSQL)
        return DataBaseMAJ_SQL && DataBaseMAJ_SQL->StructureTableExiste(Table);
    return DB && DB->IndiceTable(Table) != -1;
}

QString TMiseAJourBase::RemplacerTableRenommee(const QString& Commande, QChar Separateur)
{
    return ::RemplacerTableRenommee(Commande, Separateur, FBase, [this](const QString& Table) { return TableExiste(Table); });
}

void TMiseAJourBase::ExecuterSurBase(const QString& Requete)
{
    if (FUtilisationBaseSQL)
        DataBaseMAJ_SQL->Moteur()->EnvoyerRequete(Requete);
    else
        DB->Execute(Requete);
}

void TMiseAJourBase::ExecuterScript()
{
    const QStringList lignes = LireLignesAnsi(Script);
    SignalerEtapesJamaisExecutees(lignes);
    const QString entete = u'#' + QString::number(CurrVer + 1);
    qsizetype i = 0;
    while (i < lignes.size() && lignes[i].toUpper() != entete)
        ++i;
    if (i >= lignes.size())
        throw EGestion(QStringLiteral("La version \"%1\" de la section \"%2\" est introuvable !")
                           .arg(QString::number(CurrVer + 1), FNomBase));
    struct TFermeture {
        TMiseAJourBase& M;
        ~TFermeture() { M.FermerDB(); }
    } fermeture{*this};
    VerEnCoursLecture = CurrVer + 1;
    RestaurerSectionInterrompue();
    ConnexionDB();
    CommandesEnErreur = 0;
    try {
        SauvegarderSection();
        for (++i; i < lignes.size(); ++i) {
            const QString& ligne = lignes[i];
            if (ligne.isEmpty() || ligne.startsWith(u';'))
                continue;
            if (ligne.startsWith(u'#')) {
                // Each completed section is recorded before the next starts, so a run stopped later
                // resumes at the section it stopped in and replays none of those before it.
                TerminerSection(VerEnCoursLecture);
                VerEnCoursLecture = StrToInt(ligne.mid(1));
                SauvegarderSection();
            } else
                TraiterLigne(ligne);
        }
        TerminerSection(DerVer);
    } catch (...) {
        // A stopped section leaves none of its writes: the next run replays it whole.
        FermerDB();
        RestaurerSectionInterrompue();
        throw;
    }
    if (CommandesEnErreur > 0) {
        const QString bilan = QStringLiteral("Mise à jour (%1) : %2 commande(s) en erreur")
                                  .arg(FBase.toLower(), QString::number(CommandesEnErreur));
        ZUBLog::Signaler(bilan);
        ZUBLog::Ecrire(QStringLiteral("TMiseAJourBase"), bilan);
        RetenirBilanMiseAJour(bilan);
    }
}

// A compaction line left in an earlier section would be passed over without a word at every
// upgrade: the error report names it, so that the script is mended.
void TMiseAJourBase::SignalerEtapesJamaisExecutees(const QStringList& Lignes)
{
    for (const QString& ligne : EtapesJamaisExecutees(Lignes, DerVer))
        ZUBLog::Signaler(QStringLiteral("Mise à jour (%1) : ligne refusée, jamais exécutée hors de la section #%2 (%3) : %4")
                             .arg(FBase.toLower(), QString::number(DerVer), Script, ligne));
}

// On a file engine, the statements, structure changes and steps of a section use connections of
// their own, so no single transaction can hold them with the version row. The section is made
// atomic with a copy of the file taken before it and dropped once its version is written: a run
// that stops or is killed inside the section has the copy put back, at the same run or the next.
QString TMiseAJourBase::FichierCopieSection() const
{
    return ZUBBddJetFichiers::Local(
        ZUBBddJetFichiers::ChangerExtension(CheminBaseMDB(), QStringLiteral(".savsection%1").arg(VerEnCoursLecture)));
}

void TMiseAJourBase::SauvegarderSection()
{
    if (FUtilisationBaseSQL)
        return;
    const QString copie = FichierCopieSection();
    if (!ZUBBddJetFichiers::CopierEnEcrasant(ZUBBddJetFichiers::Local(CheminBaseMDB()), copie))
        throw EGestion(QStringLiteral("Copie de la base (%1) avant la version %2 impossible dans \"%3\".")
                           .arg(FBase.toLower(), QString::number(VerEnCoursLecture), copie));
}

void TMiseAJourBase::TerminerSection(int Version)
{
    EnregistrerVersion(Version);
    if (!FUtilisationBaseSQL)
        QFile::remove(FichierCopieSection());
}

void TMiseAJourBase::RestaurerSectionInterrompue()
{
    if (FUtilisationBaseSQL)
        return;
    const QString copie = FichierCopieSection();
    if (!QFile::exists(copie))
        return;
    // A journal left by the stopped writer belongs to the file being replaced: applied to the
    // copy, it would corrupt it.
    const QString local = ZUBBddJetFichiers::Local(CheminBaseMDB());
    for (const char* suffixe : {"-journal", "-wal", "-shm"})
        QFile::remove(local + QLatin1String(suffixe));
    if (!ZUBBddJetFichiers::CopierEnEcrasant(copie, local))
        throw EGestion(QStringLiteral("Restauration de la base (%1) depuis \"%2\" impossible.").arg(FBase.toLower(), copie));
    ZUBLog::Ecrire(QStringLiteral("TMiseAJourBase"),
                   QStringLiteral("Mise à jour (%1) : la version %2 interrompue est reprise depuis le début.")
                       .arg(FBase.toLower(), QString::number(VerEnCoursLecture)));
    QFile::remove(copie);
}

// A run killed between a section's version row and the removal of its copy leaves a copy whose
// section is already recorded: it is never put back, so it goes, with the copies a stop left
// half written. A run under way elsewhere only
// holds the copy of a section above the stored version.
void TMiseAJourBase::SupprimerCopiesPerimees()
{
    const QFileInfo base(ZUBBddJetFichiers::Local(CheminBaseMDB()));
    const QString prefixe = base.completeBaseName() + QStringLiteral(".savsection");
    const QDir dossier = base.dir();
    for (const QString& nom : dossier.entryList({prefixe + u'*'}, QDir::Files)) {
        bool nombre = false;
        const int version = nom.mid(prefixe.size()).toInt(&nombre);
        if (nombre && version <= CurrVer && !QFile::remove(dossier.filePath(nom)))
            ZUBLog::Signaler(QStringLiteral("Mise à jour (%1) : copie périmée \"%2\" non supprimée.").arg(FBase.toLower(), dossier.filePath(nom)));
    }
    // A stop while a copy of the base was written (this upgrade's or a compaction's) left it whole
    // beside the base.
    for (const QString& refus : ZUBBddJetFichiers::SupprimerCopiesLaissees(base.filePath()))
        ZUBLog::Signaler(QStringLiteral("Mise à jour (%1) : %2").arg(FBase.toLower(), refus));
}

void TMiseAJourBase::EnregistrerVersion(int Version)
{
    if (FUtilisationBaseSQL) {
        const QString table = ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(FBase);
        TZUBBlocTransactionnel bloc(*DataBaseMAJ_SQL);
        DataBaseMAJ_SQL->Moteur()->EnvoyerRequete(QStringLiteral("DELETE * FROM %1").arg(table));
        DataBaseMAJ_SQL->Moteur()->EnvoyerRequete(QStringLiteral("INSERT INTO %1 (VER_NUM) VALUES (%2)")
                                                      .arg(table, QString::number(Version)));
        bloc.Valider();
    } else {
        if (!DB)
            OuvrirDB();
        DB->ExecuteBloc({QStringLiteral("DELETE * FROM VERSION"),
                         QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (%1)").arg(Version)});
    }
}

int TMiseAJourBase::LireVersionStockee()
{
    if (!FUtilisationBaseSQL)
        return TStructureDAO(CheminBaseMDB()).VersionStockee();
    ConnexionDB();
    const QString table = ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(FBase);
    auto requete = ZUBBdd::CreerRequete(*DataBaseMAJ_SQL, QStringLiteral("SELECT MAX(VER_NUM) AS V FROM %1").arg(table), true);
    const TField& champ = requete->FieldByName(QStringLiteral("V"));
    const int version = champ.IsNull() ? 0 : champ.AsInteger();
    requete.reset();
    DeconnecterDB();
    return version;
}

void TMiseAJourBase::TraiterLigne(const QString& Ligne)
{
    const QString ligne = RecrireLigneCommande(Ligne);
    if (ligne.isEmpty() || ligne.startsWith(u';'))
        return;
    const QString prefixe = ligne.left(4);
    const QString argument = ligne.mid(4);
    if (prefixe == QLatin1String("MAJ="))
        TraitementCmdCPY(argument, true);
    else if (prefixe == QLatin1String("SQL=")) {
        const QString ordre = argument.section(u' ', 0, 0).toUpper();
        const bool dml = ordre == QLatin1String("INSERT") || ordre == QLatin1String("UPDATE") || ordre == QLatin1String("DELETE");
        if (!FUtilisationBaseSQL || dml)
            TraitementCmdSQL(argument);
    } else if (prefixe == QLatin1String("DAO=")) {
        if (!FUtilisationBaseSQL)
            TraitementCmdDAO(argument);
    } else if (prefixe == QLatin1String("FCT="))
        TraitementCmdFCT(argument);
    else if (prefixe == QLatin1String("EXE="))
        TraitementCmdExec(argument);
    else if (prefixe == QLatin1String("CHG="))
        TraitementCmdCPY(argument, false);
    else
        throw EGestion(QStringLiteral("Type de commande de script erronnée \"%1\" !").arg(argument));
}
