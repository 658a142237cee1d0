#pragma once
// Values of interface records as the record handlers store them (signed amounts in hundredths,
// "yyyymmdd" dates, month ends), and the guard of a row they write.

#include "Currency.h"
#include "TDateTime.h"
#include "TMemDataSet.h"

#include <QString>

// A signed number in hundredths: digits with blanks around them (blank is 0), a leading "+" or
// "-" or a last letter "p" to "y" standing for a negative last digit. Any other text (hexadecimal,
// a no-break space, a blank inside, letters) and an amount past the range of money raise
// EConvertError.
Currency MontantCentiemes(const QString& Valeur);
// The same reading without the exception: false for a value that is not an amount.
bool MontantCentiemesLu(QStringView Valeur, Currency& Montant);
// A "yyyymmdd" date; blank or "00000000" is the zero date (30/12/1899); any other text that is
// not a date raises.
TDateTime DateAAAAMMJJ(const QString& Valeur);
// The last day of the month; a month outside 1 to 12 raises.
TDateTime FinDeMois(int Annee, int Mois);

// A row put in edit (or appended) is cancelled when its handler fails before posting it.
class TGardeEdition {
public:
    explicit TGardeEdition(TMemDataSet& Table) : FTable(Table) {}
    ~TGardeEdition()
    {
        if (FTable.State() == dsEdit || FTable.State() == dsInsert)
            FTable.Cancel();
    }
    TGardeEdition(const TGardeEdition&) = delete;
    TGardeEdition& operator=(const TGardeEdition&) = delete;

private:
    TMemDataSet& FTable;
};
