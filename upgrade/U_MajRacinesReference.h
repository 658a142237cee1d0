#pragma once
// The steps of the firm commons' reference chart roots: the agricultural roots relabelled, the
// former ones removed and the new ones added; the roots of every chart but the BIC one copied
// into the reference table of the new chart of accounts; and, in the firm's review commons, the
// review-tool parameter rows of the new chart made from those of the former one.

// Registers TMajRacineRefAGR, TMajRacineReferenceNPC and TMajORI_NPC with the upgrade steps.
void EnregistrerMajRacinesReference();
