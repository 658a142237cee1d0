/*
 * Modal window that sends local PDF files into the portal's basket, one type and one comment
 * serving the whole batch. AfficherFeuille runs Preparer, which empties the form and loads the
 * types, then opens the window. The file dialog or a caller fills FFichiers through
 * ChoisirFichiers, and the validation button uploads one file per request behind a wait window.
 * FFichiers is the state they share, so each change to it is followed by MettreAJourNombre, which
 * keeps the label true.
 */
#include "F_AjouterDocBoxvane.h"

#include "TAttente.h"
#include "U_WebServiceWebvane.h"
#include "U_ZUBLog.h"
#include "mdBUTTONS.h"

#include <ZubMessageDlg.h>

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

TFormAjouterDocBoxvane::TFormAjouterDocBoxvane(const QString& AdresseUrl, QWidget* Parent)
    : TFicheMacro(Parent), WebServiceBoxvane(std::make_unique<TWebServiceBoxvane>(AdresseUrl))
{
    setObjectName(QStringLiteral("FormAjouterDocBoxvane"));
    setWindowTitle(QStringLiteral("Ajouter un document dans Boxvane"));
    resize(420, 260);
    auto* grille = new QGridLayout(this);
    grille->addWidget(new QLabel(QStringLiteral("Type de document :"), this), 0, 0);
    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    grille->addWidget(ComboBoxType, 0, 1, 1, 2);
    grille->addWidget(new QLabel(QStringLiteral("Documents :"), this), 1, 0);
    LabelNbDocument = new QLabel(this);
    LabelNbDocument->setObjectName(QStringLiteral("LabelNbDocument"));
    grille->addWidget(LabelNbDocument, 1, 1);
    BitBtnParcourir = new TXPBitBtn(QStringLiteral("..."), this);
    BitBtnParcourir->setObjectName(QStringLiteral("BitBtnParcourir"));
    grille->addWidget(BitBtnParcourir, 1, 2);
    grille->addWidget(new QLabel(QStringLiteral("Commentaire :"), this), 2, 0, Qt::AlignTop);
    MemoCommentaire = new QPlainTextEdit(this);
    MemoCommentaire->setObjectName(QStringLiteral("MemoCommentaire"));
    grille->addWidget(MemoCommentaire, 2, 1, 1, 2);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    // Unlike the cancel button it gets no modal result: BitBtnValiderClick must be able to keep
    // the window open when no file is chosen.
    BitBtnValider = new TXPBitBtn(QStringLiteral("&Valider "), this);
    BitBtnValider->setObjectName(QStringLiteral("BitBtnValider"));
    BitBtnAnnuler = new TXPBitBtn(QStringLiteral("&Annuler"), this);
    BitBtnAnnuler->setObjectName(QStringLiteral("BitBtnAnnuler"));
    BitBtnAnnuler->SetModalResult(mrCancel);
    boutons->addWidget(BitBtnValider);
    boutons->addWidget(BitBtnAnnuler);
    grille->addLayout(boutons, 3, 0, 1, 3);
    // A cancelled dialog returns an empty list, which is ignored so that the earlier selection
    // survives.
    connect(BitBtnParcourir, &QPushButton::clicked, this, [this] {
        const QStringList fichiers = QFileDialog::getOpenFileNames(this, QString(), QString(), QStringLiteral("Fichier pdf (*.pdf)"));
        if (!fichiers.isEmpty()) ChoisirFichiers(fichiers);
    });
    connect(BitBtnValider, &QPushButton::clicked, this, [this] { BitBtnValiderClick(); });
}

// Defined here because the header only forward-declares TWebServiceBoxvane, and the unique_ptr
// needs the complete type to delete it.
TFormAjouterDocBoxvane::~TFormAjouterDocBoxvane() = default;

// The plural starts at two: "0 document", "1 document", "2 documents".
void TFormAjouterDocBoxvane::MettreAJourNombre()
{
    LabelNbDocument->setText(QString::number(FFichiers.size()) + QStringLiteral(" document")
                             + (FFichiers.size() > 1 ? QStringLiteral("s") : QString()));
}

// Replaces the previous selection; a second choice does not add to the first.
void TFormAjouterDocBoxvane::ChoisirFichiers(const QStringList& Fichiers)
{
    FFichiers = Fichiers;
    MettreAJourNombre();
}

void TFormAjouterDocBoxvane::Preparer()
{
    FFichiers.clear();
    MemoCommentaire->clear();
    MettreAJourNombre();
    ComboBoxType->clear();
    TListeTypeDocument types;
    WebServiceBoxvane->GetTypesDocuments(types);
    if (WebServiceBoxvane->Status() != u"200") return;
    if (types.Count() == 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de la récupération des types Boxvane ! %1 %2")
                                    .arg(WebServiceBoxvane->Status(), WebServiceBoxvane->StatusTexte()),
                                mtWarning, {mbOK});
        return;
    }
    // The type's IdId travels as the entry's data; Envoyer reads it back from there, not from the
    // label.
    for (int i = 0; i < types.Count(); ++i) ComboBoxType->addItem(types.Item(i).Libelle, types.Item(i).IdId);
    ComboBoxType->setCurrentIndex(0);
}

int TFormAjouterDocBoxvane::AfficherFeuille()
{
    Preparer();
    return exec();
}

void TFormAjouterDocBoxvane::Envoyer()
{
    TAttente attente(QStringLiteral("Attente"));
    attente.SetTexte(QStringLiteral("Traitement en cours..."));
    // The work is only stored here and starts in Executer. Sender may be null, so each progress
    // step tests it.
    attente.SurTraitement = [this](TAttente* Sender) {
        if (Sender) {
            Sender->SetValeurMax(static_cast<int>(FFichiers.size()));
            Sender->SetPosition(0);
        }
        const QVariant type = ComboBoxType->currentData();
        // With no type loaded, the combo box has no current data and -1 is sent as the type.
        const int idType = type.isValid() ? type.toInt() : -1;
        for (const QString& fichier : std::as_const(FFichiers)) {
            bool envoye = false;
            try {
                envoye = WebServiceBoxvane->EnvoyerDocument(fichier, idType, MemoCommentaire->toPlainText());
            } catch (const Exception& e) {
                // The portal's refusal goes to the trace; the person is told the sending stopped.
                ZUBLog::Ecrire(QStringLiteral("TFormAjouterDocBoxvane.Envoyer"), e.Message());
            }
            // The first failure, returned or raised, ends the batch. With three files and the
            // second refused, the first stays on the portal and the third is never tried.
            if (!envoye) {
                ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de l'envoi des documents dans Boxvane !"), mtError, {mbOK});
                return;
            }
            if (Sender) Sender->SetPosition(Sender->Position() + 1);
        }
    };
    attente.Executer();
}

void TFormAjouterDocBoxvane::BitBtnValiderClick()
{
    if (FFichiers.isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucun document à déposer"), mtInformation, {mbOK});
        return;
    }
    try {
        Envoyer();
    } catch (const EAbort&) {
        // The wait window has shown the failure; the window closes as after a refused file.
    }
    // Also reached after a failed sending, so mrOk means that the sending was attempted, not that
    // each file arrived.
    FFichiers.clear();
    MettreAJourNombre();
    SetModalResult(mrOk);
}
