// The holiday manager on real files: the standard list on a Jet file, the firm's on a SQLite file
// and the dossier's on a Jet file, all created from the suite's structure files. Dialogs answer
// through the scripted interface.
#include "CheminsConstruits.h"
#include "InterfaceScenario.h"
#include "JetConnexion.h"
#include "TDataSource.h"
#include "TMemDataSet.h"
#include "U_GestJourFerie.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Standard = QStringLiteral("DB_C_PAIEMT");
const QString Perso = QStringLiteral("DB_C_PAIE");
const QString Dossier = QStringLiteral("DB_D_PAIE");

class JoursFeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        ASSERT_TRUE(FDossier.isValid());
        Bases.push_back(Creer(QStringLiteral("C_PAIEMT.MDB"), Standard, true));
        Bases.push_back(Creer(QStringLiteral("C_PAIE.DB"), Perso, false));
        Bases.push_back(Creer(QStringLiteral("D_PAIE.MDB"), Dossier, true));
    }

    std::unique_ptr<TZUBDataBase> Creer(const QString& Fichier, const QString& Alias, bool Jet)
    {
        const QString chemin = FDossier.filePath(Fichier);
        if (Jet) {
            JetConnexion connexion;
            EXPECT_TRUE(connexion.Ouvrir(chemin, true));
        }
        auto base = ZUBBdd::CreerConnexion(chemin, Alias, true, QString(), CheminConstruit("MELIX_BASE_DIR"),
                                           Alias + QStringLiteral(".STRUCT"));
        TZUBTable table;
        table.SetDataBase(base.get());
        table.SetTableName(QStringLiteral("JOUR_FERIE"));
        base->CreerChampsPersistantsTable(table);
        base->AjouterIndex(table, QString(), true);
        table.CreateTable();
        return base;
    }

    // A row written straight into a list's table; the standard one has no JF_ACTIF.
    static void Ajouter(const QString& Alias, int Annee, int Mois, int Jour, const QString& Libelle, bool Actif = true)
    {
        QString colonnes = QStringLiteral("JF_ANNEE, JF_MOIS, JF_JOUR, JF_LIBELLE");
        QString valeurs = QStringLiteral("%1, %2, %3, %4")
                              .arg(QString::number(Annee), QString::number(Mois), QString::number(Jour), ZUBValSQLJet::Texte(Libelle));
        if (Alias != Standard) {
            colonnes += QStringLiteral(", JF_ACTIF");
            valeurs += Actif ? QStringLiteral(", TRUE") : QStringLiteral(", FALSE");
        }
        ZUBBdd::ExecuterSQL(Alias, QStringLiteral("INSERT INTO JOUR_FERIE (%1) VALUES (%2)").arg(colonnes, valeurs));
    }

    static bool EnBase(const QString& Alias, int Annee, int Mois, int Jour)
    {
        const QString clause =
            QStringLiteral("WHERE JF_ANNEE = %1 AND JF_MOIS = %2 AND JF_JOUR = %3")
                .arg(QString::number(Annee), QString::number(Mois), QString::number(Jour));
        return ZUBBdd::ExisteClause(Alias, QStringLiteral("JOUR_FERIE"), clause);
    }

    static int Annee() { return CurrentYear(); }

    // The manager with the dossier's list loaded.
    static std::unique_ptr<TGestJourFerie> Gestionnaire()
    {
        auto gest = std::make_unique<TGestJourFerie>();
        gest->ChargerListeDossier();
        return gest;
    }

    QTemporaryDir FDossier;
    std::vector<std::unique_ptr<TZUBDataBase>> Bases;
};

// A scripted interface in force for one test.
struct Scenario {
    TInterfaceScenario* Ui = new TInterfaceScenario;
    TGardeInterfaceUtilisateur Garde{std::unique_ptr<IInterfaceUtilisateur>(Ui)};
};

} // namespace

// ---- creation: the lists merged, the movable holidays added, the old standard rows purged

TEST_F(JoursFeries, CreationAjouteLesFetesMobilesEtPurgeLesAnciennesAnnees)
{
    const int a = Annee();
    Ajouter(Standard, 0, 1, 1, QStringLiteral("Jour de l'an"));
    Ajouter(Standard, a - 5, 3, 3, QStringLiteral("Trop ancien"));
    Ajouter(Standard, a - 4, 4, 4, QStringLiteral("Gardé"));
    // Whit Monday of this year already in the firm's list (inactive): the standard list does not
    // receive it.
    int y = 0, m = 0, d = 0;
    DecodeDate(TGestJourFerie::ObtenirDateLundiPentecote(static_cast<std::uint16_t>(a)), y, m, d);
    Ajouter(Perso, a, m, d, QStringLiteral("Journée de solidarité"), false);

    auto gest = Gestionnaire();
    EXPECT_EQ(gest->AnneeEnCours(), a);
    EXPECT_EQ(gest->Vue(), vjfAucune);

    for (int an = a - 2; an <= a + 1; ++an) {
        const auto u = static_cast<std::uint16_t>(an);
        const std::pair<TDateTime, const char*> fetes[] = {
            {TGestJourFerie::ObtenirDateLundiPaques(u), "Lundi de Pâques"},
            {TGestJourFerie::ObtenirDateJeudiAscension(u), "Jeudi de l'Ascension"},
            {TGestJourFerie::ObtenirDateLundiPentecote(u), "Lundi de Pentecôte"},
        };
        for (const auto& [date, libelle] : fetes) {
            DecodeDate(date, y, m, d);
            QString lu;
            const bool solidarite = an == a && QString::fromUtf8(libelle) == u"Lundi de Pentecôte";
            EXPECT_EQ(gest->EstFerie(date, lu, false), !solidarite) << an << " " << libelle;
            EXPECT_EQ(lu, solidarite ? QStringLiteral("Journée de solidarité") : QString::fromUtf8(libelle));
            EXPECT_EQ(EnBase(Standard, an, m, d), !solidarite) << an << " " << libelle;
        }
    }
    EXPECT_FALSE(EnBase(Standard, a - 5, 3, 3));
    EXPECT_FALSE(gest->EstFerie(EncodeDate(a - 5, 3, 3), false));
    EXPECT_TRUE(EnBase(Standard, a - 4, 4, 4));
    EXPECT_TRUE(gest->EstFerie(EncodeDate(a - 4, 4, 4), false));
    EXPECT_TRUE(gest->EstFerie(EncodeDate(a + 7, 1, 1), false));

    // A second manager finds the holidays stored and adds nothing twice.
    TGestJourFerie second;
    second.SetVue(vjfStandard);
    EXPECT_EQ(second.MemTable().RecordCount(), 2 + 4 * 3 - 1);
}

TEST_F(JoursFeries, FetesMobilesRefuseesNArretentPasLaCreation)
{
    // A trigger of the file stands for a database that refuses the rows: a statement of SQLite's
    // own, sent by a connection that does not translate the Jet dialect.
    JetConnexion fichier;
    fichier.DefinirTraduction(false);
    ASSERT_TRUE(fichier.Ouvrir(FDossier.filePath(QStringLiteral("C_PAIEMT.MDB"))));
    ASSERT_GE(fichier.Executer(QStringLiteral("CREATE TRIGGER REFUS BEFORE INSERT ON JOUR_FERIE "
                                              "BEGIN SELECT RAISE(ABORT, 'refus'); END")), 0)
        << fichier.DerniereErreur().toStdString();
    Ajouter(Perso, 0, 12, 25, QStringLiteral("Noël"));
    TGestJourFerie gest;
    EXPECT_EQ(gest.Vue(), vjfAucune);
    // The refused holiday is not shown as if it were stored.
    gest.SetVue(vjfStandard);
    EXPECT_FALSE(gest.PossedeDesEnregs());
    gest.SetVue(vjfPerso);
    EXPECT_EQ(gest.Libelle(), QStringLiteral("Noël"));
}

TEST_F(JoursFeries, ListeIntrouvableNommee)
{
    Bases[1].reset();
    try {
        TGestJourFerie gest;
        FAIL() << "ouverture sans la base du cabinet";
    } catch (const EGestJourFerie& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible d'ouvrir la table des jours fériés DB_C_PAIE:JOUR_FERIE"));
    }
}

// ---- tests of a day

TEST_F(JoursFeries, PrioriteDossierCabinetStandardEtAnneeAvantChaqueAnnee)
{
    const int a = Annee();
    struct Cas {
        const char* Quoi;
        int Mois, Jour;
        bool Ferie;
        const char* Libelle;
    };
    // 14/07: standard every year, firm every year inactive: cancelled.
    Ajouter(Standard, 0, 7, 14, QStringLiteral("Fête nationale"));
    Ajouter(Perso, 0, 7, 14, QStringLiteral("Travaillé au cabinet"), false);
    // 11/11: standard of this year, firm every year inactive: the firm outranks the standard year.
    Ajouter(Standard, a, 11, 11, QStringLiteral("Armistice"));
    Ajouter(Perso, 0, 11, 11, QStringLiteral("Pont refusé"), false);
    // 08/05: firm of this year inactive, dossier every year active: the dossier wins.
    Ajouter(Standard, 0, 5, 8, QStringLiteral("Victoire 1945"));
    Ajouter(Perso, a, 5, 8, QStringLiteral("Ouvert"), false);
    Ajouter(Dossier, 0, 5, 8, QStringLiteral("Fermé au dossier"));
    // 15/08: dossier every year inactive, dossier of this year active.
    Ajouter(Dossier, 0, 8, 15, QStringLiteral("Ouvert au dossier"), false);
    Ajouter(Dossier, a, 8, 15, QStringLiteral("Assomption cette année"));
    // 25/12: standard only.
    Ajouter(Standard, 0, 12, 25, QStringLiteral("Noël"));

    auto gest = Gestionnaire();
    const Cas cas[] = {
        {"firme inactive annule le standard", 7, 14, false, "Travaillé au cabinet"},
        {"firme toutes années avant standard de l'année", 11, 11, false, "Pont refusé"},
        {"dossier toutes années avant firme de l'année", 5, 8, true, "Fermé au dossier"},
        {"dossier de l'année avant dossier toutes années", 8, 15, true, "Assomption cette année"},
        {"standard seul", 12, 25, true, "Noël"},
        {"aucune liste", 12, 26, false, ""},
    };
    for (const Cas& c : cas) {
        QString libelle;
        // The time of day does not matter.
        EXPECT_EQ(gest->EstFerie(EncodeDate(a, c.Mois, c.Jour) + 0.75, libelle, false), c.Ferie) << c.Quoi;
        EXPECT_EQ(libelle, QString::fromUtf8(c.Libelle)) << c.Quoi;
    }
    // Another year: the dated rows no longer apply.
    EXPECT_TRUE(gest->EstFerie(EncodeDate(a + 1, 5, 8), false));
    EXPECT_FALSE(gest->EstFerie(EncodeDate(a + 1, 8, 15), false));
    EXPECT_FALSE(gest->EstFerie(EncodeDate(a + 1, 11, 11), false));

    // Once the dossier's list is unloaded its rows no longer count, and a test needs it.
    gest->DechargerListeDossier();
    try {
        gest->EstFerie(EncodeDate(a, 5, 8), false);
        FAIL() << "test sans la liste du dossier";
    } catch (const EGestJourFerie& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il faut au préalable charger la liste des jours fériés du dossier pour "
                                              "permettre l'opération de contrôle d'un jour férié."));
    }
    gest->ChargerListeDossier();
    gest->SetVue(vjfDossier);
    EXPECT_EQ(gest->MemTable().RecordCount(), 3);
}

TEST_F(JoursFeries, AlsaceMoselleVendrediSaintEtLendemainDeNoel)
{
    const int a = Annee();
    const auto u = static_cast<std::uint16_t>(a);
    // Even a list that says the day is worked does not change the local law.
    Ajouter(Dossier, 0, 12, 26, QStringLiteral("Travaillé"), false);
    auto gest = Gestionnaire();

    QString libelle;
    EXPECT_TRUE(gest->EstFerie(EncodeDate(a, 12, 26), libelle, true));
    EXPECT_EQ(libelle, QStringLiteral("Lendemain de Noël"));
    EXPECT_TRUE(gest->EstFerie(TGestJourFerie::ObtenirDateVendrediSaint(u), libelle, true));
    EXPECT_EQ(libelle, QStringLiteral("Vendredi Saint"));
    EXPECT_FALSE(gest->EstFerie(EncodeDate(a, 12, 26), false));
    EXPECT_FALSE(gest->EstFerie(TGestJourFerie::ObtenirDateVendrediSaint(u), false));
    // Other days still follow the lists.
    EXPECT_TRUE(gest->EstFerie(TGestJourFerie::ObtenirDateLundiPaques(u), true));
}

TEST_F(JoursFeries, TestDUnJourNeDeplacePasLaVue)
{
    const int a = Annee();
    Ajouter(Perso, 0, 1, 2, QStringLiteral("Premier"));
    Ajouter(Perso, 0, 6, 2, QStringLiteral("Second"));
    Ajouter(Dossier, 0, 3, 3, QStringLiteral("Du dossier"));
    auto gest = Gestionnaire();
    gest->SetVue(vjfPerso);
    int defilements = 0;
    gest->SetApresDefilementListe([&](TMemDataSet&) { ++defilements; });
    gest->MemTable().Next();
    ASSERT_EQ(gest->Libelle(), QStringLiteral("Second"));
    defilements = 0;

    EXPECT_TRUE(gest->EstFerie(EncodeDate(a, 3, 3), false));
    EXPECT_EQ(gest->Libelle(), QStringLiteral("Second"));
    EXPECT_EQ(gest->MemTable().RecordCount(), 2);
    EXPECT_EQ(defilements, 0);
}

// ---- views and the current row

TEST_F(JoursFeries, VuesEtProprietesDeLaLigneCourante)
{
    const int a = Annee();
    Ajouter(Perso, 0, 7, 14, QStringLiteral("Fête nationale"), false);
    auto gest = std::make_unique<TGestJourFerie>();

    struct Lecture {
        const char* Message;
        std::function<void()> Lire;
    };
    const Lecture lectures[] = {
        {"Impossible de récupérer la date d'un jour férié en dehors d'une vue", [&] { gest->DateJour(); }},
        {"Impossible de récupérer la date d'un jour férié en dehors d'une vue", [&] { gest->DateJourTexte(); }},
        {"Impossible de récupérer le libellé d'un jour férié en dehors d'une vue", [&] { gest->Libelle(); }},
        {"Impossible de récupérer la propriété 'Actif' d'un jour férié en dehors d'une vue", [&] { gest->Actif(); }},
        {"Impossible de récupérer la propriété 'Répété' d'un jour férié en dehors d'une vue", [&] { gest->Repete(); }},
        {"Impossible d'afficher la vue des jours fériés au niveau dossier étant donné que la liste n'est actuellement "
         "pas chargée !", [&] { gest->SetVue(vjfDossier); }},
        {"Le type de vue des jours fériés demandée n'est pas valide.", [&] { gest->SetVue(static_cast<TVueJF>(7)); }},
        {"Impossible de valider un jour férié en dehors d'une vue",
         [&] { gest->ValiderJour(EncodeDate(a, 1, 1), QStringLiteral("X"), false, true); }},
        {"Impossible de supprimer un jour férié en dehors d'une vue", [&] { gest->SupprimerJour(); }},
    };
    for (const Lecture& l : lectures) {
        try {
            l.Lire();
            ADD_FAILURE() << l.Message;
        } catch (const EGestJourFerie& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(l.Message));
        }
    }
    EXPECT_TRUE(gest->PossedeDesEnregs());

    gest->SetVue(vjfPerso);
    gest->SetAnneeEnCours(2031);
    EXPECT_EQ(gest->DateJour().Valeur, EncodeDate(2031, 7, 14).Valeur);
    EXPECT_EQ(gest->DateJourTexte(), QStringLiteral("14/07/2031"));
    EXPECT_EQ(gest->Libelle(), QStringLiteral("Fête nationale"));
    EXPECT_FALSE(gest->Actif());
    EXPECT_TRUE(gest->Repete());

    // A view of a source without rows reads empty.
    gest->ChargerListeDossier();
    gest->SetVue(vjfDossier);
    EXPECT_FALSE(gest->PossedeDesEnregs());
    EXPECT_EQ(gest->DateJour().Valeur, 0.0);
    EXPECT_EQ(gest->DateJourTexte(), QString());
    EXPECT_EQ(gest->Libelle(), QString());
    EXPECT_FALSE(gest->Repete());

    TDataSource source;
    gest->AttacherDataSource(&source);
    EXPECT_EQ(source.DataSet(), &gest->MemTable());
    gest->AttacherDataSource(nullptr);
    EXPECT_EQ(source.DataSet(), nullptr);
}

TEST_F(JoursFeries, DechargerLaListeDuDossierQuitteSaVue)
{
    Ajouter(Dossier, 0, 9, 9, QStringLiteral("Fête du dossier"));
    auto gest = Gestionnaire();
    gest->SetVue(vjfDossier);
    EXPECT_EQ(gest->Libelle(), QStringLiteral("Fête du dossier"));
    gest->DechargerListeDossier();
    EXPECT_EQ(gest->Vue(), vjfAucune);
    EXPECT_FALSE(gest->MemTable().Locate(QStringLiteral("JF_SOURCE"), {Variant(QStringLiteral("D"))}));
}

// ---- additions, changes and deletions with their dialogs

TEST_F(JoursFeries, ValiderUnNouveauJourSansQuestion)
{
    const int a = Annee();
    Scenario scenario;
    auto gest = Gestionnaire();
    QList<TInfosJourFerie> validations;
    gest->SetApresValidation([&](const TInfosJourFerie& j) { validations.append(j); });
    gest->SetVue(vjfPerso);

    EXPECT_TRUE(gest->ValiderJour(EncodeDate(a, 6, 21), QStringLiteral("Fête du cabinet"), true, false));
    EXPECT_TRUE(scenario.Ui->Dialogues().isEmpty());
    EXPECT_TRUE(EnBase(Perso, 0, 6, 21));
    EXPECT_FALSE(ZUBBdd::ValeurEstChampBoolean(Perso, QStringLiteral("JOUR_FERIE"), QStringLiteral("JF_JOUR"), 21,
                                               QStringLiteral("JF_ACTIF")));
    ASSERT_EQ(validations.size(), 1);
    EXPECT_EQ(validations[0].DateJour.Valeur, EncodeDate(a, 6, 21).Valeur);
    EXPECT_EQ(validations[0].Libelle, QStringLiteral("Fête du cabinet"));
    EXPECT_FALSE(validations[0].Actif);
    EXPECT_TRUE(validations[0].Repete);
    EXPECT_EQ(validations[0].Source, sjfPerso);

    // The inactive firm row now cancels the same day of the dossier's standard.
    QString libelle;
    EXPECT_FALSE(gest->EstFerie(EncodeDate(a + 3, 6, 21), libelle, false));
    EXPECT_EQ(libelle, QStringLiteral("Fête du cabinet"));
}

TEST_F(JoursFeries, ModifierUnJourExistantDemandeConfirmation)
{
    const int a = Annee();
    Ajouter(Dossier, a, 5, 1, QStringLiteral("Fête du travail"));
    Scenario scenario;
    scenario.Ui->Repondre(mrNo).Repondre(mrYes);
    auto gest = Gestionnaire();
    gest->SetVue(vjfDossier);
    const QString question = QStringLiteral("Vous êtes sur le point de mettre à jour \"Premier mai\" en date du 01/05/%1"
                                            "\r\nConfirmez-vous l'opération ?").arg(a);

    // No: nothing changes, in memory or in the database.
    EXPECT_FALSE(gest->ValiderJour(EncodeDate(a, 5, 1), QStringLiteral("Premier mai"), true, false));
    ASSERT_EQ(scenario.Ui->Dialogues().size(), 1);
    EXPECT_EQ(scenario.Ui->Dialogues()[0].Message, question);
    EXPECT_EQ(scenario.Ui->Dialogues()[0].Type, mtWarning);
    EXPECT_EQ(scenario.Ui->Dialogues()[0].Boutons, mbYesNo);
    EXPECT_EQ(gest->Libelle(), QStringLiteral("Fête du travail"));
    EXPECT_TRUE(EnBase(Dossier, a, 5, 1));
    EXPECT_FALSE(EnBase(Dossier, 0, 5, 1));

    // Yes: the dated row becomes an every-year row, in memory and in the database.
    EXPECT_TRUE(gest->ValiderJour(EncodeDate(a, 5, 1), QStringLiteral("Premier mai"), true, false));
    EXPECT_EQ(gest->MemTable().RecordCount(), 1);
    EXPECT_EQ(gest->Libelle(), QStringLiteral("Premier mai"));
    EXPECT_TRUE(gest->Repete());
    EXPECT_FALSE(gest->Actif());
    EXPECT_FALSE(EnBase(Dossier, a, 5, 1));
    EXPECT_TRUE(EnBase(Dossier, 0, 5, 1));
    EXPECT_EQ(scenario.Ui->ReponsesRestantes(), 0);
}

TEST_F(JoursFeries, EcritureRefuseeLaisseLaListeCommeEnBase)
{
    const int a = Annee();
    Ajouter(Perso, 0, 7, 14, QStringLiteral("Fête nationale"));
    Scenario scenario;
    scenario.Ui->Repondre(mrYes);
    auto gest = Gestionnaire();
    gest->SetVue(vjfPerso);
    ZUBBdd::ExecuterSQL(Perso, QStringLiteral("DROP TABLE JOUR_FERIE"));

    EXPECT_ANY_THROW(gest->ValiderJour(EncodeDate(a, 8, 1), QStringLiteral("Nouveau"), false, true));
    EXPECT_ANY_THROW(gest->ValiderJour(EncodeDate(a, 7, 14), QStringLiteral("Renommé"), false, true));
    EXPECT_EQ(gest->MemTable().RecordCount(), 1);
    gest->MemTable().First();
    EXPECT_EQ(gest->Libelle(), QStringLiteral("Fête nationale"));
    EXPECT_TRUE(gest->Repete());
}

TEST_F(JoursFeries, ModificationVersUneCleDejaPriseRefusee)
{
    const int a = Annee();
    Ajouter(Dossier, a, 5, 1, QStringLiteral("Cette année"));
    Ajouter(Dossier, 0, 5, 1, QStringLiteral("Chaque année"));
    Scenario scenario;
    scenario.Ui->Repondre(mrYes);
    auto gest = Gestionnaire();
    gest->SetVue(vjfDossier);

    // The dated row would become a second every-year row of the same day.
    EXPECT_ANY_THROW(gest->ValiderJour(EncodeDate(a, 5, 1), QStringLiteral("Doublon"), true, true));
    EXPECT_EQ(gest->MemTable().State(), dsBrowse);
    EXPECT_EQ(gest->MemTable().RecordCount(), 2);
    EXPECT_TRUE(EnBase(Dossier, a, 5, 1));
    EXPECT_TRUE(EnBase(Dossier, 0, 5, 1));
    QString libelle;
    EXPECT_TRUE(gest->EstFerie(EncodeDate(a, 5, 1), libelle, false));
    EXPECT_EQ(libelle, QStringLiteral("Cette année"));
}

TEST_F(JoursFeries, SupprimerUnJour)
{
    const int a = Annee();
    Ajouter(Perso, 0, 11, 1, QStringLiteral("Toussaint"));
    Scenario scenario;
    scenario.Ui->Repondre(mrOk).Repondre(mrNo).Repondre(mrYes);
    auto gest = Gestionnaire();
    QList<std::array<int, 3>> suppressions;
    gest->SetApresSuppression([&](std::uint16_t y, std::uint16_t m, std::uint16_t d) { suppressions.append({y, m, d}); });

    // An empty view: the error message, nothing asked.
    gest->SetVue(vjfDossier);
    EXPECT_FALSE(gest->SupprimerJour());
    ASSERT_EQ(scenario.Ui->Dialogues().size(), 1);
    EXPECT_EQ(scenario.Ui->Dialogues()[0].Message, QStringLiteral("Aucun jour férié de sélectionné pour suppression"));
    EXPECT_EQ(scenario.Ui->Dialogues()[0].Type, mtError);
    EXPECT_EQ(scenario.Ui->Dialogues()[0].Boutons, TMsgDlgButtons{mbOK});

    // Declined: false, and nothing deleted.
    gest->SetVue(vjfPerso);
    EXPECT_FALSE(gest->SupprimerJour());
    EXPECT_EQ(scenario.Ui->Dialogues()[1].Message,
              QStringLiteral("Vous êtes sur le point de supprimer le jour férié \"Toussaint\" en date du 01/11/%1"
                             "\r\nConfirmez-vous l'opération ?").arg(a));
    EXPECT_EQ(scenario.Ui->Dialogues()[1].Type, mtWarning);
    EXPECT_TRUE(EnBase(Perso, 0, 11, 1));
    EXPECT_TRUE(suppressions.isEmpty());

    // Confirmed: gone from the database and the list.
    EXPECT_TRUE(gest->SupprimerJour());
    EXPECT_FALSE(EnBase(Perso, 0, 11, 1));
    EXPECT_FALSE(gest->PossedeDesEnregs());
    EXPECT_FALSE(gest->EstFerie(EncodeDate(a, 11, 1), false));
    ASSERT_EQ(suppressions.size(), 1);
    EXPECT_EQ(suppressions[0], (std::array<int, 3>{0, 11, 1}));
}
