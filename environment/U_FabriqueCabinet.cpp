/*
 * Builds a complete accounting firm in an empty folder: its subfolders, a copy of the delivered
 * Base folder, the commons, the databases of each dossier and the configuration file, and returns
 * the parameters with which to start the program on it. CreerCabinet checks the whole description
 * and prepares the folders, then Fabriquer runs the steps in an order that matters, since each one
 * reads files or schemas left by an earlier one. An empty ServeurSQL selects Jet files copied from
 * models, any other value MariaDB schemas built from structure files. Failures travel as
 * exceptions, and what was already made stays in place and is named in the final message.
 */
#include "U_FabriqueCabinet.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "U_CodeCabinetDossier.h"
#include "SysUtils.h"
#include "U_Cryptage.h"
#include "U_CachesRubriques.h"
#include "U_ConfigRep.h"
#include "U_ModelesBases.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBValSQL.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

// OuvrirCommun registers the commons under this alias and EcrireCommun sends its statements
// through it, so the database must be open before any of them runs.
const QString AliasCommun = QStringLiteral("DB_FABRIQUE_COMMUN");

struct TDossiersCabinet {
    // Dossiers fills these fields by position: changing their order here means changing it there
    // too.
    QString Racine, Base, Commun, Donnees, Paie, Etats, Transfert, Temp;
};

// The folders of the firm, absolute whatever folder it was given: they go into the configuration
// file, which the programs read from any current folder.
TDossiersCabinet Dossiers(const QString& Racine)
{
    // A relative folder is resolved against the current one, and need not exist yet: "cab" given
    // from "/srv" makes the commons "/srv/cab/Commun".
    const QDir racine(QFileInfo(Racine).absoluteFilePath());
    return {racine.absolutePath(),
            racine.filePath(QStringLiteral("Programme/Base")),
            racine.filePath(QStringLiteral("Commun")),
            racine.filePath(QStringLiteral("Donnees")),
            racine.filePath(QStringLiteral("Paie")),
            racine.filePath(QStringLiteral("Etats")),
            racine.filePath(QStringLiteral("Transfert")),
            racine.filePath(QStringLiteral("Temp"))};
}

// Never returns, so the code after a refused test can rely on the condition holding.
void RefuserCabinet(const QString& Message)
{
    throw EGestion(Message);
}

// A scrambled password takes two characters a byte and its mark: a Jet text holds 255 of them.
constexpr qsizetype LongueurMaxMotDePasseCrypte = 255;

// Everything the description names checked before a file is written: the codes (the firm's and the
// dossiers' name folders, short enough for a folder's name, and the entries file's lines reach a
// dossier through the splitter's character filter), each dossier, collaborator and payroll year
// given once (the second would end the making on the commons' key or on the first's file, after
// the firm's files), and passwords that can be stored whole.
void VerifierDescription(const TDescriptionCabinet& Description)
{
    // The Refus functions return the text of the refusal, so an empty string means accepted.
    if (const QString refus = RefusCodeCabinet(Description.Code); !refus.isEmpty()) RefuserCabinet(refus);
    QStringList vus;
    for (const TDossierFabrique& dossier : Description.Dossiers) {
        if (const QString refus = RefusCode(QStringLiteral("dossier"), dossier.Code); !refus.isEmpty()) RefuserCabinet(refus);
        // Case is ignored: "Dupont" and "DUPONT" count as the same dossier.
        if (vus.contains(dossier.Code, Qt::CaseInsensitive))
            RefuserCabinet(QStringLiteral("Le dossier \"%1\" est donné deux fois !").arg(dossier.Code));
        vus << dossier.Code;
        // The length depends on the firm's code and the dossier's together, so it is checked for
        // each pair.
        if (const QString refus = RefusLongueurRepertoire(Description.Code, dossier.Code); !refus.isEmpty()) RefuserCabinet(refus);
        // The year's database would be copied a second time onto the first, after the firm's files.
        QList<int> annees;
        // The years are compared within one dossier only: 2024 may appear in two dossiers, but not
        // twice in the same one.
        for (const int annee : dossier.MillesimesPaie) {
            if (annees.contains(annee))
                RefuserCabinet(QStringLiteral("L'année de paie %1 du dossier \"%2\" est donnée deux fois !").arg(QString::number(annee), dossier.Code));
            annees << annee;
        }
    }
    // The list is emptied for reuse, so a collaborator may have the same code as a dossier.
    vus.clear();
    for (const TCollaborateurFabrique& c : Description.Collaborateurs) {
        // EcrireCommun stores the code in upper case, so "admin" and "ADMIN" would be the same
        // collaborator there and are compared in that form here.
        const QString code = c.Code.toUpper();
        if (vus.contains(code)) RefuserCabinet(QStringLiteral("Le collaborateur \"%1\" est donné deux fois !").arg(code));
        vus << code;
        // The length is measured on the encrypted text itself, obtained with the same arguments as
        // in EcrireCommun; the two calls must stay alike. The message gives the limit in typed
        // characters: (255 - 1) / 2 = 127.
        if (CrypterMotDePasse(c.MotDePasse, CleCryptageMotDePasse, code == QStringLiteral("ADMIN")).size() > LongueurMaxMotDePasseCrypte)
            RefuserCabinet(QStringLiteral("Le mot de passe du collaborateur \"%1\" est trop long : %2 caractères au plus.")
                               .arg(code, QString::number((LongueurMaxMotDePasseCrypte - 1) / 2)));
    }
}

void PreparerRepertoires(const TDossiersCabinet& d)
{
    const QDir racine(d.Racine);
    // A missing folder or an existing empty one is accepted. Starting from nothing matters because
    // QFile::copy refuses to overwrite: a file left from before would stop the making halfway.
    if (racine.exists() && !racine.isEmpty())
        RefuserCabinet(QStringLiteral("Le répertoire du cabinet \"%1\" n'est pas vide !").arg(d.Racine));
    // mkpath also creates missing parents, which is how the root and "Programme" come into being.
    for (const QString& dossier : {d.Base, d.Commun, d.Donnees, d.Paie, d.Etats, d.Transfert, d.Temp})
        if (!QDir().mkpath(dossier)) RefuserCabinet(QStringLiteral("Impossible de créer le répertoire \"%1\" !").arg(dossier));
}

// Copies the files directly in the folder, not its subfolders. The temporary databases come last,
// because they are looked for in the target and are made only if the copy did not bring them.
void CopierRepertoireBase(const QString& Source, const QString& Cible)
{
    const QDir source(Source);
    // The empty name needs its own test: QDir takes it for the current folder, which exists and
    // would be copied in place of the Base folder.
    if (Source.isEmpty() || !source.exists())
        RefuserCabinet(QStringLiteral("Répertoire \"Base\" introuvable !\r\n\"%1\"").arg(Source));
    // A database's lock file (".ldb") belongs to whoever has the database open at that moment: it is
    // never part of the delivered folder, and it may vanish between the listing and the copy.
    for (const QFileInfo& fichier : source.entryInfoList(QDir::Files))
        if (fichier.suffix().compare(u"ldb", Qt::CaseInsensitive) != 0
            && !QFile::copy(fichier.filePath(), QDir(Cible).filePath(fichier.fileName())))
            RefuserCabinet(QStringLiteral("Impossible de copier \"%1\" dans \"%2\" !").arg(fichier.filePath(), Cible));
    // The sources of the workstations' temporary databases, when the Base folder lacks them.
    for (const char* const temporaire : {"TEMP.DB", "TEMP.MDB"})
        if (!QFileInfo::exists(QDir(Cible).filePath(QLatin1String(temporaire))))
            CreerBaseVide(QDir(Cible).filePath(QLatin1String(temporaire)), Cible, QStringLiteral("DB_TEMP.STRUCT"));
}

// A MariaDB schema holding the tables of the structure files of a description file, each database
// recorded at its structure's version in its own version table.
void CreerSchema(const TDescriptionCabinet& Description, const QString& RepertoireBase, const QString& Schema,
                 const QString& FichierDescription)
{
    TParametresMySQL parametres;
    // The server is given as "host:port": "srv:3307" gives "srv" and 3307, while "srv" alone gives
    // port 0.
    parametres.Host = Description.ServeurSQL.section(u':', 0, 0);
    parametres.Port = Description.ServeurSQL.section(u':', 1, 1).toInt();
    parametres.NomUtilisateur = Description.UtilisateurSQL;
    parametres.MotDePasse = Description.MotDePasseSQL;
    {
        // This first connection names no database, since the schema does not exist yet, and its
        // scope ends before the second one is opened. CREATE DATABASE has no IF NOT EXISTS, so a
        // schema already there is an error and is never filled a second time.
        TZUBConnexionMySQL serveur(parametres);
        serveur.Connecter();
        serveur.Executer(QStringLiteral("CREATE DATABASE `%1`").arg(Schema));
    }
    parametres.NomBaseDeDonnees = Schema;
    TZUBConnexionMySQL connexion(parametres);
    connexion.Connecter();
    // The description file decides which structures go into the schema, and they are applied in
    // the order it returns them.
    for (const QString& structure :
         ZUBGestionBddSQL::FichiersStructureDescription(QDir(RepertoireBase).filePath(FichierDescription)))
        ZUBGestionBddSQL::AppliquerStructure(connexion, structure, true);
}

// Opens what an earlier step made: the C_COMMUN.MDB copied by CreerCommunsFichiers, or the schema
// "prod_commun" made by CreerSchema. The caller owns the database and closes it.
std::unique_ptr<TZUBDataBase> OuvrirCommun(const TDescriptionCabinet& Description, const TDossiersCabinet& d)
{
    auto base = std::make_unique<TZUBDataBase>(AliasCommun);
    base->SetDatabaseName(AliasCommun);
    base->SetRepertoireStructure(d.Base);
    base->SetNomFichierStruct(QStringLiteral("DB_C_COMMUN.STRUCT"));
    if (Description.ServeurSQL.isEmpty()) {
        base->CreerMoteur(TTypeMoteurZUB::Jet, QDir(d.Commun).filePath(QStringLiteral("C_COMMUN.MDB")));
    } else {
        base->CreerMoteur(TTypeMoteurZUB::MySQL, Description.ServeurSQL, Description.MotDePasseSQL,
                          QStringLiteral("prod_commun"), QString(), Description.UtilisateurSQL);
    }
    base->Open();
    return base;
}

void CopierFichierModele(const QString& Source, const QString& Cible)
{
    // QFile::copy fails when the target exists, so a model never replaces a file already in the
    // firm.
    if (!QFile::copy(Source, Cible)) RefuserCabinet(QStringLiteral("Impossible de copier le modèle \"%1\" !").arg(Source));
}

// The delivered payroll parameters and their rubrics' cache files lie in the commons folder
// whatever the commons' engine.
void CopierParametresPaie(const TDossiersCabinet& d)
{
    // C_PAIEMT.MDB comes from here only: CreerCommunsFichiers skips names ending in "MT.MDB", and
    // copying it there as well would make this copy fail. All three files are required.
    for (const QString& fichier : {QStringLiteral("C_PAIEMT.MDB"), QString::fromLatin1(FichierCacheRubriques),
                                   QString::fromLatin1(FichierCacheLignesRubriques)})
        CopierFichierModele(QDir(d.Base).filePath(fichier), QDir(d.Commun).filePath(fichier));
}

// One payroll database a year in the dossier's payroll folder.
void CreerDossierPaie(const TDossiersCabinet& d, const QString& CodeCabinet, const TDossierFabrique& Dossier)
{
    // A dossier without payroll years gets no payroll folder, in agreement with the "CI" that
    // EcrireCommun records for it.
    if (Dossier.MillesimesPaie.isEmpty()) return;
    const QString repertoire = RepertoireCabinetDossier(d.Paie, CodeCabinet, Dossier.Code);
    if (!QDir().mkpath(repertoire)) RefuserCabinet(QStringLiteral("Impossible de créer le répertoire \"%1\" !").arg(repertoire));
    // Each year is a copy of the same model under its own name: 2024 gives D_PAIE2024.MDB.
    for (const int annee : Dossier.MillesimesPaie)
        CopierFichierModele(QDir(d.Base).filePath(QStringLiteral("D_PAIE.MDB")),
                            QDir(repertoire).filePath(QStringLiteral("D_PAIE%1.MDB").arg(annee)));
}

void CreerCommunsFichiers(const TDossiersCabinet& d)
{
    // Takes whatever commons models the Base folder holds, so a new "C_" model is delivered
    // without any change here.
    for (const QFileInfo& modele : QDir(d.Base).entryInfoList({QStringLiteral("C_*.MDB")}, QDir::Files)) {
        if (modele.fileName().toUpper().endsWith(QStringLiteral("MT.MDB"))) continue;
        if (!QFile::copy(modele.filePath(), QDir(d.Commun).filePath(modele.fileName())))
            RefuserCabinet(QStringLiteral("Impossible de copier le modèle \"%1\" !").arg(modele.filePath()));
    }
    // The copy loop says nothing about a model that is absent, so the one database OuvrirCommun
    // needs is checked afterwards.
    if (!QFileInfo::exists(QDir(d.Commun).filePath(QStringLiteral("C_COMMUN.MDB"))))
        RefuserCabinet(QStringLiteral("Le modèle \"C_COMMUN.MDB\" manque au répertoire \"%1\" !").arg(d.Base));
}

void EcrireCommun(const TDescriptionCabinet& Description, TZUBDataBase& Base)
{
    const auto executer = [&](const QString& Requete) { ZUBBdd::ExecuterSQL(AliasCommun, Requete); };
    // All the rows form one transaction, validated by the last line. An exception on the way
    // leaves before that, so a partly filled firm is not validated.
    TZUBBlocTransactionnel bloc(Base);
    // Literals are written in Jet form for both engines: nothing in this function changes the text
    // of the statements according to the server.
    const QString cabinet = ZUBValSQLJet::Texte(Description.Code);
    executer(QStringLiteral("INSERT INTO CABINET (CAB_CODE, CAB_RS, CAB_UQA_CLIENT) VALUES (%1, %2, \"N\")")
                 .arg(cabinet, ZUBValSQLJet::Texte(Description.RaisonSociale)));
    executer(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (FALSE)"));
    // These two levels exist in every firm, and each other level is added once, however many
    // collaborators share it. They are inserted before the collaborators' rows that refer to them.
    QStringList securites{QStringLiteral("ADMI"), QStringLiteral("RIEN")};
    for (const TCollaborateurFabrique& c : Description.Collaborateurs)
        if (!securites.contains(c.Securite)) securites << c.Securite;
    for (const QString& securite : securites)
        executer(QStringLiteral("INSERT INTO SECURITE (SECU_CODE, SECU_LIB) VALUES (%1, %1)").arg(ZUBValSQLJet::Texte(securite)));
    // The collaborators' rights are given for the firm, not for one dossier. The description
    // chooses whether the absent dossier code is stored as NULL or as an empty text.
    const QString dossierDefaut = Description.SecuritesDossierNull ? QStringLiteral("NULL") : QStringLiteral("\"\"");
    for (const TCollaborateurFabrique& c : Description.Collaborateurs) {
        const QString code = c.Code.toUpper();
        // The ADMIN account is encrypted with a different last argument from the others, and the
        // comparison relies on the code already being in upper case.
        const QString motDePasse = CrypterMotDePasse(c.MotDePasse, CleCryptageMotDePasse, code == QStringLiteral("ADMIN"));
        // A collaborator without a label is shown under their code.
        executer(QStringLiteral("INSERT INTO COLLABORATEUR (COL_CODE, COL_LIB, COL_MDP) VALUES (%1, %2, %3)")
                     .arg(ZUBValSQLJet::Texte(code), ZUBValSQLJet::Texte(c.Libelle.isEmpty() ? code : c.Libelle), ZUBValSQLJet::Texte(motDePasse)));
        executer(QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, CAB_CODE, DOS_CODE, SECU_CODE) "
                                "VALUES (%1, %2, %3, %4)")
                     .arg(ZUBValSQLJet::Texte(code), cabinet, dossierDefaut, ZUBValSQLJet::Texte(c.Securite)));
    }
    const QDate aujourdHui = QDate::currentDate();
    // A zero date means not given. Each bound falls back on its own: with neither given, a firm
    // made in 2025 runs from 1 January to 31 December 2025. The same two dates serve for all the
    // dossiers.
    const TDateTime debut = Description.DebutExercice.Valeur != 0
                                ? Description.DebutExercice
                                : EncodeDate(aujourdHui.year(), 1, 1);
    const TDateTime fin =
        Description.FinExercice.Valeur != 0 ? Description.FinExercice : EncodeDate(aujourdHui.year(), 12, 31);
    const bool mySQL = !Description.ServeurSQL.isEmpty();
    for (const TDossierFabrique& dossier : Description.Dossiers) {
        // The password is put in upper case before encryption, exactly as Fabriquer does for the
        // dossier's own database. An absent one is stored as empty text, not as an encrypted empty
        // password.
        const QString motDePasse =
            dossier.MotDePasse.isEmpty() ? QString()
                                         : CrypterMotDePasse(dossier.MotDePasse.toUpper(), CleCryptageMotDePasse, false);
        // The "P" is present only when payroll years are given, the same condition under which
        // CreerDossierPaie makes their databases.
        const QString applis = dossier.MillesimesPaie.isEmpty() ? QStringLiteral("CI") : QStringLiteral("CIP");
        // The nine values are passed in a single call to arg, so a "%2" inside a company name is
        // kept as text and not taken for a marker. DOS_MIGRE is true for dossiers held on the
        // server.
        executer(QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE, DOS_RS, DOS_DEB_EX0, DOS_FIN_EX0, DOS_MON_EX0, "
                                "DOS_APPLI, DOS_MDP, ADR_CODE, DOS_MORALE, DOS_MIGRE) VALUES (%1, %2, %3, %4, %5, \"E\", "
                                "%6, %7, %8, TRUE, %9)")
                     .arg(cabinet, ZUBValSQLJet::Texte(dossier.Code), ZUBValSQLJet::Texte(dossier.RaisonSociale), ZUBValSQLJet::LaDate(debut),
                          ZUBValSQLJet::LaDate(fin), ZUBValSQLJet::Texte(applis), ZUBValSQLJet::Texte(motDePasse), ZUBValSQLJet::Texte(dossier.AdrCode),
                          ZUBValSQLJet::Booleen(mySQL)));
    }
    bloc.Valider();
}

// The caller has already created the folder. The copies are plain models; a dossier's password is
// applied later by Fabriquer.
void CreerDossierFichiers(const TDossiersCabinet& d, const QString& repertoire)
{
    for (const char* const fichier : {"D_COMPTA.MDB", "D_IMMO.MDB", "D_REVISION.MDB"}) {
        const QString nom = QString::fromLatin1(fichier);
        if (!QFile::copy(QDir(d.Base).filePath(nom), QDir(repertoire).filePath(nom)))
            RefuserCabinet(QStringLiteral("Impossible de copier le modèle \"%1\" !").arg(QDir(d.Base).filePath(nom)));
    }
}

void EcrireConfiguration(const TDescriptionCabinet& Description, const TDossiersCabinet& d, const QString& Fichier)
{
    QStringList lignes;
    const auto ligne = [&](const char* Cle, const QString& Valeur) { lignes << QString::fromLatin1(Cle) + u'=' + Valeur; };
    // The program folder is the parent of the Base folder: "/cab/Programme/Base" gives
    // "/cab/Programme". Moving Base in Dossiers would change this value as well.
    ligne("RepProgramme", QFileInfo(d.Base).path());
    ligne("RepCommun", d.Commun);
    ligne("RepCompta", d.Donnees);
    ligne("RepPaie", d.Paie);
    ligne("RepEtat", d.Etats);
    // Pictures have no folder of their own and share that of the reports.
    ligne("RepImages", d.Etats);
    ligne("Reptransfert", d.Transfert);
    ligne("RepTemporaire", d.Temp);
    // Commons and dossiers are on the same server. For a firm in files both lines are written with
    // nothing after the equals sign.
    ligne("AdrSrvDonnees", Description.ServeurSQL);
    ligne("AdrSrvDossiers", Description.ServeurSQL);
    if (Description.AccesEntreprise) ligne("Acces", QStringLiteral("ENTREPRISE"));
    // Put in place whole: a run stopped while writing leaves no half configuration behind.
    QSaveFile configuration(Fichier);
    const QByteArray texte = TexteFichierConfiguration(lignes);
    // The three tests run in order and commit comes last: after a failed opening or an incomplete
    // write it is not reached, and the target file does not appear.
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(texte) != texte.size() || !configuration.commit())
        RefuserCabinet(QStringLiteral("Impossible d'écrire le fichier de configuration \"%1\" !").arg(Fichier));
}

} // namespace

// The folder is fixed when the program is built. Without that definition the result is empty,
// which CopierRepertoireBase refuses, so the description must then name its own Base folder.
QString RepertoireBaseConstruit()
{
#ifdef MELIX_REPBASE_CONSTRUIT
    return QStringLiteral(MELIX_REPBASE_CONSTRUIT);
#else
    return QString();
#endif
}

TDescriptionCabinet DescriptionParDefaut(const QString& Repertoire)
{
    TDescriptionCabinet description;
    description.Repertoire = Repertoire;
    description.Collaborateurs = {{QStringLiteral("ADMIN"), QStringLiteral("Administrateur"), QStringLiteral("admin")}};
    // The values go by position into TDossierFabrique, so they must follow the order of its
    // fields. Neither dossier has payroll years.
    description.Dossiers = {{QStringLiteral("DUPONT"), QStringLiteral("SARL DUPONT"), QString(), QString(), {}},
                            {QStringLiteral("MARTIN"), QStringLiteral("SAS MARTIN"), QString(), QString(), {}}};
    const int annee = QDate::currentDate().year();
    description.DebutExercice = EncodeDate(annee, 1, 1);
    description.FinExercice = EncodeDate(annee, 12, 31);
    return description;
}

namespace {

// The firm in its prepared folders; Schemas receives each schema made on the server.
TCabinetFabrique Fabriquer(const TDescriptionCabinet& Description, const TDossiersCabinet& d, QStringList& Schemas)
{
    // Comes first because the models, the structure files and the description files used below are
    // all read from this copy. A folder named in the description wins over the built-in one.
    CopierRepertoireBase(Description.RepertoireBase.isEmpty() ? RepertoireBaseConstruit() : Description.RepertoireBase,
                         d.Base);
    const bool mySQL = !Description.ServeurSQL.isEmpty();
    if (mySQL) {
        // The name is noted before the creation begins, so that CreerCabinet can also name a
        // schema left half made. It is fixed, so a server that already has a "prod_commun" cannot
        // receive another firm.
        Schemas << QStringLiteral("prod_commun");
        CreerSchema(Description, d.Base, Schemas.constLast(), QStringLiteral("prod_commun.ini"));
    } else
        CreerCommunsFichiers(d);
    CopierParametresPaie(d);
    {
        // The commons are filled and closed before any dossier's databases are made; the inner
        // scope also releases the object.
        const auto commun = OuvrirCommun(Description, d);
        EcrireCommun(Description, *commun);
        commun->Close();
    }
    for (const TDossierFabrique& dossier : Description.Dossiers) {
        // A dossier on the server keeps its folder for the files beside its databases.
        const QString repertoire = RepertoireCabinetDossier(d.Donnees, Description.Code, dossier.Code);
        if (!QDir().mkpath(repertoire)) RefuserCabinet(QStringLiteral("Impossible de créer le répertoire \"%1\" !").arg(repertoire));
        if (mySQL) {
            // The schema's name is asked for from the dossier's code without the firm's, and is
            // recorded before the creation like that of the commons.
            Schemas << ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), dossier.Code);
            CreerSchema(Description, d.Base, Schemas.constLast(), QStringLiteral("compta.ini"));
        } else
            CreerDossierFichiers(d, repertoire);
        CreerDossierPaie(d, Description.Code, dossier);
    }
    // Concerns dossiers in files only, once all their databases are in place. On a server the
    // password is just the one EcrireCommun put in the DOSSIER row.
    for (const TDossierFabrique& dossier : Description.Dossiers)
        if (!mySQL && !dossier.MotDePasse.isEmpty()) {
            const QString fichier =
                QDir(RepertoireCabinetDossier(d.Donnees, Description.Code, dossier.Code)).filePath(QStringLiteral("D_COMPTA.MDB"));
            // Writes into the dossier's database the same password as in the commons. It must
            // precede the next call, which changes the password of the file itself, so that the
            // file is still as it was copied.
            TransfererMDPDossierDansBDD(fichier, QString(),
                                        CrypterMotDePasse(dossier.MotDePasse.toUpper(), CleCryptageMotDePasse, false));
            ChangerMotDePasseMDB(fichier, QString(), QStringLiteral("X"));
        }

    TCabinetFabrique resultat;
    resultat.FichierConfiguration = QDir(d.Racine).filePath(QStringLiteral("melix.cfg"));
    // Written last, so a configuration file present in the folder means that all the earlier steps
    // succeeded.
    EcrireConfiguration(Description, d, resultat.FichierConfiguration);
    resultat.ParametresProgramme << QStringLiteral("/FICHIERCONFIG=") + resultat.FichierConfiguration
                                 << QStringLiteral("/CABINET=") + Description.Code;
    // The configuration file holds the server's address but not the account, so the user and
    // password are passed as parameters.
    if (mySQL)
        resultat.ParametresProgramme << QStringLiteral("/UTIL_SQL=") + Description.UtilisateurSQL
                                     << QStringLiteral("/MDPC_SQL=") + Description.MotDePasseSQL
                                     << QStringLiteral("/MAJ_AUTONOME");
    return resultat;
}

} // namespace

TCabinetFabrique CreerCabinet(const TDescriptionCabinet& Description)
{
    // The description is checked before anything is written, and these first steps stay outside
    // the try: their refusals reach the caller with their own message alone.
    VerifierDescription(Description);
    const TDossiersCabinet d = Dossiers(Description.Repertoire);
    PreparerRepertoires(d);
    QStringList schemas;
    try {
        // The schemas are collected in a list that belongs to this function, so their names
        // survive the exception that ends Fabriquer.
        return Fabriquer(Description, d, schemas);
    } catch (const std::exception& e) {
        // What the failure leaves, so that it can be removed before the firm is made again.
        QString reste = QStringLiteral("Le cabinet n'a pas été créé ; le répertoire \"%1\" reste incomplet").arg(d.Racine);
        if (!schemas.isEmpty()) reste += QStringLiteral(", ainsi que les schémas %1 du serveur %2").arg(schemas.join(QStringLiteral(", ")), Description.ServeurSQL);
        // Whatever its type, the failure leaves as EGestion with its own message first. Nothing is
        // removed here, and a new attempt on the same folder will be refused until it has been
        // emptied.
        throw EGestion(MessageException(e) + QStringLiteral("\n") + reste + u'.');
    }
}
