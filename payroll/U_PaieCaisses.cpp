/*
 * Brings the firm's payroll fund settings up to the delivered version, and carries them on into
 * the open dossier. MettreAJourParametrageCaisses compares the two version numbers, refreshes the
 * fund types, then the fund lines, labels and variables, and records the new version last. Each
 * refreshed row carries a stamp: 0 marks a row the firm has made its own, a positive number the
 * delivery it came from, and this decides whether a row may be overwritten or deleted. The dossier
 * functions then read the firm's tables, so they need the firm's update to have run first to see
 * the new delivery.
 */
#include "U_PaieCaisses.h"

#include "D_BDDPaie.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QSet>

namespace {

struct TColonneCaisse {
    const char* Nom;
    // Booleans are compared by meaning through BooleenPaie, because two databases may spell the
    // same value differently.
    bool Booleen;
};

// One refreshed table: its key, the columns compared and copied, its stamp column, the delivered
// request (with %1 for the firm's version), and whether only the generic fund types (codes
// beginning with "#") lose their rows the delivery no longer has.
struct TTableCaisse {
    // Borrowed from the data module, which must outlive the refresh.
    TZUBTable* Table;
    QStringList Cle;
    QList<TColonneCaisse> Colonnes;
    // In this column 0 marks a row owned by the firm, and 1 or more the delivery version that last
    // wrote it.
    QString Tampon;
    QString Requete;
    bool SeulementGeneriques;
};

// Takes the common base class, so the same key can be read from a delivered query and from a
// firm's table. The values follow the order of Cle, as Locate needs.
QList<Variant> ValeursCle(TZUBDataSet& Source, const QStringList& Cle)
{
    QList<Variant> valeurs;
    for (const QString& champ : Cle) valeurs << Source.FieldByName(champ).AsVariant();
    return valeurs;
}

QString CleValeurs(const QList<Variant>& Valeurs)
{
    QStringList parties;
    for (const Variant& v : Valeurs) parties << v.AsString().trimmed();
    // The separator keeps different keys apart: without it "A" with "BC" and "AB" with "C" would
    // both give "ABC". Trimming makes padded and unpadded codes equal.
    return parties.join(QStringLiteral("£¤"));
}

bool ColonnesEgales(TZUBTable& Firme, TZUBQuery& Livree, const QList<TColonneCaisse>& Colonnes)
{
    for (const TColonneCaisse& c : Colonnes) {
        const QString nom = QLatin1String(c.Nom);
        if (c.Booleen ? BooleenPaie(Firme.FieldByName(nom).AsString()) != BooleenPaie(Livree.FieldByName(nom).AsString())
                      : Firme.FieldByName(nom).AsString() != Livree.FieldByName(nom).AsString())
            return false;
    }
    return true;
}

// The caller must already have put the firm's table in edit or append mode, and must post
// afterwards. Values travel as variants, so that they do not pass through text.
void Copier(TZUBTable& Firme, TZUBQuery& Livree, const QList<TColonneCaisse>& Colonnes)
{
    for (const TColonneCaisse& c : Colonnes)
        Firme.FieldByName(QLatin1String(c.Nom)).SetAsVariant(Livree.FieldByName(QLatin1String(c.Nom)).AsVariant());
}

// Works in two passes. The first takes the delivered rows stamped later than VersionFirme and adds
// or updates them in the firm's table; the second deletes delivered rows that have left the
// delivery. With the firm at 12 and the delivery at 15, the first pass reads only stamps 13 to 15.
void Rafraichir(const TTableCaisse& T, int VersionFirme)
{
    TZUBTable& firme = *T.Table;
    if (!firme.Active()) firme.Open();
    const QString cle = T.Cle.join(u';');
    const auto livrees = ZUBBdd::CreerRequete(AliasCPaieMT, T.Requete.arg(VersionFirme), true);
    for (livrees->First(); !livrees->Eof(); livrees->Next()) {
        const int tampon = livrees->FieldByName(T.Tampon).AsInteger();
        const QList<Variant> valeurs = ValeursCle(*livrees, T.Cle);
        // An existing row has three outcomes. Stamp 0 with the same content gets the new stamp
        // only; a stamp from 1 up to below the delivered one is overwritten; anything else is left
        // alone, which covers rows the firm changed and rows already up to date. A row stamped 12
        // is thus replaced by one stamped 14, but a differing row stamped 0 is kept.
        if (firme.Locate(cle, valeurs)) {
            const int sien = firme.FieldByName(T.Tampon).AsInteger();
            if (sien == 0 && ColonnesEgales(firme, *livrees, T.Colonnes)) {
                // Back under delivery: later deliveries refresh it.
                firme.Edit();
            } else if (sien >= 1 && sien < tampon) {
                firme.Edit();
                Copier(firme, *livrees, T.Colonnes);
            } else {
                continue;
            }
        } else {
            firme.Append();
            // The key is written separately because Colonnes holds only the non-key columns.
            for (int i = 0; i < T.Cle.size(); ++i) firme.FieldByName(T.Cle.at(i)).SetAsVariant(valeurs.at(i));
            Copier(firme, *livrees, T.Colonnes);
        }
        // Reached by all three writing cases, so each row posted carries the stamp of the delivery
        // it now matches.
        firme.FieldByName(T.Tampon).SetAsInteger(tampon);
        firme.Post();
    }
    // The delivered rows the delivery no longer has go, unless the firm took them as its own.
    QSet<QString> toutes;
    // This query has no version filter on purpose: with the one used above, rows unchanged since
    // the firm's version would be missing from the set and would be deleted below.
    const auto livree = ZUBBdd::CreerRequete(AliasCPaieMT, QStringLiteral("SELECT %1 FROM %2").arg(T.Cle.join(u','), firme.TableName()), true);
    for (livree->First(); !livree->Eof(); livree->Next()) toutes.insert(CleValeurs(ValeursCle(*livree, T.Cle)));
    firme.First();
    while (!firme.Eof()) {
        const bool generique = firme.FieldByName(QStringLiteral("TB_CODE")).AsString().startsWith(u'#');
        // Stamp 0 protects the firm's own rows. When SeulementGeneriques is set, rows whose
        // TB_CODE does not begin with "#" are kept as well, even if the delivery has dropped them.
        if (firme.FieldByName(T.Tampon).AsInteger() != 0 && (generique || !T.SeulementGeneriques)
            && !toutes.contains(CleValeurs(ValeursCle(firme, T.Cle))))
            firme.Delete();
        else
            firme.Next();
    }
}

// Reads all delivered types, whatever their version, adds the missing ones and updates the others
// by stamp. Unlike Rafraichir it deletes nothing, and a type stamped 0 stays with the firm even if
// its content equals the delivered one.
void RafraichirTypes(TZUBTable& Types, int Livree)
{
    if (!Types.Active()) Types.Open();
    const auto livres = ZUBBdd::CreerRequete(
        AliasCPaieMT, QStringLiteral("SELECT TB_CODE, TB_LIB, TB_OPS, TB_VERSION_CAISSE FROM TYPE_BORDEREAU ORDER BY TB_CODE "), true);
    for (livres->First(); !livres->Eof(); livres->Next()) {
        const Variant code = livres->FieldByName(QStringLiteral("TB_CODE")).AsVariant();
        const QString lib = livres->FieldByName(QStringLiteral("TB_LIB")).AsString();
        const QString ops = livres->FieldByName(QStringLiteral("TB_OPS")).AsString();
        const int tampon = livres->FieldByName(QStringLiteral("TB_VERSION_CAISSE")).AsInteger();
        if (Types.Locate(QStringLiteral("TB_CODE"), {code})) {
            const int sien = Types.FieldByName(QStringLiteral("TB_VERSION_CAISSE")).AsInteger();
            // Stamp 0 belongs to the firm, and a stamp equal to the delivery version means the
            // type is already current.
            if (sien == 0 || sien == Livree) continue;
            // The stamp is compared too, so a type with the same texts but another delivered stamp
            // is still rewritten to take that stamp.
            if (Types.FieldByName(QStringLiteral("TB_LIB")).AsString() == lib
                && Types.FieldByName(QStringLiteral("TB_OPS")).AsString() == ops && sien == tampon)
                continue;
            Types.Edit();
        } else {
            Types.Append();
            Types.FieldByName(QStringLiteral("TB_CODE")).SetAsVariant(code);
        }
        Types.FieldByName(QStringLiteral("TB_LIB")).SetAsString(lib);
        // An empty TB_OPS in the delivery is stored as "T".
        Types.FieldByName(QStringLiteral("TB_OPS")).SetAsString(ops.isEmpty() ? QStringLiteral("T") : ops);
        Types.FieldByName(QStringLiteral("TB_VERSION_CAISSE")).SetAsInteger(tampon);
        Types.Post();
    }
}

} // namespace

int VersionCaisseLivree()
{
    return LireEntierPaie(AliasCPaieMT, QStringLiteral("SELECT VER_CAI_NUM FROM VERSION_CAISSE"), QStringLiteral("VER_CAI_NUM"));
}

void MettreAJourParametrageCaisses(TDataModuleBDDPaie& Module)
{
    // Version 0 makes a first run take every delivered row with a positive stamp. The row must
    // also exist for the UPDATE at the end to have something to change.
    if (ZUBBdd::CompterNbEnregTable(AliasCPaie, QStringLiteral("VERSION_CAISSE")) == 0)
        ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (0)"));
    const int version =
        LireEntierPaie(AliasCPaie, QStringLiteral("SELECT VER_CAI_NUM FROM VERSION_CAISSE"), QStringLiteral("VER_CAI_NUM"));
    const int livree = VersionCaisseLivree();
    // Equal or newer settings are left untouched, so calling this again after a successful update
    // costs only the version queries.
    if (version >= livree) return;
    RafraichirTypes(*Module.TableTYPE_BORDEREAU, livree);
    // The final true limits deletions to the "#" fund types here, so the lines of the firm's other
    // funds survive. The two calls that follow pass false and clean up all fund types.
    Rafraichir({Module.TableLIGNE_CAISSECommun.get(),
                {QStringLiteral("TB_CODE"), QStringLiteral("RUB_CODE")},
                {{"PODC_SAL_DEB", false}, {"PODC_SAL_CRE", false}, {"PODC_CHG_DEB", false}, {"PODC_CHG_CRE", false},
                 {"PODC_EXCLURE", true}, {"PODC_NAT_ASS", false}, {"PODC_CODE_ORG", false}, {"PODC_CODE_INST", false},
                 {"LD_CODE", false}, {"PODC_CODE_SPEC", false}, {"PODC_CODE_QUAL", false}, {"PODC_LIB", false}},
                QStringLiteral("PODC_VERSION_CAISSE"),
                QStringLiteral("SELECT TB_CODE, RUB_CODE, PODC_SAL_DEB,  PODC_SAL_CRE, PODC_CHG_DEB, PODC_CHG_CRE, "
                               "PODC_EXCLURE, PODC_NAT_ASS, PODC_CODE_ORG, PODC_CODE_INST, LD_CODE, PODC_CODE_SPEC, "
                               "PODC_CODE_QUAL, PODC_VERSION_CAISSE, PODC_LIB FROM LIGNE_CAISSE WHERE "
                               "(PODC_VERSION_CAISSE > %1) "),
                true},
               version);
    Rafraichir({Module.TableLIBELLE_DUCS.get(),
                {QStringLiteral("TB_CODE"), QStringLiteral("LD_CODE")},
                {{"LD_LIB", false}, {"LD_FORMAT", false}, {"LD_PLAF", true}, {"LD_DEPLAF", true}},
                QStringLiteral("LD_VERSION_CAISSE"),
                QStringLiteral("SELECT TB_CODE, LD_CODE, LD_LIB, LD_FORMAT, LD_PLAF, LD_DEPLAF, LD_VERSION_CAISSE FROM "
                               "LIBELLE_DUCS WHERE (LD_VERSION_CAISSE > %1) "),
                false},
               version);
    // Rates are kept by month, so year and month belong to the key: a new month adds a row and
    // leaves the earlier ones in place.
    Rafraichir({Module.TableVAR_CAISSE.get(),
                {QStringLiteral("TB_CODE"), QStringLiteral("VARC_CODE"), QStringLiteral("VARC_ANNEE"), QStringLiteral("VARC_MOIS")},
                {{"VARC_CRDS", true}, {"VARC_TCPP", true}, {"VARC_TX_SAL", false}, {"VARC_TX_PAT", false},
                 {"VARC_BASE_SAL", false}, {"VARC_MT_SAL", false}, {"VARC_BASE_PAT", false}, {"VARC_MT_PAT", false},
                 {"VARC_EXCEDENT_RETPREV", false}, {"VARC_FORF_SOC", true}},
                QStringLiteral("VC_VERSION_CAISSE"),
                QStringLiteral("SELECT TB_CODE, VARC_CODE, VARC_ANNEE, VARC_MOIS, VARC_CRDS, VARC_TCPP, VARC_BASE_SAL, "
                               "VARC_TX_SAL, VARC_MT_SAL, VARC_BASE_PAT, VARC_TX_PAT, VARC_MT_PAT, VARC_EXCEDENT_RETPREV, "
                               "VARC_FORF_SOC, VC_VERSION_CAISSE FROM VAR_CAISSE WHERE (VC_VERSION_CAISSE > %1) "),
                false},
               version);
    // Written last, so a run stopped by an exception starts over next time. Rows already refreshed
    // then hold the delivered stamp and are passed over.
    ZUBBdd::ExecuterSQL(AliasCPaie, QStringLiteral("UPDATE VERSION_CAISSE SET VER_CAI_NUM = %1").arg(livree));
}

// Copies the firm's slip over the dossier's slip of the same code. It inserts nothing: if either
// side lacks the code, the dossier is unchanged.
void RafraichirBordereauDossier(const QString& BdxCode)
{
    const auto bordereau = ZUBBdd::CreerRequete(
        AliasCPaie, QStringLiteral("SELECT * FROM BORDEREAUX WHERE (BDX_CODE = %1)").arg(ZUBValSQLJet::Texte(BdxCode)), true);
    bordereau->First();
    if (bordereau->Eof()) return;
    const auto t = [&](const char* Champ) {
        return ZUBValSQLJet::Texte(bordereau->FieldByName(QLatin1String(Champ)).AsString());
    };
    const auto b = [&](const char* Champ) {
        return ZUBValSQLJet::Booleen(BooleenPaie(bordereau->FieldByName(QLatin1String(Champ)).AsString()));
    };
    QString type = bordereau->FieldByName(QStringLiteral("TB_CODE")).AsString();
    // From payroll year 2015 on, a slip of type "#URS_ALSMO" is written to the dossier as
    // "URSSAF"; in 2014 it keeps its type. The firm's own row is not altered.
    if (DataModuleBDDPaie().Millesime > 2014 && type == QLatin1String("#URS_ALSMO")) type = QStringLiteral("URSSAF");
    ZUBBdd::ExecuterSQL(
        AliasDPaie,
        QStringLiteral("UPDATE BORDEREAUX SET BDX_LIB = %1, BDX_ADR1 = %2, BDX_ADR2 = %3, BDX_CP = %4, BDX_VILLE = %5, "
                       "BDX_ART = %6, BDX_TYPE = %7, BDX_SIREN = %8, BDX_NIC = %9, ")
                .arg(t("BDX_LIB"), t("BDX_ADR1"), t("BDX_ADR2"), t("BDX_CP"), t("BDX_VILLE"), t("BDX_ART"), t("BDX_TYPE"),
                     t("BDX_SIREN"), t("BDX_NIC"))
            + QStringLiteral("BDX_NUM_AGR = %1, TB_CODE = %2, BDX_TOTAUX = %3, BDX_PAS_ARRONDIR = %4, GI_CODE = %5, "
                             "BDX_ETAB = %6, BDX_GUICHET = %7, BDX_COMPTE = %8, BDX_CODE_ORG = %9 ")
                  .arg(t("BDX_NUM_AGR"), ZUBValSQLJet::Texte(type), b("BDX_TOTAUX"), b("BDX_PAS_ARRONDIR"), t("GI_CODE"),
                       t("BDX_ETAB"), t("BDX_GUICHET"), t("BDX_COMPTE"), t("BDX_CODE_ORG"))
            + QStringLiteral("WHERE (BDX_CODE = %1)").arg(ZUBValSQLJet::Texte(BdxCode)));
}

void AjouterLignesCaisseEtablissements()
{
    // In a Jet LIKE pattern a bare # stands for any digit; the brackets make it the character
    // itself, so only the generic types are returned.
    const QStringList types = LireColonnePaie(
        AliasCPaie, QStringLiteral("SELECT TB_CODE FROM TYPE_BORDEREAU WHERE (TB_CODE LIKE \"[#]*\")"), QStringLiteral("TB_CODE"));
    for (const QString& type : types)
        for (const QString& eta : LireColonnePaie(AliasDPaie,
                                                  QStringLiteral("SELECT TB_CODE, ETA_CODE FROM LIGNE_CAISSE WHERE "
                                                                 "(TB_CODE = %1) GROUP BY TB_CODE, ETA_CODE")
                                                      .arg(ZUBValSQLJet::Texte(type)),
                                                  QStringLiteral("ETA_CODE")))
            AjouterRubriquesCaisseEtablissement(type, eta);
}

void AjouterRubriquesCaisseEtablissement(const QString& TbCode, const QString& EtaCode)
{
    // The dossier's own version sets the starting point, which may be older than the firm's. It is
    // only read here, so recording the new value is left to the caller's side.
    const int version = DataModuleBDDPaie().TablePARAMETRE->FieldByName(QStringLiteral("PAR_VERSION_CAISSE")).AsInteger();
    const QStringList rubriques = LireColonnePaie(
        AliasCPaie,
        QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (TB_CODE = %1) AND (PODC_VERSION_CAISSE > %2)")
            .arg(ZUBValSQLJet::Texte(TbCode), QString::number(version)),
        QStringLiteral("RUB_CODE"));
    for (const QString& texte : rubriques) {
        const int rubrique = texte.toInt();
        // The test leaves out the fund type on purpose: a rubric already assigned to another fund
        // for this establishment keeps that assignment. It also makes a second call add nothing.
        if (ZUBBdd::CompterNbEnregRequete(AliasDPaie, QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (RUB_CODE = %1) "
                                                                "AND (ETA_CODE = %2)")
                                                     .arg(QString::number(rubrique), ZUBValSQLJet::Texte(EtaCode)))
            > 0)
            continue;
        ZUBBdd::ExecuterSQL(AliasDPaie, QStringLiteral("INSERT INTO LIGNE_CAISSE (ETA_CODE, TB_CODE, RUB_CODE) VALUES (%1, %2, %3)")
                                       .arg(ZUBValSQLJet::Texte(EtaCode), ZUBValSQLJet::Texte(TbCode),
                                            QString::number(rubrique)));
        ZUBLog::Signaler(QStringLiteral("Ajout de rubrique de caisse : %1, %2, %3").arg(EtaCode, TbCode, QString::number(rubrique)));
    }
}
