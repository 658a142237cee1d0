// The account notes moved from the columns of COMPTE and ARCHIVAGE_NOTES into note rows, by the
// step run from the dossier accounting base's script.
#include "DossierMiseAJour.h"

namespace {

using NotesComptes = DossierMiseAJour;

TEST_F(NotesComptes, LesNotesDesComptesEtDesArchivesDeviennentDesLignes)
{
    // 401: current and next-exercise notes, item and tiers notes, two calculation groups of which
    // the second is empty; 411: a next-exercise note only, a formula holding double quotes.
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_NOTA, CPT_NOTA_NP1, CPT_PERM, CPT_PT_SUSPENS, CPT_COL_NOTA, "
                       "CPT_DATE_NOTA, CPT_POSTE_NOTE, CPT_NOTE_TIERS, CPT_CALCUL) VALUES (\"401\", \"Fournisseurs\", "
                       "\"Voir \"\"contrat\"\"\", \"Suite\", TRUE, TRUE, \"rouge\", #2024-03-01#, \"  Poste  \", \" Tiers\", "
                       "\"x\tLoyer\t12*100\ty\tx\t \t\ty\")"));
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_NOTA_NP1, CPT_PERM_NP1, CPT_CALCUL_NP1) VALUES (\"411\", "
                       "\"Clients\", \"Relance\", TRUE, \"x\t Texte \t \"\"A\"\" & B \ty\")"));
    Sql(QStringLiteral("INSERT INTO ARCHIVAGE_NOTES (CPT_CODE, AN_N2, AN_C2, AN_COL_NOTA_N2) VALUES (\"401\", \"Ancienne\", "
                       "\"x\tCalcul\t1+1\ty\", \"bleu\")"));
    MettreAJour({QStringLiteral("EXE=TMajNotesComptes")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, NC_EXE, NC_TYP, NC_PER, NC_SUS, NC_NOTE, NC_COL, YEAR(NC_DATE) FROM NOTES_COMPTE "
                                    "ORDER BY CPT_CODE, NC_EXE, NC_TYP, NC_NOTE")),
              (QStringList{QStringLiteral("401||1|||Poste||"), QStringLiteral("401||3||| Tiers||"),
                           QStringLiteral("401|0||True|True|Voir 'contrat'|rouge|2024"), QStringLiteral("401|2||||Ancienne|bleu|1899"),
                           QStringLiteral("401|10||False|False|Suite||1899"), QStringLiteral("411|10||True|False|Relance||1899")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, NCC_EXE, NCC_PER, NCC_TXT, NCC_FORMULE, NCC_COL FROM NOTES_CAL_COMPTE "
                                    "ORDER BY CPT_CODE, NCC_EXE")),
              (QStringList{QStringLiteral("401|0|True|Loyer|12*100|rouge"), QStringLiteral("401|2||Calcul|1+1|bleu"),
                           QStringLiteral("411|10|True| Texte |\"A\" & B|")}));
}

// The conversion is done once: a dossier that already has a note row gains nothing.
TEST_F(NotesComptes, UnDossierDejaConvertiNeGagneRien)
{
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_NOTA) VALUES (\"401\", \"Fournisseurs\", \"Note\")"));
    Sql(QStringLiteral("INSERT INTO NOTES_CAL_COMPTE (CPT_CODE, NCC_TXT) VALUES (\"512\", \"Déjà là\")"));
    MettreAJour({QStringLiteral("EXE=TMajNotesComptes")});
    EXPECT_TRUE(Lignes(QStringLiteral("SELECT CPT_CODE FROM NOTES_COMPTE")).isEmpty());
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE FROM NOTES_CAL_COMPTE")), QStringList{QStringLiteral("512")});
}

} // namespace
