#pragma once
// A JSON object written in the order its members are added, as the service's bodies are. Each
// value is written by Qt's JSON writer, so no text reaches a body unescaped.

#include <QJsonValue>
#include <QString>

class TCorpsJSON {
public:
    TCorpsJSON& Texte(const char* Nom, const QString& Valeur);
    TCorpsJSON& Nombre(const char* Nom, qint64 Valeur);
    // A member whose value is already JSON text written by a JSON writer (an array, an object).
    TCorpsJSON& Json(const char* Nom, const QString& Valeur);
    QString Ecrire() const { return u'{' + FMembres + u'}'; }

    // One value as JSON text.
    static QString Valeur(const QJsonValue& Valeur);

private:
    void Ajouter(const char* Nom, const QString& ValeurJson);
    QString FMembres;
};
