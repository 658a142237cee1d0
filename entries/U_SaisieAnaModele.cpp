/*
 * Spreads an entry line's amount and two quantities over analytic rows while keeping three running
 * balances of what is left. ChargerLigne sets the balances, EnregistrerLigne takes a row's share
 * out and ReprendreLigne gives it back, so changing a row means taking it back first and recording
 * it again. The distribution key and the origin line both record their rows through
 * EnregistrerLigne, and RefusFermeture accepts a close only once the amount is used up.
 */
#include "U_SaisieAnaModele.h"

#include "EGestion.h"
#include "U_ZUBFormater.h"
#include "ZubMessageDlg.h"

#include <algorithm>

namespace {

Currency Arrondi4(double Valeur)
{
    return Currency(ZUBFormater::ArrondiDecimal(Valeur, 4));
}

Currency MontantArrondi(double Valeur)
{
    return ZUBFormater::ArrondiMonnetaire(Valeur);
}

} // namespace

// Balances start at the line's values and lose each row's share: a line of 100 with rows of 60 and
// 25 leaves 15. Row IDs are given afresh from 1, whatever the rows held before.
void TModeleSaisieAna::ChargerLigne(Currency Debit, Currency Credit, Currency Qte, Currency Qte2,
                                    const std::vector<TLigneSaisieAna>& Lignes)
{
    FDebit = Debit;
    FCredit = Credit;
    FQte = Qte;
    FQte2 = Qte2;
    FSolde = MontantLigne();
    FSoldeQte = Qte;
    FSoldeQte2 = Qte2;
    FLignes.clear();
    FProchainID = 1;
    for (TLigneSaisieAna l : Lignes) {
        l.ID = FProchainID++;
        FLignes.push_back(l);
        FSolde -= MontantRangee(l);
        FSoldeQte -= l.ANA_QTE;
        FSoldeQte2 -= l.ANA_QTE2;
    }
}

// Signed by the line's side: on a debit line, a row with a credit of 10 counts as -10 and so
// raises what remains to be spread.
Currency TModeleSaisieAna::MontantRangee(const TLigneSaisieAna& L) const
{
    return LigneAuDebit() ? L.ANA_DEB_ORG - L.ANA_CRE_ORG : L.ANA_CRE_ORG - L.ANA_DEB_ORG;
}

Currency TModeleSaisieAna::PourcentageMontant(Currency Montant_) const
{
    // A zero line has no percentages, and the test avoids a division by zero. Otherwise 30 on a
    // line of 120 gives 25.
    if (MontantLigne() == Currency()) return Currency();
    return MontantArrondi(Montant_.ToDouble() * 100 / MontantLigne().ToDouble());
}

Currency TModeleSaisieAna::MontantDepuisPourcentage(Currency Pourcentage) const
{
    // Capped at what remains: 50 % of 200 is 100, but gives 80 if only 80 is left.
    return std::min(MontantArrondi(MontantLigne().ToDouble() * Pourcentage.ToDouble() / 100), FSolde);
}

Currency TModeleSaisieAna::MontantDepuisQuantite(Currency Qte) const
{
    if (FQte == Currency()) return Currency();
    // Uses the line's amount per unit: 200 for 8 units makes 3 units worth 75, again capped at the
    // balance.
    return std::min(MontantArrondi(MontantLigne().ToDouble() / FQte.ToDouble() * Qte.ToDouble()), FSolde);
}

// The pointer leads into FLignes, so adding or erasing a row may invalidate it.
TLigneSaisieAna* TModeleSaisieAna::Ligne(int ID)
{
    const auto it = std::find_if(FLignes.begin(), FLignes.end(), [ID](const TLigneSaisieAna& l) { return l.ID == ID; });
    return it == FLignes.end() ? nullptr : &*it;
}

// Adds a row when ID is -1, otherwise overwrites that row. In the second case ReprendreLigne must
// have been called first: only the new values are subtracted here, and the old ones would
// otherwise stay counted.
void TModeleSaisieAna::EnregistrerLigne(const QString& N1, const QString& N2, const QString& N3, Currency Montant_,
                                        Currency Qte, Currency Qte2, int ID, const QString& SecLib)
{
    if (Montant_ == Currency() && ID == -1) return;
    TLigneSaisieAna* l = nullptr;
    // Looked up before the balances move, so an unknown ID throws and leaves them unchanged.
    if (ID != -1) {
        l = Ligne(ID);
        if (!l) throw EGestion(QStringLiteral("Ligne analytique non trouvée !"));
    }
    FSolde -= Montant_;
    // The row that uses up the amount takes all the quantity left, replacing the one passed in, so
    // rounding leaves no remainder. Qte2 is kept as given.
    if (FSolde == Currency()) Qte = FSoldeQte;
    FSoldeQte -= Qte;
    FSoldeQte2 -= Qte2;
    if (!l) {
        FLignes.push_back(TLigneSaisieAna{});
        l = &FLignes.back();
        l->ID = FProchainID++;
    }
    const Currency pivot = Pivot(Montant_);
    l->ANA_N1 = N1;
    l->ANA_N2 = N2;
    l->ANA_N3 = N3;
    l->ANA_DEB_ORG = LigneAuDebit() ? Montant_ : Currency();
    l->ANA_DEB_PIV = LigneAuDebit() ? pivot : Currency();
    l->ANA_CRE_ORG = LigneAuDebit() ? Currency() : Montant_;
    l->ANA_CRE_PIV = LigneAuDebit() ? Currency() : pivot;
    l->ANA_QTE = Qte;
    l->ANA_QTE2 = Qte2;
    l->SEC_LIB = SecLib;
}

// Returns the row's share to the balances but leaves the row in the list, ready to be recorded
// again or erased.
void TModeleSaisieAna::ReprendreLigne(int ID)
{
    const TLigneSaisieAna* l = Ligne(ID);
    if (!l) throw EGestion(QStringLiteral("Ligne analytique non trouvée !"));
    FSolde += MontantRangee(*l);
    FSoldeQte += l->ANA_QTE;
    FSoldeQte2 += l->ANA_QTE2;
}

void TModeleSaisieAna::SupprimerLigne(int ID)
{
    ReprendreLigne(ID);
    FLignes.erase(std::remove_if(FLignes.begin(), FLignes.end(), [ID](const TLigneSaisieAna& l) { return l.ID == ID; }),
                  FLignes.end());
}

void TModeleSaisieAna::AppliquerCleRepartition(const std::vector<TLigneCleRepartition>& Cle, bool Automatique,
                                               const TDemandePourcentage& Demande)
{
    // Fixed before the loop because EnregistrerLigne lowers the balances: each percentage applies
    // to the same base, the remainder for an automatic key and the full line otherwise.
    const double m = (Automatique ? FSolde : MontantLigne()).ToDouble();
    const double q = (Automatique ? FSoldeQte : FQte).ToDouble();
    const double q2 = (Automatique ? FSoldeQte2 : FQte2).ToDouble();
    Currency r = Currency(m), rq = Currency(q), rq2 = Currency(q2);
    for (const TLigneCleRepartition& ligne : Cle) {
        if (FSolde <= Currency()) continue;
        double pourcentage = ligne.LR_REPARTITION.ToDouble();
        Currency a = MontantArrondi(m * pourcentage / 100);
        // A key row left at 0 % is filled in at entry, at most what remains.
        while (!Automatique && a == Currency() && Demande) {
            const Currency restant = PourcentageMontant(FSolde);
            const std::optional<Currency> saisi = Demande(LibelleRepartitionSection(ligne.LR_N1, ligne.LR_N2, ligne.LR_N3));
            // Giving no answer leaves the amount at zero and the row is not recorded. An answer of
            // 0 asks again.
            if (!saisi) break;
            if (*saisi > restant) {
                ZubMessageDlg::Afficher(QStringLiteral("vous ne pouvez pas saisir plus de %1% !")
                                            .arg(QString::number(restant.ToDouble(), 'f', 2)),
                                        mtInformation, {mbOK}, 0);
                continue;
            }
            pourcentage = saisi->ToDouble();
            a = MontantArrondi(m * pourcentage / 100);
        }
        Currency aq = Arrondi4(q * pourcentage / 100), aq2 = Arrondi4(q2 * pourcentage / 100);
        r = MontantArrondi((r - a).ToDouble());
        rq = MontantArrondi((rq - aq).ToDouble());
        rq2 = MontantArrondi((rq2 - aq2).ToDouble());
        // A remainder of at most one cent is put on the current row: 100 at three times 33.33 %
        // leaves 0.01, so the third row gets 33.34.
        if (r >= Currency(-0.01) && r <= Currency(0.01)) {
            a += r;
            aq += rq;
            aq2 += rq2;
        }
        if (a != Currency()) EnregistrerLigne(ligne.LR_N1, ligne.LR_N2, ligne.LR_N3, a, aq, aq2);
    }
}

void TModeleSaisieAna::RepartirCommeLigneOrigine(const std::vector<TLigneSaisieAna>& Origine)
{
    Currency total;
    for (const TLigneSaisieAna& o : Origine) total += o.ANA_DEB_ORG != Currency() ? o.ANA_DEB_ORG : o.ANA_CRE_ORG;
    // Rows that cancel out give no proportion to take over.
    if (total == Currency()) return;
    // Read once, since each recorded row lowers the balances the next shares are taken from.
    const double s = FSolde.ToDouble(), sq = FSoldeQte.ToDouble(), sq2 = FSoldeQte2.ToDouble();
    for (const TLigneSaisieAna& o : Origine) {
        const Currency montant = o.ANA_DEB_ORG != Currency() ? o.ANA_DEB_ORG : o.ANA_CRE_ORG;
        // Proportions are rounded to whole percentages: origin amounts of 50 and 25 become 67 %
        // and 33 %.
        const double p = ZUBFormater::ArrondiDecimal(montant.ToDouble() * 100 / total.ToDouble(), 0);
        EnregistrerLigne(o.ANA_N1, o.ANA_N2, o.ANA_N3, MontantArrondi(s * p / 100), Arrondi4(sq * p / 100),
                         Arrondi4(sq2 * p / 100));
    }
}

// True only if no row has a first quantity yet, so quantities already entered are not overwritten.
bool TModeleSaisieAna::QuantitesARepartir() const
{
    if (FSoldeQte == Currency() || FQte == Currency() || FLignes.empty()) return false;
    return std::none_of(FLignes.begin(), FLignes.end(), [](const TLigneSaisieAna& l) { return l.ANA_QTE != Currency(); });
}

void TModeleSaisieAna::RepartirQuantites()
{
    if (MontantLigne() == Currency()) return;
    Currency rq = FQte, rq2 = FQte2;
    for (size_t i = 0; i < FLignes.size(); ++i) {
        TLigneSaisieAna& l = FLignes[i];
        const Currency montant = l.ANA_DEB_ORG != Currency() ? l.ANA_DEB_ORG : l.ANA_CRE_ORG;
        const double p = PourcentageMontant(montant).ToDouble();
        Currency q = Arrondi4(FQte.ToDouble() * p / 100), q2 = Arrondi4(FQte2.ToDouble() * p / 100);
        rq -= q;
        rq2 -= q2;
        // The last row absorbs the rounding: 10 units over three equal amounts at 33.33 % give
        // 3.333, 3.333 and 3.334.
        if (i + 1 == FLignes.size()) {
            q += rq;
            q2 += rq2;
        }
        l.ANA_QTE = q;
        l.ANA_QTE2 = q2;
    }
    // Recomputed from the full quantities, since the rows were changed without going through
    // EnregistrerLigne.
    FSoldeQte = FQte;
    FSoldeQte2 = FQte2;
    for (const TLigneSaisieAna& l : FLignes) {
        FSoldeQte -= l.ANA_QTE;
        FSoldeQte2 -= l.ANA_QTE2;
    }
}

// Returns the reason for refusing, or nothing if closing is allowed. Quantities left over do not
// prevent it.
std::optional<QString> TModeleSaisieAna::RefusFermeture(bool LigneEnCours) const
{
    if (LigneEnCours) return QStringLiteral("Veuillez valider la ligne en cours !");
    if (FSolde != Currency())
        return QStringLiteral("La somme des répartitions doit être égale au montant de la ligne d'écriture !");
    return std::nullopt;
}

QString LibelleRepartitionSection(const QString& N1, const QString& N2, const QString& N3)
{
    const QString prefixe = QStringLiteral("% Section ");
    QString r = prefixe;
    // The deepest level filled in decides how many are shown: "A" and "B" without a third give "%
    // Section A/B".
    if (!N3.isEmpty()) r += N1 + u'/' + N2 + u'/' + N3;
    else if (!N2.isEmpty()) r += N1 + u'/' + N2;
    else if (!N1.isEmpty()) r += N1;
    if (r.size() > 35) r = prefixe + N1.left(8) + u'/' + N2.left(8) + u'/' + N3.left(8);
    return r;
}
