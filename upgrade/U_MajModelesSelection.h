#pragma once
// The steps that rewrite the report models' selection rows of INFOS_MODELE when the tax forms of
// a year change (forms split, renamed, added or withdrawn). A selection row is
// "SELECTION=<code>;<label>;-1;-1;<position>;;Vrai;;;Vrai"; labels come from the delivered
// statements base (ETAT, open under "DB_C_PLAQMT").

// Registers TMajModel2013, TMajModel2014, TMajModel2015, TMajModel2016 and TMajModel042016.
void EnregistrerMajModelesSelection();
