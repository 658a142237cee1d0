#pragma once
// The social-contribution funds: the delivered fund parameters (fund types, their contribution
// lines, the labels of the contribution statements and the fund rates, each row stamped with the
// delivered fund version it came from) brought into the firm's payroll commons without touching
// what the firm changed (a row stamped 0), and the firm's funds brought into an open dossier.
// Main thread; the commons refresh runs under the payroll commons' marker files.

#include <QString>

class TDataModuleBDDPaie;

// VER_CAI_NUM of the delivered parameters.
int VersionCaisseLivree();
// Brings the firm's fund parameters to the delivered fund version.
void MettreAJourParametrageCaisses(TDataModuleBDDPaie& Module);
// Copies the fund BdxCode of the commons over the open dossier's copy (none: nothing).
void RafraichirBordereauDossier(const QString& BdxCode);
// Adds the fund lines delivered since the dossier's fund version to its establishments.
void AjouterLignesCaisseEtablissements();
void AjouterRubriquesCaisseEtablissement(const QString& TbCode, const QString& EtaCode);
