// The annexes' details drawn from the review database's annex table (CENTRAL_ANNEXE_ORI):
// prepaid charges and products, charges to pay and products to receive.
#include "U_TachesDetail.h"

#include "EGestion.h"
#include "TexteNombre.h"
#include "U_DataModuleBDDGuideRev.h"
#include "U_FichiersDetail.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

const QString BaseRevision = QStringLiteral("DB_D_REVISION");

// The annex is stored as the enumerator's number in text form, 0 for taoChargeConstateAvance up to
// 3 for taoProduitARecevoir. Changing the order of TAnnexeORI would therefore make the queries
// read another annex.
QString Annexe(TAnnexeORI Type)
{
    return ZUBValSQLJet::Texte(QString::number(static_cast<int>(Type)));
}

// A date of the annex in the short format; empty when there is none.
QString TexteDate(TField& Champ)
{
    if (Champ.IsNull())
        return QString();
    const TDateTime date = Champ.AsDateTime();
    return date > 0 ? DateToStr(date) : QString();
}

// The semicolon separates the fields of a detail line, so one left in a label would push the dates
// and amounts into the next columns.
QString SansPointVirguleAnnexe(QString Texte)
{
    return Texte.replace(u';', u' ');
}

QString Montant(TField& Champ)
{
    return CurrToStr(Champ.AsCurrency());
}

// The period: 0 for a period ending in the month the exercise ends, else the period's month.
int PeriodeDe(TDateTime Date)
{
    int annee, mois, jour;
    DecodeDate(Date, annee, mois, jour);
    int anneeFin, moisFin, jourFin;
    DecodeDate(DateFinExercice(), anneeFin, moisFin, jourFin);
    // For an exercise ending on 31/12/2024, a date in December 2024 gives 0, 30/06/2024 gives 6
    // and 31/12/2023 gives 12. The day plays no part.
    return annee == anneeFin && mois == moisFin ? 0 : mois;
}

} // namespace

// The derived tasks call this first: RemplirDetail needs FMillesime, and a refusal here comes
// before any detail file is replaced.
void TRecupAnnexeORI::Executer()
{
    const TZUBDataBase* revision = DataModuleBDDGuideRev().DatabaseD_REVISION.get();
    if (!revision || !revision->Connected())
        throw EGestion(QStringLiteral("Récupération impossible. ORI non installés !"));
    const QString param = Param();
    const qsizetype separateur = param.indexOf(u';');
    bool entier = false;
    // Without a semicolon the whole parameter is read as the vintage and the date text stays
    // empty.
    FMillesime = (separateur < 0 ? param : param.left(separateur)).trimmed().toInt(&entier);
    if (!entier)
        FMillesime = 0;
    const QString date = separateur < 0 ? QString() : param.mid(separateur + 1).trimmed();
    // The mark of an unread date is -1 because 0 is a valid period, the month in which the
    // exercise ends.
    FPeriode = -1;
    if (TryStrToDate(date, DateFinPeriode))
        FPeriode = PeriodeDe(DateFinPeriode);
    if (FMillesime == 0 || FPeriode == -1)
        throw EGestion(QStringLiteral("Paramètre de millésime ou de période incorrecte !"));
}

QString TRecupAnnexeORI::FiltreExercice() const
{
    // The dossier's annex table carries no next-exercise mark: its rows are those of the review
    // in progress.
    return QString();
}

int TRecupAnnexeORI::NombreLignes(const QString& Filtre) const
{
    // The condition must stay the same as in the query of RemplirDetail, which relies on this
    // count to know whether there is anything to add.
    auto requete = ZUBBdd::CreerRequete(
        BaseRevision,
        QStringLiteral("SELECT COUNT(CAO_CODE) AS NB_ENREG FROM CENTRAL_ANNEXE_ORI WHERE (CAO_ANNEXE = %1) %2")
            .arg(Annexe(FTypeAnnexe), Filtre),
        true);
    return requete->FieldByName(QStringLiteral("NB_ENREG")).AsInteger();
}

void TRecupAnnexeORI::RemplirDetail(const QString& Nom, const QString& Colonnes,
                                    const std::function<QString(TZUBQuery&)>& Ligne)
{
    // The template is copied before the rows are counted, so an annex without rows still replaces
    // an earlier detail and leaves the bare template.
    const QString destination = PreparerFichierDetail(Nom, FMillesime, true);
    const QString filtre = FiltreExercice();
    if (NombreLignes(filtre) == 0)
        return;
    // Read after the copy: the list holds the template's lines, and the annex's rows are added
    // behind them.
    QStringList lignes = LireDetail(destination);
    auto requete = ZUBBdd::CreerRequete(BaseRevision,
                                        QStringLiteral("SELECT %1 FROM CENTRAL_ANNEXE_ORI WHERE (CAO_ANNEXE = %2) %3 ORDER BY CAO_CODE")
                                            .arg(Colonnes, Annexe(FTypeAnnexe), filtre),
                                        true);
    for (requete->First(); !requete->Eof(); requete->Next())
        if (const QString ligne = Ligne(*requete); !ligne.isEmpty())
            lignes << ligne;
    EcrireDetail(destination, lignes);
}

void TRecupAnnexeCCA::Executer()
{
    TRecupAnnexeORI::Executer();
    RemplirDetail(NomFichier(), QStringLiteral("CAO_LIB, CAO_MT, CAO_DATE_DEB, CAO_DATE_FIN, CPT_CODE"), [this](TZUBQuery& Ligne) {
        const int colonne = Colonne(Ligne.FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed());
        // The empty text tells RemplirDetail to add no line for this account.
        if (colonne == 0)
            return QString();
        // One amount goes into one of three columns and the others stay at "0": 150 on an account
        // in 4866 gives "0;150;0".
        QStringList montants(3, QStringLiteral("0"));
        montants[colonne - 1] = Montant(Ligne.FieldByName(QStringLiteral("CAO_MT")));
        return QStringList{SansPointVirguleAnnexe(Ligne.FieldByName(QStringLiteral("CAO_LIB")).AsString()),
                           TexteDate(Ligne.FieldByName(QStringLiteral("CAO_DATE_DEB"))),
                           TexteDate(Ligne.FieldByName(QStringLiteral("CAO_DATE_FIN"))), montants[0], montants[1], montants[2]}
            .join(u';');
    });
}

int TRecupAnnexeCCA::Colonne(const QString& Compte) const
{
    const QString p3 = Compte.left(3);
    const QString p4 = Compte.left(4);
    // The prefixes are compared as text. Account 486000 has "486" and "4860" and goes to column 1,
    // as does a bare 486; 4866 goes to column 2 and 4868 to column 3. Account 487000 gives "4870",
    // above "4865", and falls through to 0.
    if (p3 >= QLatin1String("486") && p4 <= QLatin1String("4865"))
        return 1;
    if (p4 == QLatin1String("4866"))
        return 2;
    if (p4 >= QLatin1String("4867") && p4 <= QLatin1String("4869"))
        return 3;
    return 0;
}

int TRecupAnnexePCA::Colonne(const QString& Compte) const
{
    const QString p3 = Compte.left(3);
    const QString p4 = Compte.left(4);
    // The 194 accounts need their own test because they sort below "487"; they share column 1 with
    // 487 to 4875.
    if ((p3 >= QLatin1String("487") && p4 <= QLatin1String("4875")) || p3 == QLatin1String("194"))
        return 1;
    if (p4 == QLatin1String("4876"))
        return 2;
    if (p4 >= QLatin1String("4877") && p4 <= QLatin1String("4879"))
        return 3;
    return 0;
}

void TRecupAnnexeCAP_PAR::Executer()
{
    TRecupAnnexeORI::Executer();
    // The two derived classes pass either taoChargeAPayer or taoProduitARecevoir, so the second
    // name stands for the latter.
    const QString nom = FTypeAnnexe == TAnnexeORI::taoChargeAPayer ? QStringLiteral("CA18CHAPAY_DET1-1")
                                                                    : QStringLiteral("CA17PROREC_DET1-1");
    // The text holds at least the semicolon, so every row read gives a line, even one with an
    // empty label.
    RemplirDetail(nom, QStringLiteral("CAO_LIB, CAO_MT"), [](TZUBQuery& Ligne) {
        return SansPointVirguleAnnexe(Ligne.FieldByName(QStringLiteral("CAO_LIB")).AsString()) + u';'
             + Montant(Ligne.FieldByName(QStringLiteral("CAO_MT")));
    });
}
