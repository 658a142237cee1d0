// Two one-off repairs of payroll commons older than versions 40 and 87 of the delivered
// parameters: the supplementary pension and provident lines moved to their generic fund types,
// and the funds of the URSSAF offices whose SIRET number changed.
#include "U_MajPaie_Commande.h"

#include "D_BDDPaie.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// A fund line moved under the generic fund type Generique (copied there when it has no line of
// that rubric yet), its former line deleted.
void DeplacerLigne(TZUBQuery& Ligne, const QString& Generique)
{
    // Reads a field of the current line as a quoted SQL text literal, ready for the INSERT below.
    // Ligne must therefore stay on the same row until the insert has been built.
    const auto t = [&](const char* Champ) { return ZUBValSQLJet::Texte(Ligne.FieldByName(QLatin1String(Champ)).AsString()); };
    const int rubrique = Ligne.FieldByName(QStringLiteral("RUB_CODE")).AsInteger();
    const QString source = Ligne.FieldByName(QStringLiteral("TB_CODE")).AsString();
    // TB_CODE and RUB_CODE together act as the key. If rubric 5000 is moved from two fund types,
    // the first row finds a count of 0 and is inserted; the second finds 1 and is only deleted.
    // The generic line already present wins and nothing is merged into it.
    if (ZUBBdd::CompterNbEnregRequete(AliasCPaie, QStringLiteral("SELECT * FROM LIGNE_CAISSE WHERE ((TB_CODE = %1) and (RUB_CODE "
                                                            "= %2))")
                                                 .arg(ZUBValSQLJet::Texte(Generique), QString::number(rubrique)))
        == 0)
        ZUBBdd::ExecuterSQL(
            AliasCPaie, QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_SAL_CRE, PODC_CHG_DEB, "
                                  "PODC_CHG_CRE, PODC_EXCLURE, PODC_NAT_ASS, PODC_CODE_ORG, PODC_CODE_INST, LD_CODE, "
                                  "PODC_CODE_SPEC, PODC_CODE_QUAL) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                                  "%13)")
                       .arg(ZUBValSQLJet::Texte(Generique), QString::number(rubrique), t("PODC_SAL_DEB"),
                            t("PODC_SAL_CRE"), t("PODC_CHG_DEB"), t("PODC_CHG_CRE"),
                            ZUBValSQLJet::Booleen(BooleenPaie(Ligne.FieldByName(QStringLiteral("PODC_EXCLURE")).AsString())),
                            t("PODC_NAT_ASS"), t("PODC_CODE_ORG"), t("PODC_CODE_INST"), t("LD_CODE"), t("PODC_CODE_SPEC"),
                            t("PODC_CODE_QUAL")));
    // Runs whether or not the copy was needed, and comes after the insert so that the rubric is
    // held by at least one of the two types throughout. Generique must differ from source,
    // otherwise this would delete the very line the count has just found.
    ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("DELETE FROM LIGNE_CAISSE WHERE (TB_CODE = %1) and (RUB_CODE = %2)")
                                   .arg(ZUBValSQLJet::Texte(source), QString::number(rubrique)));
}

// Requete must select every column of LIGNE_CAISSE, since DeplacerLigne reads the accounts, codes
// and flags of the row by name. An empty result moves nothing.
void DeplacerLignes(const QString& Requete, const QString& Generique)
{
    const auto lignes = ZUBBdd::CreerRequete(AliasCPaie, Requete, true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) DeplacerLigne(*lignes, Generique);
}

// A copy of the fund Source under the code Nouveau with its agreement, fund type and label.
void CopierBordereau(const QString& Nouveau, const QString& Agrement, const QString& TbCode, const QString& Source,
                     const QString& Libelle)
{
    // One table object serves for the search, the reading of the source and the append, so each
    // Locate moves the position the next step works from.
    const auto bordereaux = ZUBBdd::CreerTable(AliasCPaie, QStringLiteral("BORDEREAUX"), QStringLiteral("PrimaryKey"));
    if (!bordereaux->Locate(QStringLiteral("BDX_CODE"), {Variant(Source)})) return;
    // An existing fund under the new code is reported and left as it stands, which keeps BDX_CODE
    // from being used twice.
    if (bordereaux->Locate(QStringLiteral("BDX_CODE"), {Variant(Nouveau)})) {
        ZUBLog::Signaler(QStringLiteral("Le bordereau \"%1\" existe déjà dans le  C_Paie").arg(Nouveau));
        return;
    }
    // The search for Nouveau has just been run on the same table, so the position is set back on
    // the source before its fields are read.
    bordereaux->Locate(QStringLiteral("BDX_CODE"), {Variant(Source)});
    // The values are held outside the table because Append leaves the source row for a new record.
    // Going through FieldCount also carries over columns this code does not name.
    QHash<QString, Variant> valeurs;
    for (int i = 0; i < bordereaux->FieldCount(); ++i)
        valeurs.insert(bordereaux->Fields(i).FieldName(), bordereaux->Fields(i).AsVariant());
    // These four entries replace the copied ones before anything is written; the remaining columns
    // keep the values of the source.
    valeurs[QStringLiteral("BDX_CODE")] = Variant(Nouveau.trimmed());
    valeurs[QStringLiteral("BDX_NUM_AGR")] = Variant(Agrement.trimmed());
    valeurs[QStringLiteral("TB_CODE")] = Variant(TbCode.trimmed());
    valeurs[QStringLiteral("BDX_LIB")] = Variant(Libelle.trimmed());
    bordereaux->Append();
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) bordereaux->FieldByName(it.key()).SetAsVariant(it.value());
    bordereaux->Post();
}

bool AgrementPresent(const QString& Agrement)
{
    return ZUBBdd::ExisteValeur(AliasCPaie, QStringLiteral("BORDEREAUX"), QStringLiteral("BDX_NUM_AGR"), Agrement);
}

// Gives the BDX_CODE of a fund holding this agreement. The callers take an empty text to mean
// there is no such fund and skip the copy.
QString BordereauAgrement(const QString& Agrement)
{
    return LireTextePaie(AliasCPaie,
                         QStringLiteral("SELECT BDX_CODE FROM BORDEREAUX WHERE BDX_NUM_AGR = %1").arg(ZUBValSQLJet::Texte(Agrement)),
                         QStringLiteral("BDX_CODE"));
}

} // namespace

// The fund lines are moved first, on every call; the funds themselves are changed only if neither
// H023 nor H025 exists yet. A moved line has lost its former TB_CODE, so a second call no longer
// finds it there.
void TMajPaie::ReparerParametrageVersion40()
{
    // Condition shared by the two queries below, so that the types whose lines are moved and the
    // types whose TB_OPS is changed are chosen by the same three institution codes.
    const QString retraite = QStringLiteral("((PODC_CODE_INST = \"0579\") OR (PODC_CODE_INST = \"0959\") OR "
                                            "(PODC_CODE_INST = \"0993\"))");
    // The subquery looks at the whole fund type, not at the line. In a type holding both an A020
    // line and a 0579 line, the A020 line is moved and the 0579 line stays.
    DeplacerLignes(QStringLiteral("SELECT * FROM LIGNE_CAISSE WHERE ((PODC_CODE_INST = \"A020\") OR (PODC_CODE_INST = "
                                  "\"C067\")) AND (TB_CODE IN (SELECT TB_CODE FROM LIGNE_CAISSE WHERE %1)) ORDER BY TB_CODE")
                       .arg(retraite),
                   QStringLiteral("#MORNAY_RT"));
    // The lines that satisfy this condition are not the ones selected for the move above, so the
    // types can still be recognised by them at this point.
    for (const QString& type :
         LireColonnePaie(AliasCPaie, QStringLiteral("SELECT TB_CODE FROM LIGNE_CAISSE WHERE %1 GROUP BY TB_CODE").arg(retraite),
                         QStringLiteral("TB_CODE")))
        ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("UPDATE TYPE_BORDEREAU SET TB_OPS = \"I\" WHERE (TB_CODE = %1)")
                                       .arg(ZUBValSQLJet::Texte(type)));
    // Same principle for the provident lines: 0971 and 0954 leave a type only if it also holds a
    // C017, A150 or A510 line. The two codes are handled in separate passes with the same target.
    for (const char* institution : {"0971", "0954"})
        DeplacerLignes(QStringLiteral("SELECT * FROM LIGNE_CAISSE WHERE (PODC_CODE_INST = \"%1\") AND (TB_CODE IN (SELECT "
                                      "TB_CODE FROM LIGNE_CAISSE WHERE (PODC_CODE_INST = \"C017\") OR (PODC_CODE_INST = "
                                      "\"A150\") OR (PODC_CODE_INST = \"A510\")))")
                           .arg(QLatin1String(institution)),
                       QStringLiteral("#DO_PREV"));
    // Marks the second half as done once. Without it another call would put "Prevoyance " in front
    // of labels that already have it.
    if (AgrementPresent(QStringLiteral("H023")) || AgrementPresent(QStringLiteral("H025"))) return;
    // The fund code must be read before the update below, after which no fund answers to G023 any
    // more.
    const QString mornay = BordereauAgrement(QStringLiteral("G023"));
    if (!mornay.isEmpty()) {
        // Frees G023 for the copy: the existing fund goes on under H023, and its copy takes over
        // G023 with the new fund type. In the opposite order, this update would renumber the copy
        // as well.
        ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("UPDATE BORDEREAUX SET BDX_NUM_AGR = \"H023\" WHERE (BDX_NUM_AGR = \"G023\")"));
        CopierBordereau(QStringLiteral("MORNAY_RT"), QStringLiteral("G023"), QStringLiteral("#MORNAY_RT"), mornay,
                        QStringLiteral("MORNAY retraite"));
    }
    // Here the existing fund keeps G025 and it is the copy that receives the new agreement, H025,
    // so no update is needed first.
    const QString prevoyance = BordereauAgrement(QStringLiteral("G025"));
    if (!prevoyance.isEmpty())
        CopierBordereau(QStringLiteral("DO_PREV"), QStringLiteral("H025"), QStringLiteral("#DO_PREV"), prevoyance,
                        QStringLiteral("D&O IPRIAC/CARCEPT prévoyance"));
    // Selected after the copies so that the new H025 fund is included. The copy carrying G023
    // falls outside the selection and keeps its label and type.
    const auto fonds = ZUBBdd::CreerRequete(
        AliasCPaie, QStringLiteral("SELECT * FROM BORDEREAUX WHERE ((BDX_NUM_AGR = \"H023\") OR (BDX_NUM_AGR = \"H025\"))"), true);
    // Row by row, because each new label is built from the fund's own former one.
    for (fonds->First(); !fonds->Eof(); fonds->Next())
        ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("UPDATE BORDEREAUX SET BDX_TYPE = \"I\", BDX_LIB = %1 WHERE (BDX_CODE = %2)")
                                       .arg(ZUBValSQLJet::Texte(QStringLiteral("Prevoyance ")
                                                                + fonds->FieldByName(QStringLiteral("BDX_LIB")).AsString()),
                                            ZUBValSQLJet::Texte(fonds->FieldByName(QStringLiteral("BDX_CODE")).AsString())));
}

// Works in two stages: a table of former SIRET numbers is built from LISTE_URSSAF in the common
// database, then each fund of type U whose number is found there takes the identity of the current
// office.
void TMajPaie::ReparerParametrageVersion87()
{
    QHash<QString, QString> nouveaux;  // former SIRET → current one
    const auto urssaf = ZUBBdd::CreerRequete(AliasCPaieMT, QStringLiteral("SELECT * FROM LISTE_URSSAF WHERE (LU_ANC_SIRET <> \"\")"), true);
    // LU_ANC_SIRET can hold several former numbers, one per line.
    // "11111111100001\r\n11111111100002" gives two keys leading to the same LU_SIRET; blank pieces
    // are skipped. If two offices list the same former number, the last one read is kept.
    for (urssaf->First(); !urssaf->Eof(); urssaf->Next())
        for (const QString& ancien : urssaf->FieldByName(QStringLiteral("LU_ANC_SIRET")).AsString().split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (!ancien.trimmed().isEmpty())
                nouveaux.insert(ancien.trimmed(), urssaf->FieldByName(QStringLiteral("LU_SIRET")).AsString());
    const auto fonds = ZUBBdd::CreerRequete(AliasCPaie, QStringLiteral("SELECT * FROM BORDEREAUX WHERE (BDX_TYPE = \"U\")"), true);
    for (fonds->First(); !fonds->Eof(); fonds->Next()) {
        // A fund stores its SIRET in two columns, so they are joined to obtain the 14-digit form
        // used as key: 9 digits of BDX_SIREN, then 5 of BDX_NIC.
        const QString ancien = fonds->FieldByName(QStringLiteral("BDX_SIREN")).AsString()
                               + fonds->FieldByName(QStringLiteral("BDX_NIC")).AsString();
        if (!nouveaux.contains(ancien)) continue;
        const QString siret = nouveaux.value(ancien);
        const auto courant = ZUBBdd::CreerRequete(
            AliasCPaieMT, QStringLiteral("SELECT * FROM LISTE_URSSAF WHERE (LU_SIRET = %1)").arg(ZUBValSQLJet::Texte(siret)), true);
        courant->First();
        // Without a row for the current number there is no address to copy, and the fund is left
        // unchanged.
        if (courant->Eof()) continue;
        const auto t = [&](const char* Champ) {
            return ZUBValSQLJet::Texte(courant->FieldByName(QLatin1String(Champ)).AsString());
        };
        // The update goes by the former number, not by BDX_CODE, so funds sharing it are changed
        // together. The 14 digits are cut back into 9 and 5: 11111111100002 gives 111111111 and
        // 00002.
        ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("UPDATE BORDEREAUX SET BDX_LIB = %1, BDX_ADR1 = %2, BDX_ADR2 = %3, BDX_CP = "
                                                  "%4, BDX_VILLE = %5, BDX_SIREN = %6, BDX_NIC = %7 WHERE (BDX_SIREN = %8) "
                                                  "AND (BDX_NIC = %9)")
                                       .arg(t("LU_LIB"), t("LU_ADRESSE_1"), t("LU_ADRESSE_2"), t("LU_CP"), t("LU_VILLE"),
                                            ZUBValSQLJet::Texte(siret.left(9)), ZUBValSQLJet::Texte(siret.mid(9, 5)),
                                            ZUBValSQLJet::Texte(ancien.left(9)), ZUBValSQLJet::Texte(ancien.mid(9, 5))));
    }
}
