#pragma once
// Routines of general management shared by the entries engine, the account
// windows, the web portal, document management and the start-up: the entry
// error codes and their messages, tests on account codes, document
// references, the password switch given to sibling programs, the choice of the
// client-platform library and the bank-account key. No state except the
// registration of the client-platform library, installed at start-up.

// The three-argument CalculerCleRIB comes with this header.
#include "U_NumeroSecu.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>

// The result of an entry check.
enum TErreurEcriture {
    eeOk,
    eeFichier,
    eeJnlACptC,
    eeJnlVCptF,
    eeJnlAFournCre0,
    eeJnlTCltCre0,
    eeJnlVCltDeb0,
    eeJnlTFournDeb0,
    eeDebDifCre,
    eeTVASupHT,
    eeInfDateDebEx,
    eeInfDateEdDef,
    eeSupNp1,
    eeSupN,
    eeDateIncorrecte,
    eeEcritureVierge,
    eeEcritureInexistante,
    eeColInterdit,
    eeCptCodeNonTrouve,
    eeEcritureBloquee,
    eeJournalBloque,
    eeEcritureVerrouillee,
    eeEcritureValidee,
    eeCptSurpervise,
    eeCptInterdit,
};

// The kind of an invoice journal.
enum TypeFacture { tfTous, tfAchat, tfVente };

// Empty for eeOk and for a value outside the codes.
QString MessageErreurEcriture(TErreurEcriture Erreur);

// Account codes: a digit first for a general account, "C" a client, "F" a
// supplier.
// "C", "F", or "G" for any other code, an empty one included.
QChar TypeCompte(const QString& Compte);
bool EstCompteTiers(const QString& Compte);
// More than one character, the first a digit, "C" or "F".
bool EstNumeroCompteValide(const QString& Compte);
// Begins with "20" to "27".
bool EstCompteImmobilisation(const QString& Compte);
bool EstCompte4886Ou4887(const QString& Compte);
// Amounts taken excluding tax: fixed assets, classes 6 and 7, 4886 and 4887.
bool EstCompteHT(const QString& Compte);
// Case-sensitive; true for an empty prefix.
bool CommencePar(const QString& Prefixe, const QString& Chaine);
bool EstNiveauAnalytiqueActif(int Niveau);
bool EstCompteAnalytique(const QString& Compte, int Niveau, bool AnaClasse6, bool AnaAutres, bool AnaClasse7);

// Document references: "GED;<number>" (document-management store) and
// "PANIERE;<number>" (document basket).
bool EstReferenceGED(const QString& Reference);
// -1 when not a GED reference or its number is not an integer.
int ObtenirIdGED(const QString& Reference);
bool EstReferencePaniere(const QString& Reference);
// The number read as a 32-bit integer; -1 as for ObtenirIdGED.
qint64 ObtenirIdPaniere(const QString& Reference);
// Of Reference1 when SurPremiere, else Reference2: 1 GED, 2 basket, 0 other.
std::uint8_t TypeReferenceDocument(bool SurPremiere, const QString& Reference1, const QString& Reference2);

// The password switch for starting a sibling program: -PASSCRYPTE="<as
// given>" for a scrambled password (DejaCrypte), otherwise -PASS="<the clear
// password, lower-cased>".
void ParametreMotDePasse(const QString& MotDePasse, bool DejaCrypte, QString& Resultat);

// The client-platform library of Repertoire to register: the one /FORCE_CHOIX_MODULE
// asks for ("C", "P" or "D") when it exists, else by the running program's
// name; empty when none exists.
QString ChoisirUqaClientCOM(const QString& Repertoire);
// Registers ChoisirUqaClientCOM's choice with the client-platform bridge;
// nothing when there is none.
void ChargerUqaClientCOM(const QString& Repertoire);
// How a library is registered with the bridge: installed by the bridge at its
// start; until then a chosen library is not registered (the bridge is absent).
using TEnregistrerAssembly = std::function<void(const QString& Fichier)>;
TEnregistrerAssembly DefinirEnregistrementAssembly(TEnregistrerAssembly Enregistrer);

// The two-digit RIB key into Cle; raises as CalculerCleRIB of U_NumeroSecu.
void CalculerCleRIB(const QString& Banque, const QString& Guichet, const QString& Compte, QString& Cle);
