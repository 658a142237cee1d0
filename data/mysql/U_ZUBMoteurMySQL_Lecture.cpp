// Reading rows of the server into datasets: the SELECT path, the detail and single-record loads,
// and the key reader that completes partially loaded records.

#include "U_ZUBMoteurMySQL.h"

#include "Currency.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "TField.h"
#include "TMemDataSet.h"
#include "TScopeExit.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBType.h"

#include <mysql.h>

#include <QMutexLocker>

#include <algorithm>

#include <vector>

namespace {

// Upper bound on the fields mapped by ColonnesDesChamps; a field at index 1024 or beyond gets no
// entry and is therefore not filled.
constexpr int NbMaxChamps = 1024;

// Relies on each extraction taking the name it returns off reste, otherwise the loop would not
// end. An empty or blank list gives an empty result.
QStringList NomsListe(const QString& Liste)
{
    QStringList noms;
    QString reste = Liste;
    while (!Trim(reste).isEmpty())
        noms << Trim(ZUBChaine::ExtraireEltSyntaxical(reste, u';'));
    return noms;
}

// The dataset field type and size of a result column.
struct TTypeChamp {
    TFieldType Type;
    int Taille;
};

// Used both to create fields from a result and to build the key reader. The type chosen here later
// decides, in ValeurPourChamp, which conversion the text of the column goes through.
TTypeChamp TypeChampDe(const TColonneMySQL& Colonne)
{
    switch (Colonne.TypeNatif) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_BIT:
        if (Colonne.Booleen)
            return {ftBoolean, 0};
        // A BIT column can hold up to 64 bits, hence the wider integer type.
        return {Colonne.TypeNatif == MYSQL_TYPE_BIT ? ftLargeint : ftInteger, 0};
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return {ftInteger, 0};
    case MYSQL_TYPE_LONGLONG:
        return {ftLargeint, 0};
    // DECIMAL(10,2) gives ftCurrency, while DECIMAL(12,6) gives ftFloat and goes through a double.
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // Amounts (four decimals at most) are read exactly.
        return {Colonne.Decimales <= 4 ? ftCurrency : ftFloat, 0};
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return {ftFloat, 0};
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return {ftDateTime, 0};
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
        // The server reports TEXT columns with the same native types as BLOB ones, so only the
        // binary flag tells text from bytes.
        return {Colonne.Binaire ? ftBlob : ftWideMemo, 0};
    default:
        break;
    }
    if (Colonne.Binaire)
        return {ftBlob, 0};
    // A text of unknown size or of more than 255 becomes a memo: 255 still gives a ftString of
    // that size, 256 a ftWideMemo. Memo texts are not trimmed when read.
    if (Colonne.Taille <= 0 || Colonne.Taille > 255)
        return {ftWideMemo, 0};
    return {ftString, Colonne.Taille};
}

// The result's column of each field (-1 for a calculated one or none): the first of that name,
// case ignored.
std::vector<int> ColonnesDesChamps(const TResultatMySQL& Lecteur, TMemDataSet& DataSet, TZUBDataSet* Zub)
{
    // The result is indexed like the fields: entry i belongs to DataSet.Fields(i).
    const int n = std::min(DataSet.FieldCount(), NbMaxChamps);
    std::vector<int> colonnes;
    colonnes.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const TField& champ = DataSet.Fields(i);
        // A calculated field gets -1 even when the result has a column of its name, so the server
        // does not overwrite it.
        colonnes.push_back(Zub && Zub->EstChampCalcule(champ) ? -1 : Lecteur.IndexColonne(champ.FieldName()));
    }
    return colonnes;
}

// A dataset that is not a TZUBDataSet has no such settings, so the answer for it is false and its
// texts are trimmed.
bool GarderBlancs(TMemDataSet& DataSet, const TField& Champ)
{
    auto* zub = dynamic_cast<TZUBDataSet*>(&DataSet);
    return zub && (zub->IgnorerTrimRight || zub->IgnorerTrimRightSurChamp(Champ.FieldName()));
}

// A text for a text field: trailing blanks dropped for a field longer than one character, unless
// the value is a single blank or the field or its dataset keeps them.
QString TexteTrime(TMemDataSet& DataSet, const TField& Champ, const QString& Texte)
{
    // In a field of size 10, "AB  " becomes "AB", a single blank stays as it is, and two blanks
    // become an empty text.
    if (Champ.Size() <= 1 || Texte == u" " || GarderBlancs(DataSet, Champ))
        return Texte;
    return TrimRight(Texte);
}

// A server date-time text: "y-m-d h:n:s[.f]", "y-m-d", "h:n:s"; a date of zeros is no date.
TDateTime LireDateHeure(const QString& Texte)
{
    // Always throws; the return type is there only so that the checks below can be written as
    // return echec().
    const auto echec = [&Texte]() -> TDateTime {
        throw EConvertError(Format(QStringLiteral("'%s' n'est pas une date et heure correcte"), {Texte}));
    };
    const QString texte = Trim(Texte);
    const qsizetype blanc = texte.indexOf(u' ');
    QString partieDate = blanc < 0 ? texte : texte.left(blanc);
    QString partieHeure = blanc < 0 ? QString() : Trim(texte.mid(blanc + 1));
    // A text with colons and no dash is a time alone, such as "10:20:30", so it moves from the
    // date part to the time part. The date numbers then stay at zero.
    if (!partieDate.contains(u'-') && partieDate.contains(u':')) {
        partieHeure = partieDate;
        partieDate.clear();
    }
    int annee = 0, mois = 0, jour = 0;
    if (!partieDate.isEmpty()) {
        const QStringList parts = partieDate.split(u'-');
        if (parts.size() != 3)
            return echec();
        bool ok1 = false, ok2 = false, ok3 = false;
        const int a = parts[0].toInt(&ok1), b = parts[1].toInt(&ok2), c = parts[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return echec();
        // A first dash within the first three positions means the day comes first: in "31-12-2024"
        // it is at index 2, so 31 is the day and 2024 the year. In "2024-12-31" it is at index 4,
        // so the year leads.
        const bool jourEnTete = partieDate.indexOf(u'-') <= 2;
        annee = jourEnTete ? c : a;
        mois = b;
        jour = jourEnTete ? a : c;
    }
    TDateTime heure(0.0);
    if (!partieHeure.isEmpty()) {
        const QStringList parts = partieHeure.split(u':');
        if (parts.size() < 2 || parts.size() > 3)
            return echec();
        // ok3 starts true because the seconds may be absent: "10:20" is accepted with zero
        // seconds.
        bool ok1 = false, ok2 = false, ok3 = true;
        const int h = parts[0].toInt(&ok1), n = parts[1].toInt(&ok2);
        double s = parts.size() == 3 ? parts[2].toDouble(&ok3) : 0.0;
        const int secondes = static_cast<int>(s);
        // Rounds to the nearest millisecond: 30.5 gives 30 seconds and 500 ms. A fraction such as
        // .9996 rounds to 1000, which the cap below brings back to 999 so that the encoding is not
        // refused.
        const int milli = static_cast<int>((s - secondes) * 1000.0 + 0.5);
        if (!ok1 || !ok2 || !ok3 || !TryEncodeTime(h, n, secondes, std::min(milli, 999), heure))
            return echec();
    }
    // Reached by a time alone, an empty text or a date of zeros: only the time part is returned,
    // 0.0 if there is none. A date with only some parts at zero goes on to TryEncodeDate and fails
    // there.
    if (annee == 0 && mois == 0 && jour == 0)
        return heure;
    TDateTime date(0.0);
    if (!TryEncodeDate(annee, mois, jour, date))
        return echec();
    // In a TDateTime the fraction counts away from zero, even before day 0. Day -1 at 06:00 is
    // therefore -1.25; adding would give -0.75, another moment.
    return TDateTime(date.Valeur >= 0 ? date.Valeur + heure.Valeur : date.Valeur - heure.Valeur);
}

bool LireBooleen(const TResultatMySQL& Lecteur, int Colonne)
{
    // A BIT value arrives as raw bytes, not as digits, so StrToInt64 cannot read it; one non-zero
    // byte is enough for true.
    if (Lecteur.Colonnes()[Colonne].TypeNatif == MYSQL_TYPE_BIT) {
        for (const char octet : Lecteur.Octets(Colonne))
            if (octet != 0)
                return true;
        return false;
    }
    return StrToInt64(Lecteur.Texte(Colonne)) != 0;
}

// The server writes amounts with a dot, so the separator is forced in a local copy of the
// settings. With a comma as the regional separator, "12.50" would otherwise be refused.
Currency LireMonnaie(const QString& Texte)
{
    TFormatSettings point = FormatSettings();
    point.DecimalSeparator = u'.';
    Currency valeur;
    if (!TryStrToCurr(Texte, valeur, point))
        throw EConvertError(Format(QStringLiteral("'%s' n'est pas une valeur monétaire correcte"), {Texte}));
    return valeur;
}

double LireReel(const QString& Texte)
{
    bool ok = false;
    const double valeur = Trim(Texte).toDouble(&ok);
    if (!ok)
        throw EConvertError(Format(QStringLiteral("'%s' n'est pas une valeur numérique correcte"), {Texte}));
    return valeur;
}

// The value of a column of the current row for a field.
Variant ValeurPourChamp(const TResultatMySQL& Lecteur, int Colonne, TMemDataSet& DataSet, const TField& Champ)
{
    // Tested before any conversion, since the readers below expect a text and several of them
    // throw on an empty one.
    if (Lecteur.EstNull(Colonne))
        return Variant::Null();
    // The field's type decides the conversion, not the column's, so a field defined beforehand
    // with another type still gets a value of its own kind.
    switch (Champ.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        if (Lecteur.Colonnes()[Colonne].TypeNatif == MYSQL_TYPE_BIT)
            return Variant(static_cast<long long>(LireBooleen(Lecteur, Colonne)));
        return Variant(static_cast<long long>(StrToInt64(Lecteur.Texte(Colonne))));
    case ftFloat:
        return Variant(LireReel(Lecteur.Texte(Colonne)));
    case ftCurrency:
    case ftBCD:
        return Variant(LireMonnaie(Lecteur.Texte(Colonne)));
    case ftBoolean:
        return Variant(LireBooleen(Lecteur, Colonne));
    case ftString:
    case ftWideString:
        return Variant(TexteTrime(DataSet, Champ, Lecteur.Texte(Colonne)));
    case ftDate:
    case ftTime:
    case ftDateTime:
        return Variant(LireDateHeure(Lecteur.Texte(Colonne)));
    case ftBlob:
    case ftBytes:
        // Latin-1 maps each byte to the character of the same code, 0 to 255, so binary content is
        // kept byte for byte in the string.
        return Variant(QString::fromLatin1(Lecteur.Octets(Colonne)));
    default:
        // Memos come here and keep their trailing blanks.
        return Variant(Lecteur.Texte(Colonne));
    }
}

// The key reader this engine hands out: the SELECT of the table, completed with the keys asked.
class TLecteurClesMySQL : public TMemDataSet {
public:
    // The text must stop before any WHERE clause, because RecupererEnregistrements appends its
    // own. It is not modified by a read, so one reader can serve several calls.
    explicit TLecteurClesMySQL(QString Requete) : RequeteTable(std::move(Requete)) {}
    QString RequeteTable;
};

} // namespace

// Appends the rows still to be read to those already in the dataset, which must be open. The lock
// is not taken here: callers hold the connection's lock from the query until the last row is read.
// If a value fails to convert, the rows already posted stay.
void TZUBMoteurMySQL::RemplirDataSetRequeteDirecte(TResultatMySQL& Lecteur, TMemDataSet& DataSet)
{
    const bool ignorerAutoInc = DataSet.IgnoreAutoIncPopulation;
    DataSet.IgnoreAutoIncPopulation = true;
    // Puts the caller's setting back on every way out, including when an exception is thrown.
    const TScopeExit remettre([&DataSet, ignorerAutoInc] { DataSet.IgnoreAutoIncPopulation = ignorerAutoInc; });
    auto* zub = dynamic_cast<TZUBDataSet*>(&DataSet);
    std::vector<int> colonnes;
    QString colonneEnCours;
    try {
        bool premiere = true;
        while (Lecteur.Suivant()) {
            if (premiere) {
                // The mapping by name is made once, on the first row.
                colonnes = ColonnesDesChamps(Lecteur, DataSet, zub);
                premiere = false;
            }
            DataSet.Append();
            for (int i = 0; i < static_cast<int>(colonnes.size()); ++i) {
                if (colonnes[i] < 0)
                    continue;
                // Noted before the conversion so that the handler can name the column at fault.
                colonneEnCours = Lecteur.Colonnes()[colonnes[i]].Nom;
                TField& champ = DataSet.Fields(i);
                champ.SetValue(ValeurPourChamp(Lecteur, colonnes[i], DataSet, champ));
            }
            // Cleared so that a failure in Post, or in fetching the next row, is not blamed on the
            // last column converted.
            colonneEnCours.clear();
            DataSet.Post();
        }
    } catch (const Exception& e) {
        // Drops the half-filled row. A failure while fetching happens between two rows, with no
        // insertion to cancel.
        if (DataSet.State() == dsInsert)
            DataSet.Cancel();
        throw TZUBDALException(Format(QStringLiteral("Erreur de conversion pour le champ \"%s\"\r\n"), {colonneEnCours})
                               + e.Message());
    }
}

void TZUBMoteurMySQL::CreerChampsDepuisColonnes(TResultatMySQL& Resultat, TMemDataSet& DataSet)
{
    for (const TColonneMySQL& colonne : Resultat.Colonnes()) {
        TTypeChamp type = TypeChampDe(colonne);
        // Only integer columns can be turned into booleans by the linked database; a text or
        // amount of the same name keeps its type.
        const bool entier = type.Type == ftInteger || type.Type == ftLargeint;
        if (entier && ZUBDataBaseReliee && ZUBDataBaseReliee->ChampBoolean(colonne.Nom))
            type = {ftBoolean, 0};
        // Memos, blobs and counters may be left empty by a row appended to the result.
        const bool requis = colonne.NonNull && !colonne.AutoIncrement && type.Type != ftWideMemo && type.Type != ftBlob;
        // With no linked database, the field is added directly and its column name serves as
        // label.
        if (ZUBDataBaseReliee) {
            ZUBDataBaseReliee->CreerChamp(DataSet, type.Type, colonne.Nom, colonne.Nom, type.Taille, true, requis);
        } else {
            TField& champ = DataSet.AddField(colonne.Nom, type.Type, type.Taille, requis);
            champ.DisplayLabel = colonne.Nom;
        }
    }
}

void TZUBMoteurMySQL::OuvrirRequeteDirecte(TMemDataSet& DataSet, const QString& Requete, bool CreerChampsPersistants)
{
    // Works on a copy, since the adaptation rewrites the text in place.
    QString requete = Requete;
    AdapterRequeteGeneree(requete);
    TZUBConnexionMySQL& connexion = Connexion();
    // Declared before the result so that it is destroyed after it: the connection stays locked
    // until the result has been released.
    QMutexLocker verrou(&connexion.Verrou());
    std::unique_ptr<TResultatMySQL> lecteur = connexion.Interroger(requete);
    // Fields must exist before the dataset is opened. One that is already open is not reopened,
    // and the new rows are added to its content.
    if (CreerChampsPersistants)
        CreerChampsDepuisColonnes(*lecteur, DataSet);
    if (!DataSet.Active())
        DataSet.Open();
    RemplirDataSetRequeteDirecte(*lecteur, DataSet);
}

void TZUBMoteurMySQL::RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants)
{
    OuvrirRequeteDirecte(DataSet, FRequete, CreerChampsPersistants);
}

void TZUBMoteurMySQL::RenseignerTableDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle,
                                            const QList<Variant>& ValeursCle)
{
    QString requete;
    RequeteSelectDetail(ZUBDataSet, ChampsCle, requete, ValeursCle);
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    std::unique_ptr<TResultatMySQL> lecteur = connexion.Interroger(requete);
    // The filling appends and posts rows, so the read-only state is lifted for that time and then
    // restored, even after an error.
    const bool lectureSeule = ZUBDataSet.ReadOnly;
    ZUBDataSet.ReadOnly = false;
    const TScopeExit remettre([&ZUBDataSet, lectureSeule] { ZUBDataSet.ReadOnly = lectureSeule; });
    if (!ZUBDataSet.Active())
        ZUBDataSet.Open();
    RemplirDataSetRequeteDirecte(*lecteur, ZUBDataSet);
}

bool TZUBMoteurMySQL::ChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex,
                                            const QList<Variant>& KeyValues)
{
    const QString requete = RequeteChargerEnregistrement(ZUBDataSet, ChampsIndex, KeyValues);
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    std::unique_ptr<TResultatMySQL> lecteur = connexion.Interroger(requete);
    // Both counts are checked before the dataset is opened or changed: no row gives false, and
    // several rows throw without any being loaded.
    if (lecteur->NbLignes() == 0)
        return false;
    if (lecteur->NbLignes() > 1)
        throw TZUBDALException(QStringLiteral("La requête a renvoyé plus qu'un enregistrement !"));
    if (!ZUBDataSet.Active())
        ZUBDataSet.Open();
    RemplirDataSetRequeteDirecte(*lecteur, ZUBDataSet);
    return true;
}

// Runs no query: the returned reader only holds the SELECT and has no fields yet. The caller owns
// it and passes it to RecupererEnregistrements for each batch of keys.
std::unique_ptr<TMemDataSet> TZUBMoteurMySQL::ObtenirDataSetReference(TZUBDataSet& ZUBDataSet,
                                                                      const QString& ChampsClePrimaire)
{
    ExigerChampsCle(ZUBDataSet, ChampsClePrimaire);
    QString requete;
    RequeteSelect(ZUBDataSet, QString(), requete, false);
    return std::make_unique<TLecteurClesMySQL>(requete);
}

// Each entry of ValeurClesPrimaires is one key, its values in the order of ChampsClePrimaire. With
// the key A;B and the literals 1, 2 then 3, 4, the condition is (A=1 AND B=2) OR (A=3 AND B=4).
// Each call replaces the reader's previous content.
void TZUBMoteurMySQL::RecupererEnregistrements(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference,
                                               const QString& ChampsClePrimaire, const QStringList& ValeurClesPrimaires)
{
    // Only a reader made by ObtenirDataSetReference carries the SELECT to complete.
    auto* lecteur = dynamic_cast<TLecteurClesMySQL*>(&DataSetReference);
    if (!lecteur)
        throw TZUBDALException(QStringLiteral("Le lecteur d'enregistrements n'a pas été fourni par le moteur !"));
    // Checked before the reader is touched, so a refused call leaves its previous rows in place.
    if (ValeurClesPrimaires.size() > NbEnregLecture())
        throw TZUBDALException(Format(QStringLiteral("Au plus %d enregistrements peuvent être lus à la fois (%d demandés) !"),
                                      {NbEnregLecture(), static_cast<int>(ValeurClesPrimaires.size())}));
    const QStringList cle = NomsListe(ChampsClePrimaire);
    QStringList groupes;
    for (const QString& ligne : ValeurClesPrimaires) {
        const QStringList valeurs = ligne.split(SeparateurValeurs);
        QStringList termes;
        for (int c = 0; c < cle.size(); ++c) {
            TField& champ = ZUBDataSet.FieldByName(cle[c]);
            // value() gives an empty text when the entry has fewer values than the key has fields.
            // For a boolean field, "VRAI" in any case gives 1 and everything else, a missing value
            // included, gives 0.
            const QString valeur = valeurs.value(c);
            // Every value reaches the text as an escaped literal of its field.
            const QString litteral = champ.DataType() == ftBoolean ? (UpperCase(valeur) == u"VRAI" ? QStringLiteral("1")
                                                                                                 : QStringLiteral("0"))
                                                                  : ValeurChamp(champ, valeur, true);
            termes << QStringLiteral("%1=%2").arg(cle[c], litteral);
        }
        groupes << u'(' + termes.join(QStringLiteral(" AND ")) + u')';
    }
    // The reader may still hold the previous batch; it is closed before its fields are removed and
    // rebuilt from the new result.
    if (lecteur->Active())
        lecteur->Close();
    lecteur->RemoveFields();
    // With no key, a false condition keeps the statement valid: the result has its columns but no
    // row, so the reader still opens with its fields.
    if (groupes.isEmpty())
        groupes << QStringLiteral("1=0");
    QString requete = lecteur->RequeteTable + QStringLiteral(" WHERE ") + groupes.join(QStringLiteral(" OR "));
    AdapterRequeteGeneree(requete);
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    std::unique_ptr<TResultatMySQL> resultat = connexion.Interroger(requete);
    for (const TColonneMySQL& colonne : resultat->Colonnes()) {
        const TTypeChamp type = TypeChampDe(colonne);
        lecteur->AddField(colonne.Nom, type.Type, type.Taille);
    }
    lecteur->Open();
    RemplirDataSetRequeteDirecte(*resultat, *lecteur);
    // The filling leaves the reader on the last row appended, so it is moved back to the start for
    // the caller.
    lecteur->First();
}

// NoDataSetChamp must be a valid field index of the reader, as it is used without a check;
// NoZUBDataSetChamp may be out of range, and the value is then returned as stored.
Variant TZUBMoteurMySQL::ObtenirValeurChamp(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference,
                                            int NoZUBDataSetChamp, int NoDataSetChamp)
{
    const TField& source = DataSetReference.Fields(NoDataSetChamp);
    const Variant valeur = source.Value();
    const bool texte = source.DataType() == ftString || source.DataType() == ftWideString;
    if (!texte || valeur.IsNull() || valeur.IsEmpty() || NoZUBDataSetChamp < 0 || NoZUBDataSetChamp >= ZUBDataSet.FieldCount())
        return valeur;
    // The size and blank settings that apply are those of the target field and its dataset, not
    // those of the reader.
    return Variant(TexteTrime(ZUBDataSet, ZUBDataSet.Fields(NoZUBDataSetChamp), valeur.AsString()));
}
