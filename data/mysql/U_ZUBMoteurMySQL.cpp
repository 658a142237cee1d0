/*
 * Carries a dataset's reads and writes to a MySQL server. The connection settings live in the
 * engine's fields, and the connection object is built from them on first use or taken from another
 * engine, in which case closing leaves it in place. A statement is adapted to the server's
 * dialect, then run at once under the connection's lock or, while a transactional block is active,
 * queued until the block is sent. Once a write is accepted or queued, a synchronisation copy may
 * receive it too. Direct writes leave their row count and counter value in two fields that the
 * auto-increment methods read, so these must be read before the next write.
 */
#include "U_ZUBMoteurMySQL.h"

#include "SysUtils.h"
#include "TDateTime.h"
#include "TField.h"
#include "TScopeExit.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBAdaptationSQL_Texte.h"
#include "U_ZUBDAL_Adaptation.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL_Commande.h"
#include "U_ZUBValSQL.h"

#include <QMutexLocker>

namespace {

// Every occurrence of Ancien outside quoted strings (backslash escapes inside them honoured, as
// the statements built for MySQL carry them), ignoring case, replaced by Nouveau; a word ending
// with a letter must not run on into another letter, digit or "_".
void RemplacerHorsChainesEchappees(QString& Texte, const QString& Ancien, const QString& Nouveau)
{
    // Most statements hold no occurrence at all, which one search tells far sooner than the
    // walk below: both compare the characters' case folds.
    if (!Texte.contains(Ancien, Qt::CaseInsensitive))
        return;
    // The text is rebuilt in one pass: quoted strings are copied whole and replacements happen
    // only between them. With "= TRUE" replaced by "= 1", A = TRUE AND B = 'x = TRUE' becomes A =
    // 1 AND B = 'x = TRUE', while A = TRUEVAL stays as it is.
    QString sortie;
    sortie.reserve(Texte.size());
    for (qsizetype i = 0; i < Texte.size();) {
        const QChar c = Texte[i];
        if (c == u'\'' || c == u'"') {
            // A negative end means the string is never closed; the rest of the text is then copied
            // untouched, which also ends the walk.
            const qsizetype fin = AdaptationTexte::FinChaine(Texte, i, true);
            const qsizetype jusque = fin < 0 ? Texte.size() : fin;
            sortie += QStringView(Texte).mid(i, jusque - i);
            i = jusque;
            continue;
        }
        const qsizetype apres = i + Ancien.size();
        if (QStringView(Texte).mid(i, Ancien.size()).compare(Ancien, Qt::CaseInsensitive) == 0
            && (apres >= Texte.size() || !AdaptationTexte::EstCaractereMot(Texte[apres]))) {
            sortie += Nouveau;
            i = apres;
            continue;
        }
        sortie += c;
        ++i;
    }
    Texte = sortie;
}

QString NomQuote(const QString& Nom)
{
    // A backquote inside the name is doubled, so it cannot end the identifier: a`b is written
    // `a``b`.
    return u'`' + QString(Nom).replace(u'`', QStringLiteral("``")) + u'`';
}

} // namespace

TZUBMoteurMySQL::TZUBMoteurMySQL()
{
    SetNbEnregLecture(50);
}

TZUBMoteurMySQL::~TZUBMoteurMySQL()
{
    // FermerConnexion raises when a block still holds unsent statements, and an exception must not
    // leave a destructor. The handler then releases what the failed close left, commands before
    // the connection they were made for.
    try {
        FermerConnexion();
    } catch (const Exception& e) {
        // The message is already in the error report; the buffered statements go with the engine.
        ZUBLog::Signaler(Format(QStringLiteral("TZUBMoteurMySQL détruit : %s"), {e.Message()}));
        FMySQLCommand.reset();
        FCommandesParametrees.clear();
        FMySQLDataBase.reset();
    }
}

void TZUBMoteurMySQL::Tracer(const QString& Operation, const QString& Texte) const
{
    ZUBLog::Ecrire(QStringLiteral("TZUBMoteurMySQL.") + Operation, Texte);
}

// ---- settings and connection object

TParametresMySQL TZUBMoteurMySQL::ParametresConnexion() const
{
    return {FHost, FPort, FNomUtilisateur, FMotDePasse, FNomBaseDeDonnees};
}

void TZUBMoteurMySQL::SetHost(const QString& Valeur)
{
    // The field serves a connection still to be built, while an existing one is handed an amended
    // copy of its parameters. When the connection is shared, the engines sharing it hold the same
    // object and so the same change. The four setters below work alike.
    FHost = Valeur;
    if (FMySQLDataBase) {
        TParametresMySQL p = FMySQLDataBase->Parametres();
        p.Host = Valeur;
        FMySQLDataBase->SetParametres(p);
    }
}

void TZUBMoteurMySQL::SetPort(int Valeur)
{
    FPort = Valeur;
    if (FMySQLDataBase) {
        TParametresMySQL p = FMySQLDataBase->Parametres();
        p.Port = Valeur;
        FMySQLDataBase->SetParametres(p);
    }
}

void TZUBMoteurMySQL::SetNomUtilisateur(const QString& Valeur)
{
    FNomUtilisateur = Valeur;
    if (FMySQLDataBase) {
        TParametresMySQL p = FMySQLDataBase->Parametres();
        p.NomUtilisateur = Valeur;
        FMySQLDataBase->SetParametres(p);
    }
}

void TZUBMoteurMySQL::SetMotDePasse(const QString& Valeur)
{
    FMotDePasse = Valeur;
    if (FMySQLDataBase) {
        TParametresMySQL p = FMySQLDataBase->Parametres();
        p.MotDePasse = Valeur;
        FMySQLDataBase->SetParametres(p);
    }
}

void TZUBMoteurMySQL::SetNomBaseDeDonnees(const QString& Valeur)
{
    FNomBaseDeDonnees = Valeur;
    if (FMySQLDataBase) {
        TParametresMySQL p = FMySQLDataBase->Parametres();
        p.NomBaseDeDonnees = Valeur;
        FMySQLDataBase->SetParametres(p);
    }
}

std::shared_ptr<TZUBConnexionMySQL> TZUBMoteurMySQL::MySQLDataBase()
{
    // Only the schema name is compared. It can differ after Configurer has taken a shared
    // connection but asked for another schema: this engine then builds a connection of its own
    // here, on the same server, and leaves the shared one to its other holders.
    if (FMySQLDataBase && FMySQLDataBase->Parametres().NomBaseDeDonnees == FNomBaseDeDonnees)
        return FMySQLDataBase;
    // Prepared commands belong to the connection being replaced and go before it.
    FMySQLCommand.reset();
    FCommandesParametrees.clear();
    FMySQLDataBase = std::make_shared<TZUBConnexionMySQL>(ParametresConnexion());
    // Marks the connection as built here, which is what lets FermerConnexion release it.
    FCreateur = true;
    return FMySQLDataBase;
}

void TZUBMoteurMySQL::SetMySQLDataBase(std::shared_ptr<TZUBConnexionMySQL> Valeur)
{
    // A connection handed in is not this engine's to close, hence FCreateur is false afterwards. A
    // null pointer is accepted: the next call to MySQLDataBase builds a connection from the
    // fields.
    FMySQLCommand.reset();
    FCommandesParametrees.clear();
    FMySQLDataBase = std::move(Valeur);
    FCreateur = false;
}

TZUBConnexionMySQL& TZUBMoteurMySQL::Connexion()
{
    return *MySQLDataBase();
}

void TZUBMoteurMySQL::Configurer(const TConfigurationMoteur& Configuration)
{
    TZUBDAL::Configurer(Configuration);
    if (auto* reference = dynamic_cast<TZUBMoteurMySQL*>(Configuration.ConnexionPartagee)) {
        std::shared_ptr<TZUBConnexionMySQL> partagee = reference->MySQLDataBase();
        // A database made to share the connection reaches the same server, on the same schema
        // unless told otherwise.
        const TParametresMySQL& p = partagee->Parametres();
        // The fields are written directly and not through the setters, which would also alter the
        // parameters of whatever connection the engine still holds.
        FHost = p.Host;
        FPort = p.Port;
        FNomUtilisateur = p.NomUtilisateur;
        FMotDePasse = p.MotDePasse;
        FNomBaseDeDonnees = Configuration.NomBaseDeDonnees.isEmpty() ? p.NomBaseDeDonnees : Configuration.NomBaseDeDonnees;
        SetMySQLDataBase(std::move(partagee));
        return;
    }
    SetMotDePasse(Configuration.MotDePasse);
    SetHost(Configuration.Host);
    // Port 0 means not given and keeps the port the engine already has.
    if (Configuration.Port != 0)
        SetPort(Configuration.Port);
    SetNomUtilisateur(Configuration.NomUtilisateur);
    SetNomBaseDeDonnees(Configuration.NomBaseDeDonnees);
}

std::unique_ptr<TZUBConnexionMySQL> TZUBMoteurMySQL::ConnexionServeur() const
{
    // A separate session with no schema selected, so server-level statements work even when the
    // engine's own schema does not exist, and they stay outside any transaction of the engine's
    // connection. The caller owns it.
    TParametresMySQL parametres = ParametresConnexion();
    parametres.NomBaseDeDonnees.clear();
    auto connexion = std::make_unique<TZUBConnexionMySQL>(parametres);
    connexion->Connecter();
    return connexion;
}

// ---- life

void TZUBMoteurMySQL::OuvrirConnexion()
{
    // The first call builds the connection and connects it. Later calls never reconnect here: they
    // only let go of an idle connection, and the next use of Connexion builds another. A
    // connection taken from another engine stays, since FermerConnexion then drops the commands
    // alone.
    if (!FMySQLDataBase) {
        Connexion().Connecter();
        return;
    }
    // An open, idle connection is let go, so that the next statement starts a fresh session;
    // never while a block is running on it.
    if (FMySQLDataBase->Connecte() && !FBlocTransactionnelActif && !FMySQLDataBase->TransactionOuverte())
        FermerConnexion();
}

void TZUBMoteurMySQL::FermerConnexion()
{
    // Counts both the statements still queued and those sent but not yet validated: 3 queued and 2
    // sent make 5. Inside an active block any such remainder refuses the close, and nothing has
    // been released at that point.
    const int enAttente = static_cast<int>(ListeTransactions.size()) + FNbEnvoyesNonValides;
    if (FBlocTransactionnelActif && enAttente > 0)
        throw TZUBDALException(Format(QStringLiteral("%s - %d transactions n'ont pas été envoyées au serveur de données !"),
                                      {ZUBDataBaseReliee ? ZUBDataBaseReliee->DatabaseName() : Name, enAttente}));
    // The whole write transactions a group holds are written, as when the group closes.
    if (FGroupe && !FTransactionEcriture && !FBlocTransactionnelActif) {
        // The group must be written while the connection is still held, so this comes before the
        // releases below.
        FGroupe = false;
        ValiderGroupe();
    }
    // Done for a shared connection too: the commands are this engine's own even when the
    // connection is not.
    FMySQLCommand.reset();
    FCommandesParametrees.clear();
    if (FCreateur) {
        // Engines that took this connection keep it alive; it closes with the last of them.
        FMySQLDataBase.reset();
        FCreateur = false;
    }
}

void TZUBMoteurMySQL::Rafraichir()
{
    if (!FMySQLDataBase)
        return;
    // The lock covers the checks and the reconnection together, so no other thread can open a
    // transaction between them. Reconnecting ends the session, and the server would roll back what
    // an open transaction holds, so an open or broken one is left alone.
    QMutexLocker verrou(&FMySQLDataBase->Verrou());
    if (FMySQLDataBase->TransactionOuverte() || FMySQLDataBase->TransactionRompue())
        return;
    FMySQLDataBase->Deconnecter();
    FMySQLDataBase->Connecter();
}

// ---- dialect

void TZUBMoteurMySQL::AdapterRequete(QString& Requete)
{
    AdapterRequeteMySQL(*this, Requete, true);
}

void TZUBMoteurMySQL::AdapterRequeteGeneree(QString& Requete)
{
    // A shorter adaptation than AdapterRequete. Each comparison is searched in two spellings, with
    // and without the space, so ACTIF=FALSE gives ACTIF= 0 and ACTIF = TRUE gives ACTIF = 1.
    Requete = Trim(Requete);
    ZUBAdaptationSQL::RemplacerConditionNull(Requete);
    Jet2MySQL::RetirerCrochets(Requete);
    for (const QString& faux : {QStringLiteral("= FALSE"), QStringLiteral("=FALSE")})
        RemplacerHorsChainesEchappees(Requete, faux, QStringLiteral("= 0"));
    for (const QString& vrai : {QStringLiteral("= TRUE"), QStringLiteral("=TRUE")})
        RemplacerHorsChainesEchappees(Requete, vrai, QStringLiteral("= 1"));
    Jet2MySQL::RemplacerDateSerial(Requete);
}

QString TZUBMoteurMySQL::FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour)
{
    // Only the time of day is taken from DateHeure; the date comes from the three separate parts,
    // and milliseconds are dropped.
    int heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeTime(TDateTime(DateHeure), heure, minute, seconde, milli);
    QString litteral;
    AjouterDateSQL(litteral, Annee, Mois, Jour, heure, minute, seconde);
    return litteral;
}

namespace {

// Avant, when not 0, is written just before the digits: a separator and its literal in one append.
void AjouterNombre(QString& Sortie, qint64 Valeur, char16_t Avant = 0)
{
    // Digits are laid down from the right end of the buffer, then the sign, then the separator:
    // -42 with a comma gives ",-42". The longest case is 19 digits, a sign and a separator, 21 of
    // the 24 places.
    char16_t chiffres[24];
    char16_t* fin = chiffres + 24;
    char16_t* p = fin;
    // The magnitude is computed unsigned because the lowest qint64 has no positive counterpart and
    // negating it would overflow. The loop runs at least once, so 0 is written as "0".
    quint64 reste = Valeur < 0 ? quint64(0) - quint64(Valeur) : quint64(Valeur);
    do {
        *--p = char16_t(u'0' + reste % 10);
        reste /= 10;
    } while (reste != 0);
    if (Valeur < 0)
        *--p = u'-';
    if (Avant != 0)
        *--p = Avant;
    Sortie += QStringView(p, fin - p);
}

} // namespace

void TZUBMoteurMySQL::AjouterDateSQL(QString& Sortie, int Annee, int Mois, int Jour, int Heure, int Minute, int Seconde)
{
    // Three forms come out: DATE(0-0-0) when everything is zero, '0-0-0 8:30:0' for a time without
    // a date, and TIMESTAMP('2024-3-5 8:30:0') otherwise. Numbers are not padded with zeros.
    const bool sansDate = Annee == 0 && Mois == 0 && Jour == 0;
    if (sansDate && Heure == 0 && Minute == 0 && Seconde == 0) {
        Sortie += QLatin1StringView("DATE(0-0-0)");
        return;
    }
    if (sansDate) {
        Sortie += QLatin1StringView("'0-0-0 ");
    } else {
        Sortie += QLatin1StringView("TIMESTAMP('");
        AjouterNombre(Sortie, Annee);
        Sortie += u'-';
        AjouterNombre(Sortie, Mois);
        Sortie += u'-';
        AjouterNombre(Sortie, Jour);
        Sortie += u' ';
    }
    AjouterNombre(Sortie, Heure);
    Sortie += u':';
    AjouterNombre(Sortie, Minute);
    Sortie += u':';
    AjouterNombre(Sortie, Seconde);
    Sortie += sansDate ? QLatin1StringView("'") : QLatin1StringView("')");
}

void TZUBMoteurMySQL::AjouterDateLitterale(QString& Sortie, int Annee, int Mois, int Jour, int Heure, int Minute,
                                          int Seconde)
{
    // A null character stands for no separator.
    AjouterDateLitterale(Sortie, QChar(), Annee, Mois, Jour, Heure, Minute, Seconde);
}

void TZUBMoteurMySQL::AjouterDateLitterale(QString& Sortie, QChar Avant, int Annee, int Mois, int Jour, int Heure,
                                          int Minute, int Seconde)
{
    // One slot before the quote for Avant; the text starts there only when Avant is given.
    char16_t texte[22] = u" '0000-00-00 00:00:00";
    // Writes Nombre digits leftwards from position Fin, so year 2024 ending at 5 fills places 2 to
    // 5, and month 3 ending at 8 gives "03". Values must not be negative, and digits beyond Nombre
    // are dropped.
    const auto chiffres = [&texte](int Fin, int Valeur, int Nombre) {
        for (int i = 0; i < Nombre; ++i, Valeur /= 10)
            texte[Fin - i] = char16_t(u'0' + Valeur % 10);
    };
    chiffres(5, Annee, 4);
    chiffres(8, Mois, 2);
    chiffres(11, Jour, 2);
    // Without a separator the text starts at place 1, the opening quote, and both lengths below
    // shrink by one.
    const int debut = Avant.isNull() ? 1 : 0;
    texte[0] = Avant.unicode();
    // Midnight is what a date alone stores.
    if (Heure == 0 && Minute == 0 && Seconde == 0) {
        // The closing quote takes the place of the space after the day: 5 March 2024 at midnight
        // with a comma gives ,'2024-03-05', 13 characters.
        texte[12] = u'\'';
        Sortie += QStringView(texte + debut, 13 - debut);
        return;
    }
    chiffres(14, Heure, 2);
    chiffres(17, Minute, 2);
    chiffres(20, Seconde, 2);
    // This place held the terminating zero of the initial text. The view is built with an explicit
    // length, so none is needed.
    texte[21] = u'\'';
    Sortie += QStringView(texte + debut, 22 - debut);
}

void TZUBMoteurMySQL::AjouterEntierSQL(QString& Sortie, qint64 Valeur)
{
    AjouterNombre(Sortie, Valeur);
}

void TZUBMoteurMySQL::AjouterEntierSQL(QString& Sortie, QChar Avant, qint64 Valeur)
{
    AjouterNombre(Sortie, Valeur, Avant.unicode());
}

// ---- server-level statements

int TZUBMoteurMySQL::Executer(const QString& Requete)
{
    Tracer(QStringLiteral("Executer"), Requete);
    QString requete = Requete;
    AdapterRequete(requete);
    // The statement runs on its own short-lived connection, not in the engine's session, so it
    // neither joins a running block nor waits for it.
    return static_cast<int>(ConnexionServeur()->Executer(requete));
}

int TZUBMoteurMySQL::Executer(const QString& Requete, TStringList& Liste)
{
    Tracer(QStringLiteral("Executer"), Requete);
    QString requete = Requete;
    AdapterRequete(requete);
    // Declared before the result so that it is destroyed after it: the rows are read while the
    // connection is still alive.
    std::unique_ptr<TZUBConnexionMySQL> connexion = ConnexionServeur();
    std::unique_ptr<TResultatMySQL> resultat = connexion->Interroger(requete);
    while (resultat->Suivant()) {
        QStringList valeurs;
        for (int i = 0; i < resultat->NbColonnes(); ++i)
            valeurs << resultat->Texte(i);
        // Each row becomes one line of the list, its columns joined by SeparateurValeurs. Lines
        // are added to whatever the list already holds.
        Liste.Add(valeurs.join(SeparateurValeurs));
    }
    return static_cast<int>(resultat->NbLignes());
}

bool TZUBMoteurMySQL::BaseDeDonneesExiste(const QString& NomBase)
{
    // Relies on Executer giving the number of rows a SELECT returns. The query can run for a
    // missing schema because the connection behind it selects none.
    return Executer(QStringLiteral("SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = %1")
                        .arg(ZUBValSQL::TexteMySQL(NomBase)))
           > 0;
}

void TZUBMoteurMySQL::ObtenirListeTables(TStringList& Liste)
{
    QMutexLocker verrou(&Connexion().Verrou());
    Liste.Clear();
    Liste.AddStrings(Connexion().ListeTables());
}

// ---- tables

void TZUBMoteurMySQL::CreerTable(bool, TZUBDataSet&, TZUBDataSet&)
{
    NonGere(QStringLiteral("CreerTable"), QStringLiteral("TZUBMoteurMySQL"));
}

void TZUBMoteurMySQL::DetruireTable(TZUBDataSet& ZUBDataSet)
{
    Tracer(QStringLiteral("DetruireTable"));
    const QString table = ZUBDataSet.NomTable(false);
    QMutexLocker verrou(&Connexion().Verrou());
    // A missing table is not an error: the method returns without a statement. The lock keeps the
    // check and the DROP together.
    if (!Connexion().ListeTables().contains(table, Qt::CaseInsensitive))
        return;
    Connexion().Executer(QStringLiteral("DROP TABLE ") + NomQuote(table));
    if (ZUBDataBaseReliee)
        ZUBDataBaseReliee->SupprimerTableIndexEnCache(table);
}

void TZUBMoteurMySQL::OuvrirTable(TZUBDataSet& ZUBDataSet)
{
    Tracer(QStringLiteral("OuvrirTable"));
    QString requete;
    RequeteSelect(ZUBDataSet, QString(), requete, true);
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
}

void TZUBMoteurMySQL::ViderTable(const QString& Table)
{
    // DELETE and not TRUNCATE, which MySQL commits implicitly and which could therefore not be
    // undone with a block.
    const QString requete = QStringLiteral("DELETE FROM ") + NomQuote(Table);
    // Inside a block the emptying waits its turn with the other writes, and is undone with them.
    if (FBlocTransactionnelActif)
        Bufferiser(requete);
    else
        ExecuterRequete(requete);
    if (ZUBDataBaseReliee)
        ZUBDataBaseReliee->SupprimerTableIndexEnCache(Table);
    // The copy gets the statement with a bracketed name, not the server's backquotes.
    Synchroniser(QStringLiteral("DELETE FROM [%1]").arg(Table));
}

// ---- writes

void TZUBMoteurMySQL::ExecuterRequete(const QString& Requete)
{
    TZUBConnexionMySQL& connexion = Connexion();
    // Held from the statement to the reading of its counter value, so that no other thread's
    // insert on the same connection comes between the two.
    QMutexLocker verrou(&connexion.Verrou());
    FLignesEcrites = connexion.Executer(Requete);
    // A statement that added no row has no counter value.
    FDernierAutoInc = FLignesEcrites > 0 ? connexion.DernierIdentifiant() : 0;
}

void TZUBMoteurMySQL::EnvoyerRequete(const QString& Requete)
{
    Tracer(QStringLiteral("EnvoyerRequete"), Requete);
    QString requete = Requete;
    AdapterRequete(requete);
    if (FBlocTransactionnelActif)
        ListeTransactions << requete;
    else
        ExecuterRequete(requete);
    // The copy receives the text as the caller gave it, not the MySQL version. A statement the
    // server refuses raises before this line and never reaches the copy; in a block, the copy is
    // served as soon as the statement is queued.
    Synchroniser(Requete);
}

void TZUBMoteurMySQL::EnvoyerRequeteSansAdaptation(const QString& Requete)
{
    Tracer(QStringLiteral("EnvoyerRequete"), Requete);
    QString requete = Requete;
    // Despite the method's name the text is still adapted unless RequeteDejaAdaptee is set. A
    // caller whose statement must go out unchanged sets that flag around the call and restores it,
    // as EnvoyerInsertionUtf8 does.
    if (!RequeteDejaAdaptee())
        AdapterRequeteMySQL(*this, requete, false);
    if (FBlocTransactionnelActif)
        ListeTransactions << requete;
    else
        ExecuterRequete(requete);
    Synchroniser(Requete);
}

void TZUBMoteurMySQL::EnvoyerInsertionUtf8(const QString& Table, const QByteArray& Instruction)
{
    // With synchronisation active the bytes take the ordinary text path, since that is where the
    // copy is served. The flag prevents a second adaptation and is restored on failure too.
    if (FBlocSynchronisationActif) {
        const bool avant = RequeteDejaAdaptee();
        SetRequeteDejaAdaptee(true);
        try {
            EnvoyerRequeteSansAdaptation(QString::fromUtf8(Instruction));
        } catch (...) {
            SetRequeteDejaAdaptee(avant);
            throw;
        }
        SetRequeteDejaAdaptee(avant);
        return;
    }
    // The trace keeps a statement's first characters only.
    Tracer(QStringLiteral("EnvoyerRequete"), QString::fromUtf8(Instruction.left(1024)));
    if (FBlocTransactionnelActif) {
        EnvoyerInsertionDansBloc(Table, Instruction);
        return;
    }
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    // Outside a block the bytes go to the connection without a conversion to QString and back.
    FLignesEcrites = connexion.ExecuterInsertionUtf8(Table, Instruction);
    // A statement that added no row has no counter value.
    FDernierAutoInc = FLignesEcrites > 0 ? connexion.DernierIdentifiant() : 0;
}

void TZUBMoteurMySQL::ExecuterSQL(TZUBDataSet& ZUBDataSet, const QString& Requete, bool CreerChampsPersistants,
                                  bool ForcerAdapterRequete, bool, bool)
{
    // ExecuterRequete, and ExecuterSQLInsert around this call, take the same lock on the same
    // thread, so it has to be recursive.
    QMutexLocker verrou(&Connexion().Verrou());
    Tracer(QStringLiteral("ExecuterSQL"), Trim(Requete));
    const QString ordre = ZUBAdaptationSQL::ExtraireOrdre(Requete);
    const bool lecture = ordre == u"SELECT" || ordre == u"SHOW";
    // SynchroEffectuee is a one-shot signal from Ajouter, Modifier and Supprimer, which serve the
    // copy themselves. It is read and cleared before anything below can raise, so it cannot
    // silence the copy for a later statement.
    const bool miroir = !lecture && FBlocSynchronisationActif && !SynchroEffectuee;
    SynchroEffectuee = false;
    QString requete = Requete;
    // Other statements are sent as received, so the caller must already have written them for
    // MySQL.
    if (EstRequeteNonLive(ZUBDataSet) || ForcerAdapterRequete) {
        AdapterRequete(requete);
        if (Trim(requete) != Trim(Requete))
            Tracer(QStringLiteral("ExecuterSQL (adaptée au moteur)"), requete);
    }
    FRequete = requete;
    if (lecture) {
        RemplirDataSetSansEvenements(ZUBDataSet, CreerChampsPersistants);
        return;
    }
    // Only a DROP that names a table passes; DROP INDEX, CREATE or ALTER end in the exception
    // below.
    const bool dropTable = ordre == u"DROP" && requete.contains(QStringLiteral(" TABLE "), Qt::CaseInsensitive);
    if (ordre != u"INSERT" && ordre != u"UPDATE" && ordre != u"DELETE" && !dropTable)
        throw TZUBDALException(QStringLiteral("Ordre SQL non reconnu !"));
    TField* champAuto = ZUBDataSet.ChampAutoInc.isEmpty() ? nullptr : ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc);
    // The server's counter value is read back only for an INSERT on an open dataset whose counter
    // field exists and whose value is not imposed by the caller.
    const bool valeurAuto = ordre == u"INSERT" && ZUBDataSet.Active() && champAuto && !ZUBDataSet.ChampAutoIncForce;
    if (FBlocTransactionnelActif) {
        if (valeurAuto)
            VerifierAutoIncHorsBloc(false);
        // Nothing has run yet at this point, so a queued INSERT has no counter value to read back.
        Bufferiser(requete);
    } else if (dropTable) {
        // The table the statement names, whatever the dataset it came with.
        const QString table = ZUBAdaptationSQL::TableSupprimee(requete);
        // The DROP is rebuilt with a quoted name and sent only when the table exists; a missing
        // one passes quietly.
        if (Connexion().ListeTables().contains(table, Qt::CaseInsensitive)) {
            ExecuterRequete(QStringLiteral("DROP TABLE ") + NomQuote(table));
            if (ZUBDataBaseReliee)
                ZUBDataBaseReliee->SupprimerTableIndexEnCache(table);
        }
    } else {
        ExecuterRequete(requete);
        // An INSERT that added no row is skipped here, since AutoIncInsere would raise for it.
        if (valeurAuto && FLignesEcrites > 0)
            RelireAutoInc(ZUBDataSet);
    }
    if (miroir)
        Synchroniser(Requete);
}

qint64 TZUBMoteurMySQL::AutoIncInsere(const QString& Champ, const QString& Table) const
{
    // Reads what the last direct write left, so no other write may come between the insert and
    // this call. No row added and no counter value found are told apart by their messages.
    if (FLignesEcrites == 0)
        throw TZUBDALException(Format(QStringLiteral("Aucun enregistrement n'a été ajouté à la table \"%s\" : "
                                                     "pas de valeur auto-incrémentée à renvoyer !"),
                                      {Table}));
    if (FDernierAutoInc == 0)
        throw TZUBDALException(Format(QStringLiteral("La valeur du champ auto-incrémenté \"%s\" de la table \"%s\" est introuvable !"),
                                      {Champ, Table}));
    return static_cast<qint64>(FDernierAutoInc);
}

void TZUBMoteurMySQL::RelireAutoInc(TZUBDataSet& ZUBDataSet)
{
    // ExecuterSQL calls this only after finding the field, so it is not null here.
    TField* champ = ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc);
    const qint64 valeur = AutoIncInsere(champ->FieldName(), ZUBDataSet.NomTable(false));
    // Written as the layer's own value: not a change of the caller.
    if (ZUBDataSet.State() == dsInsert || ZUBDataSet.State() == dsEdit) {
        // The former value is put back rather than false, as the dataset may already have been
        // filling when this was called.
        const bool enAlimentation = ZUBDataSet.EnAlimentation;
        ZUBDataSet.EnAlimentation = true;
        champ->SetAsLargeInt(valeur);
        ZUBDataSet.EnAlimentation = enAlimentation;
    }
}

int TZUBMoteurMySQL::ExecuterSQLInsert(TZUBDataSet& ZUBDataSet, const QString& Requete, bool RenvoyerAutoInc)
{
    Tracer(QStringLiteral("ExecuterSQLInsert"), Requete);
    // Checked before the statement is sent: with a block active no value could be returned.
    if (RenvoyerAutoInc)
        VerifierAutoIncHorsBloc(true);
    // Taken here as well, so that the insert and the reading of its counter value form one step
    // for the other threads using the connection.
    QMutexLocker verrou(&Connexion().Verrou());
    ExecuterSQL(ZUBDataSet, Requete, false, false, false, false);
    if (!RenvoyerAutoInc)
        return -1;
    const QString table = ZUBDataSet.NomTable(true);
    const QString champ = ZUBDataBaseReliee ? ZUBDataBaseReliee->ObtenirChampAutoInc(table) : ZUBDataSet.ChampAutoInc;
    return static_cast<int>(AutoIncInsere(champ, table));
}

void TZUBMoteurMySQL::Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    Tracer(QStringLiteral("Ajouter"));
    // Two other ways of inserting are tried in turn; when either returns true the row is dealt
    // with and no INSERT text is built.
    if (AjouterApresPointEnAttente(ZUBDataSet, ValeurChamps) || AjouterParInsertionPreparee(ZUBDataSet, ValeurChamps))
        return;
    QString requete;
    RequeteInsert(ZUBDataSet, ValeurChamps, requete);
    const bool miroir = FBlocSynchronisationActif;
    // Keeps ExecuterSQL from passing the MySQL text to the copy, which builds its own statement
    // below. Without it the row would be written there twice.
    SynchroEffectuee = miroir;
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
    if (!miroir)
        return;
    // The copy receives the row the server accepted, with the counter value the server gave it,
    // so that later writes by key reach the same row in both.
    TField* champAuto = ZUBDataSet.ChampAutoInc.isEmpty() ? nullptr : ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc);
    // The server's value is known only after a direct insert; in a block the row is still queued.
    const bool valeurServeur = champAuto && !FBlocTransactionnelActif && !ZUBDataSet.ChampAutoIncForce;
    MiroirCopie([&](TZUBDAL& Copie) {
        const bool force = ZUBDataSet.ChampAutoIncForce;
        const TScopeExit remettre([&ZUBDataSet, force] { ZUBDataSet.ChampAutoIncForce = force; });
        // Imposes the field's value on the copy's insert. If the server numbered the row 57,
        // RelireAutoInc has put 57 in the field and the copy stores 57 instead of counting for
        // itself. The caller's setting returns on leaving, even after an exception.
        ZUBDataSet.ChampAutoIncForce = force || valeurServeur;
        Copie.EnvoyerRequeteInsert(ZUBDataSet, ValeurChamps);
    });
}

void TZUBMoteurMySQL::Modifier(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies,
                               const QStringList& ChampsClePrimaireModifies, const TValeursChamps& ModifiesValeurChamps)
{
    Tracer(QStringLiteral("Modifier"));
    QString requete;
    RequeteUpdate(ZUBDataSet, ChampsModifies, requete, ModifiesValeurChamps, ChampsClePrimaireModifies);
    const bool miroir = FBlocSynchronisationActif;
    // As in Ajouter, the copy builds its own UPDATE once the server's has been accepted or queued;
    // a refused one raises first and leaves the copy unchanged.
    SynchroEffectuee = miroir;
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
    if (!miroir)
        return;
    MiroirCopie([&](TZUBDAL& Copie) {
        Copie.EnvoyerRequeteUpdate(ZUBDataSet, ChampsModifies, ModifiesValeurChamps, ChampsClePrimaireModifies);
    });
}

void TZUBMoteurMySQL::Supprimer(TZUBDataSet& ZUBDataSet)
{
    Tracer(QStringLiteral("Supprimer"));
    QString requete;
    RequeteDelete(ZUBDataSet, requete);
    const bool miroir = FBlocSynchronisationActif;
    SynchroEffectuee = miroir;
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
    if (!miroir)
        return;
    MiroirCopie([&](TZUBDAL& Copie) { Copie.EnvoyerRequeteDelete(ZUBDataSet); });
}

QString TZUBMoteurMySQL::MessagePerteStockage() const
{
    // An empty text means that no session was lost, or that there is no connection to have lost
    // one.
    if (!FMySQLDataBase || FMySQLDataBase->SessionsPerdues() == 0)
        return QString();
    return Format(QStringLiteral("La connexion au serveur MySQL \"%s\" (base \"%s\") a été perdue : ce que sa transaction en "
                                 "cours tenait n'a pas été écrit."),
                  {FMySQLDataBase->Parametres().Host, FMySQLDataBase->Parametres().NomBaseDeDonnees});
}

quint64 TZUBMoteurMySQL::VersionTable(const QString& Table)
{
    // Asked without going through Connexion, which would build a connection just to answer.
    if (!FMySQLDataBase)
        return 0;
    return FMySQLDataBase->VersionTable(Table);
}

void TZUBMoteurMySQL::Synchroniser(const QString& Requete)
{
    EnvoyerRequeteSynchronisation(Requete);
}

void TZUBMoteurMySQL::MiroirCopie(const std::function<void(TZUBDAL&)>& Ecrire)
{
    try {
        // A missing engine raises inside the try, so it is reported like any other failure of the
        // copy and does not reach the caller.
        TZUBDAL* copie = ZUBDatabaseSynchro ? ZUBDatabaseSynchro->Moteur() : nullptr;
        if (!copie)
            throw TZUBDALException(QStringLiteral("La base de synchronisation n'a pas de moteur !"));
        Ecrire(*copie);
    } catch (const Exception& e) {
        // The copy follows the server: its failure is reported, the server's write stands.
        ZUBLog::Signaler(QStringLiteral("Erreur de synchronisation : ") + e.Message());
    }
}

// ---- registration

void EnregistrerMoteurMySQL()
{
    // Has to run before the factory is asked for a MySQL engine. Each request gets a new engine,
    // owned by the requester.
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::MySQL, [] { return std::make_unique<TZUBMoteurMySQL>(); });
}
