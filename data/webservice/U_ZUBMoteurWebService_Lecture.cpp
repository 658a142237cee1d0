// Reads through the service: the "Select" and "Executer" actions, the filling of datasets from a
// result object, the record loads by key, the dialect and the dates.
#include "U_ZUBMoteurWebService.h"

#include "CorpsJSON.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "TField.h"
#include "TMemDataSet.h"
#include "TScopeExit.h"
#include "TStringList.h"
#include "U_WebPostService.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBDAL_Adaptation.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"
#include "U_ZUBType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

// Sits between the values of one row when they are joined into a single list entry. It is two
// characters long, so a reader of the list must split on the pair.
const QString SeparateurValeurs = QStringLiteral("£¤");
// Cap on the columns RemplirDataSet maps to fields; values beyond it are ignored.
constexpr int NbMaxColonnes = 1024;
constexpr int TimeOutExecuter = 90000;

// The answer must be a JSON object. Empty text, malformed text and a bare array all raise, with
// the first 200 characters of the answer quoted in the message.
QJsonObject LireObjet(const QString& Texte)
{
    QJsonParseError erreur{};
    const QJsonDocument document = QJsonDocument::fromJson(Texte.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        throw TZUBDALException(QStringLiteral("Réponse du serveur illisible (%1) : %2").arg(erreur.errorString(), Texte.left(200)));
    return document.object();
}

// A value of a row as the text a field is given: numbers in their shortest exact form, null as
// "NULL" (which clears the field).
QString TexteValeur(const QJsonValue& Valeur)
{
    switch (Valeur.type()) {
    case QJsonValue::String:
        return Valeur.toString();
    case QJsonValue::Double: {
        const QVariant variant = Valeur.toVariant();
        // Whole numbers skip the double, which is exact only up to 2^53: 9007199254740993 would
        // come out as 9007199254740992.
        if (variant.typeId() == QMetaType::LongLong)
            return QString::number(variant.toLongLong());
        // The fewest digits that read back as the same double, so 0.1 stays "0.1".
        return QString::number(Valeur.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return Valeur.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        // Also reached by an array, an object or a key the server did not send, not just by a JSON
        // null.
        return QStringLiteral("NULL");
    }
}

// The first free name among Nom, Nom_1, Nom_1_2 ...
QString NomLibre(const TMemDataSet& DataSet, QString Nom, bool& Renomme)
{
    Renomme = false;
    for (int n = 1; DataSet.FindField(Nom); ++n) {
        Nom += QStringLiteral("_%1").arg(n);
        Renomme = true;
    }
    return Nom;
}

} // namespace

// ---- dialect and dates

void TZUBMoteurWebService::AdapterRequete(QString& Requete)
{
    if (FBaseMySQL)
        AdapterRequeteMySQL(*this, Requete, true);
    else
        AdapterRequeteJet(Requete);
}

// For statements the engine builds itself. The conditions on null are rewritten first, on the text
// as generated, and the dialect is applied to the result.
void TZUBMoteurWebService::AdapterRequeteGeneree(QString& Requete)
{
    Requete = Trim(Requete);
    ZUBAdaptationSQL::RemplacerConditionNull(Requete, FBaseMySQL);
    AdapterRequete(Requete);
}

// The date comes from Annee, Mois and Jour alone, and only the time of day is taken from
// DateHeure. Three zeros mean "no date"; the literal then carries just the time.
QString TZUBMoteurWebService::FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour)
{
    int heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeTime(TDateTime(DateHeure), heure, minute, seconde, milli);
    const bool sansDate = Annee == 0 && Mois == 0 && Jour == 0;
    // Milliseconds take no part: half a second past midnight counts as no time, and no literal
    // below carries them.
    const bool sansHeure = heure == 0 && minute == 0 && seconde == 0;
    if (FBaseMySQL) {
        if (sansDate && sansHeure)
            return QStringLiteral("DATE(0-0-0)");
        // For 14:05:09 without a date, MySQL gets '0-0-0 14:5:9' and the other dialect
        // TIMESERIAL(14,5,9).
        if (sansDate)
            return QStringLiteral("'0-0-0 %1:%2:%3'").arg(QString::number(heure), QString::number(minute),
                                                          QString::number(seconde));
        // Parts are not padded, and a date without a time has no form of its own here: 5 March
        // 2024 gives TIMESTAMP('2024-3-5 0:0:0').
        return QStringLiteral("TIMESTAMP('%1-%2-%3 %4:%5:%6')")
                   .arg(QString::number(Annee), QString::number(Mois), QString::number(Jour), QString::number(heure),
                        QString::number(minute), QString::number(seconde));
    }
    if (sansDate && sansHeure)
        return QStringLiteral("0");
    if (sansDate)
        return QStringLiteral("TIMESERIAL(%1,%2,%3)").arg(QString::number(heure), QString::number(minute),
                                                          QString::number(seconde));
    if (sansHeure)
        return QStringLiteral("DATESERIAL(%1,%2,%3)").arg(QString::number(Annee), QString::number(Mois),
                                                          QString::number(Jour));
    // Day first and padded, as in '05-03-2024 14:05:09'. Each arg call fills the lowest marker
    // left, so the order of the calls must follow the order of the markers.
    return QStringLiteral("'%1-%2-%3 %4:%5:%6'")
        .arg(Jour, 2, 10, QLatin1Char('0'))
        .arg(Mois, 2, 10, QLatin1Char('0'))
        .arg(Annee, 4, 10, QLatin1Char('0'))
        .arg(heure, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(seconde, 2, 10, QLatin1Char('0'));
}

// ---- server-side statements

void TZUBMoteurWebService::OuvrirSiDeconnecte()
{
    if (Connecte())
        return;
    // BaseExiste is false only while the connection opens. The scope guard sets it to true
    // afterwards, even if the opening throws, whatever value it had before.
    BaseExiste = false;
    const TScopeExit remettre([this] { BaseExiste = true; });
    OuvrirConnexion();
}

// Sends one statement, adapted to the dialect, and returns the number the server answers with.
// Opens the connection if needed and raises the server's text on an error.
int TZUBMoteurWebService::Executer(const QString& Requete)
{
    OuvrirSiDeconnecte();
    Tracer(QStringLiteral("TZUBMoteurWebService.Executer"), Requete);
    QString requete = Requete;
    AdapterRequete(requete);
    if (ZUBLog::EstActive() && Trim(requete) != Trim(Requete))
        Tracer(QStringLiteral("TZUBMoteurWebService.Executer (adaptée au moteur)"), requete);
    // Held until the return, so no other thread posts while the channel has the longer time-out.
    // Poster locks SCPoster again on this thread, so the mutex has to be recursive.
    std::unique_lock verrou(SCPoster);
    // With the last body forgotten, a Select repeated after this statement goes to the server
    // instead of getting the result Poster kept.
    DernierMessage.clear();
    const int timeOut = FWebPostSynchrone->TimeOut();
    FWebPostSynchrone->SetTimeOut(TimeOutExecuter);
    // Declared after the lock and so destroyed before it: the former time-out is back before
    // another thread can use the channel.
    const TScopeExit remettre([this, timeOut] { FWebPostSynchrone->SetTimeOut(timeOut); });
    // Only SELECT and SHOW are flagged as reads, which lets Poster send them again after a
    // failure. Another statement whose answer was lost may already have been applied.
    const QString ordre = ZUBAdaptationSQL::ExtraireOrdre(requete);
    const TReponsePost reponse = Poster(TMethode::Post, QStringLiteral("Executer"), true,
                                        TCorpsJSON().Texte("Rq", Chiffrer(requete)).Texte("Dbr", Dbr()).Texte("Db", QString()).Ecrire(),
                                        ordre == u"SELECT" || ordre == u"SHOW");
    if (reponse.Erreur)
        throw TZUBDALException(Trim(reponse.Resultat).isEmpty()
                                   ? QStringLiteral("Erreur lors de l'envoi d'une demande au serveur !")
                                   : reponse.Resultat);
    return StrToInt(Trim(reponse.Resultat));
}

// The text goes to the server twice: through "Executer" for the number returned, then through
// "Select" for the rows. It must therefore be a statement that can run twice without effect. Rows
// are added to Liste, which is not emptied first.
int TZUBMoteurWebService::Executer(const QString& Requete, TStringList& Liste)
{
    const int resultat = Executer(Requete);
    QString requete = Requete;
    AdapterRequete(requete);
    const TReponsePost reponse = Poster(TMethode::Post, QStringLiteral("Select"), true,
                                        TCorpsJSON()
                                            .Nombre("Ric", 0)
                                            .Texte("Dbr", Dbr())
                                            .Texte("Rq", Chiffrer(requete))
                                            .Texte("Tb", QString())
                                            .Texte("Db", QString())
                                            .Ecrire());
    if (reponse.Erreur)
        throw TZUBDALException(reponse.Resultat);
    const QJsonArray lignes = LireObjet(reponse.Resultat).value(QStringLiteral("V")).toArray();
    for (const QJsonValue& ligne : lignes) {
        QStringList valeurs;
        for (const QJsonValue& valeur : ligne.toArray())
            valeurs << TexteValeur(valeur);
        // A row holding 12, null and "A" becomes the entry "12£¤NULL£¤A".
        Liste.Add(valeurs.join(SeparateurValeurs));
    }
    return resultat;
}

// Any number other than zero means the base exists. The connection is not opened here: without
// one, Poster throws.
bool TZUBMoteurWebService::BaseDeDonneesExiste(const QString& NomBase)
{
    const TReponsePost reponse = Poster(TMethode::Post, QStringLiteral("Existe"), true,
                                        TCorpsJSON().Texte("Db", Chiffrer(NomBase)).Texte("Dbr", Dbr()).Ecrire());
    if (reponse.Erreur)
        throw TZUBDALException(reponse.Resultat);
    return StrToInt(Trim(reponse.Resultat)) != 0;
}

void TZUBMoteurWebService::ObtenirListeTables(TStringList& Liste)
{
    Tracer(QStringLiteral("ZUBMoteurWebService.ObtenirListeTables"));
    OuvrirSiDeconnecte();
    Executer(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '%1'")
                 .arg(NomBaseDeDonneesEncrypte),
             Liste);
}

// ---- Select

void TZUBMoteurWebService::ExecuterSelect(const QString& Requete, const QString& Table, bool Ric)
{
    // The raw answer is left in JSON, where LireCompte, RemplirDataSet and ChargerEnregistrement
    // read it. The request is sent as it stands, so any change of dialect is up to the caller.
    Tracer(QStringLiteral("ZUBMoteurWebService.ExecuterSelect"), Requete);
    OuvrirSiDeconnecte();
    // A read never overtakes a queued write.
    AttendreEnvoiTermine();
    // A Table holding a comma names several tables, and an empty name is sent in its place.
    const TReponsePost reponse = Poster(TMethode::Post, QStringLiteral("Select"), true,
                                        TCorpsJSON()
                                            .Texte("Ric", Ric ? QStringLiteral("true") : QStringLiteral("false"))
                                            .Texte("Rq", Chiffrer(Requete))
                                            .Texte("Tb", Table.contains(u',') ? QString() : Chiffrer(Table))
                                            .Texte("Db", NomBaseDeDonneesEncrypte)
                                            .Texte("Dbr", Dbr())
                                            .Ecrire());
    // Stored before the error test, so after a refusal JSON holds the server's message and no
    // longer the rows of the previous read.
    JSON = reponse.Resultat;
    if (reponse.Erreur)
        throw TZUBDALException(reponse.Resultat);
    Tracer(QStringLiteral("ZUBMoteurWebService.ExecuterSelect (retour serveur)"), JSON);
}

// Returns the first value of the first row as an integer. No row, an empty row, a null or a text
// that is not a number raises.
int TZUBMoteurWebService::LireCompte(const QString& Requete)
{
    {
        // The count must be fresh: a repeated request would get the kept answer, and posts made
        // through PosterDirect do not reset it. The lock is released before ExecuterSelect waits
        // for the queued writes, because posting them needs it.
        std::lock_guard verrou(SCPoster);
        DernierMessage.clear();
    }
    ExecuterSelect(Requete, QString(), false);
    const QJsonArray lignes = LireObjet(JSON).value(QStringLiteral("V")).toArray();
    int compte = 0;
    if (lignes.isEmpty() || lignes.first().toArray().isEmpty()
        || !TryStrToInt(Trim(TexteValeur(lignes.first().toArray().first())), compte))
        throw TZUBDALException(QStringLiteral("La requête \"%1\" n'a pas renvoyé de nombre : \"%2\"").arg(Requete, JSON));
    return compte;
}

// Works from the last answer in JSON: "P" describes the fields, "C" names the columns and "V"
// holds the rows. Rows are appended to those already present, so a caller wanting only the new
// ones empties the dataset first.
void TZUBMoteurWebService::RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants)
{
    const QJsonObject resultat = LireObjet(JSON);
    const QJsonArray descriptions = resultat.value(QStringLiteral("P")).toArray();
    // The fields made for the descriptions, in order: a renamed one still receives its column.
    std::vector<TField*> champsCrees;
    if (CreerChampsPersistants) {
        for (const QJsonValue& valeur : descriptions) {
            const QJsonObject description = valeur.toObject();
            const QString libelle = description.value(QStringLiteral("Dl")).toString();
            QString nom = description.value(QStringLiteral("Fn")).toString();
            bool renomme = false;
            nom = NomLibre(DataSet, nom.isEmpty() ? libelle : nom, renomme);
            // A field renamed because its name was taken is never required, whatever its
            // description says.
            const bool requis = !renomme && description.value(QStringLiteral("Rq")).toBool();
            const TFieldType type = TZUBDataBase::ObtenirTypeChamp(description.value(QStringLiteral("Dt")).toString());
            // Read through text, so a size sent as a number or as a string both work; a missing
            // one gives 0.
            const int taille = TexteValeur(description.value(QStringLiteral("Sz"))).toInt();
            if (ZUBDataBaseReliee) {
                champsCrees.push_back(&ZUBDataBaseReliee->CreerChamp(DataSet, type, libelle, nom, taille, true, requis));
            } else {
                TField& champ = DataSet.AddField(nom, type, taille, requis);
                champ.DisplayLabel = libelle;
                champsCrees.push_back(&champ);
            }
        }
    }
    if (!DataSet.Active())
        DataSet.Open();
    const bool ignorerAutoInc = DataSet.IgnoreAutoIncPopulation;
    DataSet.IgnoreAutoIncPopulation = true;
    const TScopeExit remettre([&DataSet, ignorerAutoInc] { DataSet.IgnoreAutoIncPopulation = ignorerAutoInc; });

    // Columns mapped to fields by name: those of "C", else those of the descriptions.
    const QJsonArray colonnesC = resultat.value(QStringLiteral("C")).toArray();
    // Null for a plain TMemDataSet, in which case no column is tested for being calculated.
    auto* zub = dynamic_cast<TZUBDataSet*>(&DataSet);
    std::vector<TField*> champs;
    const qsizetype nbColonnes = std::min<qsizetype>(colonnesC.isEmpty() ? descriptions.size() : colonnesC.size(), NbMaxColonnes);
    for (qsizetype i = 0; i < nbColonnes; ++i) {
        TField* champ = nullptr;
        if (!colonnesC.isEmpty())
            champ = DataSet.FindField(colonnesC[i].toString());
        else if (i < static_cast<qsizetype>(champsCrees.size()))
            champ = champsCrees[i];
        else
            champ = DataSet.FindField(descriptions[i].toObject().value(QStringLiteral("Fn")).toString());
        // Unknown and calculated columns keep a null place so that positions still match the
        // values. With columns A, X, B and no field X, the list is A, null, B and the third value
        // still reaches B.
        champs.push_back(champ && !(zub && zub->EstChampCalcule(*champ)) ? champ : nullptr);
    }
    QString champEnCours;
    try {
        for (const QJsonValue& ligne : resultat.value(QStringLiteral("V")).toArray()) {
            const QJsonArray valeurs = ligne.toArray();
            DataSet.Append();
            // A row shorter than the column list leaves its last fields unassigned, and surplus
            // values are dropped.
            for (qsizetype i = 0; i < static_cast<qsizetype>(champs.size()) && i < valeurs.size(); ++i) {
                if (!champs[i])
                    continue;
                champEnCours = champs[i]->FieldName();
                AttribuerValeurChamp(*champs[i], TexteValeur(valeurs[i]));
            }
            // Cleared before Post, so a failure of the row as a whole is not blamed on its last
            // field.
            champEnCours.clear();
            DataSet.Post();
        }
    } catch (const Exception& e) {
        // Only the unfinished row is dropped; rows posted before it stay in the dataset.
        if (DataSet.State() == dsInsert)
            DataSet.Cancel();
        throw TZUBDALException(QStringLiteral("Erreur de conversion pour le champ \"%1\"\r\n").arg(champEnCours) + e.Message());
    }
}

// ---- reads of a dataset

void TZUBMoteurWebService::OuvrirTable(TZUBDataSet& ZUBDataSet)
{
    Tracer(QStringLiteral("ZUBMoteurWebService.OuvrirTable"));
    QString requete;
    RequeteSelect(ZUBDataSet, QString(), requete, true);
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
}

void TZUBMoteurWebService::RenseignerTableDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle,
                                                 const QList<Variant>& ValeursCle)
{
    QString requete;
    RequeteSelectDetail(ZUBDataSet, ChampsCle, requete, ValeursCle);
    AdapterRequeteGeneree(requete);
    ExecuterSelect(requete, ZUBDataSet.NomTable(true), false);
    const bool lectureSeule = ZUBDataSet.ReadOnly;
    // Lifted only once the server has answered, for the time the rows are appended. The guard puts
    // the former state back even when a value fails to convert.
    ZUBDataSet.ReadOnly = false;
    const TScopeExit remettre([&ZUBDataSet, lectureSeule] { ZUBDataSet.ReadOnly = lectureSeule; });
    RemplirDataSet(ZUBDataSet, false);
}

// Adds the one record found to the dataset and returns true. Returns false, leaving the dataset as
// it was, when the answer has no columns or no row.
bool TZUBMoteurWebService::ChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex,
                                                 const QList<Variant>& KeyValues)
{
    const QString requete = RequeteChargerEnregistrement(ZUBDataSet, ChampsIndex, KeyValues);
    ExecuterSelect(requete, ZUBDataSet.NomTable(true), false);
    const QJsonObject resultat = LireObjet(JSON);
    if (resultat.value(QStringLiteral("C")).toArray().isEmpty())
        return false;
    // Checked before the filling, so an ambiguous key raises without adding any row.
    if (resultat.size() > 3 || resultat.value(QStringLiteral("V")).toArray().size() > 1)
        throw TZUBDALException(QStringLiteral("La requête a renvoyé plus qu'un enregistrement !"));
    if (resultat.value(QStringLiteral("V")).toArray().isEmpty())
        return false;
    // Parses JSON a second time; no other Select may run between ExecuterSelect and this call, or
    // its rows would be loaded instead.
    RemplirDataSet(ZUBDataSet, false);
    return true;
}

// Builds a dataset with the same fields in the same order, but no rows. It is returned unopened
// and belongs to the caller; RecupererEnregistrements opens and fills it.
std::unique_ptr<TMemDataSet> TZUBMoteurWebService::ObtenirDataSetReference(TZUBDataSet& ZUBDataSet, const QString&)
{
    auto reference = std::make_unique<TMemDataSet>();
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const TField& source = ZUBDataSet.Fields(i);
        if (ZUBDataBaseReliee) {
            ZUBDataBaseReliee->CreerChamp(*reference, source.DataType(), source.DisplayLabel, source.FieldName(),
                                          source.Size(), source.Visible, source.Required);
        } else {
            TField& champ = reference->AddField(source.FieldName(), source.DataType(), source.Size(), source.Required);
            champ.DisplayLabel = source.DisplayLabel;
            champ.Visible = source.Visible;
        }
    }
    return reference;
}

void TZUBMoteurWebService::RecupererEnregistrements(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference,
                                                    const QString& ChampsClePrimaire, const QStringList& ValeurClesPrimaires)
{
    // Closed before the request and opened after it, so if the read fails the reference stays
    // closed and does not show rows of an earlier call.
    if (DataSetReference.Active())
        DataSetReference.Close();
    QString requete;
    RequeteSelectEnregistrements(ZUBDataSet, ChampsClePrimaire, requete, ValeurClesPrimaires);
    AdapterRequeteGeneree(requete);
    ExecuterSelect(requete, ZUBDataSet.NomTable(true), false);
    DataSetReference.Open();
    // RemplirDataSet only appends, so the rows of an earlier call have to go first.
    DataSetReference.EmptyTable();
    RemplirDataSet(DataSetReference, false);
    // The appends leave the cursor on the last row, while ObtenirValeurChamp reads the current
    // one.
    DataSetReference.First();
}

Variant TZUBMoteurWebService::ObtenirValeurChamp(TZUBDataSet&, TMemDataSet& DataSetReference, int, int NoDataSetChamp)
{
    return DataSetReference.Fields(NoDataSetChamp).Value();
}

int TZUBMoteurWebService::NbEnregFindKeyPour(int NbEnregistrements)
{
    // Divided by 10, rounded half to even.
    const int quotient = NbEnregistrements / 10;
    const int reste = NbEnregistrements % 10;
    // 125 gives 12 remainder 5 and stays at 12, as 12 is even; 135 gives 13 remainder 5 and goes
    // up to 14.
    const int n = reste > 5 || (reste == 5 && quotient % 2 == 1) ? quotient + 1 : quotient;
    // The result is kept between 10 and 50: 30 records give 3, raised to 10, and 1000 give 100,
    // lowered to 50.
    if (n > 50)
        return 50;
    return n > 10 ? n : 10;
}

int TZUBMoteurWebService::NbEnregFindKey(TZUBDataSet& Table)
{
    // A closed table counts as empty and so gets the minimum of 10.
    return NbEnregFindKeyPour(Table.Active() ? Table.RecordCount() : 0);
}

// ---- tables

void TZUBMoteurWebService::CreerTable(bool, TZUBDataSet&, TZUBDataSet&)
{
    throw TZUBDALException(QStringLiteral("Il n'est pas possible de créer une table avec le moteur web service !"));
}

void TZUBMoteurWebService::DetruireTable(TZUBDataSet& ZUBDataSet)
{
    const QString table = ZUBDataSet.NomTable(false);
    // The cached indexes are forgotten before the drop is sent, so they do not outlive the table
    // they describe.
    if (ZUBDataBaseReliee)
        ZUBDataBaseReliee->SupprimerTableIndexEnCache(table);
    EnvoyerRequete(QStringLiteral("DROP TABLE IF EXISTS ") + table);
}

void TZUBMoteurWebService::ViderTable(const QString& Table)
{
    // Without a WHERE clause every row goes but the table itself stays, unlike in DetruireTable.
    // The name is inserted as given, so the caller supplies it in a form the server accepts.
    EnvoyerRequete(QStringLiteral("DELETE FROM ") + Table);
}
