// The oldest steps: commons fixes (security rows, passwords, a function code), the member number
// of the management centre, the compaction with its copy, a detail file renamed.
#include "CommunMiseAJour.h"
#include "DossierMiseAJour.h"

#include "U_Cryptage.h"

namespace {

using AnciennesEtapesCommun = CommunMiseAJour;

// Puts rows in their former state, runs the steps in a single update, then reads back what each
// one left.
TEST_F(AnciennesEtapesCommun, SecuritesMotsDePasseEtFonction)
{
    // One password in clear and one already encrypted: the step has to encrypt the first without
    // encrypting the second again.
    Sql(QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_MDP) VALUES (\"A\", \"JEAN\", \"clair\")"));
    Sql(QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_MDP) VALUES (\"B\", \"PAUL\", \"%1\")")
            .arg(CrypterMotDePasse(QStringLiteral("secret"), CleCryptageMotDePasse, false)));
    // Only a missing firm code is to be filled, from the collaborator's own row. JEAN's NULL
    // becomes "A"; PAUL's "Z" stays, although his collaborator row says "B".
    Sql(QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, DOS_CODE, CAB_CODE) VALUES (\"JEAN\", \"D1\", NULL)"));
    Sql(QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, DOS_CODE, CAB_CODE) VALUES (\"PAUL\", \"D2\", \"Z\")"));
    // Both codes are removed first, so that the row read at the end can only be the one inserted
    // next.
    Sql(QStringLiteral("DELETE FROM FONCTION WHERE FONC_CODE IN (\"EASS\", \"CASS\")"));
    Sql(QStringLiteral("INSERT INTO FONCTION (FONC_CODE, FONC_LIB) VALUES (\"EASS\", \"Ancienne\")"));
    // The function step is listed twice to show that a second run neither duplicates nor loses the
    // row.
    MettreAJour({QStringLiteral("EXE=TMajCollaborateur"), QStringLiteral("EXE=TMajMDPCrypter"), QStringLiteral("EXE=TModifFctQuivane"),
                 QStringLiteral("EXE=TModifFctQuivane")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CAB_CODE FROM DOSSIER_COLLABORATEUR_SECURITE ORDER BY DOS_CODE")),
              (QStringList{QStringLiteral("A"), QStringLiteral("Z")}));
    const QStringList mdp = Lignes(QStringLiteral("SELECT COL_MDP FROM COLLABORATEUR WHERE COL_CODE IN (\"JEAN\", \"PAUL\") ORDER BY COL_CODE"));
    // The order by COL_CODE puts JEAN at 0 and PAUL at 1; both must exist before they are indexed.
    ASSERT_EQ(mdp.size(), 2);
    EXPECT_EQ(DecrypterMotDePasse(mdp[0], CleCryptageMotDePasse), QStringLiteral("clair"));
    // Looks at the stored text itself, since the decrypted value alone does not show that the
    // password was encrypted in the base.
    EXPECT_TRUE(mdp[0].startsWith(u'#'));
    EXPECT_EQ(DecrypterMotDePasse(mdp[1], CleCryptageMotDePasse), QStringLiteral("secret"));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT FONC_LIB FROM FONCTION WHERE FONC_CODE IN (\"EASS\", \"CASS\")")), QStringList{QStringLiteral("Ancienne")});
}

using AnciennesEtapesDossier = DossierMiseAJour;

// Prepares the management centre's row in the firm's base and two detail files in the dossier's
// folder, then runs the three steps in one update.
TEST_F(AnciennesEtapesDossier, NumeroAdherentCompactageEtDetailRenomme)
{
    TZUBDataBase& cabinet = Base(QStringLiteral("DB_C_COMPTA"));
    InitBDD(&cabinet, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    // The two rows are joined by DEST_CODE: "CG" is a recipient of type OGA, and the dossier's
    // line for "CG" carries the member number to transfer.
    ZUBBdd::ExecuterSQL(cabinet, QStringLiteral("INSERT INTO DESTINATAIRE (DEST_CODE, DEST_TYPE) VALUES (\"CG\", \"OGA\")"));
    ZUBBdd::ExecuterSQL(cabinet, QStringLiteral("INSERT INTO LISTE_DOSSIER (DEST_CODE, CAB_CODE, DOS_CODE, LD_NUM_ADHERENT) VALUES (\"CG\", \"A\", \"DUPONT\", \"OG-42\")"));
    cabinet.Close();
    // An UPDATE on an empty table changes nothing, so a row must exist to receive the number.
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    // Emptied so that the "OG-42" read later can only come from the transfer.
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_NUMADH = \"\""));
    // The folder's name is the firm code followed by the dossier code: "A" and "DUPONT".
    const QString dossier = QDir(Donnees).filePath(QStringLiteral("ADUPONT"));
    // Each file contains its own name, which tells after the renaming where the contents came
    // from. The target name is taken beforehand, so the step also meets an existing file.
    for (const char* nom : {"OG56_DET3-1_2008.det", "OG56_DET2-1_2008.det"}) {
        QFile fichier(QDir(dossier).filePath(QString::fromLatin1(nom)));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(nom);
    }
    MettreAJour({QStringLiteral("EXE=TTransfertLISTE_DOSSIERVersPARAMETRE"), QStringLiteral("EXE=TMajMteOG56"),
                 QStringLiteral("EXE=TCompacterDatabase")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT PAR_NUMADH FROM PARAMETRE_COMPTA")), QStringList{QStringLiteral("OG-42")});
    EXPECT_FALSE(QFile::exists(QDir(dossier).filePath(QStringLiteral("OG56_DET3-1_2008.det"))));
    QFile renomme(QDir(dossier).filePath(QStringLiteral("OG56_DET2-1_2008.det")));
    ASSERT_TRUE(renomme.open(QIODevice::ReadOnly));
    // The contents of DET3 under the name of DET2: the renamed file has replaced the one already
    // there.
    EXPECT_EQ(renomme.readAll(), QByteArray("OG56_DET3-1_2008.det"));
    // The copy that goes with the compaction must remain beside the base.
    EXPECT_TRUE(QFile::exists(QDir(dossier).filePath(QStringLiteral("D_COMPTA.AOK"))));
}

} // namespace
