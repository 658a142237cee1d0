/*
 * Checks that a dossier entry can be mirrored into the MySQL web copy, and supplies the figures
 * and SQL that go with its lines. Amounts, due dates and analytic rows are read from the dossier;
 * the balance update acts at once, while the annex inserts are returned as text for the caller to
 * run. Rows of the two bases are matched through the copy's columns ending in _MDB, which hold
 * dossier keys. An entry line must therefore reach the copy before its annexes: run earlier, their
 * inserts select no line and add nothing.
 */
#include "U_GenEcrCopieNetvane.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_UtilsGestionGeneral.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

[[noreturn]] void Refuser(const QString& Raison)
{
    throw EGestion(QStringLiteral("Copie d'écriture impossible. %1").arg(Raison));
}

} // namespace

// Publication is tested first because the later tests query the copy's database. The first failed
// condition raises, so the caller may go on only if this returns.
void ControlerCopieDansNetvane(const TEcriture& Ecriture, bool DejaPresente)
{
    if (!DossierPublieSurWeb(false))
        Refuser(QStringLiteral("Pas de connexion au dossier Webvane ou Dossier publié avec une date arrêtée (mode photo) !"));
    if (Ecriture.ECR_CODE < 1) Refuser(QStringLiteral("Ecriture non chargée !"));
    // The entry's presence is recognised by its dossier key in ECR_CODE_MDB, not by the copy's own
    // ECR_CODE.
    if (ZUBBdd::ExisteValeur(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE_MDB"), Ecriture.ECR_CODE) ||
        DejaPresente)
        Refuser(QStringLiteral("Ecriture déjà présente dans Netvane !"));
    if (!ZUBBdd::ExisteValeur(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE"), Ecriture.JNL_CODE))
        Refuser(QStringLiteral("Journal Netvane introuvable !"));
}

std::pair<Currency, Currency> PivotsLigneDossier(int LeCode)
{
    auto ligne = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                      QStringLiteral("SELECT LE_DEB_PIV, LE_CRE_PIV FROM LIGNE_ECRITURE WHERE LE_CODE = %1")
                                          .arg(LeCode),
                                      true);
    // A missing line stops the copy instead of passing for a line with zero amounts.
    if (ligne->IsEmpty()) throw EGestion(QStringLiteral("Copie d'écriture impossible. Ligne %1 introuvable !").arg(LeCode));
    return {ligne->Fields(0).AsCurrency(), ligne->Fields(1).AsCurrency()};
}

void MAJBalanceCopieLigne(const TLigneEcriture& Ligne, TDateTime Date, Currency Debit, Currency Credit)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    // When ParNetvane() is false nothing is written, so callers can call this without testing it
    // themselves.
    if (dm.ParNetvane())
        dm.MAJBalanceMySQL(Ligne.CPT_CODE, dm.TrouverCycle(Ligne.CPT_CODE), TypeCompte(Ligne.CPT_CODE), Debit, Credit, Date);
}

// Runs nothing on the copy: it returns one INSERT per dossier row, due dates first, then analytic
// rows, both in key order. A line without annexes gives an empty list.
QStringList AnnexesLigneWeb(int LeCode, const QString& LigneCopie)
{
    QStringList annexes;
    auto echeances = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                          QStringLiteral("SELECT ECH_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, ECH_BQE_DOSSIER, "
                                                         "ECH_BQE_TIERS, ECH_REGL FROM ECHEANCE WHERE LE_CODE = %1 ORDER BY ECH_CODE")
                                              .arg(LeCode),
                                          true);
    for (echeances->First(); !echeances->Eof(); echeances->Next()) {
        // Rang is a column's position in the SELECT above, so a change to that column list must be
        // carried over to the ranks used below.
        auto e = [&echeances](int Rang) { return echeances->Fields(Rang).AsInteger(); };
        // The copy's own LE_CODE is unknown here, so the INSERT takes it from the line it selects
        // by LE_CODE_MDB. The due date's dossier key, e(0), goes into ECH_CODE_MDB.
        annexes << QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, ECH_BQE_DOSSIER, "
                                  "ECH_BQE_TIERS, ECH_REGL, ECH_CODE_MDB) SELECT LE_CODE, %1, %2, %3, %4, %5, %6, %7 FROM "
                                  "LIGNE_ECRITURE WHERE LE_CODE_MDB = %8 LIMIT 1")
                       .arg(DateCopieWeb(echeances->Fields(1).AsDateTime()), ZUBValSQL::Monnaie(echeances->Fields(2).AsCurrency()),
                            QString::number(e(3)), QString::number(e(4)), QString::number(e(5)),
                            TexteCopieWeb(echeances->Fields(6).AsString()), QString::number(e(0)), LigneCopie);
    }
    auto analytique = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                           QStringLiteral("SELECT ANA_N1, ANA_N2, ANA_N3, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, "
                                                          "ANA_CRE_PIV, ANA_QTE, ANA_QTE2 FROM ANALYTIQUE WHERE LE_CODE = %1 ORDER "
                                                          "BY ANA_CODE")
                                               .arg(LeCode),
                                           true);
    for (analytique->First(); !analytique->Eof(); analytique->Next()) {
        auto t = [&analytique](int Rang) { return TexteCopieWeb(analytique->Fields(Rang).AsString()); };
        auto m = [&analytique](int Rang) { return ZUBValSQL::Monnaie(analytique->Fields(Rang).AsCurrency()); };
        // The ten values are given to a single arg call: Qt then reads %10 as the tenth marker,
        // and a % inside a section name is not taken for one. Chained calls would lose that
        // protection.
        annexes << QStringLiteral("INSERT INTO ANALYTIQUE (ANA_N1, ANA_N2, ANA_N3, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, "
                                  "ANA_CRE_PIV, ANA_QTE, ANA_QTE2, LE_CODE) SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, LE_CODE "
                                  "FROM LIGNE_ECRITURE WHERE LE_CODE_MDB = %10 LIMIT 1")
                       .arg(t(0), t(1), t(2), m(3), m(4), m(5), m(6), m(7), m(8), LigneCopie);
    }
    return annexes;
}

// The dossier's task is inserted first because its new key becomes TA_CODE in the returned
// statement, which gives the task the same key on both sides. Lettree only changes the note,
// adding the request to check the lettering.
QString EnregistrerRefusSuppression(int EcrCode, const QString& CodeCopie, bool Lettree)
{
    const QString sujet = QStringLiteral("Annulation de suppression.");
    const QString note = Lettree ? QStringLiteral("La suppression de cette écriture Netvane a été refusée par le cabinet. "
                                                  "Veuillez vérifier le lettrage.")
                                 : QStringLiteral("La suppression de cette écriture Netvane a été refusée par le cabinet.");
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date(), annee, mois, jour);
    // The task's key is the one its insert created.
    const int tache = ZUBBdd::ExecuterSQLInsert(
        QStringLiteral("DB_D_COMPTA"),
        QStringLiteral("INSERT INTO TACHE (TA_DATE_CREATION, TA_SUJET, TA_NOTE, TA_TERMINE, TA_AVANCEMENT, TA_CATEGORIE, "
                       "ECR_CODE) VALUES(DATESERIAL(%1, %2, %3), %4, %5, FALSE, 0, \"Client\", %6)")
            .arg(QString::number(annee), QString::number(mois), QString::number(jour), ZUBValSQLJet::Texte(sujet), ZUBValSQLJet::Texte(note),
                 QString::number(EcrCode)),
        true);
    // CodeCopie goes in unquoted, so it may be a number or a subquery. Dates and texts use the web
    // copy's formatters here, where the dossier's insert uses DATESERIAL and the Jet ones.
    return QStringLiteral("INSERT INTO TACHE (TA_CODE, TA_DATE_CREATION, TA_SUJET, TA_NOTE, TA_TERMINE, TA_AVANCEMENT, "
                          "TA_CATEGORIE, ECR_CODE) VALUES(%1, %2, %3, %4, 0, 0, \"Client\", %5)")
        .arg(QString::number(tache), DateCopieWeb(Date()), TexteCopieWeb(sujet), TexteCopieWeb(note), CodeCopie);
}

void EnregistrerRefusSuppressionWeb(int EcrCode, int EcrCodeCopie, bool Lettree)
{
    // The dossier's insert happens while this argument is evaluated, hence before the copy is
    // touched; if it raises, the copy receives nothing.
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                        EnregistrerRefusSuppression(EcrCode, QString::number(EcrCodeCopie), Lettree));
}
