/*
 * Converts stored codes and completes parameters through eight steps, two kinds of which are
 * driven by the constant tables at the top. ConvertirStatuts applies the status list to whichever
 * table it is given, in the commons for one step and in the dossier base for another. The building
 * step reads all rows, collects its updates and then runs them, as does the step that deletes
 * print settings. CopierMotDePasse carries the stored password from the commons to the accounting
 * or payroll base. No step hands a result to another.
 */
#include "U_MajParametresDossier.h"

#include "EGestion.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

// A pair used in two ways: former and new code in Statuts, but column name and resulting code in
// GroupesImmeuble.
struct TCorrespondance {
    const char* Ancien;
    const char* Nouveau;
};

// Former legal-status codes and their codes in the new list; no new code is a former one.
const TCorrespondance Statuts[] = {
    {"1", "0005"}, {"11", "1000"}, {"12", "0024"}, {"121", "5202"}, {"1211", "2220"}, {"1212", "5202"},
    {"1213", "6599"}, {"12131", "6540"}, {"121310", "2320"}, {"12132", "6541"}, {"12133", "6585"}, {"12134", "6589"},
    {"12135", "6533"}, {"12136", "6534"}, {"12137", "6598"}, {"12138", "6597"}, {"12139", "6589"}, {"122", "5499"},
    {"1221", "5499"}, {"12211", "5499"}, {"122111", "5499"}, {"122112", "5499"}, {"12212", "0007"}, {"12213", "5485"},
    {"12214", "0023"}, {"1222", "0014"}, {"12221", "5599"}, {"12222", "5699"}, {"12223", "5710"}, {"122231", "5720"},
    {"122232", "5770"}, {"12224", "5785"}, {"12225", "5306"}, {"122251", "5306"}, {"122252", "5308"}, {"13", "6220"},
    {"14", "2900"}, {"141", "2320"}, {"142", "2120"}, {"15", "3120"}, {"2", "9220"}, {"21", "9230"},
    {"22", "9220"}, {"23", "9300"}, {"3", "0004"},
};

// Booleens does not own its elements. They stay valid because GroupesImmeuble is a namespace-scope
// constant that lives as long as the program; a copy of the list kept elsewhere would not extend
// their life.
struct TGroupeImmeuble {
    const char* Cible;
    std::initializer_list<TCorrespondance> Booleens;  // the column and the code it gives
};

// In each group the first true column, in this order, gives the code of the target column.
const TGroupeImmeuble GroupesImmeuble[] = {
    {"IMM_DEDUCTION_SPE", {{"IMM_BN", "9"}, {"IMM_RZ", "10"}, {"IMM_BA", "1"}, {"IMM_SZ", "2"}, {"IMM_SI", "3"}, {"IMM_CG", "5"},
                           {"IMM_CASI", "4"}, {"IMM_CASS", "6"}, {"IMM_CATS", "7"}, {"IMM_CALD", "8"}}},
    {"IMM_DEDUCTION_AMORT", {{"IMM_PERR", "1"}, {"IMM_RC", "2"}, {"IMM_RR", "4"}, {"IMM_BEN", "7"}, {"IMM_RCZ", "3"}, {"IMM_RRZ", "5"},
                             {"IMM_BON", "6"}}},
    {"IMM_NATURE_A", {{"IMM_URB", "U"}, {"IMM_RUR", "R"}, {"IMM_APP", "AP"}, {"IMM_IMMREP", "IR"}, {"IMM_MAI", "M"}, {"IMM_PAR", "P"},
                      {"IMM_SEC", "AU"}, {"IMM_MON", "AU"}, {"IMM_ESP", "AU"}, {"IMM_NUE", "AU"}, {"IMM_AUT", "AU"}}},
    {"IMM_NATURE_B", {{"IMM_BAT", "B"}, {"IMM_NBA", "NB"}}},
};

QString L1(const char* Texte)
{
    return QString::fromLatin1(Texte);
}

// Replaces the codes one by one, comparing the whole value, so the update for "12" leaves "121"
// alone. As no new code is a former one, the order is free and a second run changes nothing.
// Several codes merge, such as 121 and 1212 into 5202, so the former code cannot be recovered
// afterwards.
void ConvertirStatuts(TZUBDataBase& Base, const QString& Table)
{
    TZUBBlocTransactionnel bloc(Base);
    for (const TCorrespondance& s : Statuts)
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE %1 SET STA_CODE = \"%2\" WHERE STA_CODE = \"%3\"").arg(Table, L1(s.Nouveau), L1(s.Ancien)));
    bloc.Valider();
}

class TMaj27772018 : public TExecuter {
public:
    void Executer() override
    {
        // The first of January 2018 is included. Rows without a payment date fail the comparison
        // and keep their rate.
        ZUBBdd::ExecuterSQL(*ConnexionDossierCompta(Param()),
                            QStringLiteral("UPDATE DIVIDENDE SET DIV_PRVT_SOCIAUX = 17.2 WHERE DIV_PAIEMENT >= DATESERIAL(2018, 01, 01)"));
    }
};

// Replaces groups of yes/no columns by one code per group. The four groups are independent, so a
// building gets up to four updates; a group with no true column leaves its target untouched.
class TMajConversionInfosImmeubles : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        QStringList requetes;
        const auto immeubles = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT * FROM IMMEUBLE ORDER BY IMM_CODE"), true);
        for (immeubles->First(); !immeubles->Eof(); immeubles->Next()) {
            const int code = immeubles->FieldByName(QStringLiteral("IMM_CODE")).AsInteger();
            for (const TGroupeImmeuble& groupe : GroupesImmeuble)
                for (const TCorrespondance& b : groupe.Booleens) {
                    const TField& champ = immeubles->FieldByName(L1(b.Ancien));
                    if (champ.IsNull() || !champ.AsBoolean())
                        continue;
                    requetes << QStringLiteral("UPDATE IMMEUBLE SET %1 = \"%2\" WHERE IMM_CODE = %3")
                                    .arg(L1(groupe.Cible), L1(b.Nouveau), QString::number(code));
                    // Leaves the column loop alone, so the next group is still examined. With
                    // IMM_BN and IMM_RZ both true, the building gets 9 and the 10 of IMM_RZ is not
                    // written over it.
                    break;
                }
        }
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*base, requete);
    }
};

class TMajConvStatut : public TExecuterDB {
public:
    void Executer() override
    {
        // Works on the whole DOSSIER table of the commons, without filtering on the dossier of
        // Param.
        ConvertirStatuts(*ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB")), QStringLiteral("DOSSIER"));
    }
};

class TMajConvLibExtraStatutSocMembres : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // These two label updates run before ConvertirStatuts opens its transactional block, so
        // they are not part of it.
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE EXTRA_COMPTABLE SET EC_LIB = \"AUTR\" WHERE EC_LIB = \"ZZZ\""));
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE EXTRA_COMPTABLE SET EC_LIB = \"M\" WHERE EC_LIB = \"M.\""));
        ConvertirStatuts(*base, QStringLiteral("LISTE_SOCIETE_MEMBRE"));
    }
};

// Sets PAR_MON_EX1 to "E" when it is empty although the start date PAR_DEB_EX1 is filled.
class TMajControlePAR_MON_EX1 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        const auto parametre = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT PAR_MON_EX1, PAR_DEB_EX1 FROM PARAMETRE_COMPTA"), true);
        // Eof is tested first because the fields need a row, and null before the date is read. A
        // zero date counts as not filled. The first row decides for the whole table, as the update
        // has no WHERE clause.
        if (parametre->Eof() || !parametre->Fields(0).AsString().isEmpty() || parametre->Fields(1).IsNull()
            || parametre->Fields(1).AsDateTime() == TDateTime(0))
            return;
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_MON_EX1 = \"E\""));
    }
};

class TMajDoublonDossierAnnuel : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        QStringList requetes;
        // A name of exactly 125 characters is kept and one of 126 is deleted; a null name has a
        // null length and is not selected.
        const auto reglages = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT PED_CODE FROM PARAM_EDITION_DA WHERE LEN(PED_NOM) > 125"), true);
        for (reglages->First(); !reglages->Eof(); reglages->Next())
            requetes << QStringLiteral("DELETE * FROM PARAM_EDITION_DA WHERE PED_CODE = %1").arg(reglages->Fields(0).AsInteger());
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*base, requete);
    }
};

// The dossier password as the firm commons store it (scrambled); empty when the dossier has none.
QString MotDePasseStocke(const QString& Param)
{
    QString cabinet, dossier;
    ExtraireCodesCabinetDossier(Param, cabinet, dossier);
    const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
    const auto requete = ZUBBdd::CreerRequete(
        *commun, QStringLiteral("SELECT DOS_MDP FROM DOSSIER WHERE (CAB_CODE = %1) AND (DOS_CODE = %2)")
                     .arg(ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(dossier)),
        true);
    // A missing dossier stops the step with an exception, unlike an empty password, which
    // CopierMotDePasse takes as nothing to do.
    if (requete->Eof())
        throw EGestion(QStringLiteral("Dossier \"%1\" non trouvé !").arg(cabinet + dossier));
    return requete->Fields(0).AsString();
}

// The password is copied as stored, never read in clear, and only where the table has none.
void CopierMotDePasse(const QString& AliasBase, const QString& Param)
{
    const QString motDePasse = MotDePasseStocke(Param);
    if (motDePasse.isEmpty())
        return;
    const auto base = ConnexionDossierEtape(AliasBase, Param);
    // The first table found wins, PARAMETRE_COMPTA before PARAMETRE_PAIE; PARAMETRE is used when
    // neither exists. The same search serves both bases.
    QString table = QStringLiteral("PARAMETRE");
    for (const char* nom : {"PARAMETRE_COMPTA", "PARAMETRE_PAIE"})
        if (ZUBBdd::ExisteTable(*base, L1(nom))) {
            table = L1(nom);
            break;
        }
    const auto actuel = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT PAR_MDP FROM ") + table, true);
    // A password already present is kept. If the table has no row at all, the update below finds
    // nothing to change.
    if (!actuel->Eof() && !actuel->Fields(0).AsString().isEmpty())
        return;
    ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE %1 SET PAR_MDP = %2").arg(table, ZUBValSQLJet::Texte(motDePasse)));
}

class TMajMdpParamCompta : public TExecuterDB {
public:
    void Executer() override { CopierMotDePasse(AliasDossierCompta, Param()); }
};

// Differs from TMajMdpParamCompta by the alias alone, which decides the base that receives the
// password.
class TMajMdpParamPaie : public TExecuterDB {
public:
    void Executer() override { CopierMotDePasse(QStringLiteral("DB_MAJ_D_PAIE"), Param()); }
};

} // namespace

void EnregistrerMajParametresDossier()
{
    EnregistrerEtape<TMaj27772018>(QStringLiteral("TMaj27772018"));
    EnregistrerEtape<TMajConversionInfosImmeubles>(QStringLiteral("TMajConversionInfosImmeubles"));
    EnregistrerEtape<TMajConvStatut>(QStringLiteral("TMajConvStatut"));
    EnregistrerEtape<TMajConvLibExtraStatutSocMembres>(QStringLiteral("TMajConvLibExtraStatutSocMembres"));
    EnregistrerEtape<TMajControlePAR_MON_EX1>(QStringLiteral("TMajControlePAR_MON_EX1"));
    EnregistrerEtape<TMajDoublonDossierAnnuel>(QStringLiteral("TMajDoublonDossierAnnuel"));
    EnregistrerEtape<TMajMdpParamCompta>(QStringLiteral("TMajMdpParamCompta"));
    EnregistrerEtape<TMajMdpParamPaie>(QStringLiteral("TMajMdpParamPaie"));
}
