#include "U_ZUBMoteurMySQL_Connexion.h"

#include "U_DefautsColonnesMySQL.h"

#include "SysUtils.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDALPerte.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <QMutexLocker>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace {

// A statement quoted in an error message is cut here: a batch may hold megabytes.
constexpr qsizetype LongueurRequeteMessage = 2000;

QByteArray Utf8(const QString& Texte)
{
    return Texte.toUtf8();
}

QString RequetePourMessage(const QString& Requete)
{
    const QString texte = Trim(Requete);
    return texte.size() > LongueurRequeteMessage ? texte.left(LongueurRequeteMessage) + QStringLiteral(" ...") : texte;
}

// The first word of a statement, upper-cased: "INSERT", "SELECT" ...
QString PremierMot(QStringView Requete)
{
    qsizetype debut = 0;
    while (debut < Requete.size() && (Requete[debut].isSpace() || Requete[debut] == u'('))
        ++debut;
    qsizetype fin = debut;
    while (fin < Requete.size() && Requete[fin].isLetter())
        ++fin;
    return Requete.mid(debut, fin - debut).toString().toUpper();
}

// Gives each statement of a text to Action, split at the ";" outside quoted strings and names
// (backslash escapes inside strings honoured, as the session reads them), until Action returns
// false. A request of the entries phase holds thousands of characters, most of them in short
// literals: the characters are read straight from the text, each literal to its closing quote.
template <typename TAction>
void ParcourirInstructions(QStringView Requete, TAction&& Action)
{
    const char16_t* const texte = Requete.utf16();
    const qsizetype taille = Requete.size();
    qsizetype debut = 0;
    for (qsizetype i = 0; i < taille; ++i) {
        const char16_t c = texte[i];
        if (c == u';') {
            if (!Action(Requete.mid(debut, i - debut)))
                return;
            debut = i + 1;
        } else if (c == u'`') {
            ++i;
            while (i < taille && texte[i] != u'`')
                ++i;
        } else if (c == u'\'' || c == u'"') {
            ++i;
            while (i < taille && texte[i] != c)
                i += texte[i] == u'\\' ? 2 : 1;
        }
    }
    Action(Requete.mid(debut));
}

char16_t MinusculeAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c | 0x20) : c;
}

bool EstTypeTexteOuBinaire(enum_field_types Type)
{
    switch (Type) {
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- rows

TResultatMySQL::TResultatMySQL(st_mysql_res* Resultat) : FResultat(Resultat)
{
    const unsigned int n = mysql_num_fields(FResultat);
    MYSQL_FIELD* champs = mysql_fetch_fields(FResultat);
    for (unsigned int i = 0; i < n; ++i) {
        const MYSQL_FIELD& f = champs[i];
        TColonneMySQL colonne;
        colonne.Nom = QString::fromUtf8(f.name, static_cast<qsizetype>(f.name_length));
        colonne.TypeNatif = f.type;
        colonne.Decimales = static_cast<int>(f.decimals);
        colonne.NonNull = (f.flags & NOT_NULL_FLAG) != 0;
        colonne.AutoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
        colonne.Binaire = EstTypeTexteOuBinaire(f.type) && f.charsetnr == 63;
        unsigned int octetsParCaractere = 1;
        if (EstTypeTexteOuBinaire(f.type) && !colonne.Binaire)
            if (const MARIADB_CHARSET_INFO* jeu = mariadb_get_charset_by_nr(f.charsetnr); jeu && jeu->char_maxlen > 0)
                octetsParCaractere = jeu->char_maxlen;
        colonne.Taille = static_cast<int>(std::min<unsigned long>(f.length / octetsParCaractere, 0x7fffffff));
        colonne.Booleen = (f.type == MYSQL_TYPE_BIT || f.type == MYSQL_TYPE_TINY) && f.length == 1;
        FColonnes.push_back(colonne);
    }
}

TResultatMySQL::~TResultatMySQL()
{
    mysql_free_result(FResultat);
}

namespace {

// The name with each character folded as QString::compare folds it when case is ignored, so that
// two names compare equal exactly when their folded forms do; false for a name holding a
// surrogate, which that comparison folds with its pair (such a name never equals one without).
bool NomReplie(QStringView Nom, QString& Replie)
{
    Replie.resize(Nom.size());
    QChar* sortie = Replie.data();
    for (qsizetype i = 0; i < Nom.size(); ++i) {
        const QChar c = Nom[i];
        if (c.isSurrogate())
            return false;
        const char16_t u = c.unicode();
        sortie[i] = u < 0x80 ? QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toCaseFolded();
    }
    return true;
}

} // namespace

int TResultatMySQL::IndexColonne(QStringView Nom) const
{
    if (!FIndexFait) {
        QString replie;
        for (int i = 0; i < NbColonnes(); ++i)
            if (!NomReplie(FColonnes[i].Nom, replie))
                FNomsSurrogats.push_back(i);
            else if (!FIndexNoms.contains(replie))
                FIndexNoms.insert(replie, i);
        FIndexFait = true;
    }
    QString replie;
    if (NomReplie(Nom, replie))
        return FIndexNoms.value(replie, -1);
    for (const int i : FNomsSurrogats)
        if (QStringView(FColonnes[i].Nom).compare(Nom, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 TResultatMySQL::NbLignes() const
{
    return static_cast<qint64>(mysql_num_rows(FResultat));
}

bool TResultatMySQL::Suivant()
{
    FLigne = mysql_fetch_row(FResultat);
    FLongueurs = FLigne ? mysql_fetch_lengths(FResultat) : nullptr;
    return FLigne != nullptr;
}

bool TResultatMySQL::EstNull(int Colonne) const
{
    return !FLigne || !FLigne[Colonne];
}

QString TResultatMySQL::Texte(int Colonne) const
{
    if (EstNull(Colonne))
        return QString();
    return QString::fromUtf8(FLigne[Colonne], static_cast<qsizetype>(FLongueurs[Colonne]));
}

QByteArray TResultatMySQL::Octets(int Colonne) const
{
    if (EstNull(Colonne))
        return QByteArray();
    return QByteArray(FLigne[Colonne], static_cast<qsizetype>(FLongueurs[Colonne]));
}

// ---- connection

TZUBConnexionMySQL::TZUBConnexionMySQL(TParametresMySQL Parametres) : FParametres(std::move(Parametres)) {}

TZUBConnexionMySQL::~TZUBConnexionMySQL()
{
    Deconnecter();
}

void TZUBConnexionMySQL::SetParametres(const TParametresMySQL& Valeur)
{
    QMutexLocker verrou(&FVerrou);
    const bool change = Valeur.Host != FParametres.Host || Valeur.Port != FParametres.Port
                        || Valeur.NomUtilisateur != FParametres.NomUtilisateur || Valeur.MotDePasse != FParametres.MotDePasse
                        || Valeur.NomBaseDeDonnees != FParametres.NomBaseDeDonnees;
    FParametres = Valeur;
    if (change && FMySQL && !FTransactionOuverte)
        Deconnecter();
}

void TZUBConnexionMySQL::Connecter()
{
    QMutexLocker verrou(&FVerrou);
    if (FMySQL)
        return;
    if (FTransactionRompue)
        throw TZUBDALTransactionPerdue(Format(
            QStringLiteral("La connexion au serveur MySQL \"%s\" (base \"%s\") a été perdue pendant une transaction : rien "
                           "de la transaction n'a été écrit, et aucune autre instruction n'est envoyée avant sa fin."),
            {FParametres.Host, FParametres.NomBaseDeDonnees}));
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql)
        throw TZUBDALException(QStringLiteral("Mémoire insuffisante pour la connexion au serveur MySQL !"));
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A lost connection is reported, never silently replaced by a fresh session that would
    // have lost the open transaction.
    my_bool non = 0;
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &non);
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &non);
    const QByteArray host = Utf8(FParametres.Host), user = Utf8(FParametres.NomUtilisateur),
                     mdp = Utf8(FParametres.MotDePasse), base = Utf8(FParametres.NomBaseDeDonnees);
    const unsigned int port = FParametres.Port == 0 ? 3306u : static_cast<unsigned int>(FParametres.Port);
    if (!mysql_real_connect(mysql, host.isEmpty() ? nullptr : host.constData(), user.constData(), mdp.constData(),
                            base.isEmpty() ? nullptr : base.constData(), port, nullptr,
                            CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS)) {
        const QString message = QString::fromUtf8(mysql_error(mysql));
        mysql_close(mysql);
        throw TZUBDALException(Format(QStringLiteral("Connexion impossible au serveur MySQL \"%s:%d\" (base \"%s\") : %s"),
                                      {FParametres.Host, static_cast<int>(port), FParametres.NomBaseDeDonnees, message}));
    }
    FMySQL = mysql;
    ++FGeneration;
    FTransactionOuverte = false;
    FDebutEnAttente = false;
    FPointEnAttente.clear();
    FInstantane = -1;
    OublierMarques();
    try {
        // The layer escapes texts with backslashes and may quote literals with '"'; it stores
        // the empty date as zeros. The session's own settings change no table: sent without the
        // notes of a statement (NoterEnvoi), or each new session would have every engine's column
        // defaults read again.
        const QString reglages = QStringLiteral(
            "SET SESSION sql_mode = REPLACE(REPLACE(REPLACE(REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', ''), "
            "'ANSI_QUOTES', ''), 'NO_ZERO_IN_DATE', ''), 'NO_ZERO_DATE', '')");
        const QByteArray texte = Utf8(reglages);
        if (mysql_real_query(FMySQL, texte.constData(), static_cast<unsigned long>(texte.size())) != 0)
            Echec(reglages);
    } catch (...) {
        Deconnecter();
        throw;
    }
}

void TZUBConnexionMySQL::Deconnecter()
{
    QMutexLocker verrou(&FVerrou);
    FTransactionRompue = false;
    FermerSession();
}

void TZUBConnexionMySQL::PerdreSession()
{
    QMutexLocker verrou(&FVerrou);
    ++FSessionsPerdues;
    FTransactionRompue = FTransactionRompue || FTransactionOuverte;
    FermerSession();
}

void TZUBConnexionMySQL::FermerSession()
{
    if (!FMySQL)
        return;
    mysql_close(FMySQL);
    FMySQL = nullptr;
    FDebutEnAttente = false;
    FPointEnAttente.clear();
    OublierMarques();
    if (std::exchange(FTransactionOuverte, false))
        ++FTransactionsPerdues;
}

void TZUBConnexionMySQL::ConstaterEtatTransaction()
{
    // A transaction that has sent nothing has nothing on the server to lose.
    if (!FMySQL || !FTransactionOuverte || FDebutEnAttente)
        return;
    unsigned int etat = 0;
    if (mariadb_get_infov(FMySQL, MARIADB_CONNECTION_SERVER_STATUS, &etat) == 0 && (etat & SERVER_STATUS_IN_TRANS) == 0) {
        FTransactionOuverte = false;
        ++FTransactionsPerdues;
        FPointEnAttente.clear();
        OublierMarques();
    }
}

quint64 TZUBConnexionMySQL::VersionTable(const QString& Table)
{
    QMutexLocker verrou(&FVerrou);
    if (!FMySQL || !FTransactionOuverte)
        return 0;
    // A reading follows: the snapshot it belongs to starts now.
    CommencerTransactionEnAttente();
    // A statement that commits by itself (a change of structure) ended the snapshot.
    unsigned int etat = 0;
    if (mariadb_get_infov(FMySQL, MARIADB_CONNECTION_SERVER_STATUS, &etat) != 0 || (etat & SERVER_STATUS_IN_TRANS) == 0) {
        OublierMarques();
        return 0;
    }
    if (!LectureInstantanee())
        return 0;
    quint64& marque = FMarques[Table.toUpper()];
    if (marque == 0)
        marque = NouvelleMarque();
    return marque;
}

void TZUBConnexionMySQL::NoterEnvoi(const QString& Requete, std::span<const QString> Instructions)
{
    CommencerTransactionEnAttente();
    PoserPointAttendu();
    // An INSERT writes only the table its head names (the schemas hold no triggers) and changes no
    // column: a request of such statements, given apart (held rows hold thousands of characters),
    // moves those marks without a reading of its literals. Any other request is read whole.
    const std::span<const QString> instructions = Instructions.empty() ? std::span<const QString>(&Requete, 1) : Instructions;
    QVarLengthArray<QStringView, 4> tables;
    for (const QString& instruction : instructions) {
        const QStringView table = TableInseree(instruction);
        if (table.isEmpty()) {
            TDefautsColonnesMySQL::NoterEnvoi(Requete);
            if (!FMarques.empty())
                NoterTexte(Requete);
            return;
        }
        tables.append(table);
    }
    for (auto& [nom, marque] : FMarques)
        if (std::any_of(tables.cbegin(), tables.cend(), [&nom = nom](QStringView t) { return t.compare(nom, Qt::CaseInsensitive) == 0; }))
            marque = NouvelleMarque();
}

void TZUBConnexionMySQL::NoterTexte(const QString& Requete)
{
    // Readings and savepoints change nothing; a write can only touch the tables it names (the
    // schemas hold no triggers); any other statement may change any table.
    bool ecriture = false;
    bool autre = false;
    const auto noter = [&](QStringView instruction) {
        const QString ordre = PremierMot(instruction);
        if (ordre == u"INSERT" || ordre == u"UPDATE" || ordre == u"DELETE" || ordre == u"REPLACE")
            ecriture = true;
        else if (ordre != u"SELECT" && ordre != u"SHOW" && ordre != u"SAVEPOINT" && !ordre.isEmpty())
            autre = true;
        return !autre;
    };
    if (Requete.contains(u';'))
        ParcourirInstructions(Requete, noter);
    else
        noter(Requete);
    if (autre) {
        for (auto& [table, marque] : FMarques)
            marque = NouvelleMarque();
        return;
    }
    if (!ecriture)
        return;
    for (auto& [table, marque] : FMarques)
        if (RequeteNommeTable(Requete, table))
            marque = NouvelleMarque();
}

void TZUBConnexionMySQL::OublierMarques()
{
    FMarques.clear();
}

quint64 TZUBConnexionMySQL::NouvelleMarque()
{
    // From the steady clock, so that a mark is never one another connection gave before.
    const auto horloge = static_cast<quint64>(std::chrono::steady_clock::now().time_since_epoch().count());
    FDerniereMarque = std::max(horloge, FDerniereMarque + 1);
    return FDerniereMarque;
}

bool TZUBConnexionMySQL::LectureInstantanee()
{
    if (FInstantane < 0) {
        // MariaDB names the level tx_isolation, MySQL 8 transaction_isolation.
        std::unique_ptr<TResultatMySQL> resultat = Interroger(QStringLiteral(
            "SHOW SESSION VARIABLES WHERE Variable_name IN ('tx_isolation', 'transaction_isolation')"));
        bool repetable = resultat->NbLignes() > 0;
        while (resultat->Suivant())
            repetable = repetable && resultat->Texte(1).compare(QStringLiteral("REPEATABLE-READ"), Qt::CaseInsensitive) == 0;
        FInstantane = repetable ? 1 : 0;
    }
    return FInstantane == 1;
}

st_mysql* TZUBConnexionMySQL::Natif()
{
    Connecter();
    return FMySQL;
}

void TZUBConnexionMySQL::Echec(const QString& Requete)
{
    Echec(Requete, FMySQL ? static_cast<int>(mysql_errno(FMySQL)) : 0,
          FMySQL ? QString::fromUtf8(mysql_error(FMySQL)) : QString());
}

void TZUBConnexionMySQL::LeverEchec(int Code, const QString& Message, const QString& Requete) const
{
    // Another session holding what the statement needs past the server's wait, or waiting for what
    // this one holds, is told in the user's words: the server's own text means nothing to them.
    if (Code == ER_LOCK_WAIT_TIMEOUT)
        throw TZUBDALAttenteDepassee(
            Format(QStringLiteral("La base \"%s\" du serveur MySQL \"%s\" est occupée par un autre traitement : l'attente "
                                  "de ce qu'il tient a dépassé le délai du serveur, l'instruction n'a pas été exécutée. "
                                  "Relancez l'opération une fois l'autre traitement terminé.\r\nRequête : %s"),
                   {FParametres.NomBaseDeDonnees, FParametres.Host, Requete}));
    if (Code == ER_LOCK_DEADLOCK)
        throw TZUBDALAttenteDepassee(
            Format(QStringLiteral("La base \"%s\" du serveur MySQL \"%s\" est occupée par un autre traitement qui attendait "
                                  "ce que celui-ci tient : le serveur a annulé la transaction en cours. Relancez "
                                  "l'opération.\r\nRequête : %s"),
                   {FParametres.NomBaseDeDonnees, FParametres.Host, Requete}));
    // A key written twice is the user's data: the key and its value are said, the server's text
    // ("Duplicate entry 'V' for key 'K'") kept after them.
    if (Code == ER_DUP_ENTRY) {
        static const QRegularExpression forme(QStringLiteral("^Duplicate entry '(.*)' for key '([^']*)'$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch trouve = forme.match(Message);
        const QString cle = trouve.hasMatch() ? Format(QStringLiteral(" (clé \"%s\", valeur '%s')"), {trouve.captured(2), trouve.captured(1)})
                                              : QString();
        throw TZUBDALException(Format(QStringLiteral("La base \"%s\" a déjà une ligne de même clé%s : la ligne n'a pas été "
                                                     "écrite. Changez la valeur de la clé, ou reprenez la ligne qui existe.\r\n"
                                                     "Erreur du serveur MySQL %d : %s\r\nRequête : %s"),
                                      {FParametres.NomBaseDeDonnees, cle, Code, Message, Requete}));
    }
    throw TZUBDALException(Format(QStringLiteral("Erreur du serveur MySQL %d : %s\r\nRequête : %s"), {Code, Message, Requete}));
}

void TZUBConnexionMySQL::Echec(const QString& Requete, int code, const QString& message)
{
    // A statement refused because the session is gone says so first, whatever the statement.
    if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == ER_CONNECTION_KILLED) {
        PerdreSession();
        throw TZUBDALTransactionPerdue(Format(QStringLiteral("La connexion au serveur MySQL \"%s\" (base \"%s\") a été perdue : "
                                                             "ce que sa transaction en cours tenait n'a pas été écrit.\r\n"
                                                             "Erreur du serveur MySQL %d : %s\r\nRequête : %s"),
                                              {FParametres.Host, FParametres.NomBaseDeDonnees, code, message,
                                               RequetePourMessage(Requete)}));
    }
    ConstaterEtatTransaction();
    LeverEchec(code, message, RequetePourMessage(Requete));
}

// The name is looked for from its last character (Horspool): a character of the request that
// the name does not hold moves the search by the name's whole length. Qt compares the characters'
// simple case folds: in ASCII a letter folds to its lower case; outside ASCII a few characters fold
// to a letter of ASCII (the Kelvin sign to k, the long s to s) and the others match no character
// of an ASCII name. A name outside ASCII is left to Qt's comparison.
bool RequeteNommeTable(QStringView Requete, QStringView Table)
{
    const qsizetype taille = Table.size();
    const char16_t* const nom = Table.utf16();
    if (taille == 0 || taille > Requete.size()
        || std::any_of(nom, nom + taille, [](char16_t c) { return c >= 0x80; }))
        return Requete.contains(Table, Qt::CaseInsensitive);
    std::array<qsizetype, 128> sauts;
    sauts.fill(taille);
    for (qsizetype k = 0; k + 1 < taille; ++k)
        sauts[MinusculeAscii(nom[k])] = taille - 1 - k;
    // The fold of a character of the request; 0x80 for one that folds outside ASCII.
    const auto replier = [](char16_t c) -> char16_t {
        if (c < 0x80)
            return MinusculeAscii(c);
        const char16_t pli = static_cast<char16_t>(QChar(c).toCaseFolded().unicode());
        return pli < 0x80 ? MinusculeAscii(pli) : char16_t(0x80);
    };
    const char16_t* const texte = Requete.utf16();
    const char16_t dernier = MinusculeAscii(nom[taille - 1]);
    for (qsizetype fin = taille - 1; fin < Requete.size();) {
        const char16_t lu = replier(texte[fin]);
        if (lu == dernier) {
            const char16_t* const debut = texte + fin - (taille - 1);
            qsizetype k = 0;
            while (k + 1 < taille && replier(debut[k]) == MinusculeAscii(nom[k]))
                ++k;
            if (k + 1 == taille)
                return true;
        }
        fin += lu < 0x80 ? sauts[lu] : taille;
    }
    return false;
}

QStringView TableInseree(QStringView Instruction)
{
    if (Instruction.contains(u';'))
        return {};
    const qsizetype taille = Instruction.size();
    qsizetype i = 0;
    const auto blancs = [&] {
        const qsizetype debut = i;
        while (i < taille && Instruction[i].isSpace())
            ++i;
        return i > debut;
    };
    const auto mot = [&](QLatin1StringView Mot) {
        if (!Instruction.sliced(i).startsWith(Mot, Qt::CaseInsensitive))
            return false;
        i += Mot.size();
        return true;
    };
    blancs();
    if (!mot(QLatin1StringView("INSERT")) || !blancs() || !mot(QLatin1StringView("INTO")) || !blancs())
        return {};
    const bool accents = i < taille && Instruction[i] == u'`';
    const qsizetype debut = accents ? i + 1 : i;
    qsizetype fin = debut;
    while (fin < taille && Instruction[fin].unicode() < 0x80
           && (accents ? Instruction[fin] != u'`' : Instruction[fin].isLetterOrNumber() || Instruction[fin] == u'_' || Instruction[fin] == u'$'))
        ++fin;
    i = accents ? fin + 1 : fin;
    // The name ends the head: after it a "." would name its schema first, a grave accent double it,
    // a character outside ASCII go on with it.
    if (fin == debut || (accents && (fin == taille || Instruction[fin] != u'`')) || i >= taille
        || !(Instruction[i].isSpace() || Instruction[i] == u'('))
        return {};
    return Instruction.sliced(debut, fin - debut);
}

// Sends the text and drains every result of a multi-statement text, so that the session is ready
// for the next statement even when one of them fails.
void TZUBConnexionMySQL::EnvoyerTexte(const QString& Requete, bool AvecPoint, const QString& PremiereInstruction,
                                      std::span<const QString> Instructions)
{
    CommencerTransactionEnAttente();
    const QString point = AvecPoint ? std::exchange(FPointEnAttente, QString()) : QString();
    NoterEnvoi(Requete, Instructions);
    const QByteArray texte = Utf8(point.isEmpty() ? Requete : QStringLiteral("SAVEPOINT ") + point + u';' + Requete);
    if (mysql_real_query(FMySQL, texte.constData(), static_cast<unsigned long>(texte.size())) == 0)
        return;
    // The first statement failed, and none after it ran: the savepoint was not set.
    if (!point.isEmpty())
        FPointEnAttente = point;
    Echec(PremiereInstruction.isNull() ? Requete : PremiereInstruction);
}

template <typename TMessage> qint64 TZUBConnexionMySQL::Drainer(const TMessage& Message)
{
    MYSQL* mysql = FMySQL;
    qint64 lignes = 0;
    for (;;) {
        if (MYSQL_RES* resultat = mysql_store_result(mysql)) {
            lignes += static_cast<qint64>(mysql_num_rows(resultat));
            mysql_free_result(resultat);
        } else if (mysql_field_count(mysql) == 0) {
            lignes += static_cast<qint64>(mysql_affected_rows(mysql));
        } else {
            Echec(Message());
        }
        const int suite = mysql_next_result(mysql);
        if (suite < 0)
            break;
        if (suite > 0)
            Echec(Message());
    }
    return lignes;
}

qint64 TZUBConnexionMySQL::Executer(const QString& Requete)
{
    QMutexLocker verrou(&FVerrou);
    Natif();
    EnvoyerTexte(Requete, true);
    return Drainer([&Requete]() -> const QString& { return Requete; });
}

qint64 TZUBConnexionMySQL::ExecuterInsertionUtf8(QStringView Table, const QByteArray& Instruction)
{
    QMutexLocker verrou(&FVerrou);
    Natif();
    // What EnvoyerTexte and NoterEnvoi do for a single INSERT, the table known without reading
    // the text.
    CommencerTransactionEnAttente();
    const QString point = std::exchange(FPointEnAttente, QString());
    for (auto& [nom, marque] : FMarques)
        if (Table.compare(nom, Qt::CaseInsensitive) == 0)
            marque = NouvelleMarque();
    const auto message = [&Instruction] { return QString::fromUtf8(Instruction); };
    const QByteArray texte = point.isEmpty() ? Instruction : (QStringLiteral("SAVEPOINT ") + point + u';').toUtf8() + Instruction;
    if (mysql_real_query(FMySQL, texte.constData(), static_cast<unsigned long>(texte.size())) != 0) {
        // The first statement failed, and none after it ran: the savepoint was not set.
        if (!point.isEmpty())
            FPointEnAttente = point;
        Echec(message());
    }
    return Drainer(message);
}

std::vector<TZUBConnexionMySQL::TEffetInstruction> TZUBConnexionMySQL::ExecuterChacune(const QStringList& Instructions)
{
    QMutexLocker verrou(&FVerrou);
    MYSQL* mysql = Natif();
    const QString requete = Instructions.join(u';');
    const bool point = PointEnAttente();
    EnvoyerTexte(requete, true, Instructions.value(0),
                 std::span<const QString>(Instructions.constData(), static_cast<std::size_t>(Instructions.size())));
    std::vector<TEffetInstruction> effets;
    // The savepoint sent in front has its own result.
    for (int resultat = point ? -1 : 0;; ++resultat) {
        if (MYSQL_RES* lignes = mysql_store_result(mysql))
            mysql_free_result(lignes);
        else if (mysql_field_count(mysql) != 0)
            Echec(Instructions.value(std::max(resultat, 0)));
        if (resultat >= 0)
            effets.push_back({static_cast<qint64>(mysql_affected_rows(mysql)), mysql_insert_id(mysql)});
        const int suite = mysql_next_result(mysql);
        if (suite < 0)
            break;
        if (suite > 0)
            Echec(Instructions.value(resultat + 1));
    }
    return effets;
}

std::unique_ptr<TResultatMySQL> TZUBConnexionMySQL::Interroger(const QString& Requete)
{
    QMutexLocker verrou(&FVerrou);
    MYSQL* mysql = Natif();
    EnvoyerTexte(Requete, false);
    MYSQL_RES* resultat = mysql_store_result(mysql);
    // The error of a result that did not come is taken now: reading the further results clears it.
    const bool echecResultat = !resultat && (mysql_field_count(mysql) != 0 || mysql_errno(mysql) != 0);
    const int codeEchec = echecResultat ? static_cast<int>(mysql_errno(mysql)) : 0;
    const QString messageEchec = echecResultat ? QString::fromUtf8(mysql_error(mysql)) : QString();
    // Results of any further statement of the text are read and dropped; a failure among them
    // fails the whole text.
    int suite = mysql_next_result(mysql);
    for (; suite == 0; suite = mysql_next_result(mysql))
        if (MYSQL_RES* autre = mysql_store_result(mysql))
            mysql_free_result(autre);
    if (echecResultat)
        Echec(Requete, codeEchec, messageEchec);
    if (suite > 0) {
        if (resultat)
            mysql_free_result(resultat);
        Echec(Requete);
    }
    if (!resultat) {
        throw TZUBDALException(Format(QStringLiteral("La requête ne renvoie aucun enregistrement : %s"),
                                      {RequetePourMessage(Requete)}));
    }
    return std::make_unique<TResultatMySQL>(resultat);
}

quint64 TZUBConnexionMySQL::DernierIdentifiant() const
{
    return FMySQL ? mysql_insert_id(FMySQL) : 0;
}

QStringList TZUBConnexionMySQL::ListeTables()
{
    QMutexLocker verrou(&FVerrou);
    QStringList tables;
    std::unique_ptr<TResultatMySQL> resultat = Interroger(QStringLiteral(
        "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"));
    while (resultat->Suivant())
        tables << resultat->Texte(0);
    return tables;
}

void TZUBConnexionMySQL::OuvrirTransaction()
{
    QMutexLocker verrou(&FVerrou);
    if (FTransactionOuverte)
        return;
    // Connected now, so that the session the transaction belongs to is the one its statements use.
    Natif();
    FTransactionOuverte = true;
    FDebutEnAttente = true;
    FPointEnAttente.clear();
    OublierMarques();
}

void TZUBConnexionMySQL::PoserPointEnAttente(const QString& Nom)
{
    QMutexLocker verrou(&FVerrou);
    if (!FTransactionOuverte)
        throw TZUBDALException(QStringLiteral("Un point de sauvegarde ne peut être posé hors d'une transaction !"));
    FPointEnAttente = Nom;
}

void TZUBConnexionMySQL::PoserPointAttendu()
{
    if (FPointEnAttente.isEmpty())
        return;
    const QString requete = QStringLiteral("SAVEPOINT ") + FPointEnAttente;
    const QByteArray texte = requete.toUtf8();
    if (mysql_real_query(FMySQL, texte.constData(), static_cast<unsigned long>(texte.size())) != 0)
        Echec(requete);
    FPointEnAttente.clear();
}

void TZUBConnexionMySQL::CommencerTransactionEnAttente()
{
    if (!FDebutEnAttente)
        return;
    FDebutEnAttente = false;
    static const QByteArray debut("START TRANSACTION");
    if (mysql_real_query(FMySQL, debut.constData(), static_cast<unsigned long>(debut.size())) != 0)
        Echec(QStringLiteral("START TRANSACTION"));
}

void TZUBConnexionMySQL::ValiderTransaction()
{
    QMutexLocker verrou(&FVerrou);
    if (std::exchange(FTransactionRompue, false))
        throw TZUBDALTransactionPerdue(QStringLiteral("La connexion au serveur MySQL a été perdue pendant la transaction : rien "
                                              "n'en a été écrit !"));
    if (!FTransactionOuverte)
        return;
    FPointEnAttente.clear();
    if (!std::exchange(FDebutEnAttente, false))
        Executer(QStringLiteral("COMMIT"));
    FTransactionOuverte = false;
    OublierMarques();
}

void TZUBConnexionMySQL::AnnulerTransaction()
{
    QMutexLocker verrou(&FVerrou);
    // A transaction the lost session took is over too: its owner knows it now.
    FTransactionRompue = false;
    if (!FTransactionOuverte)
        return;
    // The transaction is over whatever the answer: a session that cannot roll back is dropped,
    // which makes the server roll back.
    FTransactionOuverte = false;
    ++FTransactionsPerdues;
    FPointEnAttente.clear();
    OublierMarques();
    if (std::exchange(FDebutEnAttente, false))
        return;
    try {
        Executer(QStringLiteral("ROLLBACK"));
    } catch (...) {
        Deconnecter();
        throw;
    }
}
