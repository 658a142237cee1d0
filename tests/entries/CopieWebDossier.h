#pragma once
// The dossier's web copy beside a dossier of the entries tests: a schema of the test server made
// from the copy's structure, opened by the accounting data module with the production copy's
// settings (the engine rewrites no escape), which publishes the dossier. The checks compare the
// copy with the dossier through the copy's *_CODE_MDB columns.

#include "DossierEcritures.h"

#include "U_ZUBDAL.h"

#include <QMap>

#include <unistd.h>

template <class Contexte>
class CopieWebDossier : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        if (!ContexteMariaDB::Absence().isEmpty()) GTEST_SKIP() << ContexteMariaDB::Absence().toStdString();
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        EnregistrerMoteurMySQL();
        static int numero = 0;
        Copie = QStringLiteral("copie_ecr_%1_%2").arg(QString::number(getpid()), QString::number(++numero));
        TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
        admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Copie));
        admin.Executer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(Copie));
        TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Copie));
        ZUBGestionBddSQL::AppliquerStructure(schema, Structures + QStringLiteral("/DB_D_NETVANE.STRUCT"), false);
        JournauxCopie();
    }

    // The copy as SetUp makes it, emptied of what the test wrote: far faster than making its
    // tables again, for a test that starts over many times.
    void ViderCopie()
    {
        TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Copie));
        if (TablesCopie.isEmpty())
            for (auto tables = schema.Interroger(QStringLiteral("SHOW TABLES")); tables->Suivant();)
                TablesCopie << tables->Texte(0);
        ContexteMariaDB::Vider(schema, Copie, TablesCopie);
        JournauxCopie();
    }
    void JournauxCopie()
    {
        for (const char* journal : {"AC", "VE", "BQ", "OD"})
            SqlCopie(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('%1', 'Journal')").arg(QLatin1String(journal)));
    }

    // The dossier's opening, then the copy's, as the data module opens it for a published dossier.
    void OuvrirPublie(const QString& Colonnes = QString(), const QString& Valeurs = QString())
    {
        this->Ouvrir(Colonnes, Valeurs);
        Publier();
    }

    // An entry with a conversion line validated on the published dossier, its copy and line-order
    // replays done; its code (0 after a fatal failure).
    int EcritureDeConversionPubliee()
    {
        this->ComptesDeConversion();
        OuvrirPublie();
        if (this->HasFatalFailure()) return 0;
        auto g = this->NouveauGenerateur();
        this->EcritureAvecEcartDeConversion(*g);
        if (this->HasFatalFailure()) return 0;
        const int code = g->Ecriture().ECR_CODE;
        g.reset();
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        return code;
    }
    // The copy's opening alone, for a dossier already open.
    void Publier()
    {
        TZUBDataBase& base = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
        base.SetRepertoireStructure(Structures);
        base.SetNomFichierStruct(QStringLiteral("DB_D_NETVANE.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                         Env("MELIX_TEST_MYSQL_PASSWORD"), Copie, QString(), Env("MELIX_TEST_MYSQL_USER"));
        base.Moteur()->SetGestionCaractereEchappement(false);
        base.Open();
        ASSERT_TRUE(DossierPublieSurWeb(false));
    }

    void TearDown() override
    {
        if (!Copie.isEmpty()) {
            DataModuleBDDCompta().FermerDossierMySQL();
            TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
            admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Copie));
        }
        DossierEcritures<Contexte>::TearDown();
    }

    void SqlCopie(const QString& Requete)
    {
        TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Copie));
        schema.Executer(Requete);
    }
    QStringList LireCopie(const QString& Requete)
    {
        TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Copie));
        QStringList r;
        for (auto ligne = schema.Interroger(Requete); ligne->Suivant();) r << ligne->Texte(0);
        return r;
    }
    // Each row's columns joined by "|"; the columns of Montants as the copy writes amounts, those
    // of Dates as "yyyy-mm-dd".
    QStringList LireDossier(const QString& Requete, const QList<int>& Montants = {}, const QList<int>& Dates = {})
    {
        QStringList r;
        auto q = ZUBBdd::CreerRequete(this->Base(), Requete, true);
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList champs;
            for (int i = 0; i < q->FieldCount(); ++i)
                champs << (Montants.contains(i) ? QString::number(q->Fields(i).AsCurrency().ToDouble(), 'f', 4)
                           : Dates.contains(i)  ? FormatDateTime(QStringLiteral("yyyy-mm-dd"), q->Fields(i).AsDateTime())
                                                : q->Fields(i).AsString());
            r << champs.join(u'|');
        }
        return r;
    }

    // The entries, lines, due dates and analytic rows of the copy are those of the dossier, value
    // for value (the order of the lines apart unless Ordre: the replay of a new order follows in
    // the background); the copy's BALANCE has a row for each account of its lines, carrying the
    // sum of its lines of N and of N+1.
    void VerifierCopie(bool Ordre = false)
    {
        auto trier = [](QStringList l) {
            l.sort();
            return l;
        };
        const QString lignes = QStringLiteral("%1, '|', CPT_CODE, '|', LE_LIB, '|', LE_PIECE, '|', LE_JOUR, "
                                              "'|', LE_DEB_PIV, '|', LE_CRE_PIV, '|', LE_LET, '|', E.JNL_CODE, '|', E.ECR_REF%2");
        EXPECT_EQ(trier(LireCopie(QStringLiteral("SELECT CONCAT(")
                                  + lignes.arg(QStringLiteral("L.LE_CODE_MDB"), Ordre ? QStringLiteral(", '|', L.LE_ORDRE") : QString())
                                  + QStringLiteral(") FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = E.ECR_CODE"))),
                  trier(LignesDossier(Ordre)));
        EXPECT_EQ(trier(LireCopie(QStringLiteral("SELECT CONCAT(ECR_CODE_MDB, '|', ECR_ANNEE, '|', ECR_MOIS, '|', ECR_REF, "
                                                 "'|', JNL_CODE) FROM ECRITURE"))),
                  trier(LireDossier(QStringLiteral("SELECT ECR_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF, JNL_CODE FROM ECRITURE"))));
        EXPECT_EQ(trier(LireCopie(QStringLiteral("SELECT CONCAT(E.ECH_CODE_MDB, '|', L.LE_CODE_MDB, '|', DATE(E.ECH_DATE), '|', "
                                                 "E.ECH_MONTANT) FROM ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON E.LE_CODE = "
                                                 "L.LE_CODE"))),
                  trier(LireDossier(QStringLiteral("SELECT ECH_CODE, LE_CODE, ECH_DATE, ECH_MONTANT FROM ECHEANCE"), {3}, {2})));
        EXPECT_EQ(trier(LireCopie(QStringLiteral("SELECT CONCAT(L.LE_CODE_MDB, '|', A.ANA_N1, '|', A.ANA_DEB_PIV, '|', "
                                                 "A.ANA_CRE_PIV) FROM ANALYTIQUE A INNER JOIN LIGNE_ECRITURE L ON A.LE_CODE = "
                                                 "L.LE_CODE"))),
                  trier(LireDossier(QStringLiteral("SELECT LE_CODE, ANA_N1, ANA_DEB_PIV, ANA_CRE_PIV FROM ANALYTIQUE"), {2, 3})));
        EXPECT_EQ(LireCopie(QStringLiteral("SELECT B.CPT_CODE FROM BALANCE B WHERE B.BAL_DEB_N - B.BAL_CRE_N <> (SELECT "
                                           "COALESCE(SUM(L.LE_DEB_PIV - L.LE_CRE_PIV), 0) FROM LIGNE_ECRITURE L INNER JOIN "
                                           "ECRITURE E ON L.ECR_CODE = E.ECR_CODE WHERE L.CPT_CODE = B.CPT_CODE AND "
                                           "E.ECR_ANNEE <= 2024) OR B.BAL_DEB_NP1 - B.BAL_CRE_NP1 <> (SELECT "
                                           "COALESCE(SUM(L.LE_DEB_PIV - L.LE_CRE_PIV), 0) FROM LIGNE_ECRITURE L INNER JOIN "
                                           "ECRITURE E ON L.ECR_CODE = E.ECR_CODE WHERE L.CPT_CODE = B.CPT_CODE AND "
                                           "E.ECR_ANNEE > 2024)")),
                  QStringList());
        EXPECT_EQ(LireCopie(QStringLiteral("SELECT DISTINCT L.CPT_CODE FROM LIGNE_ECRITURE L WHERE NOT EXISTS (SELECT 1 FROM "
                                           "BALANCE B WHERE B.CPT_CODE = L.CPT_CODE)")),
                  QStringList());
    }
    // In the dossier and in the copy, every lettering group holds two lines at least, and a total
    // one balances: an unlettering is never half undone.
    void VerifierLettrage()
    {
        QStringList dossier;
        auto q = ZUBBdd::CreerRequete(this->Base(),
                                      QStringLiteral("SELECT CPT_CODE, LE_LET, LE_DEB_PIV, LE_CRE_PIV, LE_LET_PARTIEL FROM "
                                                     "LIGNE_ECRITURE WHERE LE_LET <> ''"),
                                      true);
        for (q->First(); !q->Eof(); q->Next())
            dossier << QStringLiteral("%1|%2|%3|%4")
                           .arg(q->Fields(0).AsString(), q->Fields(1).AsString(),
                                QString::number((q->Fields(2).AsCurrency() - q->Fields(3).AsCurrency()).ToDouble(), 'f', 4),
                                q->Fields(4).AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(GroupesFautifs(dossier), QStringList()) << "dossier";
        EXPECT_EQ(GroupesFautifs(LireCopie(QStringLiteral("SELECT CONCAT(CPT_CODE, '|', LE_LET, '|', LE_DEB_PIV - LE_CRE_PIV, '|', "
                                                          "IFNULL(LE_LET_PARTIEL, 0)) FROM LIGNE_ECRITURE WHERE LE_LET <> ''"))),
                  QStringList())
            << "copie";
    }
    // Each entry balances, in the dossier and in the copy: the entries out of balance, none.
    void VerifierEcrituresEquilibrees()
    {
        EXPECT_EQ(LireDossier(QStringLiteral("SELECT ECR_CODE FROM LIGNE_ECRITURE GROUP BY ECR_CODE HAVING "
                                             "SUM(LE_DEB_PIV) <> SUM(LE_CRE_PIV)")),
                  QStringList())
            << "dossier";
        EXPECT_EQ(LireCopie(QStringLiteral("SELECT E.ECR_CODE_MDB FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = "
                                           "E.ECR_CODE GROUP BY E.ECR_CODE_MDB HAVING SUM(L.LE_DEB_PIV) <> SUM(L.LE_CRE_PIV)")),
                  QStringList())
            << "copie";
    }
    // The groups ("account|letter") of lines "account|letter|debit - credit|partial" that hold one
    // line, or do not balance without being partial.
    static QStringList GroupesFautifs(const QStringList& Lignes)
    {
        struct TGroupe {
            int Lignes = 0;
            double Solde = 0;
            bool Partiel = false;
        };
        QMap<QString, TGroupe> groupes;
        for (const QString& ligne : Lignes) {
            const QStringList champs = ligne.split(u'|');
            TGroupe& g = groupes[champs.value(0) + u'|' + champs.value(1)];
            ++g.Lignes;
            g.Solde += champs.value(2).toDouble();
            g.Partiel = g.Partiel || champs.value(3) == u"1";
        }
        QStringList fautifs;
        for (auto it = groupes.cbegin(); it != groupes.cend(); ++it)
            if (it->Lignes < 2 || (!it->Partiel && qAbs(it->Solde) > 0.00001))
                fautifs << it.key();
        return fautifs;
    }
    // The dossier's lines in the copy's form, with their order when Ordre.
    QStringList LignesDossier(bool Ordre = false)
    {
        return LireDossier(QStringLiteral("SELECT L.LE_CODE, L.CPT_CODE, L.LE_LIB, L.LE_PIECE, L.LE_JOUR, "
                                          "L.LE_DEB_PIV, L.LE_CRE_PIV, L.LE_LET, E.JNL_CODE, E.ECR_REF%1 FROM LIGNE_ECRITURE L "
                                          "INNER JOIN ECRITURE E ON L.ECR_CODE = E.ECR_CODE")
                               .arg(Ordre ? QStringLiteral(", L.LE_ORDRE") : QString()),
                           {5, 6});
    }

    QString Copie;
    QStringList TablesCopie;
};
