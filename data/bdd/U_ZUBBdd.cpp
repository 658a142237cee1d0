// The database helper: queries and statements, SQL files and MySQL schemas.
#include "U_ZUBBdd.h"

#include "SysUtils.h"
#include "TStringList.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBType.h"

namespace {

QString SansBlancsAGauche(const QString& Texte)
{
    qsizetype i = 0;
    while (i < Texte.size() && Texte[i] <= u' ')
        ++i;
    return Texte.mid(i);
}

QString RetirerEchappements(const QString& Texte)
{
    QString resultat = Texte;
    resultat.replace(QStringLiteral("[#]"), QStringLiteral("#"));
    resultat.replace(QStringLiteral("[?]"), QStringLiteral("?"));
    resultat.replace(QStringLiteral("[*]"), QStringLiteral("*"));
    return resultat;
}

// Jet's wildcards written as a literal in the values of an INSERT or in the SET part of an
// UPDATE are given back bare; a WHERE part keeps them, its LIKE patterns need them escaped.
QString TexteRequete(const QString& Requete)
{
    const bool echappement = Requete.contains(QStringLiteral("[#]")) || Requete.contains(QStringLiteral("[?]"))
                             || Requete.contains(QStringLiteral("[*]"));
    const QString texte = SansBlancsAGauche(Requete);
    const QString ordre = texte.left(6).toUpper();
    // Only a statement whose first six characters after its leading blanks are INSERT or UPDATE is
    // changed. Any other goes back as received, leading blanks included.
    if (!echappement || (ordre != u"INSERT" && ordre != u"UPDATE"))
        return Requete;
    if (ordre == u"INSERT")
        return RetirerEchappements(texte);
    const QString majuscules = texte.toUpper();
    const int nbWhere = ZUBChaine::CompterOccurences(majuscules, QStringLiteral("WHERE"));
    if (nbWhere == 0)
        return RetirerEchappements(texte);
    // With more than one WHERE, the end of the SET part cannot be told from a word in a value or a
    // subquery, so the escapes stay as they are.
    if (nbWhere > 1)
        return texte;
    const qsizetype where = majuscules.indexOf(QStringLiteral("WHERE"));
    // The text is cut at the WHERE: UPDATE T SET A = "x[#]" WHERE B LIKE "[*]y" becomes UPDATE T
    // SET A = "x#" WHERE B LIKE "[*]y".
    return RetirerEchappements(texte.left(where)) + texte.mid(where);
}

TZUBDAL& MoteurDe(TZUBDataBase& Base)
{
    // A database object can exist before it has an engine. Raising here names the database and
    // lets callers use the returned reference without a test of their own.
    if (!Base.Moteur())
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'attribué pour %s !"), {Base.Name}));
    return *Base.Moteur();
}

void AjouterErreur(QString& Erreurs, const QString& Message)
{
    if (!Erreurs.isEmpty())
        Erreurs += QStringLiteral("\r\n");
    Erreurs += Message;
}

} // namespace

// ---- shared helpers

namespace ZUBBddOutils {

QString Nom(const QString& Nom)
{
    // An empty name is refused as well. The letter test is Unicode's, so accented letters pass,
    // while blanks, quotes and backquotes do not. The name is returned unchanged, which lets the
    // call stand directly in the building of a statement.
    bool correct = !Nom.isEmpty();
    for (const QChar c : Nom)
        correct = correct && (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.');
    if (!correct)
        throw TZUBDALException(Format(QStringLiteral("Nom de table ou de champ incorrect : \"%s\" !"), {Nom}));
    return Nom;
}

TZUBDataBase& BaseDeLAlias(const QString& Alias)
{
    TZUBDataBase* base = RechercherDataBase(Alias);
    if (!base)
        throw TZUBDALException(Format(QStringLiteral("Base de données \"%s\" manquante !"), {Alias}));
    return *base;
}

std::unique_ptr<TZUBQuery> Ouvrir(const QString& BDD, const QString& Requete)
{
    return ZUBBdd::CreerRequete(BDD, Requete, true, true);
}

std::unique_ptr<TZUBQuery> Ouvrir(TZUBDataBase& Base, const QString& Requete)
{
    return ZUBBdd::CreerRequete(Base, Requete, true);
}

} // namespace ZUBBddOutils

// ---- queries

std::unique_ptr<TZUBQuery> ZUBBdd::CreerRequete(const QString& BDD, const QString& Requete, bool Ouvrir, bool PCheck,
                                               bool VolImportant, bool ForcerSynchrone, bool ForcerEnvoiRequete)
{
    ZUBLog::Ecrire(QStringLiteral("CreerRequete (Début)"),
                   BDD + u'|' + QStringLiteral("Ouvrir=") + (Ouvrir ? QStringLiteral("OUI") : QStringLiteral("NON")) + u'|'
                       + Requete);
    // The query receives its database, text and options before Open, since opening already runs it
    // with them. With Ouvrir false the caller gets it closed and ready to be completed.
    auto requete = std::make_unique<TZUBQuery>();
    requete->SetParamCheck(PCheck);
    requete->SetDatabaseName(BDD);
    requete->SetSQL(TexteRequete(Requete));
    requete->VolumeImportant = VolImportant;
    requete->Synchrone = ForcerSynchrone;
    requete->ForcerEnvoi = ForcerEnvoiRequete;
    if (Ouvrir) {
        try {
            requete->Open();
        } catch (const Exception& e) {
            // The alias and the statement are logged before the message, so that the log shows
            // what failed. The exception then goes on to the caller, and the unique_ptr frees the
            // query on the way out.
            ZUBLog::Signaler(BDD + u' ' + Requete);
            ZUBLog::Signaler(e.Message());
            throw;
        }
    }
    ZUBLog::Ecrire(QStringLiteral("CreerRequete (Fin)"), BDD + u'|' + Requete);
    return requete;
}

std::unique_ptr<TZUBQuery> ZUBBdd::CreerRequete(TZUBDataBase& Base, const QString& Requete, bool Ouvrir)
{
    // The query is built closed whatever Ouvrir says, because it must be attached to Base before
    // it is opened. A failure of the Open below reaches the caller without the two Signaler
    // entries of the alias form.
    auto requete = CreerRequete(Base.DatabaseName(), Requete, false, true);
    requete->SetDataBase(&Base);
    if (Ouvrir) {
        requete->Open();
        if (ZUBLog::EstActive())
            ZUBLog::Ecrire(QStringLiteral("CreerRequete (ZUB)"), Base.DatabaseName() + u'|' + Requete);
    }
    return requete;
}

// ---- statements

void ZUBBdd::ExecuterSQL(TZUBDataBase& Base, const QString& Requete)
{
    ZUBLog::Ecrire(QStringLiteral("ExecuterSQL (ZUB)"), Base.DatabaseName() + u'|' + Requete);
    // The text goes straight to the engine without passing through TexteRequete, so escaped
    // wildcards such as "[#]" are not turned back here, unlike in the alias form.
    MoteurDe(Base).EnvoyerRequete(Requete);
}

void ZUBBdd::ExecuterSQLVerifiee(TZUBDataBase& Base, const QString& Requete, const QString& Verification)
{
    ZUBLog::Ecrire(QStringLiteral("ExecuterSQL (ZUB)"), Base.DatabaseName() + u'|' + Requete);
    MoteurDe(Base).EnvoyerRequeteVerifiee(Requete, Verification);
}

// Table and Condition are filled in by a single arg call, so a "%1" inside Condition stays plain
// text instead of being replaced in turn. The same Condition must serve both statements: with no
// row left the check gives 1, with three left it gives -2.
void ZUBBdd::SupprimerVerifie(TZUBDataBase& Base, const QString& Table, const QString& Condition)
{
    // 1 - the count is > 0 only when no row is left, however many the deletion met.
    ExecuterSQLVerifiee(Base, QStringLiteral("DELETE FROM %1 WHERE %2").arg(Table, Condition),
                        QStringLiteral("SELECT 1 - COUNT(*) FROM %1 WHERE %2").arg(Table, Condition));
}

void ZUBBdd::ExecuterSQL(const QString& BDD, const QString& Requete, bool ForcerSynchrone)
{
    // The query is created closed, as ExecSQL is what runs it, and with parameter checking off,
    // whereas ExecuterSQLInsert leaves it on.
    auto requete = CreerRequete(BDD, Requete, false, false, false, ForcerSynchrone, false);
    ZUBLog::Ecrire(QStringLiteral("Executer"), BDD + u'|' + Requete);
    requete->ExecSQL();
}

void ZUBBdd::Executer(const QString& BDD, const QString& Requete, bool ForcerSynchrone)
{
    ExecuterSQL(BDD, Requete, ForcerSynchrone);
}

int ZUBBdd::ExecuterSQLInsert(const QString& BDD, const QString& Requete, bool RenvoyerAutoInc)
{
    ZUBLog::Ecrire(QStringLiteral("ExecuterSQLInsert"), BDD + u'|' + Requete);
    const QString texte = Trim(Requete).toUpper();
    // The first word ends at a space, so INSERT must be followed by one: a line break or a tab
    // there makes the word longer and the statement is refused. Case and surrounding blanks do not
    // matter.
    if (texte.section(u' ', 0, 0) != u"INSERT")
        throw TZUBDALException(QStringLiteral("ExecuterSQLInsert: Requête ne correspond pas à une requête d'insertion !"));
    auto requete = CreerRequete(BDD, Requete, false, true);
    return requete->ExecSQLInsert(RenvoyerAutoInc);
}

int ZUBBdd::ExecuterSQLInsertParametree(const QString& BDD, const QString& Table, const TZUBQueryInfos& QueryInfos,
                                        const std::function<QString()>& RequeteLitterale, bool RenvoyerAutoInc)
{
    TZUBDataBase* base = RechercherDataBase(BDD);
    // What the literal path refuses, it refuses with its own messages.
    if (base && base->Moteur() && (!RenvoyerAutoInc || !base->ObtenirChampAutoInc(Table).isEmpty())) {
        ZUBLog::Ecrire(QStringLiteral("ExecuterSQLInsertParametree"), BDD + u'|' + QueryInfos.Requete);
        base->VerifierConnectee();
        // The table's cached index entry, asked for under the upper-cased name, is dropped before
        // the row is written, and stays dropped if the literal path then takes over.
        base->SupprimerTableIndexEnCache(UpperCase(Table));
        int code = -1;
        // A false answer must mean that no row was written, since the same row is then sent as a
        // literal and would otherwise be inserted twice. An exception skips that second attempt.
        if (base->Moteur()->InsererParametree(QueryInfos, Table, RenvoyerAutoInc, code))
            return code;
    }
    return ExecuterSQLInsert(BDD, RequeteLitterale(), RenvoyerAutoInc);
}

void ZUBBdd::ExecuterSQLParametree(const QString& BDD, const QString& Table, const TZUBQueryInfos& QueryInfos,
                                   const std::function<QString()>& RequeteLitterale)
{
    TZUBDataBase* base = RechercherDataBase(BDD);
    if (base && base->Moteur()) {
        ZUBLog::Ecrire(QStringLiteral("ExecuterSQLParametree"), BDD + u'|' + QueryInfos.Requete);
        base->VerifierConnectee();
        base->SupprimerTableIndexEnCache(UpperCase(Table));
        // The same contract as for the insert: false leads to the literal statement, so the engine
        // must not have applied anything. RequeteLitterale is called only in that case or when
        // there is no engine, which spares building the text otherwise.
        if (base->Moteur()->ExecuterParametree(QueryInfos))
            return;
    }
    ExecuterSQL(BDD, RequeteLitterale());
}

quint64 ZUBBdd::VersionTable(const QString& BDD, const QString& Table)
{
    TZUBDataBase* base = RechercherDataBase(BDD);
    return base && base->Moteur() ? base->Moteur()->VersionTable(Table) : 0;
}

QString ZUBBdd::ExtraireOrdre(const QString& Requete)
{
    // Opening parentheses and the blanks around them are skipped first, and the word stops at a
    // blank or at "(": "( (select a" gives "SELECT". A text with nothing else in it gives an empty
    // string.
    QString texte = SansBlancsAGauche(Requete);
    while (texte.startsWith(u'('))
        texte = SansBlancsAGauche(texte.mid(1));
    qsizetype fin = 0;
    while (fin < texte.size() && texte[fin] > u' ' && texte[fin] != u'(')
        ++fin;
    return texte.left(fin).toUpper();
}

void ZUBBdd::ExecuterRequeteFichier(TZUBDataBase* Base, const QString& Fichier, QString& Erreurs)
{
    if (!Base)
        throw TZUBDALException(QStringLiteral("\"ZUBDataBase\" non renseignée !"));
    // Erreurs starts empty, so messages from an earlier run are not mixed in. A file that is
    // missing or cannot be read is reported there, while a failure to open the database is raised.
    Erreurs.clear();
    if (!ZUBFichier::Existe(Fichier)) {
        Erreurs = Format(QStringLiteral("Fichier \"%s\" non trouvé !"), {Fichier});
        return;
    }
    if (!Base->Connected())
        Base->Open();
    TStringList lignes;
    try {
        lignes.LoadFromFile(Fichier, TEncodageTexte::Ansi);
    } catch (const Exception& e) {
        Erreurs = e.Message();
        return;
    }
    // Each statement runs on its own, so that one failure is reported and the others still run.
    QString tampon;
    for (int i = 0; i < lignes.Count(); ++i) {
        const QString ligne = Trim(lignes[i]);
        if (ligne.isEmpty() || ligne.startsWith(QStringLiteral("--")))
            continue;
        // Lines are joined by one blank until one ends with ";": "CREATE TABLE t (" then "a INT);"
        // is sent as "CREATE TABLE t ( a INT);". A ";" in the middle of a line does not split it,
        // and text after the last ended statement is not sent.
        tampon += (tampon.isEmpty() ? QString() : QStringLiteral(" ")) + ligne;
        if (!tampon.endsWith(u';'))
            continue;
        try {
            MoteurDe(*Base).EnvoyerRequete(tampon);
        } catch (const Exception& e) {
            AjouterErreur(Erreurs, e.Message());
        }
        // The buffer is emptied after a failure too, otherwise the failed statement would be sent
        // again in front of the next one.
        tampon.clear();
    }
}

QString ZUBBdd::CreerBase(TZUBDataBase& MySQLDataBasePourCreation, TZUBDataBase& MySQLDataBaseDestination,
                          const QString& Base, const QString& FichierSQL)
{
    // The schema is created through the first connection and the script runs through the second,
    // which must already be set up for the new schema, as nothing here selects it. A failed
    // creation raises and the script is not run; the script's own statement failures are returned
    // as text.
    ExecuterSQL(MySQLDataBasePourCreation,
                Format(QStringLiteral("CREATE DATABASE `%s` CHARACTER SET latin1;"), {ZUBBddOutils::Nom(Base).toLower()}));
    QString erreurs;
    if (!FichierSQL.isEmpty())
        ExecuterRequeteFichier(&MySQLDataBaseDestination, FichierSQL, erreurs);
    return erreurs;
}
