#pragma once
// The files a dossier reached through the data web service keeps beside its databases (notes and
// comments), kept in step with the server's copy: at opening, what is new or different on the
// server is fetched and what the server no longer has is removed; at closing, what changed here is
// sent and the files deleted here are announced. Files are compared by MD5 digest and size.
//
// Texts travel in Windows-1252 both ways, as the other workstations write them, so that a round
// trip leaves every byte as it was. A name the server sends is a bare file name: one holding a
// separator or "..", or an absolute one, is refused and reported, never written. Main thread,
// inside a wait window.

#include "TStringList.h"

#include <QString>
#include <QStringList>

class TAttente;
class TZUBMoteurWebService;

class TSynchroDocuments {
public:
    // Extensions without the dot; empty: every file. The engine is not owned.
    TSynchroDocuments(const QStringList& Extensions, TZUBMoteurWebService* MoteurWebService);

    TZUBMoteurWebService* MoteurWS() const { return FMoteurWS; }
    void SetMoteurWS(TZUBMoteurWebService* Valeur) { FMoteurWS = Valeur; }

    // Fetches from the server into Rep (a trailing separator added); EGestion without an engine.
    void OuvertureDossier(const QString& Rep);
    // Sends what changed in the folder of the last opening; EGestion without an engine.
    void FermetureDossier();

    // The state of the folder after the last opening: path=MD5 lines.
    const TStringList& SLHash() const { return FSLHash; }
    // Names sent by the server and refused at the last opening.
    const QStringList& NomsRefuses() const { return FNomsRefuses; }
    // Names the server could not give at the last opening: their local files were kept.
    const QStringList& NonRecus() const { return FNonRecus; }
    // A bare file name: no separator, no "..", not absolute, not empty.
    static bool NomFichierValide(const QString& Nom);

private:
    void SynchroniserOuverture(TAttente& Attente);
    void SynchroniserFermeture(TAttente& Attente);
    // The files of the folder for the extensions, as paths.
    QStringList FichiersLocaux() const;
    QString Local(const QString& Chemin) const;

    QStringList FExtensions;
    TZUBMoteurWebService* FMoteurWS;
    TStringList FSLHash;
    QString FRepertoire;
    QStringList FNomsRefuses;
    QStringList FNonRecus;
};
