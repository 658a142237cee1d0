// A platform dossier read whole through the dossier link: every field the stand-in's dossier
// holds arrives in the record, correspondents, relations, exercises and countries, and the
// production firm's record.

#include "ScenarioEssai.h"
#include "U_LiaisonDossier.h"
#include "UqaClientFactice.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace {

// Each text field of the record and the platform property it is read from.
const std::pair<const char*, QString TypeIDossier::*> TextesDossier[] = {
    {"code", &TypeIDossier::Code}, {"codePaie", &TypeIDossier::CodePaie}, {"codeCompta", &TypeIDossier::CodeCompta},
    {"codeGesCom", &TypeIDossier::CodeGesCom}, {"codeTitre", &TypeIDossier::CodeTitre}, {"libTitre", &TypeIDossier::LibTitre},
    {"nom", &TypeIDossier::Nom}, {"prenom", &TypeIDossier::Prenom}, {"nomPhonique", &TypeIDossier::NomPhonique},
    {"codeGenre", &TypeIDossier::CodeGenre}, {"libGenre", &TypeIDossier::LibGenre}, {"adresse1", &TypeIDossier::Adresse1},
    {"adresse2", &TypeIDossier::Adresse2}, {"adresse3", &TypeIDossier::Adresse3}, {"ville", &TypeIDossier::Ville},
    {"codePostal", &TypeIDossier::CodePostal}, {"codePays", &TypeIDossier::CodePays}, {"codeA2Pays", &TypeIDossier::CodeA2Pays},
    {"libPays", &TypeIDossier::LibPays}, {"codeRegion", &TypeIDossier::CodeRegion}, {"libRegion", &TypeIDossier::LibRegion},
    {"telephone1", &TypeIDossier::Telephone1}, {"telephone2", &TypeIDossier::Telephone2}, {"fax", &TypeIDossier::Fax},
    {"email", &TypeIDossier::Email}, {"web", &TypeIDossier::Web}, {"memo1", &TypeIDossier::Memo1}, {"memo2", &TypeIDossier::Memo2},
    {"memo3", &TypeIDossier::Memo3}, {"codeActivite", &TypeIDossier::CodeActivite}, {"libActivite", &TypeIDossier::LibActivite},
    {"codeNAF", &TypeIDossier::CodeNAF}, {"codeJuridique", &TypeIDossier::CodeJuridique}, {"SIRET", &TypeIDossier::SIRET},
    {"NUMRC", &TypeIDossier::NUMRC}, {"numeroTVA", &TypeIDossier::NumeroTVA}, {"numeroCompte", &TypeIDossier::NumeroCompte},
    {"codeTarif", &TypeIDossier::CodeTarif}, {"codeTVAClient", &TypeIDossier::CodeTVAClient},
    {"jourFindemois", &TypeIDossier::JourFindemois}, {"jourFacturationAuto", &TypeIDossier::JourFacturationAuto},
    {"codeReglement", &TypeIDossier::CodeReglement}, {"collectif", &TypeIDossier::Collectif},
    {"dateEntree", &TypeIDossier::DateEntree}, {"dateSortie", &TypeIDossier::DateSortie},
    {"motifSortie", &TypeIDossier::MotifSortie}, {"codeVentilation", &TypeIDossier::CodeVentilation},
    {"codeGroupe", &TypeIDossier::CodeGroupe}, {"codeTitreFact", &TypeIDossier::CodeTitreFact},
    {"nomFact", &TypeIDossier::NomFact}, {"adresse1Fact", &TypeIDossier::Adresse1Fact},
    {"adresse2Fact", &TypeIDossier::Adresse2Fact}, {"adresse3Fact", &TypeIDossier::Adresse3Fact},
    {"villeFact", &TypeIDossier::VilleFact}, {"codePostalFact", &TypeIDossier::CodePostalFact},
    {"codePaysFact", &TypeIDossier::CodePaysFact}, {"codeA2PaysFact", &TypeIDossier::CodeA2PaysFact},
    {"libPaysFact", &TypeIDossier::LibPaysFact}, {"numeroTVAFact", &TypeIDossier::NumeroTVAFact},
    {"collaborateurCreat", &TypeIDossier::CollaborateurCreat}, {"collaborateurModif", &TypeIDossier::CollaborateurModif},
    {"dateCreat", &TypeIDossier::DateCreat}, {"dateModif", &TypeIDossier::DateModif},
    {"regimeImposition", &TypeIDossier::RegimeImposition}, {"regimeFiscal", &TypeIDossier::RegimeFiscal},
    {"typeRegimeFiscal", &TypeIDossier::TypeRegimeFiscal}, {"FRP", &TypeIDossier::FRP}, {"codeCDI", &TypeIDossier::CodeCDI},
    {"INSP", &TypeIDossier::INSP}, {"typeIntegrationFiscale", &TypeIDossier::TypeIntegrationFiscale},
    {"numeroAdherentOGA", &TypeIDossier::NumeroAdherentOGA}, {"anneeOGA", &TypeIDossier::AnneeOGA},
    {"dateOGA", &TypeIDossier::DateOGA}, {"numeroAgrementOGA", &TypeIDossier::NumeroAgrementOGA},
    {"regimeTva", &TypeIDossier::RegimeTva}, {"qualite", &TypeIDossier::Qualite},
    {"dateHeureModif", &TypeIDossier::DateHeureModif}, {"profession", &TypeIDossier::Profession},
    {"codeINSEE", &TypeIDossier::CodeINSEE}, {"nomMarital", &TypeIDossier::NomMarital},
    {"departementNaissance", &TypeIDossier::DepartementNaissance}, {"communeNaissance", &TypeIDossier::CommuneNaissance},
    {"codeINSEENaissance", &TypeIDossier::CodeINSEENaissance}, {"dateNaissance", &TypeIDossier::DateNaissance},
    {"codePaysNaissance", &TypeIDossier::CodePaysNaissance}, {"codeA2PaysNaissance", &TypeIDossier::CodeA2PaysNaissance},
    {"libPaysNaissance", &TypeIDossier::LibPaysNaissance}, {"tenue", &TypeIDossier::Tenue},
    {"depenseRecette", &TypeIDossier::DepenseRecette}, {"integrationFiscale", &TypeIDossier::IntegrationFiscale},
    {"jurCodeInsee", &TypeIDossier::JurCodeInsee}, {"numTvaIntraAssujettiUnique", &TypeIDossier::NumTvaIntraAssujettiUnique},
    {"regimeTvaAssujettiUnique", &TypeIDossier::RegimeTvaIntraAssujettiUnique}};

const std::pair<const char*, QString TypeCorrespondant::*> TextesCorrespondant[] = {
    {"id", &TypeCorrespondant::Id}, {"code", &TypeCorrespondant::Code}, {"codeTitre", &TypeCorrespondant::CodeTitre},
    {"nom", &TypeCorrespondant::Nom}, {"prenom", &TypeCorrespondant::Prenom}, {"tel1", &TypeCorrespondant::Tel1},
    {"tel2", &TypeCorrespondant::Tel2}, {"gsm", &TypeCorrespondant::Gsm}, {"fax", &TypeCorrespondant::Fax},
    {"email", &TypeCorrespondant::Email}, {"adresse1", &TypeCorrespondant::Adresse1}, {"adresse2", &TypeCorrespondant::Adresse2},
    {"adresse3", &TypeCorrespondant::Adresse3}, {"codePostal", &TypeCorrespondant::CodePostal}, {"ville", &TypeCorrespondant::Ville},
    {"codePays", &TypeCorrespondant::CodePays}, {"memo", &TypeCorrespondant::Memo}, {"dateNaissance", &TypeCorrespondant::DateNaissance},
    {"departementNaissance", &TypeCorrespondant::DepartementNaissance}, {"villeNaissance", &TypeCorrespondant::VilleNaissance},
    {"codeInseeNaissance", &TypeCorrespondant::CodeInseeNaissance}, {"codePaysNaissance", &TypeCorrespondant::CodePaysNaissance},
    {"nomMarital", &TypeCorrespondant::NomMarital}, {"urlWeb", &TypeCorrespondant::UrlWeb}, {"texte1", &TypeCorrespondant::Texte1},
    {"texte2", &TypeCorrespondant::Texte2}, {"texte3", &TypeCorrespondant::Texte3}, {"texte4", &TypeCorrespondant::Texte4},
    {"liste1", &TypeCorrespondant::Liste1}, {"liste2", &TypeCorrespondant::Liste2}, {"liste3", &TypeCorrespondant::Liste3},
    {"liste4", &TypeCorrespondant::Liste4}, {"date1", &TypeCorrespondant::Date1}, {"date2", &TypeCorrespondant::Date2},
    {"nif", &TypeCorrespondant::Nif}};

// CodeProductionCompta is left out on purpose: the test gives it a value on the platform and
// expects the record's field to stay empty. JSON keys are case-sensitive, so NumeroTVA keeps its
// capital here, unlike numeroTVA in the dossier's table.
const std::pair<const char*, QString TZUBSociete::*> TextesSociete[] = {
    {"code", &TZUBSociete::Code}, {"codeTitre", &TZUBSociete::CodeTitre}, {"nom", &TZUBSociete::Nom},
    {"adresse1", &TZUBSociete::Adresse1}, {"adresse2", &TZUBSociete::Adresse2}, {"adresse3", &TZUBSociete::Adresse3},
    {"codePostal", &TZUBSociete::CodePostal}, {"ville", &TZUBSociete::Ville}, {"responsable", &TZUBSociete::Responsable},
    {"telephone1", &TZUBSociete::Telephone1}, {"telephone2", &TZUBSociete::Telephone2}, {"fax", &TZUBSociete::Fax},
    {"email", &TZUBSociete::Email}, {"web", &TZUBSociete::Web}, {"memo", &TZUBSociete::Memo}, {"codeNAF", &TZUBSociete::CodeNAF},
    {"codeJuridique", &TZUBSociete::CodeJuridique}, {"SIRET", &TZUBSociete::Siret}, {"NUMRC", &TZUBSociete::NUMRC},
    {"NumeroTVA", &TZUBSociete::NumeroTVA}};

// Each property valued by its own name, so that a field read from another property shows.
template <class Table>
QJsonObject ProprietesNommees(const Table& Champs)
{
    QJsonObject objet;
    // The property ville, for example, gets the value "v-ville". Two fields swapped in the
    // conversion would each show the other's name.
    for (const auto& [propriete, champ] : Champs)
        objet.insert(QLatin1String(propriete), QStringLiteral("v-") + QLatin1String(propriete));
    return objet;
}

// The relation identifier is derived from the correspondent's own, C3 giving RC3, so a search by
// relation cannot succeed by comparing the wrong identifier. Casquettes holds the role numbers.
QJsonObject Correspondant(const char* Id, const char* Nom, const char* Prenom, QJsonArray Casquettes)
{
    return QJsonObject{{"id", Id}, {"nom", Nom}, {"prenom", Prenom}, {"casquettes", Casquettes}, {"idRelation", QStringLiteral("R") + QLatin1String(Id)}};
}

// Builds one platform dossier in which every property read by the link has a recognisable value,
// along with the small dossiers it refers to. FDossier is the platform object the tests convert or
// wrap in a TLiaisonDossier, and FPlateforme is the store behind it, where failures can also be
// injected.
class LiaisonDossier : public ::testing::Test {
protected:
    void SetUp() override
    {
        QJsonObject dossier = ProprietesNommees(TextesDossier);
        // The generated "v-code" gives way to a real code, which is why the field loop in the
        // first test skips this property.
        dossier.insert("code", "ADR1");
        // One correspondent carries every text property, with its identifier replaced so that it
        // can be searched for. The other three have just what the searches by role, name and
        // relation need.
        QJsonObject complet = ProprietesNommees(TextesCorrespondant);
        complet.insert("id", "C9");
        complet.insert("chiffre1", 12.5);
        complet.insert("chiffre2", -3);
        // Properties that are not plain text, or that refer to other objects. The two exercises
        // overlap from 1 October to 31 December 2024, so a date in that span belongs to both. C2
        // and C3 hold role 1 and C1 holds role 2, although C1 comes first in the list.
        const QJsonObject valeurs{
            {"adrid", 41}, {"morale", true}, {"periodeReglement", 2}, {"delaiReglement", 30}, {"reglementFindemois", true},
            {"nombreEcheanceReglement", 3}, {"reglementDecadaire", true}, {"SSF", true}, {"nombrePart", 250.5},
            {"arretActivite", 1}, {"sortieAssujettiUnique", true}, {"typeAssujettiUnique", 2},
            {"optionWebvane", QJsonArray{"A", "B"}}, {"societe", QJsonObject{{"code", "SOC"}}},
            {"exerciceCourant", QJsonObject{{"dateDebut", "20240101"}, {"dateFin", "20241231"}}},
            {"prescripteur", "PRES"}, {"SIE", "SIE1"}, {"Conseil", "CEC1"}, {"OGA", "OGA1"}, {"societeMere", "MERE"},
            {"dossierAssujettiUnique", "AU1"},
            {"correspondants", QJsonArray{Correspondant("C1", "MARTIN", "Paul", {2}), Correspondant("C2", "DUPONT", "", {1}),
                                          Correspondant("C3", "DURAND", "Léa", {1}), complet}},
            {"relationsCorrespondants", QJsonArray{QJsonObject{{"CorId", "C1"}, {"NbParts", "40"}}}},
            {"relationsDossiers", QJsonArray{QJsonObject{{"AdrId", "77"}, {"NbParts", "60"}}}},
            {"exercices", QJsonArray{QJsonObject{{"code", "E24"}, {"dateDebut", "20240101"}, {"dateFin", "20241231"}},
                                     QJsonObject{{"code", "E25"}, {"dateDebut", "20241001"}, {"dateFin", "20251231"}}}},
            {"pays", QJsonObject{{"FRA", QJsonObject{{"libelle", "France"}, {"libelle2", "FRANCE"}, {"code2", "FR"}}}}},
            {"collaborateurs", QJsonObject{{"2", QJsonObject{{"Code", "COL2"}, {"Nom", "Chef"}}}}}};
        for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
            dossier.insert(it.key(), it.value());
        // Must be added before the linked dossiers, because first() is used below to pick the one
        // under test.
        Ajouter(dossier);
        // The main dossier refers to these by code alone. Each needs an entry of its own on the
        // platform for the link to lead to an object.
        for (const char* code : {"PRES", "SIE1", "CEC1", "OGA1", "MERE", "AU1"})
            Ajouter(QJsonObject{{"code", code}});
        FDossier = CreerDossierFactice(FPlateforme, FPlateforme->Dossiers.first());
    }
    // Adds a dossier at the end of the platform's list, described by nothing more than its JSON
    // properties.
    void Ajouter(const QJsonObject& Proprietes)
    {
        auto donnees = std::make_shared<TDossierPlateformeFactice>();
        donnees->Proprietes = Proprietes;
        FPlateforme->Dossiers << donnees;
    }

    // Declared before FDossier, so destroyed after it: the platform outlives the dossier created
    // from it.
    std::shared_ptr<TPlateformeFactice> FPlateforme = std::make_shared<TPlateformeFactice>();
    std::unique_ptr<Dossier> FDossier;
};

TEST_F(LiaisonDossier, ChaqueChampDuDossierVientDeSaPropriete)
{
    TypeIDossier r = TLiaisonDossier::ConvertirIZUBDossierEnTypeIDossier(*FDossier);
    for (const auto& [propriete, champ] : TextesDossier) {
        // The code was overridden in SetUp and is checked on its own just after the loop.
        if (qstrcmp(propriete, "code") != 0) {
            EXPECT_EQ(r.*champ, QStringLiteral("v-") + QLatin1String(propriete)) << propriete;
        }
    }
    EXPECT_EQ(r.Code, QStringLiteral("ADR1"));
    EXPECT_EQ(r.AdrId, 41);
    // Grouped in one check, so a failure here does not tell which flag was lost.
    EXPECT_TRUE(r.Morale && r.ReglementFindemois && r.ReglementDecadaire && r.SSF && r.SortieAssujettiUnique);
    EXPECT_EQ(r.PeriodeReglement, 2);
    EXPECT_EQ(r.DelaiReglement, 30);
    EXPECT_EQ(r.NombreEcheanceReglement, 3);
    EXPECT_EQ(r.ArretActivite, 1);
    EXPECT_EQ(r.TypeAssujettiUnique, 2);
    EXPECT_DOUBLE_EQ(r.NombrePart, 250.5);
    // ASSERT and not EXPECT, because both pointers are dereferenced just below.
    ASSERT_TRUE(r.SocieteDossier && r.ExerciceCourant);
    EXPECT_EQ(r.SocieteDossier->code(), QStringLiteral("SOC"));
    EXPECT_EQ(r.ExerciceCourant->dateFin(), QStringLiteral("20241231"));
    // Six links to other dossiers, each with a different code, so that two links exchanged in the
    // conversion would be noticed.
    const std::pair<std::shared_ptr<Dossier> TypeIDossier::*, const char*> lies[] = {
        {&TypeIDossier::Prescripteur, "PRES"}, {&TypeIDossier::SIE, "SIE1"}, {&TypeIDossier::Conseil, "CEC1"},
        {&TypeIDossier::OGA, "OGA1"}, {&TypeIDossier::SocieteMere, "MERE"}, {&TypeIDossier::DossierAssujettiUnique, "AU1"}};
    for (const auto& [champ, code] : lies) {
        ASSERT_TRUE(r.*champ) << code;
        EXPECT_EQ((r.*champ)->code(), QLatin1String(code));
    }
    // The portal options, the automation flag and the group's legal form are not read.
    EXPECT_TRUE(r.OptionWebvane.isEmpty());
    EXPECT_FALSE(r.IsAvac);
    EXPECT_TRUE(r.formeJuridiqueAssujettiUnique.isEmpty());

    // Releasing the record forgets its objects, which live on with their other holders.
    const std::shared_ptr<Dossier> sie = r.SIE;
    TLiaisonDossier::LibererTypeIDossier(r);
    EXPECT_FALSE(r.SIE || r.Prescripteur || r.SocieteDossier || r.ExerciceCourant);
    EXPECT_EQ(sie->code(), QStringLiteral("SIE1"));
}

TEST_F(LiaisonDossier, CorrespondantsRelationsExercicesEtPays)
{
    // The link is given a plain pointer and FDossier keeps the ownership, so the dossier has to
    // outlive the link.
    const TLiaisonDossier liaison(FDossier.get());
    TypeCorrespondant c;
    liaison.RecupererCorrespondant(QStringLiteral("C9"), c);
    for (const auto& [propriete, champ] : TextesCorrespondant) {
        // The identifier was replaced by C9 in SetUp, so it does not follow the "v-" pattern and
        // is compared after the loop.
        if (qstrcmp(propriete, "id") != 0) {
            EXPECT_EQ(c.*champ, QStringLiteral("v-") + QLatin1String(propriete)) << propriete;
        }
    }
    EXPECT_EQ(c.Id, QStringLiteral("C9"));
    EXPECT_DOUBLE_EQ(c.Chiffre1, 12.5);
    EXPECT_DOUBLE_EQ(c.Chiffre2, -3);

    // Not found: "-1" by identifier or relation, "0" by civil status; the other fields stay.
    struct Cas { const char* Recherche; const char* Id; };
    // The marker for a failed search is not the same everywhere, so a caller testing for "-1"
    // would miss a failed search by civil status.
    for (const Cas& cas : {Cas{"id", "-1"}, Cas{"relation", "-1"}, Cas{"civilite", "0"}}) {
        TypeCorrespondant inconnu;
        // A value set beforehand shows that a failed search changes the identifier and leaves this
        // field as it was. A caller reusing a record would therefore still see the former name.
        inconnu.Nom = QStringLiteral("garde");
        const QString recherche = QLatin1String(cas.Recherche);
        if (recherche == u"id")
            liaison.RecupererCorrespondant(QStringLiteral("X"), inconnu);
        else if (recherche == u"relation")
            liaison.RecupererCorrespondantRelation(QStringLiteral("X"), inconnu);
        else
            liaison.RecupererCorrespondantCivilite(QStringLiteral("X"), QString(), QString(), QString(), inconnu);
        EXPECT_EQ(inconnu.Id, QLatin1String(cas.Id)) << cas.Recherche;
        EXPECT_EQ(inconnu.Nom, QStringLiteral("garde")) << cas.Recherche;
    }
    TypeCorrespondant parRelation;
    liaison.RecupererCorrespondantRelation(QStringLiteral("RC3"), parRelation);
    EXPECT_EQ(parRelation.Nom, QStringLiteral("DURAND"));
    TypeCorrespondant parCivilite;
    // The last two criteria are left empty and do not prevent the match on name and first name.
    liaison.RecupererCorrespondantCivilite(QStringLiteral("MARTIN"), QStringLiteral("Paul"), QString(), QString(), parCivilite);
    EXPECT_EQ(parCivilite.Id, QStringLiteral("C1"));

    // The first manager without first name gives his name alone; the role's list keeps its order.
    EXPECT_EQ(liaison.RecupererDirigeant(), QStringLiteral("DUPONT"));
    EXPECT_EQ(liaison.RecupererCorrespondantsRole(1).size(), 2);

    EXPECT_EQ(liaison.RecupererNbAssoCorr(), 1);
    // The scenario has a single relation, at position 0. Position 5 must leave both preset texts
    // alone, and position 0 must then overwrite them with C1 and 40.
    TZUBRelationCorrespondant relation{QStringLiteral("garde"), QStringLiteral("garde")};
    liaison.RecupererZUBRelationCorrespondant(5, relation);
    EXPECT_EQ(relation.ID, QStringLiteral("garde")) << "no relation at that position: nothing written";
    liaison.RecupererZUBRelationCorrespondant(0, relation);
    EXPECT_EQ(relation.ID + u'/' + relation.NbParts, QStringLiteral("C1/40"));
    EXPECT_EQ(liaison.RecupererNbAssoDoss(), 1);
    EXPECT_EQ(liaison.RecupererZUBRelationDossier(0).NbParts, QStringLiteral("60"));
    // Unlike the correspondent's version, which leaves the caller's record untouched, this one
    // returns its result, so a position past the end gives an empty relation.
    EXPECT_TRUE(liaison.RecupererZUBRelationDossier(3).ID.isEmpty());

    const TZUBExercice exercice = liaison.RecupererExerciceParCode(QStringLiteral("E25"));
    EXPECT_EQ(exercice.DateDebut + u'-' + exercice.DateFin, QStringLiteral("20241001-20251231"));
    // The two dates are filled in but the code is not, even though it was the search key; a caller
    // who needs it must keep it.
    EXPECT_TRUE(exercice.ExoCode.isEmpty());
    EXPECT_TRUE(liaison.RecupererExerciceParCode(QStringLiteral("E99")).DateDebut.isEmpty());
    // E24 exists and has dates in the scenario, so the empty result below can only come from the
    // failure injected here. The caller cannot tell it from an unknown code such as E99.
    FPlateforme->Echecs.insert(QStringLiteral("RecupererExerciceParCode"), {QStringLiteral("refus"), QStringLiteral("refus")});
    EXPECT_TRUE(liaison.RecupererExerciceParCode(QStringLiteral("E24")).DateFin.isEmpty()) << "a failure reads as no dates";
    // 15 November 2024 lies in E24, which ends on 31 December, and in E25, which starts on 1
    // October, so both codes come back in the platform's order. The failure set above is tied to
    // the search by code and does not affect this one.
    EXPECT_EQ(liaison.RecupererExoCodeDossierParDate(QStringLiteral("20241115")), (QStringList{"E24", "E25"}));

    // The three readings use the same country code but different properties of its entry: libelle,
    // libelle2 and code2. The first two differ only in case, so an exchange between them would
    // still show.
    EXPECT_EQ(liaison.RecupererLibPays(QStringLiteral("FRA")), QStringLiteral("France"));
    EXPECT_EQ(liaison.RecupererLibPays2(QStringLiteral("FRA")), QStringLiteral("FRANCE"));
    EXPECT_EQ(liaison.RecupererCodePays2(QStringLiteral("FRA")), QStringLiteral("FR"));
    // The scenario files its collaborator under number 2. An unfilled number gives an empty result
    // and not an error, so callers must test it before use.
    ASSERT_TRUE(liaison.RecupererCollaborateur(2));
    EXPECT_EQ(liaison.RecupererCollaborateur(2)->Code, QStringLiteral("COL2"));
    EXPECT_FALSE(liaison.RecupererCollaborateur(3));
    // The search goes by the code of the other dossier. MERE was added to the platform in SetUp,
    // while INCONNU was not, and gives nothing.
    ASSERT_TRUE(liaison.RecupererDossierRelation(QStringLiteral("MERE")));
    EXPECT_FALSE(liaison.RecupererDossierRelation(QStringLiteral("INCONNU")));
}

// The production firms: every field but the production code, after the product-code check.
TEST(SocieteProduction, ChaqueChampVientDeSaProprieteEtLeCodeProduitEstVerifie)
{
    QJsonObject societe = ProprietesNommees(TextesSociete);
    // Given a value on the platform so that the empty field expected below proves the property is
    // not read, and not merely that it was missing.
    societe.insert("codeProductionCompta", "v-codeProductionCompta");
    QTemporaryDir dossier;
    auto bibliotheque = ChargerScenarioEssai(
        dossier, QJsonDocument(QJsonObject{{"societes", QJsonArray{societe}}}).toJson());
    std::unique_ptr<TIConnexion> connexion = bibliotheque->CreerConnexion();
    // The list must be fetched before a firm is read by its index. The count is asserted because
    // index 0 is used right after.
    ASSERT_EQ(connexion->RecupererListeSocietesProduction(1), 1);
    TZUBSociete enreg;
    connexion->RecupererSocieteProduction(0, enreg);
    for (const auto& [propriete, champ] : TextesSociete)
        EXPECT_EQ(enreg.*champ, QStringLiteral("v-") + QLatin1String(propriete)) << propriete;
    EXPECT_TRUE(enreg.CodeProductionCompta.isEmpty());

    // Product code 1 was accepted above; 0 and 13 must be refused by each of the three calls that
    // take one.
    for (int produit : {0, 13}) {
        // The size is noted before the calls and compared after them: the check has to come before
        // the platform is contacted, so a wrong code leaves no line in the journal.
        const int avant = static_cast<int>(bibliotheque->Plateforme().Journal.size());
        EXPECT_THROW(connexion->RecupererListeSocietesProduction(produit), std::out_of_range) << produit;
        EXPECT_THROW(connexion->RecupererDossierProduction(QStringLiteral("D1"), produit), std::out_of_range) << produit;
        EXPECT_THROW(connexion->AjouterVersionProduit(produit, QStringLiteral("1.0")), std::out_of_range) << produit;
        EXPECT_EQ(bibliotheque->Plateforme().Journal.size(), avant) << "the platform is not asked";
    }
    // Confirms from the platform's side that the refused AjouterVersionProduit calls published no
    // version.
    EXPECT_TRUE(bibliotheque->Plateforme().VersionsPubliees.isEmpty());
}

} // namespace
