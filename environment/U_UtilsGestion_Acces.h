#pragma once
// The identity and parameters of the open firm, dossier and collaborator, and simple arithmetic
// on the dossier's exercises. Nothing is kept here: every call reads the commons module's
// records, the accounting module's tables (U_ModulesDonnees.h) or the exercise dates
// (U_UtilsGestion_Exercices.h). With no dossier open the identity answers are empty; the
// parameters of PARAMETRE, COMPTE and COLLECTIF are meant for an open dossier and raise EGestion
// when the accounting module's table is closed (DateBlocageEcritures answers 0 instead).

#include "U_CodeCabinetDossier.h"
#include "U_TypesGestion.h"

#include <QChar>
#include <QString>

// ---- the open firm, dossier and collaborator
QString CodeDossier();
bool DossierOuvert();
QString CodeCollaborateur();
QString CodeCabinet();
QString RaisonSocialeCabinet();
QString CodePlanReference();
QChar MonnaieExercice();
QChar ImpositionDossier();
QString RegimeFiscalDossier();
QString RegimeDossier();
bool EstFilleGroupeIntegre();
bool EstMereGroupeIntegre();
bool EstMereAssujettiUnique();
// CabCode immediately followed by DosCode for a one-character firm code, else joined by a blank.
// CodeCabinetDossier of the open firm and dossier (U_CodeCabinetDossier.h).
QString CodeCabinetDossierEnCours();
// The accounting folder, the firm-dossier folder; "%AppData%" expanded once.
QString RepertoireDossier();

// ---- the dossier's parameters
TDateTime DateRevision();
TDateTime DateBlocageEcritures();
bool DossierPasExprimeEnEuro();
bool DossierMultiDevise();
bool MultiDeviseDiviser();
// The currency letter of exercise N-i (N's for i = 0 or an absent exercise).
QChar MonnaieExerciceNMoins(int i);
QChar MonnaieExerciceDate(TDateTime LaDate);
bool ExisteEcrituresSimulation();

// ---- exercise arithmetic
// 0: N itself; 1: from N's start to elsewhere; 6: from the day after N's end; 4 or 3: from the
// start of N-i to its end or elsewhere; 5: before N's start; 2: otherwise.
quint8 TypePeriode(const TPeriode& Periode);
// 0 on or after N's start; i for exercise N-i; -1 otherwise and for a zero date.
int IndiceExerciceDate(TDateTime LaDate);
TDateTime DateDebutExerciceDecale(int n);
TDateTime DateFinExerciceDecale(int n);
// Item i: exercise N-i (zeros when absent).
void ChargerPeriodesExercices(TPeriodes& Periodes);
// "euros", "francs" or "?".
QString LibelleMonnaie(QChar Ch);

// ---- accounts and texts
// "41" for a client kind, else "40"; an empty kind raises EGestion.
QString RacineCollectifTiers(const QString& TypeTiers);
void FourchettesParDefaut(TFourchettes& F);
QString LibelleCompte(const QString& Compte, int Langue);
QString LibelleCompteCumul(const QString& Code, int Langue);
// Accented lower-case letters to their plain letter, then a-z upper-cased.
QString SansAccents(const QString& S);
// The year folder of the report templates that holds NomEtat.
int MillesimeEtat(const QString& NomEtat);
