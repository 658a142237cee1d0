/*
 * Ties the rows a run has tagged to a lock that its holder loses when it dies, and cleans up
 * behind runs whose lock is gone. TVieRun takes the lock, RunVivant probes it, and
 * RetirerRunsInterrompus collects the tags present in the database and passes those of dead runs
 * to CompenserRun. The lock has to be held before the first tagged row is committed, otherwise
 * another process would delete the rows of a run still at work. When the state of a lock cannot be
 * established, the run counts as alive.
 */
#include "U_GenEcrLocalRuns.h"

#include "EGestion.h"
#include "U_LectureDirecteMySQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBQuery.h"

#include <QFileInfo>
#include <QSet>

namespace {

bool SurServeur(TZUBDataBase& Base) { return Base.Moteur() && Base.Moteur()->NomMoteur() == QStringLiteral("MySQL"); }

// The server's named lock of a run; run identifiers are random over 32 bits.
QString NomVerrou(quint32 Run) { return QStringLiteral("melix_synchro_%1").arg(Run); }

// The marker beside the dossier's file; empty for a file the drive table does not map.
QString FichierMarqueur(TZUBDataBase& Base, quint32 Run)
{
    // The cast gives null for an engine that is not file-based, and the empty source then carries
    // through to an empty result, which callers read as "no marker possible".
    const auto* moteur = dynamic_cast<const TZUBMoteurFichier*>(Base.Moteur());
    const QString source = moteur ? moteur->Source() : QString();
    const QString fichier = source.isEmpty() ? QString() : ZUBBddJetFichiers::Local(source);
    // Run 42 on a file "D_COMPTA.MDB" gives "D_COMPTA.MDB.42.SYN", so runs on the same dossier do
    // not compete for one marker.
    return fichier.isEmpty() ? QString() : fichier + u'.' + QString::number(Run) + QStringLiteral(".SYN");
}

int LireEntier(TZUBDataBase& Base, const QString& Requete)
{
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    // No row and a null both read as 0. The MySQL lock functions return null on an error, which is
    // why their callers compare with 1 and not with 0.
    return requete->Eof() || requete->Fields(0).IsNull() ? 0 : requete->Fields(0).AsInteger();
}

void Ecrire(TZUBDataBase& Base, const QString& Requete)
{
    Base.VerifierConnectee();
    Base.Moteur()->EnvoyerRequete(Requete);
}

} // namespace

// Base is held by reference and used again by the destructor, so the database must outlive the
// TVieRun. Marqueur stays unused on a server.
struct TVieRun::TPrive {
    TZUBDataBase& Base;
    quint32 Run;
    ZUBBddJetFichiers::TVerrou Marqueur;
};

TVieRun::TVieRun(TZUBDataBase& Base, quint32 Run) : D(new TPrive{Base, Run, {}})
{
    if (SurServeur(Base)) {
        // A timeout of 0 means no waiting: a lock held by another session fails at once.
        if (LireEntier(Base, QStringLiteral("SELECT GET_LOCK('%1', 0)").arg(NomVerrou(Run))) != 1)
            throw EGestion(QStringLiteral("Synchronisation : le verrou du traitement %1 n'a pu être pris").arg(Run));
        return;
    }
    const QString marqueur = FichierMarqueur(Base, Run);
    // A database without a file of its own has no marker; its runs are never taken for dead.
    if (marqueur.isEmpty()) return;
    // An exception thrown here skips ~TVieRun, so the marker that another holder has is not
    // removed by it.
    if (!D->Marqueur.PrendreFichierVerrou(marqueur))
        throw EGestion(QStringLiteral("Synchronisation : le marqueur \"%1\" n'a pu être pris").arg(marqueur));
}

TVieRun::~TVieRun()
{
    if (!SurServeur(D->Base)) {
        D->Marqueur.SupprimerEtLiberer();
        return;
    }
    // The lock dies with the connection anyway; a connection lost here has let it go already.
    try {
        // A named lock belongs to the session that took it, so the release must go through the
        // same connection. The value returned is ignored.
        LireEntier(D->Base, QStringLiteral("SELECT RELEASE_LOCK('%1')").arg(NomVerrou(D->Run)));
    } catch (const std::exception& e) {
        // Logged and not rethrown: an exception leaving a destructor would end the program.
        ZUBLog::Signaler(QStringLiteral("Synchronisation : verrou du traitement %1 : %2")
                             .arg(QString::number(D->Run), QString::fromUtf8(e.what())));
    }
}

bool RunVivant(TZUBDataBase& Base, quint32 Run)
{
    // Only a clear 1 means free. A null from the server becomes 0 and the run is taken as alive,
    // so its rows are kept.
    if (SurServeur(Base))
        return LireEntier(Base, QStringLiteral("SELECT IS_FREE_LOCK('%1')").arg(NomVerrou(Run))) != 1;
    const QString marqueur = FichierMarqueur(Base, Run);
    if (marqueur.isEmpty()) return true;
    ZUBBddJetFichiers::TVerrou essai;
    // Absent, or free to take: its holder is gone. A marker taken here is removed with the run.
    if (!QFileInfo::exists(marqueur) || essai.PrendreFichier(marqueur)) {
        essai.SupprimerEtLiberer();
        return false;
    }
    return true;
}

void CompenserRun(TZUBDataBase& Base, quint32 Run, const TContenuRun& Contenu)
{
    // The tag columns hold the identifier as a signed number, so run 4294967295 is looked for as
    // -1.
    const QString run = QString::number(qint32(Run));
    // A non-zero temporary code tells the rows the run inserted from those it only updated, which
    // carry the tag but must not be deleted.
    const QString lignes = QStringLiteral("(SELECT LE_CODE FROM LIGNE_ECRITURE WHERE LE_THREADID = %1 AND LE_CODE_TEMP <> 0)").arg(run);
    const QString lignesH = QStringLiteral("(SELECT HLE_CODE FROM HISTO_LIGNE_ECRITURE WHERE HLE_THREADID = %1 AND HLE_CODE_TEMP <> 0)").arg(run);
    // The order matters: analytic rows and VAT splits are found through their lines, so they go
    // while those lines still exist. Due dates carry the tag themselves.
    QStringList requetes = {QStringLiteral("DELETE FROM ECHEANCE WHERE (ECH_THREADID = %1)").arg(run)};
    if (Contenu.Analytique) requetes << QStringLiteral("DELETE FROM ANALYTIQUE WHERE LE_CODE IN %1").arg(lignes);
    if (Contenu.RepartTVA)
        requetes << QStringLiteral("DELETE FROM LIGNE_TVA_ENCAISSEMENT WHERE LE_CODE IN %1").arg(lignes)
                 << QStringLiteral("DELETE FROM LIGNE_TVA_DECAISSEMENT WHERE LE_CODE IN %1").arg(lignes);
    if (Contenu.HistoAnalytique) requetes << QStringLiteral("DELETE FROM HISTO_ANALYTIQUE WHERE HLE_CODE IN %1").arg(lignesH);
    // Deletions come before the resets, because a row whose tag is already 0 can no longer be
    // found by its run.
    if (Contenu.Ecritures)
        requetes << QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE (LE_THREADID = %1) AND (LE_CODE_TEMP <> 0)").arg(run)
                 << QStringLiteral("DELETE FROM ECRITURE WHERE (ECR_THREADID = %1) AND (ECR_CODE_TEMP <> 0)").arg(run)
                 << QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_THREADID = 0 WHERE (LE_THREADID = %1)").arg(run)
                 << QStringLiteral("UPDATE ECRITURE SET ECR_THREADID = 0 WHERE (ECR_THREADID = %1)").arg(run);
    if (Contenu.Histo)
        requetes << QStringLiteral("DELETE FROM HISTO_LIGNE_ECRITURE WHERE (HLE_THREADID = %1) AND (HLE_CODE_TEMP <> 0)").arg(run)
                 << QStringLiteral("DELETE FROM HISTO_ECRITURE WHERE (HE_THREADID = %1) AND (HE_CODE_TEMP <> 0)").arg(run)
                 << QStringLiteral("UPDATE HISTO_LIGNE_ECRITURE SET HLE_THREADID = 0 WHERE (HLE_THREADID = %1)").arg(run)
                 << QStringLiteral("UPDATE HISTO_ECRITURE SET HE_THREADID = 0 WHERE (HE_THREADID = %1)").arg(run);
    QString echec;
    // A failure does not stop the loop; the first message is kept and raised at the end.
    for (const QString& requete : requetes) {
        try {
            TZUBBlocTransactionnel bloc(Base);
            Ecrire(Base, requete);
            bloc.Valider();
        } catch (const std::exception& e) {
            if (echec.isEmpty()) echec = QString::fromUtf8(e.what());
        }
    }
    if (!echec.isEmpty()) throw EGestion(echec);
}

int RetirerRunsInterrompus(TZUBDataBase& Base)
{
    // The five tables whose tags CompenserRun looks up. Analytic rows and VAT splits are not
    // searched, since they are reached through their lines.
    static const QStringList marques = {
        QStringLiteral("SELECT DISTINCT ECR_THREADID FROM ECRITURE WHERE ECR_THREADID <> 0"),
        QStringLiteral("SELECT DISTINCT LE_THREADID FROM LIGNE_ECRITURE WHERE LE_THREADID <> 0"),
        QStringLiteral("SELECT DISTINCT ECH_THREADID FROM ECHEANCE WHERE ECH_THREADID <> 0"),
        QStringLiteral("SELECT DISTINCT HE_THREADID FROM HISTO_ECRITURE WHERE HE_THREADID <> 0"),
        QStringLiteral("SELECT DISTINCT HLE_THREADID FROM HISTO_LIGNE_ECRITURE WHERE HLE_THREADID <> 0")};
    // On a server the five marks come in one request: each statement there is a round trip.
    const QStringList requetes = SurServeur(Base) ? QStringList{marques.join(QStringLiteral(" UNION "))} : marques;
    // A run tagged in several tables is handled once. The cast back to unsigned turns a stored -1
    // into 4294967295, the number used in the lock's name.
    QSet<quint32> runs;
    for (const QString& requete : requetes) {
        // The server's own text, read straight from the session on the MySQL engine.
        if (const auto directs = LectureDirecteMySQL::Lire(Base, requete)) {
            while (directs->Suivant()) runs.insert(quint32(LectureDirecteMySQL::Entier(*directs, 0)));
            continue;
        }
        const auto lus = ZUBBdd::CreerRequete(Base, requete, true);
        for (lus->First(); !lus->Eof(); lus->Next()) runs.insert(quint32(lus->Fields(0).AsInteger()));
    }
    int retires = 0;
    for (quint32 run : runs) {
        // A caller that already holds its own lock is passed over here like other live runs.
        if (RunVivant(Base, run)) continue;
        // What a dead run had written is unknown, so the default content tries all kinds of rows.
        // An exception leaves the loop, and the runs not yet reached keep their tags for a later
        // call.
        CompenserRun(Base, run);
        ++retires;
    }
    return retires;
}
