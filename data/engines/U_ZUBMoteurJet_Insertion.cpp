// Rows of a table with a counter added outside a block: one prepared INSERT per table instead of
// an INSERT text built, rewritten for SQLite and parsed again for every row. Each value is bound
// as what its literal in that text would store: the same text of the value, the same rules of
// the literal (an empty text null where the column refuses it, "null" as null, dates without
// milliseconds, money read as an amount, numbers through their SQL text), the same exceptions
// before anything is written. An integer SQLite would not read as a 64-bit integer, a forced
// counter or a field the table lacks sends the row down the text path.

#include "U_ZUBMoteurJet.h"

#include "Currency.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "TField.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

#include <QMutexLocker>

#include <bit>
#include <charconv>
#include <cmath>

namespace {

// 31/12/9999, whose last instant rounds to a day the four digits of a year cannot write.
constexpr double DernierJourAn9999 = 2958465.0;

bool EstTexteSQL(TFieldType Type)
{
    return Type == ftString || Type == ftWideString || Type == ftMemo || Type == ftWideMemo;
}

bool EstEntierSQL(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

// The value SQLite reads from an integer literal the literal helpers accepted ("+5", " 007"),
// false when it would not be a 64-bit integer.
bool LireEntier(const QString& Litteral, qint64& Entier)
{
    QString texte = Trim(Litteral);
    if (texte.startsWith(u'+'))
        texte.remove(0, 1);
    bool lu = false;
    Entier = texte.toLongLong(&lu);
    return lu;
}

// The real a double's SQL literal stores, when it is the double itself. The literal holds the
// value rounded to 15 significant digits. When the shortest text that reads back as the double
// has at most 15 digits, that text is the 15-digit rounding itself (15-digit steps are wider than
// two doubles apart), so the literal reads back as the same double: it is bound as it is. Zero of
// either sign is written "0". Longer doubles, and those outside the normal range, go through the
// literal.
bool ReelSansArrondi(double Valeur)
{
    if (Valeur == 0.0)
        return true;
    if (!std::isnormal(Valeur))
        return false;
    // Most reals are amounts in cents: the double nearest a whole number of cents below 10^13
    // is that decimal of at most 15 digits, so its shortest text has no more. Found without
    // writing the text.
    if (std::fabs(Valeur) < 1e13) {
        const double centimes = std::round(Valeur * 100.0);
        if (centimes / 100.0 == Valeur)
            return true;
    }
    char tampon[32];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, Valeur, std::chars_format::scientific);
    if (erreur != std::errc())
        return false;
    int chiffres = 0;
    for (const char* c = tampon; c != fin && *c != 'e'; ++c)
        chiffres += *c >= '0' && *c <= '9';
    return chiffres <= 15;
}

// The date a date's literal stores, without its text. The literal shows the date in the process
// formats and is read back in them, so it stores the date to the second when those formats write
// the whole year and the seconds: then the milliseconds are dropped here as the reading drops them.
// Dates before 30/12/1899 (whose time counts backwards), from the last day of the year 9999 on,
// or under other formats go through the literal.
bool DateALaSeconde(TDateTime Date, TDateTime& Resultat)
{
    const TFormatSettings& formats = FormatSettings();
    if (!(Date.Valeur >= 0.0 && Date.Valeur < DernierJourAn9999) || formats.ShortDateFormat != u"dd/mm/yyyy"
        || formats.LongTimeFormat != u"hh:nn:ss")
        return false;
    // Most dates are days without a time: nothing to drop (a zero of either sign is the day 0).
    if (Date.Valeur == std::floor(Date.Valeur)) {
        Resultat = TDateTime(Date.Valeur == 0.0 ? 0.0 : Date.Valeur);
        return true;
    }
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeDateTime(Date, annee, mois, jour, heure, minute, seconde, milli);
    Resultat = EncodeDateTime(annee, mois, jour, heure, minute, seconde, 0);
    return true;
}

// Jet's truth as an integer: -1 or 0.
qint64 Booleen(bool Valeur)
{
    return Valeur ? -1 : 0;
}

// The same kind and the same value to the bit, texts the same characters (Variant's == compares
// across kinds: an empty text equals an absent value, which binds a null).
bool Identique(const Variant& A, const Variant& B)
{
    if (A.Type() != B.Type())
        return false;
    switch (A.Type()) {
    case varEmpty:
    case varNull: return true;
    case varBoolean: return A.AsBoolean() == B.AsBoolean();
    case varInteger:
    case varInt64: return A.AsInt64() == B.AsInt64();
    case varCurrency: return A.AsCurrency().Raw() == B.AsCurrency().Raw();
    case varDouble: return std::bit_cast<quint64>(A.AsDouble()) == std::bit_cast<quint64>(B.AsDouble());
    case varUString: return A == B;
    default: return false;
    }
}

// Whether a value bound without a record gave its field's parameter what the value alone says,
// whatever the process formats (a date, or a value written through its text, reads them): the
// same value again leaves the parameter as it is.
bool LieeSelonValeurSeule(const Variant& Valeur, TFieldType Type)
{
    switch (Valeur.Type()) {
    case varEmpty:
    case varNull: return true;
    case varInteger:
    case varInt64: return EstEntierSQL(Type);
    case varCurrency: return Type == ftCurrency || Type == ftBCD;
    case varBoolean: return Type == ftBoolean;
    case varDouble: return Type == ftFloat && ReelSansArrondi(Valeur.AsDouble());
    case varUString: return EstTexteSQL(Type);
    default: return false;
    }
}

// A bound value; a parameter SQLite refused stops the row with its error.
bool Lie(const JetRequete& Requete, bool Liee)
{
    if (!Liee)
        throw TZUBDALException(Requete.DerniereErreur());
    return true;
}

} // namespace

bool TZUBMoteurJet::AjouterParInsertionPreparee(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    if (ZUBDataSet.ChampAutoIncForce)
        return false;
    TInsertionCompteur* insertion = InsertionCompteur(ZUBDataSet);
    if (!insertion || !InsererPreparee(*insertion, ZUBDataSet, ValeurChamps, false))
        return false;
    try {
        // The counter the statement was built for, when it is the rowid: the row's value is the
        // one SQLite has just given.
        if (insertion->CompteurRowid && ZUBDataSet.Active() && ZUBDataSet.ChampAutoInc == insertion->NomCompteur)
            EcrireAutoInc(ZUBDataSet, ZUBDataSet.Fields(insertion->ChampCompteur), Connexion().DernierIdentifiant());
        else
            RelireAutoInc(ZUBDataSet);
    } catch (...) {
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
    return true;
}

bool TZUBMoteurJet::InsererPreparee(TInsertionCompteur& Insertion, TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps,
                                    bool SansEnregistrement)
{
    // Each value is bound as soon as it is checked: a value that sends the row down the text path
    // leaves the statement unrun, its parameters bound before it holding this row's values, which
    // the next row binds over where its own differ.
    JetRequete& requete = *Insertion.Requete;
    requete.Reinitialiser();
    SuivreLiees(Insertion, ZUBDataSet, SansEnregistrement);
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        if (Insertion.Mappage[i] < 0)
            continue;
        const Variant* valeur = i < ValeurChamps.size() ? &ValeurChamps[i] : nullptr;
        if (!SansEnregistrement) {
            if (!LierInsertion(requete, Insertion.Mappage[i], ZUBDataSet.Fields(i), Insertion.VideNul[i], valeur, false))
                return false;
            continue;
        }
        // Most of a row's values are those of the row before (its entry's, its dossier's, the
        // defaults): their parameters already hold them.
        std::optional<Variant>& liee = Insertion.Liees[static_cast<std::size_t>(i)];
        if (liee && valeur && Identique(*liee, *valeur))
            continue;
        // Forgotten before binding: a value bound without being kept (a date, a value through its
        // text), refused or abandoned halfway leaves it unknown, never the one before.
        liee.reset();
        const TField& champ = ZUBDataSet.Fields(i);
        if (!LierInsertion(requete, Insertion.Mappage[i], champ, Insertion.VideNul[i], valeur, true))
            return false;
        if (valeur && LieeSelonValeurSeule(*valeur, champ.DataType()))
            liee = *valeur;
    }
    RefuserSiPerdue();
    // One statement is whole or nothing by itself: no savepoint around it.
    const bool ligne = requete.Suivant();
    const QString erreur = requete.DerniereErreur();
    requete.Reinitialiser();
    if (!ligne && !erreur.isEmpty()) {
        FermerSiDemande();
        EchecInstruction(erreur + QStringLiteral("\nTable : ") + Insertion.Table);
    }
    FLignesInserees = 1;
    return true;
}

void TZUBMoteurJet::SuivreLiees(TInsertionCompteur& Insertion, const TZUBDataSet& ZUBDataSet, bool SansEnregistrement)
{
    // A row of a record binds from the record too: what the parameters hold is no longer known.
    if (!SansEnregistrement) {
        if (Insertion.LieesPour) {
            Insertion.Liees.clear();
            Insertion.LieesPour = nullptr;
        }
        return;
    }
    const auto champs = static_cast<std::size_t>(ZUBDataSet.FieldCount());
    if (Insertion.LieesPour == &ZUBDataSet && Insertion.MarqueLiees == ZUBDataSet.FieldsStamp()
        && Insertion.Liees.size() == champs)
        return;
    Insertion.Liees.assign(champs, std::nullopt);
    Insertion.LieesPour = &ZUBDataSet;
    Insertion.MarqueLiees = ZUBDataSet.FieldsStamp();
}

bool TZUBMoteurJet::AjouterSansEnregistrement(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps, qint64& Compteur)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("AjouterSansEnregistrement"));
    // Ajouter's own road for a counter given by the database, outside a block only.
    if (FBlocTransactionnelActif || ZUBDataSet.ChampAutoInc.isEmpty() || ZUBDataSet.ChampAutoIncForce
        || ZUBDataSet.State() != dsBrowse || ValeurChamps.size() < ZUBDataSet.FieldCount())
        return false;
    TInsertionCompteur* insertion = InsertionCompteur(ZUBDataSet);
    if (!insertion || insertion->ChampCompteur < 0 || !InsererPreparee(*insertion, ZUBDataSet, ValeurChamps, true))
        return false;
    try {
        Compteur = insertion->CompteurRowid ? Connexion().DernierIdentifiant()
                                            : LireAutoInc(insertion->NomCompteur, insertion->Table);
    } catch (...) {
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
    return true;
}

// The statement of the dataset's table, built again when the dataset's fields differ from those
// it was built for; null when a data field is not a column of the table (the text path then
// fails as it always did).
TZUBMoteurJet::TInsertionCompteur* TZUBMoteurJet::InsertionCompteur(TZUBDataSet& ZUBDataSet)
{
    const QString table = ZUBDataSet.NomTable(false);
    // The statement last used for this dataset and these fields: found among the few tables
    // without building the key of the table's name.
    for (const auto& [cle, connue] : FInsertionsCompteur)
        if (connue && connue->DataSet == &ZUBDataSet && connue->MarqueChamps == ZUBDataSet.FieldsStamp()
            && connue->Table.compare(table, Qt::CaseInsensitive) == 0)
            return connue.get();
    std::unique_ptr<TInsertionCompteur>& place = FInsertionsCompteur[UpperCase(table)];
    if (place && place->PourChampsDe(ZUBDataSet))
        return place.get();
    place.reset();
    QStringList colonnesTable;
    for (const JetColonne& colonne : Connexion().ListeColonnes(table))
        colonnesTable << colonne.Nom;
    auto insertion = std::make_unique<TInsertionCompteur>();
    insertion->Table = table;
    QStringList noms;
    QStringList parametres;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const TField& champ = ZUBDataSet.Fields(i);
        insertion->Champs << champ.FieldName();
        // The database's structure is read once per run: what it says of a column holds.
        if (!ZUBDataBaseReliee || ZUBDataBaseReliee->ChampClePrimaire(table, champ.FieldName()))
            insertion->VideNul.push_back(TVideNul::Jamais);
        else if (!ZUBDataBaseReliee->ChaineVideAutorisee(table, champ.FieldName()))
            insertion->VideNul.push_back(TVideNul::Toujours);
        else
            insertion->VideNul.push_back(TVideNul::SelonChamp);
        const bool compteur = champ.FieldName().compare(ZUBDataSet.ChampAutoInc, Qt::CaseInsensitive) == 0;
        if (ZUBDataSet.EstChampCalcule(champ) || compteur) {
            insertion->Mappage.push_back(-1);
            continue;
        }
        if (!colonnesTable.contains(champ.FieldName(), Qt::CaseInsensitive) || champ.FieldName().contains(u']'))
            return nullptr;
        noms << u'[' + champ.FieldName() + u']';
        parametres << QStringLiteral(":P%1").arg(noms.size());
        insertion->Mappage.push_back(static_cast<int>(noms.size()));
    }
    if (noms.isEmpty() || table.contains(u']'))
        return nullptr;
    insertion->Requete =
        Preparer(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, noms.join(u','), parametres.join(u',')));
    if (const TField* compteur = ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc)) {
        insertion->NomCompteur = ZUBDataSet.ChampAutoInc;
        insertion->ChampCompteur = compteur->Index();
        insertion->CompteurRowid = Connexion().EstCompteurRowid(table, compteur->FieldName());
    }
    insertion->DataSet = &ZUBDataSet;
    insertion->MarqueChamps = ZUBDataSet.FieldsStamp();
    place = std::move(insertion);
    return place.get();
}

// A value the caller's array does not give is the field's own, as in the built text. An integer,
// an amount, a truth or a real needing no rounding given for a field of its own kind is bound at
// once: its text would read back as the same value. Without a record (SansEnregistrement) the
// dataset's current record is another row: the value alone says what the field would hold, a
// value not given being a null and a value given never a null field. Bound to the statement's
// parameter; false, with the row to go down the text path, when the value must. A kind bound here
// by the value alone is one LieeSelonValeurSeule may keep: the two change together.
bool TZUBMoteurJet::LierInsertion(JetRequete& Requete, int Parametre, const TField& Champ, TVideNul VideNul,
                                  const Variant* Valeur, bool SansEnregistrement)
{
    if (!Valeur || Valeur->IsEmpty()) {
        if (SansEnregistrement)
            return Lie(Requete, Requete.LierNull(Parametre));
        return LierTexteInsertion(Requete, Parametre, Champ, VideNul, Champ.IsNull() ? QString() : Champ.AsString(), false);
    }
    const TFieldType type = Champ.DataType();
    switch (Valeur->Type()) {
    case varNull: return Lie(Requete, Requete.LierNull(Parametre));
    case varInteger:
    case varInt64:
        if (!EstEntierSQL(type))
            break;
        return Lie(Requete, Requete.LierEntier(Parametre, Valeur->AsInt64()));
    case varCurrency:
        if (type != ftCurrency && type != ftBCD)
            break;
        return Lie(Requete, Requete.LierMonnaie(Parametre, Valeur->AsCurrency().Raw()));
    case varBoolean:
        if (type != ftBoolean)
            break;
        return Lie(Requete, Requete.LierEntier(Parametre, Booleen(Valeur->AsBoolean())));
    case varDouble:
        if (type != ftFloat || !ReelSansArrondi(Valeur->AsDouble()))
            break;
        return Lie(Requete, Requete.LierReel(Parametre, Valeur->AsDouble() == 0.0 ? 0.0 : Valeur->AsDouble()));
    case varDate: {
        TDateTime seconde;
        if ((type != ftDate && type != ftDateTime) || !DateALaSeconde(Valeur->AsDateTime(), seconde))
            break;
        return Lie(Requete, Requete.LierDate(Parametre, seconde.Valeur));
    }
    default: break;
    }
    return LierTexteInsertion(Requete, Parametre, Champ, VideNul, ZUBVariant::ConvertirEnChaine(*Valeur), SansEnregistrement);
}

bool TZUBMoteurJet::LierTexteInsertion(JetRequete& Requete, int Parametre, const TField& Champ, TVideNul VideNul,
                                       const QString& Texte, bool SansEnregistrement)
{
    if (Texte.isEmpty()
        && (VideNul == TVideNul::Toujours
            || (VideNul == TVideNul::SelonChamp && !SansEnregistrement && Champ.IsNull() && UpperCase(Champ.DefaultExpression) == u"NULL")))
        return Lie(Requete, Requete.LierNull(Parametre));
    if (Texte == u"null")
        return Lie(Requete, Requete.LierNull(Parametre));
    const TFieldType type = Champ.DataType();
    if (type == ftDate || type == ftDateTime) {
        if (Texte.isEmpty())
            return Lie(Requete, Requete.LierNull(Parametre));
        const TDateTime dateHeure = StrToDateTime(Texte);
        int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
        DecodeDateTime(dateHeure, annee, mois, jour, heure, minute, seconde, milli);
        return Lie(Requete, Requete.LierDate(Parametre, EncodeDateTime(annee, mois, jour, heure, minute, seconde, 0).Valeur));
    }
    if (EstTexteSQL(type)) {
        if (type == ftMemo || type == ftWideMemo)
            return Lie(Requete, Requete.LierTexte(Parametre, ZUBMemo::Formater(Texte)));
        return Lie(Requete, Requete.LierTexte(Parametre, Texte));
    }
    switch (type) {
    case ftCurrency:
    case ftBCD:
        if (Trim(Texte).isEmpty())
            return Lie(Requete, Requete.LierNull(Parametre));
        return Lie(Requete, Requete.LierMonnaie(Parametre, StrToCurr(Texte).Raw()));
    case ftFloat: {
        const QString litteral = ZUBValSQL::ValeurChamp(type, Texte);
        if (litteral == u"NULL")
            return Lie(Requete, Requete.LierNull(Parametre));
        return Lie(Requete, Requete.LierReel(Parametre, litteral.toDouble()));
    }
    case ftBoolean:
        return Lie(Requete, Requete.LierEntier(Parametre, Booleen(ZUBValSQL::ValeurChamp(type, Texte) == u"TRUE")));
    default: break;
    }
    if (EstEntierSQL(type)) {
        const QString litteral = ZUBValSQL::ValeurChamp(type, Texte);
        if (litteral == u"NULL")
            return Lie(Requete, Requete.LierNull(Parametre));
        qint64 entier = 0;
        if (!LireEntier(litteral, entier))
            return false;
        return Lie(Requete, Requete.LierEntier(Parametre, entier));
    }
    // Any other type is written as a quoted text, which the column's affinity converts.
    return Lie(Requete, Requete.LierTexte(Parametre, Texte));
}
