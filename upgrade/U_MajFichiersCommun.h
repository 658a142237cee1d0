#pragma once
// Steps on firm-level files: the complementary-menu entries loaded from the former menu files of
// the commons folder, two obsolete files of that folder removed, and the compaction copy of a
// base archived beside it.

// Registers TMajMenuComplementaireNivCommun, TMajSupprFicZUB and TMajSauvegarderAOK.
void EnregistrerMajFichiersCommun();
