/*
 * Answers questions about accounts, journals, the open dossier and the firm, and creates accounts
 * that are missing. Lookups go mostly through tables shared by the data modules, so a search here
 * moves their current row. An account is created in two steps: a public function checks that the
 * code is free, then a common routine fills and validates the row. The exercise result is cached
 * until it is marked stale, so code that changes the balance must do so; journal types are cached
 * against a version of their table. Dossier names come from the commons record when the dossier is
 * open, or from its table for a given code.
 */
#include "U_UtilsGestion_Comptes.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_ModulesApplications.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBRegistre.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

namespace {

// Holds one result. SurRevision is the key: a value computed on one set of columns must not be
// given for the other.
struct TCacheResultat {
    bool AJour = false;
    bool SurRevision = false;
    Currency Valeur;
};

// One entry for the whole process. It does not record which dossier it came from, so it must be
// marked stale when another one is opened.
TCacheResultat& CacheResultat()
{
    static TCacheResultat cache;
    return cache;
}

TZUBTable& TableCompte()
{
    return TableOuverte(ModuleCompta().TableCOMPTE(), QStringLiteral("COMPTE"));
}

// A column of the dossier's PARAMETRE row.
TField& ChampDuParametre(const QString& Champ)
{
    return TableOuverte(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE")).FieldByName(Champ);
}

// The account's CPT_QTE or CPT_ASSIMILE, Null when the account does not exist.
Variant ValeurCompte(const QString& Compte, const QString& Champ)
{
    return TableCompte().Lookup(QStringLiteral("CPT_CODE"), {Variant(Compte)}, Champ);
}

// Tests the root on the current row only; the caller does the positioning. An empty root is
// refused, because every code starts with an empty text.
bool RacineDebute(TMemDataSet& Racines, const QString& Compte)
{
    const QString racine = Racines.FieldByName(QStringLiteral("RR_RAC")).AsString();
    return !racine.isEmpty() && Compte.startsWith(racine);
}

// The analytic default of a new account, by its first character.
bool CompteAnalytiqueParDefaut(const QString& Code)
{
    // The empty code is ruled out here, before its first character is read below.
    if (!EstNiveauAnalytiqueActif(ChampDuParametre(QStringLiteral("PAR_NIV_ANA")).AsInteger()) || Code.isEmpty()) return false;
    const QChar c = Code.at(0);
    // Balance sheet accounts, class 8 and the C and F accounts share one parameter; classes 6 and
    // 7 have their own. Another first character gets no analytic default.
    if ((c >= u'1' && c <= u'5') || c == u'8' || c == u'C' || c == u'F')
        return ChampDuParametre(QStringLiteral("PAR_ANA12345")).AsBoolean();
    if (c == u'6') return ChampDuParametre(QStringLiteral("PAR_ANA6")).AsBoolean();
    if (c == u'7') return ChampDuParametre(QStringLiteral("PAR_ANA7")).AsBoolean();
    return false;
}

// The VAT regime of a new account: on receipts ("E") for a sales account on receipts, or a client
// account while the dossier enters VAT on receipts for its clients. These two rules belong to the
// entries engine; the account creation needs only them.
bool CompteTVASurEncaissement(const QString& Code)
{
    // Prefixes, not whole codes: 706100 matches 706, while 707000 matches none and falls to the
    // client test below.
    static const char* const racines[] = {"704", "706", "7094", "7096", "44589"};
    for (const char* racine : racines)
        if (Code.startsWith(QLatin1String(racine))) return true;
    return TypeCompte(Code) == u'C' && ChampDuParametre(QStringLiteral("PAR_SAISIE_ENC_CLIENT")).AsBoolean();
}

// Trims each part and drops the blank ones, so a missing title leaves no double or leading space:
// "SARL", " ", "Alpha" gives "SARL Alpha".
QString Rejoindre(const QStringList& Parties)
{
    QStringList nonVides;
    for (const QString& partie : Parties) {
        const QString t = Trim(partie);
        if (!t.isEmpty()) nonVides << t;
    }
    return nonVides.join(u' ');
}

// The first name goes last, and is left out for a legal person even when the record holds one.
QString Libelle(const QString& Titre, const QString& RaisonSociale, const QString& Prenom, bool Morale)
{
    QStringList parties{Titre, RaisonSociale};
    if (!Morale) parties << Prenom;
    return Rejoindre(parties);
}

// On success the table stands on the dossier's row, and the callers read their fields from there.
// On false its fields must not be read.
bool LigneDossier(TZUBTable& Dossiers, const QString& CabCode, const QString& DosCode)
{
    if (!Dossiers.Active()) Dossiers.Open();
    return Dossiers.FindKey({Variant(CabCode), Variant(DosCode)});
}

} // namespace

bool EstCompteTVA(const QString& Compte)
{
    return Compte.startsWith(QStringLiteral("445"));
}

bool EstCompteProduit(const QString& Compte)
{
    return Compte.startsWith(u'7');
}

bool EstCompteCharge(const QString& Compte)
{
    return Compte.startsWith(u'6');
}

bool EstCompteBilan(const QString& Compte)
{
    // The emptiness test must come first, as reading the first character of an empty text is not
    // allowed.
    return !Compte.isEmpty() && Compte.at(0) >= u'1' && Compte.at(0) <= u'5';
}

bool CompteAvecQuantite(const QString& Compte)
{
    // An unknown account gives Null, which becomes an empty text, so the answer is false and not
    // an error.
    return VarToStr(ValeurCompte(Compte, QStringLiteral("CPT_QTE"))) == QStringLiteral("O");
}

// Racines is a list such as "401;411", for which 411000 is accepted. Empty parts must be skipped:
// a stray semicolon would otherwise give a root that every account starts with. The parts are not
// trimmed.
bool CompteDansListeRacines(const QString& Compte, const QString& Racines)
{
    for (const QString& racine : Racines.split(u';', Qt::SkipEmptyParts))
        if (Compte.startsWith(racine)) return true;
    return false;
}

// Tells whether an account falls under a root of the reference chart, choosing the chart that the
// accounting application uses.
bool CompteDansPlanReference(const QString& Compte, bool UtiliserAssimile)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    const bool npc = ModuleApplication(aCompta).UtiliserNPC();
    TMemDataSet& racines = npc ? commun.kbmMemTableRACINE_REFERENCE_NPC : commun.kbmMemTableRACINE_REFERENCE;
    const int nombre = npc ? commun.NbRacineReferenceNPC() : commun.NbRacineReference();
    // With nothing to compare against, the account is accepted: the roots do not apply to
    // third-party accounts, and an empty or closed list cannot refuse anything.
    if (EstCompteTiers(Compte) || nombre == 0 || !racines.Active()) return true;

    QString compte = Compte;
    // An account may be judged by the one it is assimilated to. This needs the dossier's COMPTE
    // table, hence the test for an open dossier; a blank value keeps the account itself.
    if (UtiliserAssimile && DossierOuvert()) {
        const QString assimile = Trim(VarToStr(ValeurCompte(Compte, QStringLiteral("CPT_ASSIMILE"))));
        if (!assimile.isEmpty()) compte = assimile;
    }
    // Relies on the roots being sorted. The search stops on the account itself or on the next
    // greater root, and a shorter root sorts before the account, so the previous row is tried
    // next. With roots 606 and 61, account 606100 lands on 61, which fails, then steps back to
    // 606, which matches.
    racines.FindNearest({Variant(compte)});
    if (RacineDebute(racines, compte)) return true;
    racines.Prior();
    return RacineDebute(racines, compte);
}

// Builds the set from the function codes found in the table. CSAI brings two applications at once,
// and aORI needs only one of its two codes.
TAppli ApplisInstallees()
{
    TZUBTable& fonctions = DataModuleBDDCommun().TableFONCTION;
    if (!fonctions.Active()) fonctions.Open();
    const auto installee = [&](const char* Code) { return fonctions.FindKey({Variant(QString::fromLatin1(Code))}); };
    TAppli applis;
    if (installee("CSAI")) {
        applis += aCompta;
        applis += aPlaq;
    }
    if (installee("ISAI")) applis += aImmo;
    if (installee("PCBU")) applis += aPaie;
    if (installee("RGUI") || installee("RTVA")) applis += aORI;
    return applis;
}

// Returns the key as stored, or an empty text when there is no row, so it serves both as an
// existence test and as a reading. Table and Colonne go into the SQL as they are; only Code is
// turned into a literal.
QString CleDossier(const QString& Table, const QString& Colonne, const QString& Code)
{
    auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = %3").arg(Colonne, Table, ZUBValSQLJet::Texte(Code)), true);
    return requete->IsEmpty() ? QString() : requete->Fields(0).AsString();
}

namespace {

bool CompteEnMemoire(const QString& Code)
{
    TZUBTable* collectifs = ModuleCompta().TableCOLLECTIF();
    // The collective accounts' table may be absent, so the pointer is tested before use. It is
    // searched only when COMPTE does not have the code.
    return TableCompte().FindKey({Variant(Code)}) || (collectifs && collectifs->FindKey({Variant(Code)}));
}

// Does not check that the code is free: each caller does so first, in its own way.
void AjouterCompte(const QString& Code, const QString& Libelle, const QString& CompteCollectif, bool EstCollectif)
{
    TZUBTable& table = TableCompte();
    // The analytic and VAT defaults read the parameters before the row is started.
    const bool analytique = CompteAnalytiqueParDefaut(Code);
    const bool encaissement = CompteTVASurEncaissement(Code);
    ZUBBdd::AjouterEnreg(table);
    // From here a row is pending. A failure in any assignment or in the validation must cancel it,
    // or the shared table would stay in the middle of an insertion.
    try {
        const QChar type = TypeCompte(Code);
        table.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Code);
        // Third-party accounts take their own type as category and can be matched; all the others
        // go under G.
        if (type == u'C' || type == u'F') {
            table.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(QString(type));
            table.FieldByName(QStringLiteral("CPT_LETTRABLE")).SetAsString(QStringLiteral("O"));
        } else {
            table.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(QStringLiteral("G"));
        }
        // An account without a label gets one made from its code, such as "Compte n°606100".
        table.FieldByName(QStringLiteral("CPT_LIB"))
            .SetAsString(Libelle.isEmpty() ? QStringLiteral("Compte n°") + Code : Libelle);
        // Written only when true. Otherwise the column keeps what the new row holds, here and for
        // the VAT type below.
        if (analytique) table.FieldByName(QStringLiteral("CPT_ANA")).SetAsString(QStringLiteral("O"));
        table.FieldByName(QStringLiteral("CPT_COL")).SetAsBoolean(EstCollectif);
        table.FieldByName(QStringLiteral("CPT_CPT_COL")).SetAsString(CompteCollectif);
        if (encaissement) table.FieldByName(QStringLiteral("CPT_TYPE_TVA")).SetAsString(QStringLiteral("E"));
        ZUBBdd::ValiderEnreg(table);
    } catch (...) {
        table.Cancel();
        // Rethrown after the cancellation, so the caller knows that nothing was created.
        throw;
    }
}

} // namespace

QString CodeCompteDossier(const QString& Code)
{
    // The open tables are tried first, which saves a query for the accounts they hold. In that
    // case the code comes back as it was given, not as it is stored.
    if (CompteEnMemoire(Code)) return Code;
    return CleDossier(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"), Code);
}

bool CreerCompte(const QString& Code, const QString& Libelle)
{
    return CreerCompteComplet(Code, Libelle, QString(), false);
}

// Returns false, changing nothing, when the account exists already: the label and the collective
// link given here are then ignored.
bool CreerCompteComplet(const QString& Code, const QString& Libelle, const QString& CompteCollectif, bool EstCollectif)
{
    // Checked before any search, so the contradiction is reported even for an account that exists.
    if (EstCollectif && !CompteCollectif.isEmpty())
        throw EGestion(QStringLiteral("Un collectif ne peut être lié à un autre collectif"));
    if (!CodeCompteDossier(Code).isEmpty()) return false;
    AjouterCompte(Code, Libelle, CompteCollectif, EstCollectif);
    return true;
}

// Looks only in the open tables, whereas CreerCompteComplet also queries the database.
bool CreerCompteAbsent(const QString& Code, const QString& Libelle)
{
    if (CompteEnMemoire(Code)) return false;
    AjouterCompte(Code, Libelle, QString(), false);
    return true;
}

QString TypeJournal(const QString& Code)
{
    return ZUBBdd::RecupererValeurChampStr(AliasBDDDossierCompta, QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE"), Code,
                                           QStringLiteral("JNL_TYPE"));
}

QString TTypesJournaux::Type(const QString& Code)
{
    const QString table = QStringLiteral("JOURNAL");
    // Version 0 stands for no usable version: the type is then read directly and nothing is kept.
    // A null code is sent the same way.
    const quint64 version = Code.isNull() ? 0 : ZUBBdd::VersionTable(AliasBDDDossierCompta, table);
    if (version == 0)
        return TypeJournal(Code);
    // Any change of the table drops all the types at once, as the version does not tell which
    // journal changed.
    if (version != FVersion) {
        FTypes.clear();
        FVersion = version;
    }
    const auto connu = FTypes.constFind(Code);
    if (connu != FTypes.cend())
        return *connu;
    // An unknown journal's empty type is kept too, until the version changes.
    const QString type = TypeJournal(Code);
    // Kept only when nothing touched the table meanwhile (the reading may have opened the connection).
    if (ZUBBdd::VersionTable(AliasBDDDossierCompta, table) == version)
        FTypes.insert(Code, type);
    return type;
}

// Gives the operator and the literal, to be placed after a column name. A value with a wildcard,
// such as 411*, is compared with LIKE; a plain 411000 with an equals sign.
QString ClauseEgalOuLike(const QString& Valeur)
{
    const QString litteral = ZUBValSQL::ValeurChamp(ftString, Valeur);
    for (QChar joker : {u'*', u'?', u'[', u']'})
        if (Valeur.contains(joker)) return QStringLiteral("LIKE ") + litteral;
    return QStringLiteral("= ") + litteral;
}

// Looks for the dossier's own text first and falls back to the default one when it is blank. For
// each of the two, a dataset given by the caller is read on its current row; without one, a query
// reads the first row.
QString LireTexteRevision(const QString& Table, const QString& Colonne, TMemDataSet* DataSet,
                          TMemDataSet* DataSetDefaut, bool AvecFiltre, bool ValeurFiltre, const QString& ColonneFiltre)
{
    QString texte;
    if (DataSet) {
        texte = Trim(ZUBMemo::Formater(DataSet->FieldByName(Colonne).AsString()));
    } else {
        const auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_REVISION"),
                                                  QStringLiteral("SELECT %1 AS CHN FROM %2").arg(Colonne, Table), true);
        requete->First();
        if (!requete->Eof()) texte = Trim(requete->FieldByName(QStringLiteral("CHN")).AsString());
    }
    // The text is trimmed before this test, so one made of spaces counts as missing.
    if (!texte.isEmpty()) return texte;
    if (!DataSetDefaut) {
        // The boolean is written as Jet expects it. The filter on the dataset further down is not
        // run by Jet, and uses another spelling.
        const QString filtre = AvecFiltre ? QStringLiteral("WHERE (%1 = %2)").arg(ColonneFiltre, ZUBValSQLJet::Booleen(ValeurFiltre))
                                          : QString();
        const auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_C_REVISION"),
                                                  QStringLiteral("SELECT %1 FROM %2 %3").arg(Colonne, Table, filtre), true);
        requete->First();
        return requete->Eof() ? QString() : requete->FieldByName(Colonne).AsString();
    }
    if (!AvecFiltre) return DataSetDefaut->FieldByName(Colonne).AsString();
    DataSetDefaut->SetFilter(QStringLiteral("(%1 = %2)").arg(ColonneFiltre, ZUBValSQL::BooleenFrancais(ValeurFiltre)));
    DataSetDefaut->SetFiltered(true);
    // The dataset belongs to the caller, so its filter must be switched off on both ways out,
    // error included. The filter text itself stays set.
    try {
        texte = DataSetDefaut->FieldByName(Colonne).AsString();
    } catch (...) {
        DataSetDefaut->SetFiltered(false);
        throw;
    }
    DataSetDefaut->SetFiltered(false);
    return texte;
}

void CreerRegroupementsManquants(const QString& NomBDD)
{
    const auto regroupements = ZUBBdd::CreerTable(NomBDD, QStringLiteral("REGROUPEMENT"), QStringLiteral("PrimaryKey"));
    const auto codes = ZUBBdd::CreerRequete(
        NomBDD,
        QStringLiteral("SELECT DISTINCT CPT_REGROUP_EC FROM COMPTE LEFT JOIN REGROUPEMENT ON COMPTE.CPT_REGROUP_EC = "
                       "REGROUPEMENT.REG_CODE WHERE (REGROUPEMENT.REG_CODE) Is Null AND CPT_REGROUP_EC <> \"\" "
                       "AND CPT_REGROUP_EC <> NULL"),
        true);
    for (codes->First(); !codes->Eof(); codes->Next()) {
        const QString code = Trim(codes->FieldByName(QStringLiteral("CPT_REGROUP_EC")).AsString());
        // Trimming can make two distinct codes equal, "A " and "A" for example. The search also
        // sees the rows added by earlier turns, so the second one is skipped instead of breaking
        // the primary key.
        if (code.isEmpty() || regroupements->FindKey({Variant(code)})) continue;
        ZUBBdd::AjouterEnreg(*regroupements);
        regroupements->FieldByName(QStringLiteral("REG_CODE")).SetAsString(code);
        regroupements->FieldByName(QStringLiteral("REG_LIBELLE")).SetAsString(QStringLiteral("Regroupement ") + code);
        ZUBBdd::ValiderEnreg(*regroupements);
    }
}

// All three levels must match. A section that does not exist is not an error: no row is deleted.
void SupprimerSectionAnaRevision(const QString& N1, const QString& N2, const QString& N3)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                        QStringLiteral("DELETE * FROM SECTION_ANA_REV WHERE SECR_N1 = %1 AND SECR_N2 = %2 AND SECR_N3 = %3")
                            .arg(ZUBValSQLJet::Texte(N1), ZUBValSQLJet::Texte(N2), ZUBValSQLJet::Texte(N3)));
}

void ParametreMotDePasseSelonRegistre(const QString& MotDePasse, QString& Resultat)
{
    // The setting is per Windows user. Only the exact text "1" declares the password already
    // encrypted; another value leaves that to be done.
    const bool dejaCrypte =
        ZUBRegistre::Lire(HKEY_CURRENT_USER, QStringLiteral("Software\\ZUBSuite"), QStringLiteral("MDPCrypt"))
        == QStringLiteral("1");
    ParametreMotDePasse(MotDePasse, dejaCrypte, Resultat);
}

QString LibelleDossier()
{
    if (!DossierOuvert()) return QString();
    const TEnregDossier& d = DataModuleBDDCommun().EnregDossier();
    return Libelle(d.DOS_TITRE, d.DOS_RS, d.DOS_PRENOM, d.DOS_MORALE);
}

// Same parts as LibelleDossier but with the first name before the name, where LibelleDossier puts
// it after. A legal person reads the same in both.
QString NomCompletDossier()
{
    if (!DossierOuvert()) return QString();
    const TEnregDossier& d = DataModuleBDDCommun().EnregDossier();
    return d.DOS_MORALE ? Rejoindre({d.DOS_TITRE, d.DOS_RS}) : Rejoindre({d.DOS_TITRE, d.DOS_PRENOM, d.DOS_RS});
}

QString TitreDossier()
{
    return DossierOuvert() ? DataModuleBDDCommun().EnregDossier().DOS_TITRE : QString();
}

// Reads the table and not the commons record, so it works for a dossier that is not open. It
// leaves the table on that dossier's row.
QString LibelleDossierCode(const QString& CabCode, const QString& DosCode)
{
    TZUBTable& dossiers = DataModuleBDDCommun().TableDOSSIER;
    if (!LigneDossier(dossiers, CabCode, DosCode)) return QString();
    const auto texte = [&](const char* Champ) { return dossiers.FieldByName(QString::fromLatin1(Champ)).AsString(); };
    return Libelle(texte("DOS_TITRE"), texte("DOS_RS"), texte("DOS_PRENOM"),
                   dossiers.FieldByName(QStringLiteral("DOS_MORALE")).AsBoolean());
}

// Three choices in order: the address code when it is not blank, the firm and dossier codes
// together when that form is forced, otherwise the dossier code alone.
QString CodeDossierGed()
{
    const QString adresse = DataModuleBDDCommun().EnregDossier().ADR_CODE;
    if (!Trim(adresse).isEmpty()) return adresse;
    if (ForcerCodeCabinet(CodeCabinet(), CodeDossier())) return CodeCabinetDossierEnCours();
    return CodeDossier();
}

QString EmailDossier()
{
    if (!DossierOuvert()) return QString();
    TZUBTable& dossiers = DataModuleBDDCommun().TableDOSSIER;
    // No open dossier is a normal case and gave an empty text above. An open one without its row
    // is an inconsistency, so it throws.
    if (!LigneDossier(dossiers, CodeCabinet(), CodeDossier()))
        throw EGestion(QStringLiteral("Dossier \"%1\" non trouvé !").arg(CodeDossier()));
    const QString paie = dossiers.FieldByName(QStringLiteral("DOS_ADR_EMAIL_PAIE")).AsString();
    // The payroll address is used only while the payroll application is running, and only if it is
    // filled in.
    if (AppliEnCours().Contient(aPaie) && !paie.isEmpty()) return paie;
    return dossiers.FieldByName(QStringLiteral("DOS_ADR_EMAIL")).AsString();
}

QString EmailCabinet()
{
    if (!DossierOuvert()) return QString();
    TZUBTable& cabinets = DataModuleBDDCommun().TableCABINET;
    // As in EmailDossier, a missing row throws, while an empty address is returned as it is.
    if (!cabinets.FindKey({Variant(CodeCabinet())}))
        throw EGestion(QStringLiteral("Cabinet \"%1\" non trouvé !").arg(CodeCabinet()));
    return cabinets.FieldByName(QStringLiteral("CAB_ADR_EMAIL")).AsString();
}

Currency ResultatExercice(bool SurRevision)
{
    // The request counts only if an intermediate revision exists. The cache is keyed on this
    // combined value, so asking for a revision that does not exist shares the ordinary result.
    const bool revision = SurRevision && RevisionIntermediaire();
    TCacheResultat& cache = CacheResultat();
    if (cache.AJour && cache.SurRevision == revision) return cache.Valeur;
    const QString suffixe = revision ? QStringLiteral("_REV") : QString();
    // Debits minus credits over classes 6, 7 and 8: charges of 800 and sales of 1000 give -200, so
    // a profit is negative. The suffix turns BAL_DEB_N into BAL_DEB_N_REV.
    const auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta,
        QStringLiteral("SELECT SUM(BAL_DEB_N%1 - BAL_CRE_N%1) AS SOLDE FROM BALANCE WHERE (CPT_CODE LIKE \"6*\") "
                       "OR (CPT_CODE LIKE \"7*\") OR (CPT_CODE LIKE \"8*\")")
            .arg(suffixe),
        true);
    requete->First();
    TField& solde = requete->FieldByName(QStringLiteral("SOLDE"));
    // A sum over no rows is Null and is read as zero. The cache is written only after the query
    // has succeeded, so an error leaves the former entry whole.
    cache.Valeur = solde.IsNull() ? Currency() : solde.AsCurrency();
    cache.SurRevision = revision;
    cache.AJour = true;
    return cache.Valeur;
}

void MarquerResultatExerciceAJourFaux()
{
    // Only the flag is lowered; the next call to ResultatExercice computes the value again.
    CacheResultat().AJour = false;
}
