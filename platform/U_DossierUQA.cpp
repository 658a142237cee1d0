/*
 * Brings one dossier from the UQA platform into the local tables and hands back to the platform
 * values it had left empty. GererDossierUQA drives a run: it fetches the dossier, converts it into
 * DossierUQA, and MettreAJourDossier writes it if a synchronisation is due or forced.
 * EcrireDossier then fills the dossier row, its banks and, for accounting, the dossier's own
 * parameters. The writers share DossierUQA, the borrowed FPlateforme, and FModifie, which tells
 * whether anything must be sent back. EcrireParametresDossier sets the Forcer flags, so the
 * recipients are updated after it and before DossierUQA is released.
 */
#include "U_DossierUQA.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_Appli.h"
#include "U_LiaisonDossier.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "ZubMessageDlg.h"

namespace {

const QString BaseCommun = QStringLiteral("DB_C_COMMUN");
bool Compta()
{
    return AppliEnCours().Contient(aCompta);
}

bool Paie()
{
    return AppliEnCours().Contient(aPaie);
}

TField& Champ(TZUBTable& Table, const char* Nom)
{
    return Table.FieldByName(QLatin1String(Nom));
}

// A platform date ("yyyymmdd") as a date; a text that is not one stops the update.
TDateTime DateUqa(const QString& Texte)
{
    // "20240315" is read as 2024, 03 and 15. Letters make toInt return 0, and an impossible day
    // such as "20240230" is refused by TryEncodeDate, so both end in the exception. Callers test
    // for an empty text first where a missing date is allowed.
    TDateTime date;
    if (Texte.size() != 8 || !TryEncodeDate(Texte.left(4).toInt(), Texte.mid(4, 2).toInt(), Texte.mid(6, 2).toInt(), date))
        throw EGestion(QStringLiteral("Date \"%1\" de la plateforme invalide").arg(Texte));
    return date;
}

bool DateVide(const TField& Champ)
{
    // A zero date counts as empty as well as a null one, because clearing a date column here is
    // done by writing a default TDateTime.
    return Champ.IsNull() || Champ.AsDateTime().Valeur == 0;
}

// A query whose values are bound, never pasted into the statement.
std::unique_ptr<TZUBQuery> RequeteUQA(const QString& Base, const QString& Sql, const QList<std::pair<QString, Variant>>& Valeurs,
                                   bool Ouvrir)
{
    auto requete = ZUBBdd::CreerRequete(Base, Sql, false);
    for (const auto& [nom, valeur] : Valeurs) {
        TParam& param = requete->ParamByName(nom);
        // Three kinds of value are told apart: text, boolean, and everything else, which is bound
        // as an integer. A date or an amount would need its own branch here before being passed
        // in.
        param.DataType = valeur.Type() == varUString ? ftString : valeur.Type() == varBoolean ? ftBoolean : ftInteger;
        param.Value = valeur;
    }
    // Ouvrir is false for statements that return no rows; the caller then runs ExecSQL itself, as
    // EcrireBanques does for its deletion.
    if (Ouvrir)
        requete->Open();
    return requete;
}

int Compter(const QString& Base, const QString& Sql, const QString& Valeur)
{
    // The statement must name its parameter VALEUR and its result column NB, since both names are
    // fixed here.
    auto requete = RequeteUQA(Base, Sql, {{QStringLiteral("VALEUR"), Variant(Valeur)}}, true);
    return requete->IsEmpty() ? 0 : requete->FieldByName(QStringLiteral("NB")).AsInteger();
}

// The dossier's address split at the first blank after a leading number.
void DecouperAdresse(QString Adresse, QString& Numero, QString& Voie)
{
    // "12, rue des Lilas" gives "12" and "rue des Lilas": the first comma becomes a blank, then
    // the text is cut at the first blank. "12 bis rue Haute" gives "12" and "bis rue Haute".
    // Without a leading digit, or without any blank after it, Numero stays empty and the whole
    // text goes to Voie. Adresse is taken by value, so the caller's text is not changed.
    Numero.clear();
    const int virgule = Adresse.indexOf(u',');
    if (virgule >= 0)
        Adresse[virgule] = u' ';
    if (!Adresse.isEmpty() && EstNumerique(Adresse.left(1))) {
        const int blanc = Adresse.indexOf(u' ');
        if (blanc >= 0) {
            Numero = Adresse.left(blanc);
            Adresse.remove(0, blanc + 1);
        }
    }
    if (Adresse.startsWith(u' '))
        Adresse.remove(0, 1);
    Voie = Adresse.trimmed();
}

QString CodeReglement(const QString& Code)
{
    // Six codes pass unchanged and "A" becomes "B". Any other code, an empty one included, becomes
    // "R", so the result is never empty.
    static const QStringList repris{QStringLiteral("P"), QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("E"),
                                    QStringLiteral("T"), QStringLiteral("V")};
    if (repris.contains(Code))
        return Code;
    return Code == u"A" ? QStringLiteral("B") : QStringLiteral("R");
}

// The code of a recipient parameter taken from the platform: the column follows the platform's
// code; Forcer is set when that code is new to the recipients.
void ParametreDestinataire(TZUBTable& Parametre, const char* Colonne, const std::shared_ptr<Dossier>& Destinataire,
                           bool& Forcer)
{
    // Three outcomes: a different code from the platform replaces the column, a missing recipient
    // or blank code empties it, and an equal code changes nothing. Only the first touches Forcer;
    // otherwise it keeps the false set at the start of GererDossierUQA.
    TField& champ = Champ(Parametre, Colonne);
    const QString code = Destinataire ? Destinataire->code() : QString();
    if (!code.trimmed().isEmpty() && code.trimmed() != champ.AsString()) {
        champ.SetAsString(code.trimmed());
        // A code with no row in DESTINATAIRE must be created even if the recipient itself reports
        // no synchronisation due. Otherwise the parameter would point to a recipient that does not
        // exist locally.
        Forcer = Compter(QStringLiteral("DB_C_COMPTA"),
                         QStringLiteral("SELECT COUNT(DEST_CODE) AS NB FROM DESTINATAIRE WHERE (DEST_CODE = :VALEUR)"), code)
                 == 0;
    } else if (!champ.AsString().isEmpty() && code.trimmed().isEmpty())
        champ.SetAsString(QString());
}

void EcrireLibelleExtraComptable(const QString& Code, const QString& Libelle, int Mois)
{
    // Works on the accounting module's shared table, which is opened if necessary and left open
    // and positioned on the row for its other users.
    TZUBTable& table = DataModuleBDDCompta().TableEXTRA_COMPTABLE();
    if (!table.Active())
        table.Open();
    if (table.FindKey({Variant(Code), Variant(Mois)})) {
        // An identical label ends the method before the row is put in edit mode, so nothing is
        // posted for nothing.
        if (Champ(table, "EC_LIB").AsString() == Libelle)
            return;
        ZUBBdd::EditerEnreg(table);
    } else {
        ZUBBdd::AjouterEnreg(table);
        Champ(table, "EC_CODE").SetAsString(Code);
        Champ(table, "EC_MOIS").SetAsInteger(Mois);
    }
    Champ(table, "EC_LIB").SetAsString(Libelle);
    ZUBBdd::ValiderEnreg(table);
}

} // namespace

// Splits a leading street number of at most four characters from the street: up to four digits, or
// up to three digits and one letter. "12B rue Haute" gives "12B" and "rue Haute"; "12bis rue
// Haute" gives "12" and "bis rue Haute", because the "b" is not followed by a blank. An address
// that starts with no digit leaves Numero empty and goes whole, trimmed, to Voie.
void DecouperNumeroVoie(const QString& Adresse, QString& Numero, QString& Voie)
{
    int fin = 0;
    while (fin < Adresse.size() && fin < 4 && Adresse.at(fin).isDigit())
        ++fin;
    // The end of the text counts as a blank, so "12B" alone is a number with an empty street. The
    // size test comes first and keeps at() within the text.
    const bool blancApres = fin + 1 >= Adresse.size() || Adresse.at(fin + 1) == u' ';
    if (fin > 0 && fin < 4 && fin < Adresse.size() && Adresse.at(fin).isLetter() && blancApres)
        ++fin;
    Numero = Adresse.left(fin);
    Voie = Adresse.mid(fin).trimmed();
}

TRecuperationDossierUQA::TRecuperationDossierUQA() = default;
TRecuperationDossierUQA::~TRecuperationDossierUQA() = default;

// Returns true once the platform has delivered the dossier, even if writing it locally then
// failed: MettreAJourDossier reports that failure through StatutDossier. A missing accounting year
// at creation leaves as an exception instead.
bool TRecuperationDossierUQA::GererDossierUQA(const QString& CabCode, const QString& DosCode, bool ForcerMiseAJour,
                                              bool CommunsUniquement, QString& StatutDossier)
{
    // The flags are members and would otherwise survive from a previous dossier, because a run
    // that skips EcrireParametresDossier never sets them.
    ForcerOGA = ForcerSIE = ForcerConseil = false;
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // Without a connection the method gives up before anything is read or written, and
    // StatutDossier keeps the caller's text.
    if (!connexion || !connexion->MySqlAccessible() || !connexion->Connecter())
        return false;
    ZUBLog::Ecrire(QStringLiteral("DllCom: début de mise à jour du dossier: %1 du cabinet %2").arg(DosCode, CabCode));
    // The number selects the product whose data is wanted, 2 for payroll and 1 for accounting, as
    // in the synchronisation calls below.
    const std::unique_ptr<Dossier> plateforme = connexion->RecupererDossierProduction(DosCode, Paie() ? 2 : 1);
    if (!plateforme) {
        // A null dossier has two meanings. With an error message it is a failure, shown to the
        // user and returned as the status; without one, the dossier is simply unknown to the
        // platform.
        const QString erreur = connexion->GetMessageErreur().trimmed();
        if (!erreur.isEmpty()) {
            ZubMessageDlg::Afficher(erreur, mtInformation, {mbOK});
            ZUBLog::Ecrire(erreur);
            StatutDossier = erreur;
        } else {
            ZUBLog::Ecrire(QStringLiteral("DllCom: mise à jour abandonnée, le dossier %1 n'existe pas dans UQA").arg(DosCode));
            StatutDossier = QStringLiteral("Le dossier %1 n'a pas été créé car il n'a pas été trouvé dans UQA.").arg(DosCode);
        }
        DataModuleBDDCompta().CodeSocieteUqa.clear();
        auto dossiers = ZUBBdd::CreerTable(BaseCommun, QStringLiteral("DOSSIER"), QStringLiteral("PrimaryKey"));
        // ADR_CODE holds the platform's code that EcrireIdentite stored, so it is emptied when no
        // dossier comes back. A row whose code is already empty is not edited.
        if (dossiers->FindKey({Variant(CabCode), Variant(DosCode)}) && !Champ(*dossiers, "ADR_CODE").AsString().isEmpty()) {
            ZUBBdd::EditerEnreg(*dossiers);
            Champ(*dossiers, "ADR_CODE").SetAsString(QString());
            ZUBBdd::ValiderEnreg(*dossiers);
        }
        return false;
    }
    TLiaisonDossier liaison(plateforme.get());
    // FPlateforme is borrowed: the local unique_ptr owns the object, so the member has a meaning
    // only during this call. EcrireFiscalite, EcrireParametresDossier and EnvoyerDossierModifie
    // use it.
    FPlateforme = plateforme.get();
    DossierUQA = TLiaisonDossier::ConvertirIZUBDossierEnTypeIDossier(*plateforme);
    if (ForcerMiseAJour || (Compta() && liaison.NecessiteSynchro(1)) || (Paie() && liaison.NecessiteSynchro(2))) {
        MettreAJourDossier(CabCode, DosCode, *connexion, StatutDossier, CommunsUniquement);
        if (Compta())
            liaison.MajSynchro(1);
        else if (Paie())
            liaison.MajSynchro(2);
    }
    // This runs even when the dossier itself was up to date, since each recipient has its own
    // synchronisation state. It must follow MettreAJourDossier, which may set the Forcer flags,
    // and precede LibererTypeIDossier, since it reads the recipients in DossierUQA.
    if (Compta())
        MettreAJourDestinataires();
    DataModuleBDDCompta().CodeSocieteUqa = DossierUQA.SocieteDossier ? DossierUQA.SocieteDossier->code() : QString();
    TLiaisonDossier::LibererTypeIDossier(DossierUQA);
    FPlateforme = nullptr;
    return true;
}

void TRecuperationDossierUQA::MettreAJourDestinataires()
{
    // Pairs each recipient with its flag and type text, so that one loop handles the three. The
    // flags are copied here, hence the need for them to be final before the call.
    const struct {
        std::shared_ptr<Dossier> Destinataire;
        bool Forcer;
        const char* Type;
    } destinataires[] = {{DossierUQA.OGA, ForcerOGA, "OGA"}, {DossierUQA.SIE, ForcerSIE, "SIE"}, {DossierUQA.Conseil, ForcerConseil, "CEC"}};
    try {
        for (const auto& d : destinataires) {
            // A recipient is skipped if the platform gave none, or if it is neither due for
            // synchronisation nor forced by a code new to the local table.
            if (!d.Destinataire || !(d.Destinataire->isSynchroNecessaire(1) || d.Forcer))
                continue;
            MettreAJourDestinataire(*d.Destinataire, QLatin1String(d.Type));
            // The mark comes after the write, so a recipient whose write threw is still due at the
            // next run.
            d.Destinataire->MajSynchro(1);
        }
    } catch (...) {
        // The table is opened by the first recipient that needs it and shared by the following
        // ones. It is closed here on failure too, so that it does not stay open as long as the
        // object.
        TableDestinataire.reset();
        throw;
    }
    TableDestinataire.reset();
}

void TRecuperationDossierUQA::MettreAJourDestinataire(const Dossier& Destinataire, const QString& TypeDestinataire)
{
    const QString code = Destinataire.code().trimmed();
    // An empty code cannot be a key, and the DGI row is left to the local data. The caller marks
    // the recipient as synchronised all the same.
    if (code.isEmpty() || code == u"DGI")
        return;
    if (!TableDestinataire)
        TableDestinataire = ZUBBdd::CreerTable(QStringLiteral("DB_C_COMPTA"), QStringLiteral("DESTINATAIRE"), QStringLiteral("PrimaryKey"));
    TZUBTable& table = *TableDestinataire;
    if (table.FindKey({Variant(code)}))
        ZUBBdd::EditerEnreg(table);
    else {
        ZUBBdd::AjouterEnreg(table);
        // The key is written on insertion only; a row that was found already carries it.
        Champ(table, "DEST_CODE").SetAsString(code);
    }
    const auto t = [&Destinataire](const char* Propriete) { return Destinataire.Texte(QLatin1String(Propriete)); };
    QString numero;
    QString voie;
    DecouperNumeroVoie(t("adresse1"), numero, voie);
    const QString siret = t("SIRET").trimmed();
    // The recipients' type column holds one letter: S(IE), C(EC), O(GA).
    Champ(table, "DEST_TYPE").SetAsString(TypeDestinataire.left(1));
    Champ(table, "DEST_LIB").SetAsString(t("nom").left(35));
    Champ(table, "DEST_NUM_VOIE").SetAsString(numero);
    Champ(table, "DEST_NOM_VOIE").SetAsString(voie);
    // The trim removes the joining blank when either line is empty, and it comes before the cut so
    // that the blank does not use up one of the 35 characters.
    Champ(table, "DEST_CPLT").SetAsString((t("adresse2") + u' ' + t("adresse3")).trimmed().left(35));
    Champ(table, "DEST_CP").SetAsString(t("codePostal"));
    Champ(table, "DEST_VILLE").SetAsString(t("ville"));
    Champ(table, "DEST_TEL").SetAsString(t("telephone1").left(16));
    Champ(table, "DEST_FAX").SetAsString(t("fax").left(16));
    Champ(table, "DEST_EMAIL").SetAsString(t("email").left(64));
    // A SIRET is the nine-digit SIREN followed by the five-digit NIC: "12345678900012" gives
    // "123456789" and "00012".
    Champ(table, "DEST_SIREN").SetAsString(siret.left(9));
    Champ(table, "DEST_NIC").SetAsString(siret.mid(9, 5));
    // Only written when the platform sends a number, so a recipient without one keeps what the
    // table holds.
    if (!t("numeroAgrementOGA").isEmpty())
        Champ(table, "DEST_AGR_OGA").SetAsString(t("numeroAgrementOGA").left(6));
    ZUBBdd::ValiderEnreg(table);
    ZUBLog::Ecrire(QStringLiteral("DllCom: mise à jour du destinataire %1 - %2 terminée").arg(TypeDestinataire, t("nom")));
}

void TRecuperationDossierUQA::MettreAJourDossier(const QString& CabCode, const QString& DosCode, TIConnexion& Connexion,
                                                 QString& StatutDossier, bool CommunsUniquement)
{
    // Cleared for each dossier, because it decides at the end of EcrireDossier whether anything
    // goes back to the platform.
    FModifie = false;
    auto tableDossier = ZUBBdd::CreerTable(BaseCommun, QStringLiteral("DOSSIER"), QStringLiteral("PrimaryKey"));
    try {
        const QString mot = EcrireDossier(*tableDossier, CabCode, DosCode, Connexion, CommunsUniquement);
        // The word from EcrireDossier already ends with a full stop, which is why the sentence has
        // none.
        StatutDossier = QStringLiteral("Le dossier %1 a bien été %2").arg(DosCode, mot);
    } catch (const EDossierUQASansExercice&) {
        // This handler stands before the general one so that the refusal to create a dossier
        // without an accounting year reaches the caller instead of becoming an error box and a
        // status.
        throw;
    } catch (const std::exception& e) {
        // The update stops here; what was posted stays, the dossier row's pending changes go.
        const QString raison = MessageException(e);
        // Only a row still in edit or insert has something to cancel. If the failure came after
        // the dossier row was posted, for example in EcrireParametresDossier, the row stays as
        // written.
        if (tableDossier->State() == dsEdit || tableDossier->State() == dsInsert)
            tableDossier->Cancel();
        ZUBLog::Signaler(QStringLiteral("Mise à jour du dossier %1 depuis UQA : %2").arg(DosCode, raison));
        ZubMessageDlg::Afficher(
            QStringLiteral("Problème dans la mise à jour du dossier avec les informations UQA !\r\n") + raison, mtError, {mbOK});
        StatutDossier = QStringLiteral("Erreur de récupération des informations du dossier %1.").arg(DosCode);
    }
}

QString TRecuperationDossierUQA::EcrireDossier(TZUBTable& TableDossier, const QString& CabCode, const QString& DosCode,
                                               TIConnexion& Connexion, bool CommunsUniquement)
{
    QString mot = QStringLiteral("mis à jour.");
    if (TableDossier.FindKey({Variant(CabCode), Variant(DosCode)}))
        ZUBBdd::EditerEnreg(TableDossier);
    else {
        // Accounting cannot create a dossier without the start of its current year. The test
        // applies to creation only: an existing row, or a run without accounting, goes on without
        // it. It comes before the insertion, so no half-made row is left.
        if (Compta() && (!DossierUQA.ExerciceCourant || DossierUQA.ExerciceCourant->dateDebut().isEmpty()))
            throw EDossierUQASansExercice(
                QStringLiteral("Création du dossier %1 impossible ! Vous devez renseigner les dates de l'exercice en cours dans UQA.")
                    .arg(DosCode));
        ZUBBdd::AjouterEnreg(TableDossier);
        Champ(TableDossier, "CAB_CODE").SetAsString(CabCode);
        Champ(TableDossier, "DOS_CODE").SetAsString(DosCode);
        mot = QStringLiteral("créé.");
    }
    // Read before EcrireFiscalite can overwrite the column; the comparison near the end needs the
    // old value.
    const bool tenueAvant = Champ(TableDossier, "DOS_TENUE").AsBoolean();
    EcrireIdentite(TableDossier, Connexion);
    EcrireFiscalite(TableDossier);
    // The banks come before the dossier row is posted, because EcrireBanque may put the default
    // bank's code in that row while it is still being edited. The bank rows are posted one by one
    // and remain if a later step fails.
    EcrireBanques(TableDossier, CabCode, DosCode);
    ZUBBdd::ValiderEnreg(TableDossier);
    ZUBLog::Ecrire(QStringLiteral("DllCom: mise à jour du dossier %1 du cabinet %2 terminée !").arg(DosCode, CabCode));
    // With CommunsUniquement the dossier's own accounting database is not written here; only the
    // common tables are.
    if (!CommunsUniquement && Compta()) {
        EcrireParametresDossier();
        EcrireNombreParts();
    }
    auto cabinet = ZUBBdd::CreerTable(BaseCommun, QStringLiteral("CABINET"), QStringLiteral("PrimaryKey"));
    // The mark is set once, when the column is empty; any value already there is respected.
    if (cabinet->FindKey({Variant(CabCode)}) && Champ(*cabinet, "CAB_UQA_CLIENT").AsString().isEmpty()) {
        ZUBBdd::EditerEnreg(*cabinet);
        Champ(*cabinet, "CAB_UQA_CLIENT").SetAsString(QStringLiteral("O"));
        ZUBBdd::ValiderEnreg(*cabinet);
        ZUBLog::Ecrire(QStringLiteral("DllCom: mise à jour du champ UQA du cabinet terminée"));
    }
    // Comes after both EcrireFiscalite and EcrireParametresDossier, since each can add values to
    // send back; they leave in one message.
    if (FModifie)
        EnvoyerDossierModifie();
    if (DataModuleBDDCommun().TableDOSSIER.Active())
        ZUBBdd::RafraichirTables({&DataModuleBDDCommun().TableDOSSIER});
    // The open dossier's record is reloaded where the commons module keeps it.
    if (DossierOuvert() && DataModuleBDDCommun().EnregDossier().DOS_CODE == CodeDossier()) {
        DataModuleBDDCommun().InitialiserDossier(CodeDossier(), true);
        if (Compta()) {
            DataModuleBDDCompta().ChargerModeReglBqDossier();
            // TableDossier still stands on the row just posted, so this is the new value. The
            // label is rewritten only if it changed: from false to true, month 0 of OGBIC00_TENUE
            // becomes "1 - Tenue".
            const bool tenue = Champ(TableDossier, "DOS_TENUE").AsBoolean();
            if (tenue != tenueAvant)
                EcrireLibelleExtraComptable(QStringLiteral("OGBIC00_TENUE"),
                                            tenue ? QStringLiteral("1 - Tenue") : QStringLiteral("2 - Surveillée"), 0);
        }
    }
    return mot;
}

void TRecuperationDossierUQA::EcrireIdentite(TZUBTable& T, TIConnexion& Connexion)
{
    const TypeIDossier& d = DossierUQA;
    Champ(T, "DOS_MORALE").SetAsBoolean(d.Morale);
    Champ(T, "DOS_TITRE").SetAsString(d.LibTitre.trimmed());
    Champ(T, "DOS_RS").SetAsString(d.Nom.trimmed());
    Champ(T, "DOS_PRENOM").SetAsString(d.Prenom.trimmed());
    Champ(T, "ADR_CODE").SetAsString(d.Code.trimmed());
    // DOS_MAJADR protects the local address: when it is true, the street, town, postcode and
    // country all stay as they are. Phone numbers and the e-mail address are outside this
    // protection.
    if (!Champ(T, "DOS_MAJADR").AsBoolean()) {
        QString numero;
        QString voie;
        DecouperAdresse(d.Adresse1.trimmed(), numero, voie);
        Champ(T, "DOS_NUM_VOIE").SetAsString(numero);
        Champ(T, "DOS_NAT_VOIE").SetAsString(voie);
        Champ(T, "DOS_HAMEAU").SetAsString(d.Adresse2.trimmed());
        Champ(T, "DOS_CPLT").SetAsString(d.Adresse3.trimmed());
        Champ(T, "DOS_POSTAL").SetAsString(d.CodePostal.trimmed());
        Champ(T, "DOS_BUREAU").SetAsString(d.Ville.trimmed());
        // The country is written only if its code exists in EDI_PAYS; an unknown or empty code
        // keeps the previous country.
        if (!d.CodeA2Pays.trimmed().isEmpty()
            && Compter(BaseCommun, QStringLiteral("SELECT COUNT(EDI_CODE) AS NB FROM EDI_PAYS WHERE (EDI_CODE = :VALEUR)"),
                       d.CodeA2Pays.trimmed())
                   > 0)
            Champ(T, "DOS_PAYS").SetAsString(d.CodeA2Pays.trimmed());
    }
    Champ(T, "DOS_TEL").SetAsString(d.Telephone1.trimmed());
    Champ(T, "DOS_TEL2").SetAsString(d.Telephone2.trimmed());
    Champ(T, "DOS_FAX").SetAsString(d.Fax.trimmed());
    Champ(T, "DOS_ADR_EMAIL").SetAsString(d.Email.trimmed());
    Champ(T, "DOS_NAF").SetAsString(d.CodeNAF.trimmed());
    Champ(T, "DOS_SIREN").SetAsString(d.SIRET.left(9));
    Champ(T, "DOS_NIC").SetAsString(d.SIRET.mid(9, 5));
    // A French VAT number is "FR", a two-character key and the SIREN. From "FR12345678901", mid(2,
    // 2) takes the key "12" and, for the group's number below, mid(4, 9) takes "345678901".
    Champ(T, "DOS_CEE").SetAsString(d.NumeroTVA.mid(2, 2));
    Champ(T, "DOS_SIREN_AU").SetAsString(d.NumTvaIntraAssujettiUnique.mid(4, 9));
    Champ(T, "DOS_CEE_AU").SetAsString(d.NumTvaIntraAssujettiUnique.mid(2, 2));
    QString groupeTva;
    // The dossier only links to its VAT group, whose accounting code takes a second request to the
    // platform. Without a group the column is emptied.
    if (d.DossierAssujettiUnique) {
        TypeIDossier groupe;
        Connexion.GetDossier(d.DossierAssujettiUnique->code(), groupe);
        groupeTva = groupe.CodeCompta;
    }
    Champ(T, "DOS_AU").SetAsString(groupeTva);
    Champ(T, "DOS_REG_AU").SetAsString(d.RegimeTvaIntraAssujettiUnique);
    Champ(T, "DOS_SORTIE_AU").SetAsBoolean(d.SortieAssujettiUnique);
    // Type 1 gives "M" and 2 gives "A"; every other value, 0 included, gives "N".
    Champ(T, "DOS_TYPE_AU").SetAsString(d.TypeAssujettiUnique == 1   ? QStringLiteral("M")
                                        : d.TypeAssujettiUnique == 2 ? QStringLiteral("A")
                                                                     : QStringLiteral("N"));
    Champ(T, "DOS_STA_AU").SetAsString(QStringLiteral("2800"));
    Champ(T, "TIER_REGL").SetAsString(CodeReglement(d.CodeReglement.trimmed()));
}

void TRecuperationDossierUQA::EcrireFiscalite(TZUBTable& T)
{
    const TypeIDossier& d = DossierUQA;
    const QString type = d.TypeRegimeFiscal.trimmed();
    // The type must exist in PLAN_REFERENCE to be used as the plan; an empty or unknown one falls
    // back to "BIC".
    const bool planConnu = !type.isEmpty() && ZUBBdd::ExisteValeur(BaseCommun, QStringLiteral("PLAN_REFERENCE"), QStringLiteral("PR_CODE"), type);
    const QString plan = planConnu ? type : QStringLiteral("BIC");
    Champ(T, "PR_CODE").SetAsString(plan);
    // Puts a locally chosen value into the platform's dossier and notes that it must be sent. It
    // is called where the platform's own field is empty, so a value entered there is not
    // overwritten.
    const auto renvoyer = [this](const char* Propriete, const QString& Valeur) {
        FPlateforme->EcrireTexteFiscal(QLatin1String(Propriete), Valeur);
        FModifie = true;
    };
    // An unknown but filled type gives "BIC" locally and stays unchanged on the platform; only an
    // empty one is completed.
    if (d.TypeRegimeFiscal.isEmpty())
        renvoyer("typeRegimeFiscal", plan);
    // For the "ASS" plan the tax, VAT and imposition regimes are filled in locally but not sent
    // back.
    const bool assoc = plan == u"ASS";

    QString regFisc = d.RegimeFiscal.trimmed().isEmpty() ? QStringLiteral("RN") : d.RegimeFiscal.trimmed();
    // The local table stores "RC" as "RN". The reverse is done when completing the platform for an
    // "SCI" plan: the row holds "RN" and the platform receives "RC".
    if (regFisc == u"RC")
        regFisc = QStringLiteral("RN");
    Champ(T, "DOS_REG_FISC").SetAsString(regFisc);
    if (d.RegimeFiscal.isEmpty() && !assoc)
        renvoyer("regimeFiscal", plan == u"SCI" && regFisc == u"RN" ? QStringLiteral("RC") : regFisc);

    Champ(T, "DOS_FRP").SetAsString(d.FRP.trimmed());
    Champ(T, "DOS_CDI").SetAsString(d.CodeCDI.trimmed());
    Champ(T, "DOS_INSEE").SetAsString(d.CodeINSEE.trimmed());

    const QString regTva = d.RegimeTva.trimmed().isEmpty() ? QStringLiteral("NI") : d.RegimeTva.trimmed();
    Champ(T, "DOS_REG").SetAsString(regTva);
    if (d.RegimeTva.isEmpty() && !assoc)
        renvoyer("regimeTva", regTva);

    if (plan == u"BNC")
        Champ(T, "DOS_IMP").SetAsString(QStringLiteral("R"));
    else {
        // The column takes one letter. "IS" starts with neither S nor R, so its second letter "S"
        // is used; "RN" gives "R" directly. An empty or one-letter code such as "I" leaves
        // nothing, and the column keeps its value.
        QString r = d.RegimeImposition;
        if (!r.startsWith(u'S') && !r.startsWith(u'R'))
            r = r.mid(1, 1);
        if (!r.isEmpty())
            Champ(T, "DOS_IMP").SetAsString(r.left(1));
    }
    // Read back from the row because the value may come from the "BNC" rule or from an earlier
    // update. With "BNC" and an empty platform field, "R" goes back as "IR".
    const QString imp = Champ(T, "DOS_IMP").AsString();
    if (d.RegimeImposition.isEmpty() && !imp.isEmpty() && !assoc)
        renvoyer("regimeImposition", QStringLiteral("I") + imp);

    Champ(T, "DOS_INSP").SetAsString(d.INSP.trimmed());
    if (!d.TypeIntegrationFiscale.isEmpty()) {
        // "N" on the platform is "R" in the local table; other types are copied. When the platform
        // sends no type, all three group columns stay as they were.
        const QString groupe = d.TypeIntegrationFiscale.trimmed() == u"N" ? QStringLiteral("R") : d.TypeIntegrationFiscale.trimmed();
        Champ(T, "DOS_GRP_TYPE").SetAsString(groupe);
        Champ(T, "DOS_GRP_SORTIE").SetAsBoolean(d.SSF);
        QString mere;
        // The parent company is kept for type "F" only, by its accounting code if it has one and
        // by its platform code otherwise. For the other types the column is emptied.
        if (d.SocieteMere && d.TypeIntegrationFiscale.trimmed() == u"F")
            mere = d.SocieteMere->codeCompta().trimmed().isEmpty() ? d.SocieteMere->code().trimmed()
                                                                     : d.SocieteMere->codeCompta().trimmed();
        Champ(T, "DOS_GRP_MERE").SetAsString(mere);
    }
    // An empty exit date clears the column, unlike many fields here that keep their value when the
    // platform sends nothing.
    Champ(T, "DOS_DAT_SORTIE").SetAsDateTime(d.DateSortie.isEmpty() ? TDateTime() : DateUqa(d.DateSortie.trimmed()));
    if (!d.LibActivite.trimmed().isEmpty())
        Champ(T, "DOS_PROFESSION").SetAsString(d.LibActivite.trimmed());
    Champ(T, "DOS_ARRET_ACTIVITE").SetAsInteger(d.ArretActivite);
    // The legal form is written only when its code exists in STATUT; otherwise the previous one
    // stays.
    if (!d.JurCodeInsee.trimmed().isEmpty()
        && ZUBBdd::ExisteValeur(BaseCommun, QStringLiteral("STATUT"), QStringLiteral("STA_CODE"), d.JurCodeInsee.trimmed()))
        Champ(T, "STA_CODE").SetAsString(d.JurCodeInsee.trimmed());
    // The current year's dates are taken only while the local start date is empty, so later runs
    // do not move a year already in use. Both dates must be valid, or DateUqa stops the update.
    if (DateVide(Champ(T, "DOS_DEB_EX0")) && d.ExerciceCourant && !d.ExerciceCourant->dateDebut().isEmpty()) {
        Champ(T, "DOS_DEB_EX0").SetAsDateTime(DateUqa(d.ExerciceCourant->dateDebut()));
        Champ(T, "DOS_FIN_EX0").SetAsDateTime(DateUqa(d.ExerciceCourant->dateFin()));
        Champ(T, "DOS_MON_EX0").SetAsString(QStringLiteral("E"));
    }
    Champ(T, "CPT_CODE").SetAsString(d.NumeroCompte);
    if (!d.Tenue.isEmpty())
        Champ(T, "DOS_TENUE").SetAsBoolean(d.Tenue.trimmed() == u"1");
    else
        renvoyer("tenue", Champ(T, "DOS_TENUE").AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
    // The two sides have opposite meanings: the platform's "0" sets the local "non intégré" column
    // to true. The value sent back is therefore inverted as well.
    if (!d.IntegrationFiscale.isEmpty())
        Champ(T, "DOS_GRP_NON_INTEGRE_FISC").SetAsBoolean(d.IntegrationFiscale.trimmed() == u"0");
    else
        renvoyer("integrationFiscale", Champ(T, "DOS_GRP_NON_INTEGRE_FISC").AsBoolean() ? QStringLiteral("0") : QStringLiteral("1"));
}

void TRecuperationDossierUQA::EcrireBanques(TZUBTable& TableDossier, const QString& CabCode, const QString& DosCode)
{
    // Collects the local codes of the banks just written, to be spared by the clean-up. If codes 4
    // and 7 were taken earlier and the platform now sends only 7, 4 is deleted. If it sends no
    // bank, the list stays empty and all those taken earlier go.
    QList<int> gardees;
    if (!DossierUQA.Banques.isEmpty()) {
        auto banques = ZUBBdd::CreerTable(BaseCommun, QStringLiteral("BANQUE"), QStringLiteral("PrimaryKey"));
        for (const TypeBanque& b : DossierUQA.Banques)
            gardees << EcrireBanque(b, *banques, TableDossier, CabCode, DosCode);
    }
    // The banks taken from the platform earlier and no longer there go; the dossier's own stay.
    auto reprises = RequeteUQA(BaseCommun,
                            QStringLiteral("SELECT BQE_CODE FROM BANQUE WHERE BQE_RECUP_UQA = :RECUP AND DOS_CODE = :DOS AND "
                                           "CAB_CODE = :CAB"),
                            {{QStringLiteral("RECUP"), Variant(true)}, {QStringLiteral("DOS"), Variant(DosCode)},
                             {QStringLiteral("CAB"), Variant(CabCode)}},
                            true);
    // The codes are gathered first and deleted afterwards, so that the query being read does not
    // lose rows under its cursor.
    QList<int> aSupprimer;
    for (reprises->First(); !reprises->Eof(); reprises->Next()) {
        const int code = reprises->FieldByName(QStringLiteral("BQE_CODE")).AsInteger();
        if (!gardees.contains(code))
            aSupprimer << code;
    }
    for (int code : aSupprimer)
        RequeteUQA(BaseCommun, QStringLiteral("DELETE * FROM BANQUE WHERE BQE_CODE = :CODE"), {{QStringLiteral("CODE"), Variant(code)}},
                false)
            ->ExecSQL();
}

// Writes one platform bank, reusing the dossier's row with the same account if there is one, and
// returns its local code for EcrireBanques. TableDossier must be in edit or insert mode, because
// the default bank may be set in it.
int TRecuperationDossierUQA::EcrireBanque(const TypeBanque& B, TZUBTable& TableBanque, TZUBTable& TableDossier,
                                          const QString& CabCode, const QString& DosCode)
{
    // The RIB arrives with one separator between its parts: in "11111 22222 33333333333 44",
    // positions 0, 6 and 12 start the bank, the branch and the account. The final key is not used.
    const QString etab = B.RIB.mid(0, 5);
    const QString guichet = B.RIB.mid(6, 5);
    const QString compte = B.RIB.mid(12, 11);
    const QList<std::pair<QString, Variant>> cle{{QStringLiteral("CAB"), Variant(CabCode)}, {QStringLiteral("DOS"), Variant(DosCode)}};
    std::unique_ptr<TZUBQuery> existante;
    // The search uses the RIB when there is one and the IBAN otherwise, within the same firm and
    // dossier. If several rows match, the first in the BQE_RECUP_UQA order is updated.
    if (!B.RIB.trimmed().isEmpty())
        existante = RequeteUQA(BaseCommun,
                            QStringLiteral("SELECT * FROM BANQUE WHERE BQE_ETAB = :ETAB AND BQE_GUICHET = :GUICHET AND BQE_CPT = "
                                           ":CPT AND CAB_CODE = :CAB AND DOS_CODE = :DOS ORDER BY BQE_RECUP_UQA"),
                            cle + QList<std::pair<QString, Variant>>{{QStringLiteral("ETAB"), Variant(etab)},
                                                                      {QStringLiteral("GUICHET"), Variant(guichet)},
                                                                      {QStringLiteral("CPT"), Variant(compte)}},
                            true);
    else
        existante = RequeteUQA(BaseCommun,
                            QStringLiteral("SELECT * FROM BANQUE WHERE BQE_IBAN = :IBAN AND CAB_CODE = :CAB AND DOS_CODE = :DOS "
                                           "ORDER BY BQE_RECUP_UQA"),
                            cle + QList<std::pair<QString, Variant>>{{QStringLiteral("IBAN"), Variant(B.IBAN.left(35))}}, true);
    // The query only identifies the row; the edit is made through the table, positioned by key. No
    // match on either side leads to a new row.
    if (!existante->IsEmpty() && TableBanque.FindKey({Variant(existante->FieldByName(QStringLiteral("BQE_CODE")).AsInteger())}))
        ZUBBdd::EditerEnreg(TableBanque);
    else
        ZUBBdd::AjouterEnreg(TableBanque);
    TZUBTable& t = TableBanque;
    // An empty domiciliation keeps the local text, whereas the label and address below follow the
    // platform even when empty.
    if (!B.Domiciliation.trimmed().isEmpty())
        Champ(t, "BQE_DOM").SetAsString(B.Domiciliation.trimmed());
    Champ(t, "BQE_LIB").SetAsString(B.Libelle.trimmed());
    Champ(t, "BQE_ETAB").SetAsString(etab);
    Champ(t, "BQE_GUICHET").SetAsString(guichet);
    Champ(t, "BQE_CPT").SetAsString(compte);
    Champ(t, "CAB_CODE").SetAsString(CabCode);
    Champ(t, "DOS_CODE").SetAsString(DosCode);
    Champ(t, "BQE_IBAN").SetAsString(B.IBAN.trimmed());
    Champ(t, "BQE_SWIFT").SetAsString(B.BIC.trimmed());
    QString numero;
    QString voie;
    DecouperNumeroVoie(B.Adresse1.trimmed(), numero, voie);
    Champ(t, "BQE_NUM_VOIE").SetAsString(numero);
    Champ(t, "BQE_NAT_VOIE").SetAsString(voie);
    Champ(t, "BQE_HAMEAU").SetAsString(B.Adresse2.trimmed());
    Champ(t, "BQE_CPLT").SetAsString(B.Adresse3.trimmed());
    Champ(t, "BQE_BUREAU").SetAsString(B.Ville.trimmed());
    Champ(t, "BQE_POSTAL").SetAsString(B.CodePostal.trimmed());
    if (!B.RUM.trimmed().isEmpty()) {
        // A different RUM means another mandate, so its first date replaces the stored one. With
        // the same RUM, the test further down fills the first date only if it is still empty.
        // Without any RUM, none of the three mandate columns is touched.
        if (B.RUM.trimmed() != Champ(t, "BQE_RUM").AsString()) {
            Champ(t, "BQE_RUM").SetAsString(B.RUM.trimmed());
            if (!B.DDateFrst.trimmed().isEmpty())
                Champ(t, "BQE_DATE_FRST").SetAsDateTime(DateUqa(B.DDateFrst.trimmed()));
        }
        if (!B.DDateRum.trimmed().isEmpty())
            Champ(t, "BQE_DATE_RUM").SetAsDateTime(DateUqa(B.DDateRum.trimmed()));
        if (DateVide(Champ(t, "BQE_DATE_FRST")) && !B.DDateFrst.trimmed().isEmpty())
            Champ(t, "BQE_DATE_FRST").SetAsDateTime(DateUqa(B.DDateFrst.trimmed()));
    }
    // A row the dossier had entered itself is marked too once it matches, so from then on it
    // follows the platform and is deleted when the bank disappears there.
    Champ(t, "BQE_RECUP_UQA").SetAsBoolean(true);
    ZUBBdd::ValiderEnreg(t);
    // Read after posting: nothing here assigns BQE_CODE, so a new row gets its code from the
    // database.
    const int code = Champ(t, "BQE_CODE").AsInteger();
    // The platform's default bank is used only while the dossier has none (0); a choice already
    // made stays. EcrireDossier posts the change.
    if (B.IsDefaut && Champ(TableDossier, "BQE_CODE").AsInteger() == 0)
        Champ(TableDossier, "BQE_CODE").SetAsInteger(code);
    return code;
}

void TRecuperationDossierUQA::EcrireParametresDossier()
{
    auto parametre = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("PARAMETRE_COMPTA"), QStringLiteral("PrimaryKey"));
    parametre->First();
    // The table's first row holds the dossier's settings. Without it there is nothing to edit, so
    // the update stops and MettreAJourDossier reports it.
    if (parametre->IsEmpty())
        throw EGestion(QStringLiteral("Paramètres du dossier introuvables"));
    TZUBTable& p = *parametre;
    ZUBBdd::EditerEnreg(p);
    // Besides the columns, these calls settle the Forcer flags that MettreAJourDestinataires reads
    // later in the same run.
    ParametreDestinataire(p, "PAR_ID_CDI", DossierUQA.SIE, ForcerSIE);
    ParametreDestinataire(p, "PAR_ID_CONSEIL", DossierUQA.Conseil, ForcerConseil);
    ParametreDestinataire(p, "PAR_ID_OGA", DossierUQA.OGA, ForcerOGA);
    if (!DossierUQA.NumeroAdherentOGA.trimmed().isEmpty())
        Champ(p, "PAR_NUMADH").SetAsString(DossierUQA.NumeroAdherentOGA.trimmed());
    if (DossierUQA.OGA) {
        // A full date has priority; a year alone is stored as its first day, so "2021" gives 1
        // January 2021. With neither, the column keeps its value.
        if (!DossierUQA.DateOGA.trimmed().isEmpty())
            Champ(p, "PAR_ID_OGA_ANNEE").SetAsDateTime(DateUqa(DossierUQA.DateOGA.trimmed()));
        else if (!DossierUQA.AnneeOGA.trimmed().isEmpty())
            Champ(p, "PAR_ID_OGA_ANNEE").SetAsDateTime(EncodeDate(DossierUQA.AnneeOGA.trimmed().toInt(), 1, 1));
    }
    const bool depRec = Champ(p, "PAR_DEPENSES_RECETTES").AsBoolean();
    const QString mode = DossierUQA.DepenseRecette;
    // An empty mode takes the local setting and returns it to the platform. A filled one changes
    // the local data only if it differs from the current setting, so the account moves below run
    // once per switch.
    if (mode.isEmpty()) {
        FPlateforme->EcrireTexteFiscal(QStringLiteral("depenseRecette"), depRec ? QStringLiteral("1") : QStringLiteral("0"));
        FModifie = true;
    } else if (mode.trimmed() == u"1" && !depRec) {
        Champ(p, "PAR_DEPENSES_RECETTES").SetAsBoolean(true);
        // Going to receipts and payments, accounts that start with neither C nor F move to
        // ZUB_PARAM_CPT_DEP_REC: "512000" moves, "C100" does not. The deletion then removes rows
        // where that column is still an empty text. It must come second, or it would also take the
        // rows about to be moved.
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE ZUB_BANQUE_PARAM SET ZUB_PARAM_CPT_DEP_REC = ZUB_PARAM_CPT, "
                                                        "ZUB_PARAM_CPT = \"\" WHERE (ZUB_PARAM_CPT NOT LIKE \"C%\") AND "
                                                        "(ZUB_PARAM_CPT NOT LIKE \"F%\") AND (ZUB_PARAM_CPT <> \"\")"));
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM ZUB_BANQUE_PARAM WHERE (ZUB_PARAM_CPT_DEP_REC = \"\")"));
    } else if (mode.trimmed() == u"0" && depRec) {
        Champ(p, "PAR_DEPENSES_RECETTES").SetAsBoolean(false);
        // The way back: each non-empty saved account returns to ZUB_PARAM_CPT and the saved column
        // is emptied. Rows left without an account are then deleted, again only after the move.
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE ZUB_BANQUE_PARAM SET ZUB_PARAM_CPT = ZUB_PARAM_CPT_DEP_REC, "
                                                        "ZUB_PARAM_CPT_DEP_REC = \"\" WHERE ZUB_PARAM_CPT_DEP_REC <> \"\""));
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM ZUB_BANQUE_PARAM WHERE (ZUB_PARAM_CPT = \"\")"));
    }
    ZUBBdd::ValiderEnreg(p);
    // The accounting module has its own view of this table, which would go on showing the old
    // settings if it is open.
    if (DataModuleBDDCompta().TablePARAMETRE().Active())
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TablePARAMETRE()});
    ZUBLog::Ecrire(QStringLiteral("DllCom: mise à jour des paramètres du dossier comptabilité terminée"));
}

void TRecuperationDossierUQA::EcrireNombreParts()
{
    // Zero is taken as not given, so a number of shares already stored is not erased.
    if (DossierUQA.NombrePart == 0)
        return;
    auto extra = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("PrimaryKey"));
    const Currency parts = Currency(DossierUQA.NombrePart);
    // The number lives in the row "SNBACTIONS" of month 0. An existing row only gets a new amount;
    // its EC_REPRISE is set at creation alone.
    if (extra->FindKey({Variant(QStringLiteral("SNBACTIONS")), Variant(0)}))
        ZUBBdd::EditerEnreg(*extra);
    else {
        ZUBBdd::AjouterEnreg(*extra);
        Champ(*extra, "EC_CODE").SetAsString(QStringLiteral("SNBACTIONS"));
        Champ(*extra, "EC_MOIS").SetAsInteger(0);
        Champ(*extra, "EC_REPRISE").SetAsBoolean(true);
    }
    Champ(*extra, "EC_V0").SetAsCurrency(parts);
    ZUBBdd::ValiderEnreg(*extra);
    ZUBLog::Ecrire(QStringLiteral("DllCom: mise à jour du nombre de part du dossier terminée"));
}

// Sends the completed dossier back over its own connection. A refusal is only written to the log:
// the local update is already posted, and the status given to the user does not change.
void TRecuperationDossierUQA::EnvoyerDossierModifie()
{
    const std::unique_ptr<TDossierClient> client = InstancierDialogueUqaClient<TDossierClient>();
    if (client && client->Connecter() && !client->CreerModificationDossier(*FPlateforme)) {
        ZUBLog::Ecrire(QStringLiteral("Erreur envoi dossier UQA : ") + client->GetMessageErreur());
        ZUBLog::Ecrire(QStringLiteral("Erreur envoi dossier UQA : ") + client->GetMessageErreurComplet());
    }
}
