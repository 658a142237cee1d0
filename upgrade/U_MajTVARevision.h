#pragma once
// Steps that follow changes of the VAT return form and of the review tools: the VAT-return boxes
// of VAT codes and accounts renumbered, the VAT due day of a dossier, the VAT reconciliation rows
// of the dossier's review base rebuilt and dated, vehicles flagged for the vehicle tax, amounts of
// the fees declaration reset for payees booked to class-6 accounts, the extra-accounting WL2
// amount carried into the corporate-tax statement.

// Registers TMajTVA2022Ca3, TMajTVA2023Ca3, TMajJourEcheanceTVA, TRecupererRapprochementTVA,
// TMajDateRevORITVADecaiss, TMajTVS2020, TMajReinitCpt6DAS2 and TMajExtraComptableWL2 with the
// upgrade steps.
void EnregistrerMajTVARevision();
