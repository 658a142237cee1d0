/*
 * Builds the SQL that lists the connections in UTILISATEUR and runs it on one dataset,
 * QueryUTILISATEUR. Ouvrir, Trier and Rafraichir choose a sort clause and hand it to Charger,
 * which reopens the dataset with a newly built SELECT. FColonneTri is the shared state: it marks
 * the sorted title and tells Rafraichir which order to keep. ModeMajBase and NomBase are read each
 * time the SQL is built, so they must be set before the query is opened. NombreUtilisateurs runs a
 * query of its own with the same filter.
 */
#include "F_AProposDetailsConnexions.h"

#include "TDateTime.h"
#include "U_ZUBBdd.h"

namespace {

// The connection name is the workstation, "@" and the Windows user. MID rather than LEFT and RIGHT:
// the file engine's SQL reads LEFT and RIGHT as join words.
const QString Poste = QStringLiteral("MID(UTI_CODE, 1, INSTR(UTI_CODE, \"@\")-1)");
// For "PC01@anna", INSTR gives 5: Poste takes 4 characters from position 1, and this takes the
// rest from position 6. LEN is simply a length large enough to reach the end.
const QString Utilisateur = QStringLiteral("MID(UTI_CODE, INSTR(UTI_CODE, \"@\")+1, LEN(UTI_CODE))");
const QString ParUtilisateur = QStringLiteral("ORDER BY ") + Utilisateur;

// The sort clause of each column, in display order.
QString TriColonne(int Colonne)
{
    // The numbers follow the arrays in ChampColonne and TitreColonne, so a column moved there must
    // move here too. Column 0 falls in the default.
    switch (Colonne) {
    case 1:
        return QStringLiteral("ORDER BY ") + Poste;
    case 2:
        return QStringLiteral("ORDER BY UTI_DATE_HEURE");
    case 3:
        // APPLI is calculated after the read and unknown to the SQL, so the sort uses the stored
        // letter: "C" (Ledvane) comes before "P" (Payvane).
        return QStringLiteral("ORDER BY UTI_APPLI");
    default:
        return ParUtilisateur;
    }
}

} // namespace

TFormAProposDetailsConnexions::TFormAProposDetailsConnexions() : QueryUTILISATEUR(QStringLiteral("QueryUTILISATEUR"))
{
    QueryUTILISATEUR.SetDatabaseName(QStringLiteral("DB_C_COMMUN"));
    QueryUTILISATEUR.AddField(QStringLiteral("POSTE"), ftString, 15);
    QueryUTILISATEUR.AddField(QStringLiteral("COLLABORATEUR"), ftString, 15);
    QueryUTILISATEUR.AddField(QStringLiteral("APPLI"), ftString, 10).FieldKind = fkCalculated;
    QueryUTILISATEUR.AddField(QStringLiteral("UTI_APPLI"), ftString, 1);
    QueryUTILISATEUR.AddField(QStringLiteral("UTI_DATE_HEURE"), ftDateTime);
    QueryUTILISATEUR.AddField(QStringLiteral("DATE_HEURE"), ftString, 22).FieldKind = fkCalculated;
    // Fills the two calculated fields, which the SELECT does not return. A UTI_APPLI other than
    // "P", even an empty one, reads as Ledvane.
    QueryUTILISATEUR.Events().OnCalcFields = [](TMemDataSet& Ligne) {
        Ligne.FieldByName(QStringLiteral("APPLI"))
            .SetAsString(Ligne.FieldByName(QStringLiteral("UTI_APPLI")).AsString() == QLatin1String("P")
                             ? QStringLiteral("Payvane")
                             : QStringLiteral("Ledvane"));
        // A row without a time shows an empty text. Otherwise the blank becomes " - ": a date of
        // 10 characters and a time of 8 give 10 + 3 + 8 = 21, within the field's 22.
        const TField& moment = Ligne.FieldByName(QStringLiteral("UTI_DATE_HEURE"));
        Ligne.FieldByName(QStringLiteral("DATE_HEURE"))
            .SetAsString(moment.IsNull() ? QString() : DateTimeToStr(moment.AsDateTime()).replace(u' ', QStringLiteral(" - ")));
    };
}

TFormAProposDetailsConnexions::~TFormAProposDetailsConnexions() { Fermer(); }

QString TFormAProposDetailsConnexions::ChampColonne(int Colonne)
{
    static const char* const champs[NbColonnes] = {"COLLABORATEUR", "POSTE", "DATE_HEURE", "APPLI"};
    // Colonne indexes the array directly and must lie between 0 and NbColonnes - 1; the same holds
    // for TitreColonne.
    return QString::fromLatin1(champs[Colonne]);
}

QString TFormAProposDetailsConnexions::TitreColonne(int Colonne) const
{
    static const char* const titres[NbColonnes] = {"Login Windows", "Poste", "Date connexion", "Application"};
    const QString titre = QString::fromLatin1(titres[Colonne]);
    return Colonne == FColonneTri ? titre + u'>' : titre;
}

QString TFormAProposDetailsConnexions::FiltreApplication() const
{
    if (!ModeMajBase || NomBase.compare(QLatin1String("C_COMMUN"), Qt::CaseInsensitive) == 0) return QString();
    // A prefix test, so a base name that continues after C_PAIE also selects the "P" rows.
    if (NomBase.startsWith(QLatin1String("C_PAIE"), Qt::CaseInsensitive)) return QStringLiteral("WHERE (UTI_APPLI = \"P\")");
    return QStringLiteral("WHERE (UTI_APPLI = \"C\")");
}

QString TFormAProposDetailsConnexions::ConstruireRequete(const QString& Tri) const
{
    return QStringLiteral("SELECT %1 AS POSTE, %2 AS COLLABORATEUR, UTI_DATE_HEURE, UTI_APPLI FROM UTILISATEUR %3 %4")
        .arg(Poste, Utilisateur, FiltreApplication(), Tri);
}

QString TFormAProposDetailsConnexions::TexteLabelMaj1() const
{
    return QStringLiteral("Mise à jour de la base de données (%1) impossible !").arg(NomBase);
}

QString TFormAProposDetailsConnexions::TexteLabelMaj3() const
{
    QString applis = QStringLiteral("Ledvane");
    if (NomBase.compare(QLatin1String("C_COMMUN"), Qt::CaseInsensitive) == 0) applis = QStringLiteral("Ledvane - Payvane");
    else if (NomBase.startsWith(QLatin1String("C_PAIE"), Qt::CaseInsensitive)) applis = QStringLiteral("Payvane");
    return applis + QStringLiteral(" - Liaison Excel");
}

void TFormAProposDetailsConnexions::Charger(const QString& Tri)
{
    // The SQL is replaced while the dataset is closed, so the rows and the sort clause belong
    // together.
    QueryUTILISATEUR.Close();
    QueryUTILISATEUR.SetSQL(ConstruireRequete(Tri));
    QueryUTILISATEUR.Open();
}

void TFormAProposDetailsConnexions::Ouvrir()
{
    // Column 0 goes with ParUtilisateur; setting it here keeps the title mark in step with the
    // order.
    FColonneTri = 0;
    Charger(ParUtilisateur);
}

void TFormAProposDetailsConnexions::Trier(int Colonne)
{
    FColonneTri = Colonne;
    Charger(TriColonne(Colonne));
}

void TFormAProposDetailsConnexions::Rafraichir() { Charger(TriColonne(FColonneTri)); }

void TFormAProposDetailsConnexions::Fermer() { QueryUTILISATEUR.Close(); }

QString TFormAProposDetailsConnexions::NombreUtilisateurs() const
{
    // Counts at the time of the call, whether or not QueryUTILISATEUR is open, so the figure can
    // differ from rows read earlier.
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMMUN"),
                                        QStringLiteral("SELECT COUNT(UTI_CODE) AS NB_ENREG FROM UTILISATEUR %1")
                                            .arg(FiltreApplication()),
                                        true);
    return requete->FieldByName(QStringLiteral("NB_ENREG")).AsString();
}
