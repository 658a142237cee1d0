// The steps that grant the security profiles of the commons the function codes a version
// introduced: profiles chosen by a function they already hold, granted the codes they lack.
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_MajAnciennesEtapes.h"
#include "U_MajCommunsCabinet.h"
#include "U_MajComptaAnciennes.h"
#include "U_MajEcrituresLettrage.h"
#include "U_MajElargissementCles.h"
#include "U_MajExtraComptable.h"
#include "U_MajFichiersCommun.h"
#include "U_MajFichiersDetail.h"
#include "U_MajModelesSelection.h"
#include "U_MajNotesComptes.h"
#include "U_MajParametresCompta.h"
#include "U_MajParametresDossier.h"
#include "U_MajRacinesReference.h"
#include "U_MajRecup2072.h"
#include "U_MajTVARevision.h"

#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QSet>

#include <mutex>

namespace {

// Used both as the alias of the connection Octroyer opens and, as the same text, by
// TMajJourEcheanceTVA, each time for C_COMMUN.MDB.
const QString AliasCommun = QStringLiteral("DB_MAJ_C_COMMUN");

// Builds the query of the profiles to serve. An empty Source leaves out the function condition,
// which widens the selection to every profile other than ADMI and RIEN that has at least one row
// in SECURITE_FONCTION. The text must end inside its WHERE clause, with no ORDER BY, because
// TMajSecuriteFonctionCRDI appends a further AND to it.
QString SelectionProfils(const QString& Source)
{
    QString requete = QStringLiteral("SELECT DISTINCT SECU_CODE FROM SECURITE_FONCTION WHERE (SECU_CODE <> \"ADMI\") AND "
                                     "(SECU_CODE <> \"RIEN\")");
    if (!Source.isEmpty())
        requete += QStringLiteral(" AND (FONC_CODE = %1)").arg(ZUBValSQLJet::Texte(Source));
    return requete;
}

// Copies the codes into a list so that Octroyer can insert into SECURITE_FONCTION without walking
// a query on that same table.
QStringList Profils(TZUBDataBase& Base, const QString& Requete)
{
    QStringList profils;
    auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next())
        profils << requete->FieldByName(QStringLiteral("SECU_CODE")).AsString();
    return profils;
}

// The (profile, function) rights already granted, as "profile\x1ffunction".
QSet<QString> DroitsExistants(TZUBDataBase& Base)
{
    QSet<QString> droits;
    auto requete = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT SECU_CODE, FONC_CODE FROM SECURITE_FONCTION"), true);
    // Both halves are upper-cased, and Octroyer must build its lookup key the same way or a right
    // already held would be inserted again. The separator keeps pairs apart: without it, "AB" with
    // "C" and "A" with "BC" would give the same key.
    for (requete->First(); !requete->Eof(); requete->Next())
        droits << requete->FieldByName(QStringLiteral("SECU_CODE")).AsString().toUpper() + QChar(0x1F)
                      + requete->FieldByName(QStringLiteral("FONC_CODE")).AsString().toUpper();
    return droits;
}

// Filled by brace lists in member order: ETAPE_OCTROI gives the first two members and leaves the
// third false, TMajTDPE gives all three. A member moved or added in the middle would change what
// those lists mean.
struct TOctroi {
    QString Selection;            // the profiles' query
    QStringList Codes;            // granted, in order
    // Changes the column order of the statement only; the row inserted is the same either way.
    bool CodeEnPremier = false;   // the insert names FONC_CODE before SECU_CODE
};

// Grants the missing rights in one transaction block: a failure leaves the commons as they were,
// and running the step again grants what is still missing.
void Octroyer(const TOctroi& Octroi)
{
    auto commun = ConnexionCommunEtape(AliasCommun, QStringLiteral("C_COMMUN.MDB"));
    const QStringList profils = Profils(*commun, Octroi.Selection);
    // With nobody to serve, the step ends before reading the rights and before opening a
    // transaction.
    if (profils.isEmpty())
        return;
    // Read once and not updated by the inserts below. No pair comes up twice even so, because the
    // selections are DISTINCT and no step lists the same code twice; a new step must keep to that.
    const QSet<QString> existants = DroitsExistants(*commun);
    TZUBBlocTransactionnel bloc(*commun);
    for (const QString& profil : profils)
        for (const QString& code : Octroi.Codes) {
            // For the QGEN step, a profile that already holds CDDI and CGAS is given CGIM alone.
            if (existants.contains(profil.toUpper() + QChar(0x1F) + code.toUpper()))
                continue;
            // The arguments follow the column order of the chosen statement: code then profile in
            // the first, profile then code in the second.
            const QString instruction = Octroi.CodeEnPremier
                                            ? QStringLiteral("INSERT INTO SECURITE_FONCTION (FONC_CODE, SECU_CODE) VALUES (%1, %2)")
                                                  .arg(ZUBValSQLJet::Texte(code), ZUBValSQLJet::Texte(profil))
                                            : QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES(%1, %2)")
                                                  .arg(ZUBValSQLJet::Texte(profil), ZUBValSQLJet::Texte(code));
            ZUBBdd::ExecuterSQL(*commun, instruction);
        }
    // Reached only when each insert went through, as an exception from ExecuterSQL leaves the
    // function before this line.
    bloc.Valider();
}

// Base is the step's parent, TExecuter or TExecuterDB. The grant itself takes nothing from it,
// since Octroyer opens its own connection to the commons; all that a derived step supplies is the
// TOctroi passed at construction.
template <class Base>
class TEtapeOctroi : public Base {
public:
    explicit TEtapeOctroi(TOctroi Octroi) : FOctroi(std::move(Octroi)) {}
    void Executer() override { Octroyer(FOctroi); }

private:
    TOctroi FOctroi;
};

// Source must be a string literal, since QStringLiteral is applied to it, and "" selects the
// profiles without a function condition. The remaining arguments become the list of codes. The
// generated constructor takes no argument, which lets EnregistrerEtape be given the class by its
// type alone.
#define ETAPE_OCTROI(Classe, Base, Source, ...)                                        \
    class Classe : public TEtapeOctroi<Base> {                                         \
    public:                                                                            \
        Classe() : TEtapeOctroi<Base>({SelectionProfils(QStringLiteral(Source)), {__VA_ARGS__}}) {} \
    }

ETAPE_OCTROI(TMajSecuriteFonctionQGEN, TExecuterDB, "QGEN", QStringLiteral("CDDI"), QStringLiteral("CGAS"), QStringLiteral("CGIM"));
ETAPE_OCTROI(TMajSecuriteFonctionTDAS, TExecuterDB, "", QStringLiteral("TDAS"));
ETAPE_OCTROI(TMajSecuriteFonctionTDBQ, TExecuterDB, "TDOS", QStringLiteral("TDBQ"));
ETAPE_OCTROI(TMajSecuriteFonctionCVAL, TExecuterDB, "CTDC", QStringLiteral("CVAL"));
ETAPE_OCTROI(TMajSecuriteFonctionCTIM, TExecuterDB, "CTIE", QStringLiteral("CTIM"));
ETAPE_OCTROI(TMajSecuriteFonctionCIPC, TExecuter, "CIIP", QStringLiteral("CIPC"));
ETAPE_OCTROI(TMajSecuriteFonctionsPlaquette, TExecuter, "QGEN", QStringLiteral("QGTR"), QStringLiteral("QGEP"),
             QStringLiteral("QGAV"), QStringLiteral("QGRE"));
ETAPE_OCTROI(TMajSecuriteFonctionsCreationCompte, TExecuter, "CCCG", QStringLiteral("CCCC"), QStringLiteral("CCCF"));
// Overlaps the step above without harm: a profile holding both CCCG and CPLC that went through
// that one already has CCCC, CCCF and CCCG, so nothing is inserted for it here.
ETAPE_OCTROI(TMajSecuriteFonctionsCreationCompteV2, TExecuter, "CPLC", QStringLiteral("CCCC"), QStringLiteral("CCCF"),
             QStringLiteral("CCCG"));
ETAPE_OCTROI(TMajSecuriteFonctionsDivers, TExecuter, "", QStringLiteral("CCBD"), QStringLiteral("TPPE"),
             QStringLiteral("TPRT"), QStringLiteral("TDRV"), QStringLiteral("TDWJ"));

// The profiles holding CEDI, RIEN included, ADMIN left out.
class TMajTDPE : public TEtapeOctroi<TExecuter> {
public:
    // The query is written out because SelectionProfils would leave RIEN out. The final true makes
    // the insert name FONC_CODE first.
    TMajTDPE()
        : TEtapeOctroi<TExecuter>({QStringLiteral("SELECT DISTINCT(SECU_CODE) FROM SECURITE_FONCTION WHERE FONC_CODE = "
                                                  "\"CEDI\" AND SECU_CODE <> \"ADMIN\""),
                                   {QStringLiteral("TDPE")},
                                   true})
    {
    }
};

// The profiles holding both CDDI and QGEN.
class TMajSecuriteFonctionCRDI : public TEtapeOctroi<TExecuterDB> {
public:
    // Each row carries one function, so requiring FONC_CODE to equal both codes on the same row
    // would match nothing; the subquery looks for QGEN in the profile's other rows. A profile
    // given CDDI by TMajSecuriteFonctionQGEN qualifies too, if that step ran before.
    TMajSecuriteFonctionCRDI()
        : TEtapeOctroi<TExecuterDB>({SelectionProfils(QStringLiteral("CDDI"))
                                         + QStringLiteral(" AND (SECU_CODE IN (SELECT SECU_CODE FROM SECURITE_FONCTION "
                                                          "WHERE FONC_CODE = \"QGEN\"))"),
                                     {QStringLiteral("CRDI")}})
    {
    }
};

} // namespace

void EnregistrerEtapesMiseAJour()
{
    // Repeated or concurrent calls register the steps a single time. Should a registration throw,
    // call_once leaves the flag unset and the next call starts again from the first step.
    static std::once_flag fait;
    std::call_once(fait, [] {
        EnregistrerEtape<TMajSecuriteFonctionQGEN>(QStringLiteral("TMajSecuriteFonctionQGEN"));
        EnregistrerEtape<TMajSecuriteFonctionTDAS>(QStringLiteral("TMajSecuriteFonctionTDAS"));
        EnregistrerEtape<TMajSecuriteFonctionTDBQ>(QStringLiteral("TMajSecuriteFonctionTDBQ"));
        EnregistrerEtape<TMajSecuriteFonctionCVAL>(QStringLiteral("TMajSecuriteFonctionCVAL"));
        EnregistrerEtape<TMajSecuriteFonctionCTIM>(QStringLiteral("TMajSecuriteFonctionCTIM"));
        EnregistrerEtape<TMajSecuriteFonctionCIPC>(QStringLiteral("TMajSecuriteFonctionCIPC"));
        EnregistrerEtape<TMajSecuriteFonctionsPlaquette>(QStringLiteral("TMajSecuriteFonctionsPlaquette"));
        EnregistrerEtape<TMajSecuriteFonctionsCreationCompte>(QStringLiteral("TMajSecuriteFonctionsCreationCompte"));
        EnregistrerEtape<TMajSecuriteFonctionsCreationCompteV2>(QStringLiteral("TMajSecuriteFonctionsCreationCompteV2"));
        EnregistrerEtape<TMajSecuriteFonctionsDivers>(QStringLiteral("TMajSecuriteFonctionsDivers"));
        EnregistrerEtape<TMajTDPE>(QStringLiteral("TMajTDPE"));
        EnregistrerEtape<TMajSecuriteFonctionCRDI>(QStringLiteral("TMajSecuriteFonctionCRDI"));
        // The grant classes above sit in an unnamed namespace and can be registered from here
        // only; the steps of the other units are registered through the functions those units
        // export.
        EnregistrerMajNotesComptes();
        EnregistrerMajParametresCompta();
        EnregistrerMajRacinesReference();
        EnregistrerMajTVARevision();
        EnregistrerMajParametresDossier();
        EnregistrerMajEcrituresLettrage();
        EnregistrerMajFichiersDetail();
        EnregistrerMajFichiersCommun();
        EnregistrerMajModelesSelection();
        EnregistrerMajExtraComptable();
        EnregistrerMajAnciennesEtapes();
        EnregistrerMajElargissementCles();
        EnregistrerMajCommunsCabinet();
        EnregistrerMajComptaAnciennes();
        EnregistrerMajRecup2072();
    });
}
