/*
 * Carries analytic rows between a generator, the editing model and the databases. ChargerSaisieAna
 * fills a model from the generator's line; EcrireSaisieAna replaces the generator's rows with the
 * model's, then branches: a local generator is at most synchronised, any other has its ANALYTIQUE
 * rows rewritten directly. The web copy is filled from the dossier's stored rows, not from the
 * model, so it must be written after the dossier.
 */
#include "U_SaisieAnaEcriture.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_GenEcr.h"
#include "U_GenEcrLocal.h"
#include "U_GenEcrSaisieAna.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"

namespace {

// Clears the review mark of each "N1/N2/N3" section. A level that is absent is passed as an empty
// string: "A/B" gives "A", "B" and "". No block is opened here; the callers open one around it.
void Dereviser(const QStringList& Sections)
{
    for (const QString& s : Sections) {
        const QStringList n = s.split(u'/');
        SupprimerSectionAnaRevision(n.value(0), n.value(1), n.value(2));
    }
}

// Replaces the line's stored rows by deleting them all and inserting the list again, so removed
// rows need no tracking. The deletion, the insertions and the review marks share one block,
// validated only at the end. Ligne must already have its ListeAnalytique, which is used without a
// test.
void ReecrireAnalytique(const TLigneEcriture& Ligne, const QStringList& SectionsADereviser)
{
    TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM ANALYTIQUE WHERE LE_CODE = %1").arg(Ligne.LE_CODE));
    const IListeAnalytique& liste = *Ligne.ListeAnalytique;
    for (int i = 0; i < liste.Count(); ++i) {
        const TAnalytique a = liste.LAnalytique(i);
        // The list's ANA_DEB and ANA_CRE go into the columns ending in _ORG. All ten values are
        // put in by one arg call, so a section code containing "%5" cannot disturb the others.
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                            QStringLiteral("INSERT INTO ANALYTIQUE (ANA_N1, ANA_N2, ANA_N3, ANA_DEB_ORG, ANA_CRE_ORG, "
                                           "ANA_DEB_PIV, ANA_CRE_PIV, LE_CODE, ANA_QTE, ANA_QTE2) VALUES (%1, %2, %3, %4, "
                                           "%5, %6, %7, %8, %9, %10)")
                                .arg(ZUBValSQLJet::Texte(a.ANA_N1), ZUBValSQLJet::Texte(a.ANA_N2),
                                     ZUBValSQLJet::Texte(a.ANA_N3), ZUBValSQL::Monnaie(a.ANA_DEB),
                                     ZUBValSQL::Monnaie(a.ANA_CRE), ZUBValSQL::Monnaie(a.ANA_DEB_PIV),
                                     ZUBValSQL::Monnaie(a.ANA_CRE_PIV), QString::number(Ligne.LE_CODE),
                                     ZUBValSQL::Monnaie(a.ANA_QTE), ZUBValSQL::Monnaie(a.ANA_QTE2)));
    }
    Dereviser(SectionsADereviser);
    bloc.Valider();
}

} // namespace

TModeleSaisieAna ChargerSaisieAna(TDemandeSaisieAna& Demande)
{
    IGenererEcriture& g = Demande.Generateur;
    if (g.ChargementPartiel()) g.CplmtChgmtEcr();
    TLigneEcriture ligne = g.LLignes(Demande.IndexLigne);
    if (!ligne.ListeAnalytique) {
        g.CreerListeAnalytique(Demande.IndexLigne);
        // The local line was copied before the list existed and still holds a null one, so it is
        // read again.
        ligne = g.LLignes(Demande.IndexLigne);
    }
    // Kept in the list's order: the spreading below matches model rows and list rows by index.
    std::vector<TLigneSaisieAna> rangees;
    IListeAnalytique& liste = *ligne.ListeAnalytique;
    for (int i = 0; i < liste.Count(); ++i) {
        const TAnalytique a = liste.LAnalytique(i);
        TLigneSaisieAna r;
        r.ANA_N1 = a.ANA_N1;
        r.ANA_N2 = a.ANA_N2;
        r.ANA_N3 = a.ANA_N3;
        r.ANA_DEB_ORG = a.ANA_DEB;
        r.ANA_CRE_ORG = a.ANA_CRE;
        r.ANA_DEB_PIV = a.ANA_DEB_PIV;
        r.ANA_CRE_PIV = a.ANA_CRE_PIV;
        r.ANA_QTE = a.ANA_QTE;
        r.ANA_QTE2 = a.ANA_QTE2;
        rangees.push_back(r);
    }
    TModeleSaisieAna modele;
    modele.ChargerLigne(ligne.LE_DEB_ORG, ligne.LE_CRE_ORG, ligne.LE_QTE, ligne.LE_QTE2, rangees);
    // The quantities spread by the model are written back to the generator's list at once, so both
    // hold the same values from the moment of loading, before any row is edited.
    if (modele.QuantitesARepartir()) {
        modele.RepartirQuantites();
        for (int i = 0; i < liste.Count(); ++i) {
            TAnalytique a = liste.LAnalytique(i);
            a.ANA_QTE = modele.Lignes()[i].ANA_QTE;
            a.ANA_QTE2 = modele.Lignes()[i].ANA_QTE2;
            liste.Modifier(i, a);
        }
    }
    return modele;
}

std::vector<TLigneCleRepartition> LireCleRepartition(const QString& CrCode, bool* Automatique)
{
    // A null Automatique spares the query. A key that does not exist reads as not automatic.
    if (Automatique) {
        auto cle = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                        QStringLiteral("SELECT CR_AUTO FROM CLE_REPARTITION WHERE CR_CODE = %1")
                                            .arg(ZUBValSQLJet::Texte(CrCode)),
                                        true);
        *Automatique = !cle->IsEmpty() && cle->FieldByName(QStringLiteral("CR_AUTO")).AsBoolean();
    }
    auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                        QStringLiteral("SELECT LR_REPARTITION, LR_N1, LR_N2, LR_N3 FROM LIGNE_REPARTITION "
                                                       "WHERE (LIGNE_REPARTITION.CR_CODE = %1)")
                                            .arg(ZUBValSQLJet::Texte(CrCode)),
                                        true);
    std::vector<TLigneCleRepartition> r;
    for (requete->First(); !requete->Eof(); requete->Next())
        r.push_back({requete->FieldByName(QStringLiteral("LR_REPARTITION")).AsCurrency(),
                     requete->FieldByName(QStringLiteral("LR_N1")).AsString().trimmed(),
                     requete->FieldByName(QStringLiteral("LR_N2")).AsString().trimmed(),
                     requete->FieldByName(QStringLiteral("LR_N3")).AsString().trimmed()});
    return r;
}

// Fills only the sections and the original amounts, which is what RepartirCommeLigneOrigine uses;
// pivot amounts and quantities stay at their defaults.
std::vector<TLigneSaisieAna> LireAnalytiqueLigne(int LeCode)
{
    auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT * FROM ANALYTIQUE WHERE LE_CODE = %1").arg(LeCode),
                                        true);
    std::vector<TLigneSaisieAna> r;
    for (requete->First(); !requete->Eof(); requete->Next()) {
        TLigneSaisieAna l;
        l.ANA_N1 = requete->FieldByName(QStringLiteral("ANA_N1")).AsString().trimmed();
        l.ANA_N2 = requete->FieldByName(QStringLiteral("ANA_N2")).AsString().trimmed();
        l.ANA_N3 = requete->FieldByName(QStringLiteral("ANA_N3")).AsString().trimmed();
        l.ANA_DEB_ORG = requete->FieldByName(QStringLiteral("ANA_DEB_ORG")).AsCurrency();
        l.ANA_CRE_ORG = requete->FieldByName(QStringLiteral("ANA_CRE_ORG")).AsCurrency();
        r.push_back(l);
    }
    return r;
}

void EcrireSaisieAna(TDemandeSaisieAna& Demande, const TModeleSaisieAna& Modele, const QStringList& SectionsADereviser)
{
    IGenererEcriture& g = Demande.Generateur;
    const int index = Demande.IndexLigne;
    TLigneEcriture ligne = g.LLignes(index);
    if (!ligne.ListeAnalytique) g.CreerListeAnalytique(index);
    // Goes through LLignes again because the local copy may date from before the list was created.
    // The old rows are all dropped, then the model's are added in order; their pivot amounts are
    // not handed over.
    g.LLignes(index).ListeAnalytique->Clear();
    for (const TLigneSaisieAna& r : Modele.Lignes())
        g.AjouterAnalytique(index, r.ANA_N1, r.ANA_N2, r.ANA_N3, r.SEC_LIB, r.ANA_DEB_ORG, r.ANA_CRE_ORG, false, r.ANA_QTE,
                            r.ANA_QTE2);
    // Read again so that the copy given to ReecrireAnalytique holds the list even when it has just
    // been created.
    ligne = g.LLignes(index);
    // A local generator keeps the rows in memory. They are synchronised only if asked for and if
    // the entry's code is not negative, and the review marks are cleared only in that case. The
    // return keeps it away from the direct rewriting and the copy below.
    if (auto* locale = dynamic_cast<TGenererEcritureLocale*>(&g)) {
        const int ecrCode = g.Ecriture().ECR_CODE;
        if (ecrCode >= 0 && Demande.SynchronisationAFaire) {
            locale->Synchroniser(false, ecrCode);
            if (!SectionsADereviser.isEmpty()) {
                TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
                Dereviser(SectionsADereviser);
                bloc.Valider();
            }
        }
        return;
    }
    ReecrireAnalytique(ligne, SectionsADereviser);
    // Follows the validated rewriting, because the copy's rows are read back from the dossier.
    if (DossierPublieSurWeb(false)) CopierAnalytiqueLigneMySQL(ligne.LE_CODE);
}

void CopierAnalytiqueLigneMySQL(int LeCode)
{
    TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    const int codeCopie = ZUBBdd::RecupererValeurChampInteger(copie, QStringLiteral("LIGNE_ECRITURE"),
                                                              QStringLiteral("LE_CODE_MDB"), LeCode, QStringLiteral("LE_CODE"));
    if (codeCopie <= 0) return;
    TZUBBlocTransactionnel bloc(copie);
    ZUBBdd::ExecuterSQL(copie, QStringLiteral("DELETE FROM ANALYTIQUE WHERE LE_CODE = %1").arg(codeCopie));
    // ORDER BY ANA_CODE makes the insertions follow the order of the dossier's codes.
    auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                        QStringLiteral("SELECT ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV, ANA_N1, "
                                                       "ANA_N2, ANA_N3, ANA_QTE, ANA_QTE2 FROM ANALYTIQUE WHERE LE_CODE=%1 "
                                                       "ORDER BY ANA_CODE")
                                            .arg(LeCode),
                                        true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        // Both helpers format a field of the record the query stands on, so they are valid only
        // inside this loop. Texts go through TexteCopieWeb, not the Jet quoting used for the
        // dossier.
        auto m = [&](const char* c) { return ZUBValSQL::Monnaie(requete->FieldByName(QString::fromLatin1(c)).AsCurrency()); };
        auto t = [&](const char* c) { return TexteCopieWeb(requete->FieldByName(QString::fromLatin1(c)).AsString()); };
        ZUBBdd::ExecuterSQL(copie, QStringLiteral("INSERT INTO ANALYTIQUE (ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV, "
                                                  "ANA_N1, ANA_N2, ANA_N3, ANA_QTE, LE_CODE, ANA_QTE2) VALUES (%1, %2, %3, "
                                                  "%4, %5, %6, %7, %8, %9, %10)")
                                       .arg(m("ANA_DEB_ORG"), m("ANA_DEB_PIV"), m("ANA_CRE_ORG"), m("ANA_CRE_PIV"),
                                            t("ANA_N1"), t("ANA_N2"), t("ANA_N3"), m("ANA_QTE"), QString::number(codeCopie),
                                            m("ANA_QTE2")));
    }
    bloc.Valider();
}
