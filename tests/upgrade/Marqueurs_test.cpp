// The marker files that keep other programs away from a database being upgraded.
#include "ContexteCabinet.h"

#include "U_MarqueursMiseAJour.h"
#include "U_ZUBSysteme.h"

#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class Marqueurs : public ContexteCabinet {
protected:
    QString Fichier() const { return QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")); }
    QString Marqueur() const { return QDir(Commun).filePath(QStringLiteral("C_COMMUN.MAJ")); }
};

TEST_F(Marqueurs, UnMarqueurLaisseParUnProgrammeArreteEstSupprime)
{
    QFile abandonne(Marqueur());
    ASSERT_TRUE(abandonne.open(QIODevice::WriteOnly));
    abandonne.close();
    EXPECT_NO_THROW(VerifierMajEnCours(Fichier()));
    EXPECT_FALSE(QFile::exists(Marqueur()));
}

TEST_F(Marqueurs, LeDetenteurEstNommeEtLeProgrammeSArrete)
{
    Module->Collaborateur = QStringLiteral("COL1");
    TMarqueursMiseAJour marqueurs(Fichier());
    Scenario->Repondre(mrOk);
    EXPECT_THROW(VerifierMajEnCours(Fichier()), EArretApplication);
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Message,
              QStringLiteral("Une procédure de mise à jour des bases de données est effectuée par l'utilisateur \"COL1\". "
                             "Veuillez patienter quelques minutes avant de retourner dans le programme."));
}

TEST_F(Marqueurs, UnSecondProgrammeEstRefusePendantLaMiseAJourPuisAdmisEnsuite)
{
    const auto secondProgramme = [&] {
        Scenario->Repondre(mrOk);
        const pid_t fils = fork();
        if (fils == 0) {
            int code = 0;
            try {
                VerifierMajEnCours(Fichier());
            } catch (const EArretApplication& e) {
                code = 10 + e.CodeSortie();
            } catch (...) {
                code = 99;
            }
            _exit(code);
        }
        int etat = 0;
        waitpid(fils, &etat, 0);
        return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    };
    {
        TMarqueursMiseAJour marqueurs(Fichier());
        EXPECT_EQ(secondProgramme(), 11);
        EXPECT_TRUE(QFile::exists(Marqueur()));
    }
    EXPECT_FALSE(QFile::exists(Marqueur()));
    EXPECT_EQ(secondProgramme(), 0);
}

// A holder's name that cannot be written (a full disk) refuses the upgrade and leaves no marker.
TEST_F(Marqueurs, UnDetenteurQuiNePeutEtreEcritRefuseLaMiseAJour)
{
    const QString utilisateur = QDir(Commun).filePath(QStringLiteral("C_COMMUN.UTL"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), utilisateur));
    EXPECT_THROW(TMarqueursMiseAJour{Fichier()}, EInOutError);
    EXPECT_FALSE(QFile::exists(Marqueur()));
    EXPECT_FALSE(QFileInfo(utilisateur).isSymLink());
    EXPECT_NO_THROW(TMarqueursMiseAJour{Fichier()});
}

TEST_F(Marqueurs, SansCollaborateurLeMarqueurPorteLeNomDeLOrdinateur)
{
    TMarqueursMiseAJour marqueurs(Fichier());
    QFile utilisateur(QDir(Commun).filePath(QStringLiteral("C_COMMUN.UTL")));
    ASSERT_TRUE(utilisateur.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(utilisateur.readAll()).trimmed(), ZUBSysteme::ObtenirNomOrdinateur());
}

} // namespace
