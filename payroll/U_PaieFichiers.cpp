// The grid files (".gri") and fund files (".cai") named by the payroll parameter update: text,
// one record a line, fields separated by ";", "." as the decimal point.
#include "U_Paie.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "Currency.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QFile>

namespace {

// Reads the whole file into Lignes, decoded and with blank lines dropped, so the importers never
// meet an empty record. A file that does not open is reported in Liste, the caller's message list,
// and gives false; no exception is raised for it here.
bool LireLignes(const QString& Fichier, QStringList& Liste, QStringList& Lignes)
{
    QFile fichier(CheminWindows::VersLocal(Fichier));
    if (!fichier.open(QIODevice::ReadOnly)) {
        Liste << QStringLiteral("Le fichier %1 est introuvable !").arg(Fichier);
        return false;
    }
    // Splitting on the line feed alone leaves the carriage return of a Windows line ending at the
    // end of the text; it is removed below, otherwise it would stay attached to the last field.
    for (const QByteArray& ligne : fichier.readAll().split('\n')) {
        const QString texte = CodePage::DecoderAnsi(ligne).remove(u'\r');
        if (!texte.trimmed().isEmpty()) Lignes << texte;
    }
    return true;
}

QString T(const QString& Valeur)
{
    return ZUBValSQLJet::Texte(Valeur);
}

// A number of the file ("." as the point) as a money literal.
QString MontantTexte(const QString& Texte)
{
    const QString t = Texte.trimmed();
    if (t.isEmpty()) return QStringLiteral("0");
    bool ok = false;
    const double valeur = t.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(t));
    return ZUBValSQLJet::Monnaie(Currency(valeur));
}

// The six output flags of a grid: from its output kind, then its explicit flags when present.
QStringList DrapeauxSortie(const QStringList& Champs)
{
    // The flags start empty, which means "not stated". An output kind of "2" in field 3 gives
    // FALSE, FALSE, TRUE, FALSE, FALSE, FALSE, in the order of the GRI_SORTIE columns of the
    // insert below.
    QStringList drapeaux(6);
    const QString sortie = Champs.value(3).trimmed();
    if (!sortie.isEmpty()) {
        const int position = sortie.toInt();
        for (int i = 0; i < 6; ++i) drapeaux[i] = i == position ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    // Fields 8 to 13 override the flags one by one, so a blank or absent one keeps what the output
    // kind gave.
    for (int i = 0; i < 6; ++i)
        if (Champs.size() > 8 + i && !Champs.at(8 + i).trimmed().isEmpty()) drapeaux[i] = Champs.at(8 + i).trimmed();
    // A flag can still be empty here when field 3 is blank and its own explicit field is missing.
    // The grid is refused, because BooleenPaie would quietly read the empty text as false.
    for (const QString& d : drapeaux)
        if (d.isEmpty())
            throw EGestion(QStringLiteral("La grille \"%1\" n'indique pas sa valeur de sortie !").arg(Champs.value(1)));
    return drapeaux;
}

} // namespace

// Replays the file record by record: a G record creates a grid and the LG records after it add its
// lines, so the order of the file matters. False means that the file could not be opened; a bad
// number or a grid without output flags throws instead.
bool ImporterFichierGrilles(const QString& Fichier, QStringList& Liste, bool Confirmation)
{
    const QString base = EstProgrammeParametrage() ? QStringLiteral("DB_C_PAIEMT") : AliasCPaie;
    QStringList lignes;
    if (!LireLignes(Fichier, Liste, lignes)) return false;
    // These two variables carry the state from a G record to its LG records: whether the grid was
    // taken, and the code under which it was written.
    bool grilleAcceptee = false;
    QString grille;
    for (const QString& ligne : lignes) {
        const QStringList champs = ligne.split(u';');
        const QString type = champs.value(0).trimmed();
        QString code = champs.value(1).trimmed();
        // Outside the parameter-setting program the leading "#" is taken off, so "#12" is stored
        // as "12". Just the first character goes, since the test guarantees that the "#" found is
        // at position 0.
        if (!EstProgrammeParametrage() && code.startsWith(u'#')) code = code.mid(code.indexOf(u'#') + 1);
        if (type == QLatin1String("G")) {
            // Cleared before the question below, so that when the user keeps the existing grid the
            // LG records of the refused one are skipped too, instead of being added to the grid
            // accepted before it.
            grilleAcceptee = false;
            if (ZUBBdd::ExisteValeur(base, QStringLiteral("GRILLE"), QStringLiteral("GRI_CODE"), code)) {
                if (Confirmation
                    && ZubMessageDlg::Afficher(QStringLiteral("La grille \"%1\" existe déjà ! Etes-vous sûr de vouloir la "
                                                              "supprimer ?").arg(code),
                                               mtConfirmation, {mbYes, mbNo})
                           != mrYes)
                    continue;
                ZUBBdd::ExecuterSQL(base, QStringLiteral("DELETE * FROM GRILLE WHERE (GRI_CODE = %1)").arg(T(code)));
            }
            const QStringList d = DrapeauxSortie(champs);
            // The values go through one multi-argument arg call, which fills the placeholders in a
            // single pass. With chained calls, a label containing "%5" would be taken for a
            // placeholder and shift the values after it.
            ZUBBdd::ExecuterSQL(
                base, QStringLiteral("INSERT INTO GRILLE (GRI_CODE, GRI_LIB, GRI_REF_VAL_E1, GRI_REF_VAL_E2, GRI_LIB_VAL_E1, "
                                     "GRI_LIB_VAL_E2, GRI_SORTIE_BASE_SAL, GRI_SORTIE_TAUX_SAL, GRI_SORTIE_MTT_SAL, "
                                     "GRI_SORTIE_BASE_PAT, GRI_SORTIE_TAUX_PAT, GRI_SORTIE_MTT_PAT, GRI_TYP_VAL_E1, "
                                     "GRI_TYP_VAL_E2) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
                          .arg(T(code), T(champs.value(2)), T(champs.value(4)), T(champs.value(5)), T(champs.value(6)),
                               T(champs.value(7)), ZUBValSQLJet::Booleen(BooleenPaie(d[0])), ZUBValSQLJet::Booleen(BooleenPaie(d[1])),
                               ZUBValSQLJet::Booleen(BooleenPaie(d[2])), ZUBValSQLJet::Booleen(BooleenPaie(d[3])), ZUBValSQLJet::Booleen(BooleenPaie(d[4])), ZUBValSQLJet::Booleen(BooleenPaie(d[5])),
                               T(champs.value(14)), T(champs.value(15))));
            Liste << QStringLiteral("Importation de la grille - ") + code + u' ' + champs.value(2);
            grille = code;
            grilleAcceptee = true;
        } else if (type == QLatin1String("LG") && grilleAcceptee) {
            // The line is attached to the code kept from the last accepted G record; the code in
            // its own field 1 is not used. Blank entry or output values are stored as 0 by
            // MontantTexte.
            ZUBBdd::ExecuterSQL(base, QStringLiteral("INSERT INTO LIGNE_GRILLE (GRI_CODE, LGR_DATE, LGR_VAL_E1, LGR_VAL_E2, "
                                                     "LGR_VAL_SORTIE) VALUES (%1, %2, %3, %4, %5)")
                                          .arg(T(grille), T(champs.value(2)), MontantTexte(champs.value(3)),
                                               MontantTexte(champs.value(4)), MontantTexte(champs.value(5))));
        }
    }
    return true;
}

// ---- fund files

namespace {

// Describes one destination column; Genre decides both how the field becomes an SQL literal and
// what a blank field does.
struct TColonne {
    const char* Nom;
    enum { Texte, Booleen, Nombre } Genre;
};

// Edits the row of the key, or appends it: texts written only when not empty, the others always.
void EcrireLigne(const QString& Base, const QString& Table, const QList<std::pair<QString, QString>>& Cle,
                 const QList<TColonne>& Colonnes, const QStringList& Valeurs)
{
    // Cle holds values that are already SQL literals, while Valeurs holds raw fields matched to
    // Colonnes by position. A record shorter than the column list reads as blank for the rest.
    QStringList clause;
    for (const auto& [champ, valeur] : Cle) clause << QStringLiteral("(%1 = %2)").arg(champ, valeur);
    const QString ou = clause.join(QStringLiteral(" AND "));
    QStringList affectations, noms, litteraux;
    for (int i = 0; i < Colonnes.size(); ++i) {
        const QString valeur = Valeurs.value(i).trimmed();
        QString litteral;
        switch (Colonnes.at(i).Genre) {
        case TColonne::Texte:
            // The continue moves on to the next column, so an update keeps the text already stored
            // and an insert does not name the column.
            if (valeur.isEmpty()) continue;
            litteral = T(valeur);
            break;
        // The comparison is exact: "TRUE" is true, and anything else, a missing field included, is
        // written as false. A short record therefore resets the flag of an existing row.
        case TColonne::Booleen: litteral = ZUBValSQLJet::Booleen(valeur == QLatin1String("TRUE")); break;
        case TColonne::Nombre:
            // A blank number is skipped like a blank text, so it never reaches the MontantTexte
            // rule that turns blank into 0.
            if (valeur.isEmpty()) continue;
            litteral = MontantTexte(valeur);
            break;
        }
        affectations << QStringLiteral("%1 = %2").arg(QLatin1String(Colonnes.at(i).Nom), litteral);
        noms << QLatin1String(Colonnes.at(i).Nom);
        litteraux << litteral;
    }
    if (ZUBBdd::ExisteClause(Base, Table, ou)) {
        // With every field blank there is nothing to set, and an UPDATE with an empty SET list
        // would be invalid SQL.
        if (!affectations.isEmpty())
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Table, affectations.join(u','), ou));
        return;
    }
    // The key columns join the lists after the update branch has returned, since they are needed
    // to create the row but must not be among the updated columns.
    for (const auto& [champ, valeur] : Cle) {
        noms << champ;
        litteraux << valeur;
    }
    ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, noms.join(u','), litteraux.join(u',')));
}

// Used for key values, which are written unquoted into the SQL. Unlike MontantTexte it refuses a
// blank field, because toInt fails on it, so no row is created under a made-up key of 0.
int EntierTexte(const QString& Texte)
{
    bool ok = false;
    const int valeur = Texte.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(Texte.trimmed()));
    return valeur;
}

} // namespace

// Each record carries its full key, so no state passes from one line to the next, unlike in the
// grid files. Record types other than C, L, R and T are passed over.
bool ImporterFichierCaisses(const QString& Fichier, QStringList& Liste, const QString& Base)
{
    QStringList lignes;
    if (!LireLignes(Fichier, Liste, lignes)) return false;
    for (const QString& ligne : lignes) {
        const QStringList c = ligne.split(u';');
        const QString type = c.value(0).trimmed();
        const QString tb = c.value(1).trimmed();
        if (type == QLatin1String("C")) {
            EcrireLigne(Base, QStringLiteral("TYPE_BORDEREAU"), {{QStringLiteral("TB_CODE"), T(tb)}},
                        {{"TB_LIB", TColonne::Texte}, {"TB_OPS", TColonne::Texte}}, c.mid(2));
            Liste << QStringLiteral("Mise à jour de la caisse - ") + tb;
        } else if (type == QLatin1String("L")) {
            EcrireLigne(Base, QStringLiteral("LIBELLE_DUCS"),
                        {{QStringLiteral("TB_CODE"), T(tb)}, {QStringLiteral("LD_CODE"), T(c.value(2).trimmed())}},
                        {{"LD_LIB", TColonne::Texte}, {"LD_FORMAT", TColonne::Texte}, {"LD_PLAF", TColonne::Booleen},
                         {"LD_DEPLAF", TColonne::Booleen}},
                        c.mid(3));
        } else if (type == QLatin1String("R")) {
            // Three fields are taken by the type, the fund and the RUB_CODE, hence mid(3):
            // PODC_SAL_DEB is field 3 and PODC_VERSION_CAISSE field 14. A column added to the list
            // must keep the position it has in the file.
            EcrireLigne(Base, QStringLiteral("LIGNE_CAISSE"),
                        {{QStringLiteral("TB_CODE"), T(tb)}, {QStringLiteral("RUB_CODE"), QString::number(EntierTexte(c.value(2)))}},
                        {{"PODC_SAL_DEB", TColonne::Texte}, {"PODC_SAL_CRE", TColonne::Texte},
                         {"PODC_CHG_DEB", TColonne::Texte}, {"PODC_CHG_CRE", TColonne::Texte},
                         {"PODC_EXCLURE", TColonne::Texte}, {"PODC_NAT_ASS", TColonne::Texte},
                         {"PODC_CODE_ORG", TColonne::Texte}, {"PODC_CODE_INST", TColonne::Texte},
                         {"PODC_CODE_SPEC", TColonne::Texte}, {"PODC_CODE_QUAL", TColonne::Texte},
                         {"LD_CODE", TColonne::Texte}, {"PODC_VERSION_CAISSE", TColonne::Nombre},
                         {"PODC_LIB", TColonne::Texte}},
                        c.mid(3));
        } else if (type == QLatin1String("T")) {
            const int annee = EntierTexte(c.value(3));
            // The rate record kept its TCPP flag until 2011, and gained the social package in 2012.
            QStringList valeurs{c.value(5)};
            QList<TColonne> colonnes{{"VARC_CRDS", TColonne::Booleen}};
            int i = 6;
            if (annee < 2012) {
                colonnes << TColonne{"VARC_TCPP", TColonne::Booleen};
                valeurs << c.value(i);
            }
            // Field 6 is stepped over whatever the year, so the six amounts are always fields 7 to
            // 12 and VARC_EXCEDENT_RETPREV is field 13. Moving this into the branch above would
            // shift every amount from 2012 on.
            ++i;
            for (const char* montant : {"VARC_BASE_SAL", "VARC_TX_SAL", "VARC_MT_SAL", "VARC_BASE_PAT", "VARC_TX_PAT",
                                        "VARC_MT_PAT"}) {
                colonnes << TColonne{montant, TColonne::Nombre};
                valeurs << c.value(i++);
            }
            colonnes << TColonne{"VARC_EXCEDENT_RETPREV", TColonne::Booleen};
            valeurs << c.value(i++);
            // For 2012 and later, field 14 is read as the last flag; for earlier years the column
            // is left out, so its stored value is not touched.
            if (annee > 2011) {
                colonnes << TColonne{"VARC_FORF_SOC", TColonne::Booleen};
                valeurs << c.value(i);
            }
            EcrireLigne(Base, QStringLiteral("VAR_CAISSE"),
                        {{QStringLiteral("TB_CODE"), T(tb)}, {QStringLiteral("VARC_CODE"), QString::number(EntierTexte(c.value(2)))},
                         {QStringLiteral("VARC_ANNEE"), QString::number(annee)},
                         {QStringLiteral("VARC_MOIS"), QString::number(EntierTexte(c.value(4)))}},
                        colonnes, valeurs);
        }
    }
    return true;
}
