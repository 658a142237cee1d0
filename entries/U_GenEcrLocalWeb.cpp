// The in-memory generator's statements for the dossier's web copy: queued while the entry is, or
// is to be, in the copy, written by the synchronisation with the codes it obtains in place of the
// placeholders. Every text is a copy value (U_ValeursCopieWeb.h).

#include "U_GenEcrLocal.h"

#include "D_BDDCompta.h"
#include "U_CompteWeb.h"
#include "U_GenEcrCopieNetvane.h"
#include "U_GenEcrSuppression.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestionGeneral.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

namespace {

QString Lettre(QChar Valeur) { return TexteCopieWeb(Valeur.isNull() ? QString() : QString(Valeur)); }

// A date as the double-quoted "y-m-d" the copy's DATE columns read.
QString DateTexte(TDateTime D)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(D, annee, mois, jour);
    return u'"' + QString::number(annee) + u'-' + QString::number(mois) + u'-' + QString::number(jour) + u'"';
}

} // namespace

void TGenererEcritureLocale::MettreEnFileEnteteWeb(const TEcriture& Entete, bool Insertion, bool AvecDateNetvane)
{
    const QStringList valeurs{QString::number(Entete.ECR_ANNEE), QString::number(Entete.ECR_MOIS), Lettre(Entete.ECR_MON),
                              QString::number(BooleenEnEntier(Entete.ECR_EXT)), TexteChampCopieWeb(Entete.ECR_REF),
                              TexteChampCopieWeb(Entete.JNL_CODE), TexteChampCopieWeb(Entete.ECR_GED)};
    if (!Insertion) {
        const QStringList colonnes{QStringLiteral("ECR_ANNEE"), QStringLiteral("ECR_MOIS"), QStringLiteral("ECR_MON"),
                                   QStringLiteral("ECR_EXT"),   QStringLiteral("ECR_REF"),  QStringLiteral("JNL_CODE"),
                                   QStringLiteral("ECR_GED")};
        TValeursCopieWeb affectations;
        for (qsizetype i = 0; i < colonnes.size(); ++i) affectations.append({colonnes[i], valeurs[i]});
        FDonnees.EcrituresVistane.append({Entete.ECR_CODE, QStringLiteral("UPDATE ECRITURE SET ") + AffectationsCopieWeb(affectations) +
                                                               QStringLiteral(" WHERE (ECR_CODE_MDB = ") +
                                                               PlaceEcriture(Entete.ECR_CODE) + u')'});
        return;
    }
    // The entry's row, queued as one row of a multi-row insert.
    static const QString colonnes = QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, "
                                                   "JNL_CODE, ECR_GED, ECR_CODE_MDB, ECR_CODE_TEMP, ECR_THREADID) VALUES ");
    static const QString colonnesAccesClient =
        QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, JNL_CODE, ECR_GED, "
                       "ECR_CODE_MDB, ECR_CODE_TEMP, ECR_NETVANE, ECR_THREADID) VALUES ");
    const bool accesClient = AvecDateNetvane || ModuleCommun().ModeAccesClient();
    QStringList tous = valeurs;
    tous << PlaceEcriture(Entete.ECR_CODE) << QString::number(Entete.ECR_CODE);
    if (accesClient) tous << DateCopieWeb(Entete.ECR_NETVANE);
    tous << PlaceRun();
    FDonnees.EcrituresVistane.append(
        {Entete.ECR_CODE, u'(' + tous.join(QStringLiteral(", ")) + u')', accesClient ? colonnesAccesClient : colonnes});
}

namespace {

// The columns of a line's row in the copy, in the order of its values.
const QStringList& ColonnesLigneWeb()
{
    static const QStringList colonnes{
        QStringLiteral("LE_JOUR"),   QStringLiteral("LE_PIECE"),       QStringLiteral("LE_LIB"),
        QStringLiteral("LE_LET"),    QStringLiteral("LE_LETP1"),       QStringLiteral("LE_ANC"),
        QStringLiteral("LE_RAPP"),   QStringLiteral("LE_DEB_ORG"),     QStringLiteral("LE_CRE_ORG"),
        QStringLiteral("LE_DEB_PIV"), QStringLiteral("LE_CRE_PIV"),    QStringLiteral("LE_VAL_ECR"),
        QStringLiteral("LE_FOLIO"),  QStringLiteral("LE_BQE_DOSSIER"), QStringLiteral("LE_BQE_TIERS"),
        QStringLiteral("LE_REGL"),   QStringLiteral("LE_ORDRE"),       QStringLiteral("LE_QTE"),
        QStringLiteral("UN_CODE"),   QStringLiteral("LE_CPT_TRF"),     QStringLiteral("CPT_CODE"),
        QStringLiteral("TVA_CODE"),  QStringLiteral("LE_GED"),         QStringLiteral("LE_LET_PARTIEL"),
        QStringLiteral("LE_QTE2"),   QStringLiteral("UN_CODE2"),       QStringLiteral("LE_FACTURE"),
    };
    return colonnes;
}

QStringList ValeursLigneWeb(const TLigneEcriture& L, Currency DebPiv, Currency CrePiv)
{
    return {QString::number(L.LE_JOUR),
            TexteChampCopieWeb(L.LE_PIECE),
            TexteChampCopieWeb(L.LE_LIB),
            TexteChampCopieWeb(L.LE_LET),
            QString::number(BooleenEnEntier(L.LE_LETP1)),
            DateTexte(L.LE_ANC),
            DateTexte(L.LE_RAPP),
            ZUBValSQL::Monnaie(L.LE_DEB_ORG),
            ZUBValSQL::Monnaie(L.LE_CRE_ORG),
            ZUBValSQL::Monnaie(DebPiv),
            ZUBValSQL::Monnaie(CrePiv),
            QString::number(L.LE_VAL_ECR),
            QString::number(L.LE_FOLIO),
            QString::number(L.LE_BQE_DOSSIER),
            QString::number(L.LE_BQE_TIERS),
            Lettre(L.LE_REGL),
            QString::number(L.LE_ORDRE),
            ZUBValSQL::Monnaie(L.LE_QTE),
            TexteChampCopieWeb(L.UN_CODE),
            TexteChampCopieWeb(L.LE_CPT_TRF),
            TexteChampCopieWeb(L.CPT_CODE),
            TexteChampCopieWeb(L.TVA_CODE),
            TexteChampCopieWeb(L.LE_GED),
            QString::number(BooleenEnEntier(L.LE_LET_PARTIEL)),
            ZUBValSQL::Monnaie(L.LE_QTE2),
            TexteChampCopieWeb(L.UN_CODE2),
            TexteChampCopieWeb(L.LE_FACTURE)};
}

} // namespace

// A line new to the dossier is in no copy: its first posting queues its row for a multi-row
// insert. A line the copy may hold, and a new line posted again, queue the row's update, then
// its insert when the copy lacks it. The line names its entry by the entry's code in the copy
// when known, else by the entry's placeholder (an entry whose insert is queued).
void TGenererEcritureLocale::MettreEnFileLigneWeb(const TLigneEcriture& L, Currency DebPiv, Currency CrePiv)
{
    const QStringList valeurs = ValeursLigneWeb(L, DebPiv, CrePiv);
    const QString ligne = PlaceLigne(L.LE_CODE);
    const bool codeConnu = FEcriture.ECR_CODE > 0 && FEcriture.ECR_CODE_MYSQL > 0;
    const QString ecriture = codeConnu ? QString::number(FEcriture.ECR_CODE_MYSQL) : PlaceEcriture(FEcriture.ECR_CODE);
    if (L.LE_CODE < 0 && !FLignesCopieInserees.contains(L.LE_CODE)) {
        static const QString insertion = QStringLiteral("INSERT INTO LIGNE_ECRITURE (") +
                                         ColonnesLigneWeb().join(QStringLiteral(", ")) +
                                         QStringLiteral(", LE_CODE_MDB, ECR_CODE) VALUES ");
        FLignesCopieInserees.insert(L.LE_CODE);
        FDonnees.LignesVistane.append({FEcriture.ECR_CODE,
                                       u'(' + valeurs.join(QStringLiteral(", ")) + QStringLiteral(", ") + ligne +
                                           QStringLiteral(", ") + ecriture + u')',
                                       insertion});
        return;
    }
    TValeursCopieWeb paires;
    for (qsizetype i = 0; i < valeurs.size(); ++i) paires.append({ColonnesLigneWeb()[i], valeurs[i]});
    FDonnees.LignesVistane.append({FEcriture.ECR_CODE, QStringLiteral("UPDATE LIGNE_ECRITURE SET ") +
                                                           AffectationsCopieWeb(paires) +
                                                           QStringLiteral(" WHERE (LE_CODE_MDB = ") + ligne + u')'});
    paires.append({QStringLiteral("LE_CODE_MDB"), ligne});
    paires.append({QStringLiteral("ECR_CODE"), ecriture});
    FDonnees.LignesVistane.append({FEcriture.ECR_CODE, QStringLiteral("INSERT INTO LIGNE_ECRITURE (") + ColonnesCopieWeb(paires) +
                                                           QStringLiteral(") SELECT ") + LitterauxCopieWeb(paires) +
                                                           QStringLiteral(" FROM DUAL WHERE NOT EXISTS (SELECT * FROM "
                                                                          "LIGNE_ECRITURE WHERE LE_CODE_MDB = ") +
                                                           ligne + QStringLiteral(" LIMIT 1)")});
}

// The account's row of the chart, inserted when the copy lacks it; read once per hand-over.
void TGenererEcritureLocale::MettreEnFileCompteWeb(const QString& CptCode)
{
    if (FDonnees.ComptesVistane.contains(CptCode)) return;
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    ZUBBdd::BloquerTables({&comptes});
    try {
        if (comptes.FindKey({Variant(CptCode)}))
            FDonnees.ComptesVistane.insert(CptCode, QStringLiteral("INSERT IGNORE") + InstructionAjoutCompteWeb(comptes, true).mid(6));
    } catch (...) {
        ZUBBdd::DebloquerTables({&comptes});
        throw;
    }
    ZUBBdd::DebloquerTables({&comptes});
}

void TGenererEcritureLocale::MettreEnFileLienWeb(const QString& Colonne, const QString& Valeur, int Code, bool Ligne, bool Histo)
{
    if (ExportIN() || !DossierPublieSurWeb(false)) return;
    const QString affectation = Colonne + QStringLiteral(" = ") + TexteCopieWeb(Valeur);
    if (Ligne) {
        const auto& lignes = Histo ? FDonnees.HistoLignes : FDonnees.Lignes;
        const auto it = lignes.find(Code);
        FDonnees.LignesVistane.append({it == lignes.end() ? FEcriture.ECR_CODE : it->second.ECR_CODE,
                                       (Histo ? QStringLiteral("UPDATE HISTO_LIGNE_ECRITURE SET ") : QStringLiteral("UPDATE LIGNE_ECRITURE SET ")) +
                                           affectation + (Histo ? QStringLiteral(" WHERE (HLE_CODE_MDB = ") : QStringLiteral(" WHERE (LE_CODE_MDB = ")) +
                                           PlaceLigne(Code) + u')'});
    } else {
        FDonnees.EcrituresVistane.append({Code, (Histo ? QStringLiteral("UPDATE HISTO_ECRITURE SET ") : QStringLiteral("UPDATE ECRITURE SET ")) +
                                                    affectation + (Histo ? QStringLiteral(" WHERE (HE_CODE_MDB = ") : QStringLiteral(" WHERE (ECR_CODE_MDB = ")) +
                                                    PlaceEcriture(Code) + u')'});
    }
}

// The entry goes to the copy with the next synchronisation: its header's insert, then its lines,
// naming the entry by its placeholder (its code in the copy is read back by the run).
void TGenererEcritureLocale::CopierDansNetvane()
{
    ControlerCopieDansNetvane(FEcriture, EcrNetvaneExiste());
    FEcriture.ECR_CODE_MYSQL = 0;
    MettreEnFileEnteteWeb(FEcriture, true, true);
    FPresenceNetvane.Definir(true, false);
    bool lettree = false;
    for (const TLigneEcriture& ligne : ListeLigneEcr) {
        TLigneEcriture l = ligne;
        MettreEnFileCompteWeb(l.CPT_CODE);
        if (!l.LE_LET.isEmpty()) {
            lettree = true;
            l.LE_LET.clear();
        }
        // The generator's own record holds the line as the run will write it, a line not yet
        // written included.
        const auto it = FDonnees.Lignes.find(l.LE_CODE);
        const auto [debit, credit] = it != FDonnees.Lignes.end() ? std::pair{it->second.LE_DEB_PIV, it->second.LE_CRE_PIV}
                                                                 : PivotsLigneDossier(l.LE_CODE);
        MettreEnFileLigneWeb(l, debit, credit);
        // Its due dates and analytic rows the dossier holds; those made in memory go with the run's own.
        if (l.LE_CODE > 0)
            for (const QString& annexe : AnnexesLigneWeb(l.LE_CODE, PlaceLigne(l.LE_CODE)))
                FDonnees.LignesVistane.append({FEcriture.ECR_CODE, annexe});
        // The copy's balance takes the line's movement with the entry's rows, in the copy step's
        // transaction: written now, a failed step would leave it counted for a line the copy lacks.
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        if (dm.ParNetvane())
            FDonnees.BalancesVistane.append({FEcriture.ECR_CODE, l.CPT_CODE, dm.TrouverCycle(l.CPT_CODE), TypeCompte(l.CPT_CODE),
                                             debit, credit, DateLigne(l.LE_JOUR)});
    }
    // The copy's task names the copy's entry, whose code the run reads when it inserts the header
    // queued above: the insert follows it in the entries' statements.
    const QString tache = EnregistrerRefusSuppression(
        FEcriture.ECR_CODE,
        QStringLiteral("(SELECT ECR_CODE FROM ECRITURE WHERE ECR_CODE_MDB = ") + PlaceEcriture(FEcriture.ECR_CODE) + u')', lettree);
    FDonnees.EcrituresVistane.append({FEcriture.ECR_CODE, tache});
}
