#pragma once
// Audit identifiers of an imported entry, stamped on its rows just before the
// entry generator writes them.

#include <QString>

class TMemDataSet;

class TInfosEIC {
public:
    TInfosEIC() = default;

    int Jour() const { return FJour; }
    void SetJour(int Valeur) { FJour = Valeur; }
    int EcrEIC() const { return FEcrEIC; }
    void SetEcrEIC(int Valeur) { FEcrEIC = Valeur; }
    const QString& LEInfosEIC() const { return FLEInfosEIC; }
    void SetLEInfosEIC(const QString& Valeur) { FLEInfosEIC = Valeur; }

    // Before the entry row is written: ECR_EIC of the current row of ECRITURE
    // set to EcrEIC (edited and posted only when it differs).
    void MAJInfosEICEcriture(TMemDataSet& ECRITURE) const;
    // Before each entry-line row is written: LE_INFOS_EIC of the row being
    // written in LIGNE_ECRITURE set to LEInfosEIC.
    void MAJInfosEICLigneEcriture(TMemDataSet& LIGNE_ECRITURE) const;

private:
    int FJour = 0;
    int FEcrEIC = 0;
    QString FLEInfosEIC;
};
