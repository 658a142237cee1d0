#pragma once
// The upgrade step of the payroll dossier bases that proposes the review of the annualised Fillon
// reduction of 2012: TMajFillon2011 shows the review window (TFormMajFillon2011) on the base being
// upgraded and waits for the user. A program that opens payroll dossiers with its windows
// registers it with its printing context, which the window prints through.

class TContexteImpression;

void EnregistrerEtapeMajFillon2011(TContexteImpression& Contexte);
