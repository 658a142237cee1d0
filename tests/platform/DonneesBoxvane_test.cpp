#include "U_DonneesBoxvane.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

QJsonObject Objet(const char* Json)
{
    return QJsonDocument::fromJson(QByteArray(Json)).object();
}

} // namespace

TEST(DonneesBoxvane, IdentifiantsIllisiblesDonnentMoinsUn)
{
    struct Cas {
        const char* Json;
        qint64 Attendu;
    };
    const Cas documents[] = {{R"({"Id":"12"})", 12}, {R"({"Id":"AB12"})", -1}, {R"({"Id":5000000000})", 5000000000}};
    for (const Cas& c : documents) EXPECT_EQ(TDocument(Objet(c.Json)).ID(), c.Attendu) << c.Json;

    const Cas types[] = {{R"({"Id":"7"})", 7}, {R"({"Id":5000000000})", -1}, {R"({"Id":"x"})", -1}};
    for (const Cas& c : types) EXPECT_EQ(TTypeDocument(Objet(c.Json)).IdId, c.Attendu) << c.Json;
}

TEST(DonneesBoxvane, UnDocumentCompletEtLeNomDuDocumentStocke)
{
    const TDocument d(Objet(R"({"Id":"3","DateHeureDepot":"2026-01-02","Nom":"facture.pdf","Commentaire":"vu",
        "IdAdresseReservation":4,"PaniereType":{"Id":"2","Libelle":"Achats","Famille":"_TYPE_FACTURES_ACHAT","Defaut":true},
        "Arborescence":{"LibelleComplet":"Pièces/Achats"},"Document":{"Diffusable":true,"Nom":"Facture mars"}})"));
    EXPECT_EQ(d.Nom(), QStringLiteral("Facture mars"));
    EXPECT_EQ(d.Extension(), QStringLiteral("PDF"));
    EXPECT_EQ(d.DateDepot(), QStringLiteral("2026-01-02"));
    EXPECT_EQ(d.Commentaire(), QStringLiteral("vu"));
    EXPECT_TRUE(d.Reserve);
    EXPECT_TRUE(d.Diffusable());
    EXPECT_EQ(d.LibelleArbo(), QStringLiteral("Pièces/Achats"));
    EXPECT_EQ(d.TypeDocument().IdId, 2);
    EXPECT_EQ(d.TypeDocument().Famille, QStringLiteral("_TYPE_FACTURES_ACHAT"));
    EXPECT_TRUE(d.TypeDocument().Defaut);

    // From JSON the extension is kept whole, whatever its length.
    EXPECT_EQ(TDocument(Objet(R"({"Nom":"scan.tiffxyz"})")).Extension(), QStringLiteral("TIFFXYZ"));
}

TEST(DonneesBoxvane, UnFichierLocal)
{
    const TDocument d(QStringLiteral("/tmp/depot/releve.mars.pdf"));
    EXPECT_EQ(d.Nom(), QStringLiteral("releve.mars"));
    EXPECT_EQ(d.Extension(), QStringLiteral("PDF"));
    EXPECT_EQ(d.CheminFic, QStringLiteral("/tmp/depot/releve.mars.pdf"));
    EXPECT_EQ(d.ID(), 0);
}

TEST(DonneesBoxvane, ValeursDeMauvaisGenreEchouent)
{
    EXPECT_THROW(TDocument(Objet(R"({"IdAdresseReservation":"4"})")), EConvertError);
    EXPECT_THROW(TTypeDocument(Objet(R"({"Defaut":"oui"})")), EConvertError);
    EXPECT_THROW(TDocument(Objet(R"({"Document":{"Diffusable":1}})")), EConvertError);

    TListeDocument liste;
    liste.LoadFromJSon(QStringLiteral(R"([{"Id":"1","Nom":"a"}])"));
    EXPECT_THROW(liste.LoadFromJSon(QStringLiteral(R"({"Id":"1"})")), EInvalidCast);
    EXPECT_THROW(liste.LoadFromJSon(QStringLiteral("pas du json")), EConvertError);
    EXPECT_EQ(liste.Count(), 0);
}

TEST(DonneesBoxvane, ListeTrieeParNomEtCommentaires)
{
    TListeDocument liste;
    liste.LoadFromJSon(QStringLiteral(R"([
        {"Id":"1","Nom":"bilan.pdf"},
        {"Id":"2","Nom":"Zeta.pdf","Commentaire":"à revoir","IdAdresseReservation":9},
        {"Id":"3","Nom":"bil.pdf"}])"));
    ASSERT_EQ(liste.Count(), 3);
    EXPECT_EQ(liste.Item(0).Nom(), QStringLiteral("Zeta.pdf"));
    EXPECT_EQ(liste.Item(1).Nom(), QStringLiteral("bil.pdf"));
    EXPECT_EQ(liste.Item(2).Nom(), QStringLiteral("bilan.pdf"));
    // The only comment is on a reserved document.
    EXPECT_FALSE(liste.AuMoinsUnCommentaire());

    liste.LoadFromJSon(QStringLiteral(R"([{"Id":"1","Commentaire":"x"},{"Id":"2"}])"));
    EXPECT_TRUE(liste.AuMoinsUnCommentaire());
    EXPECT_EQ(liste.SupprimerDocument(1), 0);
    EXPECT_FALSE(liste.AuMoinsUnCommentaire());
    EXPECT_EQ(liste.SupprimerDocument(1), -1);
    EXPECT_EQ(liste.IndexOfDocument(2), 0);

    TListeTypeDocument types;
    types.LoadFromJSon(QStringLiteral(R"([{"Id":"1"}])"));
    types.LoadFromJSon(QStringLiteral(R"([{"Id":"2"}])"));
    ASSERT_EQ(types.Count(), 2);
    EXPECT_EQ(types.Item(1).IdId, 2);
}

TEST(DonneesBoxvane, ChangerStatutDocument)
{
    TCacheListeDocument cache;
    cache.ListeDocument.LoadFromJSon(QStringLiteral(R"([{"Id":"5","IdAdresseReservation":3},{"Id":"6"}])"));
    EXPECT_FALSE(cache.ChangerStatutDocument(5, TStatutDocument::tsdReserve));
    EXPECT_FALSE(cache.ChangerStatutDocument(99, TStatutDocument::tsdReserve));
    EXPECT_TRUE(cache.ChangerStatutDocument(6, TStatutDocument::tsdReserve));
    EXPECT_TRUE(cache.Document(6)->Reserve);
    EXPECT_TRUE(cache.ChangerStatutDocument(5, TStatutDocument::tsdNonReserve));
    EXPECT_FALSE(cache.Document(5)->Reserve);
    EXPECT_EQ(cache.Document(99), nullptr);
    cache.Effacer();
    EXPECT_EQ(cache.ListeDocument.Count(), 0);
}
