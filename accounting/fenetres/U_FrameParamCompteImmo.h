#pragma once
// The default depreciation parameters of a fixed-asset account, economic and fiscal, as the
// account card shows them: a mode, a duration in years and months with its coefficient and rate
// (computed from the legal rules of U_ParamCompteImmo), or units of work. The frame works on the
// account's PARAM_COMPTE_IMMO row, started when the account has none, and keeps it pending until
// the card validates or cancels it.

#include <U_FicheBDD.h>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TZUBTable;

class TFrameParamCompteImmo : public TFrameBDD {
    Q_OBJECT
public:
    explicit TFrameParamCompteImmo(QWidget* Parent = nullptr);

    const QString& CompteCodeParamImmo() const { return FCompte; }
    void SetCompteCodeParamImmo(const QString& Compte);
    void Valider();
    void Annuler();
    // Both sets recomputed from their edits, as leaving an edit does; 0 and 0 changes nothing.
    void Recalculer(int Jeu);
    void DupliquerVersFiscal();

private:
    struct TJeu {
        QString Nom;   // "ECO" or "FIS"
        QRadioButton* Modes[4] = {};
        QStackedWidget* Pages = nullptr;
        QGroupBox* Duree = nullptr;
        QLineEdit* Annee = nullptr;
        QLineEdit* Mois = nullptr;
        QLineEdit* Coefficient = nullptr;
        QLineEdit* Taux = nullptr;
        QPushButton* Tx = nullptr;
        QLabel* LabelCoefficient = nullptr;
        QComboBox* UniteOeuvre = nullptr;
        QLineEdit* TotalUO = nullptr;
    };
    void Construire(TJeu& Jeu, const QString& Titre, int X);
    void ChangerMode(int Jeu, int Mode);
    void Afficher(int Jeu);
    void Editer();
    QString Colonne(int Jeu, const char* Modele) const;

    TZUBTable* FTable = nullptr;
    QString FCompte;
    TJeu FJeux[2];
    bool FChargement = false;
};
