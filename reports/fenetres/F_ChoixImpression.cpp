/*
 * Asks the user what to do with a generated document: print it, save it as PDF, file it, mail it
 * or seal it. The controls are built once, and Preparer then resets them, restores the saved
 * choices and lists the printers, both at construction and when the window first appears. The
 * document name and the PDF path follow each other while the user types. Generer checks the
 * selection, puts it in FChoix and saves it for the next time; a refusal leaves the window open.
 * While a macro runs, the saved choices are neither read nor written and the PDF path is not
 * checked.
 */
#include "F_ChoixImpression.h"

#include "U_Inkvane.h"

#include "mdBUTTONS.h"
#include "U_DialogueImpression.h"
#include "U_ZUBChemin.h"
#include "U_ZUBFichier.h"
#include "U_ZUBRegistre.h"

#include <ScriptMacro.h>
#include <ZubMessageDlg.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Bureau()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// The folder part goes first, so that its separators do not count as characters of the name.
QString NomFichierPropre(const QString& Nom)
{
    return ZUBFichier::SupprimerCaracteresInterdit(QFileInfo(Nom).fileName());
}

// The PDF's path for the document name Nom in the folder Dossier: a name typed with a folder gives
// its own folder, and one typed with ".pdf" does not get it twice.
QString CheminPDFDuNom(const QString& Dossier, const QString& Nom)
{
    // With the folder "/docs", the name "Bilan.PDF" loses its four last characters and gives
    // "/docs/Bilan.pdf". The name "/tmp/Bilan" contains a slash, so its own folder wins and the
    // result is "/tmp/Bilan.pdf".
    const QString dossier = Nom.contains(u'/') ? QFileInfo(Nom).path() : Dossier;
    QString nom = NomFichierPropre(Nom);
    if (nom.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) nom.chop(4);
    return QDir(dossier).filePath(nom + QStringLiteral(".pdf"));
}

void Avertir(const QString& Texte)
{
    ZubMessageDlg::Afficher(Texte, mtWarning, {mbOK});
}

} // namespace

// Printer is held by reference: the printer choice, the page range and the print dialog act
// directly on the caller's object, which must outlive the window.
TFormChoixImpression::TFormChoixImpression(QPrinter& Printer, QWidget* Parent) : TFicheMacro(Parent), FPrinter(Printer)
{
    setObjectName(QStringLiteral("FormChoixImpression"));
    setWindowTitle(QStringLiteral("Génération de document"));
    ConstruireControles();
    ContexteImprimante->hide();
    Preparer();
}

// Builds the controls and connects them. Widgets are given a parent and layouts are attached to
// one, so Qt destroys them with the window and the member pointers own nothing.
void TFormChoixImpression::ConstruireControles()
{
    // Returns a plain QWidget pointer, hence the static_cast at each use; the cast must name the
    // very type that was created.
    auto nomme = [](QWidget* w, const char* nom) {
        w->setObjectName(QString::fromLatin1(nom));
        return w;
    };
    auto* racine = new QVBoxLayout(this);
    auto* boiteNom = new QGroupBox(QStringLiteral("Nom du document"), this);
    EditNomDoc = static_cast<QLineEdit*>(nomme(new QLineEdit(boiteNom), "EditNomDoc"));
    (new QVBoxLayout(boiteNom))->addWidget(EditNomDoc);
    racine->addWidget(boiteNom);

    auto* boiteImp = new QGroupBox(this);
    auto* gImp = new QGridLayout(boiteImp);
    CheckBoxImprimer = static_cast<QCheckBox*>(nomme(new QCheckBox(QStringLiteral("Imprimer"), boiteImp), "CheckBoxImprimer"));
    ComboBoxListPrinters = static_cast<QComboBox*>(nomme(new QComboBox(boiteImp), "ComboBoxListPrinters"));
    XPBitBtnImprimantes = new TXPBitBtn(QStringLiteral("Configuration"), boiteImp);
    XPBitBtnImprimantes->setObjectName(QStringLiteral("XPBitBtnImprimantes"));
    ContexteImprimante = static_cast<QLabel*>(nomme(new QLabel(QStringLiteral("(?)"), boiteImp), "ContexteImprimante"));
    ContexteImprimante->setToolTip(QStringLiteral(
        "L'impression n'est pas disponible car aucune imprimante n'a été détectée. Veuillez résoudre ce problème "
        "afin d'avoir accès à l'impression de vos documents."));
    gImp->addWidget(CheckBoxImprimer, 0, 0);
    gImp->addWidget(ComboBoxListPrinters, 0, 1);
    gImp->addWidget(XPBitBtnImprimantes, 0, 2);
    gImp->addWidget(ContexteImprimante, 0, 3);
    racine->addWidget(boiteImp);

    auto* boitePdf = new QGroupBox(this);
    auto* gPdf = new QGridLayout(boitePdf);
    CheckBoxPdf = static_cast<QCheckBox*>(nomme(new QCheckBox(QStringLiteral("Enregistrer au format PDF"), boitePdf), "CheckBoxPdf"));
    auto* legende = new QLabel(QStringLiteral("Sélectionner les nom et chemin d'enregistrement du fichier"), boitePdf);
    EditCheminNomPDF = static_cast<QLineEdit*>(nomme(new QLineEdit(boitePdf), "EditCheminNomPDF"));
    XPBitBtnCheminPDF = new TXPBitBtn(QStringLiteral("..."), boitePdf);
    XPBitBtnCheminPDF->setObjectName(QStringLiteral("XPBitBtnCheminPDF"));
    XPBitBtnCheminPDF->setFixedWidth(30);
    CheckBoxOuvrirPDF = static_cast<QCheckBox*>(
        nomme(new QCheckBox(QStringLiteral("Ouvrir le fichier après génération"), boitePdf), "CheckBoxOuvrirPDF"));
    gPdf->addWidget(CheckBoxPdf, 0, 0, 1, 2);
    gPdf->addWidget(legende, 1, 0, 1, 2);
    gPdf->addWidget(EditCheminNomPDF, 2, 0);
    gPdf->addWidget(XPBitBtnCheminPDF, 2, 1);
    gPdf->addWidget(CheckBoxOuvrirPDF, 3, 0, 1, 2);
    racine->addWidget(boitePdf);

    auto* boiteGed = new QGroupBox(this);
    auto* gGed = new QGridLayout(boiteGed);
    CheckBoxGed = static_cast<QCheckBox*>(nomme(new QCheckBox(QStringLiteral("Classer le document dans la GED"), boiteGed), "CheckBoxGed"));
    // The two radio buttons share the parent boiteGed, which is what makes Qt treat them as
    // exclusive. Giving one of them another parent would let both be ticked.
    RadioButtonGedAuto = static_cast<QRadioButton*>(nomme(new QRadioButton(QStringLiteral("Automatique"), boiteGed), "RadioButtonGedAuto"));
    RadioButtonGedManuel = static_cast<QRadioButton*>(nomme(new QRadioButton(QStringLiteral("Manuel"), boiteGed), "RadioButtonGedManuel"));
    CheckBoxMail = static_cast<QCheckBox*>(nomme(new QCheckBox(QStringLiteral("Envoyer par e-mail"), boiteGed), "CheckBoxMail"));
    LabelMail = static_cast<QLabel*>(nomme(new QLabel(boiteGed), "LabelMail"));
    gGed->addWidget(CheckBoxGed, 0, 0);
    gGed->addWidget(RadioButtonGedAuto, 0, 1);
    gGed->addWidget(RadioButtonGedManuel, 0, 2);
    gGed->addWidget(CheckBoxMail, 1, 0);
    gGed->addWidget(LabelMail, 1, 1, 1, 2);
    racine->addWidget(boiteGed);

    auto* boiteSceau = new QGroupBox(this);
    CheckBoxCertifier = static_cast<QCheckBox*>(nomme(new QCheckBox(QStringLiteral("Sceller les documents"), boiteSceau), "CheckBoxCertifier"));
    (new QVBoxLayout(boiteSceau))->addWidget(CheckBoxCertifier);
    racine->addWidget(boiteSceau);

    racine->addWidget(new QLabel(QStringLiteral("Mot de passe (vide = pas de mot de passe) :"), this));
    EditMDP = static_cast<QLineEdit*>(nomme(new QLineEdit(this), "EditMDP"));
    EditMDP->setEchoMode(QLineEdit::Password);
    racine->addWidget(EditMDP);

    auto* boutons = new QHBoxLayout;
    XPBitBtnGenerer = new TXPBitBtn(QStringLiteral("Générer"), this);
    XPBitBtnGenerer->setObjectName(QStringLiteral("XPBitBtnGenerer"));
    XPBitBtnAnnuler = new TXPBitBtn(QStringLiteral("&Annuler"), this);
    XPBitBtnAnnuler->setObjectName(QStringLiteral("XPBitBtnAnnuler"));
    boutons->addStretch();
    boutons->addWidget(XPBitBtnGenerer);
    boutons->addWidget(XPBitBtnAnnuler);
    racine->addLayout(boutons);

    // The toggled signal also comes when code changes the box, so restoring the saved choices
    // updates the PDF fields too.
    connect(CheckBoxPdf, &QCheckBox::toggled, this, [this] { SuivreCasePDF(); });
    // Unlike textChanged, textEdited comes only from the user's typing. Setting one field from the
    // other therefore does not start a loop.
    connect(EditNomDoc, &QLineEdit::textEdited, this, &TFormChoixImpression::SurNomModifie);
    connect(EditCheminNomPDF, &QLineEdit::textEdited, this, &TFormChoixImpression::SurCheminModifie);
    connect(XPBitBtnCheminPDF, &QPushButton::clicked, this, &TFormChoixImpression::ChoisirFichier);
    connect(XPBitBtnImprimantes, &QPushButton::clicked, this, &TFormChoixImpression::ConfigurerImprimante);
    // Without a printer the list is disabled and holds a sentence in place of a name, which must
    // not reach the printer as its name.
    connect(ComboBoxListPrinters, &QComboBox::activated, this, [this](int i) {
        if (ComboBoxListPrinters->isEnabled()) FPrinter.setPrinterName(ComboBoxListPrinters->itemText(i));
    });
    // When Generer refuses, the window stays open with the user's entries so that they can be
    // corrected.
    connect(XPBitBtnGenerer, &QPushButton::clicked, this, [this] {
        if (Generer()) SetModalResult(mrOk);
    });
    connect(XPBitBtnAnnuler, &QPushButton::clicked, this, [this] {
        // Drops what an earlier successful Generer may have stored, so a cancelled window does not
        // hand back old choices.
        FChoix = TChoixUtilImpression();
        SetModalResult(mrCancel);
    });
}

QString TFormChoixImpression::NomDocument() const { return EditNomDoc->text(); }
void TFormChoixImpression::SetNomDocument(const QString& Nom) { EditNomDoc->setText(Nom); }
void TFormChoixImpression::SetEmailDossier(const QString& Email) { LabelMail->setText(Email); }
bool TFormChoixImpression::Certifier() const { return CheckBoxCertifier->isChecked(); }
QString TFormChoixImpression::CheminNomDuPDF() const { return EditCheminNomPDF->text(); }
bool TFormChoixImpression::OuvrirPDF() const { return CheckBoxOuvrirPDF->isChecked(); }

// Disabling also clears the box, because Generer looks at whether it is ticked and not at whether
// it is enabled.
void TFormChoixImpression::ActiverGed(bool Actif)
{
    CheckBoxGed->setEnabled(Actif);
    RadioButtonGedAuto->setEnabled(Actif);
    RadioButtonGedManuel->setEnabled(Actif);
    if (!Actif) CheckBoxGed->setChecked(false);
}

void TFormChoixImpression::PremiereApparition()
{
    // Prepared again because the document name, the registry path and the right to file can be set
    // between construction and display. Boxes ticked by code in between are reset here.
    Preparer();
    TFicheMacro::PremiereApparition();
}

// Brings the window back to its starting state. The order counts: the boxes are cleared before the
// registry is read, and the printers are listed after it.
void TFormChoixImpression::Preparer()
{
    FChoix = TChoixUtilImpression();
    for (QCheckBox* c : {CheckBoxImprimer, CheckBoxGed, CheckBoxMail, CheckBoxPdf, CheckBoxCertifier}) c->setChecked(false);
    RadioButtonGedAuto->setChecked(true);
    // The range belongs to the caller's printer, so pages chosen for an earlier document would
    // otherwise limit this one.
    FPrinter.setPrintRange(QPrinter::AllPages);
    FPrinter.setFromTo(0, 0);
    // A macro starts from the cleared boxes, so its result does not depend on what the user last
    // saved.
    if (!MacroEnCours() && !CheminEtats.isEmpty()) LireRegistre();
    // Called directly because setChecked sends no signal when the state does not change: a box
    // already clear would leave the path fields enabled.
    SuivreCasePDF();
    // Comes after the registry, so that a saved "Imprimer" is unticked again when the workstation
    // has no printer.
    ListerImprimantes();
    // Sealing needs the electronic-signature client of the workstation.
    CheckBoxCertifier->setEnabled(ZUBInkvaneInstalle());
}

void TFormChoixImpression::SuivreCasePDF()
{
    const bool pdf = CheckBoxPdf->isChecked();
    EditCheminNomPDF->setEnabled(pdf);
    XPBitBtnCheminPDF->setEnabled(pdf);
    CheckBoxOuvrirPDF->setEnabled(pdf);
}

// Fills the printer list and switches the print controls between two states. Both branches set the
// enabled state and the visibility, so the method can be called again after printers have appeared
// or gone.
void TFormChoixImpression::ListerImprimantes()
{
    const QStringList imprimantes = QPrinterInfo::availablePrinterNames();
    ComboBoxListPrinters->clear();
    if (imprimantes.isEmpty()) {
        CheckBoxImprimer->setChecked(false);
        CheckBoxImprimer->setEnabled(false);
        ComboBoxListPrinters->addItem(QStringLiteral("Aucune imprimante disponible"));
        ComboBoxListPrinters->setEnabled(false);
        XPBitBtnImprimantes->hide();
        ContexteImprimante->show();
        return;
    }
    CheckBoxImprimer->setEnabled(true);
    ComboBoxListPrinters->setEnabled(true);
    ComboBoxListPrinters->addItems(imprimantes);
    // The printer already chosen by the caller comes first, and the system default serves when it
    // has no name. If the name is not in the list, setCurrentText leaves the selection where it
    // is.
    const QString courante = FPrinter.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : FPrinter.printerName();
    ComboBoxListPrinters->setCurrentText(courante);
    XPBitBtnImprimantes->show();
    ContexteImprimante->hide();
}

void TFormChoixImpression::LireRegistre()
{
    TRegistre r;
    r.SetRootKey(HKEY_CURRENT_USER);
    r.SetChemin(CheminEtats);
    r.Charger();
    CheckBoxImprimer->setChecked(r.Champ(QStringLiteral("Imprimer"), false)->AsBoolean());
    // A saved choice to file must not tick a box that ActiverGed has disabled.
    if (CheckBoxGed->isEnabled()) CheckBoxGed->setChecked(r.Champ(QStringLiteral("Ged"), false)->AsBoolean());
    // Qt refuses to untick the ticked button of an exclusive pair, so a false value here has no
    // effect by itself. With GedAuto false and GedManu true, it is the next line that ticks the
    // manual button and thereby clears this one.
    RadioButtonGedAuto->setChecked(r.Champ(QStringLiteral("GedAuto"), true)->AsBoolean());
    RadioButtonGedManuel->setChecked(r.Champ(QStringLiteral("GedManu"), false)->AsBoolean());
    CheckBoxMail->setChecked(r.Champ(QStringLiteral("Mail"), false)->AsBoolean());
    CheckBoxPdf->setChecked(r.Champ(QStringLiteral("Pdf"), false)->AsBoolean());
    CheckBoxOuvrirPDF->setChecked(r.Champ(QStringLiteral("OuvrirPdf"), false)->AsBoolean());
    // Separators at the end are cut, so "/docs//" becomes "/docs". A folder made only of
    // separators ends up empty and gives way to the desktop, as an empty value does.
    QString dossier = r.Champ(QStringLiteral("CheminPDF"), Bureau())->AsString();
    while (dossier.endsWith(u'/') || dossier.endsWith(u'\\')) dossier.chop(1);
    if (dossier.isEmpty()) dossier = Bureau();
    // FSynchro marks that the program is filling a field. The two typing handlers return at once
    // while it is set, and whoever sets it must clear it.
    FSynchro = true;
    EditCheminNomPDF->setText(CheminPDFDuNom(dossier, NomDocument()));
    FSynchro = false;
}

void TFormChoixImpression::EcrireRegistre()
{
    TRegistre r;
    r.SetRootKey(HKEY_CURRENT_USER);
    r.SetChemin(CheminEtats.isEmpty() ? QStringLiteral("Software\\MELIX-TUVEN") : CheminEtats);
    r.Charger();
    r.Champ(QStringLiteral("Imprimer"), false)->SetAsBoolean(CheckBoxImprimer->isChecked());
    r.Champ(QStringLiteral("Ged"), false)->SetAsBoolean(CheckBoxGed->isChecked());
    r.Champ(QStringLiteral("GedAuto"), true)->SetAsBoolean(RadioButtonGedAuto->isChecked());
    r.Champ(QStringLiteral("GedManu"), false)->SetAsBoolean(RadioButtonGedManuel->isChecked());
    r.Champ(QStringLiteral("Mail"), false)->SetAsBoolean(CheckBoxMail->isChecked());
    r.Champ(QStringLiteral("Pdf"), false)->SetAsBoolean(CheckBoxPdf->isChecked());
    r.Champ(QStringLiteral("OuvrirPdf"), false)->SetAsBoolean(CheckBoxOuvrirPDF->isChecked());
    // Only the folder is kept: "/docs/Bilan.pdf" is saved as "/docs", and LireRegistre joins it to
    // the name of the next document.
    r.Champ(QStringLiteral("CheminPDF"), QString())->SetAsString(QFileInfo(CheminNomDuPDF().trimmed()).path());
    r.Enregistrer();
}

// Rebuilds the PDF path from the typed name and keeps the current folder: with "/docs/A.pdf"
// shown, typing "B" gives "/docs/B.pdf". A name typed with a slash brings its own folder.
void TFormChoixImpression::SurNomModifie(const QString& Nom)
{
    if (FSynchro) return;
    FSynchro = true;
    EditCheminNomPDF->setText(CheminPDFDuNom(QFileInfo(CheminNomDuPDF()).path(), Nom));
    FSynchro = false;
}

void TFormChoixImpression::SurCheminModifie(const QString& Chemin)
{
    if (FSynchro) return;
    FSynchro = true;
    // completeBaseName cuts at the last dot only, so "/docs/Bilan.2.pdf" gives "Bilan.2", where
    // baseName would stop at "Bilan".
    EditNomDoc->setText(QFileInfo(Chemin).completeBaseName());
    FSynchro = false;
}

void TFormChoixImpression::ChoisirFichier()
{
    const QFileInfo actuel(CheminNomDuPDF());
    // The dialog opens on the desktop when the folder of the current path does not exist.
    const QString dossier = QDir(actuel.path()).exists() ? actuel.path() : Bureau();
    const QString choisi = QFileDialog::getSaveFileName(this, QString(), dossier + u'/' + NomFichierPropre(actuel.fileName()),
                                                        QStringLiteral("Fichiers pdf (*.pdf)"));
    // The answer is empty when the user cancels, and both fields then stay as they are. Otherwise
    // the name is updated by a direct call, because setText does not send textEdited.
    if (!choisi.isEmpty()) {
        EditCheminNomPDF->setText(choisi);
        SurCheminModifie(choisi);
    }
}

void TFormChoixImpression::ConfigurerImprimante()
{
    QPrintDialog dialogue(&FPrinter, this);
    // Holds the upper bound at 1 or more: with PagesMax at 0 the range would otherwise run from 1
    // down to 0.
    dialogue.setMinMax(1, std::max(1, PagesMax));
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, PlageAutorisee);
    ExecuterDialogueImpression(dialogue);
    // The dialog works on FPrinter itself and may have changed the printer, so the list is brought
    // into line with it.
    ComboBoxListPrinters->setCurrentText(FPrinter.printerName());
}

// Checks the PDF path and stops at the first problem, with one warning. The folder's existence is
// tested before access to it, so a mistyped folder gets the message that names the real cause.
bool TFormChoixImpression::VerifierPDF()
{
    const QFileInfo chemin(CheminNomDuPDF().trimmed());
    // A blank field is given an empty folder here, without relying on what QFileInfo answers for
    // it. A bare name such as "Bilan.pdf" has the path ".", the current folder, and goes on to the
    // next checks.
    const QString dossier = CheminNomDuPDF().trimmed().isEmpty() ? QString() : chemin.path();
    if (dossier.isEmpty()) {
        Avertir(QStringLiteral("Vous devez renseigner le chemin d'enregistrement du fichier PDF !"));
        return false;
    }
    if (!QDir(dossier).exists()) {
        Avertir(QStringLiteral("Le chemin d'enregistrement du fichier PDF n'existe pas !"));
        return false;
    }
    // Reached for a path that ends with a separator, such as "/docs/", where the folder exists but
    // no name follows.
    if (NomFichierPropre(chemin.fileName()).isEmpty()) {
        Avertir(QStringLiteral("Vous devez renseigner le nom du fichier PDF !"));
        return false;
    }
    if (!ZUBChemin::CheminEstAccessible(dossier, true)) {
        Avertir(QStringLiteral("Impossible d'enregistrer le fichier \"%1\" !").arg(chemin.filePath()));
        return false;
    }
    return true;
}

// Validates the selection and turns it into FChoix. True means the window may close; each refusal
// returns false before FChoix or the registry is touched.
bool TFormChoixImpression::Generer()
{
    MotDePasse = EditMDP->text();
    const bool imprimer = CheckBoxImprimer->isChecked();
    const bool autres = CheckBoxGed->isChecked() || CheckBoxMail->isChecked() || CheckBoxPdf->isChecked();
    if (!imprimer && !autres) {
        Avertir(QStringLiteral("Vous devez au moins sélectionner un choix !"));
        return false;
    }
    // Sealing applies to the filed, mailed or saved document, so it is refused when printing is
    // the only choice. With another choice ticked as well, it is accepted.
    if (imprimer && !autres && Certifier()) {
        Avertir(QStringLiteral("L'option \"Certifier/Signer\" est compatible avec les sélections \"Classer dans la GED - "
                               "Envoyer par e-mail - Enregister au format PDF\" !"));
        return false;
    }
    if (imprimer && autres
        && ZubMessageDlg::Afficher(QStringLiteral("Attention ! Votre sélection inclut l'option \"Imprimer\", êtes-vous sûr "
                                                  "de vouloir continuer ?"),
                                   mtConfirmation, mbYesNo) != mrYes)
        return false;
    TChoixUtilImpression choix;
    // Starts from an empty set, so that it holds just the choices added below. Filing by hand
    // together with a PDF gives cuiGEDAutreDossier, cuiGEDManuelle and cuiPDF.
    choix.Bits = 0;
    if (imprimer) choix.Ajouter(cuiImprimer);
    if (CheckBoxGed->isChecked()) {
        choix.Ajouter(cuiGEDAutreDossier);
        choix.Ajouter(RadioButtonGedAuto->isChecked() ? cuiGEDAuto : cuiGEDManuelle);
    }
    if (CheckBoxMail->isChecked()) choix.Ajouter(cuiEMail);
    if (CheckBoxPdf->isChecked()) {
        // Skipped in a macro, where the warnings of VerifierPDF would wait for someone to close
        // them.
        if (!MacroEnCours() && !VerifierPDF()) return false;
        choix.Ajouter(cuiPDF);
    }
    // Stored only once all the checks have passed, so a refused attempt leaves the former value in
    // place.
    FChoix = choix;
    // A macro's choices are not saved, which keeps the user's own for the next display.
    if (!MacroEnCours()) EcrireRegistre();
    return true;
}
