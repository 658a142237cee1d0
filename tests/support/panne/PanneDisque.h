#pragma once
/* The tests' failing disk: a SQLite VFS over the default one that fails chosen writes and syncs of
 * the files whose path holds MELIX_PANNE_BASE, as a full or failing disk or exhausted memory does
 * (the variables it reads are listed in PanneDisque.c). */
#ifdef __cplusplus
extern "C" {
#endif

/* Installs the VFS as the process's default, once, when MELIX_PANNE_BASE is set: the files opened
 * afterwards go through it. */
void MelixInstallerPanneDisque(void);
/* The writes and syncs of followed files counted so far. */
long MelixPannesComptees(void);

#ifdef __cplusplus
}
#endif
