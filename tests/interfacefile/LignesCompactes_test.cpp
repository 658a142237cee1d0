// The lines of an interface file held folded are given back byte for byte, whatever their blanks
// and whatever bytes they hold (the fold's own marker among them).

#include "U_LignesCompactes.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(LignesCompactes, RendLesLignesTellesQuelles)
{
    const QList<QByteArray> lignes{
        "",
        " ",
        "  ",
        "   ",
        QByteArray(255, ' '),
        QByteArray(256, ' '),
        "2AC" + QByteArray(600, ' ') + "Achat caf\xe9" + QByteArray(2, ' ') + "x" + QByteArray(3, ' '),
        QByteArray("a\0b", 3) + QByteArray(4, ' ') + QByteArray(1, '\0'),
        QByteArray(1, '\0') + QByteArray(5, ' '),
        "1",
        "3",
    };
    TLignesCompactes compactes;
    for (const QByteArray& ligne : lignes) compactes.Ajouter(ligne);
    ASSERT_EQ(compactes.Nombre(), lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        EXPECT_EQ(compactes.Octets(i), lignes[i]) << "ligne " << i;
        for (const char debut : {' ', '\0', '2', '1', 'a'})
            EXPECT_EQ(compactes.CommencePar(i, debut), lignes[i].startsWith(debut)) << "ligne " << i << ", début " << int(debut);
    }
    // Decoded as the import decodes its lines, in their order.
    QStringList decodees;
    for (const QString& ligne : compactes) decodees << ligne;
    ASSERT_EQ(decodees.size(), lignes.size());
    EXPECT_TRUE(decodees[6].contains(QStringLiteral("Achat café")));
    // A record longer than a fold of 255 blanks comes back whole.
    TLignesCompactes enregistrement;
    enregistrement.Ajouter("2" + QByteArray(1300, ' '));
    EXPECT_EQ(enregistrement.Octets(0).size(), 1301);
    compactes.Vider();
    EXPECT_TRUE(compactes.Vide());
}
