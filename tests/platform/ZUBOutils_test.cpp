// The platform's SQL tools as the program uses them: what is asked of the library, the refusal
// shown to the user on connection, and the refusals traced on the database operations.
#include "InterfaceSansEcran.h"
#include "U_ZUBLog.h"
#include "U_ZUBOutils.h"
#include "UqaClientFactice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Keeps the messages shown.
class TInterfaceRetenue : public TInterfaceSansEcran {
public:
    // Holds a reference, not a copy: the list must outlive this object, so it is declared before
    // the guard that owns it.
    explicit TInterfaceRetenue(QStringList& Messages) : FMessages(Messages) {}
    // Records the text and answers at once with 1, so a test runs on without anybody closing a
    // dialogue.
    int AfficherDialogue(const TDemandeDialogue& Demande) override
    {
        FMessages << Demande.Message;
        return 1;
    }

private:
    QStringList& FMessages;
};

// A tool whose backup raises instead of answering.
class TOutilsQuiLevent : public ZUBOutilsSql {
public:
    bool ConnectMaintenance(const QString&, const QString&, const QString&) override { return true; }
    bool isBaseExiste(const QString&) override { return true; }
    // The exception crosses the tool's interface, and the caller has to turn it into a false
    // result; the other operations return constants and don't interfere.
    bool Sauvegarde(const ZUBFiltreSauvegarde&) override { throw std::runtime_error("Accès au répertoire refusé"); }
    bool Restaure(const ZUBFiltreRestauration&) override { return false; }
    bool supprime(const QString&) override { return false; }
    QString GetMessageErreurComplet() const override { return QString(); }
};

// Gives each test its own temporary report file and a fake platform whose SQL server starts with
// one database, COMPTA_D1. The tests act through TZUBOutils, then look at the platform's journal
// and base list, the messages shown, or the report read back from disk.
class ZUBOutils : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its report.
        ASSERT_TRUE(FRapport.isValid());
        ASSERT_TRUE(ZUBLog::CreerFichierLog(FRapport.path(), QStringLiteral("outils.rpt"), true));
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        FPlateforme = bibliotheque->PlateformePartagee();
        FPlateforme->OutilsSql.Bases = {QStringLiteral("COMPTA_D1")};
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override { DefinirBibliothequeUqaClient(nullptr); }
    // The report is written in the system's 8-bit encoding.
    QString Rapport() const
    {
        // Opened again at each call, so the text is what the file holds at that moment; a file
        // that can't be opened gives an empty string, on which the contains checks fail.
        QFile fichier(FRapport.filePath(QStringLiteral("outils.rpt")));
        return fichier.open(QIODevice::ReadOnly) ? QString::fromLatin1(fichier.readAll()) : QString();
    }

    QTemporaryDir FRapport;
    std::shared_ptr<TPlateformeFactice> FPlateforme;
};

} // namespace

TEST_F(ZUBOutils, SauvegardeRestaurationEtSuppressionDUneBase)
{
    {
        // The inner block destroys the tool before the journal is compared, because its release is
        // the last entry expected there.
        std::unique_ptr<TZUBOutils> outils = TZUBOutils::Creer();
        ASSERT_TRUE(outils);
        ASSERT_TRUE(outils->ConnectMaintenance(QStringLiteral("maint"), QStringLiteral("secret"), QStringLiteral("srv-sql")));
        EXPECT_TRUE(outils->BaseExiste(QStringLiteral("COMPTA_D1")));
        EXPECT_TRUE(outils->SauvegarderBase(QStringLiteral("COMPTA_D1"), QStringLiteral("/sauv"), QStringLiteral("d1.bak")));
        // The backup's path comes first here and the target base second, while the journal writes
        // the base first.
        EXPECT_TRUE(outils->RestaurerBase(QStringLiteral("/sauv/d1.bak"), QStringLiteral("COMPTA_D1_COPIE")));
        EXPECT_TRUE(outils->SupprimerBase(QStringLiteral("COMPTA_D1")));
        EXPECT_FALSE(outils->BaseExiste(QStringLiteral("COMPTA_D1")));
    }
    // Comparing the whole list checks the order of the calls too, and that nothing else was
    // journaled; the connection's entry leaves out the password.
    EXPECT_EQ(FPlateforme->Journal,
              (QStringList{QStringLiteral("ZUBOutilsSql.ConnectMaintenance(maint, srv-sql)"),
                           QStringLiteral("ZUBOutilsSql.isBaseExiste(COMPTA_D1)"),
                           QStringLiteral("ZUBOutilsSql.Sauvegarde(COMPTA_D1, /sauv, d1.bak)"),
                           QStringLiteral("ZUBOutilsSql.Restaure(COMPTA_D1_COPIE, /sauv/d1.bak)"),
                           QStringLiteral("ZUBOutilsSql.supprime(COMPTA_D1)"), QStringLiteral("ZUBOutilsSql.isBaseExiste(COMPTA_D1)"),
                           QStringLiteral("libéré ZUBOutilsSql")}));
    // Starting from COMPTA_D1, the restore adds COMPTA_D1_COPIE and the deletion removes the
    // original, which leaves one name.
    EXPECT_EQ(FPlateforme->OutilsSql.Bases, QStringList{QStringLiteral("COMPTA_D1_COPIE")});
}

TEST_F(ZUBOutils, UneConnexionRefuseeEstMontreeLesAutresRefusSontTraces)
{
    QStringList messages;
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceRetenue>(messages));
    // The pair is the short text, then the complete one: the dialogue shows the second and
    // MessageErreur returns the first.
    FPlateforme->Echecs.insert(QStringLiteral("ConnectMaintenance"),
                               {QStringLiteral("Accès refusé"), QStringLiteral("Accès refusé pour maint sur srv-sql")});
    std::unique_ptr<TZUBOutils> outils = TZUBOutils::Creer();
    ASSERT_TRUE(outils);
    EXPECT_FALSE(outils->ConnectMaintenance(QStringLiteral("maint"), QStringLiteral("x"), QStringLiteral("srv-sql")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Accès refusé pour maint sur srv-sql")});
    EXPECT_EQ(outils->MessageErreur(), QStringLiteral("Accès refusé"));

    // No failure is programmed for these three operations: the refusals follow from the platform's
    // state, where neither the base INCONNUE nor the backup file exists. They run on the same
    // object, after its refused connection.
    EXPECT_FALSE(outils->SauvegarderBase(QStringLiteral("INCONNUE"), QStringLiteral("/sauv"), QStringLiteral("x.bak")));
    EXPECT_FALSE(outils->RestaurerBase(QStringLiteral("/sauv/absente.bak"), QStringLiteral("B")));
    EXPECT_FALSE(outils->SupprimerBase(QStringLiteral("INCONNUE")));
    // Read after the three operations, since the text is a snapshot and would lack any line
    // written later.
    const QString rapport = Rapport();
    EXPECT_TRUE(rapport.contains(QStringLiteral("SauvegarderBase:La base \"INCONNUE\" n'existe pas sur le serveur.")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("RestaurerBase:La sauvegarde \"/sauv/absente.bak\" est introuvable.")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("SupprimerBase:La base \"INCONNUE\" n'existe pas sur le serveur.")));
    EXPECT_EQ(messages.size(), 1) << "only the connection shows its refusal";
}

TEST_F(ZUBOutils, UneExceptionDeLaSauvegardeDonneFauxEtSaRaison)
{
    // Built directly on the raising tool, which it takes over, instead of through Creer.
    TZUBOutils outils(std::make_unique<TOutilsQuiLevent>());
    EXPECT_FALSE(outils.SauvegarderBase(QStringLiteral("B"), QStringLiteral("/r"), QStringLiteral("f")));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("SauvegarderBase:Accès au répertoire refusé")));

    // With no tool at all, these calls must answer false rather than go through the null pointer.
    TZUBOutils sansProxy(nullptr);
    EXPECT_FALSE(sansProxy.ConnectMaintenance(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("a")));
    EXPECT_FALSE(sansProxy.BaseExiste(QStringLiteral("B")));
    EXPECT_FALSE(sansProxy.SupprimerBase(QStringLiteral("B")));
}
