#pragma once
// Small steps of the dossier accounting base that set new parameters from existing data: VAT
// return boxes after the 2014 rate changes, the VAT regime of the VAT forms, the reminder level
// of client accounts, the default account number of associates, the groupings the accounts use,
// units of quantity used by the entries, and the analytic flag of accounts.

// Registers TMajCodeTVA2014, TMajCodeTVA201403, TMajColOGCodeTVAExo, TMajCerfaTVADosReg,
// TMajRecupDOS_NIV_REL, TMajCptAssocie, TMajRegroup, TMajUnite and TMajAnaCpt with the upgrade
// steps.
void EnregistrerMajParametresCompta();
