/*
 * Does the part of the account search that needs no widget: it turns a typed root into a Jet
 * query, pads a number with zeros and computes the rectangle of the drop-down list. The functions
 * share no state and work from their arguments alone. RequeteRechercheCompte joins a condition on
 * code or label, the categories, the extra filters and an order; when the root comes out empty it
 * returns no SQL, and there is nothing to search.
 */
#include "U_RechercheCompte.h"

#include <U_UtilsDivers.h>
#include <U_ZUBType.h>

#include <algorithm>

namespace {

constexpr int NbLignesVisiblesMax = 15;
constexpr int SurplusBarreDefilement = 20;

QString PartieCategories(const TCategorieComptes& C)
{
    // No category chosen does not mean no filter: it keeps the accounts outside the three. All
    // three chosen drops the filter, which lets those other accounts through as well.
    if (!C.Generaux && !C.Clients && !C.Fournisseurs)
        return QStringLiteral("AND (CPT_CATEG NOT IN ('G', 'C', 'F'))");
    if (C.Generaux && C.Clients && C.Fournisseurs)
        return QString();
    QStringList lettres;
    if (C.Generaux) lettres << QStringLiteral("'G'");
    if (C.Clients) lettres << QStringLiteral("'C'");
    if (C.Fournisseurs) lettres << QStringLiteral("'F'");
    return QStringLiteral("AND (CPT_CATEG IN (%1))").arg(lettres.join(u','));
}

QString ConditionsSupplementaires(const TOptionsRechercheCompte& O)
{
    QString texte;
    // The parentheses keep an OR inside the caller's filter from undoing the conditions before it.
    if (!O.WhereQueryCompte.isEmpty())
        texte += QStringLiteral("AND (") + O.WhereQueryCompte + u')';
    if (!O.AffCptInterdit)
        texte += QStringLiteral(" AND (CPT_INTERDIT_SAISIE = FALSE)");
    return texte;
}

} // namespace

TRequeteRechercheCompte RequeteRechercheCompte(const QString& Racine, const TOptionsRechercheCompte& Options)
{
    TRequeteRechercheCompte r;
    r.Racine = Racine;
    // A leading star is the same as a plus: "*dup" becomes "+dup", also in the root handed back.
    if (r.Racine.startsWith(u'*'))
        r.Racine[0] = u'+';
    if (r.Racine == QStringLiteral("\b"))
        r.Racine.clear();

    // The first plus separates code and label: "401+dup" looks for codes starting with 401 whose
    // label contains dup, "+dup" for the label only, "401" for the code only.
    const auto plus = r.Racine.indexOf(u'+');
    const QString code = plus < 0 ? r.Racine : r.Racine.left(plus);
    const QString libelle = plus < 0 ? QString() : r.Racine.mid(plus + 1);
    // The label goes into double-quoted literals, its order part as well: a quote typed in a
    // label search must not end the literal.
    const QString libelleSur = EchapperChaineJet(libelle);
    // The escaped texts are for the literals only. The length given to MID further down is that of
    // the typed label, since escaping may lengthen it.
    const QString codeSur = EchapperChaineJet(code);
    QString condition;
    QString ordre = QStringLiteral("CPT_CODE");
    if (plus < 0) {
        condition = QStringLiteral("(CPT_CODE LIKE \"%1*\")").arg(codeSur);
    } else {
        if (plus == 0) {
            condition = QStringLiteral("(CPT_LIB LIKE \"*%1*\")").arg(libelleSur);
            if (r.Racine == QStringLiteral("+"))
                r.Racine.clear();
        } else {
            condition = QStringLiteral("((CPT_CODE LIKE \"%1*\") AND (CPT_LIB LIKE \"*%2*\"))").arg(codeSur, libelleSur);
        }
        // The labels starting with the typed text first, whatever its case: a comparison gives 0
        // or 1 on the engines here, so the matching labels are those where it is false.
        ordre = QStringLiteral("(UCASE(MID(CPT_LIB, 1, %1)) <> \"%2\"), CPT_LIB")
                    .arg(QString::number(libelle.size()), EchapperChaineJet(libelle.toUpper()));
    }
    if (r.Racine.isEmpty())
        return r;
    // One arg call with all the texts replaces in a single pass, so a %1 typed by the user is not
    // taken for a place marker.
    r.Sql = QStringLiteral("SELECT TOP %1 CPT_CODE, CPT_LIB FROM COMPTE WHERE (CPT_COL = FALSE) AND %2 %3 %4 ORDER BY %5")
                .arg(QString::number(NbLignesRechercheCompte), condition, PartieCategories(Options.Categories),
                     ConditionsSupplementaires(Options), ordre);
    return r;
}

QString AvecZerosTerminaux(const QString& Texte, bool Zeros, bool CptExistant, int Taille)
{
    // With a length of 6, "401" becomes "401000"; "4" and "C12" stay as they are. A number already
    // longer than the length is not cut.
    if (!Zeros || Texte.size() <= 1 || CptExistant || !ZUBChaine::EstUnEntier(Texte))
        return Texte;
    return Texte.leftJustified(Taille, u'0');
}

QRect PlacerListeComptes(const TPlacementListe& P)
{
    const int x = P.Controle.x();
    const int y = P.Controle.y();
    const int hauteurControle = P.Controle.height();
    // At least 1, as the row height is a divisor below.
    const int ligne = std::max(1, P.HauteurLigne);
    int haut = y + hauteurControle - 1;
    const int cadre = 2 * P.Bordure;
    int hauteur = std::min(P.NbEntrees, NbLignesVisiblesMax) * ligne + cadre;
    // When the list does not fit below, it goes above if it fits there whole. Otherwise it takes
    // the larger side, cut to whole rows: with a client height of 200, an edit at y = 90 of height
    // 20, rows of 16 and a frame of 2, 90 remain below, so 5 rows and a height of 82.
    if (haut + hauteur > P.Client.height()) {
        if (y - hauteur - 3 >= 0) {
            haut = y - hauteur - 2;
        } else {
            const int dessous = P.Client.height() - (y + hauteurControle);
            if (dessous < y) {
                hauteur = std::max(0, (y - cadre) / ligne) * ligne + cadre;
                haut = y - hauteur;
            } else {
                hauteur = std::max(0, (dessous - cadre) / ligne) * ligne + cadre;
            }
        }
    }
    int largeur = P.Largeur;
    // Fewer rows than entries means a scroll bar, whose width is added so that it does not cover
    // the labels.
    if ((hauteur - cadre) / ligne < P.NbEntrees)
        largeur += SurplusBarreDefilement;
    largeur = std::max(largeur, P.Controle.width());
    int gauche = x;
    // Too wide on the right, the list is aligned with the edit's right edge: an edit from 300 to
    // 400 and a width of 250 put it at 150. If that would start left of 0, it is set against the
    // window's right edge and cut to its width.
    if (gauche + largeur > P.Client.width()) {
        const int droiteControle = x + P.Controle.width();
        if (droiteControle < largeur) {
            largeur = std::min(largeur, P.Client.width());
            gauche = P.Client.width() - largeur;
        } else {
            gauche = droiteControle - largeur;
        }
    }
    return QRect(gauche, haut, largeur, hauteur);
}
