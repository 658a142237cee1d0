#pragma once
// Dialogs and wait windows are shown by the main thread only.

// True on the thread that started the process.
bool EstFilPrincipal();
