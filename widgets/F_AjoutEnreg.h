#pragma once
// The small dialog in which a new record's key is typed. OK is enabled only
// while the trimmed key is not empty; a typed blank becomes "_", and every
// other key goes through the code-field filter ("#" allowed with CarDiese)
// unless the window is given a filter of its own.

#include "U_DBControles.h"
#include "U_FicheMacro.h"

class QLabel;
class TXPBitBtn;

class TFormAjoutEnreg : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormAjoutEnreg(QWidget* Parent = nullptr);

    bool CarDiese = false;
    // The proposed key.
    void SetCode(const QString& Valeur);
    // A filter of typed characters replacing the code-field filter.
    std::function<void(QChar& Key)> SurKeyPress;
    TEditCharCase CharCase = ecNormal;

    QLabel* LabelClePrimaire;
    QLineEdit* MaskEditClePrimaire;
    TXPBitBtn* BitBtnOK;
    TXPBitBtn* BitBtnCancel;

protected:
    void showEvent(QShowEvent* Evenement) override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void FiltrerCle(QChar& Key) const;
};
