// The import run as a process on a firm that works with the client platform, the platform being
// the stand-in loaded from a scenario file (MELIX_UQACLIENT) whose call journal the process writes
// when it ends: a dossier's interface file that begins with identity records for another dossier
// brings that dossier up to date from the platform; an unattended traced run through the in-memory
// pair, its dossiers on files or on MariaDB, integrates its entries and asks the platform for no
// system account when the switches give one.
#include "CheminsConstruits.h"
#include "EcranX11.h"
#include "ProcessusImport.h"

#include "CodePage.h"
#include "U_IntMelixEnregistrements.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString AnneePlateforme()
{
    return QString::number(QDate::currentDate().year());
}

// DURAND as the platform holds it: identity, tax office, one bank and the current exercise.
QJsonObject DossierDurand()
{
    const QString a = AnneePlateforme();
    return QJsonDocument::fromJson(QStringLiteral(R"({
      "code": "ADRDURAND", "codeCompta": "DURAND", "nom": "BOULANGERIE DURAND SARL", "morale": true,
      "adresse1": "3 place du Marché", "codePostal": "69002", "ville": "LYON",
      "SIRET": "98765432100012", "codeReglement": "A", "regimeImposition": "IS",
      "typeRegimeFiscal": "BIC", "regimeFiscal": "RC", "SIE": "SIE69",
      "exerciceCourant": { "dateDebut": "%10101", "dateFin": "%11231" },
      "banques": [ { "libelle": "BANQUE DU RHONE", "RIB": "30001 00794 12345678901 85",
                     "IBAN": "FR7630001007941234567890185", "BIC": "BDFEFRPP", "isDefaut": true } ] })")
                                       .arg(a)
                                       .toUtf8())
        .object();
}

QJsonObject CentreDesImpots()
{
    return QJsonObject{{"code", "SIE69"}, {"nom", "SIE LYON 2"}, {"adresse1", "5 rue Duguesclin"},
                       {"codePostal", "69002"}, {"ville", "LYON"}, {"SIRET", "11122233300055"}};
}

// A database of the firm's commons ("C_COMMUN", "C_COMPTA"): a file of its commons folder, or the
// commons' schema on MariaDB, which holds both.
std::unique_ptr<TZUBDataBase> BaseCommune(const TCabinetProcessus& Cabinet, const QString& Nom)
{
    if (Cabinet.SurMariaDB()) return Cabinet.Serveur().Connexion(QStringLiteral("prod_commun"));
    static int numero = 0;
    const QString alias = QStringLiteral("DB_LECTURE_%1_%2").arg(Nom, QString::number(++numero));
    auto base = std::make_unique<TZUBDataBase>(alias);
    base->SetDatabaseName(alias);
    base->SetRepertoireStructure(Cabinet.Chemin(QStringLiteral("cabinet/Programme/Base")));
    base->SetNomFichierStruct(QStringLiteral("DB_%1.STRUCT").arg(Nom));
    base->CreerMoteur(TTypeMoteurZUB::Jet, Cabinet.Chemin(QStringLiteral("cabinet/Commun/%1.MDB").arg(Nom)));
    base->Open();
    return base;
}

// A firm made by the firm maker, turned into one that works with the platform: its row says so,
// its configuration names the platform's server (on MariaDB, the test server, as when the
// platform's database lives beside the firm's schemas), and the stand-in knows its administrator.
class TCabinetPlateforme {
public:
    explicit TCabinetPlateforme(const QStringList& Dossiers, bool SurMariaDB = false) : Cabinet(Dossiers, SurMariaDB)
    {
        QFile configuration(Cabinet.Chemin(QStringLiteral("cabinet/melix.cfg")));
        EXPECT_TRUE(configuration.open(QIODevice::Append | QIODevice::Text));
        const QString serveur = SurMariaDB ? Cabinet.Serveur().Adresse() : QStringLiteral("srv-uqa");
        configuration.write(QStringLiteral("UqaClientSQLServeur=%1\nUqaClientSqlBase=uqa\n").arg(serveur).toUtf8());
        Cabinet.ExecuterCommun(QStringLiteral("UPDATE CABINET SET CAB_UQA_CLIENT = 'O'"));
        // The right to import a file that names its dossier, and the dashboard followed.
        Cabinet.ExecuterCommun(QStringLiteral("INSERT INTO FONCTION (FONC_CODE, FONC_LIB) VALUES ('TRST', 'Transferts')"));
        ZUBBdd::ExecuterSQL(*BaseCommune(Cabinet, QStringLiteral("C_COMPTA")),
                            QStringLiteral("INSERT INTO PARAMETRAGE (PAR_AVANCEMENT) VALUES ('True')"));
    }

    QString Journal() const { return Cabinet.Chemin(QStringLiteral("journal-plateforme.txt")); }
    QString Scenario() const { return Cabinet.Chemin(QStringLiteral("uqaclient.json")); }

    // The scenario: the collaborator, the dossiers, the dashboard, the journal file, and the SQL
    // servers the firm maker's scenario gave the platform (a firm on MariaDB).
    void EcrireScenario(const QJsonArray& Dossiers, const QJsonObject& Echecs = {}) const
    {
        QJsonObject racine{{"journal", Journal()}, {"echecs", Echecs},
                           {"avancement", QJsonObject{{"dossiers", QJsonArray{"ADRDUPONT", "ADRDURAND", "ADRMARTIN"}}}},
                           {"collaborateurs", QJsonArray{QJsonObject{{"code", "ADMIN"}, {"nom", "Administrateur"}, {"motDePasse", "admin"},
                                                                      {"codeSecuCompta", "ADMIN"}}}},
                           {"dossiers", Dossiers}};
        QFile fichier(Scenario());
        if (fichier.open(QIODevice::ReadOnly)) {
            racine.insert(QStringLiteral("serveurs"), QJsonDocument::fromJson(fichier.readAll()).object().value(QStringLiteral("serveurs")));
            fichier.close();
        }
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(QJsonDocument(racine).toJson());
    }

    QProcessEnvironment Environnement(const QList<QPair<QString, QString>>& Autres = {}) const
    {
        QProcessEnvironment environnement;
        environnement.insert(QStringLiteral("MELIX_UQACLIENT"), Scenario());
        for (const auto& [nom, valeur] : Autres) environnement.insert(nom, valeur);
        return environnement;
    }

    // What the process asked of the platform, one call a line.
    QStringList LignesJournal() const
    {
        QFile fichier(Journal());
        if (!fichier.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(fichier.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    TCabinetProcessus Cabinet;
};

// DURAND's identity record as another program writes it (OEM bytes): its name, town, SIRET and
// current exercise.
QByteArray IdentiteDurand()
{
    const QString a = AnneePlateforme();
    const QList<std::pair<const char*, QString>> valeurs{
        {"IND_DOS_CODE", QStringLiteral("DURAND")}, {"IND_NOM", QStringLiteral("BOULANGERIE DURAND")},
        {"IND_NOM_RS", QStringLiteral("BOULANGERIE DURAND")}, {"IND_POS", QStringLiteral("69002")},
        {"IND_SIR", QStringLiteral("98765432100012")}, {"IND_TDO", QStringLiteral("BIC")},
        {"IND_DEX", a + QStringLiteral("0101")}, {"IND_FEX", a + QStringLiteral("1231")}};
    QString ligne;
    for (const TChamp& champ : COMPTA_ENREG_TYPE_6) {
        QString valeur = &champ == &COMPTA_ENREG_TYPE_6[0] ? QString::fromLatin1(champ.ValDef) : QString();
        for (const auto& [nom, texte] : valeurs)
            if (qstrcmp(champ.Src, nom) == 0) valeur = texte;
        ligne += valeur.leftJustified(champ.Taille, u' ', true);
    }
    return CodePage::EncoderOem(ligne) + "\r\n";
}

QByteArray EntreesPlateforme()
{
    return QStringLiteral("DUPONT;AC;05/01/%1;F001;606100;Fournisseur;Électricité;100,00;;;\r\n"
                          "DUPONT;AC;05/01/%1;F001;401000;Fournisseur;Électricité;;100,00;;\r\n"
                          "MARTIN;OD;31/01/%1;OD01;641000;Salaires;Janvier;2500,00;;;\r\n"
                          "MARTIN;OD;31/01/%1;OD01;421000;Salaires;Janvier;;2500,00;;\r\n")
        .arg(AnneePlateforme())
        .toUtf8();
}

QStringList LignesDossier(const TCabinetProcessus& Cabinet, const QString& Dossier)
{
    auto base = Cabinet.BaseDossier(Dossier);
    return Lignes(*base, QStringLiteral("SELECT E.JNL_CODE, L.CPT_CODE, L.LE_DEB_PIV, L.LE_CRE_PIV FROM ECRITURE E INNER JOIN "
                                        "LIGNE_ECRITURE L ON L.ECR_CODE = E.ECR_CODE ORDER BY L.CPT_CODE"));
}

// Rows of the firm's commons (a firm on files).
QStringList Communs(const TCabinetProcessus& Cabinet, const QString& Requete)
{
    return Lignes(*BaseCommune(Cabinet, QStringLiteral("C_COMMUN")), Requete);
}

// DUPONT's interface file begins with DURAND's identity record; MARTIN's file is as the splitter
// wrote it. The switches of the run, unattended or not.
QStringList PreparerIdentiteDurand(const TCabinetPlateforme& Firme, bool Auto)
{
    EXPECT_TRUE(QDir().mkpath(Firme.Cabinet.Chemin(QStringLiteral("identites"))));
    EcrireFichier(Firme.Cabinet.Chemin(QStringLiteral("identites/DUPONT")), IdentiteDurand());
    const QString entrees = Firme.Cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesPlateforme());
    QStringList arguments{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/FICHIER_LOG=") + Firme.Cabinet.Log()};
    if (Auto) arguments << QStringLiteral("/AUTO");
    return arguments + Firme.Cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
}

QPair<QString, QString> IdentitesInterface(const TCabinetPlateforme& Firme)
{
    return {QStringLiteral("MELIX_IDENTITES_INTERFACE"), Firme.Cabinet.Chemin(QStringLiteral("identites"))};
}

// The unattended run.
TExecution ImporterAvecIdentiteDurand(const TCabinetPlateforme& Firme)
{
    return Firme.Cabinet.Lancer(CheminConstruit("MELIX_IMPORT_IDENTITE"), PreparerIdentiteDurand(Firme, true),
                                Firme.Environnement({IdentitesInterface(Firme)}));
}

const QStringList TroisDossiersPlateforme{QStringLiteral("DUPONT:DUPONT::ADRDUPONT"), QStringLiteral("MARTIN:MARTIN::ADRMARTIN"),
                                QStringLiteral("DURAND:Durand")};

TEST(PlateformeProcessus, UnFichierQuiCommenceParUnAutreDossierLeMetAJourDepuisLaPlateforme)
{
    TCabinetPlateforme firme(TroisDossiersPlateforme);
    firme.EcrireScenario({DossierDurand(), CentreDesImpots()});
    const TExecution execution = ImporterAvecIdentiteDurand(firme);
    const QStringList log = firme.Cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString() << log.join(u'\n').toStdString();

    // DURAND's row, bank and tax office as the platform holds them; the fields the identity record
    // carries are the record's, since the import handles it again after the update.
    EXPECT_EQ(Communs(firme.Cabinet, QStringLiteral("SELECT ADR_CODE, TIER_REGL, DOS_RS, DOS_POSTAL, DOS_SIREN FROM DOSSIER "
                                                    "WHERE DOS_CODE = 'DURAND'")),
              QStringList{QStringLiteral("ADRDURAND|B|BOULANGERIE DURAND|69002|987654321")});
    EXPECT_EQ(Communs(firme.Cabinet, QStringLiteral("SELECT D.BQE_CODE FROM DOSSIER D INNER JOIN BANQUE B ON B.BQE_CODE = "
                                                    "D.BQE_CODE WHERE D.DOS_CODE = 'DURAND' AND B.BQE_LIB = 'BANQUE DU RHONE'"))
                  .size(),
              1)
        << "the default bank becomes the dossier's";
    EXPECT_EQ(Communs(firme.Cabinet, QStringLiteral("SELECT BQE_LIB, BQE_ETAB, BQE_GUICHET, BQE_RECUP_UQA FROM BANQUE WHERE "
                                                    "DOS_CODE = 'DURAND'")),
              QStringList{QStringLiteral("BANQUE DU RHONE|30001|00794|True")});
    EXPECT_EQ(Communs(firme.Cabinet, QStringLiteral("SELECT DOS_CODE FROM BANQUE WHERE DOS_CODE <> 'DURAND'")), QStringList());
    EXPECT_EQ(Lignes(*BaseCommune(firme.Cabinet, QStringLiteral("C_COMPTA")), QStringLiteral("SELECT DEST_TYPE, DEST_LIB, DEST_NUM_VOIE, DEST_SIREN FROM DESTINATAIRE WHERE "
                                            "DEST_CODE = 'SIE69'")),
              QStringList{QStringLiteral("S|SIE LYON 2|5|111222333")});

    // The file's entries went to the dossier it names; MARTIN's file was imported as it came.
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("DURAND")),
              (QStringList{QStringLiteral("AC|401000|0.00|100.00"), QStringLiteral("AC|606100|100.00|0.00")}));
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("DUPONT")), QStringList());
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("MARTIN")).size(), 2);

    // What the platform was asked, and what was sent back: the VAT regime it left empty.
    const QStringList journal = firme.LignesJournal();
    for (const QString& appel : {QStringLiteral("TIConnexion.RecupererDossierProduction(DURAND, 1)"),
                                 QStringLiteral("Dossier(ADRDURAND).regimeTva := NI"),
                                 QStringLiteral("ZUBDossierClient.creatModifDossier(ADRDURAND)"),
                                 QStringLiteral("libéré Dossier(ADRDURAND)")})
        EXPECT_TRUE(journal.contains(appel)) << appel.toStdString() << "\n" << journal.join(u'\n').toStdString();
    EXPECT_TRUE(journal.filter(QStringLiteral("RecupererDossierProduction(DUPONT")).isEmpty());
    EXPECT_TRUE(journal.filter(QStringLiteral("RecupererDossierProduction(MARTIN")).isEmpty());

    // The dashboard is fed once: when the import closes DUPONT with the commons' applications to
    // switch to DURAND. The loop closes its dossiers without the progress application.
    EXPECT_EQ(journal.filter(QStringLiteral("ZUBAvancement.SetCodeDossier(")),
              QStringList{QStringLiteral("ZUBAvancement.SetCodeDossier(ADRDUPONT)")})
        << journal.join(u'\n').toStdString();
    EXPECT_EQ(journal.filter(QStringLiteral("ZUBAvancement.Applique")).size(), 1);
}

// DURAND with every field the update reads, each unlike what the firm maker and the identity
// record give; its single-VAT head, parent company and the three recipients are platform dossiers.
QJsonArray DossiersDurandComplet()
{
    QJsonObject durand = DossierDurand();
    const QJsonObject champs = QJsonDocument::fromJson(R"({
      "libTitre": "SARL", "prenom": "Jean", "adresse2": "Bâtiment B", "adresse3": "BP 12", "codeA2Pays": "BE",
      "telephone1": "0478000001", "telephone2": "0478000002", "fax": "0478000003", "email": "contact@durand.fr",
      "codeNAF": "1071C", "numeroTVA": "FR12987654321", "numTvaIntraAssujettiUnique": "FR45123456789",
      "dossierAssujettiUnique": "ADRTETE", "regimeTvaAssujettiUnique": "RM", "sortieAssujettiUnique": true,
      "typeAssujettiUnique": 1, "FRP": "FRP1", "codeCDI": "692", "codeINSEE": "69382", "regimeTva": "RM",
      "INSP": "INS", "typeIntegrationFiscale": "F", "SSF": true, "societeMere": "ADRMERE",
      "dateSortie": "20301231", "libActivite": "Boulangerie", "arretActivite": 1, "jurCodeInsee": "5499",
      "numeroCompte": "411DURAND", "tenue": "1", "integrationFiscale": "0", "Conseil": "CEC69", "OGA": "OGA69",
      "numeroAdherentOGA": "A123", "dateOGA": "20200115", "depenseRecette": "1", "nombrePart": 250 })")
                                   .object();
    for (auto it = champs.begin(); it != champs.end(); ++it) durand.insert(it.key(), it.value());
    return {durand, CentreDesImpots(), QJsonObject{{"code", "ADRTETE"}, {"codeCompta", "TETE"}},
            QJsonObject{{"code", "ADRMERE"}, {"codeCompta", "MERE"}},
            QJsonObject{{"code", "CEC69"}, {"nom", "EXPERTS LYON"}}, QJsonObject{{"code", "OGA69"}, {"nom", "OGA RHONE"}}};
}

// The same file on two like firms, one working with the platform: DURAND's row of the commons, its
// parameters and its extra-accounting rows differ exactly by what the update takes from the
// platform, less what the identity record sets again afterwards (name, address, phone, fax, tax
// codes and regimes, NAF, activity, first exercise, account).
TEST(PlateformeProcessus, LaMiseAJourDuPremierPassageNeChangeQueLesChampsPrisDeLaPlateforme)
{
    struct TEtatDurand {
        QMap<QString, QString> Dossier, Parametres;
        QStringList Extra;
    };
    const auto importer = [](bool AvecPlateforme) {
        TCabinetPlateforme firme(TroisDossiersPlateforme);
        if (!AvecPlateforme) firme.Cabinet.ExecuterCommun(QStringLiteral("UPDATE CABINET SET CAB_UQA_CLIENT = ''"));
        // The country and the legal form the platform names are known to the commons.
        firme.Cabinet.ExecuterCommun(QStringLiteral("DELETE FROM EDI_PAYS WHERE EDI_CODE = 'BE'"));
        firme.Cabinet.ExecuterCommun(QStringLiteral("INSERT INTO EDI_PAYS (EDI_CODE, EDI_LIB) VALUES ('BE', 'BELGIQUE')"));
        firme.Cabinet.ExecuterCommun(QStringLiteral("DELETE FROM STATUT WHERE STA_CODE = '5499'"));
        firme.Cabinet.ExecuterCommun(QStringLiteral("INSERT INTO STATUT (STA_CODE, STA_LIB) VALUES ('5499', 'SARL')"));
        firme.EcrireScenario(DossiersDurandComplet());
        const TExecution execution = ImporterAvecIdentiteDurand(firme);
        EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString() << firme.Cabinet.LignesLog().join(u'\n').toStdString();
        auto dossier = firme.Cabinet.BaseDossier(QStringLiteral("DURAND"));
        return TEtatDurand{Colonnes(*BaseCommune(firme.Cabinet, QStringLiteral("C_COMMUN")),
                                    QStringLiteral("SELECT * FROM DOSSIER WHERE DOS_CODE = 'DURAND'")),
                           Colonnes(*dossier, QStringLiteral("SELECT * FROM PARAMETRE_COMPTA")),
                           Lignes(*dossier, QStringLiteral("SELECT EC_CODE, EC_MOIS, EC_LIB, EC_V0 FROM EXTRA_COMPTABLE "
                                                           "ORDER BY EC_CODE, EC_MOIS"))};
    };
    const TEtatDurand sans = importer(false);
    const TEtatDurand avec = importer(true);
    const auto differences = [](const QMap<QString, QString>& Avant, const QMap<QString, QString>& Apres) {
        QStringList colonnes;
        for (auto it = Apres.begin(); it != Apres.end(); ++it)
            if (Avant.value(it.key()) != it.value()) colonnes << it.key() + u'=' + it.value();
        return colonnes;
    };
    ASSERT_FALSE(sans.Dossier.isEmpty());
    EXPECT_EQ(differences(sans.Dossier, avec.Dossier),
              (QStringList{"ADR_CODE=ADRDURAND", "BQE_CODE=" + avec.Dossier.value(QStringLiteral("BQE_CODE")),
                           "DOS_ADR_EMAIL=contact@durand.fr", "DOS_ARRET_ACTIVITE=1", "DOS_AU=TETE", "DOS_CEE_AU=45",
                           "DOS_DAT_SORTIE=2030-12-31", "DOS_GRP_MERE=MERE", "DOS_GRP_NON_INTEGRE_FISC=True",
                           "DOS_GRP_SORTIE=True", "DOS_GRP_TYPE=F", "DOS_HAMEAU=Bâtiment B", "DOS_PAYS=BE",
                           "DOS_REG_AU=RM", "DOS_SIREN_AU=123456789", "DOS_SORTIE_AU=True", "DOS_STA_AU=2800",
                           "DOS_TEL2=0478000002", "DOS_TENUE=True", "DOS_TYPE_AU=M", "STA_CODE=5499", "TIER_REGL=B"}));
    // The association's date is kept as its day number (15/01/2020) in an integer column.
    EXPECT_EQ(differences(sans.Parametres, avec.Parametres),
              (QStringList{"PAR_DEPENSES_RECETTES=True", "PAR_ID_CDI=SIE69", "PAR_ID_CONSEIL=CEC69", "PAR_ID_OGA=OGA69",
                           "PAR_ID_OGA_ANNEE=43845", "PAR_NUMADH=A123"}));
    // The number of shares, and the keeping's label of the dossier now kept.
    const auto absentes = [](const QStringList& Lignes, const QStringList& Autres) {
        QStringList absentes;
        for (const QString& ligne : Lignes)
            if (!Autres.contains(ligne)) absentes << ligne;
        return absentes;
    };
    EXPECT_EQ(absentes(avec.Extra, sans.Extra),
              (QStringList{QStringLiteral("OGBIC00_TENUE|0|1 - Tenue|0.00"), QStringLiteral("SNBACTIONS|0||250.00")}))
        << avec.Extra.join(u'\n').toStdString();
    EXPECT_EQ(absentes(sans.Extra, avec.Extra), QStringList());
}

// The dashboard refuses the connection: an unattended run writes the platform error window's text
// and the platform's own to its error report, and the import goes on.
TEST(PlateformeProcessus, UnRefusDuTableauDAvancementEstEcritAuRapportDErreursSansFenetre)
{
    TCabinetPlateforme firme(TroisDossiersPlateforme);
    firme.EcrireScenario({DossierDurand(), CentreDesImpots()},
                         QJsonObject{{"ZUBAvancement.Connect", QJsonObject{{"court", "Accès refusé"},
                                                                           {"complet", "Connexion refusée au collaborateur ADMIN"}}}});
    const TExecution execution = ImporterAvecIdentiteDurand(firme);
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString() << firme.Cabinet.LignesLog().join(u'\n').toStdString();
    // The program's error report (Windows-1252), in the run's temporary folder.
    QStringList rapport;
    QDirIterator fichiers(firme.Cabinet.Chemin(QStringLiteral("tmp")), {QStringLiteral("erreurs_*.rpt")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        QFile fichier(fichiers.next());
        if (fichier.open(QIODevice::ReadOnly)) rapport << QString::fromLatin1(fichier.readAll()).split(QStringLiteral("\r\n"));
    }
    EXPECT_EQ(rapport.filter(QStringLiteral("Tableau d'avancement : impossible de se connecter à UQAClient ! : "
                                            "Connexion refusée au collaborateur ADMIN")).size(), 1)
        << rapport.join(u'\n').toStdString();
    EXPECT_TRUE(firme.LignesJournal().filter(QStringLiteral("ZUBAvancement.Applique")).isEmpty());
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("DURAND")).size(), 2);
}

// On a display (scripts/screenshots runs this under Xvfb, MELIX_CAPTURES naming the pictures
// folder), the same refusal in a windowed run shows the platform error window over the program's
// main window; its picture is taken from outside the program, which is then stopped.
TEST(PlateformeProcessus, EnFenetreUnRefusDuTableauDAvancementOuvreLaFenetreDErreurDeLaPlateforme)
{
    const QString captures = EnvTest("MELIX_CAPTURES");
    if (captures.isEmpty() || EnvTest("DISPLAY").isEmpty()) GTEST_SKIP() << "sans écran X ni MELIX_CAPTURES";
    const TEcranX11 ecran;
    ASSERT_TRUE(ecran.Ouvert());
    TCabinetPlateforme firme(TroisDossiersPlateforme);
    firme.EcrireScenario({DossierDurand(), CentreDesImpots()},
                         QJsonObject{{"ZUBAvancement.Connect", QJsonObject{{"court", "Accès refusé"},
                                                                           {"complet", "Connexion refusée au collaborateur ADMIN"}}}});
    QProcessEnvironment environnement = firme.Cabinet.Environnement();
    for (const auto& [nom, valeur] : {IdentitesInterface(firme), QPair<QString, QString>{QStringLiteral("MELIX_UQACLIENT"), firme.Scenario()},
                                      QPair<QString, QString>{QStringLiteral("DISPLAY"), EnvTest("DISPLAY")},
                                      QPair<QString, QString>{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}})
        environnement.insert(nom, valeur);
    TProgramme programme(CheminConstruit("MELIX_IMPORT_IDENTITE"), PreparerIdentiteDurand(firme, false), environnement);
    const QDeadlineTimer limite(60000);
    ASSERT_TRUE(ecran.AttendreFenetre(QStringLiteral("Erreur"), limite)) << "no platform error window";
    const QImage image = ecran.ImagePeinte(QStringLiteral("Erreur"), limite);
    ASSERT_FALSE(image.isNull()) << "the platform error window was never painted";
    EXPECT_TRUE(image.save(QDir(captures).filePath(QStringLiteral("erreur-plateforme-import-en-fenetre.png"))));
}

// The platform does not know the dossier the file names: the report says so, the file is imported
// into the dossier as it stands, and the run goes on with the other dossiers.
TEST(PlateformeProcessus, UnDossierInconnuDeLaPlateformeEstSignaleEtLesAutresSontIntegres)
{
    TCabinetPlateforme firme(TroisDossiersPlateforme);
    firme.EcrireScenario({CentreDesImpots()});
    const TExecution execution = ImporterAvecIdentiteDurand(firme);
    const QStringList log = firme.Cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString() << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Le dossier DURAND n'a pas été créé car il n'a pas été trouvé dans UQA.")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(Communs(firme.Cabinet, QStringLiteral("SELECT ADR_CODE, DOS_RS FROM DOSSIER WHERE DOS_CODE = 'DURAND'")),
              QStringList{QStringLiteral("|BOULANGERIE DURAND")});
    EXPECT_EQ(Communs(firme.Cabinet, QStringLiteral("SELECT BQE_LIB FROM BANQUE")), QStringList());
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("DURAND")).size(), 2);
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("MARTIN")).size(), 2);
    EXPECT_TRUE(firme.LignesJournal().contains(QStringLiteral("TIConnexion.RecupererDossierProduction(DURAND, 1)")))
        << firme.LignesJournal().join(u'\n').toStdString();
}

// A traced unattended run of the program through the in-memory pair on a platform firm (its dossiers
// on files or on MariaDB): the entries are integrated, and the SQL system account comes from the
// switches, never from the platform.
void TracerEnMemoireSansCompteSysteme(bool SurMariaDB)
{
    TCabinetPlateforme firme({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, SurMariaDB);
    firme.Cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
    firme.Cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    firme.EcrireScenario({});
    const QString entrees = firme.Cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesPlateforme());
    QStringList arguments{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + firme.Cabinet.Log(),
                          QStringLiteral("/TRACER"), QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    // The firm maker gives a MariaDB firm's SQL account among its switches.
    if (!SurMariaDB) arguments << QStringLiteral("/UTIL_SQL=melix") << QStringLiteral("/MDPC_SQL=secret");
    arguments += firme.Cabinet.Parametres;
    const TExecution execution = firme.Cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"), arguments, firme.Environnement());
    const QStringList log = firme.Cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString() << log.join(u'\n').toStdString();
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("DUPONT")),
              (QStringList{QStringLiteral("AC|401000|0.00|100.00"), QStringLiteral("AC|606100|100.00|0.00")}));
    EXPECT_EQ(LignesDossier(firme.Cabinet, QStringLiteral("MARTIN")).size(), 2);
    for (const QString& dossier : {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")})
        VerifierCoherence(*firme.Cabinet.BaseDossier(dossier), dossier);

    // The collaborator was logged in through the platform; no system account was asked of it.
    const QStringList journal = firme.LignesJournal();
    EXPECT_FALSE(journal.isEmpty()) << "the process wrote no journal";
    EXPECT_EQ(journal.filter(QStringLiteral("GetCompteZUBSys")), QStringList()) << journal.join(u'\n').toStdString();
    // With the trace on, the platform's trace file is started by the first wrapper, then appended.
    const QStringList traces = journal.filter(QStringLiteral(".setLog("));
    ASSERT_GE(traces.size(), 2) << journal.join(u'\n').toStdString();
    const QString fichier = QDir(firme.Cabinet.Chemin(QStringLiteral("tmp"))).filePath(QStringLiteral("ZUBUqaClientCOM.rpt"));
    EXPECT_EQ(traces.first(), QStringLiteral("TIConnexion.setLog(%1, true)").arg(fichier));
    for (const QString& trace : traces.mid(1)) EXPECT_TRUE(trace.endsWith(fichier + QStringLiteral(", false)"))) << trace.toStdString();
}

TEST(PlateformeProcessus, TraceEnMemoireSansCompteSystemeDemande)
{
    TracerEnMemoireSansCompteSysteme(false);
}

TEST(PlateformeProcessus, TraceEnMemoireSansCompteSystemeDemandeSurMariaDB)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    TracerEnMemoireSansCompteSysteme(true);
}

} // namespace

namespace {

// The exchange check of the commons' opening runs in the suite's accounting program, whatever the
// letter case or extension of its file name, and in no other program: the same firm opened by the
// import program asks nothing of the exchange service.
TEST(PlateformeProcessus, LOuvertureDuProgrammeDeComptabiliteVerifieLEchangeComptable)
{
    TCabinetPlateforme firme({QStringLiteral("DUPONT")});
    firme.EcrireScenario({});
    {
        QFile fichier(firme.Scenario());
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        QJsonObject racine = QJsonDocument::fromJson(fichier.readAll()).object();
        fichier.close();
        // The firm's own check names no dossier.
        racine.insert(QStringLiteral("zeq"), QJsonObject{{"configures", QJsonArray{""}}});
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(QJsonDocument(racine).toJson());
    }
    const QStringList arguments = firme.Cabinet.Parametres
                                  + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"), QStringLiteral("/UTIL_SQL=melix"),
                                                QStringLiteral("/MDPC_SQL=secret"), QStringLiteral("/AUTO")};
    const QString programme = CheminConstruit("MELIX_ECHANGE_COMPTABLE");
    ASSERT_EQ(QFileInfo(programme).fileName(), QStringLiteral("zididorez"));
    const TExecution compta = firme.Cabinet.Lancer(programme, arguments, firme.Environnement());
    EXPECT_EQ(compta.Code, 0) << compta.Erreurs.toStdString() << firme.Cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(compta.Sortie.contains(QStringLiteral("Echange comptable actif : oui"))) << compta.Sortie.toStdString();
    const QStringList journal = firme.LignesJournal();
    EXPECT_EQ(journal.filter(QStringLiteral("ZUBZeq.")).mid(0, 2),
              (QStringList{QStringLiteral("ZUBZeq.Connect"), QStringLiteral("ZUBZeq.isZeqConfigure")}))
        << journal.join(u'\n').toStdString();

    QFile::remove(firme.Journal());
    const TExecution import = firme.Cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                                                   arguments + QStringList{QStringLiteral("/FICHIER=") + firme.Cabinet.Chemin(QStringLiteral("absent.txt"))},
                                                   firme.Environnement());
    EXPECT_FALSE(import.Tue);
    EXPECT_EQ(firme.LignesJournal().filter(QStringLiteral("ZUBZeq.")), QStringList());
}

} // namespace
