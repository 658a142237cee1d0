/*
 * Adapts the general behaviour of TZUBMoteurFichier to SQLite: column types, table and index
 * statements, date literals and the opening of the connection. Query text is handed to the
 * Jet2SQLite rewriters, while CREATE INDEX statements go through PreparerInstructionTable, which
 * puts the table name before the index name or, for WITH PRIMARY, swaps the statement for a batch
 * that rebuilds the table. The library folder is one value for the whole process, shared by the
 * engines and checked when a connection is opened, so it must be set before that.
 */
#include "U_ZUBMoteurSQLite.h"

#include "CheminWindows.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBDAL_Adaptation.h"
#include "U_ZUBDataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

// The static lives inside the function, so it is built on the first call and can be used even
// while other globals are still being initialised.
QString& RepertoireLibrairie()
{
    static QString repertoire;
    return repertoire;
}

// The characters no Windows path may hold.
bool CheminInvalide(const QString& Chemin)
{
    // Colon, slash and backslash are not refused, because a full path such as C:\Dir holds them.
    for (const QChar c : Chemin)
        if (c.unicode() < 32 || QStringLiteral("<>\"|?*").contains(c))
            return true;
    // An empty path has no character to refuse and passes, which the setting needs: empty is a
    // valid choice of folder.
    return false;
}

QString Deux(int Valeur)
{
    return QStringLiteral("%1").arg(Valeur, 2, 10, QLatin1Char('0'));
}

// Shared by two refusals of CreerClePrimaire: the table holds rows, or its stored declaration does
// not end with a parenthesis.
const QString NonVide = QStringLiteral("Impossible de créer la clé primaire sur une table non vide ou avec d'autres indexes");

} // namespace

QString RepertoireLibrairieSQLite()
{
    return RepertoireLibrairie();
}

void DefinirRepertoireLibrairieSQLite(const QString& Valeur)
{
    RepertoireLibrairie() = Valeur;
}

QString ChoisirRepertoireLibrairieSQLite(const QString& DossierProgramme, const QString& RepExe,
                                         const QString& WinProgramme)
{
    // The test for empty comes first because QDir takes an empty path as the current directory,
    // and a sqlite3.dll lying there would be found by accident.
    if (!DossierProgramme.isEmpty() && QFileInfo::exists(QDir(DossierProgramme).filePath(QStringLiteral("sqlite3.dll"))))
        return DossierProgramme;
    return !RepExe.isEmpty() ? RepExe : WinProgramme;
}

TZUBMoteurSQLite::TZUBMoteurSQLite() = default;

TZUBMoteurSQLite::~TZUBMoteurSQLite()
{
    // Done here and not left to the base destructor, where virtual calls would no longer reach the
    // overrides of this class.
    FermerConnexion();
}

void TZUBMoteurSQLite::Configurer(const TConfigurationMoteur& Configuration)
{
    TZUBMoteurFichier::Configurer(Configuration);
    // An empty name in the configuration keeps the name set earlier.
    if (!Configuration.NomBaseDeDonnees.isEmpty())
        FNomBaseDeDonnees = Configuration.NomBaseDeDonnees;
}

std::shared_ptr<JetConnexion> TZUBMoteurSQLite::ObtenirConnexion()
{
    if (CheminInvalide(RepertoireLibrairieSQLite()))
        throw TZUBDALException(Format(QStringLiteral("Caractères non autorisés dans le chemin de la librairie SQLite \"%s\" !"),
                                      {RepertoireLibrairieSQLite()}));
    // When the conversion gives an empty path, Source() is opened as it stands.
    const QString local = CheminWindows::VersLocal(Source());
    auto connexion = NouvelleConnexion();
    // Statements are already rewritten by AdapterRequete and AdapterRequeteGeneree, so the
    // connection must not translate them again.
    connexion->DefinirTraduction(false);
    // Like the temporary database, a SQLite file is created on first use.
    if (!connexion->Ouvrir(local.isEmpty() ? Source() : local, true))
        throw TZUBDALException(connexion->DerniereErreur());
    return connexion;
}

QString TZUBMoteurSQLite::TypeColonneChamp(TFieldType Type, int Taille) const
{
    switch (Type) {
    case ftString: return QStringLiteral("VARCHAR(%1)").arg(Taille);
    case ftSmallint: return QStringLiteral("SMALLINT");
    case ftInteger:
    case ftAutoInc:
    // A counter needs no type of its own: in SQLite an INTEGER column that is alone in the primary
    // key stands for the row number, which SQLite assigns itself.
    case ftLargeint: return QStringLiteral("INTEGER");
    case ftWord: return QStringLiteral("BYTES");
    case ftBoolean: return QStringLiteral("BIT");
    case ftFloat: return QStringLiteral("FLOAT");
    // Amounts as numbers, read back exactly to the ten-thousandth: in a TEXT column they would
    // compare and sort as texts ("10" below "9").
    case ftBCD: return QStringLiteral("CURRENCY");
    case ftMemo:
    case ftWideMemo: return QStringLiteral("TEXT");
    case ftDate:
    case ftDateTime: return QStringLiteral("DATETIME");
    default: break;
    }
    throw TZUBDALException(Format(QStringLiteral("%s n'est pas un DataType connue !"), {FieldTypeName(Type).mid(2)}));
}

QString TZUBMoteurSQLite::ContraintePrimaire(const QString& Nom, const QString& Champs) const
{
    return QStringLiteral(" CONSTRAINT \"%1\" PRIMARY KEY (%2)").arg(Nom, Champs);
}

QString TZUBMoteurSQLite::InstructionCreerTable(const QString& Table, const QString& Colonnes) const
{
    QString requete = QStringLiteral("CREATE TABLE [%1] (%2);").arg(Table, Colonnes);
    // The types from TypeColonneChamp are not final: this call adapts them in the finished
    // statement.
    Jet2SQLite::AdapterTypesColonnes(requete);
    return requete;
}

QString TZUBMoteurSQLite::InstructionViderTable(const QString& Table) const
{
    // SQLite has no TRUNCATE statement; a DELETE without WHERE empties the table and keeps its
    // structure.
    return QStringLiteral("DELETE FROM [%1]").arg(Table);
}

JetValeur TZUBMoteurSQLite::ValeurBooleen(bool Valeur) const
{
    // True is stored as 1, where Jet uses -1, so a comparison with -1 would not find these rows.
    return JetValeur::DeEntier(Valeur ? 1 : 0);
}

// Statements other than CREATE INDEX are left untouched. For "CREATE INDEX Idx ON T (A, B)",
// nomIndex is "Idx", suite is "ON T (A, B)" and table is "T", cut between "ON" and the
// parenthesis; the result is "CREATE INDEX T_Idx ON T (A, B)". The prefix is needed because SQLite
// index names are unique in the whole database, where Jet needs them unique only within a table.
// It must agree with NomIndexCree.
bool TZUBMoteurSQLite::PreparerInstructionTable(QString& Requete, bool& Lot)
{
    QString texte = Trim(Requete);
    QString genre;
    if (texte.startsWith(QStringLiteral("CREATE UNIQUE INDEX")))
        genre = QStringLiteral("CREATE UNIQUE INDEX");
    else if (texte.startsWith(QStringLiteral("CREATE INDEX")))
        genre = QStringLiteral("CREATE INDEX");
    else
        return true;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ').remove(u'\t');
    const QString reste = Trim(texte.mid(genre.size()));
    const qsizetype blanc = reste.indexOf(u' ');
    const QString nomIndex = blanc < 0 ? reste : reste.left(blanc);
    const QString suite = blanc < 0 ? QString() : Trim(reste.mid(blanc + 1));
    const qsizetype ouverture = suite.indexOf(u'(');
    const QString table = Trim(ouverture < 0 ? suite.mid(2) : suite.mid(2, ouverture - 2));
    if (!texte.contains(QStringLiteral("WITH PRIMARY"))) {
        Requete = QStringLiteral("%1 %2_%3 %4").arg(genre, table, nomIndex, suite);
        return true;
    }
    // The field list runs to the parenthesis that closes the one opened before it.
    QString champs;
    // Starts at 1 for the parenthesis already passed: in "(A, (B)) WITH PRIMARY" the count goes 1,
    // 2, 1, 0, and champs is "A, (B)".
    int profondeur = 1;
    for (qsizetype i = ouverture + 1; i < suite.size(); ++i) {
        if (suite[i] == u'(')
            ++profondeur;
        else if (suite[i] == u')' && --profondeur == 0)
            break;
        champs += suite[i];
    }
    CreerClePrimaire(table, nomIndex, champs, Requete);
    // Requete now holds several statements, which the caller learns through Lot.
    Lot = true;
    return true;
}

// SQLite cannot add a primary key to an existing table, so the stored CREATE TABLE text is
// extended and the table made again. "CREATE TABLE T (A INTEGER)" with index PK on A gives "DROP
// TABLE T;CREATE TABLE T (A INTEGER, CONSTRAINT "PK" PRIMARY KEY(A));" followed by the other
// indexes. Rows are not copied, hence the refusal of a table that has some.
void TZUBMoteurSQLite::CreerClePrimaire(const QString& Table, const QString& NomIndex, const QString& Champs,
                                        QString& Requete)
{
    if (Preparer(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(Table))->Suivant())
        throw TZUBDALException(NonVide);
    // Doubling the quotes keeps a name such as L'Index whole inside the SQL literal.
    const QString litteral = QString(Table).replace(u'\'', QStringLiteral("''"));
    QString autresIndex;
    {
        // DROP TABLE also removes the indexes of the table, so their text is collected to create
        // them again. Those SQLite makes itself for a constraint have no text and come back with
        // the table.
        auto lecture = Preparer(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = '%1' AND type = 'index'").arg(litteral));
        while (lecture->Suivant())
            if (!lecture->Valeur(0).Texte.isEmpty())
                autresIndex += lecture->Valeur(0).Texte + u';';
    }
    QString declaration;
    {
        auto lecture =
            Preparer(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = '%1' AND type = 'table'").arg(litteral));
        if (lecture->Suivant())
            declaration = lecture->Valeur(0).Texte;
    }
    declaration = Trim(declaration.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').remove(u'\t'));
    // Refuses a table with no stored declaration and one that already has a primary key, since a
    // table can have just one.
    if (declaration.isEmpty() || declaration.contains(QStringLiteral("PRIMARY KEY")))
        throw TZUBDALException(QStringLiteral("Impossible de créer l'index primaire"));
    if (!declaration.endsWith(u')'))
        throw TZUBDALException(NonVide);
    // Removes the closing parenthesis so that the constraint can follow the last column; the batch
    // text closes it again.
    declaration.chop(1);
    // Dropping and re-creating run as one batch, in one transaction: a failure loses nothing.
    Requete = QStringLiteral("DROP TABLE %1;%2, CONSTRAINT \"%3\" PRIMARY KEY(%4));%5")
                  .arg(Table, declaration, NomIndex, Champs, autresIndex);
}

int TZUBMoteurSQLite::Executer(const QString&)
{
    // NonGere must not return: nothing after it gives this int method a value.
    NonGere(QStringLiteral("Executer"), NomClasse());
}

int TZUBMoteurSQLite::Executer(const QString&, TStringList&)
{
    NonGere(QStringLiteral("Executer"), NomClasse());
}

void TZUBMoteurSQLite::EnvoyerRequeteParametree(const TZUBQueryInfos&)
{
    NonGere(QStringLiteral("EnvoyerRequeteParametree"), NomClasse());
}

void TZUBMoteurSQLite::AdapterRequete(QString& Requete)
{
    Jet2SQLite::AdapterRequete(Requete);
}

void TZUBMoteurSQLite::AdapterRequeteGeneree(QString& Requete)
{
    Jet2SQLite::AdapterRequeteGeneree(Requete);
}

// The date comes from Annee, Mois and Jour, and the time from DateHeure. 2024, 3, 5 with a
// DateHeure at noon gives DATETIME('2024-03-05 12:00:00'). Milliseconds are dropped, so with no
// date a time under one second counts as no time and gives "0".
QString TZUBMoteurSQLite::FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour)
{
    int heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeTime(TDateTime(DateHeure), heure, minute, seconde, milli);
    const bool sansDate = Annee == 0 && Mois == 0 && Jour == 0;
    const bool sansHeure = heure == 0 && minute == 0 && seconde == 0;
    if (sansDate && sansHeure)
        return QStringLiteral("0");
    const QString temps = Deux(heure) + u':' + Deux(minute) + u':' + Deux(seconde);
    // A time alone lies on 30/12/1899: SQLite would read "hh:mm:ss" alone as a day of 2000.
    const QString date = sansDate ? QStringLiteral("1899-12-30")
                                  : QStringLiteral("%1-%2-%3").arg(Annee, 4, 10, QLatin1Char('0')).arg(Deux(Mois), Deux(Jour));
    return QStringLiteral("DATETIME('%1 %2')").arg(date, temps);
}

void TZUBMoteurSQLite::Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    Tracer(QStringLiteral("Ajouter"));
    QString requete;
    // The row goes in as a complete INSERT text run by ExecuterSQL; the parameter route is refused
    // by this engine.
    RequeteInsert(ZUBDataSet, ValeurChamps, requete);
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
}
