#pragma once
// Early steps of the dossier accounting base: bank-statement rows rebuilt from the reconciliation
// dates of the entry lines, and the fiscal regime of property companies.

// Registers TRecupDateRappro and TMajRFSCI with the upgrade steps.
void EnregistrerMajComptaAnciennes();
