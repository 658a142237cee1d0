#pragma once
// The credentials with which the wrappers' Connecter without arguments logs in to the platform:
// the collaborator logged in to this session, his stored password decoded, and the platform's
// server and database of the firm's commons.

#include <QString>

#include <functional>

struct TIdentifiantsUqaClient {
    QString Utilisateur;
    QString MotDePasse;
    QString Adresse;
    QString NomBase;
};

// The session's credentials, from the commons; or from the reader installed instead (a test on a
// dossier without the commons' data module); nullptr gives the session's back.
TIdentifiantsUqaClient IdentifiantsSessionUqaClient();
void DefinirIdentifiantsSessionUqaClient(std::function<TIdentifiantsUqaClient()> Lecture);
// The logged-in collaborator's stored password, decoded.
QString MotDePasseCollaborateurDecode();
