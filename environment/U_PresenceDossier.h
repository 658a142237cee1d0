#pragma once
// The presence refresh of the dossier this program has open. A connected user counts as present
// for 135 seconds after the time of its row; a long treatment on the main thread (an import inside
// its wait window) sends no sign of life of its own, so a background thread sends the heartbeat
// every IntervalleSecondes seconds on a connection of its own to the dossier's accounting
// database, until the dossier closes.
//
// Jet files: the thread opens its own SQLite connection on the file (the data layer shares one
// connection per file within the process, which cannot be used from two threads); its write waits
// for a write block of the main thread to end (up to the connection's busy time-out) and lands
// right after it. MySQL: a database object of its own, with its own session, logged in by the
// first heartbeat. Other engines (the data web service) get no background refresh.
//
// Demarrer and Arreter run on the main thread; one refresh at a time in the process.

#include <QString>

class TZUBDataBase;

class TPresenceDossier {
public:
    TPresenceDossier() = delete;

    static constexpr int IntervalleSecondes = 30;

    // Starts the refresh of the row NomConnexion of the dossier database Dossier (stopping the one
    // running). Nothing starts for an engine without background refresh.
    static void Demarrer(TZUBDataBase& Dossier, const QString& NomConnexion, const QString& Collaborateur);
    // Stops the refresh and waits for the thread; nothing when none runs.
    static void Arreter();
    static bool Active();

    // Heartbeats sent so far by the running refresh (failed ones not counted).
    static int NombreSignaux();
    // Wakes the thread for a heartbeat now, without waiting for it.
    static void Reveiller();
    // Waits until at least Nombre heartbeats have been sent or tried; false when the refresh
    // stopped first.
    static bool AttendreSignaux(int Nombre);
};
