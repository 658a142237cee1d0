#pragma once
// The raising and defaulting forms of a "Try" text reader, so that each reader
// states its rule once and the conversion message is written once.
#include "Exceptions.h"
#include <QString>

// What a text failed to be, as the message names it.
enum class TGenreConversion { Entier, Reel, Date, Heure, DateHeure };

// "'<texte>' n'est pas une <genre> correcte".
QString MessageConversion(const QString& texte, TGenreConversion genre);

// The value `lire(texte, valeur)` reads, or EConvertError.
template <typename T, typename Lecteur>
T LireOuLever(const QString& texte, TGenreConversion genre, Lecteur lire)
{
    T valeur{};
    if (!lire(texte, valeur))
        throw EConvertError(MessageConversion(texte, genre));
    return valeur;
}

// The value `lire(texte, valeur)` reads, or `defaut`.
template <typename T, typename Lecteur>
T LireOuDefaut(const QString& texte, T defaut, Lecteur lire)
{
    T valeur{};
    return lire(texte, valeur) ? valeur : defaut;
}
