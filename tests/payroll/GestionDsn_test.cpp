// The DSN component's stand-in: the object made once and released, the failure of a system
// without the component, and the characters of the identity fields.
#include "EGestion.h"
#include "U_GestionDsn.h"

#include <gtest/gtest.h>

namespace {

struct TJournal {
    int Creations = 0;
    int Fenetres = 0;
    int Lectures = 0;
    bool EchecLecture = false;
};

class TDsnFactice : public IDsnCOM {
public:
    explicit TDsnFactice(TJournal& J) : FJ(J) {}
    bool DonnerFenetreApplication(quint32) override { return ++FJ.Fenetres > 0; }
    bool LireInformation(QString& Texte) override
    {
        ++FJ.Lectures;
        Texte = QStringLiteral("DSN");
        return !FJ.EchecLecture;
    }

private:
    TJournal& FJ;
};

class TFournisseurFactice : public IFournisseurDsn {
public:
    explicit TFournisseurFactice(TJournal& J) : FJ(J) {}
    bool ComposantInstalle(const QString&) override { return true; }
    void Installer(const QString&) override {}
    std::unique_ptr<IDsnCOM> Creer() override
    {
        ++FJ.Creations;
        return std::make_unique<TDsnFactice>(FJ);
    }

private:
    TJournal& FJ;
};

} // namespace

TEST(GestionDsn, ObjetCreeUneFoisPuisLibere)
{
    TJournal journal;
    TGestionDsn::DefinirFournisseur(std::make_unique<TFournisseurFactice>(journal));
    TGestionDsn::GetObjetComDsn();
    TGestionDsn::GetObjetComDsn();
    EXPECT_TRUE(TGestionDsn::ObjetComEstCree());
    EXPECT_EQ(journal.Creations, 1);
    EXPECT_EQ(journal.Fenetres, 1);
    EXPECT_EQ(journal.Lectures, 2);
    TGestionDsn::LibererObjetComDsn();
    TGestionDsn::LibererObjetComDsn();
    EXPECT_FALSE(TGestionDsn::ObjetComEstCree());
    TGestionDsn::GetObjetComDsn();
    EXPECT_EQ(journal.Creations, 2);
    EXPECT_EQ(journal.Fenetres, 2);
    // A failing call keeps the object made, which the next request reuses.
    journal.EchecLecture = true;
    EXPECT_THROW(TGestionDsn::GetObjetComDsn(), EGestion);
    EXPECT_TRUE(TGestionDsn::ObjetComEstCree());
    TGestionDsn::DefinirFournisseur(nullptr);
}

TEST(GestionDsn, SansComposant)
{
    TGestionDsn::DefinirFournisseur(nullptr);
    try {
        TGestionDsn::GetObjetComDsn();
        FAIL();
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erreur lors de l'ouverture du module DSN. Fichier \"COMDsn.dll\" "
                                                          "non référencé.")));
    }
    EXPECT_FALSE(TGestionDsn::ObjetComEstCree());
}

TEST(GestionDsn, CaracteresIdentite)
{
    for (const QChar c : QStringLiteral("é-' AzÀÿ\b")) EXPECT_TRUE(TGestionDsn::VerifierCaracterePourIdentite(c)) << static_cast<int>(c.unicode());
    for (const QChar c : QStringLiteral("0@æÆŸß")) EXPECT_FALSE(TGestionDsn::VerifierCaracterePourIdentite(c)) << static_cast<int>(c.unicode());
}
