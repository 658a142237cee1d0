/*
 * Runs statements with named parameters through MySQL's prepared statement API. The engine finds
 * or creates a command for the text, the command prepares it with question marks in place of the
 * names, binds the values in the order of the marks, executes, and the engine then reads the row
 * count and identifier back. A prepared statement belongs to one server session, so it is kept
 * with the connection's generation and prepared again when that changes. The connection's lock is
 * held from preparation to the reading of the results. While a block is active, inserts and plain
 * executions are declined, whereas EnvoyerRequeteParametree flushes the block's buffer and joins
 * its transaction.
 */
#include "U_ZUBMoteurMySQL_Commande.h"

#include "Currency.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <errmsg.h>
#include <mysql.h>

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

// Counted in marks, not in distinct names: a name used twice in the text counts for two.
constexpr int NbMaxParametres = 1024;
// Parametrised texts kept prepared per engine; beyond, they are all let go.
constexpr std::size_t NbMaxCommandesParametrees = 32;

bool EstCaractereNom(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The decimal text of an amount, exact: "-1234.5678".
QByteArray TexteMonnaie(Currency Valeur)
{
    const qint64 brut = Valeur.Raw();
    // Negated as unsigned, since the lowest qint64 has no positive counterpart and negating it
    // signed would overflow.
    const quint64 absolu = brut < 0 ? 0 - static_cast<quint64>(brut) : static_cast<quint64>(brut);
    // The raw value counts ten-thousandths. The padding keeps the zeros of the fraction: 10005
    // gives "1.0005", not "1.5". The sign is written apart because a zero whole part would lose
    // it: -5 gives "-0.0005".
    return QStringLiteral("%1%2.%3")
        .arg(brut < 0 ? QStringLiteral("-") : QString(), QString::number(absolu / 10000),
             QStringLiteral("%1").arg(absolu % 10000, 4, 10, QLatin1Char('0')))
        .toLatin1();
}

// The storage of the bound values, alive while the statement runs.
struct TValeursLiees {
    // Deques, because push_back leaves the elements already stored where they are: the binds point
    // straight at them, and a vector growing would leave those pointers dangling.
    std::deque<QByteArray> Textes;
    std::deque<long long> Entiers;
    std::deque<double> Reels;
    std::deque<signed char> Booleens;
    std::deque<MYSQL_TIME> Dates;
    std::deque<unsigned long> Longueurs;
};

// Copies the value into Stock and makes the bind point at the copy, so Stock must outlive the
// execution. Types of fixed size return from their case; amounts and texts leave the switch to
// share the length handling at the end.
void Lier(MYSQL_BIND& Lien, const Variant& Valeur, TValeursLiees& Stock)
{
    std::memset(&Lien, 0, sizeof(Lien));
    switch (Valeur.Type()) {
    case varEmpty:
    case varNull:
        Lien.buffer_type = MYSQL_TYPE_NULL;
        return;
    case varBoolean:
        Stock.Booleens.push_back(Valeur.AsBoolean() ? 1 : 0);
        Lien.buffer_type = MYSQL_TYPE_TINY;
        Lien.buffer = &Stock.Booleens.back();
        return;
    case varInteger:
    case varInt64:
        Stock.Entiers.push_back(Valeur.AsInt64());
        Lien.buffer_type = MYSQL_TYPE_LONGLONG;
        Lien.buffer = &Stock.Entiers.back();
        return;
    case varDouble:
        Stock.Reels.push_back(Valeur.AsDouble());
        Lien.buffer_type = MYSQL_TYPE_DOUBLE;
        Lien.buffer = &Stock.Reels.back();
        return;
    case varDate: {
        MYSQL_TIME t;
        std::memset(&t, 0, sizeof(t));
        const TDateTime d = Valeur.AsDateTime();
        // On day 0 the date parts stay at zero but the time is still decoded: 0.5 is bound as
        // 0000-00-00 12:00:00. Such dates do arrive here, as EnvoyerRequeteParametree does not
        // turn them away.
        int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
        // The day 0 (30/12/1899) is the empty date of the suite.
        if (static_cast<qint64>(d.Valeur) != 0)
            DecodeDate(d, annee, mois, jour);
        DecodeTime(d, heure, minute, seconde, milli);
        t.year = static_cast<unsigned int>(annee);
        t.month = static_cast<unsigned int>(mois);
        t.day = static_cast<unsigned int>(jour);
        t.hour = static_cast<unsigned int>(heure);
        t.minute = static_cast<unsigned int>(minute);
        t.second = static_cast<unsigned int>(seconde);
        // The milliseconds are not passed on: second_part keeps the zero of the memset.
        t.time_type = MYSQL_TIMESTAMP_DATETIME;
        Stock.Dates.push_back(t);
        Lien.buffer_type = MYSQL_TYPE_DATETIME;
        Lien.buffer = &Stock.Dates.back();
        return;
    }
    case varCurrency:
        Stock.Textes.push_back(TexteMonnaie(Valeur.AsCurrency()));
        // A decimal travels as text, so the amount never goes through a rounded double.
        Lien.buffer_type = MYSQL_TYPE_NEWDECIMAL;
        break;
    default:
        Stock.Textes.push_back(Valeur.AsString().toUtf8());
        Lien.buffer_type = MYSQL_TYPE_STRING;
        break;
    }
    // The length is in UTF-8 bytes, not characters: "é" counts for 2. An empty text is bound with
    // length 0, which is not NULL.
    Stock.Longueurs.push_back(static_cast<unsigned long>(Stock.Textes.back().size()));
    Lien.buffer = Stock.Textes.back().data();
    Lien.buffer_length = Stock.Longueurs.back();
    Lien.length = &Stock.Longueurs.back();
}

// The callers' literal of a date of day 0 is 30/12/1899, where a bound one is the empty date
// (zeros): such a statement keeps its literal, so that the row is stored the same.
bool AvecDateDuJourZero(const TZUBQueryInfos& QueryInfos)
{
    // One such parameter turns the whole statement down. The cast drops the time, so 0.75 is still
    // day 0 while 1.25 is not.
    return std::any_of(QueryInfos.Parametres.cbegin(), QueryInfos.Parametres.cend(), [](const TChampValeur& Parametre) {
        return Parametre.Valeur.Type() == varDate && static_cast<qint64>(Parametre.Valeur.AsDateTime().Valeur) == 0;
    });
}

} // namespace

TCommandeMySQL::~TCommandeMySQL()
{
    Liberer();
}

// Can be called again with nothing prepared. The mapping and the generation may stay stale, since
// a null FCommande makes Executer prepare, which sets both again.
void TCommandeMySQL::Liberer()
{
    if (FCommande)
        mysql_stmt_close(FCommande);
    FCommande = nullptr;
    FTexte.clear();
}

// Noms receives one entry for each mark, in order, repeats included: "a = :x AND b = ':y' OR c =
// :x" becomes "a = ? AND b = ':y' OR c = ?" with the names x, x.
QString TCommandeMySQL::TexteAvecMarques(const QString& Requete, QStringList& Noms)
{
    QString sortie;
    Noms.clear();
    for (qsizetype i = 0; i < Requete.size();) {
        const QChar c = Requete[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            // The quoted text is copied whole, backslash escapes included.
            qsizetype j = i + 1;
            // A doubled quote needs no case of its own: 'it''s' is read as two quoted texts side
            // by side and comes out unchanged.
            while (j < Requete.size() && Requete[j] != c)
                j += Requete[j] == u'\\' ? 2 : 1;
            // Without a closing quote, or with a backslash as last character, j runs past the end;
            // it is brought back to the size.
            j = std::min(j + 1, Requete.size());
            sortie += QStringView(Requete).mid(i, j - i);
            i = j;
            continue;
        }
        // The character after the colon keeps := as it is, and the one before it keeps both colons
        // of a::b.
        if (c == u':' && i + 1 < Requete.size() && EstCaractereNom(Requete[i + 1])
            && (i == 0 || Requete[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < Requete.size() && EstCaractereNom(Requete[j]))
                ++j;
            Noms << Requete.mid(i + 1, j - i - 1);
            sortie += u'?';
            i = j;
            continue;
        }
        sortie += c;
        ++i;
    }
    return sortie;
}

void TCommandeMySQL::Preparer(TZUBConnexionMySQL& Connexion, const TZUBQueryInfos& QueryInfos)
{
    Liberer();
    QStringList noms;
    const QByteArray texte = TexteAvecMarques(QueryInfos.Requete, noms).toUtf8();
    if (noms.size() > NbMaxParametres)
        throw TZUBDALException(Format(QStringLiteral("Trop de paramètres dans la requête (%d, au plus %d) !"),
                                      {static_cast<int>(noms.size()), NbMaxParametres}));
    FCommande = mysql_stmt_init(Connexion.Natif());
    if (!FCommande)
        Connexion.Echec(QueryInfos.Requete);
    if (mysql_stmt_prepare(FCommande, texte.constData(), static_cast<unsigned long>(texte.size())) != 0) {
        // Message and code are read before Liberer, which closes the statement holding them.
        const QString message = QString::fromUtf8(mysql_stmt_error(FCommande));
        const int code = static_cast<int>(mysql_stmt_errno(FCommande));
        Liberer();
        if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST)
            Connexion.PerdreSession();
        Connexion.LeverEchec(code, message, QueryInfos.Requete);
    }
    // The text with its names is kept, not the one with marks, because Executer compares it with
    // the caller's. It is set only once the preparation has succeeded.
    FTexte = QueryInfos.Requete;
    FGeneration = Connexion.Generation();
    MappageCommand.clear();
    for (const QString& nom : noms) {
        // Index of the first parameter of that name, or -1 when there is none. With parameters (Y,
        // x), the marks x, y, X map to 1, 0, 1. The mapping is reused as long as the statement is,
        // so a text must come with its parameters in the same order each time.
        int position = -1;
        for (int v = 0; v < QueryInfos.Parametres.size() && position < 0; ++v)
            if (QueryInfos.Parametres[v].Parametre.compare(nom, Qt::CaseInsensitive) == 0)
                position = v;
        MappageCommand.push_back(position);
    }
}

void TCommandeMySQL::Executer(TZUBConnexionMySQL& Connexion, const TZUBQueryInfos& QueryInfos)
{
    // The engine's methods below already hold this lock when they call, so it has to be recursive.
    QMutexLocker verrou(&Connexion.Verrou());
    // Comes before the test of the generation, which must be that of the session about to run the
    // statement.
    Connexion.Connecter();
    if (!FCommande || FGeneration != Connexion.Generation()
        || FTexte.compare(QueryInfos.Requete, Qt::CaseInsensitive) != 0)
        Preparer(Connexion, QueryInfos);
    TValeursLiees stock;
    std::vector<MYSQL_BIND> liens(MappageCommand.size());
    for (size_t p = 0; p < MappageCommand.size(); ++p) {
        const int position = MappageCommand[p];
        // A mark without a parameter, or whose index is beyond a shorter list, is bound as NULL.
        const Variant valeur = position >= 0 && position < QueryInfos.Parametres.size() ? QueryInfos.Parametres[position].Valeur
                                                                                         : Variant::Null();
        Lier(liens[p], valeur, stock);
    }
    Connexion.NoterEnvoi(QueryInfos.Requete);
    // A failed bind skips the execution, and both failures are read from the same statement
    // handle.
    if ((!liens.empty() && mysql_stmt_bind_param(FCommande, liens.data())) || mysql_stmt_execute(FCommande) != 0) {
        const QString message = QString::fromUtf8(mysql_stmt_error(FCommande));
        const unsigned int code = mysql_stmt_errno(FCommande);
        // A lost session is let go: the next statement runs on a fresh one, unless the session
        // held an open transaction.
        if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST) {
            Liberer();
            Connexion.PerdreSession();
        } else {
            // The session survives, but some errors, such as a deadlock, make the server roll the
            // transaction back by itself.
            Connexion.ConstaterEtatTransaction();
        }
        Connexion.LeverEchec(static_cast<int>(code), message, QueryInfos.Requete);
    }
}

qint64 TCommandeMySQL::LignesEcrites() const
{
    return FCommande ? static_cast<qint64>(mysql_stmt_affected_rows(FCommande)) : -1;
}

quint64 TCommandeMySQL::IdentifiantInsere() const
{
    return FCommande ? mysql_stmt_insert_id(FCommande) : 0;
}

// The cache key is the caller's text, before adaptation. Adapter therefore counts only when a text
// first enters the cache. The returned reference lasts until a later new text empties a full
// cache.
TCommandeMySQL& TZUBMoteurMySQL::ExecuterCommandeParametree(const TZUBQueryInfos& QueryInfos, bool Adapter)
{
    auto trouvee = FCommandesParametrees.find(QueryInfos.Requete);
    if (trouvee == FCommandesParametrees.end()) {
        // Emptied before the new command is added: the 33rd distinct text ends up alone in the
        // cache.
        if (FCommandesParametrees.size() >= NbMaxCommandesParametrees)
            FCommandesParametrees.clear();
        auto commande = std::make_unique<TCommandeParametree>();
        commande->Texte = QueryInfos.Requete;
        if (Adapter)
            AdapterRequete(commande->Texte);
        trouvee = FCommandesParametrees.emplace(QueryInfos.Requete, std::move(commande)).first;
    }
    TCommandeParametree& commande = *trouvee->second;
    TZUBQueryInfos adaptee;
    adaptee.Requete = commande.Texte;
    adaptee.Parametres = QueryInfos.Parametres;
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    // Reset first, so that a failed execution does not leave the previous statement's results
    // readable.
    FLignesEcrites = -1;
    FDernierAutoInc = 0;
    commande.Commande.Executer(connexion, adaptee);
    FLignesEcrites = commande.Commande.LignesEcrites();
    // A statement that wrote no row, such as an INSERT IGNORE that met a duplicate, reports 0
    // rather than an identifier.
    FDernierAutoInc = FLignesEcrites > 0 ? commande.Commande.IdentifiantInsere() : 0;
    return commande.Commande;
}

bool TZUBMoteurMySQL::InsererParametree(const TZUBQueryInfos& QueryInfos, const QString& Table, bool RenvoyerAutoInc,
                                        int& Code)
{
    // A block queues its writes as text, and the synchronisation copy is sent their text: both
    // keep the literal statement.
    if (FBlocTransactionnelActif || FBlocSynchronisationActif || AvecDateDuJourZero(QueryInfos))
        return false;
    Tracer(QStringLiteral("InsererParametree"), QueryInfos.Requete);
    ExecuterCommandeParametree(QueryInfos);
    Code = -1;
    if (RenvoyerAutoInc) {
        const QString champ = ZUBDataBaseReliee ? ZUBDataBaseReliee->ObtenirChampAutoInc(Table) : QString();
        Code = static_cast<int>(AutoIncInsere(champ, Table));
    }
    return true;
}

// As for InsererParametree, false means that nothing was sent and the caller still has to run its
// literal statement.
bool TZUBMoteurMySQL::ExecuterParametree(const TZUBQueryInfos& QueryInfos)
{
    if (FBlocTransactionnelActif || FBlocSynchronisationActif || AvecDateDuJourZero(QueryInfos))
        return false;
    Tracer(QStringLiteral("ExecuterParametree"), QueryInfos.Requete);
    ExecuterCommandeParametree(QueryInfos);
    return true;
}

// Uses a single command of its own, outside the cache: a change of text from one call to the next
// prepares it again.
void TZUBMoteurMySQL::EnvoyerRequeteParametree(const TZUBQueryInfos& QueryInfos)
{
    Tracer(QStringLiteral("EnvoyerRequeteParametree"), QueryInfos.Requete);
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    if (!FMySQLCommand)
        FMySQLCommand = std::make_unique<TCommandeMySQL>();
    // Inside a block the statement runs after the writes buffered before it, in the block's
    // server transaction, so that it is undone with the block.
    if (FBlocTransactionnelActif) {
        // One call sends at most one batch, hence the loop.
        while (!ListeTransactions.isEmpty())
            EnvoyerBloc();
        OuvrirTransactionBloc(connexion);
    }
    FMySQLCommand->Executer(connexion, QueryInfos);
    // Counted only after success. From then on, a session lost before the block ends makes the
    // block fail instead of committing without this statement.
    if (FBlocTransactionnelActif)
        ++FNbEnvoyesNonValides;
}
