// Two programs writing movements on the same account of a dossier on the MariaDB server at once:
// the semaphore of the balance serialises them, the row is created once and its total is the
// exact sum of every movement.
#include "CheminsConstruits.h"
#include "DossierCompta.h"

#include <QProcess>

namespace {

class Concurrence : public DossierCompta<ContexteMariaDB> {};

TEST_F(Concurrence, DeuxProgrammesSurLaMemeLigneDeBalance)
{
    Compte(QStringLiteral("606000"));
    Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))"));
    constexpr int Mouvements = 40;
    QProcess programmes[2];
    const QString collaborateurs[2] = {QStringLiteral("COLA"), QStringLiteral("COLB")};
    for (int i = 0; i < 2; ++i) {
        programmes[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programmes[i].start(CheminConstruit("MELIX_AIDE_COMPTA"),
                            {QStringLiteral("mouvements"), ContexteMariaDB::Schema, FDossier.filePath(QStringLiteral("C_COMPTA.MDB")), collaborateurs[i],
                             QStringLiteral("606000"), QString::number(Mouvements)});
    }
    for (QProcess& programme : programmes) {
        ASSERT_TRUE(programme.waitForFinished(300000));
        EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programme.exitCode(), 0);
    }
    EXPECT_EQ(Compter(QStringLiteral("BALANCE")), 1);
    EXPECT_EQ(Solde(QStringLiteral("606000"), QStringLiteral("BAL_DEB_N")), Currency(2 * Mouvements * 101) / 100);
    EXPECT_EQ(Compter(QStringLiteral("SEMAPHORE")), 0);
}

} // namespace
