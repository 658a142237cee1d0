// The review's account changes, bank-feed lines and deletions.
#include "U_RevueIntegrationWeb.h"
#include "D_BDDCommun.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "SysUtils.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QHash>

#include <algorithm>

namespace {

// What follows the first "§"-separated element of a change's reference: the account code.
QString CompteOperation(const QString& Commentaire)
{
    // Only the first separator counts: "C§411000" gives "411000", and "C§401§X" would give
    // "401§X". A reference without a separator gives an empty code.
    const qsizetype separateur = Commentaire.indexOf(u'§');
    return separateur < 0 ? QString() : Commentaire.mid(separateur + 1);
}

QString Centralisation(const QString& Code)
{
    // The table is built once, on the first call. A code it does not hold gives an empty label,
    // since value() falls back on a default QString.
    static const QHash<QString, QString> libelles = {{QStringLiteral("*"), QStringLiteral("Tous")},
                                                     {QStringLiteral("R"), QStringLiteral("Aucun")},
                                                     {QStringLiteral("A"), QStringLiteral("Achat")},
                                                     {QStringLiteral("V"), QStringLiteral("Vente")},
                                                     {QStringLiteral("T"), QStringLiteral("Trésorerie")},
                                                     {QStringLiteral("O"), QStringLiteral("OD")}};
    return libelles.value(Code);
}

std::unique_ptr<TZUBQuery> CompteParCode(TZUBDataBase& Base, const QString& Compte)
{
    // The same statement serves the copy and the dossier, so CompteModifie can compare the two
    // results field by field. The code is bound as a parameter, which keeps a quote in it from
    // breaking the SQL, and this is why the query is opened only after the value is set. The
    // caller owns the returned query and must expect it to be at its end when the account does not
    // exist.
    auto requete = ZUBBdd::CreerRequete(Base,
                                        QStringLiteral("SELECT CPT_CODE, CPT_LIB, CPT_REGROUP_EC, CPT_JNL_CENTR, CPT_LETTRABLE, "
                                                       "CPT_COMPTE_REF, TVA_CODE, CPT_NIV_REL FROM COMPTE WHERE CPT_CODE = :CPT"),
                                        false);
    requete->ParamByName(QStringLiteral("CPT")).DataType = ftString;
    requete->ParamByName(QStringLiteral("CPT")).Value = Variant(Compte);
    requete->Open();
    return requete;
}

// A line or split row of the copy's bank-feed tables.
TLigneBanqueRevueWeb LireLigneBanque(const TZUBQuery& Source)
{
    // Serves both ZUB_BANQUE_INFO and ZUB_BANQUE_VENTILE, so each field read here must exist under
    // the same name in the two tables. TmpCode and Ventile keep their defaults: the first exists
    // only once the row is in the working table, the second is set by ChargerReleves.
    TLigneBanqueRevueWeb l;
    l.LiCode = Source.FieldByName(QStringLiteral("ZUB_LI_CODE")).AsInteger();
    l.Date = Source.FieldByName(QStringLiteral("ZUB_DATE")).AsDateTime();
    l.Piece = Source.FieldByName(QStringLiteral("ZUB_PIECE")).AsString();
    l.Libelle = Source.FieldByName(QStringLiteral("ZUB_LIB")).AsString();
    l.Compte = Source.FieldByName(QStringLiteral("ZUB_CPT")).AsString();
    // The credit column feeds Recette and the debit column Depense. EcrireLigneBanque and
    // LignesBanque use the same pairing, so a change here has to be made in all three.
    l.Recette = Source.FieldByName(QStringLiteral("ZUB_CRE")).AsFloat();
    l.Depense = Source.FieldByName(QStringLiteral("ZUB_DEB")).AsFloat();
    l.LibelleComplementaire = Source.FieldByName(QStringLiteral("ZUB_LIBCPLT")).AsString();
    l.Note = Source.FieldByName(QStringLiteral("ZUB_NOTE")).AsString();
    l.ZubCode = Source.FieldByName(QStringLiteral("ZUB_CODE")).AsInteger();
    l.Ged = Source.FieldByName(QStringLiteral("ZUB_LI_GED")).AsString();
    return l;
}

// Appends a row to the working table (its counter numbers the rows in order).
void EcrireLigneBanque(const TLigneBanqueRevueWeb& Ligne)
{
    // TMP_ZUB_CODE is left out of the column list because the table's counter supplies it.
    // LignesBanque sorts on that counter, so the order of the calls is the order of display. A
    // date whose value is 0, as on a heading, is written as NULL.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEMP"),
                        Format(QStringLiteral("INSERT INTO TMP_RECUP_ZUB_BANQUE (ZUB_LI_CODE, ZUB_DATE, ZUB_LIB, ZUB_LIBCPLT, "
                                              "ZUB_PIECE, ZUB_NOTE, ZUB_CRE, ZUB_DEB, ZUB_CPT, ZUB_VENTILE, ZUB_CODE, ZUB_LI_GED) "
                                              "VALUES (%d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %d, %s)"),
                               {Ligne.LiCode, Ligne.Date.Valeur == 0 ? QStringLiteral("NULL") : ZUBValSQLJet::LaDate(Ligne.Date),
                                ZUBValSQLJet::Texte(Ligne.Libelle), ZUBValSQLJet::Texte(Ligne.LibelleComplementaire),
                                ZUBValSQLJet::Texte(Ligne.Piece), ZUBValSQLJet::Texte(Ligne.Note), ZUBValSQLJet::Reel(Ligne.Recette),
                                ZUBValSQLJet::Reel(Ligne.Depense), ZUBValSQLJet::Texte(Ligne.Compte),
                                ZUBValSQLJet::Booleen(Ligne.Ventile), Ligne.ZubCode, ZUBValSQLJet::Texte(Ligne.Ged)}));
}

QString TexteErreur(TErreurEcriture Erreur)
{
    // One refusal has its own wording for the deletions; the other codes take the common message.
    return Erreur == eeInfDateEdDef ? QStringLiteral("Ecriture validée par l'édition définitive !") : MessageErreurEcriture(Erreur);
}

}  // namespace

// ---- account changes

void TRevueIntegrationWeb::ChargerOperationsCompte()
{
    // DISTINCT folds repeated requests with the same reference into one operation. The results are
    // appended to FGroupes and FListeRef, which are not cleared here: both must be empty
    // beforehand or a reload would list each change twice.
    auto operations = ZUBBdd::CreerRequete(CopieWeb(),
                                           QStringLiteral("SELECT DISTINCT SE_COMMENTAIRE, SE_FONC_CODE FROM SYNCHRO_ENREG WHERE "
                                                          "SE_FONC_CODE = \"CPLC\" ORDER BY MID(SE_COMMENTAIRE, 1, 1)"),
                                           true);
    for (operations->First(); !operations->Eof(); operations->Next()) {
        // A group is opened when the function code differs from that of the last group, which
        // works only while rows of the same code follow each other. With the single code selected
        // by the query, one group receives all the operations.
        const QString fonction = operations->Fields(1).AsString().trimmed();
        if (FGroupes.isEmpty() || FGroupes.last().FoncCode != fonction)
            FGroupes << TGroupeOperationsWeb{fonction,
                                             fonction == u"CPLC" ? QStringLiteral("Opérations de modifications sur le plan comptable")
                                                                 : QString(),
                                             true,
                                             {}};
        // The reference is kept exactly as read, without trimming, because it is the key by which
        // RecupererOperation finds it again in FListeRef.
        const QString commentaire = operations->Fields(0).AsString();
        FGroupes.last().Operations << TOperationCompteWeb{
            commentaire, QStringLiteral("Compte : \"") + CompteOperation(commentaire) + u'"', true};
        // Each change starts as retrieved: its flag is true and its reference is in FListeRef.
        // RecupererOperation keeps these two in step afterwards.
        FListeRef << commentaire;
    }
}

void TRevueIntegrationWeb::RecupererGroupe(int Groupe, bool Recuperer)
{
    // The index is not checked, so Groupe must be a valid position in Groupes(). The work is
    // passed to RecupererOperation for each operation, so that FListeRef follows the flags.
    TGroupeOperationsWeb& groupe = FGroupes[Groupe];
    groupe.ToutRecupere = Recuperer;
    for (int i = 0; i < groupe.Operations.size(); ++i)
        RecupererOperation(Groupe, i, Recuperer);
}

void TRevueIntegrationWeb::RecupererOperation(int Groupe, int Operation, bool Recuperer)
{
    // Both indexes must be valid. The group's ToutRecupere is left alone here: it records the last
    // choice made for the whole group, not the state of its operations.
    TOperationCompteWeb& operation = FGroupes[Groupe].Operations[Operation];
    operation.Recuperee = Recuperer;
    // Removing before adding keeps a reference in the list at most once, even when the same choice
    // is made twice. A reference taken back goes to the end: with A and B listed, excluding then
    // retrieving A leaves B, A.
    FListeRef.removeAll(operation.Commentaire);
    if (Recuperer)
        FListeRef << operation.Commentaire;
}

QList<TValeurCompteWeb> TRevueIntegrationWeb::CompteModifie(const QString& Commentaire) const
{
    // The first letter of the reference is the kind of change; for a kind other than "C" there is
    // no comparison to show and the list is empty.
    if (!Commentaire.startsWith(u'C'))
        return {};
    const QString code = CompteOperation(Commentaire);
    auto web = CompteParCode(CopieWeb(), code);
    auto local = CompteParCode(ZUBBdd::ObtenirDataBase(AliasBDDDossierCompta), code);
    // Without a local account there is nothing to compare with, so no value is marked as modified.
    const bool comparer = !local->Eof();
    // The comparison is made on the raw fields and not on the displayed text. Two centralisation
    // codes that both show an empty label are therefore still marked when they differ. The
    // captions contain accents and are decoded as UTF-8, while the field names are plain ASCII.
    auto valeur = [&](const char* Intitule, const char* Champ, const QString& Affichee) {
        const QString nom = QString::fromLatin1(Champ);
        return TValeurCompteWeb{QString::fromUtf8(Intitule), Affichee,
                                comparer && web->FieldByName(nom).AsString() != local->FieldByName(nom).AsString()};
    };
    auto texte = [&](const char* Intitule, const char* Champ) {
        return valeur(Intitule, Champ, web->FieldByName(QString::fromLatin1(Champ)).AsString());
    };
    // The code is never marked as modified, since it is the key used to find both accounts.
    QList<TValeurCompteWeb> valeurs = {
        {QStringLiteral("Code : "), web->FieldByName(QStringLiteral("CPT_CODE")).AsString(), false},
        texte("Libellé :", "CPT_LIB"),
        texte("Code TVA : ", "TVA_CODE"),
        texte("Compte HT associé : ", "CPT_COMPTE_REF"),
        texte("Reg :", "CPT_REGROUP_EC"),
        valeur("Centralisation :", "CPT_JNL_CENTR", Centralisation(web->FieldByName(QStringLiteral("CPT_JNL_CENTR")).AsString())),
        valeur("Lettrable :", "CPT_LETTRABLE",
               web->FieldByName(QStringLiteral("CPT_LETTRABLE")).AsString() == u"O" ? QStringLiteral("Oui") : QStringLiteral("Non"))};
    // The reminder level is added only for a third-party account. It is compared as a number, like
    // it is shown.
    if (EstCompteTiers(code)) {
        const int niveau = web->FieldByName(QStringLiteral("CPT_NIV_REL")).AsInteger();
        valeurs << TValeurCompteWeb{QStringLiteral("Niveau de relance :"), QString::number(niveau),
                                    comparer && niveau != local->FieldByName(QStringLiteral("CPT_NIV_REL")).AsInteger()};
    }
    return valeurs;
}

// ---- bank-feed lines

void TRevueIntegrationWeb::ChargerReleves()
{
    // Only the list in memory is cleared. The rows written below are added to whatever
    // TMP_RECUP_ZUB_BANQUE already holds, so the table must be emptied before this call.
    FReleves.clear();
    auto demandes = ZUBBdd::CreerRequete(CopieWeb(),
                                         QStringLiteral("SELECT SE_REQUETE, SE_COMMENTAIRE, SE_CODE FROM SYNCHRO_ENREG WHERE "
                                                        "SE_FONC_CODE = \"CIRB\" ORDER BY SE_CODE"),
                                         true);
    for (demandes->First(); !demandes->Eof(); demandes->Next()) {
        const int code = ConvertirEnEntier(demandes->Fields(0).AsString().trimmed());
        const int seCode = demandes->Fields(2).AsInteger();
        // Several requests may name the same statement. They become one entry that keeps the first
        // title and collects each SE_CODE for Retransmettre: requests 5 and 9 for statement 12
        // give one entry with code 12 and Demandes {5, 9}.
        auto deja = std::find_if(FReleves.begin(), FReleves.end(), [code](const TReleveRevueWeb& r) { return r.Code == code; });
        if (deja != FReleves.end())
            deja->Demandes << seCode;
        else
            FReleves << TReleveRevueWeb{code, demandes->Fields(1).AsString(), {seCode}};
    }
    // Stopping here also avoids an empty "IN ()" in the query on the lines, which would not be
    // valid SQL.
    if (FReleves.isEmpty())
        return;
    QStringList codes;
    for (const TReleveRevueWeb& releve : std::as_const(FReleves))
        codes << QString::number(releve.Code);
    // The split rows are read in one pass and grouped by line code, which saves one query per bank
    // line. They are not filtered by statement: groups whose line is not read below are simply not
    // used.
    QHash<int, QList<TLigneBanqueRevueWeb>> ventilations;
    auto ventiles = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM ZUB_BANQUE_VENTILE ORDER BY ZUB_BQE_VEN_CODE"), true);
    for (ventiles->First(); !ventiles->Eof(); ventiles->Next()) {
        const TLigneBanqueRevueWeb part = LireLigneBanque(*ventiles);
        ventilations[part.LiCode] << part;
    }
    auto lignes = ZUBBdd::CreerRequete(CopieWeb(),
                                       Format(QStringLiteral("SELECT * FROM ZUB_BANQUE_INFO WHERE ZUB_CODE IN (%s) ORDER BY "
                                                             "ZUB_BQE_INFO_CODE"),
                                              {codes.join(QStringLiteral(", "))}),
                                       true);
    // A heading is written whenever the statement code differs from that of the previous line. The
    // lines of one statement are thus expected to be contiguous in ZUB_BQE_INFO_CODE order. A
    // statement without lines gets no heading.
    int releve = 0;
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        TLigneBanqueRevueWeb ligne = LireLigneBanque(*lignes);
        if (ligne.ZubCode != releve) {
            releve = ligne.ZubCode;
            // LiCode stays 0 on this row, which is how a heading is told from a line. Its label is
            // the title of the statement, cut to 90 characters.
            TLigneBanqueRevueWeb entete;
            entete.ZubCode = releve;
            for (const TReleveRevueWeb& r : std::as_const(FReleves))
                if (r.Code == releve)
                    entete.Libelle = r.Titre.left(90);
            EcrireLigneBanque(entete);
        }
        const QList<TLigneBanqueRevueWeb> parts = ventilations.value(ligne.LiCode);
        // This flag makes ModifierCompteBanque refuse an account on the line itself. The split
        // rows keep it false and stay editable.
        ligne.Ventile = !parts.isEmpty();
        EcrireLigneBanque(ligne);
        for (const TLigneBanqueRevueWeb& part : parts)
            EcrireLigneBanque(part);
    }
}

QList<TLigneBanqueRevueWeb> TRevueIntegrationWeb::LignesBanque() const
{
    QList<TLigneBanqueRevueWeb> lignes;
    // The list of statements decides, not the table: after Retransmettre the working table may
    // still hold rows, yet none is returned.
    if (FReleves.isEmpty())
        return lignes;
    auto travail = ZUBBdd::CreerRequete(QStringLiteral("DB_TEMP"),
                                        QStringLiteral("SELECT * FROM TMP_RECUP_ZUB_BANQUE ORDER BY TMP_ZUB_CODE"), true);
    for (travail->First(); !travail->Eof(); travail->Next()) {
        TLigneBanqueRevueWeb l;
        l.TmpCode = travail->FieldByName(QStringLiteral("TMP_ZUB_CODE")).AsInteger();
        l.LiCode = travail->FieldByName(QStringLiteral("ZUB_LI_CODE")).AsInteger();
        l.Date = travail->FieldByName(QStringLiteral("ZUB_DATE")).AsDateTime();
        l.Libelle = travail->FieldByName(QStringLiteral("ZUB_LIB")).AsString();
        l.LibelleComplementaire = travail->FieldByName(QStringLiteral("ZUB_LIBCPLT")).AsString();
        l.Piece = travail->FieldByName(QStringLiteral("ZUB_PIECE")).AsString();
        l.Note = travail->FieldByName(QStringLiteral("ZUB_NOTE")).AsString();
        l.Recette = travail->FieldByName(QStringLiteral("ZUB_CRE")).AsFloat();
        l.Depense = travail->FieldByName(QStringLiteral("ZUB_DEB")).AsFloat();
        l.Compte = travail->FieldByName(QStringLiteral("ZUB_CPT")).AsString();
        l.Ventile = travail->FieldByName(QStringLiteral("ZUB_VENTILE")).AsBoolean();
        l.ZubCode = travail->FieldByName(QStringLiteral("ZUB_CODE")).AsInteger();
        l.Ged = travail->FieldByName(QStringLiteral("ZUB_LI_GED")).AsString();
        lignes << l;
    }
    return lignes;
}

QString TRevueIntegrationWeb::ModifierCompteBanque(int TmpCode, const QString& Compte)
{
    // The row is found by TMP_ZUB_CODE because a line and its split rows share the same
    // ZUB_LI_CODE. Only the working table is changed, so the caller has to read LignesBanque again
    // to see the new account.
    auto ligne = ZUBBdd::CreerRequete(QStringLiteral("DB_TEMP"),
                                      Format(QStringLiteral("SELECT ZUB_VENTILE FROM TMP_RECUP_ZUB_BANQUE WHERE TMP_ZUB_CODE = %d"),
                                             {TmpCode}),
                                      true);
    if (ligne->Eof())
        return QStringLiteral("Ligne de relevé introuvable !");
    // A line split by the client takes the accounts of its split rows.
    if (ligne->Fields(0).AsBoolean())
        return QStringLiteral("Le compte d'une ligne ventilée se saisit sur ses lignes de ventilation !");
    const QString compte = Compte.trimmed();
    // An empty account, or one made of spaces, skips the checks on the chart and clears the
    // account of the row.
    if (!compte.isEmpty()) {
        auto local = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("COMPTE"), QStringLiteral("PrimaryKey"));
        if (!local->FindKey({Variant(compte)}))
            return Format(QStringLiteral("Le compte \"%s\" n'existe pas !"), {compte});
        // The account exists at this point, but a collective account or one closed to entries is
        // still refused, each with its own text.
        if (local->FieldByName(QStringLiteral("CPT_COL")).AsBoolean())
            return QStringLiteral("Impossible de saisir un collectif !");
        if (local->FieldByName(QStringLiteral("CPT_INTERDIT_SAISIE")).AsBoolean())
            return QStringLiteral("La saisie sur ce compte est interdite !");
    }
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEMP"),
                        Format(QStringLiteral("UPDATE TMP_RECUP_ZUB_BANQUE SET ZUB_CPT = %s WHERE TMP_ZUB_CODE = %d"),
                               {ZUBValSQLJet::Texte(compte), TmpCode}));
    return {};
}

void TRevueIntegrationWeb::Retransmettre()
{
    QStringList codes;
    QStringList demandes;
    // ChargerReleves gives each statement at least one request, so "demandes" is never empty when
    // "codes" is not. The single test below therefore covers both IN lists.
    for (const TReleveRevueWeb& releve : std::as_const(FReleves)) {
        codes << QString::number(releve.Code);
        for (int seCode : releve.Demandes)
            demandes << QString::number(seCode);
    }
    if (codes.isEmpty())
        return;
    const QString releves = Format(QStringLiteral("ZUB_CODE IN (%s)"), {codes.join(QStringLiteral(", "))});
    // The same statement is run on the copy and then on the dossier, so the tasks are matched by
    // statement code on both sides.
    const QString rouvrir = QStringLiteral(" UPDATE TACHE SET TA_TERMINE = 0 WHERE ") + releves;
    // The requests go and the tasks reopen together: a statement is never left with neither.
    TZUBTransactionEcriture transaction(CopieWeb());
    ZUBBdd::SupprimerVerifie(CopieWeb(), QStringLiteral("SYNCHRO_ENREG"),
                             Format(QStringLiteral("SE_CODE IN (%s)"), {demandes.join(QStringLiteral(", "))}));
    // The control query gives 1 when no task of these statements is still finished, and less
    // otherwise: two remaining tasks give -1. Statements that have no task at all also give 1.
    ZUBBdd::ExecuterSQLVerifiee(CopieWeb(), rouvrir,
                                QStringLiteral("SELECT 1 - COUNT(*) FROM TACHE WHERE TA_TERMINE <> 0 AND ") + releves);
    transaction.Valider();
    // The dossier is another database, outside the transaction above. Its tasks are reopened only
    // after the changes to the copy have been committed.
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, rouvrir);
    FReleves.clear();
}

// ---- deletions

void TRevueIntegrationWeb::ChargerSuppressions()
{
    // The results are appended to FSuppressions and FListeSupEcrCoche, which are not cleared here
    // and must be empty before a reload.
    auto demandes = ZUBBdd::CreerRequete(CopieWeb(),
                                         QStringLiteral("SELECT SE_COMMENTAIRE FROM SYNCHRO_ENREG WHERE SE_FONC_CODE = \"CCOR\" "
                                                        "ORDER BY SE_CODE"),
                                         true);
    QSet<int> vues;
    for (demandes->First(); !demandes->Eof(); demandes->Next()) {
        bool entier = false;
        const int code = demandes->Fields(0).AsString().trimmed().toInt(&entier);
        // The comment must be a whole positive number: "123" is taken, "12A" and "0" are skipped.
        // A code already met is skipped too, otherwise the lines of the entry would be listed
        // twice.
        if (!entier || code <= 0 || vues.contains(code))
            continue;
        vues.insert(code);
        auto lignes = ZUBBdd::CreerRequete(
            AliasBDDDossierCompta,
            Format(QStringLiteral("SELECT JOURNAL.JNL_CODE, JNL_TYPE, JNL_DATE_BLOQ, ECRITURE.ECR_CODE, ECR_ANNEE, ECR_MOIS, "
                                  "ECR_COL_BLOQUE, ECR_DATE_VAL, LE_CODE, LE_JOUR, LE_LIB, LE_DEB_PIV, LE_CRE_PIV, "
                                  "LIGNE_ECRITURE.CPT_CODE, LE_PIECE, TVA_CODE, ECR_GED, LE_GED, LE_LET, LE_LETP1, ECR_EXT FROM "
                                  "(JOURNAL INNER JOIN ECRITURE ON JOURNAL.JNL_CODE = ECRITURE.JNL_CODE) INNER JOIN LIGNE_ECRITURE "
                                  "ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE ECRITURE.ECR_CODE = %d ORDER BY "
                                  "JOURNAL.JNL_CODE, ECRITURE.ECR_CODE, ECRITURE.ECR_ANNEE, ECRITURE.ECR_MOIS, "
                                  "LIGNE_ECRITURE.LE_JOUR, LIGNE_ECRITURE.LE_ORDRE"),
                   {code}),
            true);
        lignes->First();
        // The inner joins give no row for an entry the dossier no longer has, or one without
        // lines; such a request is left out of the list.
        if (lignes->Eof())
            continue;
        const int annee = lignes->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger();
        const int mois = lignes->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger();
        // The check is made once per entry, on values that are the same in each of its rows. Its
        // result is then copied to each line, which lets BasculerSuppression and TexteSuppression
        // rely on the first line they find.
        const TErreurEcriture erreur =
            ControlerSuppression(code, lignes->FieldByName(QStringLiteral("JNL_CODE")).AsString(),
                                 lignes->FieldByName(QStringLiteral("JNL_DATE_BLOQ")).AsDateTime(), annee, mois,
                                 lignes->FieldByName(QStringLiteral("ECR_COL_BLOQUE")).AsString(),
                                 lignes->FieldByName(QStringLiteral("ECR_DATE_VAL")).AsDateTime());
        // An allowed deletion is ticked from the start; a refused one is listed with its error but
        // not ticked.
        if (erreur == eeOk)
            FListeSupEcrCoche << code;
        const QString type = lignes->FieldByName(QStringLiteral("JNL_TYPE")).AsString();
        for (bool premiere = true; !lignes->Eof(); lignes->Next(), premiere = false) {
            TLigneSuppressionWeb l;
            l.Journal = lignes->FieldByName(QStringLiteral("JNL_CODE")).AsString();
            l.EcrCode = code;
            l.LeCode = lignes->FieldByName(QStringLiteral("LE_CODE")).AsInteger();
            TDateTime date;
            // The date stays null when the day does not fit the month, such as day 31 in April.
            if (TryEncodeDate(annee, mois, lignes->FieldByName(QStringLiteral("LE_JOUR")).AsInteger(), date))
                l.DateEcr = date;
            l.Piece = lignes->FieldByName(QStringLiteral("LE_PIECE")).AsString();
            l.Compte = lignes->FieldByName(QStringLiteral("CPT_CODE")).AsString();
            l.CodeTva = lignes->FieldByName(QStringLiteral("TVA_CODE")).AsString();
            l.Libelle = lignes->FieldByName(QStringLiteral("LE_LIB")).AsString();
            l.Lettrage = lignes->FieldByName(QStringLiteral("LE_LET")).AsString();
            if (lignes->FieldByName(QStringLiteral("LE_LETP1")).AsBoolean())
                l.Lettrage += u'*';
            l.Extra = lignes->FieldByName(QStringLiteral("ECR_EXT")).AsBoolean();
            const QString ecrGed = lignes->FieldByName(QStringLiteral("ECR_GED")).AsString();
            const QString leGed = lignes->FieldByName(QStringLiteral("LE_GED")).AsString();
            // The place of the document reference depends on the journal type. For "P" it belongs
            // to the entry and is repeated on each of its lines; for "B" each line has its own.
            // Other types show none.
            if (type == u"P" && EstReferenceGED(ecrGed))
                l.RefGed = ecrGed;
            else if (type == u"B" && EstReferenceGED(leGed))
                l.RefGed = leGed;
            l.Debit = lignes->FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency();
            l.Credit = lignes->FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
            l.Erreur = erreur;
            l.DebutEcr = premiere;
            FSuppressions << l;
        }
    }
}

TErreurEcriture TRevueIntegrationWeb::ControlerSuppression(int EcrCode, const QString&, TDateTime DateBloq, int Annee, int Mois,
                                                           const QString& ColBloque, TDateTime DateVal) const
{
    // The entry is dated by its latest line: with lines on days 3, 17 and 28, day 28 is compared
    // with the closing and lock dates below.
    const int jour = ValeurEntiere(AliasBDDDossierCompta, Format(QStringLiteral("SELECT MAX(LE_JOUR) AS MAX_LE_JOUR FROM LIGNE_ECRITURE "
                                                                      "WHERE (ECR_CODE = %d)"),
                                                       {EcrCode}));
    TDateTime date;
    if (!TryEncodeDate(Annee, Mois, jour, date))
        return eeDateIncorrecte;
    bool supervise = false;
    // The supervised accounts are looked up only when the user lacks the supervision right and
    // SaisieSupervisee() is false. One line on an account with a supervisor in BALANCE is enough.
    if (!FSuperviseur && !SaisieSupervisee())
        supervise = ValeurEntiere(AliasBDDDossierCompta, Format(QStringLiteral("SELECT COUNT(*) AS NB FROM LIGNE_ECRITURE INNER JOIN BALANCE ON "
                                                                     "LIGNE_ECRITURE.CPT_CODE = BALANCE.CPT_CODE WHERE "
                                                                     "(LIGNE_ECRITURE.ECR_CODE = %d) AND (BALANCE.COL_CODE_SUP "
                                                                     "<> \"\")"),
                                                      {EcrCode}))
                    > 0;
    // The order of the tests decides which reason is shown when several apply. Both date limits
    // include their own day: a lock date of 31 March refuses an entry dated 31 March.
    if (DateEditionDefinitive().Valeur >= date.Valeur)
        return eeInfDateEdDef;
    if (date.Valeur <= DateBloq.Valeur)
        return eeJournalBloque;
    if (!ColBloque.trimmed().isEmpty())
        return eeEcritureBloquee;
    if (DateVal.Valeur != 0)
        return eeEcritureValidee;
    // Supervision comes last, although it was worked out first, so it is reported only when
    // nothing else prevents the deletion.
    return supervise ? eeCptSurpervise : eeOk;
}

QString TRevueIntegrationWeb::BasculerSuppression(int EcrCode)
{
    // removeAll returns the number of items removed, so a non-zero result means the entry was
    // ticked and now no longer is. Unticking needs no check.
    if (FListeSupEcrCoche.removeAll(EcrCode))
        return {};
    for (const TLigneSuppressionWeb& ligne : std::as_const(FSuppressions)) {
        if (ligne.EcrCode != EcrCode)
            continue;
        // Only the first line of the entry is looked at, since all its lines carry the same error.
        // A code that is not in the list changes nothing and gives no text.
        if (ligne.Erreur != eeOk)
            return QStringLiteral("Vous ne pouvez pas selectionner cette écriture car sa suppression est interdite.\r\n")
                   + TexteErreur(ligne.Erreur);
        FListeSupEcrCoche << EcrCode;
        break;
    }
    return {};
}

QString TRevueIntegrationWeb::TexteSuppression(int EcrCode) const
{
    // The text has up to two parts: the reason of a refusal, then what will happen. A refused
    // entry is never ticked, so its reason is followed by the sentence on cancelling the deletion;
    // an allowed entry gets only the second part, according to its tick.
    QString texte;
    for (const TLigneSuppressionWeb& ligne : FSuppressions)
        if (ligne.EcrCode == EcrCode && ligne.Erreur != eeOk) {
            texte = Format(QStringLiteral("Ecriture non supprimable. %s"), {TexteErreur(ligne.Erreur)}) + QStringLiteral("\r\n");
            break;
        }
    return texte + (SuppressionCochee(EcrCode) ? QStringLiteral("Cette écriture sera supprimée de Ledvane.")
                                               : QStringLiteral("La suppression sera annulée dans Webvane."));
}
