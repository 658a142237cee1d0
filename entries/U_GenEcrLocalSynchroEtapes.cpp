// The steps of a synchronisation after the entries and lines: due dates, analytic rows, revised
// sections and VAT splits on the run's connection; balances, lettering, the markers' reset and
// the removal of a failed run on the main thread.

#include "U_GenEcrLocalSynchro.h"

#include "U_GenEcrLocalInsertion.h"
#include "U_GenEcrLocalRuns.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_GenEcrRepartition.h"
#include "U_Lettrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

QString MontantSQL(Currency Valeur) { return ZUBValSQL::Monnaie(Valeur); }
void EcrireEtape(TZUBDataBase& Base, const QString& Requete)
{
    Base.VerifierConnectee();
    Base.Moteur()->EnvoyerRequete(Requete);
}

// The movements of one account on one day with the same flags are applied as one.
struct TCleBalance {
    QString Compte;
    double Date;
    bool IgnorerSynchro, IgnorerRazNp1, Activer;
    TTypeMajBalance Type;
    bool operator<(const TCleBalance& o) const
    {
        return std::tie(Compte, Date, IgnorerSynchro, IgnorerRazNp1, Activer, Type) <
               std::tie(o.Compte, o.Date, o.IgnorerSynchro, o.IgnorerRazNp1, o.Activer, o.Type);
    }
};

// The conditions naming the rows of the given keys, 500 keys a list at most. With Plages, a run
// of consecutive keys is named by its bounds ("Cle BETWEEN a AND b"), which is the same rows.
QStringList ConditionsCles(const QString& Cle, QList<int> Codes, bool Plages)
{
    std::sort(Codes.begin(), Codes.end());
    QStringList conditions;
    QList<int> isoles;
    for (qsizetype debut = 0; debut < Codes.size();) {
        qsizetype fin = debut + 1;
        while (Plages && fin < Codes.size() && Codes[fin] == Codes[fin - 1] + 1) ++fin;
        if (fin - debut >= 2) {
            conditions << QStringLiteral("%1 BETWEEN %2 AND %3")
                              .arg(Cle, QString::number(Codes[debut]), QString::number(Codes[fin - 1]));
        } else {
            isoles << Codes[debut];
        }
        debut = fin;
    }
    for (qsizetype debut = 0; debut < isoles.size(); debut += 500) {
        QStringList groupe;
        for (qsizetype i = debut; i < qMin(isoles.size(), debut + 500); ++i) groupe << QString::number(isoles[i]);
        conditions << QStringLiteral("%1 IN (%2)").arg(Cle, groupe.join(u','));
    }
    return conditions;
}

} // namespace

// Every pending due date of a known line is inserted afresh: the line's stored due dates are
// deleted once, also for a line whose due dates were all removed in memory.
void TSynchroniserEcritureLocale::SynchroniserEcheances()
{
    if (F.Echeances.isEmpty() && F.EcheancesASupprimer.isEmpty()) return;
    DemarrerAvancement(int(F.Echeances.size()), QStringLiteral("Génération des écheances..."));
    // Untagged rows are named by their keys as they are inserted: the web copy names its due
    // dates by the dossier's keys, read then when the run writes a copy; otherwise nothing asks
    // for them.
    const bool compteurs = FCodesALInsertion && F.SynchroniserVistane;
    QMap<int, int> codesLe;
    {
        std::lock_guard verrou(FVerrou);
        codesLe = FCodesLe;
        if (!FCodesALInsertion || compteurs)
            for (const TEcheance& e : F.Echeances) FCodesEch.insert(e.ECH_CODE, 0);
    }
    auto ligne = [&](int Code) {
        const auto it = codesLe.constFind(Code);
        return it != codesLe.cend() ? it.value() : (Code > 0 ? Code : 0);
    };
    QSet<int> videes;
    int inserees = 0;
    std::optional<TZUBBlocTransactionnel> bloc;
    if (!compteurs || BlocParEtape()) bloc.emplace(*FCible, true);
    // Only a line that came from the dossier can have stored due dates; a line the run inserted
    // has none, and a statement looking for them would lock what other runs are inserting.
    auto vider = [&](int L) {
        if (L <= 0 || videes.contains(L)) return;
        videes.insert(L);
        FAvant.Ecrite(QStringLiteral("ECHEANCE"));
        EcrireEtape(*FCible, QStringLiteral("DELETE FROM ECHEANCE WHERE (LE_CODE = %1)").arg(L));
    };
    for (int code : F.EcheancesASupprimer) vider(ligne(code));
    TInsertionEnMasse insertions(*FCible, QStringLiteral("ECHEANCE"));
    if (compteurs) insertions.LireLesCompteurs(QStringLiteral("ECH_CODE"));
    QList<int> temporaires;
    for (const TEcheance& e : F.Echeances) {
        const int l = ligne(e.LE_CODE);
        if (l > 0) {
            if (e.LE_CODE > 0) vider(l);
            // The due date stays in the run's data until the writer is through.
            insertions.AjouterRangee([&e, l, marque = Marque()](TSortieColonnes& c) {
                c.Entier("LE_CODE", l);
                c.Date("ECH_DATE", e.ECH_DATE);
                c.Montant("ECH_MONTANT", e.ECH_MONTANT);
                c.Entier("ECH_VAL_ECR", e.ECH_VAL_ECR);
                c.Entier("ECH_BQE_DOSSIER", e.ECH_BQE_DOSSIER);
                c.Entier("ECH_BQE_TIERS", e.ECH_BQE_TIERS);
                c.Lettre("ECH_REGL", e.ECH_REGL.isNull() ? QChar(u'R') : e.ECH_REGL);
                c.Entier("ECH_CODE_TEMP", marque != 0 ? e.ECH_CODE : 0);
                c.Entier("ECH_THREADID", qint32(marque));
            });
            if (compteurs) temporaires << e.ECH_CODE;
            ++inserees;
        }
        IncrementerAvancement();
    }
    insertions.Terminer();
    if (bloc) bloc->Valider();
    if (compteurs) AttribuerCodes(temporaires, insertions.Compteurs(), FCodesEch);
    // Untagged, a due date is named in the dossier by nothing else than its line's key.
    if (FCodesALInsertion) return;
    RecupererCodesDistants(QStringLiteral("SELECT ECH_CODE, ECH_CODE_TEMP FROM ECHEANCE WHERE ECH_THREADID = %1"),
                           FCodesEch, FNbEchInserees + inserees);
    FNbEchInserees += inserees;
}

// A row goes to the side that holds its amount; a row with both sides is refused.
void TSynchroniserEcritureLocale::SynchroniserAnalytique(bool Histo)
{
    const QList<TAnalytique>& rows = Histo ? F.HistoAnalytique : F.Analytique;
    if (rows.isEmpty()) return;
    DemarrerAvancement(int(rows.size()), Histo ? QStringLiteral("Génération des lignes d'analytique d'historiques...")
                                               : QStringLiteral("Génération des lignes d'analytique..."));
    QMap<int, int> codesLe;
    {
        std::lock_guard verrou(FVerrou);
        codesLe = FCodesLe;
    }
    const auto& lignes = Histo ? F.HistoLignes : F.Lignes;
    const auto& ecritures = Histo ? F.HistoEcritures : F.Ecritures;
    QSet<int> videes;
    TZUBBlocTransactionnel bloc(*FCible, true);
    for (const TAnalytique& a : rows) {
        if (a.ANA_DEB != Currency() && a.ANA_CRE != Currency())
            throw EGestion(QStringLiteral("Analytique : impossible de renseigner le débit et le crédit !"));
        const auto ligne = lignes.find(a.LE_CODE);
        if (codesLe.contains(a.LE_CODE) && ligne != lignes.end() && ecritures.count(ligne->second.ECR_CODE)) {
            const int l = codesLe.value(a.LE_CODE);
            if (a.LE_CODE > 0 && !videes.contains(l)) {
                videes.insert(l);
                FAvant.Ecrite(Histo ? QStringLiteral("HISTO_ANALYTIQUE") : QStringLiteral("ANALYTIQUE"));
                EcrireEtape(*FCible, Histo ? QStringLiteral("DELETE FROM HISTO_ANALYTIQUE WHERE (HLE_CODE = %1)").arg(l)
                                     : QStringLiteral("DELETE FROM ANALYTIQUE WHERE (LE_CODE = %1)").arg(l));
            }
            const QString cote = a.ANA_CRE == Currency() ? QStringLiteral("DEB") : QStringLiteral("CRE");
            const QString prefixe = Histo ? QStringLiteral("HANA") : QStringLiteral("ANA");
            EcrireEtape(*FCible, QStringLiteral("INSERT INTO %1 (%2_N1, %2_N2, %2_N3, %2_%3_ORG, %2_%3_PIV, %2_QTE, %2_QTE2, %4) "
                                          "VALUES (%5, %6, %7, %8, %9, %10, %11, %12)")
                               .arg(Histo ? QStringLiteral("HISTO_ANALYTIQUE") : QStringLiteral("ANALYTIQUE"), prefixe, cote,
                                    Histo ? QStringLiteral("HLE_CODE") : QStringLiteral("LE_CODE"), ZUBValSQLJet::Texte(a.ANA_N1),
                                    ZUBValSQLJet::Texte(a.ANA_N2), ZUBValSQLJet::Texte(a.ANA_N3), MontantSQL(a.ANA_DEB + a.ANA_CRE),
                                    MontantSQL(a.ANA_DEB_PIV + a.ANA_CRE_PIV), MontantSQL(a.ANA_QTE), MontantSQL(a.ANA_QTE2),
                                    QString::number(l)));
        }
        IncrementerAvancement();
    }
    bloc.Valider();
}

void TSynchroniserEcritureLocale::SynchroniserSectionsDerevisees()
{
    if (F.SectionsDerev.empty()) return;
    DemarrerAvancement(int(F.SectionsDerev.size()), QStringLiteral("Génération des sections analytiques révisées..."));
    TZUBBlocTransactionnel bloc(*FCible, true);
    for (const auto& [n1, n2, n3] : F.SectionsDerev) {
        EcrireEtape(*FCible, QStringLiteral("DELETE FROM SECTION_ANA_REV WHERE (SECR_N1 = %1) AND (SECR_N2 = %2) AND (SECR_N3 = %3)")
                           .arg(ZUBValSQLJet::Texte(n1), ZUBValSQLJet::Texte(n2), ZUBValSQLJet::Texte(n3)));
        IncrementerAvancement();
    }
    bloc.Valider();
}

void TSynchroniserEcritureLocale::SynchroniserRepartitionsTVA()
{
    if (F.RepartTVA.isEmpty()) return;
    DemarrerAvancement(int(F.RepartTVA.size()), QStringLiteral("Génération des répartitions automatique de TVA..."));
    QMap<int, int> codesLe;
    {
        std::lock_guard verrou(FVerrou);
        codesLe = FCodesLe;
    }
    // A stored line's splits of each kind are cleared once, before the first of that kind is
    // written, wherever its splits stand in the queue: clearing again would drop those written.
    QSet<std::pair<int, bool>> videes;
    TZUBBlocTransactionnel bloc(*FCible, true);
    for (const TRepartitionTVA& r : F.RepartTVA) {
        if (codesLe.contains(r.LE_CODE)) {
            const int l = codesLe.value(r.LE_CODE);
            const bool enc = r.TypeRepartition == tedEncaissement;
            if (r.LE_CODE > 0 && !videes.contains({l, enc})) {
                const QString table = enc ? QStringLiteral("LIGNE_TVA_ENCAISSEMENT") : QStringLiteral("LIGNE_TVA_DECAISSEMENT");
                FAvant.Ecrite(table);
                EcrireEtape(*FCible, QStringLiteral("DELETE FROM %1 WHERE (LE_CODE = %2)").arg(table, QString::number(l)));
                videes.insert({l, enc});
            }
            if (enc)
                EcrireEtape(*FCible, QStringLiteral("INSERT INTO LIGNE_TVA_ENCAISSEMENT (LTE_OP, TVA_CODE, LTE_MT, LE_CODE, "
                                              "LTE_DATE_TAUX) VALUES (%1, %2, %3, %4, %5)")
                                   .arg(ZUBValSQLJet::Texte(r.OPERATION), ZUBValSQLJet::Texte(r.TVA_CODE), MontantSQL(r.MT), QString::number(l),
                                        ZUBValSQLJet::LaDate(r.DATE_TAUX)));
            else
                EcrireEtape(*FCible, QStringLiteral("INSERT INTO LIGNE_TVA_DECAISSEMENT (LTD_OP, TVA_CODE, LTD_MT, LE_CODE, "
                                              "LTD_DATE_TAUX, LTD_OP_IC) VALUES (%1, %2, %3, %4, %5, %6)")
                                   .arg(ZUBValSQLJet::Texte(r.OPERATION), ZUBValSQLJet::Texte(r.TVA_CODE), MontantSQL(r.MT), QString::number(l),
                                        ZUBValSQLJet::LaDate(r.DATE_TAUX), ZUBValSQLJet::Texte(r.OPERATION_IC)));
        }
        IncrementerAvancement();
    }
    bloc.Valider();
}

// Main thread, inside the dossier's block: the data module applies the movements, summed by
// account, day and flags, with the four tables it uses locked.
void TSynchroniserEcritureLocale::SynchroniserBalances()
{
    if (F.Balances.isEmpty()) return;
    std::map<TCleBalance, std::pair<Currency, Currency>> totaux;
    for (const TInfoBalance& b : F.Balances) {
        auto& t = totaux[{b.CPT_CODE, double(b.DATE_ECRITURE), b.IGNORER_SYNCHRO_MYSQL, b.IGNORER_RAZ_VISAS_REV_NP1,
                          b.ACTIVER_COMPTE, b.TypeActionBalance}];
        t.first += b.ECR_DEBIT;
        t.second += b.ECR_CREDIT;
    }
    DemarrerAvancement(int(totaux.size()), QStringLiteral("Génération des balances..."));
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    const std::vector<TZUBTable*> tables = {&dm.TableCOMPTE(), &dm.TableBALANCEBrute(), &dm.TableCOMPTE_DEREVISE(),
                                            &dm.TablePARAMETRE()};
    ZUBBdd::BloquerTables(tables);
    try {
        for (const auto& [cle, montants] : totaux) {
            if (cle.Type == ttmbBalance)
                // The copy's balance follows with the copy, once the dossier's rows are committed.
                dm.MAJBalance(cle.Compte, montants.first, montants.second, TDateTime(cle.Date), true,
                              cle.IgnorerRazNp1, cle.Activer, true);
            else
                dm.GererDerevision(cle.Compte, montants.first, montants.second, TDateTime(cle.Date), cle.IgnorerRazNp1);
            IncrementerAvancement();
        }
    } catch (...) {
        ZUBBdd::DebloquerTables(tables);
        throw;
    }
    ZUBBdd::DebloquerTables(tables);
}

// Main thread, inside the dossier's block: the temporary line codes of each group become the
// real ones before the group is lettered.
void TSynchroniserEcritureLocale::SynchroniserLettrage()
{
    QMap<int, int> codesLe;
    {
        std::lock_guard verrou(FVerrou);
        codesLe = FCodesLe;
    }
    for (const TLigneLettrage& groupe : F.Lettrage) {
        TDictionaryLeCodeDate lignes;
        for (auto it = groupe.ListeLeCode.cbegin(); it != groupe.ListeLeCode.cend(); ++it)
            lignes.insert(it.key() < 0 && codesLe.value(it.key(), 0) != 0 ? codesLe.value(it.key()) : it.key(), it.value());
        TLettrage lettrage(groupe.CPT_CODE, Currency(), -1, TDateTime());
        if (groupe.LET_PARTIEL)
            lettrage.LettrerLignesPartiel(lignes, groupe.LET_CODE);
        else
            lettrage.LettrerLignes(lignes, Currency());
    }
}

// Main thread, inside the dossier's block, before the run's own lettering: what the changes of
// loaded entries took away from their stored lines.
void TSynchroniserEcritureLocale::SynchroniserSuppressionsStockees()
{
    for (const TDelettrage& d : std::as_const(F.Delettrages)) Delettrer(d);
    for (const TLigneStockeeSupprimee& l : std::as_const(F.LignesStockeesSupprimees)) SupprimerRangeesLigneStockee(l.LE_CODE);
}

void Delettrer(const TDelettrage& D)
{
    TLettrage lettrage(D.CPT_CODE, Currency(), -1, TDateTime());
    if (D.LE_CODE > 0)
        lettrage.DelettrerLignePartiel(D.LE_CODE);
    else
        lettrage.DelettrerGroupe(D.LE_LET, true);
}

void SupprimerRangeesLigneStockee(int LeCode)
{
    SupprimerAnalytiqueLigne(LeCode);
    for (const char* table : {"ECHEANCE", "LIGNE_TVA_ENCAISSEMENT", "LIGNE_TVA_DECAISSEMENT"})
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("DELETE FROM %1 WHERE (LE_CODE = %2)")
                                                               .arg(QLatin1String(table), QString::number(LeCode)));
    TZUBTable& lignes = DataModuleBDDCompta().TableLIGNE_ECRITURE();
    if (lignes.Locate(QStringLiteral("LE_CODE"), {Variant(LeCode)}, {}))
        ZUBBdd::SupprimerEnreg(lignes);
    else
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                            QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE (LE_CODE = %1)").arg(LeCode));
}

void SupprimerLigneStockeeDeLaCopie(int LeCode)
{
    TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    SupprimerAnalytiqueLigneMySQL(LeCode);
    ZUBBdd::ExecuterSQL(copie, QStringLiteral("DELETE ECHEANCE FROM LIGNE_ECRITURE INNER JOIN ECHEANCE ON LIGNE_ECRITURE.LE_CODE = "
                                              "ECHEANCE.LE_CODE WHERE LIGNE_ECRITURE.LE_CODE_MDB = %1")
                                   .arg(LeCode));
    ZUBBdd::ExecuterSQL(copie, QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE (LE_CODE_MDB = %1)").arg(LeCode));
}

// The rows are named by their keys, so that only they are locked: a condition on the marker
// would scan the table and, on the server, lock the rows another run is inserting. On the server
// the keys go by lists; on a file, whose writer holds the whole database, a run of consecutive
// keys (the rows one step inserted) is named by its bounds, which names the same rows without
// the cost of parsing long lists.
void TSynchroniserEcritureLocale::EffacerMarquesThread(TZUBDataBase& Base)
{
    QMap<int, int> ecritures, lignes, echeances;
    {
        std::lock_guard verrou(FVerrou);
        ecritures = FCodesEcr;
        lignes = FCodesLe;
        echeances = FCodesEch;
    }
    const QString moteur = Base.Moteur() ? Base.Moteur()->NomMoteur() : QString();
    const bool plages = moteur == QStringLiteral("Jet") || moteur == QStringLiteral("SQLite");
    auto effacer = [&Base, plages](const QString& Table, const QString& Prefixe, const QString& Cle, const QMap<int, int>& Codes) {
        for (const QString& condition : ConditionsCles(Cle, Codes.values(), plages))
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE %1 SET %2_CODE_TEMP = 0, %2_THREADID = 0 WHERE %3")
                                          .arg(Table, Prefixe, condition));
    };
    if (!F.Ecritures.empty()) effacer(QStringLiteral("ECRITURE"), QStringLiteral("ECR"), QStringLiteral("ECR_CODE"), ecritures);
    if (!F.HistoEcritures.empty()) effacer(QStringLiteral("HISTO_ECRITURE"), QStringLiteral("HE"), QStringLiteral("HE_CODE"), ecritures);
    if (!F.Lignes.empty()) effacer(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE"), QStringLiteral("LE_CODE"), lignes);
    if (!F.HistoLignes.empty()) effacer(QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE"), QStringLiteral("HLE_CODE"), lignes);
    if (FNbEchInserees > 0) effacer(QStringLiteral("ECHEANCE"), QStringLiteral("ECH"), QStringLiteral("ECH_CODE"), echeances);
}

// The stored entries and lines the run updates, and the side rows of stored lines it replaces,
// as they are before it writes anything.
void TSynchroniserEcritureLocale::SauvegarderRangeesChargees()
{
    auto chargees = [](const auto& Rangees) {
        std::set<int> codes;
        for (const auto& [code, r] : Rangees)
            if (code > 0) codes.insert(code);
        return codes;
    };
    auto lignesChargees = [](const auto& Lignes, const auto& Ecritures) {
        std::set<int> codes;
        for (const auto& [code, l] : Lignes)
            if (code > 0 && Ecritures.count(l.ECR_CODE)) codes.insert(code);
        return codes;
    };
    auto lignesDe = [](const auto& Elements) {
        std::set<int> codes;
        for (const auto& e : Elements)
            if (e.LE_CODE > 0) codes.insert(e.LE_CODE);
        return codes;
    };
    FAvant.Lire(*FCible, QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE"), chargees(F.Ecritures), false);
    FAvant.Lire(*FCible, QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CODE"), lignesChargees(F.Lignes, F.Ecritures),
                false);
    FAvant.Lire(*FCible, QStringLiteral("HISTO_ECRITURE"), QStringLiteral("HE_CODE"), chargees(F.HistoEcritures), false);
    FAvant.Lire(*FCible, QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_CODE"),
                lignesChargees(F.HistoLignes, F.HistoEcritures), false);
    std::set<int> echeances = lignesDe(F.Echeances);
    for (int code : F.EcheancesASupprimer)
        if (code > 0) echeances.insert(code);
    FAvant.Lire(*FCible, QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE"), echeances, true);
    FAvant.Lire(*FCible, QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE"), lignesDe(F.Analytique), true);
    const std::set<int> tva = lignesDe(F.RepartTVA);
    FAvant.Lire(*FCible, QStringLiteral("LIGNE_TVA_ENCAISSEMENT"), QStringLiteral("LE_CODE"), tva, true);
    FAvant.Lire(*FCible, QStringLiteral("LIGNE_TVA_DECAISSEMENT"), QStringLiteral("LE_CODE"), tva, true);
    FAvant.Lire(*FCible, QStringLiteral("HISTO_ANALYTIQUE"), QStringLiteral("HLE_CODE"), lignesDe(F.HistoAnalytique), true);
}

// The rows the run inserted, found by its marker, with what hangs on its lines, then the stored
// rows it changed put back as they were. Each table is cleaned on its own, so that one that
// cannot be reached does not keep the run's rows in the others; the first failure is raised once
// all were tried.
void TSynchroniserEcritureLocale::Compenser()
{
    if (!FCible || FToutAnnule) return;
    TContenuRun contenu;
    contenu.Analytique = !F.Analytique.isEmpty();
    contenu.RepartTVA = !F.RepartTVA.isEmpty();
    contenu.HistoAnalytique = !F.HistoAnalytique.isEmpty();
    contenu.Ecritures = !F.Lignes.empty() || !F.Ecritures.empty();
    contenu.Histo = !F.HistoLignes.empty() || !F.HistoEcritures.empty();
    QString echec;
    try {
        CompenserRun(*FCible, FRun, contenu);
    } catch (const std::exception& e) {
        echec = QString::fromUtf8(e.what());
    }
    try {
        FAvant.Restaurer(*FCible);
    } catch (const std::exception& e) {
        if (echec.isEmpty()) echec = QString::fromUtf8(e.what());
    }
    if (!echec.isEmpty()) throw EGestion(echec);
}
