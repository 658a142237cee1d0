#pragma once
// The old dossier accounting base's rows and detail files in their former formats, and the dump of
// what an upgrade makes of them, shared by the file and server tests of the oldest bases.

#include "CheminsConstruits.h"
#include "CodePage.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A dump kept in the tests' data (UTF-8, one line per row).
inline QString LireDump(const QString& Nom)
{
    QFile fichier(CheminConstruit("MELIX_TEST_DATA", "/upgrade/") + Nom);
    return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
}

// The rows of an old dossier in their former formats: 4-character lettering codes, notes in the
// account, extra-accounting codes of former forms, selection rows of former models, a detail file
// of a former layout, the partial lettering as a flag.
inline const QStringList LignesAnciennes{
    QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (445)"),
    QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_NOTA, CPT_PERM, CPT_CALCUL, CPT_DER_LET) VALUES (\"401\", "
                   "\"Fournisseurs\", \"Voir \"\"contrat\"\"\", TRUE, \"x\tLoyer\t12*100\ty\", \"ABCD\")"),
    QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_VERIF_PANIERE, ECR_STATUT) VALUES (1, \"AC\", \"O\", 0)"),
    QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_LET, LE_CHAMP_LIBRE1) VALUES (1, 1, \"401\", \"ABCD\", \"lot 7\")"),
    QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_LET) VALUES (2, 1, \"601\", \"\")"),
    QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, CPT_CODE, HLE_LET) VALUES (1, \"401\", \"ZZZZ\")"),
    QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT, PAR_LET_PARTIEL) VALUES (8, TRUE)"),
    QStringLiteral("INSERT INTO PARAMETRE_SAISIE (PS_CHAMP_LIBRE1_GESTION) VALUES (TRUE)"),
    QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES (\"3623113\", 0, \"Immeuble\", 150)"),
    QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES (\"72CA81°01SIRET\", 0, \"x\", 1)"),
    QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES (\"RCI_RES_101\", 0, \"CIR recherche\", 0)"),
    QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES (\"RCI_RES_301\", 0, \"\", 500)"),
    QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (1, \"SELECTION=C2072C4_DET2;Ancien;-1;-1;7;;Vrai;;;Vrai\")"),
    QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (1, \"SELECTION=C2050;Bilan;-1;-1;12;;Vrai;;;Vrai\")"),
    QStringLiteral("INSERT INTO COMPTE_RECIPROQUE (CR_CODE, CR_LOT, CR_NUM) VALUES (5, 1, 50)"),
    QStringLiteral("INSERT INTO DETAIL_CR_POINTAGE (CR_CODE) VALUES (5)")};

// The converted rows and detail files, one line each, compared whole with the dump kept in the
// tests' data.
inline const QStringList RequetesDump{
    QStringLiteral("SELECT CPT_CODE, CPT_LIB, CPT_DER_LET, CPT_CH_LIBRE1, CPT_CH_LIBRE2 FROM COMPTE ORDER BY CPT_CODE"),
    QStringLiteral("SELECT CPT_CODE, NC_EXE, NC_PER, NC_NOTE FROM NOTES_COMPTE ORDER BY NC_CODE"),
    QStringLiteral("SELECT CPT_CODE, NCC_TXT, NCC_FORMULE FROM NOTES_CAL_COMPTE ORDER BY NCC_CODE"),
    QStringLiteral("SELECT ECR_CODE, ECR_STATUT, ECR_VERIF FROM ECRITURE ORDER BY ECR_CODE"),
    QStringLiteral("SELECT LE_CODE, CPT_CODE, LE_LET FROM LIGNE_ECRITURE ORDER BY LE_CODE"),
    QStringLiteral("SELECT HLE_CODE, CPT_CODE, HLE_LET FROM HISTO_LIGNE_ECRITURE ORDER BY HLE_CODE"),
    QStringLiteral("SELECT PAR_LET_PARTIEL FROM PARAMETRE_COMPTA"),
    QStringLiteral("SELECT EC_CODE, EC_CODE_13, EC_MOIS, EC_LIB, EC_V0 FROM EXTRA_COMPTABLE ORDER BY EC_CODE, EC_MOIS"),
    QStringLiteral("SELECT MOD_CODE, IM_INFO FROM INFOS_MODELE ORDER BY MOD_CODE, IM_CODE"),
    QStringLiteral("SELECT CR_CODE, CR_CAB_PARA FROM COMPTE_RECIPROQUE ORDER BY CR_CODE"),
    QStringLiteral("SELECT CR_CODE, CR_NUM FROM DETAIL_CR_POINTAGE ORDER BY CR_CODE")};

// The firm's commons at their oldest versions: rows of the former formats (4-character codes, a
// firm code of one character, settings of the former chart), and the version each starts from.
inline const QStringList LignesAnciennesCommun{
    QStringLiteral("INSERT INTO CABINET (CAB_CODE) VALUES (\"A\")"),
     QStringLiteral("INSERT INTO SECURITE (SECU_CODE, SECU_LIB) VALUES (\"COMP\", \"Comptable\")"),
     QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"QGEN\")"),
     QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_LIB, COL_MDP) VALUES (\"A\", \"ADMI\", \"Administrateur\", NULL)"),
     QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_LIB, COL_MDP) VALUES (\"A\", \"JEAN\", \"Jean \"\"Le\"\"\", \"clair\")"),
     QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE) VALUES (\"A\", \"DUPONT\")"),
     QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, SECU_CODE, DOS_CODE, CAB_CODE) VALUES (\"JEAN\", \"COMP\", \"DUPONT\", NULL)"),
     QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC, RR_LIB) VALUES (\"AGR\", \"37\", \"Produits\")"),
     QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC, RR_LIB) VALUES (\"BIC\", \"37\", \"Produits\")"),
     QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (350)")};
inline const QStringList LignesAnciennesCompta{
    QStringLiteral("INSERT INTO CABINET_PARAMETRE (CAB_CODE) VALUES (\"A\")"),
     QStringLiteral("INSERT INTO EDI2561 (CAB_CODE, EDI2561_GEN) VALUES (\"A\", \"2023-05-17\")"),
     QStringLiteral("INSERT INTO ZUB_BANQUE (CAB_CODE) VALUES (\"A\")"),
     QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (187)")};
inline const QStringList LignesAnciennesRevision{
    QStringLiteral("INSERT INTO TF_PARAM (TFP_CHG_AVA, TFP_RAC_CHG) VALUES (\"4486\", \"635\")"),
     QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (1)")};

// Detail files of former layouts in the dossier's folder: a header to rewrite, a page index on two
// digits, a column to widen, reserved words in labels.
inline void EcrireDetailsAnciens(const QString& Dossier)
{
    const std::pair<QString, QByteArray> details[] = {
        {QStringLiteral("2072C3_DET1-1_2017.det"), "ancien;entete\r\n1;Rue \xe9t\xe9;75000\r\n"},
        {QStringLiteral("72CA81°01_DET1-1_2016.det"), "entete\r\n"},
        {QStringLiteral("OGBIC03_DET11_2014.det"), "(Code) COD TEXT(3);(Taux) AUT2 DOUBLE;(Montant) MT DOUBLE\r\na;5;7\r\nb;6\r\n"},
        {QStringLiteral("2033B_DET2-1_2019.det"), "entete\r\nAUT-R\xe9int\xe9grations diverses;120\r\n"}};
    for (const auto& [nom, contenu] : details) {
        QFile det(QDir(Dossier).filePath(nom));
        ASSERT_TRUE(det.open(QIODevice::WriteOnly));
        det.write(contenu);
    }
}

// The converted rows (each query's rows, read by Lignes) and the dossier's detail files.
inline QString Dump(const std::function<QStringList(const QString&)>& Lignes, const QString& Dossier)
{
    QStringList dump;
    for (const QString& requete : RequetesDump)
        dump << QStringLiteral("> ") + requete << Lignes(requete);
    for (const QString& nom : QDir(Dossier).entryList({QStringLiteral("*.det")}, QDir::Files, QDir::Name)) {
        QFile det(QDir(Dossier).filePath(nom));
        if (det.open(QIODevice::ReadOnly))
            dump << QStringLiteral("> ") + nom << CodePage::DecoderAnsi(det.readAll()).split(QStringLiteral("\r\n"));
    }
    return dump.join(u'\n') + u'\n';
}

} // namespace
