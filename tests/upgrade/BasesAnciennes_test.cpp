// A dossier accounting base at the oldest version the delivered script starts from, opened the
// way the suite opens it: the script brings it to the structure of a fresh base, its rows converted.
#include "DossierMiseAJour.h"

#include "U_StructureDAO.h"

namespace {

class BasesAnciennes : public DossierMiseAJour {
protected:
    // The dossier's accounting file replaced by the generated old base, the delivered script in
    // the test's Base folder.
    void RemplacerParAncienne()
    {
        Compta->Close();
        ASSERT_TRUE(QFile::remove(Fichier));
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("anciennes/D_COMPTA.MDB")), Fichier));
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("DB_D_COMPTA.ver")),
                                QDir(BaseEssai).filePath(QStringLiteral("DB_D_COMPTA.ver"))));
    }

    // Tables, their columns with type, default and flags, their indexes, and the relations.
    static QStringList Schema(const QString& Chemin)
    {
        TStructureDAO dao(Chemin);
        QStringList schema;
        for (const QString& table : dao.TableDefs()) {
            for (const QString& champ : dao.Champs(table)) {
                const auto p = dao.Proprietes(table, champ);
                schema << QStringLiteral("%1.%2 %3 [%4] %5 %6").arg(table.toUpper(), champ.toUpper(), p.Type, p.Defaut)
                                  .arg(p.Requis).arg(p.VideAutorise);
            }
            for (const QString& index : dao.Index(table))
                schema << QStringLiteral("%1 index %2").arg(table.toUpper(), index.toUpper());
        }
        for (const auto& r : dao.Relations()) {
            QStringList champs;
            for (const auto& [cle, etrangere] : r.Champs)
                champs << cle + u'=' + etrangere;
            schema << QStringLiteral("relation %1 %2 %3 %4").arg(r.Nom.toUpper(), r.Table.toUpper(), r.TableEtrangere.toUpper(),
                                                                  champs.join(u','));
        }
        schema.sort(Qt::CaseInsensitive);
        return schema;
    }
};

TEST_F(BasesAnciennes, LaBaseLaPlusAncienneFinitCommeUneBaseNeuve)
{
    RemplacerParAncienne();
    {
        TStructureDAO ancienne(Fichier);
        EXPECT_EQ(ancienne.IndiceTable(QStringLiteral("NOTES_COMPTE")), -1);
        ancienne.ExecuteBloc({QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (451)"),
                              QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_NOTA, CPT_PERM, CPT_CALCUL) VALUES (\"401\", "
                                             "\"Fournisseurs\", \"Voir \"\"contrat\"\"\", TRUE, \"x\tLoyer\t12*100\ty\")")});
    }
    InitBDDAvecMiseAJour(Compta, Fichier);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 453);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, NC_EXE, NC_PER, NC_NOTE FROM NOTES_COMPTE")),
              QStringList{QStringLiteral("401|0|True|Voir 'contrat'")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, NCC_TXT, NCC_FORMULE FROM NOTES_CAL_COMPTE")),
              QStringList{QStringLiteral("401|Loyer|12*100")});
    Compta->Close();
    // Only the differences are shown: each schema has a few thousand lines.
    const QStringList mise = Schema(Fichier);
    const QStringList neuve = Schema(QDir(RepBase()).filePath(QStringLiteral("D_COMPTA.MDB")));
    QStringList manque, enTrop;
    for (const QString& ligne : neuve)
        if (!mise.contains(ligne))
            manque << ligne;
    for (const QString& ligne : mise)
        if (!neuve.contains(ligne))
            enTrop << ligne;
    EXPECT_TRUE(manque.isEmpty()) << manque.join(u'\n').toStdString();
    EXPECT_TRUE(enTrop.isEmpty()) << enTrop.join(u'\n').toStdString();
    EXPECT_EQ(mise.size(), neuve.size());
}

} // namespace
