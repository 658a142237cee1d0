// A run killed inside a dossier, then, before its rerun, other writers in that dossier or a changed
// entries file, through each generator pair and on MariaDB:
// - another entries file holding the cut dossier is refused while the stopped run waits, and an
//   entry keyed there survives the rerun, which removes only the stopped run's own entries and says
//   how many;
// - the same file changed after the stop (a line appended, a blank line appended) is refused before
//   any dossier is touched, its message naming the stopped run; /ABANDONNER_REPRISE removes the
//   stopped run's rows from the cut dossier and its folder, and an import of the missing dossiers
//   then leaves every dossier as one clean import leaves it;
// - the stopped run's lock that cannot be opened (an input/output error, a share gone, a file
//   without the right to read it) leaves it guarded: a corrected copy holding the cut dossier's
//   lines is refused with the cause, its abandon too while the lock cannot be taken, and once
//   abandoned the copy brings every one of its lines.
#include "CheminsConstruits.h"
#include "ProcessusImport.h"

#include <QCryptographicHash>

namespace {

enum class TVoieReprise { Base, Memoire, MariaDB };

struct TCasVoie {
    const char* Nom;
    TVoieReprise Voie;
};

const TCasVoie Voies[] = {{"par la base", TVoieReprise::Base}, {"en mémoire", TVoieReprise::Memoire}, {"sur MariaDB", TVoieReprise::MariaDB}};

// The last write of a dossier's last transaction of more than two writes: its end pass (journal
// numbers, balance rebuild), which the import commits after the dossier's entries and before it
// records the dossier integrated (what follows is its closing, of two writes at most). A run
// killed there has committed the dossier's entries and not finished it, whichever the pair.
long DerniereEcritureDeLaFinDeFichier(const TTraceEcritures& Trace, const QString& Base)
{
    long derniere = 0, candidate = 0;
    int ecritures = 0;
    for (const TTraceEcritures::TEvenement& e : Trace.Evenements) {
        if (!e.Base.contains(Base, Qt::CaseInsensitive)) continue;
        if (e.Genre == u'E') {
            ++ecritures;
            derniere = e.Numero;
        } else if (e.Genre == u'C') {
            if (ecritures > 2) candidate = derniere;
            ecritures = 0;
        }
    }
    return candidate;
}

// A firm of the voie, whose commons choose the in-memory generators for Memoire.
std::unique_ptr<TCabinetProcessus> Cabinet(TVoieReprise Voie, const QStringList& Dossiers)
{
    auto cabinet = std::make_unique<TCabinetProcessus>(Dossiers, Voie == TVoieReprise::MariaDB);
    if (Voie == TVoieReprise::Memoire) {
        cabinet->ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
        cabinet->ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    }
    cabinet->FigerModele();
    return cabinet;
}

// A clean import of Texte, traced: the state it leaves in each dossier and the write to kill the
// same import at for it to stop inside Coupe. The firm is put back as it was before.
struct TImportTrace {
    QMap<QString, TEtatDossier> Etats;
    long Arret = 0;

    TImportTrace(TCabinetProcessus& Cabinet, const QString& Entrees, const QByteArray& Texte, const QStringList& Dossiers,
                 const QString& Coupe)
    {
        EcrireFichier(Entrees, Texte);
        const TExecution propre = Cabinet.ImporterAvec(
            Entrees, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), Cabinet.Chemin(QStringLiteral("trace"))}}));
        EXPECT_EQ(propre.Code, 0) << Cabinet.LignesLog().join(u'\n').toStdString();
        Etats = EtatsDossiers(Cabinet, Dossiers);
        Arret = DerniereEcritureDeLaFinDeFichier(TTraceEcritures(Cabinet.Chemin(QStringLiteral("trace"))),
                                                 Cabinet.IdentifiantBase(Coupe));
        EXPECT_GT(Arret, 0);
        Cabinet.RevenirAuModele();
        QFile::remove(Cabinet.Chemin(QStringLiteral("trace")));
        QFile::remove(Cabinet.Log());
        QFile::remove(Entrees.chopped(3) + QStringLiteral("SAV"));
    }
};

// The import of Entrees killed at write Arret; the cut dossier holds the committed entries.
void Tuer(const TCabinetProcessus& Cabinet, const QString& Entrees, const QByteArray& Texte, long Arret, const QString& Coupe)
{
    EcrireFichier(Entrees, Texte);
    const TExecution tuee =
        Cabinet.ImporterAvec(Entrees, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(Arret)}}));
    ASSERT_TRUE(tuee.Tue) << "code " << tuee.Code;
    ASSERT_GT(EtatDossier(*Cabinet.BaseDossier(Coupe)).Ecritures, 0) << "rien de l'exécution arrêtée dans " << Coupe.toStdString();
}

// The lines of the dossier whose document is one of Pieces.
QStringList LignesDesPieces(const TEtatDossier& Etat, const QStringList& Pieces)
{
    QStringList lignes;
    for (const QString& ligne : Etat.Lignes)
        if (Pieces.contains(ligne.section(u'|', 4, 4))) lignes << ligne;
    return lignes;
}

// The folders of runs' records left in the firm's import folder.
QStringList DossiersDExecution(const TCabinetProcessus& Cabinet)
{
    return QDir(Cabinet.Etats()).entryList({QStringLiteral("IMPORT_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

const QString DossierDupont = QStringLiteral("DUPONT");
const QString Martin = QStringLiteral("MARTIN");

TEST(RepriseAutresEcritures, UnAutreImportEtUneSaisieDansLeDossierCoupeSurviventALaReprise)
{
    for (const TCasVoie& cas : Voies) {
        SCOPED_TRACE(cas.Nom);
        if (cas.Voie == TVoieReprise::MariaDB && !MariaDBDisponible()) continue;
        const QStringList dossiers{Martin, DossierDupont};
        const auto cabinet = Cabinet(cas.Voie, dossiers);
        const QString nuit = cabinet->Chemin(QStringLiteral("nuit.txt"));
        const QByteArray texteNuit = EntreesDossiers(dossiers, 1, 6);
        const TImportTrace propre(*cabinet, nuit, texteNuit, dossiers, DossierDupont);
        Tuer(*cabinet, nuit, texteNuit, propre.Arret, DossierDupont);

        // In the morning, another file into DUPONT, refused while the night's run waits, and an
        // entry keyed there.
        const QString matin = cabinet->Chemin(QStringLiteral("matin.txt"));
        EcrireFichier(matin, EntreesDossiers({DossierDupont}, 7, 9));
        const TExecution autre = cabinet->Importer(matin);
        EXPECT_EQ(autre.Code, 2) << cabinet->LignesLog().join(u'\n').toStdString();
        EXPECT_TRUE(QFile::exists(matin));
        const TExecution saisie = cabinet->Lancer(CheminConstruit("MELIX_SAISIE_ECRITURE"),
                                                  cabinet->Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"),
                                                                                    QStringLiteral("/DOSSIER=DUPONT")});
        EXPECT_EQ(saisie.Code, 0) << saisie.Erreurs.toStdString();
        const QStringList autres =
            LignesDesPieces(EtatDossier(*cabinet->BaseDossier(DossierDupont)),
                            {QStringLiteral("P7"), QStringLiteral("P8"), QStringLiteral("P9"), QStringLiteral("SAISIE")});
        ASSERT_EQ(autres.size(), 2) << autres.join(u'\n').toStdString();

        // The night file again: only what the stopped run wrote goes, and the report counts it.
        QFile::remove(cabinet->Log());
        const TExecution reprise = cabinet->Importer(nuit);
        const QStringList rapport = cabinet->LignesLog();
        EXPECT_EQ(reprise.Code, 0) << rapport.join(u'\n').toStdString();
        const QRegularExpression retrait(QStringLiteral("^Reprise : (\\d+) écriture\\(s\\) et (\\d+) ligne\\(s\\) écrites par "
                                                        "l'exécution interrompue ont été retirées du dossier \"DUPONT\" avant de "
                                                        "l'importer à nouveau\\.$"));
        const QStringList retraits = rapport.filter(retrait);
        ASSERT_EQ(retraits.size(), 1) << rapport.join(u'\n').toStdString();
        const QRegularExpressionMatch compte = retrait.match(retraits.first());
        EXPECT_GT(compte.captured(1).toInt(), 0);
        EXPECT_EQ(compte.captured(2).toInt(), 3 * compte.captured(1).toInt());
        EXPECT_EQ(DossiersDejaIntegres(rapport), QStringList{Martin});

        TEtatDossier attendu = propre.Etats[DossierDupont];
        attendu.Ecritures += 1;
        attendu.Lignes += autres;
        attendu.Lignes.sort();
        auto base = cabinet->BaseDossier(DossierDupont);
        const TEtatDossier obtenu = EtatDossier(*base);
        EXPECT_EQ(obtenu.Ecritures, attendu.Ecritures);
        EXPECT_EQ(obtenu.Lignes, attendu.Lignes);
        VerifierCoherence(*base, DossierDupont);
        EXPECT_EQ(EtatDossier(*cabinet->BaseDossier(Martin)), propre.Etats[Martin]);
        EXPECT_EQ(DossiersDExecution(*cabinet), QStringList());
    }
}

TEST(RepriseAutresEcritures, UnFichierModifieApresLArretEstRefuseJusquALAbandonPuisLeResteImporteUneFois)
{
    for (const TCasVoie& cas : Voies) {
        SCOPED_TRACE(cas.Nom);
        if (cas.Voie == TVoieReprise::MariaDB && !MariaDBDisponible()) continue;
        const QString durand = QStringLiteral("DURAND");
        const QStringList dossiers{Martin, DossierDupont, durand};
        const auto cabinet = Cabinet(cas.Voie, dossiers);
        const QString nuit = cabinet->Chemin(QStringLiteral("nuit.txt"));
        const QByteArray texteNuit = EntreesDossiers(dossiers, 1, 4);
        const TImportTrace propre(*cabinet, nuit, texteNuit, dossiers, DossierDupont);
        Tuer(*cabinet, nuit, texteNuit, propre.Arret, DossierDupont);
        const QMap<QString, TEtatDossier> apresArret = EtatsDossiers(*cabinet, dossiers);

        const std::pair<const char*, QByteArray> modifications[] = {
            {"une ligne ajoutée", texteNuit + EntreesDossiers({durand}, 5, 5)}, {"une ligne vide ajoutée", texteNuit + "\r\n"}};
        for (const auto& [nom, texte] : modifications) {
            SCOPED_TRACE(nom);
            EcrireFichier(nuit, texte);
            QFile::remove(cabinet->Log());
            const TExecution refusee = cabinet->Importer(nuit);
            const QString rapport = cabinet->LignesLog().join(u'\n');
            EXPECT_EQ(refusee.Code, 2) << rapport.toStdString();
            for (const QString& attendu :
                 {QStringLiteral("a changé depuis l'arrêt d'une exécution de son import"), QStringLiteral("\"") + nuit + u'"',
                  QStringLiteral("Dossiers intégrés : \"MARTIN\""), QStringLiteral("Dossier en cours lors de l'arrêt : \"DUPONT\""),
                  QStringLiteral("/ABANDONNER_REPRISE")})
                EXPECT_TRUE(rapport.contains(attendu)) << attendu.toStdString() << "\n" << rapport.toStdString();
            EXPECT_TRUE(QFile::exists(nuit));
            EXPECT_EQ(EtatsDossiers(*cabinet, dossiers), apresArret);
        }

        // Abandoned: the cut dossier loses what the stopped run wrote, the folder goes.
        QFile::remove(cabinet->Log());
        const TExecution abandon = cabinet->Importer(
            nuit, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"), QStringLiteral("/ABANDONNER_REPRISE")});
        const QStringList rapport = cabinet->LignesLog();
        EXPECT_EQ(abandon.Code, 0) << rapport.join(u'\n').toStdString();
        EXPECT_EQ(rapport.filter(QRegularExpression(QStringLiteral("^[1-9]\\d* écriture\\(s\\) et [1-9]\\d* ligne\\(s\\) écrites "
                                                                   "par l'exécution interrompue ont été retirées du dossier "
                                                                   "\"DUPONT\"\\.$")))
                      .size(),
                  1)
            << rapport.join(u'\n').toStdString();
        EXPECT_EQ(DossiersDExecution(*cabinet), QStringList());
        EXPECT_EQ(EtatDossier(*cabinet->BaseDossier(DossierDupont)).Ecritures, 0);
        VerifierCoherence(*cabinet->BaseDossier(DossierDupont), DossierDupont);
        EXPECT_EQ(EtatDossier(*cabinet->BaseDossier(Martin)), propre.Etats[Martin]);

        // What is still missing, imported alone: each dossier holds its lines once.
        const QString reste = cabinet->Chemin(QStringLiteral("reste.txt"));
        EcrireFichier(reste, EntreesDossiers({DossierDupont, durand}, 1, 4));
        const TExecution suite = cabinet->Importer(reste);
        EXPECT_EQ(suite.Code, 0) << cabinet->LignesLog().join(u'\n').toStdString();
        VerifierCommeImportPropre(*cabinet, propre.Etats);
        EXPECT_EQ(DossiersDExecution(*cabinet), QStringList());
    }
}

// The variables that make every open of the file whose path holds Fichier fail as Genre says.
QProcessEnvironment OuvertureEnEchec(const QString& Fichier, const QString& Genre)
{
    return AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), Fichier},
                               {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("o")},
                               {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                               {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")},
                               {QStringLiteral("MELIX_PANNE_GENRE"), Genre}});
}

TEST(RepriseAutresEcritures, UnVerrouIllisibleGardeLesDossiersDeLExecutionArretee)
{
    const QStringList abandon{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"), QStringLiteral("/ABANDONNER_REPRISE")};
    for (const TCasVoie& cas : Voies) {
        SCOPED_TRACE(cas.Nom);
        if (cas.Voie == TVoieReprise::Memoire || (cas.Voie == TVoieReprise::MariaDB && !MariaDBDisponible())) continue;
        const QStringList dossiers{Martin, DossierDupont};
        const auto cabinet = Cabinet(cas.Voie, dossiers);
        const QString nuit = cabinet->Chemin(QStringLiteral("nuit.txt"));
        const QByteArray texteNuit = EntreesDossiers(dossiers, 1, 6);
        const TImportTrace propre(*cabinet, nuit, texteNuit, dossiers, DossierDupont);
        // The morning's corrected copy of DUPONT's lines, three more among them, as one clean import
        // leaves it.
        const QString matin = cabinet->Chemin(QStringLiteral("matin.txt"));
        const QByteArray texteMatin = EntreesDossiers({DossierDupont}, 1, 9);
        EcrireFichier(matin, texteMatin);
        ASSERT_EQ(cabinet->Importer(matin).Code, 0) << cabinet->LignesLog().join(u'\n').toStdString();
        const TEtatDossier attendu = EtatDossier(*cabinet->BaseDossier(DossierDupont));
        cabinet->RevenirAuModele();
        QFile::remove(matin.chopped(3) + QStringLiteral("SAV"));

        Tuer(*cabinet, nuit, texteNuit, propre.Arret, DossierDupont);
        const QMap<QString, TEtatDossier> apresArret = EtatsDossiers(*cabinet, dossiers);
        const QStringList executions = DossiersDExecution(*cabinet);
        ASSERT_EQ(executions.size(), 1);
        const QString verrou = executions.first() + QStringLiteral("/IMPORT.LCK");

        EcrireFichier(matin, texteMatin);
        const std::pair<QString, QString> genres[] = {
            {QStringLiteral("es"), QStringLiteral("erreur d'entrée-sortie sur le disque")},
            {QStringLiteral("perime"), QStringLiteral("le partage réseau qui porte ce fichier n'est plus accessible")},
            {QStringLiteral("acces"), QStringLiteral("accès refusé (donnez le droit de lecture sur ce fichier")}};
        for (const auto& [genre, cause] : genres) {
            SCOPED_TRACE(genre.toStdString());
            QFile::remove(cabinet->Log());
            const TExecution refusee = cabinet->Importer(matin, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")},
                                                         OuvertureEnEchec(verrou, genre));
            const QString rapport = cabinet->LignesLog().join(u'\n');
            EXPECT_EQ(refusee.Code, 2) << rapport.toStdString();
            EXPECT_TRUE(rapport.contains(QStringLiteral("IMPORT.LCK\" ne peut pas être lu : ") + cause)) << rapport.toStdString();
            // The advice is said once, by the cause that has one; the lock is read, never written.
            const QStringList refus = cabinet->LignesLog().filter(QStringLiteral("IMPORT.LCK\" ne peut pas être lu"));
            ASSERT_EQ(refus.size(), 1) << rapport.toStdString();
            EXPECT_EQ(refus.first().count(QStringLiteral("vérifiez le disque")), genre == u"es" ? 1 : 0)
                << refus.first().toStdString();
            EXPECT_FALSE(refus.first().contains(QStringLiteral("droit d'écriture"))) << refus.first().toStdString();
            EXPECT_TRUE(rapport.contains(QStringLiteral("(\"DUPONT\")"))) << rapport.toStdString();
            EXPECT_TRUE(QFile::exists(matin));
            EXPECT_EQ(EtatsDossiers(*cabinet, dossiers), apresArret);
        }

        // Its abandon, while the lock still cannot be opened, is refused and removes nothing.
        QFile::remove(cabinet->Log());
        const TExecution refus = cabinet->Importer(nuit, abandon, OuvertureEnEchec(verrou, QStringLiteral("es")));
        QString rapport = cabinet->LignesLog().join(u'\n');
        EXPECT_EQ(refus.Code, 2) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(QStringLiteral("n'a pas été abandonnée")) && rapport.contains(genres[0].second))
            << rapport.toStdString();
        EXPECT_EQ(DossiersDExecution(*cabinet), executions);
        EXPECT_EQ(EtatsDossiers(*cabinet, dossiers), apresArret);

        // Abandoned once its lock can be taken, then the copy: no line of it lost.
        QFile::remove(cabinet->Log());
        EXPECT_EQ(cabinet->Importer(nuit, abandon).Code, 0) << cabinet->LignesLog().join(u'\n').toStdString();
        QFile::remove(cabinet->Log());
        EXPECT_EQ(cabinet->Importer(matin).Code, 0) << cabinet->LignesLog().join(u'\n').toStdString();
        auto base = cabinet->BaseDossier(DossierDupont);
        EXPECT_EQ(EtatDossier(*base), attendu);
        VerifierCoherence(*base, DossierDupont);
        EXPECT_EQ(EtatDossier(*cabinet->BaseDossier(Martin)), propre.Etats[Martin]);
        EXPECT_EQ(DossiersDExecution(*cabinet), QStringList());
    }
}

// A run stopped between setting its file aside and writing its end, whose set-aside file cannot be
// read (an input/output error, a share gone): it cannot be told finished, so it keeps guarding its
// dossiers, and the refusal of another file holding one of them names that file and the cause; once
// the file can be read, the run is found finished and the other file is imported.
TEST(RepriseAutresEcritures, UneFinIllisibleGardeLesDossiersEtDitSaCause)
{
    TCabinetProcessus cabinet({DossierDupont});
    const QString nuit = cabinet.Chemin(QStringLiteral("nuit.txt"));
    const QString sauvegarde = cabinet.Chemin(QStringLiteral("nuit.SAV"));
    const QByteArray texte = EntreesDossiers({DossierDupont}, 1, 3);
    EcrireFichier(nuit, texte);
    ASSERT_EQ(cabinet.Importer(nuit).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(sauvegarde));
    // Its record as that stop leaves it: every dossier integrated, no end written.
    const QString execution = QDir(cabinet.Etats()).filePath(QStringLiteral("IMPORT_1_00000000000000ab"));
    ASSERT_TRUE(QDir().mkpath(execution));
    EcrireFichier(QDir(execution).filePath(QStringLiteral("IMPORT.ETAT")),
                  "EMPREINTE;" + QCryptographicHash::hash(texte, QCryptographicHash::Sha256).toHex() + "\nFICHIER;"
                      + QFile::encodeName(nuit) + "\nNUMERO;1\nDATE;2026-12-16T22:00:00\nINTEGRE;DUPONT\n");
    const TEtatDossier avant = EtatDossier(*cabinet.BaseDossier(DossierDupont));

    const QString matin = cabinet.Chemin(QStringLiteral("matin.txt"));
    EcrireFichier(matin, EntreesDossiers({DossierDupont}, 4, 5));
    QFile::remove(cabinet.Log());
    const TExecution refusee = cabinet.ImporterAvec(matin, OuvertureEnEchec(QStringLiteral("nuit.SAV"), QStringLiteral("es")));
    const QString rapport = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(refusee.Code, 2) << rapport.toStdString();
    const QStringList refus =
        cabinet.LignesLog().filter(QStringLiteral("le fichier \"%1\" ne peut pas être lu : erreur d'entrée-sortie").arg(sauvegarde));
    ASSERT_EQ(refus.size(), 1) << rapport.toStdString();
    // Its advice said once, by the cause.
    EXPECT_EQ(refus.first().count(QStringLiteral("vérifiez le disque")), 1) << refus.first().toStdString();
    EXPECT_TRUE(QFile::exists(matin));
    EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(DossierDupont)), avant);

    QFile::remove(cabinet.Log());
    EXPECT_EQ(cabinet.Importer(matin).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(matin));
}

} // namespace
