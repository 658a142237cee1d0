#pragma once
// The step that moves the review notes of the accounts, kept until then in columns of COMPTE and
// ARCHIVAGE_NOTES, into one row per note: NOTES_COMPTE for text notes, NOTES_CAL_COMPTE for
// calculation notes (a text with its formula). It converts a dossier once: it does nothing when
// either table already holds a row. The source columns are left as they are.

// Registers TMajNotesComptes with the upgrade steps.
void EnregistrerMajNotesComptes();
