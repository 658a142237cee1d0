// The account card as a windowed run shows it: a generator that creates 622600 opens the card
// (its real window, run modally), which comes back until it is saved; the label typed there is
// the account's. The same entry without windows keeps the line's label and reports the account.

#include "../DossierEcritures.h"

#include "F_ModifCompte.h"
#include "TStringList.h"
#include "U_FenetresComptablesQt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

QApplication& ApplicationCarte()
{
    static int argc = 1;
    static char nom[] = "tests_entries_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                           ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                           : new QApplication(argc, argv);
    return *application;
}

template <class Contexte>
class CarteCompteGenerateur : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        ApplicationCarte();
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->Ouvrir(QStringLiteral("PAR_NIV_ANA"), QStringLiteral("0"));
    }
    void TearDown() override
    {
        DefinirFenetresComptables(nullptr);
        DossierEcritures<Contexte>::TearDown();
    }
    void Ecrire(TStringList& Messages)
    {
        auto g = this->NouveauGenerateur();
        g->SetCreerCompte(true);
        g->SetAutoriserCreationCptSansFct(true);
        g->SetListMsgGen(&Messages);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "622600", "20", "0", QStringLiteral("Honoraires")), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "512000", "0", "20"), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
    }
    QString Libelle() { return this->Valeur(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '622600'")).AsString(); }
};

TYPED_TEST_SUITE(CarteCompteGenerateur, Moteurs);

TYPED_TEST(CarteCompteGenerateur, CarteJusquALEnregistrement)
{
    auto fenetres = std::make_unique<TFenetresComptablesQt>();
    int affichages = 0;
    fenetres->SurCarteCompte = [&](TFormModifCompte& Carte) {
        ++affichages;
        EXPECT_FALSE(Carte.findChild<QLineEdit*>(QStringLiteral("EditCptCode"))->isEnabled());
        if (affichages == 1) {
            Carte.findChild<QPushButton*>(QStringLiteral("BtnAnnuler"))->click();
            return;
        }
        auto* libelle = Carte.findChild<QLineEdit*>(QStringLiteral("DBEditCPT_LIB"));
        libelle->selectAll();
        for (const QChar c : QStringLiteral("Honoraires du conseil")) {
            QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(libelle, &appui);
        }
        Carte.findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
    };
    DefinirFenetresComptables(std::move(fenetres));
    this->Dialogues->Repondre(mrOk);
    TStringList messages;
    this->Ecrire(messages);
    EXPECT_EQ(affichages, 2);
    ASSERT_EQ(this->Dialogues->Dialogues().size(), 1);
    EXPECT_EQ(this->Dialogues->Dialogues()[0].Message, QStringLiteral("Vous devez impérativement valider le compte !"));
    EXPECT_EQ(this->Libelle(), QStringLiteral("Honoraires du conseil"));
    EXPECT_EQ(messages.IndexOf(QStringLiteral("Compte Créé: [622600] Honoraires")), -1);
}

TYPED_TEST(CarteCompteGenerateur, SansFenetres)
{
    TStringList messages;
    this->Ecrire(messages);
    EXPECT_EQ(this->Libelle(), QStringLiteral("Honoraires"));
    EXPECT_TRUE(messages.IndexOf(QStringLiteral("Compte Créé: [622600] Honoraires")) >= 0);
}

} // namespace
