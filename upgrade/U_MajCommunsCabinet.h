#pragma once
// Steps of the firm's common databases and of the program folder: the document-management right
// of every profile, the categories of accounts from the data file, the invoice-reading keywords of
// the accounting commons, the menu files moved into the commons folder, a compaction with its
// copy, the title masks of filed documents, the CO2 ceilings of company cars and the home-screen
// tiles of a new dossier base.

// Registers TAjouterFonctionTGED, TMajCategorie, TMajMirf, TMajMenuComplementaire,
// TMajCompacterBase, TMajCodeMasque, TMajPlafond, TAjouterTuileParDefautD_Compta and
// TAjouterTuileParDefautD_Paie with the upgrade steps.
void EnregistrerMajCommunsCabinet();
