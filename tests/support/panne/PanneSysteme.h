#pragma once
/* The tests' failing disk at the level of the system's calls (PanneSysteme.c): the calls on the
 * files whose path holds MELIX_PANNE_FICHIER, counted, the chosen one failing. */
#ifdef __cplusplus
extern "C" {
#endif

/* Counts a call of kind Genre ('s' a sync...) on the file behind Descripteur when it is followed:
 * the errno the call is to fail with, 0 when it goes on. For a library that defines that call
 * itself (ArretEcritures.c's fsync). */
int MelixEchecSysteme(char Genre, int Descripteur);

/* Blocks until the test has opened the FIFO MELIX_PAUSE_FIFO for writing and closed it again, after
 * writing "MELIX_PAUSE" on the error output; returns at once without that variable. */
void MelixPause(void);

#ifdef __cplusplus
}
#endif
