// The details of the 2053 and 2035 forms, drawn from the dossier's entries of the period: the
// entry lines (or the accounts' sums) whose account or assimilated account begins with one of the
// form line's roots.
#include "U_TachesDetail.h"

#include "TexteNombre.h"
#include "U_FichiersDetail.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <algorithm>
#include <functional>

namespace {

// Fills the amount column that a 2053 line does not use, so that charges and products keep their
// own columns.
const QString MontantVide = QStringLiteral("0,00");

// One list serves both the charges and the products; the bounds of each query keep them apart. It
// is not in sorted order, hence the call to Triees before the search in AUneRacine.
const QStringList Racines2053 = {
    QStringLiteral("771"),  QStringLiteral("772"),  QStringLiteral("773"),  QStringLiteral("775"),
    QStringLiteral("777"),  QStringLiteral("778"),  QStringLiteral("787"),  QStringLiteral("797"),
    QStringLiteral("671"),  QStringLiteral("672"),  QStringLiteral("673"),  QStringLiteral("675"),
    QStringLiteral("678"),  QStringLiteral("6871"), QStringLiteral("6872"), QStringLiteral("6873"),
    QStringLiteral("6874"), QStringLiteral("6875"), QStringLiteral("6876")};

// The accounts a query reads: from Bas included to Haut excluded, on the code or on the
// assimilated code.
struct TBornes {
    QString Bas;
    QString Haut;
};
// The roots' upper bound is the last root's successor, so that the accounts of the last root
// (797, 799, 699) are read: a bound equal to that root would leave them out of the detail.
const TBornes ChargesExceptionnelles{QStringLiteral("671"), QStringLiteral("6877")};
// Account 797500 sorts below "798" and is read, while 798000 is not.
const TBornes ProduitsExceptionnels{QStringLiteral("771"), QStringLiteral("798")};

struct TFamille2035 {
    // The key: TRecup2035A finds its family by comparing this with NomFichier().
    const char* Fichier;
    // The interval the query reads. It may hold accounts that do not belong to the form line; the
    // roots sort them out afterwards.
    TBornes Bornes;
    // The prefixes that really select a line. They may be listed in any order, since TRecup2035A
    // sorts a copy.
    QStringList Racines;
    // The amount of a line: the credit first (the debit negated when the credit is 0), or the debit
    // first; with CreditNegatif, the credit negated first, else the debit.
    enum { CreditDabord, DebitDabord, CreditNegatifDabord } Sens;
};

const std::vector<TFamille2035>& Familles2035()
{
    // Built once, at the first call, and kept: the iterator TRecup2035A holds stays valid, and its
    // two calls for the begin and the end refer to the same list. The bounds alone are not enough
    // to choose the accounts: 792000 lies between "7910" and "802" but begins with neither 7910
    // nor 801, so AUneRacine drops it from 2035B_DET1-1.
    static const std::vector<TFamille2035> familles = {
        {"2035A_DET1-1",
         {QStringLiteral("74"), QStringLiteral("79:")},
         {QStringLiteral("74"), QStringLiteral("75"), QStringLiteral("771"), QStringLiteral("772"), QStringLiteral("773"),
          QStringLiteral("774"), QStringLiteral("776"), QStringLiteral("777"), QStringLiteral("778"), QStringLiteral("779"),
          QStringLiteral("781"), QStringLiteral("782"), QStringLiteral("783"), QStringLiteral("784"), QStringLiteral("785"),
          QStringLiteral("787"), QStringLiteral("788"), QStringLiteral("789"), QStringLiteral("7912"), QStringLiteral("792"),
          QStringLiteral("793"), QStringLiteral("794"), QStringLiteral("795"), QStringLiteral("797"), QStringLiteral("798"),
          QStringLiteral("799")},
         TFamille2035::CreditDabord},
        {"2035A_DET2-1",
         {QStringLiteral("654"), QStringLiteral("69:")},
         {QStringLiteral("670"), QStringLiteral("671"), QStringLiteral("672"), QStringLiteral("673"), QStringLiteral("674"),
          QStringLiteral("676"), QStringLiteral("677"), QStringLiteral("654"), QStringLiteral("6817"), QStringLiteral("6872"),
          QStringLiteral("688"), QStringLiteral("689"), QStringLiteral("690"), QStringLiteral("691"), QStringLiteral("692"),
          QStringLiteral("693"), QStringLiteral("694"), QStringLiteral("696"), QStringLiteral("697"), QStringLiteral("698"),
          QStringLiteral("699")},
         TFamille2035::DebitDabord},
        {"2035B_DET1-1",
         {QStringLiteral("7910"), QStringLiteral("802")},
         {QStringLiteral("7910"), QStringLiteral("801")},
         TFamille2035::CreditDabord},
        {"2035B_DET2-1",
         {QStringLiteral("6489"), QStringLiteral("806")},
         {QStringLiteral("6489"), QStringLiteral("6788"), QStringLiteral("805")},
         TFamille2035::CreditNegatifDabord},
    };
    return familles;
}

// A semicolon in a label would be read as the end of the field.
QString SansPointVirgule(QString Texte)
{
    return Texte.replace(u';', u' ');
}

// The date as the integer yyyymmdd, compared with the entry lines' year, month and day.
QString JourEntier(TDateTime Date)
{
    int annee, mois, jour;
    DecodeDate(Date, annee, mois, jour);
    // 5 March 2024 gives 2024 x 10000 + 3 x 100 + 5 = 20240305, so that comparing the numbers
    // compares the dates.
    return QString::number(annee * 10000 + mois * 100 + jour);
}

// An account passes if either of its two codes lies within the bounds. The codes are compared as
// text, so 6710000 comes before 672.
QString FiltreComptes(const QString& Code, const QString& Assimile, const TBornes& Bornes)
{
    const QString bas = ZUBValSQLJet::Texte(Bornes.Bas);
    const QString haut = ZUBValSQLJet::Texte(Bornes.Haut);
    return QStringLiteral("(((%1 >= %3) AND (%1 < %4)) OR ((%2 >= %3) AND (%2 < %4)))").arg(Code, Assimile, bas, haut);
}

// Both end dates are included. The sum in the query must be built like the number of JourEntier,
// or the comparison loses its meaning.
QString FiltrePeriode(TDateTime Debut, TDateTime Fin)
{
    return QStringLiteral("((ECR_ANNEE * 10000 + ECR_MOIS * 100 + LE_JOUR) >= %1) AND "
                          "((ECR_ANNEE * 10000 + ECR_MOIS * 100 + LE_JOUR) <= %2)")
        .arg(JourEntier(Debut), JourEntier(Fin));
}

// Requete must hold %1 for the account filter and %2 for the period filter. Action receives the
// query itself, placed on the current row, so it has to read the fields it needs before it
// returns.
void Parcourir(const QString& Requete, TDateTime Debut, TDateTime Fin, const TBornes& Bornes,
               const std::function<void(TZUBQuery&)>& Action)
{
    // Both filters are put in by a single arg call, so a percent sign followed by a digit in the
    // first one is not taken for a place to fill.
    auto requete = ZUBBdd::CreerRequete(
        QStringLiteral("DB_D_COMPTA"),
        Requete.arg(FiltreComptes(QStringLiteral("COMPTE.CPT_CODE"), QStringLiteral("COMPTE.CPT_ASSIMILE"), Bornes),
                    FiltrePeriode(Debut, Fin)),
        true);
    for (requete->First(); !requete->Eof(); requete->Next())
        Action(*requete);
}

// Each entry line of the period on the accounts within the bounds, by account then date.
void ParcourirLignes(TDateTime Debut, TDateTime Fin, const TBornes& Bornes, const std::function<void(TZUBQuery&)>& Action)
{
    // LE_CODE comes last in the order so that lines of the same account and day always follow one
    // another in the same way.
    Parcourir(QStringLiteral("SELECT LE_DEB_PIV, LE_CRE_PIV, LE_JOUR, ECR_MOIS, ECR_ANNEE, COMPTE.CPT_CODE, LE_LIB, "
                             "COMPTE.CPT_ASSIMILE FROM (LIGNE_ECRITURE INNER JOIN ECRITURE ON ECRITURE.ECR_CODE = "
                             "LIGNE_ECRITURE.ECR_CODE) INNER JOIN COMPTE ON LIGNE_ECRITURE.CPT_CODE = COMPTE.CPT_CODE "
                             "WHERE %1 AND %2 ORDER BY COMPTE.CPT_CODE, ECR_ANNEE, ECR_MOIS, LE_JOUR, LIGNE_ECRITURE.LE_CODE"),
              Debut, Fin, Bornes, Action);
}

// The sums of the period per account within the bounds, by account.
void ParcourirComptes(TDateTime Debut, TDateTime Fin, const TBornes& Bornes, const std::function<void(TZUBQuery&)>& Action)
{
    // The sums come back under the names SOMME_LE_DEB and SOMME_LE_CRED, which the callers must
    // give to Debit and Credit. The inner joins leave out the accounts without an entry line in
    // the period.
    Parcourir(QStringLiteral("SELECT SUM(LE_DEB_PIV) AS SOMME_LE_DEB, SUM(LE_CRE_PIV) AS SOMME_LE_CRED, COMPTE.CPT_CODE, "
                             "COMPTE.CPT_LIB, COMPTE.CPT_ASSIMILE FROM COMPTE INNER JOIN (ECRITURE INNER JOIN LIGNE_ECRITURE "
                             "ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE) ON COMPTE.CPT_CODE = LIGNE_ECRITURE.CPT_CODE "
                             "WHERE %1 AND %2 GROUP BY COMPTE.CPT_CODE, COMPTE.CPT_LIB, COMPTE.CPT_ASSIMILE "
                             "ORDER BY COMPTE.CPT_CODE"),
              Debut, Fin, Bornes, Action);
}

// The account or its assimilated account begins with a root, prefixes of the given lengths tested
// on the code, then on the assimilated code.
bool AUneRacine(TZUBQuery& Ligne, const QStringList& Racines, std::initializer_list<int> Longueurs)
{
    // The assimilated code is tried too because FiltreComptes lets an account in on either of the
    // two.
    for (const char* champ : {"CPT_CODE", "CPT_ASSIMILE"}) {
        const QString code = Ligne.FieldByName(QString::fromLatin1(champ)).AsString().trimmed();
        // Racines must be sorted, as the binary search requires, and Longueurs must name each root
        // length to be found: with 3 alone, a root such as 6875 is never matched. Account 687500
        // tested with 3 and 4 fails on "687", then succeeds on "6875". A code shorter than the
        // length is not tested for it.
        for (int longueur : Longueurs)
            if (code.size() >= longueur && std::binary_search(Racines.cbegin(), Racines.cend(), code.left(longueur)))
                return true;
    }
    return false;
}

// The default field is that of the entry lines; the queries by account pass the name of their sum
// instead.
Currency Debit(TZUBQuery& Ligne, const char* Champ = "LE_DEB_PIV")
{
    return Ligne.FieldByName(QString::fromLatin1(Champ)).AsCurrency();
}
Currency Credit(TZUBQuery& Ligne, const char* Champ = "LE_CRE_PIV")
{
    return Ligne.FieldByName(QString::fromLatin1(Champ)).AsCurrency();
}

// Takes its own copy, so the shared lists of roots keep their order.
QStringList Triees(QStringList Racines)
{
    std::sort(Racines.begin(), Racines.end());
    return Racines;
}

// The common run: the context, the template copied, the lines added, the file written.
void RemplirDetail(const QString& Param, const QString& Nom,
                   const std::function<void(TDateTime, TDateTime, QStringList&)>& Ajouter)
{
    // A parameter that cannot be read raises its exception here, before the existing detail is
    // replaced by the template.
    const TContexteEtat contexte = LireContexteEtat(Param);
    const QString destination = PreparerFichierDetail(Nom, contexte.Millesime, false);
    // The file has just been copied from the template, so a second run starts again from it
    // instead of adding the same lines twice.
    QStringList lignes = LireDetail(destination);
    const TDateTime debut = DateDebutExercice();
    // The period runs from the start of the exercise to the closing date of the statements, which
    // may fall before the end of the exercise.
    const TDateTime fin = contexte.DateCloture != 0 ? contexte.DateCloture : DateFinExercice();
    Ajouter(debut, fin, lignes);
    // Written in one go once the lines are complete: if a query fails in between, the dossier
    // keeps the bare template.
    EcrireDetail(destination, lignes);
}

} // namespace

void TRecup2053::Executer()
{
    const QStringList racines = Triees(Racines2053);
    // The sorted roots are captured by reference; this holds because RemplirDetail calls the
    // function before it returns.
    RemplirDetail(Param(), NomFichier(), [this, &racines](TDateTime Debut, TDateTime Fin, QStringList& Lignes) {
        AjouterLignes(Debut, Fin, racines, Lignes);
    });
}

QString TRecup2053Detail::NomFichier() const
{
    // TRecup2053Soldes answers the same name, so whichever of the two tasks runs last replaces the
    // detail of the other for that vintage.
    return QStringLiteral("2053_DET1-1");
}

void TRecup2053Detail::AjouterLignes(TDateTime Debut, TDateTime Fin, const QStringList& Racines, QStringList& Lignes)
{
    ParcourirLignes(Debut, Fin, ChargesExceptionnelles, [&](TZUBQuery& Ligne) {
        // The charges have roots of three characters, such as 671, and of four, such as 6871, so
        // both lengths are tried.
        if (!AUneRacine(Ligne, Racines, {3, 4}))
            return;
        // A debit of 120 gives 120; a line with only a credit of 30 gives -30, as it reduces the
        // charge.
        const Currency montant = Debit(Ligne) != Currency() ? Debit(Ligne) : -Credit(Ligne);
        // The fields are the label, the charge and the product; here the product column gets the
        // empty amount.
        Lignes << SansPointVirgule(Ligne.FieldByName(QStringLiteral("LE_LIB")).AsString()) + u';' + CurrToStr(montant)
                      + u';' + MontantVide + u';';
    });
    ParcourirLignes(Debut, Fin, ProduitsExceptionnels, [&](TZUBQuery& Ligne) {
        // The product roots, 771 to 797, are all three characters long.
        if (!AUneRacine(Ligne, Racines, {3}))
            return;
        // The mirror of the charges: a credit counts as positive, and a line with only a debit
        // comes out negative.
        const Currency montant = Credit(Ligne) != Currency() ? Credit(Ligne) : -Debit(Ligne);
        Lignes << SansPointVirgule(Ligne.FieldByName(QStringLiteral("LE_LIB")).AsString()) + u';' + MontantVide + u';'
                      + CurrToStr(montant) + u';';
    });
}

QString TRecup2053Soldes::NomFichier() const
{
    return QStringLiteral("2053_DET1-1");
}

void TRecup2053Soldes::AjouterLignes(TDateTime Debut, TDateTime Fin, const QStringList& Racines, QStringList& Lignes)
{
    // The account's label is cleaned of ";" like the entries' labels: one would shift the amount
    // into the next column.
    const auto libelle = [](TZUBQuery& Compte) {
        // The cleaning covers the code and the label together, after they are joined.
        return SansPointVirgule(Compte.FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed() + QStringLiteral(" - ")
                                + Compte.FieldByName(QStringLiteral("CPT_LIB")).AsString());
    };
    ParcourirComptes(Debut, Fin, ChargesExceptionnelles, [&](TZUBQuery& Compte) {
        if (!AUneRacine(Compte, Racines, {3, 4}))
            return;
        // Debits of 500 and credits of 120 give 380; the amount is negative when the credits are
        // larger. An account whose sums cancel out still gets its line.
        const Currency montant = Debit(Compte, "SOMME_LE_DEB") - Credit(Compte, "SOMME_LE_CRED");
        Lignes << libelle(Compte) + u';' + CurrToStr(montant) + u';' + MontantVide + u';';
    });
    ParcourirComptes(Debut, Fin, ProduitsExceptionnels, [&](TZUBQuery& Compte) {
        if (!AUneRacine(Compte, Racines, {3}))
            return;
        // The subtraction is reversed for the products, so that a normal credit balance is shown
        // as positive.
        const Currency montant = Credit(Compte, "SOMME_LE_CRED") - Debit(Compte, "SOMME_LE_DEB");
        Lignes << libelle(Compte) + u';' + MontantVide + u';' + CurrToStr(montant) + u';';
    });
}

void TRecup2035A::Executer()
{
    const QString nom = NomFichier();
    // The name must be present in Familles2035, as those of the four derived classes are, because
    // the result is used directly below. A new derived class therefore needs its own entry there.
    const auto famille = std::find_if(Familles2035().cbegin(), Familles2035().cend(),
                                      [&nom](const TFamille2035& f) { return nom == QLatin1String(f.Fichier); });
    const QStringList racines = Triees(famille->Racines);
    RemplirDetail(Param(), nom, [&](TDateTime Debut, TDateTime Fin, QStringList& Lignes) {
        ParcourirLignes(Debut, Fin, famille->Bornes, [&](TZUBQuery& Ligne) {
            // The roots of the four families run from two characters (74) to four (7912), hence
            // the three lengths.
            if (!AUneRacine(Ligne, racines, {2, 3, 4}))
                return;
            const Currency debit = Debit(Ligne);
            const Currency credit = Credit(Ligne);
            Currency montant;
            // If both sides of a line are filled, the one tested first decides and the other is
            // ignored. With CreditNegatifDabord a credit of 200 gives -200, and a debit of 50
            // without a credit gives 50.
            switch (famille->Sens) {
            case TFamille2035::CreditDabord: montant = credit != Currency() ? credit : -debit; break;
            case TFamille2035::DebitDabord: montant = debit != Currency() ? debit : -credit; break;
            case TFamille2035::CreditNegatifDabord: montant = credit != Currency() ? -credit : debit; break;
            }
            // Unlike the 2053 lines, these carry the account code in front of the entry's label
            // and a single amount column.
            Lignes << Ligne.FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed() + QStringLiteral(" - ")
                          + SansPointVirgule(Ligne.FieldByName(QStringLiteral("LE_LIB")).AsString()) + u';'
                          + CurrToStr(montant) + u';';
        });
    });
}
