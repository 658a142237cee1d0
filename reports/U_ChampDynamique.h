#pragma once
// A dynamic field of a report template: a code in capitals (TITRE_DOSSIER, DATE_DEX_N ...) that
// the environment fills with a value about the open firm, dossier or edition when the report is
// produced. This holder keeps the code and the value as text; a number given through SetEnDecimal
// is written with the process formats, decimal comma and shortest form ("12", "6,55957").

#include <QString>

class TCChampDynamique {
public:
    QString Code() const { return FCode; }
    void SetCode(const QString& Valeur) { FCode = Valeur; }
    QString EnChaine() const { return FEnChaine; }
    void SetEnChaine(const QString& Valeur)
    {
        FEnChaine = Valeur;
        FEnDecimal = 0;
    }
    // The last number given; 0 after a text.
    double EnDecimal() const { return FEnDecimal; }
    void SetEnDecimal(double Valeur);

private:
    QString FCode;
    QString FEnChaine;
    double FEnDecimal = 0;
};
