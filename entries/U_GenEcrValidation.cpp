// Validating an entry: the whole-entry checks, the collaborator stamp, the renumbering of the
// lines, the conversion difference and the final handler.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "U_CopieEcritureWeb.h"
#include "U_EditCompte.h"
#include "U_UtilsGestion_Acces.h"
#include "EGestion.h"
#include "U_GenEcrExport.h"
#include "U_ThreadBalanceCpt.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <algorithm>

namespace {

TZUBTable& EcritureCourante(int EcrCode)
{
    TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
    if (!ecritures.FindKey({Variant(EcrCode)}))
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(EcrCode));
    return ecritures;
}

} // namespace

TErreurEcriture TGenererEcriture::Valider(bool MajAutoCollaborateur)
{
    FExercice.reset();
    // Held lines are written at their final places when those are known before their keys.
    const TPlacesLignes places = PlacerLignesRetenues();
    EcrireDifferes();
    TErreurEcriture resultat = eeOk;
    try {
        resultat = ControlerEcriture();
        // Nothing is renumbered or booked for an entry that cannot stand.
        if (resultat == eeOk && NbLignes() < 2)
            throw EGestion(QStringLiteral("L'écriture doit être composée d'au moins deux lignes !"));
    } catch (...) {
        RetablirOrdreLignes(places);
        throw;
    }
    if (resultat != eeOk) {
        RetablirOrdreLignes(places);
        return resultat;
    }
    if (ExportIN()) {
        ExporterEcritureIN(FFichierIN, FEcriture, LE);
        return eeOk;
    }
    // A loaded entry's changes, held until now, are written in one transaction, after the checks
    // of the entry they make: the dossier's state may refuse one still, which leaves them held.
    // What the validation writes of the entry (the collaborator's stamp, the lines' order, the
    // fresh conversion line) joins that transaction.
    QStringList ordresCopie;
    bool rejoue = false;
    const TErreurEcriture ecrits = EcrireChangementsRetenus(
        [&] {
            // Lines held back during the replay are written first: their keys are needed here.
            EcrireDifferes();
            if (MajAutoCollaborateur)
                MarquerCollaborateur();
            ordresCopie = OrdonnerLignes(places);
            ComptabiliserEcartConversion(tccDansLeChangement);
        },
        rejoue);
    if (ecrits != eeOk)
        return ecrits;
    // The copy receives the entry's change whole, before the replay of its lines' order reads it;
    // a copy left with the entry's older version keeps that version whole, its order included.
    const bool copieSuivie = TerminerCopieWeb();
    if (FThreadBalanceCpt)
        for (const TEchecBalance& echec : FThreadBalanceCpt->PrendreEchecs()) {
            const TMouvementBalance& m = echec.Mouvement;
            DataModuleBDDCompta().MAJBalance(m.CptCode, m.Debit, m.Credit, m.DateEcr, m.IgnorerSynchroMySQL,
                                             m.IgnorerRazVisasNp1, true, m.RazVisasRevCptCode);
        }
    if (!rejoue) {
        {
            TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
            if (MajAutoCollaborateur)
                MarquerCollaborateur();
            ordresCopie = OrdonnerLignes(places);
            bloc.Valider();
        }
        ComptabiliserEcartConversion(copieSuivie ? tccApres : tccAucune);
    }
    if (copieSuivie)
        CopierOrdreLignes(ordresCopie);
    if (FSurAvantValiderECRITURE) {
        EcritureCourante(FEcriture.ECR_CODE);
        FSurAvantValiderECRITURE(*this);
    }
    FDerNumEcrValidee = FEcriture.ECR_CODE;
    return eeOk;
}

namespace {

// The day on two digits, the order on six and the code, cut at 20 characters.
QString CleOrdre(int Jour, int Ordre, int Code)
{
    if (Jour < 0 || Ordre < 0)
        return QStringLiteral("%1%2%3").arg(Jour, 2, 10, QChar(u'0')).arg(Ordre, 6, 10, QChar(u'0')).arg(Code).left(20);
    char16_t texte[32];
    char16_t* fin = texte;
    const auto ecrire = [&fin](qint64 Valeur, int Largeur) {
        char16_t chiffres[12];
        int n = 0;
        for (quint64 reste = Valeur < 0 ? quint64(-Valeur) : quint64(Valeur); n == 0 || reste > 0; reste /= 10)
            chiffres[n++] = char16_t(u'0' + reste % 10);
        if (Valeur < 0)
            *fin++ = u'-';
        for (int k = n; k < Largeur; ++k)
            *fin++ = u'0';
        while (n > 0)
            *fin++ = chiffres[--n];
    };
    ecrire(Jour, 2);
    ecrire(Ordre, 6);
    ecrire(Code, 0);
    return QString(reinterpret_cast<const QChar*>(texte), std::min<qsizetype>(fin - texte, 20));
}

// Each line's key is its day, its order and its code as one text of at most 20 characters,
// compared character by character, lines of equal keys in their own order: the order a sorted
// table of those texts gives, without building the table. The lines in that order.
std::vector<std::size_t> OrdreParCles(const std::vector<TLigneEcriture>& Lignes)
{
    std::vector<std::pair<QString, std::size_t>> cles;
    cles.reserve(Lignes.size());
    for (std::size_t i = 0; i < Lignes.size(); ++i) {
        const TLigneEcriture& l = Lignes[i];
        cles.emplace_back(CleOrdre(l.LE_JOUR, l.LE_ORDRE, l.LE_CODE), i);
    }
    std::stable_sort(cles.begin(), cles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> ordre;
    ordre.reserve(cles.size());
    for (const auto& cle : cles)
        ordre.push_back(cle.second);
    return ordre;
}

// The place of each line in that order when the code never decides it: days of at most two
// digits and orders of at most six are the keys' first eight characters, and no two lines share
// them. Empty otherwise.
std::vector<int> PlacesSansCodes(const std::vector<TLigneEcriture>& Lignes)
{
    std::vector<std::pair<qint64, std::size_t>> cles;
    cles.reserve(Lignes.size());
    for (std::size_t i = 0; i < Lignes.size(); ++i) {
        const TLigneEcriture& l = Lignes[i];
        if (l.LE_JOUR > 99 || l.LE_ORDRE < 0 || l.LE_ORDRE > 999999)
            return {};
        cles.emplace_back(qint64(l.LE_JOUR) * 1000000 + l.LE_ORDRE, i);
    }
    std::sort(cles.begin(), cles.end());
    std::vector<int> places(cles.size());
    for (std::size_t p = 0; p < cles.size(); ++p) {
        if (p > 0 && cles[p].first == cles[p - 1].first)
            return {};
        places[cles[p].second] = static_cast<int>(p);
    }
    return places;
}

} // namespace

bool RemplacerLitteralLigne(QString& Ligne, int Rang, const QString& Avant, const QString& Apres)
{
    if (!Ligne.startsWith(u'(') || !Ligne.endsWith(u')'))
        return false;
    qsizetype debut = 1;
    for (int r = 0; r < Rang; ++r) {
        debut = Ligne.indexOf(u',', debut);
        if (debut < 0)
            return false;
        ++debut;
    }
    qsizetype fin = Ligne.indexOf(u',', debut);
    if (fin < 0)
        fin = Ligne.size() - 1;
    if (QStringView(Ligne).sliced(debut, fin - debut) != Avant)
        return false;
    Ligne.replace(debut, fin - debut, Apres);
    return true;
}

TGenererEcriture::TPlacesLignes TGenererEcriture::PlacerLignesRetenues()
{
    TPlacesLignes places{PlacesSansCodes(LE), {}};
    if (places.Places.empty() || FRangOrdreDiffere < 0)
        return places;
    for (TLigneDifferee& retenue : FLignesDifferees) {
        const int ordre = LE[retenue.Index].LE_ORDRE;
        const int place = places.Places[retenue.Index];
        if (place != ordre
            && RemplacerLitteralLigne(retenue.Valeurs, FRangOrdreDiffere, QString::number(ordre), QString::number(place)))
            places.Retenues.push_back(retenue.Index);
    }
    return places;
}

void TGenererEcriture::RetablirOrdreLignes(const TPlacesLignes& Places)
{
    std::vector<std::pair<int, int>> ordres;
    for (const std::size_t i : Places.Retenues)
        if (LE[i].LE_CODE != CodeNonEcrit)
            ordres.emplace_back(LE[i].LE_CODE, LE[i].LE_ORDRE);
    if (ordres.empty())
        return;
    TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
    EcrireOrdreLignes(ordres);
    bloc.Valider();
}

void TGenererEcriture::MarquerCollaborateur()
{
    TZUBTable& ecritures = EcritureCourante(FEcriture.ECR_CODE);
    if (ecritures.FieldByName(QStringLiteral("ECR_COL_SAI")).AsString() == CodeCollaborateur()
        && ecritures.FieldByName(QStringLiteral("ECR_DATE_SAI")).AsDateTime() == Date())
        return;
    ZUBBdd::EditerEnreg(ecritures);
    ecritures.FieldByName(QStringLiteral("ECR_COL_SAI")).SetAsString(CodeCollaborateur());
    ecritures.FieldByName(QStringLiteral("ECR_DATE_SAI")).SetAsDateTime(Date());
    ZUBBdd::ValiderEnreg(ecritures);
}

QStringList TGenererEcriture::OrdonnerLignes(const TPlacesLignes& Places)
{
    std::vector<std::size_t> ordre(LE.size());
    if (Places.Places.size() == LE.size())
        for (std::size_t i = 0; i < LE.size(); ++i)
            ordre[static_cast<std::size_t>(Places.Places[i])] = i;
    else
        ordre = OrdreParCles(LE);
    QStringList tuples;
    const bool copie = DossierPublieSurWeb(false);
    std::vector<std::pair<int, int>> deplacees;
    for (int position = 0; position < static_cast<int>(ordre.size()); ++position) {
        const std::size_t i = ordre[static_cast<std::size_t>(position)];
        const TLigneEcriture& l = LE[i];
        if (l.LE_ORDRE == position)
            continue;
        // A held line written with its place needs no move.
        const bool placee = l.LE_CODE != CodeNonEcrit
                            && std::find(Places.Retenues.begin(), Places.Retenues.end(), i) != Places.Retenues.end();
        if (!placee)
            deplacees.emplace_back(l.LE_CODE, position);
        if (copie)
            tuples << QStringLiteral("select %1 as LE_CODE, %2 as LE_ORDRE")
                          .arg(QString::number(l.LE_CODE), QString::number(position));
    }
    EcrireOrdreLignes(deplacees);
    return tuples;
}

void TGenererEcriture::CopierOrdreLignes(const QStringList& Ordres)
{
    if (Ordres.isEmpty())
        return;
    // The copy follows on a thread and a connection of its own; validation does not wait for it,
    // the copy's closing does, and a failure goes to the error report. The task belongs to the
    // entry: a later change of it takes the task over before writing (Devancer).
    const QString requete = QStringLiteral("update LIGNE_ECRITURE LE set LE.LE_ORDRE = coalesce((  select LE_ORDRE   "
                                           "from (%1) LignesLedvane   where LE.LE_CODE_MDB = LignesLedvane.LE_CODE), "
                                           "LE.LE_ORDRE) where LE.ECR_CODE = (select ECR_CODE from ECRITURE where "
                                           "ECR_CODE_MDB = %2)")
                                .arg(Ordres.join(QStringLiteral(" union all ")), QString::number(FEcriture.ECR_CODE));
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    const QString libelle = QStringLiteral("ordre des lignes de l'écriture %1").arg(FEcriture.ECR_CODE);
    auto travail = [requete](TZUBDataBase& Copie) { ZUBBdd::ExecuterSQL(Copie, requete); };
    // Within another change holding the copy's transaction, the entry's rows stay locked until
    // that change ends: the worker would wait for it, and a later change of the entry for the
    // worker. The order joins the held transaction instead, never handed to the worker.
    if (CopieWebEnTransaction())
        dm.TachesCopieWeb().LancerIci(dm.MySQLDataBaseDB_D_COMPTA(), libelle, travail, FEcriture.ECR_CODE);
    else
        dm.TachesCopieWeb().Lancer(dm.MySQLDataBaseDB_D_COMPTA(), libelle, travail, FEcriture.ECR_CODE);
}

// On the server the moved lines take their places in one statement (one parse, one pass over the
// key); elsewhere each line by its prepared statement, which costs no round trip.
void TGenererEcriture::EcrireOrdreLignes(const std::vector<std::pair<int, int>>& Deplacees)
{
    if (Deplacees.empty())
        return;
    // An entry loaded next reads the new orders, not those the table of lines kept.
    SignalerOrdresHorsTable();
    const QString base = QStringLiteral("DB_D_COMPTA");
    if (Deplacees.size() > 1 && dynamic_cast<TZUBMoteurMySQL*>(DataModuleBDDCompta().DatabaseD_COMPTA().Moteur())) {
        QString cas;
        QStringList codes;
        for (const auto& [code, place] : Deplacees) {
            cas += QStringLiteral(" WHEN %1 THEN %2").arg(QString::number(code), QString::number(place));
            codes << QString::number(code);
        }
        ZUBBdd::ExecuterSQL(base, QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_ORDRE = CASE LE_CODE%1 END WHERE LE_CODE IN (%2)")
                                      .arg(cas, codes.join(QStringLiteral(", "))));
        return;
    }
    for (const auto& [code, place] : Deplacees) {
        TZUBQueryInfos ordreLigne;
        ordreLigne.Requete = QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_ORDRE = :ORDRE WHERE LE_CODE = :CODE");
        ordreLigne.Parametres = {{QStringLiteral("ORDRE"), QStringLiteral("LE_ORDRE"), Variant(place)},
                                 {QStringLiteral("CODE"), QStringLiteral("LE_CODE"), Variant(code)}};
        ZUBBdd::ExecuterSQLParametree(base, QStringLiteral("LIGNE_ECRITURE"), ordreLigne, [place = place, code = code] {
            return QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_ORDRE = %1 WHERE LE_CODE = %2").arg(QString::number(place), QString::number(code));
        });
    }
}

QString CompteEcartConversion(bool AuCredit)
{
    const QString champ = AuCredit ? QStringLiteral("PAR_CPT_EURO_CRE") : QStringLiteral("PAR_CPT_EURO_DEB");
    return AjouterZerosTerminauxCompte(DataModuleBDDCompta().TablePARAMETRAGE().FieldByName(champ).AsString());
}

void TGenererEcriture::ComptabiliserEcartConversion(TCopieConversion Copie)
{
    FLigneEcartConv = TLigneEcartConv();
    if (FEcriture.ECR_MON == MonnaieExercice())
        return;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    EcritureCourante(FEcriture.ECR_CODE);
    TZUBTable& lignes = TableLignesAJour();
    Currency solde;
    for (lignes.First(); !lignes.Eof(); lignes.Next())
        solde += lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency()
                 - lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
    if (solde == Currency())
        return;
    const bool auCredit = solde > Currency();
    const QString compte = CompteEcartConversion(auCredit);
    TZUBTable& comptes = dm.TableCOMPTE();
    if (!comptes.FindKey({Variant(compte)}) && !compte.isEmpty())
        CreerNouveauCompte(compte, QStringLiteral("Ecart de conversion"), TypeTVADossier, FListMsgGen);
    if (compte.isEmpty() || !comptes.FindKey({Variant(compte)}))
        throw EGestion(QStringLiteral("Compte non renseigné !"));
    const QString libelle = comptes.FieldByName(QStringLiteral("CPT_LIB")).AsString();
    const TLigneEcriture& derniere = LE.back();
    const Currency debit = auCredit ? Currency() : -solde;
    const Currency credit = auCredit ? solde : Currency();
    ZUBBdd::AjouterEnreg(lignes, -1);
    lignes.FieldByName(QStringLiteral("LE_JOUR")).SetAsInteger(derniere.LE_JOUR);
    lignes.FieldByName(QStringLiteral("LE_LIB")).SetAsString(libelle);
    lignes.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(compte);
    lignes.FieldByName(QStringLiteral("LE_ORDRE")).SetAsInteger(derniere.LE_ORDRE + 1);
    lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).SetAsCurrency(debit);
    lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).SetAsCurrency(credit);
    lignes.FieldByName(QStringLiteral("LE_CONV")).SetAsBoolean(true);
    lignes.FieldByName(QStringLiteral("LE_TAUX")).SetAsFloat(1.0);
    lignes.FieldByName(QStringLiteral("LE_DATE_TVA")).Clear();
    lignes.FieldByName(QStringLiteral("ECR_CODE")).SetAsInteger(FEcriture.ECR_CODE);
    ZUBBdd::ValiderEnreg(lignes);
    const TDateTime date = DateLigne(derniere.LE_JOUR);
    if (FMAJBalance) {
        dm.MAJBalance(compte, debit, credit, date, true, FIgnorerRazVisasRevNp1, true, true);
        // The copy's balance takes the line only when the copy receives the entry's change: one
        // left with the older version keeps its balances.
        if (Copie != tccAucune && DossierPublieSurWeb(false)) {
            FCopieWeb->Ecrire([&] {
                FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
                dm.MAJBalanceCopie(compte, debit, credit, date);
            });
            if (Copie == tccApres)
                TerminerCopieWeb();
        }
    } else {
        dm.GererDerevision(compte, debit, credit, date, FIgnorerRazVisasRevNp1);
    }
    FLigneEcartConv.LE_CODE = lignes.FieldByName(QStringLiteral("LE_CODE")).AsInteger();
    FLigneEcartConv.LE_ORDRE = derniere.LE_ORDRE + 1;
    FLigneEcartConv.LE_JOUR = derniere.LE_JOUR;
    FLigneEcartConv.CPT_CODE = compte;
    FLigneEcartConv.LE_LIB = libelle;
    FLigneEcartConv.LE_DEB_PIV = debit;
    FLigneEcartConv.LE_CRE_PIV = credit;
}

Currency TGenererEcriture::ObtenirSoldePivot()
{
    // The last line added, held back: its amounts, as the table would give them once written.
    if (FSoldePivotDiffere)
        return *FSoldePivotDiffere;
    TZUBTable& lignes = DataModuleBDDCompta().TableLIGNE_ECRITURE();
    return lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency()
           - lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
}
