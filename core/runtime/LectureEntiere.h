#pragma once
// A file read to the size the system gave for it when it was opened. A read may give fewer bytes
// than asked (a network share does): the reading goes on. A read that gives nothing before that
// size (a share that stopped answering, a file cut meanwhile) is no end of the file: taken as one,
// the reading would hold the file's first part only, as if it were whole.
#include <QByteArray>
#include <QString>

// Why a reading that stopped after Lus of the Taille bytes the file held is not the file, in
// French, for the sentence that names the file.
QString CauseFinAvantTaille(qint64 Lus, qint64 Taille);

// Reads Taille bytes from Descripteur at its position into Octets. Empty when all were read, else
// the cause in French: the system's failure (a read interrupted by a signal is made again) or an
// end met before Taille (CauseFinAvantTaille).
QString LireJusquATaille(int Descripteur, qint64 Taille, QByteArray& Octets);
