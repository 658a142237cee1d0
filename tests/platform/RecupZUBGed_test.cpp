// The document-store wrapper's own rules over the stand-in's store: the document prepared from
// its criteria text and date, the last tree node filed, the answers on failure, the reads.

#include "Exceptions.h"
#include "TDateTime.h"
#include "U_RecupZUBGed.h"
#include "UqaClientFactice.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Runs the document-store wrapper TRecupZUBGed against a simulated platform held in memory. The
// fixture shares one TPlateformeFactice between the test and the wrapper: calls leave a line in
// its Journal and filed documents land in its Ged store, where the tests read them back. A refusal
// is planted in Echecs under the operation's name and lasts until it is removed. GoogleTest builds
// a new fixture for each test, so document numbers start again at 1.
class RecupZUBGed : public ::testing::Test {
protected:
    // The journal line of the last document filed.
    QString DernierDepot() const
    {
        // The pattern is anchored at the start only, so ajouteDocumentAuto and the other names
        // with the same beginning match alike.
        const QStringList depots = FPlateforme->Journal.filter(QRegularExpression(QStringLiteral("^ZUBGed\\.ajouteDocument")));
        return depots.isEmpty() ? QString() : depots.last();
    }

    // Must stay declared before FGed: members are initialised in declaration order and FGed is
    // built from this pointer.
    std::shared_ptr<TPlateformeFactice> FPlateforme = std::make_shared<TPlateformeFactice>();
    TRecupZUBGed FGed{CreerGedFactice(FPlateforme)};
};

TEST_F(RecupZUBGed, LesCriteresEtLaDateSontPreparesCommeLeTexteLeDit)
{
    struct Cas { const char* Criteres; const char* Envoyes; };
    // Blanks around a code and its value go too, so " b = 2 " is sent as b=2. An item without "="
    // is kept with an empty value: c gives "c=".
    const Cas cas[] = {
        {";;a=1; b = 2 ;=3;c", "a=1,b=2,c="},  // empty items and an item without code dropped
        {"", ""},
        {"x=1=2", "x=1=2"},                     // split at the first "="
        {" ; ", ""},
    };
    for (const Cas& c : cas) {
        const ZUBDocumentStockage document = TRecupZUBGed::PreparerDocument(
            QStringLiteral("/f.pdf"), QStringLiteral("12"), QStringLiteral("Nom"), QStringLiteral("O"), QStringLiteral("E24"),
            QString::fromUtf8(c.Criteres), 4, 0);
        QStringList envoyes;
        for (const auto& [code, valeur] : document.Criteres)
            envoyes << code + u'=' + valeur;
        EXPECT_EQ(envoyes.join(u','), QString::fromUtf8(c.Envoyes)) << c.Criteres;
        EXPECT_TRUE(document.DateHeureCreation.isEmpty()) << "a zero date sends no creation time";
        EXPECT_EQ(document.iTypeSignature, 4);
    }
    // A time with seconds is sent to the minute.
    const ZUBDocumentStockage date = TRecupZUBGed::PreparerDocument(QString(), QString(), QString(), QString(), QString(),
                                                                    QString(), 0, EncodeDateTime(2024, 3, 5, 9, 7, 59, 500));
    // The minute is cut, not rounded: 9:07:59.5 gives 0907, where rounding would give 0908.
    EXPECT_EQ(date.DateHeureCreation, QStringLiteral("202403050907"));
}

TEST_F(RecupZUBGed, LeDernierNoeudSuitLaReponseDuDepot)
{
    EXPECT_EQ(FGed.DernierArboGedId(), 0);
    const QString reponse = FGed.AjouterDocumentAuto(QStringLiteral("/p/a.pdf"), QStringLiteral("12"), QStringLiteral("A"),
                                                     QString(), QStringLiteral("E24"), QStringLiteral("PIECE=F1"), 0, 0, true);
    // The answer is the new document's number as text. The last node comes from the node argument
    // instead, "12" converted to 12.
    EXPECT_EQ(reponse, QStringLiteral("1"));
    EXPECT_EQ(FGed.DernierArboGedId(), 12);
    EXPECT_EQ(DernierDepot(), QStringLiteral("ZUBGed.ajouteDocumentAuto(Fichier=/p/a.pdf; ArbogedId=12; DocNom=A; Origine=; "
                                             "ExoCode=E24; iTypeSignature=0; DateHeureCreation=; Criteres=PIECE=F1)"));
    // The manual and semi-automatic forms carry the other-dossier flag; a refusal resets the node.
    FGed.AjouterDocumentManuel(QStringLiteral("/p/b.pdf"), QStringLiteral("13"), QStringLiteral("B"), QString(), QString(),
                               QString(), 0, 0, true, true);
    EXPECT_TRUE(DernierDepot().endsWith(QStringLiteral(", true)")));
    EXPECT_EQ(FGed.DernierArboGedId(), 13);
    // The pair holds the short text, then the full one.
    FPlateforme->Echecs.insert(QStringLiteral("ajouteDocumentSemiAuto"), {QStringLiteral("refus"), QStringLiteral("refus complet")});
    EXPECT_TRUE(FGed.AjouterDocumentSemiAuto(QStringLiteral("/p/c.pdf"), QStringLiteral("14"), QStringLiteral("C"), QString(),
                                             QString(), QString(), 0, 0, false, true)
                    .isEmpty());
    // The manual deposit had left 13. Returning to 0 keeps a caller from taking the earlier node
    // for that of the refused document.
    EXPECT_EQ(FGed.DernierArboGedId(), 0);
    EXPECT_EQ(FGed.GetMessageErreurComplet(), QStringLiteral("refus complet"));
    // A node that is no whole number fails after the document was filed.
    EXPECT_THROW(FGed.AjouterDocumentCrypteAuto(QStringLiteral("/p/d.pdf"), QStringLiteral("x"), QStringLiteral("D"), QString(),
                                                QString(), QString(), 0, 0, true),
                 EConvertError);
    // a, b and d are stored, c was refused. The conversion error therefore does not undo the
    // deposit, and a caller who simply retried d would file it twice.
    EXPECT_EQ(FPlateforme->Ged.Documents.size(), 3);
}

TEST_F(RecupZUBGed, LectureEtSuppressionDesDocuments)
{
    FGed.AjouterDocumentAuto(QStringLiteral("/p/a.pdf"), QStringLiteral("12"), QStringLiteral("A"), QStringLiteral("ORI"),
                             QStringLiteral("E24"), QStringLiteral("PIECE=F1;TIERS=T"), 3, 0, true);
    TZUBDocument document;
    // Marker values, to show which fields a read leaves alone.
    document.DaaId = QStringLiteral("garde");
    document.ColCode = QStringLiteral("garde");
    FGed.RecupererZUBDocument(1, document);
    EXPECT_EQ(document.DocNom + u'|' + document.Origine + u'|' + QString::number(document.ITypeSignature), QStringLiteral("A|ORI|3"));
    EXPECT_EQ(document.DaaId + document.ColCode, QStringLiteral("gardegarde")) << "those fields are not read";
    // An unknown number empties the fields that are read but keeps the markers, so a caller
    // reusing the same object still holds the old DaaId and ColCode.
    FGed.RecupererZUBDocument(99, document);
    EXPECT_TRUE(document.DocNom.isEmpty());
    EXPECT_EQ(document.DaaId, QStringLiteral("garde"));

    EXPECT_EQ(FGed.RecupererCriteresDocument(1).size(), 2);
    EXPECT_TRUE(FGed.RecupererCriteresDocument(99).isEmpty());
    ZUBFiltreCritere filtre;
    filtre.AjouterCritere(QStringLiteral("TIERS"), QStringLiteral("T"));
    EXPECT_EQ(FGed.GetDocumentsAvecFiltreCritere(filtre, QString()), QStringList{"1"});

    // A failing platform deletes nothing and raises nothing.
    FPlateforme->Echecs.insert(QStringLiteral("SupprimerDocuments"), {QStringLiteral("refus"), QStringLiteral("refus")});
    EXPECT_EQ(FGed.SupprimerDocumentsAvecFiltreCritere(filtre), 0);
    EXPECT_EQ(FGed.SupprimerDocument(1), 0);
    FPlateforme->Echecs.clear();
    // One document deleted: it had survived both failed attempts above.
    EXPECT_EQ(FGed.SupprimerDocumentsAvecFiltreCritere(filtre), 1);

    // The plan's nodes are 32-bit numbers.
    FPlateforme->Ged.Plan = {5, 7};
    EXPECT_EQ(FGed.RecupererPlanDeClassementDossier(), (QList<int>{5, 7}));
    // 2 to the power 33 is 8589934592, above the 32-bit limit of 2147483647. Its low 32 bits are
    // all zero, so a plain cast would give node 0 instead of the error expected here.
    FPlateforme->Ged.Plan = {qint64(1) << 33};
    EXPECT_THROW(FGed.RecupererPlanDeClassementDossier(), ERangeError);
}

} // namespace
