#pragma once
// The notes written for the recipients of a dossier's file: the recipient's settings in the
// commons (DESTINATAIRE_NOTE of DB_C_COMPTA: label, automatic synthesis, calculation notes, note
// template) and his note of each exercise in the dossier (DESTINATAIRE_NOTE of DB_D_COMPTA).
// Exercise numbers as the note windows show them: 0 = N, 10 = N+1, 1 to 9 = N-1 to N-9. Only N
// and N+1 are ever written. Main thread, with the dossier open.

#include <QString>

struct TDestinataireNote {
    bool Trouve = false;
    QString Libelle;
    bool AlimAuto = false;  // the synthesis of his notes is shown above the note
    bool AlimCalc = false;  // the synthesis gathers calculation notes too
    QString Modele;         // the RTF template file of a new note
};

// The recipient's settings; Trouve false when the commons have no row for him.
TDestinataireNote LireDestinataireNote(const QString& Code);

// "DN_N", "DN_NP1", "DN_NM1" ... "DN_NM9".
QString ChampNoteDestinataire(int Exercice);

// The recipient's note of the exercise, empty when there is none.
QString LireNoteDestinataire(int Exercice, const QString& Code);

// Stores the note of N or N+1 (empty for an empty editor), the recipient's row made when missing.
// Any other exercise writes nothing.
void EnregistrerNoteDestinataire(int Exercice, const QString& Code, const QString& Note);
