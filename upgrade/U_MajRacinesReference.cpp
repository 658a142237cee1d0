#include "U_MajRacinesReference.h"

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

QString Texte(const char* Utf8)
{
    return ZUBValSQLJet::Texte(QString::fromUtf8(Utf8));
}

bool RacineExiste(TZUBDataBase& Base, const QString& Table, const QString& Plan, const QString& Racine)
{
    const auto requete = ZUBBdd::CreerRequete(
        Base, QStringLiteral("SELECT RR_RAC FROM %1 WHERE (PR_CODE = %2) AND (RR_RAC = %3)")
                  .arg(Table, ZUBValSQLJet::Texte(Plan), ZUBValSQLJet::Texte(Racine)),
        true);
    return !requete->Eof();
}

class TMajRacineRefAGR : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        {
            TZUBBlocTransactionnel bloc(*commun);
            for (const TLibelleRacine& l : LibellesAgricoles)
                ZUBBdd::ExecuterSQL(*commun, QStringLiteral("UPDATE RACINE_REFERENCE SET RR_LIB = %1 WHERE (RR_RAC = %2 AND RR_LIB = %3 "
                                                            "AND PR_CODE = \"AGR\")")
                                                 .arg(Texte(l.Nouveau), Texte(l.Racine), Texte(l.Ancien)));
            bloc.Valider();
        }
        const QString table = QStringLiteral("RACINE_REFERENCE");
        const QString agricole = QStringLiteral("AGR");
        if (RacineExiste(*commun, table, agricole, QStringLiteral("207")))
            ZUBBdd::ExecuterSQL(*commun, QStringLiteral("DELETE * FROM RACINE_REFERENCE WHERE RR_RAC IN (\"207\", \"301\", \"302\", "
                                                        "\"307\", \"31\", \"33\", \"34\", \"390\", \"431\", \"5186\", \"5187\", "
                                                        "\"701\", \"7091\", \"712\", \"722\", \"726\", \"731\", \"739\") AND "
                                                        "PR_CODE = \"AGR\""));
        if (RacineExiste(*commun, table, agricole, QStringLiteral("2070")))
            return;
        for (const TRacine& r : RacinesAgricolesAjoutees)
            ZUBBdd::ExecuterSQL(*commun, QStringLiteral("INSERT INTO RACINE_REFERENCE (RR_RAC, RR_LIB, PR_CODE) VALUES (%1, %2, \"AGR\")")
                                             .arg(Texte(r.Racine), Texte(r.Libelle)));
    }
};

// Roots already in the new chart's table are kept, so that a run replayed after a stop, or a
// firm that entered some roots itself, gets the others without a second copy of any.
class TMajRacineReferenceNPC : public TExecuterDB {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        QSet<QString> presentes;
        {
            const auto npc = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT PR_CODE, RR_RAC FROM RACINE_REFERENCE_NPC"), true);
            for (npc->First(); !npc->Eof(); npc->Next())
                presentes.insert(npc->Fields(0).AsString() + u'\t' + npc->Fields(1).AsString());
        }
        QStringList requetes;
        const auto racines = ZUBBdd::CreerRequete(
            *commun, QStringLiteral("SELECT PR_CODE, RR_RAC, RR_LIB FROM RACINE_REFERENCE WHERE (PR_CODE <> \"BIC\") ORDER BY PR_CODE, RR_RAC"),
            true);
        for (racines->First(); !racines->Eof(); racines->Next()) {
            const QString plan = racines->Fields(0).AsString();
            const QString racine = racines->Fields(1).AsString();
            if (presentes.contains(plan + u'\t' + racine))
                continue;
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

} // namespace

void EnregistrerMajRacinesReference()
{
    EnregistrerEtape<TMajRacineRefAGR>(QStringLiteral("TMajRacineRefAGR"));
    EnregistrerEtape<TMajRacineReferenceNPC>(QStringLiteral("TMajRacineReferenceNPC"));
}
