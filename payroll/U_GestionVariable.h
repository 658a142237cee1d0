#pragma once
// The writer of the dossier's variable overrides: one element of a variable set for an
// establishment (ActCode 0) or an activity from a period on. Only what differs from the level
// above (the fund's or the agreement's values in force) is written: a value equal to it removes
// the override. The values of the level above are kept per rubric, period, establishment, fund
// and agreement for the writer's life. Main thread.

#include "TDateTime.h"

#include <QHash>
#include <QString>

// A variable's values as SQL literals ("NULL" for an amount without value).
struct TRecordVar {
    QString LibVar;
    QString BaseSal = QStringLiteral("NULL"), TxSal = QStringLiteral("NULL"), MtSal = QStringLiteral("NULL");
    QString BasePat = QStringLiteral("NULL"), TxPat = QStringLiteral("NULL"), MtPat = QStringLiteral("NULL");
    QString MemoVar;
    QString GriBaseSal, GriTxSal, GriMtSal, GriBasePat, GriTxPat, GriMtPat;
    QString Elt7 = QStringLiteral("NULL"), Elt8 = QStringLiteral("NULL"), Elt9 = QStringLiteral("NULL"),
            Elt10 = QStringLiteral("NULL");
    QString ListeBaseSal, ListeTxSal;
    QString CodePopulation, CodeOption, TypeBase;
    bool FixeTemp = false, TCPP = false, CRDS = false, ForfSoc = false, ForfSoc16 = false;
    bool RegleMaintien = false, RegleDixieme = false;
    TDateTime DateRatDeb, DateRatFin, DateVersOrigine;
    int BaseCotis = 0, NbrJoursPss = 0;
};

class TGestionVariable {
public:
    // Makes sure the variables-in-force module exists and starts it afresh. The writer works on
    // the open payroll dossier, for the payroll year in use.
    TGestionVariable();
    // A writer on the dossier base of another connection (an upgrade step's) for its year: the
    // values in force above are read from that base, not from the dossier the program has open.
    TGestionVariable(const QString& BaseDossier, int Millesime);

    bool SaisieRapide() const { return FSaisieRapide; }
    void SetSaisieRapide(bool Valeur) { FSaisieRapide = Valeur; }

    // Element: 0 label, 1 ... 6 employee base, rate, amount, employer base, rate, amount,
    // 11 tenth rule, 12 maintenance rule, 13 memo label. Nature "T" writes the period only, any
    // other nature the periods up to December. GrilleEntree "@ORIGINE" keeps the grid stored.
    // False, without change, for a validated period when IgnorerErreur; EGestion otherwise.
    bool MAJVariable(int ActCode, int RubCode, int Periode, int Element, const QString& EtabCode, const QString& Nature,
                     const QString& GrilleEntree, const QString& ValeurEntree, bool IgnorerErreur, QChar Origine,
                     const QString& ListeEntree);

private:
    void LireVarSup(int ActCode, int RubCode, int Periode, const QString& EtabCode);
    QString CaisseRubrique(const QString& EtabCode, int RubCode);
    QString ConventionCollective(int ActCode, const QString& EtabCode);
    TRecordVar LireLigneCourante(int ActCode, int RubCode, int Periode, const QString& EtabCode) const;
    void Appliquer(TRecordVar& Var, int Element, const QString& Valeur, const QString& Grille, const QString& Liste) const;
    bool DiffereDuNiveauSuperieur(const TRecordVar& Var, int RubCode) const;
    void Ecrire(const TRecordVar& Var, int ActCode, int RubCode, int Periode, int DernierePeriode, const QString& EtabCode,
                const QString& Nature, QChar Origine) const;

    TRecordVar RecordVarSup;
    QHash<QString, TRecordVar> ListeVarSup;
    QHash<QString, QString> ListeActEtab;
    bool FSaisieRapide = false;
    QString FBase;
    int FMillesime = 0;  // 0: the payroll year in use
};
