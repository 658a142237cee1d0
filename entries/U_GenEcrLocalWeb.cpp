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

#include <cstdio>

namespace {

QString Lettre(QChar Valeur) { return TexteCopieWeb(Valeur.isNull() ? QString() : QString(Valeur)); }

// A date as the double-quoted "y-m-d" the copy's DATE columns read.
QString CalculerDateTexte(TDateTime D)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(D, annee, mois, jour);
    return u'"' + QString::number(annee) + u'-' + QString::number(mois) + u'-' + QString::number(jour) + u'"';
}

// Most lines carry no date of their own: the empty one's text is made once.
QString DateTexte(TDateTime D)
{
    static const QString vide = CalculerDateTexte(TDateTime());
    return double(D) == 0.0 ? vide : CalculerDateTexte(D);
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
    // The entry's row, queued as one row of a multi-row insert; the run adds its code in the
    // dossier and the run's identifier.
    static const QString colonnes = QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, "
                                                   "JNL_CODE, ECR_GED, ECR_CODE_TEMP, ECR_CODE_MDB, ECR_THREADID) VALUES ");
    static const QString colonnesAccesClient =
        QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, JNL_CODE, ECR_GED, "
                       "ECR_CODE_TEMP, ECR_NETVANE, ECR_CODE_MDB, ECR_THREADID) VALUES ");
    const bool accesClient = AvecDateNetvane || ModuleCommun().ModeAccesClient();
    QStringList tous = valeurs;
    tous << QString::number(Entete.ECR_CODE);
    if (accesClient) tous << DateCopieWeb(Entete.ECR_NETVANE);
    TRequeteVistane rang;
    rang.ECR_CODE = Entete.ECR_CODE;
    rang.Requete = u'(' + tous.join(QStringLiteral(", ")) + QStringLiteral(", ");
    rang.Insertion = accesClient ? colonnesAccesClient : colonnes;
    rang.Fin = tfrEcriture;
    FDonnees.EcrituresVistane.append(std::move(rang));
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

bool ColonneRare(const QString& Colonne) { return ColonnesRaresLigneWeb().contains(Colonne); }

// A text field of a line, written as the copy holds it (TexteChampCopieWeb), and a whole number.
struct TChampTexte {
    const QString& Valeur;
};
struct TEntier {
    qint64 Valeur;
};

// The line's values in the order of ColonnesLigneWeb, each given to Ajouter.
template <class TAjout>
void ValeursLigneWeb(const TLigneEcriture& L, Currency DebPiv, Currency CrePiv, TAjout&& Ajouter)
{
    Ajouter(TEntier{L.LE_JOUR});
    Ajouter(TChampTexte{L.LE_PIECE});
    Ajouter(TChampTexte{L.LE_LIB});
    Ajouter(TChampTexte{L.LE_LET});
    Ajouter(TEntier{BooleenEnEntier(L.LE_LETP1)});
    Ajouter(DateTexte(L.LE_ANC));
    Ajouter(DateTexte(L.LE_RAPP));
    Ajouter(ZUBValSQL::Monnaie(L.LE_DEB_ORG));
    Ajouter(ZUBValSQL::Monnaie(L.LE_CRE_ORG));
    Ajouter(ZUBValSQL::Monnaie(DebPiv));
    Ajouter(ZUBValSQL::Monnaie(CrePiv));
    Ajouter(TEntier{L.LE_VAL_ECR});
    Ajouter(TEntier{L.LE_FOLIO});
    Ajouter(TEntier{L.LE_BQE_DOSSIER});
    Ajouter(TEntier{L.LE_BQE_TIERS});
    Ajouter(Lettre(L.LE_REGL));
    Ajouter(TEntier{L.LE_ORDRE});
    Ajouter(ZUBValSQL::Monnaie(L.LE_QTE));
    Ajouter(TChampTexte{L.UN_CODE});
    Ajouter(TChampTexte{L.LE_CPT_TRF});
    Ajouter(TChampTexte{L.CPT_CODE});
    Ajouter(TChampTexte{L.TVA_CODE});
    Ajouter(TChampTexte{L.LE_GED});
    Ajouter(TEntier{BooleenEnEntier(L.LE_LET_PARTIEL)});
    Ajouter(ZUBValSQL::Monnaie(L.LE_QTE2));
    Ajouter(TChampTexte{L.UN_CODE2});
    Ajouter(TChampTexte{L.LE_FACTURE});
}

// The values as a list, for the statements that name each column.
struct TListeValeurs {
    QStringList& Valeurs;
    void operator()(const QString& Valeur) { Valeurs << Valeur; }
    void operator()(TChampTexte Champ) { Valeurs << TexteChampCopieWeb(Champ.Valeur); }
    void operator()(TEntier Entier) { Valeurs << QString::number(Entier.Valeur); }
};

// The values written at the end of a row's text, each followed by ", ": a row is made for each
// line of a run, so nothing is made on the way that the row does not keep.
struct TRangEnPlace {
    QString& Texte;
    void operator()(const QString& Valeur) { Suivant(Valeur); }
    void operator()(TChampTexte Champ)
    {
        AjouterTexteChampCopieWeb(Texte, Champ.Valeur);
        Texte += QLatin1StringView(", ");
    }
    void operator()(TEntier Entier)
    {
        char chiffres[24];
        Suivant(QLatin1StringView(chiffres, std::snprintf(chiffres, sizeof chiffres, "%lld", static_cast<long long>(Entier.Valeur))));
    }
    void Suivant(auto Valeur)
    {
        Texte += Valeur;
        Texte += QLatin1StringView(", ");
    }
};

// A new line's values written in place: those of the columns most lines leave at their default
// apart, kept only when one of them is not.
struct TRangLigneEnPlace {
    QString& Texte;
    QString& Rares;
    qsizetype Colonne = 0;
    bool RaresParDefaut = true;
    template <class TValeur>
    void operator()(TValeur&& Valeur)
    {
        if (!ColonneRare(ColonnesLigneWeb()[Colonne++])) {
            TRangEnPlace{Texte}(std::forward<TValeur>(Valeur));
            return;
        }
        const qsizetype debut = Rares.size();
        TRangEnPlace{Rares}(std::forward<TValeur>(Valeur));
        const QStringView ecrit = QStringView(Rares).sliced(debut);
        if (ecrit != QLatin1StringView("\"\", ") && ecrit != QLatin1StringView("0, ")) RaresParDefaut = false;
    }
};

} // namespace

const QStringList& ColonnesRaresLigneWeb()
{
    static const QStringList colonnes{
        QStringLiteral("LE_LET"),         QStringLiteral("LE_LETP1"),   QStringLiteral("LE_VAL_ECR"), QStringLiteral("LE_FOLIO"),
        QStringLiteral("LE_BQE_DOSSIER"), QStringLiteral("LE_BQE_TIERS"), QStringLiteral("LE_QTE"),   QStringLiteral("UN_CODE"),
        QStringLiteral("LE_CPT_TRF"),     QStringLiteral("TVA_CODE"),   QStringLiteral("LE_GED"),     QStringLiteral("LE_LET_PARTIEL"),
        QStringLiteral("LE_QTE2"),        QStringLiteral("UN_CODE2"),   QStringLiteral("LE_FACTURE"),
    };
    return colonnes;
}

const QStringList& ColonnesLigneWebCourte()
{
    static const QStringList colonnes = [] {
        QStringList c;
        for (const QString& colonne : ColonnesLigneWeb())
            if (!ColonneRare(colonne)) c << colonne;
        return c;
    }();
    return colonnes;
}

// Those of a line that sets none of them.
const QString& RaresLigneWebParDefaut()
{
    static const QString texte = [] {
        QString courte, rares;
        ValeursLigneWeb(TLigneEcriture{}, Currency(), Currency(), TRangLigneEnPlace{courte, rares});
        return rares;
    }();
    return texte;
}

// A line new to the dossier is in no copy: its first posting queues its row for a multi-row
// insert. A line the copy may hold, and a new line posted again, queue the row's update, then
// its insert when the copy lacks it. The line names its entry by the entry's code in the copy
// when known, else by the entry's placeholder (an entry whose insert is queued).
void TGenererEcritureLocale::MettreEnFileLigneWeb(const TLigneEcriture& L, Currency DebPiv, Currency CrePiv)
{
    const bool codeConnu = FEcriture.ECR_CODE > 0 && FEcriture.ECR_CODE_MYSQL > 0;
    if (L.LE_CODE < 0 && !FLignesCopieInserees.contains(L.LE_CODE)) {
        // The row's values, the run adding the line's code in the dossier and the entry's in the copy.
        static const QString insertion = QStringLiteral("INSERT INTO LIGNE_ECRITURE (") +
                                         (ColonnesLigneWebCourte() + ColonnesRaresLigneWeb()).join(QStringLiteral(", ")) +
                                         QStringLiteral(", LE_CODE_MDB, ECR_CODE) VALUES ");
        FLignesCopieInserees.insert(L.LE_CODE);
        TRequeteVistane rang;
        rang.ECR_CODE = FEcriture.ECR_CODE;
        rang.Requete.reserve(200);
        rang.Requete += u'(';
        TRangLigneEnPlace valeurs{rang.Requete, rang.Rares};
        ValeursLigneWeb(L, DebPiv, CrePiv, valeurs);
        if (valeurs.RaresParDefaut) rang.Rares.clear();
        rang.Insertion = insertion;
        rang.Fin = tfrLigne;
        rang.LE_CODE = L.LE_CODE;
        rang.EcrCodeCopie = codeConnu ? FEcriture.ECR_CODE_MYSQL : 0;
        FDonnees.LignesVistane.append(std::move(rang));
        return;
    }
    QStringList valeurs;
    ValeursLigneWeb(L, DebPiv, CrePiv, TListeValeurs{valeurs});
    const QString ligne = PlaceLigne(L.LE_CODE);
    const QString ecriture = codeConnu ? QString::number(FEcriture.ECR_CODE_MYSQL) : PlaceEcriture(FEcriture.ECR_CODE);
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
