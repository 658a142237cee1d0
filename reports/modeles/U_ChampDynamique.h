#pragma once
// Fields whose text is a value: fields valued by the caller (TCDyna), merge fields bound to a
// data field (TCRubrique), calculations over other fields (TCCalcul, TCCalculDyna) and system
// fields (TCSysteme). Their records begin with the label record; the caption stored is the
// field's value, or its code between brackets while it has none.

#include "U_CreationComposants.h"
#include "U_ZUBFormater.h"

#include <functional>

class TMemDataSet;

using TTypeChamp = TZUBTypeChamp;
enum TNiveauTab : quint8 { ntDispo, ntInter, ntModif };
enum TTypeCalcul : quint8 { tcAucun, tcSomme, tcDifference };

class TCChampDynamique;
using TComposantEvnt = std::function<void(TCChampDynamique& Composant)>;

class TCChampDynamique : public TCLabel {
public:
    TCChampDynamique();
    TTypeEnreg TypeEnreg() const override { return teDyna; }
    int TailleEnreg() const override { return 486; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;
    void ConvertirDonnees(int Version) override;

    const QString& Code() const { return FCode; }
    // Also shows the code between brackets.
    virtual void SetCode(const QString& Valeur);

    TTypeChamp TypeChamp = ztcNumerique;
    TTypeChamp TypeChampOrg() const { return FTypeChampOrg; }
    TNiveauTab NiveauTab = ntDispo;
    QString FormatPerso;

    const QString& EnChaine() const { return FValeur; }
    void SetEnChaine(const QString& Valeur);
    // The value in its display format; "#VALEUR" when it cannot be formatted.
    QString EnChaineFormatee() const;
    // "#DPZ" raises EZeroDivide; an empty or non-numeric value raises EConvertError.
    double EnDecimal() const;
    void SetEnDecimal(double Valeur);

    // Gives the field its value; a field valued by its caller alone keeps the one it was given.
    virtual void Evaluer() {}

    // Fired just before and just after the field is printed.
    TComposantEvnt SurAvantImpression;
    TComposantEvnt SurApresImpression;

protected:
    // The dynamic part of the record after the label (the caption as the file stores it).
    void EcrireChamp(TEcrivainEnreg& E) const;
    void LireChamp(const TLecteurEnreg& L);
    // The layout of versions 4 to 9: no custom format, the tab level right after the format.
    void LireChampAncien(const TLecteurEnreg& L);

private:
    void AppliquerLegende(const QString& Legende);
    QString FCode = QStringLiteral("AUCUN_CODE");
    QString FValeur = QStringLiteral("0");
    TTypeChamp FTypeChampOrg = ztcNumerique;
};

// A field valued by its caller.
class TCDyna : public TCChampDynamique {
public:
    void Evaluer() override;
    TComposantEvnt SurEvaluer;
};

// Date, time and page numbers.
class TCSysteme : public TCChampDynamique {
public:
    TCSysteme();
    TTypeEnreg TypeEnreg() const override { return teSysteme; }
    void Evaluer() override;
    int NbPagesAvant = 0;
};

// A merge field: its code is a data field name, optionally ";" and a key value.
class TCRubrique : public TCChampDynamique {
public:
    TTypeEnreg TypeEnreg() const override { return teRubrique; }
    int TailleEnreg() const override { return 487; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;
    void Evaluer() override { Fusion(); }

    // The value of the data field of the current record, or of the record of the key; a failure
    // is logged and shows "#CHAMP", the value left unchanged.
    void Fusion();
    // Writes the value back into the data field when it differs; an error cancels the edit.
    void MAJDonnees();
    TMemDataSet* Donnees = nullptr;

    QString ChampDeFusion() const;
    QString CleDeFusion() const;
    void SetChampDeFusion(const QString& Valeur);
    void SetCleDeFusion(const QString& Valeur);
    quint8 TailleChamp = 0;
    // Changed in the fill-in window; a change marks the band too. With a managed colour
    // (CouleurModif not -1) the field shows it while changed.
    bool Modifie() const { return FModifie; }
    void SetModifie(bool Valeur);
    qint32 CouleurModif = -1;
    // Back to "0" for a whole number, to empty otherwise; the band stays marked changed.
    void AnnulerSaisie();

private:
    bool FModifie = false;
};

// A calculation over the fields of its list: "[CODE]" operands, numbers and the evaluator's
// operators. A cycle of calculations naming each other shows "#CALCUL".
class TCCalcul : public TCChampDynamique {
public:
    TTypeEnreg TypeEnreg() const override { return teCalcul; }
    int TailleEnreg() const override { return 999; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;
    void SetBandeMere(TCBande* Bande) override;
    void Evaluer() override { Calculer(false); }

    const QString& Regle() const { return FRegle; }
    void SetRegle(const QString& Valeur) { FRegle = Valeur.toUpper(); }
    // Never raises: a failure shows "#DPZ" or "#CALCUL".
    void Calculer(bool Forcer);
    void InvaliderResultat() { FResultatEnCache = false; }

    TTypeCalcul TypeCalcul = tcAucun;
    TListeComposants* ListeComposants = nullptr;
    bool OperandeObligatoire = true;
    std::function<double(const QString& Valeur)> SurRefNonTrouvee;
    TComposantEvnt SurCalculer;

protected:
    void EcrireCalcul(TEcrivainEnreg& E) const;
    void LireCalcul(const TLecteurEnreg& L, int Position);

private:
    double OperandeNonConvertie(const QString& Valeur);
    double ValeurOperande(const QString& CodeOperande);
    void Evaluer(double& Resultat);
    QString FRegle;
    bool FResultatEnCache = false;
    Currency FResultat;
    bool FEnCours = false;
};

// A calculation whose rule is read from a data field.
class TCCalculDyna : public TCCalcul {
public:
    TCCalculDyna() { OperandeObligatoire = false; }
    TTypeEnreg TypeEnreg() const override { return teCalculDyna; }
    int TailleEnreg() const override { return 1064; }
    QByteArray Copier() const override;
    void Coller(const TLecteurEnreg& L) override;
    bool ConvertirFormat(int Version, QByteArrayView Reste, int& TailleLue) override;

    // Reads the rule from the data field ChampDeFusion ("#CHAMP_DESTINATION": the answer field's
    // text is the rule); a failure empties the rule and shows "#CHAMP".
    void Fusion();
    void Evaluer() override
    {
        Fusion();
        Calculer(false);
    }
    // Writes the result into the answer field when it differs; a failure is logged, never raised.
    void MAJDonnees();
    QString ChampDeFusion;  // the data field holding the rule
    TMemDataSet* Donnees = nullptr;
};

// Moves the data set to the record of the key when one is given; raises when it is missing.
void ChercherCleFusion(TMemDataSet& Donnees, const QString& Cle);
// Writes Valeur into the data field of the record of the key when it differs; an error during the
// edit cancels it and is logged (positioning errors are raised).
void EcrireChampDonnees(TMemDataSet& Donnees, const QString& Cle, const QString& NomChamp, const QString& Valeur);

bool EstCalcul(const TCComposant* C);
