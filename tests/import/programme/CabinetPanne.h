#pragma once
// The firm of the failing-disk tests (tests/support/panne): DUPONT and MARTIN on files, each holding
// three entries of an earlier import, frozen there; the import then brings six more to each, with
// a write, a sync or a call on a file failing at a chosen moment.
#include "ProcessusImport.h"

inline const QStringList DossiersPanne = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};

// How the chosen write or sync fails: the preload's MELIX_PANNE_GENRE, and the cause the report
// gives.
struct TGenrePanne {
    QString Genre;
    QString Cause;
};
inline const TGenrePanne DisquePlein{QString(), QStringLiteral("le disque est plein")};
inline const TGenrePanne GenresPanne[] = {DisquePlein, {QStringLiteral("es"), QStringLiteral("erreur d'écriture sur le disque")},
                                   {QStringLiteral("memoire"), QStringLiteral("la mémoire est insuffisante")}};

// One call the preload traced: "W <n> <file>", "S <n> <file>" for a write or sync of a dossier's
// files, "<kind> <n> <file>" for a call on another file (tests/support/panne).
struct TOperation {
    QChar Genre;
    long Numero = 0;
    QString Fichier;
};

inline QList<TOperation> OperationsTracees(const QString& Trace)
{
    QList<TOperation> operations;
    QFile fichier(Trace);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Trace.toStdString();
    for (const QByteArray& ligne : fichier.readAll().split('\n')) {
        const QList<QByteArray> champs = ligne.split(' ');
        if (champs.size() >= 3)
            operations.append({QChar(champs[0].at(0)), champs[1].toLong(), QString::fromUtf8(champs[2])});
    }
    return operations;
}

class TCabinetPanne {
public:
    explicit TCabinetPanne(bool EnMemoire) : Cabinet(DossiersPanne)
    {
        if (EnMemoire) {
            Cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
            Cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
        }
        EcrireFichier(Entrees, EntreesDossiers(DossiersPanne, 1, 3));
        const TExecution anterieur = Cabinet.Importer(Entrees);
        EXPECT_EQ(anterieur.Code, 0) << Cabinet.LignesLog().join(u'\n').toStdString();
        QFile::remove(Sauvegarde);
        Avant = EtatsDossiers(Cabinet, DossiersPanne);
        Cabinet.FigerModele();
    }

    // The import's clean run, the writes and syncs of MARTIN's files traced.
    void ImporterProprement()
    {
        Preparer();
        const TExecution propre = Cabinet.ImporterAvec(
            Entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_BASE"), Martin()},
                                         {QStringLiteral("MELIX_TRACE_PANNES"), Cabinet.Chemin(QStringLiteral("pannes"))}}));
        ASSERT_EQ(propre.Code, 0) << Cabinet.LignesLog().join(u'\n').toStdString();
        Propres = EtatsDossiers(Cabinet, DossiersPanne);
        Operations = OperationsTracees(Cabinet.Chemin(QStringLiteral("pannes")));
        ASSERT_GT(Operations.size(), 4);
        ASSERT_NE(Propres[QStringLiteral("MARTIN")], Avant[QStringLiteral("MARTIN")]);
    }

    // The firm as frozen, the entries file written again.
    void Preparer()
    {
        Cabinet.RevenirAuModele();
        QFile::remove(Sauvegarde);
        QFile::remove(Cabinet.Log());
        EcrireFichier(Entrees, EntreesDossiers(DossiersPanne, 4, 9));
    }

    TExecution ImporterEnPanne(long Moment, const TGenrePanne& Genre, bool Durable)
    {
        Preparer();
        return Cabinet.ImporterAvec(
            Entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_BASE"), Martin()},
                                         {QStringLiteral("MELIX_PANNE_ECRITURE"), QString::number(Moment)},
                                         {QStringLiteral("MELIX_PANNE_DUREE"), Durable ? QStringLiteral("0") : QStringLiteral("1")},
                                         {QStringLiteral("MELIX_PANNE_GENRE"), Genre.Genre}}));
    }

    // The same command again, without failure: each dossier as one clean import leaves it.
    void VerifierReprise()
    {
        QFile::remove(Cabinet.Log());
        const TExecution reprise = Cabinet.Importer(Entrees);
        EXPECT_EQ(reprise.Code, 0) << Cabinet.LignesLog().join(u'\n').toStdString();
        EXPECT_FALSE(QFile::exists(Entrees));
        for (const QString& dossier : DossiersPanne) EXPECT_EQ(Orphelines(*Cabinet.BaseDossier(dossier)), QStringList()) << dossier.toStdString();
        VerifierCommeImportPropre(Cabinet, Propres);
    }

    // The import's clean run, the calls of the kinds Appels on the files whose path holds Fichier
    // traced (tests/support/panne/PanneSysteme.c).
    QList<TOperation> TracerAppels(const QString& Fichier, const QString& Appels)
    {
        Preparer();
        const QString trace = Cabinet.Chemin(QStringLiteral("appels"));
        QFile::remove(trace);
        const TExecution propre = Cabinet.ImporterAvec(
            Entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), Fichier},
                                         {QStringLiteral("MELIX_PANNE_APPELS"), Appels},
                                         {QStringLiteral("MELIX_TRACE_PANNES"), trace}}));
        EXPECT_EQ(propre.Code, 0) << Cabinet.LignesLog().join(u'\n').toStdString();
        return QFile::exists(trace) ? OperationsTracees(trace) : QList<TOperation>();
    }

    // The import with the Moment-th of those calls failing as Genre says (MELIX_PANNE_GENRE).
    TExecution ImporterAppelEnPanne(const QString& Fichier, const QString& Appels, long Moment, const QString& Genre)
    {
        Preparer();
        return Cabinet.ImporterAvec(Entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), Fichier},
                                                                  {QStringLiteral("MELIX_PANNE_APPELS"), Appels},
                                                                  {QStringLiteral("MELIX_PANNE_APPEL"), QString::number(Moment)},
                                                                  {QStringLiteral("MELIX_PANNE_GENRE"), Genre}}));
    }

    QString Martin() const { return Cabinet.IdentifiantBase(QStringLiteral("MARTIN")); }

    TCabinetProcessus Cabinet;
    const QString Entrees = Cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString Sauvegarde = Cabinet.Chemin(QStringLiteral("entrees.SAV"));
    QMap<QString, TEtatDossier> Avant;
    QMap<QString, TEtatDossier> Propres;
    QList<TOperation> Operations;
};
