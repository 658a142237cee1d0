// The records the first pass reads before any entry: journals (7), accounts with their
// extra-accounting values and their balances of earlier exercises (4), account notes and
// calculations (N), archived monthly balances (8) and bank reconciliation lines of the history (9).
// Records 7, 4, N and 8 run inside the first pass's transaction block; their archived-balance
// statements wait in KbmMemTableRqArchivage, one per month, year and account, the last read
// winning. Every value from the file reaches a statement through the SQL-literal helpers.

#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "TexteNombre.h"
#include "U_DossierImportation.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_Lettrage.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBType.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBValSQL.h"

#include <array>

namespace {

const QString Enreg7 = QStringLiteral("COMPTA_ENREG_TYPE_7");
const QString Enreg4 = QStringLiteral("COMPTA_ENREG_TYPE_4");
const QString Enreg8 = QStringLiteral("COMPTA_ENREG_TYPE_8");
const QString Enreg9 = QStringLiteral("COMPTA_ENREG_TYPE_9");
const QString EnregN = QStringLiteral("COMPTA_ENREG_TYPE_N");

// The extra-accounting codes whose values are dates written day, month, year on eight digits.
bool EstCodeExtraDate(const QString& Code)
{
    if (Code == u"SDATE")
        return true;
    for (int i = 1; i <= 5; ++i)
        if (Code == QStringLiteral("SRSDAT%1").arg(i) || Code == QStringLiteral("SRNDAT%1").arg(i))
            return true;
    for (int i = 1; i <= 12; ++i)
        if (Code == QStringLiteral("S65PP%1NAI").arg(i, 2, 10, QLatin1Char('0')))
            return true;
    return false;
}

// An amount column: no value for zero.
void EcrireMontantOuRien(TField& Champ, Currency Montant)
{
    if (Montant == Currency())
        Champ.Clear();
    else
        Champ.SetAsCurrency(Montant);
}

// The integer part of the amount read as "ddmmyyyy".
TDateTime DateDepuisMontant(Currency Montant)
{
    const QString texte = QString::number(Montant.Raw() / Currency::Echelle).rightJustified(8, u'0');
    return EncodeDate(texte.mid(4, 4).toInt(), texte.mid(2, 2).toInt(), texte.left(2).toInt());
}

// The centralisation letter of a new account.
QString LettreCentralisation(const QString& Valeur)
{
    static const QString chiffres = QStringLiteral("012349");
    static const QString lettres = QStringLiteral("RAVTO*");
    const int position = chiffres.indexOf(Valeur.left(1));
    return position < 0 ? Valeur.left(1) : lettres.mid(position, 1);
}

// The last lettering code of an account from the number of its last lettering: the code reached
// by taking the next code (Nombre - 23) times from the empty one; empty for 23 or less.
QString LettrageDepuisNombre(int Nombre)
{
    QString code;
    for (int i = 23; i < Nombre; ++i)
        code = LettrageSuivant(code);
    return code;
}

// Debit and credit fields of exercise N-i (1 to 9) of an account record.
std::pair<QString, QString> ChampsExerciceAnterieur(int i)
{
    if (i == 1)
        return {QStringLiteral("CUM7"), QStringLiteral("CUM8")};
    if (i == 2)
        return {QStringLiteral("CUM9"), QStringLiteral("CUM10")};
    return {QStringLiteral("CUM_NM%1_D").arg(i), QStringLiteral("CUM_NM%1_C").arg(i)};
}

QString CleArchivage(int Mois, int Annee, const QString& Code)
{
    return QStringLiteral("%1;%2;%3").arg(Mois).arg(Annee).arg(Code);
}

// A row put in edit (or appended) is cancelled when its handler fails before posting it.
class TGardeEdition {
public:
    explicit TGardeEdition(TMemDataSet& Table) : FTable(Table) {}
    ~TGardeEdition()
    {
        if (FTable.State() == dsEdit || FTable.State() == dsInsert)
            FTable.Cancel();
    }
    TGardeEdition(const TGardeEdition&) = delete;
    TGardeEdition& operator=(const TGardeEdition&) = delete;

private:
    TMemDataSet& FTable;
};

}   // namespace

QString TImportationComptaMelix::Champ(const QString& Ligne, const QString& Nom, const QString& Enregistrement) const
{
    QString valeur;
    ExtraireChamp(Ligne, Nom, valeur, true, Enregistrement);
    return valeur;
}

TContexteConversion TImportationComptaMelix::ContexteConversion()
{
    return TContexteConversion{Dossier(), ListeErr, ListeAvert, NumLgn, FLimiterCodeComptes};
}

// ---- journal record 7

void TImportationComptaMelix::ImporterJournal(const QString& Ligne)
{
    const QString lu = Champ(Ligne, QStringLiteral("INJ_NUM"), Enreg7);
    QString code = lu;
    if (!NettoyerCode(code))
        AjouterCompteRendu(QStringLiteral("Le code journal %1 est invalide et à été renommé en %2").arg(lu, code));
    TZUBTable& journal = DataModuleBDDCompta().TableJOURNAL();
    TGardeEdition garde(journal);
    if (journal.FindKey({Variant(code)})) {
        ZUBBdd::EditerEnreg(journal);
    } else {
        ZUBBdd::AjouterEnreg(journal);
        journal.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(code);
    }
    for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_7)); ++i) {
        const TChamp& champ = COMPTA_ENREG_TYPE_7[i];
        const QString dest = QString::fromLatin1(champ.Dest);
        if (dest.isEmpty())
            continue;
        const QString src = QString::fromLatin1(champ.Src);
        QString valeur;
        ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_7, valeur);
        if (src == u"INJ_DDS") {
            journal.FieldByName(QStringLiteral("JNL_DER_ANNEE")).SetAsString(valeur.left(4).trimmed());
            valeur = valeur.mid(4, 2);
        }
        if (valeur.trimmed().isEmpty()) {
            if (src == u"INJ_TTVA")
                valeur = QStringLiteral("0");
            else if (src == u"INJ_CIE")
                valeur = QStringLiteral("N");
            else if (src == u"INJ_NAT")
                valeur = QStringLiteral("4");
            else if (src == u"INJ_TYS")
                valeur = QStringLiteral("P");
            else
                continue;
        }
        if (dest == u"JNL_CODE")
            continue;
        if (src == u"INJ_TTVA")
            journal.FieldByName(dest).SetAsFloat(StrToFloat(valeur.trimmed()) / 100.0);
        else
            journal.FieldByName(dest).SetAsString(valeur);
    }
    ZUBBdd::ValiderEnreg(journal);
}

// ---- account record 4

void TImportationComptaMelix::ImporterCompte(const QString& Ligne)
{
    const QString code = Champ(Ligne, QStringLiteral("INP_CPT"), Enreg4);
    if (code.length() <= 1)
        return;
    if (code.startsWith(u'S')) {
        ImporterExtraComptable(Ligne, code);
        return;
    }
    if (code.startsWith(u'X'))
        return;
    QString message;
    const QString converti = ConvertirCodeCompte(code, message, ContexteConversion());
    if (!message.isEmpty()) {
        ListeAvert.Add(message);
        return;
    }
    ImporterCompteGeneral(Ligne, converti);
}

void TImportationComptaMelix::ImporterExtraComptable(const QString& Ligne, const QString& Code)
{
    TZUBTable& extra = *TableEXTRA_COMPTABLE;
    TGardeEdition garde(extra);
    if (extra.FindKey({Variant(Code), Variant(0)})) {
        ZUBBdd::EditerEnreg(extra);
    } else {
        ZUBBdd::AjouterEnreg(extra);
        extra.FieldByName(QStringLiteral("EC_CODE")).SetAsString(Code);
        extra.FieldByName(QStringLiteral("EC_MOIS")).SetAsInteger(0);
    }
    const QString nom50 = Champ(Ligne, QStringLiteral("INP_NOM_50"), Enreg4);
    const QString nom = Champ(Ligne, QStringLiteral("INP_NOM"), Enreg4);
    if (!nom50.trimmed().isEmpty())
        extra.FieldByName(QStringLiteral("EC_LIB")).SetAsString(nom50);
    else if (!nom.trimmed().isEmpty())
        extra.FieldByName(QStringLiteral("EC_LIB")).SetAsString(nom);
    auto difference = [&](const char* Debit, const char* Credit) {
        return MontantCentiemes(Champ(Ligne, QString::fromLatin1(Debit), Enreg4))
               - MontantCentiemes(Champ(Ligne, QString::fromLatin1(Credit), Enreg4));
    };
    const std::array<std::pair<const char*, Currency>, 4> valeurs = {{
        {"EC_V10", difference("CUM5", "CUM6")},
        {"EC_V0", difference("CUM3", "CUM4")},
        {"EC_V1", difference("CUM7", "CUM8")},
        {"EC_V2", difference("CUM9", "CUM10")},
    }};
    const bool date = EstCodeExtraDate(Code);
    for (const auto& [colonne, montant] : valeurs) {
        TField& champ = extra.FieldByName(QString::fromLatin1(colonne));
        if (date && montant != Currency())
            champ.SetAsFloat(DateDepuisMontant(montant));
        else
            EcrireMontantOuRien(champ, montant);
    }
    ZUBBdd::ValiderEnreg(extra);
}

void TImportationComptaMelix::ImporterCompteGeneral(const QString& Ligne, const QString& Code)
{
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    TZUBTable* table = &compta.TableCOMPTE();
    bool nouveau = false;
    if (!table->FindKey({Variant(Code)})) {
        table = &compta.TableCOLLECTIF();
        if (!table->FindKey({Variant(Code)})) {
            nouveau = true;
            table = Champ(Ligne, QStringLiteral("INP_COL"), Enreg4) == u"O" ? &compta.TableCOLLECTIF()
                                                                            : &compta.TableCOMPTE();
        }
    }
    {
        TGardeEdition garde(*table);
        if (nouveau) {
            ZUBBdd::AjouterEnreg(*table);
            table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Code);
        } else {
            ZUBBdd::EditerEnreg(*table);
        }
        EcrireChampsCompte(Ligne, Code, *table, nouveau);
        ZUBBdd::ValiderEnreg(*table);
    }
    const QString revision = Champ(Ligne, QStringLiteral("INP_REV"), Enreg4);
    if (!revision.trimmed().isEmpty() && revision != u"N")
        CptCodeRev.Add(Code);
    ImporterBalancesAnterieures(Ligne, Code);
}

void TImportationComptaMelix::EcrireChampsCompte(const QString& Ligne, const QString& Code, TZUBTable& Table,
                                                 bool Nouveau)
{
    for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_4)); ++i) {
        const TChamp& champ = COMPTA_ENREG_TYPE_4[i];
        const QString dest = QString::fromLatin1(champ.Dest);
        if (dest.isEmpty())
            continue;
        const QString src = QString::fromLatin1(champ.Src);
        QString valeur;
        ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_4, valeur);
        if (valeur.trimmed().isEmpty()) {
            if (src != u"INP_NOM")
                continue;
            valeur = QStringLiteral("Compte n°") + Code;
        }
        TField& colonne = Table.FieldByName(dest);
        if (src == u"INP_CEN") {
            if (Nouveau)
                colonne.SetAsString(LettreCentralisation(valeur));
        } else if (src == u"INP_CPT") {
            Table.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(valeur.left(1));
        } else if (src == u"INP_NLET") {
            const QString code = LettrageDepuisNombre(StrToInt(valeur.trimmed()));
            if (!code.isEmpty())
                colonne.SetAsString(code);
        } else if (src == u"INP_DERN_LET") {
            colonne.SetAsString(valeur.length() > 4 ? valeur.mid(1, 4) : valeur);
        } else if (src == u"INP_LET") {
            if (Nouveau)
                colonne.SetAsString(valeur == u"1" || valeur == u"O" ? QStringLiteral("O") : QStringLiteral("N"));
        } else if (src == u"INP_COL") {
            colonne.SetAsBoolean(valeur == u"O");
        } else if (src == u"INP_CPT_COL" || src == u"INP_CPT_REF") {
            if (src == u"INP_CPT_COL" && (valeur == u"G40" || valeur == u"G41"))
                continue;
            QString message;
            const QString converti = ConvertirCodeCompte(valeur, message, ContexteConversion());
            if (!message.isEmpty())
                ListeAvert.Add(message);
            colonne.SetAsString(converti);
        } else if (src == u"INP_CH_LIBRE1" || src == u"INP_CH_LIBRE2") {
            colonne.SetAsBoolean(valeur == u"O");
        } else if (src == u"INP_DATE_REL") {
            if (valeur != u"00000000")
                colonne.SetAsDateTime(DateAAAAMMJJ(valeur));
        } else if (dest != u"CPT_LIB" || Nouveau || FRepriseLibelle) {
            colonne.SetAsString(valeur);
        }
    }
}

// The balances of the exercises N-1 to N-9 carried by an account record, as archived-balance
// statements for the last month of each exercise; the dates of an exercise the dossier does not
// know yet are made one year before the next one.
void TImportationComptaMelix::ImporterBalancesAnterieures(const QString& Ligne, const QString& Code)
{
    int dernier = 0;
    for (int i = 9; i >= 1 && dernier == 0; --i) {
        const auto [debit, credit] = ChampsExerciceAnterieur(i);
        if (MontantCentiemes(Champ(Ligne, debit, Enreg4)) != Currency()
            || MontantCentiemes(Champ(Ligne, credit, Enreg4)) != Currency())
            dernier = i;
    }
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    TZUBTable& parametre = compta.TablePARAMETRE();
    bool parametresChanges = false;
    for (int i = 1; i <= dernier; ++i) {
        const auto [champDebit, champCredit] = ChampsExerciceAnterieur(i);
        const Currency debit = MontantCentiemes(Champ(Ligne, champDebit, Enreg4));
        const Currency credit = MontantCentiemes(Champ(Ligne, champCredit, Enreg4));
        TField& fin = parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i));
        if (fin.IsNull() || fin.AsDateTime() == TDateTime()) {
            const TDateTime debutSuivant =
                i == 1 ? DateDebutExercice() : parametre.FieldByName(QStringLiteral("PAR_DEB_EX%1").arg(i - 1)).AsDateTime();
            const TDateTime finSuivant =
                i == 1 ? DateFinExercice() : parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i - 1)).AsDateTime();
            TGardeEdition garde(parametre);
            ZUBBdd::EditerEnreg(parametre);
            parametre.FieldByName(QStringLiteral("PAR_DEB_EX%1").arg(i))
                .SetAsDateTime(ZUBDateHeure::DatePlusNAnnee(debutSuivant, -1));
            parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i))
                .SetAsDateTime(ZUBDateHeure::DatePlusNAnnee(finSuivant, -1));
            ZUBBdd::ValiderEnreg(parametre);
            parametresChanges = true;
        }
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i)).AsDateTime(), annee, mois, jour);
        if (debit == Currency() && credit == Currency())
            continue;
        QString requete;
        if (TableARCHIVAGE->FindKey({Variant(mois), Variant(annee), Variant(Code)}))
            requete = QStringLiteral("UPDATE ARCHIVAGE SET ARC_DEB_CUM = %1, ARC_CRE_CUM = %2 WHERE (ARC_ANNEE = %3) AND "
                                     "(ARC_MOIS = %4) AND (CPT_CODE = %5)")
                          .arg(ZUBValSQL::Monnaie(debit), ZUBValSQL::Monnaie(credit))
                          .arg(annee)
                          .arg(mois)
                          .arg(ZUBValSQLJet::Texte(Code));
        else
            requete = QStringLiteral("INSERT INTO ARCHIVAGE (ARC_ANNEE, ARC_MOIS, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM) "
                                     "VALUES (%1, %2, %3, %4, %5)")
                          .arg(annee)
                          .arg(mois)
                          .arg(ZUBValSQLJet::Texte(Code), ZUBValSQL::Monnaie(debit), ZUBValSQL::Monnaie(credit));
        KbmMemTableRqArchivage.insert(CleArchivage(mois, annee, Code), requete);
    }
    if (parametresChanges)
        compta.MAJParametres();
}

// ---- note record N

void TImportationComptaMelix::ImporterNoteCompte(const QString& Ligne)
{
    QString message;
    const QString code = ConvertirCodeCompte(Champ(Ligne, QStringLiteral("INN_CPT"), EnregN), message, ContexteConversion());
    if (!message.isEmpty()) {
        ListeAvert.Add(message);
        return;
    }
    CreerCompteImporte(Dossier(), code, QString(), CompteCree);
    TZUBTable& compte = DataModuleBDDCompta().TableCOMPTE();
    // A root "40" or "41" is never created: its note would land on another account.
    if (!compte.FindKey({Variant(code)}))
        return;
    const QString ordre = Champ(Ligne, QStringLiteral("INN_ORD"), EnregN);
    const QString texte = Champ(Ligne, QStringLiteral("INN_TXT"), EnregN);
    QString montant = texte.mid(45, 15).trimmed();
    montant.remove(u' ');
    montant.replace(u'.', u',');
    TGardeEdition garde(compte);
    ZUBBdd::EditerEnreg(compte);
    if (EstNumerique(Ligne.mid(73, 2)) && EstNumerique(montant)) {
        const QString valeur = FloatToStr(StrToFloat(montant));
        const QString ligneCalcul =
            QStringList{ordre, texte.left(45).trimmed(), valeur, valeur}.join(u'\t');
        TField& calcul = compte.FieldByName(QStringLiteral("CPT_CALCUL"));
        const QString existant = ZUBMemo::Formater(calcul.AsString());
        if (ordre == u"01")
            calcul.SetAsString(ligneCalcul);
        else
            calcul.SetAsString(existant.isEmpty() ? ligneCalcul : existant + u'\t' + ligneCalcul);
    } else if (!texte.trimmed().isEmpty()) {
        TField& nota = compte.FieldByName(QStringLiteral("CPT_NOTA"));
        nota.SetAsString(ordre == u"01" ? texte : nota.AsString() + QStringLiteral("\r\n") + texte);
    }
    ZUBBdd::ValiderEnreg(compte);
}

// ---- balance record 8

void TImportationComptaMelix::ImporterBalanceArchivee(const QString& Ligne)
{
    const QString code = Champ(Ligne, QStringLiteral("INB_NUM"), Enreg8);
    if (code.startsWith(u'X'))
        return;
    if (code.startsWith(u'S'))
        ImporterExtraComptableMensuel(Ligne, code);
    else
        ImporterBalanceCompte(Ligne, code);
}

void TImportationComptaMelix::ImporterBalanceCompte(const QString& Ligne, const QString& Code)
{
    QString message;
    const QString converti = ConvertirCodeCompte(Code, message, ContexteConversion());
    if (!message.isEmpty())
        ListeAvert.Add(message);
    const int mois = StrToInt(Champ(Ligne, QStringLiteral("INB_MM"), Enreg8).trimmed());
    const int annee = StrToInt(Champ(Ligne, QStringLiteral("INB_AA"), Enreg8).trimmed());
    const bool nouveau = !TableARCHIVAGE->FindKey({Variant(mois), Variant(annee), Variant(converti)});
    QStringList colonnes, valeurs;
    for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_8)); ++i) {
        const TChamp& champ = COMPTA_ENREG_TYPE_8[i];
        const QString dest = QString::fromLatin1(champ.Dest);
        if (dest.isEmpty())
            continue;
        if (!nouveau && (dest == u"ARC_MOIS" || dest == u"ARC_ANNEE" || dest == u"CPT_CODE"))
            continue;
        const QString src = QString::fromLatin1(champ.Src);
        QString valeur;
        ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_8, valeur);
        if (src == u"INB_NUM") {
            CreerCompteImporte(Dossier(), converti, QString(), CompteCree);
            valeur = ZUBValSQLJet::Texte(converti);
        } else if (src == u"INB_AA" || src == u"INB_MM") {
            valeur = QString::number(src == u"INB_AA" ? annee : mois);
        } else if (champ.TypeValeur == tvcNumerique) {
            const Currency montant = MontantCentiemes(valeur);
            if (montant == Currency())
                continue;
            valeur = ZUBValSQL::Monnaie(montant);
        } else {
            if (valeur.trimmed().isEmpty())
                continue;
            valeur = ZUBValSQLJet::Texte(valeur);
        }
        colonnes << dest;
        valeurs << valeur;
    }
    QString requete;
    if (nouveau) {
        requete = QStringLiteral("INSERT INTO ARCHIVAGE (%1) VALUES (%2)").arg(colonnes.join(QStringLiteral(", ")),
                                                                              valeurs.join(QStringLiteral(", ")));
    } else {
        // Nothing to set on an existing row: an UPDATE without SET would fail the whole block.
        if (colonnes.isEmpty())
            return;
        QStringList affectations;
        for (int i = 0; i < colonnes.size(); ++i)
            affectations << colonnes[i] + QStringLiteral(" = ") + valeurs[i];
        requete = QStringLiteral("UPDATE ARCHIVAGE SET %1 WHERE (ARC_MOIS = %2) AND (ARC_ANNEE = %3) AND (CPT_CODE = %4)")
                      .arg(affectations.join(QStringLiteral(", ")))
                      .arg(mois)
                      .arg(annee)
                      .arg(ZUBValSQLJet::Texte(converti));
    }
    KbmMemTableRqArchivage.insert(CleArchivage(mois, annee, converti), requete);
}

// A monthly extra-accounting value goes to the column of the exercise (N to N-4) holding the
// month's last day.
void TImportationComptaMelix::ImporterExtraComptableMensuel(const QString& Ligne, const QString& Code)
{
    const int mois = StrToInt(Champ(Ligne, QStringLiteral("INB_MM"), Enreg8).trimmed());
    const int annee = StrToInt(Champ(Ligne, QStringLiteral("INB_AA"), Enreg8).trimmed());
    if (mois < 1 || mois > 12)
        throw EGestion(QStringLiteral("Archivage: mois/année non géré (%1/%2)").arg(mois).arg(annee));
    const TDateTime date = FinDeMois(annee, mois);
    const int connus = DataModuleBDDCompta().NbAnneesAnterieures();
    int exercice = -1;
    for (int i = 0; i <= 4 && exercice < 0; ++i) {
        const int base = std::min(i, connus);
        TDateTime debut = DateDebutExerciceNMoins(base);
        TDateTime fin = DateFinExerciceNMoins(base);
        if (i > base) {
            debut = ZUBDateHeure::DatePlusNAnnee(debut, base - i);
            fin = ZUBDateHeure::DatePlusNAnnee(fin, base - i);
        }
        if (debut <= date && date <= fin)
            exercice = i;
    }
    if (exercice < 0)
        throw EGestion(QStringLiteral("Archivage: mois/année non géré (%1/%2)").arg(mois).arg(annee));
    TZUBTable& extra = *TableEXTRA_COMPTABLE;
    TGardeEdition garde(extra);
    if (extra.FindKey({Variant(Code), Variant(mois)})) {
        ZUBBdd::EditerEnreg(extra);
    } else {
        ZUBBdd::AjouterEnreg(extra);
        extra.FieldByName(QStringLiteral("EC_CODE")).SetAsString(Code);
        extra.FieldByName(QStringLiteral("EC_MOIS")).SetAsInteger(mois);
    }
    extra.FieldByName(QStringLiteral("EC_V%1").arg(exercice))
        .SetAsCurrency(MontantCentiemes(Champ(Ligne, QStringLiteral("INB_DEB_CUM"), Enreg8))
                       - MontantCentiemes(Champ(Ligne, QStringLiteral("INB_CRE_CUM"), Enreg8)));
    ZUBBdd::ValiderEnreg(extra);
}

// ---- reconciliation record 9

void TImportationComptaMelix::ImporterRapprochement(const QString& Ligne)
{
    auto champ = [&](const char* Nom) { return Champ(Ligne, QString::fromLatin1(Nom), Enreg9); };
    QString message;
    const QString code = ConvertirCodeCompte(champ("INR_COMPTE"), message, ContexteConversion());
    if (!message.isEmpty())
        ListeAvert.Add(message);
    if (code.startsWith(u'X'))
        return;
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    if (!TableHISTO_ECRITURE)
        TableHISTO_ECRITURE = ZUBBdd::CreerTable(base, QStringLiteral("HISTO_ECRITURE"), QStringLiteral("PrimaryKey"));
    QString journal = champ("INR_JL");
    NettoyerCode(journal);
    CreerJournalImporte(Dossier(), journal, QStringLiteral("3"));

    const QString dateLigne = champ("INR_DAT");
    const int anneeLigne = StrToInt(dateLigne.left(4));
    const int moisLigne = StrToInt(dateLigne.mid(4, 2));
    const int jourLigne = StrToInt(dateLigne.mid(6, 2));
    const QString monnaie = champ("INR_DEVISE");
    TZUBTable& entete = *TableHISTO_ECRITURE;
    {
        TGardeEdition garde(entete);
        ZUBBdd::AjouterEnreg(entete);
        entete.FieldByName(QStringLiteral("HE_ANNEE")).SetAsInteger(anneeLigne);
        entete.FieldByName(QStringLiteral("HE_MOIS")).SetAsInteger(moisLigne);
        entete.FieldByName(QStringLiteral("HE_MON")).SetAsString(monnaie);
        entete.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(journal);
        ZUBBdd::ValiderEnreg(entete);
    }
    const int heCode = entete.FieldByName(QStringLiteral("HE_CODE")).AsInteger();

    Currency debit, credit;
    RepartirMontant(champ("INR_DC"), MontantCentiemes(champ("INR_MTO")), debit, credit);
    const QString tauxLu = champ("INR_TAUX").trimmed();
    double taux = 1.0;
    if (EstNumerique(tauxLu) && StrToFloat(tauxLu) != 0.0)
        taux = StrToFloat(tauxLu) / 100000.0;

    const QString rapprochement = champ("INR_RAPDOR");
    const int anneeRapp = StrToInt(rapprochement.left(4).trimmed().isEmpty() ? QStringLiteral("0") : rapprochement.left(4));
    const int moisRapp = StrToInt(rapprochement.mid(4, 2).trimmed().isEmpty() ? QStringLiteral("0") : rapprochement.mid(4, 2));
    const TDateTime dateRapp = anneeRapp == 0 && moisRapp == 0 ? TDateTime() : FinDeMois(anneeRapp, moisRapp);

    Currency debitPivot = debit, creditPivot = credit;
    if (monnaie.left(1) != QString(MonnaieExercice())) {
        const TDateTime date = EncodeDate(anneeLigne, moisLigne, jourLigne);
        debitPivot = ConvertirEuroFranc(MonnaieExercice(), date, debit);
        creditPivot = ConvertirEuroFranc(MonnaieExercice(), date, credit);
    }
    CreerCompteImporte(Dossier(), code, QString(), CompteCree);
    QString piece = champ("INR_PIE3");
    if (piece.trimmed().isEmpty())
        piece = champ("INR_PIE2");
    if (piece.trimmed().isEmpty())
        piece = champ("INR_PIE");
    QString libelle = champ("INR_LIB2");
    if (libelle.trimmed().isEmpty())
        libelle = champ("INR_LIB");

    const QString insertion =
        QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_JOUR, HLE_ORDRE, HLE_PIECE, HLE_LIB, HLE_DEB_ORG, "
                       "HLE_CRE_ORG, HLE_DEB_PIV, HLE_CRE_PIV, HE_CODE, CPT_CODE, HLE_RAPP, HLE_TAUX) VALUES "
                       "(%1, 1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)");
    auto ligne = [&](Currency D, Currency C, Currency DPiv, Currency CPiv, const QString& Compte, const QString& Rapp) {
        return insertion.arg(jourLigne)
            .arg(ZUBValSQLJet::Texte(piece), ZUBValSQLJet::Texte(libelle), ZUBValSQL::Monnaie(D), ZUBValSQL::Monnaie(C),
                 ZUBValSQL::Monnaie(DPiv), ZUBValSQL::Monnaie(CPiv))
            .arg(heCode)
            .arg(ZUBValSQLJet::Texte(Compte), Rapp, ZUBValSQL::Double(taux));
    };
    ListeRequetesRapprochement.Add(ligne(debit, credit, debitPivot, creditPivot, code, ZUBValSQLJet::LaDate(dateRapp)));
    CreerCompteImporte(Dossier(), QStringLiteral("471"), QString(), CompteCree);
    // The counterpart carries day 8 of the date count (7 January 1900) as its reconciliation mark,
    // written as a date so that every engine takes it.
    ListeRequetesRapprochement.Add(
        ligne(credit, debit, creditPivot, debitPivot, QStringLiteral("471"), ZUBValSQLJet::LaDate(TDateTime(8))));
}
