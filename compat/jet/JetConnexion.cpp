#include "JetConnexion.h"

#include "JetAttente.h"
#include "JetVeille.h"

#include "JetEnregistrement.h"
#include "JetErreur.h"
#include "JetReecriture.h"
#include "JetTraduction.h"
#include "JetVersions.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString MessageSQLite(sqlite3* base)
{
    return QString::fromUtf8(sqlite3_errmsg(base));
}

// "'x'" as a SQL text literal, quotes doubled.
QString Litteral(const QString& texte)
{
    QString double_ = texte;
    double_.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + double_ + QLatin1Char('\'');
}

// A text that holds nothing but blanks and ";": the end of a statement.
bool SansInstruction(const char* Texte, const char* Fin)
{
    for (; Texte < Fin; ++Texte)
        if (!std::strchr(" \t\r\n\f\v;", *Texte) || *Texte == '\0')
            return false;
    return true;
}

// SELECT, INSERT, UPDATE or DELETE: a statement that leaves the tables' columns as they are.
bool Manipulation(const QString& Requete)
{
    qsizetype i = 0;
    while (i < Requete.size() && (Requete[i].isSpace() || Requete[i] == u'('))
        ++i;
    for (const char* ordre : {"SELECT", "INSERT", "UPDATE", "DELETE"})
        if (QStringView(Requete).mid(i, 6).compare(QLatin1String(ordre), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The rewritten statements kept by a connection: enough for the readings repeated per line, little
// memory for the inserts, whose texts differ each time.
const qsizetype TraductionsGardees = 256;
// A text longer than this carries its values (a list of a few hundred identities looked up, an
// insert of many rows): it is not sent again, and 256 of them kept would hold tens of megabytes.
const qsizetype LongueurTraductionGardee = 4096;

const QString UneSeuleInstruction = QStringLiteral("Une requête ne peut contenir qu'une instruction");

// What a savepoint keeps to go back (the pages it changes) stays in memory up to this size, then
// goes to a temporary file. SQLite keeps that journal in chunks of this size and, when it spills,
// writes each chunk to the file in one call; its unix layer writes at most 128 KiB in one call
// (it keeps the low 17 bits of the length), so a larger chunk is written short and told as a full
// disk: an import whose entries journal more than the chunk in one transaction could never pass.
// SQLite's own default, the size its layers are built and tested with, is kept.
constexpr int TailleJournalPointsDeReprise = 64 * 1024;
static_assert(TailleJournalPointsDeReprise < 128 * 1024, "SQLite's unix layer writes less than 128 KiB in one call");

// The process's settings of SQLite; sqlite3_config refuses them once SQLite has started, so they
// are made when the program loads, or at the latest before this provider's first connection.
// Besides the savepoints' journal, SQLite keeps no count of its memory: with the count on, every
// allocation and release takes a process-wide lock to update it, a few for each row written or
// read, and nothing here reads it (no heap limit is set). SQLITE_OK, or the first refusal.
int ConfigurerSQLite()
{
    const int journal = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, TailleJournalPointsDeReprise);
    return journal != SQLITE_OK ? journal : sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

[[maybe_unused]] const int ConfigurationAuChargement = JetConnexion::ConfigurationSQLite();

// Schemas whose columns and rewritings an owner keeps.
constexpr qsizetype SchemasGardes = 16;

} // namespace

// What a connection reads of its schema, shared by every connection whose schema reads alike
// (the same CREATE statements: each dossier's base of a firm, at the same version): the tables'
// declared columns, and the statements rewritten, since a rewriting reads nothing of a base but
// those. A run opening two hundred dossiers reads and rewrites them once instead of once per
// dossier.
struct JetConnexion::LecturesSchema {
    template <typename T>
    bool Trouver(const QHash<QString, T>& Liste, const QString& Cle, T& Valeur)
    {
        const std::lock_guard verrou(Verrou);
        const auto connue = Liste.constFind(Cle);
        if (connue == Liste.constEnd())
            return false;
        Valeur = *connue;
        return true;
    }
    template <typename T>
    void Garder(QHash<QString, T>& Liste, const QString& Cle, const T& Valeur)
    {
        const std::lock_guard verrou(Verrou);
        if (Liste.size() >= TraductionsGardees)
            Liste.clear();
        Liste.insert(Cle, Valeur);
    }

    std::mutex Verrou;
    QHash<QString, QString> Requetes;
    QHash<QString, ColonnesTable> Tables;  // by upper-case name
};

// The schemas read by the connections of one owner, by their text; past SchemasGardes, all are let
// go at once (a run meets one or two versions of each kind of base).
class JetConnexion::SchemasPartages {
public:
    std::shared_ptr<LecturesSchema> Pour(const QByteArray& Schema)
    {
        const std::lock_guard garde(FVerrou);
        if (!FSchemas.contains(Schema) && FSchemas.size() >= SchemasGardes)
            FSchemas.clear();
        std::shared_ptr<LecturesSchema>& connu = FSchemas[Schema];
        if (!connu)
            connu = std::make_shared<LecturesSchema>();
        return connu;
    }

private:
    std::mutex FVerrou;
    QHash<QByteArray, std::shared_ptr<LecturesSchema>> FSchemas;
};

std::shared_ptr<JetConnexion::SchemasPartages> JetConnexion::CreerSchemasPartages()
{
    return std::make_shared<SchemasPartages>();
}

namespace {

// A column's text in a schema's text, its length first so that no text can pass for another.
void AjouterValeur(QByteArray& Texte, sqlite3_stmt* Instruction, int Colonne)
{
    const char* valeur = reinterpret_cast<const char*>(sqlite3_column_text(Instruction, Colonne));
    const int taille = sqlite3_column_bytes(Instruction, Colonne);
    Texte.append(reinterpret_cast<const char*>(&taille), sizeof taille);
    Texte.append(valeur, taille);
}

} // namespace

// The rewriting's view of the tables: declared column types, as SQLite keeps them.
class JetConnexion::SchemaBase : public JetReecriture::Schema {
public:
    explicit SchemaBase(JetConnexion& Connexion) : FConnexion(Connexion) {}

    QStringList Colonnes(const QString& Table) const override { return De(Table).Noms; }

    bool EstMonnaie(const QString& Table, const QString& Colonne) const override
    {
        return De(Table).Monnaie.value(Colonne.toUpper(), false);
    }

    bool AMonnaie(const QString& Table) const override { return De(Table).UneMonnaie; }

private:
    // A statement asks about one table column after column.
    const ColonnesTable& De(const QString& Table) const
    {
        if (!FLue || Table != FTable) {
            FColonnes = FConnexion.Colonnes(Table);
            FTable = Table;
            FLue = true;
        }
        return FColonnes;
    }

    JetConnexion& FConnexion;
    mutable QString FTable;
    mutable ColonnesTable FColonnes;
    mutable bool FLue = false;
};

JetConnexion::JetConnexion() : FVersions(std::make_shared<JetVersions>()) {}

JetConnexion::~JetConnexion()
{
    Fermer();
}

bool JetConnexion::Echec(const QString& Message, const QString& Requete)
{
    NoterEchecSQLite(FBase, SQLITE_OK);
    FErreur = Requete.isEmpty() ? Message : QStringLiteral("%1\nRequête : %2").arg(Message, RequeteMontrable(Requete));
    return false;
}

bool JetConnexion::EchecSQLite(const QString& Message, const QString& Requete)
{
    FErreur = MessageErreurSQLite(FBase, Message, Requete);
    return false;
}

bool JetConnexion::RefuseeEnVeille(const QString& Requete)
{
    if (!DansVeilleInstruction()) return false;
    Echec(RefusEnVeille(FChemin), Requete);
    return true;
}

int JetConnexion::ConfigurationSQLite()
{
    static const int resultat = ConfigurerSQLite();
    return resultat;
}

bool JetConnexion::Ouvrir(const QString& Chemin, bool Creer)
{
    if (RefuseeEnVeille(QString())) return false;
    Fermer();
    FErreur.clear();
    // A program that started SQLite before its settings is a program's fault: refused here, where
    // every test and every run of the program meets it, rather than left to run otherwise.
    if (const int configuration = ConfigurationSQLite(); configuration != SQLITE_OK)
        return Echec(QStringLiteral("SQLite a démarré avant sa configuration : %1")
                         .arg(QString::fromUtf8(sqlite3_errstr(configuration))));
    if (!Creer && !QFile::exists(Chemin))
        return Echec(QStringLiteral("La base de données \"%1\" n'existe pas").arg(Chemin));
    // SQLite takes a path of so many bytes and no more, its journal's name included, and would only
    // say that it cannot open the file.
    const sqlite3_vfs* systeme = sqlite3_vfs_find(nullptr);
    const qsizetype longueur = QFileInfo(Chemin).absoluteFilePath().toUtf8().size();
    const qsizetype maximum = systeme ? systeme->mxPathname - qsizetype(std::strlen("-journal")) : longueur;
    if (longueur > maximum)
        return Echec(QStringLiteral("Ouverture de la base \"%1\" impossible : son chemin est trop long (%2 octets, %3 au plus ; "
                                    "rapprochez son dossier de la racine du disque)")
                         .arg(Chemin, QString::number(longueur), QString::number(maximum)));
    const int options = SQLITE_OPEN_READWRITE | (Creer ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(Chemin.toUtf8().constData(), &FBase, options, nullptr) != SQLITE_OK) {
        const QString message = FBase ? MessageSQLite(FBase) : QStringLiteral("mémoire insuffisante");
        Fermer();
        return Echec(QStringLiteral("Ouverture de la base \"%1\" impossible : %2").arg(Chemin, message));
    }
    FChemin = Chemin;
    PrendreVerrouPartage();
    // Other processes may hold the file a moment: wait for them (JetAttente.h).
    sqlite3_busy_handler(FBase, &JetConnexion::Occupee, this);
    if (!JetEnregistrement::Enregistrer(FBase)) {
        // Memory running out while the functions are registered is told in French, as elsewhere.
        const int code = sqlite3_extended_errcode(FBase);
        const QString message = (code & 0xff) == SQLITE_NOMEM ? CauseStockageSQLite(code) : MessageSQLite(FBase);
        Fermer();
        return Echec(QStringLiteral("Initialisation de la base \"%1\" impossible : %2").arg(Chemin, message));
    }
    sqlite3_set_authorizer(FBase, &JetConnexion::Autoriser, this);
    sqlite3_rollback_hook(FBase, &JetConnexion::Annulation, this);
    // A long statement keeps the windows alive (JetVeille.h).
    sqlite3_progress_handler(FBase, PasVeilleInstruction, &JetConnexion::Progression, nullptr);
    FVersions->ToutChanger();
    return ExecuterSQLite(QStringLiteral("PRAGMA foreign_keys = ON"));
}

int JetConnexion::Occupee(void* Connexion, int Essais)
{
    auto* connexion = static_cast<JetConnexion*>(Connexion);
    if (Essais == 0) connexion->FDebutAttente.start();
    return ContinuerAttenteFichier(connexion->FChemin, connexion->FDebutAttente.elapsed()) ? 1 : 0;
}

int JetConnexion::Progression(void*) noexcept
{
    VeillerInstruction();
    return 0;
}

void JetConnexion::FinaliserInstruction::operator()(sqlite3_stmt* Instruction) const
{
    sqlite3_finalize(Instruction);
}

void JetConnexion::Fermer()
{
    FTransactions.clear();
    FLectureVersion.reset();
    FLectureDonnees.reset();
    FVersionDonnees = -1;
    FVersions->ToutChanger();
    OublierSchema();
    FVersionSchema = -1;
    FSansPartage = false;
    if (FBase)
        sqlite3_close_v2(FBase);
    FBase = nullptr;
    FChemin.clear();
    LibererVerrouPartage();
}

void JetConnexion::PrendreVerrouPartage()
{
    const QFileInfo base(FChemin);
    FFichierVerrou = QFile::encodeName(base.dir().filePath(base.completeBaseName() + QStringLiteral(".ldb")));
    // A last user deleting the lock file between our open and our lock would
    // leave us holding a file nobody else sees: open again until the lock held
    // is the one at the path. A folder where the file cannot be made (read-only
    // media) leaves the base unlocked, as Jet opens such bases too; so does a
    // compaction holding the file alone, whose own connection opens the base.
    for (int essai = 0; essai < 5 && FVerrou < 0; ++essai) {
        const int descripteur = open(FFichierVerrou.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (descripteur < 0)
            return;
        if (flock(descripteur, LOCK_SH | LOCK_NB) != 0) {
            close(descripteur);
            return;
        }
        struct stat ouvert {}, chemin {};
        if (fstat(descripteur, &ouvert) == 0 && stat(FFichierVerrou.constData(), &chemin) == 0
            && ouvert.st_ino == chemin.st_ino && ouvert.st_dev == chemin.st_dev)
            FVerrou = descripteur;
        else
            close(descripteur);
    }
}

void JetConnexion::LibererVerrouPartage()
{
    if (FVerrou < 0)
        return;
    // The last user removes the lock file: holding it alone proves nobody else uses the base.
    if (flock(FVerrou, LOCK_EX | LOCK_NB) == 0)
        unlink(FFichierVerrou.constData());
    close(FVerrou);
    FVerrou = -1;
}

bool JetConnexion::Traduire(const QString& RequeteJet, QString& RequeteSQLite, QString& Erreur)
{
    return JetTraduction::Traduire(RequeteJet, RequeteSQLite, Erreur);
}

void JetConnexion::OublierSchema()
{
    FSchema.clear();
    FTraductions.clear();
    FPartage.reset();
    FPartageCherche = false;
}

// The CREATE statement of every table and view of the base, in the order SQLite keeps them: all a
// rewriting reads of a base is their columns. Empty when it cannot be read.
QByteArray JetConnexion::TexteSchema()
{
    sqlite3_stmt* lecture = nullptr;
    if (sqlite3_prepare_v2(FBase, "SELECT sql FROM main.sqlite_master WHERE type IN ('table', 'view') AND sql IS NOT NULL", -1, &lecture, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(lecture);
        return {};
    }
    QByteArray texte;
    texte.reserve(64 * 1024);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(lecture)) == SQLITE_ROW)
        AjouterValeur(texte, lecture, 0);
    sqlite3_finalize(lecture);
    return code == SQLITE_DONE ? texte : QByteArray();
}

JetConnexion::LecturesSchema* JetConnexion::PartagePourLeSchema()
{
    if (FSansPartage)
        return nullptr;
    if (FPartageCherche)
        return FPartage.get();
    FPartageCherche = true;
    if (!FSchemasPartages || !FBase || sqlite3_db_name(FBase, 2))
        return nullptr;
    const QByteArray schema = TexteSchema();
    if (schema.isEmpty() || !SchemaToujoursLu())
        return nullptr;
    FPartage = FSchemasPartages->Pour(schema);
    return FPartage.get();
}

// The schema's version, read from the file before each statement: a table changed by this
// connection or by another one is read again.
int JetConnexion::LireVersionSchema()
{
    if (!FLectureVersion) {
        sqlite3_stmt* lecture = nullptr;
        if (sqlite3_prepare_v2(FBase, "PRAGMA schema_version", -1, &lecture, nullptr) != SQLITE_OK) {
            sqlite3_finalize(lecture);
            return -1;
        }
        FLectureVersion.reset(lecture);
    }
    const int version = sqlite3_step(FLectureVersion.get()) == SQLITE_ROW ? sqlite3_column_int(FLectureVersion.get(), 0) : -1;
    sqlite3_reset(FLectureVersion.get());
    return version;
}

void JetConnexion::VerifierVersionSchema()
{
    const int version = LireVersionSchema();
    if (version < 0 || version != FVersionSchema)
        OublierSchema();
    FVersionSchema = version;
}

// Whether what this connection read since its last statement began was read at the schema version
// its shared part is kept for: another connection may have changed the schema in between, and
// what it read then is kept for this connection alone.
bool JetConnexion::SchemaToujoursLu()
{
    return FVersionSchema >= 0 && LireVersionSchema() == FVersionSchema;
}

JetConnexion::ColonnesTable JetConnexion::Colonnes(const QString& Table)
{
    const QString cle = Table.toUpper();
    const auto trouvee = FSchema.constFind(cle);
    if (trouvee != FSchema.constEnd())
        return *trouvee;
    ColonnesTable table;
    LecturesSchema* partage = PartagePourLeSchema();
    if (partage && partage->Trouver(partage->Tables, cle, table)) {
        FSchema.insert(cle, table);
        return table;
    }
    const QByteArray nomTable = Table.toUtf8();
    bool toutesLues = true;
    for (const JetColonne& colonne : ListeColonnes(Table)) {
        table.Noms << colonne.Nom;
        const char* type = nullptr;
        int autoIncrement = 0;
        const bool lue = sqlite3_table_column_metadata(FBase, nullptr, nomTable.constData(), colonne.Nom.toUtf8().constData(),
                                                       &type, nullptr, nullptr, nullptr, &autoIncrement)
                         == SQLITE_OK;
        toutesLues = toutesLues && lue;
        const bool monnaie = lue && type && TypeDeclare(QString::fromUtf8(type)) == JetType::Monnaie;
        table.Monnaie.insert(colonne.Nom.toUpper(), monnaie);
        table.UneMonnaie = table.UneMonnaie || monnaie;
        table.Compteur.insert(colonne.Nom.toUpper(), lue && autoIncrement != 0);
    }
    // An unknown table is asked again: it may be made by the next statement.
    if (!table.Noms.isEmpty()) {
        FSchema.insert(cle, table);
        // A column whose declaration could not be read (a lock held too long) is taken for no
        // money: that guess stays with this connection, never with the other dossiers' ones.
        if (partage && toutesLues && SchemaToujoursLu())
            partage->Garder(partage->Tables, cle, table);
    }
    return table;
}

bool JetConnexion::EstCompteurRowid(const QString& Table, const QString& Colonne)
{
    if (!FBase || RefuseeEnVeille(QString()))
        return false;
    VerifierVersionSchema();
    return Colonnes(Table).Compteur.value(Colonne.toUpper(), false);
}

bool JetConnexion::Convertir(const QString& Requete, QString& RequeteSQLite)
{
    VerifierVersionSchema();
    // The same text rewritten for the same schema gives the same statement: a text sent again
    // (a reading made for each line) is rewritten once.
    const QString cle = (FTraduire ? u'J' : u'S') + Requete;
    const auto connue = FTraductions.constFind(cle);
    if (connue != FTraductions.constEnd()) {
        RequeteSQLite = *connue;
        return true;
    }
    LecturesSchema* partagees = PartagePourLeSchema();
    if (!partagees || !partagees->Trouver(partagees->Requetes, cle, RequeteSQLite)) {
        const SchemaBase schema(*this);
        QString erreur;
        RequeteSQLite = Requete;
        const bool converti = FTraduire ? JetTraduction::Traduire(Requete, RequeteSQLite, erreur, &schema)
                                        : JetReecriture::Reecrire(RequeteSQLite, &schema, erreur);
        if (!converti)
            return Echec(erreur, Requete);
        if (cle.size() > LongueurTraductionGardee)
            return true;
        if (partagees && SchemaToujoursLu())
            partagees->Garder(partagees->Requetes, cle, RequeteSQLite);
    }
    if (FTraductions.size() >= TraductionsGardees)
        FTraductions.clear();
    FTraductions.insert(cle, RequeteSQLite);
    return true;
}

bool JetConnexion::ExecuterInstructions(const QString& Requete, bool Plusieurs)
{
    const QByteArray utf8 = Requete.toUtf8();
    const char* debut = utf8.constData();
    const char* fin = debut + utf8.size();
    while (!SansInstruction(debut, fin)) {
        sqlite3_stmt* instruction = nullptr;
        const char* reste = nullptr;
        if (sqlite3_prepare_v2(FBase, debut, static_cast<int>(fin - debut), &instruction, &reste) != SQLITE_OK)
            return EchecSQLite(MessageSQLite(FBase), Requete);
        if (!instruction && reste == debut)
            break;
        // A second statement in a caller's text is refused before anything runs.
        if (!Plusieurs && !SansInstruction(reste, fin)) {
            sqlite3_finalize(instruction);
            return Echec(UneSeuleInstruction, Requete);
        }
        int rc = SQLITE_ROW;
        while (instruction && rc == SQLITE_ROW)
            rc = sqlite3_step(instruction);
        sqlite3_finalize(instruction);
        FinaliserInstructionsDifferees();
        if (instruction && rc != SQLITE_DONE)
            return EchecSQLite(MessageSQLite(FBase), Requete);
        debut = reste;
    }
    return true;
}

bool JetConnexion::ExecuterSQLite(const QString& Requete)
{
    if (RefuseeEnVeille(Requete)) return false;
    char* message = nullptr;
    if (sqlite3_exec(FBase, Requete.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    const QString texte = QString::fromUtf8(message ? message : "erreur SQLite");
    sqlite3_free(message);
    return EchecSQLite(texte, Requete);
}

bool JetConnexion::ExecuterTransaction(const QString& Requete)
{
    if (!FBase)
        return Echec(QStringLiteral("La base de données n'est pas ouverte"), Requete);
    if (RefuseeEnVeille(Requete)) return false;
    std::shared_ptr<sqlite3_stmt>& instruction = FTransactions[Requete];
    if (!instruction) {
        sqlite3_stmt* preparee = nullptr;
        const QByteArray utf8 = Requete.toUtf8();
        if (sqlite3_prepare_v2(FBase, utf8.constData(), static_cast<int>(utf8.size()), &preparee, nullptr) != SQLITE_OK) {
            sqlite3_finalize(preparee);
            FTransactions.remove(Requete);
            return EchecSQLite(MessageSQLite(FBase), Requete);
        }
        instruction.reset(preparee, sqlite3_finalize);
    }
    const int rc = sqlite3_step(instruction.get());
    // A failure reaches the connection's message when the statement is reset, as it does when
    // sqlite3_exec ends its statement.
    sqlite3_reset(instruction.get());
    return rc == SQLITE_DONE || EchecSQLite(MessageSQLite(FBase), Requete);
}

qint64 JetConnexion::Executer(const QString& RequeteJet)
{
    return Lancer(RequeteJet, false);
}

qint64 JetConnexion::ExecuterLot(const QString& Requetes)
{
    return Lancer(Requetes, true);
}

qint64 JetConnexion::Lancer(const QString& RequeteJet, bool Lot)
{
    if (!FBase)
        return Echec(QStringLiteral("La base de données n'est pas ouverte"), RequeteJet), -1;
    if (RefuseeEnVeille(RequeteJet)) return -1;
    QString requete = RequeteJet;
    if (Lot || !Manipulation(RequeteJet))
        OublierSchema();
    if (!Lot && !Convertir(RequeteJet, requete))
        return -1;
    // A statement is whole or nothing: in its own transaction, or inside the
    // caller's under a savepoint, so that a caller who goes on after the
    // failure does not commit half of it.
    const bool transactionPropre = !TransactionActive();
    if (!(transactionPropre ? DebutTransaction() : ExecuterTransaction(QStringLiteral("SAVEPOINT jet_instruction"))))
        return -1;
    const int avant = sqlite3_total_changes(FBase);
    // The translation of one Jet statement may be several SQLite statements.
    if (!ExecuterInstructions(requete, Lot || FTraduire)) {
        // The statement says nothing to a user told that the file cannot be written.
        const bool ecritureImpossible = EcritureImpossibleSQLite(FBase);
        if (transactionPropre)
            sqlite3_exec(FBase, "ROLLBACK", nullptr, nullptr, nullptr);
        else if (TransactionActive())
            sqlite3_exec(FBase, "ROLLBACK TO jet_instruction; RELEASE jet_instruction", nullptr, nullptr, nullptr);
        if (!ecritureImpossible)
            FErreur += QStringLiteral("\nRequête Jet : ") + RequeteMontrable(RequeteJet);
        return -1;
    }
    const qint64 lignes = sqlite3_total_changes(FBase) - avant;
    if (!(transactionPropre ? Valider() : ExecuterTransaction(QStringLiteral("RELEASE jet_instruction"))))
        return -1;
    return lignes;
}

std::unique_ptr<JetRequete> JetConnexion::Preparer(const QString& RequeteJet)
{
    if (!FBase)
        return Echec(QStringLiteral("La base de données n'est pas ouverte"), RequeteJet), nullptr;
    if (RefuseeEnVeille(RequeteJet)) return nullptr;
    if (!Manipulation(RequeteJet))
        OublierSchema();
    QString requete;
    if (!Convertir(RequeteJet, requete))
        return nullptr;
    sqlite3_stmt* instruction = nullptr;
    const QByteArray utf8 = requete.toUtf8();
    const char* reste = nullptr;
    FTablesEcrites.clear();
    FToutEcrit = false;
    if (sqlite3_prepare_v2(FBase, utf8.constData(), static_cast<int>(utf8.size()), &instruction, &reste) != SQLITE_OK)
        return EchecSQLite(MessageSQLite(FBase), requete), nullptr;
    if (reste && !SansInstruction(reste, utf8.constData() + utf8.size())) {
        sqlite3_finalize(instruction);
        return Echec(UneSeuleInstruction, requete), nullptr;
    }
    auto preparee = std::make_unique<JetRequete>(FBase, instruction, requete);
    if (instruction && !sqlite3_stmt_readonly(instruction))
        preparee->SuivreEcritures(FVersions, FTablesEcrites, FToutEcrit);
    return preparee;
}

namespace {

// A deletion without condition is emptied by SQLite in one step, the watcher of long statements
// never called (seconds for a dossier of 600 000 lines, the windows frozen meanwhile): while a
// watcher is in force, SQLite is told to delete the rows one by one (SQLITE_IGNORE on a deletion
// does only that). Slower (about six times with two indexes), so only while a wait window is shown.
// SQLite's own tables are left alone, and so is the table a DROP removes (SQLite asks for a
// deletion from it right after the drop): there, IGNORE would silently drop the whole statement.
int AutoriserSuppression(const char* Table, bool Supprimee)
{
    if (!VeilleEnVigueur() || !Table || Supprimee || std::strncmp(Table, "sqlite_", 7) == 0)
        return SQLITE_OK;
    return SQLITE_IGNORE;
}

bool EstSuppressionDeTable(int Action)
{
    return Action == SQLITE_DROP_TABLE || Action == SQLITE_DROP_TEMP_TABLE || Action == SQLITE_DROP_VIEW
           || Action == SQLITE_DROP_TEMP_VIEW || Action == SQLITE_DROP_VTABLE;
}

} // namespace

int JetConnexion::Autoriser(void* Connexion, int Action, const char* Objet, const char*, const char*, const char*)
{
    auto& connexion = *static_cast<JetConnexion*>(Connexion);
    const QByteArray supprimee = std::exchange(connexion.FSupprimee, QByteArray());
    if (EstSuppressionDeTable(Action) && Objet)
        connexion.FSupprimee = Objet;
    switch (Action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const QString table = QString::fromUtf8(Objet).toUpper();
        if (!connexion.FTablesEcrites.contains(table))
            connexion.FTablesEcrites << table;
        connexion.FVersions->Changer(table);
        return Action == SQLITE_DELETE ? AutoriserSuppression(Objet, Objet && supprimee == Objet) : SQLITE_OK;
    }
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        // Going back undoes rows of any table; starting or ending keeps them.
        if (Objet && std::strcmp(Objet, "ROLLBACK") == 0)
            break;
        return SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_PRAGMA:
    case SQLITE_RECURSIVE:
    case SQLITE_ANALYZE:
        return SQLITE_OK;
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_ATTACH:
        connexion.FSansPartage = true;
        break;
    default:
        // The structure or the attached files change: every table is taken as changed.
        break;
    }
    connexion.FToutEcrit = true;
    connexion.FVersions->ToutChanger();
    return SQLITE_OK;
}

void JetConnexion::Annulation(void* Connexion)
{
    static_cast<JetConnexion*>(Connexion)->FVersions->ToutChanger();
}

quint64 JetConnexion::VersionTable(const QString& Table)
{
    // Refused, no mark: a cache reads the rows again, and is refused in turn.
    if (!FBase || RefuseeEnVeille(QString()))
        return 0;
    if (!FLectureDonnees) {
        sqlite3_stmt* lecture = nullptr;
        if (sqlite3_prepare_v2(FBase, "PRAGMA data_version", -1, &lecture, nullptr) != SQLITE_OK) {
            sqlite3_finalize(lecture);
            return 0;
        }
        FLectureDonnees.reset(lecture);
    }
    const qint64 donnees = sqlite3_step(FLectureDonnees.get()) == SQLITE_ROW ? sqlite3_column_int64(FLectureDonnees.get(), 0) : -1;
    sqlite3_reset(FLectureDonnees.get());
    if (donnees < 0)
        return 0;
    // Another connection has committed since the last look: any table may hold other rows.
    if (donnees != FVersionDonnees)
        FVersions->ToutChanger();
    FVersionDonnees = donnees;
    return FVersions->Version(Table);
}

bool JetConnexion::DebutTransaction()
{
    return ExecuterTransaction(QStringLiteral("BEGIN IMMEDIATE"));
}

bool JetConnexion::Valider()
{
    // Once per transaction: compiled each time, through sqlite3_exec as every commit was.
    return ExecuterSQLite(QStringLiteral("COMMIT"));
}

bool JetConnexion::Annuler()
{
    return ExecuterSQLite(QStringLiteral("ROLLBACK"));
}

bool JetConnexion::PoserPointDeReprise(const QString& Nom)
{
    return ExecuterTransaction(QStringLiteral("SAVEPOINT ") + Nom);
}

bool JetConnexion::LibererPointDeReprise(const QString& Nom)
{
    return ExecuterTransaction(QStringLiteral("RELEASE ") + Nom);
}

bool JetConnexion::RevenirAuPointDeReprise(const QString& Nom)
{
    return ExecuterSQLite(QStringLiteral("ROLLBACK TO ") + Nom + QStringLiteral("; RELEASE ") + Nom);
}

QString JetConnexion::CausePanne() const
{
    return CauseDernierePanneSQLite(FBase);
}

bool JetConnexion::TransactionActive() const
{
    return FBase && !sqlite3_get_autocommit(FBase);
}

qint64 JetConnexion::DernierIdentifiant() const
{
    return FBase ? sqlite3_last_insert_rowid(FBase) : 0;
}

QStringList JetConnexion::ListeTables()
{
    QStringList tables;
    auto requete = Preparer(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite[_]%' "
        "AND name NOT LIKE 'MSys*' ORDER BY name"));
    while (requete && requete->Suivant())
        tables << requete->Valeur(0).Texte;
    return tables;
}

QList<JetColonne> JetConnexion::ListeColonnes(const QString& Table)
{
    QList<JetColonne> colonnes;
    sqlite3_stmt* instruction = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(Litteral(Table)).toUtf8();
    if (RefuseeEnVeille(QString::fromUtf8(sql))) return colonnes;
    if (!FBase || sqlite3_prepare_v2(FBase, sql.constData(), -1, &instruction, nullptr) != SQLITE_OK) {
        Echec(FBase ? MessageSQLite(FBase) : QStringLiteral("La base de données n'est pas ouverte"));
        return colonnes;
    }
    while (sqlite3_step(instruction) == SQLITE_ROW) {
        JetColonne colonne;
        colonne.Nom = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(instruction, 1)));
        colonne.Type = TypeDeclare(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(instruction, 2))),
                                   &colonne.Taille);
        colonne.Requis = sqlite3_column_int(instruction, 3) != 0;
        colonnes << colonne;
    }
    sqlite3_finalize(instruction);
    return colonnes;
}

QList<JetIndex> JetConnexion::ListeIndex(const QString& Table)
{
    QList<JetIndex> liste;
    auto index = Preparer(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = %1 "
                                         "AND sql IS NOT NULL ORDER BY name")
                              .arg(Litteral(Table)));
    const QString prefixe = Table + QLatin1Char('_');
    while (index && index->Suivant()) {
        const QString nom = index->Valeur(0).Texte;
        const QString sql = index->Valeur(1).Texte;
        JetIndex jet;
        jet.Nom = nom.startsWith(prefixe, Qt::CaseInsensitive) ? nom.mid(prefixe.size()) : nom;
        jet.Primaire = sql.contains(QLatin1String(JetTraduction::MarquePrimaire));
        jet.Unique = jet.Primaire || sql.startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
        sqlite3_stmt* colonnes = nullptr;
        const QByteArray pragma = QStringLiteral("PRAGMA index_xinfo(%1)").arg(Litteral(nom)).toUtf8();
        if (sqlite3_prepare_v2(FBase, pragma.constData(), -1, &colonnes, nullptr) == SQLITE_OK) {
            while (sqlite3_step(colonnes) == SQLITE_ROW) {
                if (sqlite3_column_int(colonnes, 5) == 0)
                    continue; // the row id that ends every index entry
                jet.Colonnes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(colonnes, 2)));
                jet.Descendant << (sqlite3_column_int(colonnes, 3) != 0);
            }
        }
        sqlite3_finalize(colonnes);
        liste << jet;
    }
    return liste;
}

QStringList JetConnexion::ListeClesEtrangeres(const QString& Table)
{
    QStringList noms;
    sqlite3_stmt* instruction = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA foreign_key_list(%1)").arg(Litteral(Table)).toUtf8();
    if (RefuseeEnVeille(QString::fromUtf8(sql))) return noms;
    if (!FBase || sqlite3_prepare_v2(FBase, sql.constData(), -1, &instruction, nullptr) != SQLITE_OK)
        return noms;
    while (sqlite3_step(instruction) == SQLITE_ROW) {
        // SQLite keeps no name for a foreign key: the referenced table names it.
        const QString nom = Table + QLatin1Char('_') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(instruction, 2)));
        if (!noms.contains(nom))
            noms << nom;
    }
    sqlite3_finalize(instruction);
    return noms;
}

bool JetConnexion::Compacter(const QString& Cible)
{
    if (!FBase)
        return Echec(QStringLiteral("La base de données n'est pas ouverte"));
    if (QFile::exists(Cible))
        return Echec(QStringLiteral("Le fichier \"%1\" existe déjà").arg(Cible));
    return ExecuterSQLite(QStringLiteral("VACUUM INTO %1").arg(Litteral(Cible)));
}

bool JetConnexion::VerifierIntegrite()
{
    auto requete = Preparer(QStringLiteral("PRAGMA integrity_check"));
    if (!requete || !requete->Suivant())
        return false;
    const QString resultat = requete->Valeur(0).Texte;
    if (resultat == QLatin1String("ok"))
        return true;
    return Echec(QStringLiteral("Base \"%1\" endommagée : %2").arg(FChemin, resultat));
}
