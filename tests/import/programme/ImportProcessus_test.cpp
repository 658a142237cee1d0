// The import program run as a process, unattended, on firms made by the firm maker: the rows each
// dossier receives from an entries file over three dossiers and four journals, the balance, the
// report and the log, the files set aside, and the exit codes; on files and on MariaDB dossiers.
#include "CheminsConstruits.h"
#include "ProcessusImport.h"

#include "U_DecoupageMultiDossier.h"
#include "U_LancementImport.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBValSQL.h"

#include <QDirIterator>

namespace {

const QStringList TroisDossiers = {QStringLiteral("DUPONT:SARL DUPONT"), QStringLiteral("MARTIN:MARTIN et fils"),
                                   QStringLiteral("DURAND:Boulangerie DURAND")};

QString Annee()
{
    return QString::number(QDate::currentDate().year());
}

// Three dossiers, four journals, due dates, accents, a dossier that comes back later in the file
// and an entry out of balance by 10,00 in DURAND.
QByteArray Entrees()
{
    const QString a = Annee();
    return QStringLiteral(
               "DUPONT;AC;05/01/%1;F001;401000;Fournisseur énergie;Facture d'électricité;;120,00;04/02/%1;\r\n"
               "DUPONT;AC;05/01/%1;F001;606100;Fournisseur énergie;Facture d'électricité;100,00;;;\r\n"
               "DUPONT;AC;05/01/%1;F001;445660;Fournisseur énergie;TVA déductible;20,00;;;\r\n"
               "MARTIN;OD;31/01/%1;OD01;641000;Salaires;Rémunérations janvier;2500,00;;;\r\n"
               "MARTIN;OD;31/01/%1;OD01;421000;Salaires;Net à payer;;1950,00;;\r\n"
               "MARTIN;OD;31/01/%1;OD01;431000;Salaires;Cotisations sécurité sociale;;550,00;;\r\n"
               "DURAND;VE;03/03/%1;V12;411000;Client Café de la Gare;Vente de matériel;1200,00;;02/04/%1;\r\n"
               "DURAND;VE;03/03/%1;V12;707000;Client Café de la Gare;Vente de matériel;;1000,00;;\r\n"
               "DURAND;VE;03/03/%1;V12;445710;Client Café de la Gare;TVA collectée;;200,00;;\r\n"
               "DURAND;OD;20/03/%1;OD02;606400;Fournitures;Achat à régulariser;100,00;;;\r\n"
               "DURAND;OD;20/03/%1;OD02;401000;Fournitures;Achat à régulariser;;90,00;;\r\n"
               "DUPONT;BQ;20/02/%1;REL1;512000;Banque;Règlement électricité;;120,00;;\r\n"
               "DUPONT;BQ;20/02/%1;REL1;401000;Banque;Règlement électricité;120,00;;;\r\n")
        .arg(a)
        .toUtf8();
}

// The lines of the dossier's entries: journal, month, day, account, label, debit, credit.
QStringList LignesEcritures(TZUBDataBase& Base)
{
    return Lignes(Base, QStringLiteral("SELECT E.JNL_CODE, E.ECR_MOIS, L.LE_JOUR, L.CPT_CODE, L.LE_LIB, L.LE_DEB_PIV, "
                                       "L.LE_CRE_PIV FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON L.ECR_CODE = "
                                       "E.ECR_CODE ORDER BY E.JNL_CODE, E.ECR_MOIS, L.LE_JOUR, L.CPT_CODE"));
}

QStringList Echeances(TZUBDataBase& Base)
{
    return Lignes(Base, QStringLiteral("SELECT L.CPT_CODE, H.ECH_DATE, H.ECH_MONTANT FROM ECHEANCE H INNER JOIN "
                                       "LIGNE_ECRITURE L ON L.LE_CODE = H.LE_CODE ORDER BY L.CPT_CODE"));
}

struct TAttenduDossier {
    QString Code;
    QStringList Lignes;
    QStringList Echeances;
    QStringList Journaux;
};

QList<TAttenduDossier> Attendus()
{
    const QString a = Annee();
    return {
        {QStringLiteral("DUPONT"),
         {QStringLiteral("AC|1|5|401000|Facture d'électricité|0.00|120.00"), QStringLiteral("AC|1|5|445660|TVA déductible|20.00|0.00"),
          QStringLiteral("AC|1|5|606100|Facture d'électricité|100.00|0.00"),
          QStringLiteral("BQ|2|20|401000|Règlement électricité|120.00|0.00"),
          QStringLiteral("BQ|2|20|512000|Règlement électricité|0.00|120.00")},
         {QStringLiteral("401000|%1-02-04|120.00").arg(a)},
         {QStringLiteral("AC"), QStringLiteral("BQ")}},
        {QStringLiteral("MARTIN"),
         {QStringLiteral("OD|1|31|421000|Net à payer|0.00|1950.00"),
          QStringLiteral("OD|1|31|431000|Cotisations sécurité sociale|0.00|550.00"),
          QStringLiteral("OD|1|31|641000|Rémunérations janvier|2500.00|0.00")},
         {},
         {QStringLiteral("OD")}},
        {QStringLiteral("DURAND"),
         {QStringLiteral("OD|3|20|401000|Achat à régulariser|0.00|90.00"),
          QStringLiteral("OD|3|20|471|Rééquilibrage d'écriture|0.00|10.00"),
          QStringLiteral("OD|3|20|606400|Achat à régulariser|100.00|0.00"),
          QStringLiteral("VE|3|3|411000|Vente de matériel|1200.00|0.00"), QStringLiteral("VE|3|3|445710|TVA collectée|0.00|200.00"),
          QStringLiteral("VE|3|3|707000|Vente de matériel|0.00|1000.00")},
         {QStringLiteral("411000|%1-04-02|1200.00").arg(a)},
         {QStringLiteral("OD"), QStringLiteral("VE")}},
    };
}

// What every dossier of the firm must hold after the import of Entrees().
void VerifierDossiers(const TCabinetProcessus& Cabinet)
{
    for (const TAttenduDossier& attendu : Attendus()) {
        SCOPED_TRACE(attendu.Code.toStdString());
        auto base = Cabinet.BaseDossier(attendu.Code);
        EXPECT_EQ(LignesEcritures(*base), attendu.Lignes);
        EXPECT_EQ(Echeances(*base), attendu.Echeances);
        QStringList journaux;
        for (const QString& journal : attendu.Journaux) journaux << journal;
        EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT DISTINCT JNL_CODE FROM ECRITURE ORDER BY JNL_CODE")), journaux);
        for (const QString& journal : attendu.Journaux)
            EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT JNL_CODE FROM JOURNAL WHERE JNL_CODE = '%1'").arg(journal)).size(), 1)
                << journal.toStdString();
        // Every account of the lines exists in the chart of accounts.
        EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT DISTINCT CPT_CODE FROM LIGNE_ECRITURE WHERE CPT_CODE NOT IN "
                                               "(SELECT CPT_CODE FROM COMPTE)")),
                  QStringList());
        VerifierCoherence(*base, attendu.Code);
    }
}

// The log of one run, with the firm's paths replaced by names that do not change between runs.
QString LogMasque(const TCabinetProcessus& Cabinet, const QString& Entrees)
{
    QString texte = Cabinet.LignesLog().join(u'\n');
    texte.replace(QDir::toNativeSeparators(Cabinet.Temp()), QStringLiteral("<TEMP>"));
    texte.replace(Cabinet.Temp(), QStringLiteral("<TEMP>"));
    texte.replace(Entrees, QStringLiteral("<ENTREES>"));
    texte.replace(QFileInfo(Entrees).absolutePath(), QStringLiteral("<DOSSIER>"));
    texte.replace(QRegularExpression(QStringLiteral("durée \\d\\d:\\d\\d:\\d\\d")), QStringLiteral("durée <DUREE>"));
    texte.replace(QRegularExpression(QStringLiteral("lancé le \\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d:\\d\\d")),
                  QStringLiteral("lancé le <DATE>"));
    return texte;
}

// The golden text Nom; with MELIX_MAJ_ATTENDUS set, Obtenu is written in its place first.
QString Attendu(const QString& Nom, const QString& Obtenu)
{
    if (!qEnvironmentVariableIsEmpty("MELIX_MAJ_ATTENDUS")) {
        QFile golden(CheminConstruit("MELIX_ATTENDUS", "/") + Nom);
        EXPECT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(Obtenu.toUtf8() + '\n');
    }
    QFile fichier(CheminConstruit("MELIX_ATTENDUS", "/") + Nom);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Nom.toStdString();
    return QString::fromUtf8(fichier.readAll()).trimmed();
}

// The files left in the firm's temporary folder.
// The interface files left in the temporary folder and in the runs' folders under it.
QStringList FichiersTemp(const TCabinetProcessus& Cabinet)
{
    QStringList fichiers;
    QDirIterator parcours(Cabinet.Temp(), QDir::Files, QDirIterator::Subdirectories);
    while (parcours.hasNext())
        if (const QString nom = parcours.nextFileInfo().fileName(); nom.contains(QStringLiteral("IN"))) fichiers << nom;
    return fichiers;
}

void ImporterTroisDossiers(bool SurMariaDB, bool GenerationLocale = false)
{
    TCabinetProcessus cabinet(TroisDossiers, SurMariaDB);
    if (GenerationLocale) {
        // Jet's true, as the commons keep it.
        cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
        cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    }
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, Entrees());
    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    VerifierDossiers(cabinet);
    const QString log = LogMasque(cabinet, entrees).trimmed();
    EXPECT_EQ(log, Attendu(QStringLiteral("rapport-trois-dossiers.txt"), log));
    EXPECT_FALSE(QFile::exists(entrees));
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("entrees.SAV"))));
    EXPECT_EQ(FichiersTemp(cabinet), QStringList());
}

TEST(ImportProcessus, TroisDossiersQuatreJournauxSurFichiers)
{
    ImporterTroisDossiers(false);
}

TEST(ImportProcessus, TroisDossiersQuatreJournauxSurMariaDB)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    ImporterTroisDossiers(true);
}

// The firm asks for entries built in memory and synchronised in bulk: the same rows.
TEST(ImportProcessus, TroisDossiersParLaGenerationEnMemoire)
{
    ImporterTroisDossiers(false, true);
}

// A first run opens DUPONT, which gives its database its parameter row and its bank journal.
void ImporterPremieres(const TCabinetProcessus& Cabinet)
{
    const QString premieres = Cabinet.Chemin(QStringLiteral("premieres.txt"));
    EcrireFichier(premieres, QStringLiteral("DUPONT;BQ;10/03/%1;P0;512000;Banque;Remise;30,00;;;\r\n"
                                     "DUPONT;BQ;10/03/%1;P0;411000;Banque;Remise;;30,00;;\r\n")
                          .arg(Annee())
                          .toUtf8());
    ASSERT_EQ(Cabinet.Importer(premieres).Code, 0);
}

TEST(ImportProcessus, UneLigneRefuseeGardeLeFichierEnErrEtLeCodeZero)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")});
    const QString a = Annee();
    ImporterPremieres(cabinet);
    {
        // DUPONT's entries up to the end of January are printed for good: no entry may go there.
        auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
        ZUBBdd::ExecuterSQL(*dupont, QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_ED_DEF = %1")
                                         .arg(ZUBValSQLJet::LaDate(EncodeDate(a.toInt(), 1, 31))));
    }
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;OD;15/01/%1;P1;601000;Achat;Achat de janvier;10,00;;;\r\n"
                                   "DUPONT;OD;15/01/%1;P1;401000;Achat;Achat de janvier;;10,00;;\r\n"
                                   "DUPONT;AC;10/02/%1;P2;601000;Achat;Achat de février;20,00;;;\r\n"
                                   "DUPONT;AC;10/02/%1;P2;401000;Achat;Achat de février;;20,00;;\r\n"
                                   "MARTIN;OD;10/02/%1;P3;601000;Achat;Achat;10,00;;;\r\n"
                                   "MARTIN;OD;10/02/%1;P3;401000;Achat;Achat;;10,00;;\r\n")
                        .arg(a)
                        .toUtf8());
    const TExecution execution = cabinet.Importer(entrees);
    // Refused lines are in the report; every dossier was integrated.
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    EXPECT_EQ(FichiersTemp(cabinet), QStringList{QStringLiteral("1DUPONTIN.ERR")});
    const QStringList log = cabinet.LignesLog();
    // The refused lines are named where the user wrote them, first: the January entry, lines 1 and 2.
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^fichier entrees.txt, ligne [12] \\(ligne \\d+ du fichier "
                                                           "d'interface\\): .*antérieure à la date d'édition définitive")))
                  .size(),
              2)
        << log.join(u'\n').toStdString();
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(LignesEcritures(*dupont), (QStringList{QStringLiteral("AC|2|10|401000|Achat de février|0.00|20.00"),
                                                    QStringLiteral("AC|2|10|601000|Achat de février|20.00|0.00"),
                                                    QStringLiteral("BQ|3|10|411000|Remise|0.00|30.00"),
                                                    QStringLiteral("BQ|3|10|512000|Remise|30.00|0.00")}));
    VerifierCoherence(*dupont, QStringLiteral("DUPONT"));
    auto martin = cabinet.BaseDossier(QStringLiteral("MARTIN"));
    EXPECT_EQ(LignesEcritures(*martin).size(), 2);
    VerifierCoherence(*martin, QStringLiteral("MARTIN"));
}

// Every message of the report about lines names the entries file and the user's line first: an
// entry of a blocked journal, one past exercise N+1, an account not made of digits, an entry out
// of balance, a dossier the firm does not have. The run's closing line counts it all.
TEST(ImportProcessus, ChaqueMessageNommeLaLigneDuFichierDEntrees)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")});
    const QString a = Annee();
    ImporterPremieres(cabinet);
    {
        // DUPONT's bank journal is blocked up to the end of January.
        auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
        ZUBBdd::ExecuterSQL(*dupont, QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = %1 WHERE JNL_CODE = 'BQ'")
                                         .arg(ZUBValSQLJet::LaDate(EncodeDate(a.toInt(), 1, 31))));
    }
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;BQ;15/01/%1;P1;512000;Banque;Journal bloqué;10,00;;;\r\n"
                                   "DUPONT;BQ;15/01/%1;P1;411000;Banque;Journal bloqué;;10,00;;\r\n"
                                   "DUPONT;OD;15/03/%2;P2;601000;Achat;Trop tard;10,00;;;\r\n"
                                   "DUPONT;OD;15/03/%2;P2;401000;Achat;Trop tard;;10,00;;\r\n"
                                   "LEBLANC;OD;15/03/%1;P3;601000;Achat;Dossier absent;10,00;;;\r\n"
                                   "LEBLANC;OD;15/03/%1;P3;401000;Achat;Dossier absent;;10,00;;\r\n"
                                   "MARTIN;OD;10/02/%1;P4;ZZ9999;Achat;Compte inconnu;10,00;;;\r\n"
                                   "MARTIN;OD;10/02/%1;P4;401000;Achat;Compte inconnu;;10,00;;\r\n"
                                   "MARTIN;VE;12/02/%1;P5;411000;Vente;Déséquilibrée;100,00;;;\r\n"
                                   "MARTIN;VE;12/02/%1;P5;707000;Vente;Déséquilibrée;;90,00;;\r\n")
                        .arg(a, QString::number(a.toInt() + 2))
                        .toUtf8());
    const TExecution execution = cabinet.Importer(entrees);
    // A dossier the firm lacks: the file is set aside all the same.
    EXPECT_EQ(execution.Code, 3) << execution.Erreurs.toStdString();
    const QStringList log = cabinet.LignesLog();
    const QString interface = QStringLiteral(" \\(ligne \\d+ du fichier d'interface\\)");
    struct TCas {
        const char* Message;
        QString Motif;
    };
    const TCas cas[] = {
        {"journal bloqué", QStringLiteral("^fichier entrees.txt, ligne 1%1: Une écriture correspond à la date de blocage du journal BQ!$")},
        {"après N+1", QStringLiteral("^fichier entrees.txt, ligne 3%1: La date d'écriture est supérieure à la fin d'exercice N\\+1 !$")},
        {"compte inconnu", QStringLiteral("^fichier entrees.txt, ligne 7%1 : Le compte général \"ZZ9999\" n'était pas conforme et a "
                                          "été renommé en \"471ZZ9999\" : un compte général commence par deux chiffres$")},
        {"rééquilibrage", QStringLiteral("^fichier entrees.txt, lignes 9 à 10 \\(lignes \\d+ à \\d+ du fichier d'interface\\) : "
                                         "l'écriture du journal VE n'était pas équilibrée \\(écart de 10,00\\), une ligne de "
                                         "rééquilibrage a été ajoutée sur le compte 471$")},
        {"dossier absent", QStringLiteral("^Lignes du fichier entrees.txt non importées : 5 à 6$")},
        {"fin", QStringLiteral("^\\*\\*\\* Fin du traitement : 2 dossier\\(s\\) intégré\\(s\\), 0 laissé\\(s\\) pour une reprise, "
                               "1 refusé\\(s\\) ; 4 ligne\\(s\\) importée\\(s\\), 6 refusée\\(s\\), 1 compte\\(s\\) renommé\\(s\\) en "
                               "471 ; fichier d'entrées renommé "
                               "\"[^\"]*entrees.SAV\" ; lancé le \\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d:\\d\\d ; "
                               "durée \\d\\d:\\d\\d:\\d\\d \\*\\*\\*$")},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(log.filter(QRegularExpression(c.Motif.contains(QStringLiteral("%1")) ? c.Motif.arg(interface) : c.Motif)).size(), 1)
            << c.Message << "\n" << log.join(u'\n').toStdString();
    EXPECT_EQ(log.value(log.size() - 1).left(24), QStringLiteral("*** Fin du traitement : "));
}

// The labels a user types are kept as the interface file can hold them, on files and on MariaDB;
// the dossier's report counts those changed with their lines, and names the lines whose quoted
// label lost its ";".
void VerifierLibellesGardes(bool SurMariaDB)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")}, SurMariaDB);
    const QString a = Annee();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;OD;15/03/%1;P1;601000;Achat;Noël Müller – Œuvre (été ôté) 3897,06€;10,00;;;\r\n"
                                   "DUPONT;OD;15/03/%1;P1;401000;Achat;\"Client; Hélène Müller\";;10,00;;\r\n")
                        .arg(a)
                        .toUtf8());
    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(LignesEcritures(*dupont), (QStringList{QStringLiteral("OD|3|15|401000|Client Hélène Müller|0.00|10.00"),
                                                    QStringLiteral("OD|3|15|601000|Noël Müller - OEuvre (été ôté) 3897,06€|10.00|0.00")}));
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(log.filter(QStringLiteral("2 libellé(s) modifié(s) (fichier entrees.txt, ligne(s) 1 à 2) : ")).size(), 1)
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Fichier entrees.txt, ligne(s) 2 : un libellé entre guillemets contenait « ; » (ou une "
                                            "tabulation), le séparateur des colonnes du fichier d'interface ; ce caractère a été "
                                            "retiré du libellé.")))
        << log.join(u'\n').toStdString();
}

TEST(ImportProcessus, LibellesGardesSurFichiers)
{
    VerifierLibellesGardes(false);
}

TEST(ImportProcessus, LibellesGardesSurMariaDB)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    VerifierLibellesGardes(true);
}

// A file saved by a spreadsheet as CSV: labels holding ";" or double quotes are quoted, quotes
// doubled. Each amount stays on its side and each label whole (its ";" dropped, as the interface
// file holds no separator, and its quotes stored as blanks, as the entries' store keeps labels).
TEST(ImportProcessus, UnCsvDeTableurAvecDesLibellesEntreGuillemets)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.csv"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;AC;05/01/%1;F1;606100;\"Fournisseur; énergie\";\"Facture \"\"EDF\"\"; janvier\";120,00;;;\r\n"
                                          "DUPONT;AC;05/01/%1;F1;401000;\"Fournisseur; énergie\";\"Facture \"\"EDF\"\"; janvier\";;120,00;;\r\n"
                                          "DUPONT;AC;05/01/%1;F2;606100;Fournisseur;\"Avoir; janvier\";;30,00;;\r\n"
                                          "DUPONT;AC;05/01/%1;F2;401000;Fournisseur;\"Avoir; janvier\";30,00;;;\r\n")
                               .arg(Annee())
                               .toUtf8());
    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    QStringList lignes = LignesEcritures(*dupont);
    lignes.sort();
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("AC|1|5|401000|Avoir janvier|30.00|0.00"),
                                   QStringLiteral("AC|1|5|401000|Facture  EDF  janvier|0.00|120.00"),
                                   QStringLiteral("AC|1|5|606100|Avoir janvier|0.00|30.00"),
                                   QStringLiteral("AC|1|5|606100|Facture  EDF  janvier|120.00|0.00")}));
    VerifierCoherence(*dupont, QStringLiteral("DUPONT"));
}

// The lines of one entry spelling the dossier's code in two letter cases stay one entry, balanced
// as the file gives it: no balancing line on 471.
TEST(ImportProcessus, UneEcritureAuxCodesDeDeuxCassesResteUneEcriture)
{
    TCabinetProcessus cabinet({QStringLiteral("MARTIN")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("martin;BQ;10/02/%1;R1;512000;Banque;Règlement client;;150,00;;\r\n"
                                          "Martin;BQ;10/02/%1;R1;411000;Banque;Règlement client;150,00;;;\r\n")
                               .arg(Annee())
                               .toUtf8());
    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    auto martin = cabinet.BaseDossier(QStringLiteral("MARTIN"));
    EXPECT_EQ(Lignes(*martin, QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(LignesEcritures(*martin), (QStringList{QStringLiteral("BQ|2|10|411000|Règlement client|150.00|0.00"),
                                                    QStringLiteral("BQ|2|10|512000|Règlement client|0.00|150.00")}));
    VerifierCoherence(*martin, QStringLiteral("MARTIN"));
}

// "/?" and "--help" print the switches and the exit codes, and touch nothing.
TEST(ImportProcessus, AideDesParametres)
{
    for (const char* demande : {"/?", "--help"}) {
        QProcess programme;
        programme.start(CheminConstruit("MELIX_PROGRAMME_IMPORT"), {QString::fromLatin1(demande)});
        ASSERT_TRUE(programme.waitForFinished(60000));
        EXPECT_EQ(programme.exitCode(), 0) << demande;
        const QString sortie = QString::fromUtf8(programme.readAllStandardOutput());
        for (const char* attendu : {"Utilisation : ZUBImportMultiDossier", "/FICHIER=<fichier>", "/AUTO", "/FICHIER_LOG=<fichier>",
                                    "Codes de sortie :", "  1  le cabinet n'a pas été ouvert",
                                    "  3  le fichier a été mis de côté (renommé .SAV)",
                                    "onze colonnes", "  11 libre", "relancez la même commande",
                                    // The launcher's first milliseconds, as the README says them.
                                    "lancez-le avec SIGTERM bloqué", "sont importées une fois de",
                                    // What the resume of a deleting run deletes, as the window's question says it.
                                    "saisies ou importées depuis l'arrêt comprises"})
            EXPECT_TRUE(sortie.contains(QString::fromUtf8(attendu))) << demande << " : " << attendu << "\n" << sortie.toStdString();
        // A terminal's width.
        for (const QString& ligne : sortie.split(u'\n')) EXPECT_LE(ligne.size(), 80) << ligne.toStdString();
    }
}

// A mistyped switch is named and nothing starts: no file touched (its log is in ArretPrecoce).
TEST(ImportProcessus, UnParametreInconnuEstNommeEtRienNeCommence)
{
    QTemporaryDir dossier;
    const QString entrees = dossier.filePath(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, "DUPONT;OD;15/01/2026;P1;601000;Achat;Achat;10,00;;;\r\n");
    QProcess programme;
    programme.start(CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                    {QStringLiteral("/FICHER=") + entrees, QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + dossier.filePath("log")});
    ASSERT_TRUE(programme.waitForFinished(60000));
    EXPECT_EQ(programme.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(programme.readAllStandardError()).contains(QStringLiteral("Paramètre inconnu : /FICHER=")));
    EXPECT_TRUE(QFile::exists(entrees));
    // Known switches pass whatever their letter case, with or without their value.
    EXPECT_EQ(ParametreInconnu({QStringLiteral("/fichier=x"), QStringLiteral("/Auto"), QStringLiteral("/CONFIG:a"), QStringLiteral("-platform")}),
              QString());
    EXPECT_EQ(ParametreInconnu({QStringLiteral("/AUTOMATIQUE")}), QStringLiteral("/AUTOMATIQUE"));
    // So do those the foundation beneath the import reads: a replay by names, the firm's opening
    // without any question, the dossier's opening.
    EXPECT_EQ(ParametreInconnu({QStringLiteral("/MACRO=script.txt"), QStringLiteral("/NOMS"), QStringLiteral("/INTERRO_GL"),
                                QStringLiteral("/SAISIEPANIERE")}),
              QString());
}

// A partial lettering left in a dossier that does not allow it (neither the dossier nor the firm
// allows it by default) is cleared when the program opens the dossier.
TEST(ImportProcessus, LOuvertureDuDossierEffaceLesLettragesPartielsNonPermis)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT:SARL DUPONT")});
    {
        auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
        ZUBBdd::ExecuterSQL(*dupont, QStringLiteral("INSERT INTO LIGNE_ECRITURE (CPT_CODE, LE_LET, LE_LET_PARTIEL, LE_LETP1) "
                                                    "VALUES (\"401000\", \"AB\", TRUE, TRUE)"));
        dupont->Close();
    }
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;OD;05/01/%1;P1;471000;Attente;Ouverture;10,00;;;\r\n"
                                   "DUPONT;OD;05/01/%1;P1;471100;Attente;Ouverture;;10,00;;\r\n")
                        .arg(Annee())
                        .toUtf8());

    const TExecution execution = cabinet.Importer(entrees);

    EXPECT_EQ(execution.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*dupont, QStringLiteral("SELECT LE_LET, LE_LET_PARTIEL, LE_LETP1 FROM LIGNE_ECRITURE WHERE CPT_CODE = \"401000\"")),
              QStringList{QStringLiteral("|False|False")});
}

// An interface file of the same name left in the temporary folder (by a run of another file, or
// an older version of the program) is another run's: the run neither asks about it, nor imports
// it, nor deletes it.
TEST(ImportProcessus, UnFichierDUnAutreRunNEstNiImporteNiSupprime)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;OD;15/01/%1;P1;601000;Achat;Achat;10,00;;;\r\n"
                                   "DUPONT;OD;15/01/%1;P1;401000;Achat;Achat;;10,00;;\r\n")
                        .arg(Annee())
                        .toUtf8());
    TDecoupageMultiDossier(cabinet.Temp(), QStringLiteral("1")).Executer(entrees);
    ASSERT_EQ(FichiersTemp(cabinet), QStringList{QStringLiteral("1DUPONTIN")});

    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    EXPECT_FALSE(execution.Erreurs.contains(QStringLiteral("voulez-vous le supprimer ?"))) << execution.Erreurs.toStdString();
    EXPECT_EQ(FichiersTemp(cabinet), QStringList{QStringLiteral("1DUPONTIN")});
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(LignesEcritures(*dupont).size(), 2);
}

// The number of entry lines of a dossier.
int NombreLignesDossier(const TCabinetProcessus& Cabinet, const QString& Dossier)
{
    return Lignes(*Cabinet.BaseDossier(Dossier), QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")).value(0).toInt();
}

// A file that spells the codes of two dossiers only in other letter cases than the firm stores
// them imports both, under the stored spelling, on files and on MariaDB.
void ImporterCodesEnAutreCasse(bool SurMariaDB)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, SurMariaDB);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({QStringLiteral("dupont"), QStringLiteral("Martin")}, 1, 2));
    const TExecution execution = cabinet.Importer(entrees);
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 0) << log.join(u'\n').toStdString() << execution.Erreurs.toStdString();
    for (const QString& dossier : {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}) {
        EXPECT_EQ(NombreLignesDossier(cabinet, dossier), 6) << dossier.toStdString();
        VerifierCoherence(*cabinet.BaseDossier(dossier), dossier);
        EXPECT_TRUE(log.contains(QStringLiteral("Rapport intégration dans le dossier \"%1\" : ").arg(dossier)))
            << log.join(u'\n').toStdString();
    }
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("entrees.SAV"))));
    EXPECT_EQ(FichiersTemp(cabinet), QStringList());
}

TEST(ImportProcessus, DesCodesEnAutreCasseOuvrentLeursDossiersSurFichiers)
{
    ImporterCodesEnAutreCasse(false);
}

TEST(ImportProcessus, DesCodesEnAutreCasseOuvrentLeursDossiersSurMariaDB)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    ImporterCodesEnAutreCasse(true);
}

// The values the import changes are named with the line of the user's file, and the closing line
// counts them: a journal code of more than four characters (cut), a line dated before the
// exercise (moved to its first day), an account that is no account's (renamed "471..."). Two
// journal codes the cut would make one are refused before any dossier is touched.
TEST(ImportProcessus, LesValeursChangeesSontNommeesAvecLeurLigne)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString a = Annee();
    const QString ancienne = QString::number(a.toInt() - 3);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;ACHATS;15/01/%1;P1;601000;Achat;Journal long;10,00;;;\r\n"
                                          "DUPONT;ACHATS;15/01/%1;P1;401000;Achat;Journal long;;10,00;;\r\n"
                                          "DUPONT;OD;15/01/%2;P2;601000;Achat;Ancien;10,00;;;\r\n"
                                          "DUPONT;OD;15/01/%2;P2;401000;Achat;Ancien;;10,00;;\r\n"
                                          "DUPONT;OD;10/02/%1;P3;XYZ0;Achat;Compte faux;10,00;;;\r\n"
                                          "DUPONT;OD;10/02/%1;P3;401000;Achat;Compte faux;;10,00;;\r\n")
                               .arg(a, ancienne)
                               .toUtf8());
    const TExecution execution = cabinet.Importer(entrees);
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 0) << log.join(u'\n').toStdString();
    const QString interface = QStringLiteral(" \\(ligne \\d+ du fichier d'interface\\)");
    const QString motifs[] = {
        QStringLiteral("^fichier entrees.txt, ligne 1 : le code journal \"ACHATS\" a plus de 4 caractères : ses 2 ligne\\(s\\) sont "
                       "importées dans le journal \"ACHA\".$"),
        QStringLiteral("^fichier entrees.txt, ligne 3%1 : La ligne d'écriture saisie initialement au 15/01/%2 sur le compte "
                       "\"601000\" dans le journal \"OD\" est déplacée au premier jour de l'exercice !$")
            .arg(interface, ancienne),
        QStringLiteral("^fichier entrees.txt, ligne 5%1 : Le compte général \"XYZ0\" n'était pas conforme et a été renommé en "
                       "\"471XYZ0\" : un compte général commence par deux chiffres$")
            .arg(interface),
        QStringLiteral("^\\*\\*\\* Fin du traitement : 1 dossier\\(s\\) intégré\\(s\\), 0 laissé\\(s\\) pour une reprise, 0 "
                       "refusé\\(s\\) ; 6 ligne\\(s\\) importée\\(s\\), 0 refusée\\(s\\), 1 compte\\(s\\) renommé\\(s\\) en 471, 1 "
                       "code\\(s\\) journal coupé\\(s\\) à 4 caractères, 2 ligne\\(s\\) déplacée\\(s\\) au premier jour de "
                       "l'exercice ; "),
    };
    for (const QString& motif : motifs)
        EXPECT_EQ(log.filter(QRegularExpression(motif)).size(), 1) << motif.toStdString() << "\n" << log.join(u'\n').toStdString();

    const QString confondus = cabinet.Chemin(QStringLiteral("confondus.txt"));
    EcrireFichier(confondus, QStringLiteral("DUPONT;VT2026;15/02/%1;P1;411000;Vente;A;10,00;;;\r\n"
                                            "DUPONT;VT2026;15/02/%1;P1;707000;Vente;A;;10,00;;\r\n"
                                            "DUPONT;VT2025;16/02/%1;P2;411000;Vente;B;10,00;;;\r\n"
                                            "DUPONT;VT2025;16/02/%1;P2;707000;Vente;B;;10,00;;\r\n")
                                 .arg(a)
                                 .toUtf8());
    const int lignes = NombreLignesDossier(cabinet, QStringLiteral("DUPONT"));
    const TExecution refus = cabinet.Importer(confondus);
    const QString texte = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(refus.Code, 2) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("ligne 3, colonne 2 (journal) : les codes journal \"VT2026\" (ligne 1) et \"VT2025\" "
                                              "ne diffèrent qu'après leur 4e caractère")))
        << texte.toStdString();
    EXPECT_EQ(NombreLignesDossier(cabinet, QStringLiteral("DUPONT")), lignes);
    EXPECT_TRUE(QFile::exists(confondus));
}

// A code with a trailing blank, as a spreadsheet cell may keep it, is another code than the
// dossier's: on files and on MariaDB alike, its lines are those of a dossier the firm does not
// have, and the other dossiers are integrated.
void ImporterCodeAvecBlancFinal(bool SurMariaDB)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, SurMariaDB);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT "), QStringLiteral("MARTIN")}, 1, 1));
    const TExecution execution = cabinet.Importer(entrees);
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 3) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^\\*\\*\\* Le dossier \"DUPONT \" du cabinet \"[^\"]+\" n'existe pas ! "
                                                           "\\*\\*\\*$"))).size(), 1)
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Lignes du fichier entrees.txt non importées : 1 à 3"))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Le code \"DUPONT \" se termine par un blanc : retirez ce blanc du fichier.")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.last().contains(QStringLiteral("1 dossier(s) intégré(s), 0 laissé(s) pour une reprise, 1 refusé(s)")))
        << log.last().toStdString();
    EXPECT_EQ(NombreLignesDossier(cabinet, QStringLiteral("DUPONT")), 0);
    EXPECT_EQ(NombreLignesDossier(cabinet, QStringLiteral("MARTIN")), 3);
    // Refused for good: the file is set aside, no run waits.
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("entrees.SAV"))));
    EXPECT_TRUE(QDir(cabinet.Etats()).entryList({QStringLiteral("IMPORT_*")}, QDir::Dirs).isEmpty());
}

TEST(ImportProcessus, UnCodeAvecBlancFinalEstUnDossierAbsentSurFichiers)
{
    ImporterCodeAvecBlancFinal(false);
}

TEST(ImportProcessus, UnCodeAvecBlancFinalEstUnDossierAbsentSurMariaDB)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    ImporterCodeAvecBlancFinal(true);
}

// A run that left its only dossier for the rerun before writing into it (the dossier locked by
// another run, or its base unreadable) wrote nothing: it leaves no record, so an edited copy of the
// file under a new name is imported, not refused as a stopped run's dossier.
TEST(ImportProcessus, UnDossierLaisseSansRienEcrireNeRetientPasLesAutresFichiers)
{
    enum class TCause { Verrou, BaseIllisible };
    for (const TCause cause : {TCause::Verrou, TCause::BaseIllisible}) {
        SCOPED_TRACE(cause == TCause::Verrou ? "verrou" : "base illisible");
        TCabinetProcessus cabinet({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")});
        const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
        EcrireFichier(entrees, EntreesDossiers({QStringLiteral("MARTIN")}, 1, 1));
        const QString base = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN/D_COMPTA.MDB"));
        const QString copieBase = cabinet.Chemin(QStringLiteral("D_COMPTA.MDB"));
        ZUBBddJetFichiers::TVerrou verrou;
        if (cause == TCause::Verrou) {
            ASSERT_TRUE(verrou.PrendreFichierVerrou(cabinet.Chemin(QStringLiteral("cabinet/Commun/IMPORT_1_MARTIN.LCK"))));
        } else {
            ASSERT_TRUE(QFile::copy(base, copieBase));
            EcrireFichier(base, "illisible");
        }
        QProcessEnvironment sansAttente;
        sansAttente.insert(QStringLiteral("MELIX_ATTENTE_VERROU_DOSSIER"), QStringLiteral("0"));
        const TExecution laissee = cabinet.ImporterAvec(entrees, sansAttente);
        EXPECT_EQ(laissee.Code, 2) << cabinet.LignesLog().join(u'\n').toStdString();
        ASSERT_TRUE(QFile::exists(entrees));
        // No record.
        const QDir temp(cabinet.Etats());
        for (const QString& execution : temp.entryList({QStringLiteral("IMPORT_*")}, QDir::Dirs))
            EXPECT_FALSE(QFile::exists(temp.filePath(execution + QStringLiteral("/IMPORT.ETAT")))) << execution.toStdString();
        // The cause gone, the dossier could be imported by any file.
        verrou.Liberer();
        if (cause == TCause::BaseIllisible) {
            ASSERT_TRUE(QFile::remove(base));
            ASSERT_TRUE(QFile::copy(copieBase, base));
        }

        const QString copie = cabinet.Chemin(QStringLiteral("entrees-corrigees.txt"));
        EcrireFichier(copie, EntreesDossiers({QStringLiteral("MARTIN")}, 1, 1) + "\r\n");
        QFile::remove(cabinet.Log());
        const TExecution corrigee = cabinet.ImporterAvec(copie, sansAttente);
        EXPECT_EQ(corrigee.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
        EXPECT_FALSE(cabinet.LignesLog().join(u'\n').contains(QStringLiteral("attend d'être reprise")));
        EXPECT_EQ(NombreLignesDossier(cabinet, QStringLiteral("MARTIN")), 3);
        VerifierCoherence(*cabinet.BaseDossier(QStringLiteral("MARTIN")), QStringLiteral("MARTIN"));
    }
}

TEST(ImportProcessus, MauvaisMotDePasseDonneUn)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, Entrees());
    const TExecution execution = cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=faux")});
    EXPECT_EQ(execution.Code, 1) << execution.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
}

TEST(ImportProcessus, UnDossierIllisibleDonneDeuxEtLesAutresSontIntegres)
{
    TCabinetProcessus cabinet(TroisDossiers);
    EcrireFichier(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN/D_COMPTA.MDB")), "illisible");
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, Entrees());
    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 2) << execution.Erreurs.toStdString();
    for (const TAttenduDossier& attendu : Attendus()) {
        if (attendu.Code == QStringLiteral("MARTIN")) continue;
        auto base = cabinet.BaseDossier(attendu.Code);
        EXPECT_EQ(LignesEcritures(*base), attendu.Lignes) << attendu.Code.toStdString();
    }
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(log.filter(QStringLiteral("*** L'intégration du dossier \"MARTIN\" a échoué : ")).size(), 1)
        << log.join(u'\n').toStdString();
    EXPECT_EQ(FichiersTemp(cabinet), QStringList{QStringLiteral("1MARTININ.ERR")});
    // MARTIN is left for a rerun of the file.
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_FALSE(QFile::exists(cabinet.Chemin(QStringLiteral("entrees.SAV"))));
}

// A dossier's folder, then the firm's commons, that the program cannot write (their SQLite files
// opened read-only by the preloaded library, as SQLite opens a file it may not write: no file mode
// stops root, who runs the tests in CI): the log gives the cause in French, naming the file, its
// folder and what to do, never SQLite's English text nor the statement.
TEST(ImportProcessus, UnDossierOuLesCommunsEnLectureSeuleDonnentLaCauseEnFrancaisDansLeLog)
{
    struct TCas {
        QString Dossier;  // the folder opened read-only, under the firm's folder
        QString Attendu;  // what the log must hold
        int Code;         // the run's exit code: the dossier left for later, or the firm not opened
    };
    const TCas cas[] = {
        {QStringLiteral("Donnees/1MARTIN"), QStringLiteral("*** L'intégration du dossier \"MARTIN\" a échoué : Impossible d'ouvrir "
                                                          "le dossier \"MARTIN\" : Le fichier \""),
         2},
        {QStringLiteral("Commun"), QStringLiteral("*** Traitement interrompu : le cabinet n'a pas été ouvert ***"), 1},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Dossier.toStdString());
        TCabinetProcessus cabinet(TroisDossiers);
        const QString dossier = cabinet.Chemin(QStringLiteral("cabinet/") + c.Dossier);
        const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
        EcrireFichier(entrees, Entrees());
        const TExecution execution =
            cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_LECTURE_SEULE"), dossier + u'/'}}));
        EXPECT_EQ(execution.Code, c.Code) << execution.Erreurs.toStdString();
        const QString log = cabinet.LignesLog().join(u'\n');
        EXPECT_TRUE(log.contains(c.Attendu)) << log.toStdString() << execution.Erreurs.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\" ne peut pas être écrit : il est en lecture seule, ou son dossier \"%1\" l'est. "
                                                "Donnez le droit d'écriture sur ce dossier")
                                     .arg(dossier)))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("readonly"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Requête"))) << log.toStdString();
        EXPECT_TRUE(QFile::exists(entrees));
    }
}

TEST(ImportProcessus, FichierAbsentOuLogManquantDonnentDeux)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const TExecution absent = cabinet.Importer(cabinet.Chemin(QStringLiteral("absent.txt")));
    EXPECT_EQ(absent.Code, 2);
    EXPECT_TRUE(absent.Erreurs.contains(QStringLiteral("Le fichier d'importation n'existe pas !"))) << absent.Erreurs.toStdString();

    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, Entrees());
    const TExecution sansLog = cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                                              QStringList{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO")}
                                                  + cabinet.Parametres
                                                  + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    EXPECT_EQ(sansLog.Code, 2);
    EXPECT_TRUE(sansLog.Erreurs.contains(QStringLiteral("Veuillez indiquer le chemin et nom du fichier Log !")))
        << sansLog.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));

    // A log that cannot be written (a folder stands at its path, which stops root too) is the
    // run's whole report lost: nothing is imported rather than a success nobody can check.
    const QString dossierLog = cabinet.Chemin(QStringLiteral("tmp"));
    const TExecution logIllisible = cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                                                   QStringList{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"),
                                                               QStringLiteral("/FICHIER_LOG=") + dossierLog}
                                                       + cabinet.Parametres
                                                       + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    EXPECT_EQ(logIllisible.Code, 2);
    EXPECT_TRUE(logIllisible.Erreurs.contains(QStringLiteral("Le fichier log \"%1\" ne peut pas être écrit").arg(dossierLog)))
        << logIllisible.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(Lignes(*cabinet.BaseDossier(QStringLiteral("DUPONT")), QStringLiteral("SELECT ECR_CODE FROM ECRITURE")),
              QStringList());
}

} // namespace
