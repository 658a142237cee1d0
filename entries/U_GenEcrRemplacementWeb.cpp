// The copy of a loaded entry that the web copy already holds in an older version: a change of the
// entry that failed on the copy left it there as it was. The copy's entry is compared with the
// dossier's, column by column as the generator writes them; when they differ it is replaced
// whole (its key kept, so that what the portal hangs on it stays), in one transaction.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_CopieEcritureWeb.h"
#include "U_GenEcrCopieNetvane.h"
#include "U_UtilsDivers.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

TZUBDataBase& BaseCopie()
{
    return DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
}

// "(a <=> x) AND …". A text is compared character for character, both sides in one character set
// (the connection's may not be the column's): a change of case or accent counts, and so does a
// trailing blank, which the server's collation pads away (a copy's label "Fin " is not the
// dossier's "Fin"). A field of blanks alone equals an empty one: the dossier gives a blank field
// back as a single blank or as empty, whichever way it was written.
QString EgalitesCopieWeb(const TValeursCopieWeb& Valeurs, const QString& Prefixe = QString())
{
    QStringList termes;
    for (const auto& [colonne, valeur] : Valeurs)
        termes << (valeur.startsWith(u'"') ? QStringLiteral("((CONVERT(%1%2 USING utf8mb4) COLLATE utf8mb4_bin <=> CONVERT(%3 USING "
                                                            "utf8mb4) COLLATE utf8mb4_bin) AND (TRIM(%1%2) = '' OR "
                                                            "CHAR_LENGTH(%1%2) <=> CHAR_LENGTH(%3)))")
                                           : QStringLiteral("(%1%2 <=> %3)"))
                      .arg(Prefixe, colonne, valeur);
    return termes.join(QStringLiteral(" AND "));
}

int Compter(const QString& Requete)
{
    return ZUBBdd::CreerRequete(BaseCopie(), Requete, true)->Fields(0).AsInteger();
}

std::unique_ptr<TZUBQuery> LireDossier(const QString& Requete)
{
    return ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), Requete, true);
}

// The due dates and analytic rows of the dossier's line LeCode are those of the copy's line.
bool AnnexesConformes(int LeCode)
{
    const QString ligne = QStringLiteral("L.LE_CODE_MDB = %1").arg(LeCode);
    auto echeances = LireDossier(QStringLiteral("SELECT ECH_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, ECH_BQE_DOSSIER, "
                                                "ECH_BQE_TIERS, ECH_REGL FROM ECHEANCE WHERE LE_CODE = %1")
                                     .arg(LeCode));
    int nombre = 0;
    for (echeances->First(); !echeances->Eof(); echeances->Next(), ++nombre) {
        auto e = [&echeances](int Rang) { return QString::number(echeances->Fields(Rang).AsInteger()); };
        const TValeursCopieWeb valeurs{{QStringLiteral("ECH_CODE_MDB"), e(0)},
                                       {QStringLiteral("ECH_DATE"), DateCopieWeb(echeances->Fields(1).AsDateTime())},
                                       {QStringLiteral("ECH_MONTANT"), ZUBValSQL::Monnaie(echeances->Fields(2).AsCurrency())},
                                       {QStringLiteral("ECH_VAL_ECR"), e(3)},
                                       {QStringLiteral("ECH_BQE_DOSSIER"), e(4)},
                                       {QStringLiteral("ECH_BQE_TIERS"), e(5)},
                                       {QStringLiteral("ECH_REGL"), TexteCopieWeb(echeances->Fields(6).AsString())}};
        if (Compter(QStringLiteral("SELECT COUNT(*) FROM ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON E.LE_CODE = L.LE_CODE "
                                   "WHERE %1 AND %2")
                        .arg(ligne, EgalitesCopieWeb(valeurs, QStringLiteral("E."))))
            != 1)
            return false;
    }
    if (Compter(QStringLiteral("SELECT COUNT(*) FROM ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON E.LE_CODE = L.LE_CODE WHERE %1")
                    .arg(ligne))
        != nombre)
        return false;
    auto analytique = LireDossier(QStringLiteral("SELECT ANA_N1, ANA_N2, ANA_N3, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, "
                                                 "ANA_CRE_PIV, ANA_QTE, ANA_QTE2 FROM ANALYTIQUE WHERE LE_CODE = %1")
                                      .arg(LeCode));
    nombre = 0;
    for (analytique->First(); !analytique->Eof(); analytique->Next(), ++nombre) {
        auto t = [&analytique](int Rang) { return TexteCopieWeb(analytique->Fields(Rang).AsString()); };
        auto m = [&analytique](int Rang) { return ZUBValSQL::Monnaie(analytique->Fields(Rang).AsCurrency()); };
        const TValeursCopieWeb valeurs{{QStringLiteral("ANA_N1"), t(0)},      {QStringLiteral("ANA_N2"), t(1)},
                                       {QStringLiteral("ANA_N3"), t(2)},      {QStringLiteral("ANA_DEB_ORG"), m(3)},
                                       {QStringLiteral("ANA_DEB_PIV"), m(4)}, {QStringLiteral("ANA_CRE_ORG"), m(5)},
                                       {QStringLiteral("ANA_CRE_PIV"), m(6)}, {QStringLiteral("ANA_QTE"), m(7)},
                                       {QStringLiteral("ANA_QTE2"), m(8)}};
        if (Compter(QStringLiteral("SELECT COUNT(*) FROM ANALYTIQUE A INNER JOIN LIGNE_ECRITURE L ON A.LE_CODE = L.LE_CODE "
                                   "WHERE %1 AND %2")
                        .arg(ligne, EgalitesCopieWeb(valeurs, QStringLiteral("A."))))
            < 1)
            return false;
    }
    return Compter(QStringLiteral("SELECT COUNT(*) FROM ANALYTIQUE A INNER JOIN LIGNE_ECRITURE L ON A.LE_CODE = L.LE_CODE "
                                  "WHERE %1")
                       .arg(ligne))
           == nombre;
}

} // namespace

bool TGenererEcriture::CopieConformeAuDossier(int EcrCodeCopie)
{
    if (Compter(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE = %1 AND %2")
                    .arg(QString::number(EcrCodeCopie), EgalitesCopieWeb(ValeursEnteteWeb())))
        != 1)
        return false;
    if (Compter(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE ECR_CODE = %1").arg(EcrCodeCopie))
        != static_cast<int>(LE.size()))
        return false;
    for (const TLigneEcriture& l : LE) {
        const auto [debit, credit] = PivotsLigneDossier(l.LE_CODE);
        if (Compter(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE ECR_CODE = %1 AND LE_CODE_MDB = %2 AND %3")
                        .arg(QString::number(EcrCodeCopie), QString::number(l.LE_CODE),
                             EgalitesCopieWeb(ValeursLigneWeb(l, debit, credit))))
                != 1
            || !AnnexesConformes(l.LE_CODE))
            return false;
    }
    return true;
}

bool TGenererEcriture::TravailDuPortailEnAttente(int EcrCodeCopie)
{
    QStringList nonLettrees, nonRapprochees;
    for (const TLigneEcriture& l : LE) {
        if (l.LE_LET.trimmed().isEmpty())
            nonLettrees << QString::number(l.LE_CODE);
        if (l.LE_RAPP.Valeur == 0)
            nonRapprochees << QString::number(l.LE_CODE);
    }
    // An absent reconciliation date is the copy's zero date (or the date 0 of an older writer).
    QStringList conditions;
    if (!nonLettrees.isEmpty())
        conditions << QStringLiteral("(LE_CODE_MDB IN (%1) AND LE_LET IS NOT NULL AND TRIM(LE_LET) <> '')")
                          .arg(nonLettrees.join(u','));
    if (!nonRapprochees.isEmpty())
        conditions << QStringLiteral("(LE_CODE_MDB IN (%1) AND LE_RAPP > %2)")
                          .arg(nonRapprochees.join(u','), DateCopieWeb(TDateTime()));
    return !conditions.isEmpty()
           && Compter(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE ECR_CODE = %1 AND (%2)")
                          .arg(QString::number(EcrCodeCopie), conditions.join(QStringLiteral(" OR "))))
                  > 0;
}

void TGenererEcriture::RemplacerDansNetvane(int EcrCodeCopie)
{
    EcrireCopieEntiere(FEcriture.ECR_CODE, [this, EcrCodeCopie] {
        // The copy's balances lose the old lines before its rows go.
        auto anciennes = ZUBBdd::CreerRequete(BaseCopie(),
                                              QStringLiteral("SELECT L.CPT_CODE, L.LE_DEB_PIV, L.LE_CRE_PIV, L.LE_JOUR, "
                                                             "E.ECR_ANNEE, E.ECR_MOIS FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E "
                                                             "ON L.ECR_CODE = E.ECR_CODE WHERE E.ECR_CODE = %1")
                                                  .arg(EcrCodeCopie),
                                              true);
        for (anciennes->First(); !anciennes->Eof(); anciennes->Next()) {
            TDateTime date;
            const int annee = anciennes->Fields(4).AsInteger(), mois = anciennes->Fields(5).AsInteger();
            if (!TryEncodeDate(annee, mois, qMin(anciennes->Fields(3).AsInteger(), NbJoursDansMois(mois, annee)), date))
                throw EGestion(QStringLiteral("Copie d'écriture impossible. Date de la ligne de la copie invalide !"));
            DataModuleBDDCompta().MAJBalanceCopie(anciennes->Fields(0).AsString(), -anciennes->Fields(1).AsCurrency(),
                                                  -anciennes->Fields(2).AsCurrency(), date);
        }
        anciennes.reset();
        // Due dates and analytic rows are written afresh; the lines the dossier no longer has go.
        ZUBBdd::ExecuterSQL(BaseCopie(), QStringLiteral("DELETE ECHEANCE, ANALYTIQUE FROM (LIGNE_ECRITURE LEFT JOIN ANALYTIQUE "
                                                        "ON LIGNE_ECRITURE.LE_CODE = ANALYTIQUE.LE_CODE) LEFT JOIN ECHEANCE ON "
                                                        "LIGNE_ECRITURE.LE_CODE = ECHEANCE.LE_CODE WHERE LIGNE_ECRITURE.ECR_CODE = %1")
                                             .arg(EcrCodeCopie));
        QStringList gardees;
        for (const TLigneEcriture& l : LE)
            gardees << QString::number(l.LE_CODE);
        ZUBBdd::ExecuterSQL(BaseCopie(), QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE ECR_CODE = %1%2")
                                             .arg(QString::number(EcrCodeCopie),
                                                  gardees.isEmpty() ? QString()
                                                                    : QStringLiteral(" AND LE_CODE_MDB NOT IN (%1)")
                                                                          .arg(gardees.join(u','))));
        FEcriture.ECR_CODE_MYSQL = EcrCodeCopie;
        ModifierEnteteWeb();
        InsererLignesDansNetvane(true);
    });
    FPresenceNetvane.Definir(true, false);
}
