// The statements an engine builds from a table dataset, and the SQL values of field contents.
// Every value reaches the statement text through the SQL-literal helpers, which escape it.

#include "U_ZUBDAL.h"

#include "Currency.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "TField.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

namespace {

// Separates the key values of one row in the lists of rows given by key.
const QString SeparateurValeursCle = QStringLiteral("£¤");

// Picks the types LitteralNonVide may hand to the MySQL text helper; ftBlob is left out and takes
// the general helper.
bool EstChampTexteSQL(TFieldType Type)
{
    return Type == ftString || Type == ftWideString || Type == ftMemo || Type == ftWideMemo;
}

// The names of a ";"-separated list, a blank remainder ending it.
QStringList NomsListe(const QString& Liste, QChar Separateur = u';')
{
    QStringList noms;
    QString reste = Liste;
    // The loop relies on the call taking each extracted name off reste. A trailing separator adds
    // nothing: "A; B;" gives "A" and "B", and a blank list gives no name.
    while (!Trim(reste).isEmpty())
        noms << Trim(ZUBChaine::ExtraireEltSyntaxical(reste, Separateur));
    return noms;
}

// Gives nullptr when the field belongs to a dataset of another class, so callers must test the
// result before using it.
TZUBDataSet* DataSetDe(const TField& F)
{
    return dynamic_cast<TZUBDataSet*>(&F.DataSet());
}

// The data fields of a dataset: the stored ones, calculated fields left out.
std::vector<TField*> ChampsDonnees(TZUBDataSet& ZUBDataSet)
{
    std::vector<TField*> champs;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i)
        if (!ZUBDataSet.EstChampCalcule(ZUBDataSet.Fields(i)))
            champs.push_back(&ZUBDataSet.Fields(i));
    return champs;
}

// An empty ChampAutoInc means the dataset has no such field; without that test, a field with an
// empty name would match it.
bool EstChampAutoInc(TZUBDataSet& ZUBDataSet, const TField& F)
{
    return !ZUBDataSet.ChampAutoInc.isEmpty() && F.FieldName().compare(ZUBDataSet.ChampAutoInc, Qt::CaseInsensitive) == 0;
}

// A position outside the array gives nullptr, which callers read as "no value supplied". The
// pointer leads into the caller's array, so it holds only while that array lives unchanged.
const Variant* ValeurA(const TValeursChamps& Valeurs, int Position)
{
    return Position >= 0 && Position < Valeurs.size() ? &Valeurs[Position] : nullptr;
}

} // namespace

// Counts only for an engine named "WS", where it decides between grave accents and square brackets
// around names.
bool TZUBDAL::BaseDistanteMySQL() const
{
    return false;
}

namespace {

// A name between grave accents (MySQL) keeps an accent of its own by doubling it; between square
// brackets no "]" can be written, so such a name is refused rather than allowed to end the quoting.
QString QuoterNom(const QString& Nom, bool MySQL)
{
    // For example the name a`b is written `a``b`, so its own accent does not close the quoting.
    if (MySQL)
        return u'`' + QString(Nom).replace(u'`', QStringLiteral("``")) + u'`';
    if (Nom.contains(u']'))
        throw TZUBDALException(QStringLiteral("Nom de table ou de champ incorrect : \"%1\" !").arg(Nom));
    return u'[' + Nom + u']';
}

} // namespace

QString TZUBDAL::NomTableMotReserve(const QString& NomTable) const
{
    return QuoterNom(NomTable, NomMoteur() == u"MySQL" || (NomMoteur() == u"WS" && BaseDistanteMySQL()));
}

QString TZUBDAL::NomChampMotReserve(const QString& NomChamp) const
{
    return QuoterNom(NomChamp, NomMoteur() == u"MySQL" || (NomMoteur() == u"WS" && BaseDistanteMySQL()));
}

// Only an empty text asks the database whether it should be written as null. When the dataset or
// the database is not known, the empty text goes on to LitteralNonVide like any other.
QString TZUBDAL::ValeurChamp(const TField& F, const QString& Valeur, bool GererCaractereEchap)
{
    if (Valeur.isEmpty()) {
        TZUBDataSet* dataSet = DataSetDe(F);
        TZUBDataBase* base = ZUBDataBaseReliee;
        if (dataSet && base) {
            const QString table = dataSet->NomTable(false);
            if (VideEnNull(F, base->ChampClePrimaire(table, F.FieldName()), base->ChaineVideAutorisee(table, F.FieldName())))
                return QStringLiteral("null");
        }
    }
    return LitteralNonVide(F, Valeur, GererCaractereEchap);
}

// A key field is never turned to null here. Any other field is, either because its column refuses
// empty strings, or because the field is null now and its default expression is NULL. IsNull reads
// the field itself, not the text being converted, so an empty but non-null field in a column that
// allows it stays an empty text.
bool TZUBDAL::VideEnNull(const TField& F, bool Cle, bool VideAutorise)
{
    return !Cle && (!VideAutorise || (F.IsNull() && UpperCase(F.DefaultExpression) == u"NULL"));
}

QString TZUBDAL::LitteralNonVide(const TField& F, const QString& Valeur, bool GererCaractereEchap)
{
    // The exact lower-case word stands for SQL null whatever the field's type;
    // RequeteChargerEnregistrement relies on it to pass a null key value as text.
    if (Valeur == u"null")
        return QStringLiteral("null");
    if (F.DataType() == ftDate || F.DataType() == ftDateTime) {
        // An empty date can still arrive here, for a key field or when no database is linked, and
        // must not reach StrToDateTime.
        if (Valeur.isEmpty())
            return QStringLiteral("null");
        const TDateTime dateHeure = StrToDateTime(Valeur);
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(dateHeure, annee, mois, jour);
        // 30 December 1899 is day zero of a TDateTime, so a value such as 0.5 holds noon and no
        // date. The three parts are then passed as 0, beside the full value, which still carries
        // the time.
        if (annee == 1899 && mois == 12 && jour == 30)
            annee = mois = jour = 0;
        return FormaterDateSQL(dateHeure.Valeur, static_cast<quint16>(annee), static_cast<quint16>(mois),
                               static_cast<quint16>(jour));
    }
    // The MySQL text helper needs all three conditions: with GererCaractereEchap false, even a
    // MySQL text goes through the general helper below.
    if (NomMoteur() == u"MySQL" && EstChampTexteSQL(F.DataType()) && GererCaractereEchap)
        return ZUBValSQL::TexteMySQL(Valeur);
    return ZUBValSQL::ValeurChamp(F.DataType(), Valeur);
}

// A null field is passed as an empty text, so VideEnNull decides what is written: a null text
// field in a column that accepts empty strings gives an empty literal unless its default is NULL.
QString TZUBDAL::RecupererValeurChamp(const TField& F, bool GererCaractereEchap)
{
    return ValeurChamp(F, F.IsNull() ? QString() : F.AsString(), GererCaractereEchap);
}

// A null variant gives SQL null at once, key fields included, without the VideEnNull test that a
// null field goes through in RecupererValeurChamp.
QString TZUBDAL::ValeurVariantChamp(const TField& F, const Variant& Valeur, bool GererCaractereEchap)
{
    if (Valeur.IsNull())
        return QStringLiteral("null");
    return ValeurChamp(F, ZUBVariant::ConvertirEnChaine(Valeur), GererCaractereEchap);
}

// A list given in Champs is used as it stands. Callers that still have a WHERE to add pass Adapter
// as false and adapt the finished statement themselves, so that AdapterRequeteGeneree sees it
// whole and only once.
void TZUBDAL::RequeteSelect(TZUBDataSet& ZUBDataSet, const QString& Champs, QString& Requete, bool Adapter)
{
    QString liste = Champs;
    if (liste.isEmpty()) {
        // With persistent fields, only the stored ones are named, since a calculated field has no
        // column to read; otherwise "*" brings every column.
        if (ZUBDataSet.ChampsPersistantsExiste() && ZUBDataSet.FieldCount() > 0) {
            QStringList noms;
            // Unquoted, the hyphen in a name such as A-B would read as a subtraction.
            for (TField* champ : ChampsDonnees(ZUBDataSet))
                noms << (champ->FieldName().contains(u'-') ? u'`' + champ->FieldName() + u'`' : champ->FieldName());
            liste = noms.join(u',');
        } else {
            liste = QStringLiteral("*");
        }
    }
    Requete = QStringLiteral("sELECT %1 FROM %2").arg(liste, NomTableMotReserve(ZUBDataSet.NomTable(false)));
    if (Adapter)
        AdapterRequeteGeneree(Requete);
}

void TZUBDAL::RequeteSelectDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle, QString& Requete,
                                  const QList<Variant>& ValeursCle)
{
    QStringList termes;
    const QStringList champs = NomsListe(ChampsCle);
    for (int i = 0; i < champs.size(); ++i) {
        // Key fields beyond the supplied values are given null: with "A;B" and one value, B
        // receives null.
        const Variant valeur = i < ValeursCle.size() ? ValeursCle[i] : Variant::Null();
        termes << QStringLiteral("%1 = %2").arg(champs[i],
                                                ValeurVariantChamp(ZUBDataSet.FieldByName(champs[i]), valeur, true));
    }
    QString select;
    RequeteSelect(ZUBDataSet, QString(), select, false);
    Requete = QStringLiteral("%1 WHERE %2").arg(select, termes.join(QStringLiteral(" AND ")));
    AdapterRequeteGeneree(Requete);
}

// Builds one of two conditions from the key. With "A;B", entries of two values give (A=1 AND B=2)
// OR (A=3 AND B=4); with "A" alone the values are gathered as A IN (1,3).
void TZUBDAL::RequeteSelectEnregistrements(TZUBDataSet& ZUBDataSet, const QString& ChampsCle, QString& Requete,
                                           const QStringList& ValeursCles)
{
    const QStringList champs = NomsListe(ChampsCle);
    QString condition;
    // The test is on the separator, not on the number of names, so "A;" also takes the OR form.
    if (ChampsCle.contains(u';')) {
        QStringList lignes;
        for (const QString& entree : ValeursCles) {
            const QStringList valeurs = entree.split(SeparateurValeursCle);
            QStringList termes;
            // A part missing from the entry comes back from value(i) as an empty text, and
            // ValeurChamp then settles it as it does any empty value.
            for (int i = 0; i < champs.size(); ++i)
                termes << QStringLiteral("%1=%2").arg(
                    champs[i], ValeurChamp(ZUBDataSet.FieldByName(champs[i]), valeurs.value(i), true));
            lignes << u'(' + termes.join(QStringLiteral(" AND ")) + u')';
        }
        condition = lignes.join(QStringLiteral(" OR "));
    } else {
        const QString champ = champs.value(0);
        QStringList litteraux;
        // Only what precedes the first separator counts, as the key has a single field.
        for (const QString& entree : ValeursCles)
            litteraux << ValeurChamp(ZUBDataSet.FieldByName(champ), entree.split(SeparateurValeursCle).value(0), true);
        condition = QStringLiteral("%1 IN (%2)").arg(champ, litteraux.join(u','));
    }
    QString select;
    RequeteSelect(ZUBDataSet, QString(), select, false);
    Requete = QStringLiteral("%1 WHERE %2").arg(select, condition);
    AdapterRequeteGeneree(Requete);
}

void TZUBDAL::RequeteInsert(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps, QString& Requete)
{
    QStringList noms;
    QStringList valeurs;
    for (TField* champ : ChampsDonnees(ZUBDataSet)) {
        // Left out of both lists, the field is numbered by the database; ChampAutoIncForce keeps
        // it so that a chosen number can be written.
        if (EstChampAutoInc(ZUBDataSet, *champ) && !ZUBDataSet.ChampAutoIncForce)
            continue;
        // Each name is added together with its value below, since the statement pairs the two
        // lists by position alone.
        noms << NomChampMotReserve(champ->FieldName());
        // A value the array does not give is the field's own.
        const Variant* valeur = ValeurA(ValeurChamps, champ->Index());
        // An unassigned variant falls back on the field's content, whereas a null variant is a
        // real value and writes null.
        valeurs << (!valeur || valeur->IsEmpty() ? RecupererValeurChamp(*champ, true)
                                                 : ValeurVariantChamp(*champ, *valeur, true));
    }
    Requete = QStringLiteral("iNSERT INTO %1 (%2) VALUES (%3)")
                  .arg(NomTableMotReserve(ZUBDataSet.NomTable(false)), noms.join(u','), valeurs.join(u','));
    AdapterRequeteGeneree(Requete);
}

void TZUBDAL::RequeteUpdate(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies, QString& Requete,
                            const TValeursChamps& ValeurChamps, const QStringList& ChampsClePrimaireModifies)
{
    QStringList affectations;
    // This list is separated by commas, unlike the key lists, which use ";".
    for (const QString& nom : NomsListe(ChampsModifies, u',')) {
        TField* champ = ZUBDataSet.FindField(nom);
        // Names that match no field are passed over without an error, as are calculated fields and
        // the auto-increment field, which an update never assigns.
        if (!champ || ZUBDataSet.EstChampCalcule(*champ) || EstChampAutoInc(ZUBDataSet, *champ))
            continue;
        const Variant* valeur = ValeurA(ValeurChamps, champ->Index());
        const QString litteral = valeur && !valeur->IsEmpty() ? ValeurVariantChamp(*champ, *valeur, true)
                                                              : RecupererValeurChamp(*champ, true);
        affectations << NomChampMotReserve(champ->FieldName()) + QStringLiteral(" = ") + litteral;
    }
    // SET carries the new values while WHERE must find the row as it is still stored, hence the
    // list of changed key values handed to ClauseWhereModification.
    Requete = QStringLiteral("uPDATE %1 SET %2 WHERE %3")
                  .arg(NomTableMotReserve(ZUBDataSet.NomTable(false)), affectations.join(u','),
                       ClauseWhereModification(ZUBDataSet, ChampsClePrimaireModifies, ValeurChamps));
    AdapterRequeteGeneree(Requete);
}

void TZUBDAL::RequeteDelete(TZUBDataSet& ZUBDataSet, QString& Requete)
{
    // The row is found by what the fields hold at this moment, so they must still hold its stored
    // values.
    Requete = QStringLiteral("dELETE FROM %1 WHERE %2")
                  .arg(NomTableMotReserve(ZUBDataSet.NomTable(false)), ClauseWhereClePrimaire(ZUBDataSet));
    AdapterRequeteGeneree(Requete);
}

// The dataset's own key comes first and the database is asked only when that is blank. The result
// may be empty, and both WHERE builders then compare all the data fields instead.
QStringList TZUBDAL::ChampsCleDe(TZUBDataSet& ZUBDataSet)
{
    QString cle = ZUBDataSet.ChampsClePrimaire;
    if (Trim(cle).isEmpty() && ZUBDataBaseReliee)
        cle = ZUBDataBaseReliee->ObtenirChampsClePrimaire(ZUBDataSet.NomTable(false));
    return NomsListe(cle);
}

QString TZUBDAL::ClauseWhereClePrimaire(TZUBDataSet& ZUBDataSet)
{
    QStringList termes;
    const QStringList cle = ChampsCleDe(ZUBDataSet);
    if (cle.isEmpty()) {
        for (TField* champ : ChampsDonnees(ZUBDataSet))
            termes << QStringLiteral("%1 = %2").arg(champ->FieldName(), RecupererValeurChamp(*champ, true));
    } else {
        for (const QString& nom : cle)
            termes << QStringLiteral("%1 = %2").arg(nom, RecupererValeurChamp(ZUBDataSet.FieldByName(nom), true));
    }
    return termes.join(QStringLiteral(" AND "));
}

// For each key field, an old value listed as "NAME=value" comes before the array and the field. If
// CODE goes from 12 to 15, the entry "CODE=12" gives WHERE CODE = 12, while SET writes 15.
QString TZUBDAL::ClauseWhereModification(TZUBDataSet& ZUBDataSet, const QStringList& ChampsClePrimaireModifies,
                                         const TValeursChamps& ValeurChamps)
{
    const auto nouvelleValeur = [&](TField& champ) {
        const Variant* valeur = ValeurA(ValeurChamps, champ.Index());
        // An unassigned or null variant is not used for the comparison: the field's own content is
        // taken instead, except in a live query, where a null one means the key is absent from the
        // query and raises the exception.
        if (valeur && !valeur->IsEmpty() && !valeur->IsNull())
            return ValeurVariantChamp(champ, *valeur, true);
        if (EstRequeteLive(ZUBDataSet) && valeur && valeur->IsNull())
            throw TZUBDALException(Format(QStringLiteral("Champ clé \"%s\" n'est pas présent dans la requête !"),
                                          {champ.FieldName()}));
        return RecupererValeurChamp(champ, true);
    };
    QStringList termes;
    const QStringList cle = ChampsCleDe(ZUBDataSet);
    if (cle.isEmpty()) {
        for (TField* champ : ChampsDonnees(ZUBDataSet))
            termes << QStringLiteral("%1 = %2").arg(champ->FieldName(), nouvelleValeur(*champ));
        return termes.join(QStringLiteral(" AND "));
    }
    for (const QString& nom : cle) {
        TField& champ = ZUBDataSet.FieldByName(nom);
        QString litteral;
        bool ancienne = false;
        for (const QString& entree : ChampsClePrimaireModifies) {
            // Only the first "=" separates name from value, so "CODE=A=B" gives the value A=B; an
            // entry without "=" is ignored.
            const qsizetype egal = entree.indexOf(u'=');
            if (egal >= 0 && entree.left(egal).compare(nom, Qt::CaseInsensitive) == 0) {
                litteral = ValeurChamp(champ, entree.mid(egal + 1), true);
                // The flag, rather than the literal, tells that an old value was found.
                // nouvelleValeur is then not called, nor can it raise its exception for that
                // field.
                ancienne = true;
                break;
            }
        }
        termes << QStringLiteral("%1 = %2").arg(nom, ancienne ? litteral : nouvelleValeur(champ));
    }
    return termes.join(QStringLiteral(" AND "));
}

void TZUBDAL::EnvoyerRequeteInsert(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    QString requete;
    RequeteInsert(ZUBDataSet, ValeurChamps, requete);
    EnvoyerRequete(requete);
}

void TZUBDAL::EnvoyerRequeteUpdate(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies,
                                   const TValeursChamps& ValeurChamps, const QStringList& ChampsClePrimaireModifies)
{
    QString requete;
    RequeteUpdate(ZUBDataSet, ChampsModifies, requete, ValeurChamps, ChampsClePrimaireModifies);
    EnvoyerRequete(requete);
}

void TZUBDAL::EnvoyerRequeteDelete(TZUBDataSet& ZUBDataSet)
{
    QString requete;
    RequeteDelete(ZUBDataSet, requete);
    EnvoyerRequete(requete);
}

void TZUBDAL::RemplirChamps(TZUBDataSet& ZUBDataSet, const QString& ChampsARemplir)
{
    QString requete;
    // No adaptation is made here: ExecuterSQL receives the statement as built.
    RequeteSelect(ZUBDataSet, ChampsARemplir, requete, false);
    ExecuterSQL(ZUBDataSet, requete, false, true, false, false);
}

// Goes the opposite way to ValeurChamp, from a text to the field's content, with a fallback for
// blank or unusual texts that depends on the type.
void TZUBDAL::AttribuerValeurChamp(TField& Field, const QString& Valeur)
{
    // Tested before the type, in any letter case, so a text field cannot receive the word NULL as
    // its content through this method.
    if (UpperCase(Valeur) == u"NULL") {
        Field.Clear();
        return;
    }
    switch (Field.DataType()) {
    case ftString:
    case ftWideString: {
        TZUBDataSet* dataSet = DataSetDe(Field);
        const bool garderBlancs = dataSet && (dataSet->IgnorerTrimRight || dataSet->IgnorerTrimRightSurChamp(Field.FieldName()));
        // "AB  " is stored as "AB". Trailing blanks stay when the field holds a single character,
        // when the value is exactly one space, or when the dataset asks to keep them.
        Field.SetAsString(Field.Size() > 1 && Valeur != u" " && !garderBlancs ? TrimRight(Valeur) : Valeur);
        break;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
        int entier = 0;
        // A text that is no integer may be a boolean word: TRUE and VRAI give 1, anything else,
        // empty text included, gives 0.
        if (!TryStrToInt(Valeur, entier))
            entier = UpperCase(Valeur) == u"TRUE" || UpperCase(Valeur) == u"VRAI" ? 1 : 0;
        Field.SetAsInteger(entier);
        break;
    }
    case ftBoolean: {
        const QString texte = UpperCase(Valeur);
        // Everything but these three words is true, so "-1" and an empty text both give true.
        Field.SetAsBoolean(!(texte == u"0" || texte == u"FALSE" || texte == u"FAUX"));
        break;
    }
    case ftFloat:
        // The point becomes a comma, the decimal separator expected here: "12.5" is read as
        // "12,5".
        Field.SetAsFloat(Trim(Valeur).isEmpty() ? 0.0 : StrToFloat(QString(Valeur).replace(u'.', u',')));
        break;
    case ftCurrency:
        Field.SetAsCurrency(Trim(Valeur).isEmpty() ? Currency() : StrToCurr(QString(Valeur).replace(u'.', u',')));
        break;
    case ftBCD:
        Field.SetAsCurrency(Trim(Valeur).isEmpty() ? Currency() : StrToCurr(Valeur));
        break;
    case ftDate:
    case ftDateTime:
        if (Trim(Valeur).isEmpty())
            Field.SetAsString(QString());
        else
            Field.SetAsDateTime(StrToDateTime(Valeur));
        break;
    case ftBlob:
    case ftMemo:
    case ftWideMemo:
        Field.SetAsString(Valeur);
        break;
    case ftLargeint:
        Field.SetAsLargeInt(Trim(Valeur).isEmpty() ? 0 : StrToInt64(Valeur));
        break;
    // An unlisted type is refused with the field's name rather than left silently unfilled.
    default:
        throw TZUBDALException(Format(QStringLiteral("Champ: \"%s\". Type de champ inexistant !"), {Field.FieldName()}));
    }
}

bool TZUBDAL::EstRequeteNonLive(TZUBDataSet& ZUBDataSet)
{
    return ZUBDataSet.EstRequete() && !ZUBDataSet.RequestLive();
}

// Not the opposite of EstRequeteNonLive: a dataset that is not a query gives false to both.
bool TZUBDAL::EstRequeteLive(TZUBDataSet& ZUBDataSet)
{
    return ZUBDataSet.EstRequete() && ZUBDataSet.RequestLive();
}

// The values lead the loop, so fewer values than index fields search on the first fields only:
// "A;B" with one value compares A alone.
QString TZUBDAL::RequeteChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex,
                                              const QList<Variant>& KeyValues)
{
    QStringList termes;
    QString reste = ChampsIndex;
    for (const Variant& valeur : KeyValues) {
        const QString nom = Trim(ZUBChaine::ExtraireEltSyntaxical(reste, u';'));
        TField& champ = ZUBDataSet.FieldByName(nom);
        const bool date = champ.DataType() == ftDate || champ.DataType() == ftDateTime;
        // A date is written by DateTimeToStr because LitteralNonVide reads it back with
        // StrToDateTime; a null becomes the word that LitteralNonVide turns into SQL null.
        const QString texte = valeur.IsNull() ? QStringLiteral("null")
                              : date          ? DateTimeToStr(valeur.AsDateTime())
                                              : ZUBVariant::ConvertirEnChaine(valeur);
        termes << QStringLiteral("%1=%2").arg(nom, ValeurChamp(champ, texte, true));
    }
    QString requete;
    RequeteSelect(ZUBDataSet, QString(), requete, false);
    requete += QStringLiteral(" WHERE ") + termes.join(QStringLiteral(" AND "));
    AdapterRequeteGeneree(requete);
    return requete;
}
