#pragma once
// A dossier opened by the accounting data module (exercise 2024 in euros, revision at its end) on
// each engine, with the journals and accounts the entries tests use, and the checks every test
// of the entries engine ends with: each entry balances, and the balance of each account equals
// the sum of its lines, N and N+1 apart.

#include "../accounting/DossierCompta.h"

#include "D_BDDCommun.h"
#include "InterfaceScenario.h"
#include "JetConnexion.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrLocalSynchro.h"

#include <QList>

// A trigger of the dossier's file (Declencheur, its CREATE TRIGGER statement), created beside the
// engine; none on the server.
inline void CreerDeclencheur(ContexteJet& Contexte, const char* Declencheur)
{
    JetConnexion connexion;
    ASSERT_TRUE(connexion.Ouvrir(Contexte.Chemin));
    connexion.DefinirTraduction(false);
    ASSERT_GE(connexion.Executer(QString::fromUtf8(Declencheur)), 0) << connexion.DerniereErreur().toStdString();
}

inline void CreerDeclencheur(ContexteMariaDB&, const char*)
{
}

// The deletion of a line labelled "bloque" refused by the database (a trigger of the file or of
// the server's schema); RetirerRefusSuppression drops the server's, whose schema outlives the test.
inline void RefuserSuppressionLigne(ContexteJet& Contexte)
{
    CreerDeclencheur(Contexte, "CREATE TRIGGER essai_suppression BEFORE DELETE ON LIGNE_ECRITURE WHEN "
                               "OLD.LE_LIB = 'bloque' BEGIN SELECT RAISE(ABORT, 'suppression refusée'); END");
}

inline void RefuserSuppressionLigne(ContexteMariaDB& Contexte)
{
    TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Contexte.Schema));
    schema.Executer(QStringLiteral("CREATE TRIGGER essai_suppression BEFORE DELETE ON LIGNE_ECRITURE FOR EACH ROW BEGIN IF "
                                   "OLD.LE_LIB = 'bloque' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'suppression "
                                   "refusée'; END IF; END"));
}

inline void RetirerRefusSuppression(ContexteJet&)
{
}

inline void RetirerRefusSuppression(ContexteMariaDB& Contexte)
{
    TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Contexte.Schema));
    schema.Executer(QStringLiteral("DROP TRIGGER IF EXISTS essai_suppression"));
}

// A trigger Nom of the dossier's file or schema refusing every row of Table at Moment ("BEFORE
// DELETE ON ECRITURE") with Message; RetirerRefus drops it, the server's schema outliving the test.
inline void Refuser(ContexteJet& Contexte, const QString& Nom, const QString& Moment, const QString& Message)
{
    const QByteArray declencheur = QStringLiteral("CREATE TRIGGER %1 %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                                       .arg(Nom, Moment, Message)
                                       .toUtf8();
    CreerDeclencheur(Contexte, declencheur.constData());
}

inline void Refuser(ContexteMariaDB& Contexte, const QString& Nom, const QString& Moment, const QString& Message)
{
    TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Contexte.Schema));
    schema.Executer(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%3'")
                        .arg(Nom, Moment, Message));
}

// The lettering's marks of the copy ("Copie web lettrage …") refused by the dossier, under the
// name "refus_marque" (RetirerRefus drops it); the entries' marks are taken.
inline void RefuserMarquesLettrage(ContexteJet& Contexte)
{
    Refuser(Contexte, QStringLiteral("refus_marque"),
            QStringLiteral("BEFORE INSERT ON INFOS_FENETRE WHEN NEW.IF_FENETRE LIKE 'Copie web lettrage%'"),
            QStringLiteral("marque refusée"));
}

inline void RefuserMarquesLettrage(ContexteMariaDB& Contexte)
{
    TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Contexte.Schema));
    schema.Executer(QStringLiteral("CREATE TRIGGER refus_marque BEFORE INSERT ON INFOS_FENETRE FOR EACH ROW BEGIN IF "
                                   "NEW.IF_FENETRE LIKE 'Copie web lettrage%' THEN SIGNAL SQLSTATE '45000' SET "
                                   "MESSAGE_TEXT = 'marque refusée'; END IF; END"));
}

inline void RetirerRefus(ContexteJet& Contexte, const QString& Nom)
{
    const QByteArray retrait = QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(Nom).toUtf8();
    CreerDeclencheur(Contexte, retrait.constData());
}

inline void RetirerRefus(ContexteMariaDB& Contexte, const QString& Nom)
{
    TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Contexte.Schema));
    schema.Executer(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(Nom));
}

template <class Contexte>
class DossierEcritures : public DossierCompta<Contexte> {
public:
    // A connection of its own to the dossier's database, as the in-memory generator's
    // synchronisation opens one.
    static std::unique_ptr<TZUBDataBase> OuvrirBaseSynchroPrivee(const QString& Nom)
    {
        auto base = std::make_unique<TZUBDataBase>(Nom);
        base->SetDatabaseName(Nom);
        DossierCompta<Contexte>::FContexteSuite.Connecter(*base);
        RendreConnexionPrivee(*base);
        return base;
    }

protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        InstallerCommunEtDialogues();
        this->Journal(QStringLiteral("AC"), 1);
        this->Journal(QStringLiteral("VE"), 2);
        this->Journal(QStringLiteral("BQ"), 3);
        this->Journal(QStringLiteral("OD"), 4);
        for (const char* compte : {"401000", "411000", "445660", "445710", "512000", "606100", "606200", "706000",
                                   "476000", "477000", "C0001", "F0001"})
            this->Compte(QString::fromLatin1(compte));
        this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_LETTRABLE = 'O' WHERE CPT_CODE IN ('401000', '411000', 'C0001', "
                                 "'F0001')"));
    }

    // The test's firm put back in its place after the commons module's making, and the dialogs
    // played by a scenario.
    void InstallerCommunEtDialogues()
    {
        // The commons module installs itself as the source of the open firm when first made (the
        // rights checks make it); made here, the test's firm is put back in its place.
        auto commun = std::make_unique<TCommunTest>();
        commun->Dossier = this->FCommun->Dossier;
        commun->Cabinet = this->FCommun->Cabinet;
        DataModuleBDDCommun();
        this->FCommun = commun.get();
        DefinirModuleCommun(std::move(commun));
        auto scenario = std::make_unique<TInterfaceScenario>();
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Dialogues = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }

    void TearDown() override
    {
        Garde.reset();
        DossierCompta<Contexte>::TearDown();
    }

    // The dossier's parameter row, then the opening.
    void Ouvrir(const QString& Colonnes = QString(), const QString& Valeurs = QString())
    {
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_ED_DEF, PAR_SAISIE_SUPERV%1) VALUES (%2, 0, FALSE%3)")
                      .arg(Colonnes.isEmpty() ? QString() : QStringLiteral(", ") + Colonnes,
                           QStringLiteral("DATESERIAL(2024, 12, 31)"),
                           Valeurs.isEmpty() ? QString() : QStringLiteral(", ") + Valeurs));
        this->OuvrirDossier();
    }

    // A generator whose check results are recorded and accepted when they are warnings.
    std::unique_ptr<TGenererEcriture> NouveauGenerateur()
    {
        auto g = std::make_unique<TGenererEcriture>();
        g->SetMethodeErreurEcriture([this](TErreurEcriture& e) {
            Erreurs << e;
            if (e == eeSupN)
                e = eeOk;
        });
        return g;
    }

    TErreurEcriture Ligne(IGenererEcriture& G, quint8 Jour, const char* Compte, const char* Debit, const char* Credit,
                          const QString& Libelle = QStringLiteral("Ligne"))
    {
        return G.AjouterLigne(Jour, QStringLiteral("P1"), QString(), Libelle, Mt(Debit), Mt(Credit),
                              QString::fromLatin1(Compte), QString(), 1.0, TDateTime(), u'R', Currency(), QString(),
                              QString(), QString(), false, Currency(), QString(), QString());
    }

    // The conversion accounts (477000 and 476000) set in the firm's parameters, before opening.
    void ComptesDeConversion()
    {
        this->SqlCommun(QStringLiteral("INSERT INTO PARAMETRAGE (PAR_CPT_EURO_CRE, PAR_CPT_EURO_DEB) VALUES ('477000', "
                                       "'476000')"));
    }
    // A foreign-currency entry validated by G whose pivot amounts differ by a cent: 100 F and
    // 100 F give 15,24 each, 200 F gives 30,49, which leaves a conversion line of 0,01 on 477000.
    void EcritureAvecEcartDeConversion(IGenererEcriture& G)
    {
        ASSERT_EQ(G.InitEcriture(2024, 5, u'F', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
        ASSERT_EQ(Ligne(G, 2, "512000", "200", "0"), eeOk);
        ASSERT_EQ(Ligne(G, 2, "606100", "0", "100"), eeOk);
        ASSERT_EQ(Ligne(G, 2, "606200", "0", "100"), eeOk);
        ASSERT_EQ(G.Valider(true), eeOk);
    }

    // A column of the account's BALANCE row; 0 when the account has no row.
    Currency Solde(const QString& Compte, const QString& Colonne)
    {
        const Variant valeur =
            this->Valeur(QStringLiteral("SELECT %1 FROM BALANCE WHERE CPT_CODE = '%2'").arg(Colonne, Compte));
        return valeur.IsNull() ? Currency() : valeur.AsCurrency();
    }
    Currency Somme(const QString& Requete)
    {
        const Variant valeur = this->Valeur(Requete);
        return valeur.IsNull() ? Currency() : valeur.AsCurrency();
    }

    // Every entry balances; BALANCE equals the sum of the lines of each account, N and N+1 apart.
    void VerifierCoherence()
    {
        EXPECT_EQ(this->Compter(QStringLiteral("(SELECT ECR_CODE FROM LIGNE_ECRITURE GROUP BY ECR_CODE HAVING "
                                               "SUM(LE_DEB_ORG - LE_CRE_ORG) <> 0) X")),
                  0);
        auto comptes = ZUBBdd::CreerRequete(this->Base(), QStringLiteral("SELECT CPT_CODE FROM COMPTE"), true);
        for (comptes->First(); !comptes->Eof(); comptes->Next()) {
            const QString compte = comptes->FieldByName(QStringLiteral("CPT_CODE")).AsString();
            for (const bool np1 : {false, true}) {
                const QString suffixe = np1 ? QStringLiteral("P1") : QString();
                const Currency balance = this->Solde(compte, QStringLiteral("BAL_DEB_N") + suffixe)
                                         - this->Solde(compte, QStringLiteral("BAL_CRE_N") + suffixe);
                const Currency lignes =
                    Somme(QStringLiteral("SELECT SUM(LE_DEB_PIV - LE_CRE_PIV) FROM LIGNE_ECRITURE INNER JOIN "
                                                "ECRITURE ON LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE WHERE CPT_CODE "
                                                "= '%1' AND ECR_ANNEE %2 2024")
                                     .arg(compte, np1 ? QStringLiteral(">") : QStringLiteral("<=")));
                EXPECT_EQ(balance, lignes) << compte.toStdString() << (np1 ? " N+1" : " N");
            }
        }
    }

    // A function of the firm as the commons module loads them; with no collaborator declared,
    // every collaborator holds it.
    void AutoriserFonction(const char* Fonction)
    {
        TMemDataSet& fonctions = DataModuleBDDCommun().kbmMemTableFONCTION;
        if (!fonctions.Active()) {
            fonctions.AddField(QStringLiteral("FONC_CODE"), ftString, 4);
            fonctions.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("FONC_CODE"), ixPrimary);
            fonctions.SetIndexName(QStringLiteral("PrimaryKey"));
            fonctions.Open();
        }
        fonctions.Append();
        fonctions.FieldByName(QStringLiteral("FONC_CODE")).SetAsString(QString::fromLatin1(Fonction));
        fonctions.Post();
    }

    TInterfaceScenario* Dialogues = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    QList<TErreurEcriture> Erreurs;
};
