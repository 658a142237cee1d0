#pragma once
// The dossiers' interface files read one ahead: while a dossier is imported, the next one's file
// is read and its lines' identities computed on a thread of their own, so that telling apart
// the lines a dossier already holds adds little more to the import than looking them up. Only
// the interface files are read ahead: what each dossier holds is read from the dossier, under its
// lock, when its turn comes.
//
// Main thread; the reading ahead on a worker thread.

#include "U_LignesFichier.h"
#include "U_LignesImportees.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <future>
#include <vector>

// An interface file read with its lines' identities.
struct TFichierInterfaceLu {
    TLignesFichier Lignes;                   // its lines without their ends (one CR before the LF dropped)
    std::deque<TEmpreinteLigne> Empreintes; // by line (EmpreinteEnregistrement), as TOrigineLignes holds them
};

// Fichier (a local path) read with its lines' identities; EInOutError when it cannot be read.
TFichierInterfaceLu LireFichierInterface(const QString& Fichier);

class TFichiersInterfaceLus {
public:
    // The files (local paths) in the order their dossiers are imported.
    explicit TFichiersInterfaceLus(const QStringList& Fichiers);
    // Waits for a reading under way: nobody asks for its file any more.
    ~TFichiersInterfaceLus();
    TFichiersInterfaceLus(const TFichiersInterfaceLus&) = delete;
    TFichiersInterfaceLus& operator=(const TFichiersInterfaceLus&) = delete;

    // Fichier read with its lines' identities, read ahead when it was the one awaited, now otherwise (a
    // dossier left aside, a rerun); the reading of the file after it then starts. A failed
    // reading of Fichier is thrown here.
    TFichierInterfaceLu Prendre(const QString& Fichier);

private:
    void LireEnAvance(const QString& Fichier);
    void Attendre();

    QStringList FFichiers;
    QString FAttendu;
    std::future<TFichierInterfaceLu> FLecture;
};
