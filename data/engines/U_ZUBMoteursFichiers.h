#pragma once
// Makes the Jet and SQLite engines known to the engine factory of the data layer; called once at
// start (and by the tests), before a database creates its engine.

void EnregistrerMoteursFichiers();
