#pragma once
// Steps that keep a dossier's tax-form material in step with new form versions: the header line
// of some detail files (".det", one per form detail and year, in the dossier folder) rewritten,
// obsolete lines or outdated files removed, and the report-model selection rows of INFOS_MODELE
// renumbered, dropped or rebuilt.

// Registers TMajChangeNomChamp2072C3_DET, TMajGestionMotsReserves_DET, TMaj2033B_DET2_1,
// TMajSupp2072C10, TMajTableInfosModele, TMajModel2021 and TMajInfosModele2079CIOP.
void EnregistrerMajFichiersDetail();
