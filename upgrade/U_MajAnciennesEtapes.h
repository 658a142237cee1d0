#pragma once
// The oldest steps that are neither payroll nor tax-form work: a compaction with backup, fixes of
// the firm commons (collaborators' security rows and passwords, a function code), the management
// centre's member number carried into a dossier, and clean-ups of files former versions left.

// Registers TCompacterDatabase, TMajCollaborateur, TTransfertLISTE_DOSSIERVersPARAMETRE,
// TNettoyerRepExe, TMajMDPCrypter, TModifFctQuivane, TMajSupFdpage and TMajMteOG56.
void EnregistrerMajAnciennesEtapes();
