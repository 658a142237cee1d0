#pragma once
// Steps that convert coded values of the dossier accounting base and of the firm commons to new
// code lists (legal statuses, building information), fix single parameters, remove over-long
// print settings, and copy the dossier password into the parameter table of the dossier's bases.

// Registers TMaj27772018, TMajConversionInfosImmeubles, TMajConvStatut,
// TMajConvLibExtraStatutSocMembres, TMajControlePAR_MON_EX1, TMajDoublonDossierAnnuel,
// TMajMdpParamCompta and TMajMdpParamPaie with the upgrade steps.
void EnregistrerMajParametresDossier();
