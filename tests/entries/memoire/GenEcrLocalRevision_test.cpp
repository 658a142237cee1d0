// The review links of lines built in memory: the review database's periodic charges and
// securities lines that name a line by its temporary code get its real code from the run that
// writes the line, when the review application is installed; the review database, of the
// dossier's engine, is opened only when there is a code to rewrite.

#include "GenEcrLocalEssai.h"

#include "EGestion.h"

#include <type_traits>

namespace {

// The review database model, made once per test program.
inline QString ModeleRevision()
{
    static QTemporaryDir dossier;
    static const QString chemin = [] {
        const QString c = dossier.filePath(QStringLiteral("D_REVISION.MDB"));
        if (!CreerFichierJet(c, QStringLiteral("D_REVISION"))) ADD_FAILURE() << "modèle D_REVISION";
        return c;
    }();
    return chemin;
}

// The dossier's review schema on the server, made once per test program.
inline QString SchemaRevision()
{
    static const QString schema = [] {
        const QString s = QStringLiteral("d_revision_%1").arg(getpid());
        TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
        admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(s));
        admin.Executer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(s));
        TZUBConnexionMySQL connexion(ContexteMariaDB::Parametres(s));
        ZUBGestionBddSQL::AppliquerStructure(connexion, Structures + QStringLiteral("/DB_D_REVISION.STRUCT"), false);
        return s;
    }();
    return schema;
}

template <class Contexte>
class GenEcrLocalRevision : public GenEcrLocal<Contexte> {
protected:
    static constexpr bool Serveur = std::is_same_v<Contexte, ContexteMariaDB>;

    void SetUp() override
    {
        GenEcrLocal<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        if constexpr (!Serveur) CopierFichier(ModeleRevision(), this->FDossier.filePath(QStringLiteral("D_REVISION.MDB")));
        Revision = std::make_unique<TZUBDataBase>(QStringLiteral("DB_TEST_REVISION"));
        Revision->SetDatabaseName(QStringLiteral("DB_TEST_REVISION"));
        Connecter(*Revision);
        for (const char* table : {"CHARGE_PERIODIQUE", "LIGNE_VMP"})
            ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
    void TearDown() override
    {
        Revision.reset();
        GenEcrLocal<Contexte>::TearDown();
    }

    static void CopierFichier(const QString& Source, const QString& Cible)
    {
        QFile::remove(Cible);
        ASSERT_TRUE(QFile::copy(Source, Cible));
    }

    void Connecter(TZUBDataBase& Base)
    {
        if constexpr (Serveur) {
            Base.SetRepertoireStructure(Structures);
            Base.SetNomFichierStruct(QStringLiteral("DB_D_REVISION.STRUCT"));
            Base.CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                             Env("MELIX_TEST_MYSQL_PASSWORD"), SchemaRevision(), QString(), Env("MELIX_TEST_MYSQL_USER"));
            Base.Open();
        } else {
            OuvrirJet(Base, this->FDossier.filePath(QStringLiteral("D_REVISION.MDB")), QStringLiteral("D_REVISION"));
        }
    }

    // A generator whose runs open the test's review database, counting the openings, and record
    // their steps' labels.
    std::unique_ptr<TGenererEcritureLocale> NouveauAvecRevision()
    {
        auto g = this->Nouveau();
        g->SetOuvrirBaseRevision([this](const QString& Nom) {
            ++Ouvertures;
            auto base = std::make_unique<TZUBDataBase>(Nom);
            base->SetDatabaseName(Nom);
            Connecter(*base);
            RendreConnexionPrivee(*base);
            return base;
        });
        TSynchroniserEcritureLocale::SurEtape() = [this](const QString& Libelle) {
            Etapes << Libelle;
            if (Libelle == EtapeEnPanne) throw EGestion(QStringLiteral("panne injectée"));
        };
        return g;
    }

    // The review application's functions among the firm's installed ones.
    void InstallerORI()
    {
        ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("INSERT INTO FONCTION (FONC_CODE, FONC_LIB) VALUES ('RGUI', 'Guide')"));
        TZUBTable& fonctions = DataModuleBDDCommun().TableFONCTION;
        if (fonctions.Active()) ZUBBdd::RafraichirTables({&fonctions});
    }

    void Lier(const char* Table, int LeCode)
    {
        ZUBBdd::ExecuterSQL(*Revision,
                            QStringLiteral("INSERT INTO %1 (LE_CODE) VALUES (%2)").arg(QString::fromLatin1(Table), QString::number(LeCode)));
    }
    QList<int> Liens(const char* Table)
    {
        QList<int> codes;
        auto requete = ZUBBdd::CreerRequete(
            *Revision, QStringLiteral("SELECT LE_CODE FROM %1 ORDER BY LE_CODE").arg(QString::fromLatin1(Table)), true);
        for (requete->First(); !requete->Eof(); requete->Next()) codes << requete->Fields(0).AsInteger();
        return codes;
    }

    // An entry of two lines (606100 debit, 512000 credit): the temporary codes of its lines.
    std::pair<int, int> Ecriture(TGenererEcritureLocale& G)
    {
        this->Entete(G, "OD");
        EXPECT_EQ(this->Ligne(G, 1, "606100", "10", "0"), eeOk);
        EXPECT_EQ(this->Ligne(G, 1, "512000", "0", "10"), eeOk);
        EXPECT_EQ(G.Valider(false), eeOk);
        return {G.LLignes(0).LE_CODE, G.LLignes(1).LE_CODE};
    }

    std::unique_ptr<TZUBDataBase> Revision;
    int Ouvertures = 0;
    QStringList Etapes;
    QString EtapeEnPanne;
};

TYPED_TEST_SUITE(GenEcrLocalRevision, Moteurs);

const QString EtapeORIs = QStringLiteral("Mise à jour des ORIs...");

// The links of each entry go with it: a run for one entry rewrites its lines' codes only, the
// next run the others'. Codes of lines no run wrote stay as they are.
TYPED_TEST(GenEcrLocalRevision, CodesReecritsPourLesLignesEcrites)
{
    this->InstallerORI();
    auto g = this->NouveauAvecRevision();
    const auto [charge, vmp] = this->Ecriture(*g);
    const int premiere = g->Ecriture().ECR_CODE;
    const auto [charge2, autre] = this->Ecriture(*g);
    (void)autre;
    for (int code : {charge, -88, -99, charge2}) this->Lier("CHARGE_PERIODIQUE", code);
    this->Lier("LIGNE_VMP", vmp);
    g->AjouterPeriodiqueAMettreAJour(charge);
    g->AjouterPeriodiqueAMettreAJour(-88);
    g->AjouterVMPAMettreAJour(vmp);
    g->AjouterPeriodiqueAMettreAJour(charge2);

    g->Synchroniser(false, premiere);
    const int reel = g->ObtenirLeCodeDistant(premiere, charge);
    ASSERT_GT(reel, 0);
    EXPECT_EQ(this->Liens("CHARGE_PERIODIQUE"), (QList<int>{-99, -88, charge2, reel}));
    EXPECT_EQ(this->Liens("LIGNE_VMP"), QList<int>{g->ObtenirLeCodeDistant(premiere, vmp)});
    EXPECT_EQ(g->DonneesEnAttente().ChargesPeriodiques, (QList<int>{-88, charge2}));
    EXPECT_TRUE(this->Etapes.contains(EtapeORIs));

    g->Synchroniser(true, 0);
    ASSERT_EQ(this->AttendreFin(*g).Etat, ttesTermine);
    const int reel2 = g->ObtenirLeCodeDistant(0, charge2);
    ASSERT_GT(reel2, 0);
    QList<int> attendus = {-99, -88, reel, reel2};
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(this->Liens("CHARGE_PERIODIQUE"), attendus);
    EXPECT_EQ(this->Ouvertures, 2);
    EXPECT_TRUE(g->DonneesEnAttente().Vide());
}

// The review database is opened only when a code is to be rewritten: not without the review
// application, not without links, not when no link names a line the run wrote (the step is
// announced all the same).
TYPED_TEST(GenEcrLocalRevision, BaseDeRevisionOuverteSeulementSiUtile)
{
    auto g = this->NouveauAvecRevision();
    const int charge = this->Ecriture(*g).first;
    this->Lier("CHARGE_PERIODIQUE", charge);
    g->AjouterPeriodiqueAMettreAJour(charge);
    g->Synchroniser(false, 0);
    EXPECT_FALSE(this->Etapes.contains(EtapeORIs));
    EXPECT_EQ(this->Liens("CHARGE_PERIODIQUE"), QList<int>{charge});

    this->InstallerORI();
    this->Ecriture(*g);
    g->Synchroniser(false, 0);
    EXPECT_TRUE(this->Etapes.contains(EtapeORIs));

    this->Etapes.clear();
    this->Ecriture(*g);
    g->AjouterPeriodiqueAMettreAJour(-88);
    g->Synchroniser(false, 0);
    EXPECT_TRUE(this->Etapes.contains(EtapeORIs));
    EXPECT_EQ(this->Ouvertures, 0);
}

// A run that fails after the links were rewritten takes them back with its rows.
TYPED_TEST(GenEcrLocalRevision, EchecApresLesLiensRienNeReste)
{
    this->InstallerORI();
    auto g = this->NouveauAvecRevision();
    this->EtapeEnPanne = QStringLiteral("Finalisation du traitement...");
    const int charge = this->Ecriture(*g).first;
    this->Lier("CHARGE_PERIODIQUE", charge);
    g->AjouterPeriodiqueAMettreAJour(charge);
    g->Synchroniser(true, 0);
    const TAvancementSynchro fin = this->AttendreFin(*g);
    EXPECT_EQ(fin.Etat, ttesErreur);
    EXPECT_EQ(this->Ouvertures, 1);
    EXPECT_EQ(this->Liens("CHARGE_PERIODIQUE"), QList<int>{charge});
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 0);
}

} // namespace
