// The trial balance of a range of periods: the rows of a period added into the in-memory
// balance, and the temporary table of the reports.
#include "D_BDDCompta_BalArc.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "SysUtils.h"
#include "U_EditCompte.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestionGeneral.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLangue.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

namespace {

// Turns the rows of an opened statement into account totals, then copies those totals to a table
// for reports. RemplirTableMemoire walks QueryBalance for one period and hands each row to
// Cumuler, which decides under which keys it counts; AjouterLigne then filters, rounds, converts
// and adds the amounts to the period's column. The result of N and the balancing difference go
// through AjouterLigne too, after the rows. Once the periods are done, CreerTableTemporaire must
// run before RemplirTableTemporaire, which writes one record per in-memory row. Keys starting with
// "0" are cumulation lines that repeat amounts for display.
const QString BDDTemp = QStringLiteral("DB_TEMP");

Currency MontantChamp(TMemDataSet& Requete, const char* Nom)
{
    return Requete.FieldByName(QString::fromLatin1(Nom)).AsCurrency();
}

// The temporary database is reconnected around the making of a table, so that its readers see it.
void RafraichirBaseTemporaire()
{
    DataModuleBDDCommun().RafraichirDBTemp();
}

// Balance-sheet, client and supplier accounts carry their balance of N into N+1.
bool ReporteSurNp1(const QString& Code)
{
    return !Code.isEmpty() && QStringLiteral("12345CF").contains(Code.at(0));
}

} // namespace

// QueryBalance must already be open on the statement of Source, because the columns read depend on
// it; it is closed on the way out. Type is the value TypePeriode gave for the period, and i the
// column that receives the totals.
void TCreationTableBalArc::RemplirTableMemoire(int i, const TPeriode& Periode, TSource Source, quint8 Type)
{
    TZUBQuery& requete = *QueryBalance;
    for (requete.First(); !requete.Eof(); requete.Next()) {
        const QString code = requete.FieldByName(QStringLiteral("CPT_CODE")).AsString();
        Currency debit, credit;
        // This source gives N and N+1 in separate columns, where the others name their amounts
        // DEBIT and CREDIT. With 100 of debit in N and 20 in N+1, account 512 gets 120 but account
        // 601 gets 20, as expense accounts start again from zero.
        if (Source == TSource::BalanceNp1) {
            const bool report = ReporteSurNp1(code);
            debit = MontantChamp(requete, "BAL_DEB_NP1") + (report ? MontantChamp(requete, "BAL_DEB_N") : Currency());
            credit = MontantChamp(requete, "BAL_CRE_NP1") + (report ? MontantChamp(requete, "BAL_CRE_N") : Currency());
            // The statement of this source has no condition on amounts, so accounts without
            // movement are dropped here.
            if (debit == 0 && credit == 0)
                continue;
        } else {
            debit = MontantChamp(requete, "DEBIT");
            credit = MontantChamp(requete, "CREDIT");
        }
        Cumuler(i, Periode, code, requete.FieldByName(QStringLiteral("CPT_CPT_COL")).AsString(),
                requete.FieldByName(QStringLiteral("CPT_ASSIMILE")).AsString(), debit, credit);
    }
    // Type 6 is a period after N. Income and expense accounts are not carried over, so their net
    // result has to be added as one line, unless simulation entries exist.
    if (Type == 6 && SimulANouveauNp1 && CreerCptBenefice && !ExisteEcrituresSimulation())
        AjouterResultatN(i, Periode);
    // This comes after the rows and the result of N because it sums what they left in the column.
    // With a grouping code only part of the accounts is present, and their sum has no reason to be
    // zero.
    if (Equilibrer && Regroupement.isEmpty() && MonnaieBal != u'N' && MonnaieExerciceDate(Periode.Deb) != MonnaieBal)
        EquilibrerBalance(i, Periode);
    requete.Close();
}

// A general account goes either to its collective or to its own line, never to both, so its amount
// counts once; the detail under a collective takes a "0" in front to stay out of sums. For a
// third-party account, the own line, the collective and the debit or credit cumulation are chosen
// independently.
void TCreationTableBalArc::Cumuler(int i, const TPeriode& Periode, const QString& Code, const QString& Collectif,
                                   const QString& Racine, Currency Debit, Currency Credit)
{
    if (!EstCompteTiers(Code)) {
        if (CollectifsG && !Collectif.isEmpty()) {
            AjouterLigne(i, Periode, Collectif, QString(), Debit, Credit);
            if (DetailCollectifsG)
                AjouterLigne(i, Periode, u'0' + Code, QString(), Debit, Credit);
        } else {
            AjouterLigne(i, Periode, Code, Racine, Debit, Credit);
        }
        return;
    }
    if (DetailCF)
        AjouterLigne(i, Periode, Code, Racine, Debit, Credit);
    if (CollectifsCF) {
        AjouterLigne(i, Periode, Collectif.isEmpty() ? RacineCollectifTiers(Code) : Collectif, QString(), Debit, Credit);
        if (DetailCollectifsCF)
            AjouterLigne(i, Periode, u'0' + Code, QString(), Debit, Credit);
    }
    // Debit and credit balances are kept apart instead of being netted: two clients at 300 and -50
    // give 300 on the "D" line and 50 on the "C" line. With root 411 and collective 411200, the
    // debit key is "0411D 200".
    const Currency solde = Debit - Credit;
    if (Cumul4041DC && solde != 0) {
        QString cumul = u'0' + RacineCollectifTiers(Code) + (solde > 0 ? u'D' : u'C');
        if (!Collectif.isEmpty())
            cumul += u' ' + Collectif.mid(3);
        if (solde > 0)
            AjouterLigne(i, Periode, cumul, QString(), solde, Currency());
        else
            AjouterLigne(i, Periode, cumul, QString(), Currency(), -solde);
    }
}

// Accounts outside the ranges (when ranges were set) or outside the list are left out; the
// cumulation lines ("0" first) always stay.
bool TCreationTableBalArc::CompteRetenu(const QString& Code) const
{
    if (Code.startsWith(u'0'))
        return true;
    if (FFourchettesRenseignees) {
        // The chart's keys ignore letter case: a code another program wrote in small letters
        // ("fdupont") falls in the range of its capitals.
        const QString majuscules = Code.toUpper();
        // Bounds are inclusive and compared as text, not as numbers: "512" lies between "5" and
        // "6". A range whose two bounds are empty keeps no account, since a non-empty code is
        // greater than an empty bound.
        bool dansFourchette = false;
        for (const TFourchette& f : FFourchettes)
            dansFourchette = dansFourchette || (f.Deb <= Code && Code <= f.Fin) || (f.Deb <= majuscules && majuscules <= f.Fin);
        if (!dansFourchette)
            return false;
    }
    // The list is a further restriction: when ranges are also set, an account must pass both
    // tests.
    return FListeComptes.IsEmpty() || FListeComptes.IndexOf(Code) >= 0;
}

void TCreationTableBalArc::AjouterLigne(int i, const TPeriode& Periode, const QString& Code, const QString& Racine,
                                        Currency Debit, Currency Credit)
{
    if (!CompteRetenu(Code))
        return;
    // Both amounts are rounded before the conversion and the addition, so the totals are sums of
    // rounded amounts.
    Currency debit = ZUBFormater::ArrondiMonnetaire(Debit.ToDouble());
    Currency credit = ZUBFormater::ArrondiMonnetaire(Credit.ToDouble());
    if (MonnaieBal != u'N' && MonnaieBal != MonnaieExerciceDate(Periode.Deb)) {
        // The converted credit is taken from the converted balance, so that the converted
        // balance is exact.
        const Currency solde = ConvertirEuroFranc(MonnaieBal, Periode.Deb, debit - credit);
        debit = ConvertirEuroFranc(MonnaieBal, Periode.Deb, debit);
        // For example, francs 100 and 40 converted to euros and rounded to cents would give 15.24
        // and 6.10, a balance of 9.14, while the balance of 60 converts to 9.15; taking 15.24 -
        // 9.15 = 6.09 as the credit keeps 9.15.
        credit = debit - solde;
    }
    // The budget statement returns each amount as DEBIT with a CREDIT of 0; income accounts have
    // it moved to the credit side.
    if (Budgetaire && Code.startsWith(u'7')) {
        credit = debit;
        debit = Currency();
    }
    // Radical "60" and code "601000" give the key "60#601000". Collectives and cumulation lines
    // are passed an empty radical, so they keep their plain code. The filter above has already
    // been applied to the code without the radical.
    const QString cle = UtiliserRadicalAssimile && !Trim(Racine).isEmpty() ? Racine + u'#' + Code : Code;
    TTableMemBalArc& table = *FTableMemBalArc;
    const int ligne = table.Ajouter(cle);
    // The amount is added to what the cell holds, which is how several accounts folded into one
    // collective build its total.
    table.Ecrire(ligne, i, cdcDebit, table.Lire(ligne, i, cdcDebit) + debit);
    table.Ecrire(ligne, i, cdcCredit, table.Lire(ligne, i, cdcCredit) + credit);
}

// The result of N opens N+1 on the profit (120) or loss (129) account.
void TCreationTableBalArc::AjouterResultatN(int i, const TPeriode& Periode)
{
    const Currency resultat = ResultatExercice(false);
    if (resultat == 0)
        return;
    // The sign is debit minus credit: a positive result is a loss, put on the debit of 129. A
    // result of -500 goes to the credit of 120 as 500.
    QString compte = resultat >= 0 ? QStringLiteral("129") : QStringLiteral("120");
    const int longueur = ObtenirLongueurCompte();
    // The code is filled with zeros to the dossier's account length, 6 giving "120000"; a length
    // of 3 leaves it as it is.
    if (longueur > 2)
        compte = compte.leftJustified(longueur, u'0');
    if (resultat >= 0)
        AjouterLigne(i, Periode, compte, QString(), resultat, Currency());
    else
        AjouterLigne(i, Periode, compte, QString(), Currency(), -resultat);
}

// A converted period is balanced with the conversion-difference accounts.
void TCreationTableBalArc::EquilibrerBalance(int i, const TPeriode& Periode)
{
    TTableMemBalArc& table = *FTableMemBalArc;
    Currency solde;
    for (int ligne = 0; ligne < table.Count(); ++ligne)
        if (!table[ligne].startsWith(u'0'))
            solde += table.LireSolde(ligne, i);
    Tracer(QStringLiteral("TCreationTableBalArc.RemplirTableMemoire.EquilibrerBalance"), ZUBValSQL::Monnaie(solde));
    // The amounts are already in the balance's currency.
    const QChar monnaie = MonnaieBal;
    // With "N", AjouterLigne skips its conversion. The real currency must be put back before
    // returning, as the following periods read the same member.
    MonnaieBal = u'N';
    // An excess debit of 0.03 is offset by a credit of 0.03 on CptEcartCre, an excess credit by a
    // debit on CptEcartDeb; a zero difference adds no line.
    if (solde > 0)
        AjouterLigne(i, Periode, CptEcartCre, QString(), Currency(), solde);
    else if (solde < 0)
        AjouterLigne(i, Periode, CptEcartDeb, QString(), -solde, Currency());
    MonnaieBal = monnaie;
}

void TCreationTableBalArc::CreerTableTemporaire()
{
    RafraichirBaseTemporaire();
    DetruireTableTemp(BDDTemp, NomTable);
    QString colonnes;
    // At least five groups of columns are made, numbered from 0, even for fewer dynamic periods: 3
    // periods give 5 groups, 24 give 24. RemplirTableTemporaire fills only the groups of real
    // periods.
    const int periodes = std::max(FTableMemBalArc->Dyn() ? FTableMemBalArc->LongueurPeriodeSiDyn() : 5, 5);
    for (int p = 0; p < periodes; ++p)
        colonnes += QStringLiteral(", DEB_PER%1 DOUBLE, CRE_PER%1 DOUBLE, SOLDE_PER%1 DOUBLE").arg(p);
    ExecuterSQL(BDDTemp, QStringLiteral("CREATE TABLE %1 (CYC_CODE TEXT (1), CPT_CATEG TEXT (1), CPT_CODE TEXT (27), "
                                        "CPT_LIB TEXT(80), CPT_REGROUP_EC TEXT (20)%2)")
                             .arg(NomTable, colonnes));
    // The primary index also forbids two records with the same key; a duplicate is refused at
    // insertion and ends up in the list of errors.
    ExecuterSQL(BDDTemp, PrimaryKeyAvecRegroupEC
                             ? QStringLiteral("CREATE INDEX PrimaryKey ON %1 (CPT_REGROUP_EC, CPT_CATEG, CPT_CODE) WITH PRIMARY")
                                   .arg(NomTable)
                             : QStringLiteral("CREATE INDEX PrimaryKey ON %1 (CPT_CATEG, CPT_CODE) WITH PRIMARY").arg(NomTable));
    ExecuterSQL(BDDTemp,
                QStringLiteral("CREATE INDEX REGROUP_EC_CATEG_CODE ON %1 (CPT_REGROUP_EC, CPT_CATEG, CPT_CODE)").arg(NomTable));
    ExecuterSQL(BDDTemp, QStringLiteral("CREATE INDEX CYC_CATEG_CODE ON %1 (CYC_CODE, CPT_CATEG, CPT_CODE)").arg(NomTable));
    RafraichirBaseTemporaire();
}

// One row per account of the in-memory balance, with its cycle, label and grouping code. A row
// the database refuses is reported and the others are written.
void TCreationTableBalArc::RemplirTableTemporaire()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    TTableMemBalArc& table = *FTableMemBalArc;
    const int periodes = table.Dyn() ? table.LongueurPeriodeSiDyn() : 5;
    QStringList erreurs;
    TZUBDataBase* base = RechercherDataBase(BDDTemp);
    std::unique_ptr<TZUBBlocTransactionnel> bloc;
    // When the database is found, the insertions share one transaction; without it they are run
    // one by one outside any block.
    if (base)
        bloc = std::make_unique<TZUBBlocTransactionnel>(*base);
    for (int ligne = 0; ligne < table.Count(); ++ligne) {
        const QString cle = table[ligne];
        QString cycle, libelle, regroupement;
        if (!cle.startsWith(u'0')) {
            cycle = module.TrouverCycle(cle);
            LibelleCompteBalance(cle, libelle, regroupement);
        } else {
            // The two characters after the "0" stand in for the account when looking for the
            // cycle: "0411D" is searched as "41".
            cycle = module.TrouverCycle(cle.mid(1, 2));
            libelle = LibelleCompteCumul(cle, Langue);
        }
        QString colonnes = QStringLiteral("CYC_CODE, CPT_CATEG, CPT_CODE, CPT_LIB, CPT_REGROUP_EC");
        QString valeurs = QStringList{ZUBValSQLJet::Texte(cycle), ZUBValSQLJet::Texte(TypeCompte(cle)),
                                      ZUBValSQLJet::Texte(cle), ZUBValSQLJet::Texte(libelle),
                                      ZUBValSQLJet::Texte(regroupement)}
                              .join(QStringLiteral(", "));
        for (int p = 0; p < periodes; ++p) {
            colonnes += QStringLiteral(", DEB_PER%1, CRE_PER%1, SOLDE_PER%1").arg(p);
            valeurs += QStringLiteral(", %1, %2, %3")
                           .arg(ZUBValSQL::Monnaie(table.Lire(ligne, p, cdcDebit)),
                                ZUBValSQL::Monnaie(table.Lire(ligne, p, cdcCredit)),
                                ZUBValSQL::Monnaie(table.LireSolde(ligne, p)));
        }
        try {
            // The three texts go into a single arg call, which replaces in one pass; with chained
            // calls, a "%2" inside an account label would be taken for a placeholder.
            ExecuterSQL(BDDTemp, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(NomTable, colonnes, valeurs));
        } catch (const Exception& e) {
            erreurs << QStringLiteral("Compte ") + cle + QStringLiteral(" : ") + e.Message();
        }
    }
    if (bloc)
        bloc->Valider();
    if (!erreurs.isEmpty())
        AfficherListeErreursDossier(QStringLiteral("Erreur lors de la création de la balance"), erreurs);
}

// The label and grouping code of an account of the balance: the account's, else the collective's;
// the result accounts added by the simulated opening of N+1 are named.
void TCreationTableBalArc::LibelleCompteBalance(const QString& Cle, QString& Libelle, QString& Regroupement) const
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    const QString colonneLangue = QStringLiteral("CPT_LIB%1").arg(Langue);
    // The order matters: the first open table that knows the code gives both label and grouping
    // code, so an account takes precedence over a collective.
    for (TZUBTable* comptes : {&module.TableCOMPTE(), &module.TableCOLLECTIF()}) {
        if (!comptes->Active())
            continue;
        // The values come back in the order of the columns asked. The fourth exists only when
        // Langue is above 0, so index 3 must stay behind that test.
        const QList<Variant> valeurs = comptes->LookupValues(
            QStringLiteral("CPT_CODE"), {Variant(Cle)},
            QStringLiteral("CPT_CODE;CPT_LIB;CPT_REGROUP_EC") + (Langue > 0 ? u';' + colonneLangue : QString()));
        if (valeurs.isEmpty() || valeurs[0].IsNull())
            continue;
        Libelle = VarToStr(valeurs[1]);
        // An empty translated label leaves the default one in place.
        if (Langue > 0 && !VarToStr(valeurs[3]).isEmpty())
            Libelle = VarToStr(valeurs[3]);
        Regroupement = VarToStr(valeurs[2]);
        return;
    }
    // Reached only when neither table gave the code. The test is on the first three characters
    // because AjouterResultatN may have padded the account with zeros.
    if (Cle.startsWith(QStringLiteral("120")))
        Libelle = QStringLiteral("Bénéfice sur l'exercice");
    else if (Cle.startsWith(QStringLiteral("129")))
        Libelle = QStringLiteral("Perte sur l'exercice");
    if (!Libelle.isEmpty() && Langue > 0)
        Libelle = ZUBLangue::Traduire(Contexte, Libelle, static_cast<quint8>(Langue));
}
