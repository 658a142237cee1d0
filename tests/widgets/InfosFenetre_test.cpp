// Window values kept in INFOS_FENETRE, the next control in tab order, the task bar and screens.
#include "BaseFenetres.h"

#include <TZUBCreerFiches.h>
#include <U_ZUBException.h>
#include <U_ZUBInfosFenetre.h>
#include <U_ZUBQuery.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

namespace {

// Exercises the saving and restoring of control values in a database table, then the focus move in
// tab order and the placement on a screen. The small client window supplies named controls, among
// them a slider whose type is refused. Rows are keyed by the window's class, so a value saved from
// one instance is found again by another. Inside a row each entry is tied to its control's object
// name, which must therefore be set.
class TFormClient : public QWidget {
public:
    TFormClient()
    {
        EditNom = new QLineEdit(this);
        EditNom->setObjectName("EditNom");
        CheckActif = new QCheckBox(this);
        CheckActif->setObjectName("CheckActif");
        Bouton = new QPushButton("Fermer", this);
        Bouton->setObjectName("Bouton");
        Curseur = new QSlider(this);
        Curseur->setObjectName("Curseur");
    }
    QLineEdit* EditNom;
    QCheckBox* CheckActif;
    QPushButton* Bouton;
    QSlider* Curseur;
};

class InfosFenetreTest : public BaseFenetresTest {
protected:
    QStringList Lignes()
    {
        std::unique_ptr<TZUBQuery> requete = ZUBBdd::CreerRequete(
            AliasFenetres, "SELECT IF_FENETRE, IF_INFO, IF_INFO_SUPP FROM INFOS_FENETRE", true);
        QStringList lignes;
        for (requete->First(); !requete->Eof(); requete->Next())
            lignes << requete->FieldByName("IF_FENETRE").AsString() + u'|' + requete->FieldByName("IF_INFO").AsString()
                          + u'|' + requete->FieldByName("IF_INFO_SUPP").AsString();
        return lignes;
    }
};

TEST_F(InfosFenetreTest, ValeursSauveesPuisRestaurees)
{
    TFormClient fenetre;
    fenetre.EditNom->setText("Dupont");
    ZUBInfosFenetre::SauverValeurControle(AliasFenetres, fenetre.EditNom);
    const QString classe = NomClasse(typeid(fenetre));
    EXPECT_EQ(Lignes(), QStringList{classe + "|EditNom=Dupont|"});
    // A second window value, with a blank and a comma, and a check box.
    fenetre.EditNom->setText("Dupont, Jean");
    fenetre.CheckActif->setChecked(true);
    ZUBInfosFenetre::SauverValeursControles(AliasFenetres, {fenetre.EditNom, fenetre.CheckActif});
    // Still one row: the second save replaces the first. Entries are separated by semicolons, the
    // one with a blank is quoted, and its comma is stored as a semicolon; restoring turns it back
    // into a comma.
    EXPECT_EQ(Lignes(), QStringList{classe + "|\"EditNom=Dupont; Jean\";CheckActif=True|"});

    TFormClient autre;
    EXPECT_TRUE(ZUBInfosFenetre::RestaurerValeursControles(AliasFenetres, {autre.EditNom, autre.CheckActif}));
    EXPECT_EQ(autre.EditNom->text(), "Dupont, Jean");
    EXPECT_TRUE(autre.CheckActif->isChecked());
    // A control whose name is not listed is left as it is.
    autre.Bouton->setText("inchangé");
    EXPECT_FALSE(ZUBInfosFenetre::RestaurerValeurControle(AliasFenetres, autre.Bouton));
    // EditNom has a stored entry, but one control without one is enough to make the whole call
    // return false.
    EXPECT_FALSE(ZUBInfosFenetre::RestaurerValeursControles(AliasFenetres, {autre.EditNom, autre.Bouton}));
    EXPECT_EQ(autre.Bouton->text(), "inchangé");

    try {
        ZUBInfosFenetre::SauverValeurControle(AliasFenetres, autre.Curseur);
        FAIL();
    } catch (const EZUBException& e) {
        EXPECT_TRUE(e.Message().startsWith("ZUBInfosFenetre.ObtenirValeurControle()")) << e.Message().toStdString();
    }
    EXPECT_THROW(ZUBInfosFenetre::SauverValeurControle(AliasFenetres, nullptr), EZUBException);
}

TEST_F(InfosFenetreTest, BaseSansTable)
{
    // Dropping the table makes the save fail in the database, and that error must reach the caller
    // rather than be swallowed.
    ZUBBdd::ExecuterSQL(*Base, "DROP TABLE INFOS_FENETRE");
    TFormClient fenetre;
    EXPECT_THROW(ZUBInfosFenetre::SauverValeurParam(AliasFenetres, &fenetre, "Mode", "2"), Exception);
    QString valeur;
    EXPECT_THROW(ZUBInfosFenetre::RecupererValeurParam(AliasFenetres, nullptr, "Mode", valeur), EZUBException);
}

TEST_F(InfosFenetreTest, ControleSuivantEnOrdreDeTabulation)
{
    TFormClient fenetre;
    // Without focus the slider leaves the tab order, which becomes EditNom, CheckActif, Bouton in
    // creation order.
    fenetre.Curseur->setFocusPolicy(Qt::NoFocus);
    fenetre.show();
    fenetre.Bouton->setFocus();
    // From the last control the move wraps to the first. The focus really moves: stepping back
    // from EditNom then wraps to Bouton, whereas from Bouton it would give CheckActif.
    EXPECT_EQ(ZUBInfosFenetre::FocaliserSuivant(&fenetre, true), fenetre.EditNom);
    EXPECT_EQ(ZUBInfosFenetre::FocaliserSuivant(&fenetre, false), fenetre.Bouton);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(fenetre.EditNom), static_cast<QWidget*>(fenetre.CheckActif),
                       static_cast<QWidget*>(fenetre.Bouton)})
        w->setEnabled(false);
    // With the three candidates disabled the search must end with null instead of circling
    // forever.
    EXPECT_EQ(ZUBInfosFenetre::FocaliserSuivant(&fenetre, true), nullptr);
}

TEST_F(InfosFenetreTest, EcranSansBarreDeTache)
{
    EXPECT_EQ(ZUBInfosFenetre::ObtenirHauteurBarreDeTache(), 0);
    QWidget fenetre;
    const TFormMultiEcrans placement = TZubMultiEcrans::GererAffichageMultiEcrans(&fenetre);
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(placement.Valorise);
    EXPECT_EQ(QRect(placement.Left, placement.Top, placement.Width, placement.Height), ecran);
    EXPECT_FALSE(TZubMultiEcrans::GererAffichageMultiEcrans(nullptr).Valorise);
}

} // namespace
