// Dossier passwords and the binding of a dossier's databases.
#include "U_UtilsGestion_MotsDePasse.h"

#include "EGestion.h"
#include "InterfaceUtilisateur.h"
#include "SysUtils.h"
#include "U_Cryptage.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

const QString PrefixeSecuriteDossier = QStringLiteral("Erreur \"Sécurité Dossier\" : ");
const QChar Separateur(0x00A4);  // "¤"

QString Decrypter(const QString& Valeur)
{
    return DecrypterMotDePasse(Valeur, CleCryptageMotDePasse);
}

QString Crypter(const QString& Valeur)
{
    return CrypterMotDePasse(Valeur, CleCryptageMotDePasse, false);
}

// The passwords read by the dossier opening under way (TMotsDePasseLusOuverture); none outside
// an opening.
QHash<QString, QString>* MotsDePasseLusOuverture = nullptr;

// DOS_MDP of the dossier as stored, read from the server; EGestion for an unknown dossier.
QString LireMotDePasseServeur(const QString& CabCode, const QString& DosCode)
{
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_C_COMMUN"),
        QStringLiteral("SELECT DOS_MDP FROM DOSSIER WHERE (CAB_CODE = %1) AND (DOS_CODE = %2)")
            .arg(ZUBValSQLJet::Texte(CabCode), ZUBValSQLJet::Texte(DosCode)),
        true);
    if (requete->IsEmpty())
        throw EGestion(QStringLiteral("Dossier \"%1\" non trouvé !").arg(CodeCabinetDossier(CabCode, DosCode)));
    // A null column is read as an empty text, which the callers treat as a dossier without
    // password.
    const TField& champ = requete->FieldByName(QStringLiteral("DOS_MDP"));
    return champ.IsNull() ? QString() : champ.AsString();
}

// DOS_MDP of the dossier as stored: read once by an opening, at every call outside one.
QString LireMotDePasseStocke(const QString& CabCode, const QString& DosCode)
{
    if (!MotsDePasseLusOuverture)
        return LireMotDePasseServeur(CabCode, DosCode);
    // The separator keeps pairs of codes apart: "A" with "BC" and "AB" with "C" would otherwise
    // share the key "ABC".
    const QString cle = CabCode + Separateur + DosCode;
    const auto lu = MotsDePasseLusOuverture->constFind(cle);
    if (lu != MotsDePasseLusOuverture->cend())
        return *lu;
    const QString motDePasse = LireMotDePasseServeur(CabCode, DosCode);
    // Reached only after a successful read: an unknown dossier has already thrown, so it is
    // queried again next time. An empty password is kept like any other, since the lookup tests
    // the key and not the value.
    MotsDePasseLusOuverture->insert(cle, motDePasse);
    return motDePasse;
}

bool CommunsConnectes()
{
    TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
    return commun && commun->Connected();
}

// Builds the entry that MotDePasseDejaSaisi searches for, so both must keep the same layout. The
// password, in clear, comes last: it is whatever follows the second separator, even if it contains
// that character itself.
QString Entree(const QString& CabCode, const QString& DosCode, const QString& MotDePasse)
{
    return CabCode + Separateur + DosCode + Separateur + MotDePasse;
}

// The password accepted earlier in the run for that dossier; false when none was.
bool MotDePasseDejaSaisi(const QString& CabCode, const QString& DosCode, QString& MotDePasse)
{
    // The closing separator makes the match exact: "C1¤D1¤" finds the entry of dossier D1 but not
    // "C1¤D10¤...", which a prefix without it would also accept.
    const QString prefixe = CabCode + Separateur + DosCode + Separateur;
    const TStringList& liste = MotsDePasseDossierSaisis();
    for (int i = 0; i < liste.Count(); ++i)
        if (liste.Strings(i).startsWith(prefixe)) {
            MotDePasse = liste.Strings(i).mid(prefixe.size());
            return true;
        }
    return false;
}

// The programs and modes in which InitBDDDossier does not prompt for a password. A password
// already entered in the run is still compared with the stored one, because that test comes first.
bool SansSaisie()
{
    return ZUBSysteme::EstProgramme(QStringLiteral("extractcompta")) || ZUBSysteme::EstProgramme(QStringLiteral("zevinterrogl"))
           || ZUBSysteme::EstProgramme(QStringLiteral("zevserveurtrf")) || ModuleCommun().AccesClientBizvaneWeb()
           || ZUBParametre::Existe(QStringLiteral("/INTERRO_GL"));
}

// Recognises a parameter table without the password column by the column name in the error text,
// in either case. The callers then treat the error as an older database, so queries that rely on
// this must fail with a message naming PAR_MDP.
bool ColonneManquante(const Exception& E)
{
    return E.Message().contains(QLatin1String("PAR_MDP"), Qt::CaseInsensitive);
}

} // namespace

// The outermost object lends its own FLus to LireMotDePasseStocke through the global pointer. A
// nested one finds the pointer set, stays inactive and shares the memory already there.
TMotsDePasseLusOuverture::TMotsDePasseLusOuverture()
{
    if (MotsDePasseLusOuverture)
        return;
    MotsDePasseLusOuverture = &FLus;
    FActif = true;
}

TMotsDePasseLusOuverture::~TMotsDePasseLusOuverture()
{
    // Only the object that set the pointer clears it. A nested one doing so would end the memory
    // of the outer opening early, and leaving it set would point into a destroyed object.
    if (FActif)
        MotsDePasseLusOuverture = nullptr;
}

TStringList& MotsDePasseDossierSaisis()
{
    // Lives until the program ends, so a password accepted for one database of a dossier serves
    // for its other databases. Callers receive the list itself and may change it.
    static TStringList liste;
    return liste;
}

// Checks the dossier's password, then passes the database to InitBDD. False means that the user
// cancelled or used up the attempts, and Base has then not been initialised; the other refusals
// made here are thrown as EGestion.
bool InitBDDDossier(const QString& CabCode, const QString& DosCode, TZUBDataBase* Base, bool MiseAJour,
                    const QString& Fichier)
{
    if (CabCode.isEmpty())
        throw EGestion(PrefixeSecuriteDossier + QStringLiteral("code cabinet non renseigné !"));
    if (DosCode.isEmpty())
        throw EGestion(PrefixeSecuriteDossier + QStringLiteral("code dossier non renseigné !"));
    QString motDePasse;
    if (CommunsConnectes())
        motDePasse = Decrypter(LireMotDePasseStocke(CabCode, DosCode));
    else {
        TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
        // With the commons closed, only a run given /MAJ_AUTONOME goes on, and only if the commons
        // database is absent or has no engine yet. motDePasse then stays empty, so the whole
        // password step below is skipped.
        if (!ZUBParametre::Existe(QStringLiteral("/MAJ_AUTONOME")) || (commun && commun->Moteur()))
            throw EGestion(PrefixeSecuriteDossier + QStringLiteral("les communs ne sont pas ouverts !"));
    }
    QString motDePasseBase;
    bool resultat = true;
    if (!motDePasse.isEmpty()) {
        // The password given to the file is a fixed constant, not the dossier's own, which only
        // decides whether one is passed. The name is upper-cased first, so "d_paie2.mdb" becomes
        // "D_PAIE2.MDB" and matches; other files of a protected dossier get none.
        const QString nom = ZUBBddJetFichiers::NomFichier(Fichier).toUpper();
        if (nom == QLatin1String("D_COMPTA.MDB") || nom.startsWith(QLatin1String("D_PAIE")))
            motDePasseBase = QString::fromLatin1(MotDePasseJetDossier);
        QString saisi;
        if (MotDePasseDejaSaisi(CabCode, DosCode, saisi)) {
            // An entry accepted earlier must still equal the stored password. If the latter has
            // changed since, the opening is refused rather than the user asked again.
            if (saisi != motDePasse)
                throw EGestion(PrefixeSecuriteDossier + QStringLiteral("mot de passe invalide !"));
        } else if (!SansSaisie())
            resultat = SaisirMotDePasseDossier(CabCode, DosCode);
    }
    if (resultat)
        InitBDD(Base, Fichier, MiseAJour, motDePasseBase, CabCode, DosCode, true);
    return resultat;
}

bool ControlerMotDePasseDossier(const QString& CabCode, const QString& DosCode, const QString& Saisi)
{
    // Only the entry is trimmed and the comparison is case-sensitive, so the caller must supply
    // the right case, as SaisirMotDePasseDossier does by upper-casing.
    return Trim(Saisi) == Decrypter(LireMotDePasseStocke(CabCode, DosCode));
}

bool SaisirMotDePasseDossier(const QString& CabCode, const QString& DosCode)
{
    TDemandeSaisie demande;
    demande.Invite = QStringLiteral("Veuillez saisir le mot de passe du dossier");
    demande.Titre = QStringLiteral("Dossier : \"%1\" %2").arg(DosCode, ModuleCommun().LibelleDossierCode(CabCode, DosCode));
    demande.Masquee = true;
    for (int essai = 0; essai < 3; ++essai) {
        QString saisi;
        // Cancelling ends the whole dialogue at once, without using the attempts left.
        if (!InterfaceUtilisateur().SaisirTexte(demande, saisi))
            return false;
        saisi = saisi.toUpper();
        if (ControlerMotDePasseDossier(CabCode, DosCode, saisi)) {
            // Recorded in upper case, the form just accepted, so that the dossier's next database
            // finds it through MotDePasseDejaSaisi and does not prompt.
            MotsDePasseDossierSaisis().Add(Entree(CabCode, DosCode, saisi));
            return true;
        }
        ZubMessageDlg::Afficher(QStringLiteral("Mot de passe incorrect !  %1 essais maximum !").arg(3), mtWarning, {mbOK});
    }
    return false;
}

QString MotDePasseDossier(const QString& CabCode, const QString& DosCode)
{
    // Returned as stored, still encrypted: comparing it with typed text needs
    // ControlerMotDePasseDossier.
    return LireMotDePasseStocke(CabCode, DosCode);
}

bool DossierAvecMotDePasse(const QString& CabCode, const QString& DosCode)
{
    return !LireMotDePasseStocke(CabCode, DosCode).isEmpty();
}

void ChangerMotDePasseMDB(const QString& Fichier, const QString& Ancien, const QString& Nouveau)
{
    Q_UNUSED(Ancien);
    // The file is taken alone, as an exclusive opening would; the password itself is kept with
    // the file's users (the embedded engine applies no file password), so nothing more changes.
    ZUBBddJetFichiers::TVerrou verrou;
    const QString local = ZUBBddJetFichiers::Local(Fichier);
    if (local.isEmpty() || !QFileInfo::exists(local))
        throw EGestion(QStringLiteral("Fichier \"%1\" absent !").arg(Fichier));
    // The lock file sits beside the database with its extension replaced: "D_COMPTA.MDB" is locked
    // through "D_COMPTA.ldb".
    if (!verrou.PrendreFichierVerrou(ZUBBddJetFichiers::ChangerExtension(local, QStringLiteral(".ldb"))))
        throw EGestion(QStringLiteral("La base \"%1\" est utilisée par un autre programme : ouverture exclusive "
                                      "impossible !").arg(Fichier));
    // Nouveau serves only to choose the wording, so the log shows whether there is a password but
    // not the password itself.
    ZUBLog::Ecrire(QStringLiteral("ChangerMotDePasseMDB"),
                   QStringLiteral("%1 : %2").arg(Fichier, Nouveau.isEmpty() ? QStringLiteral("sans mot de passe")
                                                                             : QStringLiteral("mot de passe fixe")));
    verrou.SupprimerEtLiberer();
}

void LierBaseAuDossier(TZUBTable& TablePARAMETRE, const QString& DosCode)
{
    TField& cabDos = TablePARAMETRE.FieldByName(QStringLiteral("PAR_CABDOS"));
    // A binding is written once: a database that already carries one keeps it, even if it names
    // another dossier. VerifierLiaisonBaseDossier is what detects the difference.
    if (!cabDos.IsNull() && !cabDos.AsString().isEmpty())
        return;
    ZUBBdd::EditerEnreg(TablePARAMETRE);
    // Cabinet and dossier codes are joined without separator, "01" and "ABC" giving "01ABC".
    // VerifierLiaisonBaseDossier rebuilds the same text, so the two must change together or bound
    // databases would be refused.
    cabDos.SetAsString(Crypter(CodeCabinet() + DosCode));
    ZUBBdd::ValiderEnreg(TablePARAMETRE);
}

bool VerifierLiaisonBaseDossier(TZUBTable& TablePARAMETRE, const QString& DosCode)
{
    const QString cabDos = TablePARAMETRE.FieldByName(QStringLiteral("PAR_CABDOS")).AsString();
    // An empty binding is accepted: it is a database that LierBaseAuDossier has not yet marked.
    if (cabDos.isEmpty() || Decrypter(cabDos) == CodeCabinet() + DosCode)
        return true;
    ZubMessageDlg::Afficher(PrefixeSecuriteDossier + QStringLiteral("la base de données ne correspond pas au dossier "
                                                             "d'ouverture en cours ! \r\nLe dossier va être fermé !"),
                            mtWarning, {mbOK});
    // The message announces the closing, but nothing is closed here: the caller must act on the
    // false.
    return false;
}

// Compares the password of the commons with the copy held in the database, both decrypted. An
// error other than the missing column counts as a failed check: it is logged, shown and answered
// with false.
bool VerifierMDPDossierBDD(TZUBTable& TablePARAMETRE, const QString& DosCode)
{
    QString commun, base;
    try {
        commun = Decrypter(LireMotDePasseStocke(CodeCabinet(), DosCode));
        TField* champ = TablePARAMETRE.FindField(QStringLiteral("PAR_MDP"));
        // A database from before the copy of the password holds none: nothing to compare.
        if (!champ)
            return true;
        base = Decrypter(champ->IsNull() ? QString() : champ->AsString());
    } catch (const Exception& e) {
        if (ColonneManquante(e))
            return true;
        ZUBLog::Signaler(e.Message());
        ZubMessageDlg::Afficher(PrefixeSecuriteDossier + QStringLiteral("vérification du mot de passe impossible (%1) ! \r\nLe "
                                                                 "dossier va être fermé !").arg(e.Message()),
                                mtWarning, {mbOK});
        return false;
    }
    if (commun == base)
        return true;
    ZubMessageDlg::Afficher(PrefixeSecuriteDossier + QStringLiteral("le mot de passe saisi n'est pas le mot de passe "
                                                             "d'origine ! \r\nLe dossier va être fermé !"),
                            mtWarning, {mbOK});
    return false;
}

namespace {

// Writes the password into the parameter table: an INSERT when the table has no row, else an
// UPDATE when the stored value is Ancien (or always when not Comparer); true when written.
bool EcrireMotDePasse(TZUBDataBase& Base, const QString& Table, const QString& Ancien, const QString& Nouveau,
                      bool Comparer)
{
    if (ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT PAR_CODE FROM %1").arg(Table), true)->IsEmpty()) {
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO %1 (PAR_MDP) VALUES (%2)").arg(Table, ZUBValSQLJet::Texte(Nouveau)));
        return true;
    }
    if (Comparer) {
        // Ancien is compared with the text as stored, without decryption, so callers pass both
        // passwords in their stored form. A null column equals an empty Ancien, which lets a first
        // password be written.
        auto ligne = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT * FROM %1").arg(Table), true);
        const TField& champ = ligne->FieldByName(QStringLiteral("PAR_MDP"));
        if ((champ.IsNull() ? QString() : champ.AsString()) != Ancien)
            return false;
    }
    // There is no WHERE clause: each row of the table receives the password, though only the
    // current row was compared.
    ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE %1 SET PAR_MDP = %2").arg(Table, ZUBValSQLJet::Texte(Nouveau)));
    return true;
}

} // namespace

// Replaces the copy of the password inside a dossier file. False means either that the file could
// not be opened, which is logged, or that its present value is not AncienMDP; later errors
// propagate to the caller.
bool TransfererMDPDossierDansBDD(const QString& FichierMDB, const QString& AncienMDP, const QString& NouveauMDP)
{
    const QString structure = FichierMDB.contains(QLatin1String("D_COMPTA"), Qt::CaseInsensitive) ? QStringLiteral("DB_D_COMPTA")
                                                                                                 : QStringLiteral("DB_D_PAIE");
    std::unique_ptr<TZUBDataBase> base;
    try {
        // The old password decides whether the file password is given, since the file is still in
        // the state that preceded the change.
        base = CreerConnexion(FichierMDB, QStringLiteral("MDP_BDD"), false,
                              AncienMDP.isEmpty() ? QString() : QString::fromLatin1(MotDePasseJetDossier), RepertoireBase(),
                              structure);
        base->Open();
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("TransfererMDPDossierDansBDD : %1").arg(e.Message()));
        return false;
    }
    const QString table = ObtenirNomTableParametre(QStringLiteral("MDP_BDD"));
    TZUBBlocTransactionnel bloc(*base);
    bool ecrit = false;
    try {
        ecrit = EcrireMotDePasse(*base, table, AncienMDP, NouveauMDP, true);
    } catch (const Exception& e) {
        // Only the missing column is handled here; any other error leaves before bloc.Valider is
        // reached.
        if (!ColonneManquante(e))
            throw;
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("ALTER TABLE %1 ADD PAR_MDP TEXT(41)").arg(table));
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE %1 SET PAR_MDP = \"\" WHERE PAR_MDP = NULL").arg(table));
        // The second try does not compare: the column has just been created and cannot hold
        // AncienMDP, so a comparison would refuse a non-empty one.
        ecrit = EcrireMotDePasse(*base, table, AncienMDP, NouveauMDP, false);
    }
    bloc.Valider();
    return ecrit;
}

// Server counterpart of TransfererMDPDossierDansBDD: it writes without comparing with an old
// password, and its errors go to the caller.
void TransfererMDPDossierDansBaseMariaDB(const QString& CodeDossier, const QString& NouveauMDP)
{
    const QString adresse = ParametrageCommun().WinAdrSrvDossiers;
    // "srv:3307" is split into "srv" and port "3307". Without a colon, or when what follows is not
    // a number, the port stays "0"; the host is cut at the colon in both cases.
    const qsizetype deuxPoints = adresse.indexOf(u':');
    QString port = QStringLiteral("0");
    int valeur = 0;
    if (deuxPoints >= 0 && TryStrToInt(adresse.mid(deuxPoints + 1), valeur))
        port = QString::number(valeur);
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    // The schema the dossier's databases are opened on: server names are case-sensitive here.
    auto base = ZUBBdd::CreerConnexionMariaDB(ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), CodeDossier),
                                              deuxPoints < 0 ? adresse : adresse.left(deuxPoints), port, login,
                                              motDePasse, RepertoireBase(), QString(), true);
    // The accounting table name is tried first and the plain one is the fallback, so the write
    // goes to PARAMETRE_COMPTA wherever that exists.
    const QString table = ZUBBdd::ExisteTable(*base, QStringLiteral("PARAMETRE_COMPTA")) ? QStringLiteral("PARAMETRE_COMPTA")
                                                                                         : QStringLiteral("PARAMETRE");
    // An empty answer means that the column is absent; it is added first because the UPDATE below
    // names it.
    if (ZUBBdd::CreerRequete(*base, QStringLiteral("SHOW COLUMNS FROM %1 LIKE 'PAR_MDP'").arg(table), true)->IsEmpty())
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("ALTER TABLE %1 ADD COLUMN PAR_MDP TEXT(41)").arg(table));
    ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE %1 SET PAR_MDP = %2").arg(table, ZUBValSQLJet::Texte(NouveauMDP)));
}
