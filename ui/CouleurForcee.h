#pragma once
// The background colour given by /COULEUR, painted on the forms, panels and
// group boxes whose colour is the button-face colour. 0: no forced colour.

void DefinirCouleurForcee(int Couleur);
int CouleurForcee();
