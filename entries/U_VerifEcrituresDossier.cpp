/*
 * Reads the entry lines month by month, from the start of the exercise to the date given by
 * DateFinExerciceDecale(1), corrects the lines and brings their analytic rows back into agreement
 * with them. Executer chooses each month and its day limit, LirePassage reads it, and
 * VerifierLigne examines one line before passing it to VerifierAnalytique when its account
 * qualifies. Corrections to the lines wait in FMisesAJour until the month has been read, while the
 * analytic check writes as it goes. An analytic difference is put on a row coded #ANA, unless the
 * account has an automatic distribution key.
 */
#include "U_VerifEcrituresDossier.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_Analytique.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "TAttente.h"
#include "TStringList.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrRepartition.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBFormater.h"
#include "U_ZUBImportExport.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

namespace {

// Marks the rows and sections this check creates. A later run recognises its own rows by this
// code, counts them apart from the real ones and can replace them.
const QString CodeReequilibrage = QStringLiteral("#ANA");

// Limits the day to the length of its month: 31 in April gives 30, while 12 stays 12. There is no
// lower limit.
int JourBorne(int Jour, int Mois, int Annee)
{
    return qMin(Jour, NbJoursDansMois(Mois, Annee));
}

// Holds the state of one run. FMisesAJour is filled and emptied within a pass, and FSectionsACreer
// is set again before each pass.
class TVerification {
public:
    // The analytic-only mode drops the progress window but keeps the report, which
    // VerifierAnalytique still writes to.
    TVerification(TAttente* Attente, TStringList* Rapport, bool AnalytiqueSeule)
        : FAttente(AnalytiqueSeule ? nullptr : Attente), FRapport(Rapport), FAnalytiqueSeule(AnalytiqueSeule)
    {
    }
    void Executer();

private:
    void LirePassage(int Annee, int Mois, const QString& Clause);
    void VerifierLigne(TZUBQuery& L);
    void VerifierAnalytique(TZUBQuery& L);
    void CreerSectionsAnalyse();
    void Rapporter(const QString& Ligne)
    {
        if (FRapport)
            FRapport->Add(Ligne);
    }
    QStringList CodesReequilibrage() const;

    TAttente* FAttente;
    TStringList* FRapport;
    bool FAnalytiqueSeule;
    bool FSectionsACreer = false;
    QStringList FMisesAJour;
};

// Walks through the months with premierJour normally at 1. That day serves the loop's end test and
// the choice of the clause; it is not a lower limit in the query, so a first month begun on the
// 10th is still read from its first day.
void TVerification::Executer()
{
    int anneeFin = 0, moisFin = 0, jourFin = 0;
    DecodeDate(DateFinExercice(), anneeFin, moisFin, jourFin);
    // True for an exercise ending on 15 June, false for one ending on 30 June. Only the first case
    // needs a day limit and a second pass over the month.
    const bool finAvantFinMois = jourFin != NbJoursDansMois(moisFin, anneeFin);
    int annee = 0, mois = 0, premierJour = 0;
    DecodeDate(DateDebutExercice(), annee, mois, premierJour);
    const TDateTime finNp1 = DateFinExerciceDecale(1);
    bool premierPassage = true;
    while (EncodeDate(annee, mois, premierJour) < finNp1) {
        // With an end on 15 June, the first pass over June takes LE_JOUR <= 15. premierJour then
        // becomes 16, the clause of the second pass becomes LE_JOUR <= 30, and the step after that
        // goes to 1 July.
        QString clause;
        if (finAvantFinMois && mois == moisFin && annee == anneeFin)
            clause = QStringLiteral("AND (LE_JOUR <= %1)").arg(premierJour == 1 ? jourFin : NbJoursDansMois(mois, annee));
        FSectionsACreer = true;
        LirePassage(annee, mois, clause);
        // An exercise ending inside a month: that month is read again past the end day.
        if (finAvantFinMois && !premierPassage && mois == moisFin && premierJour < jourFin
            && NbJoursDansMois(mois, annee) >= jourFin + 1) {
            premierJour = jourFin + 1;
        } else {
            premierJour = 1;
            if (++mois > 12) {
                mois = 1;
                ++annee;
            }
        }
        premierPassage = false;
    }
}

// Reads one month, or the part of it that Clause allows, then runs the corrections its lines have
// queued. An empty Clause takes every day of the month.
void TVerification::LirePassage(int Annee, int Mois, const QString& Clause)
{
    auto lignes = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta,
        QStringLiteral("SELECT LE_CODE, LE_JOUR, LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_NOTE, LE_PIECE, "
                       "CPT_CODE, ECR_ANNEE, ECR_MOIS, JNL_CODE, ECR_MON, ECR_NUM_FEC, "
                       "ECRITURE.ECR_CODE FROM ECRITURE INNER JOIN LIGNE_ECRITURE ON ECRITURE.ECR_CODE = "
                       "LIGNE_ECRITURE.ECR_CODE WHERE (ECR_MOIS = %1) AND (ECR_ANNEE = %2) %3 ORDER BY "
                       "ECRITURE.ECR_CODE, ECR_ANNEE, ECR_MOIS, LE_JOUR;")
            .arg(QString::number(Mois), QString::number(Annee), Clause),
        true);
    if (FAttente) {
        // The progress bar starts again for each pass, with the number of lines read as its
        // maximum.
        FAttente->SetValeurMax(lignes->RecordCount());
        FAttente->SetTexte(QStringLiteral("Vérification des écritures du %1/%2").arg(Mois, 2, 10, QChar(u'0')).arg(Annee));
        FAttente->SetPosition(0);
    }
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        VerifierLigne(*lignes);
        if (FAttente)
            FAttente->SetPosition(FAttente->Position() + 1);
    }
    // The reading query is released before the updates write to the table it was reading.
    lignes.reset();
    if (FMisesAJour.isEmpty())
        return;
    // The pass's corrections form one block, validated only after the last statement; an exception
    // leaves before Valider is reached.
    TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
    for (const QString& requete : FMisesAJour)
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, requete);
    bloc.Valider();
    // Without this the next pass would run the same corrections again.
    FMisesAJour.clear();
}

// Queues the corrections of one line, then decides whether its analytic rows are checked. L keeps
// the values as read, since the queued updates run only after the pass.
void TVerification::VerifierLigne(TZUBQuery& L)
{
    auto c = [&L](const char* Nom) -> const TField& { return L.FieldByName(QString::fromLatin1(Nom)); };
    const int leCode = c("LE_CODE").AsInteger();
    const QString compte = c("CPT_CODE").AsString();
    // The line's own corrections need a report as well as the full mode. Without a report, only
    // the analytic check below is made.
    if (!FAnalytiqueSeule && FRapport) {
        const QString journal = c("JNL_CODE").AsString();
        const int jour = c("LE_JOUR").AsInteger();
        const int mois = c("ECR_MOIS").AsInteger();
        const int annee = c("ECR_ANNEE").AsInteger();
        if (!ZUBRichText::VerifierTailleRichText(c("LE_NOTE").AsString())) {
            FMisesAJour << QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_NOTE = \"\" WHERE (LE_CODE = %1)").arg(leCode);
            Rapporter(QStringLiteral("- La note de bordereau de la ligne d'écriture du %1/%2/%3 qui est liée au compte "
                                     "\"%4\", et qui est présente dans le journal \"%5\" est supprimée car trop "
                                     "volumineuse")
                          .arg(QString::number(jour), QString::number(mois), QString::number(annee), compte, journal));
        }
        const Currency debit = ZUBFormater::ArrondiMonnetaire(c("LE_DEB_ORG").AsCurrency().ToDouble());
        const Currency credit = ZUBFormater::ArrondiMonnetaire(c("LE_CRE_ORG").AsCurrency().ToDouble());
        const int borne = JourBorne(jour, mois, annee);
        // One update carries both amounts and the day, so a difference in any of the three
        // rewrites them all with their corrected values.
        if (debit != c("LE_DEB_ORG").AsCurrency() || credit != c("LE_CRE_ORG").AsCurrency() || borne != jour)
            FMisesAJour << QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_DEB_ORG = %1, LE_CRE_ORG = %2, LE_JOUR = %3 "
                                          "WHERE (LE_CODE = %4)")
                               .arg(ZUBValSQL::Monnaie(debit), ZUBValSQL::Monnaie(credit), QString::number(borne),
                                    QString::number(leCode));
        // An entry in the exercise's own currency must have pivot amounts equal to its rounded
        // original amounts. Entries in another currency are left alone, and the empty test
        // protects the access to the first character.
        const QString monnaie = c("ECR_MON").AsString();
        if (!monnaie.isEmpty() && monnaie[0] == MonnaieExercice()
            && (c("LE_DEB_PIV").AsCurrency() != debit || c("LE_CRE_PIV").AsCurrency() != credit))
            FMisesAJour << QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_DEB_PIV = %1, LE_CRE_PIV = %2 WHERE (LE_CODE = "
                                          "%3)")
                               .arg(ZUBValSQL::Monnaie(debit), ZUBValSQL::Monnaie(credit), QString::number(leCode));
        if (borne != jour) {
            Rapporter(QStringLiteral("- L'écriture du journal \"%1\" au %2/%3")
                          .arg(journal, QString::number(mois), QString::number(annee)));
            Rapporter(QStringLiteral("  comportait une ligne avec le jour supérieur (%1) au nombre de jour du mois (%2)")
                          .arg(QString::number(jour), QString::number(borne)));
        }
        // Only entries whose ECR_NUM_FEC is still 0 have their piece number changed. Because of
        // the trimming, spaces around the number are enough to cause a rewrite.
        if (c("ECR_NUM_FEC").AsInteger() == 0) {
            const QString piece = c("LE_PIECE").AsString();
            const QString nettoyee = TZUBExportFEC::TraiterCaracSpeciauxFEC(piece).trimmed();
            if (nettoyee != piece) {
                FMisesAJour << QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_PIECE = %1 WHERE (LE_CODE = %2)")
                                   .arg(ZUBValSQLJet::Texte(nettoyee), QString::number(leCode));
                Rapporter(QStringLiteral("- L'écriture du journal \"%1\" avec le numéro de pièce %2 a été remplacé par "
                                         "ce numéro de pièce : %3")
                              .arg(journal, piece, nettoyee));
            }
        }
    }
    // An empty account gives a null character, which matches none of the cases below. Accounts
    // beginning with 0 or 9 are left out too.
    const QChar premier = compte.isEmpty() ? QChar() : compte[0];
    if (AnalytiqueActive() && ((premier >= u'1' && premier <= u'8') || premier == u'C' || premier == u'F'))
        VerifierAnalytique(L);
}

// The result always has three entries, which lets the callers index it without a test. With two
// levels it is #ANA, #ANA and an empty string.
QStringList TVerification::CodesReequilibrage() const
{
    QStringList codes;
    const int niveaux = qMin(NiveauxAnalytiques(), 3);
    for (int i = 1; i <= 3; ++i)
        codes << (i <= niveaux ? CodeReequilibrage : QString());
    return codes;
}

// Compares the line with the sum of its analytic rows, first in the original currency and, only
// when that agrees, in the pivot currency. Real rows are never edited here: a difference is made
// up by a key or by an #ANA row, and older #ANA rows are deleted when they no longer fit.
void TVerification::VerifierAnalytique(TZUBQuery& L)
{
    auto c = [&L](const char* Nom) -> const TField& { return L.FieldByName(QString::fromLatin1(Nom)); };
    const int leCode = c("LE_CODE").AsInteger();
    const QString compte = c("CPT_CODE").AsString();
    // An account that is not analytic must have no rows, so any found are deleted. This comes
    // before the test on levels and so applies even when there are none.
    if (!CompteAnalytique(compte)) {
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE ANALYTIQUE.* FROM LIGNE_ECRITURE INNER JOIN ANALYTIQUE ON "
                                                       "LIGNE_ECRITURE.LE_CODE = ANALYTIQUE.LE_CODE WHERE "
                                                       "((ANALYTIQUE.LE_CODE = %1) AND (CPT_CODE = %2))")
                                            .arg(QString::number(leCode), ZUBValSQLJet::Texte(compte)));
        return;
    }
    if (NiveauxAnalytiques() == 0)
        return;
    // Balances are signed, debit minus credit: a credit of 100 counts as -100. Lines and rows on
    // either side can then be added and compared directly.
    const Currency soldeOrg = c("LE_DEB_ORG").AsCurrency() - c("LE_CRE_ORG").AsCurrency();
    const Currency soldePiv = c("LE_DEB_PIV").AsCurrency() - c("LE_CRE_PIV").AsCurrency();
    auto lignes = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                       QStringLiteral("SELECT ANA_CODE, LE_CODE, ANA_DEB_ORG, ANA_CRE_ORG, ANA_DEB_PIV, "
                                                      "ANA_CRE_PIV, ANA_N1, ANA_N2, ANA_N3 FROM ANALYTIQUE WHERE "
                                                      "(LE_CODE = %1)")
                                           .arg(leCode),
                                       true);
    Currency reelOrg, reelPiv, reequilibrageOrg, reequilibragePiv;
    QStringList codesReequilibrage;
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        auto a = [&lignes](const char* Nom) -> const TField& { return lignes->FieldByName(QString::fromLatin1(Nom)); };
        const Currency org = a("ANA_DEB_ORG").AsCurrency() - a("ANA_CRE_ORG").AsCurrency();
        const Currency piv = a("ANA_DEB_PIV").AsCurrency() - a("ANA_CRE_PIV").AsCurrency();
        // The code in a single level is enough, since sections may carry it in one column only.
        if (a("ANA_N1").AsString() == CodeReequilibrage || a("ANA_N2").AsString() == CodeReequilibrage
            || a("ANA_N3").AsString() == CodeReequilibrage) {
            reequilibrageOrg += org;
            reequilibragePiv += piv;
            codesReequilibrage << QString::number(a("ANA_CODE").AsInteger());
        } else {
            reelOrg += org;
            reelPiv += piv;
        }
    }
    lignes.reset();
    QStringList suppressions;
    // Built even when the list of codes is empty, but used only if the #ANA rows sum to something
    // other than 0, which requires at least one of them.
    const QString suppression = QStringLiteral("DELETE * FROM ANALYTIQUE WHERE (ANA_CODE IN (%1))")
                                    .arg(codesReequilibrage.join(u','));
    const QStringList codes = CodesReequilibrage();
    // For a debit of 100, real rows of 80 and an #ANA row of 20 agree and nothing happens. If the
    // #ANA row holds 10, it is dropped and a new one of 20 is inserted. If the real rows already
    // reach 100, it is dropped without a replacement.
    if (reelOrg + reequilibrageOrg != soldeOrg) {
        if (reequilibrageOrg != Currency())
            suppressions << suppression;
        if (reelOrg != soldeOrg) {
            const QString cle = CleRepartitionAutoCompte(compte);
            // An account with an automatic key has its line shared out by that key; no #ANA row is
            // inserted and nothing is reported.
            if (!cle.isEmpty()) {
                RepartirLigneSelonCle(leCode, cle);
            } else {
                // The #ANA sections must exist before a row refers to them. The flag limits this
                // check to once per pass.
                if (FSectionsACreer) {
                    CreerSectionsAnalyse();
                    FSectionsACreer = false;
                }
                const Currency ecart = soldeOrg - reelOrg;
                const bool auDebit = c("LE_DEB_ORG").AsCurrency() != Currency();
                // Brings the difference to the line's side. A credit of 100 with real rows of 70
                // in credit gives an ecart of -30 and a montant of 30; real rows of 130 would give
                // -30.
                const Currency montant = auDebit ? ecart : -ecart;
                InsererLigneAnalytique(!auDebit, codes[0], codes[1], codes[2], montant, Currency(), leCode, false);
                Rapporter(QStringLiteral("- L'écriture n°%1 du %2/%3 concernant le journal %4")
                              .arg(QString::number(c("ECR_CODE").AsInteger()), QString::number(c("ECR_MOIS").AsInteger()),
                                   QString::number(c("ECR_ANNEE").AsInteger()), c("JNL_CODE").AsString()));
                Rapporter(QStringLiteral("  a une écriture analytique pour le compte %1 déséquilibrée de la somme de %2%3")
                              .arg(compte, ZUBFormater::Nombre(montant.ToDouble(), ztcMonnetaire),
                                   c("ECR_MON").AsString()));
            }
        }
    } else if (reelPiv + reequilibragePiv != soldePiv) {
        if (reequilibragePiv != Currency())
            suppressions << suppression;
        if (reelPiv != soldePiv) {
            if (FSectionsACreer) {
                CreerSectionsAnalyse();
                FSectionsACreer = false;
            }
            // The original amounts already agree here, so the new row carries 0 in them and only
            // the pivot difference.
            const Currency ecart = soldePiv - reelPiv;
            const bool auDebit = c("LE_DEB_PIV").AsCurrency() != Currency();
            // %1 is the side that receives the amount and %7 the opposite side, whose two columns
            // are filled with 0.
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO ANALYTIQUE (ANA_N1, ANA_N2, ANA_N3, ANA_%1_ORG, "
                                                           "ANA_%1_PIV, LE_CODE, ANA_%7_ORG, ANA_%7_PIV) VALUES (%2, %3, "
                                                           "%4, 0, %5, %6, 0, 0)")
                                                .arg(auDebit ? QStringLiteral("DEB") : QStringLiteral("CRE"),
                                                     ZUBValSQLJet::Texte(codes[0]), ZUBValSQLJet::Texte(codes[1]),
                                                     ZUBValSQLJet::Texte(codes[2]),
                                                     ZUBValSQL::Monnaie(auDebit ? ecart : -ecart), QString::number(leCode),
                                                     auDebit ? QStringLiteral("CRE") : QStringLiteral("DEB")));
        }
    }
    if (suppressions.isEmpty())
        return;
    // The deletions come last but cannot touch the row just inserted, because their codes were
    // collected before it existed.
    TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
    for (const QString& requete : suppressions)
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, requete);
    bloc.Valider();
}

// Creates the sections that #ANA rows refer to, in the form set by PAR_ANA_NON_HIERARCHIQUE and
// for at most three levels. Sections found by the existence tests are not created twice.
void TVerification::CreerSectionsAnalyse()
{
    const int niveaux = qMin(NiveauxAnalytiques(), 3);
    const bool hierarchique =
        !DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_ANA_NON_HIERARCHIQUE")).AsBoolean();
    // Both forms of an empty column are tested, because comparing NULL with an empty string is not
    // true in SQL.
    auto vide = [](const char* Colonne) {
        return QStringLiteral("((%1 = \"\") OR (%1 IS NULL))").arg(QString::fromLatin1(Colonne));
    };
    auto inserer = [](const QStringList& Codes, int Niveau) {
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                            QStringLiteral("INSERT INTO SECTION_ANA (SEC_N1, SEC_N2, SEC_N3, SEC_LIB) VALUES (%1, %2, %3, "
                                           "%4)")
                                .arg(ZUBValSQLJet::Texte(Codes[0]), ZUBValSQLJet::Texte(Codes[1]),
                                     ZUBValSQLJet::Texte(Codes[2]),
                                     ZUBValSQLJet::Texte(
                                         QStringLiteral("Section de niveau %1 générée par l'analyse").arg(Niveau))));
    };
    if (hierarchique) {
        // In a hierarchy, the level 1 section stands for the whole set: when it is there, nothing
        // is created.
        if (ZUBBdd::ExisteClause(AliasBDDDossierCompta, QStringLiteral("SECTION_ANA"),
                                 QStringLiteral("WHERE (SEC_N1 = \"#ANA\") AND %1 AND %2").arg(vide("SEC_N2"), vide("SEC_N3"))))
            return;
        // Each level repeats the code of those above it. Three levels give #ANA alone, then #ANA
        // twice, then #ANA three times.
        for (int i = 1; i <= niveaux; ++i) {
            QStringList codes;
            for (int j = 1; j <= 3; ++j)
                codes << (j <= i ? CodeReequilibrage : QString());
            inserer(codes, i);
        }
        return;
    }
    // Without a hierarchy each level has its own section, with the code in that column only.
    // Levels are tested one by one, so a missing one is added beside those present.
    for (int i = 1; i <= niveaux; ++i) {
        if (ZUBBdd::ExisteClause(AliasBDDDossierCompta, QStringLiteral("SECTION_ANA"),
                                 QStringLiteral("WHERE (SEC_N%1 = \"#ANA\")").arg(i)))
            continue;
        QStringList codes{QString(), QString(), QString()};
        codes[i - 1] = CodeReequilibrage;
        inserer(codes, i);
    }
}

} // namespace

// The object lives for this one call, so no queued correction or flag carries over to the next.
// Attente and Rapport may both be null and remain the caller's.
void VerifierEcrituresDossier(TAttente* Attente, TStringList* Rapport, bool AnalytiqueSeule)
{
    TVerification(Attente, Rapport, AnalytiqueSeule).Executer();
}
