#pragma once
// Failed comparisons of texts print the texts.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& Texte, std::ostream* Flux)
{
    *Flux << '"' << Texte.toStdString() << '"';
}
