// A published dossier whose web copy is reached through the data web service: the in-memory
// generator's synchronisation sends the copy's statements to a loopback service as they were
// written (double-quoted literals, backslashes and quotes doubled, never rewritten to Jet), the
// lines naming the entry's code in the copy that the service answered to the run's read-back.

#include "DossierEcritures.h"
#include "ServiceFactice.h"

#include "U_GenEcrLocal.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBMoteurWebService.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// The copy's code the service gives the entry.
constexpr int CodeDansLaCopie = 501;

class CopieWebService : public DossierEcritures<ContexteJet> {
protected:
    // The copy's reads: the run's read-back gives the entry CodeDansLaCopie; the copy holds no
    // balance row.
    void Repondre(int Temporaire)
    {
        Service.DefinirReponse([Temporaire](const TRequeteRecue& r, httplib::Response& res) {
            if (r.Action != u"Select") return false;
            const QString requete = r.Clair("Rq");
            QString reponse;
            if (requete.contains(QStringLiteral("ECR_CODE_TEMP FROM ECRITURE")))
                reponse = QStringLiteral(R"({"C":[],"P":[{"Fn":"ECR_CODE","Rq":false,"Dl":"ECR_CODE","Sz":"0","Dt":"INTEGER"},)"
                                         R"({"Fn":"ECR_CODE_TEMP","Rq":false,"Dl":"ECR_CODE_TEMP","Sz":"0","Dt":"INTEGER"}],)"
                                         R"("V":[["%1","%2"]]})")
                              .arg(QString::number(CodeDansLaCopie), QString::number(Temporaire));
            else if (requete.contains(QStringLiteral("FROM COMPTE RIGHT JOIN BALANCE")))
                reponse = QStringLiteral(R"({"C":[],"P":[{"Fn":"CPT_ACT","Rq":false,"Dl":"CPT_ACT","Sz":"1","Dt":"VARCHAR"},)"
                                         R"({"Fn":"CPT_CODE","Rq":false,"Dl":"CPT_CODE","Sz":"20","Dt":"VARCHAR"},)"
                                         R"({"Fn":"DEBIT","Rq":false,"Dl":"DEBIT","Sz":"0","Dt":"FLOAT"},)"
                                         R"({"Fn":"CREDIT","Rq":false,"Dl":"CREDIT","Sz":"0","Dt":"FLOAT"}],"V":[]})");
            else
                return false;
            res.set_content(reponse.toStdString(), "application/json; charset=utf-8");
            return true;
        });
    }

    // Every statement the service received, in order, those of a block request included.
    QStringList Textes()
    {
        QStringList textes;
        for (const TRequeteRecue& r : Service.Recues()) {
            if (r.Action == u"BlocTransactionnel") {
                for (const QJsonValue& v : r.Json.array()) {
                    TRequeteRecue ecriture;
                    ecriture.Json = QJsonDocument::fromJson(v.toObject().value(QStringLiteral("Rq")).toString().toUtf8());
                    textes << ecriture.Clair("Rq");
                }
            } else if (r.Action != u"Select" && !r.Clair("Rq").isEmpty()) {
                textes << r.Clair("Rq");
            }
        }
        return textes;
    }

    TServiceFactice Service;
};

TEST_F(CopieWebService, TextesRecusTelsQuels)
{
    Ouvrir();
    if (HasFatalFailure()) return;
    EnregistrerMoteurWebService();
    TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    copie.SetRepertoireStructure(Structures);
    copie.SetNomFichierStruct(QStringLiteral("DB_D_NETVANE.STRUCT"));
    copie.CreerMoteur(TTypeMoteurZUB::WebService, Service.Url());
    auto& moteur = dynamic_cast<TZUBMoteurWebService&>(*copie.Moteur());
    moteur.SetNomBaseDeDonnees(QStringLiteral("d_123"));
    moteur.SetCleEncryptage(CleServiceTest);
    moteur.SetGestionCaractereEchappement(false);
    copie.Open();
    ASSERT_TRUE(DossierPublieSurWeb(false));

    const QString libelle = QStringLiteral("L'atelier \\ 100%1 € \\");
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<ContexteJet>::OuvrirBaseSynchroPrivee);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QStringLiteral("R\"1\\"), QString(), tesImport, 0, 0),
              eeOk);
    ASSERT_EQ(Ligne(g, 10, "606100", "100", "0", libelle), eeOk);
    ASSERT_EQ(Ligne(g, 10, "401000", "0", "100"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    const int temporaire = g.DonneesEnAttente().Ecritures.begin()->first;
    Repondre(temporaire);
    Service.Oublier();
    g.Synchroniser(false, 0);
    DataModuleBDDCompta().FermerDossierMySQL();

    const QString code = Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsString();
    const QStringList textes = Textes();
    const QRegularExpression entete(QStringLiteral(R"(^INSERT INTO ECRITURE \(ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, )"
                                                   R"(JNL_CODE, ECR_GED, ECR_CODE_TEMP, ECR_CODE_MDB, ECR_THREADID\) VALUES )"
                                                   R"(\(2024, 12, "E", 0, "R""1\\\\", "AC", "", %1, %2, -?[1-9][0-9]*\)$)")
                                        .arg(QString::number(temporaire), code));
    EXPECT_EQ(textes.filter(entete).size(), 1) << textes.join(u'\n').toStdString();
    const QStringList lignes = textes.filter(QRegularExpression(QStringLiteral("^INSERT INTO LIGNE_ECRITURE ")));
    ASSERT_EQ(lignes.size(), 1) << textes.join(u'\n').toStdString();
    EXPECT_TRUE(lignes.front().contains(TexteCopieWeb(libelle))) << lignes.front().toStdString();
    EXPECT_EQ(lignes.front().count(QStringLiteral(", %1)").arg(CodeDansLaCopie)), 2) << lignes.front().toStdString();
    EXPECT_FALSE(lignes.front().contains(QStringLiteral(";°£;")) || lignes.front().contains(QStringLiteral(";µ%;")));
    EXPECT_EQ(textes.filter(QStringLiteral("UPDATE ECRITURE SET ECR_CODE_TEMP = 0, ECR_THREADID = 0 WHERE ECR_THREADID = ")).size(), 2);
}

} // namespace
