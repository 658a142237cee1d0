// The log of an unattended run is a log: named as a dossier's database, the commons, a link to one
// of them, a run's record, a base's lock or journal, or any file the run reads, it is refused
// before anything is written — the file left
// byte for byte as it was, nothing imported, exit 2, the entries file under its name.
#include "ProcessusImport.h"

namespace {

QByteArray Contenu(const QString& Chemin)
{
    QFile fichier(Chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

TEST(LogDonnees, UnFichierDuCabinetNommeCommeLogEstRefuseEtLaisseTelQuel)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString compta = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB"));
    const QString lien = cabinet.Chemin(QStringLiteral("compta.log"));
    ASSERT_TRUE(QFile::link(compta, lien));
    EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT")}, 1, 1));
    ASSERT_EQ(cabinet.Importer(entrees).Code, 0);
    // A finished run's record: a text, told by the folder it is in.
    const QString execution = QDir(cabinet.Etats()).filePath(QStringLiteral("IMPORT_1_00000000000000ab"));
    ASSERT_TRUE(QDir().mkpath(execution));
    const QString etat = QDir(execution).filePath(QStringLiteral("IMPORT.ETAT"));
    EcrireFichier(etat, "EMPREINTE;00000000000000abcd\nFICHIER;/ailleurs/autre.txt\nNUMERO;12\nINTEGRE;DUPONT\nFIN\n");
    const int lignes = int(EtatDossier(*cabinet.BaseDossier(QStringLiteral("DUPONT"))).Lignes.size());
    const struct {
        QString Log;
        QString Cause;
    } cas[] = {
        {compta, QStringLiteral("n'est pas un fichier texte")},
        {cabinet.Chemin(QStringLiteral("cabinet/Commun/C_COMMUN.MDB")), QStringLiteral("n'est pas un fichier texte")},
        {lien, QStringLiteral("n'est pas un fichier texte")},
        {etat, QStringLiteral("est un fichier de l'import du cabinet")},
        // Named as a lock or a journal the bases' engine deletes when it closes the base: the
        // user's file there is neither taken nor deleted.
        {cabinet.Chemin(QStringLiteral("cabinet/Commun/C_COMMUN.ldb")), QStringLiteral("porte le nom d'un verrou ou d'un journal")},
        {cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.ldb")), QStringLiteral("porte le nom d'un verrou ou d'un journal")},
        {cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB-journal")),
         QStringLiteral("porte le nom d'un verrou ou d'un journal")},
    };
    EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT")}, 2, 2));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Log.toStdString());
        // A user's file under a lock's or a journal's name, there for this run only (a run that
        // opens the firm would take it for a stale lock, or a base for its journal).
        const bool fait = !QFile::exists(c.Log);
        if (fait) EcrireFichier(c.Log, "journal de l'utilisateur\n");
        const QByteArray avant = Contenu(c.Log);
        const TExecution execution = cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                                                    QStringList{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"),
                                                                QStringLiteral("/FICHIER_LOG=") + c.Log}
                                                        + cabinet.Parametres
                                                        + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        EXPECT_EQ(execution.Code, 2) << execution.Erreurs.toStdString();
        EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("Le fichier log \"%1\" %2").arg(c.Log, c.Cause)))
            << execution.Erreurs.toStdString();
        EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("rien n'y a été écrit"))) << execution.Erreurs.toStdString();
        EXPECT_EQ(Contenu(c.Log), avant);
        EXPECT_TRUE(QFile::exists(entrees));
        if (fait) EXPECT_TRUE(QFile::remove(c.Log));
    }
    EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(QStringLiteral("DUPONT"))).Lignes.size(), lignes);
}

// A switch naming a file given twice refuses the line; the log naming any of its values, in
// whatever order, receives nothing of that refusal: the user's entries file and the firm's
// configuration are left byte for byte.
TEST(LogDonnees, UnLogQuiNommeUneEntreeDonneeDeuxFoisNeRecoitRien)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString autres = cabinet.Chemin(QStringLiteral("autres.txt"));
    EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT")}, 1, 1));
    EcrireFichier(autres, EntreesDossiers({QStringLiteral("DUPONT")}, 2, 2));
    const QString config = cabinet.Chemin(QStringLiteral("copie.cfg"));
    EcrireFichier(config, "[Cabinet]\r\n");
    const struct {
        const char* Nom;
        QStringList Arguments;
        QString Log;
    } cas[] = {
        {"/FICHIER= deux fois, le log le second",
         {QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/FICHIER=") + autres, QStringLiteral("/FICHIER_LOG=") + autres},
         autres},
        {"le log avant les deux /FICHIER=",
         {QStringLiteral("/FICHIER_LOG=") + autres, QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/FICHIER=") + autres},
         autres},
        {"/FICHIERCONFIG= deux fois, le log le second",
         {QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/FICHIERCONFIG=") + entrees, QStringLiteral("/FICHIERCONFIG=") + config,
          QStringLiteral("/FICHIER_LOG=") + config},
         config},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QByteArray avant = Contenu(c.Log);
        const TExecution execution = cabinet.Lancer(CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                                                    c.Arguments + QStringList{QStringLiteral("/AUTO")} + cabinet.Parametres
                                                        + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        EXPECT_EQ(execution.Code, 2) << execution.Erreurs.toStdString();
        EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("Paramètre répété"))) << execution.Erreurs.toStdString();
        EXPECT_EQ(Contenu(c.Log), avant);
        EXPECT_TRUE(QFile::exists(entrees));
    }
}

} // namespace
