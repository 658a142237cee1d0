#pragma once
// The engines the builder tests render for: the Jet, SQLite and MySQL engines themselves
// (rendering only asks an engine what it is), and a web-service engine whose remote base is or
// is not MySQL, standing on a SQLite engine.

#include "ImpressionQString.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurSQLite.h"
#include "U_ZUBQueryBuilder.h"

#include <gtest/gtest.h>

#include <ostream>

class TMoteurWebServiceEssai : public TZUBMoteurSQLite {
public:
    explicit TMoteurWebServiceEssai(bool BaseMySQL) : FBaseMySQL(BaseMySQL) {}
    QString NomMoteur() const override { return QStringLiteral("WS"); }
    bool BaseDistanteMySQL() const override { return FBaseMySQL; }

    // What was sent without adaptation, each text followed by whether it was flagged adapted.
    QStringList EnvoisSansAdaptation;
    void EnvoyerRequeteSansAdaptation(const QString& Requete) override
    {
        EnvoisSansAdaptation << Requete << (RequeteDejaAdaptee() ? QStringLiteral("adaptée") : QStringLiteral("à adapter"));
    }

private:
    bool FBaseMySQL;
};

struct TMoteursEssai {
    TZUBMoteurJet Jet;
    TZUBMoteurSQLite SQLite;
    TZUBMoteurMySQL MySQL;
    TMoteurWebServiceEssai WebService{false};
    TMoteurWebServiceEssai WebServiceMySQL{true};
};

// Texts that must be written and found back exactly, whatever SQL they look like.
inline QStringList TextesHostiles()
{
    return {QStringLiteral("Achat O'Brien"),
            QStringLiteral("a\\'b"),
            QStringLiteral("c:\\''d"),
            QStringLiteral("ligne 1\r\nligne 2"),
            QStringLiteral("x'); DELETE FROM ECRITURE; --"),
            QStringLiteral("/* 50%_ ; # \\"),
            QStringLiteral("\"guillemets\" :NOM ?")};
}
