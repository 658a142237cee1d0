// TLettrage: construction, account checks and codes, lettering, unlettering and counterparts.

#include "U_Lettrage.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_CopieEcritureWeb.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TMemDataSet.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrValeurs.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <optional>
#include <utility>

namespace {

// "A" to "ZZZZ": every code an account can hold.
constexpr int NombreCodesLettrage = 26 + 26 * 26 + 26 * 26 * 26 + 26 * 26 * 26 * 26;

// Moves the module's shared TableCOMPTE onto the account and returns that same table, so callers
// read and edit its current record. The reference is good only until something else moves the
// table.
TZUBTable& CompteLettre(const QString& CptCode)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (!comptes.FindKey({Variant(CptCode)}))
        throw EGestion(QStringLiteral("Compte \"%1\" non trouvé !").arg(CptCode));
    return comptes;
}

} // namespace

bool LettragePartielActif()
{
    const QString parametre = DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_LET_PARTIEL")).AsString();
    if (parametre == QStringLiteral("C"))
        return DataModuleBDDCompta().TableCABINET_PARAMETRE().FieldByName(QStringLiteral("CAB_LET_PARTIEL")).AsString()
               == QStringLiteral("O");
    // Only "O" says yes here: an empty or unexpected parameter counts as no.
    return parametre == QStringLiteral("O");
}

void SupprimerLettragesPartiels()
{
    // The condition keeps total letterings out: only lines flagged as partial lose their code and
    // flags.
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = \"\", LE_LET_PARTIEL = FALSE, "
                                                   "LE_LETP1 = FALSE WHERE (LE_LET_PARTIEL = TRUE)"));
    if (DossierPublieSurWeb(true))
        ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                            QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = \"\", LE_LET_PARTIEL = 0, LE_LETP1 = 0 "
                                           "WHERE (LE_LET_PARTIEL = 1)"));
}

void InstallerLettrage()
{
    // Only the two functions are stored here; neither runs until a user of the services calls it.
    TServicesDossierCompta& services = ServicesDossierCompta();
    services.LettragePartielActif = LettragePartielActif;
    services.SupprimerLettragesPartiels = SupprimerLettragesPartiels;
}

TDateTime DateLettrage(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet)
{
    const QString controle = DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_CONTR_DATE")).AsString();
    // With an N+1 ending on 31 December 2025, today is accepted up to and including 1 January
    // 2026. After that the lines' own dates decide, even under "J".
    if (controle == QStringLiteral("J") && Date() <= DateFinExerciceDecale(1) + 1.0)
        return Date();
    TDateTime plusTard;
    const QList<int> codes = DictionaryLeCodeDateLet.keys();
    // Only the keys count: the dates held in the dictionary are ignored and read again from the
    // dossier. 120 keys make three queries, of 50, 50 and 20.
    for (int debut = 0; debut < codes.size(); debut += 50) {
        QStringList groupe;
        for (int i = debut; i < qMin(debut + 50, static_cast<int>(codes.size())); ++i)
            groupe << QString::number(codes[i]);
        auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                            QStringLiteral("SELECT MAX(DATESERIAL(ECR_ANNEE, ECR_MOIS, LE_JOUR)) AS "
                                                           "DATE_LET FROM ECRITURE INNER JOIN LIGNE_ECRITURE ON "
                                                           "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE LE_CODE "
                                                           "IN (%1)")
                                                .arg(groupe.join(u',')),
                                            true);
        // Each query gives the maximum of its own batch, so the overall latest date has to be
        // carried from one batch to the next.
        plusTard = qMax<double>(plusTard, DateCalculee(requete->FieldByName(QStringLiteral("DATE_LET"))));
    }
    return plusTard;
}

// ---- construction

TLettrage::TLettrage(const QString& Compte, Currency SeuilTolerance, int CodeContrep, TDateTime DateFinLettrage)
    : FCptCode(Compte), FSeuil(SeuilTolerance), FCodeContrepartie(CodeContrep), DateFin(DateFinLettrage)
{
}

TLettrage::TLettrage(const TFourchettes& FourCompte, Currency SeuilTolerance, int CodeContrep,
                     TDateTime DateFinLettrage)
    : FourchetteDeComptes(true), FFourchettes(FourCompte), FSeuil(SeuilTolerance), FCodeContrepartie(CodeContrep),
      DateFin(DateFinLettrage)
{
    // Must stay in the body: the query's end-date clause reads DateFin, which the initialiser list
    // has set by then.
    ChargerListeNp1();
}

TLettrage::TLettrage(const QStringList* ListeComptes, const TFourchettes& FourCompte, Currency SeuilTolerance,
                     int CodeContrep, TDateTime DateFinLettrage)
    : FFourchettes(FourCompte), FSeuil(SeuilTolerance), FCodeContrepartie(CodeContrep), ListeCompte(ListeComptes),
      DateFin(DateFinLettrage)
{
    // One range with a start is enough to switch range mode on. With none, the object works from
    // ListeCompte alone and the N+1 lines are not loaded. The list is kept by pointer and must
    // outlive this object.
    for (const TFourchette& f : FFourchettes)
        if (!f.Deb.isEmpty())
            FourchetteDeComptes = true;
    if (FourchetteDeComptes)
        ChargerListeNp1();
}

// Defined here, where TMemDataSet is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete the table.
TLettrage::~TLettrage() = default;

// Collects the keys of lines dated strictly after the end of the exercise, on letterable accounts
// and up to DateFin if there is one. The ranges do not narrow it. With an exercise ending 31
// December 2024, a line of 1 January 2025 is in and one of 31 December is not.
void TLettrage::ChargerListeNp1()
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(DateFinExercice(), annee, mois, jour);
    auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta,
        QStringLiteral("SELECT LIGNE_ECRITURE.LE_CODE FROM COMPTE INNER JOIN (ECRITURE INNER JOIN LIGNE_ECRITURE ON "
                       "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE) ON COMPTE.CPT_CODE = LIGNE_ECRITURE.CPT_CODE WHERE "
                       "(COMPTE.CPT_LETTRABLE <> \"N\") AND (DATESERIAL(ECR_ANNEE, ECR_MOIS, LE_JOUR) > "
                       "DATESERIAL(%1, %2, %3)) %4")
            .arg(QString::number(annee), QString::number(mois), QString::number(jour), ClauseDateFin()),
        true);
    for (requete->First(); !requete->Eof(); requete->Next())
        ListeLE_NP1.insert(requete->FieldByName(QStringLiteral("LE_CODE")).AsInteger());
}

// Range mode takes precedence over the single account. Prefixe is the table name to put before
// CPT_CODE when a query joins several tables; empty leaves the column bare.
QString TLettrage::ClauseComptes(const QString& Prefixe) const
{
    const auto Texte = &ZUBValSQLJet::Texte;
    const QString p = Prefixe.isEmpty() ? QString() : Prefixe + u'.';
    if (FourchetteDeComptes) {
        QStringList termes;
        for (const TFourchette& f : FFourchettes)
            termes << QStringLiteral("(%1CPT_CODE BETWEEN %2 AND %3)")
                          .arg(p, Texte(f.Deb), Texte(f.Fin));
        // The outer parentheses matter: callers append "AND ..." to this clause, which would
        // otherwise bind to the last range only.
        return u'(' + termes.join(QStringLiteral(" OR ")) + u')';
    }
    // Raising here keeps a statement from going out with no real account in its condition. Callers
    // for whom having no account is normal must test for it first.
    if (FCptCode.isEmpty())
        throw EGestion(QStringLiteral("Aucun compte n'a été indiqué !"));
    return QStringLiteral("(%1CPT_CODE = %2)").arg(p, Texte(FCptCode));
}

QString TLettrage::ClauseDateFin() const
{
    // A zero DateFin means no limit. Otherwise the text starts with AND, so it can only follow an
    // existing condition, in a query that joins ECRITURE and LIGNE_ECRITURE.
    if (DateFin == TDateTime())
        return QString();
    return QStringLiteral("AND (DATESERIAL(ECR_ANNEE, ECR_MOIS, LE_JOUR) <= %1)").arg(ZUBValSQLJet::LaDate(DateFin));
}

bool TLettrage::AffecterTVAEncDec()
{
    // The table is created on the first read only; later reads keep it and the rows the caller has
    // put in it.
    if (FAffecterTVAEncDec && !FTableTVAEncDec)
        CreerTableTVAEncDec();
    return FAffecterTVAEncDec;
}

// Called directly, this replaces an existing table: its rows are lost and a pointer obtained
// earlier from TableTVAEncDec() no longer points to a live table. The member changes only at the
// end, so a failure while building leaves the former table in place.
void TLettrage::CreerTableTVAEncDec()
{
    auto table = std::make_unique<TMemDataSet>(QStringLiteral("kbmMemTableTVAEncDec"));
    table->AddField(QStringLiteral("LECODE"), ftString, 20);
    table->AddField(QStringLiteral("CPTCODE"), ftString, 13);
    table->AddField(QStringLiteral("JNLNATURE"), ftInteger);
    table->AddField(QStringLiteral("LECODEFACTURE"), ftMemo);
    table->AddField(QStringLiteral("MULTIREGLT"), ftBoolean);
    table->Open();
    // The unique key allows one row per LECODE, which is held as text and not as a number.
    table->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("LECODE"), ixPrimary | ixUnique);
    table->SetIndexName(QStringLiteral("PrimaryKey"));
    FTableTVAEncDec = std::move(table);
}

void TLettrage::AjouterGroupe(const QString& Compte, const TListeALettrer& Groupe)
{
    // An account may have several pending groups; they stay separate and in order of arrival, and
    // each later gets its own lettering.
    FListeLettrage.emplace_back(Compte, Groupe);
}

// ---- account and codes

void TLettrage::Lettrage()
{
    // With no single account, as in range or list mode, there is nothing to check and the call
    // passes silently.
    if (FCptCode.isEmpty())
        return;
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (!comptes.FindKey({Variant(FCptCode)})
        || comptes.FieldByName(QStringLiteral("CPT_LETTRABLE")).AsString() == QStringLiteral("N"))
        throw EGestion(QStringLiteral("Compte %1 non trouvé ou non lettrable").arg(FCptCode));
}

// Groups of other accounts stay in the list, so a caller can change the account with SetCptCode
// and call again for them.
void TLettrage::LettrageContinu()
{
    for (auto it = FListeLettrage.begin(); it != FListeLettrage.end();) {
        if (it->first != FCptCode) {
            ++it;
            continue;
        }
        // The group is copied, then removed before it is lettered, since erasing destroys the
        // element. If lettering raises, this group is no longer pending while those after it still
        // are.
        const TListeALettrer groupe = it->second;
        it = FListeLettrage.erase(it);
        // A partial group carries the code it extends, or an empty one for a new code; its FValeur
        // is not used. For a total group FValeur is the amount of the counterpart.
        if (groupe.FLettragePartiel)
            LettrerLignesPartiel(groupe.FDictionaryLeCodeDate, groupe.FLettrePartielActuelle);
        else
            LettrerLignes(groupe.FDictionaryLeCodeDate, groupe.FValeur);
    }
}

// Reads the stored code without advancing it; the next free one comes from IncDernierLettrage.
QString TLettrage::DernierLettrage()
{
    return CompteLettre(FCptCode).FieldByName(QStringLiteral("CPT_DER_LET")).AsString();
}

// The successor of the account's last code that no line of the account holds: a code still in use
// would merge two unrelated groups.
QString TLettrage::IncDernierLettrage()
{
    TZUBTable& comptes = CompteLettre(FCptCode);
    auto utilises = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                         QStringLiteral("SELECT DISTINCT LE_LET FROM LIGNE_ECRITURE WHERE (CPT_CODE = "
                                                        "%1) AND (LE_LET <> \"\")")
                                             .arg(ZUBValSQLJet::Texte(FCptCode)),
                                         true);
    QSet<QString> enUsage;
    // Codes are compared in capitals, so a line holding "ab" also blocks "AB".
    for (utilises->First(); !utilises->Eof(); utilises->Next())
        enUsage.insert(utilises->FieldByName(QStringLiteral("LE_LET")).AsString().toUpper());
    QString code = comptes.FieldByName(QStringLiteral("CPT_DER_LET")).AsString();
    int essais = 0;
    do {
        // There are 26 + 676 + 17,576 + 456,976 = 475,254 codes. As the succession wraps from
        // "ZZZZ" to "A", that many tries meet each one once; without this limit a full account
        // would loop forever. Nothing has been written yet when it raises.
        if (++essais > NombreCodesLettrage)
            throw EGestion(QStringLiteral("Plus aucun code de lettrage libre pour le compte %1 !").arg(FCptCode));
        // With "AZ" stored and "BA" still on a line, the first try gives "BA", which is refused,
        // and the second gives "BB".
        code = LettrageSuivant(code);
    } while (enUsage.contains(code));
    // The code is stored before any line carries it, so another draw continues from it instead of
    // giving it twice.
    ZUBBdd::EditerEnreg(comptes);
    comptes.FieldByName(QStringLiteral("CPT_DER_LET")).SetAsString(code);
    comptes.FieldByName(QStringLiteral("CPT_NIV_REL")).SetAsInteger(0);
    ZUBBdd::ValiderEnreg(comptes);
    return code;
}

// ---- lettering and unlettering

QString EcrireLettrageEtSaMarque(const QString& Compte, const TLettrageCopieWeb& Copie, const std::function<void()>& Ecritures)
{
    // Held in an optional so that the handler below can end the transaction itself, before the
    // function is left.
    std::optional<TZUBTransactionEcriture> transaction(std::in_place, DataModuleBDDCompta().DatabaseD_COMPTA());
    try {
        Ecritures();
        // The order matters: Ecritures fills Copie, so the mark can only be made after it, and it
        // must come before Valider to be committed with the writes.
        const QString marque = MarquerLettrageEnAttente(Copie);
        transaction->Valider();
        return marque;
    } catch (...) {
        // Rolled back: the module's tables hold what the dossier no longer has.
        if (transaction->Ouverte()) {
            // Ending the transaction first makes the tables read the state after the rollback, not
            // the writes being undone.
            transaction.reset();
            RelireTablesEcritures(QStringLiteral("Lettrage du compte %1").arg(Compte));
        }
        throw;
    }
}

void TLettrage::Operation(const std::function<void()>& Corps)
{
    // The destructor lowers the depth even when the body raises; a count left above zero would
    // make later operations look nested and leave their copy unsent.
    struct TProfondeur {
        int& N;
        explicit TProfondeur(int& Operations) : N(Operations) { ++N; }
        ~TProfondeur() { --N; }
    };
    const auto corps = [&] {
        const TProfondeur profondeur(FOperations);
        Corps();
    };
    // What a failed operation gave the copy is dropped here, by the next one.
    if (FOperations == 0)
        FCopieEnCours.Vider();
    // On a published dossier the outermost operation's writes and the record of its copy commit
    // together (unless a caller's transaction or block holds them already).
    if (FOperations > 0 || FCopie || !DossierPublieSurWeb(false)) {
        // The body runs with no transaction or mark of its own: an enclosing operation, or the
        // owner of FCopie, takes care of them, or there is no web copy to feed.
        corps();
        return;
    }
    // FCopieEnCours is passed by reference while still empty; it fills up as the body runs and is
    // read once the body has returned.
    const QString marque = EcrireLettrageEtSaMarque(FCptCode, FCopieEnCours, corps);
    FCopieEnCours.Vider();
    // The lettering is sent from its record, with that of earlier letterings still waiting; not
    // before a caller's commit, which is not the lettering's to give: the caller, or the next
    // integration, sends it then.
    if (marque.isEmpty() || DossierDansTransactionAppelant(true))
        return;
    const QString objet = FCptCode.isEmpty() ? QStringLiteral("du lettrage")
                                             : QStringLiteral("du lettrage du compte %1").arg(FCptCode);
    // A failed sending is only shown, not raised: the dossier's lettering is already committed,
    // and callers must not take it for undone.
    if (const QString echec = EnvoyerLettragesEnAttente(marque, objet); !echec.isEmpty())
        ZubMessageDlg::Afficher(
            QStringLiteral("Le lettrage n'a pas pu être copié dans la comptabilité en ligne : %1").arg(echec), mtWarning,
            {mbOK});
}

void TLettrage::LettrerLignes(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet, Currency SommeContrepartie)
{
    Operation([&] {
        // Works on its own dictionary because Contrepartie adds a line to it; the caller's stays
        // as it was.
        TDictionaryLeCodeDate lignes = DictionaryLeCodeDateLet;
        if (SommeContrepartie != Currency())
            Contrepartie(lignes, SommeContrepartie);
        // The counterpart comes first so that its line receives the group's code with the others,
        // and so that a counterpart that fails uses up no code.
        EcrireLettrage(lignes, IncDernierLettrage(), false, false);
    });
}

void TLettrage::LettrerLignesPartiel(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet, const QString& CodeLettre)
{
    Operation([&] {
        // A given code extends the partial group that already bears it; without one, a new partial
        // group starts under a fresh code.
        if (!CodeLettre.isEmpty())
            EcrireLettrage(DictionaryLeCodeDateLet, CodeLettre, true, true);
        else
            EcrireLettrage(DictionaryLeCodeDateLet, IncDernierLettrage(), false, true);
    });
}

void TLettrage::DelettrerLignes(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet)
{
    // The empty code is what removes the lettering, so no code is drawn from the account.
    Operation([&] { EcrireLettrage(DictionaryLeCodeDateLet, QString(), false, false); });
}

void TLettrage::DelettrerLignePartiel(int CodeLE)
{
    DelettrerLignes({{CodeLE, TDateTime()}});
}

void TLettrage::DelettrerGroupe(const QString& Groupe, bool RafraichirTableLigneEcriture)
{
    if (Trim(Groupe).isEmpty())
        return;
    Operation([&] { DelettrerGroupeDansOperation(Groupe, RafraichirTableLigneEcriture); });
}

void TLettrage::DelettrerGroupeDansOperation(const QString& Groupe, bool RafraichirTableLigneEcriture)
{
    // The group's conditions, one per batch of accounts.
    const auto conditions = [&] {
        // "AB;AC" becomes a single IN list of the two codes, and empty pieces between separators
        // are dropped.
        QStringList codes;
        for (const QString& code : Groupe.split(u';', Qt::SkipEmptyParts))
            codes << ZUBValSQLJet::Texte(code);
        const QString clauseCodes = QStringLiteral("(LE_LET IN (%1))").arg(codes.join(u','));
        QStringList clauses;
        if (ListeCompte && !ListeCompte->isEmpty()) {
            // 320 accounts give three clauses, of 150, 150 and 20, each run as its own statement.
            for (int debut = 0; debut < ListeCompte->size(); debut += 150) {
                QStringList lot;
                for (int i = debut; i < qMin(debut + 150, static_cast<int>(ListeCompte->size())); ++i)
                    lot << ZUBValSQLJet::Texte(ListeCompte->at(i));
                clauses << QStringLiteral("(CPT_CODE IN (%1))").arg(lot.join(u','));
            }
        }
        // Tested first because ClauseComptes raises when there is neither a range nor an account,
        // which is normal in list mode. With no list either, no clause is made and nothing is
        // unlettered.
        if (FourchetteDeComptes || !FCptCode.isEmpty())
            clauses << ClauseComptes(QString());
        for (QString& clause : clauses)
            clause += QStringLiteral(" AND ") + clauseCodes;
        return clauses;
    };
    for (const QString& condition : conditions()) {
        // The update clears the very LE_LET its condition tests, so the same condition finds none
        // of these lines afterwards. An account covered by both the list and a range is therefore
        // changed only once.
        Executer(QStringLiteral("LE_LET = \"\", LE_LET_PARTIEL = FALSE, LE_LETP1 = FALSE, LE_DATE_LET = 0"), condition);
        if (RafraichirTableLigneEcriture)
            ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
    }
}

// ---- counterpart

void TLettrage::Contrepartie(TDictionaryLeCodeDate& DictionaryLeCodeDateLet, Currency Somme)
{
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    // The generator needs the keys of the rows it writes, which a transaction block withholds;
    // the block is its caller's, whose writes no one else may commit.
    if (base.Moteur() && base.Moteur()->BlocTransactionnelActif())
        throw EGestion(QStringLiteral("La contrepartie du lettrage du compte %1 ne peut être passée dans un bloc "
                                      "transactionnel !")
                           .arg(FCptCode));
    // Year and month go to the entry's header and the day to its lines, so the counterpart is
    // dated like the group's lettering.
    const TDateTime date = DateLettrage(DictionaryLeCodeDateLet);
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(date, annee, mois, jour);
    TZUBTable& parametres = DataModuleBDDCompta().TablePARAMETRE();
    const QString libelle = QStringLiteral("Contrepartie lettrage automatique");
    TGenererEcriture generateur;
    generateur.SetAfficherSaisieAna(true);
    TErreurEcriture resultat = generateur._InitEcriture(annee, static_cast<quint8>(mois), u'E',
                                                        parametres.FieldByName(QStringLiteral("PAR_CONTR_JNL")).AsString(),
                                                        -1);
    // For 12.50, the account is credited 12.50 and the PAR_CPT_ECART_DEB account debited 12.50.
    // For -3.00, the account is debited 3.00 and the PAR_CPT_ECART_CRE account credited 3.00.
    const bool positif = Somme >= Currency();
    const Currency montant = positif ? Somme : -Somme;
    const QString ecart = parametres.FieldByName(positif ? QStringLiteral("PAR_CPT_ECART_DEB")
                                                         : QStringLiteral("PAR_CPT_ECART_CRE"))
                              .AsString();
    // Keeps the first error: once the header or a line is refused, later calls do nothing and
    // resultat still tells why.
    auto ligne = [&](Currency Debit, Currency Credit, const QString& Compte) {
        if (resultat == eeOk)
            resultat = generateur.AjouterLigne(static_cast<quint8>(jour), QString(), QString(), libelle, Debit, Credit,
                                               Compte, QString(), 1.0, TDateTime(), u'R', Currency(), QString(),
                                               QString(), QString(), false, Currency(), QString(), QString());
    };
    ligne(positif ? Currency() : montant, positif ? montant : Currency(), FCptCode);
    ligne(positif ? montant : Currency(), positif ? Currency() : montant, ecart);
    if (resultat == eeOk) {
        FCodeContrepartie = generateur.LLignes(0).LE_CODE;
        DictionaryLeCodeDateLet.insert(FCodeContrepartie, EncodeDate(annee, mois, generateur.LLignes(1).LE_JOUR));
        resultat = generateur.Valider(true);
    }
    // Covers a refused header, line or validation alike. The entry is abandoned before raising,
    // and the exception stops the lettering that asked for it.
    if (resultat != eeOk) {
        generateur.Annuler();
        throw EGestion(QStringLiteral("La contrepartie du lettrage du compte %1 n'a pas pu être passée : %2")
                           .arg(FCptCode, MessageErreurEcriture(resultat)));
    }
}
