// A transaction the database undoes by itself on a file engine (a failing or full disk, or memory
// exhausted, played by the tests' VFS that fails the file's next write or sync): the engine raises
// the loss, refuses every later statement (readings included) until the transaction's owner ends
// it, never runs one outside the transaction, and leaves nothing of the transaction in the file.

#include "ContexteMoteur.h"
#include "PanneDisque.h"

#include <cstdlib>

namespace {

// What the VFS makes of the failing write or sync.
enum class TPanne { DisquePlein, EntreeSortie, Memoire };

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

    // The next write or sync of the file fails.
    static void PanneSuivante(TPanne Panne)
    {
        setenv("MELIX_PANNE_ECRITURE", std::to_string(MelixPannesComptees() + 1).c_str(), 1);
        setenv("MELIX_PANNE_GENRE", Panne == TPanne::EntreeSortie ? "es" : Panne == TPanne::Memoire ? "memoire" : "plein", 1);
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
// take it (an input/output error), or the memory SQLite needed for it cannot be had. The loss takes
// the first transaction too; the statements after it, a reading and the group's next write
// transaction are refused until the group is closed, which raises the loss.
TYPED_TEST(PerteTransaction, GroupePerduRefuseToutJusquaSaFermeture)
{
    TZUBMoteurFichier& moteur = this->Moteur();
    const std::pair<TPanne, QString> pannes[] = {{TPanne::EntreeSortie, QStringLiteral("erreur d'écriture sur le disque")},
                                                 {TPanne::Memoire, QStringLiteral("la mémoire est insuffisante")}};
    for (const auto& [panne, cause] : pannes) {
        SCOPED_TRACE(cause.toStdString());
        const quint64 pertes = moteur.PertesStockage();
        const QString avant = this->Compter();
        moteur.OuvrirGroupeEcritures();
        moteur.DebutTransactionEcriture();
        this->Inserer(1);
        moteur.ValiderTransactionEcriture();
        moteur.DebutTransactionEcriture();
        this->PanneSuivante(panne);
        EXPECT_THROW(this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT) "
                                                                  "VALUES ('AC', 'R', 0)")),
                     TZUBDALTransactionPerdue);
        EXPECT_THROW(this->Inserer(2), TZUBDALTransactionPerdue);
        EXPECT_THROW(this->Lire(), TZUBDALTransactionPerdue);
        EXPECT_THROW(moteur.ValiderTransactionEcriture(), TZUBDALTransactionPerdue);
        EXPECT_THROW(moteur.DebutTransactionEcriture(), TZUBDALTransactionPerdue);
        EXPECT_THROW(moteur.FermerGroupeEcritures(), TZUBDALTransactionPerdue);
        EXPECT_EQ(moteur.PertesStockage(), pertes + 1);
        EXPECT_TRUE(moteur.MessagePerteStockage().contains(cause)) << moteur.MessagePerteStockage().toStdString();
        EXPECT_EQ(this->Compter(), avant);
        // Ended by its owner: the engine writes again.
        this->Inserer(3);
        EXPECT_EQ(this->Compter(), QString::number(avant.toInt() + 1));
    }
}

// A block lost: refused until it is abandoned (or its end raises the loss); nothing of it stays.
TYPED_TEST(PerteTransaction, BlocPerduRefuseJusquaSaFin)
{
    TZUBMoteurFichier& moteur = this->Moteur();
    for (const bool abandonne : {true, false}) {
        moteur.DebutBlocTransactionnel();
        this->Inserer(1);
        this->PanneSuivante(TPanne::EntreeSortie);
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
    this->PanneSuivante(TPanne::DisquePlein);
    EXPECT_THROW(moteur.ValiderTransactionEcriture(), TZUBDALTransactionPerdue);
    EXPECT_TRUE(moteur.MessagePerteStockage().contains(QStringLiteral("le disque est plein")))
        << moteur.MessagePerteStockage().toStdString();
    this->PanneSuivante(TPanne::DisquePlein);
    EXPECT_THROW(this->Inserer(2), TZUBDALTransactionPerdue);
    EXPECT_EQ(moteur.PertesStockage(), pertes + 2);
    EXPECT_EQ(this->Compter(), QStringLiteral("0"));
    this->Inserer(3);
    EXPECT_EQ(this->Compter(), QStringLiteral("1"));
}

} // namespace
