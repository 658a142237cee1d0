#pragma once
// "Transfert d'unité": moves every entry line of one unit to another, and the history lines too
// when asked. The destination must show at least as many decimals as the source; OK is offered
// only for two existing, different, compatible units. Controls are named as the macro scripts and
// tests reach them.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormTrfUnite : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrfUnite(QWidget* Parent = nullptr);

    QString CptTrf() const { return FCptTrf; }
    // The unit to transfer, put in its edit.
    void SetCptTrf(const QString& Code);
    // Asks the confirmation and transfers; the window closes on Yes.
    void Valider();

private:
    void Controler();
    void Choisir(QLineEdit* Edit);

    QString FCptTrf;
    QLineEdit* FSource = nullptr;
    QLineEdit* FDestination = nullptr;
    QLabel* FLibelleSource = nullptr;
    QLabel* FLibelleDestination = nullptr;
    QLabel* FIncompatible = nullptr;
    QLabel* FSigneIncompatible = nullptr;
    QCheckBox* FHistorique = nullptr;
    QPushButton* FOK = nullptr;
};
