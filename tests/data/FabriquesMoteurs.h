/*
 * Registers with TZUBFabriqueMoteurs, for Jet, MySQL, SQLite and WebService, a function building a
 * TMoteur from a short name.
 */
#pragma once
// Makes a test engine the engine of every kind while a test runs, and removes it after.

#include "U_ZUBDAL_TypeMoteur.h"

#include <QString>

#include <memory>
#include <utility>

template <class TMoteur>
class TFabriquesMoteurs {
public:
    TFabriquesMoteurs()
    {
        for (auto [type, nom] : {std::pair{TTypeMoteurZUB::Jet, "Jet"}, {TTypeMoteurZUB::MySQL, "MySQL"},
                                 {TTypeMoteurZUB::SQLite, "SQLite"}, {TTypeMoteurZUB::WebService, "WS"}}) {
            const QString n = QString::fromLatin1(nom);
            // The name is captured by value because the function is called after this loop has
            // ended.
            TZUBFabriqueMoteurs::Enregistrer(type, [n] { return std::make_unique<TMoteur>(n); });
        }
    }
    ~TFabriquesMoteurs()
    {
        // Must list the same kinds as the constructor, or a test engine would stay registered.
        for (auto type : {TTypeMoteurZUB::Jet, TTypeMoteurZUB::MySQL, TTypeMoteurZUB::SQLite, TTypeMoteurZUB::WebService})
            TZUBFabriqueMoteurs::Enregistrer(type, nullptr);
    }
    TFabriquesMoteurs(const TFabriquesMoteurs&) = delete;
    TFabriquesMoteurs& operator=(const TFabriquesMoteurs&) = delete;
};
