#pragma once
// How the suite classifies an account number of the French chart of accounts (by its leading
// characters), and the short queries on the open dossier that the accounting screens, the entries
// engine, the import and the upgrade share: installed applications, the reference chart, account
// creation, review texts, journal types, grouping codes, analytic review sections, the labels and
// e-mail addresses of the dossier and the firm, its document-store code and the result of the
// exercise.
//
// Accounts of the open dossier are read from the accounting module's tables (U_ModulesDonnees.h)
// and its database DB_D_COMPTA; collective accounts are COMPTE rows. Main thread.

#include "Currency.h"
#include "U_Appli.h"
#include "U_UtilsGestionGeneral.h"

#include <QHash>
#include <QString>

class TMemDataSet;

// ---- account predicates (EstCompteImmobilisation, EstCompteHT and TypeCompte are core's)
// Starts with "4886" or "4887".
inline bool EstCompteRepartitionPeriodique(const QString& Compte) { return EstCompte4886Ou4887(Compte); }
bool EstCompteTVA(const QString& Compte);
bool EstCompteProduit(const QString& Compte);
bool EstCompteCharge(const QString& Compte);
// First character "1" to "5".
bool EstCompteBilan(const QString& Compte);
// The account exists in COMPTE with CPT_QTE "O".
bool CompteAvecQuantite(const QString& Compte);
// One of the ";"-separated, non-empty elements of Racines begins the account.
bool CompteDansListeRacines(const QString& Compte, const QString& Racines);
// The account falls under a root of the dossier's reference chart (always true for client and
// supplier accounts and without roots); with UtiliserAssimile its assimilated account is tested.
bool CompteDansPlanReference(const QString& Compte, bool UtiliserAssimile);

// ---- small queries
// The applications whose functions are installed at the firm.
TAppli ApplisInstallees();
// The key Colonne of the dossier's table as the database holds the row whose key it takes as equal
// to Code: the keys of COMPTE and JOURNAL ignore letter case, as the database's do, while the
// module's tables compare them exactly. Empty when there is no such row.
QString CleDossier(const QString& Table, const QString& Colonne, const QString& Code);
// The code of the account or collective account as the dossier holds it ("fdupont" for
// "FDUPONT"), the module's tables searched first; empty when the chart lacks it.
QString CodeCompteDossier(const QString& Code);
// Creates a general, client or supplier account; false (nothing written) when it exists, under
// that code or another spelling of it.
bool CreerCompte(const QString& Code, const QString& Libelle);
bool CreerCompteComplet(const QString& Code, const QString& Libelle, const QString& CompteCollectif, bool EstCollectif);
// CreerCompte for a caller the database has just answered that it holds no spelling of Code:
// only the module's tables are searched again.
bool CreerCompteAbsent(const QString& Code, const QString& Libelle);
// JNL_TYPE of the journal, empty when absent.
QString TypeJournal(const QString& Code);
// The journals' types, each read once while the dossier's JOURNAL keeps the same change mark
// (ZUBBdd::VersionTable): any write to the table, by this program or another, a rollback or a new
// connection reads them again. Read every time where the engine cannot tell.
class TTypesJournaux {
public:
    QString Type(const QString& Code);

private:
    quint64 FVersion = 0;
    QHash<QString, QString> FTypes;
};
// "LIKE '...'" when the value holds a wildcard ("*", "?", "[", "]"), else "= '...'"; the value's
// quotes doubled.
QString ClauseEgalOuLike(const QString& Valeur);
// The review text of Colonne: from DataSet (a memo, trimmed) or the dossier's review database,
// else the firm's default (from DataSetDefaut, or the firm's review database, optionally with the
// Boolean filter ColonneFiltre = ValeurFiltre).
QString LireTexteRevision(const QString& Table, const QString& Colonne, TMemDataSet* DataSet,
                          TMemDataSet* DataSetDefaut, bool AvecFiltre, bool ValeurFiltre, const QString& ColonneFiltre);
// Adds to REGROUPEMENT of the database NomBDD every grouping code that accounts use and it lacks.
void CreerRegroupementsManquants(const QString& NomBDD);
void SupprimerSectionAnaRevision(const QString& N1, const QString& N2, const QString& N3);
// The password switch for a sibling program, already scrambled when HKCU Software\ZUBSuite
// "MDPCrypt" is "1".
void ParametreMotDePasseSelonRegistre(const QString& MotDePasse, QString& Resultat);

// ---- labels of the open dossier and firm (empty when no dossier is open)
QString LibelleDossier();
QString NomCompletDossier();
QString TitreDossier();
// The label of any dossier of the commons; empty when its row is missing.
QString LibelleDossierCode(const QString& CabCode, const QString& DosCode);
QString CodeDossierGed();
QString EmailDossier();
QString EmailCabinet();
// Mails through the suite's mail program when it is the default and installed, else through the
// desktop's mail program; with VerifierAdresse, an address of the wrong form gives false (its
// message shown). EnvoyerMailFichier: one file, none when Fichier is empty.
bool EnvoyerMail(const QString& Destinataire, const QString& Sujet, const QString& Texte, const QStringList& Fichiers,
                 bool VerifierAdresse);
bool EnvoyerMailFichier(const QString& Destinataire, const QString& Sujet, const QString& Texte, const QString& Fichier,
                        bool VerifierAdresse);

// ---- result of the exercise: debits minus credits of classes 6, 7 and 8 (a loss is positive),
// on the revision columns when SurRevision during an intermediate revision; cached until the
// accounting module reports a balance change.
Currency ResultatExercice(bool SurRevision);
void MarquerResultatExerciceAJourFaux();
