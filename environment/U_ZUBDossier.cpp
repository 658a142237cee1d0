// Dossier applications: letters, recomputation from the folders, and the dossier's deletion.
#include "U_ZUBDossier.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "EGestion.h"
#include "U_ConnexionUtilisateur.h"
#include "U_ModulesApplications.h"
#include "U_ModulesDonnees.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBException.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString NomClasseDossier = QStringLiteral("ZUBDossier");
const QString BDDCommunCompta = QStringLiteral("DB_C_COMPTA");

// The applications that carry a letter, in writing order.
const std::pair<TListeAppli, QChar> Lettres[] = {
    {aCompta, u'C'}, {aImmo, u'I'}, {aPlaq, u'C'}, {aPaie, u'P'}, {aORI, u'O'}};

QString Q(const QString& Texte) { return ZUBValSQLJet::Texte(Texte); }

// "(CAB_CODE = "x") AND (DOS_CODE = "y")".
QString ClauseDossier(const QString& CodeCab, const QString& CodeDos)
{
    return QStringLiteral("(CAB_CODE = %1) AND (DOS_CODE = %2)").arg(Q(CodeCab), Q(CodeDos));
}

// The dossier's folder under a root of the settings, local.
QString RepertoireLocal(const QString& Racine, const QString& CodeCab, const QString& CodeDos)
{
    return CheminWindows::VersLocal(CheminWindows::Joindre(Racine, CodeCabinetDossier(CodeCab, CodeDos)));
}

QString RepCompta(const QString& CodeCab, const QString& CodeDos)
{
    return RepertoireLocal(ParametrageCommun().RepCompta, CodeCab, CodeDos);
}

QString RepPaie(const QString& CodeCab, const QString& CodeDos)
{
    return RepertoireLocal(ParametrageCommun().RepPaie, CodeCab, CodeDos);
}

// A commons database that is not open, or has no engine yet, counts as Jet. Callers then look for
// lock files and send no schema query to a server.
bool CommunsSurJet()
{
    TZUBDataBase* commun = RechercherDataBase(AliasBDDCommun);
    return !commun || !commun->Moteur() || TypeMoteurDe(*commun->Moteur()) == TTypeMoteurZUB::Jet;
}

// What the deletion and the letters need from one DOSSIER row. Existe tells an unknown dossier
// from one that is known but carries no letter, since Applis is empty in both cases.
struct TDossierLu {
    bool Existe = false;
    bool PubliWeb = false;
    bool PubliWebPaie = false;
    QString Applis;
};

// A missing row gives the default values and no exception, so a caller that needs the dossier must
// test Existe itself. The result is a copy and stays usable once the row is deleted, which
// Supprimer depends on.
TDossierLu LireDossier(const QString& CodeCab, const QString& CodeDos)
{
    auto requete = ZUBBdd::CreerRequete(AliasBDDCommun,
                                        QStringLiteral("SELECT * FROM DOSSIER WHERE %1").arg(ClauseDossier(CodeCab, CodeDos)),
                                        true);
    TDossierLu d;
    if (requete->IsEmpty()) return d;
    d.Existe = true;
    d.PubliWeb = requete->FieldByName(QStringLiteral("DOS_PUBLI_WEB")).AsBoolean();
    d.PubliWebPaie = requete->FieldByName(QStringLiteral("DOS_PUBLI_WEB_PAIE")).AsBoolean();
    d.Applis = requete->FieldByName(QStringLiteral("DOS_APPLI")).AsString();
    return d;
}

// The files of Repertoire matching a pattern (files only).
QStringList Fichiers(const QString& Repertoire, const QString& Motif)
{
    QStringList chemins;
    // Name filters of QDir ignore case unless told otherwise, so "D_PAIE*.mdb" also finds
    // "D_PAIE2024.MDB". A folder that does not exist gives an empty list.
    for (const QFileInfo& f : QDir(Repertoire).entryInfoList({Motif}, QDir::Files | QDir::Hidden))
        chemins << f.absoluteFilePath();
    return chemins;
}

// Deletes the lock files that exist; false as soon as one stays. A lock file that another
// program holds is in use, not stale: it cannot be taken, so it stays.
bool SupprimerSiPresents(const QStringList& Chemins)
{
    // The files are handled one after the other, so those deleted before a refusal stay deleted. A
    // missing file is no failure, and an empty list gives true.
    for (const QString& chemin : Chemins) {
        if (!QFileInfo::exists(chemin)) continue;
        ZUBBddJetFichiers::TVerrou prise;
        if (!prise.PrendreFichier(chemin)) return false;
        prise.SupprimerEtLiberer();
        if (QFileInfo::exists(chemin)) return false;
    }
    return true;
}

// Deletes a dossier folder whole; what stays is added to Restes.
void SupprimerRepertoire(const QString& Repertoire, QStringList& Restes)
{
    QDir dossier(Repertoire);
    // A folder already gone is not a leftover. This matters because accounting and fixed assets
    // share one folder: for a dossier with both letters, the second pass arrives here with nothing
    // left to delete.
    if (!dossier.exists()) return;
    if (!dossier.removeRecursively() || dossier.exists()) Restes << Repertoire;
}

// The dossiers server of the settings: host and port ("0" when not a number).
std::unique_ptr<TZUBDataBase> ConnexionServeurDossiers()
{
    const QString adresse = ParametrageCommun().WinAdrSrvDossiers;
    // The address is split at its first colon: "srv:3307" gives host "srv" and port "3307", while
    // "srv" alone gives port "0". Text after the number makes the conversion fail, and the port is
    // then "0" as well.
    const qsizetype deuxPoints = adresse.indexOf(u':');
    bool nombre = false;
    const int port = deuxPoints < 0 ? 0 : adresse.mid(deuxPoints + 1).toInt(&nombre);
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    return ZUBBdd::CreerConnexionMariaDB(QString(), deuxPoints < 0 ? adresse : adresse.left(deuxPoints),
                                         QString::number(nombre ? port : 0), login, motDePasse, RepertoireBase(),
                                         QString(), true);
}

// Runs the statements on the dossiers server; a schema that cannot be dropped is added to Restes.
void ExecuterRequetesMySQL(const QStringList& Requetes, QStringList& Restes)
{
    // Without this return, a dossier kept only in Jet files would need a connection to a server
    // that may not be configured.
    if (Requetes.isEmpty()) return;
    std::unique_ptr<TZUBDataBase> serveur;
    try {
        serveur = ConnexionServeurDossiers();
    } catch (const Exception& e) {
        // The rows are gone already: the schemas are reported as left behind.
        ZUBLog::Signaler(QStringLiteral("%1.ExecuterRequetesMySQL(): %2").arg(NomClasseDossier, e.Message()));
        Restes << Requetes;
        return;
    }
    // Each statement has its own handler, so one refused drop does not keep the following ones
    // from being tried. The statement's text is what the user later reads in the list of
    // leftovers.
    for (const QString& requete : Requetes) {
        try {
            serveur->Moteur()->EnvoyerRequete(requete);
        } catch (const Exception& e) {
            ZUBLog::Signaler(QStringLiteral("%1.ExecuterRequetesMySQL(): %2 : %3").arg(NomClasseDossier, requete, e.Message()));
            Restes << requete;
        }
    }
}

// Runs the statements on the accounting commons, opened for them in a payroll-only session.
void ExecuterSurCommunCompta(const QStringList& Requetes)
{
    // The accounting commons are opened here only when a payroll session has not opened them, and
    // the same flag decides the closing below. Commons that were already open stay open for
    // whoever uses them.
    const bool ouvrir = AppliEnCours().Contient(aPaie) && !RechercherDataBase(BDDCommunCompta);
    if (ouvrir) ModuleCompta().OuvrirCommun(false);
    TZUBDataBase* base = RechercherDataBase(BDDCommunCompta);
    if (!base) throw EGestion(QStringLiteral("La base \"%1\" n'est pas ouverte !").arg(BDDCommunCompta));
    {
        // The inner braces end the block before the commons are closed. Valider is reached only
        // when every statement has passed.
        TZUBBlocTransactionnel bloc(*base);
        for (const QString& requete : Requetes) ZUBBdd::ExecuterSQL(*base, requete);
        bloc.Valider();
    }
    if (ouvrir) ModuleApplication(aCompta).FermerCommun();
}

} // namespace

// ---- letters

QString ZUBDossier::ObtenirChaineApplisDepuisCodeDos(const QString& CodeCab, const QString& CodeDos)
{
    const TDossierLu d = LireDossier(CodeCab, CodeDos);
    // An unknown dossier raises here, and so do all the methods that start from a dossier's codes
    // to get its applications, PossedeCompta and PossedePaie among them.
    if (!d.Existe) throw EGestion(QStringLiteral("Dossier %1 non trouvé !").arg(Q(CodeDos)));
    return d.Applis;
}

TListeAppli ZUBDossier::ObtenirAppliDepuisCodeAppli(QChar CodeAppli)
{
    // The table is read in order and the first match wins, so "C" gives aCompta. aPlaq is written
    // with the same letter and therefore never comes back from a stored string.
    for (const auto& [appli, lettre] : Lettres)
        if (lettre == CodeAppli) return appli;
    throw EZUBException(NomClasseDossier + QStringLiteral(".ObtenirAppliDepuisCodeAppli()"),
                        QStringLiteral("Le code application %1 est invalide ou non reconnu").arg(Q(QString(CodeAppli))));
}

TAppli ZUBDossier::ObtenirApplisDepuisChaineApplis(const QString& ChaineApplis)
{
    TAppli applis;
    // One unknown letter raises for the whole string, and no partial set is returned. An empty
    // string gives an empty set.
    for (QChar lettre : ChaineApplis)
        applis += ObtenirAppliDepuisCodeAppli(lettre);
    return applis;
}

TAppli ZUBDossier::ObtenirApplisDepuisCodeDos(const QString& CodeCab, const QString& CodeDos)
{
    return ObtenirApplisDepuisChaineApplis(ObtenirChaineApplisDepuisCodeDos(CodeCab, CodeDos));
}

QString ZUBDossier::ChaineApplis(TAppli Applis)
{
    QString texte;
    // The letters follow the order of the table, not the order in which the set was filled:
    // payroll and accounting give "CP". A set holding both aCompta and aPlaq gives "CC", which is
    // read back as aCompta alone.
    for (const auto& [appli, lettre] : Lettres)
        if (Applis.Contient(appli)) texte += lettre;
    return texte;
}

TListeAppli ZUBDossier::ObtenirAppliEnCours()
{
    // When the session holds several applications, the first of this list is the answer:
    // accounting comes before payroll.
    for (TListeAppli appli : {aCompta, aImmo, aPlaq, aPaie, aORI})
        if (AppliEnCours().Contient(appli)) return appli;
    throw EZUBException(NomClasseDossier + QStringLiteral(".ObtenirAppliEnCours()"),
                        QStringLiteral("Aucune application en cours référencée !"));
}

// ---- predicates

bool ZUBDossier::PossedeCompta(const QString& CodeCab, const QString& CodeDos)
{
    return ObtenirApplisDepuisCodeDos(CodeCab, CodeDos).Contient(aCompta);
}

bool ZUBDossier::PossedeCompta() { return PossedeCompta(CodeCabinet(), CodeDossier()); }

bool ZUBDossier::PossedePaie(const QString& CodeCab, const QString& CodeDos)
{
    return ObtenirApplisDepuisCodeDos(CodeCab, CodeDos).Contient(aPaie);
}

bool ZUBDossier::PossedePaie() { return PossedePaie(CodeCabinet(), CodeDossier()); }

namespace {

ZUBDossier::TPossedeZUBPaie& ReponsePossedeZUBPaie()
{
    // A static inside a function is built at its first use, so the answer can be registered even
    // while other files' globals are being initialised.
    static ZUBDossier::TPossedeZUBPaie reponse;
    return reponse;
}

} // namespace

bool ZUBDossier::PossedeZUBPaie(const QString& CodeAdr)
{
    // Until DefinirPossedeZUBPaie has been given a function, the answer is false for every address
    // code.
    return ReponsePossedeZUBPaie() ? ReponsePossedeZUBPaie()(CodeAdr) : false;
}

void ZUBDossier::DefinirPossedeZUBPaie(TPossedeZUBPaie Reponse)
{
    ReponsePossedeZUBPaie() = std::move(Reponse);
}

bool ZUBDossier::EstCodeDossierCabinetComptable(const QString& CodeCab, const QString& CodeDos)
{
    // A dossier without accounting cannot be the firm's own, and leaving here spares it the
    // opening of the accounting commons. This test also raises EGestion when the dossier has no
    // row.
    if (!PossedeCompta(CodeCab, CodeDos)) return false;
    // A payroll session may not have the firm's parameters loaded. The accounting commons are then
    // opened just long enough to read the code, which is kept in a local string before they are
    // closed again.
    const bool ouvrir = AppliEnCours().Contient(aPaie) && !ModuleCompta().TableCABINET_PARAMETRE();
    if (ouvrir) ModuleCompta().OuvrirCommun(false);
    const QString codeCabinet = CodeDossierCabinet();
    if (ouvrir) ModuleApplication(aCompta).FermerCommun();
    return CodeDos == codeCabinet;
}

// ---- recomputing

void ZUBDossier::MettreAJourApplisDossier(const QString& CodeCab, const QString& CodeDos, TAppli Applis)
{
    ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = %1 WHERE CAB_CODE = %2 AND DOS_CODE = %3")
                                       .arg(Q(ChaineApplis(Applis)), Q(CodeCab), Q(CodeDos)));
}

void ZUBDossier::SynchroniserApplisDossier(const QString& CodeCab, const QString& CodeDos, TAppli ApplisOri)
{
    const TAppli installees = ApplisInstallees();
    TAppli applis;
    // The folders decide which applications the dossier has. The accounting folder brings
    // accounting, fixed assets and aORI together, each only if installed: with the first two
    // installed, a dossier stored as "C" becomes "CI". Both roots must be reachable when this
    // runs, because a folder that is not found takes its letters away.
    if (QDir(RepCompta(CodeCab, CodeDos)).exists())
        for (TListeAppli appli : {aCompta, aImmo, aORI})
            if (installees.Contient(appli)) applis += appli;
    if (QDir(RepPaie(CodeCab, CodeDos)).exists() && installees.Contient(aPaie)) applis += aPaie;
    // The row is written only when the set has changed, except that an empty set is written each
    // time.
    if (!(applis == ApplisOri) || applis.EstVide()) MettreAJourApplisDossier(CodeCab, CodeDos, applis);
}

void ZUBDossier::SynchroniserApplisDossiers()
{
    auto requete = ZUBBdd::CreerRequete(AliasBDDCommun, QStringLiteral("SELECT CAB_CODE, DOS_CODE, DOS_APPLI FROM DOSSIER"), true);
    struct TLigne {
        QString Cab, Dos;
        TAppli Applis;
    };
    // The rows are copied and the query released before the first update, so the DOSSIER table is
    // not changed while it is being read. The letters are decoded during the copy: an unknown one
    // in a single row raises before any dossier has been updated.
    QList<TLigne> lignes;
    for (requete->First(); !requete->Eof(); requete->Next())
        lignes.append({requete->FieldByName(QStringLiteral("CAB_CODE")).AsString(),
                       requete->FieldByName(QStringLiteral("DOS_CODE")).AsString(),
                       ObtenirApplisDepuisChaineApplis(requete->FieldByName(QStringLiteral("DOS_APPLI")).AsString())});
    requete.reset();
    for (const TLigne& l : lignes)
        SynchroniserApplisDossier(l.Cab, l.Dos, l.Applis);
}

namespace {

// Empties PAR_CABDOS of one dossier file.
void ViderParCabDos(const QString& Alias, const QString& Fichier, const QString& MotDePasse, const QString& Table)
{
    TZUBDataBase base(Alias);
    base.SetDatabaseName(Alias);
    // The file is opened through a private connection under its own alias, apart from the open
    // dossier's connections.
    InitBDD(&base, Fichier, false, MotDePasse);
    // A table named by the caller is used without a check. Otherwise the accounting table is tried
    // first, then the payroll one, and PARAMETRE is taken when neither exists.
    const QString table = !Table.isEmpty() ? Table
                          : ZUBBdd::ExisteTable(base, QStringLiteral("PARAMETRE_COMPTA")) ? QStringLiteral("PARAMETRE_COMPTA")
                          : ZUBBdd::ExisteTable(base, QStringLiteral("PARAMETRE_PAIE"))   ? QStringLiteral("PARAMETRE_PAIE")
                                                                                          : QStringLiteral("PARAMETRE");
    ZUBBdd::ExecuterSQL(base, QStringLiteral("UPDATE %1 SET PAR_CABDOS = \"\"").arg(table));
    base.Close();
}

bool ReinitialiserPaie(const QString& MotDePasse, const QString& CabD, const QString& DosD)
{
    // Becomes true as soon as one vintage has been reset, so true does not mean that all of them
    // were. A folder without any payroll file gives false.
    bool fait = false;
    for (const QString& fichier : Fichiers(RepPaie(CabD, DosD), QStringLiteral("D_PAIE*.mdb"))) {
        try {
            ViderParCabDos(QStringLiteral("DB_PAR_CABDOS"), fichier, MotDePasse, QString());
            fait = true;
        } catch (const Exception& e) {
            // One unreadable vintage must not keep the others from being reset.
            ZUBLog::Signaler(NomClasseDossier + QStringLiteral(".ReinitialiserPaie_PARCABDOS(): Exception durant initialisation "
                                                        "PAR_CABDOS : ") + e.Message());
        }
    }
    return fait;
}

bool ReinitialiserCompta(const QString& MotDePasse, const QString& CabD, const QString& DosD)
{
    // The Jet file and the server schema are looked at separately, and both are reset when both
    // exist. Unlike payroll, an error is not caught here and goes up to the caller.
    bool fait = false;
    const QString fichier = QDir(RepCompta(CabD, DosD)).filePath(QStringLiteral("D_COMPTA.MDB"));
    if (QFileInfo::exists(fichier)) {
        ViderParCabDos(QStringLiteral("PAR_CABDOS"), fichier, MotDePasse, QStringLiteral("PARAMETRE_COMPTA"));
        fait = true;
    }
    if (DossierSurMySQL(DosD)) {
        auto serveur = ConnexionServeurDossiers();
        serveur->Moteur()->EnvoyerRequete(QStringLiteral("UPDATE %1.PARAMETRE_COMPTA SET PAR_CABDOS = ''")
                                              .arg(ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), DosD)));
        fait = true;
    }
    return fait;
}

} // namespace

bool ZUBDossier::ReinitialiserDuParCabDos(TAppli Applis, const QString& CabE, const QString& DosE, const QString& CabD,
                                          const QString& DosD)
{
    // The password is decided from CabE and DosE, while the files that are opened belong to CabD
    // and DosD. The files must therefore still be protected the way the first dossier is.
    const QString motDePasse = DossierAvecMotDePasse(CabE, DosE) ? QString::fromLatin1(MotDePasseJetDossier) : QString();
    bool resultat = false;
    if (Applis.Contient(aPaie)) resultat = ReinitialiserPaie(motDePasse, CabD, DosD);
    if (Applis.Contient(aCompta)) resultat = ReinitialiserCompta(motDePasse, CabD, DosD);
    return resultat;
}

// ---- deletion

bool ZUBDossier::SupprimerVerrousDossier(const QString& CodeCab, const QString& CodeDos, TListeAppli Appli)
{
    // Lock files exist beside Jet databases. With the commons on a server they are not looked for,
    // and the answer is true at once.
    if (!CommunsSurJet()) return true;
    const QDir compta(RepCompta(CodeCab, CodeDos));
    const QDir paie(RepPaie(CodeCab, CodeDos));
    switch (Appli) {
    case aCompta:
        return SupprimerSiPresents({compta.filePath(QStringLiteral("D_COMPTA.ldb")), compta.filePath(QStringLiteral("D_REVISION.ldb"))});
    case aImmo:
        return SupprimerSiPresents({compta.filePath(QStringLiteral("D_IMMO.ldb"))});
    case aPaie:
        // Four question marks stand for exactly four characters, as in "D_PAIE2024.ldb". If one
        // vintage is held, the lock of D_DSN is not tried.
        return SupprimerSiPresents(Fichiers(paie.path(), QStringLiteral("D_PAIE????.ldb")))
               && SupprimerSiPresents({paie.filePath(QStringLiteral("D_DSN.ldb"))});
    default:
        return true;
    }
}

TZUBEtatSupprDossier ZUBDossier::ControlerPossibiliteSuppressionDonnees(const QString& CodeCab, const QString& CodeDos,
                                                                       TListeAppli Appli)
{
    const TDossierLu d = LireDossier(CodeCab, CodeDos);
    // The firm's own dossier is refused whichever application is asked for, before any lock is
    // touched. An unknown dossier does not get past this line either, because the call raises for
    // it.
    if (EstCodeDossierCabinetComptable(CodeCab, CodeDos)) return aesdErrDosCabinet;
    TZUBEtatSupprDossier etat = aesdOk;
    if (Appli == aCompta) {
        if (d.PubliWeb) return aesdErrDosPubCompta;
        // For accounting, the connected users are checked before the lock files. A refusal leaves
        // at once, with the files still in place.
        if (TConnexionDossier::VerifierUtilisateursConnectes(false, false, CodeCab, CodeDos, true, true))
            return aesdAbandonVerouilleCompta;
    }
    if (Appli == aPaie) {
        if (d.PubliWebPaie) etat = aesdErrDosPubPaie;
        else if (!Fichiers(RepPaie(CodeCab, CodeDos), QStringLiteral("*.ldb")).isEmpty()
                 && ZubMessageDlg::Afficher(QStringLiteral("Dossier actuellement verrouillé par un autre utilisateur en "
                                                           "paie.\r\nVoulez-vous continuer ?"),
                                            mtWarning, mbYesNo) != mrYes)
            etat = aesdAbandonVerouillePaie;
    }
    // The control is not a mere reading, since it deletes the stale lock files it finds. A refusal
    // for fixed assets is reported with the accounting status.
    if (!SupprimerVerrousDossier(CodeCab, CodeDos, Appli))
        etat = Appli == aPaie ? aesdAbandonVerouillePaie : aesdAbandonVerouilleCompta;
    return etat;
}

TZUBEtatSupprDossier ZUBDossier::ControlerPossibiliteSuppressionDossier(const QString& CodeCab, const QString& CodeDos)
{
    const TAppli applis = ObtenirApplisDepuisCodeDos(CodeCab, CodeDos);
    // Stops at the first application that refuses and returns its status. The locks of the
    // applications controlled before it have already been removed by then.
    for (TListeAppli appli : {aCompta, aImmo, aPlaq, aPaie, aORI}) {
        if (!applis.Contient(appli)) continue;
        if (const TZUBEtatSupprDossier etat = ControlerPossibiliteSuppressionDonnees(CodeCab, CodeDos, appli); etat != aesdOk)
            return etat;
    }
    return aesdOk;
}

QStringList ZUBDossier::SchemasPaieDossier(const QString& CodeDos, const QStringList& Schemas)
{
    const QString modele = ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_PAIE0000.MDB"), CodeDos);
    // Chopping four characters takes the "0000" off the model name, and the pattern asks for four
    // digits in their place. With the prefix "pvpaie_DUP_", "pvpaie_DUP_2024" is kept and
    // "pvpaie_DUPO_2024" is not. The escape keeps a special character of the code from acting as a
    // pattern.
    const QRegularExpression exact(QStringLiteral("^%1\\d{4}$").arg(QRegularExpression::escape(modele.chopped(4))));
    QStringList trouves;
    for (const QString& schema : Schemas)
        if (exact.match(schema).hasMatch()) trouves << schema;
    return trouves;
}

namespace {

// The payroll schemas of the dossier on the commons' server.
QStringList SchemasPaie(const QString& CodeDos)
{
    const QString modele = ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_PAIE0000.MDB"), CodeDos);
    // "_" is a wildcard of LIKE ("pvpaie_DUP_%" also finds DUPO's schemas): the names found are
    // kept only when they match exactly.
    const QString prefixe = modele.chopped(4);
    // INFORMATION_SCHEMA belongs to the server engines, so this runs only after CommunsSurJet has
    // answered false. The LIKE narrows the list and SchemasPaieDossier makes the final choice.
    auto requete = ZUBBdd::CreerRequete(AliasBDDCommun,
                                        QStringLiteral("SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME "
                                                       "LIKE %1")
                                            .arg(ZUBValSQLJet::Texte(prefixe + u'%')),
                                        true);
    QStringList schemas;
    for (requete->First(); !requete->Eof(); requete->Next())
        schemas << requete->Fields(0).AsString();
    return ZUBDossier::SchemasPaieDossier(CodeDos, schemas);
}

QString SchemaCompta(const QString& CodeCab, const QString& CodeDos)
{
    // The connection is needed only for its engine, from which the schema's name is built; it
    // closes when the function returns.
    auto serveur = ConnexionServeurDossiers();
    return NomBaseSurServeur(*serveur->Moteur(), QStringLiteral("D_COMPTA"), CodeCab, CodeDos);
}

} // namespace

void ZUBDossier::SupprimerDonnees(const QString& CodeCab, const QString& CodeDos, QStringList& Requete, TListeAppli Appli,
                                  QStringList& Restes)
{
    // Accounting and fixed assets share one folder and one schema, so asking for either removes
    // the data of both. For letters "CI" the statement is queued twice, and IF EXISTS lets the
    // second one pass.
    if (Appli == aCompta || Appli == aImmo) {
        SupprimerRepertoire(RepCompta(CodeCab, CodeDos), Restes);
        // The folder is deleted at once, but the schema is only added to Requete. The caller must
        // hand that list to ExecuterRequetesMySQL, or the schema stays. Applications other than
        // these two and payroll have nothing of their own to remove here.
        if (DossierSurMySQL(CodeDos))
            Requete << QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(SchemaCompta(CodeCab, CodeDos));
    } else if (Appli == aPaie) {
        SupprimerRepertoire(RepPaie(CodeCab, CodeDos), Restes);
        if (!CommunsSurJet())
            for (const QString& schema : SchemasPaie(CodeDos))
                Requete << QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(schema);
    }
}

namespace {

// What could not be removed, said once.
void SignalerRestes(const QString& CodeDos, const QStringList& Restes)
{
    if (Restes.isEmpty()) return;
    const QString message = QStringLiteral("Dossier %1 supprimé, mais ces éléments n'ont pas pu être supprimés :\r\n%2")
                                .arg(Q(CodeDos), Restes.join(QStringLiteral("\r\n")));
    ZUBLog::Signaler(message);
    ZubMessageDlg::Afficher(message, mtWarning, {mbOK});
}

// Every commons row of the dossier, DOSSIER last, in one block.
void SupprimerLignesCommun(const QString& CodeCab, const QString& CodeDos)
{
    TZUBDataBase* commun = RechercherDataBase(AliasBDDCommun);
    if (!commun) throw EGestion(QStringLiteral("La base \"%1\" n'est pas ouverte !").arg(AliasBDDCommun));
    const QString clause = ClauseDossier(CodeCab, CodeDos);
    // The four deletions are validated together, so an error in one of them raises before Valider
    // and the caller does not go on to the folders.
    TZUBBlocTransactionnel bloc(*commun);
    for (const char* table : {"BANQUE", "DOSSIER_COLLABORATEUR_SECURITE", "DOSSIER_SECU_EVOLUTION", "DOSSIER"})
        ZUBBdd::ExecuterSQL(*commun, QStringLiteral("DELETE FROM %1 WHERE %2").arg(QString::fromLatin1(table), clause));
    bloc.Valider();
}

// The commons module's view of the rows once they are gone.
void RafraichirCommun()
{
    MarquerControleSecurite(AliasBDDCommun);
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    std::vector<TZUBTable*> tables;
    // Only the tables already open are refreshed; a closed one is left closed. The rights kept in
    // memory are loaded again afterwards, otherwise they would still list the deleted dossier.
    for (TZUBTable* t : {&commun.TableDOSSIER_COLLABORATEUR_SECURITE, &commun.TableDOSSIER_SECU_EVOLUTION, &commun.TableDOSSIER})
        if (t->Active()) tables.push_back(t);
    ZUBBdd::RafraichirTables(tables);
    commun.ChargerSecuritesEnMemoire();
}

} // namespace

TZUBEtatSupprDossier ZUBDossier::SupprimerDonneesAppli(const QString& CodeCab, const QString& CodeDos, TListeAppli Appli)
{
    const TZUBEtatSupprDossier etat = ControlerPossibiliteSuppressionDonnees(CodeCab, CodeDos, Appli);
    if (etat != aesdOk) return etat;
    // When the application is the dossier's only one, the whole dossier goes: "P" with aPaie leads
    // to Supprimer, whereas "CP" with aPaie loses its payroll data only. In that second case the
    // row keeps its letters, and SynchroniserApplisDossier can compute them again from the
    // folders.
    if (ObtenirApplisDepuisCodeDos(CodeCab, CodeDos) == TAppli{Appli}) return Supprimer(CodeCab, CodeDos);
    QStringList requetes, restes;
    SupprimerDonnees(CodeCab, CodeDos, requetes, Appli, restes);
    ExecuterRequetesMySQL(requetes, restes);
    SignalerRestes(CodeDos, restes);
    return etat;
}

TZUBEtatSupprDossier ZUBDossier::Supprimer(const QString& CodeCab, const QString& CodeDos)
{
    // Read before anything is deleted, because the letters are needed again for the folders and
    // schemas once the row has gone.
    const TDossierLu d = LireDossier(CodeCab, CodeDos);
    if (!d.Existe)
        throw EZUBException(NomClasseDossier + QStringLiteral(".Supprimer()"), QStringLiteral("Dossier %1 non trouvé !").arg(Q(CodeDos)));
    // Every letter is controlled before the first deletion, so a refusal for payroll leaves the
    // accounting data and the commons rows whole.
    for (QChar lettre : d.Applis)
        if (const TZUBEtatSupprDossier etat = ControlerPossibiliteSuppressionDonnees(CodeCab, CodeDos, ObtenirAppliDepuisCodeAppli(lettre));
            etat != aesdOk)
            return etat;
    QStringList requetes, restes;
    const bool compta = ObtenirApplisDepuisChaineApplis(d.Applis).Contient(aCompta);
    // The rows go first and the data after. A failure here raises with the folders untouched,
    // while later leftovers are gathered in restes and no longer stop the deletion.
    SupprimerLignesCommun(CodeCab, CodeDos);
    RafraichirCommun();
    if (compta) {
        // These two tables belong to the accounting commons and lie outside the block that removed
        // the dossier's rows. Since those rows cannot come back, an error is logged and reported,
        // and the deletion continues.
        try {
            const QString clause = ClauseDossier(CodeCab, CodeDos);
            ExecuterSurCommunCompta({QStringLiteral("DELETE FROM ZUB_BANQUE WHERE %1").arg(clause),
                                     QStringLiteral("DELETE FROM MODULE_DECLARATIF_TVA WHERE %1").arg(clause)});
        } catch (const Exception& e) {
            ZUBLog::Signaler(NomClasseDossier + QStringLiteral(".Supprimer(): ") + e.Message());
            restes << QStringLiteral("ZUB_BANQUE, MODULE_DECLARATIF_TVA");
        }
    }
    for (QChar lettre : d.Applis)
        SupprimerDonnees(CodeCab, CodeDos, requetes, ObtenirAppliDepuisCodeAppli(lettre), restes);
    ExecuterRequetesMySQL(requetes, restes);
    SignalerRestes(CodeDos, restes);
    // Returned even when something was left behind; the user learns of it from the message and the
    // log, the caller does not.
    return aesdOk;
}

TAppli ObtenirApplisDossier(const QString& CabCode, const QString& DosCode)
{
    return ZUBDossier::ObtenirApplisDepuisCodeDos(CabCode, DosCode);
}
