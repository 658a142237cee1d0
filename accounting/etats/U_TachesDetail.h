#pragma once
// The tasks that fill the tax forms' detail files (".det", one per dossier, form and vintage) from
// the dossier's entries or the review annex table, and those that total a filled 2079 detail.
// Each is a TExecuter registered under its class name (EnregistrerTachesDetail), so that an
// upgrade script line "EXE=<class>" or a macro can start it: created, given its Param, executed
// once, freed.
//
// Param:
//   - accounting details and 2079 totals: the statements document's vintage and closing date,
//     "<vintage>;<closing date>" (short date format; empty: the end of the exercise). Without a
//     vintage (an "EXE=" line hands the database path) the task refuses with EGestion and writes
//     nothing: it never guesses which statements it works for;
//   - annexes: "<vintage>;<period end date>".
// Files: the template is the personal states folder's "<name>.det", else the states folder's
// "<vintage>\<name>.det"; the detail is the dossier folder's "<name>_<vintage>.det", CP1252.
// Main thread, with the dossier open.

#include "Currency.h"
#include "TDateTime.h"
#include "U_UtilsDiversExecuter.h"

#include <QString>
#include <QStringList>

#include <functional>

class TZUBQuery;

// The statements document a task works for.
struct TContexteEtat {
    int Millesime = 0;
    // 0: the end of the current exercise.
    TDateTime DateCloture = 0;
};
// Reads "<vintage>;<closing date>"; EGestion when the vintage is not a positive integer or the date
// cannot be read.
TContexteEtat LireContexteEtat(const QString& Param);

// Copies the form's template to the dossier's detail file of the vintage (replacing it) and
// answers the detail file's path. AvecChemin: the missing-template message names the last path
// tried (the annexes' wording).
QString PreparerFichierDetail(const QString& Nom, int Millesime, bool AvecChemin);

// ---- accounting details

class TRecup2053 : public TExecuter {
public:
    void Executer() override;

protected:
    // The detail file's name and its account roots.
    virtual QString NomFichier() const = 0;
    // The lines of the charges, then of the products, for the period.
    virtual void AjouterLignes(TDateTime Debut, TDateTime Fin, const QStringList& Racines, QStringList& Lignes) = 0;
};

// One line per entry line of the extraordinary charges and products.
class TRecup2053Detail : public TRecup2053 {
protected:
    QString NomFichier() const override;
    void AjouterLignes(TDateTime Debut, TDateTime Fin, const QStringList& Racines, QStringList& Lignes) override;
};

// One line per account: the sums of the period.
class TRecup2053Soldes : public TRecup2053 {
protected:
    QString NomFichier() const override;
    void AjouterLignes(TDateTime Debut, TDateTime Fin, const QStringList& Racines, QStringList& Lignes) override;
};

// The 2035 details: one line per entry line; the roots and bounds follow the file name.
class TRecup2035A : public TExecuter {
public:
    void Executer() override;

protected:
    virtual QString NomFichier() const = 0;
};
class TRecup2035ADet1 : public TRecup2035A {
protected:
    QString NomFichier() const override { return QStringLiteral("2035A_DET1-1"); }
};
class TRecup2035ADet2 : public TRecup2035A {
protected:
    QString NomFichier() const override { return QStringLiteral("2035A_DET2-1"); }
};
class TRecup2035BDet1 : public TRecup2035A {
protected:
    QString NomFichier() const override { return QStringLiteral("2035B_DET1-1"); }
};
class TRecup2035BDet2 : public TRecup2035A {
protected:
    QString NomFichier() const override { return QStringLiteral("2035B_DET2-1"); }
};

// ---- annexes, from the review database's CENTRAL_ANNEXE_ORI

enum class TAnnexeORI { taoChargeConstateAvance, taoProduitConstateAvance, taoChargeAPayer, taoProduitARecevoir };

class TRecupAnnexeORI : public TExecuter {
public:
    // The common start: the review database, Param read into the vintage and the period.
    void Executer() override;

    int Millesime() const { return FMillesime; }
    int Periode() const { return FPeriode; }

protected:
    explicit TRecupAnnexeORI(TAnnexeORI Type = TAnnexeORI::taoChargeConstateAvance) : FTypeAnnexe(Type) {}
    // "AND (...)" restricting the rows to the exercise of the period (empty: no restriction).
    QString FiltreExercice() const;
    int NombreLignes(const QString& Filtre) const;
    // Copies the template Nom and, when the annex has rows, adds the line Ligne makes of each row
    // of the columns read (none for an empty text).
    void RemplirDetail(const QString& Nom, const QString& Colonnes, const std::function<QString(TZUBQuery&)>& Ligne);

    TAnnexeORI FTypeAnnexe;
    int FMillesime = 0;
    int FPeriode = 0;
    TDateTime DateFinPeriode = 0;
};

// Prepaid charges and products: label, dates and three amount columns by account.
class TRecupAnnexeCCA : public TRecupAnnexeORI {
public:
    TRecupAnnexeCCA() : TRecupAnnexeORI(TAnnexeORI::taoChargeConstateAvance) {}
    void Executer() override;

protected:
    explicit TRecupAnnexeCCA(TAnnexeORI Type) : TRecupAnnexeORI(Type) {}
    // The amount column (1 to 3) of an account, 0 when the row is skipped.
    virtual int Colonne(const QString& Compte) const;
    virtual QString NomFichier() const { return QStringLiteral("CA20CHAAVA_DET1-1"); }
};
class TRecupAnnexePCA : public TRecupAnnexeCCA {
public:
    TRecupAnnexePCA() : TRecupAnnexeCCA(TAnnexeORI::taoProduitConstateAvance) {}

protected:
    int Colonne(const QString& Compte) const override;
    QString NomFichier() const override { return QStringLiteral("CA21PROAVA_DET1-1"); }
};

// Charges to pay and products to receive: label and amount.
class TRecupAnnexeCAP_PAR : public TRecupAnnexeORI {
public:
    void Executer() override;

protected:
    explicit TRecupAnnexeCAP_PAR(TAnnexeORI Type) : TRecupAnnexeORI(Type) {}
};
class TRecupAnnexeCAP : public TRecupAnnexeCAP_PAR {
public:
    TRecupAnnexeCAP() : TRecupAnnexeCAP_PAR(TAnnexeORI::taoChargeAPayer) {}
};
class TRecupAnnexePAR : public TRecupAnnexeCAP_PAR {
public:
    TRecupAnnexePAR() : TRecupAnnexeCAP_PAR(TAnnexeORI::taoProduitARecevoir) {}
};

// ---- 2079 totals: the sum of (A - B) x T / 100 over a filled detail's lines

class TCalculDetailPointDet : public TExecuter {
public:
    void Executer() override;
    Currency TotMt() const { return FTotMt; }

protected:
    virtual QString NomFichier() const = 0;
    // Adds the lines of the dossier's detail file Nom of the vintage; a missing file adds nothing.
    void CumulerDetail2079(const QString& Nom, int Millesime);

private:
    Currency FTotMt;
};
class TValid2079CICE1 : public TCalculDetailPointDet {
protected:
    QString NomFichier() const override { return QStringLiteral("2079CICE1_DET1-1"); }
};
class TValid2079CICE2 : public TCalculDetailPointDet {
protected:
    QString NomFichier() const override { return QStringLiteral("2079CICE2_DET1-1"); }
};
class TValid2079CICE3 : public TCalculDetailPointDet {
protected:
    QString NomFichier() const override { return QStringLiteral("2079CICEM1_DET1-1"); }
};
class TValid2079CICE4 : public TCalculDetailPointDet {
protected:
    QString NomFichier() const override { return QStringLiteral("2079CICEM2_DET1-1"); }
};
class TValid2079CIOP1 : public TCalculDetailPointDet {
protected:
    QString NomFichier() const override { return QStringLiteral("2079CIOPP3_DET1-1"); }
};
class TValid2079CIOP2 : public TCalculDetailPointDet {
protected:
    QString NomFichier() const override { return QStringLiteral("2079CIOPP3_DET2-1"); }
};

// Registers the sixteen tasks under their class names (once per process; again is harmless).
void EnregistrerTachesDetail();
