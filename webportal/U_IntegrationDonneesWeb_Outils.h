#pragma once
// What the units of the portal-data integration share: the web copy, one value of a query, the
// replay of one row of the copy's replay table, an account created for a third party.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDateTime;
class TBoxvaneUqa;
class TZUBDataBase;
class TZUBQuery;
struct TCopieDiffereeWeb;

// The open dossier's web copy.
TZUBDataBase& CopieWeb();
// The first column of the first row of the statement on Base, as an integer (0 without row).
int ValeurEntiere(TZUBDataBase& Base, const QString& Requete);
int ValeurEntiere(const QString& BDD, const QString& Requete);
// Replays the current row of a SYNCHRO_ENREG query once (its SE_REQUETE on its SE_BASE, the
// dossier's accounting database when the copy has no such column or leaves it empty) and removes
// it from the copy: its statement and its mark commit in one transaction of that database. A
// refused row adds its line to Refus and leaves the copy, but a row aimed at a database of the
// dossier that is not open is kept (false): added to EnAttente when given (its SE_CODE and
// content, for a replay once that database opens), else refused. An error stops the caller's
// walk, its message naming the row.
bool RejouerEtRetirerLigneSynchro(const TZUBQuery& Ligne, QStringList& Refus,
                                  QList<QPair<int, QString>>* EnAttente = nullptr);
// What the current row of a SYNCHRO_ENREG query says, which its mark is named after.
QString EmpreinteLigne(const TZUBQuery& Ligne);
// Applies the current row of a SYNCHRO_ENREG query once (U_RejeuWebUnique) and removes it from
// the copy by its SE_CODE; false when Appliquer refused it (the row kept). An error stops the
// caller's walk, its message naming the row.
bool RejouerEtRetirerLigne(const TZUBQuery& Ligne, const std::function<bool()>& Appliquer);
// The same for a row whose change has a part on the copy (U_CopieDiffereeWeb), sent after the
// dossier's commit from the row's mark.
bool RejouerEtRetirerLigne(const TZUBQuery& Ligne, const std::function<bool(TCopieDiffereeWeb& Copie)>& Appliquer);
// Creates the local account of a third party when the dossier lacks it: from the copy's chart of
// accounts, or labelled with the third party's name.
void CreerCompteTiers(const QString& Compte, const QString& RaisonSociale);
// Moves a basket document into the document store through the review's wrapper (none: 0); the
// new id, or 0 or below with the wrapper's full error text in MessageErreur.
int TransfererDocumentBoxvane(TBoxvaneUqa* Boxvane, int DocID, int ArbogedID, const QDateTime& DateDoc, const QString& Nom,
                              QString& MessageErreur);
// The basket wrapper of the review, connected as the collaborator and set on the dossier of that
// document-store code; null, after the error message, when the platform cannot be reached.
std::shared_ptr<TBoxvaneUqa> ConnecterBoxvane(const QString& CodeDossierGed);
// The basket document's local file; empty when the platform gives none.
QString ExtraireDocumentBoxvane(TBoxvaneUqa& Boxvane, qint64 DocID);
