// The identities of an interface file's entries, and the firm's list of those each run integrated
// into a dossier as it is read back.

#include "Exceptions.h"
#include "U_EcrituresImportees.h"
#include "U_FichiersInterfaceLus.h"
#include "U_LigneMultiDossier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TLigneMultiDossier Ligne(const QString& Piece, qint64 Centimes, char Sens = '0')
{
    TLigneMultiDossier ligne;
    ligne.Dossier = QStringLiteral("D1");
    ligne.Journal = QStringLiteral("VT");
    ligne.DateEcriture = QStringLiteral("15/03/26");
    ligne.Piece = Piece;
    ligne.Compte = QStringLiteral("411000");
    ligne.LibelleA = QStringLiteral("Facture été");
    ligne.AvecMontant = true;
    ligne.Sens = Sens;
    ligne.Centimes = Centimes;
    return ligne;
}

// The lines of an interface file holding these lines' records, CR LF dropped, in a group's block.
QList<QByteArray> Interface(const QList<TLigneMultiDossier>& Lignes)
{
    QByteArray texte("1\r\n");
    for (const TLigneMultiDossier& ligne : Lignes) AjouterEnregistrementType2(texte, ligne);
    texte += "3\r\n";
    QList<QByteArray> lignes = texte.split('\n');
    lignes.removeLast();
    for (QByteArray& ligne : lignes) ligne.chop(1);
    return lignes;
}

std::vector<TEcritureInterface> Ecritures(const QList<QByteArray>& Lignes)
{
    return EcrituresInterface(QList<QByteArrayView>(Lignes.cbegin(), Lignes.cend()));
}

TEST(EcrituresInterface, UneEcritureParPieceEtSonEmpreinteSuitSesValeurs)
{
    const QList<QByteArray> lignes =
        Interface({Ligne(QStringLiteral("V-1"), 12345), Ligne(QStringLiteral("V-1"), 12345, '1'), Ligne(QStringLiteral("v-2"), 500)});
    const std::vector<TEcritureInterface> ecritures = Ecritures(lignes);
    ASSERT_EQ(ecritures.size(), 2u);
    EXPECT_EQ(ecritures[0].Lignes, 2);
    EXPECT_EQ(ecritures[0].Premiere, 1);
    EXPECT_EQ(ecritures[0].Derniere, 2);
    EXPECT_EQ(ReferenceStockee(ecritures[1]), QStringLiteral("v-2"));
    EXPECT_NE(ecritures[0].Empreinte, ecritures[1].Empreinte);

    // The same lines in another block give the same identity; one cent more gives another.
    EXPECT_EQ(Ecritures(Interface({Ligne(QStringLiteral("V-1"), 12345), Ligne(QStringLiteral("V-1"), 12345, '1')}))[0].Empreinte,
              ecritures[0].Empreinte);
    EXPECT_NE(Ecritures(Interface({Ligne(QStringLiteral("V-1"), 12346), Ligne(QStringLiteral("V-1"), 12345, '1')}))[0].Empreinte,
              ecritures[0].Empreinte);
}

TEST(EcrituresImportees, LeFichierRelu)
{
    const TEmpreinteEcriture a{'\x01', '\x23', '\x45', '\x67', '\x89', '\xab', '\xcd', '\xef', 0, 1, 2, 3, 4, 5, 6, 7};
    const QByteArray hex = QByteArray(a.data(), qsizetype(a.size())).toHex();
    QTemporaryDir dossier;
    QFile fichier(TEcrituresImportees::Fichier(dossier.path(), QStringLiteral("D1")));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("IMPORT;7;2026-03-01T10:00:00;/home/c/entrées;mars.txt\r\n"
                  "7;" + hex + "\r\n"
                  "8;" + hex.toUpper() + "\n"
                  "\n"
                  "9;" + hex.left(31) + "\n"      // a digit short
                  "9;" + hex.left(31) + "g\n"     // not a digit
                  "x;" + hex + "\n"               // no run number
                  "IMPORT;10\n"                   // a run's line cut short
                  "7;" + hex);                    // the last line without its end
    fichier.close();

    const TEcrituresImportees importees(dossier.path(), QStringLiteral("D1"));
    EXPECT_EQ(importees.Numeros(a), (QList<qint32>{7, 8, 7}));
    EXPECT_TRUE(importees.Numeros(TEmpreinteEcriture{}).isEmpty());
    ASSERT_EQ(importees.Imports().size(), 1);
    EXPECT_EQ(importees.Imports().value(7).Fichier, QStringLiteral("/home/c/entrées;mars.txt"));
    EXPECT_EQ(importees.Imports().value(7).Debut.date().month(), 3);
    EXPECT_TRUE(TEcrituresImportees(dossier.path(), QStringLiteral("D2")).Vide());
}

// Files read ahead on another thread: each taken is its own, whatever the order they are asked
// for, and a file that cannot be read fails when its dossier takes it, not before.
TEST(FichiersInterfaceLus, ChaqueFichierPrisEstLeSienEtSonEchecVientQuandOnLePrend)
{
    QTemporaryDir dossier;
    QStringList fichiers;
    for (const QString& piece : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
        fichiers << QDir(dossier.path()).filePath(piece + QStringLiteral("IN"));
        QFile fichier(fichiers.constLast());
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(Interface({Ligne(piece, 100), Ligne(piece, 100, '1')}).join("\r\n") + "\r\n");
    }
    ASSERT_TRUE(QFile::remove(fichiers[2])); // C is missing

    TFichiersInterfaceLus lus(fichiers);
    const auto piece = [&](const QString& Fichier) {
        const TFichierInterfaceLu lu = lus.Prendre(Fichier);
        EXPECT_EQ(lu.Lignes.size(), 4);
        return lu.Ecritures.size() == 1 ? ReferenceStockee(lu.Ecritures[0]) : QString();
    };
    EXPECT_EQ(piece(fichiers[0]), QStringLiteral("a"));
    EXPECT_EQ(piece(fichiers[3]), QStringLiteral("d")); // B left aside: its reading is forgotten
    EXPECT_EQ(piece(fichiers[1]), QStringLiteral("b"));
    EXPECT_THROW(lus.Prendre(fichiers[2]), EInOutError);
    EXPECT_EQ(piece(fichiers[3]), QStringLiteral("d"));
}

} // namespace
