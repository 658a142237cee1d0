#pragma once
// A bare account-number edit: every typed key is checked against the firm's account rules
// (allowed first characters, roots of general accounts, the 0/9 convention, the length), and "*"
// or "+" may start a label search. The firm's convention comes from whoever places the edit,
// as the accounting windows read it from the firm's parameters.

#include <U_ReglesCompte.h>

#include <QLineEdit>

class TEditRacine : public QLineEdit {
public:
    explicit TEditRacine(QWidget* Parent = nullptr);

    // The account length; the effective length Taille is it when positive, else 12.
    int LongueurCompte() const { return FLongueurCompte; }
    virtual void SetLongueurCompte(int Valeur);
    int Taille() const { return FTaille; }
    bool Gestion09 = true;
    bool RechercheParLib = false;
    // The first character of the firm's CAB_CPT09 parameter.
    QChar ValCpt0;
    const QStringList& ListeRacines() const { return FListeRacines; }
    void SetListeRacines(const QStringList& Valeur);
    const TCategorieComptes& CategorieComptes() const { return FCategorieComptes; }
    void SetCategorieComptes(const TCategorieComptes& Valeur);
    // "C", "F" or "G" after the text's first character.
    QChar Categorie() const;

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    // What the account rules decide for Caractere typed at the caret.
    TResultatTouche DecisionTouche(QChar Caractere) const;
    // Applies the rules' decision for the event's character.
    TResultatTouche FiltrerTouche(QKeyEvent* Evenement);

private:
    void ConstruirePremiersCaracteres();

    int FLongueurCompte = 0;
    int FTaille = 12;
    QStringList FListeRacines;
    QStringList FRacinesNormalisees;
    TCategorieComptes FCategorieComptes;
    QString FPremiersCaracteres;
};
