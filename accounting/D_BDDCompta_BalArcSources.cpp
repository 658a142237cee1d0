// The trial balance of a range of periods: the source chosen for each period and its statement,
// or one statement for every period when all of them are read from the lines.
#include "D_BDDCompta_BalArc.h"

#include "D_BDDCompta.h"
#include "ScriptMacro.h"
#include "SysUtils.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QHash>

#include <vector>

namespace {

// The kinds of periods (TypePeriode).
enum : quint8 { tpN = 0, tpPartieN = 1, tpAutre = 2, tpPartieNMoins = 3, tpNMoins = 4, tpAvantN = 5, tpApresN = 6 };

struct TJMA {
    int Jour, Mois, Annee;
};

TJMA Decoder(TDateTime Date)
{
    TJMA d{};
    DecodeDate(Date, d.Annee, d.Mois, d.Jour);
    return d;
}

// The date of the date columns given.
QString DateColonnes(const QString& Annee, const QString& Mois, const QString& Jour)
{
    return QStringLiteral("DATESERIAL(%1, %2, %3)").arg(Annee, Mois, Jour);
}

// The date of the columns lies in the period.
QString ConditionDates(const QString& Annee, const QString& Mois, const QString& Jour, const TPeriode& Periode)
{
    return QStringLiteral("(%1 >= %2) AND (%1 <= %3)")
        .arg(DateColonnes(Annee, Mois, Jour), ZUBValSQLJet::LaDate(Periode.Deb), ZUBValSQLJet::LaDate(Periode.Fin));
}

// The same condition written with BETWEEN, whose date the database computes once per row instead
// of once per bound.
QString ConditionEntreDates(const QString& Annee, const QString& Mois, const QString& Jour, const TPeriode& Periode)
{
    return QStringLiteral("(%1 BETWEEN %2 AND %3)")
        .arg(DateColonnes(Annee, Mois, Jour), ZUBValSQLJet::LaDate(Periode.Deb), ZUBValSQLJet::LaDate(Periode.Fin));
}

// The entries and their lines, of the exercise or of the history.
struct TTablesLignes {
    QString Ecriture, Ligne, Code, Annee, Mois, Jour, Debit, Credit;
};

const TTablesLignes& TablesLignes(bool Histo)
{
    static const TTablesLignes courantes{QStringLiteral("ECRITURE"), QStringLiteral("LIGNE_ECRITURE"),
                                         QStringLiteral("ECR_CODE"), QStringLiteral("ECR_ANNEE"),
                                         QStringLiteral("ECR_MOIS"), QStringLiteral("LE_JOUR"),
                                         QStringLiteral("LE_DEB_PIV"), QStringLiteral("LE_CRE_PIV")};
    static const TTablesLignes histo{QStringLiteral("HISTO_ECRITURE"), QStringLiteral("HISTO_LIGNE_ECRITURE"),
                                     QStringLiteral("HE_CODE"), QStringLiteral("HE_ANNEE"),
                                     QStringLiteral("HE_MOIS"), QStringLiteral("HLE_JOUR"),
                                     QStringLiteral("HLE_DEB_PIV"), QStringLiteral("HLE_CRE_PIV")};
    return Histo ? histo : courantes;
}

} // namespace

QString TCreationTableBalArc::ClauseRegroupement() const
{
    if (Regroupement.isEmpty())
        return QString();
    if (Regroupement == QStringLiteral("   "))
        return QStringLiteral("AND ((CPT_REGROUP_EC = \"\") OR (CPT_REGROUP_EC = NULL)) ");
    return QStringLiteral("AND (CPT_REGROUP_EC = %1) ").arg(ZUBValSQLJet::Texte(Trim(Regroupement)));
}

QString TCreationTableBalArc::ClauseJournaux() const
{
    return ExclureJnxODS ? QStringLiteral(" AND (JOURNAL.JNL_NATURE <> %1) ").arg(5) : QString();
}

QString TCreationTableBalArc::ClauseLignes() const
{
    return ConditionEcritures.isEmpty() ? ClauseJournaux() : ClauseJournaux() + u' ' + ConditionEcritures + u' ';
}

bool TCreationTableBalArc::SansClauses() const
{
    return ClauseRegroupement().isEmpty() && ClauseLignes().isEmpty();
}

// " AND (ANA_Nn = '...')" (or LIKE) for each section value given, n its level.
QString TCreationTableBalArc::ConditionAnalytique(const QString& Prefixe) const
{
    QString condition;
    const QStringList valeurs = FNiveauAnalytique.split(u';');
    for (int n = 1; n <= 3 && n <= valeurs.size(); ++n) {
        const QString valeur = QString(valeurs[n - 1]).remove(u' ');
        if (!valeur.isEmpty())
            condition += QStringLiteral(" AND (%1ANA_N%2 %3)")
                             .arg(Prefixe.left(1), QString::number(n), ClauseEgalOuLike(valeur));
    }
    return condition;
}

QString TCreationTableBalArc::Requete(TSource Source, const TPeriode& Periode, bool Histo) const
{
    const QString r = ClauseRegroupement();
    const QString j = Source == TSource::Histo ? ClauseJournaux() : ClauseLignes();
    const TJMA fin = Decoder(Periode.Fin);
    switch (Source) {
    case TSource::Budget:
        return QStringLiteral("SELECT BUDGET.BU_CPT AS CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, SUM(BU_MT) AS DEBIT, 0 AS CREDIT "
                              "FROM BUDGET INNER JOIN COMPTE ON (BUDGET.BU_CPT = COMPTE.CPT_CODE) WHERE ((CPT_COL = FALSE) OR (CPT_COL IS NULL)) AND ")
               + ConditionDates(QStringLiteral("BU_ANNEE"), QStringLiteral("BU_MOIS"), QStringLiteral("1"),
                                {EncodeDate(Decoder(Periode.Deb).Annee, Decoder(Periode.Deb).Mois, 1),
                                 EncodeDate(fin.Annee, fin.Mois, 1)})
               + u' ' + r + QStringLiteral("GROUP BY BUDGET.BU_CPT, CPT_CPT_COL, CPT_ASSIMILE HAVING (SUM(BU_MT) <> 0)");
    case TSource::Lignes:
    case TSource::LignesNp1:
    case TSource::Histo:
    case TSource::SimulationNp1: {
        const TTablesLignes& t = TablesLignes(Source == TSource::Histo);
        QString ou;
        if (Source == TSource::SimulationNp1)
            ou = QStringLiteral("((MID(%1.CPT_CODE, 1, 1) IN (\"1\", \"2\", \"3\", \"4\", \"5\", \"C\", \"F\")) OR "
                                "(%2 >= %3)) AND (%2 <= %4) ")
                     .arg(t.Ligne, DateColonnes(t.Annee, t.Mois, t.Jour), ZUBValSQLJet::LaDate(Periode.Deb),
                          ZUBValSQLJet::LaDate(Periode.Fin));
        else
            ou = ConditionDates(t.Annee, t.Mois, t.Jour, Periode) + u' ';
        // Simulation entries are left out except from the periods after N; their references
        // begin with "SIMU_" exactly ("_" is no wildcard here).
        const QString s = Source == TSource::Lignes ? QStringLiteral("AND (MID(ECR_REF, 1, 5) <> \"SIMU_\") ") : QString();
        // The account's column is named: through nested joins SQLite names it "CPT_CODE:1".
        return QStringLiteral("SELECT %2.CPT_CODE AS CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, SUM(%4) AS DEBIT, SUM(%5) AS CREDIT, "
                              "CPT_ACT "
                              "FROM JOURNAL INNER JOIN (%1 INNER JOIN (COMPTE INNER JOIN %2 ON COMPTE.CPT_CODE = "
                              "%2.CPT_CODE) ON %1.%3 = %2.%3) ON JOURNAL.JNL_CODE = %1.JNL_CODE WHERE ")
                   .arg(t.Ecriture, t.Ligne, t.Code, t.Debit, t.Credit)
               + ou + s + r + j
               + QStringLiteral("GROUP BY %1.CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, CPT_ACT HAVING (SUM(%2) <> 0) OR "
                                "(SUM(%3) <> 0) OR (CPT_ACT = \"O\")")
                     .arg(t.Ligne, t.Debit, t.Credit);
    }
    case TSource::BalanceN:
        return QStringLiteral("SELECT BAL_DEB_N AS DEBIT, BAL_CRE_N AS CREDIT, COMPTE.CPT_CODE, CPT_CPT_COL,  CPT_ASSIMILE "
                              "FROM BALANCE INNER JOIN COMPTE ON BALANCE.CPT_CODE = COMPTE.CPT_CODE WHERE "
                              "(BAL_DEB_N <> 0) or (BAL_CRE_N <> 0)");
    case TSource::BalanceNp1:
        return QStringLiteral("SELECT BAL_DEB_N, BAL_CRE_N, BAL_DEB_NP1, BAL_CRE_NP1, COMPTE.CPT_CODE, CPT_CPT_COL, "
                              "CPT_ASSIMILE FROM BALANCE INNER JOIN COMPTE ON BALANCE.CPT_CODE = COMPTE.CPT_CODE");
    case TSource::Archive:
        return QStringLiteral("SELECT ARC_MOIS, ARC_ANNEE, ARCHIVAGE.CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, ARC_DEB_CUM AS DEBIT, "
                              "ARC_CRE_CUM AS CREDIT FROM ARCHIVAGE INNER JOIN COMPTE ON (ARCHIVAGE.CPT_CODE = "
                              "COMPTE.CPT_CODE) WHERE ((CPT_COL = FALSE) OR (CPT_COL IS NULL)) AND (ARC_MOIS = %1) AND (ARC_ANNEE = %2) AND "
                              "((ARC_DEB_CUM <> 0) OR (ARC_CRE_CUM <> 0)) ")
                   .arg(QString::number(fin.Mois), QString::number(fin.Annee))
               + r;
    case TSource::ArchiveMois:
        return QStringLiteral("SELECT ARCHIVAGE.CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, SUM(ARC_DEB) AS DEBIT, SUM(ARC_CRE) AS CREDIT "
                              "FROM ARCHIVAGE INNER JOIN COMPTE ON (ARCHIVAGE.CPT_CODE = COMPTE.CPT_CODE) WHERE "
                              "((CPT_COL = FALSE) OR (CPT_COL IS NULL)) AND ")
               + ConditionDates(QStringLiteral("ARC_ANNEE"), QStringLiteral("ARC_MOIS"), QStringLiteral("1"),
                                {EncodeDate(Decoder(Periode.Deb).Annee, Decoder(Periode.Deb).Mois, 1),
                                 EncodeDate(fin.Annee, fin.Mois, 1)})
               + u' ' + r
               + QStringLiteral("GROUP BY ARCHIVAGE.CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE HAVING (SUM(ARC_DEB) <> 0) OR "
                                "(SUM(ARC_CRE) <> 0)");
    case TSource::ArchiveAna:
        return QStringLiteral("SELECT ARC_ANA_MOIS, ARC_ANA_ANNEE, ARCHIVAGE_ANALYTIQUE.CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, "
                              "ARC_ANA_DEB AS DEBIT, ARC_ANA_CRE AS CREDIT FROM ARCHIVAGE_ANALYTIQUE INNER JOIN COMPTE ON "
                              "(ARCHIVAGE_ANALYTIQUE.CPT_CODE = COMPTE.CPT_CODE) WHERE ((CPT_COL = FALSE) OR (CPT_COL IS NULL)) AND "
                              "(ARC_ANA_MOIS = %1) AND (ARC_ANA_ANNEE = %2) AND ((ARC_ANA_DEB <> 0) OR (ARC_ANA_CRE <> 0)) %3")
                   .arg(QString::number(fin.Mois), QString::number(fin.Annee), ConditionAnalytique(QString()))
               + u' ' + r;
    case TSource::LignesAna: {
        const QString prefixe = Histo ? QStringLiteral("HISTO_") : QString();
        const QString lettre = prefixe.left(1);
        QString requete =
            QStringLiteral("SELECT %1LIGNE_ECRITURE.CPT_CODE AS CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, SUM(%2ANA_DEB_PIV) AS DEBIT, "
                           "SUM(%2ANA_CRE_PIV) AS CREDIT FROM JOURNAL INNER JOIN ((%1ECRITURE INNER JOIN (COMPTE INNER JOIN "
                           "%1LIGNE_ECRITURE ON COMPTE.CPT_CODE = %1LIGNE_ECRITURE.CPT_CODE) ON %1ECRITURE.%2§ECR_CODE = "
                           "%1LIGNE_ECRITURE.%2§ECR_CODE) INNER JOIN %1ANALYTIQUE ON %1LIGNE_ECRITURE.%2LE_CODE = "
                           "%1ANALYTIQUE.%2LE_CODE) ON JOURNAL.JNL_CODE = %1ECRITURE.JNL_CODE WHERE ")
                .arg(prefixe, lettre)
            + ConditionDates(lettre + QStringLiteral("§ECR_ANNEE"), lettre + QStringLiteral("§ECR_MOIS"),
                             lettre + QStringLiteral("LE_JOUR"), Periode)
            + ConditionAnalytique(prefixe) + u' ' + r + j
            + QStringLiteral("GROUP BY %1LIGNE_ECRITURE.CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE").arg(prefixe);
        if (Histo)
            requete += QStringLiteral(" HAVING (SUM(HANA_DEB_PIV) <> 0) OR (SUM(HANA_CRE_PIV) <> 0)");
        requete.replace(QStringLiteral("H§ECR_"), QStringLiteral("HE_"));
        requete.replace(QStringLiteral("§ECR_"), QStringLiteral("ECR_"));
        return requete;
    }
    case TSource::Aucune:
        break;
    }
    return QString();
}

// Opens the statement of the source; false when it gives no row.
bool TCreationTableBalArc::OuvrirSource(TSource Source, const TPeriode& Periode, bool Histo)
{
    QueryBalance->Close();
    QueryBalance->SetSQL(Requete(Source, Periode, Histo));
    QueryBalance->Open();
    return !QueryBalance->IsEmpty();
}

// A part of N: the archive at the month end of the period when it may be used and the user
// accepts it, else the lines. Whether the archive may be used depends on the end of the first
// period, as callers pass the parts of N first.
TCreationTableBalArc::TSource TCreationTableBalArc::ChoisirSourcePartieN(const TPeriode& Periode,
                                                                         const TPeriode& PremierePeriode)
{
    const TSource lignes = Analytique() ? TSource::LignesAna : TSource::Lignes;
    if (IgnorerBalanceArchiveeSurN || DataModuleBDDCompta().NePasUtiliserBalanceArchiveeN || MacroEnCours()
        || !EstDernierJourMois(PremierePeriode.Fin))
        return lignes;
    const TSource archive = Analytique() ? TSource::ArchiveAna : TSource::Archive;
    if (!OuvrirSource(archive, Periode))
        return lignes;
    if (!DataModuleBDDCompta().DemanderArchivage)
        return archive;
    const QString question = Analytique() ? QStringLiteral("Un archivage analytique a été trouvé pour la période du %1 au %2. "
                                                           "Désirez-vous utiliser cet archivage ?")
                                          : QStringLiteral("Un archivage a été trouvé pour la période du %1 au %2. "
                                                           "Désirez-vous utiliser cet archivage ?");
    if (AfficherMessage(question.arg(DateToStr(Periode.Deb), DateToStr(Periode.Fin)), mtConfirmation, mbYesNo) == mrYes)
        return archive;
    return lignes;
}

// SourceDesLignes follows the branches that end on the lines: a change here goes there too.
void TCreationTableBalArc::CalculerPeriode(int i, const TPeriode& Periode)
{
    const quint8 type = TypePeriode(Periode);
    const TPeriode premiere = ListePeriodes().front();
    TSource source = TSource::Lignes;
    bool histo = false;
    if (Budgetaire) {
        source = TSource::Budget;
    } else if (type == tpPartieN) {
        source = ChoisirSourcePartieN(Periode, premiere);
    } else if (type == tpPartieNMoins || type == tpNMoins) {
        source = Analytique() ? TSource::ArchiveAna : TSource::Archive;
        const bool finDeMois = EstDernierJourMois(Periode.Fin);
        if (!finDeMois || (!OuvrirSource(source, Periode) && (type == tpPartieNMoins || Analytique()))) {
            source = Analytique() ? TSource::LignesAna : TSource::Histo;
            histo = true;
        }
    } else if (Analytique()) {
        source = TSource::LignesAna;
        histo = Periode.Deb < DateDebutExercice();
    } else if (type == tpAvantN) {
        source = TSource::ArchiveMois;
        if (!OuvrirSource(source, Periode))
            source = TSource::Histo;
    } else if (type == tpN) {
        source = !ForcerCalculBalance && SansClauses() ? TSource::BalanceN : TSource::Lignes;
    } else if (type == tpApresN && SimulANouveauNp1 && !ExisteEcrituresSimulation()) {
        const bool exerciceSuivant = Periode.Deb == DateDebutExerciceDecale(1) && Periode.Fin == DateFinExerciceDecale(1);
        source = exerciceSuivant && !ForcerCalculBalance && SansClauses() ? TSource::BalanceNp1 : TSource::SimulationNp1;
    } else if (type == tpApresN) {
        source = TSource::LignesNp1;
    }
    OuvrirSource(source, Periode, histo);
    RemplirTableMemoire(i, Periode, source, type);
}

// The source CalculerPeriode takes for a period when it reads the lines without looking at the
// database first; Aucune when the period needs another source, or a look at the archives.
TCreationTableBalArc::TSource TCreationTableBalArc::SourceDesLignes(const TPeriode& Periode,
                                                                    const TPeriode& PremierePeriode) const
{
    switch (TypePeriode(Periode)) {
    case tpPartieN:
        return IgnorerBalanceArchiveeSurN || DataModuleBDDCompta().NePasUtiliserBalanceArchiveeN || MacroEnCours()
                       || !EstDernierJourMois(PremierePeriode.Fin)
                   ? TSource::Lignes
                   : TSource::Aucune;
    case tpN:
        return ForcerCalculBalance || !SansClauses() ? TSource::Lignes : TSource::Aucune;
    case tpApresN:
        return TSource::LignesNp1;
    case tpAutre:
        return TSource::Lignes;
    default:
        return TSource::Aucune;
    }
}

namespace {

// A statement's filter: its clauses, each starting with "AND", as a WHERE clause.
QString ClauseOu(const QString& Clauses)
{
    const QString filtre = Clauses.trimmed();
    if (filtre.startsWith(QStringLiteral("AND ")))
        return QStringLiteral(" WHERE ") + filtre.mid(4) + u' ';
    return QStringLiteral(" ");
}

} // namespace

// The flag of each period read from the lines: the condition of the period's own statement.
QStringList TCreationTableBalArc::DrapeauxUneLecture(const std::vector<TPeriode>& Periodes,
                                                     const std::vector<TSource>& Sources) const
{
    const TTablesLignes& t = TablesLignes(false);
    QStringList drapeaux;
    for (size_t p = 0; p < Periodes.size(); ++p) {
        QString condition = ConditionEntreDates(t.Annee, t.Mois, t.Jour, Periodes[p]);
        if (Sources[p] == TSource::Lignes)
            condition += QStringLiteral(" AND (MID(ECR_REF, 1, 5) <> \"SIMU_\")");
        drapeaux << u'(' + condition + u')';
    }
    return drapeaux;
}

// The lines of every period in one statement: grouped by account and by the periods each line
// falls in (one flag per distinct condition of the periods' own statements, column P<n> for the
// first period n of that condition), so that each period's totals are the sums of the groups its
// flag marks. Periods of the same condition (the revision's periods when the revision date is the
// exercise's end) share their flag: the same text flags the same lines, so the groups and their
// order are those a flag per period gave, and the server works out each condition once per line.
// The lines are grouped before the accounts are joined: the sort of every line then holds the
// account's code and the flags only, not the account's columns, which are the same for all the
// lines of a group, and the filter on accounts keeps or drops a group whole as it kept or dropped
// each of its lines. The lines are grouped by their account's code as written (MID of the whole
// code, which compares byte for byte): the dossier's text comparison, called for each comparison
// of the sort, cost about a third of the statement. Codes spelt in two letter cases then make two
// groups, which the join gives the same account (its code is unique in COMPTE under the dossier's
// comparison): the account's code as COMPTE holds it names and orders the groups, and the groups
// of one account are added together as the groups of its flags are.
QString TCreationTableBalArc::RequeteUneLecture(const QStringList& Drapeaux) const
{
    const TTablesLignes& t = TablesLignes(false);
    QString colonnes, lues, ordre;
    QStringList groupes;
    for (qsizetype p = 0; p < Drapeaux.size(); ++p) {
        if (Drapeaux.indexOf(Drapeaux[p]) != p)
            continue;
        colonnes += QStringLiteral(", %1 AS P%2").arg(Drapeaux[p], QString::number(p));
        lues += QStringLiteral(", GROUPES.P%1 AS P%1").arg(p);
        ordre += QStringLiteral(", GROUPES.P%1").arg(p);
        groupes << Drapeaux[p];
    }
    // The whole code (MID's result compares byte for byte): no length the text can reach, not
    // the column's width, which a Jet file does not hold a written code to; a code cut short
    // would lose its account's lines, or give them to another account.
    const QString code = QStringLiteral("MID(%1.CPT_CODE, 1, 2147483647)").arg(t.Ligne);
    // The entry's journal is looked up in the journals kept rather than joined (a journal's code
    // is unique, so a line is kept or dropped as the join kept or dropped it): the set is read
    // once, and each line no longer goes through the journals' index.
    const QString journaux = QStringLiteral("SELECT JNL_CODE FROM JOURNAL") + ClauseOu(ClauseJournaux());
    const QString lignes = QStringLiteral("SELECT %6 AS CPT_CODE%7, SUM(%4) AS DEBIT, SUM(%5) AS CREDIT "
                                          "FROM %1 INNER JOIN %2 ON %1.%3 = %2.%3 WHERE (%1.JNL_CODE IN (%8)) ")
                               .arg(t.Ecriture, t.Ligne, t.Code, t.Debit, t.Credit, code, colonnes, journaux.trimmed())
                           + ConditionEcritures
                           + QStringLiteral(" GROUP BY %1, %2").arg(code, groupes.join(u", "));
    return QStringLiteral("SELECT COMPTE.CPT_CODE AS CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, (CPT_ACT = \"O\") AS ACTIF%1, "
                          "GROUPES.DEBIT AS DEBIT, GROUPES.CREDIT AS CREDIT FROM COMPTE INNER JOIN (%2) AS GROUPES "
                          "ON COMPTE.CPT_CODE = GROUPES.CPT_CODE")
               .arg(lues, lignes)
           + ClauseOu(ClauseRegroupement())
           + QStringLiteral("ORDER BY COMPTE.CPT_CODE, CPT_CPT_COL, CPT_ASSIMILE, CPT_ACT%1").arg(ordre);
}

namespace {

// One account's totals per period, from the groups of the one-read statement.
struct TTotauxCompte {
    QString Code, Collectif, Racine;
    bool Actif = false;
    std::vector<bool> Lue;
    std::vector<Currency> Debit, Credit;
};

// A group's account as the per-period statements group it (a null column apart from an empty one).
QString CleCompte(TZUBQuery& Requete)
{
    QString cle;
    for (const char* nom : {"CPT_CODE", "CPT_CPT_COL", "CPT_ASSIMILE", "ACTIF"}) {
        const TField& champ = Requete.FieldByName(QString::fromLatin1(nom));
        cle += champ.IsNull() ? QStringLiteral("\x01") : champ.AsString() + u'\x02';
    }
    return cle;
}

bool Vrai(const TField& Champ)
{
    return !Champ.IsNull() && Champ.AsInteger() != 0;
}

} // namespace

bool TCreationTableBalArc::CalculerEnUneLecture(const std::vector<TPeriode>& Periodes)
{
    if (Budgetaire || Analytique() || SimulANouveauNp1 || Equilibrer)
        return false;
    std::vector<TPeriode> lues;
    std::vector<TSource> sources;
    for (const TPeriode& periode : Periodes) {
        if (periode.Deb == 0)
            break;
        const TSource source = SourceDesLignes(periode, Periodes.front());
        if (source == TSource::Aucune)
            return false;
        lues.push_back(periode);
        sources.push_back(source);
    }
    if (lues.empty())
        return false;
    const QStringList drapeaux = DrapeauxUneLecture(lues, sources);
    QStringList colonnes;
    for (const QString& drapeau : drapeaux)
        colonnes << QStringLiteral("P%1").arg(drapeaux.indexOf(drapeau));
    QueryBalance->Close();
    QueryBalance->SetSQL(RequeteUneLecture(drapeaux));
    QueryBalance->Open();
    std::vector<TTotauxCompte> comptes;
    QHash<QString, size_t> indices;
    TZUBQuery& requete = *QueryBalance;
    for (requete.First(); !requete.Eof(); requete.Next()) {
        const QString cle = CleCompte(requete);
        auto it = indices.constFind(cle);
        if (it == indices.cend()) {
            it = indices.insert(cle, comptes.size());
            comptes.push_back({requete.FieldByName(QStringLiteral("CPT_CODE")).AsString(),
                               requete.FieldByName(QStringLiteral("CPT_CPT_COL")).AsString(),
                               requete.FieldByName(QStringLiteral("CPT_ASSIMILE")).AsString(),
                               Vrai(requete.FieldByName(QStringLiteral("ACTIF"))), std::vector<bool>(lues.size()),
                               std::vector<Currency>(lues.size()), std::vector<Currency>(lues.size())});
        }
        TTotauxCompte& compte = comptes[it.value()];
        for (size_t p = 0; p < lues.size(); ++p) {
            if (!Vrai(requete.FieldByName(colonnes[static_cast<qsizetype>(p)])))
                continue;
            compte.Lue[p] = true;
            compte.Debit[p] += requete.FieldByName(QStringLiteral("DEBIT")).AsCurrency();
            compte.Credit[p] += requete.FieldByName(QStringLiteral("CREDIT")).AsCurrency();
        }
    }
    requete.Close();
    // Period by period, in the accounts' order, as the per-period statements would give them;
    // an account is part of a period's statement when it has lines there whose totals are not
    // both zero, or when it is active.
    for (size_t p = 0; p < lues.size(); ++p)
        for (const TTotauxCompte& compte : comptes)
            if (compte.Lue[p] && (compte.Debit[p] != 0 || compte.Credit[p] != 0 || compte.Actif))
                Cumuler(static_cast<int>(p), lues[p], compte.Code, compte.Collectif, compte.Racine, compte.Debit[p],
                        compte.Credit[p]);
    return true;
}
