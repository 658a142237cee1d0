// The identities of an interface file's entry lines, as the splitter writes them and the import
// reads them, and the interface files read ahead with them.

#include "CodePage.h"
#include "Exceptions.h"
#include "U_FichiersInterfaceLus.h"
#include "U_LigneMultiDossier.h"
#include "U_LignesImportees.h"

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

// The identity of the one record these values make.
TEmpreinteLigne Empreinte(const TLigneMultiDossier& Valeurs)
{
    return EmpreinteLigne(CodePage::DecoderAnsi(Interface({Valeurs})[1]));
}

// A line is known by its own values and its entry's journal, date and reference, the letter case
// of those and of its account aside; its neighbours and its place make no difference, any other value does.
TEST(LignesImportees, UneLigneEstConnueParSesValeurs)
{
    const TLigneMultiDossier ligne = Ligne(QStringLiteral("V-1"), 12345);
    const TEmpreinteLigne reference = Empreinte(ligne);
    TLigneMultiDossier casse = ligne;
    casse.Journal = QStringLiteral("vt");
    casse.Piece = QStringLiteral("v-1");
    EXPECT_EQ(Empreinte(casse), reference);
    // The import books an account whatever its letter case: the same line, the same identity.
    TLigneMultiDossier compte = Ligne(QStringLiteral("V-1"), 12345);
    compte.Compte = QStringLiteral("411dupont");
    TLigneMultiDossier compteMajuscules = compte;
    compteMajuscules.Compte = QStringLiteral("411DUPONT");
    EXPECT_EQ(Empreinte(compte), Empreinte(compteMajuscules));

    const QList<QByteArray> lignes = Interface({Ligne(QStringLiteral("V-1"), 500, '1'), ligne, Ligne(QStringLiteral("V-2"), 9)});
    const std::vector<TEmpreinteLigne> empreintes = EmpreintesLignes(QList<QByteArrayView>(lignes.cbegin(), lignes.cend()));
    ASSERT_EQ(empreintes.size(), 5u);
    EXPECT_EQ(empreintes[2], reference);
    EXPECT_EQ(empreintes[0], TEmpreinteLigne{}); // the block's line "1" is no entry line
    EXPECT_NE(empreintes[1], reference);

    const auto autre = [&](auto Changer) {
        TLigneMultiDossier changee = ligne;
        Changer(changee);
        return Empreinte(changee);
    };
    EXPECT_NE(autre([](TLigneMultiDossier& L) { L.Centimes = 12346; }), reference);
    EXPECT_NE(autre([](TLigneMultiDossier& L) { L.Sens = '1'; }), reference);
    EXPECT_NE(autre([](TLigneMultiDossier& L) { L.LibelleA = QStringLiteral("Facture ete"); }), reference);
    EXPECT_NE(autre([](TLigneMultiDossier& L) { L.DateEcriture = QStringLiteral("16/03/26"); }), reference);
    EXPECT_NE(autre([](TLigneMultiDossier& L) { L.Compte = QStringLiteral("411001"); }), reference);
    EXPECT_NE(autre([](TLigneMultiDossier& L) { L.Piece = QStringLiteral("V-10"); }), reference);
    EXPECT_EQ(TexteEmpreinte(reference).size(), 32);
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
    const auto lu = [&](const QString& Fichier, const QString& Piece) {
        const TFichierInterfaceLu fichier = lus.Prendre(Fichier);
        EXPECT_EQ(fichier.Lignes.Nombre(), 4);
        return fichier.Empreintes.size() == 4 && fichier.Empreintes[1] == Empreinte(Ligne(Piece, 100));
    };
    EXPECT_TRUE(lu(fichiers[0], QStringLiteral("A")));
    EXPECT_TRUE(lu(fichiers[3], QStringLiteral("D"))); // B left aside: its reading is forgotten
    EXPECT_TRUE(lu(fichiers[1], QStringLiteral("B")));
    EXPECT_THROW(lus.Prendre(fichiers[2]), EInOutError);
    EXPECT_TRUE(lu(fichiers[3], QStringLiteral("D")));
}

} // namespace
