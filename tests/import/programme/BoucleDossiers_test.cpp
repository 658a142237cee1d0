// The loop over the dossiers of one run, on a firm made by the firm maker, each dossier's import
// played by the test: the report in the order the files were written, dossiers absent or protected
// by a password refused, a failing dossier reported without stopping the run and its file kept,
// the entries file set aside once every dossier is done, a rerun skipping the dossiers already
// integrated, a dossier locked by another program left for the rerun, and the exit codes.
#include "../../environment/communs/CabinetTest.h"

#include "CheminWindows.h"
#include "U_AttenteDossierTenu.h"
#include "D_BDDCompta.h"
#include "D_BDDImmo.h"
#include "ProcessusImport.h"
#include "U_DonneesDossier.h"
#include "U_ModulesDonnees.h"
#include "U_CodeCabinetDossier.h"
#include "EGestion.h"
#include "U_ImportMultiDossier.h"
#include "U_LancementImport.h"
#include "U_OuvertureDossier.h"
#include "U_OuvrirCabinet.h"
#include "U_RepriseImport.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_VerrouDossierImport.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "InterfaceUtilisateur.h"
#include "TAttente.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <thread>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One balanced entry line pair of a dossier.
QByteArray Lignes(const char* Dossier)
{
    return QByteArray(Dossier) + ";OD;15/01/2026;P1;601000;Achat;Achat de test;10,00;;;\r\n" + Dossier
           + ";OD;15/01/2026;P1;401000;Achat;Achat de test;;10,00;;\r\n";
}

class BoucleDossiers : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitialiserComptabilite();
        TDescriptionCabinet description = DescriptionTest(QString());
        description.Dossiers = {{QStringLiteral("DUPONT"), QStringLiteral("Dupont"), QString(), QString()},
                                {QStringLiteral("MARTIN"), QStringLiteral("Martin"), QString(), QString()},
                                {QStringLiteral("DURAND"), QStringLiteral("Durand"), QString(), QString()},
                                {QStringLiteral("SECRET"), QStringLiteral("Secret"), QStringLiteral("mdp"), QString()}};
        Cabinet->Creer(description);
        Cabinet->Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aCompta, aImmo, aPlaq, aSecurite};
        ASSERT_TRUE(ouverture.Executer());
        Temp = ParametrageCommun().RepTemporaire;
        Etats = TImportMultiDossier::RepertoireCabinet();
        Entrees = Scratch.filePath(QStringLiteral("entrees.txt"));
    }

    // A run whose dossier imports record the dossier open and add one report line; Echec makes the
    // import of that dossier raise, Refus makes the import's checks refuse it.
    void Executer(const QString& Echec = QString(), const std::function<void()>& Leve = {}, const QString& Refus = QString())
    {
        Import = std::make_unique<TImportMultiDossier>(Rapport, Temp);
        Import->AttenteVerrou = 0;
        Import->AbandonnerReprise = Abandon;
        if (QFile::exists(Entrees)) Empreinte = TRepriseImport::Empreinte(Entrees);
        Import->ImporterFichier = [this, Echec, Leve, Refus](const QString& Fichier, const TOrigineLignes&, TStringList& Liste, bool, TAttente*,
                                                                TBilanFichier& Bilan) {
            Importes << CodeDossier();
            if (CodeDossier() == LigneRefusee) Bilan.LignesRefusees = 1;
            EXPECT_TRUE(QFile::exists(Fichier));
            if (PendantImport) PendantImport(CodeDossier());
            Liste.Add(QStringLiteral("%1 lignes importées").arg(CodeDossier()));
            if (CodeDossier() == Echec) {
                if (Leve) Leve();
                throw EGestion(QStringLiteral("Base du dossier illisible"));
            }
            return CodeDossier() != Refus;
        };
        Import->Executer(Entrees);
    }

    // The run inside a wait window, the import of each dossier the accounting one, a dossier held
    // by another program waited for at most Attente seconds.
    void ExecuterEnFenetre(int Attente)
    {
        TAttente attente;
        Import = std::make_unique<TImportMultiDossier>(Rapport, Temp);
        Import->AttenteVerrou = Attente;
        Import->ImporterFichier = ImporterFichierCompta;
        Import->Attente = &attente;
        attente.SurTraitement = [this](TAttente*) { Import->Executer(Entrees); };
        attente.Executer();
    }

    // The accounting modules go with the firm, after it has closed.
    void TearDown() override
    {
        Import.reset();
        Cabinet.reset();
        LibererDataModuleBDDImmo();
        LibererDataModuleBDDCompta();
        DefinirModuleCompta(nullptr);
        DefinirDonneesDossier(nullptr);
    }

    // The run's work folder, named after the entries file's content, and the folder of its record.
    QString RepertoireRun() const
    {
        return QDir(Temp).filePath(QStringLiteral("IMPORT_1_") + Empreinte.left(16));
    }
    QString RepertoireEtat() const
    {
        return QDir(Etats).filePath(QStringLiteral("IMPORT_1_") + Empreinte.left(16));
    }
    QString FichierIN(const QString& Dossier) const
    {
        return QDir(RepertoireRun()).filePath(QStringLiteral("1") + Dossier + QStringLiteral("IN"));
    }

    std::optional<TCabinetTest> Cabinet{std::in_place};
    QTemporaryDir Scratch;
    QString Temp;
    // The firm's folder of import records.
    QString Etats;
    QString Entrees;
    QString Empreinte;
    // The report, which runs SurLigne, when set, on each line before keeping it.
    struct TRapportEspion : TRapportListe {
        std::function<void(const QString&)> SurLigne;
        void Ajouter(const QString& Ligne) override
        {
            if (SurLigne) SurLigne(Ligne);
            TRapportListe::Ajouter(Ligne);
        }
    } Rapport;
    // Run in each dossier's import, with the dossier's code.
    std::function<void(const QString&)> PendantImport;
    // The runs abandon the stopped runs of the entries file instead of importing it.
    bool Abandon = false;
    // The import of this dossier refuses one of its lines.
    QString LigneRefusee;
    std::unique_ptr<TImportMultiDossier> Import;
    QStringList Importes;
};

const QString Tirets(100, u'-');
// How to import the lines of a dossier left for the rerun.
const QString ConseilDossierLaisse =
    QStringLiteral("Pour importer ses lignes, relancez l'import de ce fichier tel qu'il est une fois la cause réglée : les "
                   "dossiers déjà intégrés ne le seront pas deux fois. Pour corriger le fichier d'abord, abandonnez cette "
                   "exécution (la fenêtre de l'import le propose quand elle la rencontre ; en ligne de commande, ajoutez le "
                   "paramètre /ABANDONNER_REPRISE), puis importez le fichier corrigé : les écritures déjà intégrées ne le seront "
                   "pas une seconde fois.");

// The report without its closing line, which must be there: the line of "=", then the run's totals.
QStringList SansConclusion(const QStringList& Lignes)
{
    EXPECT_GE(Lignes.size(), 2);
    EXPECT_EQ(Lignes.value(Lignes.size() - 2), QString(100, u'='));
    EXPECT_TRUE(Lignes.value(Lignes.size() - 1).startsWith(QStringLiteral("*** Fin du traitement : ")))
        << Lignes.join(u'\n').toStdString();
    return Lignes.mid(0, qMax<qsizetype>(0, Lignes.size() - 2));
}

// The interface in force, which also asks the run's wait window to stop once the import of the
// dossier Dossier has shown Seuil of its lines read.
class TAnnulationEnCours : public IInterfaceUtilisateur {
public:
    TAnnulationEnCours(IInterfaceUtilisateur& Suivante, QString Dossier, int Seuil)
        : FSuivante(Suivante), FDossier(std::move(Dossier)), FSeuil(Seuil)
    {
    }
    int AfficherDialogue(const TDemandeDialogue& Demande) override { return FSuivante.AfficherDialogue(Demande); }
    void MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes) override
    {
        FSuivante.MontrerDialogueBref(Demande, Reponse, Millisecondes);
    }
    bool MontrerCompteARebours(IFenetreCompteARebours& Fenetre) override { return FSuivante.MontrerCompteARebours(Fenetre); }
    void MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement) override
    {
        FSuivante.MontrerAttente(Attente, Traitement);
    }
    void RafraichirAttente(TAttente& Attente) override
    {
        if (Attente.Entete().contains(FDossier) && Attente.Texte().startsWith(QStringLiteral("Ligne ")) && Attente.Position() >= FSeuil)
            Attente.DemanderAnnulation();
        FSuivante.RafraichirAttente(Attente);
    }
    void ChargerStylesVisuels() override { FSuivante.ChargerStylesVisuels(); }
    bool SaisirTexte(const TDemandeSaisie& Demande, QString& Valeur) override { return FSuivante.SaisirTexte(Demande, Valeur); }

private:
    IInterfaceUtilisateur& FSuivante;
    QString FDossier;
    int FSeuil;
};

// The interface in force, which also asks the run's wait window to stop once it shows a text that
// begins with Debut.
class TAnnulationSurTexte : public TAnnulationEnCours {
public:
    TAnnulationSurTexte(IInterfaceUtilisateur& Suivante, QString Debut)
        : TAnnulationEnCours(Suivante, QString(), 0), FSuivante(Suivante), FDebut(std::move(Debut))
    {
    }
    void RafraichirAttente(TAttente& Attente) override
    {
        if (Attente.Texte().startsWith(FDebut)) {
            ++Vus;
            Attente.DemanderAnnulation();
        }
        FSuivante.RafraichirAttente(Attente);
    }
    int Vus = 0;

private:
    IInterfaceUtilisateur& FSuivante;
    QString FDebut;
};

// Counts the wait window's refreshes, passed on.
class TRafraichissements : public TAnnulationEnCours {
public:
    explicit TRafraichissements(IInterfaceUtilisateur& Suivante) : TAnnulationEnCours(Suivante, QString(), 0), FSuivante(Suivante) {}
    void RafraichirAttente(TAttente& Attente) override
    {
        ++Nombre;
        FSuivante.RafraichirAttente(Attente);
    }
    int Nombre = 0;

private:
    IInterfaceUtilisateur& FSuivante;
};

// A dossier's import lets the windows repaint and the wait window keep its place above between
// its steps (its opening, the lines it holds already, its entries, its report), not only when its
// progress is said; between its lines, once every interval at most (TAttente_test).
TEST_F(BoucleDossiers, LaFenetreDAttenteSeRafraichitEntreLesEtapes)
{
    QByteArray lignes;
    for (int i = 0; i < 60; ++i) lignes += Lignes("DUPONT");
    EcrireFichier(Entrees, lignes);
    {
        auto compte = std::make_unique<TRafraichissements>(InterfaceUtilisateur());
        TRafraichissements* vue = compte.get();
        const TGardeInterfaceUtilisateur garde(std::move(compte));
        ExecuterEnFenetre(0);
        EXPECT_GE(vue->Nombre, 3);
    }
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
}

// A dossier another program holds open (its file in an exclusive transaction of that program's
// own): the wait for it is said in the window and the report, "Annuler" ends it long before its
// end, and the dossier is told as cancelled, left for the rerun with those after it, without the
// database engine's words; the rerun, the file let go, imports each dossier once.
TEST_F(BoucleDossiers, UnDossierOuvertAilleursSAttendEtLAnnulationYMetFin)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    Empreinte = TRepriseImport::Empreinte(Entrees);
    TAutreProgramme autre(Cabinet->Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB")));
    const QString attente = QStringLiteral("Le dossier \"DUPONT\" est ouvert par un autre programme : attente de sa fermeture "
                                           "(600 s au plus)…");
    // Answers for boxes that must not come: a box would otherwise abort the test.
    for (int i = 0; i < 10; ++i) Cabinet->Scenario->Repondre(mrOk);
    const qsizetype boites = Cabinet->Scenario->Dialogues().size();
    {
        auto annulation = std::make_unique<TAnnulationSurTexte>(InterfaceUtilisateur(), attente.left(50));
        TAnnulationSurTexte* vue = annulation.get();
        const TGardeInterfaceUtilisateur garde(std::move(annulation));
        ExecuterEnFenetre(600);
        EXPECT_GT(vue->Vus, 0);
    }
    const QString rapport = Rapport.Lignes.join(u'\n');
    EXPECT_TRUE(Rapport.Lignes.contains(attente)) << rapport.toStdString();
    EXPECT_TRUE(Rapport.Lignes.contains(
        QStringLiteral("*** Le dossier \"DUPONT\" n'a pas été intégré : vous avez annulé l'import pendant son traitement. Il "
                       "sera importé, avec les dossiers qui le suivent, à la prochaine exécution de ce fichier. ***")))
        << rapport.toStdString();
    EXPECT_TRUE(Rapport.Lignes.contains(QStringLiteral("*** Le dossier \"MARTIN\" n'a pas été traité : l'import a été annulé. Il "
                                                       "sera importé à la prochaine exécution de ce fichier. ***")))
        << rapport.toStdString();
    for (const char* moteur : {"database", "locked", "Requête", "a échoué"})
        EXPECT_FALSE(rapport.contains(QString::fromUtf8(moteur), Qt::CaseInsensitive)) << moteur;
    EXPECT_EQ(Import->DossiersAReprendre(), (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    // The cancel is told once, by the report: no box of the dossier's opening says it again.
    EXPECT_EQ(Cabinet->Scenario->Dialogues().size(), boites) << Cabinet->Scenario->Dialogues().last().Message.toStdString();
    for (const TDemandeDialogue& dialogue : Cabinet->Scenario->Dialogues())
        for (const char* moteur : {"database", "locked", "Requête"})
            EXPECT_FALSE(dialogue.Message.contains(QString::fromUtf8(moteur), Qt::CaseInsensitive)) << dialogue.Message.toStdString();

    autre.Liberer();
    ExecuterEnFenetre(0);
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Entrees));
}

// A wait for a dossier held by another program that runs out, whether that program holds the file
// whole (a read waits) or only for its own writes (the opening's write waits): the dossier is left
// for the rerun with the wait's own sentence in the report, and no box of the dossier's opening
// tells it a second time in the window.
TEST_F(BoucleDossiers, UneAttenteEcouleeNEstDiteQuUneFois)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    Empreinte = TRepriseImport::Empreinte(Entrees);
    // Answers for boxes that must not come: a box would otherwise abort the test.
    for (int i = 0; i < 10; ++i) Cabinet->Scenario->Repondre(mrOk);
    const QString echec = QStringLiteral("*** Le dossier \"DUPONT\" n'a pas été intégré : %1 ***")
                              .arg(TAttenteDossierTenu::PhraseEchec(QStringLiteral("DUPONT"), 0));
    for (const char* verrou : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(verrou);
        const qsizetype boites = Cabinet->Scenario->Dialogues().size();
        {
            const TAutreProgramme autre(Cabinet->Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB")), verrou);
            ExecuterEnFenetre(0);
        }
        EXPECT_TRUE(Rapport.Lignes.contains(echec)) << Rapport.Lignes.join(u'\n').toStdString();
        EXPECT_EQ(Import->DossiersAReprendre(), QStringList{QStringLiteral("DUPONT")});
        EXPECT_EQ(Cabinet->Scenario->Dialogues().size(), boites) << Cabinet->Scenario->Dialogues().last().Message.toStdString();
    }
}

// Each refusal says how to import the lines it left: the file corrected and imported again.
TEST_F(BoucleDossiers, DossiersAbsentOuProtegesRefusesLesAutresImportes)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("INCONNU") + Lignes("SECRET") + Lignes("MARTIN"));
    LigneRefusee = QStringLiteral("MARTIN");
    Executer();
    EXPECT_EQ(Importes, (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    const QStringList attendu = {
        QStringLiteral("Traitement du fichier ") + Entrees,
        Tirets,
        QStringLiteral("Rapport intégration dans le dossier \"DUPONT\" : "),
        QStringLiteral("DUPONT lignes importées"),
        Tirets,
        QStringLiteral("*** Le dossier \"INCONNU\" du cabinet \"1\" n'existe pas ! ***"),
        QStringLiteral("Lignes du fichier entrees.txt non importées : 3 à 4"),
        QStringLiteral("Pour importer ses lignes, corrigez le code du dossier dans le fichier (ou créez le dossier dans le "
                       "cabinet), puis importez de nouveau le fichier : les écritures déjà intégrées ne le seront pas une "
                       "seconde fois."),
        Tirets,
        QStringLiteral("*** Le dossier \"SECRET\" du cabinet \"1\" n'a pas été traité car il est protégé par un mot de passe ! ***"),
        QStringLiteral("Lignes du fichier entrees.txt non importées : 5 à 6"),
        QStringLiteral("Pour importer ses lignes, retirez le mot de passe du dossier, puis importez de nouveau le fichier : les "
                       "écritures déjà intégrées ne le seront pas une seconde fois."),
        Tirets,
        QStringLiteral("Rapport intégration dans le dossier \"MARTIN\" : "),
        QStringLiteral("MARTIN lignes importées"),
        QStringLiteral("Pour importer les lignes refusées, corrigez-les dans le fichier, puis importez-le de nouveau : les "
                       "écritures déjà intégrées ne le seront pas une seconde fois.")};
    EXPECT_EQ(SansConclusion(Rapport.Lignes), attendu);
    EXPECT_TRUE(Rapport.Lignes.last().startsWith(
        QStringLiteral("*** Fin du traitement : 2 dossier(s) intégré(s), 0 laissé(s) pour une reprise, 2 refusé(s) ; 3 ligne(s) "
                       "importée(s), 5 refusée(s) ; fichier d'entrées renommé \"%1\" ; lancé le ")
            .arg(Scratch.filePath(QStringLiteral("entrees.SAV")))))
        << Rapport.Lignes.last().toStdString();
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieDossiersRefuses);
    EXPECT_EQ(Import->DossiersNonIntegres(), (QStringList{QStringLiteral("INCONNU"), QStringLiteral("SECRET")}));
    for (const char* dossier : {"DUPONT", "INCONNU", "SECRET", "MARTIN"})
        EXPECT_FALSE(QFile::exists(FichierIN(QString::fromLatin1(dossier)))) << dossier;
    EXPECT_FALSE(QFile::exists(Entrees));
    EXPECT_TRUE(QFile::exists(Scratch.filePath(QStringLiteral("entrees.SAV"))));
    EXPECT_EQ(Import->FichierSauvegarde(), Scratch.filePath(QStringLiteral("entrees.SAV")));
}

TEST_F(BoucleDossiers, ToutIntegreDonneZeroEtLeDernierDossierResteOuvert)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN") + Lignes("DUPONT"));
    Executer();
    // A dossier that reappears later gets a further block in the same file, imported once.
    EXPECT_EQ(Importes, (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre);
    EXPECT_TRUE(Import->DossiersNonIntegres().isEmpty());
    EXPECT_EQ(CodeDossier(), QStringLiteral("MARTIN"));
}

TEST_F(BoucleDossiers, UnDossierEnEchecEstSignaleEtLaBoucleContinue)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    Executer(QStringLiteral("DUPONT"));
    EXPECT_EQ(Importes, (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    const QString conserve = FichierIN(QStringLiteral("DUPONT")) + QStringLiteral(".ERR");
    const QStringList attendu = {
        QStringLiteral("Traitement du fichier ") + Entrees,
        Tirets,
        QStringLiteral("Rapport intégration dans le dossier \"DUPONT\" : "),
        QStringLiteral("DUPONT lignes importées"),
        QStringLiteral("*** L'intégration du dossier \"DUPONT\" a échoué : Base du dossier illisible ***"),
        QStringLiteral("Ce qui avait été écrit dans le dossier \"DUPONT\" en a été retiré."),
        QStringLiteral("Son fichier d'interface est conservé sous le nom \"%1\".").arg(conserve),
        QStringLiteral("Lignes du fichier entrees.txt non importées : 1 à 2"),
        ConseilDossierLaisse,
        Tirets,
        QStringLiteral("Rapport intégration dans le dossier \"MARTIN\" : "),
        QStringLiteral("MARTIN lignes importées")};
    EXPECT_EQ(SansConclusion(Rapport.Lignes), attendu);
    EXPECT_TRUE(QFile::exists(conserve));
    EXPECT_FALSE(QFile::exists(FichierIN(QStringLiteral("MARTIN"))));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
    EXPECT_EQ(Import->DossiersNonIntegres(), QStringList{QStringLiteral("DUPONT")});
    // DUPONT is left for a rerun: the entries file keeps its name.
    EXPECT_TRUE(QFile::exists(Entrees));
    EXPECT_FALSE(QFile::exists(Scratch.filePath(QStringLiteral("entrees.SAV"))));

    // The rerun imports DUPONT alone, then sets the file aside and leaves no record behind.
    Importes.clear();
    Executer();
    EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
    EXPECT_TRUE(Rapport.Lignes.contains(
        QStringLiteral("Le dossier \"MARTIN\" a déjà été intégré lors d'une exécution précédente interrompue.")))
        << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(conserve));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre);
    EXPECT_TRUE(QFile::exists(Scratch.filePath(QStringLiteral("entrees.SAV"))));
    EXPECT_FALSE(QFile::exists(QDir(RepertoireEtat()).filePath(QStringLiteral("IMPORT.ETAT"))));
}

// A lock file that cannot be created (here a folder stands at its path) reports its own reason at
// once, not another program's import after the whole wait.
TEST_F(BoucleDossiers, UnVerrouImpossibleACreerDonneSaRaisonSansAttendre)
{
    const QString fichier = TVerrouDossierImport::FichierVerrou(QStringLiteral("1"), QStringLiteral("MARTIN"));
    ASSERT_FALSE(fichier.isEmpty());
    ASSERT_TRUE(QDir().mkpath(fichier + QStringLiteral("/bloque")));
    QElapsedTimer duree;
    duree.start();
    EXPECT_THROW(TVerrouDossierImport::Prendre(QStringLiteral("1"), QStringLiteral("MARTIN"), 3), EGestion);
    EXPECT_LT(duree.elapsed(), 2000) << "no wait for a lock that cannot be made";

    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    Executer();
    QDir(fichier).removeRecursively();
    EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
    const QStringList martin = Rapport.Lignes.filter(QStringLiteral("\"MARTIN\" n'a pas été intégré"));
    ASSERT_EQ(martin.size(), 1) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(martin.first().contains(QStringLiteral("ne peut pas être créé"))) << martin.first().toStdString();
    EXPECT_FALSE(martin.first().contains(QStringLiteral("autre programme")));
    EXPECT_EQ(Import->DossiersAReprendre(), QStringList{QStringLiteral("MARTIN")});
}

// On the server, a lock request the server answers with an error (NULL: here its wait is ended by a
// KILL QUERY while another connection holds the lock) reports its own reason at once, not another
// program's import after the whole wait.
TEST(VerrouServeur, UneErreurDuServeurDonneSaRaisonSansAttendre)
{
    const QString hote = qEnvironmentVariable("MELIX_TEST_MYSQL_HOST");
    const QString port = qEnvironmentVariable("MELIX_TEST_MYSQL_PORT");
    if (port.isEmpty()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    const TParametresMySQL parametres{hote, port.toInt(), qEnvironmentVariable("MELIX_TEST_MYSQL_USER"),
                                      qEnvironmentVariable("MELIX_TEST_MYSQL_PASSWORD"), QString()};
    EnregistrerMoteurMySQL();
    TZUBDataBase& commun = DataModuleBDDCommun().DatabaseC_COMMUN;
    commun.CreerMoteur(TTypeMoteurZUB::MySQL, hote + u':' + port, parametres.MotDePasse, QStringLiteral("information_schema"),
                       QString(), parametres.NomUtilisateur);
    commun.Open();
    const QString connexion = ZUBBdd::CreerRequete(commun, QStringLiteral("SELECT CONNECTION_ID()"), true)->Fields(0).AsString();

    TZUBConnexionMySQL autre(parametres);
    const QString nom = TVerrouDossierImport::NomVerrouServeur(QStringLiteral("1"), QStringLiteral("MARTIN"));
    autre.Executer(QStringLiteral("DO GET_LOCK('%1', 0)").arg(nom));
    std::thread arret([&parametres, &connexion] {
        TZUBConnexionMySQL surveillance(parametres);
        const QString attente = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND INFO LIKE "
                                               "'SELECT GET_LOCK%'").arg(connexion);
        for (int essai = 0; essai < 200; ++essai) {
            auto resultat = surveillance.Interroger(attente);
            if (resultat->Suivant() && resultat->Texte(0) == u"1") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        surveillance.Executer(QStringLiteral("KILL QUERY %1").arg(connexion));
    });
    QElapsedTimer duree;
    duree.start();
    QString message;
    try {
        TVerrouDossierImport::Prendre(QStringLiteral("1"), QStringLiteral("MARTIN"), 60);
    } catch (const EGestion& e) {
        message = e.Message();
    }
    arret.join();
    EXPECT_LT(duree.elapsed(), 20000);
    EXPECT_EQ(message, QStringLiteral("Le verrou d'import du dossier \"MARTIN\" n'a pas pu être posé : le serveur a répondu par une erreur."));
    commun.Close();
    LibererDataModuleBDDCommun();
}

// Refused by the import's checks or locked by another program: not integrated, left for the rerun.
TEST_F(BoucleDossiers, UnDossierRefuseOuVerrouilleEstLaissePourLaReprise)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    {
        auto autre = TVerrouDossierImport::Prendre(QStringLiteral("1"), QStringLiteral("MARTIN"), 0);
        ASSERT_TRUE(autre);
        Executer(QString(), {}, QStringLiteral("DUPONT"));
    }
    EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
    const QStringList refus = {QStringLiteral("*** Le dossier \"DUPONT\" n'a pas été intégré ***"),
                               QStringLiteral("Lignes du fichier entrees.txt non importées : 1 à 2"), ConseilDossierLaisse};
    EXPECT_TRUE(Rapport.Lignes.join(u'\n').contains(refus.join(u'\n'))) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(Rapport.Lignes.contains(
        QStringLiteral("*** Le dossier \"MARTIN\" n'a pas été intégré : il est en cours d'importation par un autre programme. "
                       "Relancez la même commande une fois cet import terminé : les dossiers intégrés ne le seront pas deux fois. "
                       "***")))
        << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(Import->DossiersAReprendre(), (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
    EXPECT_TRUE(QFile::exists(Entrees));

    Importes.clear();
    Executer();
    EXPECT_EQ(Importes, (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre);
    EXPECT_FALSE(QFile::exists(Entrees));
}

// The wait for a dossier another program holds asks the run's stop (a cancel, SIGTERM) between
// its tries: a stop asked ends it with no lock, not the whole wait out.
TEST_F(BoucleDossiers, LAttenteDUnDossierPrisSArreteALaDemande)
{
    auto autre = TVerrouDossierImport::Prendre(QStringLiteral("1"), QStringLiteral("MARTIN"), 0);
    ASSERT_TRUE(autre);
    int questions = 0;
    const auto verrou =
        TVerrouDossierImport::Prendre(QStringLiteral("1"), QStringLiteral("MARTIN"), 60, [&questions] { return ++questions >= 3; });
    EXPECT_FALSE(verrou);
    EXPECT_EQ(questions, 3);
}

// A cancel asked in the wait window during MARTIN's import stops it between two entries: what it
// wrote goes, MARTIN is left for the rerun (the report says so, as the user's cancel), which imports
// it whole, once.
TEST_F(BoucleDossiers, UneAnnulationLaisseLeDossierALaRepriseSansPerteNiDoublon)
{
    QByteArray martin;
    for (int mois = 1; mois <= 5; ++mois)
        for (int piece = 1; piece <= 25; ++piece) {
            const QByteArray debut = "MARTIN;OD;15/" + QByteArray::number(mois).rightJustified(2, '0') + "/2026;P"
                                     + QByteArray::number(mois * 100 + piece) + ';';
            martin += debut + "601000;Achat;Achat;10,00;;;\r\n" + debut + "401000;Achat;Achat;;10,00;;\r\n";
        }
    EcrireFichier(Entrees, Lignes("DUPONT") + martin);
    Empreinte = TRepriseImport::Empreinte(Entrees);
    {
        // Past the first of its five entries (a journal and a month each).
        const TGardeInterfaceUtilisateur garde(std::make_unique<TAnnulationEnCours>(InterfaceUtilisateur(), QStringLiteral("MARTIN"), 60));
        ExecuterEnFenetre(0);
    }
    EXPECT_EQ(Import->DossiersAReprendre(), QStringList{QStringLiteral("MARTIN")});
    // Told as the user's cancel, with what will be redone: neither a failure nor a refused line of the file.
    EXPECT_TRUE(Rapport.Lignes.contains(
        QStringLiteral("*** Le dossier \"MARTIN\" n'a pas été intégré : vous avez annulé l'import pendant son traitement. Il "
                       "sera importé, avec les dossiers qui le suivent, à la prochaine exécution de ce fichier. ***")))
        << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(Rapport.Lignes.contains(QStringLiteral("Ce qui avait été écrit dans le dossier \"MARTIN\" en a été retiré.")));
    EXPECT_TRUE(Rapport.Lignes.filter(QStringLiteral("annulé par l'utilisateur")).isEmpty()) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(Rapport.Lignes.filter(QStringLiteral("a échoué")).isEmpty()) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(Rapport.Lignes.filter(QStringLiteral("Lignes du fichier entrees.txt non importées : ")).size(), 1)
        << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(Rapport.Lignes.last().contains(QStringLiteral("1 laissé(s) pour une reprise")));
    EXPECT_TRUE(Rapport.Lignes.last().contains(QStringLiteral("250 en attente de reprise"))) << Rapport.Lignes.last().toStdString();
    EXPECT_TRUE(QFile::exists(Entrees));

    ExecuterEnFenetre(0);
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(Rapport.Lignes.contains(
        QStringLiteral("Le dossier \"DUPONT\" a déjà été intégré lors d'une exécution précédente interrompue.")));
    EXPECT_EQ(CodeDossier(), QStringLiteral("MARTIN"));
    auto requete = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseD_COMPTA(),
                                        QStringLiteral("SELECT COUNT(*) AS NB, SUM(LE_DEB_PIV) AS D, SUM(LE_CRE_PIV) AS C "
                                                       "FROM LIGNE_ECRITURE"),
                                        true);
    EXPECT_EQ(requete->FieldByName(QStringLiteral("NB")).AsInteger(), 250);
    EXPECT_EQ(requete->FieldByName(QStringLiteral("D")).AsCurrency(), Currency(1250));
    EXPECT_EQ(requete->FieldByName(QStringLiteral("C")).AsCurrency(), Currency(1250));
}

// The lines of a dossier, opened for the count.
int LignesDuDossier(const QString& Dossier)
{
    const TAppli appli{aCompta, aImmo, aPlaq};
    FermerDossier(appli, true);
    OuvrirDossier(Dossier, appli, true, true, true, true, true);
    return ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseD_COMPTA(), QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE"), true)
        ->Fields(0)
        .AsInteger();
}

// A stop during a dossier's import leaves for the rerun only the lines the dossier does not hold:
// those it held already are not named among the lines left.
TEST_F(BoucleDossiers, UnArretNeLaissePasLesLignesQueLeDossierTient)
{
    EcrireFichier(Entrees, Lignes("DUPONT"));
    ExecuterEnFenetre(0);
    ASSERT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    EcrireFichier(Entrees, Lignes("DUPONT") + "DUPONT;OD;16/01/2026;P2;601000;Achat;Autre achat;20,00;;;\r\n"
                                              "DUPONT;OD;16/01/2026;P2;401000;Achat;Autre achat;;20,00;;\r\n");
    Executer(QStringLiteral("DUPONT"), [] { throw EImportArreteParLeSysteme(QStringLiteral("arrêt demandé")); });
    EXPECT_EQ(Import->DossiersAReprendre(), QStringList{QStringLiteral("DUPONT")});
    EXPECT_EQ(Rapport.Lignes.filter(QStringLiteral("Lignes du fichier entrees.txt non importées : ")),
              QStringList{QStringLiteral("Lignes du fichier entrees.txt non importées : 3 à 4")})
        << Rapport.Lignes.join(u'\n').toStdString();
}

// The same content again once its run has finished: the dossier holds its entry, so the run brings
// nothing, says so and ends integrated, the file set aside; a run that deletes the movements first
// imports it again, once.
TEST_F(BoucleDossiers, UnContenuDejaImporteEntreQuandSesMouvementsSontSupprimes)
{
    const auto executer = [this](bool Effacement) {
        EcrireFichier(Entrees, Lignes("DUPONT"));
        Rapport.Lignes.clear();
        Import = std::make_unique<TImportMultiDossier>(Rapport, Temp);
        Import->AttenteVerrou = 0;
        Import->ImporterFichier = ImporterFichierCompta;
        Import->EffacementMouvements = Effacement;
        Import->Executer(Entrees);
        EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
        EXPECT_FALSE(QFile::exists(Entrees));
    };
    executer(false);
    executer(false);
    const QString rapport = Rapport.Lignes.join(u'\n');
    EXPECT_TRUE(rapport.contains(QStringLiteral("2 ligne(s) du fichier entrees.txt déjà importée(s) dans ce dossier par un import "
                                                "précédent")))
        << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Lignes du fichier entrees.txt déjà importées : 1 à 2"))) << rapport.toStdString();
    EXPECT_TRUE(Rapport.Lignes.constLast().contains(QStringLiteral("1 dossier(s) intégré(s), 0 laissé(s) pour une reprise, 0 "
                                                                   "refusé(s) ; 0 ligne(s) importée(s), 0 refusée(s), 2 déjà "
                                                                   "importée(s)")))
        << Rapport.Lignes.constLast().toStdString();
    EXPECT_EQ(LignesDuDossier(QStringLiteral("DUPONT")), 2);
    executer(true);
    EXPECT_FALSE(Rapport.Lignes.join(u'\n').contains(QStringLiteral("déjà importée"))) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(LignesDuDossier(QStringLiteral("DUPONT")), 2);
}

// The road a run stopped with the movements' deletion leaves: an earlier run brought DUPONT, MARTIN
// and DURAND in; the run that deletes the movements integrates DUPONT, fails in MARTIN once it has
// deleted MARTIN's movements and is cancelled before DURAND; it is given up, then the file of the
// dossiers not integrated is imported as the abandon advises: MARTIN gets its lines back, DURAND
// keeps the ones it held, and each dossier holds each line once.
TEST_F(BoucleDossiers, ApresUnArretAvecSuppressionLesDossiersLaissesNEntrentQuUneFois)
{
    const auto executer = [this](const QByteArray& Contenu, bool Effacement, bool Abandon, const QString& Arret) {
        EcrireFichier(Entrees, Contenu);
        Rapport.Lignes.clear();
        TAttente attente;
        Import = std::make_unique<TImportMultiDossier>(Rapport, Temp);
        Import->AttenteVerrou = 0;
        Import->EffacementMouvements = Effacement;
        Import->AbandonnerReprise = Abandon;
        Import->Attente = &attente;
        Import->ImporterFichier = [&attente, Arret](const QString& Fichier, const TOrigineLignes& Origine, TStringList& Liste,
                                                   bool Effacer, TAttente*, TBilanFichier& Bilan) {
            const bool integre = ImporterFichierCompta(Fichier, Origine, Liste, Effacer, nullptr, Bilan);
            if (CodeDossier() != Arret) return integre;
            attente.DemanderAnnulation();
            throw EGestion(QStringLiteral("Connexion au serveur perdue"));
        };
        attente.SurTraitement = [this](TAttente*) { Import->Executer(Entrees); };
        attente.Executer();
    };
    const QByteArray tous = Lignes("DUPONT") + Lignes("MARTIN") + Lignes("DURAND");
    executer(tous, false, false, QString());
    ASSERT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    executer(tous, true, false, QStringLiteral("MARTIN"));
    ASSERT_EQ(Import->DossiersAReprendre(), (QStringList{QStringLiteral("MARTIN"), QStringLiteral("DURAND")}))
        << Rapport.Lignes.join(u'\n').toStdString();
    executer(tous, false, true, QString());
    ASSERT_TRUE(Rapport.Lignes.join(u'\n').contains(QStringLiteral("L'exécution interrompue a été abandonnée")))
        << Rapport.Lignes.join(u'\n').toStdString();

    executer(Lignes("MARTIN") + Lignes("DURAND"), false, false, QString());
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(Rapport.Lignes.filter(QStringLiteral("déjà importée(s) dans ce dossier")).size(), 1) << Rapport.Lignes.join(u'\n').toStdString();
    for (const char* dossier : {"DUPONT", "MARTIN", "DURAND"})
        EXPECT_EQ(LignesDuDossier(QString::fromLatin1(dossier)), 2) << dossier;
}

// A record of an earlier version (no number) left by a stop once its file was set aside: its
// entries cannot be told from the ones typed by hand (number 0), which do not hold its content back.
TEST_F(BoucleDossiers, UneExecutionTermineeSansNumeroNeRetientPasSonContenu)
{
    EcrireFichier(Entrees, Lignes("DUPONT"));
    Import = std::make_unique<TImportMultiDossier>(Rapport, Temp);
    Import->AttenteVerrou = 0;
    Import->ImporterFichier = ImporterFichierCompta;
    Import->Executer(Entrees);
    ASSERT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().DatabaseD_COMPTA(), QStringLiteral("UPDATE ECRITURE SET ECR_IMPORT = 0"));

    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("DUPONT"));
    Empreinte = TRepriseImport::Empreinte(Entrees);
    ASSERT_TRUE(QDir().mkpath(RepertoireEtat()));
    EcrireFichier(QDir(RepertoireEtat()).filePath(QStringLiteral("IMPORT.ETAT")),
                  (QStringList{QStringLiteral("EMPREINTE;") + Empreinte, QStringLiteral("FICHIER;") + Entrees,
                               QStringLiteral("INTEGRE;DUPONT"), QStringLiteral("FIN")}
                       .join(u'\n')
                   + u'\n')
                      .toUtf8());
    Import = std::make_unique<TImportMultiDossier>(Rapport, Temp);
    Import->AttenteVerrou = 0;
    Import->ImporterFichier = ImporterFichierCompta;
    EXPECT_NO_THROW(Import->Executer(Entrees)) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
}

// A run of a file another run is importing right now leaves it alone; a run whose lock file cannot
// be made (a folder stands at its path) says why, rather than blaming another program.
TEST_F(BoucleDossiers, UnFichierEnCoursDansUnAutreProgrammeNEstPasImporte)
{
    EcrireFichier(Entrees, Lignes("DUPONT"));
    {
        TRepriseImport autre(Etats, Temp, QStringLiteral("1"), Entrees);
        EXPECT_THROW(Executer(), EFichierEnCoursImport);
        EXPECT_TRUE(Importes.isEmpty());
        EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
        EXPECT_TRUE(QFile::exists(Entrees));
    }
    Empreinte = TRepriseImport::Empreinte(Entrees);
    const QString verrou = QDir(RepertoireEtat()).filePath(QStringLiteral("IMPORT.LCK"));
    QFile::remove(verrou);
    ASSERT_TRUE(QDir().mkpath(verrou));
    Rapport.Lignes.clear();
    EXPECT_THROW(Executer(), EInOutError);
    EXPECT_TRUE(Importes.isEmpty());
    EXPECT_TRUE(Rapport.Lignes.filter(QStringLiteral("IMPORT.LCK")).size() == 1) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(Rapport.Lignes.filter(QStringLiteral("autre programme")).isEmpty()) << Rapport.Lignes.join(u'\n').toStdString();
}

// The records of earlier runs in the firm's import folder: one of a file of the same name and another content
// that wrote into a dossier holds the run back before any dossier, and so does one of any other
// file that wrote into a dossier of this file; one that wrote nothing goes; one kept longer than
// the retention is reported, never removed.
TEST_F(BoucleDossiers, LesExecutionsEnAttenteDesAutresContenus)
{
    struct TCas {
        const char* Nom;
        QString Fichier;
        QString Date;
        QStringList Dossiers;
        bool Refus;
        bool Reste;
        QString Ligne;
    };
    const QString ancienne = QStringLiteral("2020-03-01T08:00:00");
    const QString avertissement = QStringLiteral("*** L'exécution interrompue de l'import du fichier \"%1\", commencée le "
                                                 "01/03/2020 à 08:00, attend depuis plus de 30 jours dans \"%2\" : relancez ce "
                                                 "fichier tel qu'il était ou abandonnez-la avec le paramètre /ABANDONNER_REPRISE. ***");
    const QString autre = Scratch.filePath(QStringLiteral("autre.txt"));
    const TCas cas[] = {
        {"même nom, dossiers écrits", Entrees.toUpper(), QDateTime::currentDateTime().toString(Qt::ISODate),
         {QStringLiteral("INTEGRE;MARTIN"), QStringLiteral("DEBUT;DUPONT;1;2;3;4;5")}, true, true, QString()},
        {"même nom, rien écrit", Entrees, ancienne, {}, false, false, QString()},
        {"autre nom, ancienne", autre, ancienne, {QStringLiteral("INTEGRE;MARTIN")}, false, true, avertissement},
        {"autre nom, dossier du fichier", autre, QDateTime::currentDateTime().toString(Qt::ISODate),
         {QStringLiteral("INTEGRE;MARTIN"), QStringLiteral("DEBUT;dupont;1;2;3;4;5")}, true, true, QString()},
        {"autre nom, arrêtée en mettant son fichier de côté", autre, QDateTime::currentDateTime().toString(Qt::ISODate),
         {QStringLiteral("INTEGRE;DUPONT"), QStringLiteral("FIN")}, false, true, QString()},
        // Finished: it waits for nothing, however old.
        {"autre nom, ancienne, arrêtée en mettant son fichier de côté", autre, ancienne,
         {QStringLiteral("INTEGRE;DUPONT"), QStringLiteral("FIN")}, false, true, QString()},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QString dossier = QDir(Etats).filePath(QStringLiteral("IMPORT_1_00000000000000ab"));
        ASSERT_TRUE(QDir().mkpath(dossier));
        EcrireFichier(QDir(dossier).filePath(QStringLiteral("IMPORT.ETAT")),
               (QStringList{QStringLiteral("EMPREINTE;00000000000000abcd"), QStringLiteral("FICHIER;") + c.Fichier,
                            QStringLiteral("NUMERO;12"), QStringLiteral("DATE;") + c.Date}
                + c.Dossiers)
                   .join(u'\n')
                   .toUtf8());
        EcrireFichier(Entrees, Lignes("DUPONT"));
        Importes.clear();
        if (c.Refus) {
            EXPECT_THROW(Executer(), ERepriseEnAttente);
            EXPECT_TRUE(Importes.isEmpty());
            EXPECT_TRUE(QFile::exists(Entrees));
            EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
            EXPECT_TRUE(Rapport.Lignes.join(u'\n').contains(QStringLiteral("Dossiers intégrés : \"MARTIN\". Dossier en cours lors de "
                                                                      "l'arrêt : \"%1\".").arg(c.Dossiers.last().section(u';', 1, 1))))
                << Rapport.Lignes.join(u'\n').toStdString();
            EXPECT_EQ(QDir(Etats).entryList({QStringLiteral("IMPORT_*")}, QDir::Dirs), QStringList{QStringLiteral("IMPORT_1_00000000000000ab")});
        } else {
            Executer();
            EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
        }
        EXPECT_EQ(QFile::exists(dossier), c.Reste);
        const bool averti = Rapport.Lignes.filter(QStringLiteral("attend depuis plus de 30 jours")).size() == 1;
        EXPECT_EQ(averti, !c.Ligne.isEmpty()) << Rapport.Lignes.join(u'\n').toStdString();
        if (averti) {
            EXPECT_TRUE(Rapport.Lignes.contains(c.Ligne.arg(autre, dossier))) << Rapport.Lignes.join(u'\n').toStdString();
        }
        QDir(dossier).removeRecursively();
    }
}

// A run stopped while it set its file aside, once the file was renamed (here its report fails at the
// line that tells the name): every dossier was integrated, so the next file of that name is
// imported rather than refused as the changed file of a stopped run.
TEST_F(BoucleDossiers, UnArretPendantLaMiseDeCoteNeRetientPasLeFichierSuivant)
{
    EcrireFichier(Scratch.filePath(QStringLiteral("entrees.SAV")), "ancienne");
    EcrireFichier(Entrees, Lignes("DUPONT"));
    bool arrete = false;
    Rapport.SurLigne = [&](const QString& Ligne) {
        if (arrete || !Ligne.contains(QStringLiteral("le fichier d'entrées a été renommé"))) return;
        arrete = true;
        throw EInOutError(QStringLiteral("arrêt"));
    };
    EXPECT_THROW(Executer(), EInOutError);
    Rapport.SurLigne = {};
    ASSERT_TRUE(QFile::exists(Scratch.filePath(QStringLiteral("entrees_2.SAV"))));

    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    Importes.clear();
    EXPECT_NO_THROW(Executer());
    EXPECT_EQ(Importes, (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre);
}

// A run stopped for want of resources (a full disk while it reports MARTIN's failure) before
// DURAND: its record stays for the resume, and its closing line counts MARTIN and DURAND as left
// for it.
TEST_F(BoucleDossiers, UnArretFauteDeRessourcesCompteLesDossiersLaisses)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN") + Lignes("DURAND"));
    bool arrete = false;
    Rapport.SurLigne = [&](const QString& Ligne) {
        if (arrete || !Ligne.contains(QStringLiteral("L'intégration du dossier \"MARTIN\" a échoué"))) return;
        arrete = true;
        throw EInOutError(QStringLiteral("Espace disque insuffisant"));
    };
    EXPECT_THROW(Executer(QStringLiteral("MARTIN")), EInOutError);
    Rapport.SurLigne = {};
    ASSERT_TRUE(arrete);
    EXPECT_EQ(Importes, (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    EXPECT_TRUE(QDir(RepertoireEtat()).exists());
    EXPECT_EQ(Import->DossiersAReprendre(), (QStringList{QStringLiteral("MARTIN"), QStringLiteral("DURAND")}));
    EXPECT_TRUE(Rapport.Lignes.constLast().contains(QStringLiteral("1 dossier(s) intégré(s), 2 laissé(s) pour une reprise, 0 "
                                                                   "refusé(s)")))
        << Rapport.Lignes.constLast().toStdString();
}

// A label longer than the interface file keeps is cut: the dossier's report names its line and
// its column, as for every other change of the user's text.
TEST_F(BoucleDossiers, UnLibelleCoupeEstDitAvecSaLigneEtSaColonne)
{
    const QByteArray long_(100000, 'x');
    EcrireFichier(Entrees, "DUPONT;OD;15/01/2026;P1;601000;Achat;" + long_ + ";10,00;;;\r\n"
                           "DUPONT;OD;15/01/2026;P1;401000;" + long_ + ";Achat;;10,00;;\r\n");
    Executer();
    const QStringList dits = Rapport.Lignes.filter(QStringLiteral("coupé à ses 50 premiers caractères"));
    EXPECT_EQ(dits, (QStringList{QStringLiteral("Fichier entrees.txt, ligne(s) 2, colonne 6 (libellé A) : libellé de plus de 50 "
                                                "caractères, coupé à ses 50 premiers caractères."),
                                 QStringLiteral("Fichier entrees.txt, ligne(s) 1, colonne 7 (libellé B) : libellé de plus de 50 "
                                                "caractères, coupé à ses 50 premiers caractères.")}))
        << Rapport.Lignes.join(u'\n').toStdString();
}

// A run stopped once its file was set aside, before its record said it had finished: it had, every
// dossier integrated. A file with one of its dossiers is imported, not refused in the name of a
// file that is not there any more.
TEST_F(BoucleDossiers, UnArretEntreLaMiseDeCoteEtLaFinNeRetientAucunFichier)
{
    const QString autre = Scratch.filePath(QStringLiteral("autre.txt"));
    const QByteArray contenu = Lignes("DUPONT");
    EcrireFichier(Scratch.filePath(QStringLiteral("autre.SAV")), contenu);
    const QString empreinte = QString::fromLatin1(QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex());
    const QString dossier = QDir(Etats).filePath(QStringLiteral("IMPORT_1_") + empreinte.left(16));
    ASSERT_TRUE(QDir().mkpath(dossier));
    EcrireFichier(QDir(dossier).filePath(QStringLiteral("IMPORT.ETAT")),
                  QStringList{QStringLiteral("EMPREINTE;") + empreinte, QStringLiteral("FICHIER;") + autre, QStringLiteral("NUMERO;12"),
                              QStringLiteral("DATE;") + QDateTime::currentDateTime().toString(Qt::ISODate),
                              QStringLiteral("DEBUT;DUPONT;1;2;3;4;5"), QStringLiteral("INTEGRE;DUPONT")}
                      .join(u'\n')
                      .toUtf8());
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    Importes.clear();
    EXPECT_NO_THROW(Executer());
    EXPECT_EQ(Importes, (QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}));
    EXPECT_FALSE(Rapport.Lignes.join(u'\n').contains(autre)) << Rapport.Lignes.join(u'\n').toStdString();
}

// A dossier a stopped run began, its folder gone since (a share not mounted): it is not refused for
// good, which would set the file aside and forget the lines that run left in it; it is left for the
// rerun, the file under its name and the record kept, and the folder back, the rerun imports it.
TEST_F(BoucleDossiers, UnDossierCommenceSansSonRepertoireEstLaissePourLaReprise)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    const QString etat = QDir(Etats).filePath(QStringLiteral("IMPORT_1_") + TRepriseImport::Empreinte(Entrees).left(16));
    ASSERT_TRUE(QDir().mkpath(etat));
    EcrireFichier(QDir(etat).filePath(QStringLiteral("IMPORT.ETAT")),
                  QStringList{QStringLiteral("EMPREINTE;") + TRepriseImport::Empreinte(Entrees), QStringLiteral("FICHIER;") + Entrees,
                              QStringLiteral("NUMERO;12"), QStringLiteral("DATE;") + QDateTime::currentDateTime().toString(Qt::ISODate),
                              QStringLiteral("DEBUT;MARTIN;1;2;3;4;5")}
                      .join(u'\n')
                      .toUtf8());
    const QString repertoire = CheminWindows::VersLocal(
        CheminWindows::Joindre(ParametrageCommun().RepCompta, CodeCabinetDossier(CodeCabinet(), QStringLiteral("MARTIN"))));
    const QString ailleurs = repertoire + QStringLiteral(".ancien");
    ASSERT_TRUE(QDir().rename(repertoire, ailleurs));
    Executer();
    const QString texte = Rapport.Lignes.join(u'\n');
    EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("le répertoire du dossier \"%1\" n'existe pas").arg(repertoire))) << texte.toStdString();
    EXPECT_TRUE(QFile::exists(Entrees));
    EXPECT_TRUE(QFileInfo::exists(etat));
    EXPECT_FALSE(QFileInfo::exists(repertoire));

    ASSERT_TRUE(QDir().rename(ailleurs, repertoire));
    Importes.clear();
    Executer();
    EXPECT_EQ(Importes, QStringList{QStringLiteral("MARTIN")}) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Entrees));
}

// A run whose file could not be set aside after its last dossier (here a dangling link takes the
// ".SAV" name, so the renaming fails) keeps its record: that file edited in place (lines added) is
// refused, since its run would import the lines already imported a second time.
TEST_F(BoucleDossiers, UnFichierNonMisDeCotePuisModifieEstRefuse)
{
    EcrireFichier(Entrees, Lignes("DUPONT"));
    ASSERT_TRUE(QFile::link(Scratch.filePath(QStringLiteral("absent/x")), Scratch.filePath(QStringLiteral("entrees.SAV"))));
    Executer();
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
    ASSERT_TRUE(QFile::exists(Entrees));
    EXPECT_EQ(Rapport.Lignes.filter(QStringLiteral("n'a pas pu être renommé")).size(), 1) << Rapport.Lignes.join(u'\n').toStdString();

    QFile fichier(Entrees);
    ASSERT_TRUE(fichier.open(QIODevice::Append));
    fichier.write(Lignes("MARTIN"));
    fichier.close();
    Importes.clear();
    EXPECT_THROW(Executer(), ERepriseEnAttente);
    EXPECT_TRUE(Importes.isEmpty());
    EXPECT_TRUE(QFile::exists(Entrees));
}

TEST_F(BoucleDossiers, UnDossierQuiNePeutSOuvrirNArretePasLaBoucle)
{
    // MARTIN's accounting database is not a database any more.
    EcrireFichier(Cabinet->Chemin(QStringLiteral("Donnees/1MARTIN/D_COMPTA.MDB")), "illisible");
    EcrireFichier(Entrees, Lignes("MARTIN") + Lignes("DUPONT"));
    Cabinet->Scenario->Repondre(mrOk).Repondre(mrOk).Repondre(mrOk);
    Executer();
    EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
    EXPECT_EQ(Import->DossiersNonIntegres(), QStringList{QStringLiteral("MARTIN")});
    // Its opening's own box says it, as for any failure but a wait for another program given up: the
    // dossier named plainly, no statement spoken of that the user never ran.
    const QList<TDemandeDialogue>& boites = Cabinet->Scenario->Dialogues();
    const auto boite = std::find_if(boites.cbegin(), boites.cend(), [](const TDemandeDialogue& Boite) {
        return Boite.Message.startsWith(QStringLiteral("Une erreur est survenue lors de l'ouverture du dossier \"MARTIN\" : \r\n"));
    });
    ASSERT_NE(boite, boites.cend());
    EXPECT_FALSE(boite->Message.contains(QStringLiteral("instruction"))) << boite->Message.toStdString();
    const qsizetype echec = Rapport.Lignes.indexOf(QRegularExpression(QStringLiteral("^\\*\\*\\* L'intégration du dossier \"MARTIN\" a échoué : .+")));
    EXPECT_GT(echec, 0) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_FALSE(Rapport.Lignes.value(echec).contains(QStringLiteral("instruction"))) << Rapport.Lignes.value(echec).toStdString();
    // The lines the user finds again in the file: those of MARTIN, left for the rerun.
    EXPECT_TRUE(Rapport.Lignes.mid(echec).contains(QStringLiteral("Lignes du fichier entrees.txt non importées : 1 à 2")))
        << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(FichierIN(QStringLiteral("MARTIN")) + QStringLiteral(".ERR")));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
}

// The error report in force given back, whatever a test did to it, when the scope ends.
class TRapportErreursRendu {
public:
    TRapportErreursRendu() : FEnCours(ZUBLog::ObtenirNomFichierErreurEnCours()) {}
    ~TRapportErreursRendu()
    {
        ZUBLog::Initialiser();
        if (!FEnCours.fileName().isEmpty()) ZUBLog::CreerFichierLog(FEnCours.path(), FEnCours.fileName());
    }
    TRapportErreursRendu(const TRapportErreursRendu&) = delete;
    TRapportErreursRendu& operator=(const TRapportErreursRendu&) = delete;

private:
    QFileInfo FEnCours;
};

// The error report switched off by a write that failed (its disk full) is named in the run's report
// with its cause. Lost before the entries file was set aside, the file keeps its name (2); lost
// after, the file set aside ends the run with 0, the loss told all the same.
TEST_F(BoucleDossiers, UnRapportDErreursPerduEstDitEtLeCodeSuitLeNomDuFichier)
{
    const TRapportErreursRendu rendu;
    const QString plein = Scratch.filePath(QStringLiteral("plein.rpt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), plein));
    const QString perte =
        QStringLiteral("*** Le rapport d'erreurs \"%1\" n'a pas pu être écrit : le disque est plein ou le quota est atteint").arg(plein);

    ZUBLog::Initialiser();
    ZUBLog::CreerFichierLog(Scratch.path(), QStringLiteral("plein.rpt"));
    EcrireFichier(Entrees, Lignes("DUPONT"));
    Executer();
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
    EXPECT_TRUE(QFile::exists(Entrees));
    EXPECT_EQ(Rapport.Lignes.filter(perte).size(), 1) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(Rapport.Lignes.filter(QStringLiteral("le fichier d'entrées garde son nom")).size(), 1);

    // The report whole until the file is set aside under a free name, which the run says.
    ZUBLog::Initialiser();
    ZUBLog::CreerFichierLog(Scratch.path(), QStringLiteral("bon.rpt"));
    EcrireFichier(Scratch.filePath(QStringLiteral("entrees.SAV")), "ancienne");
    Rapport.SurLigne = [&](const QString& Ligne) {
        if (!Ligne.contains(QStringLiteral("le fichier d'entrées a été renommé"))) return;
        ZUBLog::CreerFichierLog(Scratch.path(), QStringLiteral("plein.rpt"));
    };
    Executer();
    Rapport.SurLigne = {};
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Entrees));
    EXPECT_EQ(Rapport.Lignes.filter(perte).size(), 1) << Rapport.Lignes.join(u'\n').toStdString();
}

// A windowed session's runs come one after another: once a run has told its error report lost, the
// next one, the disk back, takes the report up again (its loss said in it) and is judged by its own
// report: its file goes aside rather than keep its name until the program restarts.
TEST_F(BoucleDossiers, LaSessionReprendSonRapportDErreursApresUnePerte)
{
    const TRapportErreursRendu rendu;
    const QString plein = Scratch.filePath(QStringLiteral("plein.rpt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), plein));
    ZUBLog::Initialiser();
    ZUBLog::CreerFichierLog(Scratch.path(), QStringLiteral("plein.rpt"));
    TLancementImport session;
    session.ImporterFichier = ImporterFichierCompta;
    EcrireFichier(Entrees, Lignes("DUPONT"));
    EXPECT_EQ(session.Importer(Entrees, false, Rapport), TImportMultiDossier::SortieErreur) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(Entrees));

    ASSERT_TRUE(QFile::remove(plein));
    EcrireFichier(plein, "");
    EXPECT_EQ(session.Importer(Entrees, false, Rapport), TImportMultiDossier::SortieIntegre) << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Entrees));
    QFile repris(plein);
    ASSERT_TRUE(repris.open(QIODevice::ReadOnly));
    EXPECT_TRUE(repris.readAll().contains("Rapport d'erreurs repris"));
}

TEST_F(BoucleDossiers, UneSauvegardeExistanteDonneUnNomLibreEtLeRapportLeDit)
{
    EcrireFichier(Scratch.filePath(QStringLiteral("entrees.SAV")), "ancienne");
    EcrireFichier(Scratch.filePath(QStringLiteral("entrees_2.SAV")), "plus ancienne");
    EcrireFichier(Entrees, Lignes("DUPONT"));
    Executer();
    const QString libre = Scratch.filePath(QStringLiteral("entrees_3.SAV"));
    EXPECT_FALSE(QFile::exists(Entrees));
    EXPECT_TRUE(QFile::exists(libre));
    EXPECT_EQ(Import->FichierSauvegarde(), libre);
    EXPECT_EQ(SansConclusion(Rapport.Lignes).last(),
              QStringLiteral("Le fichier \"%1\" existe déjà : le fichier d'entrées a été renommé \"%2\".")
                  .arg(Scratch.filePath(QStringLiteral("entrees.SAV")), libre));
    QFile ancienne(Scratch.filePath(QStringLiteral("entrees.SAV")));
    ASSERT_TRUE(ancienne.open(QIODevice::ReadOnly));
    EXPECT_EQ(ancienne.readAll(), QByteArray("ancienne"));
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieIntegre);
}

// A line that cannot be read, or a file without any entry line (empty, or blank lines only), stops
// the run before any dossier with its reason.
TEST_F(BoucleDossiers, UneLigneIlliseableArreteLeTraitementAvantToutDossier)
{
    const std::pair<QByteArray, QString> cas[] = {
        {Lignes("DUPONT") + "MARTIN;OD;15/01/2026;P1;601000;Achat;Achat;dix;;;\r\n", QStringLiteral("n'est pas un montant valide")},
        {QByteArray(), QStringLiteral("ne contient aucune ligne d'écriture")},
        {QByteArray("\r\n\r\n;;;\r\n"), QStringLiteral("ne contient aucune ligne d'écriture")},
    };
    for (const auto& [contenu, raison] : cas) {
        EcrireFichier(Entrees, contenu);
        Rapport.Lignes.clear();
        EXPECT_THROW(Executer(), Exception);
        EXPECT_TRUE(Importes.isEmpty());
        EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
        const QString arret = SansConclusion(Rapport.Lignes).last();
        EXPECT_TRUE(arret.startsWith(QStringLiteral("*** Traitement interrompu : ")) && arret.contains(raison)) << arret.toStdString();
        // Nothing was imported: the entries file keeps its name for the next run, and no record of the
        // run is left to resume.
        EXPECT_TRUE(QFile::exists(Entrees));
        EXPECT_FALSE(QDir(RepertoireRun()).exists());
        EXPECT_FALSE(QDir(RepertoireEtat()).exists());
    }
}

// An entries file that changes under the run (an export still being written): lines added while it
// was split stop the run before any dossier; lines added while the dossiers were imported keep the
// file under its name, and a run of the new content is refused rather than importing the first
// lines a second time.
TEST_F(BoucleDossiers, UnFichierModifiePendantLImportNEstPasMisDeCote)
{
    const auto ajouterMartin = [this] {
        QFile fichier(Entrees);
        ASSERT_TRUE(fichier.open(QIODevice::Append));
        fichier.write(Lignes("MARTIN"));
    };
    EcrireFichier(Entrees, Lignes("DUPONT"));
    Rapport.SurLigne = [&](const QString& Ligne) {
        if (Ligne.startsWith(QStringLiteral("Traitement du fichier"))) ajouterMartin();
    };
    EXPECT_THROW(Executer(), Exception);
    Rapport.SurLigne = {};
    EXPECT_TRUE(Importes.isEmpty());
    EXPECT_TRUE(Rapport.Lignes.filter(QStringLiteral("a été modifié pendant sa lecture")).size() == 1)
        << Rapport.Lignes.join(u'\n').toStdString();
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
    EXPECT_TRUE(QFile::exists(Entrees));
    EXPECT_TRUE(TRepriseImport::EnAttente(Etats, QStringLiteral("1")).empty());

    EcrireFichier(Entrees, Lignes("DUPONT"));
    Importes.clear();
    PendantImport = [&](const QString& Dossier) {
        if (Dossier == u"DUPONT") ajouterMartin();
    };
    Executer();
    PendantImport = {};
    EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
    EXPECT_TRUE(QFile::exists(Entrees));
    EXPECT_FALSE(QFile::exists(Scratch.filePath(QStringLiteral("entrees.SAV"))));
    EXPECT_EQ(SansConclusion(Rapport.Lignes).filter(QStringLiteral("a été modifié ou remplacé pendant l'import")).size(), 1)
        << Rapport.Lignes.join(u'\n').toStdString();

    Importes.clear();
    EXPECT_THROW(Executer(), ERepriseEnAttente);
    EXPECT_TRUE(Importes.isEmpty());
    EXPECT_TRUE(QFile::exists(Entrees));
}

// A run named by a link, whose file gets lines during the import while the link is turned to a
// copy as it was: the file checked is the one the run sets aside, which keeps its name.
TEST_F(BoucleDossiers, LeFichierVerifieAvantLaMiseDeCoteEstCeluiQuiEstMisDeCote)
{
    const QString fichier = Scratch.filePath(QStringLiteral("export.txt"));
    const QString copie = Scratch.filePath(QStringLiteral("copie.txt"));
    EcrireFichier(fichier, Lignes("DUPONT"));
    EcrireFichier(copie, Lignes("DUPONT"));
    ASSERT_TRUE(QFile::link(fichier, Entrees));
    PendantImport = [&](const QString&) {
        QFile ajout(fichier);
        ASSERT_TRUE(ajout.open(QIODevice::Append));
        ajout.write(Lignes("MARTIN"));
        ASSERT_TRUE(QFile::remove(Entrees) && QFile::link(copie, Entrees));
    };
    Executer();
    PendantImport = {};
    EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
    EXPECT_TRUE(QFile::exists(fichier));
    EXPECT_FALSE(QFile::exists(Scratch.filePath(QStringLiteral("export.SAV"))));
    EXPECT_EQ(SansConclusion(Rapport.Lignes).filter(QStringLiteral("a été modifié ou remplacé pendant l'import")).size(), 1)
        << Rapport.Lignes.join(u'\n').toStdString();
}

TEST_F(BoucleDossiers, UneDemandeDeFinDuProgrammeGardeSonCode)
{
    EcrireFichier(Entrees, Lignes("DUPONT") + Lignes("MARTIN"));
    try {
        Executer(QStringLiteral("DUPONT"), [] { throw EArretApplication(3); });
        FAIL() << "fin du programme perdue";
    } catch (const EArretApplication& e) {
        EXPECT_EQ(e.CodeSortie(), 3);
    }
    EXPECT_EQ(Import->CodeSortie(), 3);
    EXPECT_EQ(Importes, QStringList{QStringLiteral("DUPONT")});
}

// The program's run around the loop: a request to end the program leaves its wait window silently
// and reaches the program with its code; a missing entries file is a warning and exit code 2.
TEST_F(BoucleDossiers, LeLancementRendLaFinDuProgrammeEtLeFichierAbsent)
{
    EcrireFichier(Entrees, Lignes("DUPONT"));
    TLancementImport lancement;
    lancement.ImporterFichier = [](const QString&, const TOrigineLignes&, TStringList&, bool, TAttente*, TBilanFichier&) -> bool {
        throw EArretApplication(3);
    };
    try {
        lancement.Importer(Entrees, false, Rapport);
        FAIL() << "fin du programme perdue";
    } catch (const EArretApplication& e) {
        EXPECT_EQ(e.CodeSortie(), 3);
    }
    Cabinet->Scenario->Repondre(mrOk);
    EXPECT_EQ(lancement.Importer(Scratch.filePath(QStringLiteral("absent.txt")), false, Rapport), 2);
    EXPECT_EQ(Cabinet->Scenario->Dialogues().last().Message,
              QStringLiteral("Le fichier d'importation n'existe pas !\r\n\"%1\"").arg(Scratch.filePath(QStringLiteral("absent.txt"))));
}

// A stopped run that cannot be abandoned (another program holds its folder, or its lock file cannot
// be made) is not abandoned, says why, and the exit code says so even when it had integrated every
// dossier it began.
TEST_F(BoucleDossiers, UnAbandonImpossibleNeFinitPasEnSucces)
{
    const QString dossier = QDir(Etats).filePath(QStringLiteral("IMPORT_1_00000000000000ab"));
    const QString verrou = QDir(dossier).filePath(QStringLiteral("IMPORT.LCK"));
    const std::pair<bool, QString> cas[] = {{true, QStringLiteral("en cours dans un autre programme")},
                                            {false, QStringLiteral("ne peut pas être créé")}};
    for (const auto& [tenu, raison] : cas) {
        SCOPED_TRACE(raison.toStdString());
        ASSERT_TRUE(QDir().mkpath(dossier));
        EcrireFichier(QDir(dossier).filePath(QStringLiteral("IMPORT.ETAT")),
                      (QStringList{QStringLiteral("EMPREINTE;00000000000000abcd"), QStringLiteral("FICHIER;") + Entrees,
                                   QStringLiteral("NUMERO;12"), QStringLiteral("INTEGRE;MARTIN")})
                          .join(u'\n')
                          .toUtf8());
        ZUBBddJetFichiers::TVerrou autre;
        if (tenu)
            ASSERT_TRUE(autre.PrendreFichierVerrou(verrou));
        else
            ASSERT_TRUE(QDir().mkpath(verrou));
        Abandon = true;
        Executer();
        EXPECT_EQ(Import->CodeSortie(), TImportMultiDossier::SortieErreur);
        EXPECT_EQ(Rapport.Lignes.filter(raison).size(), 1) << Rapport.Lignes.join(u'\n').toStdString();
        EXPECT_TRUE(QFile::exists(QDir(dossier).filePath(QStringLiteral("IMPORT.ETAT"))));
        autre.Liberer();
        QDir(dossier).removeRecursively();
    }
}

// An unattended run whose log can no longer be written during the run (here a folder takes the
// file's place): its report is lost in part, so it does not end on success.
TEST_F(BoucleDossiers, UnLogPerduPendantLImportNeFinitPasEnSucces)
{
    EcrireFichier(Entrees, Lignes("DUPONT"));
    const QString log = Scratch.filePath(QStringLiteral("import.log"));
    TLancementImport lancement;
    lancement.ModeAuto = true;
    lancement.FichierLog = log;
    lancement.ImporterFichier = [&](const QString&, const TOrigineLignes&, TStringList&, bool, TAttente*, TBilanFichier&) {
        EXPECT_TRUE(QFile::remove(log));
        EXPECT_TRUE(QDir().mkpath(log));
        return true;
    };
    Cabinet->Scenario->Repondre(mrOk);
    EXPECT_EQ(lancement.Importer(Entrees, false, Rapport), TImportMultiDossier::SortieErreur);
    ASSERT_FALSE(Cabinet->Scenario->Dialogues().isEmpty());
    EXPECT_TRUE(Cabinet->Scenario->Dialogues().last().Message.contains(
        QStringLiteral("n'a pas pu être écrit en entier dans le fichier log \"%1\"").arg(log)))
        << Cabinet->Scenario->Dialogues().last().Message.toStdString();
}

// A run without a log or a window prints its report: a standard output that cannot be written
// (here the full device) loses it, so the run does not end on success either.
TEST_F(BoucleDossiers, UneSortieStandardPleineNeFinitPasEnSucces)
{
    EcrireFichier(Entrees, Lignes("DUPONT"));
    TLancementImport lancement;
    lancement.ImporterFichier = [](const QString&, const TOrigineLignes&, TStringList&, bool, TAttente*, TBilanFichier&) {
        return true;
    };
    TRapportSortie sortie;
    Cabinet->Scenario->Repondre(mrOk);
    std::fflush(stdout);
    const int ancienne = ::dup(STDOUT_FILENO);
    const int pleine = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(pleine, 0);
    ::dup2(pleine, STDOUT_FILENO);
    const int code = lancement.Importer(Entrees, false, sortie);
    std::fflush(stdout);
    std::clearerr(stdout);
    ::dup2(ancienne, STDOUT_FILENO);
    ::close(ancienne);
    ::close(pleine);
    EXPECT_EQ(code, TImportMultiDossier::SortieErreur);
    EXPECT_GT(sortie.LignesPerdues(), 0);
    ASSERT_FALSE(Cabinet->Scenario->Dialogues().isEmpty());
    EXPECT_TRUE(Cabinet->Scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("Le rapport de l'import n'a pas pu être écrit en entier (")))
        << Cabinet->Scenario->Dialogues().last().Message.toStdString();
}

} // namespace
