// The preview window, the print choice, the text reports and the printing they install for the
// error lists and the macro replay report.

#include "Fenetres.h"
#include "OutilsPDF.h"

#include "E_QRTexte.h"
#include "F_ChoixImpression.h"
#include "F_Erreurs.h"
#include "F_PrevisuGen.h"
#include "U_GestionBoutonPrevGen.h"
#include "U_ImpressionTextes.h"
#include "U_Theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QToolButton>
#include <mdBUTTONS.h>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QElapsedTimer>

namespace {

class RapportsFenetresTest : public FenetresTest {
protected:
    void SetUp() override
    {
        FenetresTest::SetUp();
        InitialiserProtectionPDF();
    }
    TEtatBandes Etat(const QString& Titre, const QStringList& Lignes)
    {
        TDonneesEtatTexte d;
        d.Titre = Titre;
        d.Lignes = Lignes;
        d.AfficherDate = false;
        return EtatTexte(d);
    }
    TContexteImpression Contexte;
};

TEST_F(RapportsFenetresTest, NavigationEntrePagesEtDocuments)
{
    TFormPrevisuGen f(Contexte);
    f.AjouterEtat(Etat("Premier", {"a", "#SDP", "b", "#SDP", "c"}));
    f.AjouterEtat(Etat("Second", {"x", "#SDP", "y"}));
    EXPECT_EQ(f.windowTitle(), "Premier");
    EXPECT_EQ(f.NombrePages(), 3);
    f.Suivant();
    f.Suivant();
    EXPECT_EQ(f.PageCourante(), 3);
    f.Suivant();  // past the last page: the next document, at its first page
    EXPECT_EQ(f.NumeroEtat(), 1);
    EXPECT_EQ(f.PageCourante(), 1);
    EXPECT_EQ(f.windowTitle(), "Second");
    f.Precedent();  // before the first page: the previous document, at its last page
    EXPECT_EQ(f.NumeroEtat(), 0);
    EXPECT_EQ(f.PageCourante(), 3);
    f.Dernier();
    EXPECT_EQ(f.NumeroEtat(), 1);
    EXPECT_EQ(f.PageCourante(), 2);
    f.Premier();
    EXPECT_EQ(f.NumeroEtat(), 0);
    EXPECT_EQ(f.PageCourante(), 1);

    // Typed numbers beyond the ends go to the last or the first.
    f.EditDoc->setText("9");
    emit f.EditDoc->editingFinished();
    EXPECT_EQ(f.NumeroEtat(), 1);
    f.EditDoc->setText("0");
    emit f.EditDoc->editingFinished();
    EXPECT_EQ(f.NumeroEtat(), 0);
    f.EditPage->setText("12");
    emit f.EditPage->editingFinished();
    EXPECT_EQ(f.PageCourante(), 3);
}

TEST_F(RapportsFenetresTest, ZoomBornesDuMenuEtClics)
{
    TFormPrevisuGen f(Contexte);
    f.AjouterEtat(Etat("T", {"a"}));
    for (int i = 0; i < 15; ++i) f.ZoomAvant();
    EXPECT_EQ(f.Zoom(), 200);
    f.ClicPage(true);
    EXPECT_EQ(f.Zoom(), 210);
    for (int i = 0; i < 25; ++i) f.ZoomArriere();
    EXPECT_EQ(f.Zoom(), 30);
    f.ClicPage(false);
    EXPECT_EQ(f.Zoom(), 20);
}

TEST_F(RapportsFenetresTest, BoutonsUtilisateur)
{
    TFormPrevisuGen f(Contexte);
    f.show();
    EXPECT_FALSE(f.BoutonUtil(2)->isVisible());
    f.EBoutons(2, true);
    EXPECT_TRUE(f.LBoutons(2));
    QApplication::processEvents();  // the tool bar lays its buttons out
    EXPECT_TRUE(f.BoutonUtil(2)->isVisible());

    // The caller's buttons: those with an action show and run it, with their hint.
    int clics = 0;
    TGestionBoutonPrevGen gestion;
    gestion.SurClickBouton[3] = [&] { ++clics; };
    gestion.HintBouton[3] = "Envoyer au client";
    gestion.HintBouton[0] = "sans action";
    gestion.AffilierPrev(f);
    EXPECT_FALSE(f.LBoutons(1));
    EXPECT_FALSE(f.LBoutons(2));
    EXPECT_TRUE(f.LBoutons(4));
    f.BoutonUtil(4)->click();
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(f.BoutonUtil(4)->toolTip(), "Envoyer au client");
}

// Under the icon theme every windowed program starts with, the preview's buttons are drawn by
// their icons (the page arrows by the icon alone).
TEST_F(RapportsFenetresTest, BarreDOutilsIllustree)
{
    ActiverIconesTheme(false);
    TFormPrevisuGen f(Contexte);
    for (const char* nom : {"ToolButtonPremier", "ToolButtonPrecedent", "ToolButtonSuivant", "ToolButtonDernier",
                            "ToolButtonAjuster", "ToolButtonZoom", "ToolButtonCopier", "ToolButtonImprimer", "ToolButtonFermer"}) {
        const auto* bouton = f.findChild<QToolButton*>(nom);
        ASSERT_NE(bouton, nullptr) << nom;
        EXPECT_FALSE(bouton->icon().isNull()) << nom;
    }
    EXPECT_EQ(f.findChild<QToolButton*>("ToolButtonSuivant")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(f.ToolButtonImprimer->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST_F(RapportsFenetresTest, ExportPDFDeLaListeEtTexte)
{
    TFormPrevisuGen f(Contexte);
    f.AjouterEtat(Etat("Balance", {"401000;Fournisseurs", "#SDP", "512000"}));
    f.AjouterEtat(Etat("Grand livre", {"écriture 1"}));
    const QString pdf = Dossier.filePath("etats.pdf");
    ASSERT_TRUE(f.ExportFichierPDF(QString(), pdf, false));
    const QString texte = TextePDF(pdf);
    for (const char* attendu : {"Balance", "Fournisseurs", "512000", "Grand livre", "écriture 1"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu;
    EXPECT_TRUE(InfosPDF(pdf).simplified().contains("Pages: 3"));
    // The default protection: encrypted with the default owner password.
    EXPECT_TRUE(ChiffrementPDF(pdf, "KQWJ").contains("Supplied password is owner password"));
    // The preview still shows the current report.
    EXPECT_EQ(f.NombrePages(), 2);
    EXPECT_EQ(f.TexteEtat(), "\"Balance\"\t\n\"401000 Fournisseurs\"\t\n\"Page 1 / 2\"\t\n\"Balance\"\t\n\"512000\"\t\n\"Page 2 / 2\"\t\n");
}

// With a page range only the first report prints, on the pages asked; the printer writes a PDF.
// The next print without a range prints every page of every report.
TEST_F(RapportsFenetresTest, PlageDePagesSurLePremierEtatSeulement)
{
    TFormPrevisuGen f(Contexte);
    f.AjouterEtat(Etat("Premier", {"page un", "#SDP", "page deux", "#SDP", "page trois"}));
    f.AjouterEtat(Etat("Second", {"autre"}));
    QPrinter& imprimante = Contexte.Imprimante.Printer();
    const QString sortie = Dossier.filePath("plage.pdf");
    imprimante.setOutputFileName(sortie);
    PendantAffichage([&] {
        TFormChoixImpression* c = f.FormChoixImpression();
        EXPECT_EQ(c->PagesMax, 3);
        EXPECT_TRUE(c->PlageAutorisee);
        // What the print dialog's range gives.
        imprimante.setPrintRange(QPrinter::PageRange);
        imprimante.setFromTo(2, 3);
        c->CheckBoxImprimer->setEnabled(true);
        c->CheckBoxImprimer->setChecked(true);
        c->XPBitBtnGenerer->click();
    });
    f.Imprimer();
    const QString texte = TextePDF(sortie);
    EXPECT_TRUE(InfosPDF(sortie).simplified().contains("Pages: 2")) << qPrintable(InfosPDF(sortie));
    EXPECT_FALSE(texte.contains("page un"));
    EXPECT_TRUE(texte.contains("page trois"));
    EXPECT_FALSE(texte.contains("autre"));

    // Printed again from the same preview on all pages: the range asked before is forgotten.
    f.SurAvantImprimerEtat = [&](int Numero, const TEtatBandes&) {
        imprimante.setOutputFileName(Dossier.filePath(QStringLiteral("toutes%1.pdf").arg(Numero)));
    };
    PendantAffichage([&] {
        TFormChoixImpression* c = f.FormChoixImpression();
        imprimante.setPrintRange(QPrinter::AllPages);
        c->CheckBoxImprimer->setEnabled(true);
        c->CheckBoxImprimer->setChecked(true);
        c->XPBitBtnGenerer->click();
    });
    f.Imprimer();
    const QString toutes = Dossier.filePath("toutes0.pdf");
    EXPECT_TRUE(InfosPDF(toutes).simplified().contains("Pages: 3")) << qPrintable(InfosPDF(toutes));
    EXPECT_TRUE(TextePDF(Dossier.filePath("toutes1.pdf")).contains("autre"));
}

// Each report of a printed list is a job of its own, its title followed by its rank.
TEST_F(RapportsFenetresTest, ListeImprimeeUnTravailParEtat)
{
    TFormPrevisuGen f(Contexte);
    f.AjouterEtat(Etat("Balance", {"401000 Fournisseurs"}));
    f.AjouterEtat(Etat("Grand livre", {"512000 Banque", "#SDP", "530000 Caisse"}));
    QPrinter& imprimante = Contexte.Imprimante.Printer();
    QStringList titres;
    f.SurAvantImprimerEtat = [&](int Numero, const TEtatBandes& e) {
        titres << e.Titre;
        imprimante.setOutputFileName(Dossier.filePath(QStringLiteral("etat%1.pdf").arg(Numero)));
    };
    PendantAffichage([&] {
        TFormChoixImpression* c = f.FormChoixImpression();
        c->CheckBoxImprimer->setEnabled(true);
        c->CheckBoxImprimer->setChecked(true);
        c->XPBitBtnGenerer->click();
    });
    f.Imprimer();
    EXPECT_EQ(titres, QStringList({"Balance (1)", "Grand livre (2)"}));
    EXPECT_EQ(f.TitreEtat(1), "Grand livre");  // the preview keeps its titles
    const QString premier = Dossier.filePath("etat0.pdf"), second = Dossier.filePath("etat1.pdf");
    EXPECT_TRUE(InfosPDF(premier).simplified().contains("Pages: 1")) << qPrintable(InfosPDF(premier));
    EXPECT_TRUE(InfosPDF(second).simplified().contains("Pages: 2")) << qPrintable(InfosPDF(second));
    EXPECT_TRUE(InfosPDF(second).contains("Grand livre (2)")) << qPrintable(InfosPDF(second));
    EXPECT_TRUE(TextePDF(premier).contains("401000"));
    EXPECT_FALSE(TextePDF(premier).contains("512000"));
    EXPECT_TRUE(TextePDF(second).contains("530000"));
}

struct CasChoix {
    const char* nom;
    bool imprimer, pdf, mail, ged, certifier;
    const char* chemin;
    const char* avertissement;  // empty: accepted
};

TEST_F(RapportsFenetresTest, ChoixImpressionVerifications)
{
    QPrinter imprimante;
    const QString existant = Dossier.filePath("doc.pdf");
    const QString absent = Dossier.filePath("absent/doc.pdf");
    const CasChoix cas[] = {
        {"rien", false, false, false, false, false, "", "Vous devez au moins sélectionner un choix !"},
        {"pdf sans dossier", false, true, false, false, false, "x", "Vous devez renseigner le chemin d'enregistrement du fichier PDF !"},
        {"pdf dossier absent", false, true, false, false, false, "A", "Le chemin d'enregistrement du fichier PDF n'existe pas !"},
        {"pdf sans nom", false, true, false, false, false, "D", "Vous devez renseigner le nom du fichier PDF !"},
        {"pdf", false, true, false, false, false, "E", ""},
        {"mail", false, false, true, false, false, "", ""},
    };
    for (const CasChoix& c : cas) {
        TFormChoixImpression f(imprimante);
        f.ActiverGed(true);
        f.CheckBoxImprimer->setChecked(c.imprimer);
        f.CheckBoxPdf->setChecked(c.pdf);
        f.CheckBoxMail->setChecked(c.mail);
        f.CheckBoxGed->setChecked(c.ged);
        const QString chemin = *c.chemin == 'A' ? absent : *c.chemin == 'E' ? existant
                             : *c.chemin == 'D' ? Dossier.path() + "/" : QString::fromUtf8(c.chemin);
        f.EditCheminNomPDF->setText(chemin == "x" ? QString() : chemin);
        const int avant = Repondeur.Messages().size();
        if (*c.avertissement) Repondeur.Repondre("OK");
        EXPECT_EQ(f.Generer(), !*c.avertissement) << c.nom;
        if (*c.avertissement) {
            ASSERT_EQ(Repondeur.Messages().size(), avant + 1) << c.nom;
            EXPECT_EQ(Repondeur.Messages().last().Texte, QString::fromUtf8(c.avertissement)) << c.nom;
        }
    }
}

// The document's name typed follows into the PDF's path: a name with a folder gives its folder, a
// name with ".pdf" does not get it twice.
TEST_F(RapportsFenetresTest, NomDuDocumentSaisiDonneLeCheminDuPDF)
{
    QPrinter imprimante;
    const struct {
        QString saisi;
        QString attendu;
    } cas[] = {
        {QStringLiteral("rapport"), Dossier.filePath("rapport.pdf")},
        {QStringLiteral("rapport.PDF"), Dossier.filePath("rapport.pdf")},
        {QStringLiteral("/tmp/rapport.pdf"), QStringLiteral("/tmp/rapport.pdf")},
    };
    for (const auto& c : cas) {
        TFormChoixImpression f(imprimante);
        f.EditCheminNomPDF->setText(Dossier.filePath("etat.pdf"));
        f.EditNomDoc->setText(c.saisi);
        emit f.EditNomDoc->textEdited(c.saisi);
        EXPECT_EQ(f.CheminNomDuPDF(), c.attendu) << c.saisi.toStdString();
    }
}

TEST_F(RapportsFenetresTest, ChoixImpressionGedEtRegistre)
{
    QPrinter imprimante;
    {
        TFormChoixImpression f(imprimante);
        f.CheminEtats = "Software\\Essai\\ChoixImpression";
        f.ActiverGed(true);
        f.CheckBoxGed->setChecked(true);
        f.RadioButtonGedManuel->setChecked(true);
        f.CheckBoxMail->setChecked(true);
        ASSERT_TRUE(f.Generer());
        const TChoixUtilImpression c = f.ChoixUtilImpression();
        EXPECT_TRUE(c.Contient(cuiGEDAutreDossier));
        EXPECT_TRUE(c.Contient(cuiGEDManuelle));
        EXPECT_TRUE(c.Contient(cuiEMail));
        EXPECT_FALSE(c.Contient(cuiGEDAuto));
    }
    TFormChoixImpression f(imprimante);
    f.CheminEtats = "Software\\Essai\\ChoixImpression";
    f.ActiverGed(true);
    f.SetNomDocument("Balance: 2026");
    f.Preparer();
    EXPECT_TRUE(f.CheckBoxGed->isChecked());
    EXPECT_TRUE(f.CheckBoxMail->isChecked());
    EXPECT_TRUE(f.RadioButtonGedManuel->isChecked());
    EXPECT_TRUE(f.CheminNomDuPDF().endsWith(".pdf"));
    EXPECT_FALSE(f.CheminNomDuPDF().contains(':'));
    // Without a printer, printing cannot be chosen.
    if (f.ComboBoxListPrinters->currentText() == "Aucune imprimante disponible") {
        EXPECT_FALSE(f.CheckBoxImprimer->isEnabled());
        EXPECT_TRUE(f.ContexteImprimante->isVisibleTo(&f));
    }
    // Cancelling leaves nothing chosen.
    f.XPBitBtnAnnuler->click();
    EXPECT_TRUE(f.ChoixUtilImpression().EstAucun());
}

TEST_F(RapportsFenetresTest, ImprimerParLaFenetreDeChoixVersUnPDF)
{
    TFormPrevisuGen f(Contexte);
    f.AjouterEtat(Etat("Journal", {"ligne"}));
    const QString pdf = Dossier.filePath("Journal.pdf");
    PendantAffichage([&] {
        TFormChoixImpression* c = f.FormChoixImpression();
        c->CheckBoxPdf->setChecked(true);
        c->EditCheminNomPDF->setText(pdf);
        c->EditMDP->setText("lecteur");
        c->XPBitBtnGenerer->click();
    });
    f.Imprimer();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString chiffrement = ChiffrementPDF(pdf, "lecteur");
    EXPECT_TRUE(chiffrement.contains("R = 3")) << qPrintable(chiffrement);
    EXPECT_TRUE(chiffrement.contains("Supplied password is user password")) << qPrintable(chiffrement);
}

// A PDF that cannot be written (a folder where nobody, not even the administrator, creates files)
// is told to the user by the application's guard of user actions, and the preview stays open for
// another try.
TEST_F(RapportsFenetresTest, UnPDFImpossibleAEcrireEstSignaleEtLApercuReste)
{
    TFormPrevisuGen f(Contexte);
    f.AjouterEtat(Etat("Journal", {"ligne"}));
    const QString pdf = "/proc/Journal.pdf";
    f.show();
    Repondeur.Repondre("OK");
    // The click comes from the event loop, as a user's does.
    QTimer::singleShot(0, &f, [&] {
        PendantAffichage([&] {
            TFormChoixImpression* c = f.FormChoixImpression();
            c->CheckBoxPdf->setChecked(true);
            c->EditCheminNomPDF->setText(pdf);
            c->XPBitBtnGenerer->click();
        });
        f.ToolButtonImprimer->click();
    });
    QElapsedTimer attente;
    attente.start();
    while (Repondeur.Messages().isEmpty() && attente.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_TRUE(Repondeur.Messages()[0].Texte.contains("Journal.pdf")) << qPrintable(Repondeur.Messages()[0].Texte);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(QFile::exists(pdf));
}

// "Envoyer par e-mail" on a workstation whose mail program opens no message (xdg-email missing, or
// failing as it does with no mail program set up) says why, rather than nothing.
TEST_F(RapportsFenetresTest, UnEnvoiParEMailSansMessagerieLeDit)
{
    const QString script = Dossier.filePath(QStringLiteral("xdg-email"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 3\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    for (const QByteArray& essai : {Dossier.path().toUtf8() + ':' + chemin, QByteArray("/nulle-part")}) {
        SCOPED_TRACE(essai.constData());
        qputenv("PATH", essai);
        TFormPrevisuGen apercu(Contexte);
        apercu.AjouterEtat(Etat("Journal", {"ligne"}));
        Repondeur.Repondre("OK");
        PendantAffichage([&] {
            TFormChoixImpression* c = apercu.FormChoixImpression();
            c->CheckBoxMail->setChecked(true);
            c->XPBitBtnGenerer->click();
        });
        apercu.Imprimer();
        qputenv("PATH", chemin);
        ASSERT_FALSE(Repondeur.Messages().isEmpty());
        EXPECT_TRUE(Repondeur.Messages().last().Texte.startsWith("L'édition n'a pas pu être envoyée par e-mail"))
            << qPrintable(Repondeur.Messages().last().Texte);
    }
}

// The error list's button and the replay's FINCR print through the installed text reports; the
// printer writes a PDF file here.
TEST_F(RapportsFenetresTest, ListeDErreursEtCompteRenduMacroImprimes)
{
    const QString sortie = Dossier.filePath("imprimante.pdf");
    Contexte.Imprimante.Printer().setOutputFileName(sortie);
    InstallerImpressionTextes(Contexte, false);
    TFormErreurs liste;
    EXPECT_TRUE(liste.BitBtnImprimer->isEnabled());
    liste.ListBoxErreurs->addItems({"Dossier 0001 : ligne 4 refusée", "Dossier 0002 : ligne 9 refusée"});
    liste.BitBtnImprimerClick();
    QString texte = TextePDF(sortie);
    EXPECT_TRUE(texte.contains("Contrôles"));
    EXPECT_TRUE(texte.contains("ligne 9 refusée"));

    QFile::remove(sortie);
    ChargerScript({"#FormEssai", "DEBUT Traitement du jour", "FINCR Fin du traitement"});
    TFicheMacro fenetre;
    fenetre.setObjectName("FormEssai");
    fenetre.show();
    fenetre.ExecuterMacro();
    texte = TextePDF(sortie);
    DesinstallerImpressionTextes();
    EXPECT_TRUE(texte.contains("Compte-rendu multi-traitement")) << qPrintable(texte);
    EXPECT_TRUE(texte.contains("Traitement du jour")) << qPrintable(texte);
    EXPECT_TRUE(texte.contains("FIN DU TRAITEMENT")) << qPrintable(texte);
    EXPECT_FALSE(TFormErreurs::ImprimerTexte());
}

} // namespace
