// Each entry of the user's file imported once into its dossier, whatever file brings it again: the
// file corrected after a dossier code was refused, a copy whose line ends were converted and with a
// blank line, the file with an entry appended, the same content run from another temporary folder
// by a firm whose configuration names none; an entry whose amount changed is another entry.
#include "ProcessusImport.h"

namespace {

const QStringList Dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND")};

// The entries and lines of each dossier of the firm, "entries/lines".
QMap<QString, QString> Comptes(const TCabinetProcessus& Cabinet)
{
    QMap<QString, QString> comptes;
    for (const QString& dossier : Dossiers) {
        auto base = Cabinet.BaseDossier(dossier);
        comptes.insert(dossier, Lignes(*base, QStringLiteral("SELECT COUNT(*) FROM ECRITURE")).value(0) + u'/'
                                    + Lignes(*base, QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")).value(0));
        VerifierCoherence(*base, dossier);
    }
    return comptes;
}

QString Rapport(const TCabinetProcessus& Cabinet)
{
    return Cabinet.LignesLog().join(u'\n');
}

// The user mistyped DUPONT: that dossier is refused, the two others imported and the file set
// aside (exit code 3). The corrected file, saved under the same name and imported again as the
// report invites, brings DUPONT's lines only; MARTIN's and DURAND's are named as imported already.
TEST(EcrituresUneFois, LeFichierCorrigeNApporteQueLeDossierCorrige)
{
    TCabinetProcessus cabinet(Dossiers);
    const QString entrees = cabinet.Chemin(QStringLiteral("in.txt"));
    QByteArray contenu = EntreesDossiers({QStringLiteral("DUPONTT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND")}, 1, 4);
    EcrireFichier(entrees, contenu);
    const TExecution refusee = ImporterSansLog(cabinet, entrees);
    ASSERT_EQ(refusee.Code, 3) << Rapport(cabinet).toStdString();
    ASSERT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("in.SAV"))));

    EcrireFichier(entrees, contenu.replace("DUPONTT;", "DUPONT;"));
    const TExecution corrigee = ImporterSansLog(cabinet, entrees);
    EXPECT_EQ(corrigee.Code, 0) << Rapport(cabinet).toStdString();
    const QStringList deja = cabinet.LignesLog().filter(
        QStringLiteral("12 ligne(s) du fichier in.txt déjà importée(s) dans ce dossier"));
    EXPECT_EQ(deja.size(), 2) << Rapport(cabinet).toStdString();
    EXPECT_TRUE(cabinet.LignesLog().constLast().contains(QStringLiteral("12 ligne(s) importée(s), 0 refusée(s), 24 déjà importée(s)")))
        << Rapport(cabinet).toStdString();
    const QString quatre = QStringLiteral("4/12");
    EXPECT_EQ(Comptes(cabinet), (QMap<QString, QString>{{Dossiers[0], quatre}, {Dossiers[1], quatre}, {Dossiers[2], quatre}}));
}

// The file imported, then another file that holds the same entries differently written or more of
// them: only what the dossiers do not hold comes in.
TEST(EcrituresUneFois, UnAutreFichierNApporteQueSesEcrituresNouvelles)
{
    const QByteArray contenu = EntreesDossiers(Dossiers, 1, 4);
    struct TCas {
        const char* Nom;
        QByteArray Fichier;
        QMap<QString, QString> Attendu; // entries/lines of each dossier after the second file
    };
    const QString avant = QStringLiteral("4/12");
    QByteArray converti = QByteArray(contenu).replace("\r\n", "\n");
    converti.insert(converti.indexOf("MARTIN;"), "\n");
    // DUPONT's entry P1, its charge and its supplier lines changed, still balanced.
    const QByteArray p1 = "DUPONT;AC;02/01/" + QByteArray::number(QDate::currentDate().year()) + ";P1;";
    QByteArray montant = contenu;
    montant.replace(p1 + "606000;Achat;Achat 1;10,00;", p1 + "606000;Achat;Achat 1;20,00;")
        .replace(p1 + "401000;Achat;Fournisseur 1;;11,00;", p1 + "401000;Achat;Fournisseur 1;;21,00;");
    const TCas cas[] = {
        {"fins de ligne LF et ligne vide", converti, {{Dossiers[0], avant}, {Dossiers[1], avant}, {Dossiers[2], avant}}},
        {"une écriture ajoutée à la fin", contenu + EntreesDossiers({Dossiers[1]}, 5, 5),
         {{Dossiers[0], avant}, {Dossiers[1], QStringLiteral("5/15")}, {Dossiers[2], avant}}},
        {"un montant changé", montant, {{Dossiers[0], QStringLiteral("5/15")}, {Dossiers[1], avant}, {Dossiers[2], avant}}},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        ASSERT_NE(c.Fichier, contenu);
        TCabinetProcessus cabinet(Dossiers);
        EcrireFichier(cabinet.Chemin(QStringLiteral("in.txt")), contenu);
        ASSERT_EQ(ImporterSansLog(cabinet, cabinet.Chemin(QStringLiteral("in.txt"))).Code, 0) << Rapport(cabinet).toStdString();
        EcrireFichier(cabinet.Chemin(QStringLiteral("autre.txt")), c.Fichier);
        EXPECT_EQ(ImporterSansLog(cabinet, cabinet.Chemin(QStringLiteral("autre.txt"))).Code, 0) << Rapport(cabinet).toStdString();
        EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("autre.SAV"))));
        EXPECT_EQ(Comptes(cabinet), c.Attendu) << Rapport(cabinet).toStdString();
    }
}

// A firm whose configuration names no temporary folder: the same content run by another session
// (another TMPDIR) brings nothing twice, since what was imported is kept with the firm.
TEST(EcrituresUneFois, UnAutreDossierTemporaireNImportePasDeuxFois)
{
    TCabinetProcessus cabinet(Dossiers);
    RetirerRepTemporaire(cabinet);
    const QByteArray contenu = EntreesDossiers(Dossiers, 1, 4);
    for (const char* session : {"session1", "session2"}) {
        SCOPED_TRACE(session);
        const QString temporaire = cabinet.Chemin(QString::fromLatin1(session));
        ASSERT_TRUE(QDir().mkpath(temporaire));
        QProcessEnvironment environnement;
        environnement.insert(QStringLiteral("TMPDIR"), temporaire);
        const QString entrees = cabinet.Chemin(QStringLiteral("%1.txt").arg(QString::fromLatin1(session)));
        EcrireFichier(entrees, contenu);
        EXPECT_EQ(ImporterSansLog(cabinet, entrees, environnement).Code, 0) << Rapport(cabinet).toStdString();
    }
    EXPECT_EQ(cabinet.LignesLog().filter(QStringLiteral("déjà importée(s) dans ce dossier")).size(), 3) << Rapport(cabinet).toStdString();
    const QString quatre = QStringLiteral("4/12");
    EXPECT_EQ(Comptes(cabinet), (QMap<QString, QString>{{Dossiers[0], quatre}, {Dossiers[1], quatre}, {Dossiers[2], quatre}}));
}

} // namespace
