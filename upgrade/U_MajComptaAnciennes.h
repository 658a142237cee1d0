#pragma once
// Early steps of the dossier accounting base: bank-statement rows rebuilt from the reconciliation
// dates of the entry lines, the fiscal regime of property companies, and the 2036 detail files of
// 2010 written from the former extra-accounting values.

// Registers TMaj2036DET, TRecupDateRappro and TMajRFSCI with the upgrade steps.
void EnregistrerMajComptaAnciennes();
