/*
 * Helpers for upgrade steps, built around Param or an explicit connection. The connection
 * functions create a TZUBDataBase, give it its alias, have InitialisationBases() open it and hand
 * ownership to the caller. The others run statements as a group, retry a read, or copy rows into a
 * MySQL table. They keep no state, so a step may call them in any order once its connection
 * exists.
 */
#include "U_EtapesMiseAJour.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_ExecuterDB.h"
#include "TField.h"
#include "U_InitialisationBases.h"
#include "U_UtilsDiversTransaction.h"
#include "U_ZUBValSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"

#include <QFileInfo>
#include <QThread>

// The firm and dossier codes are read from the folder of Fichier, so the path must include that
// folder. On a refusal the exception also frees the half-prepared connection.
std::unique_ptr<TZUBDataBase> ConnexionDossierEtape(const QString& Alias, const QString& Fichier)
{
    auto base = std::make_unique<TZUBDataBase>(Alias);
    base->SetDatabaseName(Alias);
    QString cabinet, dossier;
    ExtraireCodesCabinetDossier(Fichier, cabinet, dossier);
    if (!InitialisationBases().InitBDDDossier(cabinet, dossier, *base, Fichier))
        throw EGestion(QStringLiteral("Erreur de connexion à la base %1 !").arg(Fichier));
    return base;
}

std::unique_ptr<TZUBDataBase> ConnexionDossierCompta(const QString& Param)
{
    return ConnexionDossierEtape(AliasDossierCompta, Param);
}

QString RepertoireDossierEtape(const QString& Param)
{
    return QFileInfo(ZUBBddJetFichiers::Local(Param)).absolutePath();
}

void ExecuterEnBloc(TZUBDataBase& Base, const QStringList& Requetes)
{
    TZUBBlocTransactionnel bloc(Base);
    // An exception from one statement skips Valider, so the earlier ones are not kept either.
    for (const QString& requete : Requetes)
        ZUBBdd::ExecuterSQL(Base, requete);
    bloc.Valider();
}

std::unique_ptr<TZUBDataBase> ConnexionCommunEtape(const QString& Alias, const QString& NomFichier)
{
    auto base = std::make_unique<TZUBDataBase>(Alias);
    base->SetDatabaseName(Alias);
    InitialisationBases().InitBDD(*base, CheminWindows::Joindre(InitialisationBases().RepertoireCommun(), NomFichier), false);
    return base;
}

// "PAIE2024.OLD.MDB" is cut at its first point to "PAIE2024", whose last four characters give
// 2024. A name without a point is used whole.
int MillesimeEtape(const QString& Param)
{
    const QString nom = ZUBBddJetFichiers::NomFichier(Param);
    const qsizetype point = nom.indexOf(u'.');
    const QString avant = point < 0 ? nom : nom.left(point);
    return StrToInt(avant.right(4));
}

bool OuvrirRequeteAvecEssais(TZUBQuery& Requete)
{
    constexpr int essais = 3;
    for (int essai = 1; essai <= essais; ++essai) {
        try {
            Requete.Open();
            return true;
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("Lecture impossible (essai %1 sur %2) : %3")
                                 .arg(QString::number(essai), QString::number(essais), MessageException(e)));
        }
        // The wait falls only between tries, so a query that keeps failing holds the calling
        // thread for two seconds of pauses, and the third failure returns at once.
        if (essai < essais)
            QThread::msleep(1000);
    }
    return false;
}

// Fields are read by position and Colonnes only names them: field i of Lignes must be the value
// for Colonnes[i], and Lignes needs at least as many fields as there are names.
void ReconstruireTableMySQL(TZUBDataBase& Copie, const QString& Table, const QString& Creation, TZUBQuery& Lignes,
                            const QStringList& Colonnes)
{
    TTransaction transaction(Copie);
    transaction.ExecuterSQL(QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(Table));
    transaction.ExecuterSQL(Creation);
    transaction.ExecuterSQL(QStringLiteral("DELETE FROM %1").arg(Table));
    for (Lignes.First(); !Lignes.Eof(); Lignes.Next()) {
        QStringList valeurs;
        // A null field is written as an empty text, not as NULL, so the copy no longer tells the
        // two apart.
        for (int i = 0; i < Colonnes.size(); ++i)
            valeurs << ZUBValSQLJet::Texte(Lignes.Fields(i).IsNull() ? QString() : Lignes.Fields(i).AsString());
        transaction.ExecuterSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, Colonnes.join(QStringLiteral(", ")), valeurs.join(QStringLiteral(", "))));
    }
    transaction.Valider();
}
