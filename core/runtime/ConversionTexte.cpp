#include "ConversionTexte.h"

QString MessageConversion(const QString& texte, TGenreConversion genre)
{
    QString nom;
    switch (genre) {
    case TGenreConversion::Entier: nom = QStringLiteral("valeur entière"); break;
    case TGenreConversion::Reel: nom = QStringLiteral("valeur en virgule flottante"); break;
    case TGenreConversion::Date: nom = QStringLiteral("date"); break;
    case TGenreConversion::Heure: nom = QStringLiteral("heure"); break;
    case TGenreConversion::DateHeure: nom = QStringLiteral("date et heure"); break;
    }
    return QStringLiteral("'%1' n'est pas une %2 correcte").arg(texte, nom);
}
