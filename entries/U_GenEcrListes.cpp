// The database lists of a line's due dates and analytic rows, and the caches that load them.

#include "U_GenEcrListes.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "TMemDataSet.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"

#include <algorithm>
#include <utility>

namespace {

// Charger creates the index under this name and then makes it the active one. Positionner gives
// its key with no field name, so it depends on that index being on LE_CODE.
const QString IndexCache = QStringLiteral("LeCodeKey");

// A settlement mode stored empty reads, and is written, as "R", the default mode of the system.
QChar ReglementOuDefaut(QChar Regl, const char* Origine)
{
    // A null character and a space both count as empty. Any other character goes through as it is.
    if (!Regl.isNull() && Regl != u' ')
        return Regl;
    ZUBLog::Signaler(QStringLiteral("%1 : mode de règlement vide, le mode \"R\" est pris par défaut")
                         .arg(QString::fromLatin1(Origine)));
    return u'R';
}

// The day as an expression for the web copy, its time dropped. 5 March 2024 gives
// DATE(CONCAT('2024','-', '3','-', '5')); MySQL reads a month or day without its leading zero.
QString DateMySQL(TDateTime Date)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date, annee, mois, jour);
    return QStringLiteral("DATE(CONCAT('%1','-', '%2','-', '%3'))")
               .arg(QString::number(annee), QString::number(mois), QString::number(jour));
}

// The web copy's LE_CODE of a line, when exactly one copied line carries its key.
bool CodeLigneCopie(int LeCode, int& CodeCopie)
{
    // LE_CODE_MDB holds the dossier's key of the copied line, while LE_CODE is the copy's own key.
    // With no match, or several, CodeCopie is left untouched and the callers write nothing to the
    // copy.
    auto requete = ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                        QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE (LE_CODE_MDB = %1)")
                                            .arg(LeCode),
                                        true);
    if (requete->RecordCount() != 1)
        return false;
    CodeCopie = requete->FieldByName(QStringLiteral("LE_CODE")).AsInteger();
    return true;
}

} // namespace

// ---- caches

TCacheEcriture::TCacheEcriture() : FKbmMemTableCache(std::make_unique<TMemDataSet>(QStringLiteral("CacheEcriture")))
{
}

TCacheEcriture::~TCacheEcriture() = default;

// Loads a whole entry's rows in one query, so that each line then finds its own in memory instead
// of asking the database again. The rows are copied: what is written to the tables afterwards does
// not show here.
void TCacheEcriture::Charger(const QString& Requete)
{
    auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta, Requete, true);
    TMemDataSet& cache = *FKbmMemTableCache;
    cache.Close();
    // The fields are declared from the query's own, before the table is opened, so the same code
    // serves ECHEANCE and ANALYTIQUE whatever their columns.
    for (int i = 0; i < requete->FieldCount(); ++i) {
        const TField& champ = requete->Fields(i);
        cache.AddField(champ.FieldName(), champ.DataType(), champ.Size());
    }
    cache.Open();
    requete->First();
    cache.LoadFromDataSet(*requete);
    // The loaders start at a line's row and read on until LE_CODE changes. That works only if the
    // rows of one line follow one another, which this index ensures.
    cache.AddIndex(IndexCache, QStringLiteral("LE_CODE"), {});
    cache.SetIndexName(IndexCache);
}

bool TCacheEcriture::Positionner(int LeCode)
{
    // Moves the cache's table as well as answering: the loaders read on from the row found here.
    // False means that the entry has no such row for this line.
    return FKbmMemTableCache->FindKey({Variant(LeCode)});
}

TCacheEcheanceEcriture::TCacheEcheanceEcriture(int EcrCode)
{
    // The entry is reached through LIGNE_ECRITURE, since a due date is tied to its line. Within a
    // line the order is date then key, the same as in the query ChargerEcheances makes without a
    // cache, so a list comes out alike by either way.
    Charger(QStringLiteral("SELECT ECHEANCE.* FROM LIGNE_ECRITURE INNER JOIN ECHEANCE ON LIGNE_ECRITURE.LE_CODE = "
                           "ECHEANCE.LE_CODE WHERE (LIGNE_ECRITURE.ECR_CODE = %1) ORDER BY ECHEANCE.LE_CODE, "
                           "ECH_DATE, ECH_CODE")
                .arg(EcrCode));
}

TCacheAnalytiqueEcriture::TCacheAnalytiqueEcriture(int EcrCode)
{
    // Within a line the rows come by ANA_CODE, as in the query of ChargerAnalytique without a
    // cache.
    Charger(QStringLiteral("SELECT ANALYTIQUE.* FROM LIGNE_ECRITURE INNER JOIN ANALYTIQUE ON LIGNE_ECRITURE.LE_CODE = "
                           "ANALYTIQUE.LE_CODE WHERE (LIGNE_ECRITURE.ECR_CODE = %1) ORDER BY ANALYTIQUE.LE_CODE, "
                           "ANA_CODE")
                .arg(EcrCode));
}

// ---- due dates

void TListeEcheances::EEcheances(int Idx, const TEcheance& Value)
{
    // Changes the element in memory only; Modifier is what also updates the table. The index is
    // checked before the cast, which would turn -1 into a huge position.
    VerifierIndex(Idx);
    FElements[static_cast<std::size_t>(Idx)] = Value;
}

TEcheance TListeEcheances::LEcheances(int Idx) const
{
    // Returns a copy: changing it alters neither the list nor the table until it is given to
    // Modifier.
    VerifierIndex(Idx);
    return FElements[static_cast<std::size_t>(Idx)];
}

namespace {

// The rows are appended straight after the final space. Both makers of literal rows,
// ValeursEcheance and AjouterValeursEcheanceMySQL, must follow this column order.
const QString InsertionEcheance = QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, "
                                                 "ECH_BQE_DOSSIER, ECH_BQE_TIERS, ECH_REGL) VALUES ");

// The literal row of a due date, as the statement without parameters writes it; its line's key
// as CodeLigne says.
QString ValeursEcheance(const TEcheance& E, const QString& CodeLigne)
{
    // The line's key is inserted as raw text, without quotes, so RequeteEcheancesDifferees can put
    // there whatever its CodeLigne function returns rather than the number held in the due date.
    return QStringLiteral("(%1, %2, %3, %4, %5, %6, %7)")
        .arg(CodeLigne, ZUBValSQLJet::LaDate(E.ECH_DATE), ZUBValSQL::Monnaie(E.ECH_MONTANT), QString::number(E.ECH_VAL_ECR),
             QString::number(E.ECH_BQE_DOSSIER), QString::number(E.ECH_BQE_TIERS), ZUBValSQLJet::Texte(QString(E.ECH_REGL)));
}

// For a due date whose line is already written: its LE_CODE must be the real key by now.
QString ValeursEcheance(const TEcheance& E)
{
    return ValeursEcheance(E, QString::number(E.LE_CODE));
}

} // namespace

namespace {

// The parameter names are those Ajouter gives in its list of values; a name changed here must be
// changed there too.
const QString InsertionEcheanceParametree = QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, "
                                                           "ECH_BQE_DOSSIER, ECH_BQE_TIERS, ECH_REGL) VALUES (:LE, :DT, :MT, "
                                                           ":VE, :BD, :BT, :RG)");

// The columns are matched by position with the values built in InsererEcheanceTenue, so the two
// lists must keep the same order and length.
const TZUBMoteurJet::TInsertionTenue InsertionEcheanceTenue{
    QStringLiteral("ECHEANCE"),
    {QStringLiteral("LE_CODE"), QStringLiteral("ECH_DATE"), QStringLiteral("ECH_MONTANT"), QStringLiteral("ECH_VAL_ECR"),
     QStringLiteral("ECH_BQE_DOSSIER"), QStringLiteral("ECH_BQE_TIERS"), QStringLiteral("ECH_REGL")}};

// A due date of the dossier on files, by the statement the engine holds for it: its values bound
// as they are (the date without its time), no text nor named parameters made for each. False,
// nothing written, where the dossier is not on files.
bool InsererEcheanceTenue(const TEcheance& E, bool RenvoyerCode, int& Code)
{
    // A base that is not found and a base run by another engine end alike: false, with Code
    // untouched, and Ajouter goes on to the parameterised statement.
    TZUBDataBase* base = RechercherDataBase(AliasBDDDossierCompta);
    auto* moteur = base ? dynamic_cast<TZUBMoteurJet*>(base->Moteur()) : nullptr;
    if (!moteur)
        return false;
    // The same words for every due date: joined once.
    static const QString trace = AliasBDDDossierCompta + u'|' + InsertionEcheanceParametree;
    ZUBLog::Ecrire(QStringLiteral("ExecuterSQLInsertParametree"), trace);
    // The engine is called directly here, not through ZUBBdd, so the connection is checked and the
    // base's cached index for ECHEANCE dropped before the row goes in.
    base->VerifierConnectee();
    base->SupprimerTableIndexEnCache(InsertionEcheanceTenue.Table);
    int annee = 0, mois = 0, jour = 0;
    // Decoding and encoding again removes the time: 5 March 2024 at 14:30 is bound as 5 March 2024
    // at midnight.
    DecodeDate(E.ECH_DATE, annee, mois, jour);
    const std::vector<JetValeur> valeurs{
        JetValeur::DeEntier(E.LE_CODE),         JetValeur::DeDate(EncodeDate(annee, mois, jour).Valeur),
        JetValeur::DeMonnaie(E.ECH_MONTANT.Raw()), JetValeur::DeEntier(E.ECH_VAL_ECR),
        JetValeur::DeEntier(E.ECH_BQE_DOSSIER), JetValeur::DeEntier(E.ECH_BQE_TIERS),
        JetValeur::DeTexte(QString(E.ECH_REGL))};
    // Code is assigned only after a successful insertion. When no key is asked for, it receives
    // whatever the engine left in this variable, which starts at -1.
    qint64 code = -1;
    if (!moteur->InsererTenue(InsertionEcheanceTenue, valeurs, RenvoyerCode, code))
        return false;
    Code = static_cast<int>(code);
    return true;
}

} // namespace

// Builds the due date without writing it. It belongs to this list's line and carries CodeNonEcrit
// until a write gives it a key; an empty settlement mode is already replaced here, so what follows
// sees the final one.
TEcheance TListeEcheances::Preparer(TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier,
                                    int EchBqeTiers, QChar EchRegl) const
{
    return {FLeCode, CodeNonEcrit, EchDate, EchMontant, EchValEcr, EchBqeDossier, EchBqeTiers,
            ReglementOuDefaut(EchRegl, "TListeEcheances.Ajouter")};
}

// The order is the dossier's table, then the list, then the web copy. An insertion that throws
// therefore leaves the list as it was, and the copy can be given the key the dossier returned.
void TListeEcheances::Ajouter(TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier,
                              int EchBqeTiers, QChar EchRegl, bool ModeRapide, int)
{
    // Refused before anything is written or added, so the first due date stays the only one.
    if (FExportIN && !FElements.empty())
        throw EGestion(QStringLiteral("Dans un export IN il est impossible d'avoir plusieurs échéances !"));
    TEcheance echeance = Preparer(EchDate, EchMontant, EchValEcr, EchBqeDossier, EchBqeTiers, EchRegl);
    // Taken from the prepared due date and not from the parameter, so that the dossier and the
    // copy both receive the default mode when none was given.
    const QChar regl = echeance.ECH_REGL;
    int code = CodeExportIN;
    // An export writes nothing and keeps CodeExportIN as its key. Otherwise the held statement is
    // tried first, and the block runs only when it returns false. ModeRapide means that the new
    // key is not asked for, by either way.
    if (!FExportIN && !InsererEcheanceTenue(echeance, !ModeRapide, code)) {
        // Prepared once per dossier where the engine can: a due date is written for many lines.
        int annee = 0, mois = 0, jour = 0;
        // The time is dropped here too, so both ways of inserting store the same day.
        DecodeDate(EchDate, annee, mois, jour);
        TZUBQueryInfos insertion;
        insertion.Requete = InsertionEcheanceParametree;
        insertion.Parametres = {{QStringLiteral("LE"), QStringLiteral("LE_CODE"), Variant(FLeCode)},
                                {QStringLiteral("DT"), QStringLiteral("ECH_DATE"), Variant(EncodeDate(annee, mois, jour))},
                                {QStringLiteral("MT"), QStringLiteral("ECH_MONTANT"), Variant(EchMontant)},
                                {QStringLiteral("VE"), QStringLiteral("ECH_VAL_ECR"), Variant(EchValEcr)},
                                {QStringLiteral("BD"), QStringLiteral("ECH_BQE_DOSSIER"), Variant(EchBqeDossier)},
                                {QStringLiteral("BT"), QStringLiteral("ECH_BQE_TIERS"), Variant(EchBqeTiers)},
                                {QStringLiteral("RG"), QStringLiteral("ECH_REGL"), Variant(QString(regl))}};
        // Passed as a function, so the text of the row is built only if it is called. It uses the
        // prepared due date, hence the same settlement mode as the parameters.
        const auto litterale = [&] { return InsertionEcheance + ValeursEcheance(echeance); };
        code = ZUBBdd::ExecuterSQLInsertParametree(AliasBDDDossierCompta, QStringLiteral("ECHEANCE"), insertion, litterale, !ModeRapide);
    }
    echeance.ECH_CODE = code;
    FElements.push_back(echeance);
    if (FExportIN || !DossierPublieSurWeb(false))
        return;
    const auto copier = [&] {
        int codeCopie = 0;
        if (CodeLigneCopie(FLeCode, codeCopie))
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, "
                                               "ECH_BQE_DOSSIER, ECH_BQE_TIERS, ECH_REGL, ECH_CODE_MDB) VALUES (%1, %2, "
                                               "%3, %4, %5, %6, %7, %8)")
                                    .arg(QString::number(codeCopie), DateMySQL(EchDate), ZUBValSQL::Monnaie(EchMontant),
                                         QString::number(EchValEcr), QString::number(EchBqeDossier),
                                         QString::number(EchBqeTiers), TexteCopieWeb(QString(regl)), QString::number(code)));
    };
    CopierChangement(copier);
}

// Writes the held due dates by groups, one statement each, then enters each one in its list with
// its key. InsererParPaquets chooses the groups and works out the key passed for each position.
// The lines must have been written first, since each row uses the LE_CODE stored in its due date.
void EcrireEcheancesDifferees(std::vector<TEcheanceDifferee>& Echeances, qint64 Pas)
{
    // The caller's vector is emptied before the first statement, so a failure or a new call during
    // the writes does not find the same due dates there and insert them twice.
    const std::vector<TEcheanceDifferee> echeances = std::exchange(Echeances, {});
    InsererParPaquets(
        echeances.size(), Pas,
        [&](std::size_t Debut, std::size_t Fin) {
            // Fin is excluded: Debut 0 and Fin 3 give three rows separated by two commas.
            QString requete = InsertionEcheance;
            for (std::size_t i = Debut; i < Fin; ++i) {
                if (i > Debut)
                    requete += QStringLiteral(", ");
                requete += ValeursEcheance(echeances[i].Echeance);
            }
            return ZUBBdd::ExecuterSQLInsert(AliasBDDDossierCompta, requete, true);
        },
        [&](std::size_t I, int Code) { DonnerCleEcheance(echeances[I], Code); });
}

namespace {

// The payment codes the dialect's rewrite leaves as they are between their double quotes.
bool ReglementSansEchappement(QChar Regl)
{
    // Control characters, both quotes, the backslash and the backtick are refused; a null
    // character is below 0x20 and so refused too. Letters, digits and accented characters pass.
    const char16_t c = Regl.unicode();
    return c >= 0x20 && c != u'"' && c != u'\'' && c != u'\\' && c != u'`';
}

// The row of ValeursEcheance as the MySQL rewrite makes it: DATESERIAL(y, m, d) becomes
// DATE('y-m-d'), no date the zero date; nothing else in the row is rewritten. A day of a
// four-digit year, and no date, are written as the plain literal, which stores the same; the
// server reads a shorter year by its own rules (two digits as 20xx or 19xx), so its text stays.
// Each literal is appended in place (the statement has room for its rows); Debuts receives where
// each literal starts, just after the opening or its comma, counted back from the row's end.
void AjouterValeursEcheanceMySQL(QString& Requete, const TEcheance& E, const QString& CodeLigne,
                                 std::vector<qsizetype>& Debuts)
{
    static constexpr QStringView Virgule(u", ");
    // The statement may already hold other rows, so positions are taken from the whole text and
    // brought back to this row at the end.
    const qsizetype debutLigne = Requete.size();
    qsizetype debuts[7];
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(E.ECH_DATE, annee, mois, jour);
    Requete += u'(';
    debuts[0] = Requete.size();
    Requete += CodeLigne;
    // The comma is not written yet: each branch below begins with one, so the literal starts one
    // character further on.
    debuts[1] = Requete.size() + 1;
    // 30 December 1899 is day zero of TDateTime, which is how a due date without a date arrives
    // here.
    if (annee == 1899 && mois == 12 && jour == 30) {
        Requete += QStringView(u", '0000-00-00', ");
    } else if (annee >= 1000 && annee <= 9999) {
        Requete += Virgule;
        TZUBMoteurMySQL::AjouterDateLitterale(Requete, annee, mois, jour, 0, 0, 0);
        Requete += Virgule;
    } else {
        Requete += QStringView(u", DATE('");
        TZUBMoteurMySQL::AjouterEntierSQL(Requete, annee);
        TZUBMoteurMySQL::AjouterEntierSQL(Requete, u'-', mois);
        TZUBMoteurMySQL::AjouterEntierSQL(Requete, u'-', jour);
        Requete += QStringView(u"'), ");
    }
    // Each branch ended with a comma and a space. One character back is just after the comma, the
    // same convention as for the other literals.
    debuts[2] = Requete.size() - 1;
    TZUBMoteurMySQL::AjouterMonnaieSQL(Requete, QChar(), E.ECH_MONTANT);
    int rang = 3;
    for (const int valeur : {E.ECH_VAL_ECR, E.ECH_BQE_DOSSIER, E.ECH_BQE_TIERS}) {
        // Taken before the comma is appended, hence the one added. It holds for both cases below,
        // since each starts with a comma.
        debuts[rang++] = Requete.size() + 1;
        // Most of them are 0, written with their comma at once.
        if (valeur == 0) {
            Requete += QStringView(u", 0");
            continue;
        }
        Requete += Virgule;
        TZUBMoteurMySQL::AjouterEntierSQL(Requete, valeur);
    }
    debuts[6] = Requete.size() + 1;
    // The mode goes between the quotes with no escaping, so RequeteEcheancesDifferees must have
    // passed it through ReglementSansEchappement first. The array has no terminator, which is why
    // its length is given.
    const char16_t fin[] = {u',', u' ', u'"', char16_t(E.ECH_REGL.unicode()), u'"', u')'};
    Requete += QStringView(fin, 6);
    // Turns each start into a distance from the row's end. With mode R and the three integers at
    // 0, the row ends with , 0, 0, 0, "R") and the last four distances are 14, 11, 8 and 5.
    // Counted this way, the literals after the line's key keep their distances if the text of that
    // key changes length.
    const qsizetype taille = Requete.size() - debutLigne;
    Debuts.resize(7);
    for (int k = 0; k < 7; ++k)
        Debuts[static_cast<std::size_t>(k)] = taille - (debuts[k] - debutLigne);
}

} // namespace

// Makes one statement for all the due dates and sends nothing. Echeances must not be empty, or the
// text stops after VALUES with no row. Lignes, when given, receives the place of each row in the
// text.
QString RequeteEcheancesDifferees(TZUBMoteurMySQL& Moteur, const std::vector<TEcheanceDifferee>& Echeances,
                                  const std::function<QString(const TEcheanceDifferee&)>& CodeLigne,
                                  std::vector<TLigneEcheanceRetenue>* Lignes)
{
    // One mode that needs escaping decides for the whole statement, because AdapterRequete
    // rewrites the text as a whole and expects Jet rows throughout. In that case nothing is added
    // to Lignes: the rewrite would shift the recorded places.
    const bool direct = std::all_of(Echeances.begin(), Echeances.end(), [](const TEcheanceDifferee& E) {
        return ReglementSansEchappement(E.Echeance.ECH_REGL);
    });
    QString requete = InsertionEcheance;
    // Room for about 80 characters a row, to avoid moving the text as it grows. It is only an
    // estimate: a longer row still fits.
    requete.reserve(requete.size() + static_cast<qsizetype>(Echeances.size()) * 80);
    if (Lignes && direct)
        Lignes->reserve(Echeances.size());
    for (std::size_t i = 0; i < Echeances.size(); ++i) {
        if (i > 0)
            requete += QStringView(u", ");
        const QString code = CodeLigne(Echeances[i]);
        if (!direct) {
            requete += ValeursEcheance(Echeances[i].Echeance, code);
            continue;
        }
        // Taken after the separator, so the recorded start is the opening parenthesis and the
        // length ends with the closing one.
        const qsizetype debut = requete.size();
        std::vector<qsizetype> depuisFin;
        AjouterValeursEcheanceMySQL(requete, Echeances[i].Echeance, code, depuisFin);
        if (Lignes)
            Lignes->push_back({debut, requete.size() - debut, {std::move(depuisFin), 0}});
    }
    // A payment code the rewrite escapes: the Jet row rewritten as a whole, as any statement.
    if (!direct)
        Moteur.AdapterRequete(requete);
    return requete;
}

// A held due date enters its list here, once it has its key, and not when it was held. The key is
// set on a copy, the one received being constant.
void DonnerCleEcheance(const TEcheanceDifferee& Echeance, int Code)
{
    TEcheance echeance = Echeance.Echeance;
    echeance.ECH_CODE = Code;
    Echeance.Liste->AjouterEnregCache(echeance);
}

// The index is checked by EEcheances, so a wrong one throws before any statement. The row is then
// found by the ECH_CODE of the due date given, not by its place in the list.
void TListeEcheances::Modifier(int Idx, const TEcheance& Echeance)
{
    EEcheances(Idx, Echeance);
    if (Echeance.ECH_CODE == CodeNonEcrit)
        throw EGestion(QStringLiteral("Impossible de modifier une échéance vide !"));
    const QChar regl = ReglementOuDefaut(Echeance.ECH_REGL, "TListeEcheances.Modifier");
    // The part common to both statements. Only the quoting of text differs between Jet and MySQL,
    // so the function that does it is passed in; the dates, also written differently, stay
    // outside.
    const auto valeurs = [&](TTexteSQL Texte) {
        return QStringLiteral("ECH_MONTANT = %1, ECH_VAL_ECR = %2, ECH_BQE_DOSSIER = %3, ECH_BQE_TIERS = %4, ECH_REGL = %5")
            .arg(ZUBValSQL::Monnaie(Echeance.ECH_MONTANT), QString::number(Echeance.ECH_VAL_ECR),
                 QString::number(Echeance.ECH_BQE_DOSSIER), QString::number(Echeance.ECH_BQE_TIERS), Texte(QString(regl)));
    };
    // LE_CODE is among the updated columns, so a due date given with another line's key moves to
    // that line in the table.
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE ECHEANCE SET ECH_DATE = %1, %2, LE_CODE = %3 WHERE "
                                                   "(ECH_CODE = %4)")
                                        .arg(ZUBValSQLJet::LaDate(Echeance.ECH_DATE), valeurs(&ZUBValSQLJet::Texte),
                                             QString::number(Echeance.LE_CODE), QString::number(Echeance.ECH_CODE)));
    if (!DossierPublieSurWeb(false))
        return;
    // The line's key is translated to the copy's own, while the row is found by the dossier's key
    // in ECH_CODE_MDB. Without exactly one copied line, the copy's row stays as it is.
    CopierChangement([&] {
        int codeCopie = 0;
        if (CodeLigneCopie(Echeance.LE_CODE, codeCopie))
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                QStringLiteral("UPDATE ECHEANCE SET ECH_DATE = %1, %2, LE_CODE = %3 WHERE "
                                               "(ECH_CODE_MDB = %4)")
                                    .arg(DateMySQL(Echeance.ECH_DATE), valeurs(&TexteCopieWeb), QString::number(codeCopie),
                                         QString::number(Echeance.ECH_CODE)));
    });
}

// Each change to the copy passes through here. FCopieWeb is a weak reference: when the object
// behind it is gone or was never given, the statement runs at once by itself.
void TListeEcheances::CopierChangement(const std::function<void()>& Ecriture)
{
    const auto copie = FCopieWeb.lock();
    if (!copie) {
        Ecriture();
        return;
    }
    // The copy is opened for this list's line inside Ecrire, before the statement, so both come
    // under its control. The shared pointer taken above keeps the object alive during the call.
    copie->Ecrire([&] {
        copie->OuvrirPourLigne(FLeCode);
        Ecriture();
    });
}

// The tables come first and the list last, so a statement that throws leaves the due date in
// memory. An export has no row to delete and only loses the element.
void TListeEcheances::Supprimer(int Num)
{
    VerifierIndex(Num);
    if (!FExportIN) {
        const int code = FElements[static_cast<std::size_t>(Num)].ECH_CODE;
        if (code == CodeNonEcrit)
            throw EGestion(QStringLiteral("Impossible de supprimer une échéance vide !"));
        // DELETE * is Jet's form; the copy's statement below, sent straight to MySQL, goes without
        // the star.
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM ECHEANCE WHERE (ECH_CODE = %1)").arg(code));
        if (DossierPublieSurWeb(false))
            CopierChangement([code] {
                ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("DELETE FROM ECHEANCE WHERE (ECH_CODE_MDB = %1)").arg(code));
            });
    }
    SupprimerCache(Num);
}

// Reads the current row without moving, so the caller does the stepping. The line's key comes from
// FLeCode, which ChargerEcheances must have set before.
void TListeEcheances::AjouterLigneEnregistree(TMemDataSet& Table)
{
    TEcheance e;
    e.LE_CODE = FLeCode;
    e.ECH_CODE = Table.FieldByName(QStringLiteral("ECH_CODE")).AsInteger();
    e.ECH_DATE = Table.FieldByName(QStringLiteral("ECH_DATE")).AsDateTime();
    e.ECH_MONTANT = Table.FieldByName(QStringLiteral("ECH_MONTANT")).AsCurrency();
    e.ECH_VAL_ECR = Table.FieldByName(QStringLiteral("ECH_VAL_ECR")).AsInteger();
    e.ECH_BQE_DOSSIER = Table.FieldByName(QStringLiteral("ECH_BQE_DOSSIER")).AsInteger();
    e.ECH_BQE_TIERS = Table.FieldByName(QStringLiteral("ECH_BQE_TIERS")).AsInteger();
    // An empty text has no first character to read, so a null one is passed and becomes R. The
    // default is put in memory only; the stored row is not changed.
    const QString regl = Table.FieldByName(QStringLiteral("ECH_REGL")).AsString();
    e.ECH_REGL = ReglementOuDefaut(regl.isEmpty() ? QChar() : regl[0], "TListeEcheances.ChargerEcheances");
    FElements.push_back(e);
}

// Makes the list that of line LgnEcr and appends its rows to what it already holds.
void TListeEcheances::ChargerEcheances(int LgnEcr, TCacheEcriture* CacheEchEcr)
{
    FLeCode = LgnEcr;
    if (CacheEchEcr) {
        // A line missing from the cache has no due date, and the database is not asked again. The
        // cache must therefore be that of the entry the line belongs to.
        if (!CacheEchEcr->Positionner(LgnEcr))
            return;
        TMemDataSet& table = CacheEchEcr->Table();
        while (!table.Eof() && table.FieldByName(QStringLiteral("LE_CODE")).AsInteger() == LgnEcr) {
            AjouterLigneEnregistree(table);
            table.Next();
        }
        return;
    }
    auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT * FROM ECHEANCE WHERE (LE_CODE = %1) ORDER BY ECH_DATE, ECH_CODE").arg(LgnEcr),
        true);
    for (requete->First(); !requete->Eof(); requete->Next())
        AjouterLigneEnregistree(*requete);
}

// ---- analytic rows

void TListeAnalytique::EAnalytique(int Idx, const TAnalytique& Value)
{
    // In memory only, as for the due dates; the table is updated by Modifier.
    VerifierIndex(Idx);
    FElements[static_cast<std::size_t>(Idx)] = Value;
}

TAnalytique TListeAnalytique::LAnalytique(int Idx) const
{
    VerifierIndex(Idx);
    return FElements[static_cast<std::size_t>(Idx)];
}

void TListeAnalytique::Ajouter(const QString& AnaN1, const QString& AnaN2, const QString& AnaN3, Currency AnaDebOrg,
                               Currency AnaCreOrg, Currency AnaDebPiv, Currency AnaCrePiv, bool ModeRapide,
                               Currency AnaQte, Currency AnaQte2)
{
    // Exactly one side must be filled. Debit 100 with credit 0 passes; 0 with 0 and 100 with 40
    // are both refused, since the two tests then give the same answer.
    if ((AnaDebOrg != Currency()) == (AnaCreOrg != Currency()))
        throw EGestion(QStringLiteral("Analytique : impossible de renseigner le débit et le crédit !"));
    int code = CodeExportIN;
    // The side and the amount are passed separately. The first argument is true for a credit, and
    // since one side is zero the sum is the amount: debit 0 and credit 40 give true and 40. The
    // pointer from lock() stays valid until the call ends, and is null when there is no copy.
    if (!FExportIN)
        code = InsererLigneAnalytique(AnaDebOrg == Currency(), AnaN1, AnaN2, AnaN3, AnaDebOrg + AnaCreOrg, Currency(),
                                      FLeCode, !ModeRapide, FCopieWeb.lock().get());
    // Added after the insertion, so a failed one leaves the list unchanged. In an export the row
    // carries CodeExportIN.
    FElements.push_back({FLeCode, code, AnaN1, AnaN2, AnaN3, AnaDebOrg, AnaCreOrg, AnaDebPiv, AnaCrePiv, AnaQte, AnaQte2});
}

void TListeAnalytique::Modifier(int Idx, const TAnalytique& Analytique)
{
    EAnalytique(Idx, Analytique);
    if (Analytique.ANA_CODE == CodeNonEcrit)
        throw EGestion(QStringLiteral("Impossible de modifer une ligne analytique vide !"));
    // ANA_DEB and ANA_CRE in memory are the columns ANA_DEB_ORG and ANA_CRE_ORG. As for a due
    // date, the row is found by its own key and LE_CODE can move it to another line.
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                        QStringLiteral("UPDATE ANALYTIQUE SET ANA_N1 = %1, ANA_N2 = %2, ANA_N3 = %3, ANA_DEB_ORG = %4, "
                                       "ANA_CRE_ORG = %5, ANA_DEB_PIV = %6, ANA_CRE_PIV = %7, ANA_QTE = %8, "
                                       "ANA_QTE2 = %9, LE_CODE = %10 WHERE (ANA_CODE = %11)")
                            .arg(ZUBValSQLJet::Texte(Analytique.ANA_N1), ZUBValSQLJet::Texte(Analytique.ANA_N2),
                                 ZUBValSQLJet::Texte(Analytique.ANA_N3), ZUBValSQL::Monnaie(Analytique.ANA_DEB),
                                 ZUBValSQL::Monnaie(Analytique.ANA_CRE), ZUBValSQL::Monnaie(Analytique.ANA_DEB_PIV),
                                 ZUBValSQL::Monnaie(Analytique.ANA_CRE_PIV), ZUBValSQL::Monnaie(Analytique.ANA_QTE),
                                 ZUBValSQL::Monnaie(Analytique.ANA_QTE2), QString::number(Analytique.LE_CODE),
                                 QString::number(Analytique.ANA_CODE)));
}

// Same order as for a due date: the row goes from the table first, and from the list only once
// that has succeeded.
void TListeAnalytique::Supprimer(int Num)
{
    VerifierIndex(Num);
    if (!FExportIN) {
        const int code = FElements[static_cast<std::size_t>(Num)].ANA_CODE;
        if (code == CodeNonEcrit)
            throw EGestion(QStringLiteral("Impossible de supprimer une ligne analytique vide !"));
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM ANALYTIQUE WHERE (ANA_CODE = %1)").arg(code));
    }
    SupprimerCache(Num);
}

// Serves the cache and the direct query alike, both selecting every column of ANALYTIQUE. FLeCode
// must already be set, and the caller moves to the next row.
void TListeAnalytique::AjouterLigneEnregistree(TMemDataSet& Table)
{
    TAnalytique a;
    a.LE_CODE = FLeCode;
    a.ANA_CODE = Table.FieldByName(QStringLiteral("ANA_CODE")).AsInteger();
    a.ANA_N1 = Table.FieldByName(QStringLiteral("ANA_N1")).AsString();
    a.ANA_N2 = Table.FieldByName(QStringLiteral("ANA_N2")).AsString();
    a.ANA_N3 = Table.FieldByName(QStringLiteral("ANA_N3")).AsString();
    a.ANA_DEB = Table.FieldByName(QStringLiteral("ANA_DEB_ORG")).AsCurrency();
    a.ANA_CRE = Table.FieldByName(QStringLiteral("ANA_CRE_ORG")).AsCurrency();
    a.ANA_DEB_PIV = Table.FieldByName(QStringLiteral("ANA_DEB_PIV")).AsCurrency();
    a.ANA_CRE_PIV = Table.FieldByName(QStringLiteral("ANA_CRE_PIV")).AsCurrency();
    a.ANA_QTE = Table.FieldByName(QStringLiteral("ANA_QTE")).AsCurrency();
    a.ANA_QTE2 = Table.FieldByName(QStringLiteral("ANA_QTE2")).AsCurrency();
    FElements.push_back(a);
}

void TListeAnalytique::ChargerAnalytique(int LgnEcr, TCacheEcriture* CacheAnaEcr)
{
    FLeCode = LgnEcr;
    if (CacheAnaEcr) {
        // As for the due dates, a cache that does not hold the line means no analytic row, with no
        // query made.
        if (!CacheAnaEcr->Positionner(LgnEcr))
            return;
        TMemDataSet& table = CacheAnaEcr->Table();
        while (!table.Eof() && table.FieldByName(QStringLiteral("LE_CODE")).AsInteger() == LgnEcr) {
            AjouterLigneEnregistree(table);
            table.Next();
        }
        return;
    }
    // Without a cache, one query for this line alone, in the same order as the cached rows.
    auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT * FROM ANALYTIQUE WHERE (LE_CODE = %1) ORDER BY ANA_CODE").arg(LgnEcr), true);
    for (requete->First(); !requete->Eof(); requete->Next())
        AjouterLigneEnregistree(*requete);
}
