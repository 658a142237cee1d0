// Exercise dates, revision situation, currencies and the dossier's feature switches.
#include "U_UtilsGestion_Exercices.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "U_Appli.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBTable.h"

namespace {

TZUBTable& TableParametre()
{
    return TableOuverte(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE"));
}

TZUBTable& CabinetParametre()
{
    return TableOuverte(ModuleCompta().TableCABINET_PARAMETRE(), QStringLiteral("CABINET_PARAMETRE"));
}

QString Lettre(TZUBTable& Table, const QString& Champ)
{
    return Table.FieldByName(Champ).AsString();
}

TDateTime DateDossier(const QString& Champ)
{
    const Variant valeur = ModuleCommun().ChampDossier(Champ);
    return valeur.IsNull() || valeur.IsEmpty() ? TDateTime(0) : valeur.AsDateTime();
}

QString DateTexte(TDateTime D)
{
    return ZUBFormater::Date(D);
}

// A flag "O", "N" or "C" whose "C" takes the firm's value.
bool DrapeauDossierOuCabinet(const QString& ChampDossier, const QString& ChampCabinet)
{
    const QString valeur = Lettre(TableParametre(), ChampDossier);
    if (valeur == QLatin1String("C"))
        return Lettre(CabinetParametre(), ChampCabinet) == QLatin1String("O");
    return valeur == QLatin1String("O");
}

} // namespace

TDateTime DateDebutExercice() { return DateDossier(QStringLiteral("DOS_DEB_EX0")); }
TDateTime DateFinExercice() { return DateDossier(QStringLiteral("DOS_FIN_EX0")); }

TDateTime DateDebutExerciceNMoins(int I)
{
    if (I == 0)
        return DateDebutExercice();
    if (I < 1 || I > 9)
        return TDateTime(0);
    return TableParametre().FieldByName(QStringLiteral("PAR_DEB_EX%1").arg(I)).AsDateTime();
}

TDateTime DateFinExerciceNMoins(int I)
{
    if (I == 0)
        return DateFinExercice();
    // Exercises beyond N-9 do not exist: 0, as for their start.
    if (I < 1 || I > 9)
        return TDateTime(0);
    return TableParametre().FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(I)).AsDateTime();
}

TDateTime DateEditionDefinitive() { return TableParametre().FieldByName(QStringLiteral("PAR_ED_DEF")).AsDateTime(); }

bool RevisionIntermediaire()
{
    const TDateTime revision = DateRevision();
    return revision >= DateDebutExercice() && revision != DateFinExercice();
}

bool DateRevisionApresExercice() { return DateRevision() > DateFinExercice(); }

bool DateBlocageAccesClient()
{
    return ModuleCommun().ModeAccesClient() && DateBlocageEcritures() != 0.0;
}

QString LibellePeriodeRevision()
{
    const TDateTime revision = DateRevision();
    const TDateTime fin = DateFinExercice();
    if (revision == fin)
        return QStringLiteral("Exercice du %1 au %2").arg(DateTexte(DateDebutExercice()), DateTexte(fin));
    const TDateTime debut = revision > fin ? TDateTime(fin + 1.0) : DateDebutExercice();
    return QStringLiteral("Situation du %1 au %2").arg(DateTexte(debut), DateTexte(revision));
}

bool GestionEcheances()
{
    if (Lettre(TableParametre(), QStringLiteral("PAR_ECH")) == QLatin1String("C"))
        return CabinetParametre().FieldByName(QStringLiteral("CAB_ECH")).AsBoolean();
    return Lettre(TableParametre(), QStringLiteral("PAR_ECH")) == QLatin1String("O");
}

bool GestionQuantites() { return TableParametre().FieldByName(QStringLiteral("PAR_QTE")).AsBoolean(); }
bool GestionMultiHT() { return TableParametre().FieldByName(QStringLiteral("PAR_GESTION_MULTI_HT")).AsBoolean(); }

int ModeRapprochementBancaire()
{
    const QString mode = Trim(Lettre(TableParametre(), QStringLiteral("PAR_RAPP_BQ")));
    if (mode == QLatin1String("C"))
        return 0;
    if (mode == QLatin1String("M"))
        return 2;
    return 1;
}

bool AfficherDateEdition()
{
    const TAppli applis = AppliEnCours();
    if (applis.EstVide() || applis.Contient(aPaie))
        return true;
    if (DossierOuvert())
        return DrapeauDossierOuCabinet(QStringLiteral("PAR_AFF_DATE_EDITION"), QStringLiteral("CAB_AFF_DATE_EDITION"));
    return Lettre(CabinetParametre(), QStringLiteral("CAB_AFF_DATE_EDITION")) == QLatin1String("O");
}

bool ExisteBudget()
{
    return ZUBBdd::CompterNbEnregTable(QStringLiteral("DB_D_COMPTA"), QStringLiteral("BUDGET")) > 0;
}

bool ASPOneParametreDossier()
{
    return DossierOuvert() && !Lettre(TableParametre(), QStringLiteral("PAR_WS_ASPONE_UTIL")).isEmpty();
}

QString CodeDossierCabinet() { return Lettre(CabinetParametre(), QStringLiteral("CAB_DOS_CODE")); }

Currency ConvertirEuroFranc(QChar Monnaie, TDateTime, Currency Montant)
{
    if (Monnaie != QLatin1Char('E') && Monnaie != QLatin1Char('F'))
        throw EGestion(QStringLiteral("Monnaie \"%1\" non supportée !").arg(Monnaie));
    if (Montant == Currency())
        return Currency();
    const double valeur = Monnaie == QLatin1Char('E') ? Montant.ToDouble() / PariteFrancEuro
                                                       : Montant.ToDouble() * PariteFrancEuro;
    return ZUBFormater::ArrondiMonnetaire(valeur);
}

Currency ConvertirEuroFrancDuJour(QChar Monnaie, Currency Montant)
{
    return ConvertirEuroFranc(Monnaie, Date(), Montant);
}

double TauxParite(const QString& Monnaie, bool DateExacte, TDateTime DateParite)
{
    TZUBTable& parites = TableOuverte(ModuleCommun().TablePARITES_JOUR(), QStringLiteral("PARITES_JOUR"));
    parites.SetFilter(QStringLiteral("PARITES_CODE = '%1'").arg(QString(Monnaie).replace(u'\'', QStringLiteral("''"))));
    parites.SetFiltered(true);
    if (parites.RecordCount() > 1) {
        if (DateExacte) {
            if (!parites.FindKey({Variant(Monnaie), Variant(DateParite)}))
                return 0.0;
        } else {
            parites.FindNearest({Variant(Monnaie), Variant(DateParite)});
            if (parites.FieldByName(QStringLiteral("PARITES_JOUR_DATE")).AsDateTime() > DateParite)
                parites.Prior();
        }
    } else
        parites.First();
    if (parites.IsEmpty())
        return 0.0;
    const bool diviser = MultiDeviseDiviser();
    return parites.FieldByName(diviser ? QStringLiteral("PARITES_JOUR_TAUX_DIV") : QStringLiteral("PARITES_JOUR_TAUX"))
        .AsFloat();
}

Currency ConvertirMontant(QChar MonnaieCible, QChar MonnaieSource, TDateTime DateParite, Currency Montant, double Taux)
{
    if (Montant == Currency())
        return Currency();
    if (MonnaieCible == MonnaieSource)
        return Montant;
    if (MonnaieSource == QLatin1Char('F'))
        return ZUBFormater::ArrondiMonnetaire(Montant.ToDouble() / PariteFrancEuro);
    double taux = Taux;
    if (taux == 0.0)
        taux = TauxParite(QString(MonnaieSource), false, DateParite);
    if (taux == 0.0)
        throw EGestion(QStringLiteral("Monnaie \"%1\" non gérée !").arg(MonnaieSource));
    const double valeur = MultiDeviseDiviser() ? Montant.ToDouble() / taux : Montant.ToDouble() * taux;
    return ZUBFormater::ArrondiMonnetaire(valeur);
}
