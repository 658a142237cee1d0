#pragma once
// The upgrade steps of the payroll bases: a dossier's payroll base of one year (D_PAIE<year>) and
// the firm's payroll commons (C_PAIE), named by the sections of their upgrade scripts. Each group
// of steps lives in a file of its own (U_MajPaieEtapes*.cpp); EnregistrerEtapesPaie registers
// them all with the upgrade's registry, once per process, before a payroll base is opened.
//
// A step learns its base from Param (the path of the base being upgraded) and writes only through
// connections opened on that path, so that upgrading one year's base never touches another's.
// The 2012 Fillon review (TMajFillon2011) is registered here without its window; a program with
// windows registers the window's step afterwards (payroll/fenetres).

void EnregistrerEtapesPaie();

// The groups, each registered by its own file.
void EnregistrerEtapesPaieCaisses();
void EnregistrerEtapesPaieVariables();
void EnregistrerEtapesPaieDeclarations();
void EnregistrerEtapesPaieCotisations();
void EnregistrerEtapesPaieCalcul();
void EnregistrerEtapesPaieRecalcul();
void EnregistrerEtapesPaieLignes();
void EnregistrerEtapesPaieEtablissements();
