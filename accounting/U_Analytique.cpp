// The analytic structure of the open dossier.
#include "U_Analytique.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "InterfaceUtilisateur.h"
#include "SysUtils.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestionGeneral.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBLog.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <array>

namespace {

// Stands for a section that was not found. A section found with an empty label gives an empty text
// instead.
const QString SansLibelle = QStringLiteral("Aucun libellé");

using TCodes = std::array<QString, 3>;

TZUBTable& Parametres()
{
    return DataModuleBDDCompta().TablePARAMETRE();
}

TZUBTable& Sections()
{
    return DataModuleBDDCompta().TableSECTION_ANA();
}

// A blank name and the accounting alias both mean the open dossier, whose parameters are read from
// the dataset already in memory rather than by a query.
bool BaseDossier(const QString& BDD)
{
    return Trim(BDD).isEmpty() || BDD == AliasBDDDossierCompta;
}

// A column of another database's parameter row.
Variant ParametreBase(const QString& BDD, const QString& Champ)
{
    // The column name goes into the SQL as it is, so callers must pass a known column, never typed
    // text.
    auto requete = CreerRequete(BDD, QStringLiteral("SELECT %1 FROM %2").arg(Champ, ObtenirNomTableParametre(BDD)), true);
    // Null means either no parameter row or an empty column; each caller picks its own default.
    return requete->IsEmpty() ? Null() : requete->FieldByName(Champ).Value();
}

// The deepest level given: 3 with N3, else 2 with N2, else 1.
int NiveauProfond(const TCodes& Codes)
{
    // Blanks count as no code, and a gap does not lower the level: "A", "", "C" gives 3.
    if (!Trim(Codes[2]).isEmpty())
        return 3;
    return Trim(Codes[1]).isEmpty() ? 1 : 2;
}

// The row of SECTION_ANA that stands for level k of the codes.
TCodes CleNiveau(const TCodes& Codes, int k, bool Hierarchique)
{
    // For codes A, B, C and k = 2, a hierarchical structure gives (A, B, "") because a section
    // belongs to its parents. Otherwise each level stands alone and the key is ("", B, "").
    TCodes cle;
    for (int n = 1; n <= k; ++n)
        if (Hierarchique || n == k)
            cle[n - 1] = Codes[n - 1];
    return cle;
}

bool ChercherSection(const TCodes& Cle)
{
    // Relies on the table's current index covering the three codes in this order. On success the
    // cursor stays on the row found, which callers then read or edit.
    return Sections().FindKey({Variant(Cle[0]), Variant(Cle[1]), Variant(Cle[2])});
}

// Does not look for an existing row: callers check with ChercherSection() first.
void AjouterSection(const TCodes& Cle, const QString& Libelle)
{
    TZUBTable& sections = Sections();
    sections.Append();
    sections.FieldByName(QStringLiteral("SEC_N1")).SetAsString(Cle[0]);
    sections.FieldByName(QStringLiteral("SEC_N2")).SetAsString(Cle[1]);
    sections.FieldByName(QStringLiteral("SEC_N3")).SetAsString(Cle[2]);
    sections.FieldByName(QStringLiteral("SEC_LIB")).SetAsString(Libelle);
    sections.Post();
}

QString LibelleDansCache(const TCodes& Cle)
{
    return ChercherSection(Cle) ? Sections().FieldByName(QStringLiteral("SEC_LIB")).AsString() : SansLibelle;
}

QString PremierLibelle(const QString& BDD, const QString& Requete)
{
    auto requete = CreerRequete(BDD, Requete, true);
    // The query must select SEC_LIB. Only the first row is used, as a code searched at one level
    // alone can match several sections.
    return requete->IsEmpty() ? SansLibelle : requete->FieldByName(QStringLiteral("SEC_LIB")).AsString();
}

} // namespace

int NiveauxAnalytiques()
{
    return Parametres().FieldByName(QStringLiteral("PAR_NIV_ANA")).AsInteger();
}

int NiveauxAnalytiques(const QString& BDD)
{
    if (BDD == AliasBDDDossierCompta)
        return NiveauxAnalytiques();
    const Variant niveaux = ParametreBase(BDD, QStringLiteral("PAR_NIV_ANA"));
    // A base without the setting counts as having no analytic level.
    return niveaux.IsNull() ? 0 : niveaux.AsInteger();
}

bool AnalytiqueActive()
{
    return EstNiveauAnalytiqueActif(NiveauxAnalytiques());
}

// The stored flag says the opposite of the result, so it is negated. A base without the setting is
// taken as hierarchical.
bool AnalytiqueHierarchique(const QString& BDD)
{
    if (BaseDossier(BDD))
        return !Parametres().FieldByName(QStringLiteral("PAR_ANA_NON_HIERARCHIQUE")).AsBoolean();
    const Variant nonHierarchique = ParametreBase(BDD, QStringLiteral("PAR_ANA_NON_HIERARCHIQUE"));
    return nonHierarchique.IsNull() || !nonHierarchique.AsBoolean();
}

QString LibelleNiveauAnalytique(int Niveau, const QString& BDD)
{
    // The level becomes part of the column name: 2 reads PAR_ANA_LIB_N2.
    const QString champ = QStringLiteral("PAR_ANA_LIB_N%1").arg(Niveau);
    if (BaseDossier(BDD))
        return Parametres().FieldByName(champ).AsString();
    return VarToStr(ParametreBase(BDD, champ));
}

bool CompteEligibleAnalytique(const QString& Compte)
{
    TZUBTable& parametres = Parametres();
    // The flags go in the order 6, 12345, 7. All three are booleans, so the compiler would not
    // notice a swap.
    return EstCompteAnalytique(Compte, NiveauxAnalytiques(), parametres.FieldByName(QStringLiteral("PAR_ANA6")).AsBoolean(),
                               parametres.FieldByName(QStringLiteral("PAR_ANA12345")).AsBoolean(),
                               parametres.FieldByName(QStringLiteral("PAR_ANA7")).AsBoolean());
}

// Two conditions must hold: the dossier's settings admit this kind of account, and the account
// itself is marked "O" in CPT_ANA. An unknown account gives a null lookup, hence false.
bool CompteAnalytique(const QString& Compte)
{
    if (Compte.isEmpty() || !CompteEligibleAnalytique(Compte))
        return false;
    const Variant ana =
        DataModuleBDDCompta().TableCOMPTE().Lookup(QStringLiteral("CPT_CODE"), {Variant(Compte)}, QStringLiteral("CPT_ANA"));
    return !ana.IsNull() && ana.AsString() == u"O";
}

// The text depends on the base and the structure. Take codes A and B labelled Nord and Vente, with
// Complet. A hierarchical structure gives "(Vente)", the label of the deepest section alone.
// Otherwise the dossier gives "(A / B) (Nord/Vente)" and a named base gives "A / B (Nord/Vente)".
QString LibelleSectionAnalytique(const QString& N1, const QString& N2, const QString& N3, const QString& BDD,
                                 bool Complet)
{
    const TCodes codes{N1, N2, N3};
    const int profond = NiveauProfond(codes);
    const bool hierarchique = AnalytiqueHierarchique(BDD);
    // Only a blank name takes the in-memory path; the accounting alias, although it means the same
    // dossier, goes through the queries below and gets their format.
    if (Trim(BDD).isEmpty()) {
        if (hierarchique) {
            const QString libelle = LibelleDansCache(codes);
            return Complet ? u'(' + libelle + u')' : libelle;
        }
        QStringList textesCodes, libelles;
        for (int k = 1; k <= profond; ++k) {
            textesCodes << codes[k - 1];
            libelles << LibelleDansCache(CleNiveau(codes, k, false));
        }
        const QString c = textesCodes.join(QStringLiteral(" / "));
        const QString l = libelles.join(u'/');
        // Without Complet the codes are still shown here: "A / B Nord/Vente". The named-base
        // branch gives the labels alone.
        return Complet ? u'(' + c + QStringLiteral(") (") + l + u')' : c + u' ' + l;
    }
    if (hierarchique) {
        QString libelle = u'('
                          + PremierLibelle(BDD, QStringLiteral("SELECT SEC_LIB, SEC_N1, SEC_N2, SEC_N3 FROM SECTION_ANA WHERE "
                                                               "((SEC_N1 = %1) AND (SEC_N2 = %2) AND (SEC_N3 = %3))")
                                                    .arg(ZUBValSQLJet::Texte(N1), ZUBValSQLJet::Texte(N2),
                                                         ZUBValSQLJet::Texte(N3)))
                          + u')';
        if (!Complet)
            libelle.remove(u'(').remove(u')');
        return libelle;
    }
    QStringList textesCodes, libelles;
    for (int k = 1; k <= profond; ++k) {
        textesCodes << codes[k - 1];
        // Both values are given to one arg() call, which replaces in a single pass: a code
        // containing "%1" is not expanded again.
        libelles << PremierLibelle(BDD, QStringLiteral("SELECT SEC_LIB, %1 FROM SECTION_ANA WHERE (%1 = %2)")
                                            .arg(QStringLiteral("SEC_N%1").arg(k), ZUBValSQLJet::Texte(codes[k - 1])));
    }
    if (!Complet)
        return libelles.join(u'/');
    return textesCodes.join(QStringLiteral(" / ")) + QStringLiteral(" (") + libelles.join(u'/') + u')';
}

// Goes from level 1 down, so missing parents are created before their children. For "Vente" with A
// and B in a hierarchical structure, (A, "", "") is added if absent with an automatic label, then
// (A, B, "") with "Vente".
void CreerSectionAnalytique(const QString& Libelle, const QString& N1, const QString& N2, const QString& N3)
{
    const TCodes codes{N1, N2, N3};
    const int profond = NiveauProfond(codes);
    const bool hierarchique = AnalytiqueHierarchique(QString());
    TZUBTable& sections = Sections();
    for (int k = 1; k <= 3; ++k) {
        if (Trim(codes[k - 1]).isEmpty())
            continue;
        const TCodes cle = CleNiveau(codes, k, hierarchique);
        if (ChercherSection(cle)) {
            TField& libelle = sections.FieldByName(QStringLiteral("SEC_LIB"));
            // An existing label is never overwritten: only an empty one is filled, and only at the
            // deepest level, the one Libelle describes.
            if (libelle.AsString().isEmpty() && !Libelle.isEmpty() && (k == profond || k == 3)) {
                sections.Edit();
                libelle.SetAsString(Libelle);
                sections.Post();
            }
        } else {
            AjouterSection(cle, k == profond || k == 3 ? Libelle
                                                       : QStringLiteral("Section créée automatiquement niveau %1").arg(k));
        }
    }
}

namespace {

// The section new in the dossier, copied to the published copy. The dossier keeps its section when
// the copy refuses it: the user is warned, and the error report keeps the cause.
void CopierSectionWeb(const TCodes& Cle, const QString& Libelle)
{
    // Nothing to copy for a dossier that is not published.
    if (!DossierPublieSurWeb(false)) return;
    try {
        ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                            QStringLiteral("INSERT INTO SECTION_ANA (SEC_N1, SEC_N2, SEC_N3, SEC_LIB) VALUES (%1, %2, %3, %4)")
                                .arg(TexteCopieWeb(Cle[0]), TexteCopieWeb(Cle[1]), TexteCopieWeb(Cle[2]),
                                     TexteCopieWeb(Libelle)));
    } catch (const std::exception& e) {
        const QString cause = QString::fromUtf8(e.what());
        ZUBLog::Signaler(QStringLiteral("Copie web de la section analytique : ") + cause);
        ZubMessageDlg::Afficher(QStringLiteral("La section a été créée dans le dossier mais n'a pu être copiée sur le web !\r\n\r\n")
                                    + cause,
                                mtWarning, {mbOK});
    }
}

} // namespace

// Asks the user for a label for each missing section, from level 1 down. True means every level in
// use now has its section; false means the user cancelled or the dossier has no analytic level.
bool AjouterSectionAnalytique(const QString& N1, const QString& N2, const QString& N3)
{
    const TCodes codes{N1, N2, N3};
    const bool hierarchique = AnalytiqueHierarchique(QString());
    // Capped at 3, the number of codes a key can hold.
    const int niveaux = std::min(NiveauxAnalytiques(), 3);
    for (int k = 1; k <= niveaux; ++k) {
        const TCodes cle = CleNiveau(codes, k, hierarchique);
        if (ChercherSection(cle))
            continue;
        TDemandeSaisie demande;
        demande.Titre = QStringLiteral("Ajout dans %1").arg(LibelleNiveauAnalytique(k, QString()));
        demande.Invite = hierarchique ? QStringLiteral("Section %1 %2 %3").arg(cle[0], cle[1], cle[2])
                                      : QStringLiteral("Section %1").arg(cle[k - 1]);
        QString libelle;
        // Cancelling stops here, but the sections added for the levels above stay in the dossier.
        if (!InterfaceUtilisateur().SaisirTexte(demande, libelle))
            return false;
        // Cut before both writes, so the dossier and its web copy receive the same label.
        libelle = libelle.left(255);
        AjouterSection(cle, libelle);
        CopierSectionWeb(cle, libelle);
    }
    return niveaux >= 1;
}

void CreerSectionModificationAnalytique(int Niveau)
{
    // Checked before Niveau serves as an array index below.
    if (Niveau < 1 || Niveau > 3)
        throw EGestion(QStringLiteral("Niveau analytique non existant !"));
    TCodes codes;
    // Only this level has a code, so CreerSectionAnalytique() skips the other two and handles a
    // single row. Calling it again changes nothing, as the section then exists with its label.
    codes[Niveau - 1] = QString::fromLatin1(SectionModificationAnalytique);
    CreerSectionAnalytique(QStringLiteral("Créée par la modification analytique"), codes[0], codes[1], codes[2]);
}
