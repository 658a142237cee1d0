// The unattended import killed (SIGKILL) at twenty moments spread over its writes, counted by a
// library preloaded into the program, through each generator pair: whatever the moment, no dossier
// holds an entry without lines or out of balance, and once the dossier has been opened again its
// balance is the sum of its lines.
#include "ProcessusImport.h"

namespace {

// Entries of four dossiers, two journals each, enough to spread twenty moments over.
QByteArray Entrees()
{
    QString texte;
    const QString annee = QString::number(QDate::currentDate().year());
    for (const char* dossier : {"DUPONT", "MARTIN", "DURAND", "PETIT"})
        for (int piece = 1; piece <= 6; ++piece) {
            const QString debut = QString::fromLatin1(dossier) + (piece % 2 ? QStringLiteral(";AC;") : QStringLiteral(";VE;"))
                                  + QStringLiteral("%1/%2/").arg(piece + 1, 2, 10, QChar(u'0')).arg(piece, 2, 10, QChar(u'0'))
                                  + annee + QStringLiteral(";P") + QString::number(piece) + u';';
            const QString n = QString::number(piece);
            texte += debut + QStringLiteral("606000;Achat;Achat ") + n + u';' + n + QStringLiteral("0,00;;;\r\n");
            texte += debut + QStringLiteral("445660;Achat;TVA ") + n + u';' + n + QStringLiteral(",00;;;\r\n");
            texte += debut + QStringLiteral("401000;Achat;Fournisseur ") + n + QStringLiteral(";;") + n + QStringLiteral("1,00;;\r\n");
        }
    return texte.toUtf8();
}

const QStringList Dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND"),
                              QStringLiteral("PETIT")};

void Ecrire(const QString& Chemin, const QByteArray& Texte)
{
    QFile fichier(Chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(Texte);
}

// Copies a folder whole.
void Copier(const QString& Source, const QString& Destination)
{
    QProcess copie;
    copie.start(QStringLiteral("cp"), {QStringLiteral("-a"), Source, Destination});
    ASSERT_TRUE(copie.waitForFinished());
    ASSERT_EQ(copie.exitCode(), 0);
}

// With entries built in memory, a run killed in its write-out leaves rows tagged with its
// identifier until the next synchronisation on the dossier removes them: right after the kill only
// the untagged entries must be whole; after the next run, every entry.
QStringList EcrituresIncompletesNonMarquees(TZUBDataBase& Base)
{
    QStringList incompletes;
    for (const QString& code : Lignes(Base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_THREADID = 0 AND "
                                                           "ECR_CODE NOT IN (SELECT ECR_CODE FROM LIGNE_ECRITURE)")))
        incompletes << QStringLiteral("écriture %1 sans lignes").arg(code);
    return incompletes;
}

void VingtMoments(bool GenerationLocale)
{
    TCabinetProcessus cabinet(Dossiers);
    if (GenerationLocale) {
        cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
        cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    }
    const QString modele = cabinet.Chemin(QStringLiteral("modele"));
    const QString repertoire = cabinet.Chemin(QStringLiteral("cabinet"));
    Copier(repertoire, modele);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));

    // A whole run counts the writes.
    Ecrire(entrees, Entrees());
    QProcessEnvironment comptage;
    comptage.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MELIX_ARRET_ECRITURES));
    comptage.insert(QStringLiteral("MELIX_COMPTE_ECRITURES"), cabinet.Chemin(QStringLiteral("compte")));
    const TExecution complete = cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}, comptage);
    ASSERT_EQ(complete.Code, 0) << complete.Erreurs.toStdString();
    QFile fichierCompte(cabinet.Chemin(QStringLiteral("compte")));
    ASSERT_TRUE(fichierCompte.open(QIODevice::ReadOnly));
    const long total = fichierCompte.readAll().trimmed().toLong();
    ASSERT_GT(total, 40);

    for (int moment = 1; moment <= 20; ++moment) {
        const long arret = total * moment / 21;
        SCOPED_TRACE("arrêt à l'écriture " + std::to_string(arret) + " sur " + std::to_string(total));
        QDir(repertoire).removeRecursively();
        QFile::remove(cabinet.Chemin(QStringLiteral("entrees.SAV")));
        Copier(modele, repertoire);
        Ecrire(entrees, Entrees());
        QProcessEnvironment tuer;
        tuer.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MELIX_ARRET_ECRITURES));
        tuer.insert(QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(arret));
        const TExecution tuee = cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}, tuer);
        ASSERT_TRUE(tuee.Tue) << "code " << tuee.Code;
        for (const QString& dossier : Dossiers) {
            auto base = cabinet.BaseDossier(dossier);
            EXPECT_EQ(GenerationLocale ? EcrituresIncompletesNonMarquees(*base) : EcrituresIncompletes(*base), QStringList())
                << dossier.toStdString();
        }
        // The next run opens every dossier again (a dossier interrupted during its import has its
        // balance rebuilt then) and imports the file, which kept its name.
        ASSERT_TRUE(QFile::exists(entrees));
        const TExecution suivante = cabinet.Importer(entrees);
        EXPECT_EQ(suivante.Code, 0) << suivante.Erreurs.toStdString();
        for (const QString& dossier : Dossiers) {
            auto base = cabinet.BaseDossier(dossier);
            VerifierCoherence(*base, dossier);
            EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_THREADID <> 0")), QStringList())
                << dossier.toStdString();
        }
    }
}

TEST(Arret, VingtMomentsSansEcritureIncompleteNiBalanceFausse) { VingtMoments(false); }

TEST(Arret, VingtMomentsEnMemoireRangsDuRunTueRetires) { VingtMoments(true); }

} // namespace
