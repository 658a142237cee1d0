// The analytic breakdown of imported entry lines: the sections of a row (from an analytic line's
// code or from the general line's own fields), the queued creation of missing sections, and the
// adaptation of general accounting to analytics.

#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "F_ParamIntAna.h"
#include "TexteNombre.h"
#include "U_Analytique.h"
#include "U_DossierImportation.h"
#include "U_EditCompte.h"
#include "U_IntMelixConversions.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <array>

namespace {

using TSections = std::array<QString, 3>;

// Joins the three levels with semicolons and keeps the empty ones, so the position of a section is
// part of its key: {"A", "", ""} gives "A;;" while {"", "A", ""} gives ";A;". Sections loaded from
// the table and sections read from a line must both be keyed here, or the search in ListeSecAna
// would not match them.
QString Cle(const TSections& S)
{
    return S[0] + u';' + S[1] + u';' + S[2];
}

} // namespace

// True when a general line must be left out because the analytic lines will rebuild it. This
// happens only with AdapterGeneAna, and only for the classes of accounts ticked in the parameters.
bool TImportationComptaMelix::LigneExclueParAnalytique(const QString& Ligne)
{
    if (!InfosAnalytique.AdapterGeneAna)
        return false;
    const QString compte = Champ(Ligne, Type2("INT_CPT"));
    // The class is the second character, after the type letter: "G601000" gives class 6. An
    // account of one character or none gets a null QChar, which matches no class.
    const QChar classe = compte.size() > 1 ? compte.at(1) : QChar();
    const bool exclue = (InfosAnalytique.RecupAna6 && classe == u'6') || (InfosAnalytique.RecupAna7 && classe == u'7')
                        || (InfosAnalytique.RecupAna12345
                            && (QStringLiteral("123458").contains(classe) || compte.startsWith(u'C')
                                || compte.startsWith(u'F')));
    if (!exclue)
        return false;
    // Only the "G" is dropped to get the dossier's code; a code starting with "C" or "F" keeps its
    // letter.
    const QString code = compte.startsWith(u'G') ? compte.mid(1) : compte;
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (comptes.FindKey({Variant(code)}) && comptes.FieldByName(QStringLiteral("CPT_INTERDIT_SAISIE")).AsBoolean()) {
        const QString texte =
            QStringLiteral("Le compte \"%1\" comporte des lignes mais il est non autorisé à la saisie !").arg(code);
        // An account usually has many lines, so the same warning is added once only.
        if (ListeAvert.IndexOf(texte) < 0)
            ListeAvert.Add(texte);
    }
    return true;
}

// Reads the existing sections into ListeSecAna, trimmed so that padding in the table does not hide
// a match. ImporterLigneAnalytique calls it at its first need, then adds its own new sections to
// the same list.
void TImportationComptaMelix::ChargerSectionsAna()
{
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("SELECT SEC_N1, SEC_N2, SEC_N3 FROM SECTION_ANA"), true);
    for (requete->First(); !requete->Eof(); requete->Next())
        ListeSecAna.Add(Cle({requete->FieldByName(QStringLiteral("SEC_N1")).AsString().trimmed(),
                             requete->FieldByName(QStringLiteral("SEC_N2")).AsString().trimmed(),
                             requete->FieldByName(QStringLiteral("SEC_N3")).AsString().trimmed()}));
    // Set after the full read: an exception on the way leaves it false.
    ListeSecAnaCharge = true;
}

// Code "X" takes the sections from the line's own fields; any other code is cut at the positions
// set in AfficherParametresAnalytiques. Both ways then queue the missing sections, work out the
// amounts and attach one analytic row to the history generator or the current one.
void TImportationComptaMelix::ImporterLigneAnalytique(const QString& Code, int Jour, const QString& Ligne,
                                                      TEcritureEnCours& E)
{
    IGenererEcriture& g = *E.Generateur;
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    TZUBTable& parametres = module.TablePARAMETRE();
    const bool modeX = Code == u"X";
    TSections sections;
    if (modeX) {
        // Without analytic parameters, up to three levels are tried. More than three are refused,
        // since the arrays of sections and field positions hold three.
        const int niveaux = InfosAnalytique.AnaParametre ? parametres.FieldByName(QStringLiteral("PAR_NIV_ANA")).AsInteger() : 3;
        if (niveaux > 3)
            throw EGestion(QStringLiteral("Le nombre de niveaux analytiques (%1) dépasse 3 !").arg(niveaux));
        InfosAnalytique.NbNivAna = niveaux;
        static constexpr TPositionLigne SectionsLongues[] = {Type2("INT_LONG_ANA1"), Type2("INT_LONG_ANA2"),
                                                             Type2("INT_LONG_ANA3")};
        static constexpr TPositionLigne Sections[] = {Type2("INT_ANA1"), Type2("INT_ANA2"), Type2("INT_ANA3")};
        for (int i = 1; i <= niveaux; ++i) {
            // The long field wins over the short one, and inner blanks go too: "AB 12" becomes
            // "AB12".
            QString section = Champ(Ligne, SectionsLongues[i - 1]);
            if (section.isEmpty())
                section = Champ(Ligne, Sections[i - 1]);
            section.remove(u' ');
            if (section.isEmpty()) {
                // The first empty level ends the breakdown: with "A", "" and "C", NbNivAna becomes
                // 1 and "C" is not read.
                InfosAnalytique.NbNivAna = i - 1;
                break;
            }
            sections[i - 1] = section;
        }
        // The dossier's level count only goes up here: a line with 2 levels raises a count of 1 to
        // 2, while a line with fewer levels leaves it alone.
        if (parametres.FieldByName(QStringLiteral("PAR_NIV_ANA")).AsInteger() < InfosAnalytique.NbNivAna) {
            ZUBBdd::EditerEnreg(parametres);
            parametres.FieldByName(QStringLiteral("PAR_NIV_ANA")).SetAsInteger(InfosAnalytique.NbNivAna);
            parametres.FieldByName(QStringLiteral("PAR_ANA6")).SetAsBoolean(true);
            parametres.FieldByName(QStringLiteral("PAR_ANA7")).SetAsBoolean(true);
            ZUBBdd::ValiderEnreg(parametres);
        }
    } else {
        // A history generator keeps no list of its lines: its current line is known by its code.
        const bool uneLigne = E.Historique ? GE_Histo->LireDerHleCode() != 0 : g.NbLignes() > 0;
        // Without parameters the section positions are unknown. When the general lines are not
        // rebuilt, the analytic row also needs a line already there to attach to.
        if (!InfosAnalytique.AnaParametre || (!InfosAnalytique.AdapterGeneAna && !uneLigne))
            return;
        for (int i = 0; i < InfosAnalytique.NbNivAna && i < 3; ++i) {
            const TFormatAna& f = InfosAnalytique.SectionsAna[i];
            // Deb counts from 1 and mid from 0: with Deb 8 and Lg 3, "G601000ABC" gives "ABC". A
            // blank part, or a level without a start position, takes "#ANA" so that no level in
            // use stays empty.
            const QString part = f.Deb > 0 ? Code.mid(f.Deb - 1, f.Lg).trimmed() : QString();
            sections[i] = part.isEmpty() ? QStringLiteral("#ANA") : part;
        }
    }
    for (TZUBTable* table : {&module.TableSECTION_ANA(), &module.TableSECTION_ANA_REV()})
        if (!table->Active())
            table->Open();
    if (!ListeSecAnaCharge)
        ChargerSectionsAna();

    const QString libelle = Champ(Ligne, modeX ? QStringLiteral("INT_LIBANA") : QStringLiteral("INT_INT"));
    const int niveaux = std::min(InfosAnalytique.NbNivAna, 3);
    const bool hierarchique = AnalytiqueHierarchique(QString());
    for (int p = 0; p < niveaux; ++p) {
        TSections cle;
        QString lib = libelle;
        // In a hierarchy each key carries its parents: "A" and "B" give "A;;" then "A;B;".
        // Otherwise each level stands alone: "A;;" then ";B;".
        if (hierarchique) {
            for (int i = 0; i <= p; ++i)
                cle[i] = sections[i];
        } else {
            cle[p] = sections[p];
            // Without a hierarchy, the label goes to the last filled level only, so a level
            // followed by another is created with an empty one.
            if (p < 2 && !sections[p + 1].isEmpty())
                lib.clear();
        }
        if (ListeSecAna.IndexOf(Cle(cle)) >= 0)
            continue;
        ListeInsertSecAna.Add(QStringLiteral("INSERT INTO SECTION_ANA (SEC_N1, SEC_N2, SEC_N3, SEC_LIB) VALUES (%1, %2, %3, %4)")
                                  .arg(ZUBValSQLJet::Texte(cle[0]), ZUBValSQLJet::Texte(cle[1]), ZUBValSQLJet::Texte(cle[2]), ZUBValSQLJet::Texte(lib)));
        // Listed as soon as its INSERT is queued, so a later line with the same section does not
        // queue a second one.
        ListeSecAna.Add(Cle(cle));
    }

    Currency debit, credit;
    RepartirMontant(Champ(Ligne, Type2("INT_DC")), MontantLigne(Ligne), debit, credit);
    // The pivot amounts stay equal to the entry's own unless its currency differs from the
    // exercise's. Only the history branch at the end uses them.
    Currency debitPivot = debit, creditPivot = credit;
    if (g.Ecriture().ECR_MON != MonnaieExercice()) {
        TDateTime date = 0;
        TryEncodeDate(E.Annee, E.Mois, Jour, date);
        const double taux = TauxParite(QString(g.Ecriture().ECR_MON), false, date);
        debitPivot = ConvertirMontant(MonnaieExercice(), g.Ecriture().ECR_MON, date, debit, taux);
        creditPivot = ConvertirMontant(MonnaieExercice(), g.Ecriture().ECR_MON, date, credit, taux);
    }

    if (!modeX && InfosAnalytique.AdapterGeneAna) {
        int fin = InfosAnalytique.SectionsAna[0].Deb;
        for (const TFormatAna& f : InfosAnalytique.SectionsAna)
            if (f.Deb > 0 && f.Deb < fin)
                fin = f.Deb;
        const QString int50 = Champ(Ligne, Type2("INT_INT_50"));
        const QString compte = CreerCompteImporte(Dossier(), AjouterZerosTerminauxCompte(Code.mid(1, std::max(0, fin - 1))),
                                                  int50.isEmpty() ? Champ(Ligne, Type2("INT_INT")) : int50,
                                                  CompteCree);
        // The general line must come before the analytic row: the current generator attaches that
        // row to its last line, NbLignes() - 1.
        g.AjouterLigne(static_cast<quint8>(Champ(Ligne, Type2("INT_DAT")).mid(4, 2).toInt()),
                       Champ(Ligne, Type2("INT_PIE")), Champ(Ligne, Type2("INT_FACT")),
                       Champ(Ligne, Type2("INT_LIB")), debit, credit, compte, QString(), 1.0, 0, u'R', Currency(),
                       QString(), QString(), QString(), false, Currency(), QString(), QString());
        ++E.LignesAjoutees;
    }

    // A history line is written in pivot amounts and a current one in the entry's own currency,
    // each with its own counter.
    if (Ligne.startsWith(u'H')) {
        ++NbLignesAnaNm;
        GE_Histo->AjouterAnalytique(0, sections[0], sections[1], sections[2], QString(), debitPivot, creditPivot, false,
                                    Currency(), Currency());
    } else {
        ++NbLignesAnaN;
        g.AjouterAnalytique(g.NbLignes() - 1, sections[0], sections[1], sections[2], QString(), debit, credit, false,
                            Currency(), Currency());
    }
}

namespace {

// Holds the function that shows the dialogue, empty until one is set. The local static is built at
// the first call, so it can be used whatever the start order of the other units.
TAfficherParamIntAna& AfficheurParamIntAna()
{
    static TAfficherParamIntAna afficheur;
    return afficheur;
}

} // namespace

// Hands back the previous function so that the caller can restore it later.
TAfficherParamIntAna DefinirAfficherParamIntAna(TAfficherParamIntAna Afficher)
{
    TAfficherParamIntAna ancien = std::move(AfficheurParamIntAna());
    AfficheurParamIntAna() = std::move(Afficher);
    return ancien;
}

// With no display function, or when it returns false, the current parameters stay as they were.
void TImportationComptaMelix::AfficherParametresAnalytiques()
{
    TFormParamIntAna dialogue;
    if (!AfficheurParamIntAna() || !AfficheurParamIntAna()(dialogue))
        return;
    // Cleared first, so that a shorter choice keeps no level from the previous one.
    InfosAnalytique.NbNivAna = 0;
    for (TFormatAna& f : InfosAnalytique.SectionsAna)
        f = TFormatAna();
    const std::array<std::pair<const QString*, const QString*>, 3> edits = {
        std::pair{&dialogue.EditDebN1, &dialogue.EditLgN1}, std::pair{&dialogue.EditDebN2, &dialogue.EditLgN2},
        std::pair{&dialogue.EditDebN3, &dialogue.EditLgN3}};
    for (const auto& [debut, longueur] : edits) {
        // Levels must be filled in order: with the first and third given but not the second, only
        // the first is kept.
        if (debut->isEmpty())
            break;
        TFormatAna& f = InfosAnalytique.SectionsAna[InfosAnalytique.NbNivAna++];
        // Text that is not a number gives 0, which ImporterLigneAnalytique takes as no position.
        f.Deb = debut->toInt();
        f.Lg = longueur->toInt();
    }
    InfosAnalytique.RecupAna6 = dialogue.CheckBoxCharges;
    InfosAnalytique.RecupAna7 = dialogue.CheckBoxProduits;
    InfosAnalytique.RecupAna12345 = dialogue.CheckBoxBilan;
    InfosAnalytique.AdapterGeneAna = dialogue.CheckBoxAdapterGeneAna;
    // Until this is set, ImporterLigneAnalytique ignores the lines whose code is not "X".
    InfosAnalytique.AnaParametre = true;
}
