// Structure changes of a Jet file, each whole or not at all.
#include "U_StructureDAO.h"

#include "JetConnexion.h"
#include "JetTraduction.h"
#include "JetTraductionDDL.h"
#include "TMemDataSet.h"
#include "U_StructureDAO_Definitions.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBMoteurFichier.h"

#include <QFile>

using namespace DefinitionsSQL;

namespace {

// The name marks the CHECK that forbids an empty text: Proprietes recognises the rule by it and
// ModifierChamp removes it by it, so files already written depend on this spelling.
const QString ContrainteVide = QStringLiteral("VIDE_INTERDIT");

// Doubles the quotes so that a name can stand in a query on sqlite_master: L'ETE becomes 'L''ETE'.
QString Litteral(const QString& Texte)
{
    return u'\'' + QString(Texte).replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool EstTexte(const QString& Type)
{
    const QString t = Type.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"));
}

// The column definition of Champ among the elements; -1 when absent.
qsizetype IndiceColonne(const QStringList& Elements, const QString& Champ)
{
    // Table constraints stand in the same list as columns, so they are passed over before a name
    // is compared. The index returned counts them and can be used directly on Elements.
    for (qsizetype i = 0; i < Elements.size(); ++i)
        if (!EstContrainteTable(Elements[i]) && SansGuillemets(NomElement(Elements[i])).compare(Champ, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A failure of the connection, Erreur in SQLite's words. One of the file's storage (a full disk,
// an input/output error) is not the change's own: raised as the loss it is, so that the upgrade
// stops the section and puts its copy back rather than count a command refused and record the
// version without it. A lock held past the wait stays the change's own error, its cause told.
[[noreturn]] void Echouer(const JetConnexion& Connexion, const QString& Erreur)
{
    const QString cause = Connexion.CausePanne();
    // Each change runs on its own or in a transaction of a few statements it rolls back itself:
    // a lock held past the wait is the change's error whatever it was part of.
    const QString perte = PerteStockageFichier(Connexion.Chemin(), cause, false);
    // An empty text means that the failure is no loss of storage, so it is raised as an ordinary
    // database error with its cause added when there is one.
    if (perte.isEmpty())
        throw EDatabaseError(cause.isEmpty() ? Erreur : QStringLiteral("%1 (%2)").arg(Erreur, cause));
    throw TZUBDALTransactionPerdue(perte);
}

} // namespace

TStructureDAO::TStructureDAO(const QString& Fichier)
    : FFichier(Fichier)
    , FConnexion(std::make_unique<JetConnexion>())
{
    const QString local = ZUBBddJetFichiers::Local(Fichier);
    if (local.isEmpty() || !QFile::exists(local))
        throw EDatabaseError(QStringLiteral("La base de données \"%1\" n'existe pas").arg(Fichier));
    if (!FConnexion->Ouvrir(local))
        Echouer(*FConnexion, FConnexion->DerniereErreur());
}

// Defined here because the unique_ptr needs the complete JetConnexion type to delete it.
TStructureDAO::~TStructureDAO() = default;

void TStructureDAO::Close()
{
    FConnexion->Fermer();
}

JetConnexion& TStructureDAO::Connexion()
{
    // The methods reach the file through this check, so any of them called after Close raises
    // instead of using a closed connection.
    if (!FConnexion->EstOuverte())
        throw EDatabaseError(QStringLiteral("La base de données \"%1\" n'est pas ouverte").arg(FFichier));
    return *FConnexion;
}

QString TStructureDAO::Requete1(const QString& Sql)
{
    JetConnexion& connexion = Connexion();
    // The translation switch belongs to the connection and is not put back after use. Execute and
    // ExecuteBloc leave it on, so each method that sends SQLite's own SQL turns it off first.
    connexion.DefinirTraduction(false);
    auto requete = connexion.Preparer(Sql);
    if (!requete)
        Echouer(connexion, connexion.DerniereErreur());
    // No row means either an empty result or a failure while reading; only the error text tells
    // them apart. An empty result gives an empty string, which Reconstruire relies on when it
    // looks for sqlite_sequence.
    if (!requete->Suivant()) {
        if (!requete->DerniereErreur().isEmpty())
            Echouer(connexion, requete->DerniereErreur());
        return QString();
    }
    return requete->Valeur(0).Texte;
}

void TStructureDAO::ExecuterSQLite(const QString& Sql)
{
    JetConnexion& connexion = Connexion();
    connexion.DefinirTraduction(false);
    if (connexion.Executer(Sql) < 0)
        Echouer(connexion, connexion.DerniereErreur());
}

int TStructureDAO::VersionStockee()
{
    // MAX over an empty table is NULL, and text that is no integer reads as 0, so 0 stands for no
    // recorded version.
    return Requete1(QStringLiteral("SELECT CAST(MAX(VER_NUM) AS TEXT) FROM VERSION")).toInt();
}

// Finds the table whatever the case of Table and returns it as the file spells it. The queries on
// sqlite_master compare names with "=", which respects case in SQLite, so they need this spelling.
QString TStructureDAO::NomExact(const QString& Table)
{
    for (const QString& nom : TableDefs())
        if (nom.compare(Table, Qt::CaseInsensitive) == 0)
            return nom;
    throw EDatabaseError(QStringLiteral("La table \"%1\" n'existe pas dans la base \"%2\"").arg(Table, FFichier));
}

QStringList TStructureDAO::TableDefs()
{
    return Connexion().ListeTables();
}

// The position is the one in TableDefs at the time of the call; it does not survive a table being
// added, renamed or rebuilt. -1 means absent.
int TStructureDAO::IndiceTable(const QString& Table)
{
    const QStringList tables = TableDefs();
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].compare(Table, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TStructureDAO::Champs(const QString& Table)
{
    QStringList champs;
    for (const JetColonne& colonne : Connexion().ListeColonnes(NomExact(Table)))
        champs << colonne.Nom;
    return champs;
}

int TStructureDAO::IndiceChamp(const QString& Table, const QString& Champ)
{
    const QStringList champs = Champs(Table);
    for (int i = 0; i < champs.size(); ++i)
        if (champs[i].compare(Champ, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TStructureDAO::Index(const QString& Table)
{
    QStringList index;
    for (const JetIndex& i : Connexion().ListeIndex(NomExact(Table)))
        index << i.Nom;
    return index;
}

// Nom is the name without the table's prefix, as CreerIndex and SupprimerIndex receive it; both
// use this search to decide whether there is anything to do.
int TStructureDAO::IndiceIndex(const QString& Table, const QString& Nom)
{
    const QStringList index = Index(Table);
    for (int i = 0; i < index.size(); ++i)
        if (index[i].compare(Nom, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Relations are not stored apart: they are read back from the foreign keys in the CREATE TABLE
// text of each table. Tables whose definition cannot be split into elements are passed over.
QList<TStructureDAO::TRelation> TStructureDAO::Relations()
{
    QList<TRelation> relations;
    for (const QString& table : TableDefs()) {
        QStringList elements;
        if (!Elements(Requete1(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = %1").arg(Litteral(table))),
                      elements))
            continue;
        for (const QString& element : elements) {
            QString nom, reference;
            QStringList colonnes, colonnesReference;
            if (!LireCleEtrangere(element, nom, colonnes, reference, colonnesReference))
                continue;
            // A foreign key without a name gets one made from its two tables: one in LIGNE that
            // references ENTETE is listed as "LIGNE_ENTETE". Table is the referenced side and
            // TableEtrangere the table that carries the key.
            TRelation relation{nom.isEmpty() ? table + u'_' + reference : nom, reference, table, {}};
            // Each pair holds the referenced field first, then the field that points to it. A key
            // written without its referenced columns leaves the first half empty.
            for (qsizetype i = 0; i < colonnes.size(); ++i)
                relation.Champs.append({i < colonnesReference.size() ? colonnesReference[i] : QString(), colonnes[i]});
            relations << relation;
        }
    }
    return relations;
}

int TStructureDAO::IndiceRelation(const QString& Nom)
{
    const QList<TRelation> relations = Relations();
    for (int i = 0; i < relations.size(); ++i)
        if (relations[i].Nom.compare(Nom, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TStructureDAO::TProprietesChamp TStructureDAO::Proprietes(const QString& Table, const QString& Champ)
{
    QStringList elements;
    Elements(Requete1(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = %1").arg(Litteral(NomExact(Table)))),
             elements);
    const qsizetype indice = IndiceColonne(elements, Champ);
    if (indice < 0)
        throw EDatabaseError(QStringLiteral("Le champ \"%1\" n'existe pas dans la table \"%2\"").arg(Champ, Table));
    const TColonne colonne = LireColonne(elements[indice]);
    TProprietesChamp proprietes;
    proprietes.Type = colonne.Type;
    // Only the clauses handled here change the result; the others leave the initial values of
    // TProprietesChamp. A CHECK counts only under the name VIDE_INTERDIT, so another check on the
    // field does not make it refuse empty texts.
    for (const QString& clause : colonne.Clauses) {
        const QString genre = GenreClause(clause);
        // The 7 added further down is the length of "DEFAULT": "DEFAULT 0" gives "0", the literal
        // as written in the definition.
        if (genre == QLatin1String("NOT"))
            proprietes.Requis = true;
        else if (genre == QLatin1String("DEFAULT"))
            proprietes.Defaut = clause.mid(clause.indexOf(QLatin1String("DEFAULT"), 0, Qt::CaseInsensitive) + 7).trimmed();
        else if (genre == QLatin1String("CHECK") && NomContrainte(clause) == ContrainteVide)
            proprietes.VideAutorise = false;
    }
    return proprietes;
}

void TStructureDAO::Execute(const QString& RequeteJet)
{
    JetConnexion& connexion = Connexion();
    // The statement is in Jet's dialect, so translation must be on, whatever the last internal
    // query left.
    connexion.DefinirTraduction(true);
    if (connexion.Executer(RequeteJet) < 0)
        Echouer(connexion, connexion.DerniereErreur());
}

// Runs the statements in order in one transaction: the first one refused undoes those before it,
// and its error is raised.
void TStructureDAO::ExecuteBloc(const QStringList& RequetesJet)
{
    JetConnexion& connexion = Connexion();
    connexion.DefinirTraduction(true);
    if (!connexion.DebutTransaction())
        Echouer(connexion, connexion.DerniereErreur());
    for (const QString& requete : RequetesJet)
        if (connexion.Executer(requete) < 0) {
            // Kept before the rollback, which is itself a call on the connection, so that the
            // error reported is that of the refused statement.
            const QString erreur = connexion.DerniereErreur();
            connexion.Annuler();
            Echouer(connexion, erreur);
        }
    if (!connexion.Valider())
        Echouer(connexion, connexion.DerniereErreur());
}

void TStructureDAO::RenommerChamp(const QString& Table, const QString& Champ, const QString& NouveauNom)
{
    const QString table = NomExact(Table);
    if (IndiceChamp(table, Champ) < 0)
        throw EDatabaseError(QStringLiteral("Le champ \"%1\" n'existe pas dans la table \"%2\"").arg(Champ, Table));
    // SQLite itself carries the new column name into the indexes, keys and triggers that use it,
    // so no rebuild is needed here.
    ExecuterSQLite(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(Citer(table), Citer(Champ), Citer(NouveauNom)));
}

void TStructureDAO::RenommerTable(const QString& Table, const QString& NouveauNom)
{
    const QString table = NomExact(Table);
    // The comparison ignores case, so a new name that differs from the present one only by its
    // case is refused as well.
    if (IndiceTable(NouveauNom) >= 0)
        throw EDatabaseError(QStringLiteral("La table \"%1\" existe déjà dans la base \"%2\"").arg(NouveauNom, FFichier));
    // Index names carry their table's name: they follow it, in the same transaction.
    QStringList instructions{QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Citer(table), Citer(NouveauNom))};
    JetConnexion& connexion = Connexion();
    connexion.DefinirTraduction(false);
    // An index without SQL text is one SQLite made for a UNIQUE or PRIMARY KEY constraint: it
    // cannot be dropped and follows its table by itself.
    auto index = connexion.Preparer(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = %1 "
                                                   "AND sql IS NOT NULL").arg(Litteral(table)));
    const QString prefixe = table + u'_';
    while (index && index->Suivant()) {
        const QString nom = index->Valeur(0).Texte;
        // An index named otherwise keeps its name; SQLite attaches it to the renamed table.
        if (!nom.startsWith(prefixe, Qt::CaseInsensitive))
            continue;
        // When CLIENT becomes CLIENTS, the index CLIENT_CODE becomes CLIENTS_CODE, the name that
        // SupprimerIndex will later build from the table and the index.
        const QString nouveau = NouveauNom + u'_' + nom.mid(prefixe.size());
        QString sql = index->Valeur(1).Texte;
        const qsizetype on = sql.indexOf(QLatin1String(" ON "), 0, Qt::CaseInsensitive);
        // Keeps the text up to "INDEX" and its blank (5 + 1 characters, hence the 6), so UNIQUE is
        // preserved, then writes the new index and table names and takes over everything from the
        // opening parenthesis after ON.
        sql = QStringLiteral("%1%2 ON %3 %4")
                  .arg(sql.left(sql.indexOf(QLatin1String("INDEX"), 0, Qt::CaseInsensitive) + 6), Citer(nouveau),
                       Citer(NouveauNom), sql.mid(sql.indexOf(u'(', on)));
        // These run after the table's renaming, which comes first in the list, because the new
        // CREATE INDEX names the table by its new name.
        instructions << QStringLiteral("DROP INDEX %1").arg(Citer(nom)) << sql;
    }
    // Ends the read of sqlite_master: SQLite refuses to drop an index while a query is still open
    // on the connection.
    index.reset();
    if (!connexion.DebutTransaction())
        Echouer(connexion, connexion.DerniereErreur());
    for (const QString& instruction : instructions)
        if (connexion.Executer(instruction) < 0) {
            const QString erreur = connexion.DerniereErreur();
            connexion.Annuler();
            Echouer(connexion, erreur);
        }
    if (!connexion.Valider())
        Echouer(connexion, connexion.DerniereErreur());
}

void TStructureDAO::Reconstruire(const QString& Table, const std::function<void(QStringList& Elements)>& Modifier)
{
    const QString table = NomExact(Table);
    QStringList elements;
    if (!Elements(Requete1(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = %1").arg(Litteral(table))),
                  elements))
        throw EDatabaseError(QStringLiteral("Définition de la table \"%1\" illisible").arg(table));
    // Only columns present both before and after are copied: from CODE, NOM to CODE, NOM, TEL, the
    // rows copy CODE and NOM, and TEL takes its default. A column that Modifier renames would
    // count as new and lose its values.
    const QStringList anciennes = Champs(table);
    Modifier(elements);
    QStringList colonnes;
    for (const QString& element : elements)
        if (!EstContrainteTable(element)) {
            const QString nom = SansGuillemets(NomElement(element));
            if (anciennes.contains(nom, Qt::CaseInsensitive))
                colonnes << Citer(nom);
        }
    JetConnexion& connexion = Connexion();
    connexion.DefinirTraduction(false);
    // Dropping the table drops its indexes and triggers too, so their SQL is collected first. The
    // inner block closes that query before the table is dropped.
    QStringList recreations;
    {
        auto index = connexion.Preparer(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                       "AND tbl_name = %1 AND sql IS NOT NULL").arg(Litteral(table)));
        while (index && index->Suivant())
            recreations << index->Valeur(0).Texte;
    }
    // A table with a counter keeps its numbering: a counter value is never given twice.
    const bool avecSequence = !Requete1(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty();
    // sqlite_sequence exists only once the file has had an AUTOINCREMENT table; querying it in
    // another file would raise an error, hence the test first.
    const QString sequence = avecSequence
                                 ? Requete1(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = %1").arg(Litteral(table)))
                                 : QString();
    const QString temporaire = QStringLiteral("__maj_") + table;
    const auto pragma = [&](const QString& Sql) {
        auto requete = connexion.Preparer(Sql);
        if (requete)
            requete->Suivant();
    };
    // Foreign keys are switched off outside the transaction (the only place SQLite allows it) and
    // checked before the commit, so the rebuilt table and the tables linked to it stay consistent.
    pragma(QStringLiteral("PRAGMA foreign_keys = OFF"));
    const auto remettre = [&] { pragma(QStringLiteral("PRAGMA foreign_keys = ON")); };
    if (!connexion.DebutTransaction()) {
        remettre();
        Echouer(connexion, connexion.DerniereErreur());
    }
    try {
        // The order matters. Renaming the old table aside first would make SQLite redirect the
        // other tables' references to that name. Dropping it with foreign keys on would delete its
        // rows first, and ON DELETE CASCADE, which CreerRelation writes, would empty the linked
        // tables.
        QStringList instructions{
            QStringLiteral("CREATE TABLE %1 (%2)").arg(Citer(temporaire), elements.join(QStringLiteral(", "))),
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(Citer(temporaire), colonnes.join(QStringLiteral(", ")), Citer(table)),
            QStringLiteral("DROP TABLE %1").arg(Citer(table)),
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Citer(temporaire), Citer(table))};
        // The collected SQL names the table by its final name, and the old index names are free
        // only after the drop, so these come last.
        instructions << recreations;
        // The copy sets the counter to the highest value copied. With rows up to 47 and an old
        // counter of 50, MAX(47, 50) keeps 50 and the next row gets 51, not 48.
        if (!sequence.isEmpty())
            instructions << QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, %1) WHERE name = %2").arg(sequence, Litteral(table));
        for (const QString& instruction : instructions)
            if (connexion.Executer(instruction) < 0)
                Echouer(connexion, connexion.DerniereErreur());
        // Each row returned is one violation, so the first is enough to refuse the change; its
        // first column names the table that holds the faulty row.
        auto verification = connexion.Preparer(QStringLiteral("PRAGMA foreign_key_check(%1)").arg(Citer(table)));
        if (verification && verification->Suivant())
            throw EDatabaseError(QStringLiteral("Les données de la table \"%1\" ne respectent pas une relation").arg(verification->Valeur(0).Texte));
        if (!connexion.Valider())
            Echouer(connexion, connexion.DerniereErreur());
    } catch (...) {
        if (connexion.TransactionActive())
            connexion.Annuler();
        remettre();
        throw;
    }
    remettre();
}

// Sets the default, the required flag and the empty-text rule together: the three arguments
// replace what the field had, so passing Requis false removes an existing NOT NULL. Rows that
// break the new rules make the copy fail, and the table stays as it was.
void TStructureDAO::ModifierChamp(const QString& Table, const QString& Champ, const QString& DefaultValue, bool Requis,
                                  bool VideAutorise)
{
    QString litteral;
    bool aucun = false;
    if (!LitteralDefaut(DefaultValue, litteral, aucun))
        throw EDatabaseError(QStringLiteral("Valeur par défaut \"%1\" non gérée pour le champ \"%2\"").arg(DefaultValue, Champ));
    Reconstruire(Table, [&](QStringList& Elements) {
        const qsizetype indice = IndiceColonne(Elements, Champ);
        if (indice < 0)
            throw EDatabaseError(QStringLiteral("Le champ \"%1\" n'existe pas dans la table \"%2\"").arg(Champ, Table));
        TColonne colonne = LireColonne(Elements[indice]);
        QStringList clauses;
        // Drops only the clauses that are written again below; other constraints of the column are
        // kept in their order.
        for (const QString& clause : colonne.Clauses) {
            const QString genre = GenreClause(clause);
            if (genre == QLatin1String("NOT") || genre == QLatin1String("NULL") || genre == QLatin1String("DEFAULT")
                || (genre == QLatin1String("CHECK") && NomContrainte(clause) == ContrainteVide))
                continue;
            clauses << clause;
        }
        if (Requis)
            clauses << QStringLiteral("NOT NULL");
        if (!aucun)
            clauses << QStringLiteral("DEFAULT ") + litteral;
        // Applies to CHAR and TEXT types only. A NULL still passes, since NULL <> '' is not false
        // for a CHECK; only Requis forbids it.
        if (!VideAutorise && EstTexte(colonne.Type))
            clauses << QStringLiteral("CONSTRAINT %1 CHECK (%2 <> '')").arg(Citer(ContrainteVide), Citer(colonne.Nom));
        colonne.Clauses = clauses;
        Elements[indice] = EcrireColonne(colonne);
    });
}

void TStructureDAO::AjouterChampTexte(const QString& Table, const QString& Champ, int Taille, const QString& DefaultValue,
                                      bool VideAutorise, bool Requis)
{
    // A field already there is left alone, even with another size, default or rule, so the call
    // can be repeated.
    if (IndiceChamp(Table, Champ) >= 0)
        return;
    // This word asks for no DEFAULT clause at all, and so is not handed to LitteralDefaut, which
    // would treat it as a value.
    const bool sansDefaut = DefaultValue == QLatin1String("PAS_DE_VALEUR_PAR_DEFAUT");
    QString litteral;
    bool aucun = sansDefaut;
    if (!sansDefaut && !LitteralDefaut(DefaultValue, litteral, aucun))
        throw EDatabaseError(QStringLiteral("Valeur par défaut \"%1\" non gérée pour le champ \"%2\"").arg(DefaultValue, Champ));
    TColonne colonne;
    colonne.Nom = Champ;
    colonne.Type = JetTraductionDDL::TypeSQLite(QStringLiteral("TEXT"), QString::number(Taille));
    if (!aucun)
        colonne.Clauses << QStringLiteral("DEFAULT ") + litteral;
    // Without NOT NULL or CHECK, ADD COLUMN is enough and copies no rows. SQLite refuses to add a
    // NOT NULL column that has no default other than NULL, so the stricter cases go through
    // Reconstruire.
    if (!Requis && VideAutorise) {
        ExecuterSQLite(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Citer(NomExact(Table)), EcrireColonne(colonne)));
        return;
    }
    if (Requis)
        colonne.Clauses << QStringLiteral("NOT NULL");
    if (!VideAutorise)
        colonne.Clauses << QStringLiteral("CONSTRAINT %1 CHECK (%2 <> '')").arg(Citer(ContrainteVide), Citer(Champ));
    // Existing rows take the default, so a required field without one is refused, and rolled back,
    // as soon as the table holds a row.
    Reconstruire(Table, [&](QStringList& Elements) {
        // SQLite wants the columns before the table constraints: in CODE, NOM, PRIMARY KEY (CODE),
        // the new field goes in at position 2.
        qsizetype position = 0;
        while (position < Elements.size() && !EstContrainteTable(Elements[position]))
            ++position;
        Elements.insert(position, EcrireColonne(colonne));
    });
}

// An index of that name is left as it is, even over other fields. Primaire gives a UNIQUE index
// followed by MarquePrimaire, not a PRIMARY KEY constraint of the table.
void TStructureDAO::CreerIndex(const QString& Table, const QString& Nom, bool Primaire, const QStringList& Champs)
{
    const QString table = NomExact(Table);
    if (IndiceIndex(table, Nom) >= 0)
        return;
    QStringList colonnes;
    for (const QString& champ : Champs)
        colonnes << Citer(champ.trimmed());
    // Index names are shared by the whole file in SQLite, so the table's name goes in front: CODE
    // on CLIENT is stored as CLIENT_CODE, and two tables may each have a CODE index.
    ExecuterSQLite(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                       .arg(Primaire ? QStringLiteral("UNIQUE ") : QString(), Citer(table + u'_' + Nom), Citer(table),
                            colonnes.join(QStringLiteral(", ")),
                            Primaire ? QStringLiteral(" ") + QLatin1String(JetTraduction::MarquePrimaire) : QString()));
}

void TStructureDAO::SupprimerIndex(const QString& Table, const QString& Nom)
{
    const QString table = NomExact(Table);
    if (IndiceIndex(table, Nom) < 0)
        return;
    // Rebuilds the stored name as CreerIndex writes it; an index whose stored name lacks the
    // table's prefix is not reached this way.
    ExecuterSQLite(QStringLiteral("DROP INDEX %1").arg(Citer(table + u'_' + Nom)));
}

// Adds a foreign key to TableEtrangere that points to Table. The checks come before any change,
// and both table names are resolved first, so a missing table raises.
void TStructureDAO::CreerRelation(const TRelation& Relation)
{
    const QString table = NomExact(Relation.Table);
    const QString etrangere = NomExact(Relation.TableEtrangere);
    if (IndiceRelation(Relation.Nom) >= 0)
        throw EDatabaseError(QStringLiteral("La relation \"%1\" existe déjà").arg(Relation.Nom));
    if (Relation.Champs.isEmpty())
        throw EDatabaseError(QStringLiteral("La relation \"%1\" ne lie aucun champ").arg(Relation.Nom));
    QStringList cles, etrangers;
    for (const auto& [cle, etranger] : Relation.Champs) {
        cles << Citer(cle);
        etrangers << Citer(etranger);
    }
    // As with Jet, the referenced fields must carry a unique index of their table.
    bool indexUnique = false;
    for (const JetIndex& index : Connexion().ListeIndex(table)) {
        QStringList champs;
        for (const auto& paire : Relation.Champs)
            champs << paire.first.toUpper();
        QStringList colonnes;
        for (const QString& colonne : index.Colonnes)
            colonnes << colonne.toUpper();
        // Both lists are sorted so that the order of the fields does not count: an index on CODE,
        // ANNEE serves a relation on ANNEE, CODE. The sets must be equal; an index with one more
        // field does not qualify.
        champs.sort();
        colonnes.sort();
        indexUnique |= index.Unique && champs == colonnes;
    }
    if (!indexUnique)
        throw EDatabaseError(QStringLiteral("Aucun index unique de la table \"%1\" ne porte les champs de la relation \"%2\"")
                                 .arg(table, Relation.Nom));
    // Changing or deleting a row of Table carries over to the rows linked to it.
    const QString contrainte = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4) ON UPDATE CASCADE ON DELETE CASCADE")
                                   .arg(Citer(Relation.Nom), etrangers.join(QStringLiteral(", ")), Citer(table),
                                        cles.join(QStringLiteral(", ")));
    // SQLite cannot add a constraint to an existing table, so the linked table is rebuilt with the
    // key as its last element. Rows without a match make the check in Reconstruire fail, and the
    // relation is not created.
    Reconstruire(etrangere, [&](QStringList& Elements) { Elements << contrainte; });
}

// Finds the table that carries the relation and rebuilds it without that key, its rows kept. An
// unknown name does nothing.
void TStructureDAO::SupprimerRelation(const QString& Nom)
{
    for (const TRelation& relation : Relations()) {
        if (relation.Nom.compare(Nom, Qt::CaseInsensitive) != 0)
            continue;
        Reconstruire(relation.TableEtrangere, [&](QStringList& Elements) {
            Elements.removeIf([&](const QString& Element) {
                QString nom, reference;
                QStringList colonnes, colonnesReference;
                return LireCleEtrangere(Element, nom, colonnes, reference, colonnesReference)
                       && nom.compare(Nom, Qt::CaseInsensitive) == 0;
            });
        });
        // The list was read before the rebuild and no longer describes the file, so the search
        // ends with the first match; CreerRelation refuses a name already taken.
        return;
    }
}
