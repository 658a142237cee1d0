#pragma once
// Early steps of the dossier accounting base: bank-statement rows rebuilt from the reconciliation
// dates of the entry lines, the fiscal regime of property companies, the 2036 detail files of 2010
// written from the former extra-accounting values, and the 2072 detail files of 2011 aligned with
// the delivered models.

// Registers TMaj2036DET, TMaj2072DET, TRecupDateRappro and TMajRFSCI with the upgrade steps.
void EnregistrerMajComptaAnciennes();
