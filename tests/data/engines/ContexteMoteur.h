#pragma once
// The Jet and the SQLite engines under test: a database D_COMPTA in a scratch folder, with the
// structure of tests/fixtures/engines. Each engine's quirks (how its file is named, how a
// counter column is declared, the literal of a date) are declared once, in its context. The
// file-only tests use MoteurFichier, which adds the concrete engine and its file.

#include "CheminsConstruits.h"
#include "ContexteConformite.h"

#include "JetConnexion.h"
#include "JetRequete.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurSQLite.h"
#include "U_ZUBMoteursFichiers.h"

#include <QTemporaryDir>

// What the two file contexts share: the folder, the database on its file, the table LIGNE and
// the read-back through a second connection.
template <class Propre>
struct ContexteFichier {
    static QString Absence() { return QString(); }
    static constexpr bool EcrituresDifferees = false;

    void Preparer()
    {
        EnregistrerMoteursFichiers();
        ASSERT_TRUE(FDossier.isValid());
        Propre::CreerFichier(Chemin());
    }

    std::unique_ptr<TZUBDataBase> OuvrirBase(const QString& Alias)
    {
        auto base = std::make_unique<TZUBDataBase>(Alias);
        base->SetDatabaseName(Alias);
        base->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/engines"));
        base->CreerMoteur(Propre::Type, Chemin());
        base->Open();
        return base;
    }

    void CreerTables(TZUBDataBase& Base)
    {
        Base.Moteur()->EnvoyerRequete(Propre::CreerEcriture());
        Base.Moteur()->EnvoyerRequete(QStringLiteral("CREATE TABLE LIGNE (LE_NUM INTEGER, LE_CPT TEXT(10), "
                                                     "LE_DEB CURRENCY, LE_CRE CURRENCY)"));
    }

    // The value of a statement's single cell, in SQLite's dialect, read by a second connection.
    QString Lire(const QString& RequeteSQLite)
    {
        JetConnexion connexion;
        connexion.DefinirTraduction(false);
        EXPECT_TRUE(connexion.Ouvrir(Chemin())) << connexion.DerniereErreur().toStdString();
        auto requete = connexion.Preparer(RequeteSQLite);
        EXPECT_TRUE(requete && requete->Suivant()) << connexion.DerniereErreur().toStdString();
        return requete ? requete->Valeur(0).Texte.isEmpty() ? QString::number(requete->Valeur(0).Entier)
                                                            : requete->Valeur(0).Texte
                       : QString();
    }

    void Terminer() {}

    QString Chemin() const { return FDossier.filePath(Propre::Fichier()); }

    QTemporaryDir FDossier;
};

struct ContexteJet : ContexteFichier<ContexteJet> {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::Jet;
    static QString Fichier() { return QStringLiteral("D_COMPTA.MDB"); }
    // An Access file exists before it is opened (the program copies its template).
    static void CreerFichier(const QString& Chemin)
    {
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(Chemin, true));
    }
    static QString CreerEcriture()
    {
        return QStringLiteral("CREATE TABLE ECRITURE (ECR_CODE COUNTER, JNL_CODE TEXT(3), ECR_DATE DATETIME, "
                              "ECR_LIB TEXT(50), ECR_REF TEXT(20), ECR_MONTANT CURRENCY, ECR_BLOQ YESNO, ECR_NOTE MEMO)");
    }
    // The literal of the empty date, of 01/03/2024 08:05:00, of the date alone and of the time alone.
    static QString DateVide() { return QStringLiteral("0"); }
    static QString DateHeure() { return QStringLiteral("DATESERIAL(2024,3,1)+TIMESERIAL(8,5,0)"); }
    static QString Date() { return QStringLiteral("DATESERIAL(2024,3,1)"); }
    static QString Heure() { return QStringLiteral("TIMESERIAL(8,5,0)"); }
};

struct ContexteSQLite : ContexteFichier<ContexteSQLite> {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::SQLite;
    static QString Fichier() { return QStringLiteral("D_COMPTA.DB"); }
    // The engine creates a missing SQLite file.
    static void CreerFichier(const QString&) {}
    // A SQLite counter is the table's INTEGER PRIMARY KEY.
    static QString CreerEcriture()
    {
        return QStringLiteral("CREATE TABLE ECRITURE (ECR_CODE INTEGER PRIMARY KEY AUTOINCREMENT, JNL_CODE TEXT(3), "
                              "ECR_DATE DATETIME, ECR_LIB TEXT(50), ECR_REF TEXT(20), ECR_MONTANT CURRENCY, "
                              "ECR_BLOQ BOOLEAN, ECR_NOTE MEMO)");
    }
    static QString DateVide() { return QStringLiteral("0"); }
    static QString DateHeure() { return QStringLiteral("DATETIME('2024-03-01 08:05:00')"); }
    static QString Date() { return QStringLiteral("DATETIME('2024-03-01 00:00:00')"); }
    static QString Heure() { return QStringLiteral("DATETIME('1899-12-30 08:05:00')"); }
};

template <class Contexte>
class MoteurFichier : public Conformite<Contexte> {
protected:
    std::unique_ptr<TZUBDataBase> OuvrirBase(const QString& Alias) { return this->FContexte.OuvrirBase(Alias); }
    QString Chemin() const { return this->FContexte.Chemin(); }
    QString Dossier() const { return this->FContexte.FDossier.path(); }
    TZUBMoteurFichier& Moteur() { return dynamic_cast<TZUBMoteurFichier&>(*this->Base->Moteur()); }
    QString LireHorsMoteur(const QString& RequeteSQLite) { return this->FContexte.Lire(RequeteSQLite); }
};

using MoteursFichiers = ::testing::Types<ContexteJet, ContexteSQLite>;
