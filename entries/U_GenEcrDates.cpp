// The check of an entry date and the writer of one analytic row.

#include "U_GenEcrListes.h"

#include "U_GenEcrMemoControles.h"

#include "D_BDDCompta.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_GenEcrSuppression.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFormater.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"

namespace {

// A journal the memo does not hold is read from the dossier, as it is when no memo is given.
TDateTime BlocageJournal(const QString& JnlCode, TMemoControles* Memo)
{
    if (Memo)
        if (const auto journal = Memo->Journal(JnlCode))
            return journal->Blocage;
    return DateBlocageJournal(JnlCode);
}

} // namespace

// The first failing test gives the result, so the order counts: real date, blocked journal, start
// of the exercise, final edition, then the two upper limits. An empty JnlCode skips the journal
// test.
TErreurEcriture ControlerDateEcriture(int J, int M, int A, bool ControlerEditionDefinitive, const QString& JnlCode,
                                      TMemoControles* Memo)
{
    TDateTime date;
    if (!TryEncodeDate(A, M, J, date))
        return eeDateIncorrecte;
    // A journal is closed by whole months: the blocking date must reach the month's last day.
    // Blocked to 30 April, it refuses 10 April; blocked to 15 April, it still accepts 10 April.
    if (!JnlCode.isEmpty() && BlocageJournal(JnlCode, Memo) >= EncodeDate(A, M, NbJoursDansMois(M, A)))
        return eeJournalBloque;
    if (date < DateDebutExercice())
        return eeInfDateDebEx;
    if (ControlerEditionDefinitive && date <= DateEditionDefinitive())
        return eeInfDateEdDef;
    // The farther limit must be tested first, or eeSupNp1 could never be returned. With exercises
    // ending on 31/12/2023 and 31/12/2024, 15/01/2025 gives eeSupNp1 and 15/01/2024 gives eeSupN.
    if (date > DateFinExerciceDecale(1))
        return eeSupNp1;
    if (date > DateFinExercice())
        return eeSupN;
    return eeOk;
}

namespace {

// What the conversion of an analytic amount needs from its line and entry. Monnaie stays a null
// character when the entry has no currency.
struct TLigneAnalysee {
    int Annee = 0;
    int Mois = 0;
    int Jour = 0;
    double Taux = 0.0;
    QChar Monnaie;
};

QChar PremierCaractereDate(const QString& Texte)
{
    return Texte.isEmpty() ? QChar() : Texte[0];
}

// The line's date, currency and rate: from the data module's current rows when they hold the
// line, else from the dossier.
TLigneAnalysee LireLigne(int LeCode)
{
    TLigneAnalysee l;
    TZUBTable& lignes = DataModuleBDDCompta().TableLIGNE_ECRITURE();
    // Only LE_CODE is compared. The month, year and currency then come from the current ECRITURE
    // row, so that table must stand on the entry owning the line.
    if (lignes.Active() && !lignes.IsEmpty() && lignes.FieldByName(QStringLiteral("LE_CODE")).AsInteger() == LeCode) {
        TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
        l.Jour = lignes.FieldByName(QStringLiteral("LE_JOUR")).AsInteger();
        l.Taux = lignes.FieldByName(QStringLiteral("LE_TAUX")).AsFloat();
        l.Mois = ecritures.FieldByName(QStringLiteral("ECR_MOIS")).AsInteger();
        l.Annee = ecritures.FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger();
        l.Monnaie = PremierCaractereDate(ecritures.FieldByName(QStringLiteral("ECR_MON")).AsString());
        return l;
    }
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("SELECT ECR_ANNEE, ECR_MOIS, ECR_MON, LE_JOUR, LE_TAUX FROM "
                                                       "LIGNE_ECRITURE INNER JOIN ECRITURE ON "
                                                       "(LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE) WHERE "
                                                       "(LE_CODE = %1)")
                                            .arg(LeCode),
                                        true);
    l.Annee = requete->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger();
    l.Mois = requete->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger();
    l.Jour = requete->FieldByName(QStringLiteral("LE_JOUR")).AsInteger();
    l.Taux = requete->FieldByName(QStringLiteral("LE_TAUX")).AsFloat();
    l.Monnaie = PremierCaractereDate(requete->FieldByName(QStringLiteral("ECR_MON")).AsString());
    return l;
}

} // namespace

// Reads the line's date and currency, works out the pivot amount, inserts the row in the dossier,
// then repeats it in the web copy if there is one. The new key is returned only when RenvoyerCode
// asks for it; otherwise the result is CodeNonEcrit.
int InsererLigneAnalytique(bool AuCredit, const QString& AnaN1, const QString& AnaN2, const QString& AnaN3,
                           Currency Montant, Currency Qte, int LeCode, bool RenvoyerCode, TCopieEcritureWeb* Copie)
{
    const TLigneAnalysee ligne = LireLigne(LeCode);
    // An entry in the exercise's currency keeps the same amount as pivot; only another currency
    // goes through the conversion, at the line's date and rate.
    Currency pivot = Montant;
    if (ligne.Monnaie != MonnaieExercice()) {
        TDateTime date;
        TryEncodeDate(ligne.Annee, ligne.Mois, ligne.Jour, date);
        pivot = ConvertirMontant(MonnaieExercice(), ligne.Monnaie, date, Montant, ligne.Taux);
    }
    // The side completes the column names: 100 with AuCredit goes to ANA_CRE_ORG and its pivot to
    // ANA_CRE_PIV, while both ANA_DEB columns get 0.
    const QString cote = AuCredit ? QStringLiteral("CRE") : QStringLiteral("DEB");
    // The side not used holds 0: left null, it would make every sum of debit minus credit null.
    const QString autre = AuCredit ? QStringLiteral("DEB") : QStringLiteral("CRE");
    // These values must keep the order of the INSERT's columns, from ANA_N1 to ANA_QTE; LE_CODE
    // comes before the quantity.
    const QString valeurs = QStringLiteral("%1, %2, %3, %4, %5, %6, %7")
                                .arg(ZUBValSQLJet::Texte(AnaN1), ZUBValSQLJet::Texte(AnaN2), ZUBValSQLJet::Texte(AnaN3),
                                     ZUBValSQL::Monnaie(Montant), ZUBValSQL::Monnaie(pivot), QString::number(LeCode),
                                     ZUBValSQL::Monnaie(Qte));
    // The side, the other side and the values are replaced in one arg call, so a % typed in a
    // section name is not read as a marker.
    const int code = ZUBBdd::ExecuterSQLInsert(
        QStringLiteral("DB_D_COMPTA"),
        QStringLiteral("INSERT INTO ANALYTIQUE (ANA_N1, ANA_N2, ANA_N3, ANA_%1_ORG, ANA_%1_PIV, LE_CODE, ANA_QTE, "
                       "ANA_%2_ORG, ANA_%2_PIV) VALUES (%3, 0, 0)")
            .arg(cote, autre, valeurs),
        RenvoyerCode);
    const auto copier = [&] {
        TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
        // The copy numbers its lines itself, so its LE_CODE is looked up from the dossier key. A
        // line the copy lacks gives no positive key and the analytic row is not sent there.
        const int codeCopie = ZUBBdd::RecupererValeurChampInteger(copie, QStringLiteral("LIGNE_ECRITURE"),
                                                                  QStringLiteral("LE_CODE_MDB"), LeCode,
                                                                  QStringLiteral("LE_CODE"));
        if (codeCopie > 0)
            ZUBBdd::ExecuterSQL(copie, QStringLiteral("INSERT INTO ANALYTIQUE (ana_n1, ana_n2, ana_n3, ana_%1_org, "
                                                      "ana_%1_piv, le_code, ana_qte, ana_%9_org, ana_%9_piv) values (%2, %3, "
                                                      "%4, %5, %6, %7, %8, 0, 0)")
                                           .arg(cote.toLower(), TexteCopieWeb(AnaN1), TexteCopieWeb(AnaN2),
                                                TexteCopieWeb(AnaN3), ZUBValSQL::Monnaie(Montant), ZUBValSQL::Monnaie(pivot),
                                                QString::number(codeCopie), ZUBValSQL::Monnaie(Qte), autre.toLower()));
    };
    if (DossierPublieSurWeb(false)) {
        // With Copie, the write goes through Ecrire, and OuvrirPourLigne must come before the
        // insert. Without it, the insert is sent directly.
        if (Copie)
            Copie->Ecrire([&] {
                Copie->OuvrirPourLigne(LeCode);
                copier();
            });
        else
            copier();
    }
    SupprimerSectionAnaRevision(AnaN1, AnaN2, AnaN3);
    return RenvoyerCode ? code : CodeNonEcrit;
}
