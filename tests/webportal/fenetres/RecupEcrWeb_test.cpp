// The review of the client's portal work on a web copy of the test server beside a dossier of Jet
// files: the entries offered per journal and selected when integrable, the account changes, the
// bank-feed lines in the working table, the deletions checked against the dossier, the
// confirmation; the review window and the note window over them, offscreen.
#include "../../entries/CopieWebDossier.h"
#include "FenetresPortail.h"

#include "EGestion.h"
#include "F_ModifCompte.h"
#include "F_NoteEcr.h"
#include "F_RecupEcrWeb.h"
#include "U_EditCompte.h"
#include "U_EditCompteQt.h"
#include "U_ZUBValSQL.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

class RevueIntegrationWeb : public CopieWebDossier<ContexteJet> {
protected:
    void SetUp() override
    {
        Application();
        CopieWebDossier<ContexteJet>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OuvrirPublie();
        Longueur = ObtenirLongueurCompte();
        // The temporary database the review's working table lives in.
        ASSERT_TRUE(CreerFichierJet(Temp.filePath(QStringLiteral("TEMP.MDB")), QStringLiteral("TEMP")));
        OuvrirJet(DataModuleBDDCommun().DatabaseTEMP, Temp.filePath(QStringLiteral("TEMP.MDB")), QStringLiteral("TEMP"));
    }
    void TearDown() override
    {
        DataModuleBDDCommun().DatabaseTEMP.Close();
        CopieWebDossier<ContexteJet>::TearDown();
    }

    // A portal entry of two lines (ECR_CODE Code, lines Code*10 + 1..2).
    void EcritureWeb(int Code, const char* Journal, const QString& Compte, const char* Debit, const char* Credit,
                     const QString& Ged = QString())
    {
        SqlCopie(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_GED, ECR_CODE_MDB) VALUES "
                                "(%1, '%2', 2024, 3, 'E', '%3', 0)")
                     .arg(QString::number(Code), QLatin1String(Journal), Ged));
        const QString lignes[2][3] = {{Compte, QLatin1String(Debit), QStringLiteral("0")},
                                      {QStringLiteral("401000"), QStringLiteral("0"), QLatin1String(Credit)}};
        for (int i = 0; i < 2; ++i)
            SqlCopie(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_ORDRE, LE_JOUR, LE_PIECE, LE_LIB, CPT_CODE, "
                                    "LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_CODE_MDB) VALUES (%1, %2, %3, 5, 'F12', "
                                    "'Achat', '%4', %5, %6, %5, %6, 0)")
                         .arg(QString::number(Code * 10 + i + 1), QString::number(Code), QString::number(i + 1), lignes[i][0],
                              lignes[i][1], lignes[i][2]));
    }
    void Synchro(const char* Fonction, const QString& Requete, const QString& Commentaire)
    {
        SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES ('%1', %2, %3, "
                                "'DB_D_COMPTA')")
                     .arg(QLatin1String(Fonction), ZUBValSQL::TexteMySQL(Requete), ZUBValSQL::TexteMySQL(Commentaire)));
    }
    // A local entry of the dossier the client deleted on the portal.
    void EcritureLocale(int Code, const char* Bloque)
    {
        Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_COL_BLOQUE) VALUES (%1, 'AC', 2024, 3, "
                           "'%2')")
                .arg(QString::number(Code), QLatin1String(Bloque)));
        for (int i = 1; i <= 2; ++i)
            Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_ORDRE, LE_JOUR, CPT_CODE, LE_DEB_PIV, LE_CRE_PIV) "
                               "VALUES (%1, %2, %3, 7, '%4', %5, %6)")
                    .arg(QString::number(Code * 10 + i), QString::number(Code), QString::number(i),
                         i == 1 ? QStringLiteral("606100") : QStringLiteral("401000"), i == 1 ? QStringLiteral("50") : QStringLiteral("0"),
                         i == 1 ? QStringLiteral("0") : QStringLiteral("50")));
        Synchro("CCOR", QString(), QString::number(Code));
    }

    // The portal's work of the tests: entries on three journals, account changes, one statement
    // with a line split in two, deletions.
    void TravailDuClient()
    {
        EcritureWeb(1, "AC", QStringLiteral("606100"), "100", "100");
        EcritureWeb(2, "AC", QStringLiteral("606200"), "100", "90");
        // The client has a task open on the only sales entry: that journal is not offered.
        EcritureWeb(3, "VE", QStringLiteral("706000"), "10", "10");
        SqlCopie(QStringLiteral("INSERT INTO TACHE (TA_CODE, ECR_CODE, TA_TERMINE, TA_SUJET) VALUES (900, 3, 0, 'A revoir')"));
        // An account of a length other than the dossier's (when the dossier sets one).
        EcritureWeb(4, "OD", Longueur > 0 ? QString(Longueur + 1, u'6') : QStringLiteral("6061"), "5", "5");
        SqlCopie(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_LETTRABLE) VALUES ('606100', 'Achats du client', 'N')"));
        Synchro("CPLC", QStringLiteral("UPDATE COMPTE SET CPT_LIB = \"Achats du client\" WHERE CPT_CODE = \"606100\""),
                QStringLiteral("C§606100"));
        Synchro("CPLC", QStringLiteral("DELETE FROM COMPTE WHERE CPT_CODE = \"606999\""), QStringLiteral("S§606999"));
        Synchro("CLET", QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = \"AA\" WHERE LE_CODE = 1"), QString());
        Synchro("CIRB", QStringLiteral("7"), QStringLiteral("Relevé de mars"));
        SqlCopie(QStringLiteral("INSERT INTO ZUB_BANQUE_INFO (ZUB_CODE, ZUB_LI_CODE, ZUB_DATE, ZUB_LIB, ZUB_DEB, ZUB_CRE, ZUB_CPT, "
                                "ZUB_LI_GED) VALUES (7, 70, '2024-03-04', 'Loyer', 500, 0, '', 'PANIERE;12'), (7, 71, "
                                "'2024-03-06', 'Fournitures', 120, 0, '', '')"));
        SqlCopie(QStringLiteral("INSERT INTO ZUB_BANQUE_VENTILE (ZUB_CODE, ZUB_LI_CODE, ZUB_DATE, ZUB_LIB, ZUB_DEB, ZUB_CRE, "
                                "ZUB_CPT) VALUES (7, 71, '2024-03-06', 'Papier', 100, 0, '606100'), (7, 71, '2024-03-06', "
                                "'Encre', 20, 0, '606200')"));
        EcritureLocale(41, "");
        EcritureLocale(42, "#PAS");
        Synchro("CCOR", QString(), QStringLiteral("pas un code"));
    }

    int Longueur = 0;
    QTemporaryDir Temp;
};

}  // namespace

// Loading: every integrable entry is selected; the unbalanced one, the one with a wrong account
// length and the one under the client's task are not; the selection rules refuse with their texts.
TEST_F(RevueIntegrationWeb, EcrituresProposeesEtSelectionnees)
{
    TravailDuClient();
    TRevueIntegrationWeb revue;
    revue.Charger(true);

    QStringList journaux;
    for (const TJournalRevueWeb& j : revue.Journaux()) journaux << j.Code;
    EXPECT_EQ(journaux, (QStringList{"AC", "OD"}));
    EXPECT_TRUE(revue.EstSelectionnee(1));
    EXPECT_TRUE(revue.EstDesequilibree(2));
    EXPECT_FALSE(revue.EstSelectionnee(2));
    EXPECT_EQ(revue.Basculer(2), u"Cette écriture est déséquilibrée, elle n'est pas intégrable.");
    if (Longueur > 0) {
        EXPECT_FALSE(revue.EstSelectionnee(4));
        EXPECT_EQ(revue.Basculer(4), QStringLiteral("Cette écriture n'est pas intégrable. La longueur du comptes \"%1\" est incorrecte !")
                                         .arg(QString(Longueur + 1, u'6')));
    }
    EXPECT_EQ(revue.Journaux().size(), 2);
    EXPECT_EQ(revue.JournalCourant(), u"AC");
    ASSERT_EQ(revue.Lignes().size(), 4);
    EXPECT_TRUE(revue.PremiereLigneEcriture(11));
    EXPECT_FALSE(revue.PremiereLigneEcriture(12));

    // A task written in this showing keeps the entry out until it is deleted.
    revue.Basculer(1);
    EXPECT_FALSE(revue.EstSelectionnee(1));
    EXPECT_TRUE(revue.TacheProposee(1));
    revue.AjouterTache(1);
    EXPECT_EQ(revue.Basculer(1), u"Une tâche est associée à cette écriture !");
    Sql(QStringLiteral("INSERT INTO TACHE (ECR_CODE, TA_SUJET) VALUES (1, 'Note')"));
    SqlCopie(QStringLiteral("INSERT INTO TACHE (ECR_CODE, TA_SUJET) VALUES (1, 'Note')"));
    revue.SupprimerTache(1);
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT COUNT(*) FROM TACHE WHERE ECR_CODE = 1")), QStringList{"0"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM TACHE WHERE ECR_CODE = 1")), QStringList{"0"});
    EXPECT_EQ(revue.Basculer(1), QString());
    EXPECT_TRUE(revue.EstSelectionnee(1));

    // Other journals keep their selection; "everything" clears them all.
    revue.OuvrirJournal(QStringLiteral("OD"));
    revue.DeselectionnerJournal();
    EXPECT_TRUE(revue.EstSelectionnee(1));
    revue.DeselectionnerTout();
    EXPECT_EQ(revue.NombreSelectionnees(), 0);
    EXPECT_THROW(revue.OuvrirJournal(QStringLiteral("VE")), EGestion);
}

// The account changes, the bank-feed lines and the deletions, then the confirmation.
TEST_F(RevueIntegrationWeb, ComptesReleveSuppressionsEtConfirmation)
{
    TravailDuClient();
    TRevueIntegrationWeb revue;
    revue.Charger(true);

    ASSERT_EQ(revue.Groupes().size(), 1);
    EXPECT_EQ(revue.Groupes()[0].Libelle, u"Opérations de modifications sur le plan comptable");
    ASSERT_EQ(revue.Groupes()[0].Operations.size(), 2);
    EXPECT_EQ(revue.Groupes()[0].Operations[0].Libelle, u"Compte : \"606100\"");
    EXPECT_EQ(revue.ListeRef(), (QStringList{"C§606100", "S§606999"}));
    // Excluding every child one by one leaves the group's mark as it was.
    revue.RecupererOperation(0, 0, false);
    revue.RecupererOperation(0, 1, false);
    EXPECT_TRUE(revue.Groupes()[0].ToutRecupere);
    EXPECT_TRUE(revue.ListeRef().isEmpty());
    revue.RecupererGroupe(0, true);
    EXPECT_EQ(revue.ListeRef().size(), 2);
    QStringList modifiees;
    for (const TValeurCompteWeb& v : revue.CompteModifie(QStringLiteral("C§606100")))
        if (v.Modifiee) modifiees << v.Intitule;
    EXPECT_EQ(modifiees, (QStringList{"Libellé :", "Lettrable :"}));
    EXPECT_TRUE(revue.CompteModifie(QStringLiteral("S§606999")).isEmpty());

    // The statement's heading, its plain line, its split line and the split rows, in order.
    QStringList banque;
    for (const TLigneBanqueRevueWeb& l : revue.LignesBanque())
        banque << QStringLiteral("%1|%2|%3|%4").arg(QString::number(l.LiCode), l.Libelle, l.Compte, l.Ventile ? "V" : "");
    EXPECT_EQ(banque, (QStringList{"0|Relevé de mars||", "70|Loyer||", "71|Fournitures||V", "71|Papier|606100|", "71|Encre|606200|"}));
    const QList<TLigneBanqueRevueWeb> lignes = revue.LignesBanque();
    EXPECT_FALSE(revue.ModifierCompteBanque(lignes[2].TmpCode, QStringLiteral("606100")).isEmpty());
    EXPECT_EQ(revue.ModifierCompteBanque(lignes[1].TmpCode, QStringLiteral("999999")), u"Le compte \"999999\" n'existe pas !");
    EXPECT_EQ(revue.ModifierCompteBanque(lignes[1].TmpCode, QStringLiteral("606200")), QString());
    EXPECT_EQ(revue.LignesBanque()[1].Compte, u"606200");

    // Deletions: the allowed one marked, the locked one refused; a row that names no entry skipped.
    QStringList suppressions;
    for (const TLigneSuppressionWeb& l : revue.Suppressions())
        suppressions << QStringLiteral("%1|%2|%3").arg(QString::number(l.EcrCode), QString::number(static_cast<int>(l.Erreur)), QLatin1String(l.DebutEcr ? "D" : ""));
    EXPECT_EQ(suppressions, (QStringList{"41|0|D", "41|0|", QStringLiteral("42|%1|D").arg(eeEcritureBloquee),
                                         QStringLiteral("42|%1|").arg(eeEcritureBloquee)}));
    EXPECT_TRUE(revue.SuppressionCochee(41));
    EXPECT_TRUE(revue.BasculerSuppression(42).startsWith(u"Vous ne pouvez pas selectionner cette écriture car sa suppression est "
                                                         "interdite.\r\n"));
    EXPECT_FALSE(revue.SuppressionCochee(42));
    EXPECT_EQ(revue.TexteSuppression(41), u"Cette écriture sera supprimée de Ledvane.");
    EXPECT_TRUE(revue.TexteSuppression(42).endsWith(u"\r\nLa suppression sera annulée dans Webvane."));

    EXPECT_TRUE(revue.TexteAutresOperations().startsWith(u" - Des opérations de lettrage ont été effectuées sous Netvane.\r\n"));
    EXPECT_EQ(revue.ControlerDocuments(false), QString());
    EXPECT_EQ(revue.ControlerJournauxBloques(), QString());
    Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = DATESERIAL(2024, 3, 31) WHERE JNL_CODE = 'AC'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableJOURNAL()});
    EXPECT_EQ(revue.ControlerJournauxBloques(),
              u"Une ou plusieurs écritures ne peuvent pas etre intégrées sur le journal AC .");
    EXPECT_EQ(revue.TexteConfirmation(),
              QStringLiteral("Cette opération va : \r\n- récupérer %1 écriture(s) sélectionnée(s)\r\n- récupérer l'affectation des "
                             "relevés de banques\r\n- récupérer les modifications de comptes sélectionnées\r\n- récupérer les "
                             "éventuelles opérations de rapprochement bancaire et de lettrage\r\n- supprimer 1 écriture\r\n- "
                             "annulation de 1 suppression d'écriture dans Webvane\r\nEtes-vous sûr de vouloir continuer ?")
                  .arg(revue.NombreSelectionnees()));
    const TSelectionIntegrationWeb selection = revue.Selection();
    EXPECT_EQ(selection.ListeSupEcrCoche, QList<int>{41});
    EXPECT_EQ(selection.ListeSupEcrNonCoche, QList<int>{42});

    // One task for the client, whatever the number of unbalanced entries.
    revue.Confirmer();
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(TA_SUJET, '|', ECR_CODE, '|', TA_CATEGORIE) FROM TACHE WHERE TA_CODE <> 900")),
              QStringList{"Dossier Webvane déséquilibré|0|Client"});

    // Retransmitting drops the statement from the review and the copy's statement requests.
    revue.Retransmettre();
    EXPECT_TRUE(revue.Releves().isEmpty());
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG WHERE SE_FONC_CODE = 'CIRB'")), QStringList{"0"});
    EXPECT_FALSE(revue.TexteConfirmation().contains(u"relevés de banques"));
}

// Retransmitting stopped by the copy half-way: the statement's requests stay with its task
// still closed, so the statement is offered again rather than dropped.
TEST_F(RevueIntegrationWeb, RetransmissionCoupeeGardeLeReleve)
{
    TravailDuClient();
    TRevueIntegrationWeb revue;
    revue.Charger(true);
    ASSERT_FALSE(revue.Releves().isEmpty());
    SqlCopie(QStringLiteral("INSERT INTO TACHE (TA_CODE, ZUB_CODE, TA_TERMINE, TA_SUJET) VALUES (901, 7, 1, 'Relevé de mars')"));
    const QStringList avant = LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG WHERE SE_FONC_CODE = 'CIRB'"));
    SqlCopie(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE ON TACHE FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                            "'connexion perdue'"));
    EXPECT_ANY_THROW(revue.Retransmettre());
    SqlCopie(QStringLiteral("DROP TRIGGER panne"));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG WHERE SE_FONC_CODE = 'CIRB'")), avant);
}

// A statement code that is not a number fails the loading.
TEST_F(RevueIntegrationWeb, CodeDeReleveIllisible)
{
    Synchro("CIRB", QStringLiteral("sept"), QStringLiteral("Relevé"));
    TRevueIntegrationWeb revue;
    EXPECT_ANY_THROW(revue.Charger(true));
}

// The window over the same work: the pages shown, the entries painted, the first page the
// account changes; "&Intégrer" asks, and on Yes closes with the selection.
TEST_F(RevueIntegrationWeb, FenetreDeRevue)
{
    TravailDuClient();
    TFormRecupEcrWeb fenetre;
    fenetre.Preparer(true);
    EXPECT_EQ(fenetre.windowTitle(), u"Intégration des données Webvane");
    for (int page : {TFormRecupEcrWeb::PageJournaux, TFormRecupEcrWeb::PageComptes, TFormRecupEcrWeb::PageBanque,
                     TFormRecupEcrWeb::PageSuppressions, TFormRecupEcrWeb::PageAutres})
        EXPECT_TRUE(fenetre.PageControl->isTabVisible(page)) << page;
    EXPECT_EQ(fenetre.PageControl->currentIndex(), TFormRecupEcrWeb::PageComptes);
    EXPECT_EQ(fenetre.TabJournaux->count(), 2);
    EXPECT_EQ(fenetre.GrilleLignes->rowCount(), 4);
    EXPECT_TRUE(fenetre.LabelAvertissement->text().contains(u"Présence d'écriture(s) déséquilibrée(s)"));
    EXPECT_FALSE(fenetre.CheckBoxTextesRelance->isHidden());
    EXPECT_EQ(fenetre.TreeOperations->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(fenetre.GrilleBanque->rowCount(), 5);
    EXPECT_EQ(fenetre.GrilleSuppressions->rowCount(), 4);
    const QHeaderView* entete = fenetre.GrilleBanque->horizontalHeader();
    EXPECT_GT(fenetre.GrilleBanque->columnWidth(5),
              entete->fontMetrics().horizontalAdvance(QStringLiteral("Libellé complémentaire")) + 12);
    fenetre.resize(1000, 560);
    for (int page : {TFormRecupEcrWeb::PageJournaux, TFormRecupEcrWeb::PageComptes, TFormRecupEcrWeb::PageBanque,
                     TFormRecupEcrWeb::PageSuppressions}) {
        fenetre.PageControl->setCurrentIndex(page);
        if (page == TFormRecupEcrWeb::PageComptes)
            fenetre.TreeOperations->setCurrentItem(fenetre.TreeOperations->topLevelItem(0)->child(0));
        fenetre.show();
        // The journal tabs filled while hidden still take their height.
        if (page == TFormRecupEcrWeb::PageJournaux) {
            EXPECT_GT(fenetre.TabJournaux->height(), 0);
        }
        Capturer(fenetre, QStringLiteral("RecupEcrWeb_%1").arg(page).toLatin1().constData());
    }
    EXPECT_TRUE(fenetre.PanelCompte->isVisibleTo(&fenetre) || fenetre.PageControl->currentIndex() != TFormRecupEcrWeb::PageComptes);
    fenetre.hide();

    // The confirmation declined keeps the window open; accepted, it closes with the selection.
    Dialogues->Repondre(mrNo).Repondre(mrYes);
    TSelectionIntegrationWeb selection;
    bool resultat = false;
    QTimer::singleShot(0, &fenetre, [&] {
        fenetre.Integrer();
        EXPECT_TRUE(fenetre.isVisible());
        fenetre.Integrer();
    });
    resultat = fenetre.exec() == mrOk;
    EXPECT_TRUE(resultat);
    ASSERT_EQ(Dialogues->Dialogues().size(), 2);
    EXPECT_TRUE(Dialogues->Dialogues()[0].Message.startsWith(u"Cette opération va : "));
    selection = fenetre.Revue().Selection();
    EXPECT_TRUE(selection.ListeEcr.contains(1));
    EXPECT_TRUE(selection.RecupTextRelance);
}

// The account of a bank-feed line typed in the grid's account edit: a label typed finds the account
// in the drop-down list and Enter takes it into the working table; leaving the edit checks the
// account too; a missing account opens the account card on it, cancelled it leaves the line as it
// was and keeps the edit open, saved it gives the line its account.
TEST_F(RevueIntegrationWeb, CompteDuReleveParLEditDeCompte)
{
    TravailDuClient();
    Sql(QStringLiteral("UPDATE COMPTE SET CPT_LIB = 'Fournitures de bureau' WHERE CPT_CODE = '606200'"));
    AutoriserFonction("CCCG");
    TFormRecupEcrWeb fenetre;
    fenetre.Preparer(true);
    fenetre.resize(1000, 560);
    fenetre.PageControl->setCurrentIndex(TFormRecupEcrWeb::PageBanque);
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    QTableWidget& grille = *fenetre.GrilleBanque;
    const auto taper = [](QWidget& Controle, const QString& Texte) {
        for (QChar c : Texte) {
            QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&Controle, &appui);
        }
    };
    const auto entree = [](QWidget& Controle) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&Controle, &appui);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto ouvrir = [&](int Ligne) {
        grille.setCurrentCell(Ligne, 6);
        grille.editItem(grille.item(Ligne, 6));
        return qobject_cast<TEditCompte*>(grille.indexWidget(grille.model()->index(Ligne, 6)));
    };

    TEditCompte* edit = ouvrir(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(fenetre.BitBtnIntegrer->isDefault());
    taper(*edit, QStringLiteral("+FOURN"));
    edit->ExecuterRecherchePendante();
    ASSERT_NE(edit->Liste(), nullptr);
    ASSERT_TRUE(edit->Liste()->isVisible());
    ASSERT_EQ(edit->Liste()->topLevelItemCount(), 1);
    EXPECT_EQ(edit->Liste()->topLevelItem(0)->text(1), u"Fournitures de bureau");
    Capturer(fenetre, "RecupEcrWeb_CompteBanque");
    entree(*edit);
    EXPECT_EQ(grille.indexWidget(grille.model()->index(1, 6)), nullptr);
    EXPECT_EQ(grille.item(1, 6)->text(), u"606200");
    EXPECT_EQ(fenetre.Revue().LignesBanque()[1].Compte, u"606200");
    EXPECT_TRUE(fenetre.BitBtnIntegrer->isDefault());

    // Leaving the edit for another control checks too: an account closed to entry is refused and
    // the line keeps its account.
    Sql(QStringLiteral("UPDATE COMPTE SET CPT_INTERDIT_SAISIE = TRUE WHERE CPT_CODE = '512000'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE()});
    Dialogues->Repondre(mrOk);
    edit = ouvrir(1);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("512000"));
    fenetre.BitBtnRetransmettre->setFocus();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Dialogues->Dialogues().size(), 1);
    EXPECT_EQ(Dialogues->Dialogues()[0].Message, u"La saisie sur ce compte est interdite !");
    EXPECT_EQ(grille.indexWidget(grille.model()->index(1, 6)), nullptr);
    EXPECT_EQ(fenetre.Revue().LignesBanque()[1].Compte, u"606200");

    // A missing account: the card opens on it, first cancelled, then saved with its label.
    int cartes = 0;
    QTimer carte;
    QObject::connect(&carte, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* fiche = qobject_cast<TFormModifCompte*>(w);
            if (!fiche || !fiche->isVisible()) continue;
            ++cartes;
            EXPECT_EQ(fiche->findChild<QLineEdit*>(QStringLiteral("EditCptCode"))->text(), u"622600");
            if (cartes == 1) {
                fiche->findChild<QPushButton*>(QStringLiteral("BtnAnnuler"))->click();
                continue;
            }
            auto* libelle = fiche->findChild<QLineEdit*>(QStringLiteral("DBEditCPT_LIB"));
            libelle->selectAll();
            taper(*libelle, QStringLiteral("Honoraires"));
            fiche->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
        }
    });
    carte.start(10);
    edit = ouvrir(3);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("622600"));
    entree(*edit);
    EXPECT_EQ(cartes, 1);
    EXPECT_EQ(grille.indexWidget(grille.model()->index(3, 6)), edit);
    EXPECT_EQ(fenetre.Revue().LignesBanque()[3].Compte, u"606100");
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT COUNT(*) FROM COMPTE WHERE CPT_CODE = '622600'")), QStringList{"0"});
    entree(*edit);
    carte.stop();
    EXPECT_EQ(cartes, 2);
    EXPECT_EQ(fenetre.Revue().LignesBanque()[3].Compte, u"622600");
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '622600'")), QStringList{"Honoraires"});
}

// The note window: a new task for an entry written on both sides under one code, then opened again
// and edited; the "seen" mark kept off on the client's demand; a general note has entry code 0.
TEST_F(RevueIntegrationWeb, NoteDeLEcriture)
{
    TFormNoteEcr note;
    note.ComboBoxSujet->setEditText(QString());
    QTimer::singleShot(0, &note, [&] {
        EXPECT_EQ(note.windowTitle(), u"Note concernant l'écriture");
        EXPECT_FALSE(note.CheckBoxTermine->isVisible());
        EXPECT_EQ(note.ComboBoxSujet->currentText(), u"Ecriture incorrecte");
        note.MemoNote->setPlainText(QStringLiteral("Le compte \"606\" n'est pas le bon \\ voir"));
        Capturer(note, "NoteEcr");
        note.BitBtnOK->click();
    });
    EXPECT_TRUE(note.AfficherFeuille(QStringLiteral("Note concernant l'écriture"), 5));
    const QStringList attendu = {"Ecriture incorrecte|Le compte \"606\" n'est pas le bon \\ voir|5|Client"};
    const QStringList local =
        LireDossier(QStringLiteral("SELECT TA_SUJET, TA_NOTE, ECR_CODE, TA_CATEGORIE, TA_CODE FROM TACHE WHERE ECR_CODE = 5"));
    ASSERT_EQ(local.size(), 1);
    const QString code = local[0].section(u'|', 4);
    EXPECT_EQ(local[0].section(u'|', 0, 3), attendu[0]);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(TA_SUJET, '|', TA_NOTE, '|', ECR_CODE, '|', TA_CATEGORIE) FROM TACHE WHERE "
                                       "TA_CODE = %1")
                            .arg(code)),
              attendu);

    // The client said he saw it; the collaborator has him told again.
    Sql(QStringLiteral("UPDATE TACHE SET TA_TERMINE = TRUE WHERE TA_CODE = %1").arg(code));
    Dialogues->Repondre(mrYes);
    QTimer::singleShot(0, &note, [&] {
        EXPECT_TRUE(note.CheckBoxTermine->isVisible());
        EXPECT_TRUE(note.CheckBoxTermine->isChecked());
        note.ComboBoxSujet->setEditText(QStringLiteral("Numéro de compte erroné"));
        note.BitBtnOK->click();
    });
    EXPECT_TRUE(note.AfficherFeuille(QStringLiteral("Note concernant l'écriture"), 5));
    auto local2 = ZUBBdd::CreerRequete(Base(), QStringLiteral("SELECT TA_SUJET, TA_TERMINE FROM TACHE WHERE ECR_CODE = 5"), true);
    EXPECT_EQ(local2->Fields(0).AsString(), u"Numéro de compte erroné");
    EXPECT_FALSE(local2->Fields(1).AsBoolean());
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(TA_SUJET, '|', TA_TERMINE) FROM TACHE WHERE TA_CODE = %1").arg(code)),
              QStringList{"Numéro de compte erroné|0"});

    // A general note, saved without showing.
    EXPECT_FALSE(note.AfficherFeuille(QStringLiteral("Note concernant les opérations de synchronisation"), 0, false));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM TACHE WHERE ECR_CODE = 0")), QStringList{"1"});
}

// The note about a bank statement, shown: the subject counts the review's lines left without
// account, the note is the statement's summary, the mail box replaces the "seen" one (disabled
// without the dossier's address); cancelling writes nothing.
TEST_F(RevueIntegrationWeb, NoteDUnReleveAffichee)
{
    SqlCommun(QStringLiteral("INSERT INTO ZUB_BANQUE (ZUB_CODE, ZUB_BQBAN, ZUB_BQGUI, ZUB_BQCPT, ZUB_JNL, ZUB_PERD, ZUB_PERF) VALUES "
                             "(7, '30002', '00550', '0000157841Z', 'BQ', '01/03/2024', '31/03/2024')"));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEMP"), QStringLiteral("CREATE TABLE TMP_ZUB (TMP_CPT VARCHAR(13), TMP_NATM VARCHAR(1))"));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEMP"),
                        QStringLiteral("INSERT INTO TMP_ZUB (TMP_CPT, TMP_NATM) VALUES ('', 'O'), ('', 'O'), ('512000', 'O'), ('', 'M')"));
    TFormNoteEcr note;
    QTimer::singleShot(0, &note, [&] {
        EXPECT_EQ(note.ComboBoxSujet->currentText(), u"2 lignes de relevés bancaires non affectées");
        EXPECT_EQ(note.MemoNote->toPlainText(), u"30002 00550 0000157841Z, relevé du 01/03/2024 au 31/03/2024 sur journal BQ.");
        EXPECT_FALSE(note.CheckBoxTermine->isVisible());
        EXPECT_TRUE(note.CheckBoxMail->isVisible());
        EXPECT_FALSE(note.CheckBoxMail->isEnabled());
        Capturer(note, "NoteEcr_Releve");
        note.BitBtnAnnuler->click();
    });
    EXPECT_FALSE(note.AfficherFeuille(QStringLiteral("Note concernant le relevé bancaire"), 0, 7, nullptr, true));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM TACHE")), QStringList{"0"});
}

// End to end: the integration shows the review window, whose confirmation hands its choice over;
// the selected entry lands in the dossier and names its local row in the copy, the account change
// kept is replayed, the unbalanced entry stays on the portal and the client is told once.
TEST_F(RevueIntegrationWeb, IntegrationParLaFenetreDeRevue)
{
    EcritureWeb(1, "AC", QStringLiteral("606100"), "100", "100");
    EcritureWeb(2, "AC", QStringLiteral("606200"), "100", "90");
    SqlCopie(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('606100', 'Achats'), ('606200', 'Fournitures'), "
                            "('401000', 'Fournisseurs')"));
    Synchro("CPLC", QStringLiteral("UPDATE COMPTE SET CPT_LIB = \"Achats du client\" WHERE CPT_CODE = \"606100\""),
            QStringLiteral("C§606100"));
    QStringList listes;
    ServicesDossierCompta().AfficherListeErreurs = [&](const QString& Titre, const QStringList& Lignes) {
        listes << Titre + u':' + Lignes.join(u'|');
    };
    DefinirRevueIntegrationWeb([] { return std::make_unique<TFormRecupEcrWeb>(); });
    Dialogues->Repondre(mrYes);
    // The review is confirmed as soon as it is on screen.
    QTimer confirmation;
    int revues = 0;
    QObject::connect(&confirmation, &QTimer::timeout, [&] {
        for (QWidget* fenetre : QApplication::topLevelWidgets())
            if (auto* revue = qobject_cast<TFormRecupEcrWeb*>(fenetre); revue && revue->isVisible()) {
                ++revues;
                revue->Integrer();
            }
    });
    confirmation.start(10);

    EXPECT_TRUE(IntegrerDonneesNetvane(true));
    confirmation.stop();
    DefinirRevueIntegrationWeb(nullptr);
    ServicesDossierCompta().AfficherListeErreurs = nullptr;

    EXPECT_EQ(revues, 1);
    EXPECT_EQ(listes, QStringList());
    ASSERT_GE(Dialogues->Dialogues().size(), 1);
    EXPECT_TRUE(Dialogues->Dialogues()[0].Message.startsWith(u"Cette opération va : \r\n- récupérer 1 écriture(s) sélectionnée(s)"));
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '606100'")), QStringList{"Achats du client"});
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{"1"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(ECR_CODE, '|', ECR_CODE_MDB > 0) FROM ECRITURE ORDER BY ECR_CODE")),
              (QStringList{"1|1", "2|0"}));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM TACHE WHERE TA_SUJET = 'Dossier Webvane déséquilibré'")),
              QStringList{"1"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
}
