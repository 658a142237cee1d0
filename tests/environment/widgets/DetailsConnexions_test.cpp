// "Détail connexions" on the offscreen platform, over the commons of a firm made by the firm maker:
// the rows of the commons' UTILISATEUR, the upgrade mode's filter and panel, title clicks, and the
// window shown by an upgrade of the commons that another connection holds.
#include "../communs/CabinetTest.h"
#include "F_AProposDetailsConnexions.h"
#include "U_DBGrid.h"
#include "U_FenetreDetailsConnexions.h"
#include "U_FenetresEnvironnementQt.h"
#include "U_MiseAJourBase.h"
#include "U_ZUBValSQL.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Qt accepts a single application object per process, so an existing qApp is taken before one is
// made here. The static pointer keeps the first answer for later calls, and the object is not
// deleted when a test ends.
QApplication& ApplicationConnexions()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static;
    // locals would dangle after the first call.
    static int argc = 1;
    static char nom[] = "tests_environment_widgets";
    static char* argv[] = {nom, nullptr};
    // Other test files of this program may have made it first.
    static QApplication* application = qApp ? qApp : new QApplication(argc, argv);
    return *application;
}

// Each test gets a fresh fixture, hence its own firm and a UTILISATEUR table that SetUp has
// emptied.
struct DetailsConnexions : ::testing::Test {
    void SetUp() override
    {
        ApplicationConnexions();
        // The firm comes first because the parameter below carries the path of its configuration
        // file, and the commons are opened after both.
        cabinet.Creer(DescriptionTest(QString()));
        ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + cabinet.Cabinet.FichierConfiguration});
        DataModuleBDDCommun().InitialiserCommun();
        // The tests compare exact row counts, so a row left by the set-up would shift them all.
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"), QStringLiteral("DELETE FROM UTILISATEUR"));
    }
    // Stands in for a connection of another user by writing its row directly. Code has the form
    // workstation@user and Appli is the one-letter application code. Both are pasted between
    // double quotes, so neither may contain one; the date arrives as a ready SQL literal.
    static void Connecter(const char* Code, const char* Appli, TDateTime Moment)
    {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                            QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_APPLI, UTI_DATE_HEURE) VALUES (\"%1\", \"%2\", %3)")
                                .arg(QString::fromLatin1(Code), QString::fromLatin1(Appli), ZUBValSQLJet::DateHeure(Moment)));
    }
    // Reads the displayed texts from top to bottom, so comparing the list checks the sort order as
    // well as the contents.
    static QStringList Colonne(TDBGrid& Grille, int C)
    {
        QStringList valeurs;
        for (int l = 0; l < Grille.model()->rowCount(); ++l) valeurs << Grille.model()->index(l, C).data().toString();
        return valeurs;
    }
    static QString Titre(TDBGrid& Grille, int C) { return Grille.model()->headerData(C, Qt::Horizontal).toString(); }

    TCabinetTest cabinet;
};

} // namespace

TEST_F(DetailsConnexions, TableVide)
{
    // Declared before the window that is built on it, so it is destroyed after that window.
    TFormAProposDetailsConnexions fiche;
    TFenetreAProposDetailsConnexions fenetre(fiche);
    fenetre.show();
    EXPECT_EQ(fenetre.DBGridDetailsConnexions->model()->rowCount(), 0);
    EXPECT_EQ(fenetre.StaticTextNbrUtilisateurs->text(), QStringLiteral("0"));
    // isVisible() is also false for a child of a window not yet shown; the check means something
    // only after show().
    EXPECT_FALSE(fenetre.PanelHaut->isVisible());
    EXPECT_EQ(fenetre.size(), QSize(538, 412));
}

TEST_F(DetailsConnexions, LignesFiltreEtTri)
{
    // The three rows go in sorted neither by user (martin, durand, bernard) nor by date (2, 1, 3
    // March), so either sort has to move them.
    Connecter("POSTE2@martin", "C", EncodeDateTime(2026, 3, 2, 9, 5, 0, 0));
    Connecter("POSTE1@durand", "P", EncodeDateTime(2026, 3, 1, 8, 0, 0, 0));
    Connecter("POSTE3@bernard", "C", EncodeDateTime(2026, 3, 3, 10, 0, 0, 0));
    struct Cas {
        bool Maj;
        const char* Base;
        int Lignes;
        bool Panneau;
    };
    // With two "C" rows and one "P" row, the base name filters in upgrade mode only: C_PAIE
    // without it still gives 3. In upgrade mode C_PAIE2024 keeps the "P" row, C_COMPTA the two "C"
    // rows, and C_COMMUN all three.
    for (const Cas& c : {Cas{false, "C_PAIE", 3, false}, Cas{true, "C_COMMUN", 3, true}, Cas{true, "C_PAIE2024", 1, true},
                         Cas{true, "C_COMPTA", 2, true}}) {
        TFormAProposDetailsConnexions fiche;
        // The mode and the base are set before the window is built from the form object.
        fiche.ModeMajBase = c.Maj;
        fiche.NomBase = QString::fromLatin1(c.Base);
        TFenetreAProposDetailsConnexions fenetre(fiche);
        fenetre.show();
        EXPECT_EQ(fenetre.DBGridDetailsConnexions->model()->rowCount(), c.Lignes) << c.Base;
        EXPECT_EQ(fenetre.StaticTextNbrUtilisateurs->text(), QString::number(c.Lignes)) << c.Base;
        EXPECT_EQ(fenetre.PanelHaut->isVisible(), c.Panneau) << c.Base;
    }
    TFormAProposDetailsConnexions fiche;
    fiche.ModeMajBase = true;
    fiche.NomBase = QStringLiteral("C_PAIE2024");
    // These texts come from the form object alone, without a window. The commons add Ledvane to
    // the applications named for a payroll base.
    EXPECT_EQ(fiche.TexteLabelMaj1(), QStringLiteral("Mise à jour de la base de données (C_PAIE2024) impossible !"));
    EXPECT_EQ(fiche.TexteLabelMaj3(), QStringLiteral("Payvane - Liaison Excel"));
    fiche.NomBase = QStringLiteral("C_COMMUN");
    EXPECT_EQ(fiche.TexteLabelMaj3(), QStringLiteral("Ledvane - Payvane - Liaison Excel"));
    fiche.ModeMajBase = false;

    TFenetreAProposDetailsConnexions fenetre(fiche);
    fenetre.show();
    TDBGrid& grille = *fenetre.DBGridDetailsConnexions;
    // By Windows user; the workstation before "@", the user after it.
    EXPECT_EQ(Colonne(grille, 0), (QStringList{"bernard", "durand", "martin"}));
    EXPECT_EQ(Colonne(grille, 1), (QStringList{"POSTE3", "POSTE1", "POSTE2"}));
    // Codes are shown as names: "C" gives Ledvane and "P" gives Payvane, here in the order
    // bernard, durand, martin.
    EXPECT_EQ(Colonne(grille, 3), (QStringList{"Ledvane", "Payvane", "Ledvane"}));
    // Row 2 is martin, whose moment was stored as 2 March 2026, 9:05.
    EXPECT_EQ(Colonne(grille, 2)[2], QStringLiteral("02/03/2026 - 09:05:00"));
    EXPECT_EQ(Titre(grille, 0), QStringLiteral("Login Windows>"));
    EXPECT_TRUE(grille.model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // By date, twice: one ">" on that column alone.
    for (int fois = 0; fois < 2; ++fois) grille.horizontalHeader()->sectionClicked(2);
    // Oldest first: 1, 2, then 3 March. The second click did not reverse the order.
    EXPECT_EQ(Colonne(grille, 1), (QStringList{"POSTE1", "POSTE2", "POSTE3"}));
    EXPECT_EQ(Titre(grille, 2), QStringLiteral("Date connexion>"));
    EXPECT_EQ(Titre(grille, 0), QStringLiteral("Login Windows"));
    EXPECT_FALSE(grille.model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // A new connection appears on "Rafraichir", in the same order.
    Connecter("POSTE0@albert", "P", EncodeDateTime(2026, 2, 1, 8, 0, 0, 0));
    fenetre.XPBitBtnRafraichir->click();
    // The new row is dated 1 February, so it lands on top: the refresh kept the date sort rather
    // than going back to the user sort.
    EXPECT_EQ(Colonne(grille, 1), (QStringList{"POSTE0", "POSTE1", "POSTE2", "POSTE3"}));
    EXPECT_EQ(fenetre.StaticTextNbrUtilisateurs->text(), QStringLiteral("4"));
}

TEST_F(DetailsConnexions, MiseAJourDuCommunVerrouille)
{
    Connecter("POSTE1@durand", "C", EncodeDateTime(2026, 3, 1, 8, 0, 0, 0));
    TMiseAJourBase miseAJour;
    miseAJour.SetBase(QStringLiteral("C_COMMUN"));
    miseAJour.RepBase = ParametrageCommun().RepCommun;
    miseAJour.CurrVer = 0;
    // Headless, the upgrade says it in a message.
    cabinet.Scenario->Repondre(mrOk);
    miseAJour.Executer();
    // Fatal on purpose: last() may not be called on an empty list.
    ASSERT_FALSE(cabinet.Scenario->Dialogues().isEmpty());
    EXPECT_EQ(cabinet.Scenario->Dialogues().last().Message,
              QStringLiteral("Mise à jour de la base (c_commun) impossible : d'autres utilisateurs y sont connectés."));
    // With windows, the commons' own connection still holds the base: the window shows why.
    InstallerFenetresEnvironnementQt();
    // The window is closed inside the callback, so its contents are copied out here and checked
    // after the upgrade returns.
    QString titre, applis;
    // No row count can be -1, so a callback that did not read the window fails the last check.
    int lignes = -1;
    // Must be armed before Executer, which blocks in the window's modal loop; the timer fires once
    // that loop runs.
    QTimer::singleShot(0, [&] {
        auto* fenetre = qobject_cast<TFenetreAProposDetailsConnexions*>(QApplication::activeModalWidget());
        ASSERT_NE(fenetre, nullptr);
        titre = fenetre->LabelMaj1->text();
        applis = fenetre->LabelMaj3->text();
        lignes = fenetre->DBGridDetailsConnexions->model()->rowCount();
        // Ends the modal loop and lets Executer return, so it comes after the reads.
        fenetre->XPBitBtnFermer->click();
    });
    miseAJour.Executer();
    EXPECT_EQ(titre, QStringLiteral("Mise à jour de la base de données (C_COMMUN) impossible !"));
    EXPECT_EQ(applis, QStringLiteral("Ledvane - Payvane - Liaison Excel"));
    // The single row is the one inserted at the start of the test.
    EXPECT_EQ(lignes, 1);
}
