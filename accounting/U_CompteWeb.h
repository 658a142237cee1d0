#pragma once
// The statements that keep an account in the dossier's web copy: a new account, a renamed one,
// its counterpart excl.-VAT accounts. Every text, codes included, is written as a copy value
// (U_ValeursCopieWeb.h). The copy is a mirror: a statement that
// fails there is reported as a warning by the callers and undoes nothing in the dossier.

#include <QString>
#include <QStringList>

class TZUBTable;

// The INSERT of the account at which Comptes stands (the data module's COMPTE), new in the copy:
// not yet active there, not collective. AvecNote adds its note (CPT_POSTE_NOTE, as plain text)
// when the chart holds it beside CPT_POSTE_LIB.
QString InstructionAjoutCompteWeb(TZUBTable& Comptes, bool AvecNote = false);
// The UPDATE of the account at which Comptes stands, known to the copy as Ancien.
QString InstructionModifierCompteWeb(TZUBTable& Comptes, const QString& Ancien);
// Runs it on the copy for Compte; EGestion when the dossier has no such account.
void AjouterCompteWeb(const QString& Compte);
// The same only when the copy does not hold the account yet: a line's account, which the copy
// may already know.
void AjouterCompteWebSiAbsent(const QString& Compte);
// The account's code changed in every table of the copy that names it.
QStringList InstructionsRenommerCompteWeb(const QString& Ancien, const QString& Nouveau);
void RenommerCompteWeb(const QString& Ancien, const QString& Nouveau);
// The copy's list of counterpart excl.-VAT accounts of Compte replaced by the dossier's; nothing
// when the dossier has none.
QStringList InstructionsAutresComptesHTWeb(const QString& Compte);
void CopierAutresComptesHTWeb(const QString& Compte);
