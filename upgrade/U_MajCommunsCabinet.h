#pragma once
// Steps of the firm's common databases and of the program folder: the document-management right
// of every profile, the categories of accounts from the data file, the invoice-reading keywords of
// the accounting commons, the menu files moved into the commons folder, and a compaction with its
// copy.

// Registers TAjouterFonctionTGED, TMajCategorie, TMajMirf, TMajMenuComplementaire and
// TMajCompacterBase with the upgrade steps.
void EnregistrerMajCommunsCabinet();
