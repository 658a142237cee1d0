#pragma once
// The step that converts the property-company values of the former 2072 form to the codes of 2011
// (associates and companies holding shares renumbered, a fixed table of 208 codes), once: a
// dossier that already holds the 2011 codes is left alone.

// Registers TMajRecup2072_2011 with the upgrade steps.
void EnregistrerMajRecup2072();
