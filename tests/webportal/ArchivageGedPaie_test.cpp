// Describing a firm's dossiers to the document store under the payroll, on a firm made by the firm
// maker whose dossier DUPONT has payroll files for 2023, 2024 and 2025: the dossiers are opened
// for the description, a payroll-only dossier on its latest payroll year.
#include "../payroll/CabinetPaie.h"
#include "ProgrammeGedFactice.h"

#include "D_BDDCompta.h"
#include "U_Docvane.h"

#include <gtest/gtest.h>

TEST(ArchivageGedPaie, DossierDePaieSeuleDecritDeSonDernierMillesime)
{
    TCabinetPaie t;
    // DUPONT kept to the payroll alone; MARTIN, of the accounting, is to be made from it.
    t.ExecuterCommun({QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = \"P\", DOS_TYPE_AU = \"N\" WHERE DOS_CODE = \"DUPONT\"")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    TProgrammeGedFactice programme;
    t.Scenario->Repondre(mrOk);
    DataModuleBDDCompta().CodeSocieteUqa = QStringLiteral("SOC1");

    TDocvane docvane;
    const QStringList lignes = docvane.CreerTousLesDossiers(true, QString(), false);
    const QString texte = lignes.join(u'\n');
    EXPECT_TRUE(docvane.LstErreur.isEmpty()) << docvane.LstErreur.join(u'\n').toStdString();
    EXPECT_TRUE(lignes.contains(QStringLiteral("1 DUPONT SARL DUPONT"))) << texte.toStdString();
    EXPECT_TRUE(lignes.contains(QStringLiteral("1 dossier(s) traité(s)."))) << texte.toStdString();
    EXPECT_FALSE(DossierOuvert()) << "the dossier closed once described";

    const QString demande = QString::fromLatin1(programme.Demande());
    EXPECT_EQ(demande.count(QStringLiteral("<ACTION>CLIENT\r\n")), 1) << demande.toStdString();
    EXPECT_TRUE(demande.contains(QStringLiteral("<ADR_CODE>DUPONT</ADR_CODE>"))) << demande.toStdString();
    EXPECT_TRUE(demande.contains(QStringLiteral("<ADR_NOM>SARL DUPONT</ADR_NOM>")));
    EXPECT_FALSE(demande.contains(QStringLiteral("MARTIN")));
    EXPECT_TRUE(demande.contains(QStringLiteral("<ADR_DOSSCPTA></ADR_DOSSCPTA>\r\n<ADR_DOSSPAIE>DUPONT</ADR_DOSSPAIE>")));
    // Only an opened dossier has its years described: the latest payroll year, 2025, neither an
    // older file nor the calendar year of the run.
    EXPECT_EQ(demande.count(QStringLiteral("<ACTION>EXERCICE\r\n")), 1) << demande.toStdString();
    EXPECT_TRUE(demande.contains(QStringLiteral("<EXO_DATE_DEB>20250101</EXO_DATE_DEB>\r\n<EXO_DATE_FIN>20251231</EXO_DATE_FIN>\r\n"
                                                "<EXO_B_COURANT>1</EXO_B_COURANT>")))
        << demande.toStdString();
}
