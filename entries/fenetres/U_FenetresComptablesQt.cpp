/*
 * Opens the account card and the analytic form when the generators ask for them through the
 * installed windows object, and returns once the user has finished.
 */
#include "U_FenetresComptablesQt.h"

#include "F_ModifCompte.h"
#include "F_SaisieAna.h"
#include "U_GenEcrSaisieAna.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"

#include <QApplication>

bool TFenetresComptablesQt::ModifierCompteCree(const QString& CptCode, bool AutoriserCreationSansFct)
{
    // The card works on a table of its own, so that the generator's cached chart keeps its place.
    TZUBTable comptes;
    comptes.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    comptes.SetTableName(QStringLiteral("COMPTE"));
    comptes.SetIndexName(QStringLiteral("PrimaryKey"));
    comptes.Open();
    // An account that is not in the table has nothing to edit, which is not treated as a failure.
    if (!comptes.FindKey({Variant(CptCode)})) return true;
    ZUBBdd::EditerEnreg(comptes);
    TModifCompte carte;
    carte.TableCompte = &comptes;
    carte.ModifNum = false;
    carte.AutoriserCreationSansFct = AutoriserCreationSansFct;
    carte.CptCode = CptCode;
    carte.CentrerSurForm = QApplication::activeWindow();
    carte.SurAffichage = SurCarteCompte;
    return carte.Executer(TPageCompte::Compte);
}

void TFenetresComptablesQt::SaisirAnalytique(TDemandeSaisieAnalytique& Demande)
{
    // The reference cast throws std::bad_cast if the request is not a TDemandeSaisieAna, so this
    // implementation accepts no other kind.
    TFormSaisieAna fiche(dynamic_cast<TDemandeSaisieAna&>(Demande), QApplication::activeWindow());
    fiche.exec();
}

bool InstallerFenetresComptablesQt(bool SansEcran)
{
    if (SansEcran) return false;
    DefinirFenetresComptables(std::make_unique<TFenetresComptablesQt>());
    return true;
}
