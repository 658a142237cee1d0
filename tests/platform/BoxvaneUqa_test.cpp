// The basket wrapper on the stand-in platform: what it asks the library and how it reads the answers.
#include "U_BoxvaneUqa.h"

#include "EGestion.h"
#include "Exceptions.h"
#include "UqaClientFactice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class BoxvaneUqa : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPaniereFactice& p = bibliotheque.Plateforme().Boxvane;
        p.Dossiers = {QStringLiteral("D1")};
        p.Types = {{{QStringLiteral("10"), QStringLiteral("Achats")}, QStringLiteral("achat")},
                   {{QStringLiteral("20"), QStringLiteral("Ventes")}, QStringLiteral("vente")},
                   {{QStringLiteral("30"), QStringLiteral("Divers")}, QString()}};
        p.Documents = {Document("1", "b.pdf", "10", false), Document("2", "a.justificatif", "10", false),
                       Document("3", "c.pdf", "10", true), Document("4", "v.pdf", "20", false),
                       Document("5", "x.pdf", "30", false)};
        p.Fichiers.insert(QStringLiteral("4"), QStringLiteral("/tmp/v.pdf"));
    }

    static ZUBInfoDocBoxvane Document(const char* Id, const char* Nom, const char* Type, bool Reserve)
    {
        ZUBInfoDocBoxvane d;
        d.id = QString::fromLatin1(Id);
        d.nomFichier = QString::fromLatin1(Nom);
        d.typeNET = {QString::fromLatin1(Type), QStringLiteral("type ") + QString::fromLatin1(Type)};
        d.reserve = Reserve;
        return d;
    }

    TBoxvaneUqa Wrapper() { return TBoxvaneUqa(bibliotheque.CreerBoxvane(), false); }
    QStringList& Journal() { return bibliotheque.Plateforme().Journal; }

    TBibliothequeUqaClientFactice bibliotheque;
};

} // namespace

TEST_F(BoxvaneUqa, DocumentsDUnTypeDansLOrdreDeLaPlateforme)
{
    TBoxvaneUqa boxvane = Wrapper();
    TListeDocument liste;
    boxvane.RecupererDocuments(10, false, liste);
    ASSERT_EQ(liste.Count(), 2);
    EXPECT_EQ(liste.Item(0).ID(), 1);
    EXPECT_EQ(liste.Item(1).Nom(), QStringLiteral("a.justificatif"));
    // From the library's record the extension keeps five letters.
    EXPECT_EQ(liste.Item(1).Extension(), QStringLiteral("JUSTI"));
    EXPECT_EQ(liste.Item(1).TypeDocument().IdId, 10);
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("ZUBBoxvane.getIDTypes"), QStringLiteral("ZUBBoxvane.getType(10)"),
                                      QStringLiteral("ZUBBoxvane.getIDInfoDocuments(10, false)"),
                                      QStringLiteral("ZUBBoxvane.getInfoDocument(1)"),
                                      QStringLiteral("ZUBBoxvane.getInfoDocument(2)")}));
}

TEST_F(BoxvaneUqa, TypesEtTypesDeFacture)
{
    TBoxvaneUqa boxvane = Wrapper();
    EXPECT_EQ(boxvane.BoxvaneFactureAchat().Libelle, QStringLiteral("Tous"));
    boxvane.RenseignerType();
    EXPECT_EQ(boxvane.BoxvaneFactureAchat().Id, 10);
    EXPECT_EQ(boxvane.BoxvaneFactureVente().Id, 20);

    TListeTypeDocument types;
    boxvane.RecupererTypesDocuments(types);
    boxvane.RecupererTypesDocuments(types, TypeFacture::tfVente);
    ASSERT_EQ(types.Count(), 1);
    EXPECT_EQ(types.Item(0).Libelle, QStringLiteral("Ventes"));

    bibliotheque.Plateforme().Boxvane.Types.append({{QStringLiteral("x1"), QStringLiteral("?")}, QString()});
    EXPECT_THROW(boxvane.Types(TypeFacture::tfTous), EConvertError);
}

TEST_F(BoxvaneUqa, DocumentsDisponiblesDesAchatsEtDesVentes)
{
    EXPECT_EQ(Wrapper().NombreDocumentDisponibleACVE(QStringLiteral("D1"), QStringLiteral("u"), QStringLiteral("p"),
                                                     QStringLiteral("srv"), QStringLiteral("base")), 3);
    EXPECT_TRUE(Journal().contains(QStringLiteral("ZUBBoxvane.Connect(u, srv, base)")));
    EXPECT_EQ(Wrapper().NombreDocumentDisponibleACVE(QStringLiteral("D9"), QStringLiteral("u"), QStringLiteral("p"),
                                                     QStringLiteral("srv"), QStringLiteral("base")), 0);
}

TEST_F(BoxvaneUqa, InfosDUnDocumentEtEchec)
{
    TBoxvaneUqa boxvane = Wrapper();
    const TypeInfoDocBoxvane info = boxvane.RecupererInfosDocument(4);
    EXPECT_EQ(info.NomFichier, QStringLiteral("v.pdf"));
    EXPECT_EQ(info.TypeBoxvane.Id, 20);
    EXPECT_FALSE(info.FacturX);

    const TypeInfoDocBoxvane absent = boxvane.RecupererInfosDocument(77);
    EXPECT_EQ(absent.NumID, 77);
    EXPECT_TRUE(absent.ID.isEmpty());
    EXPECT_EQ(absent.TypeBoxvane.Id, -1);
    EXPECT_TRUE(absent.FacturX);
}

TEST_F(BoxvaneUqa, TransfertReservationEtExtraction)
{
    TBoxvaneUqa boxvane = Wrapper();
    const QDateTime date(QDate(2026, 3, 1), QTime(0, 0));
    // No date, the zero date and a date before it are refused before any call, in both forms.
    for (const QDateTime& sansDate : {QDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)), QDateTime(QDate(1899, 12, 29), QTime(12, 0))}) {
        EXPECT_EQ(boxvane.TransfertDocumentEnGed(4, 7, sansDate, QStringLiteral("v")), -1) << sansDate.toString().toStdString();
        EXPECT_EQ(boxvane.TransfertDocumentEnGed(4, 7, sansDate, QStringLiteral("v"), QStringLiteral("/tmp")), -1);
    }
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_EQ(boxvane.TransfertDocumentEnGed(4, 7, date, QStringLiteral("v")), 1);
    EXPECT_EQ(Journal().last(), QStringLiteral("ZUBBoxvane.transfertDocumentEnGed(4, 7, 20260301, v)"));

    bibliotheque.Plateforme().Echecs.insert(QStringLiteral("transfertDocumentEnGed"),
                                            {QStringLiteral("Refusé"), QStringLiteral("Transfert refusé par la GED")});
    EXPECT_EQ(boxvane.TransfertDocumentEnGed(4, 7, date, QStringLiteral("v")), 0);
    EXPECT_EQ(boxvane.MessageErreurComplet(), QStringLiteral("Transfert refusé par la GED"));

    EXPECT_TRUE(boxvane.ReserverDocument(1));
    TListeDocument reserves;
    boxvane.RecupererDocuments(10, true, reserves);
    EXPECT_EQ(reserves.Count(), 2);
    boxvane.LibererDocument(1);
    EXPECT_TRUE(boxvane.SupprimerDocument(5));
    EXPECT_EQ(bibliotheque.Plateforme().Boxvane.Documents.size(), 4);

    EXPECT_EQ(boxvane.ExtraireDocument(4), QStringLiteral("/tmp/v.pdf"));
    bibliotheque.Plateforme().Echecs.insert(QStringLiteral("getDocument"), {QStringLiteral("Absent"), QStringLiteral("Fichier absent")});
    EXPECT_TRUE(boxvane.ExtraireDocument(4).isEmpty());
}

TEST_F(BoxvaneUqa, SansObjetDeLaBibliothequeEnAccesClient)
{
    TBoxvaneUqa boxvane(nullptr, true);
    EXPECT_THROW(boxvane.RenseignerType(), EGestion);
    // Out-of-range arguments answer before the portal is asked.
    EXPECT_EQ(boxvane.TransfertDocumentEnGed(-1, 2, QDateTime(QDate(2026, 1, 1), QTime()), QStringLiteral("n")), -1);
}

TEST_F(BoxvaneUqa, EtatsDuServiceDeSaisieAutomatiqueEtFermetureDesConnexions)
{
    {
        TBoxvaneUqa boxvane = Wrapper();
        EXPECT_TRUE(boxvane.ConnecterService(QStringLiteral("svc"), QStringLiteral("x"), QStringLiteral("srv"), QStringLiteral("uqa")));
        boxvane.ActiverLogs(QStringLiteral("/tmp/panière.log"));
        EXPECT_TRUE(boxvane.IndiquerDecoupageDocument(1));
        EXPECT_TRUE(boxvane.AjouterCodeErreurAVAC(2, 17));
        EXPECT_TRUE(boxvane.ModifierStatutAVAC(2, 3));
        // An unknown document and a refused save both answer false.
        EXPECT_FALSE(boxvane.ModifierStatutAVAC(99, 3));
        bibliotheque.Plateforme().Echecs.insert(QStringLiteral("sauvegardeDocument"), {QStringLiteral("Refus"), QStringLiteral("Refus complet")});
        EXPECT_FALSE(boxvane.IndiquerDecoupageDocument(4));
        EXPECT_EQ(boxvane.MessageErreur(), QStringLiteral("Refus"));
        EXPECT_EQ(boxvane.MessageErreurComplet(), QStringLiteral("Refus complet"));
    }
    const TPaniereFactice& p = bibliotheque.Plateforme().Boxvane;
    EXPECT_EQ(p.Documents.at(0).decoupe, 2);
    EXPECT_EQ(p.Documents.at(1).codeErreurAvac, 17);
    EXPECT_EQ(p.Documents.at(1).pdociAvac, 3);
    EXPECT_EQ(p.Documents.at(3).decoupe, 0);
    EXPECT_EQ(Journal(),
              (QStringList{QStringLiteral("ZUBBoxvane.ConnectService(svc, srv, uqa)"),
                           QStringLiteral("TBoxvaneUqa.setLog(/tmp/panière.log, true)"),
                           QStringLiteral("ZUBBoxvane.getInfoDocument(1)"),
                           QStringLiteral("ZUBBoxvane.sauvegardeDocument(1, decoupe=2, pdociAvac=0, codeErreurAvac=0)"),
                           QStringLiteral("ZUBBoxvane.getInfoDocument(2)"),
                           QStringLiteral("ZUBBoxvane.sauvegardeDocument(2, decoupe=0, pdociAvac=0, codeErreurAvac=17)"),
                           QStringLiteral("ZUBBoxvane.getInfoDocument(2)"),
                           QStringLiteral("ZUBBoxvane.sauvegardeDocument(2, decoupe=0, pdociAvac=3, codeErreurAvac=17)"),
                           QStringLiteral("ZUBBoxvane.getInfoDocument(99)"), QStringLiteral("ZUBBoxvane.getInfoDocument(4)"),
                           QStringLiteral("ZUBBoxvane.sauvegardeDocument(4, decoupe=2, pdociAvac=0, codeErreurAvac=0)"),
                           QStringLiteral("ZUBBoxvane.Deconnect"), QStringLiteral("ZUBBoxvane.SupprimerConnexionsEnAttente"),
                           QStringLiteral("ZUBBoxvane.Free")}));
}

TEST_F(BoxvaneUqa, DepotsDansLaPaniereEtFormesAvecDossier)
{
    QTemporaryDir depot, reception;
    ASSERT_TRUE(depot.isValid() && reception.isValid());
    const QByteArray octets("%PDF\0\x80\xe9\xff\r\n", 11);
    for (const char* nom : {"facture.pdf", "page1.pdf"}) {
        QFile fichier(depot.filePath(QLatin1String(nom)));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(octets);
    }
    TBoxvaneUqa boxvane = Wrapper();
    const QString facture = depot.filePath(QStringLiteral("facture.pdf"));
    EXPECT_TRUE(boxvane.DeposerDocument(facture, QVariant(10)));
    EXPECT_TRUE(boxvane.DeposerDocumentDecoupe(QStringLiteral("page1.pdf"), QVariant(QStringLiteral("20")), depot.path()));
    const QList<ZUBInfoDocBoxvane>& documents = bibliotheque.Plateforme().Boxvane.Documents;
    ASSERT_EQ(documents.size(), 7);
    EXPECT_EQ(documents.at(5).nomFichier, QStringLiteral("facture.pdf"));
    EXPECT_EQ(documents.at(5).typeNET.id, QStringLiteral("10"));
    EXPECT_EQ(documents.at(6).typeNET.id, QStringLiteral("20"));
    EXPECT_EQ(documents.at(6).decoupe, 1);
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("ZUBBoxvane.getType(10)"), QStringLiteral("ZUBBoxvane.stockDocument(%1, 10)").arg(facture),
                                      QStringLiteral("ZUBBoxvane.getType(20)"),
                                      QStringLiteral("ZUBBoxvane.StockDocumentDecoupeOK([page1.pdf], 20, %1)").arg(depot.path())}));

    // The deposited document is downloaded into a folder with its bytes.
    const QString identifiant = documents.at(5).id;
    const QString extrait = boxvane.ExtraireDocument(identifiant.toInt(), reception.path());
    EXPECT_EQ(extrait, reception.filePath(QStringLiteral("facture.pdf")));
    QFile copie(extrait);
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), octets);

    Journal().clear();
    EXPECT_GT(boxvane.TransfertDocumentEnGed(4, 7, QDateTime(QDate(2024, 3, 9), QTime(10, 0)), QStringLiteral("Vente"), depot.path()), 0);
    bibliotheque.Plateforme().Boxvane.Ocr.insert(QStringLiteral("4"), QStringLiteral("TOTAL TTC 120,00"));
    EXPECT_EQ(boxvane.RecupererOCRDocument(4), QStringLiteral("TOTAL TTC 120,00"));
    EXPECT_EQ(boxvane.RecupererOCRDocument(4, depot.path()), QStringLiteral("TOTAL TTC 120,00"));
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("ZUBBoxvane.transfertDocumentEnGed(4, 7, %1, 20240309, Vente)").arg(depot.path()),
                                      QStringLiteral("ZUBBoxvane.getOCRDocument(4)"),
                                      QStringLiteral("ZUBBoxvane.getOCRDocument(4, %1)").arg(depot.path())}))
        << "the folder comes before the date in the transfer";
}

TEST_F(BoxvaneUqa, DepotsEtExtractionsRefuses)
{
    QTemporaryDir depot;
    ASSERT_TRUE(depot.isValid());
    TBoxvaneUqa boxvane = Wrapper();
    const QString absent = depot.filePath(QStringLiteral("absent.pdf"));
    EXPECT_FALSE(boxvane.DeposerDocument(absent, QVariant(10)));
    EXPECT_EQ(boxvane.MessageErreur(), QStringLiteral("Fichier introuvable"));
    EXPECT_EQ(boxvane.MessageErreurComplet(), QStringLiteral("Le fichier \"%1\" est introuvable.").arg(absent));
    // An unknown type: the plain deposit lets the library's error through, the cut-up one answers false.
    EXPECT_THROW(boxvane.DeposerDocument(absent, QVariant(99)), std::runtime_error);
    EXPECT_FALSE(boxvane.DeposerDocumentDecoupe(QStringLiteral("p.pdf"), QVariant(99), depot.path()));
    EXPECT_EQ(bibliotheque.Plateforme().Boxvane.Documents.size(), 5);

    EXPECT_TRUE(boxvane.ExtraireDocument(1, depot.path()).isEmpty()) << "a document without file";
    EXPECT_EQ(boxvane.MessageErreur(), QStringLiteral("Fichier indisponible"));
    bibliotheque.Plateforme().Echecs.insert(QStringLiteral("getOCRDocument"), {QStringLiteral("OCR absent"), QStringLiteral("OCR absent du document 4")});
    EXPECT_TRUE(boxvane.RecupererOCRDocument(4).isEmpty());
    EXPECT_EQ(boxvane.MessageErreurComplet(), QStringLiteral("OCR absent du document 4"));
    EXPECT_EQ(boxvane.TransfertDocumentEnGed(-1, 7, QDateTime::currentDateTime(), QStringLiteral("x"), depot.path()), -1);

    TBoxvaneUqa accesClient(nullptr, true);
    EXPECT_EQ(accesClient.TransfertDocumentEnGed(4, 7, QDateTime::currentDateTime(), QStringLiteral("x"), depot.path()), -1);
    EXPECT_THROW(accesClient.ExtraireDocument(4, depot.path()), EGestion);
}
