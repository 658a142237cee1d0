/*
 * Answers where and whether documents are filed, from the classification plans of the commons, the
 * configuration and the "/" parameters. Plan questions go through LirePlanClassement, which
 * searches the table each time, whereas the program number and the programs' folder are cached for
 * the process. VerifierInstallationGed refreshes that folder before building a path from it, and
 * GedAutorisee combines the program number with the collaborator's right.
 */
#include "U_PlansGed.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "U_ConfigRep.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_ZUBFichier.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"

#include <optional>

namespace {

// The unit's two caches, kept for the whole process as the settings they hold.
struct TCachesGed {
    std::optional<int> Programme;
    // No value means not yet computed; an empty text is a computed answer, that there is no
    // folder, and is not computed again unless forced.
    std::optional<QString> Repertoire;
};

TCachesGed& Caches()
{
    static TCachesGed caches;
    return caches;
}

// A successful search leaves the table on the plan's row, and LirePlanClassement reads its fields
// from there. A table that is not active counts as a plan not found.
bool TrouverPlan(const QString& Code)
{
    TZUBTable& plans = DataModuleBDDCommun().TablePLAN_CLASSEMENT;
    return plans.Active() && plans.FindKey({Variant(Code)});
}

} // namespace

void LirePlanClassement(const QString& Code, QString& ArbogedCH, int& ArbogedID, bool& ModeAuto)
{
    // The absent-plan values are set first, so an early return leaves nothing from the caller's
    // variables.
    ArbogedCH.clear();
    ArbogedID = -1;
    ModeAuto = false;
    if (!TrouverPlan(Code)) return;
    TZUBTable& plans = DataModuleBDDCommun().TablePLAN_CLASSEMENT;
    ArbogedCH = FormaterCheminArbo(plans.FieldByName(QStringLiteral("ARBOGED_CH")).AsString());
    ArbogedID = plans.FieldByName(QStringLiteral("ARBOGED_ID")).AsInteger();
    ModeAuto = plans.FieldByName(QStringLiteral("PC_MODE_AUTO")).AsBoolean();
}

int ArbogedIdPlanClassement(const QString& Code)
{
    QString chemin;
    int id = -1;
    bool auto_ = false;
    LirePlanClassement(Code, chemin, id, auto_);
    return id;
}

bool ModeAutoPlanClassement(const QString& Code)
{
    QString chemin;
    int id = -1;
    bool auto_ = false;
    LirePlanClassement(Code, chemin, id, auto_);
    return auto_;
}

int ArbogedIdPlanSaisie()
{
    return ModeAutoPlanClassement(QStringLiteral("CSAI")) ? ArbogedIdPlanClassement(QStringLiteral("CSAI")) : -1;
}

QString FormaterCheminArbo(const QString& Chemin)
{
    // "Clients\Social" becomes "Clients->Social".
    return QString(Chemin).replace(u'\t', QStringLiteral("->")).replace(u'\\', QStringLiteral("->"));
}

int ProgrammeGed(bool Forcer)
{
    // Client access answers before the cache, neither reading nor filling it.
    if (DataModuleBDDCommun().ModeAccesClient()) return ProgrammeGedDocvane;
    // With a configuration file the value is the one its reading handed over.
    if (!ZUBParametre::Lire(QStringLiteral("/FICHIERCONFIG")).isEmpty()) Forcer = false;
    TCachesGed& caches = Caches();
    if (caches.Programme && !Forcer) return *caches.Programme;
    TConfigRep configuration;
    configuration.Lire();
    caches.Programme = configuration.ProgrammeGed();
    return *caches.Programme;
}

// The value given here replaces the cached one and holds until a forced reading.
void AffecterProgrammeGed(int Valeur) { Caches().Programme = Valeur; }

QString RepertoireExeGed(bool Forcer)
{
    TCachesGed& caches = Caches();
    if (caches.Repertoire && !Forcer) return *caches.Repertoire;
    QString installation;
    // The installation is tested first: without it the folder is empty even if "/REPEXEGED" is
    // given.
    if (!RepertoireRuZivari(installation)) {
        caches.Repertoire = QString();
    } else if (const QString force = ZUBParametre::Lire(QStringLiteral("/REPEXEGED")); !force.isEmpty()) {
        caches.Repertoire = force;
    } else if (ZUBSysteme::EstIDEEnExecution(false)) {
        ZubMessageDlg::Afficher(QStringLiteral("!!! Attention !!! Veuillez renseigner le paramètre \"/REPEXEGED\" pour forcer "
                                               "le chemin des exécutables de la GED !"),
                                mtWarning, {mbOK});
        // A forced call keeps the folder already known; only a first one stores an empty text.
        if (!caches.Repertoire) caches.Repertoire = QString();
    } else {
        caches.Repertoire = installation;
    }
    return *caches.Repertoire;
}

QString CheminProgrammeGed(const QString& Programme)
{
    const QString repertoire = RepertoireExeGed(false);
    return repertoire.isEmpty() ? Programme : CheminWindows::Joindre(repertoire, Programme);
}

bool VerifierInstallationGed()
{
    QStringList messages;
    // Forced, so that the path built below, which uses the cache, follows the current
    // installation.
    const QString repertoire = RepertoireExeGed(true);
    if (repertoire.isEmpty()) messages << QStringLiteral("Le répertoire d'installation de Docvane n'est pas défini.");
    const QString programme = CheminProgrammeGed(QStringLiteral("VUDUR.EXE"));
    // Finding the program is enough: a message already gathered about the folder is then dropped.
    if (ZUBFichier::Existe(programme)) return true;
    messages << QStringLiteral("Le fichier exécutable de Docvane est introuvable: \"%1\"").arg(programme)
             << QStringLiteral("Veuillez vérifier l'installation de Docvane.");
    ZubMessageDlg::Afficher(messages.join(QStringLiteral("\r\n")), mtWarning, {mbOK});
    return false;
}

bool GedAutorisee()
{
    // The right is looked up only when the program is the expected one.
    return ProgrammeGed(false) == ProgrammeGedDocvane
           && FonctionAutorisee(CodeCollaborateur(), QStringLiteral("TGED"), CodeDossier());
}
