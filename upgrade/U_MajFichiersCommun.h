#pragma once
// Steps on firm-level data and files: the invoice-reading keywords copied into the MySQL copy of
// the accounting commons, the complementary-menu entries loaded from the former menu files of the
// commons folder, two obsolete files of that folder removed, and the compaction copy of a base
// archived beside it.

// Registers TMajMirfMySQL, TMajMenuComplementaireNivCommun, TMajSupprFicZUB and
// TMajSauvegarderAOK.
void EnregistrerMajFichiersCommun();
