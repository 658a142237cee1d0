/*
 * Builds a JSON object as text: Texte and Nombre turn their value into JSON with Valeur, Json
 * takes text that is JSON already, and all three append through Ajouter to FMembres.
 */
#include "CorpsJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

QString TCorpsJSON::Valeur(const QJsonValue& Valeur)
{
    // The writer takes whole documents: the value goes through a one-element array.
    const QByteArray tableau = QJsonDocument(QJsonArray{Valeur}).toJson(QJsonDocument::Compact);
    // Drops the array's brackets: ["a"] becomes "a", with its quotes kept.
    return QString::fromUtf8(tableau.mid(1, tableau.size() - 2));
}

void TCorpsJSON::Ajouter(const char* Nom, const QString& ValeurJson)
{
    if (!FMembres.isEmpty())
        FMembres += u',';
    FMembres += Valeur(QJsonValue(QString::fromLatin1(Nom))) + u':' + ValeurJson;
}

TCorpsJSON& TCorpsJSON::Texte(const char* Nom, const QString& Valeur)
{
    // Qualified, because the parameter Valeur hides the method here.
    Ajouter(Nom, TCorpsJSON::Valeur(QJsonValue(Valeur)));
    return *this;
}

TCorpsJSON& TCorpsJSON::Nombre(const char* Nom, qint64 Valeur)
{
    Ajouter(Nom, TCorpsJSON::Valeur(QJsonValue(Valeur)));
    return *this;
}

TCorpsJSON& TCorpsJSON::Json(const char* Nom, const QString& Valeur)
{
    Ajouter(Nom, Valeur);
    return *this;
}
