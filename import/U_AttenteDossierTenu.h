#pragma once
// A run's wait on a dossier that another program holds open (one of its files in a transaction of
// that program's own, a colleague's accounting program): while it lives, a statement on the
// dossier's folder that meets its file held waits for it with the run's wait window kept alive,
// the wait said once in the run's report and in the window ("Le dossier "X" est ouvert par un autre
// programme : attente …") once it has lasted half a second (a short write of a colleague passes
// unsaid), and "Annuler" heard. The wait is given up once the dossier has been
// held AttenteSecondes in all, whatever the statements that met it, or once a cancel is asked;
// the statements that meet it afterwards fail at once.
//
// Main thread (the wait is watched on the thread that made the object).

#include "JetAttente.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

class TAttente;

class TAttenteDossierTenu {
public:
    // Repertoire: the dossier's folder (local path); Attente: the run's wait window, when there is
    // one; Rapporter: the run's report; Fenetre: the run was started from the window (PhraseEchec).
    TAttenteDossierTenu(const QString& CodeDossier, const QString& Repertoire, int AttenteSecondes, TAttente* Attente,
                        std::function<void(const QString&)> Rapporter, bool Fenetre = false);

    // The dossier was found held and the wait given up: past its time, or cancelled.
    bool Abandonnee() const { return FAbandonnee; }
    bool Annulee() const { return FAnnulee; }

    // The sentence said when the wait begins.
    static QString PhraseAttente(const QString& CodeDossier, int AttenteSecondes);
    // The dossier's failure once the wait was given up past its time: in French, the dossier named,
    // what to do (where it is done: the window, Fenetre, or the command).
    static QString PhraseEchec(const QString& CodeDossier, int AttenteSecondes, bool Fenetre = false);

private:
    TDecisionAttenteFichier Decider(const QString& Chemin, qint64 Millisecondes);
    bool DansLeDossier(const QString& Chemin) const;

    QString FCodeDossier;
    QString FRepertoire;
    int FAttenteSecondes;
    TAttente* FAttente;
    std::function<void(const QString&)> FRapporter;
    bool FFenetre;
    QElapsedTimer FDebut;
    bool FAbandonnee = false;
    bool FAnnulee = false;
    // Why it was given up, told as the failure of every statement that meets the file after.
    QString FRaison;
    TObservationAttenteFichier FObservation;
};
