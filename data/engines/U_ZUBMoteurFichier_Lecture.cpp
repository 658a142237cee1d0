// Reading rows of the file into datasets: the SELECT path, the key readers and the loading of a
// single record.

#include "U_ZUBMoteurFichier.h"

#include "Currency.h"
#include "FormatSettings.h"
#include "JetDates.h"
#include "JetRequete.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"
#include "U_ZUBType.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutexLocker>

#include <cmath>
#include <vector>

namespace {

// Separates the values of one composite key inside a single key text. RecupererEnregistrements
// splits on it and gives the parts to the key fields in order: with the fields "A;B", the text
// "12£¤X" binds 12 to :P1A and X to :P1B.
const QString SeparateurValeursCle = QStringLiteral("£¤");

// Cuts a list such as "A; B" into trimmed names. The loop relies on ExtraireEltSyntaxical taking
// each element off the front of reste; a blank list gives no name.
QStringList NomsListe(const QString& Liste)
{
    QStringList noms;
    QString reste = Liste;
    while (!Trim(reste).isEmpty())
        noms << Trim(ZUBChaine::ExtraireEltSyntaxical(reste, u';'));
    return noms;
}

// The callers test the result against ftString to decide whether a field needs a size, so a column
// typed Null is created as a text field with a length.
TFieldType TypeChampDe(JetType Type)
{
    switch (Type) {
    case JetType::Entier: return ftInteger;
    case JetType::Reel: return ftFloat;
    case JetType::Monnaie: return ftCurrency;
    case JetType::Memo: return ftWideMemo;
    case JetType::DateHeure: return ftDateTime;
    case JetType::Booleen: return ftBoolean;
    case JetType::Binaire: return ftBlob;
    case JetType::Texte:
    case JetType::Null: break;
    }
    return ftString;
}

// Numbers written by SQLite in texts use "." whatever the process's settings.
const TFormatSettings& ReglagesSQLite()
{
    static const TFormatSettings reglages = [] {
        TFormatSettings r = TFormatSettings::Francais();
        r.DecimalSeparator = u'.';
        return r;
    }();
    return reglages;
}

double ReelDeTexte(const QString& Texte)
{
    bool ok = false;
    const double valeur = Trim(Texte).toDouble(&ok);
    if (!ok)
        throw EConvertError(Format(QStringLiteral("'%s' n'est pas une valeur numérique correcte"), {Texte}));
    return valeur;
}

// The key reader an engine hands out: a dataset whose rows are those of its statement after
// RecupererEnregistrements has bound the keys. Most tables are read whole and never ask for rows
// by key, so the statement, long to compile, is prepared at the first search only.
class TLecteurCles : public TMemDataSet {
public:
    explicit TLecteurCles(QString Texte) : Texte(std::move(Texte)) {}
    QString Texte;
    // Null until the first search, then kept and run again with new keys for as long as the reader
    // lives.
    std::unique_ptr<JetRequete> Requete;
};

// The condition on the key of up to Nombre rows, each row's values bound as :P<row><field>. A
// single field is tested with IN, which SQLite compiles and runs as index lookups, with the
// field's affinity and collation as each "=" of the list of alternatives would.
QString ConditionCles(const QStringList& Cle, int Nombre)
{
    // With the key A and three rows the result is "A IN (:P1A,:P2A,:P3A)"; with the key A, B and
    // two rows it is "(A=:P1A AND B=:P1B) OR (A=:P2A AND B=:P2B)". Rows are numbered from 1, and
    // RecupererEnregistrements must build the same parameter names.
    QStringList groupes;
    for (int i = 1; i <= Nombre; ++i) {
        QStringList termes;
        for (const QString& champ : Cle)
            termes << (Cle.size() == 1 ? QStringLiteral(":P%1%2") : QStringLiteral("%2=:P%1%2"))
                          .arg(QString::number(i), champ);
        groupes << (Cle.size() == 1 ? termes.front() : u'(' + termes.join(QStringLiteral(" AND ")) + u')');
    }
    // The OR list has no parentheses around it as a whole, so a further AND condition added by a
    // caller would bind to its last group alone.
    return Cle.size() == 1 ? QStringLiteral("%1 IN (%2)").arg(Cle.front(), groupes.join(u','))
                           : groupes.join(QStringLiteral(" OR "));
}

// Each column of the statement by its case-folded name, the first of the same name kept: a field
// finds its column without asking the statement for every name again (a table of a hundred
// columns would otherwise cost ten thousand name conversions per reading).
QHash<QString, int> ColonnesParNom(const JetRequete& Source)
{
    QHash<QString, int> colonnes;
    const int nombre = Source.NbColonnes();
    colonnes.reserve(nombre);
    for (int c = 0; c < nombre; ++c) {
        // CopierEnregistrements folds the field names in the same way before looking them up; both
        // sides must change together.
        QString nom = Source.NomColonne(c).toCaseFolded();
        // QHash::insert replaces an existing entry, so without this test a repeated name would
        // lead to its last column instead of its first.
        if (!colonnes.contains(nom))
            colonnes.insert(std::move(nom), c);
    }
    return colonnes;
}

} // namespace

// Converts by the field's type first, then by the type the value was stored with, as SQLite can
// hold in a column a value of another type than the declared one. NULL is settled before
// everything else and stays NULL whatever the field.
Variant TZUBMoteurFichier::ValeurLue(const JetValeur& Valeur, const TField& Champ)
{
    if (Valeur.EstNull())
        return Variant::Null();
    const auto texte = [&]() -> QString {
        switch (Valeur.Type) {
        case JetType::Entier:
        case JetType::Booleen: return QString::number(Valeur.Entier);
        case JetType::Reel: return FloatToStr(Valeur.Reel);
        case JetType::Monnaie: return CurrToStr(Currency::FromRaw(Valeur.Entier));
        case JetType::DateHeure: return DateTimeToStr(TDateTime(Valeur.Reel));
        // Latin-1 turns each byte into one character, so no byte sequence is rejected or merged.
        case JetType::Binaire: return QString::fromLatin1(Valeur.Binaire);
        default: return Valeur.Texte;
        }
    };
    // Amounts are held as integers scaled by Currency::Echelle, hence the division. Blank text
    // counts as 0 here because ReelDeTexte would throw on it.
    const auto reel = [&]() -> double {
        switch (Valeur.Type) {
        case JetType::Entier:
        case JetType::Booleen: return static_cast<double>(Valeur.Entier);
        case JetType::Monnaie: return static_cast<double>(Valeur.Entier) / Currency::Echelle;
        case JetType::Reel:
        case JetType::DateHeure: return Valeur.Reel;
        default: return Trim(Valeur.Texte).isEmpty() ? 0.0 : ReelDeTexte(Valeur.Texte);
        }
    };
    switch (Champ.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        // Integers and integer texts avoid reel(): a double holds whole numbers exactly only up to
        // 2^53, and a larger identifier would change.
        if (Valeur.Type == JetType::Entier || Valeur.Type == JetType::Booleen)
            return Variant(static_cast<long long>(Valeur.Entier));
        if (Valeur.Type == JetType::Texte || Valeur.Type == JetType::Memo)
            return Trim(Valeur.Texte).isEmpty() ? Variant(0) : Variant(static_cast<long long>(StrToInt64(Trim(Valeur.Texte))));
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return Variant(static_cast<long long>(std::llround(reel())));
    case ftBoolean:
        if (Valeur.Type == JetType::Texte || Valeur.Type == JetType::Memo)
            return Variant(ZUBBooleen::ObtenirDepuisChaine(Valeur.Texte));
        return Variant(reel() != 0.0);
    case ftFloat:
        return Variant(reel());
    case ftCurrency:
    case ftBCD:
        if (Valeur.Type == JetType::Monnaie)
            return Variant(Currency::FromRaw(Valeur.Entier));
        if (Valeur.Type == JetType::Entier)
            return Variant(Currency(static_cast<double>(Valeur.Entier)));
        if (Valeur.Type == JetType::Texte || Valeur.Type == JetType::Memo) {
            // An amount kept as a text is read digit by digit: through a double, the last
            // decimals of a large amount would change.
            Currency exact;
            if (TryStrToCurr(Trim(Valeur.Texte), exact, ReglagesSQLite()))
                return Variant(exact);
        }
        // Text that TryStrToCurr refused gets a second reading as a double; text that is no number
        // at all throws from there.
        return Variant(Currency(reel()));
    case ftDate:
    case ftDateTime:
    case ftTime: {
        // A real and a date share the same form, a serial number of days with the time as its
        // fraction, so an integer read below is a date at midnight.
        if (Valeur.Type == JetType::DateHeure || Valeur.Type == JetType::Reel)
            return Variant(TDateTime(Valeur.Reel));
        if (Valeur.Type == JetType::Entier)
            return Variant(TDateTime(static_cast<double>(Valeur.Entier)));
        double serie = 0;
        // The file's own date notations are tried first, then the process's format.
        if (JetDates::Lire(Valeur.Texte, serie))
            return Variant(TDateTime(serie));
        return Variant(StrToDateTime(Valeur.Texte));
    }
    default:
        return Variant(texte());
    }
}

void TZUBMoteurFichier::RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants)
{
    QMutexLocker verrou(&FVerrou);
    // FRequete must have been set before the call. The adaptation works on a copy, so the member
    // keeps its text and can be run again.
    QString requete = FRequete;
    AdapterRequeteGeneree(requete);
    QElapsedTimer chrono;
    chrono.start();
    std::unique_ptr<JetRequete> lecture = Preparer(requete);
    if (ZUBLog::EstActive()) {
        // The time covers the preparation of the statement, not the reading of the rows: 2345 ms
        // is written "02 s 345 ms".
        const qint64 ms = chrono.elapsed();
        ZUBLog::Ecrire(NomClasse() + TraceOuvertureLecture(),
                       Format(QStringLiteral("%.2d s %.3d ms"), {static_cast<int>(ms / 1000), static_cast<int>(ms % 1000)}));
    }
    if (CreerChampsPersistants && ZUBDataBaseReliee) {
        for (int i = 0; i < lecture->NbColonnes(); ++i) {
            const QString nom = lecture->NomColonne(i);
            const TFieldType type = TypeChampDe(lecture->TypeColonne(i));
            // A text field gets at least 255 characters: a column of 50 gives 255, one of 400
            // keeps 400. Other types take no size.
            const int taille = type == ftString ? std::max(lecture->TailleColonne(i), 255) : 0;
            ZUBDataBaseReliee->CreerChamp(DataSet, type, nom, nom, taille, true, false);
        }
    }
    // The fields must exist before the dataset is opened. A dataset already open is not emptied
    // here: the rows are added to those it holds.
    if (!DataSet.Active())
        DataSet.Open();
    CopierEnregistrements(*lecture, DataSet);
}

// Removes trailing spaces from values of text columns. NoChamp is the field's position in the
// receiving dataset, whose settings decide; a position outside its fields returns the value as it
// came.
Variant TZUBMoteurFichier::ValeurTrimee(TMemDataSet& DataSet, int NoChamp, const Variant& Valeur, bool ColonneTexte)
{
    if (!ColonneTexte || Valeur.IsNull() || Valeur.IsEmpty() || NoChamp < 0 || NoChamp >= DataSet.FieldCount())
        return Valeur;
    const TField& champ = DataSet.Fields(NoChamp);
    // In a field of one character a space may be the value itself, so it is kept.
    if (champ.Size() <= 1)
        return Valeur;
    // The two exemptions exist on TZUBDataSet alone; a plain TMemDataSet, such as the key reader,
    // gets its texts trimmed.
    if (auto* zub = dynamic_cast<TZUBDataSet*>(&DataSet))
        if (zub->IgnorerTrimRight || zub->IgnorerTrimRightSurChamp(champ.FieldName()))
            return Valeur;
    const QString texte = Valeur.AsString();
    // A single space is kept as a value in longer fields too, while two spaces become the empty
    // text.
    return texte == u" " ? Valeur : Variant(TrimRight(texte));
}

// Appends each remaining row of Source to DataSet, which must already have its fields. Fields are
// matched to columns by name, and a field without a column is left as Append made it.
void TZUBMoteurFichier::CopierEnregistrements(JetRequete& Source, TMemDataSet& DataSet)
{
    const bool ignorerAutoInc = DataSet.IgnoreAutoIncPopulation;
    DataSet.IgnoreAutoIncPopulation = true;
    auto* zub = dynamic_cast<TZUBDataSet*>(&DataSet);
    std::vector<int> colonnes;
    std::vector<bool> colonnesTexte;
    // The column being read, named only when a conversion fails.
    int colonneEnCours = -1;
    try {
        bool premiere = true;
        while (Source.Suivant()) {
            if (premiere) {
                // The mapping by name is made once, on the first row.
                const QHash<QString, int> parNom = ColonnesParNom(Source);
                for (int i = 0; i < DataSet.FieldCount(); ++i) {
                    int colonne = -1;
                    // A calculated field keeps -1 even if a column bears its name, so its value is
                    // not overwritten by the file's.
                    if (!zub || !zub->EstChampCalcule(DataSet.Fields(i)))
                        colonne = parNom.value(DataSet.Fields(i).FieldName().toCaseFolded(), -1);
                    colonnes.push_back(colonne);
                    // Memo columns are not counted as text here and so keep their trailing spaces.
                    colonnesTexte.push_back(colonne >= 0 && (Source.TypeColonne(colonne) == JetType::Texte));
                }
                premiere = false;
            }
            DataSet.Append();
            for (int i = 0; i < static_cast<int>(colonnes.size()); ++i) {
                if (colonnes[i] < 0)
                    continue;
                colonneEnCours = colonnes[i];
                TField& champ = DataSet.Fields(i);
                champ.SetValue(ValeurTrimee(DataSet, i, ValeurLue(Source.Valeur(colonnes[i]), champ), colonnesTexte[i]));
            }
            // A failure in Post or in the next reading must not be blamed on the last column
            // converted; the message then carries an empty name.
            colonneEnCours = -1;
            DataSet.Post();
        }
    } catch (const Exception& e) {
        // A failure between Append and Post leaves a half-filled row, which is dropped; rows
        // posted earlier stay in the dataset.
        if (DataSet.State() == dsInsert)
            DataSet.Cancel();
        DataSet.IgnoreAutoIncPopulation = ignorerAutoInc;
        const QString nom = colonneEnCours >= 0 ? Source.NomColonne(colonneEnCours) : QString();
        throw TZUBDALException(Format(QStringLiteral("Erreur de conversion pour le champ \"%s\""), {nom})
                               + QStringLiteral("\r\n") + e.Message());
    }
    DataSet.IgnoreAutoIncPopulation = ignorerAutoInc;
    // Suivant returns false at the end of the rows and on an error alike, so the error text tells
    // them apart. The test stands outside the try block so that a reading error is not reported as
    // a conversion error.
    if (!Source.DerniereErreur().isEmpty())
        EchecInstruction(Source.DerniereErreur());
}

// Applies the trimming of CopierEnregistrements to a value taken from another dataset. Whether it
// is text is judged by the source field, while the exemptions come from the receiving one; the two
// positions belong to different datasets.
Variant TZUBMoteurFichier::ObtenirValeurChamp(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference,
                                              int NoZUBDataSetChamp, int NoDataSetChamp)
{
    const TField& source = DataSetReference.Fields(NoDataSetChamp);
    const bool texte = source.DataType() == ftString || source.DataType() == ftWideString;
    return ValeurTrimee(ZUBDataSet, NoZUBDataSetChamp, source.Value(), texte);
}

void TZUBMoteurFichier::RenseignerTableDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle,
                                              const QList<Variant>& ValeursCle)
{
    QMutexLocker verrou(&FVerrou);
    QString requete;
    RequeteSelectDetail(ZUBDataSet, ChampsCle, requete, ValeursCle);
    std::unique_ptr<JetRequete> lecture = Preparer(requete);
    if (!ZUBDataSet.Active())
        ZUBDataSet.Open();
    const bool lectureSeule = ZUBDataSet.ReadOnly;
    // CopierEnregistrements appends and posts rows, so the read-only state is lifted for the copy
    // and put back on success and on failure.
    ZUBDataSet.ReadOnly = false;
    try {
        CopierEnregistrements(*lecture, ZUBDataSet);
    } catch (...) {
        ZUBDataSet.ReadOnly = lectureSeule;
        throw;
    }
    ZUBDataSet.ReadOnly = lectureSeule;
}

// Returns false, with the dataset untouched, when no row matches. Unlike RemplirDataSet and
// RenseignerTableDetail, it does not open the dataset.
bool TZUBMoteurFichier::ChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex,
                                              const QList<Variant>& KeyValues)
{
    const QString requete = RequeteChargerEnregistrement(ZUBDataSet, ChampsIndex, KeyValues);
    QMutexLocker verrou(&FVerrou);
    FRequete = requete;
    std::unique_ptr<JetRequete> lecture = Preparer(requete);
    if (!lecture->Suivant()) {
        if (!lecture->DerniereErreur().isEmpty())
            EchecInstruction(lecture->DerniereErreur());
        return false;
    }
    // The second reading happens before anything is copied, so a key that matches several rows
    // throws without having added one of them.
    if (lecture->Suivant())
        throw TZUBDALException(QStringLiteral("La requête a renvoyé plus qu'un enregistrement !"));
    // The two readings above have gone past the row; without this return to the start the copy
    // would find nothing.
    lecture->Reinitialiser();
    CopierEnregistrements(*lecture, ZUBDataSet);
    return true;
}

// Builds the reader without compiling or running anything. Its statement has room for
// NbEnregLecture() keys, so RecupererEnregistrements must not be given more than that at once.
std::unique_ptr<TMemDataSet> TZUBMoteurFichier::ObtenirDataSetReference(TZUBDataSet& ZUBDataSet,
                                                                        const QString& ChampsClePrimaire)
{
    ExigerChampsCle(ZUBDataSet, ChampsClePrimaire);
    QString requete;
    RequeteSelect(ZUBDataSet, QString(), requete, false);
    // The condition is added straight after the text from RequeteSelect, which must therefore end
    // where a WHERE clause can follow.
    requete += QStringLiteral(" WHERE ") + ConditionCles(NomsListe(ChampsClePrimaire), NbEnregLecture());
    AdapterRequeteGeneree(requete);
    return std::make_unique<TLecteurCles>(requete);
}

// Fills the reader with the rows of one batch of keys, replacing those of the previous batch. A
// key without a row is simply absent, and the rows need not come in the order of the keys, so the
// caller has to match them by value.
void TZUBMoteurFichier::RecupererEnregistrements(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference,
                                                 const QString& ChampsClePrimaire, const QStringList& ValeurClesPrimaires)
{
    auto* lecteur = dynamic_cast<TLecteurCles*>(&DataSetReference);
    if (!lecteur)
        throw TZUBDALException(QStringLiteral("Le lecteur d'enregistrements n'a pas été fourni par le moteur !"));
    QMutexLocker verrou(&FVerrou);
    if (!lecteur->Requete)
        lecteur->Requete = Preparer(lecteur->Texte);
    JetRequete& requete = *lecteur->Requete;
    if (lecteur->Active())
        lecteur->Close();
    // A batch may be shorter than the last one. With room for three keys and two given, :P3A stays
    // unbound, which SQLite treats as NULL and so matches no row; an old value left there would
    // bring back a row nobody asked for.
    requete.EffacerParametres();
    const QStringList cle = NomsListe(ChampsClePrimaire);
    for (int i = 0; i < ValeurClesPrimaires.size(); ++i) {
        const QStringList valeurs = ValeurClesPrimaires[i].split(SeparateurValeursCle);
        for (int c = 0; c < cle.size(); ++c) {
            // value() gives an empty text when the key has fewer parts than fields, where an index
            // would go out of range.
            const QString valeur = valeurs.value(c);
            TField* champ = ZUBDataSet.FindField(cle[c]);
            // The field's type in ZUBDataSet decides how the key is bound; a field not found there
            // is bound as text.
            const JetValeur liee = ValeurCle(champ ? champ->DataType() : ftString, valeur);
            if (!requete.Lier(QStringLiteral("P%1%2").arg(QString::number(i + 1), cle[c]), liee))
                EchecRecuperation(ZUBDataSet, requete, requete.DerniereErreur());
        }
    }
    // The reader's fields follow the statement's columns.
    lecteur->RemoveFields();
    for (int i = 0; i < requete.NbColonnes(); ++i) {
        const TFieldType type = TypeChampDe(requete.TypeColonne(i));
        lecteur->AddField(requete.NomColonne(i), type, type == ftString ? std::max(requete.TailleColonne(i), 255) : 0);
    }
    lecteur->Open();
    try {
        CopierEnregistrements(requete, *lecteur);
    } catch (const TZUBDALException& e) {
        EchecRecuperation(ZUBDataSet, requete, e.Message());
    }
    // The copy leaves the reader on the last row added; the caller starts from the first.
    lecteur->First();
}

JetValeur TZUBMoteurFichier::ValeurCle(TFieldType Type, const QString& Valeur) const
{
    // The key texts are written in the process's formats; a date or an amount bound as such a
    // text would never equal the stored value ("01/03/2024" is not "2024-03-01 00:00:00").
    const bool vide = Trim(Valeur).isEmpty();
    // Blank dates and numbers stay texts, since there is nothing to convert. Integers take the
    // default branch: SQLite converts a bound "12" to 12 when it compares it with a column of
    // integer affinity.
    switch (Type) {
    case ftBoolean:
        // "VRAI" in upper or lower case is true; other texts, the empty one included, are false.
        return ValeurBooleen(UpperCase(Valeur) == u"VRAI");
    case ftDate:
    case ftDateTime:
    case ftTime:
        return vide ? JetValeur::DeTexte(Valeur) : JetValeur::DeDate(StrToDateTime(Valeur).Valeur);
    case ftFloat:
        return vide ? JetValeur::DeTexte(Valeur) : JetValeur::DeReel(StrToFloat(Valeur));
    case ftCurrency:
    case ftBCD:
        // The scaled integer is bound directly, so the amount does not pass through a double.
        return vide ? JetValeur::DeTexte(Valeur) : JetValeur::DeMonnaie(StrToCurr(Valeur).Raw());
    default:
        return JetValeur::DeTexte(Valeur);
    }
}

void TZUBMoteurFichier::EchecRecuperation(TZUBDataSet&, const JetRequete&, const QString& Message)
{
    EchecInstruction(Message);
}
