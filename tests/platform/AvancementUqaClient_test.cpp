// The dashboard wrapper's own rules over the stand-in: the amount or the count, the follow-up
// rows of a sent declaration, the error lines and the result 3, and the partial data objects.

#include "U_AvancementUqaClient.h"
#include "UqaClientFactice.h"

#include <gtest/gtest.h>

namespace {

class AvancementUqaClient : public ::testing::Test {
protected:
    QStringList Envoye()
    {
        EXPECT_TRUE(FAvancement.Applique());
        const QStringList lignes = FPlateforme->TableauAvancement;
        FPlateforme->TableauAvancement.clear();
        return lignes;
    }

    std::shared_ptr<TPlateformeFactice> FPlateforme = std::make_shared<TPlateformeFactice>();
    TAvancementUqaClient FAvancement{CreerAvancementFactice(FPlateforme)};
};

TEST_F(AvancementUqaClient, LeMontantOuLeNombreEtLesSuivisDUnEnvoi)
{
    struct Cas { qint64 DixMilliemes; const char* Infent; const char* Attendu; };
    const Cas cas[] = {
        {0, "", "NbRealise=7"},
        {123456, "", "Montant=12.3456"},
        {-50000, "", "Montant=-5"},
        {10000, "INF1", "Montant=1"},
    };
    for (const Cas& c : cas) {
        FAvancement.AjouterValeur(QStringLiteral("C"), QStringLiteral("202403"), QStringLiteral("N"), QStringLiteral("J"), 7,
                                  QStringLiteral("20240415"), QStringLiteral("20240418"), QString::fromUtf8(c.Infent), 1, 3,
                                  QStringLiteral("DGI"), Currency::FromRaw(c.DixMilliemes));
        const QStringList envoye = Envoye();
        const QString valeur = QStringLiteral("CodeProd=C; AAAAMM=202403; Nic=N; Journal=J; DatePrevue=20240415; "
                                              "DateRealisation=20240418; ") + QString::fromUtf8(c.Attendu);
        QStringList attendu{QStringLiteral("AjouteValeur(%1)").arg(valeur)};
        if (*c.Infent)
            attendu << QStringLiteral("AjouteDestinataire(%1 | idInfent=INF1; TypeSuivi=1; EtatSuivi=1; Destinataire=DGI)").arg(valeur)
                    << QStringLiteral("AjouteDestinataire(%1 | idInfent=INF1; TypeSuivi=2; EtatSuivi=3; Destinataire=DGI)").arg(valeur);
        EXPECT_EQ(envoye, attendu) << c.Attendu;
    }
}

TEST_F(AvancementUqaClient, UneOperationEnEchecLaisseUneLigneEtSonResultat)
{
    struct Cas { const char* Membre; const char* Ligne; };
    const Cas cas[] = {
        {"AjouteCodeFamille", "AjouterFamille: F | Famille"},
        {"AjouteCode", "AjouterCode: F | C | Code"},
        {"AjouteValeur", "AjouterValeur: C | 202401"},
        {"AjouteDestinataire", "AjouterValeur: C | 202401"},
        {"SupprimerValeurs", "SupprimerValeurs: F | C"},
    };
    for (const Cas& c : cas) {
        TAvancementUqaClient avancement(CreerAvancementFactice(FPlateforme));
        FPlateforme->Echecs = {{QString::fromLatin1(c.Membre), {QStringLiteral("refus"), QStringLiteral("refus")}}};
        const QString membre = QString::fromLatin1(c.Membre);
        if (membre == u"AjouteCodeFamille")
            EXPECT_FALSE(avancement.AjouterFamille(QStringLiteral("F"), QStringLiteral("Famille"), 10, 1));
        else if (membre == u"AjouteCode")
            EXPECT_FALSE(avancement.AjouterCode(QStringLiteral("F"), QStringLiteral("C"), QStringLiteral("Code"), QString(), false, true));
        else if (membre == u"SupprimerValeurs")
            EXPECT_EQ(avancement.SupprimerValeurs(QStringLiteral("F"), QStringLiteral("C"), QStringLiteral("202401"), QStringLiteral("202412")), 3);
        else
            EXPECT_EQ(avancement.AjouterValeur(QStringLiteral("C"), QStringLiteral("202401"), QString(), QString(), 0, QString(),
                                               QString(), QStringLiteral("INF"), 0, 0, QString(), Currency()),
                      3);
        EXPECT_EQ(avancement.ListErreur(), QStringList{QString::fromUtf8(c.Ligne)}) << c.Membre;
    }
    FPlateforme->Echecs = {{QStringLiteral("setAcs"), {QStringLiteral("refus"), QStringLiteral("refus")}}};
    EXPECT_EQ(FAvancement.ModifierACS(QStringLiteral("INF"), QStringLiteral("DGI"), 2, QString()), 3);
    EXPECT_EQ(FAvancement.ModifierARS(QStringLiteral("INF"), QStringLiteral("DGI"), 2, QStringLiteral("reçu")), 0);
    EXPECT_TRUE(FAvancement.ListErreur().isEmpty());
}

TEST_F(AvancementUqaClient, LesObjetsPartielsNePortentQueCeQuiEstEcrit)
{
    FAvancement.AjouterFamille(QStringLiteral("F"), QStringLiteral("Famille"), 99, 2);
    FAvancement.SupprimerCode(QStringLiteral("F"), QStringLiteral("C"));
    FAvancement.SupprimerCodeFamille(QStringLiteral("F"));
    FAvancement.SupprimerValeur(QStringLiteral("C"));
    FAvancement.ModifierACS(QStringLiteral("INF"), QStringLiteral("DGI"), 2, QStringLiteral("ok"));
    EXPECT_EQ(Envoye(), (QStringList{QStringLiteral("AjouteCodeFamille(Code=F; Libelle=Famille; Type=99; SousType=2)"),
                                     QStringLiteral("SupprimerCode(CodeFamille=F; CodeProd=C)"),
                                     QStringLiteral("SupprimerCodeFamille(Code=F)"), QStringLiteral("SupprimerValeur(CodeProd=C)"),
                                     QStringLiteral("setAcs(INF, DGI, 2, ok)")}));
}

} // namespace
