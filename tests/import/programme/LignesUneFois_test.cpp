// Each line of the user's file once in its dossier, known by the dossier itself, on files and on
// the server: a day's bank lines exported again with one more operation, a statement number shared
// by the day's lines, the program's advice followed after a refused line, the same invoice in
// another order or with its journal in lower case, an entry refused by the dossier's final edition
// date then admitted, a dossier restored from a copy; a dossier whose lines cannot be examined and a
// run record that cannot be read fail the run with their cause; a dossier code refused for good
// sets the file aside with exit code 3.
#include "ProcessusImport.h"

#include "U_ZUBValSQL.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <cmath>
#include <functional>
#include <map>

namespace {

QString AnneeCourante()
{
    return QString::number(QDate::currentDate().year());
}

QByteArray EntreesDeLAnnee(const QString& Lignes)
{
    return QString(Lignes).replace(QStringLiteral("%Y"), AnneeCourante()).toUtf8();
}

// The lines of the dossier's entries: journal, month, day, account, label, debit, credit.
QStringList LignesEnDossier(const TCabinetProcessus& Cabinet, const QString& Dossier = QStringLiteral("DUPONT"))
{
    auto base = Cabinet.BaseDossier(Dossier);
    VerifierCoherence(*base, Dossier);
    return Lignes(*base, QStringLiteral("SELECT E.JNL_CODE, E.ECR_MOIS, L.LE_JOUR, L.CPT_CODE, L.LE_LIB, L.LE_DEB_PIV, "
                                        "L.LE_CRE_PIV FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON L.ECR_CODE = "
                                        "E.ECR_CODE ORDER BY E.JNL_CODE, E.ECR_MOIS, L.LE_JOUR, L.CPT_CODE, L.LE_LIB"));
}

class LignesUneFois : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && !MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
        // The firm before goes first: on the server its schemas have the same names.
        Cabinet.reset();
        Cabinet = std::make_unique<TCabinetProcessus>(QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, GetParam());
    }

    // The file Nom of these lines imported unattended.
    TExecution Importer(const QString& Nom, const QByteArray& Contenu)
    {
        EcrireFichier(Cabinet->Chemin(Nom), Contenu);
        return ImporterSansLog(*Cabinet, Cabinet->Chemin(Nom));
    }
    std::string Rapport() const { return Cabinet->LignesLog().join(u'\n').toStdString(); }
    QString Fin() const { return Cabinet->LignesLog().value(Cabinet->LignesLog().size() - 1); }

    std::unique_ptr<TCabinetProcessus> Cabinet;
};

INSTANTIATE_TEST_SUITE_P(Stockages, LignesUneFois, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Serveur" : "Fichiers"; });

// A bank's export of a day, then the same day exported again at the month's end with one more
// operation: only that operation comes in, whether the lines have no reference or share the
// statement's number.
TEST_P(LignesUneFois, UnJourDeBanqueReexporteNApporteQueSaNouvelleOperation)
{
    for (const QString& piece : {QString(), QStringLiteral("REL01")}) {
        SCOPED_TRACE(piece.toStdString());
        SetUp();
        const QString jour = QStringLiteral("DUPONT;BQ;10/03/%Y;") + piece + u';';
        const QString virement = jour + QStringLiteral("512000;Banque;Virement Martin;100,00;;;\r\n") + jour
                                 + QStringLiteral("411000;Banque;Virement Martin;;100,00;;\r\n");
        ASSERT_EQ(Importer(QStringLiteral("releve1.txt"), EntreesDeLAnnee(virement)).Code, 0) << Rapport();
        const QString frais = jour + QStringLiteral("627000;Banque;Frais;5,00;;;\r\n") + jour
                              + QStringLiteral("512000;Banque;Frais;;5,00;;\r\n");
        EXPECT_EQ(Importer(QStringLiteral("releve2.txt"), EntreesDeLAnnee(virement + frais)).Code, 0) << Rapport();
        EXPECT_TRUE(Fin().contains(QStringLiteral("2 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"))) << Rapport();
        EXPECT_EQ(LignesEnDossier(*Cabinet),
                  (QStringList{QStringLiteral("BQ|3|10|411000|Virement Martin|0.00|100.00"), QStringLiteral("BQ|3|10|512000|Frais|0.00|5.00"),
                               QStringLiteral("BQ|3|10|512000|Virement Martin|100.00|0.00"),
                               QStringLiteral("BQ|3|10|627000|Frais|5.00|0.00")}));
    }
}

// A Windows-1252 file holding UTF-8 lines, imported by a version that read those lines as
// Windows-1252 (each accent two characters: the dossier a UTF-8 file of that text makes), then
// imported again: its lines already there are recognised, only its new ones come in.
TEST_P(LignesUneFois, UneLigneLueAutrementNEntrePasDeuxFois)
{
    const QByteArray annee = AnneeCourante().toLatin1();
    const QByteArray libelle = "Caf\xC3\xA9 \xC3\xA0 r\xC3\xA9gler";
    const QByteArray debut = "DUPONT;AC;10/03/" + annee + ";F1;";
    const QByteArray utf8 = debut + "606000;Achat;" + libelle + ";10,00;;;\r\n" + debut + "401000;Achat;" + libelle + ";;10,00;;\r\n";
    // The former reading: the same bytes taken as Windows-1252 (these are Latin-1 too).
    ASSERT_EQ(Importer(QStringLiteral("avant.txt"), QString::fromLatin1(utf8).toUtf8()).Code, 0) << Rapport();
    const QByteArray noel = "DUPONT;AC;11/03/" + annee + ";F2;";
    const QByteArray windows = noel + "606000;Achat;No\xEBl;5,00;;;\r\n" + noel + "401000;Achat;No\xEBl;;5,00;;\r\n";
    EXPECT_EQ(Importer(QStringLiteral("apres.txt"), utf8 + windows).Code, 0) << Rapport();
    EXPECT_TRUE(Fin().contains(QStringLiteral("2 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"))) << Rapport();
    EXPECT_EQ(LignesEnDossier(*Cabinet).size(), 4) << LignesEnDossier(*Cabinet).join(u'\n').toStdString();
}

// The same invoice again, its lines in another order or its journal typed in lower case: nothing
// comes in twice.
TEST_P(LignesUneFois, LaMemeFactureAutrementEcriteNEntrePasDeuxFois)
{
    const QString facture = QStringLiteral("DUPONT;AC;05/01/%Y;F1;401000;EDF;Facture;;120,00;04/02/%Y;\r\n"
                                           "DUPONT;AC;05/01/%Y;F1;606100;EDF;Facture;100,00;;;\r\n"
                                           "DUPONT;AC;05/01/%Y;F1;445660;EDF;TVA;20,00;;;\r\n");
    QStringList lignes = facture.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::reverse(lignes.begin(), lignes.end());
    const struct {
        const char* Nom;
        QString Fichier;
    } cas[] = {
        {"autre ordre", lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")},
        {"journal en minuscules", QString(facture).replace(QStringLiteral(";AC;"), QStringLiteral(";ac;"))},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        SetUp();
        ASSERT_EQ(Importer(QStringLiteral("facture.txt"), EntreesDeLAnnee(facture)).Code, 0) << Rapport();
        const QStringList avant = LignesEnDossier(*Cabinet);
        ASSERT_EQ(avant.size(), 3);
        EXPECT_EQ(Importer(QStringLiteral("autre.txt"), EntreesDeLAnnee(c.Fichier)).Code, 0) << Rapport();
        EXPECT_TRUE(Fin().contains(QStringLiteral("0 ligne(s) importée(s), 0 refusée(s), 3 déjà importée(s)"))) << Rapport();
        EXPECT_EQ(LignesEnDossier(*Cabinet), avant);
    }
}

// A line refused (its journal left empty): the rest of its entry comes in, balanced on 471. The
// line corrected and the file imported again, as the report advises: only that line comes in, and
// the report says how its 471 line and the earlier one make up for each other.
TEST_P(LignesUneFois, LaLigneCorrigeeSeuleEntreEtSaLigne471EstExpliquee)
{
    const QString corrigee = QStringLiteral("DUPONT;AC;02/01/%Y;P1;606000;Achat;Achat 1;10,00;;;\r\n"
                                            "DUPONT;AC;02/01/%Y;P1;401000;Achat;Fournisseur 1;;11,00;;\r\n"
                                            "DUPONT;AC;02/01/%Y;P1;445660;Achat;TVA 1;1,00;;;\r\n");
    const QString refusee = QString(corrigee).replace(QStringLiteral("DUPONT;AC;02/01/%Y;P1;445660"), QStringLiteral("DUPONT;;02/01/%Y;P1;445660"));
    ASSERT_EQ(Importer(QStringLiteral("achats.txt"), EntreesDeLAnnee(refusee)).Code, 0) << Rapport();
    ASSERT_EQ(LignesEnDossier(*Cabinet).size(), 3) << Rapport();
    EXPECT_EQ(Importer(QStringLiteral("achats.txt"), EntreesDeLAnnee(corrigee)).Code, 0) << Rapport();
    EXPECT_TRUE(Fin().contains(QStringLiteral("1 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"))) << Rapport();
    EXPECT_EQ(Cabinet->LignesLog()
                  .filter(QStringLiteral("Lignes du fichier achats.txt 3 : elles complètent l'écriture du journal AC du 02/01/%1, pièce "
                                         "P1, déjà importée")
                              .arg(AnneeCourante()))
                  .size(),
              1)
        << Rapport();
    // Both 471 lines go only once the line is in the earlier entry: each entry stays balanced.
    EXPECT_EQ(Cabinet->LignesLog()
                  .filter(QStringLiteral("portez les lignes 3 du fichier dans l'écriture du journal AC du 02/01/%1, pièce P1 et "
                                         "supprimez-les de la nouvelle écriture ; l'écriture du journal AC du 02/01/%1, pièce P1 est "
                                         "alors équilibrée sans sa ligne 471")
                              .arg(AnneeCourante()))
                  .size(),
              1)
        << Rapport();
    const QStringList lignes = LignesEnDossier(*Cabinet);
    EXPECT_EQ(lignes.filter(QRegularExpression(QStringLiteral("^AC\\|1\\|2\\|(606000|401000|445660)\\|"))).size(), 3) << lignes.join(u'\n').toStdString();
    const QStringList compte471 = lignes.filter(QRegularExpression(QStringLiteral("^AC\\|1\\|2\\|471")));
    ASSERT_EQ(compte471.size(), 2) << lignes.join(u'\n').toStdString();
    // One on each side, of the same amount.
    EXPECT_EQ(compte471[0].section(u'|', 5, 5), compte471[1].section(u'|', 6, 6)) << lignes.join(u'\n').toStdString();
    EXPECT_EQ(compte471[0].section(u'|', 6, 6), compte471[1].section(u'|', 5, 5)) << lignes.join(u'\n').toStdString();
}

// A file imported, then another file of the same dossier: what the report says of each line of the
// second, in the dossier's terms, and no advice that is not true. The amount of a line fixed after
// its entry came in balanced on 471 (the two 471 lines do not cancel: both debit; the earlier one
// goes once the amount is carried); an amount changed in an entry that came in balanced (carried,
// it unbalances that entry); a new operation
// on a bank day already imported (no 471 line made); a label changed; the second half of an entry
// whose first half came in alone (the two 471 lines do cancel); two references equal on their
// first 16 characters, the second taken for the first.
TEST_P(LignesUneFois, LeRapportDitCeQueDevientChaqueLigne)
{
    const struct {
        const char* Nom;
        QString Premier;
        QString Second;
        QString Fin;
        QStringList Attendus;
        QStringList Interdits;
    } cas[] = {
        {"montant corrigé",
         QStringLiteral("DUPONT;AC;02/01/%Y;P1;606000;Achat;Achat;300,00;;;\r\n"
                        "DUPONT;AC;02/01/%Y;P1;401000;Achat;Fournisseur;;310,00;;\r\n"),
         QStringLiteral("DUPONT;AC;02/01/%Y;P1;606000;Achat;Achat;300,00;;;\r\n"
                        "DUPONT;AC;02/01/%Y;P1;401000;Achat;Fournisseur;;300,00;;\r\n"),
         QStringLiteral("1 ligne(s) importée(s), 0 refusée(s), 1 déjà importée(s)"),
         {QStringLiteral("Ligne 2 du fichier second.txt (compte 401000, crédit 300,00, « Fournisseur ») : elle ne diffère que "
                         "par son montant de la ligne déjà importée (compte 401000, crédit 310,00, « Fournisseur ») de "
                         "l'écriture du journal AC du 02/01/%Y, pièce P1. Les deux lignes sont maintenant dans le dossier"),
          QStringLiteral("a reçu une ligne 471 « Rééquilibrage d'écriture » de 300,00 au débit : elle équilibre les lignes 2 du "
                         "fichier second.txt"),
          QStringLiteral("Elle ne compense pas la ligne 471 de l'écriture déjà importée (10,00 au débit)."),
          // Carried onto the earlier line, the fixed amount balances the earlier entry: its 471 line goes too.
          QStringLiteral("l'écriture du journal AC du 02/01/%Y, pièce P1 est alors équilibrée sans sa ligne 471 « Rééquilibrage "
                         "d'écriture » (10,00 au débit) : supprimez-la")},
         {QStringLiteral("se compensent"), QStringLiteral("complètent"), QStringLiteral("ne les supprimez pas")}},
        {"montant changé d'une écriture équilibrée",
         QStringLiteral("DUPONT;AC;04/01/%Y;P4;606000;Achat;Achat;300,00;;;\r\n"
                        "DUPONT;AC;04/01/%Y;P4;401000;Achat;Fournisseur;;300,00;;\r\n"),
         QStringLiteral("DUPONT;AC;04/01/%Y;P4;606000;Achat;Achat;300,00;;;\r\n"
                        "DUPONT;AC;04/01/%Y;P4;401000;Achat;Fournisseur;;310,00;;\r\n"),
         QStringLiteral("1 ligne(s) importée(s), 0 refusée(s), 1 déjà importée(s)"),
         {QStringLiteral("elle ne diffère que par son montant de la ligne déjà importée (compte 401000, crédit 300,00, "
                         "« Fournisseur »)"),
          QStringLiteral("l'écriture du journal AC du 04/01/%Y, pièce P4 ne s'équilibre plus alors : ajoutez-lui une ligne 471 "
                         "« Rééquilibrage d'écriture » de 10,00 au débit")},
         {QStringLiteral("se compensent"), QStringLiteral("complètent")}},
        {"nouvelle opération d'un jour de banque",
         QStringLiteral("DUPONT;BQ;10/03/%Y;;512000;Banque;Virement Martin;100,00;;;\r\n"
                        "DUPONT;BQ;10/03/%Y;;411000;Banque;Virement Martin;;100,00;;\r\n"),
         QStringLiteral("DUPONT;BQ;10/03/%Y;;512000;Banque;Virement Martin;100,00;;;\r\n"
                        "DUPONT;BQ;10/03/%Y;;411000;Banque;Virement Martin;;100,00;;\r\n"
                        "DUPONT;BQ;10/03/%Y;;627000;Banque;Frais;5,00;;;\r\n"
                        "DUPONT;BQ;10/03/%Y;;512000;Banque;Frais;;5,00;;\r\n"),
         QStringLiteral("2 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"),
         {},
         {QStringLiteral("se compensent"), QStringLiteral("471"), QStringLiteral("ne diffère que")}},
        {"libellé changé",
         QStringLiteral("DUPONT;VT;05/02/%Y;F7;411000;Client;Facture 7;120,00;;;\r\n"
                        "DUPONT;VT;05/02/%Y;F7;706000;Client;Facture 7;;100,00;;\r\n"
                        "DUPONT;VT;05/02/%Y;F7;445710;Client;Facture 7;;20,00;;\r\n"),
         QStringLiteral("DUPONT;VT;05/02/%Y;F7;411000;Client;Facture 7;120,00;;;\r\n"
                        "DUPONT;VT;05/02/%Y;F7;706000;Client;Facture 7 bis;;100,00;;\r\n"
                        "DUPONT;VT;05/02/%Y;F7;445710;Client;Facture 7;;20,00;;\r\n"),
         QStringLiteral("1 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"),
         {QStringLiteral("Ligne 2 du fichier second.txt (compte 706000, crédit 100,00, « Facture 7 bis ») : elle ne diffère "
                         "que par son libellé de la ligne déjà importée (compte 706000, crédit 100,00, « Facture 7 »)"),
          QStringLiteral("a reçu une ligne 471 « Rééquilibrage d'écriture » de 100,00 au débit : elle équilibre les lignes 2 du "
                         "fichier second.txt, qui ne s'équilibrent pas seules. Aucune ligne 471 de l'écriture déjà importée ne "
                         "la compense.")},
         {QStringLiteral("se compensent"), QStringLiteral("complètent")}},
        {"seconde moitié d'une écriture",
         QStringLiteral("DUPONT;AC;03/01/%Y;P9;606000;Achat;Achat;50,00;;;\r\n"),
         QStringLiteral("DUPONT;AC;03/01/%Y;P9;401000;Achat;Fournisseur;;50,00;;\r\n"),
         QStringLiteral("1 ligne(s) importée(s), 0 refusée(s)"),
         {QStringLiteral("Lignes du fichier second.txt 1 : elles complètent l'écriture du journal AC du 03/01/%Y, pièce P9, "
                         "déjà importée"),
          QStringLiteral("La ligne 471 « Rééquilibrage d'écriture » de 50,00 au débit de la nouvelle écriture et celle de 50,00 "
                         "au crédit de l'écriture du journal AC du 03/01/%Y, pièce P9 se compensent."),
          // Deleting both would leave each entry unbalanced; the file does not hold the first half.
          QStringLiteral("Aucune correction sûre ne peut être proposée")},
         {QStringLiteral("ne diffère que"), QStringLiteral("supprimez")}},
        {"pièces égales sur 16 caractères",
         QStringLiteral("DUPONT;OD;06/01/%Y;FACTURE-2026-0001A;601000;Achat;Achat;10,00;;;\r\n"
                        "DUPONT;OD;06/01/%Y;FACTURE-2026-0001A;401000;Achat;Achat;;10,00;;\r\n"),
         QStringLiteral("DUPONT;OD;06/01/%Y;FACTURE-2026-0001B;601000;Achat;Achat;10,00;;;\r\n"
                        "DUPONT;OD;06/01/%Y;FACTURE-2026-0001B;401000;Achat;Achat;;10,00;;\r\n"),
         QStringLiteral("0 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"),
         {QStringLiteral("Ligne 1 du fichier second.txt : sa pièce « FACTURE-2026-0001B » coupée à 16 caractères "
                         "(« FACTURE-2026-000 »). Ainsi coupée, elle est identique à une ligne déjà dans le dossier"),
          QStringLiteral("Ligne 2 du fichier second.txt : sa pièce « FACTURE-2026-0001B » coupée à 16 caractères")},
         {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        SetUp();
        ASSERT_EQ(Importer(QStringLiteral("premier.txt"), EntreesDeLAnnee(c.Premier)).Code, 0) << Rapport();
        EXPECT_EQ(Importer(QStringLiteral("second.txt"), EntreesDeLAnnee(c.Second)).Code, 0) << Rapport();
        EXPECT_TRUE(Fin().contains(c.Fin)) << Rapport();
        const QString rapport = Cabinet->LignesLog().join(u'\n');
        for (const QString& attendu : c.Attendus)
            EXPECT_TRUE(rapport.contains(QString(attendu).replace(QStringLiteral("%Y"), AnneeCourante()))) << attendu.toStdString() << "\n" << Rapport();
        // Only the second run's part: the first may say its own 471 line.
        const QString second = rapport.mid(rapport.indexOf(QStringLiteral("second.txt")));
        for (const QString& interdit : c.Interdits) EXPECT_FALSE(second.contains(interdit)) << interdit.toStdString() << "\n" << Rapport();
    }
}

// The lines of the dossier's entries but the balancing ones, as the file gives them: journal,
// month, day, account, label, debit, credit.
QStringList LignesImportees(TZUBDataBase& Base)
{
    QStringList lignes = Lignes(Base, QStringLiteral("SELECT E.JNL_CODE, E.ECR_MOIS, L.LE_JOUR, L.CPT_CODE, L.LE_LIB, L.LE_DEB_PIV, L.LE_CRE_PIV "
                                       "FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON L.ECR_CODE = E.ECR_CODE WHERE L.CPT_CODE "
                                       "NOT LIKE '471%' ORDER BY E.JNL_CODE, E.ECR_MOIS, L.LE_JOUR, L.CPT_CODE, L.LE_LIB, L.LE_DEB_PIV, "
                                       "L.LE_CRE_PIV"));
    std::sort(lignes.begin(), lignes.end());
    return lignes;
}

// The same of an entries file's lines.
QStringList LignesDuFichier(const QString& Fichier)
{
    QStringList lignes;
    const auto montant = [](const QString& Texte) { return Texte.isEmpty() ? QStringLiteral("0.00") : QString(Texte).replace(u',', u'.'); };
    for (const QString& ligne : Fichier.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList champs = ligne.split(u';');
        lignes << QStringList{champs[1], QString::number(champs[2].mid(3, 2).toInt()), QString::number(champs[2].left(2).toInt()),
                              champs[4], champs[6], montant(champs[7]), montant(champs[8])}
                      .join(u'|');
    }
    std::sort(lignes.begin(), lignes.end());
    return lignes;
}

// The entries whose lines do not balance, each with its difference.
QStringList EcrituresDesequilibrees(TZUBDataBase& Base)
{
    std::map<QString, double> soldes;
    for (const QString& ligne : Lignes(Base, QStringLiteral("SELECT ECR_CODE, LE_DEB_PIV, LE_CRE_PIV FROM LIGNE_ECRITURE")))
        soldes[ligne.section(u'|', 0, 0)] += ligne.section(u'|', 1, 1).toDouble() - ligne.section(u'|', 2, 2).toDouble();
    QStringList desequilibrees;
    for (const auto& [code, solde] : soldes)
        if (std::abs(solde) > 0.001) desequilibrees << QStringLiteral("%1: %2").arg(code, QString::number(solde, 'f', 2));
    return desequilibrees;
}

// What following the report's advice to the letter does to a dossier's rows: the earlier line
// (not of the last run) of Ou given Valeurs; the last run's entries gone; the earlier 471 lines gone.
struct TSuiviConseil {
    TZUBDataBase& Base;
    // The number of the run that wrote the last entry.
    QString DernierImport() const
    {
        return Lignes(Base, QStringLiteral("SELECT ECR_IMPORT FROM ECRITURE WHERE ECR_CODE = (SELECT MAX(ECR_CODE) FROM ECRITURE)")).value(0);
    }
    void Porter(const QString& Ou, const QString& Valeurs) const
    {
        const QStringList codes = Lignes(Base, QStringLiteral("SELECT L.LE_CODE FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON "
                                                              "E.ECR_CODE = L.ECR_CODE WHERE E.ECR_IMPORT <> %1 AND %2 ORDER BY L.LE_CODE")
                                                   .arg(DernierImport(), Ou));
        // Equal lines stand for one another: the first is changed.
        ASSERT_FALSE(codes.isEmpty()) << Ou.toStdString();
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE LIGNE_ECRITURE SET %1 WHERE LE_CODE = %2").arg(Valeurs, codes[0]));
    }
    void SupprimerNouvelles() const
    {
        const QString codes =
            Lignes(Base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_IMPORT = %1").arg(DernierImport())).join(u',');
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE ECR_CODE IN (%1)").arg(codes));
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE FROM ECRITURE WHERE ECR_CODE IN (%1)").arg(codes));
    }
    void Supprimer471Anterieures() const
    {
        const QString codes = Lignes(Base, QStringLiteral("SELECT L.LE_CODE FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON E.ECR_CODE = "
                                                          "L.ECR_CODE WHERE E.ECR_IMPORT <> %1 AND L.CPT_CODE LIKE '471%'")
                                                   .arg(DernierImport()))
                                  .join(u',');
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE LE_CODE IN (%1)").arg(codes));
    }
};

// A month corrected and exported again, as a firm's accountant does: each changed line named with
// the earlier line of its own invoice and day, never another's, and said as what changed; the
// advice, followed to the letter on the dossier's rows, leaves every entry balanced and the month
// as the file says; where no correction can do that, none is given and the report says why.
TEST_P(LignesUneFois, LeConseilSuiviLaisseLeMoisCommeLeFichier)
{
    const QString banque = QStringLiteral("DUPONT;BQ;05/03/%Y;;401000;EDF;EDF;120,00;;;\r\n"
                                          "DUPONT;BQ;05/03/%Y;;512000;EDF;EDF;;120,00;;\r\n"
                                          "DUPONT;BQ;12/03/%Y;;627000;Banque;Frais;5,00;;;\r\n"
                                          "DUPONT;BQ;12/03/%Y;;512000;Banque;Frais;;5,00;;\r\n");
    const QString achats = QStringLiteral("DUPONT;AC;05/03/%Y;FA171;606100;Achat;Achat 171;85,00;;;\r\n"
                                          "DUPONT;AC;05/03/%Y;FA171;401000;Fournisseur;Facture 171;;85,00;;\r\n"
                                          "DUPONT;AC;20/03/%Y;FA172;606100;Achat;Achat 172;80,00;;;\r\n"
                                          "DUPONT;AC;20/03/%Y;FA172;401000;Fournisseur;Facture 172;;85,00;;\r\n");
    const auto remplacer = [](QString Texte, const QString& Avant, const QString& Apres) { return Texte.replace(Avant, Apres); };
    using TSuivre = std::function<void(const TSuiviConseil&)>;
    const struct {
        const char* Nom;
        QString Premier;
        QString Second;
        QStringList Attendus;
        // Empty: no advice may be given.
        TSuivre Suivre;
    } cas[] = {
        {"montant corrigé le premier jour", banque, remplacer(banque, QStringLiteral("120,00"), QStringLiteral("125,00")),
         {QStringLiteral("elle ne diffère que par son montant de la ligne déjà importée (compte 401000, débit 120,00, « EDF »)"),
          QStringLiteral("portez sur la ligne déjà importée (compte 512000, crédit 120,00, « EDF ») de l'écriture du journal BQ du "
                         "05/03/%Y, sans pièce le montant (crédit 125,00)")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.CPT_CODE = '401000'"), QStringLiteral("LE_DEB_PIV = 125, LE_DEB_ORG = 125"));
             S.Porter(QStringLiteral("L.CPT_CODE = '512000' AND L.LE_JOUR = 5"), QStringLiteral("LE_CRE_PIV = 125, LE_CRE_ORG = 125"));
             S.SupprimerNouvelles();
         }},
        {"montant corrigé un jour suivant", banque, remplacer(banque, QStringLiteral("5,00"), QStringLiteral("6,00")),
         {QStringLiteral("Ligne 3 du fichier second.txt (compte 627000, débit 6,00, « Frais ») : elle ne diffère que par son "
                         "montant de la ligne déjà importée (compte 627000, débit 5,00, « Frais », du 12/03/%Y, sans pièce)")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.CPT_CODE = '627000'"), QStringLiteral("LE_DEB_PIV = 6, LE_DEB_ORG = 6"));
             S.Porter(QStringLiteral("L.CPT_CODE = '512000' AND L.LE_JOUR = 12"), QStringLiteral("LE_CRE_PIV = 6, LE_CRE_ORG = 6"));
             S.SupprimerNouvelles();
         }},
        {"ligne déplacée à un autre jour", banque, remplacer(banque, QStringLiteral("05/03"), QStringLiteral("06/03")),
         {QStringLiteral("elle ne diffère que par son jour de la ligne déjà importée (compte 401000, débit 120,00, « EDF »)"),
          QStringLiteral("le jour (06/03/%Y)")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.CPT_CODE = '401000'"), QStringLiteral("LE_JOUR = 6"));
             S.Porter(QStringLiteral("L.CPT_CODE = '512000' AND L.LE_JOUR = 5"), QStringLiteral("LE_JOUR = 6"));
             S.SupprimerNouvelles();
         }},
        {"seconde facture du mois", achats, remplacer(achats, QStringLiteral("Facture 172;;85,00"), QStringLiteral("Facture 172;;80,00")),
         {QStringLiteral("Ligne 4 du fichier second.txt (compte 401000, crédit 80,00, « Facture 172 ») : "
                         "elle ne diffère que par son montant de la ligne déjà importée (compte 401000, crédit 85,00, « Facture "
                         "172 », du 20/03/%Y, pièce FA172)"),
          QStringLiteral("est alors équilibrée sans sa ligne 471 « Rééquilibrage d'écriture » (5,00 au débit) : supprimez-la")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.LE_PIECE = 'FA172' AND L.CPT_CODE = '401000'"), QStringLiteral("LE_CRE_PIV = 80, LE_CRE_ORG = 80"));
             S.Supprimer471Anterieures();
             S.SupprimerNouvelles();
         }},
        {"libellé et montant changés ensemble", achats,
         remplacer(remplacer(achats, QStringLiteral("Achat 171;85,00"), QStringLiteral("Achat 171 corrigé;90,00")),
                   QStringLiteral("Facture 171;;85,00"), QStringLiteral("Facture 171;;90,00")),
         {QStringLiteral("elle ne diffère que par son montant et son libellé de la ligne déjà importée (compte 606100, débit 85,00, "
                         "« Achat 171 »)")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.LE_PIECE = 'FA171' AND L.CPT_CODE = '606100'"),
                      QStringLiteral("LE_DEB_PIV = 90, LE_DEB_ORG = 90, LE_LIB = 'Achat 171 corrigé'"));
             S.Porter(QStringLiteral("L.LE_PIECE = 'FA171' AND L.CPT_CODE = '401000'"), QStringLiteral("LE_CRE_PIV = 90, LE_CRE_ORG = 90"));
             S.SupprimerNouvelles();
         }},
        {"compte remplacé", achats, remplacer(achats, QStringLiteral("FA171;606100"), QStringLiteral("FA171;615000")),
         {QStringLiteral("elle ne diffère que par son compte de la ligne déjà importée (compte 606100, débit 85,00, « Achat 171 »)"),
          QStringLiteral("le compte (615000)")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.LE_PIECE = 'FA171' AND L.CPT_CODE = '606100'"), QStringLiteral("CPT_CODE = '615000'"));
             S.SupprimerNouvelles();
         }},
        {"deux lignes de deux factures", achats,
         remplacer(remplacer(achats, QStringLiteral("Achat 171;"), QStringLiteral("Achat 171 bis;")), QStringLiteral("Facture 172;;85,00"),
                   QStringLiteral("Facture 172;;80,00")),
         {QStringLiteral("elle ne diffère que par son libellé de la ligne déjà importée (compte 606100, débit 85,00, « Achat 171 »)"),
          QStringLiteral("elle ne diffère que par son montant de la ligne déjà importée (compte 401000, crédit 85,00, « Facture 172 »")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.LE_PIECE = 'FA171' AND L.CPT_CODE = '606100'"), QStringLiteral("LE_LIB = 'Achat 171 bis'"));
             S.Porter(QStringLiteral("L.LE_PIECE = 'FA172' AND L.CPT_CODE = '401000'"), QStringLiteral("LE_CRE_PIV = 80, LE_CRE_ORG = 80"));
             S.Supprimer471Anterieures();
             S.SupprimerNouvelles();
         }},
        {"sens inversé avec le montant", banque,
         QStringLiteral("DUPONT;BQ;05/03/%Y;;401000;EDF;EDF;;125,00;;\r\n"
                        "DUPONT;BQ;05/03/%Y;;512000;EDF;EDF;125,00;;;\r\n"
                        "DUPONT;BQ;12/03/%Y;;627000;Banque;Frais;5,00;;;\r\n"
                        "DUPONT;BQ;12/03/%Y;;512000;Banque;Frais;;5,00;;\r\n"),
         {QStringLiteral("elle ne diffère que par son montant et son sens (débit ou crédit) de la ligne déjà importée (compte "
                         "401000, débit 120,00, « EDF »)"),
          QStringLiteral("le montant (crédit 125,00)")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.CPT_CODE = '401000'"), QStringLiteral("LE_DEB_PIV = 0, LE_DEB_ORG = 0, LE_CRE_PIV = 125, LE_CRE_ORG = 125"));
             S.Porter(QStringLiteral("L.CPT_CODE = '512000' AND L.LE_JOUR = 5"),
                      QStringLiteral("LE_DEB_PIV = 125, LE_DEB_ORG = 125, LE_CRE_PIV = 0, LE_CRE_ORG = 0"));
             S.SupprimerNouvelles();
         }},
        {"deux journaux du même mois", banque + achats,
         remplacer(remplacer(banque + achats, QStringLiteral(";5,00"), QStringLiteral(";6,00")), QStringLiteral("Facture 172;;85,00"),
                   QStringLiteral("Facture 172;;80,00")),
         {QStringLiteral("(compte 627000, débit 6,00, « Frais ») : elle ne diffère que par son montant"),
          QStringLiteral("(compte 401000, crédit 80,00, « Facture 172 ») : elle ne diffère que par son montant")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.CPT_CODE = '627000'"), QStringLiteral("LE_DEB_PIV = 6, LE_DEB_ORG = 6"));
             S.Porter(QStringLiteral("L.CPT_CODE = '512000' AND L.LE_JOUR = 12"), QStringLiteral("LE_CRE_PIV = 6, LE_CRE_ORG = 6"));
             S.Porter(QStringLiteral("L.LE_PIECE = 'FA172' AND L.CPT_CODE = '401000'"), QStringLiteral("LE_CRE_PIV = 80, LE_CRE_ORG = 80"));
             S.Supprimer471Anterieures();
             S.SupprimerNouvelles();
         }},
        {"deux lignes égales d'une facture, l'une corrigée",
         QStringLiteral("DUPONT;AC;05/03/%Y;FA171;606100;Achat;Achat 171;40,00;;;\r\n"
                        "DUPONT;AC;05/03/%Y;FA171;606100;Achat;Achat 171;40,00;;;\r\n"
                        "DUPONT;AC;05/03/%Y;FA171;401000;Fournisseur;Facture 171;;80,00;;\r\n"),
         QStringLiteral("DUPONT;AC;05/03/%Y;FA171;606100;Achat;Achat 171;40,00;;;\r\n"
                        "DUPONT;AC;05/03/%Y;FA171;606100;Achat;Achat 171;45,00;;;\r\n"
                        "DUPONT;AC;05/03/%Y;FA171;401000;Fournisseur;Facture 171;;85,00;;\r\n"),
         {QStringLiteral("elle ne diffère que par son montant de la ligne déjà importée (compte 606100, débit 40,00, « Achat 171 »)")},
         [](const TSuiviConseil& S) {
             S.Porter(QStringLiteral("L.CPT_CODE = '606100'"), QStringLiteral("LE_DEB_PIV = 45, LE_DEB_ORG = 45"));
             S.Porter(QStringLiteral("L.CPT_CODE = '401000'"), QStringLiteral("LE_CRE_PIV = 85, LE_CRE_ORG = 85"));
             S.SupprimerNouvelles();
         }},
        {"opération remplacée par une autre", banque,
         remplacer(remplacer(banque, QStringLiteral("05/03/%Y;;401000;EDF;EDF;120,00"), QStringLiteral("06/03/%Y;;615000;Entretien;Entretien;130,00")),
                   QStringLiteral("05/03/%Y;;512000;EDF;EDF;;120,00"), QStringLiteral("06/03/%Y;;512000;Entretien;Entretien;;130,00")),
         {QStringLiteral("La ligne déjà importée (compte 401000, débit 120,00, « EDF ») de l'écriture du journal BQ du 05/03/%Y, "
                         "sans pièce n'est pas dans le fichier second.txt"),
          QStringLiteral("Aucune correction sûre ne peut être proposée : le dossier tient")},
         {}},
        {"facture coupée en deux fichiers", QStringLiteral("DUPONT;AC;03/03/%Y;P9;606000;Achat;Achat;120,00;;;\r\n"),
         QStringLiteral("DUPONT;AC;03/03/%Y;P9;401000;Achat;Fournisseur;;120,00;;\r\n"),
         {QStringLiteral("La ligne déjà importée (compte 606000, débit 120,00, « Achat ») de l'écriture du journal AC du 03/03/%Y, "
                         "pièce P9 n'est pas dans le fichier second.txt"),
          QStringLiteral("se compensent."), QStringLiteral("Aucune correction sûre ne peut être proposée : le dossier tient")},
         {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        SetUp();
        ASSERT_EQ(Importer(QStringLiteral("premier.txt"), EntreesDeLAnnee(c.Premier)).Code, 0) << Rapport();
        EXPECT_EQ(Importer(QStringLiteral("second.txt"), EntreesDeLAnnee(c.Second)).Code, 0) << Rapport();
        const QString rapport = Cabinet->LignesLog().join(u'\n');
        const QString second = rapport.mid(rapport.indexOf(QStringLiteral("second.txt")));
        for (const QString& attendu : c.Attendus)
            EXPECT_TRUE(second.contains(QString(attendu).replace(QStringLiteral("%Y"), AnneeCourante()))) << attendu.toStdString() << "\n" << Rapport();
        const bool conseil = second.contains(QStringLiteral("Si c'est le fichier second.txt qui est juste"));
        ASSERT_EQ(conseil, bool(c.Suivre)) << Rapport();
        if (!conseil) continue;
        auto base = Cabinet->BaseDossier(QStringLiteral("DUPONT"));
        c.Suivre(TSuiviConseil{*base});
        EXPECT_EQ(EcrituresDesequilibrees(*base), QStringList()) << Rapport();
        EXPECT_EQ(LignesImportees(*base), LignesDuFichier(QString::fromUtf8(EntreesDeLAnnee(c.Second)))) << Rapport();
    }
}

// A line already there whose two labels the cleaning changed takes both away from the count: the
// new line left, one label changed, is counted once.
TEST_P(LignesUneFois, LesLibellesModifiesSeComptentParLigneRestante)
{
    const QString premiere = QStringLiteral("DUPONT;OD;15/03/%Y;P1;601000;Achat – Œuvre;Œuvre;10,00;;;\r\n");
    ASSERT_EQ(Importer(QStringLiteral("premier.txt"), EntreesDeLAnnee(premiere + QStringLiteral("DUPONT;OD;15/03/%Y;P1;401000;Achat;Achat;;10,00;;\r\n"))).Code, 0)
        << Rapport();
    EXPECT_EQ(Importer(QStringLiteral("second.txt"), EntreesDeLAnnee(premiere + QStringLiteral("DUPONT;OD;15/03/%Y;P1;401000;Achat;Œuvre;;10,00;;\r\n"))).Code, 0)
        << Rapport();
    EXPECT_EQ(Cabinet->LignesLog().filter(QStringLiteral("1 libellé(s) modifié(s) (fichier second.txt, ligne(s) 2) : ")).size(), 1) << Rapport();
}

// A dossier whose import fails once some of its lines were found already there: each line of the
// user's file is listed once, the lines it held as already there, the others as not imported.
TEST_P(LignesUneFois, UnDossierEnEchecNommeChaqueLigneUneFois)
{
    if (GetParam()) GTEST_SKIP() << "un déclencheur de la base d'un dossier sur fichiers";
    const QString premier = QStringLiteral("DUPONT;BQ;10/03/%Y;R1;512000;Banque;Remise;30,00;;;\r\n"
                                           "DUPONT;BQ;10/03/%Y;R1;411000;Banque;Remise;;30,00;;\r\n");
    ASSERT_EQ(Importer(QStringLiteral("premier.txt"), EntreesDeLAnnee(premier)).Code, 0) << Rapport();
    {
        // The balance refused by the base itself once the entries are written: the import fails.
        TAutreProgramme base(Cabinet->Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB")),
                             "CREATE TRIGGER REFUS1 BEFORE INSERT ON BALANCE BEGIN SELECT RAISE(ABORT, 'refus'); END; "
                             "CREATE TRIGGER REFUS2 BEFORE UPDATE ON BALANCE BEGIN SELECT RAISE(ABORT, 'refus'); END");
    }
    const QString second = premier + QStringLiteral("DUPONT;BQ;11/03/%Y;R2;512000;Banque;Remise;40,00;;;\r\n"
                                                    "DUPONT;BQ;11/03/%Y;R2;411000;Banque;Remise;;40,00;;\r\n");
    EXPECT_EQ(Importer(QStringLiteral("second.txt"), EntreesDeLAnnee(second)).Code, 2) << Rapport();
    EXPECT_EQ(Cabinet->LignesLog().filter(QStringLiteral("Lignes du fichier second.txt déjà importées : 1 à 2")).size(), 1) << Rapport();
    EXPECT_EQ(Cabinet->LignesLog().filter(QStringLiteral("Lignes du fichier second.txt non importées : 3 à 4")).size(), 1) << Rapport();
}

// An entry refused by the dossier's final edition date, the date then moved back and the same file
// run again: that entry comes in, the other not a second time.
TEST_P(LignesUneFois, UneEcritureRefuseeEntreQuandElleEstAdmise)
{
    const auto editionDefinitive = [&](int Annee, int Mois, int Jour) {
        auto base = Cabinet->BaseDossier(QStringLiteral("DUPONT"));
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_ED_DEF = %1")
                                       .arg(ZUBValSQLJet::LaDate(EncodeDate(Annee, Mois, Jour))));
    };
    // The dossier's parameters are written at its first import.
    ASSERT_EQ(Importer(QStringLiteral("premieres.txt"), EntreesDeLAnnee(QStringLiteral("DUPONT;BQ;10/03/%Y;R0;512000;Banque;Remise;30,00;;;\r\n"
                                                                                   "DUPONT;BQ;10/03/%Y;R0;411000;Banque;Remise;;30,00;;\r\n")))
                  .Code,
              0)
        << Rapport();
    editionDefinitive(AnneeCourante().toInt(), 1, 31);
    const QByteArray contenu = EntreesDeLAnnee(QStringLiteral("DUPONT;OD;15/01/%Y;P1;601000;Achat;Achat de janvier;10,00;;;\r\n"
                                                    "DUPONT;OD;15/01/%Y;P1;401000;Achat;Achat de janvier;;10,00;;\r\n"
                                                    "DUPONT;AC;10/02/%Y;P2;601000;Achat;Achat de février;20,00;;;\r\n"
                                                    "DUPONT;AC;10/02/%Y;P2;401000;Achat;Achat de février;;20,00;;\r\n"));
    ASSERT_EQ(Importer(QStringLiteral("achats.txt"), contenu).Code, 0) << Rapport();
    ASSERT_EQ(LignesEnDossier(*Cabinet).size(), 4) << Rapport();
    editionDefinitive(AnneeCourante().toInt() - 5, 1, 1);
    EXPECT_EQ(Importer(QStringLiteral("achats.txt"), contenu).Code, 0) << Rapport();
    EXPECT_TRUE(Fin().contains(QStringLiteral("2 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"))) << Rapport();
    EXPECT_EQ(LignesEnDossier(*Cabinet).size(), 6);
}

// What the dossier holds is known by the dossier: a copy of it put back after its lines were deleted
// and other lines imported knows the first file's lines again.
TEST_P(LignesUneFois, UnDossierRestaureConnaitSesLignes)
{
    if (GetParam()) GTEST_SKIP() << "la copie d'un dossier sur fichiers";
    const QString base = Cabinet->Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB"));
    const QByteArray premier = EntreesDeLAnnee(QStringLiteral("DUPONT;BQ;10/03/%Y;R1;512000;Banque;Remise;30,00;;;\r\n"
                                                    "DUPONT;BQ;10/03/%Y;R1;411000;Banque;Remise;;30,00;;\r\n"));
    ASSERT_EQ(Importer(QStringLiteral("premier.txt"), premier).Code, 0) << Rapport();
    const QString copie = Cabinet->Chemin(QStringLiteral("D_COMPTA.copie"));
    ASSERT_TRUE(QFile::copy(base, copie));
    {
        auto dossier = Cabinet->BaseDossier(QStringLiteral("DUPONT"));
        ZUBBdd::ExecuterSQL(*dossier, QStringLiteral("DELETE FROM LIGNE_ECRITURE"));
        ZUBBdd::ExecuterSQL(*dossier, QStringLiteral("DELETE FROM ECRITURE"));
    }
    ASSERT_EQ(Importer(QStringLiteral("second.txt"), EntreesDeLAnnee(QStringLiteral("DUPONT;BQ;11/03/%Y;R2;512000;Banque;Remise;40,00;;;\r\n"
                                                                          "DUPONT;BQ;11/03/%Y;R2;411000;Banque;Remise;;40,00;;\r\n")))
                  .Code,
              0)
        << Rapport();
    ASSERT_TRUE(QFile::remove(base));
    ASSERT_TRUE(QFile::copy(copie, base));
    EXPECT_EQ(Importer(QStringLiteral("premier.txt"), premier).Code, 0) << Rapport();
    EXPECT_TRUE(Fin().contains(QStringLiteral("0 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"))) << Rapport();
    EXPECT_EQ(LignesEnDossier(*Cabinet).size(), 2);
}

// A server firm run from two workstations, each with its configuration naming its own commons
// folder: the same file run from the second brings nothing twice, the dossiers knowing their lines.
TEST_P(LignesUneFois, DeuxPostesNImportentPasDeuxFois)
{
    if (!GetParam()) GTEST_SKIP() << "un cabinet sur serveur";
    const QByteArray contenu = EntreesDeLAnnee(QStringLiteral("DUPONT;BQ;10/03/%Y;R1;512000;Banque;Remise;30,00;;;\r\n"
                                                               "DUPONT;BQ;10/03/%Y;R1;411000;Banque;Remise;;30,00;;\r\n"));
    ASSERT_EQ(Importer(QStringLiteral("poste1.txt"), contenu).Code, 0) << Rapport();
    // The second workstation's configuration: another commons folder, without the first one's records.
    const QString commun = Cabinet->Chemin(QStringLiteral("cabinet/Commun"));
    const QString autre = Cabinet->Chemin(QStringLiteral("poste2/Commun"));
    QDirIterator parcours(commun, QDir::Files, QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        const QString fichier = parcours.next();
        const QString relatif = QDir(commun).relativeFilePath(fichier);
        if (relatif.startsWith(QStringLiteral("IMPORT_"))) continue;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QDir(autre).filePath(relatif)).path()));
        ASSERT_TRUE(QFile::copy(fichier, QDir(autre).filePath(relatif))) << relatif.toStdString();
    }
    QFile configuration(Cabinet->Chemin(QStringLiteral("cabinet/melix.cfg")));
    ASSERT_TRUE(configuration.open(QIODevice::ReadOnly));
    QByteArray texte = configuration.readAll();
    configuration.close();
    ASSERT_TRUE(texte.contains(commun.toUtf8())) << texte.toStdString();
    texte.replace(commun.toUtf8(), autre.toUtf8());
    ASSERT_TRUE(configuration.open(QIODevice::WriteOnly | QIODevice::Truncate));
    configuration.write(texte);
    configuration.close();
    EXPECT_EQ(Importer(QStringLiteral("poste2.txt"), contenu).Code, 0) << Rapport();
    EXPECT_TRUE(Fin().contains(QStringLiteral("0 ligne(s) importée(s), 0 refusée(s), 2 déjà importée(s)"))) << Rapport();
    EXPECT_EQ(LignesEnDossier(*Cabinet).size(), 2);
    EXPECT_TRUE(QDir(autre).exists(QStringLiteral("IMPORT_1"))) << "le second poste garde ses exécutions dans ses communs";
}

// The dossier's lines cannot be examined (their column gone): the dossier fails with the cause, the
// file keeps its name and exit code 2 says so; once mended, the same command imports only what is new.
TEST_P(LignesUneFois, UnDossierQuiNePeutEtreExamineFaitEchouerLExecution)
{
    // The server's opening of the dossier puts a missing column back (empty): the column renamed is
    // no unreadable dossier there.
    if (GetParam()) GTEST_SKIP() << "le serveur remet la colonne manquante à l'ouverture du dossier";
    const QString premier = QStringLiteral("DUPONT;BQ;10/03/%Y;R1;512000;Banque;Remise;30,00;;;\r\n"
                                           "DUPONT;BQ;10/03/%Y;R1;411000;Banque;Remise;;30,00;;\r\n");
    ASSERT_EQ(Importer(QStringLiteral("premier.txt"), EntreesDeLAnnee(premier)).Code, 0) << Rapport();
    const auto renommer = [&](const char* De, const char* Vers) {
        auto base = Cabinet->BaseDossier(QStringLiteral("DUPONT"));
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("ALTER TABLE LIGNE_ECRITURE RENAME COLUMN %1 TO %2")
                                       .arg(QLatin1String(De), QLatin1String(Vers)));
    };
    renommer("LE_IMPORT", "LE_IMPORT_CACHE");
    const QString second = premier + QStringLiteral("DUPONT;BQ;11/03/%Y;R2;512000;Banque;Remise;40,00;;;\r\n"
                                                    "DUPONT;BQ;11/03/%Y;R2;411000;Banque;Remise;;40,00;;\r\n");
    EXPECT_EQ(Importer(QStringLiteral("second.txt"), EntreesDeLAnnee(second)).Code, 2) << Rapport();
    EXPECT_EQ(Cabinet->LignesLog().filter(QStringLiteral("Les lignes déjà importées dans le dossier \"DUPONT\" n'ont pas pu être lues")).size(),
              1)
        << Rapport();
    EXPECT_TRUE(QFile::exists(Cabinet->Chemin(QStringLiteral("second.txt"))));
    EXPECT_EQ(LignesEnDossier(*Cabinet).size(), 2);
    renommer("LE_IMPORT_CACHE", "LE_IMPORT");
    EXPECT_EQ(ImporterSansLog(*Cabinet, Cabinet->Chemin(QStringLiteral("second.txt"))).Code, 0) << Rapport();
    EXPECT_EQ(LignesEnDossier(*Cabinet).size(), 4);
}

// The record of a stopped run of the file cannot be read: the run stops with the cause, before any
// dossier, and the file keeps its name; it is never taken for no record.
TEST_P(LignesUneFois, UnEtatIllisibleArreteLExecution)
{
    const QByteArray contenu = EntreesDeLAnnee(QStringLiteral("DUPONT;BQ;10/03/%Y;R1;512000;Banque;Remise;30,00;;;\r\n"
                                                    "DUPONT;BQ;10/03/%Y;R1;411000;Banque;Remise;;30,00;;\r\n"));
    const QString etat = QDir(Cabinet->Etats())
                             .filePath(QStringLiteral("IMPORT_1_%1/IMPORT.ETAT")
                                           .arg(QString::fromLatin1(QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex().left(16))));
    // A record that is a folder: its opening fails as an unreadable disk's would.
    ASSERT_TRUE(QDir().mkpath(etat));
    EXPECT_EQ(Importer(QStringLiteral("remise.txt"), contenu).Code, 2) << Rapport();
    EXPECT_EQ(Cabinet->LignesLog().filter(QStringLiteral("L'état de l'import \"%1\" ne peut pas être lu").arg(etat)).size(), 1)
        << Rapport();
    EXPECT_TRUE(QFile::exists(Cabinet->Chemin(QStringLiteral("remise.txt"))));
    EXPECT_TRUE(LignesEnDossier(*Cabinet).isEmpty());
}

// A dossier code the firm does not have: the other dossiers are integrated and the file set aside,
// which exit code 3 says; the corrected file brings the refused dossier's lines only.
TEST_P(LignesUneFois, UnCodeDeDossierRefuseMetLeFichierDeCoteAvecLeCode3)
{
    const QString lignes = QStringLiteral("DUPONTT;BQ;10/03/%Y;R1;512000;Banque;Remise;30,00;;;\r\n"
                                          "DUPONTT;BQ;10/03/%Y;R1;411000;Banque;Remise;;30,00;;\r\n"
                                          "MARTIN;BQ;10/03/%Y;R1;512000;Banque;Remise;30,00;;;\r\n"
                                          "MARTIN;BQ;10/03/%Y;R1;411000;Banque;Remise;;30,00;;\r\n");
    EXPECT_EQ(Importer(QStringLiteral("remises.txt"), EntreesDeLAnnee(lignes)).Code, 3) << Rapport();
    EXPECT_FALSE(QFile::exists(Cabinet->Chemin(QStringLiteral("remises.txt"))));
    EXPECT_TRUE(QFile::exists(Cabinet->Chemin(QStringLiteral("remises.SAV"))));
    EXPECT_EQ(Importer(QStringLiteral("remises.txt"), EntreesDeLAnnee(QString(lignes).replace(QStringLiteral("DUPONTT;"), QStringLiteral("DUPONT;")))).Code, 0)
        << Rapport();
    EXPECT_EQ(LignesEnDossier(*Cabinet).size(), 2);
    EXPECT_EQ(LignesEnDossier(*Cabinet, QStringLiteral("MARTIN")).size(), 2);
}

} // namespace
