#pragma once
// The credentials with which the wrappers' Connecter without arguments logs in to the platform:
// the collaborator logged in to this session, his stored password decoded, and the platform's
// server and database of the firm's commons.

#include <QString>

struct TIdentifiantsUqaClient {
    QString Utilisateur;
    QString MotDePasse;
    QString Adresse;
    QString NomBase;
};

TIdentifiantsUqaClient IdentifiantsSessionUqaClient();
// The logged-in collaborator's stored password, decoded.
QString MotDePasseCollaborateurDecode();
