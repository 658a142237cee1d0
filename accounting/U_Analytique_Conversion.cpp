// The irreversible conversion of a dossier's analytic sections from the hierarchical structure
// to three independent lists.
#include "U_Analytique.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_UtilsDiversBdd.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <set>

namespace {

// The deletions of the duplicates of one level: the first row read for each code stays.
void CollecterDoublons(const QString& Requete, const QString& Champ, QStringList& Suppressions)
{
    // Each row is compared only with the one before it, so Requete must sort by Champ and leave
    // out empty codes: precedent starts empty and would match one. Rows (12, "A"), (15, "A"), (17,
    // "B") give one deletion, SEC_CODE 15. Statements are only added to Suppressions here; the
    // caller runs them.
    auto requete = CreerRequete(AliasBDDDossierCompta, Requete, true);
    QString precedent;
    for (requete->First(); !requete->Eof(); requete->Next()) {
        const QString code = requete->FieldByName(Champ).AsString();
        if (code == precedent)
            Suppressions << QStringLiteral("DELETE * FROM SECTION_ANA WHERE (SEC_CODE = %1)")
                                .arg(requete->FieldByName(QStringLiteral("SEC_CODE")).AsInteger());
        else
            precedent = code;
    }
}

// Each section keeps just its deepest code: (A, B, C) becomes (-, -, C), (A, B, -) becomes (-, B,
// -) and (A, -, -) stays as it is.
void ConvertirSections()
{
    // Three-level rows must go first. The next statement does not test SEC_N3, so run earlier it
    // would turn (A, B, C) into (-, B, -) and lose the code C.
    ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE SECTION_ANA SET SEC_N1 = '', SEC_N2 = '' WHERE (SEC_N1 <> '') AND "
                                           "(SEC_N2 <> '') AND (SEC_N3 <> '')"));
    ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE SECTION_ANA SET SEC_N1 = '', SEC_N3 = '' WHERE (SEC_N1 <> '') AND "
                                           "(SEC_N2 <> '')"));
    // Sections that differed only by their parent are now identical: (A, X, -) and (B, X, -) have
    // both become (-, X, -). One of them has to go at each level.
    QStringList suppressions;
    CollecterDoublons(QStringLiteral("SELECT SEC_CODE, SEC_N1, SEC_N2, SEC_N3 FROM SECTION_ANA WHERE (SEC_N1 = '') AND "
                                     "(SEC_N2 = '') AND (SEC_N3 <> '') ORDER BY SEC_N3"),
                      QStringLiteral("SEC_N3"), suppressions);
    CollecterDoublons(QStringLiteral("SELECT SEC_CODE, SEC_N1, SEC_N2, SEC_N3 FROM SECTION_ANA WHERE (SEC_N1 = '') AND "
                                     "(SEC_N2 <> '') ORDER BY SEC_N2"),
                      QStringLiteral("SEC_N2"), suppressions);
    CollecterDoublons(QStringLiteral("SELECT SEC_CODE, SEC_N1, SEC_N2, SEC_N3 FROM SECTION_ANA WHERE (SEC_N1 <> '') "
                                     "ORDER BY SEC_N1"),
                      QStringLiteral("SEC_N1"), suppressions);
    // Rows without a code at any level mean nothing in three independent lists, so they go too.
    suppressions << QStringLiteral("DELETE * FROM SECTION_ANA WHERE (SEC_N1 = \"\") AND (SEC_N2 = \"\") AND (SEC_N3 = \"\")");
    // The block opens once the three reads are over and groups the deletions alone; the two
    // updates above have already run outside it.
    TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
    for (const QString& suppression : suppressions)
        ExecuterSQL(AliasBDDDossierCompta, suppression);
    bloc.Valider();
}

// Each level in use gets the placeholder section where a row had no code; the levels above those
// in use are emptied. Statement(k, EnUsage) gives the statement of level k, or empty when a
// statement already made that change.
template <class Instruction>
void ConvertirLignes(const QString& Requete, const QString& Prefixe, Instruction Statement)
{
    // Requete must select the three columns named Prefixe followed by 1, 2 and 3, since the loop
    // reads them by that name.
    const int niveaux = NiveauxAnalytiques();
    if (niveaux < 1 || niveaux > 3)
        return;
    auto requete = CreerRequete(AliasBDDDossierCompta, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        // All three levels are visited whatever the number in use. With two levels, a row ("A",
        // "", "C") keeps "A", gets the placeholder at level 2 and is emptied at level 3.
        for (int k = 1; k <= 3; ++k) {
            const bool vide = requete->FieldByName(Prefixe + QString::number(k)).AsString().isEmpty();
            QString instruction;
            if (k <= niveaux && vide) {
                // The section is created before the statement runs, so that no row refers to a
                // missing one. The call is repeated for each row with a gap, even when Statement
                // then returns nothing.
                CreerSectionModificationAnalytique(k);
                instruction = Statement(*requete, k, true);
            } else if (k > niveaux && !vide) {
                instruction = Statement(*requete, k, false);
            }
            if (!instruction.isEmpty())
                ExecuterSQL(AliasBDDDossierCompta, instruction);
        }
    }
}

void ConvertirLignesRepartition()
{
    // The statement is keyed on CR_CODE, not on one line, so it treats every line of that key
    // having the same gap. The condition on LR_N keeps lines that already hold a code unchanged.
    ConvertirLignes(QStringLiteral("SELECT CR_CODE, LR_N1, LR_N2, LR_N3 FROM LIGNE_REPARTITION"), QStringLiteral("LR_N"),
                    [](TZUBQuery& Ligne, int k, bool EnUsage) {
                        const QString cle = ZUBValSQLJet::Texte(Ligne.FieldByName(QStringLiteral("CR_CODE")).AsString());
                        return EnUsage ? QStringLiteral("UPDATE LIGNE_REPARTITION SET LR_N%1 = \"%2\" WHERE ((CR_CODE = %3) "
                                                        "AND (LR_N%1 = \"\")) ")
                                             .arg(QString::number(k), QString::fromLatin1(SectionModificationAnalytique),
                                                  cle)
                                       : QStringLiteral("UPDATE LIGNE_REPARTITION SET LR_N%1 = \"\" WHERE ((CR_CODE = %2) "
                                                        "AND (LR_N%1 <> \"\")) ")
                                             .arg(QString::number(k), cle);
                    });
}

// These statements change the whole table: each runs once, the later rows finding nothing left.
void ConvertirLignesAnalytiques()
{
    // Holds the (level, in use) pairs already handled. A level is either in use or not for the
    // whole run, so at most three statements are issued.
    std::set<std::pair<int, bool>> faits;
    ConvertirLignes(QStringLiteral("SELECT LE_CODE, ANA_N1, ANA_N2, ANA_N3 FROM ANALYTIQUE"), QStringLiteral("ANA_N"),
                    [&faits](TZUBQuery&, int k, bool EnUsage) {
                        // insert reports false in second when the pair was already there; the
                        // empty string then makes ConvertirLignes skip the execution.
                        if (!faits.insert({k, EnUsage}).second)
                            return QString();
                        return EnUsage ? QStringLiteral("UPDATE ANALYTIQUE SET ANA_N%1 = \"%2\" WHERE (ANA_N%1 = \"\")")
                                             .arg(QString::number(k), QString::fromLatin1(SectionModificationAnalytique))
                                       : QStringLiteral("UPDATE ANALYTIQUE SET ANA_N%1 = \"\" WHERE (ANA_N%1 <> \"\")").arg(k);
                    });
}

} // namespace

void ConvertirAnalytiqueNonHierarchique(bool Forcer)
{
    // Forcer skips both the test and the question, so the steps below run even on a dossier
    // already marked as converted.
    if (!Forcer) {
        if (!AnalytiqueHierarchique(QString()))
            return;
        if (AfficherMessage(QStringLiteral("Cette opération est irréversible, êtes-vous sûr de vouloir continuer ?"), mtWarning,
                            mbYesNo)
            != mrYes)
            return;
    }
    ConvertirSections();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    // The sections were changed by direct SQL, behind the module's cached table, which has to be
    // reloaded before the placeholder sections are dealt with.
    RafraichirTables({&module.TableSECTION_ANA()});
    TZUBTable& parametres = module.TablePARAMETRE();
    // Set only after the sections are converted: a failure there leaves the dossier marked
    // hierarchical. Once it is posted, a call without Forcer returns at the test above, so
    // repeating the line steps takes Forcer.
    parametres.Edit();
    parametres.FieldByName(QStringLiteral("PAR_ANA_NON_HIERARCHIQUE")).SetAsBoolean(true);
    parametres.Post();
    ConvertirLignesRepartition();
    ConvertirLignesAnalytiques();
}
