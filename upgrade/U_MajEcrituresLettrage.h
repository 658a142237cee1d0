#pragma once
// Steps of the dossier accounting base that carry entry and account data across structure changes
// made by the same script: lettering codes and account labels copied back from their temporary
// columns, the basket check moved into the entry status, the partial-lettering mode, free-field
// marks of accounts, reciprocal-account references, an archive row renumbered, and repairs of a
// faulty copy to MySQL.

// Registers TMajSuppChampsECR_HE_VERIF_PANIERE, TRecupLettrage5Caracteres, TMajCptLibLet,
// TMajGestLettragePartiel, TMajCptChampLibre, TMajTransfertCRCodeDetailCRPointage,
// TMajCabinetReciprocite, TMajTableArchivage and TMajCorrectionZUBQueryBuilder with the upgrade
// steps.
void EnregistrerMajEcrituresLettrage();
