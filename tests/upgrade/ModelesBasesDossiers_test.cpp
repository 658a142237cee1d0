// The Base folder's making writes through the folders it checked, held open: a link of the target's
// path swapped after the check leads the writes nowhere else.
#include <FichierEntier.h>
#include <U_ModelesBases_Dossiers.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ModelesBasesDossiers, UnLienEchangeApresLaVerificationNeDetourneAucuneEcriture)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QDir dossier(racine.path());
    ASSERT_TRUE(dossier.mkdir(QStringLiteral("verifie")) && dossier.mkdir(QStringLiteral("autre")));
    const QString lien = dossier.filePath(QStringLiteral("cible"));
    ASSERT_TRUE(QFile::link(dossier.filePath(QStringLiteral("verifie")), lien));
    const TDossierOuvert ouvert = OuvrirDossierExistant(lien, QStringLiteral("cible"));
    // The link now leads elsewhere, as another program could make it between the check and the writes.
    ASSERT_TRUE(QFile::remove(lien) && QFile::link(dossier.filePath(QStringLiteral("autre")), lien));
    EcrireFichierEntier(CheminParDescripteur(ouvert, QStringLiteral("C_COMPTA.MDB")), QByteArrayLiteral("base"));
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("verifie/C_COMPTA.MDB"))));
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("autre/C_COMPTA.MDB"))));
}
