#pragma once
// Controls that enter and show amounts. TEditMonnaie is an amount edit whose F12 turns on a
// calculator mode (the text is then a formula, evaluated on Enter or on leaving the edit);
// TLabelMonnaie a framed amount label. Both colour the amount by its sign after the theme.

#include <U_GestionCouleurs.h>
#include <U_SaisieMonnaie.h>

#include <QLabel>
#include <QLineEdit>

#include <functional>

// Pastes Texte into the amount edit Edit by typing it, Taper typing one character. When the typed
// amount differs from the one Edit holds with Texte inserted as it stands (a thousands mark, a
// decimal too many, a letter, a sign within the number), the paste is refused: Edit gets back its
// text through Restaurer, and the user is warned as for an amount typed wrong.
void CollerMontant(QLineEdit& Edit, const QString& Texte, int Decimales, const std::function<void(QKeyEvent*)>& Taper,
                   const std::function<void(const QString&)>& Restaurer);

class TEditMonnaie : public QLineEdit {
    Q_OBJECT
public:
    static inline const QString Aide = QStringLiteral("Appuyez sur F12 pour activer le mode calculatrice");

    explicit TEditMonnaie(QWidget* Parent = nullptr);

    Currency Montant() const { return FMontant; }
    // Leaves calculator mode, recolours and shows the amount.
    void SetMontant(Currency Valeur);
    // The text trimmed, with every blank removed.
    QString TexteSansFormat() const;
    bool VideAZero() const { return FFormat.VideAZero; }
    void SetVideAZero(bool Valeur);
    bool GestionVide() const { return FFormat.GestionVide; }
    void SetGestionVide(bool Valeur) { FFormat.GestionVide = Valeur; }
    bool QuatreDecimales() const { return FFormat.QuatreDecimales; }
    void SetQuatreDecimales(bool Valeur) { FFormat.QuatreDecimales = Valeur; }
    bool AffCentimes() const { return FFormat.AffCentimes; }
    // Clearing it also clears QuatreDecimales.
    void SetAffCentimes(bool Valeur);
    bool ModeOp() const { return FModeOp; }
    void SetModeOp(bool Valeur);
    // The amount being typed, read tolerantly; its cleaned text.
    Currency MontantEnCoursSaisie() const;
    QString TexteNumeriqueEnCoursSaisie() const;

    // Turns the text into the amount: the formula's value in calculator mode ("Erreur de
    // syntaxe !" and 0 when it is none), else the number ("Attention: montant incorrect !" and
    // the amount kept when it is none).
    void Valider();

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    void focusInEvent(QFocusEvent* Evenement) override;
    void focusOutEvent(QFocusEvent* Evenement) override;
    void changeEvent(QEvent* Evenement) override;

private:
    void Colorer();
    void Afficher();
    void ValiderFormule();

    Currency FMontant;
    TFormatMontant FFormat;
    bool FModeOp = false;
};

class TLabelMonnaie : public QLabel {
    Q_OBJECT
public:
    explicit TLabelMonnaie(QWidget* Parent = nullptr);

    Currency Montant() const { return FMontant; }
    void SetMontant(Currency Valeur);
    bool AffZero() const { return FAffZero; }
    void SetAffZero(bool Valeur);
    bool AffCentimes() const { return FFormat.AffCentimes; }
    // Clearing it also clears QuatreDecimales.
    void SetAffCentimes(bool Valeur);
    bool QuatreDecimales() const { return FFormat.QuatreDecimales; }
    // Setting it also sets AffCentimes.
    void SetQuatreDecimales(bool Valeur);
    bool GestionVide() const { return FFormat.GestionVide; }
    void SetGestionVide(bool Valeur);
    bool Bords() const { return FBords; }
    void SetBords(bool Valeur);
    // The frame's colour (a colour number of the suite: black by default, a system colour taken
    // from the palette).
    TColor CouleurBords() const { return FCouleurBords; }
    void SetCouleurBords(TColor Valeur);

protected:
    void paintEvent(QPaintEvent* Evenement) override;
    void changeEvent(QEvent* Evenement) override;

private:
    void Afficher();

    Currency FMontant;
    TFormatMontant FFormat;
    bool FAffZero = true;
    bool FBords = true;
    TColor FCouleurBords = 0;
};

// The amount edit whose calculator validations are reported through SurValider.
class TEditMonnaieCalc : public TEditMonnaie {
    Q_OBJECT
public:
    using TEditMonnaie::TEditMonnaie;

signals:
    // The new amount after each Enter that validated calculator mode.
    void SurValider(Currency Montant);

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
};
