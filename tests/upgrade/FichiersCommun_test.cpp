// The firm-level file steps: the complementary menu loaded from the former menu files, obsolete
// files removed, the compaction copy archived.
#include "CommunMiseAJour.h"

namespace {

class FichiersCommun : public CommunMiseAJour {
protected:
    void Ecrire(const QString& Nom, const QByteArray& Contenu)
    {
        QFile fichier(QDir(Commun).filePath(Nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(Contenu);
    }
};

TEST_F(FichiersCommun, MenuFichiersObsoletesEtCopieDeCompactage)
{
    Sql(QStringLiteral("DELETE * FROM MENU_COMPLEMENTAIRE"));
    Ecrire(QStringLiteral("complementcompta.zub"), "Tableur=\"C:\\Outils\\calc.exe\" /n\r\n\r\n#R\xe9sum\xe9 = resume.exe\r\n\r\n");
    Ecrire(QStringLiteral("ComplementPaie.zub"), "Sans commande\r\n");
    Ecrire(QStringLiteral("Jet.zub"), "x");
    Ecrire(QStringLiteral("C_COMMUN.AOK"), "copie de compactage");
    MettreAJour({QStringLiteral("EXE=TMajMenuComplementaireNivCommun"), QStringLiteral("EXE=TMajSupprFicZUB"),
                 QStringLiteral("EXE=TMajSauvegarderAOK")});

    QStringList menu;
    auto requete = ZUBBdd::CreerRequete(*Communs, QStringLiteral("SELECT MCOMP_ORDRE, MCOMP_LIBELLE, MCOMP_COMMANDE, MCOMP_ACTIF, "
                                                                 "MCOMP_COMPTA FROM MENU_COMPLEMENTAIRE ORDER BY MCOMP_CODE"),
                                        true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        QStringList valeurs;
        for (int i = 0; i < requete->FieldCount(); ++i)
            valeurs << requete->Fields(i).AsString();
        menu << valeurs.join(u'|');
    }
    EXPECT_EQ(menu, (QStringList{QStringLiteral("1|Tableur|C:\\Outils\\calc.exe /n|True|True"), QStringLiteral("2|Résumé|resume.exe|False|True"),
                                 QStringLiteral("1|Sans commande||True|False")}));
    EXPECT_FALSE(QFile::exists(QDir(Commun).filePath(QStringLiteral("Jet.zub"))));
    EXPECT_TRUE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.AOK"))));
    EXPECT_TRUE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.SAVZUB"))));
}

// The menu is loaded once: a table holding any entry gains nothing.
TEST_F(FichiersCommun, UnMenuDejaChargeResteTel)
{
    Sql(QStringLiteral("DELETE * FROM MENU_COMPLEMENTAIRE"));
    Sql(QStringLiteral("INSERT INTO MENU_COMPLEMENTAIRE (MCOMP_ORDRE, MCOMP_LIBELLE) VALUES (1, \"Existant\")"));
    Ecrire(QStringLiteral("complementcompta.zub"), "Nouveau=x.exe\r\n");
    MettreAJour({QStringLiteral("EXE=TMajMenuComplementaireNivCommun")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT MCOMP_LIBELLE FROM MENU_COMPLEMENTAIRE")), QStringList{QStringLiteral("Existant")});
}

} // namespace
