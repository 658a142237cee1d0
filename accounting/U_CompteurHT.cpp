/*
 * Counts in memory the uses of one account's counterparts and writes the totals to
 * AUTRE_COMPTE_HT. Loading names the account, appends its rows, sorts them by mode and stands on
 * the first; counting then changes only COMPTEUR or appends a row, and nothing reaches the
 * database before Enregistrer. The cursor is a plain index into a sorted vector, so a method that
 * sorts or appends notes the current account's code first and looks it up again afterwards.
 * Charger has to come first: on an inactive list counting and moving do nothing.
 */
#include "U_CompteurHT.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <algorithm>

namespace {

// Order given to a counterpart met while counting: in manual mode it sorts after every row of
// smaller ACH_ORDRE, and two such newcomers tie and fall back on their codes.
constexpr int OrdreNouveau = 999999;

} // namespace

void TGestionCompteurHT::Charger(const QString& CompteTTC)
{
    FCptCode = CompteTTC.trimmed();
    FLignes.clear();
    FOuvert = true;
    FPosition = 0;
}

void TGestionCompteurHT::Raz()
{
    FCptCode.clear();
    FLignes.clear();
    FOuvert = false;
    FPosition = 0;
}

void TGestionCompteurHT::First()
{
    if (Actif()) FPosition = 0;
}

// Automatic order puts the highest frequencies first, so skipping zeros normally runs to the end:
// with frequencies 5, 2, 0, 0, leaving the second row gives position 4, which is Eof. A
// counterpart added since loading is skipped too, its use being in COMPTEUR while ACH_FREQUENCE
// stays 0. First does not skip, so a list of unused counterparts still proposes one.
void TGestionCompteurHT::AllerAuSuivant()
{
    if (!Actif() || Eof()) return;
    ++FPosition;
    if (FCptHtAuto)
        while (!Eof() && FLignes[FPosition].ACH_FREQUENCE == 0) ++FPosition;
}

QString TGestionCompteurHT::CompteHTCourant() const
{
    return Actif() && !Eof() ? FLignes[FPosition].ACH_CPT_CODE : QString();
}

// Sorts even when the mode does not change: Charger relies on this call to order the rows it has
// just appended.
void TGestionCompteurHT::SetCptHtAuto(bool Value)
{
    FCptHtAuto = Value;
    Trier();
}

void TGestionCompteurHT::AjouterLigne(const TCompteurHT& Ligne)
{
    FLignes.push_back(Ligne);
}

// Compares codes exactly, so the caller trims beforehand; when the code is absent the position is
// left as it was.
bool TGestionCompteurHT::Positionner(const QString& CompteHT)
{
    const auto it = std::find_if(FLignes.begin(), FLignes.end(),
                                 [&](const TCompteurHT& l) { return l.ACH_CPT_CODE == CompteHT; });
    if (it == FLignes.end()) return false;
    FPosition = static_cast<int>(it - FLignes.begin());
    return true;
}

void TGestionCompteurHT::Trier()
{
    // Taken before the sort, after which the same index may designate another row.
    const QString courant = CompteHTCourant();
    const bool auto_ = FCptHtAuto;
    // The code breaks ties, which makes the order independent of the order of arrival. COMPTEUR
    // takes no part, so counting a use does not move a row already in the list.
    std::stable_sort(FLignes.begin(), FLignes.end(), [auto_](const TCompteurHT& a, const TCompteurHT& b) {
        if (auto_ && a.ACH_FREQUENCE != b.ACH_FREQUENCE) return a.ACH_FREQUENCE > b.ACH_FREQUENCE;
        if (!auto_ && a.ACH_ORDRE != b.ACH_ORDRE) return a.ACH_ORDRE < b.ACH_ORDRE;
        return a.ACH_CPT_CODE < b.ACH_CPT_CODE;
    });
    if (!courant.isEmpty()) Positionner(courant);
}

void TGestionCompteurHT::Incrementer(const QString& CompteHT, bool Decrementer)
{
    if (!Actif()) return;
    const QString code = CompteHT.trimmed();
    const int pas = Decrementer ? -1 : 1;
    // Read before any row is appended: with three rows and position 3 the list is at its end, but
    // a fourth row would make 3 a valid index and Eof false.
    const bool aLaFin = Eof();
    const QString courant = CompteHTCourant();
    const auto it = std::find_if(FLignes.begin(), FLignes.end(),
                                 [&](const TCompteurHT& l) { return l.ACH_CPT_CODE == code; });
    if (it != FLignes.end()) {
        it->COMPTEUR += pas;
    } else if (!Decrementer) {
        // ACH_FREQUENCE stays 0 and INITIAL false, so Enregistrer inserts this row with frequency
        // 0 + 1 = 1.
        TCompteurHT nouveau;
        nouveau.ACH_CPT_CODE = code;
        nouveau.ACH_ORDRE = OrdreNouveau;
        nouveau.COMPTEUR = 1;
        FLignes.push_back(nouveau);
        Trier();
    }
    // An empty list keeps position 0, which is still its end; the test avoids an index of -1.
    if (aLaFin)
        FPosition = FLignes.empty() ? 0 : static_cast<int>(FLignes.size()) - 1;
    else
        Positionner(courant);
}

void TGestionCompteurHTJet::Charger(const QString& CompteTTC)
{
    TGestionCompteurHT::Charger(CompteTTC);
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    // FindKey moves the module's shared COMPTE table, whose current row may therefore differ after
    // a load.
    const bool automatique = comptes.FindKey({Variant(CptCode())}) &&
                             comptes.FieldByName(QStringLiteral("CPT_HT_AUTO")).AsBoolean();
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_D_COMPTA"),
        QStringLiteral("SELECT * FROM AUTRE_COMPTE_HT WHERE CPT_CODE = %1 ORDER BY %2")
            .arg(ZUBValSQLJet::Texte(CptCode()),
                 automatique ? QStringLiteral("ACH_FREQUENCE DESC, ACH_CPT_CODE") : QStringLiteral("ACH_ORDRE ASC, ACH_CPT_CODE")),
        true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        TCompteurHT l;
        l.ACH_CPT_CODE = requete->FieldByName(QStringLiteral("ACH_CPT_CODE")).AsString().trimmed();
        l.ACH_FREQUENCE = requete->FieldByName(QStringLiteral("ACH_FREQUENCE")).AsInteger();
        l.ACH_ORDRE = requete->FieldByName(QStringLiteral("ACH_ORDRE")).AsInteger();
        l.INITIAL = true;
        AjouterLigne(l);
    }
    // Comes after the rows, since it sorts what is present. That sort keeps the row at position 0
    // current wherever it lands, so First is needed to return to the top if the in-memory order
    // differs from the query's.
    SetCptHtAuto(automatique);
    First();
}

void TGestionCompteurHTJet::Enregistrer()
{
    const QString courant = CompteHTCourant();
    try {
        TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
        {
            TZUBBlocTransactionnel bloc(base, true);
            for (const TCompteurHT& l : Lignes()) {
                if (l.COMPTEUR == 0) continue;
                // The net count is added to the frequency as loaded: 5 read with COMPTEUR at -2
                // writes 3. Uses that cancel out give 0 and were skipped above.
                const int frequence = l.ACH_FREQUENCE + l.COMPTEUR;
                if (l.INITIAL)
                    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("UPDATE AUTRE_COMPTE_HT SET ACH_FREQUENCE = %1, ACH_ORDRE = %2 "
                                                       "WHERE (CPT_CODE = %3) AND (ACH_CPT_CODE = %4)")
                                            .arg(QString::number(frequence), QString::number(l.ACH_ORDRE), ZUBValSQLJet::Texte(CptCode()),
                                                 ZUBValSQLJet::Texte(l.ACH_CPT_CODE)));
                else
                    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, "
                                                       "ACH_ORDRE) VALUES (%1, %2, %3, %4)")
                                            .arg(ZUBValSQLJet::Texte(CptCode()), ZUBValSQLJet::Texte(l.ACH_CPT_CODE),
                                                 QString::number(frequence), QString::number(l.ACH_ORDRE)));
            }
            bloc.Valider();
        }
        // Still inside the try: a current account that cannot be found again is logged like a
        // database failure, after the block has been validated.
        if (courant.isEmpty()) First();
        else if (!Positionner(courant))
            throw EGestion(QStringLiteral("Gestion compteur HT : compte \"%1\" non trouvé !").arg(courant));
    } catch (const std::exception& e) {
        // Counting the counterparts is a convenience for the next entries: an entry integration
        // must not fail for it.
        const QString sujet = QStringLiteral("Erreur lors de l'enregistrement du compteur multi HT pour le compte %1")
                                  .arg(CptCode());
        // The library's Exception carries its message as a QString; other exceptions only offer
        // what(), read here in the local encoding.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        const QString raison = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
        Tracer(sujet, raison);
        ZUBLog::Signaler(sujet + QStringLiteral(" : ") + raison);
    }
}
