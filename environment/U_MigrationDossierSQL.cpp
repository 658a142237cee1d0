// The creation of a dossier's SQL database on the dossiers server when the commons are on MySQL,
// with its report file.
#include "U_OuvertureDossier.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "EGestion.h"
#include "TDateTime.h"
#include "TStringList.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBValSQL.h"
#include "UqaClient.h"

#include <QFile>
#include <QTextStream>

namespace {

// Records in the commons that the dossier now lives in SQL. CreerBaseSQL calls it last, so a
// creation that raised leaves DOS_MIGRE as it was.
void MarquerDossierMigre(const QString& CabCode, const QString& DosCode)
{
    // The server is asked again instead of relying on the creation's answer: without a schema
    // found there, the flag is not written.
    if (!DossierSurMySQL(DosCode)) return;
    TZUBDataBase& commun = DataModuleBDDCommun().DatabaseC_COMMUN;
    commun.DebutBlocSynchronisation(CheminWindows::Joindre(ParametrageCommun().RepCommun, QStringLiteral("C_COMMUN.MDB")),
                                    QString(), RepertoireBase(), QStringLiteral("DB_C_COMMUN"));
    try {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                            QStringLiteral("UPDATE DOSSIER SET DOS_MIGRE = TRUE WHERE CAB_CODE = %1 AND DOS_CODE = %2")
                                .arg(ZUBValSQLJet::Texte(CabCode), ZUBValSQLJet::Texte(DosCode)));
    } catch (...) {
        // The block is ended before the error travels on; together with the call after the try,
        // each way out ends it exactly once.
        commun.FinBlocSynchronisation();
        throw;
    }
    commun.FinBlocSynchronisation();
}

// Creates the dossier's schema through the client platform, from compta.ini and compta.sql of the
// Base folder. Each refusal becomes an EGestion carrying the platform's own message, which
// MigrerDossierSQL writes into the report.
void CreerBaseSQL(const QString& DosCode)
{
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    if (!connexion) throw EGestion(QStringLiteral("Impossible de dialoguer avec UQAClient !"));
    const TZUBConnexionSysteme compte = DataModuleBDDCommun().GetCompteSysteme();
    if (!connexion->ConnectMaintenance(compte.Login, compte.Password, ParametrageCommun().WinAdrSrvDossiers))
        throw EGestion(QStringLiteral("Erreur connexion Uqa : ") + connexion->GetMessageErreurComplet());
    // The schema name combines the base name with the open firm and the dossier, so the firm must
    // already be open.
    const QString schema =
        NomBaseSurServeur(*DataModuleBDDCommun().DatabaseC_COMMUN.Moteur(), QStringLiteral("D_COMPTA"), CodeCabinet(), DosCode);
    const QString base = RepertoireBase();
    if (!connexion->CreerBaseDeDonneesSQL(schema, CheminWindows::Joindre(base, QStringLiteral("compta.ini")),
                                          CheminWindows::Joindre(base, QStringLiteral("compta.sql"))))
        throw EGestion(QStringLiteral("Erreur de création de dossier : ") + connexion->GetMessageErreurComplet());
    MarquerDossierMigre(CodeCabinet(), DosCode);
}

} // namespace

// Runs the creation and writes its report around it. A failure of type Exception or std::exception
// ends up in the report and is not passed on, so a normal return does not prove that the database
// exists.
void MigrerDossierSQL(const QString& DosCode)
{
    const TParametrageCommun& parametrage = ParametrageCommun();
    // shared fixed name: the report is handed to the dossier's next opening, in any run, which moves
    // it into the dossier's folder.
    const QString chemin = CheminWindows::VersLocalSansResolution(parametrage.RepTemporaire + DosCode
                                                                   + QStringLiteral("-RapportMigration.log"));
    QFile fichier(chemin);
    // A report that cannot be opened does not stop the creation: ligne then writes nothing.
    const bool ouvert = fichier.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    QTextStream rapport(&fichier);
    const auto ligne = [&](const QString& Texte) {
        if (ouvert) rapport << Texte << '\n';
    };
    ligne(QStringLiteral("Création du dossier SQL le ") + DateTimeToStr(Now()) + QStringLiteral(" par le collaborateur ")
          + CodeCollaborateur());
    ligne(QStringLiteral("Application en cours : ") + ZUBSysteme::ObtenirNomExecutable());
    const QString parametres = ZUBParametre::ObtenirChaineMasquee();
    if (!parametres.trimmed().isEmpty()) ligne(QStringLiteral("Chaine de paramètre passée :") + parametres);
    ligne(QString(37, u'-'));
    // Written before the attempt, so this heading appears in each report. When the line of dashes
    // follows it directly, nothing was raised.
    ligne(QStringLiteral("Exception levé en cours de processus :"));
    try {
        CreerBaseSQL(DosCode);
    } catch (const Exception& e) {
        ligne(QStringLiteral("Exception levée : ") + e.Message());
    } catch (const std::exception& e) {
        ligne(QStringLiteral("Exception levée : ") + QString::fromUtf8(e.what()));
    }
    ligne(QString(36, u'-'));
    ligne(QStringLiteral("Les 30 dernières lignes du tracés : "));
    TStringList trace;
    // The trace is read after the attempt, so that its last 30 lines can include what the creation
    // logged.
    ZUBLog::RetournerFinTracer(trace, 30);
    for (int i = 0; i < trace.Count(); ++i) ligne(trace[i]);
    ligne(QString(36, u'-'));
    ligne(QStringLiteral("Fin du tracé"));
    // Pushes the text still buffered in the stream to the file while it is open.
    rapport.flush();
    fichier.close();
    // The report stays only when this marker file is in the commons folder; otherwise it is
    // deleted, whether the creation succeeded or failed.
    if (!ZUBFichier::Existe(CheminWindows::Joindre(parametrage.RepCommun, QStringLiteral("RapportMigrationDossier.zub"))))
        QFile::remove(chemin);
}
