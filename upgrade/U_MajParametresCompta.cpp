/*
 * Groups nine independent steps that each open the dossier accounting base of Param and correct or
 * fill columns there with direct SQL. Where a value depends on the firm, the step first reads it
 * from the commons, using the cabinet and dossier codes extracted from Param. The two VAT steps
 * share MettreAJourBoites, which turns small tables of rate, column and box into updates: the 2014
 * step moves rows out of a former box, while the 201403 step sets the box whatever it was. Apart
 * from these helpers, the steps share no state.
 */
#include "U_MajParametresCompta.h"

#include "Currency.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QSet>

namespace {

// The dossier's parameters are kept in PARAMETRE_COMPTA by the current bases.
QString TableParametre(TZUBDataBase& Base)
{
    return ZUBBdd::ExisteTable(Base, QStringLiteral("PARAMETRE_COMPTA")) ? QStringLiteral("PARAMETRE_COMPTA")
                                                                          : QStringLiteral("PARAMETRE");
}

// Passing through Currency gives a decimal amount to compare with TVA_TAUX, where a double such as
// 19.6 is just a binary approximation.
QString Taux(double Valeur)
{
    return ZUBValSQL::Monnaie(Currency(Valeur));
}

// The trimmed VAT regime of the dossier of Param, as the firm commons record it.
QString RegimeDossier(const QString& Param)
{
    // Param carries both codes, and the pair is needed to find the row. A dossier that is not
    // found gives an empty regime and no error, which sends the VAT steps to their general branch.
    QString cabinet, dossier;
    ExtraireCodesCabinetDossier(Param, cabinet, dossier);
    const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
    const auto requete = ZUBBdd::CreerRequete(*commun,
                                              QStringLiteral("SELECT DOS_REG FROM DOSSIER WHERE (CAB_CODE = %1) AND (DOS_CODE = %2)")
                                                  .arg(ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(dossier)),
                                              true);
    return requete->Eof() ? QString() : requete->Fields(0).AsString().trimmed();
}

// The comparison is exact and case-sensitive; an empty or unknown regime gives false.
bool RegimeSimplifieAgricole(const QString& Regime)
{
    return Regime == QLatin1String("AST") || Regime == QLatin1String("ADT");
}

// One update of table TVA: rows at rate Taux that meet Condition get box Nouvelle in Colonne. When
// Condition names a former box, it is looked for in that same Colonne.
struct TBoite {
    double Taux;
    const char* Colonne;
    const char* Nouvelle;
    const char* Condition;  // the former box, or empty for "has a collected-VAT account"
};

// Runs the updates one after the other, in list order. The entry {19.6, "TVA_CA3_COL", "13", "08"}
// puts 13 in TVA_CA3_COL for the rows at 19.6 that hold 08 there, and leaves rows with another box
// alone.
void MettreAJourBoites(TZUBDataBase& Base, std::initializer_list<TBoite> Boites)
{
    for (const TBoite& b : Boites) {
        const QString colonne = QString::fromLatin1(b.Colonne);
        // An empty Condition is recognised by its first character, so an entry without a former
        // box needs "" and not a null pointer. A null TVA_CPT_COLLECTEE fails the comparison, so
        // such rows are not updated.
        const QString condition = *b.Condition ? QStringLiteral("(%1 = \"%2\")").arg(colonne, QString::fromLatin1(b.Condition))
                                               : QStringLiteral("(TVA_CPT_COLLECTEE <> \"\")");
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE TVA SET %1 = \"%2\" WHERE (TVA_TAUX = %3) AND %4")
                                      .arg(colonne, QString::fromLatin1(b.Nouvelle), Taux(b.Taux), condition));
    }
}

class TMajCodeTVA2014 : public TExecuter {
public:
    void Executer() override
    {
        const bool simplifie = RegimeSimplifieAgricole(RegimeDossier(Param()));
        const auto base = ConnexionDossierCompta(Param());
        MettreAJourBoites(*base, {{19.6, "TVA_CA3_COL", "13", "08"}, {7, "TVA_CA3_COL", "13", "9B"}});
        // The rate keeps the entries apart: the 04 given to rows at 20 is not picked up by the 5.5
        // entry, which turns 04 into 5C. A second run finds no former box left at these rates and
        // changes nothing.
        if (simplifie)
            MettreAJourBoites(*base, {{20, "TVA_CA12_COL", "04", "05"}, {10, "TVA_CA12_COL", "5A", "5B"},
                                      {5.5, "TVA_CA12_COL", "5C", "04"}});
        else
            MettreAJourBoites(*base, {{20, "TVA_CA12_COL", "5A", "05"}, {10, "TVA_CA12_COL", "6C", "6B"}});
    }
};

// Writes the boxes for 20, 10 and 5.5 on rows that have a collected-VAT account, replacing any box
// already there. The CA12 codes are the ones TMajCodeTVA2014 arrives at for the same rates and
// regime.
class TMajCodeTVA201403 : public TExecuter {
public:
    void Executer() override
    {
        const bool simplifie = RegimeSimplifieAgricole(RegimeDossier(Param()));
        const auto base = ConnexionDossierCompta(Param());
        MettreAJourBoites(*base, {{20, "TVA_CA3_COL", "08", ""}, {10, "TVA_CA3_COL", "9B", ""}});
        if (simplifie)
            MettreAJourBoites(*base, {{20, "TVA_CA12_COL", "04", ""}, {10, "TVA_CA12_COL", "5A", ""}, {5.5, "TVA_CA12_COL", "5C", ""}});
        else
            MettreAJourBoites(*base, {{20, "TVA_CA12_COL", "5A", ""}, {10, "TVA_CA12_COL", "6C", ""}});
    }
};

class TMajColOGCodeTVAExo : public TExecuter {
public:
    void Executer() override
    {
        // The connection is a temporary that lives until the end of the full expression, so it is
        // still open while the update runs. The whole value has to equal "[6] Exo" for a row to
        // change.
        ZUBBdd::ExecuterSQL(*ConnexionDossierCompta(Param()),
                            QStringLiteral("UPDATE TVA SET TVA_COL_OGBIC03 = \"[8] Exo\" WHERE TVA_COL_OGBIC03 = \"[6] Exo\""));
    }
};

// Rows that already carry a regime keep it. If the commons have no row for the dossier, the empty
// regime is written, which turns null values into empty text.
class TMajCerfaTVADosReg : public TExecuter {
public:
    void Executer() override
    {
        const QString regime = RegimeDossier(Param());
        ZUBBdd::ExecuterSQL(*ConnexionDossierCompta(Param()), QStringLiteral("UPDATE CERFA_TVA SET CT_DOS_REG = %1 WHERE ((CT_DOS_REG IS NULL) OR "
                                                              "(CT_DOS_REG = \"\"))")
                                                   .arg(ZUBValSQLJet::Texte(regime)));
    }
};

class TMajRecupDOS_NIV_REL : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        const auto parametre = ZUBBdd::CreerRequete(
            *base, QStringLiteral("SELECT PAR_REL_DOSSIER FROM %1").arg(TableParametre(*base)), true);
        // The step stops here unless the dossier parameter is true, before the commons are opened.
        if (parametre->Eof() || !parametre->Fields(0).AsBoolean())
            return;
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUNS"), QStringLiteral("C_COMMUN.MDB"));
        const auto comptes = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT CPT_CODE FROM COMPTE WHERE (CPT_CATEG = \"C\")"), true);
        for (comptes->First(); !comptes->Eof(); comptes->Next()) {
            const QString compte = comptes->Fields(0).AsString();
            // The link between the bases is the account code recorded on a dossier: the client
            // account is looked up as CPT_CODE in DOSSIER. A client without a dossier keeps its
            // present level, while a dossier with a null level gives 0.
            const auto niveau = ZUBBdd::CreerRequete(
                *commun, QStringLiteral("SELECT DOS_NIV_REL FROM DOSSIER WHERE CPT_CODE = %1").arg(ZUBValSQLJet::Texte(compte)), true);
            if (niveau->Eof())
                continue;
            ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE COMPTE SET CPT_NIV_REL = %1 WHERE (CPT_CODE = %2)")
                                           .arg(QString::number(niveau->Fields(0).IsNull() ? 0 : niveau->Fields(0).AsInteger()),
                                                ZUBValSQLJet::Texte(compte)));
        }
    }
};

// Fills missing associate account numbers with 457 padded to the account length, taken from the
// dossier, or from the cabinet when the dossier gives none.
class TMajCptAssocie : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        int longueur = 0;
        {
            // The inner block releases the parameter query before the table is updated.
            const auto parametre = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT PAR_LONG_CPT FROM %1").arg(TableParametre(*base)), true);
            if (!parametre->Eof() && !parametre->Fields(0).IsNull())
                longueur = parametre->Fields(0).AsInteger();
        }
        if (longueur <= 0)
            longueur = LongueurCabinet();
        // A length of 6 gives 457000. A length of 3 or less, including the 0 left when neither
        // source has one, gives plain 457.
        const QString numero = longueur > 3 ? QStringLiteral("457").leftJustified(longueur, u'0') : QStringLiteral("457");
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE ASSOCIE SET ASS_NUM_CPT = %1 WHERE ASS_NUM_CPT IS NULL OR ASS_NUM_CPT = \"\"")
                                       .arg(ZUBValSQLJet::Texte(numero)));
    }

private:
    // Returns 0 when the cabinet has no row or a null length; Executer accepts this as "unknown".
    int LongueurCabinet() const
    {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        const auto compta = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMPTA"), QStringLiteral("C_COMPTA.MDB"));
        const auto requete = ZUBBdd::CreerRequete(
            *compta, QStringLiteral("SELECT CAB_LONG_CPT FROM CABINET_PARAMETRE WHERE CAB_CODE = %1").arg(ZUBValSQLJet::Texte(cabinet)),
            true);
        return requete->Eof() || requete->Fields(0).IsNull() ? 0 : requete->Fields(0).AsInteger();
    }
};

// Units already in the table are kept (codes compared in capitals), so a dossier whose entries
// use "kg" and "KG", or that already has the unit, gets the others all the same.
class TMajUnite : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        QSet<QString> presentes;
        {
            // The codes are put in capitals on loading so that the contains() test below ignores
            // case.
            const auto unites = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT UN_CODE FROM UNITE"), true);
            for (unites->First(); !unites->Eof(); unites->Next())
                presentes.insert(unites->Fields(0).AsString().toUpper());
        }
        const auto codes = ZUBBdd::CreerRequete(
            *base, QStringLiteral("SELECT DISTINCT UN_CODE FROM LIGNE_ECRITURE WHERE UN_CODE <> \"\" AND UN_CODE IS NOT NULL"), true);
        for (codes->First(); !codes->Eof(); codes->Next()) {
            const QString code = codes->Fields(0).AsString();
            if (presentes.contains(code.toUpper()))
                continue;
            // Recorded at once, because the list read from the entries may still hold another
            // spelling of the same unit, which would otherwise be inserted twice.
            presentes.insert(code.toUpper());
            // The code is stored in capitals and the label in small letters: "Kg" gives KG and kg.
            // The entries themselves are not rewritten.
            ZUBBdd::ExecuterSQL(*base, QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, "
                                                      "UN_MINPRIXUNI, UN_MAXPRIXUNI) VALUES (%1, %2, 0, 0, 999999, 0, 999999)")
                                           .arg(ZUBValSQLJet::Texte(code.toUpper()), ZUBValSQLJet::Texte(code.toLower())));
        }
    }
};

class TMajAnaCpt : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // These stay false when the parameter table is empty, and the accounts without a flag then
        // all get "N".
        bool ana6 = false, ana7 = false, ana12345 = false;
        {
            const auto parametre = ZUBBdd::CreerRequete(
                *base, QStringLiteral("SELECT PAR_ANA6, PAR_ANA7, PAR_ANA12345 FROM %1").arg(TableParametre(*base)), true);
            if (!parametre->Eof()) {
                ana6 = parametre->Fields(0).AsBoolean();
                ana7 = parametre->Fields(1).AsBoolean();
                ana12345 = parametre->Fields(2).AsBoolean();
            }
        }
        const auto comptes = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT CPT_CODE FROM COMPTE WHERE CPT_ANA = \"\" OR CPT_ANA IS NULL"), true);
        QStringList requetes;
        for (comptes->First(); !comptes->Eof(); comptes->Next()) {
            const QString compte = comptes->Fields(0).AsString();
            // An empty code gives a null character, which matches none of the classes and so ends
            // in "N". Capitals let "c" and "f" count as C and F.
            const QChar classe = compte.isEmpty() ? QChar() : compte.at(0).toUpper();
            bool analytique = false;
            // The first character picks the parameter: 601000 follows PAR_ANA6, while C001 follows
            // PAR_ANA12345, as do classes 1 to 5 and 8. Other first characters give "N".
            if (QStringLiteral("123458CF").contains(classe))
                analytique = ana12345;
            else if (classe == u'6')
                analytique = ana6;
            else if (classe == u'7')
                analytique = ana7;
            requetes << QStringLiteral("UPDATE COMPTE SET CPT_ANA = \"%1\" WHERE CPT_CODE = %2")
                            .arg(analytique ? QStringLiteral("O") : QStringLiteral("N"), ZUBValSQLJet::Texte(compte));
        }
        // The updates wait until the reading is over, since they change CPT_ANA, the column the
        // query filters on.
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*base, requete);
    }
};

class TMajRegroup : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // The call receives the alias and not the connection; base, a named local, keeps the
        // connection alive until it returns.
        InitialisationBases().CreerRegroupementsManquants(AliasDossierCompta);
    }
};

} // namespace

// The key given for each step is a plain string equal to its class name, so renaming a class does
// not change the key.
void EnregistrerMajParametresCompta()
{
    EnregistrerEtape<TMajCodeTVA2014>(QStringLiteral("TMajCodeTVA2014"));
    EnregistrerEtape<TMajCodeTVA201403>(QStringLiteral("TMajCodeTVA201403"));
    EnregistrerEtape<TMajColOGCodeTVAExo>(QStringLiteral("TMajColOGCodeTVAExo"));
    EnregistrerEtape<TMajCerfaTVADosReg>(QStringLiteral("TMajCerfaTVADosReg"));
    EnregistrerEtape<TMajRecupDOS_NIV_REL>(QStringLiteral("TMajRecupDOS_NIV_REL"));
    EnregistrerEtape<TMajCptAssocie>(QStringLiteral("TMajCptAssocie"));
    EnregistrerEtape<TMajUnite>(QStringLiteral("TMajUnite"));
    EnregistrerEtape<TMajAnaCpt>(QStringLiteral("TMajAnaCpt"));
    EnregistrerEtape<TMajRegroup>(QStringLiteral("TMajRegroup"));
}
