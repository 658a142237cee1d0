// The name a basket document takes in the document store, from the journal's masks, and the
// viewer's removal of its local copies.
#include "U_PaniereGED.h"

#include "U_ZUBFormater.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(PaniereGED, MasquesDeNomDeDocument)
{
    // Pins every argument except the two masks, the amount and the document name, so each
    // expectation below depends only on what it passes.
    const auto nom = [](const char* Masque, const char* MasqueDate, Currency TTC, const char* NomDoc) {
        return AppliquerMasqueNomDocument(QString::fromUtf8(Masque), QString::fromUtf8(MasqueDate), QStringLiteral("F12"),
                                          QString(), QStringLiteral("401DUP"), QStringLiteral("AC"), QStringLiteral("Dupont"),
                                          QStringLiteral("D1"), 2024, 3, 5, TTC, u'E', QString::fromUtf8(NomDoc));
    };
    // A blank mask falls back to the literal token, even though a document name is given.
    EXPECT_EQ(nom("  ", "", Currency(), "x"), u"[NOM_DOC]");
    EXPECT_EQ(nom("[JNL]-[PIECE]-[DATE]", "JJ.MM", Currency(), ""), u"AC-F12-05.03");
    // With an empty name, [NOM_DOC] stays as a token, whereas the empty [FACTURE] vanishes and
    // leaves 401DUP directly after the space.
    EXPECT_EQ(nom("[NOM_DOC] [FACTURE][TIERS] [CPT_LIB] [DOSSIER] [EXERCICE] [DATE]", "AAAA/MM/JJ", Currency(), ""),
              u"[NOM_DOC] 401DUP Dupont D1 2024 2024/03/05");
    EXPECT_EQ(nom("[NOM_DOC]", "", Currency(), "scan"), u"scan");
    const Currency moins(-12.5);
    // The sign is dropped: -12.5 is expected as the formatted 12.5, then a space and the currency
    // character.
    EXPECT_EQ(nom("[TTC]", "", moins, ""), ZUBFormater::Nombre(12.5, ztcMonnetaire) + QStringLiteral(" E"));
}

TEST(PaniereGED, CopiesLocalesSupprimees)
{
    QTemporaryDir dossier;
    const QString copie = dossier.filePath(QStringLiteral("a.pdf"));
    // The temporary QFile closes at the end of this statement, leaving an empty file on disk with
    // no open handle.
    QFile(copie).open(QIODevice::WriteOnly);
    TCacheListeDocumentPaniere cache;
    cache.ListeDocument.Add(std::make_unique<TDocument>(copie));
    cache.ListeDocument.Add(std::make_unique<TDocument>(QJsonObject{{QStringLiteral("Id"), 4}}));
    cache.SupprimerDocumentTemp();
    EXPECT_FALSE(QFile::exists(copie));
    // Only the file goes: both entries stay listed, including the one built from JSON without a
    // local path.
    EXPECT_EQ(cache.ListeDocument.Count(), 2);
}
