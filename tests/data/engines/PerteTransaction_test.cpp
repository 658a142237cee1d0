// A transaction the database undoes by itself on a file engine (a failing or full disk, played by
// the tests' VFS that fails the file's next write or sync): the engine raises the loss, refuses
// every later statement (readings included) until the transaction's owner ends it, never runs one
// outside the transaction, and leaves nothing of the transaction in the file.

#include "ContexteMoteur.h"
#include "PanneDisque.h"

#include <cstdlib>

namespace {

template <class Contexte>
class PerteTransaction : public MoteurFichier<Contexte> {
protected:
    void SetUp() override
    {
        MoteurFichier<Contexte>::SetUp();
        // The VFS follows the files of this test's folder, opened from now on.
        setenv("MELIX_PANNE_BASE", this->Dossier().toUtf8().constData(), 1);
        MelixInstallerPanneDisque();
        this->Moteur().FermerConnexion();
    }
    void TearDown() override
    {
        unsetenv("MELIX_PANNE_ECRITURE");
        unsetenv("MELIX_PANNE_GENRE");
        unsetenv("MELIX_PANNE_BASE");
        MoteurFichier<Contexte>::TearDown();
    }

    // The next write or sync of the file fails: an input/output error, or the disk full.
    static void PanneSuivante(bool EntreeSortie)
    {
        setenv("MELIX_PANNE_ECRITURE", std::to_string(MelixPannesComptees() + 1).c_str(), 1);
        setenv("MELIX_PANNE_GENRE", EntreeSortie ? "es" : "plein", 1);
    }

    void Inserer(int Numero, const char* Compte = "401")
    {
        this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '%2')")
                                          .arg(QString::number(Numero), QLatin1String(Compte)));
    }
    QString Compter(const QString& Condition = QStringLiteral("1 = 1"))
    {
        return this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE ") + Condition);
    }
    void Lire()
    {
        TTableEssai lecture(*this->Base, QStringLiteral("LIGNE"), false);
        this->Moteur().ExecuterSQL(lecture, QStringLiteral("SELECT COUNT(*) AS N FROM LIGNE"), true, false, false, false);
    }
};

TYPED_TEST_SUITE(PerteTransaction, MoteursFichiers);

// In a group, the second write transaction touches a page of its own: the file's journal cannot
// take it. The loss takes the first transaction too; the statements after it, a reading and the
// group's next write transaction are refused until the group is closed, which raises the loss.
TYPED_TEST(PerteTransaction, GroupePerduRefuseToutJusquaSaFermeture)
{
    TZUBMoteurFichier& moteur = this->Moteur();
    const quint64 pertes = moteur.PertesStockage();
    moteur.OuvrirGroupeEcritures();
    moteur.DebutTransactionEcriture();
    this->Inserer(1);
    moteur.ValiderTransactionEcriture();
    moteur.DebutTransactionEcriture();
    this->PanneSuivante(true);
    EXPECT_THROW(this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT) VALUES "
                                                              "('AC', 'R', 0)")),
                 TZUBDALTransactionPerdue);
    EXPECT_THROW(this->Inserer(2), TZUBDALTransactionPerdue);
    EXPECT_THROW(this->Lire(), TZUBDALTransactionPerdue);
    EXPECT_THROW(moteur.ValiderTransactionEcriture(), TZUBDALTransactionPerdue);
    EXPECT_THROW(moteur.DebutTransactionEcriture(), TZUBDALTransactionPerdue);
    EXPECT_THROW(moteur.FermerGroupeEcritures(), TZUBDALTransactionPerdue);
    EXPECT_EQ(moteur.PertesStockage(), pertes + 1);
    EXPECT_TRUE(moteur.MessagePerteStockage().contains(QStringLiteral("erreur d'écriture sur le disque")))
        << moteur.MessagePerteStockage().toStdString();
    EXPECT_EQ(this->Compter(), QStringLiteral("0"));
    // Ended by its owner: the engine writes again.
    this->Inserer(3);
    EXPECT_EQ(this->Compter(), QStringLiteral("1"));
}

// A block lost: refused until it is abandoned (or its end raises the loss); nothing of it stays.
TYPED_TEST(PerteTransaction, BlocPerduRefuseJusquaSaFin)
{
    TZUBMoteurFichier& moteur = this->Moteur();
    for (const bool abandonne : {true, false}) {
        moteur.DebutBlocTransactionnel();
        this->Inserer(1);
        this->PanneSuivante(true);
        EXPECT_THROW(this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT) "
                                                                  "VALUES ('AC', 'R', 0)")),
                     TZUBDALTransactionPerdue);
        EXPECT_THROW(this->Inserer(2), TZUBDALTransactionPerdue);
        if (abandonne)
            moteur.AnnulerBlocTransactionnel();
        else
            EXPECT_THROW(moteur.FinBlocTransactionnel(), TZUBDALTransactionPerdue);
        EXPECT_EQ(this->Compter(), QStringLiteral("0"));
    }
    this->Inserer(3);
    EXPECT_EQ(this->Compter(), QStringLiteral("1"));
}

// A full disk at the commit of a write transaction, and at a statement of its own: the loss is
// raised with its cause, nothing is written, and the engine goes on.
TYPED_TEST(PerteTransaction, DisquePleinALaValidationOuHorsTransaction)
{
    TZUBMoteurFichier& moteur = this->Moteur();
    const quint64 pertes = moteur.PertesStockage();
    moteur.DebutTransactionEcriture();
    this->Inserer(1);
    this->PanneSuivante(false);
    EXPECT_THROW(moteur.ValiderTransactionEcriture(), TZUBDALTransactionPerdue);
    EXPECT_TRUE(moteur.MessagePerteStockage().contains(QStringLiteral("le disque est plein")))
        << moteur.MessagePerteStockage().toStdString();
    this->PanneSuivante(false);
    EXPECT_THROW(this->Inserer(2), TZUBDALTransactionPerdue);
    EXPECT_EQ(moteur.PertesStockage(), pertes + 2);
    EXPECT_EQ(this->Compter(), QStringLiteral("0"));
    this->Inserer(3);
    EXPECT_EQ(this->Compter(), QStringLiteral("1"));
}

} // namespace
