/*
 * Drives a Jet-style database file for its data sets: it obtains the file's connection, writes
 * table and date SQL in the Jet dialect, and inserts rows by SQL text or by prepared statements
 * kept between calls. Engines on the same path share one cached connection, listed with the
 * aliases using it, unless they ask for a private one. Ajouter chooses the route of a row: inside
 * a transaction block, a row with no counter to give back goes through EnvoyerInsertionBloc, and
 * other accepted rows go out singly. Kept statements depend on the connection, so FermerConnexion
 * drops them before the base class closes it. Some methods call one another while holding FVerrou,
 * so that lock has to be recursive.
 */
#include "U_ZUBMoteurJet.h"

#include "CheminWindows.h"
#include "ErreurSysteme.h"
#include "JetRequete.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "TField.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBDAL_Adaptation.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <cerrno>
#include <map>

#include <sys/stat.h>

namespace {

const QString FormatInitial =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=%s");

// One format serves the whole process. The reference is writable so that
// DefinirFormatChaineConnexionJet can replace the text while FormatInitial stays as the value to
// return to.
QString& FormatCourant()
{
    static QString format = FormatInitial;
    return format;
}

bool& JetInitialise()
{
    static bool fait = false;
    return fait;
}

// One entry of the connection cache: the connection of a file and the aliases of the databases
// that use it.
struct TConnexionJet {
    std::shared_ptr<JetConnexion> Connexion;
    // An alias is added only if it is not yet listed, ignoring case, so the size counts distinct
    // aliases and not the engines that asked for the connection.
    QStringList ListeNomBasesReliees;
};

// The connection cache, by upper-cased file path. Used on the thread that runs the treatment.
std::map<QString, TConnexionJet>& ListeConnexionsJet()
{
    static std::map<QString, TConnexionJet> liste;
    return liste;
}

// A path for which VersLocal gives an empty text is used as it stands.
QString CheminLocal(const QString& Source)
{
    const QString local = CheminWindows::VersLocal(Source);
    return local.isEmpty() ? Source : local;
}

} // namespace

QString FormatChaineConnexionJet()
{
    return FormatCourant();
}

void DefinirFormatChaineConnexionJet(const QString& Valeur)
{
    FormatCourant() = Valeur;
}

QString FormatChaineConnexionJetInitial()
{
    return FormatInitial;
}

void ConnexionJet(bool ApplicationEmpaquetee)
{
    // Building from FormatInitial, not from the current format, means that a second call does not
    // append the system database twice. It also means that a format set earlier through
    // DefinirFormatChaineConnexionJet is lost here.
    QString format = FormatInitial;
    // shared fixed name: the packaged engine's workgroup file, which the engine reads there.
    if (ApplicationEmpaquetee)
        format += QStringLiteral(";Jet OLEDB:System database=\"%1\"")
                      .arg(QDir::toNativeSeparators(QDir::temp().filePath(QStringLiteral("system.mdw"))));
    DefinirFormatChaineConnexionJet(format);
    ZUBLog::Signaler(QStringLiteral("Connexion JET !"));
    JetInitialise() = true;
}

bool ConnexionJetEffectuee()
{
    return JetInitialise();
}

// Gives 0 for a file with no cache entry. Private connections are not counted, since
// ObtenirConnexion returns them without entering them in the cache.
int NombreAliasConnexionJet(const QString& Source)
{
    const auto it = ListeConnexionsJet().find(UpperCase(Source));
    return it == ListeConnexionsJet().end() ? 0 : static_cast<int>(it->second.ListeNomBasesReliees.size());
}

TZUBMoteurJet::TZUBMoteurJet() = default;

// Rafraichir is tried only when modified tables are listed and a database is still linked. The
// connection is closed afterwards in either case, including when the refresh raised an Exception.
TZUBMoteurJet::~TZUBMoteurJet()
{
    if (FListeTablesModifie.Count() > 0 && ZUBDataBaseReliee) {
        try {
            Rafraichir();
        } catch (const Exception& e) {
            // A destructor cannot raise: the failure stays in the error report.
            ZUBLog::Signaler(e.Message());
        }
    }
    FermerConnexion();
}

QString TZUBMoteurJet::AliasRelie() const
{
    return ZUBDataBaseReliee ? ZUBDataBaseReliee->DatabaseName() : QString();
}

namespace {

// Opens the base at Chemin on Connexion; TZUBDALException when it cannot be opened. A base that
// cannot even be looked at (its folder refused, the share failing) is told by that cause, not by
// SQLite's words for a file it could not open nor as a base that is not there.
void OuvrirBase(JetConnexion& Connexion, const QString& Chemin)
{
    if (Connexion.Ouvrir(Chemin)) return;
    struct stat etat {};
    // errno is meaningful only straight after the failed stat, so no call may come between the
    // two. A missing file (ENOENT), or a file that stat can reach, falls through to the
    // connection's own error message below.
    if (::stat(QFile::encodeName(Chemin).constData(), &etat) != 0 && errno != ENOENT)
        throw TZUBDALException(QStringLiteral("Ouverture de la base \"%1\" impossible : %2")
                                   .arg(Chemin, CauseErreurSysteme(errno, TAccesFichier::Lecture)));
    throw TZUBDALException(Connexion.DerniereErreur());
}

} // namespace

// Returns the connection for Source(), opening the file only when no cached one exists. The entry
// is stored after OuvrirBase succeeds, so a file that fails to open leaves nothing in the cache
// and the next call tries again.
std::shared_ptr<JetConnexion> TZUBMoteurJet::ObtenirConnexion()
{
    if (ConnexionPrivee) {
        auto connexion = NouvelleConnexion();
        OuvrirBase(*connexion, CheminLocal(Source()));
        return connexion;
    }
    // The key ignores case, so "C:\Data\a.mdb" and "c:\data\A.MDB" share one entry. It is built
    // from Source() itself, not from the local path, and LibererConnexion and
    // NombreAliasConnexionJet must build it the same way to find the entry.
    const QString cle = UpperCase(Source());
    auto& liste = ListeConnexionsJet();
    const auto it = liste.find(cle);
    if (it != liste.end()) {
        if (!it->second.ListeNomBasesReliees.contains(AliasRelie(), Qt::CaseInsensitive))
            it->second.ListeNomBasesReliees << AliasRelie();
        return it->second.Connexion;
    }
    auto connexion = NouvelleConnexion();
    OuvrirBase(*connexion, CheminLocal(Source()));
    liste[cle] = TConnexionJet{connexion, {AliasRelie()}};
    return connexion;
}

void TZUBMoteurJet::LibererConnexion()
{
    auto& liste = ListeConnexionsJet();
    const auto it = liste.find(UpperCase(Source()));
    // The comparison with FConnexion protects the shared entry: an engine holding a private
    // connection to the same file must not take an alias out of a list it never joined.
    if (it != liste.end() && it->second.Connexion == FConnexion) {
        const qsizetype position = it->second.ListeNomBasesReliees.indexOf(AliasRelie());
        if (position >= 0)
            it->second.ListeNomBasesReliees.removeAt(position);
        // The last database of the file closes it; the others keep it open.
        if (it->second.ListeNomBasesReliees.isEmpty())
            liste.erase(it);
    }
    // Erasing the entry drops only the cache's share of the connection. This drops the engine's
    // own, and the object is destroyed once no holder is left.
    FConnexion.reset();
}

// The prepared statements go first because they were made on the connection that the base class
// then closes. A new member that keeps a statement has to be emptied here too.
void TZUBMoteurJet::FermerConnexion()
{
    QMutexLocker verrou(&FVerrou);
    FInsertionBloc.reset();
    FInsertionBlocGroupe.reset();
    FInsertionsCompteur.clear();
    FInsertionsTenues.clear();
    FCommandes.clear();
    TZUBMoteurFichier::FermerConnexion();
}

// Gives the Jet column type for a field type. For integer, float and BCD fields a size of 0 means
// no size: ftInteger gives LONG with 0 and LONG(10) with 10. VARCHAR takes the size as given, even
// 0. A type not listed raises an exception naming it without the first two characters of its name.
QString TZUBMoteurJet::TypeColonneChamp(TFieldType Type, int Taille) const
{
    switch (Type) {
    case ftString: return QStringLiteral("VARCHAR(%1)").arg(Taille);
    case ftSmallint: return QStringLiteral("SMALLINT");
    case ftInteger: return Taille != 0 ? QStringLiteral("LONG(%1)").arg(Taille) : QStringLiteral("LONG");
    case ftWord: return QStringLiteral("BYTE");
    case ftBoolean: return QStringLiteral("YESNO");
    case ftFloat: return Taille != 0 ? QStringLiteral("FLOAT(%1)").arg(Taille) : QStringLiteral("FLOAT");
    case ftBCD: return Taille != 0 ? QStringLiteral("DECIMAL(%1)").arg(Taille) : QStringLiteral("DECIMAL");
    case ftDate:
    case ftDateTime: return QStringLiteral("TIMESTAMP");
    case ftAutoInc: return QStringLiteral("AUTOINCREMENT");
    case ftMemo:
    case ftWideMemo: return QStringLiteral("MEMO");
    case ftLargeint: return QStringLiteral("BIGINT");
    default: break;
    }
    throw TZUBDALException(Format(QStringLiteral("%s n'est pas un DataType connue !"), {FieldTypeName(Type).mid(2)}));
}

QString TZUBMoteurJet::ContraintePrimaire(const QString& Nom, const QString& Champs) const
{
    return QStringLiteral(" CONSTRAINT [%1] PRIMARY KEY (%2)").arg(Nom, Champs);
}

QString TZUBMoteurJet::InstructionCreerTable(const QString& Table, const QString& Colonnes) const
{
    return QStringLiteral("CREATE TABLE [%1] (%2);").arg(Table, Colonnes);
}

QString TZUBMoteurJet::InstructionViderTable(const QString& Table) const
{
    return QStringLiteral("DELETE * FROM [%1]").arg(Table);
}

JetValeur TZUBMoteurJet::ValeurBooleen(bool Valeur) const
{
    return JetValeur::DeBooleen(Valeur);
}

// The SQL text and the engine's message go to the log, while the exception carries only the table
// name. RefuserSiPerdue runs first, so if it raises, its exception replaces this report.
void TZUBMoteurJet::EchecRecuperation(TZUBDataSet& ZUBDataSet, const JetRequete& Lecteur, const QString& Message)
{
    RefuserSiPerdue();
    ZUBLog::Signaler(QStringLiteral("Erreur récupération d'enregistrements : ") + Lecteur.Texte() + QStringLiteral("\r\n")
                     + Message);
    throw TZUBDALException(Format(QStringLiteral("Une erreur est survenue lors de la récupération des données de la table \"%s\" !"),
                                  {ZUBDataSet.NomTable(false)}));
}

// Checks the text without changing it, on an upper-cased copy so that "text(50)" passes as well.
// The result is true whenever no exception is raised.
bool TZUBMoteurJet::PreparerInstructionTable(QString& Requete, bool&)
{
    // Every TEXT column carries its size: TEXT(50), blanks and letters allowed before the "(".
    const QString texte = UpperCase(Requete);
    qsizetype position = 0;
    while ((position = texte.indexOf(QStringLiteral(" TEXT"), position)) >= 0) {
        // Skips the five characters of " TEXT", then letters and blanks up to the parenthesis. "A
        // TEXT (50)" stops on "(" and passes; "A TEXT, B LONG" stops on the comma and is refused.
        // The search then resumes from the parenthesis, which lets it check the next column.
        qsizetype i = position + 5;
        while (i < texte.size() && (texte[i] == u' ' || (texte[i] >= u'A' && texte[i] <= u'Z')))
            ++i;
        if (i >= texte.size() || texte[i] != u'(')
            throw TZUBDALException(Format(QStringLiteral("Il faut indiquer la taille du champ TEXT. Requete: %s"), {Requete}));
        position = i;
    }
    return true;
}

void TZUBMoteurJet::VerifierRenvoiAutoInc(bool RenvoyerAutoInc)
{
    if (RenvoyerAutoInc && FBlocTransactionnelActif)
        throw TZUBDALException(
            QStringLiteral("Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est actif !"));
}

// Answers -1 when the connection raises a TZUBDALException, so a caller has to test the result to
// see the failure. Exceptions of other types pass through.
int TZUBMoteurJet::Executer(const QString& Requete)
{
    QMutexLocker verrou(&FVerrou);
    try {
        return static_cast<int>(Connexion().Executer(Requete));
    } catch (const TZUBDALException&) {
        // The exception has written its message to the error report; this operation answers -1.
        return -1;
    }
}

// NonGere has to raise, since no value is returned after it.
int TZUBMoteurJet::Executer(const QString&, TStringList&)
{
    NonGere(QStringLiteral("Executer"), NomClasse());
}

void TZUBMoteurJet::AdapterRequete(QString& Requete)
{
    AdapterRequeteJet(Requete);
}

void TZUBMoteurJet::AdapterRequeteGeneree(QString& Requete)
{
    ZUBAdaptationSQL::RemplacerConditionNull(Requete, false);
}

// The date comes from Annee, Mois and Jour, the time from the fraction of DateHeure; milliseconds
// are dropped. With 0, 0, 0 and 0.5 the result is TIMESERIAL(12,0,0). With 2024, 3, 5 and a time
// of 14:30 it is DATESERIAL(2024,3,5)+TIMESERIAL(14,30,0). With neither date nor time it is 0, and
// a time under one second counts as none.
QString TZUBMoteurJet::FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour)
{
    int heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeTime(TDateTime(DateHeure), heure, minute, seconde, milli);
    const bool sansDate = Annee == 0 && Mois == 0 && Jour == 0;
    const bool sansHeure = heure == 0 && minute == 0 && seconde == 0;
    const QString temps = QStringLiteral("TIMESERIAL(%1,%2,%3)")
                              .arg(QString::number(heure), QString::number(minute), QString::number(seconde));
    const QString date = QStringLiteral("DATESERIAL(%1,%2,%3)")
                             .arg(QString::number(Annee), QString::number(Mois), QString::number(Jour));
    if (sansDate)
        return sansHeure ? QStringLiteral("0") : temps;
    // A date with a time is one value of the provider, stored in the same form as the others.
    return sansHeure ? date : date + u'+' + temps;
}

// The block's two insertion statements do not outlive it: they are released before the base class
// ends the block, and the next block prepares its own.
void TZUBMoteurJet::FinBlocTransactionnel()
{
    QMutexLocker verrou(&FVerrou);
    FInsertionBloc.reset();
    FInsertionBlocGroupe.reset();
    TZUBMoteurFichier::FinBlocTransactionnel();
}

void TZUBMoteurJet::AnnulerBlocTransactionnel()
{
    QMutexLocker verrou(&FVerrou);
    FInsertionBloc.reset();
    FInsertionBlocGroupe.reset();
    TZUBMoteurFichier::AnnulerBlocTransactionnel();
}

void TZUBMoteurJet::Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("Ajouter"));
    const bool autoInc = !ZUBDataSet.ChampAutoInc.isEmpty();
    // The alias is only looked at for a counter in a block, not for each row of a bulk writer.
    if (FBlocTransactionnelActif && !ChampAutoAIgnorer && autoInc
        && AliasRelie().compare(QStringLiteral("DB_TEMP"), Qt::CaseInsensitive) != 0)
        throw TZUBDALException(
            QStringLiteral("Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est actif !"));
    // Single route: outside a block, or for a counter that must be given back. Within a block only
    // DB_TEMP reaches it, as the test above refuses the other aliases. The prepared insertion is
    // tried when there is a counter, and the SQL text is built only if it answers false.
    if (!FBlocTransactionnelActif || (autoInc && !ChampAutoAIgnorer)) {
        if (autoInc && AjouterParInsertionPreparee(ZUBDataSet, ValeurChamps))
            return;
        QString requete;
        RequeteInsert(ZUBDataSet, ValeurChamps, requete);
        ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
        return;
    }
    AjouterDansBloc(ZUBDataSet, ValeurChamps);
}

// Prepares one INSERT for NbLignes rows. Mappage keeps one entry for each field: its 1-based place
// in a row, or -1 for a calculated field or one without a column in the table. With fields A, B, C
// and B calculated, Mappage is {1, -1, 2} and NbParametres is 2; two rows give VALUES (?,?),(?,?).
std::unique_ptr<TZUBMoteurJet::TInsertionBloc> TZUBMoteurJet::PreparerInsertionBloc(TZUBDataSet& ZUBDataSet, int NbLignes)
{
    auto insertion = std::make_unique<TInsertionBloc>();
    insertion->Table = ZUBDataSet.NomTable(false);
    insertion->NbLignes = NbLignes;
    QStringList colonnesTable;
    for (const JetColonne& colonne : Connexion().ListeColonnes(insertion->Table))
        colonnesTable << colonne.Nom;
    QStringList noms;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const TField& champ = ZUBDataSet.Fields(i);
        insertion->Champs << champ.FieldName();
        if (ZUBDataSet.EstChampCalcule(champ) || !colonnesTable.contains(champ.FieldName(), Qt::CaseInsensitive)) {
            insertion->Mappage.push_back(-1);
            continue;
        }
        noms << u'[' + champ.FieldName() + u']';
        insertion->Mappage.push_back(static_cast<int>(noms.size()));
    }
    insertion->NbParametres = static_cast<int>(noms.size());
    // Parameters by position, numbered in the order they appear: SQLite and the rewriting of the
    // text find no name among the hundreds of a statement of several rows.
    const QString ligne = u'(' + QStringList(insertion->NbParametres, QStringLiteral("?")).join(u',') + u')';
    const QStringList lignes(NbLignes, ligne);
    insertion->Requete = Preparer(QStringLiteral("INSERT INTO [%1] (%2) VALUES %3")
                                      .arg(insertion->Table, noms.join(u','), lignes.join(u',')));
    insertion->DataSet = &ZUBDataSet;
    insertion->MarqueChamps = ZUBDataSet.FieldsStamp();
    return insertion;
}

// Tells whether the statement fits the fields of this data set. The same data set with an
// unchanged stamp is accepted at once. Otherwise the count and the names, in order, must be equal,
// and the new pair is then remembered so that the following rows take the short way.
bool TZUBMoteurJet::TInsertionBloc::PourChampsDe(const TZUBDataSet& ZUBDataSet)
{
    if (DataSet == &ZUBDataSet && MarqueChamps == ZUBDataSet.FieldsStamp())
        return true;
    if (Champs.size() != ZUBDataSet.FieldCount())
        return false;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i)
        if (ZUBDataSet.Fields(i).FieldName() != Champs[i])
            return false;
    DataSet = &ZUBDataSet;
    MarqueChamps = ZUBDataSet.FieldsStamp();
    return true;
}

// A null, a different number of rows, another table or other fields make the statement unusable,
// and the caller prepares a new one. PourChampsDe stands last because it may update the
// statement's remembered data set.
bool TZUBMoteurJet::InsertionBlocValable(TInsertionBloc* Insertion, TZUBDataSet& ZUBDataSet, int NbLignes)
{
    return Insertion && Insertion->NbLignes == NbLignes
           && Insertion->Table.compare(ZUBDataSet.NomTable(false), Qt::CaseInsensitive) == 0 && Insertion->PourChampsDe(ZUBDataSet);
}

// A value the caller's array does not give is the field's own.
void TZUBMoteurJet::LierLigneBloc(TInsertionBloc& Insertion, TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps,
                                  int Ligne)
{
    JetRequete& requete = *Insertion.Requete;
    // Parameters run on from row to row. With 2 parameters a row, row 1 (the second) starts at an
    // offset of 2, so its field mapped to 2 is bound to parameter 4.
    const int decalage = Ligne * Insertion.NbParametres;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const int parametre = Insertion.Mappage[i];
        if (parametre < 0)
            continue;
        const TField& champ = ZUBDataSet.Fields(i);
        const bool donnee = i < ValeurChamps.size() && !ValeurChamps[i].IsEmpty();
        const bool liee = donnee ? LierValeur(requete, decalage + parametre, ValeurChamps[i], champ.DataType())
                                 : LierValeur(requete, decalage + parametre, champ.Value(), champ.DataType());
        if (!liee)
            throw TZUBDALException(requete.DerniereErreur());
    }
}

// Takes no lock itself: Ajouter calls it with FVerrou held.
void TZUBMoteurJet::AjouterDansBloc(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    EnvoyerInsertionBloc(ZUBDataSet, 1, FInsertionBloc, [&](TInsertionBloc& Insertion, int) {
        LierLigneBloc(Insertion, ZUBDataSet, ValeurChamps, 0);
    }, nullptr);
}

void TZUBMoteurJet::AjouterLignesDansBloc(TZUBDataSet& ZUBDataSet, const std::vector<TValeursChamps>& Lignes,
                                          std::vector<qint64>* Rowids)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("Ajouter"));
    if (Lignes.empty())
        return;
    VerifierAjoutDeLignes(ZUBDataSet);
    // The group statement is kept apart from the single-row one, so mixing both kinds of insertion
    // does not make them replace each other. It is prepared again when the row count changes:
    // groups of 100, 100 and 37 rows need two preparations.
    EnvoyerInsertionBloc(ZUBDataSet, static_cast<int>(Lignes.size()), FInsertionBlocGroupe, [&](TInsertionBloc& Insertion, int Ligne) {
        LierLigneBloc(Insertion, ZUBDataSet, Lignes[static_cast<std::size_t>(Ligne)], Ligne);
    }, Rowids);
}

// The rows Ajouter would not add in the block (a counter to give back) are refused here.
void TZUBMoteurJet::VerifierAjoutDeLignes(TZUBDataSet& ZUBDataSet) const
{
    // Passes only inside a block, and only if the data set has no counter or the counter is to be
    // ignored. Ajouter's exception for DB_TEMP does not apply here.
    if (!FBlocTransactionnelActif || (!ZUBDataSet.ChampAutoInc.isEmpty() && !ChampAutoAIgnorer))
        throw TZUBDALException(QStringLiteral("Ajout de plusieurs lignes hors d'un bloc transactionnel : %1")
                                   .arg(ZUBDataSet.NomTable(false)));
}

// Common end of the block insertions: it reuses or replaces the statement in Insertion, has Lier
// bind each row, then sends them all in one execution. Insertion is a reference to the engine's
// member, so a newly prepared statement stays there for the next call.
void TZUBMoteurJet::EnvoyerInsertionBloc(TZUBDataSet& ZUBDataSet, int NbLignes, std::unique_ptr<TInsertionBloc>& Insertion,
                                         const std::function<void(TInsertionBloc& Insertion, int Ligne)>& Lier,
                                         std::vector<qint64>* Rowids)
{
    RefuserSiPerdue();
    if (!InsertionBlocValable(Insertion.get(), ZUBDataSet, NbLignes))
        Insertion = PreparerInsertionBloc(ZUBDataSet, NbLignes);
    JetRequete& requete = *Insertion->Requete;
    // The statement may still stand as the previous call left it, executed or partly bound if Lier
    // raised, so it is reset before new values are bound.
    requete.Reinitialiser();
    for (int ligne = 0; ligne < NbLignes; ++ligne)
        Lier(*Insertion, ligne);
    // Suivant is false for an INSERT that finished as well as for one that failed; only the error
    // text tells them apart.
    if (!requete.Suivant() && !requete.DerniereErreur().isEmpty())
        EchecInstruction(requete.DerniereErreur());
    if (!Rowids)
        return;
    // Each row of the statement took the rowid after the one before it (the connection holds the
    // file's write transaction, nothing else inserts between them).
    const qint64 derniere = Connexion().DernierIdentifiant();
    // With 3 rows and a last identifier of 57, this adds 55, 56 and 57, in the order of the rows.
    // They are appended: what Rowids already held stays.
    for (qint64 rowid = derniere - NbLignes + 1; rowid <= derniere; ++rowid)
        Rowids->push_back(rowid);
}

void TZUBMoteurJet::TLieurLigne::TropDeValeurs() const
{
    throw TZUBDALException(QStringLiteral("Ajout d'une ligne : plus de valeurs que de champs (%1)").arg(FMappage.size()));
}

void TZUBMoteurJet::TLieurLigne::Echec() const
{
    throw TZUBDALException(FRequete.DerniereErreur());
}

// The caller binds its values straight to the statement through a TLieurLigne, with no array of
// values in between. Zero or fewer rows do nothing.
void TZUBMoteurJet::AjouterLignesLieesDansBloc(TZUBDataSet& ZUBDataSet, int NbLignes,
                                               const std::function<void(int Ligne, TLieurLigne& Lieur)>& Lier,
                                               std::vector<qint64>* Rowids)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("Ajouter"));
    if (NbLignes <= 0)
        return;
    VerifierAjoutDeLignes(ZUBDataSet);
    // One row goes by the block's statement of one row, as Ajouter sends it.
    EnvoyerInsertionBloc(ZUBDataSet, NbLignes, NbLignes == 1 ? FInsertionBloc : FInsertionBlocGroupe,
                         [&](TInsertionBloc& Insertion, int Ligne) {
                             TLieurLigne lieur(*Insertion.Requete, Insertion.Mappage, Ligne * Insertion.NbParametres);
                             Lier(Ligne, lieur);
                             // The callback must account for every field of the data set,
                             // including those mapped to -1. The check runs before the statement
                             // is sent, so a short row stops the whole group with nothing
                             // inserted.
                             if (lieur.Champs() != ZUBDataSet.FieldCount())
                                 throw TZUBDALException(QStringLiteral("Ajout d'une ligne : %1 valeur(s) pour %2 champ(s)")
                                                            .arg(QString::number(lieur.Champs()),
                                                                 QString::number(ZUBDataSet.FieldCount())));
                         },
                         Rowids);
}

// Statements are kept by their exact text, with a table from each parameter to its index in
// QueryInfos.Parametres. Names are matched only when the text is first prepared, so later calls
// with that text must give their parameters in the same order.
void TZUBMoteurJet::EnvoyerRequeteParametree(const TZUBQueryInfos& QueryInfos)
{
    QMutexLocker verrou(&FVerrou);
    // The texts come from the program; a caller building texts with their values in them would
    // otherwise fill the map.
    constexpr std::size_t NbCommandesMax = 32;
    auto trouvee = FCommandes.find(QueryInfos.Requete);
    if (trouvee == FCommandes.end()) {
        // A new text arriving when 32 are held empties the whole map; the texts still in use are
        // prepared again at their next call.
        if (FCommandes.size() >= NbCommandesMax)
            FCommandes.clear();
        TCommande commande;
        commande.Requete = Preparer(QueryInfos.Requete);
        for (int p = 1; p <= commande.Requete->NbParametres(); ++p) {
            const QString nom = commande.Requete->NomParametre(p);
            // -1 marks a parameter the caller did not give, which is bound to Null below. If a
            // name appears twice, the first one is taken. A text using A then B, given the list B,
            // A, yields {1, 0}.
            int position = -1;
            for (int v = 0; v < QueryInfos.Parametres.size() && position < 0; ++v)
                if (QueryInfos.Parametres[v].Parametre == nom)
                    position = v;
            commande.Mappage.push_back(position);
        }
        trouvee = FCommandes.emplace(QueryInfos.Requete, std::move(commande)).first;
    }
    JetRequete& requete = *trouvee->second.Requete;
    const std::vector<int>& mappage = trouvee->second.Mappage;
    requete.EffacerParametres();
    for (int p = 0; p < static_cast<int>(mappage.size()); ++p) {
        const int position = mappage[p];
        const Variant valeur = position >= 0 && position < QueryInfos.Parametres.size() ? QueryInfos.Parametres[position].Valeur
                                                                                        : Variant::Null();
        if (!requete.Lier(p + 1, ValeurALier(valeur)))
            throw TZUBDALException(requete.DerniereErreur());
    }
    if (!requete.Suivant() && !requete.DerniereErreur().isEmpty()) {
        // A statement that failed is made again by the next call rather than bound unreset.
        const QString erreur = requete.DerniereErreur();
        // The message is copied first because the erase destroys the statement that requete refers
        // to. The reset after this block uses requete again, so EchecInstruction must not return.
        FCommandes.erase(trouvee);
        EchecInstruction(erreur);
    }
    requete.Reinitialiser();
}

// Code stays -1 unless the counter is asked for and read. The counter is read before
// FermerSiDemande, which may end the use of the connection; FermerSiDemande runs after a success
// and after a failure in the try.
bool TZUBMoteurJet::InsererParametree(const TZUBQueryInfos& QueryInfos, const QString& Table, bool RenvoyerAutoInc, int& Code)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("InsererParametree"), QueryInfos.Requete);
    // The refusals of the text path, in its order.
    VerifierRenvoiAutoInc(RenvoyerAutoInc);
    RefuserSiPerdue();
    Code = -1;
    try {
        EnvoyerRequeteParametree(QueryInfos);
        if (RenvoyerAutoInc)
            Code = static_cast<int>(LireAutoInc(ZUBDataBaseReliee ? ZUBDataBaseReliee->ObtenirChampAutoInc(Table) : QString(), Table));
    } catch (...) {
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
    return true;
}

// The statement is found by the address of Insertion, so the caller must keep that object in place
// and unchanged between calls. Valeurs follows the order of Insertion.Colonnes: value 0 goes to
// :P1, value 1 to :P2.
bool TZUBMoteurJet::InsererTenue(const TInsertionTenue& Insertion, const std::vector<JetValeur>& Valeurs,
                                 bool RenvoyerCompteur, qint64& Compteur)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("InsererTenue"), Insertion.Table);
    auto tenue = FInsertionsTenues.find(&Insertion);
    if (tenue == FInsertionsTenues.end()) {
        TRequeteTenue requete;
        QStringList colonnes;
        QStringList parametres;
        for (const QString& colonne : Insertion.Colonnes) {
            colonnes << u'[' + colonne + u']';
            parametres << QStringLiteral(":P%1").arg(parametres.size() + 1);
        }
        requete.Requete = Preparer(
            QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(Insertion.Table, colonnes.join(u','), parametres.join(u',')));
        requete.Compteur = ZUBDataBaseReliee ? ZUBDataBaseReliee->ObtenirChampAutoInc(Insertion.Table) : QString();
        requete.CompteurRowid = !requete.Compteur.isEmpty() && Connexion().EstCompteurRowid(Insertion.Table, requete.Compteur);
        tenue = FInsertionsTenues.emplace(&Insertion, std::move(requete)).first;
    }
    // false means that nothing was inserted and Compteur was left untouched: a counter was asked
    // for, but the table has none known. The caller has to insert the row another way.
    if (RenvoyerCompteur && tenue->second.Compteur.isEmpty())
        return false;
    // The refusals of the text path, in its order.
    VerifierRenvoiAutoInc(RenvoyerCompteur);
    RefuserSiPerdue();
    Compteur = -1;
    try {
        JetRequete& requete = *tenue->second.Requete;
        requete.Reinitialiser();
        for (std::size_t i = 0; i < Valeurs.size(); ++i)
            if (!requete.Lier(static_cast<int>(i) + 1, Valeurs[i]))
                throw TZUBDALException(requete.DerniereErreur());
        // One statement is whole or nothing by itself: no savepoint around it.
        if (!requete.Suivant() && !requete.DerniereErreur().isEmpty()) {
            // A statement that failed is made again by the next call rather than bound unreset.
            const QString erreur = requete.DerniereErreur();
            // As in EnvoyerRequeteParametree, the text is copied before the erase frees the
            // statement, and EchecInstruction must not return to the code below.
            FInsertionsTenues.erase(tenue);
            EchecInstruction(erreur);
        }
        requete.Reinitialiser();
        FLignesInserees = 1;
        // A counter that is the table's rowid is taken directly from the connection's last
        // identifier; another one has to be read through LireAutoInc.
        if (RenvoyerCompteur)
            Compteur = tenue->second.CompteurRowid ? Connexion().DernierIdentifiant()
                                                   : LireAutoInc(tenue->second.Compteur, Insertion.Table);
    } catch (...) {
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
    return true;
}

// Gives back neither a counter nor a number of rows: true means that the statement ran, and a
// failure comes out as an exception after FermerSiDemande.
bool TZUBMoteurJet::ExecuterParametree(const TZUBQueryInfos& QueryInfos)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("ExecuterParametree"), QueryInfos.Requete);
    RefuserSiPerdue();
    // One statement is whole or nothing by itself: no savepoint around it.
    try {
        EnvoyerRequeteParametree(QueryInfos);
    } catch (...) {
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
    return true;
}
