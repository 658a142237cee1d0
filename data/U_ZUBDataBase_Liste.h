#pragma once
// The lock of the process's list of databases (ListeZUBDataBase). A worker thread may create, use
// and free a database of its own (a connection to the dossier's web copy) while the main thread
// walks the list: the list changes under this lock, and a walk holds it throughout. Nothing that
// waits for another thread may run while it is held.

#include <mutex>

std::unique_lock<std::recursive_mutex> VerrouListeZUBDataBase();

// Called on a thread that finds the list's lock held by another thread, just before it waits for
// it. Tests install one to know that a thread has reached the lock, rather than look at the
// thread's state in /proc; none is installed otherwise (nullptr removes it).
using TAvisAttenteListeZUBDataBase = void (*)();
void InstallerAvisAttenteListeZUBDataBase(TAvisAttenteListeZUBDataBase Avis);
