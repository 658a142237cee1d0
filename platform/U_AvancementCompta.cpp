/*
 * Feeds the progress dashboard of UQAClient with the state of an accounting dossier.
 * LancerAvancementCompta runs a TTraitementAvancementCompta, whose wait window calls back Traiter;
 * that connects, selects the dossier and hands over to Alimenter. Each step there declares its
 * families and codes, reads the dossier and adds values to the same TAvancementUqaClient, and
 * Applique closes the sequence. The steps share the exercise bounds Debut and Fin and the table of
 * EDI transmissions, both set before the first step. Initialisation must run before the others,
 * since it removes the values of earlier runs that they send again.
 */
#include "U_AvancementCompta.h"

#include "D_BDDCommun.h"
#include "U_AvancementDeclarations.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_ZUBDataBase.h"

#include "U_ModulesDonnees.h"
#include "D_BDDCompta.h"
#include "U_ErreurUqaClient.h"
#include "U_GenPlaq.h"
#include "U_ZUBTable.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"

namespace {

// Sent where a value belongs to the dossier as a whole and not to an AAAAMM month.
const QString SansPeriode = QStringLiteral("189912");

// One family with its one code, as Declarer sends them. The texts are UTF-8 and go through Texte
// before use.
struct TCodeAvancement {
    const char* Famille;
    const char* LibelleFamille;
    const char* Code;
    const char* Libelle;
    const char* Description;
};

// The entry-line families, by origin (ECR_STATUT): the first counts every line.
const TCodeAvancement CodesEcritures[] = {
    {"CE_ECR", "Nombre d'écritures", "NBECR", "Nb. d'écritures par journaux", "Nombre d'écritures par journaux"},
    {"CE_ECR_IMP", "Nb. écritures des imports", "NBECRIMP", "Nb. écritures des imports", "Nombre d'écritures importée"},
    {"CE_ECR_ZEQ", "Nb. écritures des imports depuis ZEQ", "NBECRZEQ", "Nb. écritures imports ZEQ", "Nombre d'écritures importée depuis ZEQ"},
    {"CE_ECR_BANQUE", "Nb.écritures / relevé bancaire", "NBECRBQE", "Nb.écritures / relevé bancaire", "Nombre d'écritures par releve bancaire"},
    {"CE_ECR_UQA", "Nb. écritures des imports depuis UQA", "NBECRUQA", "Nb. écritures imports UQA", "Nombre d'écritures importée depuis UQA"},
    {"CE_ECR_WEBVANE", "Nb. écritures des imports depuis Webvane", "NBECRWEBVANE", "Nb. écritures imports Webvane", "Nombre d'écritures importée depuis Webvane"},
    {"CE_ECR_ZIRIRUR", "Nb. écritures depuis ZIRIRur", "NBECRZIRIRUR", "Nb. écritures ZIRIRur", "Nombre d'écritures depuis ZIRIRur"},
    {"CE_ECR_ROBOT", "Nb. écritures depuis le Robot", "NBECRROBOT", "Nb. écritures venant du Robot", "Nombre d'écritures importée depuis le Robot"},
};
// Declared in this order on the dashboard.
const int OrdreDeclarationEcritures[] = {0, 3, 7, 1, 2, 4, 5, 6};

// CompteursCompte repeats these codes when it sends the counts, and CodesSansPeriodeEffaces when
// they are cleared, so a code changed here must be changed in both places.
const TCodeAvancement CodesCompteurs[] = {
    {"CE_PTS_SUS", "Nombre Compte en suspens", "NB_COMPTE_SUSP", "Nb. Compte point en suspens", "Nombre Compte avec point en suspens"},
    {"CE_CPT_REV", "Nombre Compte non révisé", "NB_COMPTE_NON_REV", "Nb. Compte non révisé", "Nombre Compte non révisé"},
    {"CE_CPT_SUP", "Nombre Compte non supervisé", "NB_COMPTE_NON_SUP", "Nb. Compte non supervisé", "Nombre Compte non supervisé"},
    {"CE_CYC_REV", "Nombre Cycle non révisé", "NB_CYCLE_NON_REV", "Nb. Cycle non révisé", "Nombre Cycle non révisé"},
    {"CE_CYC_SUP", "Nombre Cycle non supervisé", "NB_CYCLE_NON_SUP", "Nb. Cycle non supervisé", "Nombre Cycle non supervisé"},
    {"CE_CPT_ATT", "Nombre Compte attente", "NB_COMPTE_ATT", "Nb. Compte attente", "Nombre Compte attente"},
};

// The values cleared for the current exercise before the run sends them again (family, code).
const char* const ValeursEffacees[][2] = {
    {"CE_EDI-TVA", "TVA (3310-CA3)"}, {"CE_EDI-TVA", "TVA (3514 Acompte)"}, {"CE_EDI-TVA", "TVA (3525-bis Acompte)"},
    {"CE_EDI-TVA", "TVA (3517-S)"}, {"CE_EDI-TVA", "TVA (3517-B)"},
    {"CE_EDI-LIA", "Liasse fiscale(2065)"}, {"CE_EDI-LIA", "Liasse fiscale(2031)"}, {"CE_EDI-LIA", "Liasse fiscale(2143)"},
    {"CE_EDI-LIA", "Liasse fiscale(2139)"}, {"CE_EDI-LIA", "Liasse fiscale(2036)"}, {"CE_EDI-LIA", "Liasse fiscale(2036/2031)"},
    {"CE_EDI-LIA", "Liasse fiscale(2036)"}, {"CE_EDI-LIA", "Liasse fiscale(2035)"}, {"CE_EDI-LIA", "Liasse fiscale(2072-C)"},
    {"CE_EDI-LIA", "Liasse fiscale(2072-S)"}, {"CE_EDI-LIA", "Tableaux OG"},
    {"CE_EDI-TVS", "TVS(2855)"},
    {"CE_EDI-CET", "1329AC - 1er acompte"}, {"CE_EDI-CET", "1329AC - 2nd acompte"}, {"CE_EDI-CET", "1329DEF"},
    {"CE_EDI-CET", "1330CVAE"}, {"CE_EDI-CET", "1447/1447M"}, {"CE_EDI-CET", "1327/1327S"}, {"CE_EDI-CET", "1332/1332S"},
    {"CE_EDI-IS", "2571 - 1er acompte"}, {"CE_EDI-IS", "2571 - 2ème acompte"}, {"CE_EDI-IS", "2571 - 3ème acompte"},
    {"CE_EDI-IS", "2571 - 4ème acompte"}, {"CE_EDI-IS", "2572"},
    {"CE_EDI-TS", "2501 - Mensuel"}, {"CE_EDI-TS", "2501 - Trimestriel"}, {"CE_EDI-TS", "2502 - Annuel"},
    {"CE_EDI-D2", "DAS2"}, {"CE_EDI_TGA", "TGAP(2020) - acompte"}, {"CE_EDI_TGA", "TGAPD(2020)"},
    {"CE_EDI_TVV", "TVVI(2746)"}, {"CE_EDI-DIV", "DIV(2561)"}, {"CE_EDI-DIV", "DIV(2777)"},
    {"CE_ZIRIRUR", "NbZIRIrur"}, {"CE_ECR", "NBECR"}, {"CE_ECR_BANQUE", "NBECRBQE"}, {"CE_ECR_ROBOT", "NBECRROBOT"},
    {"CE_ECR_IMP", "NBECRIMP"}, {"CE_ECR_ZEQ", "NBECRZEQ"}, {"CE_ECR_UQA", "NBECRUQA"},
    // Sent again at every run like its siblings, so it is cleared with them: otherwise the
    // ZUB-Fact line counts of earlier runs would add up on the dashboard.
    {"CE_ECR_ZIRIRUR", "NBECRZIRIRUR"},
    {"CE_ECR_WEBVANE", "NBECRWEBVANE"}, {"CE_ECR_VAL", "NB_ECR_VALID"},
};

// Codes cleared by name alone, without exercise bounds. Clearing also matters for a code that then
// gets no new value, such as CLE_MB under the agricultural plan or NB_GRQS_TRAIT when the review
// database is closed: the old figure does not linger.
const char* const CodesSansPeriodeEffaces[] = {
    "NB_COMPTE_SUSP", "NB_COMPTE_NON_REV", "NB_COMPTE_NON_SUP", "NB_CYCLE_NON_REV", "NB_CYCLE_NON_SUP",
    "NB_COMPTE_ATT", "NB_BQE_TRAIT", "NB_GRQS_TRAIT", "CLE_CA", "CLE_MB", "CLE_VA", "CLE_EB", "CLE_RN",
    "CLE_AUTO", "CLE_F_ROUL"};

// The literals hold accented letters in UTF-8, so they are decoded explicitly.
QString Texte(const char* Valeur)
{
    return QString::fromUtf8(Valeur);
}

// The day is dropped, so two dates of the same month give the same period.
QString Periode(TDateTime Date)
{
    int a, m, j;
    DecodeDate(Date, a, m, j);
    return FormaterPeriodeAAAAMM(a, m);
}

QString DateAAAAMMJJ(TDateTime Date)
{
    int a, m, j;
    DecodeDate(Date, a, m, j);
    return FormaterDateAAAAMMJJ(a, m, j);
}

// The family goes first because the code is attached to it by name. JournalObligatoire is true for
// the entry counts, whose values carry a journal, and false for the account counters, which have
// none.
void Declarer(TAvancementUqaClient& Avancement, const TCodeAvancement& Code, int Type, int SousType, bool JournalObligatoire)
{
    Avancement.AjouterFamille(Texte(Code.Famille), Texte(Code.LibelleFamille), Type, SousType);
    Avancement.AjouterCode(Texte(Code.Famille), Texte(Code.Code), Texte(Code.Libelle), Texte(Code.Description), false,
                           JournalObligatoire);
}

// A value of a code without period.
void ValeurSansPeriode(TAvancementUqaClient& Avancement, const QString& Code, Currency Montant, const QString& DatePrevue = QString())
{
    Avancement.AjouterValeur(Code, SansPeriode, QString(), QString(), 0, DatePrevue, QString(), QString(), 0, 0, QString(), Montant);
}

// Journal is usually a journal code, but SuiviZUBFact uses the same slot to tell checked invoices
// from unchecked ones.
void ValeurMois(TAvancementUqaClient& Avancement, const QString& Code, const QString& AAAAMM, const QString& Journal, Currency Montant)
{
    Avancement.AjouterValeur(Code, AAAAMM, QString(), Journal, 0, QString(), QString(), QString(), 0, 0, QString(), Montant);
}

// The last argument asks for an opened query, so callers read the first row at once. A query with
// parameters cannot come through here: RelevesBancaires passes false and opens it after setting
// them.
std::unique_ptr<TZUBQuery> Lire(const QString& Base, const QString& Sql)
{
    return ZUBBdd::CreerRequete(Base, Sql, true);
}

// Sum of NB_COMPTE over a grouped query, and its number of rows.
std::pair<int, int> SommeEtGroupes(const QString& Sql)
{
    // One row per cycle: cycles of 3 and 5 accounts give {8, 2}, that is 8 accounts in 2 cycles.
    // No row gives {0, 0}.
    auto requete = Lire(AliasBDDDossierCompta, Sql);
    int somme = 0, groupes = 0;
    for (; !requete->Eof(); requete->Next()) {
        somme += requete->FieldByName(QStringLiteral("NB_COMPTE")).AsInteger();
        ++groupes;
    }
    return {somme, groupes};
}

QDate DateDe(TDateTime Date)
{
    int a, m, j;
    DecodeDate(Date, a, m, j);
    return QDate(a, m, j);
}

// Declarations only reports whether this database is open, while QuestionsRevision also reads it.
const QString BaseRevision = QStringLiteral("DB_D_REVISION");

// The database of the alias is registered and connected.
bool BaseOuverte(const QString& Alias)
{
    const TZUBDataBase* base = RechercherDataBase(Alias);
    return base && base->Connected();
}

// The key figures: the statement line of each code, under the agricultural plan and the others.
struct TChiffreCle {
    const char* Famille;
    const char* Libelle;
    const char* Code;
    const char* LigneAgricole;  // none: no value under that plan
    const char* Ligne;
};
// Family, label and code are the same under both plans and only the statement line read differs:
// CLE_EB comes from EBE2 under the agricultural plan and from E.B.E. otherwise. Each code also
// stands in CodesSansPeriodeEffaces, so that its former value is cleared.
const TChiffreCle ChiffresClesEtats[] = {
    {"CE_CLE_CA", "Chiffre d'affaire", "CLE_CA", "CA", "CA"},
    {"CE_CLE_MB", "Marge brute", "CLE_MB", nullptr, "MARGE_BRUTE_PROD"},
    {"CE_CLE_VA", "Valeur ajoutée", "CLE_VA", "VAL_AJOU", "VAL_AJOUTEE"},
    {"CE_CLE_EB", "Excédent brut", "CLE_EB", "EBE2", "E.B.E."},
    {"CE_CLE_RN", "Résultat net", "CLE_RN", "RESULTAT", "RESULTAT"},
    {"CE_CLE_AU", "Capacité d'autofinancement", "CLE_AUTO", "AGB_CAF_FIN", "CAF_FIN"},
    {"CE_CLE_FR", "Besoin en fond de roulement", "CLE_F_ROUL", "AGB_FIN_BFR", "FINANC_BFR"},
};

} // namespace

// Sets the default services and ties the wait window to Traiter. The callback captures this, so
// the object must stay in place, neither moved nor destroyed, while the window runs.
TTraitementAvancementCompta::TTraitementAvancementCompta()
{
    AttenteAvancement.SurTraitement = [this](TAttente*) { Traiter(); };
    GenerationEtats = GenerationEtatsSynthese;
    // Collaborator and dossier are read at each call, so the right is checked for those current at
    // that moment and not at construction.
    DroitAccorde = [](const QString& Droit) { return FonctionAutorisee(CodeCollaborateur(), Droit, CodeDossier()); };
    // Declarations calls this without testing it, so it must never be left empty; only
    // GenerationEtats may be, and ChiffresCles then skips its values.
    RevisionInstallee = [] { return ApplisInstallees().Contient(aORI); };
}

void TTraitementAvancementCompta::Executer()
{
    // Nine fixed steps and the saving each advance the window by one, ten in all, which leaves
    // seven positions for the steps listed by TDeclarationsAvancement::Etapes. A step added on
    // either side calls for a new maximum.
    AttenteAvancement.SetValeurMax(17);
    AttenteAvancement.SetPosition(0);
    AttenteAvancement.SetTexte(QStringLiteral("Alimentation du tableau d'avancement : Connexion"));
    // Hands control to the wait window, which runs Traiter through SurTraitement.
    AttenteAvancement.Executer();
}

void TTraitementAvancementCompta::Traiter()
{
    // A dossier without ADR_CODE has nothing to be matched with in UQAClient, so only the closing
    // trace is written.
    const QString adrCode = VarToStr(ModuleCommun().ChampDossier(QStringLiteral("ADR_CODE"))).trimmed();
    if (!adrCode.isEmpty()) {
        ZUBLog::Signaler(QStringLiteral("Alimentation du tableau d'avancement"));
        // The client may come back null; the run then ends quietly, without an error message.
        std::unique_ptr<TAvancementUqaClient> avancement = TAvancementUqaClient::Creer();
        if (avancement) {
            try {
                if (Connecter(*avancement)) {
                    ZUBLog::Signaler(QStringLiteral("Avancement : Connexion au dossier \"%1\"").arg(adrCode));
                    // The dossier must be selected before any value is added. When UQAClient does
                    // not know the code, the error is shown and nothing is fed.
                    if (avancement->DefinirCodeDossier(adrCode))
                        Alimenter(*avancement);
                    else
                        AfficherErreurAvance(*avancement, QStringLiteral("Tableau d'avancement : aucun dossier correspondant sous UQAClient !"));
                }
            } catch (...) {
                // Traces the end of the dialogue on failure too, then lets the exception go on to
                // the caller.
                ZUBLog::Signaler(QStringLiteral("Fin de dialogue avec UQAClient"));
                throw;
            }
            ZUBLog::Signaler(QStringLiteral("Fin de dialogue avec UQAClient"));
        }
    }
    ZUBLog::Signaler(QStringLiteral("Avancement : Fin de l'alimentation du tableau d'avancement"));
}

// A refused connection is shown to the user and returned as false, not thrown, so Traiter simply
// goes on to its end.
bool TTraitementAvancementCompta::Connecter(TAvancementUqaClient& Avancement)
{
    ZUBLog::Signaler(QStringLiteral("Avancement : Connexion à la base \"%1\" avec le collaborateur \"%2\"")
                         .arg(ParametrageCommun().UqaClientSQLBase, CodeCollaborateur()));
    if (Avancement.Connecter())
        return true;
    AfficherErreurAvance(Avancement, QStringLiteral("Tableau d'avancement : impossible de se connecter à UQAClient !"));
    return false;
}

// A step's trace line, then the wait window one position further with the step's text.
void TTraitementAvancementCompta::Etape(const char* Trace, const char* Texte)
{
    ZUBLog::Signaler(QString::fromUtf8(Trace));
    AttenteAvancement.SetPosition(AttenteAvancement.Position() + 1);
    AttenteAvancement.SetTexte(QString::fromUtf8(Texte));
}

// Runs the steps in a fixed order and leaves the same state behind on success and on failure:
// errors shown, transmissions released. An exception in a step skips Applique and is passed on.
void TTraitementAvancementCompta::Alimenter(TAvancementUqaClient& Avancement)
{
    // Set first because Initialisation clears the monthly values between these two periods.
    Debut = Periode(DateDebutExercice());
    Fin = Periode(DateFinExercice());
    try {
        ZUBLog::Signaler(QStringLiteral("Avancement : Chargement de la KbmMemTable GEN_EDI_TDFC"));
        AttenteAvancement.SetTexte(QStringLiteral("Alimentation du tableau d'avancement : Chargement des données"));
        KbmMemTableEDI = std::make_unique<TTransmissionsEDI>();
        // Loaded before the steps because Declarations dereferences the table without testing it.
        KbmMemTableEDI->Charger(CodeCabinet(), CodeDossier());
        Initialisation(Avancement);
        Ecritures(Avancement);
        SuiviZUBFact(Avancement);
        Declarations(Avancement);
        CompteursCompte(Avancement);
        EcrituresValidees(Avancement);
        RelevesBancaires(Avancement);
        QuestionsRevision(Avancement);
        ChiffresCles(Avancement);
        DatesCloture(Avancement);
        ZUBLog::Signaler(QStringLiteral("Avancement : Enregistrement des données alimentées"));
        AttenteAvancement.SetPosition(AttenteAvancement.Position() + 1);
        AttenteAvancement.SetTexte(QStringLiteral("Alimentation du tableau d'avancement : Enregistrement"));
        // A refusal is reported and not thrown; the errors gathered by the client are still listed
        // afterwards.
        if (!Avancement.Applique())
            AfficherErreurAvance(Avancement, QStringLiteral("Tableau d'avancement : impossible de mettre à jour le tableau d'avancement"));
    } catch (...) {
        // The errors collected before the exception are shown here, since the normal path below is
        // no longer reached. The table is then released, so no transmissions stay in memory after
        // the run.
        AfficherErreurs(Avancement);
        KbmMemTableEDI.reset();
        throw;
    }
    AfficherErreurs(Avancement);
    KbmMemTableEDI.reset();
}

// Stamps the dashboard with the day of the run, then removes what the following steps will send
// again.
void TTraitementAvancementCompta::Initialisation(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Initialisation des données", "Alimentation du tableau d'avancement : Initialisation");
    const QString majAv = QStringLiteral("DOS_MAJ_AV");
    const QString libelle = QStringLiteral("Date du dernier avancement");
    const QString aujourdhui = FormaterDateAAAAMMJJ(Aujourdhui.year(), Aujourdhui.month(), Aujourdhui.day());
    Avancement.AjouterFamille(majAv, libelle, 99, 2);
    Avancement.AjouterCode(majAv, majAv, libelle, libelle, false, false);
    // The information is the date itself, passed twice, and the amount stays 0.
    Avancement.AjouterValeur(majAv, SansPeriode, QString(), QString(), 0, aujourdhui, aujourdhui, QString(), 0, 0, QString(), 0);
    // Bounded by the exercise, so the months outside Debut to Fin are not asked to be removed.
    for (const auto& paire : ValeursEffacees)
        Avancement.SupprimerValeurs(Texte(paire[0]), Texte(paire[1]), Debut, Fin);
    for (const char* code : CodesSansPeriodeEffaces)
        Avancement.SupprimerValeur(Texte(code));
}

// Sends two kinds of line counts for each journal and month: one per known origin, and a total
// over every origin under NBECR.
void TTraitementAvancementCompta::Ecritures(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation des écritures", "Alimentation du tableau d'avancement : Nombre d'écritures");
    // The table is ordered by ECR_STATUT for the lookup below, so the order wanted on the
    // dashboard is kept in a separate list of indexes.
    for (int index : OrdreDeclarationEcritures)
        Declarer(Avancement, CodesEcritures[index], 10, 1, true);
    // The sort on journal, year and month is what makes the group detection below work: rows of
    // one group must follow each other, or its total would be sent in pieces.
    auto lignes = Lire(AliasBDDDossierCompta, QStringLiteral(
        "SELECT COUNT(LE_CODE) AS NB_LIGNE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_STATUT FROM ECRITURE INNER JOIN LIGNE_ECRITURE "
        "ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE GROUP BY JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_STATUT "
        "ORDER BY JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_STATUT"));
    int total = 0;
    while (!lignes->Eof()) {
        const QString journal = lignes->FieldByName(QStringLiteral("JNL_CODE")).AsString();
        const int annee = lignes->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger();
        const int mois = lignes->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger();
        const int statut = lignes->FieldByName(QStringLiteral("ECR_STATUT")).AsInteger();
        const int nombre = lignes->FieldByName(QStringLiteral("NB_LIGNE")).AsInteger();
        const QString periode = FormaterPeriodeAAAAMM(annee, mois);
        // The status is the index into CodesEcritures, so the rows of that table must keep their
        // places. Any other status, 0 included, has no code of its own and counts only in the
        // total.
        if (statut >= 1 && statut <= 7)
            ValeurMois(Avancement, Texte(CodesEcritures[statut].Code), periode, journal, nombre);
        total += nombre;
        // The row is left before the group test, which compares the next row with the values
        // copied above. At the end of the data Eof is tested first, so no field is read past the
        // last row.
        lignes->Next();
        const bool finGroupe = lignes->Eof() || lignes->FieldByName(QStringLiteral("JNL_CODE")).AsString() != journal
                               || lignes->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger() != annee
                               || lignes->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger() != mois;
        // For one journal and month, 10 lines of status 0 and 4 of status 2 send NBECRZEQ = 4 and
        // then NBECR = 14.
        if (finGroupe) {
            ValeurMois(Avancement, QStringLiteral("NBECR"), periode, journal, total);
            total = 0;
        }
    }
}

// Splits the invoices of each month into checked and unchecked ones.
void TTraitementAvancementCompta::SuiviZUBFact(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation du suivi ZUB-Fact", "Alimentation du tableau d'avancement : Suivi ZUB-Fact");
    // Counts entries, whereas NBECRZIRIRUR in Ecritures counts the lines of those entries. The
    // sort by year and month keeps the rows of a month together.
    auto factures = Lire(AliasBDDDossierCompta, QStringLiteral(
        "SELECT COUNT(ECR_CODE) AS NB_FACT, ECR_VERIF, ECR_ANNEE, ECR_MOIS FROM ECRITURE WHERE (ECR_STATUT = 6) "
        "GROUP BY ECR_VERIF, ECR_ANNEE, ECR_MOIS ORDER BY ECR_ANNEE, ECR_MOIS, ECR_VERIF DESC"));
    const QString code = QStringLiteral("NbZIRIrur");
    Avancement.AjouterFamille(QStringLiteral("CE_ZIRIRUR"), QStringLiteral("Suivi ZUB-Fact"), 10, 1);
    Avancement.AjouterCode(QStringLiteral("CE_ZIRIRUR"), code, QStringLiteral("Nb. de factures ZUB-Fact"),
                           QStringLiteral("Nombre de factures ZUB-Fact"), false, true);
    // Running counts of the current month. Only the mark O counts as checked; every other content
    // of ECR_VERIF, blank included, goes to the unchecked side.
    int verifiees = 0, nonVerifiees = 0;
    while (!factures->Eof()) {
        const int annee = factures->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger();
        const int mois = factures->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger();
        const int nombre = factures->FieldByName(QStringLiteral("NB_FACT")).AsInteger();
        (factures->FieldByName(QStringLiteral("ECR_VERIF")).AsString() == QLatin1String("O") ? verifiees : nonVerifiees) += nombre;
        factures->Next();
        // While the next row is of the same month the counts go on. Rows O = 5 and N = 2 of a
        // month thus end as one value of 5 and one of 2.
        if (!factures->Eof() && factures->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger() == annee
            && factures->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger() == mois)
            continue;
        const QString periode = FormaterPeriodeAAAAMM(annee, mois);
        // A zero count is not sent, so a month with every invoice checked shows only the checked
        // value.
        if (verifiees != 0)
            ValeurMois(Avancement, code, periode, QStringLiteral("Vérifiées"), verifiees);
        if (nonVerifiees != 0)
            ValeurMois(Avancement, code, periode, QStringLiteral("Non vérif."), nonVerifiees);
        verifiees = nonVerifiees = 0;
    }
}

// Counts the accounts and cycles still open, all without period. Zero counts are sent as well,
// which shows that the work is done.
void TTraitementAvancementCompta::CompteursCompte(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation des compteurs de compte", "Alimentation du tableau d'avancement : Nombre de compte");
    for (const TCodeAvancement& code : CodesCompteurs)
        Declarer(Avancement, code, 99, 1, false);
    // A COUNT without GROUP BY returns exactly one row, so the value is read below without an Eof
    // test.
    auto suspens = Lire(AliasBDDDossierCompta, QStringLiteral("SELECT COUNT(CPT_CODE) AS NB_COMPTE FROM COMPTE "
                                                    "WHERE (CPT_PT_SUSPENS = TRUE) AND (CPT_PT_REGLE = FALSE)"));
    // Grouping by cycle yields both figures from one query: the sum of the groups is the number of
    // accounts, the number of groups that of cycles.
    const auto [nonRevises, cyclesNonRevises] = SommeEtGroupes(QStringLiteral(
        "SELECT Count(CPT_CODE) AS NB_COMPTE, CYC_CODE FROM BALANCE WHERE BALANCE.BAL_REV = \"N\" GROUP BY CYC_CODE"));
    // IS NULL: an equality with NULL never holds, and accounts without supervisor must count.
    const auto [nonSupervises, cyclesNonSupervises] = SommeEtGroupes(QStringLiteral(
        "SELECT Count(CPT_CODE) AS NB_COMPTE, CYC_CODE FROM BALANCE WHERE (COL_CODE_SUP IS NULL) OR (COL_CODE_SUP = \"\") "
        "GROUP BY CYC_CODE"));
    // Accounts beginning with 47 whose debits and credits differ. An account with 100 on each side
    // is settled and is dropped by HAVING. Each remaining row is one account, so counting rows is
    // enough.
    auto attente = Lire(AliasBDDDossierCompta, QStringLiteral(
        "SELECT CPT_CODE, SUM([LE_DEB_PIV]-[LE_CRE_PIV]) AS SOLDE FROM LIGNE_ECRITURE WHERE (CPT_CODE LIKE \"47*\") "
        "GROUP BY CPT_CODE HAVING SUM([LE_DEB_PIV]-[LE_CRE_PIV]) <> 0"));
    int comptesAttente = 0;
    for (; !attente->Eof(); attente->Next())
        ++comptesAttente;
    ValeurSansPeriode(Avancement, QStringLiteral("NB_COMPTE_SUSP"), suspens->FieldByName(QStringLiteral("NB_COMPTE")).AsInteger());
    ValeurSansPeriode(Avancement, QStringLiteral("NB_COMPTE_NON_REV"), nonRevises);
    ValeurSansPeriode(Avancement, QStringLiteral("NB_CYCLE_NON_REV"), cyclesNonRevises);
    ValeurSansPeriode(Avancement, QStringLiteral("NB_COMPTE_NON_SUP"), nonSupervises);
    ValeurSansPeriode(Avancement, QStringLiteral("NB_CYCLE_NON_SUP"), cyclesNonSupervises);
    ValeurSansPeriode(Avancement, QStringLiteral("NB_COMPTE_ATT"), comptesAttente);
}

void TTraitementAvancementCompta::EcrituresValidees(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation des compteurs d'écriture validé",
          "Alimentation du tableau d'avancement : Nombre d'écriture validé");
    Avancement.AjouterFamille(QStringLiteral("CE_ECR_VAL"), QStringLiteral("Nombre écriture validée"), 99, 1);
    Avancement.AjouterCode(QStringLiteral("CE_ECR_VAL"), QStringLiteral("NB_ECR_VALID"), QStringLiteral("Nb. ecriture valide"),
                           QStringLiteral("Nombre d'écriture validée"), false, false);
    // An entry counts once its validation date is other than 0. A NULL date does not satisfy the
    // comparison and is left out too.
    auto validees = Lire(AliasBDDDossierCompta, QStringLiteral("SELECT COUNT(ECR_CODE) AS NB_ECR FROM ECRITURE WHERE ECR_DATE_VAL <> 0"));
    ValeurSansPeriode(Avancement, QStringLiteral("NB_ECR_VALID"), validees->FieldByName(QStringLiteral("NB_ECR")).AsInteger());
}

void TTraitementAvancementCompta::RelevesBancaires(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation des compteurs de relevé bancaire non traité",
          "Alimentation du tableau d'avancement : Nombre de relevé bancaire non traité");
    Avancement.AjouterFamille(QStringLiteral("CE_BQE_TRAIT"), QStringLiteral("Nombre relevé bancaire non traité"), 99, 1);
    Avancement.AjouterCode(QStringLiteral("CE_BQE_TRAIT"), QStringLiteral("NB_BQE_TRAIT"), QStringLiteral("Nb. relevé bancaire non traité"),
                           QStringLiteral("Nombre de relevé bancaire non traité"), false, false);
    // Created unopened because the dossier parameter must be set first. The query filters on the
    // dossier code and returns one row even when no statement matches.
    auto releves = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"),
                                        QStringLiteral("SELECT COUNT(ZUB_CODE) AS NB_BQUE_NON_TRAIT, MIN(ZUB_PERF) AS DATE_FIN_RELEVE "
                                                       "FROM ZUB_BANQUE WHERE DOS_CODE = :DOSSIER AND ZUB_AVANC = -1"), false);
    TParam& dossier = releves->ParamByName(QStringLiteral("DOSSIER"));
    dossier.DataType = ftString;
    dossier.Value = Variant(CodeDossier());
    releves->Open();
    const TField& date = releves->FieldByName(QStringLiteral("DATE_FIN_RELEVE"));
    // Without statements the oldest date is the zero date, as the dashboard expects.
    const TDateTime fin = date.IsNull() ? TDateTime() : date.AsDateTime();
    // The value carries both the number of statements waiting and, as its planned date, the oldest
    // ZUB_PERF among them.
    ValeurSansPeriode(Avancement, QStringLiteral("NB_BQE_TRAIT"), releves->FieldByName(QStringLiteral("NB_BQUE_NON_TRAIT")).AsInteger(),
                      DateAAAAMMJJ(fin));
}

// Gathers what the declaration steps need to know about the dossier, then runs them one after the
// other on a single object, so they all work from the same context and transmissions.
void TTraitementAvancementCompta::Declarations(TAvancementUqaClient& Avancement)
{
    TContexteDeclarations contexte;
    contexte.Debut = DateDe(DateDebutExercice());
    contexte.Fin = DateDe(DateFinExercice());
    contexte.Plan = CodePlanReference();
    contexte.Imposition = ImpositionDossier();
    contexte.RegimeFiscal = RegimeFiscalDossier();
    contexte.RegimeTVA = RegimeDossier();
    // FindField gives null when the parameter table has no such column; the identifier then keeps
    // its initial value.
    if (const TField* oga = DataModuleBDDCompta().TablePARAMETRE().FindField(QStringLiteral("PAR_ID_OGA")))
        contexte.IdentifiantOGA = oga->AsString();
    contexte.Cabinet = CodeCabinet();
    contexte.Dossier = CodeDossier();
    contexte.Autorise = DroitAccorde;
    // Installed and open are two separate facts: the review application may be present while this
    // program has not opened the dossier's review database.
    contexte.RevisionInstallee = RevisionInstallee();
    contexte.RevisionOuverte = BaseOuverte(BaseRevision);
    TDeclarationsAvancement declarations(Avancement, *KbmMemTableEDI, contexte);
    // Each entry brings its trace, its window text and the member function to call, so a
    // declaration step added to that list runs without a change here.
    for (const TDeclarationsAvancement::TEtape& etape : TDeclarationsAvancement::Etapes()) {
        Etape(etape.Trace, etape.Texte);
        (declarations.*etape.Executer)();
    }
}

// The code is declared before the database is tested, so it exists on the dashboard even when no
// count can be given.
void TTraitementAvancementCompta::QuestionsRevision(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation des compteurs de question non traité",
          "Alimentation du tableau d'avancement : Nombre de relevé des questions non traité");
    Avancement.AjouterFamille(QStringLiteral("CE_GRQS_TR"), QStringLiteral("Nombre question non traité"), 99, 1);
    Avancement.AjouterCode(QStringLiteral("CE_GRQS_TR"), QStringLiteral("NB_GRQS_TRAIT"), QStringLiteral("Nb. question non traité"),
                           QStringLiteral("Nombre de question non traité"), false, false);
    // A program that opens no review guide has no count to give: it sends none rather than 0.
    if (!BaseOuverte(BaseRevision)) {
        ZUBLog::Signaler(QStringLiteral("Avancement : base de révision du dossier non ouverte, questions non comptées"));
        return;
    }
    auto questions = Lire(BaseRevision, QStringLiteral("SELECT COUNT(*) AS NB_GRQS_NON_TRAIT FROM GUIDE_REVISION WHERE GR_VISA = \"R\""));
    ValeurSansPeriode(Avancement, QStringLiteral("NB_GRQS_TRAIT"), questions->FieldByName(QStringLiteral("NB_GRQS_NON_TRAIT")).AsInteger());
}

// Declares every key figure, has the statement lines computed in one go, then sends the amounts
// under their codes.
void TTraitementAvancementCompta::ChiffresCles(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation des compteurs de chiffre clé", "Alimentation du tableau d'avancement : Génération des chiffres clé");
    for (const TChiffreCle& chiffre : ChiffresClesEtats) {
        const QString libelle = Texte(chiffre.Libelle);
        Avancement.AjouterFamille(Texte(chiffre.Famille), libelle, 99, 1);
        Avancement.AjouterCode(Texte(chiffre.Famille), Texte(chiffre.Code), libelle, libelle, false, false);
    }
    const bool agricole = CodePlanReference().trimmed() == u"AGR";
    // The codes are already declared and their former values cleared, so without a generator the
    // figures stay blank and do not show outdated amounts.
    if (!GenerationEtats) {
        ZUBLog::Signaler(QStringLiteral("Avancement : chiffres clés non envoyés, la génération des états de synthèse n'est pas disponible"));
        return;
    }
    // Only the lines that exist under the dossier's plan are requested: six for the agricultural
    // plan, which has none for CLE_MB, seven for the others.
    QStringList regroupements;
    for (const TChiffreCle& chiffre : ChiffresClesEtats)
        if (const char* ligne = agricole ? chiffre.LigneAgricole : chiffre.Ligne)
            regroupements << Texte(ligne);
    TPeriodes periodes;
    ChargerPeriodesExercices(periodes);
    const QHash<QString, Currency> valeurs = GenerationEtats(regroupements, periodes);
    for (const TChiffreCle& chiffre : ChiffresClesEtats) {
        const char* ligne = agricole ? chiffre.LigneAgricole : chiffre.Ligne;
        // Skipped, not sent as zero, so that a figure without meaning under the plan is not taken
        // for a real result.
        if (!ligne)
            continue;
        // A line absent from the result is sent with the default amount.
        ValeurSansPeriode(Avancement, Texte(chiffre.Code), valeurs.value(Texte(ligne), Currency()));
    }
}

// Sends the end of the current exercise, then those recorded in the parameters.
void TTraitementAvancementCompta::DatesCloture(TAvancementUqaClient& Avancement)
{
    Etape("Avancement : Alimentation des dates de clôture", "Alimentation du tableau d'avancement : Dates de clôture");
    const QString code = QStringLiteral("DATE_CLOTURE");
    Avancement.AjouterFamille(QStringLiteral("CE_CLOTURE"), QStringLiteral("Dates de clôture"), 99, 2);
    Avancement.AjouterCode(QStringLiteral("CE_CLOTURE"), code, QStringLiteral("Dates de clôture"), QStringLiteral("Dates de clôture"), false, false);
    // Each closing date is filed under its own month, which lets the single code hold several
    // dates. The date is the information and the amount stays 0.
    auto valeur = [&](TDateTime Date) {
        Avancement.AjouterValeur(code, Periode(Date), QString(), QString(), 0, DateAAAAMMJJ(Date), QString(), QString(), 0, 0, QString(), 0);
    };
    valeur(DateFinExercice());
    TZUBTable& parametre = DataModuleBDDCompta().TablePARAMETRE();
    // PAR_FIN_EX1 to PAR_FIN_EX9 are read in order up to the first empty one. With two filled,
    // three dates are sent, counting the current exercise.
    for (int i = 1; i <= 9; ++i) {
        const TField& fin = parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i));
        if (fin.IsNull() || fin.AsDateTime().Valeur == 0)
            break;
        valeur(fin.AsDateTime());
    }
}

// Shows the errors gathered by the client in one list. Without a display service they go to the
// log, each with the title, so that a line can be understood alone.
void TTraitementAvancementCompta::AfficherErreurs(const TAvancementUqaClient& Avancement)
{
    const QStringList erreurs = Avancement.ListErreur();
    const auto& afficher = ServicesDossierCompta().AfficherListeErreurs;
    if (erreurs.isEmpty())
        return;
    const QString titre = QStringLiteral("Anomalies rencontrées lors de la mise à jour du tableau d'avancement");
    if (afficher)
        afficher(titre, erreurs);
    else
        for (const QString& ligne : erreurs)
            ZUBLog::Signaler(titre + QStringLiteral(" : ") + ligne);
}

// Computes the requested statement lines into a temporary table and returns one amount per line,
// keyed by the line's name.
QHash<QString, Currency> GenerationEtatsSynthese(const QStringList& Regroupements, const TPeriodes& Periodes)
{
    const QString temp = QStringLiteral("DB_TEMP");
    const QString nom = QStringLiteral("TMP_AVANCEMENT");
    // Removes the table of an earlier run before the generator writes under the same name.
    ZUBBdd::DetruireTableTemp(temp, nom);
    {
        // Kept in its own block so that the generator is destroyed before the table it filled is
        // opened below.
        TGenerationES generation;
        generation.NomTable = nom;
        generation.ListeRegroup().AddStrings(Regroupements);
        generation.SetPeriodes(Periodes);
        generation.Executer();
        // Errors are only logged: one failed line does not keep the other figures from being
        // returned.
        for (const QString& erreur : generation.ListeErreurs().ToStringList())
            ZUBLog::Signaler(QStringLiteral("Avancement : chiffre clé non calculé : ") + erreur);
    }
    QHash<QString, Currency> valeurs;
    // Opened on the primary key index, which FindKey searches by line name.
    std::unique_ptr<TZUBTable> table = ZUBBdd::CreerTable(temp, nom, QStringLiteral("PrimaryKey"));
    // Every requested line gets an entry; one missing from the table receives the default amount,
    // so callers cannot distinguish it from a computed zero.
    for (const QString& ligne : Regroupements)
        valeurs.insert(ligne, table->FindKey({Variant(ligne)}) ? table->FieldByName(QStringLiteral("N")).AsCurrency() : Currency());
    return valeurs;
}

void LancerAvancementCompta()
{
    // Nothing is sent when the program works on replicated commons.
    if (CommunsRepliques())
        return;
    // The temporary lives until Executer returns, which keeps the wait window's callback valid for
    // the whole run.
    TTraitementAvancementCompta().Executer();
}

// Plugs the dashboard into the dossier services, so that code using those services can start the
// run without depending on this unit. To be called before they are used.
void InstallerAvancementCompta()
{
    TServicesDossierCompta& services = ServicesDossierCompta();
    services.AvancementActif = AvancementActif;
    services.LancerAvancementCompta = LancerAvancementCompta;
}
