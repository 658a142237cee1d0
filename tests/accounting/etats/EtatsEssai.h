#pragma once
// The statements a test dossier is given: personal layouts (a Jet file of C_PLAQPERS opened in
// the statements module, the delivered layouts left closed), groupings written into it, and the
// temporary database DB_TEMP where the generation leaves its result table.

#include "../../base/FichiersJet.h"

#include "EGestion.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QDir>

class TMisesEnPageEssai {
public:

    // Opens the layouts and DB_TEMP as files of Dossier.
    explicit TMisesEnPageEssai(const QDir& Dossier)
    {
        TDataModuleBDDPlaq& plaq = DataModuleBDDPlaq();
        const QString perso = Dossier.filePath(QStringLiteral("C_PLAQPERS.MDB"));
        if (!CreerFichierJet(perso, QStringLiteral("C_PLAQPERS")))
            throw EGestion(QStringLiteral("Mises en page d'essai impossibles"));
        OuvrirJet(*plaq.DatabaseC_PLAQPERS, perso, QStringLiteral("C_PLAQPERS"));
        plaq.TableRegroupementPers->Open();
        const QString temp = Dossier.filePath(QStringLiteral("TEMP.MDB"));
        if (!CreerFichierJet(temp, QStringLiteral("TEMP")))
            throw EGestion(QStringLiteral("Base temporaire d'essai impossible"));
        FTemp.SetDatabaseName(QStringLiteral("DB_TEMP"));
        OuvrirJet(FTemp, temp, QStringLiteral("TEMP"));
    }
    ~TMisesEnPageEssai()
    {
        DataModuleBDDPlaq().TableRegroupementPers->Close();
        DataModuleBDDPlaq().DatabaseC_PLAQPERS->Close();
        FTemp.Close();
    }
    TMisesEnPageEssai(const TMisesEnPageEssai&) = delete;
    TMisesEnPageEssai& operator=(const TMisesEnPageEssai&) = delete;

    // A grouping of the personal layouts.
    void Regroupement(const QString& Code, const QString& Formule, const QString& RegStat = QString(), bool NonConvert = false)
    {
        TDataModuleBDDPlaq& plaq = DataModuleBDDPlaq();
        ZUBBdd::ExecuterSQL(*plaq.DatabaseC_PLAQPERS,
                            QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIB, REG_FORMULE, REG_STAT, REG_NON_CONVERT) "
                                           "VALUES (%1, %1, %2, %3, %4)")
                                .arg(ZUBValSQLJet::Texte(Code), ZUBValSQLJet::Texte(Formule), ZUBValSQLJet::Texte(RegStat),
                                     NonConvert ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        ZUBBdd::RafraichirTables({plaq.TableRegroupementPers.get()});
    }

private:
    TZUBDataBase FTemp{QStringLiteral("DatabaseTEMP")};
};
