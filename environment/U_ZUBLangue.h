#pragma once
// The translation of interface texts into the languages of the LANGUES table: a dictionary built
// once from the rows a loader supplies (context, source text, then one column per language),
// kept in memory and searched by (context, normalised text). The start-up installs the loader of
// the program; the dictionary reads it once and frees it. Main thread.

#include <QString>

#include <memory>

class TMemDataSet;

// Supplies the dictionary's rows: first field the context, second the source text, the following
// ones the translations in language order.
class TChargementLangages {
public:
    TChargementLangages() = default;
    virtual ~TChargementLangages();
    TChargementLangages(const TChargementLangages&) = delete;
    TChargementLangages& operator=(const TChargementLangages&) = delete;
    virtual TMemDataSet& DataSet() = 0;
};

class ZUBLangue {
public:
    ZUBLangue() = delete;
    // The translation of Chaine in language Langue (1 the first translated column); Chaine itself
    // for language 0, a text the dictionary lacks or an empty translation. Raises "Aucun
    // dictionnaire de défini, traduction impossible !" when no loader was installed.
    static QString Traduire(const QString& Contexte, const QString& Chaine, quint8 Langue);
    // Installs the loader (the dictionary is built again from it at the next translation).
    static void DefinirChargement(std::unique_ptr<TChargementLangages> Chargement);
    // Lower case, trimmed, line breaks removed.
    static QString Normaliser(const QString& Texte);
};
