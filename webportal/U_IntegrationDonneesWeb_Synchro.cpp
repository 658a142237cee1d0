// The changes the portal recorded, replayed into the dossier; the reminder texts; the lettering,
// the bank reconciliation and the bank statements made on the portal's accounting service.
#include "U_IntegrationDonneesWeb.h"
#include "D_BDDCommun.h"
#include "U_IntegrationDonneesWeb_Outils.h"
#include "U_Lettrage.h"

#include "Currency.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TexteOutils.h"
#include "U_CopieDiffereeWeb.h"
#include "U_CopieEcritureWeb.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_CopieLettrageWeb.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_GenEcrCopieNetvane.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrSuppression.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestionGeneral.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "U_RejeuWebUnique.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// The statement holds a ";" outside its quoted texts: more than one statement.
bool InstructionsMultiples(const QString& Requete)
{
    QChar guillemet;
    for (const QChar c : Requete) {
        if (!guillemet.isNull()) {
            if (c == guillemet)
                guillemet = QChar();
        } else if (c == u'\'' || c == u'"') {
            guillemet = c;
        } else if (c == u';') {
            return true;
        }
    }
    return false;
}

// The set of pairs (line code, reconciliation date) of the local lines: what the dossier already holds.
QSet<QString> PairesLocales(const QString& Requete, IProgressionIntegrationWeb& Progression)
{
    auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta, Requete, true);
    Progression.SetMaxBarreRapp(q->RecordCount());
    QSet<QString> paires;
    for (q->First(); !q->Eof(); q->Next()) {
        paires.insert(QString::number(q->Fields(0).AsInteger()) + u'|' + QString::number(q->Fields(1).AsDateTime().Valeur, 'f', 0));
        Progression.SetPositionBarreRapp(Progression.PositionBarreRapp() + 1);
    }
    return paires;
}

const QStringList& BasesDuDossier()
{
    static const QStringList bases = {AliasBDDDossierCompta, QStringLiteral("DB_D_IMMO"), QStringLiteral("DB_D_REVISION")};
    return bases;
}

// The alias a replay-table row's SE_BASE names: the dossier's accounting database when empty.
QString AliasBaseSynchro(const QString& Base)
{
    return Base.trimmed().isEmpty() ? AliasBDDDossierCompta : Base.trimmed().toUpper();
}

// Replays the row's statement; a refused row adds its line to Refus.
void RejouerLigne(const TZUBQuery& Ligne, QStringList& Refus)
{
    const TField* base = Ligne.FindField(QStringLiteral("SE_BASE"));
    QString motif;
    if (!RejouerLigneSynchro(Ligne.FieldByName(QStringLiteral("SE_REQUETE")).AsString(), base ? base->AsString() : QString(),
                             motif))
        Refus << Format(QStringLiteral("Opération Webvane %d (%s) non rejouée : %s."),
                        {Ligne.FieldByName(QStringLiteral("SE_CODE")).AsInteger(),
                         Ligne.FieldByName(QStringLiteral("SE_FONC_CODE")).AsString(), motif});
}

// Applies the row once through Rejeu, given the row's code, its digest and its removal from the
// copy; an error names the row.
bool AppliquerLigne(const TZUBQuery& Ligne,
                    const std::function<bool(int SeCode, const QString& Empreinte, const std::function<void()>& Retirer)>& Rejeu)
{
    const int seCode = Ligne.FieldByName(QStringLiteral("SE_CODE")).AsInteger();
    try {
        return Rejeu(seCode, EmpreinteLigne(Ligne), [seCode] {
            ZUBBdd::SupprimerVerifie(CopieWeb(), QStringLiteral("SYNCHRO_ENREG"), Format(QStringLiteral("SE_CODE = %d"), {seCode}));
        });
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw EGestion(Format(QStringLiteral("Opération Webvane %d (%s) non intégrée : %s"),
                              {seCode, Ligne.FieldByName(QStringLiteral("SE_FONC_CODE")).AsString(), e.Message()}));
    }
}

// The row applied once, its change and mark on the dossier's database of alias Base.
bool RejouerEtRetirerLigneSur(const QString& Base, const TZUBQuery& Ligne, const std::function<bool()>& Appliquer)
{
    return AppliquerLigne(Ligne, [&Base, &Appliquer](int SeCode, const QString& Empreinte, const std::function<void()>& Retirer) {
        return AppliquerRejeuWebUneFois(Base, GenreRejeuSynchro, SeCode, Empreinte, Appliquer, Retirer);
    });
}

// A row "CLET" holding a statement of the accounting database: the statement replayed once, and
// the row left in the copy, as the portal's signal of its lettering work, until the lettering's
// synchronisation removes it; a run stopped in between finds the row with its mark, replays
// nothing again and still sees the signal. False for a row of another database, left to the
// common replay.
bool RejouerSignalLettrage(const TZUBQuery& Ligne, QStringList& Refus)
{
    const TField* base = Ligne.FindField(QStringLiteral("SE_BASE"));
    const QString alias = AliasBaseSynchro(base ? base->AsString() : QString());
    if (alias != AliasBDDDossierCompta && BasesDuDossier().contains(alias))
        return false;
    AppliquerLigne(Ligne, [&Ligne, &Refus](int SeCode, const QString& Empreinte, const std::function<void()>&) {
        return AppliquerRejeuWebSansRetrait(AliasBDDDossierCompta, GenreRejeuSynchro, SeCode, Empreinte, [&Ligne, &Refus] {
            RejouerLigne(Ligne, Refus);
            return true;
        });
    });
    return true;
}

// A lettered line of the dossier: its account, letter, partial flag and balance (debit - credit).
struct TLigneLettree {
    QString Compte;
    QString Lettre;
    bool Partiel = false;
    Currency Solde;
};

// The dossier's lettered lines by their codes, and the size of each group ("account|letter").
struct TLettrageDossier {
    QHash<int, TLigneLettree> Lignes;
    QHash<QString, int> Groupes;
};

TLettrageDossier LettrageDuDossier(IProgressionIntegrationWeb& Progression)
{
    auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                  QStringLiteral("SELECT LE_CODE, LE_LET, CPT_CODE, LE_LET_PARTIEL, LE_DEB_PIV, LE_CRE_PIV FROM "
                                                 "LIGNE_ECRITURE WHERE (LE_LET <> \"\")"),
                                  true);
    Progression.SetMaxBarreLet(q->RecordCount());
    TLettrageDossier lettrage;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString compte = q->Fields(2).AsString();
        const QString lettre = q->Fields(1).AsString();
        lettrage.Lignes.insert(q->Fields(0).AsInteger(),
                               {compte, lettre, q->Fields(3).AsBoolean(), q->Fields(4).AsCurrency() - q->Fields(5).AsCurrency()});
        ++lettrage.Groupes[compte + u'|' + lettre];
        Progression.SetPositionBarreLet(Progression.PositionBarreLet() + 1);
    }
    return lettrage;
}

// The copy's lines of one letter on one account, read in one pass; a line the dossier does not
// hold yet (a portal entry not integrated) has the code 0.
struct TGroupePortail {
    QString Compte;
    QString Lettre;
    QList<int> Lignes;
    QList<bool> LetP1;
    QList<bool> Partiel;
};

QList<TGroupePortail> GroupesLettresDeLaCopie()
{
    auto web = ZUBBdd::CreerRequete(CopieWeb(),
                                    QStringLiteral("SELECT LE_CODE_MDB, LE_LET, LE_LETP1, CPT_CODE, LE_LET_PARTIEL FROM "
                                                   "LIGNE_ECRITURE WHERE ((LE_LET IS NOT NULL) AND (LE_LET <> \"\")) ORDER BY "
                                                   "CPT_CODE, LE_LET, LE_CODE_MDB"),
                                    true);
    QList<TGroupePortail> groupes;
    for (web->First(); !web->Eof(); web->Next()) {
        const QString compte = web->Fields(3).AsString();
        const QString lettre = web->Fields(1).AsString();
        if (groupes.isEmpty() || groupes.back().Compte != compte || groupes.back().Lettre != lettre)
            groupes.append({compte, lettre, {}, {}, {}});
        groupes.back().Lignes << web->Fields(0).AsInteger();
        groupes.back().LetP1 << (web->Fields(2).AsInteger() != 0);
        groupes.back().Partiel << (web->Fields(4).AsInteger() != 0);
    }
    return groupes;
}

// The dossier's lines of the groups: their accounts and their balances (debit - credit).
struct TLignesDossier {
    QHash<int, QString> Comptes;
    QHash<int, Currency> Soldes;
};

TLignesDossier LignesDesGroupes(const QList<TGroupePortail>& Groupes)
{
    QStringList codes;
    for (const TGroupePortail& groupe : Groupes)
        for (const int code : groupe.Lignes)
            if (code != 0)
                codes << QString::number(code);
    TLignesDossier lignes;
    for (qsizetype debut = 0; debut < codes.size(); debut += 500) {
        auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                      QStringLiteral("SELECT LE_CODE, CPT_CODE, LE_DEB_PIV, LE_CRE_PIV FROM LIGNE_ECRITURE WHERE "
                                                     "LE_CODE IN (%1)")
                                          .arg(codes.mid(debut, 500).join(u',')),
                                      true);
        for (q->First(); !q->Eof(); q->Next()) {
            lignes.Comptes.insert(q->Fields(0).AsInteger(), q->Fields(1).AsString());
            lignes.Soldes.insert(q->Fields(0).AsInteger(), q->Fields(2).AsCurrency() - q->Fields(3).AsCurrency());
        }
    }
    return lignes;
}

// "1,2,3" for a list of line codes.
QString ListeCodes(const QList<int>& Codes)
{
    QStringList textes;
    for (const int code : Codes)
        textes << QString::number(code);
    return textes.join(u',');
}

// What the lettering synchronisation knows of the dossier before it takes anything.
struct TEtatLettrage {
    // Lines whose change the copy may not hold yet: their lettering in the copy is no portal's work.
    QSet<int> EnAttente;
    // Those of them the portal changed all the same while the dossier's change waited (their
    // marks held back from the copy): the portal's work there meets the dossier's, which wins.
    QSet<int> Conflits;
    // A lettering's mark could not be read: any line's lettering in the copy may be older than the
    // dossier's, so nothing of the portal's lettering is taken.
    bool Illisible = false;
    // The dossier allows partial lettering.
    bool PartielAutorise = false;
    // The portal said it lettered (a row "CLET"): a line the copy holds unlettered may be its work.
    // Without it, the copy lacking a letter is the copy's lag, never taken to the dossier.
    bool LettrageSignale = false;
    // A copy's change failed: the copy may still differ from the dossier.
    bool CopieEchouee = false;
    // The dossier's lettering changed.
    bool DossierChange = false;
};

// Why a change of the portal's lettering is set aside, as the report says it.
enum class TMotifEcart { ModifieDansLeDossier, PartielNonAutorise, MarqueIllisible, NonSignale };

QString TexteMotif(TMotifEcart Motif)
{
    switch (Motif) {
    case TMotifEcart::PartielNonAutorise:
        return QStringLiteral("le lettrage partiel n'est pas autorisé dans le dossier");
    case TMotifEcart::MarqueIllisible:
        return QStringLiteral("une marque de copie du lettrage illisible ne dit pas quelles lignes le dossier a changées");
    case TMotifEcart::NonSignale:
        return QStringLiteral("le portail n'a signalé aucune opération de lettrage depuis la dernière intégration, la "
                              "comptabilité en ligne n'avait peut-être pas reçu ce lettrage du dossier");
    case TMotifEcart::ModifieDansLeDossier:
        break;
    }
    return QStringLiteral("ses lignes ont été lettrées ou modifiées dans le dossier depuis");
}

// The copy's Lignes given the lettering the dossier holds for them; the user told why (Genre:
// "Lettrage" or "Délettrage" of the letter Lettre of the account Compte).
void EcarterVersLeDossier(const QString& Genre, const QString& Compte, const QString& Lettre, const QList<int>& Lignes,
                          TMotifEcart Motif, TEtatLettrage& Etat, QStringList& Refus)
{
    // What the user can do: the dossier's lettering stands in both stores, so an unlettering
    // that was meant is made again in the dossier.
    const QString suite = Genre == u"Délettrage" ? QStringLiteral(" ; délettrez les lignes dans le dossier si ce délettrage est voulu")
                                                 : QString();
    Refus << Format(QStringLiteral("%s « %s » du compte %s fait sur le portail non repris : %s ; la comptabilité en ligne reprend "
                                   "le lettrage du dossier%s."),
                    {Genre, Lettre, Compte, TexteMotif(Motif), suite});
    TLettrageCopieWeb lettrage;
    lettrage.Lignes = QSet<int>(Lignes.cbegin(), Lignes.cend());
    const QString objet = QStringLiteral("du lettrage du compte %1").arg(Compte);
    if (const QString echec = EnvoyerCopieWeb(objet, RequetesLettrageCopieWeb(lettrage)); !echec.isEmpty()) {
        Refus << QStringLiteral("Le lettrage n'a pas pu être copié dans la comptabilité en ligne : %1").arg(echec);
        Etat.CopieEchouee = true;
    }
}

// Ecritures on the dossier with a lettering mark of Lignes, in one transaction, then the mark
// sent: the copy's Lignes take the lettering the dossier then holds (a failure reported, the mark
// left for the next integration). Without Lignes, a transaction of the dossier alone.
void EcrireEtCopierLettrage(const QString& Compte, const QList<int>& Lignes, const std::function<void()>& Ecritures,
                            TEtatLettrage& Etat, QStringList& Refus)
{
    Etat.DossierChange = true;
    if (Lignes.isEmpty()) {
        TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
        Ecritures();
        transaction.Valider();
        return;
    }
    TLettrageCopieWeb copie;
    copie.Lignes = QSet<int>(Lignes.cbegin(), Lignes.cend());
    const QString marque = EcrireLettrageEtSaMarque(Compte, copie, Ecritures);
    const QString objet = QStringLiteral("du lettrage du compte %1").arg(Compte);
    if (const QString echec = EnvoyerLettragesEnAttente(marque, objet); !echec.isEmpty()) {
        Refus << QStringLiteral("Le lettrage n'a pas pu être copié dans la comptabilité en ligne : %1").arg(echec);
        Etat.CopieEchouee = true;
    }
}

// ---- the portal's unlettering

// A group of the dossier ("account|letter") and its lines.
using TGroupesDossier = QMap<QString, QList<int>>;

TGroupesDossier GroupesDuDossier(const TLettrageDossier& Dossier)
{
    TGroupesDossier groupes;
    for (auto it = Dossier.Lignes.cbegin(); it != Dossier.Lignes.cend(); ++it)
        groupes[it->Compte + u'|' + it->Lettre] << it.key();
    for (QList<int>& lignes : groupes)
        std::sort(lignes.begin(), lignes.end());
    return groupes;
}

// The copy's letter ("" for none) of each of the dossier's lettered lines the copy holds.
QHash<int, QString> LettresDansLaCopie(const TLettrageDossier& Dossier)
{
    const QList<int> codes = Dossier.Lignes.keys();
    QHash<int, QString> lettres;
    for (qsizetype debut = 0; debut < codes.size(); debut += 500) {
        auto web = ZUBBdd::CreerRequete(CopieWeb(),
                                        QStringLiteral("SELECT LE_CODE_MDB, LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE_MDB IN (%1)")
                                            .arg(ListeCodes(codes.mid(debut, 500))),
                                        true);
        for (web->First(); !web->Eof(); web->Next())
            lettres.insert(web->Fields(0).AsInteger(), web->Fields(1).AsString());
    }
    return lettres;
}

// The portal's unlettering of a group of the dossier (some of its lines unlettered in the copy,
// none of them waiting for the copy) is taken whole, in one transaction: those lines unlettered in
// the dossier; the rest of the group keeps its letter when at least two lines are left that
// balance (or partial lettering is allowed, the group then partial), else is unlettered too, in
// both stores, so that no group of one line is left. A line of the group the portal put in
// another group is part of that rest: the dossier's letter wins on it as for any portal group,
// unless the rest is unlettered, which leaves it open for the portal's group. The dossier's
// lettering wins as for the lettering: a group of which a line waits for the copy, or that the
// copy lacks a line of, is set aside whole (the copy given back the dossier's lettering of the
// lines the portal unlettered) and the user told; so is one the portal did not say it unlettered
// (no row "CLET"), which the copy lacks by its own lag: the dossier's lettering is never
// removed on that alone.
void ReprendreDelettrageGroupe(const QString& Compte, const QString& Lettre, const QList<int>& Lignes,
                               const TLettrageDossier& Dossier, const QHash<int, QString>& Copie, TEtatLettrage& Etat,
                               QStringList& Refus)
{
    QList<int> delettrees;
    QList<int> gardees;
    QList<int> restent;
    bool dossierAvant = false;
    for (const int code : Lignes) {
        const auto lettre = Copie.constFind(code);
        if (lettre == Copie.cend() || Etat.EnAttente.contains(code)) {
            dossierAvant = true;
            // Unlettered on the portal while the dossier's change of it waited: said, then set aside.
            if (lettre != Copie.cend() && lettre->isEmpty() && Etat.Conflits.contains(code))
                delettrees << code;
        } else if (lettre->isEmpty()) {
            delettrees << code;
        } else {
            restent << code;
            if (*lettre == Lettre)
                gardees << code;
        }
    }
    if (delettrees.isEmpty())
        return;
    if (dossierAvant || Etat.Illisible || !Etat.LettrageSignale) {
        const TMotifEcart motif = dossierAvant    ? TMotifEcart::ModifieDansLeDossier
                                  : Etat.Illisible ? TMotifEcart::MarqueIllisible
                                                   : TMotifEcart::NonSignale;
        EcarterVersLeDossier(QStringLiteral("Délettrage"), Compte, Lettre, delettrees, motif, Etat, Refus);
        return;
    }
    Currency solde;
    for (const int code : restent)
        solde += Dossier.Lignes.value(code).Solde;
    const bool garder = restent.size() >= 2 && (solde == Currency() || Etat.PartielAutorise);
    const QList<int> retirees = garder ? delettrees : delettrees + restent;
    EcrireEtCopierLettrage(Compte, gardees, [&] {
        const QString lettre = ZUBValSQLJet::Texte(Lettre);
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                            QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = \"\", LE_LET_PARTIEL = FALSE, LE_LETP1 = FALSE, "
                                           "LE_DATE_LET = 0 WHERE (LE_CODE IN (%1)) AND (LE_LET = %2)")
                                .arg(ListeCodes(retirees), lettre));
        if (garder)
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                                QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET_PARTIEL = %1 WHERE (LE_CODE IN (%2)) AND "
                                               "(LE_LET = %3)")
                                    .arg(ZUBValSQLJet::Booleen(solde != Currency()), ListeCodes(restent), lettre));
    }, Etat, Refus);
}

void ReprendreDelettrages(const TLettrageDossier& Dossier, TEtatLettrage& Etat, QStringList& Refus)
{
    const QHash<int, QString> copie = LettresDansLaCopie(Dossier);
    const TGroupesDossier groupes = GroupesDuDossier(Dossier);
    for (auto it = groupes.cbegin(); it != groupes.cend(); ++it) {
        const TLigneLettree& premiere = Dossier.Lignes.value(it->first());
        ReprendreDelettrageGroupe(premiere.Compte, premiere.Lettre, *it, Dossier, copie, Etat, Refus);
    }
}

// ---- the portal's lettering

enum class TIssueGroupe { DejaPris, Pris, Ecarte, EnAttente };

struct TIssue {
    TIssueGroupe Genre = TIssueGroupe::DejaPris;
    TMotifEcart Motif = TMotifEcart::ModifieDansLeDossier;
    // The group taken is partial (it does not balance on the dossier's amounts).
    bool Partiel = false;
};

// What the integration does with a group of the copy. The dossier's lettering wins on the lines
// it touched: a group is taken whole, only where each of its lines is the dossier's, on its
// account, open or holding that letter already, no change of the dossier waits for the copy on
// it, and no other line of the account holds the letter in the dossier; then at least two lines,
// balanced in the dossier (a line's amount changed in the dossier since the portal lettered it
// would otherwise leave a group out of balance in both stores), or a partial lettering of the
// portal where the dossier allows it. A partial one that balances is taken as total.
// Otherwise it is set aside whole (the copy brought back to the dossier's lettering of its lines),
// or, when a line belongs to a portal entry the dossier has not taken yet, left for a later run.
TIssue IssueGroupePortail(const TGroupePortail& Groupe, const TLettrageDossier& Dossier, const TEtatLettrage& Etat,
                          const TLignesDossier& Lignes)
{
    const QHash<int, TLigneLettree>& Locales = Dossier.Lignes;
    int dejaLettrees = 0;
    int attendues = 0;
    bool changeesDesDeuxCotes = false;
    Currency solde;
    bool conflit = Groupe.Lignes.size() < 2;
    for (const int code : Groupe.Lignes) {
        if (code == 0)
            return {TIssueGroupe::EnAttente};
        attendues += Etat.EnAttente.contains(code) ? 1 : 0;
        changeesDesDeuxCotes = changeesDesDeuxCotes || Etat.Conflits.contains(code);
        solde += Lignes.Soldes.value(code);
        const auto locale = Locales.constFind(code);
        if (locale != Locales.cend()) {
            const bool meme = locale->Lettre == Groupe.Lettre && locale->Compte == Groupe.Compte;
            dejaLettrees += meme ? 1 : 0;
            conflit = conflit || !meme;
        } else {
            conflit = conflit || Lignes.Comptes.value(code) != Groupe.Compte;
        }
    }
    // The dossier's own lettering as the copy holds it (a part of its group, when the copy lacks
    // an entry), or a group whose every line waits for the dossier's change, unchanged on the
    // portal since: nothing of the portal.
    if (dejaLettrees == Groupe.Lignes.size() || (attendues == Groupe.Lignes.size() && !changeesDesDeuxCotes))
        return {TIssueGroupe::DejaPris};
    if (conflit || attendues > 0 || Dossier.Groupes.value(Groupe.Compte + u'|' + Groupe.Lettre) != dejaLettrees)
        return {TIssueGroupe::Ecarte};
    const bool partiel = solde != Currency();
    if (partiel && !Groupe.Partiel.contains(true))
        return {TIssueGroupe::Ecarte};
    if (Etat.Illisible)
        return {TIssueGroupe::Ecarte, TMotifEcart::MarqueIllisible};
    if (partiel && !Etat.PartielAutorise)
        return {TIssueGroupe::Ecarte, TMotifEcart::PartielNonAutorise};
    return {TIssueGroupe::Pris, TMotifEcart::ModifieDansLeDossier, partiel};
}

// The group's letter written on its open lines of the dossier, all or none, each line of the group
// then partial or total as the group is; the copy given the dossier's flags where it held others.
void PrendreGroupePortail(const TGroupePortail& Groupe, const QHash<int, TLigneLettree>& Locales, bool Partiel,
                          TEtatLettrage& Etat, QStringList& Refus)
{
    QList<int> dejaLettrees;
    bool autreDrapeau = false;
    for (const int code : Groupe.Lignes) {
        if (const auto locale = Locales.constFind(code); locale != Locales.cend()) {
            dejaLettrees << code;
            autreDrapeau = autreDrapeau || locale->Partiel != Partiel;
        }
    }
    const bool copieAutre = Groupe.Partiel.contains(!Partiel);
    EcrireEtCopierLettrage(Groupe.Compte, copieAutre ? Groupe.Lignes : QList<int>(), [&] {
        for (qsizetype i = 0; i < Groupe.Lignes.size(); ++i) {
            if (Locales.contains(Groupe.Lignes[i]))
                continue;
            // Only an open line takes the letter (an empty or NULL one).
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                                Format(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = %s, LE_LETP1 = %s, LE_LET_PARTIEL = %s "
                                                      "WHERE ((LE_CODE = %d) AND ((LE_LET = \"\") OR (LE_LET IS NULL)))"),
                                       {ZUBValSQLJet::Texte(Groupe.Lettre), ZUBValSQLJet::Booleen(Groupe.LetP1[i]),
                                        ZUBValSQLJet::Booleen(Partiel), Groupe.Lignes[i]}));
        }
        // The dossier's partial group the portal completed (or added to) takes the group's flag.
        if (autreDrapeau)
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                                QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET_PARTIEL = %1 WHERE (LE_CODE IN (%2)) AND (LE_LET = "
                                               "%3)")
                                    .arg(ZUBValSQLJet::Booleen(Partiel), ListeCodes(dejaLettrees),
                                         ZUBValSQLJet::Texte(Groupe.Lettre)));
    }, Etat, Refus);
}

}  // namespace

// ---- shared

TZUBDataBase& CopieWeb() { return DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(); }

int ValeurEntiere(TZUBDataBase& Base, const QString& Requete)
{
    auto q = ZUBBdd::CreerRequete(Base, Requete, true);
    q->First();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

int ValeurEntiere(const QString& BDD, const QString& Requete)
{
    auto q = ZUBBdd::CreerRequete(BDD, Requete, true);
    q->First();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

bool RejouerLigneSynchro(const QString& Requete, const QString& Base, QString& Motif)
{
    static const QStringList ordres = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
    const QString base = AliasBaseSynchro(Base);
    QString requete = Requete.trimmed();
    if (requete.endsWith(u';'))
        requete.chop(1);
    if (!BasesDuDossier().contains(base)) {
        Motif = Format(QStringLiteral("la base \"%s\" n'est pas une base du dossier"), {Base});
        return false;
    }
    if (!ordres.contains(ZUBBdd::ExtraireOrdre(requete)) || InstructionsMultiples(requete)) {
        Motif = QStringLiteral("seule une instruction INSERT, UPDATE ou DELETE est rejouée");
        return false;
    }
    ZUBBdd::ExecuterSQL(base, requete);
    return true;
}

bool RejouerEtRetirerLigne(const TZUBQuery& Ligne, const std::function<bool()>& Appliquer)
{
    return RejouerEtRetirerLigneSur(AliasBDDDossierCompta, Ligne, Appliquer);
}

bool RejouerEtRetirerLigne(const TZUBQuery& Ligne, const std::function<bool(TCopieDiffereeWeb& Copie)>& Appliquer)
{
    return AppliquerLigne(Ligne, [&Appliquer](int SeCode, const QString& Empreinte, const std::function<void()>& Retirer) {
        return AppliquerRejeuWebUneFois(GenreRejeuSynchro, SeCode, Empreinte, Appliquer, Retirer);
    });
}

QString EmpreinteLigne(const TZUBQuery& Ligne)
{
    QStringList empreinte;
    // An older copy has no SE_BASE.
    for (const char* champ : {"SE_FONC_CODE", "SE_BASE", "SE_REQUETE", "SE_COMMENTAIRE"}) {
        const TField* valeur = Ligne.FindField(QString::fromLatin1(champ));
        empreinte << (valeur ? valeur->AsString() : QString());
    }
    return empreinte.join(u'\x1f');
}

bool RejouerEtRetirerLigneSynchro(const TZUBQuery& Ligne, QStringList& Refus, QList<QPair<int, QString>>* EnAttente)
{
    const TField* champ = Ligne.FindField(QStringLiteral("SE_BASE"));
    const QString base = AliasBaseSynchro(champ ? champ->AsString() : QString());
    const auto rejouer = [&Ligne, &Refus] {
        RejouerLigne(Ligne, Refus);
        return true;
    };
    // A row refused for its database (none of the dossier's) is marked in the accounting one.
    if (base == AliasBDDDossierCompta || !BasesDuDossier().contains(base))
        return RejouerEtRetirerLigne(Ligne, rejouer);
    const TZUBDataBase* ouverte = RechercherDataBase(base);
    if (!ouverte || !ouverte->Moteur() || !ouverte->Connected()) {
        if (EnAttente) {
            EnAttente->append({Ligne.FieldByName(QStringLiteral("SE_CODE")).AsInteger(), EmpreinteLigne(Ligne)});
            return false;
        }
        Refus << Format(QStringLiteral("Opération Webvane %d (%s) non rejouée : la base \"%s\" n'est pas ouverte dans ce dossier, "
                                       "l'opération attend une prochaine intégration."),
                        {Ligne.FieldByName(QStringLiteral("SE_CODE")).AsInteger(),
                         Ligne.FieldByName(QStringLiteral("SE_FONC_CODE")).AsString(), base});
        return false;
    }
    return RejouerEtRetirerLigneSur(base, Ligne, rejouer);
}

void CreerCompteTiers(const QString& Compte, const QString& RaisonSociale)
{
    if (ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"), Compte))
        return;
    auto web = ZUBBdd::CreerRequete(CopieWeb(),
                                    QStringLiteral("SELECT CPT_CODE, CPT_LIB, CPT_REGROUP_EC, CPT_JNL_CENTR, CPT_LETTRABLE, "
                                                   "CPT_INTERDIT_SAISIE, CPT_COMPTE_REF, TVA_CODE FROM COMPTE WHERE CPT_CODE = :CPT"),
                                    false);
    web->ParamByName(QStringLiteral("CPT")).DataType = ftString;
    web->ParamByName(QStringLiteral("CPT")).Value = Variant(Compte);
    web->Open();
    auto local = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("COMPTE"), QStringLiteral("PrimaryKey"));
    ZUBBdd::AjouterEnreg(*local);
    local->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Compte);
    local->FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(QString(TypeCompte(Compte)));
    if (web->Eof()) {
        local->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(RaisonSociale);
    } else {
        for (const char* nom : {"CPT_LIB", "CPT_REGROUP_EC", "CPT_JNL_CENTR", "CPT_LETTRABLE", "CPT_COMPTE_REF", "TVA_CODE"})
            local->FieldByName(QString::fromLatin1(nom)).SetAsString(web->FieldByName(QString::fromLatin1(nom)).AsString());
        local->FieldByName(QStringLiteral("CPT_INTERDIT_SAISIE"))
            .SetAsBoolean(web->FieldByName(QStringLiteral("CPT_INTERDIT_SAISIE")).AsInteger() != 0);
    }
    ZUBBdd::ValiderEnreg(*local);
}

// ---- reminder texts

void TIntegrationDonneesWeb::RecupererTextesRelance()
{
    auto web = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM LETTRE "), true);
    TZUBDataBase& dossier = DataModuleBDDCompta().DatabaseD_COMPTA();
    dossier.DebutBlocTransactionnel();
    try {
        for (web->First(); !web->Eof(); web->Next()) {
            const QString haut = web->FieldByName(QStringLiteral("LET_TXT_HAUT")).AsString().trimmed();
            const QString bas = web->FieldByName(QStringLiteral("LET_TXT_BAS")).AsString().trimmed();
            if (haut.isEmpty() && bas.isEmpty())
                continue;
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                                Format(QStringLiteral("UPDATE LETTRE SET LET_TXT_HAUT = %s, LET_TXT_BAS = %s, LET_LIB = %s "
                                                      "WHERE LET_CODE = %d"),
                                       {ValSQLTexte(haut), ValSQLTexte(bas),
                                        ValSQLTexte(web->FieldByName(QStringLiteral("LET_LIB")).AsString().trimmed()),
                                        web->FieldByName(QStringLiteral("LET_CODE")).AsInteger()}));
        }
    } catch (...) {
        dossier.AnnulerBlocTransactionnel();
        throw;
    }
    dossier.FinBlocTransactionnel();
}

// ---- the replay table

void TIntegrationDonneesWeb::RejouerSynchroEnreg(const TSelectionIntegrationWeb& Selection)
{
    if (!DossierPublieSurWeb(true))
        return;
    auto lignes = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM SYNCHRO_ENREG WHERE SE_FONC_CODE <> \"CIRB\" "
                                                                  "ORDER BY SE_CODE ASC"),
                                       true);
    QStringList refus;
    // The refusals met before an error that stops the walk are shown all the same.
    try {
        RejouerLignesSynchroEnreg(*lignes, Selection, refus);
    } catch (...) {
        MontrerRefus(refus);
        throw;
    }
    CreerRegroupementsManquants(AliasBDDDossierCompta);
    MontrerRefus(refus);
}

void TIntegrationDonneesWeb::RejouerLignesEnAttenteModules(const QList<QPair<int, QString>>& Lignes)
{
    if (Lignes.isEmpty() || !CopieWeb().Connected())
        return;
    ExecuterTraitementProgression([this, &Lignes] {
        // The marks those databases kept of rows since gone, which no integration could reach.
        RetirerMarquesSynchroTerminees();
        auto lignes = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM SYNCHRO_ENREG ORDER BY SE_CODE ASC"), true);
        QStringList refus;
        // A row replayed or changed meanwhile is not the row that waited: left to the integration.
        try {
            for (lignes->First(); !lignes->Eof(); lignes->Next())
                if (Lignes.contains({lignes->FieldByName(QStringLiteral("SE_CODE")).AsInteger(), EmpreinteLigne(*lignes)}))
                    RejouerEtRetirerLigneSynchro(*lignes, refus);
        } catch (...) {
            MontrerRefus(refus);
            throw;
        }
        MontrerRefus(refus);
    });
}

void TIntegrationDonneesWeb::RetirerMarquesSynchroTerminees()
{
    auto lignes = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM SYNCHRO_ENREG"), true);
    QList<QPair<int, QString>> presentes;
    for (lignes->First(); !lignes->Eof(); lignes->Next())
        presentes.append({lignes->FieldByName(QStringLiteral("SE_CODE")).AsInteger(), EmpreinteLigne(*lignes)});
    RetirerMarquesTerminees(GenreRejeuSynchro, presentes);
}

void TIntegrationDonneesWeb::MontrerRefus(const QStringList& Refus)
{
    if (!Refus.isEmpty())
        MontrerErreurs(QStringLiteral("Opérations Webvane refusées"), Refus);
}

void TIntegrationDonneesWeb::RejouerLignesSynchroEnreg(TZUBQuery& Lignes, const TSelectionIntegrationWeb& Selection,
                                                       QStringList& Refus)
{
    for (Lignes.First(); !Lignes.Eof(); Lignes.Next()) {
        const QString fonction = Lignes.FieldByName(QStringLiteral("SE_FONC_CODE")).AsString();
        FLettrageSignale = FLettrageSignale || fonction == u"CLET";
        if (fonction == u"CPLC") {
            // An account change the collaborator kept out waits for a later integration.
            if (Selection.ListeRef.contains(Lignes.FieldByName(QStringLiteral("SE_COMMENTAIRE")).AsString()))
                RejouerEtRetirerLigneSynchro(Lignes, Refus, FEnAttenteModules);
        } else if (fonction == u"CCOR") {
            RejouerSuppressionPortail(Lignes, Selection, Refus);
        } else if (fonction == u"CLET"
                   && (Lignes.FieldByName(QStringLiteral("SE_REQUETE")).AsString().trimmed().isEmpty()
                       || RejouerSignalLettrage(Lignes, Refus))) {
            FSignauxLettrage << Lignes.FieldByName(QStringLiteral("SE_CODE")).AsInteger();
        } else if (!Lignes.FieldByName(QStringLiteral("SE_REQUETE")).AsString().trimmed().isEmpty()) {
            RejouerEtRetirerLigneSynchro(Lignes, Refus, FEnAttenteModules);
        } else {
            RejouerEtRetirerLigne(Lignes, [] { return true; });
        }
    }
}

void TIntegrationDonneesWeb::RejouerSuppressionPortail(const TZUBQuery& Ligne, const TSelectionIntegrationWeb& Selection,
                                                       QStringList& Refus)
{
    bool ok = false;
    const int ecrCode = Ligne.FieldByName(QStringLiteral("SE_COMMENTAIRE")).AsString().trimmed().toInt(&ok);
    if (!ok || ecrCode <= 0 || (!Selection.ListeSupEcrCoche.contains(ecrCode) && !Selection.ListeSupEcrNonCoche.contains(ecrCode))) {
        RejouerEtRetirerLigne(Ligne, [] { return true; });
        return;
    }
    if (Selection.ListeSupEcrNonCoche.contains(ecrCode)) {
        // The deletion declined: the dossier records the refusal's task with the mark, and the
        // entry goes back to the portal with that task once both are committed.
        RejouerEtRetirerLigne(Ligne, [ecrCode](TCopieDiffereeWeb& Copie) {
            TGenererEcriture generateur;
            // Loaded to be read and copied back, not changed: its conversion line stays.
            generateur.SetGarderEcartConvAuChargement(true);
            generateur.ChargerEcriture(ecrCode, false);
            if (generateur.Ecriture().ECR_CODE < 1)
                throw EGestion(QStringLiteral("Copie d'écriture impossible. Ecriture non chargée !"));
            bool lettree = false;
            for (int i = 0; i < generateur.NbLignes(); ++i)
                lettree = lettree || !generateur.LLignes(i).LE_LET.isEmpty();
            const QString tache = EnregistrerRefusSuppression(
                ecrCode, Format(QStringLiteral("(SELECT ECR_CODE FROM ECRITURE WHERE ECR_CODE_MDB = %d)"), {ecrCode}), lettree);
            Copie.Recopies.push_back({ecrCode, tache});
            return true;
        });
        return;
    }
    // A deletion the dossier refuses (a locked journal, a validated entry...) keeps its row, so
    // that the next integration offers it again, and is reported. The copy's share goes after
    // the dossier's commit, from the mark.
    TErreurEcriture resultat = eeOk;
    const bool appliquee = RejouerEtRetirerLigne(Ligne, [ecrCode, &resultat](TCopieDiffereeWeb& Copie) {
        resultat = SupprimerOuExtournerEcriture(ecrCode, false, true, {}, true, false, true, false, &Copie);
        return resultat == eeOk || resultat == eeEcritureInexistante;
    });
    if (!appliquee) {
        QString motif = MessageErreurEcriture(resultat);
        if (motif.isEmpty())
            motif = Format(QStringLiteral("erreur %d"), {static_cast<int>(resultat)});
        Refus << Format(QStringLiteral("Suppression Webvane de l'écriture %d non appliquée : %s"), {ecrCode, motif});
    }
}

// ---- lettering

void TIntegrationDonneesWeb::SynchroniserLettrage(IProgressionIntegrationWeb& Progression)
{
    Progression.SetIntituleLettrage(QStringLiteral("Synchronisation du lettrage..."));
    Progression.SetPositionBarreLet(0);
    TEtatLettrage etat;
    etat.EnAttente = LignesEnAttenteDeCopie();
    etat.Conflits = LignesChangeesDesDeuxCotes();
    etat.Illisible = LettragesIllisiblesEnAttente();
    etat.PartielAutorise = LettragePartielActif();
    etat.LettrageSignale = FLettrageSignale;
    QStringList refus;
    // The portal's unletterings first: a line the portal moved to another group leaves its
    // dossier group before that group is taken.
    TLettrageDossier dossier = LettrageDuDossier(Progression);
    ReprendreDelettrages(dossier, etat, refus);
    if (etat.DossierChange || etat.CopieEchouee) {
        Progression.SetPositionBarreLet(0);
        dossier = LettrageDuDossier(Progression);
        etat.EnAttente = LignesEnAttenteDeCopie();
        etat.Conflits = LignesChangeesDesDeuxCotes();
    }
    const QList<TGroupePortail> groupes = GroupesLettresDeLaCopie();
    Progression.SetIntituleLettrage(QStringLiteral("Récupération du lettrage..."));
    Progression.SetPositionBarreLet(0);
    Progression.SetMaxBarreLet(static_cast<int>(groupes.size()));
    const TLignesDossier lignes = LignesDesGroupes(groupes);
    for (const TGroupePortail& groupe : groupes) {
        Progression.SetPositionBarreLet(Progression.PositionBarreLet() + 1);
        const TIssue issue = IssueGroupePortail(groupe, dossier, etat, lignes);
        switch (issue.Genre) {
        case TIssueGroupe::Pris:
            PrendreGroupePortail(groupe, dossier.Lignes, issue.Partiel, etat, refus);
            break;
        case TIssueGroupe::Ecarte:
            EcarterVersLeDossier(groupe.Partiel.contains(true) ? QStringLiteral("Lettrage partiel") : QStringLiteral("Lettrage"),
                                 groupe.Compte, groupe.Lettre, groupe.Lignes, issue.Motif, etat, refus);
            break;
        case TIssueGroupe::EnAttente:
            refus << Format(QStringLiteral("Lettrage « %s » du compte %s fait sur le portail non repris : une de ses écritures "
                                           "n'est pas encore intégrée dans le dossier."),
                            {groupe.Lettre, groupe.Compte});
            break;
        case TIssueGroupe::DejaPris:
            break;
        }
    }
    // Every difference brought to the dossier's lettering: the unreadable marks have done their work.
    if (etat.Illisible && !etat.CopieEchouee)
        ReglerLettragesIllisibles();
    // The marks held back by the portal's work, now set aside, sent and removed.
    if (!etat.Conflits.isEmpty())
        if (const QString echec = EnvoyerLettragesEnAttente(); !echec.isEmpty())
            refus << QStringLiteral("Le lettrage n'a pas pu être copié dans la comptabilité en ligne : %1").arg(echec);
    if (etat.DossierChange)
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
    if (!FSignauxLettrage.isEmpty()) {
        ZUBBdd::ExecuterSQL(CopieWeb(), QStringLiteral("DELETE FROM SYNCHRO_ENREG WHERE SE_CODE IN (%1)").arg(ListeCodes(FSignauxLettrage)));
        // The marks of the signals whose statement was replayed, their rows now gone.
        RetirerMarquesSynchroTerminees();
    }
    FSignauxLettrage.clear();
    if (!refus.isEmpty())
        MontrerErreurs(QStringLiteral("Lettrage du portail"), refus);
}

// ---- bank reconciliation

void TIntegrationDonneesWeb::SynchroniserRapprochementBancaire(IProgressionIntegrationWeb& Progression)
{
    const bool historique = DateDebutExerciceNMoins(1).Valeur != 0;
    SynchroniserRapprochement(Progression, false);
    if (historique)
        SynchroniserRapprochement(Progression, true);
    RecupererRelevesBancaires(Progression, historique);
}

void TIntegrationDonneesWeb::SynchroniserRapprochement(IProgressionIntegrationWeb& Progression, bool Historique)
{
    const QString table = Historique ? QStringLiteral("HISTO_LIGNE_ECRITURE") : QStringLiteral("LIGNE_ECRITURE");
    const QString cle = Historique ? QStringLiteral("HLE_CODE") : QStringLiteral("LE_CODE");
    const QString colonne = Historique ? QStringLiteral("HLE_RAPP") : QStringLiteral("LE_RAPP");
    Progression.SetIntituleRapp(QStringLiteral("Synchronisation du rapprochement bancaire..."));
    Progression.SetPositionBarreRapp(0);
    const QSet<QString> locales = PairesLocales(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE (%2 <> 0)").arg(cle, colonne, table), Progression);
    auto web = ZUBBdd::CreerRequete(
        CopieWeb(),
        Historique ? QStringLiteral("SELECT HLE_CODE, HLE_RAPP FROM HISTO_LIGNE_ECRITURE WHERE (HLE_RAPP <> 0)")
                   : QStringLiteral("SELECT LE_CODE_MDB, LE_RAPP FROM LIGNE_ECRITURE WHERE ((LE_CODE_MDB <> 0) AND (LE_RAPP <> 0))"),
        true);
    Progression.SetIntituleRapp(QStringLiteral("Récupération du rapprochement bancaire..."));
    Progression.SetPositionBarreRapp(0);
    Progression.SetMaxBarreRapp(web->RecordCount());
    for (web->First(); !web->Eof(); web->Next()) {
        Progression.SetPositionBarreRapp(Progression.PositionBarreRapp() + 1);
        const int code = web->Fields(0).AsInteger();
        const TDateTime date = web->Fields(1).AsDateTime();
        if (locales.contains(QString::number(code) + u'|' + QString::number(date.Valeur, 'f', 0)))
            continue;
        int a = 0, m = 0, j = 0;
        DecodeDate(date, a, m, j);
        // A line never reconciled holds 0 or NULL; "= 0" alone would never reach the NULL ones.
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, Format(QStringLiteral("UPDATE %0:s SET %1:s = DATESERIAL(%2:d, %3:d, %4:d) WHERE "
                                                               "((%5:s = %6:d) AND ((%1:s = 0) OR (%1:s IS NULL)))"),
                                                {table, colonne, a, m, j, cle, code}));
    }
}

void TIntegrationDonneesWeb::RecupererRelevesBancaires(IProgressionIntegrationWeb& Progression, bool Historique)
{
    // Read whole: a statement is looked for by its account and date, which its key does not hold.
    auto local = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("RELEVE_BQ"), QStringLiteral("PrimaryKey"), true, mcComplet);
    auto web = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM RELEVE_BQ WHERE RBQ_ENCOURS = 0"), true);
    Progression.SetIntituleRapp(QStringLiteral("Récupération des relevés de rapprochement bancaire..."));
    Progression.SetPositionBarreRapp(0);
    Progression.SetMaxBarreRapp(web->RecordCount());
    const int mode = ModeRapprochementBancaire();
    for (web->First(); !web->Eof(); web->Next()) {
        Progression.SetPositionBarreRapp(Progression.PositionBarreRapp() + 1);
        const QString compte = web->FieldByName(QStringLiteral("JNL_CPT_CODE")).AsString();
        const TDateTime date = web->FieldByName(QStringLiteral("RBQ_DATE")).AsDateTime();
        if (local->Locate(QStringLiteral("JNL_CPT_CODE;RBQ_DATE"), {Variant(compte), Variant(date)}))
            continue;
        ZUBBdd::AjouterEnreg(*local);
        local->FieldByName(QStringLiteral("JNL_CPT_CODE")).SetAsString(compte);
        local->FieldByName(QStringLiteral("RBQ_DATE")).SetAsDateTime(date);
        local->FieldByName(QStringLiteral("RBQ_SOLDE")).SetAsCurrency(web->FieldByName(QStringLiteral("RBQ_SOLDE")).AsCurrency());
        ZUBBdd::ValiderEnreg(*local);
        const int rbqCode = local->FieldByName(QStringLiteral("RBQ_CODE")).AsInteger();
        int a = 0, m = 0, j = 0;
        DecodeDate(date, a, m, j);
        const QString texte = ZUBValSQLJet::Texte(compte);
        for (const bool histo : {false, true}) {
            if (histo && !Historique)
                break;
            const QString lignes = histo ? QStringLiteral("HISTO_LIGNE_ECRITURE") : QStringLiteral("LIGNE_ECRITURE");
            const QString ecritures = histo ? QStringLiteral("HISTO_ECRITURE") : QStringLiteral("ECRITURE");
            const QString code = histo ? QStringLiteral("HE_CODE") : QStringLiteral("ECR_CODE");
            const QString rapp = histo ? QStringLiteral("HLE_RAPP") : QStringLiteral("LE_RAPP");
            QString sql;
            if (mode == 0)
                sql = Format(QStringLiteral("UPDATE %s SET RBQ_CODE = %d WHERE (%s = DATESERIAL(%d, %d, %d) AND (CPT_CODE=%s))"),
                             {lignes, rbqCode, rapp, a, m, j, texte});
            else if (mode == 1)
                sql = Format(QStringLiteral("UPDATE %0:s INNER JOIN %1:s ON %0:s.%2:s = %1:s.%2:s SET %1:s.RBQ_CODE = %3:d "
                                            "WHERE (%4:s = DATESERIAL(%5:d, %6:d, %7:d) AND (JNL_CODE = %8:s))"),
                             {ecritures, lignes, code, rbqCode, rapp, a, m, j, texte});
            else
                sql = Format(QStringLiteral("UPDATE JOURNAL INNER JOIN (%0:s INNER JOIN %1:s ON %0:s.%2:s = %1:s.%2:s) ON "
                                            "JOURNAL.JNL_CODE = %0:s.JNL_CODE SET RBQ_CODE = %3:d WHERE ((%4:s = "
                                            "DATESERIAL(%5:d, %6:d, %7:d)) AND (JNL_NATURE <> 0)) AND (((JNL_CF0 = %8:s) AND "
                                            "(JNL_NATURE = 3) AND (JNL_TYPE = 'B') AND (CPT_CODE <> %8:s)) OR (NOT ((JNL_CF0 = "
                                            "%8:s) AND (JNL_NATURE = 3) AND (JNL_TYPE = 'B')) AND (CPT_CODE = %8:s)))"),
                             {ecritures, lignes, code, rbqCode, rapp, a, m, j, texte});
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, sql);
        }
    }
}
