/*
 * Updates the chart roots stored in a firm's C_COMMUN base and the parameter rows stored in its
 * C_REVISION base. Three steps share the work, and each Executer opens its own connection, then
 * turns the constant tables below or rows it has read into Jet SQL. The agricultural step changes
 * RACINE_REFERENCE in place; the next one reads that same table to fill RACINE_REFERENCE_NPC, so
 * it copies the agricultural roots as they stand when it runs. The last one deletes and rebuilds
 * its rows. Before inserting, the steps look up or clear what is already stored.
 */
#include "U_MajRacinesReference.h"

#include "Currency.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QSet>

namespace {

// Ancien is compared with the stored text, so its misspellings count: correcting "annexex" in the
// entry for 708 would make the UPDATE match no row and leave the old label in the base.
struct TLibelleRacine {
    const char* Racine;
    const char* Ancien;
    const char* Nouveau;
};

// A root changes only where its former label is still stored, spelling included.
const TLibelleRacine LibellesAgricoles[] = {
        {"217", "Amélioration du fonds", "Améliorations des sols et des milieux"},
        {"241", "Animaux reproducteurs adultes", "Animaux reproducteurs"},
        {"242", "Animaux reproducteurs jeunes", "Animaux reproducteurs"},
        {"2817", "Amts Amélioration du fonds", "Amts Améliorations des sols et des milieux"},
        {"2917", "Prov Amélioration du fonds", "Prov Améliorations des sols et des milieux"},
        {"32", "Animaux Cycle court", "Autres approvisionnements"},
        {"35", "En cours prod B&S Long", "Stocks de produits"},
        {"36", "En cours prod B&S Court", "Stocks provenant d'immobilisations"},
        {"37", "Produits", "Stocks de marchandises"},
        {"391", "Prov Animaux long", "Prov matières premières"},
        {"392", "Prov Animaux court", "Prov autres approvisionnements"},
        {"393", "Prov Végétaux long", "Prov en-cours de production de biens"},
        {"394", "Prov Végétaux court", "Prov en-cours de production de services"},
        {"395", "Prov en cours prod long", "Prov stocks de produits"},
        {"396", "Prov en cours prod court", "Prov stocks provenant d'immobilisations"},
        {"397", "Prov Produits", "Prov stocks de marchandises"},
        {"601", "Achats approvisionnement", "Achats matières premières et fournitures"},
        {"6031", "Var stocks appros", "Var stocks matières premières et fournitures"},
        {"604", "Achats d'animaux", "Achats d'études et prestations de services"},
        {"605", "Achat travaux services / prod", "Achats de matériel, équipements et travaux"},
        {"6091", "RRR achats appro", "RRR achats matières premières"},
        {"6094", "RRR achats animaux", "RRR études et prestations de services"},
        {"6095", "RRR achats trx services", "RRR matériel, équipements et travaux"},
        {"656", "Val comptables cession actifs", "Pertes de change sur créances commerciales"},
        {"657", "Val. comptables cession actif", "Valeur comptable biens vivants immobilisés"},
        {"702", "Vente produits animaux", "Ventes de produits intermédiaires"},
        {"703", "Vente produits transformés", "Ventes de produits résiduels"},
        {"704", "Vente animaux", "Travaux"},
        {"705", "Vente produits résiduels", "Etudes"},
        {"706", "Travaux à façon", "Prestations des services"},
        {"708", "Produits activités annexex", "Produits activités annexes"},
        {"7098", "RRR activités annexex", "RRR activités annexes"},
        {"7092", "RRR produits animaux", "RRR produits intermédiaires"},
        {"7093", "RRR produits transformés", "RRR produits résiduels"},
        {"7094", "RRR ventes animaux", "RRR travaux"},
        {"7095", "RRR vente produits résiduels", "RRR études"},
        {"7096", "RRR travaux à façon", "RRR prestations des services"},
        {"713", "Var invent autres", "Variation des stocks"},
        {"724", "Prod immo Immo corpor BV", "Prod immo Biens vivants immobilisés"},
        {"742", "Indemnités assurance exploit", "Indemnités liées à la production agricole"},
        {"743", "Indem Fonds gar calamités agri", "Subventions aux produits"},
        {"744", "Autres indemn exploitation", "Subventions aux structures"},
        {"745", "Subventions exploitation", "Subventions au revenu"},
};

struct TRacine {
    const char* Racine;
    const char* Libelle;
};

// The rows carry no chart code because the INSERT that reads them writes AGR itself. Several of
// them split a root that the step deletes: 701 gives way to 7010 to 7014, and 431 to 4310 and
// 4311. Keep 2070 in the list, since its presence in the base is what stops a later run from
// inserting everything again.
const TRacine RacinesAgricolesAjoutees[] = {
        {"2070", "Fonds commercial"},
        {"2071", "Fonds agricole résiduel"},
        {"3111", "Approvisionnements"},
        {"3112", "Animaux Cycle long"},
        {"3113", "Animaux Cycle court"},
        {"3114", "Végétaux Cycle long"},
        {"3115", "Végétaux Cycle court"},
        {"3311", "Activité agricole - Cycle long"},
        {"3312", "Activité agricole - Cycle court"},
        {"3351", "Travaux en cours - Cycle long"},
        {"3352", "Travaux en cours - Cycle court"},
        {"3411", "Etudes en cours - Cycle long"},
        {"3412", "Etudes en cours - Cycle court"},
        {"3451", "Prestations de services - Cycle long"},
        {"3452", "Prestations de services - Cycle court"},
        {"4310", "Sécurité sociale"},
        {"4311", "Mutualité sociale agricole"},
        {"497", "Caisse de péréquation des prix"},
        {"5181", "Int courus à payer"},
        {"5188", "Int courus à recevoir"},
        {"7010", "Ventes de produits finis"},
        {"7011", "Ventes de produits végétaux"},
        {"7012", "Ventes de produits animaux"},
        {"7013", "Ventes de produits transformés"},
        {"7014", "Ventes d'animaux"},
        {"70910", "RRR produits finis"},
        {"70911", "RRR produits végétaux"},
        {"70912", "RRR produits animaux"},
        {"70913", "RRR produits transformés"},
        {"70914", "RRR animaux"},
        {"7221", "Prod immo Immo cor HBV"},
        {"7222", "Prod immo Immo cor BV"},
        {"73", "Production autoconsommée"},
        {"748", "Autres subventions d'exploitation"},
};

// Builds a Jet text literal from a UTF-8 constant. Many labels contain accents, and reading them
// as Latin-1 would turn "é" into two characters, so the comparison with RR_LIB would fail and
// wrong labels would be written.
QString TexteUtf8(const char* Utf8)
{
    return ZUBValSQLJet::Texte(QString::fromUtf8(Utf8));
}

// Looks for one exact root in one chart. The table name goes into the statement as it is, so it
// must be a constant of the program; the chart and the root are passed as quoted text.
bool RacineExiste(TZUBDataBase& Base, const QString& Table, const QString& Plan, const QString& Racine)
{
    const auto requete = ZUBBdd::CreerRequete(
        Base, QStringLiteral("SELECT RR_RAC FROM %1 WHERE (PR_CODE = %2) AND (RR_RAC = %3)")
                  .arg(Table, ZUBValSQLJet::Texte(Plan), ZUBValSQLJet::Texte(Racine)),
        true);
    return !requete->Eof();
}

// Works in three passes: relabel, delete, add. The passes touch separate roots, so none undoes
// another: 701 is deleted, 702 is relabelled and 7010 is added. The deletion and the addition each
// depend on one witness root, tested on the base after the relabelling.
class TMajRacineRefAGR : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        {
            TZUBBlocTransactionnel bloc(*commun);
            // Root and former label are both in the WHERE, which leaves a second run without
            // effect: once 217 reads "Améliorations des sols et des milieux", its former label no
            // longer matches. A label the firm has worded differently is left alone for the same
            // reason.
            for (const TLibelleRacine& l : LibellesAgricoles)
                ZUBBdd::ExecuterSQL(*commun, QStringLiteral("UPDATE RACINE_REFERENCE SET RR_LIB = %1 WHERE (RR_RAC = %2 AND RR_LIB = %3 "
                                                            "AND PR_CODE = \"AGR\")")
                                                 .arg(TexteUtf8(l.Nouveau), TexteUtf8(l.Racine), TexteUtf8(l.Ancien)));
            bloc.Valider();
        }
        const QString table = QStringLiteral("RACINE_REFERENCE");
        const QString agricole = QStringLiteral("AGR");
        // Root 207 stands for the whole group: if it is there, the listed roots are deleted
        // together, and since it is one of them the test fails on the next run. IN compares
        // complete codes, so removing 31 leaves 3111 in place.
        if (RacineExiste(*commun, table, agricole, QStringLiteral("207")))
            ZUBBdd::ExecuterSQL(*commun, QStringLiteral("DELETE * FROM RACINE_REFERENCE WHERE RR_RAC IN (\"207\", \"301\", \"302\", "
                                                        "\"307\", \"31\", \"33\", \"34\", \"390\", \"431\", \"5186\", \"5187\", "
                                                        "\"701\", \"7091\", \"712\", \"722\", \"726\", \"731\", \"739\") AND "
                                                        "PR_CODE = \"AGR\""));
        // 2070 is the first root inserted below and serves as the sign that the additions were
        // made. Without this test a second run would insert the list again.
        if (RacineExiste(*commun, table, agricole, QStringLiteral("2070")))
            return;
        for (const TRacine& r : RacinesAgricolesAjoutees)
            ZUBBdd::ExecuterSQL(*commun, QStringLiteral("INSERT INTO RACINE_REFERENCE (RR_RAC, RR_LIB, PR_CODE) VALUES (%1, %2, \"AGR\")")
                                             .arg(TexteUtf8(r.Racine), TexteUtf8(r.Libelle)));
    }
};

// Roots already in the new chart's table are kept, so that a run replayed after a stop, or a
// firm that entered some roots itself, gets the others without a second copy of any.
class TMajRacineReferenceNPC : public TExecuterDB {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        // Keys of the roots already in RACINE_REFERENCE_NPC, completed below with those about to
        // be inserted. They are read in one query instead of one lookup per root.
        QSet<QString> presentes;
        {
            const auto npc = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT PR_CODE, RR_RAC FROM RACINE_REFERENCE_NPC"), true);
            // The tab keeps chart and root apart in the key: without it, chart "A" with root "11"
            // and chart "A1" with root "1" would both give "A11".
            for (npc->First(); !npc->Eof(); npc->Next())
                presentes.insert(npc->Fields(0).AsString() + u'\t' + npc->Fields(1).AsString());
        }
        QStringList requetes;
        // BIC roots are left out, and so is a row whose PR_CODE is null, because a comparison with
        // null is not true in SQL.
        const auto racines = ZUBBdd::CreerRequete(
            *commun, QStringLiteral("SELECT PR_CODE, RR_RAC, RR_LIB FROM RACINE_REFERENCE WHERE (PR_CODE <> \"BIC\") ORDER BY PR_CODE, RR_RAC"),
            true);
        for (racines->First(); !racines->Eof(); racines->Next()) {
            const QString plan = racines->Fields(0).AsString();
            const QString racine = racines->Fields(1).AsString();
            if (presentes.contains(plan + u'\t' + racine))
                continue;
            // Recording the key at once also covers a root that occurs twice in RACINE_REFERENCE:
            // the first row read gives the INSERT and the second is skipped.
            presentes.insert(plan + u'\t' + racine);
            requetes << QStringLiteral("INSERT INTO RACINE_REFERENCE_NPC (PR_CODE, RR_RAC, RR_LIB) VALUES (%1, %2, %3)")
                            .arg(ZUBValSQLJet::Texte(plan), ZUBValSQLJet::Texte(racine),
                                 ZUBValSQLJet::Texte(racines->Fields(2).AsString()));
        }
        TZUBBlocTransactionnel bloc(*commun);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*commun, requete);
        bloc.Valider();
    }
};

// How a copied column of a review-tool parameter row is written.
enum class TSorte { Texte, Booleen, Entier, Monnaie };

struct TColonneNPC {
    const char* Nom;
    // Must suit the real column type: it selects both the accessor used to read the field and the
    // way the value is written in the INSERT.
    TSorte Sorte;
};

// A review-tool parameter table: its NPC flag, the columns copied from the row of the former
// chart, and the fixed values (as written) of the columns the new chart sets.
struct TParametreNPC {
    const char* Table;
    const char* Drapeau;
    std::initializer_list<TColonneNPC> Copiees;
    // The second text goes into VALUES unchanged. An account therefore carries its own quotes,
    // "\"747\"" in C++ giving "747" in SQL, while a number such as 0 has none.
    std::initializer_list<std::pair<const char*, const char*>> Fixes;
};

constexpr TSorte T = TSorte::Texte;

// The initializer_list members do not own their elements. Here the arrays behind them live as long
// as this namespace-scope table; an entry built as a temporary and copied elsewhere would leave
// its lists pointing at dead memory. A column belongs either in the copied list or in the fixed
// one, because naming it twice would break the INSERT.
const TParametreNPC ParametresNPC[] = {
    {"VMP_PARAM", "VP_UTIL_NPC", {{"VP_PROVISION", T}, {"VP_DOTATION", T}, {"VP_REPRISE", T}},
     {{"VP_PRODUIT", "\"7673\""}, {"VP_CHARGE", "\"6673\""}}},
    {"EMPRUNT_PARAM_COMPTE", "EPC_UTIL_NPC",
     {{"EPC_EMP_ETAB_CREDIT", T}, {"EPC_EMP_ETAB_AUTRE", T}, {"EPC_EMP_ECHUS", T}, {"EPC_INT_CHARGE", T}, {"EPC_ASSUR_PRIME", T},
      {"EPC_FRAIS_DOSSIER", T}, {"EPC_UTIL_CPT_EMP", TSorte::Booleen}, {"EPC_CCA", T}, {"EPC_COM", T}},
     {{"EPC_INT_ETAB_CREDIT", "\"1648\""}, {"EPC_INT_ETAB_AUTRE", "\"1688\""}, {"EPC_ASSUR_ETAB_CREDIT", "\"16481\""},
      {"EPC_ASSUR_ETAB_AUTRE", "\"16881\""}, {"EPC_COM_ETAB_CREDIT", "\"16482\""}, {"EPC_COM_ETAB_AUTRE", "\"16882\""}}},
    {"PROVCP_CPT", "PROVCP_UTIL_NPC", {{"PROVCP_CP_1", T}, {"PROVCP_CP_2", T}, {"PROVCP_CS_1", T}, {"PROVCP_CS_2", T}, {"PROVCP_CF_1", T}},
     {{"PROVCP_DATE_ECR", "0"}, {"PROVCP_GEST_CALC", "0"}, {"PROVCP_MT_CS", "0"}, {"PROVCP_MT_CF", "0"}, {"PROVCP_CF_2", "\"44811\""}}},
    {"REM_A_PAYER_CPT", "REM_UTIL_NPC", {{"REM_PRIME_3", T}, {"REM_CS_1", T}, {"REM_CS_2", T}, {"REM_CF_1", T}},
     {{"REM_DATE_ECR", "0"}, {"REM_TAUX_CS", "0"}, {"REM_TAUX_CF", "0"}, {"REM_CF_2", "\"44812\""}}},
    {"RTTCOMP_CPT", "RTTCOMP_UTIL_NPC",
     {{"RTTCOMP_PROV_1", T}, {"RTTCOMP_PROV_2", T}, {"RTTCOMP_CS_1", T}, {"RTTCOMP_CS_2", T}, {"RTTCOMP_CF_1", T}},
     {{"RTTCOMP_DATE_ECR", "0"}, {"RTTCOMP_GEST_CALC", "0"}, {"RTTCOMP_TAUX_CS", "0"}, {"RTTCOMP_TAUX_CF", "0"}, {"RTTCOMP_CF_2", "\"44811\""}}},
    {"TVTS_PARAM", "TVTS_UTIL_NPC",
     {{"TVTS_PARAM_CHARGE", T}, {"TVTS_RAC_CHARGE", T}, {"TVTS_PARAM_CHARGE_MARCHANDISE", T}, {"TVTS_RAC_CHARGE_MARCHANDISE", T}},
     {{"TVTS_PARAM_APAYER", "\"44812\""}, {"TVTS_RAC_APAYER", "\"44812\""}}},
    {"TF_PARAM", "TFP_UTIL_NPC", {{"TFP_CHG_AVA", T}, {"TFP_RAC_CHG", T}}, {{"TFP_CHG_PAY", "\"44812\""}}},
    {"TGAP_PARAM", "TGAP_UTIL_NPC", {{"TGAP_PARAM_CHARGE", T}, {"TGAP_RAC_CHARGE", T}},
     {{"TGAP_PARAM_APAYER", "\"44812\""}, {"TGAP_RAC_APAYER", "\"44812\""}}},
    {"TVVI_PARAM", "TVVI_UTIL_NPC", {{"TVVI_PARAM_CHARGE", T}, {"TVVI_PARAM_CONST_AVANCE", T}}, {{"TVVI_PARAM_APAYER", "\"44812\""}}},
    {"CHARGE_PARAM_COMPTE", "CPC_UTIL_NPC",
     {{"CPC_CAP", T}, {"CPC_CCA", T}, {"CPC_PCA", T}, {"CPC_TYPE_GEN_ECR", TSorte::Entier}, {"CPC_CAP_LIB", T}, {"CPC_CCA_LIB", T},
      {"CPC_PAR_LIB", T}, {"CPC_PCA_LIB", T}},
     {{"CPC_PAR", "\"4677\""}}},
    {"CET_PARAM", "CET_UTIL_NPC",
     {{"CET_PARAM_IMPOT_TP", T}, {"CET_PARAM_PROD_DIV", T}, {"CET_PARAM_CHARGE_CONST_AVANCE", T}, {"CET_PARAM_AUTRE_IMPOT_ASSIMIL", T},
      {"CET_PARAM_CPT_ACPT", T}, {"CET_TAUX_PLAF", TSorte::Monnaie}, {"CET_FRAIS_GESTION", TSorte::Monnaie},
      {"CET_TAUX_PLAF_DEPUIS_2021", TSorte::Monnaie}, {"CET_TAUX_PLAF_DEPUIS_2023", TSorte::Monnaie},
      {"CET_TAUX_PLAF_DEPUIS_2024", TSorte::Monnaie}, {"CET_FRAIS_GESTION_DEPUIS_2023", TSorte::Monnaie},
      {"CET_TAUX_PLAF_DEPUIS_2025", TSorte::Monnaie}, {"CET_TAUX_PLAF_DEPUIS_2026", TSorte::Monnaie},
      {"CET_TAUX_PLAF_DEPUIS_2027", TSorte::Monnaie}},
     {{"CET_PARAM_PROD_RECEV", "\"4482\""}, {"CET_PARAM_CHARGE_A_PAYER", "\"44812\""}, {"CET_PARAM_DEGREV_IMPOT", "\"7584\""}}},
    {"TIC_PARAM", "TIC_UTIL_NPC", {{"TIC_PARAM_CPT_CHARGE", T}, {"TIC_PARAM_AUTRE_IMPOT", T}}, {{"TIC_PARAM_CPT_CHARGE_APAYER", "\"44812\""}}},
    {"FRAISFI_PARAM", "FRAISFI_UTIL_NPC",
     {{"FRAISFI_EXPL_RAC", T}, {"FRAISFI_EXPL_TYP", TSorte::Entier}, {"FRAISFI_BANQ_TYP", TSorte::Entier}, {"FRAISFI_EMPR_RAC", T},
      {"FRAISFI_EMPR_TYP", TSorte::Entier}, {"FRAISFI_FRAIS_RAC", T}},
     {{"FRAISFI_BANQ_RAC", "\"512\""}}},
    {"SUB_PARAM_COMPTE", "SPC_UTIL_NPC", {{"SPC_SUB_INSCRITE", T}}, {{"SPC_QUOTE_PART", "\"747\""}}},
};

// A copied value as written; a table without a row of the former chart gives empty texts, zero
// numbers and false.
QString ValeurNPC(const TZUBQuery* Ligne, const TColonneNPC& Colonne)
{
    // Ligne is null when the table has no row for the former chart. A null row and a null field
    // both end in vide, so champ is not dereferenced when it is null.
    const TField* champ = Ligne ? &Ligne->FieldByName(QString::fromLatin1(Colonne.Nom)) : nullptr;
    const bool vide = !champ || champ->IsNull();
    switch (Colonne.Sorte) {
    case TSorte::Texte:
        return ZUBValSQLJet::Texte(vide ? QString() : champ->AsString());
    case TSorte::Booleen:
        return ZUBValSQLJet::Booleen(!vide && champ->AsBoolean());
    case TSorte::Entier:
        return QString::number(vide ? 0 : champ->AsInteger());
    case TSorte::Monnaie:
        return ZUBValSQL::Monnaie(vide ? Currency() : champ->AsCurrency());
    }
    return QString();
}

// Each review-tool parameter table of the firm's review commons gets its row for the new chart,
// made again from the firm's row for the former chart; the rows made by an earlier run go first.
class TMajORI_NPC : public TExecuterDB {
public:
    void Executer() override
    {
        const auto revision = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_REVISION"), QStringLiteral("C_REVISION.MDB"));
        // One block covers the whole loop: Valider comes after the last table, so the rows deleted
        // and remade for the different tables are validated together.
        TZUBBlocTransactionnel bloc(*revision);
        for (const TParametreNPC& p : ParametresNPC) {
            const QString table = QString::fromLatin1(p.Table);
            const QString drapeau = QString::fromLatin1(p.Drapeau);
            // The rows of the new chart are remade rather than updated. What was changed in them
            // since the last run is replaced, while the rows flagged FALSE are only read.
            ZUBBdd::ExecuterSQL(*revision, QStringLiteral("DELETE * FROM %1 WHERE (%2 = TRUE)").arg(table, drapeau));
            const auto ancienne = ZUBBdd::CreerRequete(*revision, QStringLiteral("SELECT * FROM %1 WHERE (%2 = FALSE)").arg(table, drapeau), true);
            ancienne->First();
            // Points to the query placed on its first row, so ancienne must stay alive and must
            // not advance while ValeurNPC reads from it. Further rows of the former chart are
            // ignored.
            const TZUBQuery* ligne = ancienne->Eof() ? nullptr : ancienne.get();
            QStringList colonnes, valeurs;
            for (const TColonneNPC& c : p.Copiees) {
                colonnes << QString::fromLatin1(c.Nom);
                valeurs << ValeurNPC(ligne, c);
            }
            for (const auto& [colonne, valeur] : p.Fixes) {
                colonnes << QString::fromLatin1(colonne);
                valeurs << QString::fromLatin1(valeur);
            }
            // The flag marks the new row, which is how the DELETE above finds it on the next run.
            colonnes << drapeau;
            valeurs << QStringLiteral("TRUE");
            // For SUB_PARAM_COMPTE this gives INSERT INTO SUB_PARAM_COMPTE (SPC_SUB_INSCRITE,
            // SPC_QUOTE_PART, SPC_UTIL_NPC) VALUES (copied text, "747", TRUE). The three parts go
            // through a single arg call, so a %1 inside a copied text is not taken for a marker.
            ZUBBdd::ExecuterSQL(*revision, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, colonnes.join(QStringLiteral(", ")),
                                                                                                valeurs.join(QStringLiteral(", "))));
        }
        bloc.Valider();
    }
};

} // namespace

void EnregistrerMajRacinesReference()
{
    EnregistrerEtape<TMajRacineRefAGR>(QStringLiteral("TMajRacineRefAGR"));
    EnregistrerEtape<TMajRacineReferenceNPC>(QStringLiteral("TMajRacineReferenceNPC"));
    EnregistrerEtape<TMajORI_NPC>(QStringLiteral("TMajORI_NPC"));
}
