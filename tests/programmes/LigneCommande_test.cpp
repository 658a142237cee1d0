// Every program refuses an argument it does not take, with or without "/": a misspelt option, a
// switch whose "/" was lost, a stray word. It ends with 2, names the argument and opens or writes
// nothing (the import's log alone says why); "--help" and "/?" still print the help.
#include "Programmes.h"

#include <QFile>

namespace {

// Arguments each program would otherwise take, Refuse among them.
QStringList Arguments(const QString& Programme, const TDossierProgrammes& D, const QString& Refuse)
{
    const QString configuration = D.Chemin(QStringLiteral("absent/melix.cfg"));
    if (Programme == u"MELIX_PROGRAMME_IMPORT")
        return {QStringLiteral("/FICHIER=") + D.Chemin(QStringLiteral("entrees.txt")), QStringLiteral("/AUTO"), Refuse,
                QStringLiteral("/FICHIER_LOG=") + D.Chemin(QStringLiteral("import.log")), QStringLiteral("/FICHIERCONFIG=") + configuration};
    if (Programme == u"MELIX_GENERER_ETAT")
        return {QStringLiteral("/FICHIERCONFIG=") + configuration, Refuse, QStringLiteral("/DOSSIER=DUPONT")};
    if (Programme == u"MELIX_MAJ_PAIE")
        return {QStringLiteral("--version"), QStringLiteral("90"), D.Chemin(QStringLiteral("entrees.txt")),
                QStringLiteral("/FICHIERCONFIG=") + configuration, Refuse};
    if (Programme == u"MELIX_GENERER_BASE") return {D.Chemin(QStringLiteral("entrees.txt")), D.Chemin(QStringLiteral("base")), Refuse};
    return {D.Chemin(QStringLiteral("cabinet")), Refuse};
}

TEST(LigneCommande, ChaqueProgrammeRefuseUnArgumentQuIlNePrendPas)
{
    TDossierProgrammes d;
    QFile entrees(d.Chemin(QStringLiteral("entrees.txt")));
    ASSERT_TRUE(entrees.open(QIODevice::WriteOnly));
    entrees.write("DUPONT;OD;15/03/2026;P1;601000;Achat;Fournitures;10,00;;;\r\n");
    entrees.close();
    const QStringList avant = d.Contenu();
    for (const TProgrammeConstruit& programme : ProgrammesConstruits) {
        for (const QString& refuse : {QStringLiteral("--x"), QStringLiteral("mot"), QStringLiteral("-AUTO")}) {
            SCOPED_TRACE(std::string(programme.Nom) + " " + refuse.toStdString());
            const TSortie sortie = d.Lancer(programme.Chemin, Arguments(QString::fromLatin1(programme.Chemin), d, refuse));
            EXPECT_EQ(sortie.Code, 2) << sortie.Erreurs.toStdString();
            EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("Paramètre inconnu : ") + refuse)) << sortie.Erreurs.toStdString();
            QStringList apres = d.Contenu();
            apres.removeAll(QStringLiteral("import.log"));
            EXPECT_EQ(apres, avant);
            QFile::remove(d.Chemin(QStringLiteral("import.log")));
        }
        for (const QString& aide : {QStringLiteral("--help"), QStringLiteral("/?")}) {
            SCOPED_TRACE(std::string(programme.Nom) + " " + aide.toStdString());
            const TSortie sortie = d.Lancer(programme.Chemin, {aide});
            EXPECT_EQ(sortie.Code, 0) << sortie.Erreurs.toStdString();
            EXPECT_TRUE(sortie.Sortie.contains(QStringLiteral("Codes de sortie :"))) << sortie.Sortie.toStdString();
        }
    }
}

} // namespace
