// The payroll parameter files and their update: a source file converted into the exchange file,
// imported into the delivered parameters and applied to a firm's payroll commons by the delivery
// tool; the fund refresh of the commons.
#include "CabinetPaie.h"
#include "CodePage.h"
#include "U_OuvrirCabinet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Fixture(const QString& Nom)
{
    return QStringLiteral(MELIX_TEST_DATA "/paie/") + Nom;
}

QByteArray Contenu(const QString& Fichier)
{
    QFile f(Fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TRapportCapture : public IRapportPaie {
public:
    explicit TRapportCapture(QStringList& Lignes) : FLignes(Lignes) {}
    void Afficher(const QString& Titre, const QStringList& Lignes) override { FLignes << Titre << Lignes; }

private:
    QStringList& FLignes;
};

struct TResultat {
    int Code = -1;
    QString Sortie, Erreurs;
};

TResultat Livrer(TCabinetPaie& T)
{
    QProcess outil;
    outil.start(QStringLiteral(MELIX_MAJ_PAIE), QStringList{QStringLiteral("--version"), QStringLiteral("90"),
                                                             QStringLiteral("--libelle"), QStringLiteral("Livraison 90"),
                                                             Fixture(QStringLiteral("source.mlx"))}
                                                     + T.Cabinet.ParametresProgramme
                                                     + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    outil.waitForFinished(300000);
    return {outil.exitCode(), QString::fromUtf8(outil.readAllStandardOutput()), QString::fromUtf8(outil.readAllStandardError())};
}

} // namespace

TEST(MajPaie, ConversionDuFichierSource)
{
    QStringList rapport;
    DefinirRapportPaie(std::make_unique<TRapportCapture>(rapport));
    QTemporaryDir dossier;
    TImportationSeqRub seqRub;
    seqRub.FichierMLX = Fixture(QStringLiteral("source.mlx"));
    seqRub.FichierMJP = dossier.filePath(QStringLiteral("SeqRub.mjp"));
    seqRub.VersionMAJ = 90;
    seqRub.LibelleMaj = QStringLiteral("Livraison 90");
    seqRub.ConvertirMLXtoMJP();
    DefinirRapportPaie(nullptr);
    EXPECT_EQ(Contenu(seqRub.FichierMJP), Contenu(Fixture(QStringLiteral("SeqRub.mjp"))));
    const QStringList attendu{
        QStringLiteral("Contenue du fichier source.mlx."),
        QStringLiteral("Détail des enregistrements contenus dans le fichier source.mlx :"),
        QStringLiteral("  - Rubriques: 5 éléments dont 3 seront repris."),
        QStringLiteral("  - Plans de paie : 2 éléments dont 1 seront repris."),
        QStringLiteral("  - Paramètrage OD-DUCS : 1 éléments dont 1 seront repris."),
        QStringLiteral("  - Libellés: 3 éléments dont 2 seront repris."),
        QStringLiteral("  - Libellés DUCS: 2 éléments dont 1 seront repris."),
        // The removal of a rubric counts among the variables.
        QStringLiteral("  - Variables: 3 éléments dont 3 seront repris."),
        QStringLiteral("  - Fichiers: 0 fichiers dont 1 seront repris."),
        QStringLiteral("  - TOTAL des enregistrements : 16"),
        QStringLiteral("  - TOTAL des enregistrements qui seront repris : 12"),
        QString(),
        // A value holding a separator of the exchange file is refused, never shifted.
        QStringLiteral("  - Ligne 8 refusée : le champ SLIC-INT contient \";\"."),
        QStringLiteral("  - Ligne 14 refusée : le champ SVAE-VARIABLE contient \"!\"."),
        QString()};
    EXPECT_EQ(rapport, attendu);
}

TEST(MajPaie, LivraisonAppliqueeAuxCommuns)
{
    TCabinetPaie t;
    t.ExecuterCommunPaie({QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (2000, \"Salaire\")"),
                          QStringLiteral("INSERT INTO PLAN_PAIE (PP_CODE) VALUES (\"01\")")});
    const TResultat premiere = Livrer(t);
    ASSERT_EQ(premiere.Code, 0) << premiere.Erreurs.toStdString();
    EXPECT_TRUE(premiere.Sortie.contains(QStringLiteral("Rapport d'importation du fichier SeqRub.mjp.")));
    const QString rapport = premiere.Sortie.mid(premiere.Sortie.indexOf(QStringLiteral("Rapport de mise à jour")));
    EXPECT_EQ(rapport, QString::fromUtf8(Contenu(Fixture(QStringLiteral("rapport.txt"))))) << rapport.toStdString();

    // The commands by version in the delivered parameters, the commons after the update.
    {
        TCabinetPaie::TLecture livre(t, QStringLiteral("Commun/C_PAIEMT.MDB"), QStringLiteral("DB_C_PAIEMT.STRUCT"));
        EXPECT_EQ(livre.Lignes(QStringLiteral("SELECT MAJ_VERSION, COUNT(*) AS NB FROM MAJ_PAIE GROUP BY MAJ_VERSION")),
                  QStringList{QStringLiteral("90|10")});
    }
    QStringList dump;
    {
    TCabinetPaie::TLecture communs(t, QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"));
    for (const char* requete :
         {"SELECT RUB_CODE, LR_ORDRE, LR_OPE, LR_F1, LR_R1, LR_E1, LR_F2, LR_R2, LR_E2, LR_F3, LR_R3, LR_E3, LR_NOTE FROM "
          "LIGNE_RUBRIQUE ORDER BY RUB_CODE, LR_ORDRE",
          "SELECT LIB_TYPE, LIB_CODE, LIB_LIB FROM LIBELLE ORDER BY LIB_CODE",
          "SELECT RUB_CODE, POD_SAL_DEB, POD_SAL_CRE, POD_CHG_DEB, POD_CHG_CRE, POD_EXCLURE, TB_CODE, LD_CODE FROM "
          "PARAM_OD_DUCS ORDER BY RUB_CODE",
          "SELECT TB_CODE, LD_CODE, LD_LIB, LD_FORMAT, LD_PLAF, LD_DEPLAF FROM LIBELLE_DUCS ORDER BY TB_CODE, LD_CODE",
          "SELECT TB_CODE FROM TYPE_BORDEREAU ORDER BY TB_CODE",
          "SELECT VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_NAT, VAR_LIB, VAR_CRDS, VAR_TCPP, VAR_BASE_SAL, VAR_TX_SAL, VAR_BASE_PAT "
          "FROM VARIABLE ORDER BY VAR_CODE",
          "SELECT PP_CODE, RUB_CODE, TB_CODE, LD_CODE, LPP_CPT_SAL_DEB, LPP_CPT_PAT_DEB, LPP_CPT_PAT_CRE FROM "
          "LIGNE_PLAN_PAIE ORDER BY PP_CODE, RUB_CODE",
          "SELECT VER_NUM FROM VERSION_SOCIALE"}) {
        dump << QString::fromLatin1(requete).section(QStringLiteral(" FROM "), 1, 1).section(u' ', 0, 0) + u':';
        dump << communs.Lignes(QString::fromLatin1(requete));
    }
    }
    EXPECT_EQ(dump.join(u'\n') + u'\n', QString::fromUtf8(Contenu(Fixture(QStringLiteral("communs.txt")))))
        << dump.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.SAV"))));

    // A second delivery of the same version applies nothing.
    const TResultat seconde = Livrer(t);
    ASSERT_EQ(seconde.Code, 0) << seconde.Erreurs.toStdString();
    EXPECT_FALSE(seconde.Sortie.contains(QStringLiteral("Rapport de mise à jour"))) << seconde.Sortie.toStdString();
}

// The firm's fund parameters follow the delivery without losing what the firm changed.
TEST(MajPaie, RafraichissementDesCaisses)
{
    TCabinetPaie t;
    t.ExecuterLivre({
        QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (5)"),
        QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE, TB_LIB, TB_OPS, TB_VERSION_CAISSE) VALUES (\"#RET\", \"Retraite\", \"\", 5)"),
        QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE, TB_LIB, TB_OPS, TB_VERSION_CAISSE) VALUES (\"#PREV\", \"Prévoyance\", \"I\", 5)"),
        // Equal to the firm's own line 100: it goes back under delivery.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 100, \"421\", \"Retraite\", 5)"),
        // Different from the firm's own line 200: the firm keeps its values.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 200, \"999\", \"Livrée\", 5)"),
        // Older delivery at the firm: overwritten.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 300, \"431\", \"Nouvelle\", 5)"),
        // New.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#PREV\", 400, \"437\", \"Prévoyance\", 5)"),
    });
    t.ExecuterCommunPaie({
        QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (2)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 100, \"421\", \"Retraite\", 0)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 200, \"111\", \"A moi\", 0)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 300, \"430\", \"Ancienne\", 2)"),
        // Delivered once, gone from the delivery: removed under a generic fund type only.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 500, \"\", \"Disparue\", 2)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"CABINET\", 500, \"\", \"Propre\", 2)"),
    });
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aPaie};
    ASSERT_TRUE(ouverture.Executer());
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_C_PAIE"),
                                   QStringLiteral("SELECT TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE FROM "
                                                  "LIGNE_CAISSE ORDER BY TB_CODE, RUB_CODE")),
              (QStringList{QStringLiteral("#PREV|400|437|Prévoyance|5"), QStringLiteral("#RET|100|421|Retraite|5"),
                           QStringLiteral("#RET|200|111|A moi|0"), QStringLiteral("#RET|300|431|Nouvelle|5"),
                           QStringLiteral("CABINET|500||Propre|2")}));
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_C_PAIE"),
                                   QStringLiteral("SELECT TB_CODE, TB_OPS, TB_VERSION_CAISSE FROM TYPE_BORDEREAU ORDER BY TB_CODE")),
              (QStringList{QStringLiteral("#PREV|I|5"), QStringLiteral("#RET|T|5")}));
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_C_PAIE"), QStringLiteral("SELECT VER_CAI_NUM FROM VERSION_CAISSE")),
              QStringList{QStringLiteral("5")});
}
