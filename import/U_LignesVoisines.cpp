/*
 * Compares the accounting entries an import run has just created with the earlier imported entries
 * of the same journal, month and reference, and words a report in French for the user.
 * LireVoisinage queries both sides into a TVoisinage. DecrireVoisinage hands it to TRapprochement,
 * whose Lire, Apparier and Decrire must run in that order, since each uses the state the one
 * before filled. The advice is tried on a copy of the entries and checked before it is offered;
 * the statements built here only read.
 */
#include "U_LignesVoisines.h"

#include "TexteNombre.h"
#include "U_ConseilsImport.h"
#include "U_ReperesDossier.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <tuple>

namespace {

// Serves both to recognise a balancing line in LireEcritures and to name one in the report. The
// comparison there is exact, so rows stored under another wording would be taken for ordinary
// lines.
const QString LibelleReequilibrage = QStringLiteral("Rééquilibrage d'écriture");

// Keys asked in one statement: a statement stays short whatever the file.
constexpr qsizetype ClesParRequete = 100;
// Counts references, while ClesParRequete counts OR terms or entry codes: a single term can hold a
// whole list of references.
constexpr qsizetype PiecesParRequete = 500;

// LireEcritures reads these columns by position, from 0 for ECR_CODE to 10 for LE_IMPORT, so a
// column added or moved here shifts its Fields indexes. The text stops at WHERE: a condition has
// to follow.
const QString ColonnesLignes = QStringLiteral(
    "SELECT E.ECR_CODE, E.JNL_CODE, E.ECR_ANNEE, E.ECR_MOIS, L.LE_JOUR, L.LE_PIECE, L.CPT_CODE, L.LE_LIB, L.LE_DEB_PIV, "
    "L.LE_CRE_PIV, L.LE_IMPORT FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON L.ECR_CODE = E.ECR_CODE WHERE ");

// The entries of the statement's rows, their lines in order.
std::vector<TEcritureVoisine> LireEcritures(TZUBDataBase& Base, const QString& Condition)
{
    std::vector<TEcritureVoisine> ecritures;
    // The loop opens a new entry whenever the code changes, so the rows of one entry must be
    // adjacent: without ECR_CODE as the first sort key, an entry could come back in several
    // pieces. Because of the inner join, an entry without lines is not returned.
    auto lignes = ZUBBdd::CreerRequete(Base, ColonnesLignes + Condition + QStringLiteral(" ORDER BY E.ECR_CODE, L.LE_ORDRE, L.LE_CODE"), true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        const qint64 code = lignes->Fields(0).AsLargeInt();
        // Rows with codes 7, 7 and 9 give two entries, the first with two lines. Journal, year and
        // month are taken from the entry's first row.
        if (ecritures.empty() || ecritures.back().Code != code) {
            TEcritureVoisine& ecriture = ecritures.emplace_back();
            ecriture.Code = code;
            ecriture.Journal = lignes->Fields(1).AsString().trimmed();
            ecriture.Annee = lignes->Fields(2).AsInteger();
            ecriture.Mois = lignes->Fields(3).AsInteger();
        }
        TLigneVoisine ligne;
        ligne.Jour = lignes->Fields(4).AsInteger();
        ligne.Piece = lignes->Fields(5).AsString().trimmed();
        ligne.Compte = lignes->Fields(6).AsString().trimmed();
        ligne.Libelle = lignes->Fields(7).AsString().trimmed();
        ligne.Debit = lignes->Fields(8).AsCurrency();
        ligne.Credit = lignes->Fields(9).AsCurrency();
        ligne.Import = lignes->Fields(10).AsString().trimmed();
        // A balancing line is inferred from three signs together: no import identity, the exact
        // label and an account starting with 471. A line that has an identity stays an ordinary
        // line, whatever its label and account.
        ligne.Reequilibrage = ligne.Import.isEmpty() && ligne.Libelle == LibelleReequilibrage && ligne.Compte.startsWith(u"471");
        ecritures.back().Lignes << ligne;
    }
    return ecritures;
}

// A line's place in what the file touches: its entry's journal, year and month, and its reference.
using TCle = std::tuple<QString, int, int, QString>;

// Journal and reference are case-folded, so HA with FA12 and ha with fa12 are one place. Day,
// account, label and amount are left out, which lets a line still meet its earlier version when
// one of them changed.
TCle Cle(const TEcritureVoisine& Ecriture, const TLigneVoisine& Ligne)
{
    return {Ecriture.Journal.toCaseFolded(), Ecriture.Annee, Ecriture.Mois, Ligne.Piece.toCaseFolded()};
}

// The statement's condition for the lines without reference of an entry's journal and month.
QString Condition(const TEcritureVoisine& Ecriture, const TLigneVoisine& Ligne)
{
    // References are trimmed on reading, so a blank one arrives here empty whether the column
    // holds an empty string or NULL; the condition has to test for both.
    Q_ASSERT(Ligne.Piece.isEmpty());
    return QStringLiteral("(E.JNL_CODE = %1 AND E.ECR_ANNEE = %2 AND E.ECR_MOIS = %3 AND (L.LE_PIECE = \"\" OR L.LE_PIECE IS NULL))")
        .arg(ZUBValSQLJet::Texte(Ecriture.Journal), QString::number(Ecriture.Annee), QString::number(Ecriture.Mois));
}

QString Montant(Currency Valeur)
{
    return CurrToStrF(Valeur, ffFixed, 2);
}

// The debit alone decides the side: a line without debit is worded as a credit, so one with both
// amounts at zero reads as a credit of zero.
QString Sens(const TLigneVoisine& Ligne)
{
    return Ligne.Debit != Currency() ? QStringLiteral("débit %1").arg(Montant(Ligne.Debit))
                                     : QStringLiteral("crédit %1").arg(Montant(Ligne.Credit));
}

QString DecrireLigne(const TLigneVoisine& Ligne)
{
    return QStringLiteral("compte %1, %2, « %3 »").arg(Ligne.Compte, Sens(Ligne), Ligne.Libelle);
}

QString DecrireLigne471(const TLigneVoisine& Ligne)
{
    return Ligne.Debit != Currency() ? QStringLiteral("%1 au débit").arg(Montant(Ligne.Debit))
                                     : QStringLiteral("%1 au crédit").arg(Montant(Ligne.Credit));
}

// Day and reference come from the entry's first line that is not a balancing one, so a 471 line
// stored first does not give the entry its name.
QString DecrireEcriture(const TEcritureVoisine& Ecriture)
{
    const auto deuxChiffres = [](int Valeur) { return QString::number(Valeur).rightJustified(2, u'0'); };
    const QString date = QStringLiteral("%1/%2/%3").arg(deuxChiffres(Ecriture.Jour()), deuxChiffres(Ecriture.Mois), QString::number(Ecriture.Annee));
    const QString piece = Ecriture.Piece().isEmpty() ? QStringLiteral("sans pièce") : QStringLiteral("pièce %1").arg(Ecriture.Piece());
    return QStringLiteral("l'écriture du journal %1 du %2, %3").arg(Ecriture.Journal, date, piece);
}

// Same rule as Sens: two lines without debit are on the same side, even when one of them has no
// credit either.
bool MemeSens(const TLigneVoisine& A, const TLigneVoisine& B)
{
    return (A.Debit != Currency()) == (B.Debit != Currency());
}

// What a file line may differ by from the earlier line it is a changed version of.
enum TChampChange { ChangeMontant = 1, ChangeLibelle = 2, ChangeJour = 4, ChangeCompte = 8, ChangeSens = 16 };

// Positive for a debit, negative for a credit, so an entry balances when these add up to zero.
Currency Solde(const TLigneVoisine& Ligne)
{
    return Ligne.Debit - Ligne.Credit;
}

// Drops the sign so that a change of side is not also counted as a change of amount: a debit of
// 100 and a credit of 100 both give 100.
Currency Valeur(const TLigneVoisine& Ligne)
{
    const Currency solde = Solde(Ligne);
    return solde < Currency() ? -solde : solde;
}

// Labels are compared exactly, accounts without regard to case. The import identity is not
// compared, so zero means that none of these fields changed, not that both lines have the same
// identity; DireDifferences and Planifier handle that case apart.
int Differences(const TLigneVoisine& Nouvelle, const TLigneVoisine& Ancienne)
{
    // Bits add up: a debit of 100 that became a credit of 120, all else equal, gives 1 + 16 = 17.
    int differences = 0;
    if (Valeur(Nouvelle) != Valeur(Ancienne)) differences |= ChangeMontant;
    if (!MemeSens(Nouvelle, Ancienne)) differences |= ChangeSens;
    if (Nouvelle.Libelle != Ancienne.Libelle) differences |= ChangeLibelle;
    if (Nouvelle.Jour != Ancienne.Jour) differences |= ChangeJour;
    if (Nouvelle.Compte.compare(Ancienne.Compte, Qt::CaseInsensitive) != 0) differences |= ChangeCompte;
    return differences;
}

int NombreDifferences(int Differences)
{
    // Each bit is one changed field, so 17 counts as 2. The cast is needed because std::popcount
    // takes unsigned types only.
    return std::popcount(unsigned(Differences));
}

// Two things at most changed, and never the account with the amount: beyond, it is another line.
// A line that changed side changed nothing else but its amount.
bool MemeLigneChangee(int Differences)
{
    // Once the two permitted bits are masked off nothing may remain: 17 (side and amount) passes,
    // 20 (side and day) does not.
    if (Differences & ChangeSens) return (Differences & ~(ChangeSens | ChangeMontant)) == 0;
    // 3 (amount and label) passes, 9 (amount and account) is refused although it has two bits
    // only, and 7 is refused for its three bits. 0 passes as well, which is how two lines alike in
    // these fields can be paired.
    return NombreDifferences(Differences) <= 2 && (Differences & (ChangeMontant | ChangeCompte)) != (ChangeMontant | ChangeCompte);
}

// The order pairs are tried in: the fewest things changed first, a line that changed side after
// any same-side line of as many changes.
int Rang(int Differences)
{
    // No change ranks 0, a new amount 2, a new side 3, amount and label 4, side and amount 5.
    // Doubling the count leaves the odd ranks to the change of side.
    return 2 * NombreDifferences(Differences) + ((Differences & ChangeSens) ? 1 : 0);
}

// Day 5 gives 05, while 12 stays as it is.
QString DeuxChiffres(int Valeur)
{
    return QString::number(Valeur).rightJustified(2, u'0');
}

// Month and year belong to the entry, so a line brings only its day.
QString DateLigne(const TEcritureVoisine& Ecriture, int Jour)
{
    return QStringLiteral("%1/%2/%3").arg(DeuxChiffres(Jour), DeuxChiffres(Ecriture.Mois), QString::number(Ecriture.Annee));
}

// A line of an entry, with its own day and reference when they are not those the entry is named by.
QString DecrireLigneDe(const TLigneVoisine& Ligne, const TEcritureVoisine& Ecriture)
{
    QString texte = DecrireLigne(Ligne);
    // The references are compared exactly here, unlike in Cle: one that differs from the entry's
    // by case alone is still spelt out.
    if (Ligne.Jour != Ecriture.Jour() || Ligne.Piece != Ecriture.Piece())
        texte += QStringLiteral(", du %1, %2")
                     .arg(DateLigne(Ecriture, Ligne.Jour),
                          Ligne.Piece.isEmpty() ? QStringLiteral("sans pièce") : QStringLiteral("pièce %1").arg(Ligne.Piece));
    return texte;
}

// What changed, each said as what it is.
QString DireDifferences(int Differences, const TLigneVoisine& Ancienne)
{
    QStringList parties;
    if (Differences & ChangeMontant) parties << QStringLiteral("son montant");
    if (Differences & ChangeSens) parties << QStringLiteral("son sens (débit ou crédit)");
    if (Differences & ChangeLibelle) parties << QStringLiteral("son libellé");
    if (Differences & ChangeJour) parties << QStringLiteral("son jour");
    if (Differences & ChangeCompte) parties << QStringLiteral("son compte");
    if (!parties.isEmpty()) return parties.join(QStringLiteral(" et "));
    // Reached when no bit is set. The earlier line's identity then decides the wording: without
    // one there is nothing to tell the lines apart by, with one the change lies in something these
    // fields do not hold.
    return Ancienne.Import.isEmpty() ? QStringLiteral("rien (la ligne déjà là a été importée avant que le dossier ne garde "
                                                      "l'identité des lignes)")
                                     : QStringLiteral("son échéance ou l'intitulé de son compte, que la ligne du dossier ne "
                                                      "montre pas");
}

// The new values to carry onto the earlier line.
QString ValeursPortees(int Differences, const TLigneVoisine& Nouvelle, const TEcritureVoisine& Ecriture)
{
    QStringList parties;
    // Amount and side share one phrase because Sens words them together: differences of 17 yield a
    // single item, such as a credit of 120.
    if (Differences & (ChangeMontant | ChangeSens)) parties << QStringLiteral("le montant (%1)").arg(Sens(Nouvelle));
    if (Differences & ChangeLibelle) parties << QStringLiteral("le libellé (« %1 »)").arg(Nouvelle.Libelle);
    if (Differences & ChangeJour) parties << QStringLiteral("le jour (%1)").arg(DateLigne(Ecriture, Nouvelle.Jour));
    if (Differences & ChangeCompte) parties << QStringLiteral("le compte (%1)").arg(Nouvelle.Compte);
    return parties.join(QStringLiteral(", "));
}

QString Lignes471(const QStringList& Lignes)
{
    return QStringLiteral("%1 471 « %2 » (%3)")
        .arg(Lignes.size() > 1 ? QStringLiteral("ses lignes") : QStringLiteral("sa ligne"), LibelleReequilibrage,
             Lignes.join(QStringLiteral(", ")));
}

// A line as the reconciliation holds it, in its entry: the line of the file it stands for (an index
// of the file's lines; -1 for an earlier line the file does not hold, or out of what it touches).
struct TLigneRapprochee {
    // A copy, which a plan may overwrite without altering the entry that was read.
    TLigneVoisine Ligne;
    int Fichier = -1;
    // The user's line number, for a line of this run.
    int Numero = 0;
    // Stays false for balancing lines, since Lire leaves them before looking up their place.
    bool EnPortee = false;
    // Lines are marked, not erased, so positions and indexes remain valid while a plan is worked
    // out.
    bool Supprimee = false;
};

struct TEcritureRapprochee {
    // Points into the TVoisinage given to the constructor, which must outlive this object. It
    // keeps the entry as it was read, so descriptions made from it name what the user still sees
    // in the dossier, whatever the plan has done to Lignes.
    const TEcritureVoisine* Source = nullptr;
    bool Nouvelle = false;
    std::vector<TLigneRapprochee> Lignes;
    bool Supprimee = false;
    // Set when a plan moves or changes a line of the entry; Reequilibrer passes over the others.
    bool Touchee = false;
};

// Indexes into the list of entries and into that entry's lines. They designate the same line in a
// plan's copy, where lines are only appended or marked.
struct TPosition {
    std::size_t Ecriture = 0;
    std::size_t Ligne = 0;
};

// A line of the run and the earlier line it is a changed version of.
struct TPaire {
    TPosition Nouvelle;
    TPosition Ancienne;
    int Differences = 0;
};

// What the advice would do to the rows, done on a copy of them: said only when, after it, every
// entry balances and the imported lines of the places the file touches are exactly the file's.
struct TPlan {
    std::vector<TEcritureRapprochee> Ecritures;
    QStringList Actions;
    // Empty when the plan holds; otherwise Decrire reports this reason in place of the actions.
    QString Refus;
};

// The file's lines and the earlier imported lines of the places it touches (journal, month,
// reference), matched line by line.
class TRapprochement {
public:
    TRapprochement(const TVoisinage& Voisinage, const QString& Fichier);
    void Lire(QHash<QString, QVector<int>> LignesFichier, QHash<QString, int> Prises);
    void Apparier();
    QStringList Decrire() const;

private:
    const TLigneRapprochee& Ligne(TPosition Position) const { return FEcritures[Position.Ecriture].Lignes[Position.Ligne]; }
    TCle CleDe(TPosition Position) const { return Cle(*FEcritures[Position.Ecriture].Source, Ligne(Position).Ligne); }
    const TEcritureVoisine* Premiere(const TCle& Cle) const;
    void DireNouvelles(QStringList& Rapport) const;
    void DireReequilibrages(QStringList& Rapport) const;
    TPlan Planifier() const;
    void Reequilibrer(TPlan& Plan) const;
    void Verifier(TPlan& Plan) const;

    QString FFichier;
    // The earlier entries, then those of the run.
    std::vector<TEcritureRapprochee> FEcritures;
    // Filled from the run's lines only. An earlier entry is read whole, so it can also hold lines
    // of other places: those stay out of the matching, though they still count in the entry's
    // balance.
    std::set<TCle> FPortee;
    // The file's lines of those places: those of the run and those the dossier held already.
    std::vector<TLigneVoisine> FLignesFichier;
    // The earlier entry holding first a line of each place.
    std::map<TCle, std::size_t> FPremieres;
    // Kept in the order of the run's lines, which the report and the plan then follow.
    std::vector<TPaire> FPaires;
};

// The set of places is completed here because Lire tests every ordinary line against it. The
// entries start without lines; Lire fills them from Source.
TRapprochement::TRapprochement(const TVoisinage& Voisinage, const QString& Fichier)
    : FFichier(Fichier)
{
    for (const TEcritureVoisine& ecriture : Voisinage.Nouvelles)
        for (const TLigneVoisine& ligne : ecriture.Lignes)
            if (!ligne.Reequilibrage) FPortee.insert(Cle(ecriture, ligne));
    // Their order matters: LireVoisinage delivers earlier entries by ascending code, and Lire
    // records the first one met for each place.
    for (const TEcritureVoisine& ecriture : Voisinage.Anterieures) FEcritures.push_back({&ecriture, false, {}});
    for (const TEcritureVoisine& ecriture : Voisinage.Nouvelles) FEcritures.push_back({&ecriture, true, {}});
}

// Both tables are taken by value because they are used up. LignesFichier gives the file's line
// numbers for an import identity; Prises gives how many earlier lines of that identity the file
// accounts for.
void TRapprochement::Lire(QHash<QString, QVector<int>> LignesFichier, QHash<QString, int> Prises)
{
    for (std::size_t e = 0; e < FEcritures.size(); ++e) {
        TEcritureRapprochee& ecriture = FEcritures[e];
        for (const TLigneVoisine& ligne : ecriture.Source->Lignes) {
            TLigneRapprochee& rapprochee = ecriture.Lignes.emplace_back();
            rapprochee.Ligne = ligne;
            if (ligne.Reequilibrage) continue;
            const TCle cle = Cle(*ecriture.Source, ligne);
            rapprochee.EnPortee = FPortee.count(cle) > 0;
            if (!rapprochee.EnPortee) continue;
            if (ecriture.Nouvelle) {
                // Lines can share an identity: with 12 and 15 listed under it, the first line
                // takes 12 and the next takes 15. When no number is left, Numero stays 0.
                if (auto numeros = LignesFichier.find(ligne.Import); numeros != LignesFichier.end() && !numeros->isEmpty())
                    rapprochee.Numero = numeros->takeFirst();
            } else {
                // try_emplace keeps the index already stored, so an entry met later does not
                // replace the first.
                FPremieres.try_emplace(cle, e);
                // An earlier line the file's line found stands for it.
                auto prise = Prises.find(ligne.Import);
                // With a count of 2 and three earlier lines of that identity, the first two stand
                // for lines of the file. The third keeps Fichier at -1, which makes it a candidate
                // in Apparier.
                if (prise == Prises.end() || prise.value() == 0) continue;
                --prise.value();
            }
            // The index is taken before the line is added, so the first line recorded gets 0.
            // Lines of the run come here whether or not a number was found for them.
            rapprochee.Fichier = int(FLignesFichier.size());
            FLignesFichier.push_back(ligne);
        }
    }
}

// Each line of the run with the earlier line the file no longer holds that it changes: same place,
// the fewest things changed first.
void TRapprochement::Apparier()
{
    // The pairing is greedy: all acceptable combinations are listed, then taken from the best rank
    // down, each line serving at most once.
    std::vector<TPosition> nouvelles, anciennes;
    for (std::size_t e = 0; e < FEcritures.size(); ++e)
        for (std::size_t l = 0; l < FEcritures[e].Lignes.size(); ++l) {
            const TLigneRapprochee& ligne = FEcritures[e].Lignes[l];
            if (!ligne.EnPortee) continue;
            if (FEcritures[e].Nouvelle) nouvelles.push_back({e, l});
            else if (ligne.Fichier < 0) anciennes.push_back({e, l});
        }
    std::vector<std::tuple<int, std::size_t, std::size_t, int>> candidates;
    for (std::size_t n = 0; n < nouvelles.size(); ++n)
        for (std::size_t a = 0; a < anciennes.size(); ++a) {
            const TLigneVoisine& nouvelle = Ligne(nouvelles[n]).Ligne;
            const TLigneVoisine& ancienne = Ligne(anciennes[a]).Ligne;
            // However alike two lines are, they are not paired across places; this is also why a
            // new day can be written with the earlier entry's month and year.
            if (CleDe(nouvelles[n]) != CleDe(anciennes[a])) continue;
            const int differences = Differences(nouvelle, ancienne);
            if (MemeLigneChangee(differences)) candidates.emplace_back(Rang(differences), n, a, differences);
        }
    // Tuples sort by rank, then by position in the run, then among the earlier lines, so ties are
    // settled the same way each time. If an earlier line faces one new line with another label
    // (rank 2) and one with another label and amount (rank 4), the first gets it.
    std::sort(candidates.begin(), candidates.end());
    std::vector<bool> nouvellePrise(nouvelles.size()), anciennePrise(anciennes.size());
    for (const auto& [nombre, n, a, differences] : candidates) {
        if (nouvellePrise[n] || anciennePrise[a]) continue;
        nouvellePrise[n] = anciennePrise[a] = true;
        FPaires.push_back({nouvelles[n], anciennes[a], differences});
    }
    // Pairs were accepted by rank; this puts them back in the order of the run's lines.
    std::sort(FPaires.begin(), FPaires.end(), [](const TPaire& A, const TPaire& B) {
        return std::tie(A.Nouvelle.Ecriture, A.Nouvelle.Ligne) < std::tie(B.Nouvelle.Ecriture, B.Nouvelle.Ligne);
    });
}

// Null means that no earlier entry holds a line of this place.
const TEcritureVoisine* TRapprochement::Premiere(const TCle& Cle) const
{
    const auto premiere = FPremieres.find(Cle);
    return premiere == FPremieres.end() ? nullptr : FEcritures[premiere->second].Source;
}

QStringList TRapprochement::Decrire() const
{
    QStringList rapport;
    for (const TPaire& paire : FPaires) {
        const TLigneRapprochee& nouvelle = Ligne(paire.Nouvelle);
        const TLigneRapprochee& ancienne = Ligne(paire.Ancienne);
        const TEcritureVoisine& ecriture = *FEcritures[paire.Ancienne.Ecriture].Source;
        rapport << QStringLiteral("Ligne %1 du fichier %2 (%3) : elle ne diffère que par %4 de la ligne déjà importée (%5) de "
                                  "%6. Les deux lignes sont maintenant dans le dossier, la nouvelle dans une écriture à part : "
                                  "gardez la bonne.")
                       .arg(QString::number(nouvelle.Numero), FFichier,
                            DecrireLigneDe(nouvelle.Ligne, *FEcritures[paire.Nouvelle.Ecriture].Source),
                            DireDifferences(paire.Differences, ancienne.Ligne), DecrireLigneDe(ancienne.Ligne, ecriture),
                            DecrireEcriture(ecriture));
    }
    DireNouvelles(rapport);
    // Paired earlier lines were already told with their new version. What the loop reports is
    // neither held by the file nor changed by a line of the run.
    std::set<std::pair<std::size_t, std::size_t>> appariees;
    for (const TPaire& paire : FPaires) appariees.insert({paire.Ancienne.Ecriture, paire.Ancienne.Ligne});
    for (std::size_t e = 0; e < FEcritures.size(); ++e)
        for (std::size_t l = 0; l < FEcritures[e].Lignes.size(); ++l) {
            const TLigneRapprochee& ligne = FEcritures[e].Lignes[l];
            if (FEcritures[e].Nouvelle || !ligne.EnPortee || ligne.Fichier >= 0 || appariees.count({e, l})) continue;
            rapport << QStringLiteral("La ligne déjà importée (%1) de %2 n'est pas dans le fichier %3 : elle reste dans le dossier.")
                           .arg(DecrireLigneDe(ligne.Ligne, *FEcritures[e].Source), DecrireEcriture(*FEcritures[e].Source), FFichier);
        }
    DireReequilibrages(rapport);
    const TPlan plan = Planifier();
    // No action and no refusal means there is nothing to advise. A refusal can come without any
    // action, since Planifier checks the entries in both cases.
    if (plan.Actions.isEmpty() && plan.Refus.isEmpty()) return rapport;
    if (plan.Refus.isEmpty())
        rapport << QStringLiteral("Si c'est le fichier %1 qui est juste : %2. Ainsi chaque écriture est équilibrée et les lignes "
                                  "importées de ces pièces du mois sont celles du fichier.")
                       .arg(FFichier, plan.Actions.join(QStringLiteral(" ; ")));
    else
        rapport << QStringLiteral("Aucune correction sûre ne peut être proposée : %1.").arg(plan.Refus);
    return rapport;
}

// The lines of the run that change no earlier line, beside an earlier entry of their place.
void TRapprochement::DireNouvelles(QStringList& Rapport) const
{
    std::set<std::pair<std::size_t, std::size_t>> appariees;
    for (const TPaire& paire : FPaires) appariees.insert({paire.Nouvelle.Ecriture, paire.Nouvelle.Ligne});
    for (std::size_t e = 0; e < FEcritures.size(); ++e) {
        if (!FEcritures[e].Nouvelle) continue;
        // A vector keeps the earlier entries in the order they are first met, which a map keyed by
        // pointer would not. One entry of the run may hold several references and so give several
        // sentences.
        std::vector<std::pair<const TEcritureVoisine*, QVector<int>>> parEcriture;
        for (std::size_t l = 0; l < FEcritures[e].Lignes.size(); ++l) {
            const TLigneRapprochee& ligne = FEcritures[e].Lignes[l];
            if (!ligne.EnPortee || appariees.count({e, l})) continue;
            const TEcritureVoisine* premiere = Premiere(CleDe({e, l}));
            // Nothing earlier exists at this place, so the line completes nothing and is left out
            // of the report.
            if (!premiere) continue;
            auto groupe = std::find_if(parEcriture.begin(), parEcriture.end(), [premiere](const auto& G) { return G.first == premiere; });
            if (groupe == parEcriture.end()) groupe = parEcriture.insert(parEcriture.end(), {premiere, {}});
            groupe->second << ligne.Numero;
        }
        for (const auto& [premiere, numeros] : parEcriture)
            Rapport << QStringLiteral("Lignes du fichier %1 %2 : elles complètent %3, déjà importée, et sont dans une écriture à part.")
                           .arg(FFichier, ConseilsImport::DecrireLignes(numeros), DecrireEcriture(*premiere));
    }
}

// Each 471 line the run made beside earlier entries, with what it balances, and the earlier 471
// line it cancels, if any: a fact, the advice being the plan's.
void TRapprochement::DireReequilibrages(QStringList& Rapport) const
{
    // Shared by all the run's entries, so that an earlier 471 line is told as cancelled once only:
    // two new credits of 20.00 need two earlier debits of 20.00.
    std::set<std::pair<std::size_t, std::size_t>> compensees;
    for (std::size_t e = 0; e < FEcritures.size(); ++e) {
        const TEcritureRapprochee& nouvelle = FEcritures[e];
        if (!nouvelle.Nouvelle) continue;
        const TLigneVoisine* ligne471 = nullptr;
        QVector<int> numeros;
        std::set<std::size_t> voisines;
        for (std::size_t l = 0; l < nouvelle.Lignes.size(); ++l) {
            const TLigneRapprochee& ligne = nouvelle.Lignes[l];
            if (ligne.Ligne.Reequilibrage) ligne471 = &ligne.Ligne;
            else if (ligne.EnPortee) {
                numeros << ligne.Numero;
                if (const auto premiere = FPremieres.find(CleDe({e, l})); premiere != FPremieres.end()) voisines.insert(premiere->second);
            }
        }
        // Only a balancing line that has an earlier entry at one of its places is worth telling:
        // otherwise there is no earlier 471 line to set against it.
        if (!ligne471 || voisines.empty()) continue;
        QStringList autres;
        bool dit = false;
        for (const std::size_t v : voisines)
            for (std::size_t l = 0; l < FEcritures[v].Lignes.size() && !dit; ++l) {
                const TLigneVoisine& ancienne = FEcritures[v].Lignes[l].Ligne;
                if (!ancienne.Reequilibrage || compensees.count({v, l})) continue;
                // Two lines cancel when, on the same account, the debit of each is the credit of
                // the other: a new 471 credit of 20.00 against an earlier 471 debit of 20.00.
                if (ancienne.Compte.compare(ligne471->Compte, Qt::CaseInsensitive) == 0 && ancienne.Debit == ligne471->Credit
                    && ancienne.Credit == ligne471->Debit) {
                    compensees.insert({v, l});
                    Rapport << QStringLiteral("La ligne 471 « %1 » de %2 de la nouvelle écriture et celle de %3 de %4 se compensent.")
                                   .arg(LibelleReequilibrage, DecrireLigne471(*ligne471), DecrireLigne471(ancienne),
                                        DecrireEcriture(*FEcritures[v].Source));
                    dit = true;
                } else
                    autres << DecrireLigne471(ancienne);
            }
        // The lines gathered in autres are named only when none of them cancelled the new one.
        if (dit) continue;
        Rapport << QStringLiteral("La nouvelle écriture (%1) a reçu une ligne 471 « %2 » de %3 : elle équilibre les lignes %4 du "
                                  "fichier %5, qui ne s'équilibrent pas seules. %6")
                       .arg(DecrireEcriture(*nouvelle.Source), LibelleReequilibrage, DecrireLigne471(*ligne471),
                            ConseilsImport::DecrireLignes(numeros), FFichier,
                            autres.isEmpty() ? QStringLiteral("Aucune ligne 471 de l'écriture déjà importée ne la compense.")
                                             : QStringLiteral("Elle ne compense pas la ligne 471 de l'écriture déjà importée (%1).")
                                                   .arg(autres.join(QStringLiteral(", "))));
    }
}

// The advice, done on a copy of the rows: each changed line carried onto the earlier line (or, when
// what changed is not on the line, the earlier line replaced by the new one), the run's lines that
// do not balance alone carried into the earlier entry of their place, then each entry's 471 lines
// made what its lines ask.
TPlan TRapprochement::Planifier() const
{
    // The copy has the same indexes as FEcritures, so the positions in FPaires and the entries in
    // FPremieres apply to it unchanged.
    TPlan plan{FEcritures, {}, {}};
    for (const TPaire& paire : FPaires) {
        TEcritureRapprochee& ancienne = plan.Ecritures[paire.Ancienne.Ecriture];
        TEcritureRapprochee& nouvelle = plan.Ecritures[paire.Nouvelle.Ecriture];
        TLigneRapprochee& avant = ancienne.Lignes[paire.Ancienne.Ligne];
        TLigneRapprochee& apres = nouvelle.Lignes[paire.Nouvelle.Ligne];
        // Worded before the line is overwritten below, because the user has to find the row as it
        // stands now.
        const QString decrite = DecrireLigneDe(avant.Ligne, *ancienne.Source);
        if (paire.Differences != 0) {
            plan.Actions << QStringLiteral("portez sur la ligne déjà importée (%1) de %2 %3, puis supprimez la ligne %4 de la nouvelle écriture")
                                .arg(decrite, DecrireEcriture(*ancienne.Source), ValeursPortees(paire.Differences, apres.Ligne, *ancienne.Source),
                                     QString::number(apres.Numero));
            // The earlier row takes the new content but keeps its own identity. The file index
            // moves along with the content, which is what lets Verifier count that line of the
            // file as present.
            const QString import = avant.Ligne.Import;
            avant.Ligne = apres.Ligne;
            avant.Ligne.Import = import;
            avant.Fichier = apres.Fichier;
        } else {
            plan.Actions << QStringLiteral("remplacez la ligne déjà importée (%1) de %2 par la ligne %3 du fichier, que vous supprimez de "
                                           "la nouvelle écriture")
                                .arg(decrite, DecrireEcriture(*ancienne.Source), QString::number(apres.Numero));
            // Must come before push_back, which may move the elements of ancienne.Lignes and leave
            // avant dangling. The reference apres is not affected, as it lies in the vector of
            // another entry.
            avant.Supprimee = true;
            ancienne.Lignes.push_back(apres);
        }
        // Marked only after the copy above was made, so the copy placed in the earlier entry is
        // not marked as deleted.
        apres.Supprimee = true;
        ancienne.Touchee = nouvelle.Touchee = true;
    }
    for (std::size_t e = 0; e < plan.Ecritures.size(); ++e) {
        TEcritureRapprochee& nouvelle = plan.Ecritures[e];
        if (!nouvelle.Nouvelle) continue;
        Currency solde;
        std::vector<TLigneRapprochee*> restantes;
        for (TLigneRapprochee& ligne : nouvelle.Lignes)
            if (!ligne.Supprimee && !ligne.Ligne.Reequilibrage) {
                restantes.push_back(&ligne);
                solde += Solde(ligne.Ligne);
            }
        // Lines that balance among themselves may stay as an entry of their own. With a debit of
        // 50 and a credit of 30 left, the sum is 20 and they are moved.
        if (restantes.empty() || solde == Currency()) continue;
        // The first remaining line picks the target for all of them: the group moves whole, even
        // when its lines have different references.
        const auto premiere = FPremieres.find(Cle(*nouvelle.Source, restantes.front()->Ligne));
        if (premiere == FPremieres.end()) continue;
        TEcritureRapprochee& cible = plan.Ecritures[premiere->second];
        QVector<int> numeros;
        // The pointers stay valid during the loop because FPremieres only leads to earlier
        // entries: the vector that grows is not the one they point into.
        for (TLigneRapprochee* ligne : restantes) {
            numeros << ligne->Numero;
            cible.Lignes.push_back(*ligne);
            ligne->Supprimee = true;
        }
        plan.Actions << QStringLiteral("portez les lignes %1 du fichier dans %2 et supprimez-les de la nouvelle écriture")
                            .arg(ConseilsImport::DecrireLignes(numeros), DecrireEcriture(*cible.Source));
        cible.Touchee = nouvelle.Touchee = true;
    }
    // Balancing waits until all lines have moved, since one earlier entry can receive lines from
    // several entries of the run.
    if (!plan.Actions.isEmpty()) Reequilibrer(plan);
    Verifier(plan);
    return plan;
}

// Each entry the plan changed: gone when only its 471 lines are left, otherwise its 471 lines what
// its other lines ask (none when they balance).
void TRapprochement::Reequilibrer(TPlan& Plan) const
{
    // Example: an earlier entry of debit 100 and credit 100 whose debit became 120 is 20 over in
    // debit, so it is given a 471 credit of 20.00. The run's entry that brought the 120, left with
    // its 471 line alone, is deleted.
    for (TEcritureRapprochee& ecriture : Plan.Ecritures) {
        if (!ecriture.Touchee) continue;
        const QString nom = ecriture.Nouvelle ? QStringLiteral("la nouvelle écriture (%1)").arg(DecrireEcriture(*ecriture.Source))
                                              : DecrireEcriture(*ecriture.Source);
        Currency solde, solde471;
        bool autres = false;
        QStringList lignes471;
        for (const TLigneRapprochee& ligne : ecriture.Lignes) {
            if (ligne.Supprimee) continue;
            if (ligne.Ligne.Reequilibrage) {
                solde471 += Solde(ligne.Ligne);
                lignes471 << DecrireLigne471(ligne.Ligne);
                continue;
            }
            autres = true;
            solde += Solde(ligne.Ligne);
        }
        // Marks every 471 line present at the time of the call, so it has to run before the
        // replacement is appended.
        const auto sans471 = [&ecriture] {
            for (TLigneRapprochee& ligne : ecriture.Lignes)
                if (ligne.Ligne.Reequilibrage) ligne.Supprimee = true;
        };
        if (!autres) {
            ecriture.Supprimee = true;
            sans471();
            Plan.Actions << QStringLiteral("supprimez alors %1, où il ne reste %2").arg(nom, lignes471.isEmpty() ? QStringLiteral("aucune ligne")
                                                                                                                 : QStringLiteral("que %1").arg(Lignes471(lignes471)));
            continue;
        }
        // The 471 lines in place still fit: an excess debit of 20 with a 471 credit of 20 adds up
        // to zero.
        if (solde + solde471 == Currency()) continue;
        sans471();
        const QString manque = solde > Currency() ? QStringLiteral("%1 au crédit").arg(Montant(solde)) : QStringLiteral("%1 au débit").arg(Montant(-solde));
        // With the ordinary lines balanced and the total not, the excess comes from 471 lines, so
        // lignes471 cannot be empty here.
        if (solde == Currency())
            Plan.Actions << QStringLiteral("%1 est alors équilibrée sans %2 : supprimez-%3").arg(nom, Lignes471(lignes471), lignes471.size() > 1 ? QStringLiteral("les") : QStringLiteral("la"));
        else if (lignes471.isEmpty())
            Plan.Actions << QStringLiteral("%1 ne s'équilibre plus alors : ajoutez-lui une ligne 471 « %2 » de %3").arg(nom, LibelleReequilibrage, manque);
        else
            Plan.Actions << QStringLiteral("%1 demande alors %2 sur le compte 471 : remplacez %3 par une ligne de %2").arg(nom, manque, Lignes471(lignes471));
        if (solde == Currency()) continue;
        // Added to the copy so that Verifier finds the entry balanced. It belongs to no place and
        // to no line of the file, so only its amount counts there.
        TLigneRapprochee ligne471;
        ligne471.Ligne.Compte = QStringLiteral("471000");
        ligne471.Ligne.Libelle = LibelleReequilibrage;
        ligne471.Ligne.Reequilibrage = true;
        (solde > Currency() ? ligne471.Ligne.Credit : ligne471.Ligne.Debit) = solde > Currency() ? solde : -solde;
        ecriture.Lignes.push_back(ligne471);
    }
}

// The plan holds when, after it, every entry balances and the imported lines of the places the
// file touches are the file's, each once, as the file gives it.
void TRapprochement::Verifier(TPlan& Plan) const
{
    // One counter for each line of the file; anything but 1 at the end refuses the plan, whether
    // the line is missing, altered or held twice.
    std::vector<int> vues(FLignesFichier.size(), 0);
    for (const TEcritureRapprochee& ecriture : Plan.Ecritures) {
        if (ecriture.Supprimee) continue;
        // Entries the plan did not touch are summed too, so an earlier entry that was already
        // unbalanced also leads to a refusal.
        Currency solde;
        for (const TLigneRapprochee& ligne : ecriture.Lignes) {
            if (ligne.Supprimee) continue;
            solde += Solde(ligne.Ligne);
            if (ligne.Ligne.Reequilibrage || !ligne.EnPortee) continue;
            // An earlier line that was neither found in the file nor paired with a line of the run
            // still has -1 here.
            if (ligne.Fichier < 0) {
                Plan.Refus = QStringLiteral("le dossier tient, à ces pièces de ces mois, des lignes déjà importées que le fichier %1 ne "
                                            "contient pas (nommées ci-dessus) ; le fichier ne dit peut-être pas tout ce que ces pièces "
                                            "tiennent, et les supprimer n'est pas proposé")
                                 .arg(FFichier);
                return;
            }
            const TLigneVoisine& attendue = FLignesFichier[std::size_t(ligne.Fichier)];
            // A line whose content is not the file's is not counted: its counter stays at 0 and
            // the last test refuses the plan.
            if (Differences(ligne.Ligne, attendue) == 0) ++vues[std::size_t(ligne.Fichier)];
        }
        if (solde != Currency()) {
            Plan.Refus = QStringLiteral("%1 resterait déséquilibrée de %2").arg(DecrireEcriture(*ecriture.Source), Montant(solde < Currency() ? -solde : solde));
            return;
        }
    }
    if (std::any_of(vues.begin(), vues.end(), [](int Vue) { return Vue != 1; }))
        Plan.Refus = QStringLiteral("les corrections possibles ne laisseraient pas dans le dossier les lignes du fichier %1, chacune une "
                                    "fois")
                         .arg(FFichier);
}

} // namespace

// An entry made of balancing lines only gives the day of the first of them, and an entry without
// lines gives 0.
int TEcritureVoisine::Jour() const
{
    for (const TLigneVoisine& ligne : Lignes)
        if (!ligne.Reequilibrage) return ligne.Jour;
    return Lignes.isEmpty() ? 0 : Lignes.front().Jour;
}

// An entry made of balancing lines only gives an empty reference, even if one of them stores a
// reference.
QString TEcritureVoisine::Piece() const
{
    for (const TLigneVoisine& ligne : Lignes)
        if (!ligne.Reequilibrage) return ligne.Piece;
    return QString();
}

TVoisinage LireVoisinage(TZUBDataBase& Base, const TReperesDossier& Reperes, qint32 Numero)
{
    TVoisinage voisinage;
    // The mark in Reperes separates the two sides: the run's entries have a code above it, the
    // earlier ones searched for below have a code up to it, so no entry can be on both.
    voisinage.Nouvelles = LireEcritures(
        Base, QStringLiteral("E.ECR_CODE > %1 AND E.ECR_IMPORT = %2").arg(QString::number(Reperes.Ecriture), QString::number(Numero)));
    // The earlier imported entries that hold a line of one of their keys, a bounded batch of keys
    // at a time; then those entries whole, their balancing lines with them.
    std::set<TCle> vues;
    QStringList conditions;
    QSet<qint64> anterieures;
    const auto chercher = [&] {
        // Without this test, a call with nothing pending would send an empty AND () to the
        // database.
        if (conditions.isEmpty()) return;
        auto codes = ZUBBdd::CreerRequete(Base,
                                          QStringLiteral("SELECT E.ECR_CODE FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON L.ECR_CODE = "
                                                         "E.ECR_CODE WHERE E.ECR_CODE <= %1 AND E.ECR_IMPORT IS NOT NULL AND (%2)")
                                              .arg(QString::number(Reperes.Ecriture), conditions.join(QStringLiteral(" OR "))),
                                          true);
        // Several terms or statements can return the same entry; the set keeps its code once.
        for (codes->First(); !codes->Eof(); codes->Next()) anterieures.insert(codes->Fields(0).AsLargeInt());
        conditions.clear();
    };
    // Each month's references in one term (the index on the reference serves a list as it serves
    // one), a bounded batch of references a statement.
    std::map<std::tuple<QString, int, int>, std::pair<const TEcritureVoisine*, QStringList>> parMois;
    for (const TEcritureVoisine& ecriture : voisinage.Nouvelles)
        for (const TLigneVoisine& ligne : ecriture.Lignes) {
            // A place is asked for once, whatever the case it is written in, and balancing lines
            // are not searched for.
            if (ligne.Reequilibrage || !vues.insert(Cle(ecriture, ligne)).second) continue;
            if (ligne.Piece.isEmpty()) {
                conditions << Condition(ecriture, ligne);
                continue;
            }
            auto& mois = parMois[{ecriture.Journal.toCaseFolded(), ecriture.Annee, ecriture.Mois}];
            // Points into voisinage.Nouvelles, which no longer changes once read. Entries of the
            // same month replace one another here, since only the journal, year and month are used
            // afterwards.
            mois.first = &ecriture;
            mois.second << ZUBValSQLJet::Texte(ligne.Piece);
        }
    qsizetype pieces = 0;
    for (const auto& [cle, mois] : parMois)
        for (qsizetype debut = 0; debut < mois.second.size(); debut += PiecesParRequete) {
            // A month with 1200 references gives lots of 500, 500 and 200.
            const QStringList lot = mois.second.mid(debut, PiecesParRequete);
            conditions << QStringLiteral("(E.JNL_CODE = %1 AND E.ECR_ANNEE = %2 AND E.ECR_MOIS = %3 AND L.LE_PIECE IN (%4))")
                              .arg(ZUBValSQLJet::Texte(mois.first->Journal), QString::number(mois.first->Annee),
                                   QString::number(mois.first->Mois), lot.join(u','));
            pieces += lot.size();
            // The total is tested after the lot is added: two months of 300 references go out
            // together as 600, and a statement can hold up to 499 + 500 = 999.
            if (pieces >= PiecesParRequete || conditions.size() >= ClesParRequete) {
                chercher();
                pieces = 0;
            }
        }
    // Sends what stayed under both limits, such as the terms for lines without reference when no
    // month follows them.
    chercher();
    QList<qint64> codes(anterieures.cbegin(), anterieures.cend());
    // QSet has no order of its own. Sorting the codes before cutting them into batches, each of
    // which LireEcritures returns by code, makes Anterieures ascend from end to end; the first
    // entry recorded for a place is then the one with the lowest code.
    std::sort(codes.begin(), codes.end());
    for (qsizetype debut = 0; debut < codes.size(); debut += ClesParRequete) {
        QStringList liste;
        for (const qint64 code : codes.mid(debut, ClesParRequete)) liste << QString::number(code);
        for (TEcritureVoisine& ecriture : LireEcritures(Base, QStringLiteral("E.ECR_CODE IN (%1)").arg(liste.join(u','))))
            voisinage.Anterieures.push_back(std::move(ecriture));
    }
    return voisinage;
}

QStringList DecrireVoisinage(const TVoisinage& Voisinage, QHash<QString, QVector<int>> LignesFichier, QHash<QString, int> Prises,
                             const QString& Fichier)
{
    // Holds pointers into Voisinage, which lives through this call. Without Apparier before
    // Decrire, a changed line would be told twice over, as a new line completing an entry and as
    // an earlier line absent from the file.
    TRapprochement rapprochement(Voisinage, Fichier);
    rapprochement.Lire(std::move(LignesFichier), std::move(Prises));
    rapprochement.Apparier();
    return rapprochement.Decrire();
}
