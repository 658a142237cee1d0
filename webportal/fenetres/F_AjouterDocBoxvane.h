#pragma once
// "Ajouter un document dans Boxvane": local PDF files sent into the dossier's basket on the portal
// with a document type and a comment, in client-access mode.

#include "U_FicheMacro.h"

#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TWebServiceBoxvane;
class TXPBitBtn;

class TFormAjouterDocBoxvane : public TFicheMacro {
    Q_OBJECT
public:
    // AdresseUrl: the portal's address (UrlWebvane).
    explicit TFormAjouterDocBoxvane(const QString& AdresseUrl, QWidget* Parent = nullptr);
    ~TFormAjouterDocBoxvane() override;

    // Empties the selection and the comment, loads the types; then shows the window modally.
    void Preparer();
    int AfficherFeuille();
    // The files chosen (the "..." dialog sets them).
    void ChoisirFichiers(const QStringList& Fichiers);
    // Sends the chosen files inside the wait window, then closes.
    void BitBtnValiderClick();

    QComboBox* ComboBoxType = nullptr;
    QLabel* LabelNbDocument = nullptr;
    QPlainTextEdit* MemoCommentaire = nullptr;
    TXPBitBtn* BitBtnParcourir = nullptr;
    TXPBitBtn* BitBtnValider = nullptr;
    TXPBitBtn* BitBtnAnnuler = nullptr;

private:
    void MettreAJourNombre();
    void Envoyer();

    std::unique_ptr<TWebServiceBoxvane> WebServiceBoxvane;
    QStringList FFichiers;
};
