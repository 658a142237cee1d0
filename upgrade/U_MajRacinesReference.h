#pragma once
// The steps of the firm commons' reference chart roots: the agricultural roots relabelled, the
// former ones removed and the new ones added; the roots of every chart but the BIC one copied
// into the reference table of the new chart of accounts.

// Registers TMajRacineRefAGR and TMajRacineReferenceNPC with the upgrade steps.
void EnregistrerMajRacinesReference();
