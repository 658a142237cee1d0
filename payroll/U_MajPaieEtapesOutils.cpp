#include "U_MajPaieEtapesOutils.h"

#include "D_BDDCommun.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_InitialisationBases.h"
#include "U_UtilsDiversBdd.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFile>

namespace {

const QString Temp = QStringLiteral("DB_TEMP");
const QString TableFile = QStringLiteral("TMP_RECALCUL");

} // namespace

std::unique_ptr<TZUBDataBase> ConnexionFichierEtape(const QString& Alias, const QString& Fichier)
{
    auto base = std::make_unique<TZUBDataBase>(Alias);
    base->SetDatabaseName(Alias);
    InitialisationBases().InitBDD(*base, Fichier, false);
    return base;
}

QString FichierAnneePrecedente(const QString& Param)
{
    const int annee = MillesimeEtape(Param);
    const QString nom = ZUBBddJetFichiers::NomFichier(Param);
    QString precedent = nom;
    precedent.replace(QString::number(annee), QString::number(annee - 1));
    QString chemin = Param;
    chemin.replace(nom, precedent);
    return QFile::exists(ZUBBddJetFichiers::Local(chemin)) ? chemin : QString();
}

bool ColonneExisteEtape(TZUBDataBase& Base, const QString& Table, const QString& Colonne)
{
    // The engine refuses a statement that names a missing column: that refusal is the answer. A
    // failure of the storage says nothing of the column: taken for "missing", it would have a step
    // that is done once (a remapping of codes) run again over a base it already changed.
    try {
        RequeteEtape(Base, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(Colonne, Table));
        return true;
    } catch (const TZUBDALTransactionPerdue&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

QString TableParametreEtape(TZUBDataBase& Base)
{
    return ObtenirNomTableParametre(Base.DatabaseName());
}

bool PaieDecaleeEtape(TZUBDataBase& Base)
{
    const auto parametre = RequeteEtape(Base, QStringLiteral("SELECT PAR_PAIE_DECAL FROM ") + TableParametreEtape(Base));
    return !parametre->Eof() && parametre->Fields(0).AsBoolean();
}

int PeriodePaieEtape(TDateTime Date, bool Decalee)
{
    int annee, mois, jour;
    DecodeDate(Date, annee, mois, jour);
    if (!Decalee) return mois;
    return mois == 12 ? 1 : mois + 1;
}

TDateTime DebutPeriodeEtape(int Periode, int Annee, bool Decalee)
{
    if (!Decalee) return EncodeDate(Annee, Periode, 1);
    return Periode == 1 ? EncodeDate(Annee - 1, 12, 1) : EncodeDate(Annee, Periode - 1, 1);
}

int DernierMoisClosEtape(const QString& Avancement)
{
    for (int mois = std::min<int>(12, Avancement.size()); mois >= 1; --mois)
        if (Avancement[mois - 1] == u'F' || Avancement[mois - 1] == u'V') return mois;
    return 0;
}

QString TexteEtape(const QString& Valeur)
{
    return ZUBValSQLJet::Texte(Valeur);
}

QString DateEtape(TDateTime Valeur)
{
    return ZUBValSQLJet::LaDate(Valeur);
}

TDateTime DateOuZero(TField& Champ)
{
    return Champ.IsNull() ? TDateTime(0) : Champ.AsDateTime();
}

QString MontantEtape(Currency Valeur)
{
    return ZUBValSQL::Monnaie(Valeur);
}

QString BooleenEtape(bool Valeur)
{
    return ZUBValSQLJet::Booleen(Valeur);
}

void ExecuterEtape(TZUBDataBase& Base, const QString& Requete)
{
    ZUBBdd::ExecuterSQL(Base, Requete);
}

std::unique_ptr<TZUBQuery> RequeteEtape(TZUBDataBase& Base, const QString& Requete)
{
    return ZUBBdd::CreerRequete(Base, Requete, true);
}

void CopierLignesEtape(TZUBDataBase& Base, const QString& Table, const QString& Alias, const QString& Condition,
                       const QList<std::pair<QString, QString>>& Changes)
{
    const auto lignes = RequeteEtape(Base, QStringLiteral("SELECT * FROM %1 %2 WHERE %3").arg(Table, Alias, Condition));
    if (lignes->Eof()) return;
    QStringList colonnes, valeurs;
    for (int i = 0; i < lignes->FieldCount(); ++i) {
        const QString colonne = lignes->Fields(i).FieldName();
        QString valeur = Alias + u'.' + colonne;
        for (const auto& change : Changes)
            if (change.first.compare(colonne, Qt::CaseInsensitive) == 0) valeur = change.second;
        colonnes << colonne;
        valeurs << valeur;
    }
    ExecuterEtape(Base, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 %4 WHERE %5")
                            .arg(Table, colonnes.join(QStringLiteral(", ")), valeurs.join(QStringLiteral(", ")), Alias, Condition));
}

TFileRecalcul::TFileRecalcul()
{
    if (ZUBBdd::ExisteTable(Temp, TableFile)) return;
    ZUBBdd::ExecuterSQL(Temp, QStringLiteral("CREATE TABLE TMP_RECALCUL (REC_IDX COUNTER, BUL_CODE INTEGER, BUL_PERIODE BYTE, "
                                             "BUL_DEB DATE, BUL_FIN DATE, BUL_DATE_REGL DATE, ACT_CODE INTEGER, ETA_CODE CHAR(4), "
                                             "RUB_RECALCULER MEMO, RUB_BORNE INTEGER, MILLESIME INTEGER)"));
    ZUBBdd::ExecuterSQL(Temp, QStringLiteral("CREATE UNIQUE INDEX PrimaryKey ON TMP_RECALCUL(REC_IDX) WITH PRIMARY"));
    DataModuleBDDCommun().RafraichirDBTemp();
}

void TFileRecalcul::Ajouter(TZUBQuery& Bulletins, int Millesime, const QString& Directives)
{
    Ajouter(Bulletins, Millesime, [&Directives](TZUBQuery&) { return Directives; });
}

void TFileRecalcul::Ajouter(TZUBQuery& Bulletins, int Millesime, const std::function<QString(TZUBQuery&)>& Directives)
{
    const auto date = [&Bulletins](const char* Champ) {
        TField& champ = Bulletins.FieldByName(QLatin1String(Champ));
        return champ.IsNull() ? QStringLiteral("NULL") : DateEtape(champ.AsDateTime());
    };
    for (Bulletins.First(); !Bulletins.Eof(); Bulletins.Next())
        ZUBBdd::ExecuterSQL(Temp, Format(QStringLiteral("INSERT INTO TMP_RECALCUL (BUL_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN, BUL_DATE_REGL, "
                                                        "ACT_CODE, ETA_CODE, RUB_RECALCULER, RUB_BORNE, MILLESIME) "
                                                        "VALUES (%d, %d, %s, %s, %s, %d, %s, %s, 0, %d)"),
                                         {Bulletins.FieldByName(QStringLiteral("BUL_CODE")).AsInteger(),
                                          Bulletins.FieldByName(QStringLiteral("BUL_PERIODE")).AsInteger(), date("BUL_DEB"),
                                          date("BUL_FIN"), date("BUL_DATE_REGL"),
                                          Bulletins.FieldByName(QStringLiteral("ACT_CODE")).AsInteger(),
                                          TexteEtape(Bulletins.FieldByName(QStringLiteral("ETA_CODE")).AsString()),
                                          TexteEtape(Directives(Bulletins)), Millesime}));
}

QString TFileRecalcul::Directives(const QStringList& Lignes)
{
    return Lignes.join(QStringLiteral("\r\n"));
}

QString TFileRecalcul::Directive(int Element, int Rubrique)
{
    const QString element = QStringLiteral("B%1[%2]").arg(QString::number(Element), QString::number(Rubrique));
    return element + QStringLiteral(":= ") + element;
}
