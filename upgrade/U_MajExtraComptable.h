#pragma once
// Steps that move the values a dossier enters on tax forms outside its entries (EXTRA_COMPTABLE)
// to the codes of new form layouts, give the page index three digits in codes and detail-file
// names, widen or re-head detail files, and reset the group turnovers of the CVAE review table.

// Registers TMajRecup2036_2012, TMajFormatIndice, TMajFormatIndiceA15, TMaj2902,
// TMajRecup2069RCI_2016, TMajOG_DET, TMaj2053DET, TMaj2035A and TMajCVAEInitMtGroupe.
void EnregistrerMajExtraComptable();
