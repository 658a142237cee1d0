// Rows of a table with a counter added outside a block: one prepared INSERT per table and set of
// fields, kept on the session, instead of an INSERT text built, sent and parsed again for every
// row. Each value is bound as what its literal in that text would store: the literal is made by
// the same ValeurChamp as the text path (so the same rules: an empty text null where the column
// refuses it, "null" as null, the empty date, dates without milliseconds), then read back into the
// value it denotes: null, the text itself, the date's text, a truth as 1 or 0, a number as its
// SQL text, which the server converts to the column's type as it converts the literal. A literal
// of any other form, a forced counter, a block or the synchronisation copy keep the text path.

#include "U_ZUBMoteurMySQL.h"

#include "FormatSettings.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "TField.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBMoteurMySQL_Commande.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

bool EstTexte(TFieldType Type)
{
    return Type == ftString || Type == ftWideString || Type == ftMemo || Type == ftWideMemo;
}

// The text inside Debut ... Fin, when the literal is exactly that.
bool Entre(const QString& Litteral, QLatin1StringView Debut, QLatin1StringView Fin, QString& Interieur)
{
    if (!Litteral.startsWith(Debut) || !Litteral.endsWith(Fin) || Litteral.size() < Debut.size() + Fin.size())
        return false;
    Interieur = Litteral.mid(Debut.size(), Litteral.size() - Debut.size() - Fin.size());
    return !Interieur.contains(u'\'') && !Interieur.contains(u'\\');
}

// The value a literal of the text path stores in a field; false when the literal has another form.
bool ValeurDuLitteral(const TField& Champ, const QString& Texte, const QString& Litteral, Variant& Valeur)
{
    if (Litteral.compare(QLatin1StringView("null"), Qt::CaseInsensitive) == 0) {
        Valeur = Variant::Null();
        return true;
    }
    const TFieldType type = Champ.DataType();
    // A text field's literal is the value escaped for MySQL: the value itself is bound.
    if (EstTexte(type)) {
        Valeur = Variant(Texte);
        return true;
    }
    QString interieur;
    if (type == ftDate || type == ftDateTime) {
        if (Litteral == QLatin1StringView("DATE(0-0-0)")) {
            Valeur = Variant(QStringLiteral("0000-00-00"));
            return true;
        }
        if (Entre(Litteral, QLatin1StringView("TIMESTAMP('"), QLatin1StringView("')"), interieur)
            || Entre(Litteral, QLatin1StringView("'"), QLatin1StringView("'"), interieur)) {
            Valeur = Variant(interieur);
            return true;
        }
        return false;
    }
    if (Litteral == QLatin1StringView("TRUE") || Litteral == QLatin1StringView("FALSE")) {
        Valeur = Variant(Litteral == QLatin1StringView("TRUE") ? 1 : 0);
        return true;
    }
    // A number: its SQL text, no quote, no expression.
    for (const QChar c : Litteral)
        if (!c.isDigit() && c != u'-' && c != u'+' && c != u'.' && c != u'e' && c != u'E')
            return false;
    if (Litteral.isEmpty())
        return false;
    Valeur = Variant(Litteral);
    return true;
}

// Whether a row holds a bracket, an equals sign or "serial" in any case, in one pass. "serial"
// is compared as the case-insensitive search compares it, from any character that folds to its
// "s" (a letter other than ASCII is folded first: most of them cannot start the word).
bool ReecriturePossible(QStringView Ligne)
{
    static const QLatin1StringView Serial("serial");
    // The ASCII characters that stop the search: most characters are told apart by one look.
    static constexpr auto Arrets = [] {
        std::array<bool, 128> arrets{};
        for (const char c : {'[', '=', 's', 'S'})
            arrets[static_cast<std::size_t>(c)] = true;
        return arrets;
    }();
    for (qsizetype i = 0; i < Ligne.size(); ++i) {
        const char16_t c = Ligne[i].unicode();
        if (c < 0x80 && !Arrets[c])
            continue;
        if (c == u'[' || c == u'=')
            return true;
        const bool debut = c == u's' || c == u'S' || (c >= 0x80 && QChar::toCaseFolded(char32_t(c)) == U's');
        if (debut && Ligne.mid(i, Serial.size()).compare(Serial, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// AjouterLitteralValeur of a text field's own value, escaped from the dataset's stored text
// without a copy of it. False, nothing appended, where that would: a null, an empty text, "null",
// another kind of field.
bool AjouterTexteStocke(QString& Ligne, const TMemDataSet& DataSet, const TField& Champ)
{
    const int colonne = Champ.Index();
    // IsNull first: it brings the row it reads up to date (completed, calculated), the row whose
    // stored text is then read.
    if (!EstTexte(Champ.DataType()) || DataSet.Store().Kind(colonne) != TStorageKind::Text || Champ.IsNull())
        return false;
    const QStringView texte = DataSet.Store().Text(DataSet.ActiveRow(), colonne);
    if (texte.isEmpty() || texte == u"null")
        return false;
    ZUBValSQL::AjouterTexteMySQL(Ligne, texte);
    return true;
}

// A statement made for a dataset serves again only while the dataset has the same fields.
bool MemesChamps(TZUBDataSet& ZUBDataSet, const QStringList& Champs)
{
    if (Champs.size() != ZUBDataSet.FieldCount())
        return false;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i)
        if (ZUBDataSet.Fields(i).FieldName() != Champs[i])
            return false;
    return true;
}

} // namespace

// The statement of the dataset's table and fields, built again when the dataset's fields differ
// from those it was built for.
const TZUBMoteurMySQL::TInsertionPreparee& TZUBMoteurMySQL::InsertionPreparee(TZUBDataSet& ZUBDataSet, const TField& Compteur)
{
    const QString table = ZUBDataSet.NomTable(false);
    std::unique_ptr<TInsertionPreparee>& place = FInsertionsPreparees[table.toUpper()];
    if (place && MemesChamps(ZUBDataSet, place->Champs))
        return *place;
    auto insertion = std::make_unique<TInsertionPreparee>();
    QStringList noms;
    QStringList marques;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const TField& champ = ZUBDataSet.Fields(i);
        insertion->Champs << champ.FieldName();
        if (&champ == &Compteur || ZUBDataSet.EstChampCalcule(champ))
            continue;
        insertion->Positions.push_back(i);
        insertion->Marques << QStringLiteral("P%1").arg(insertion->Positions.size());
        noms << NomChampMotReserve(champ.FieldName());
        marques << u':' + insertion->Marques.back();
    }
    insertion->Requete =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(NomTableMotReserve(table), noms.join(u','), marques.join(u','));
    place = std::move(insertion);
    return *place;
}

bool TZUBMoteurMySQL::AjouterParInsertionPreparee(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    if (FBlocTransactionnelActif || FBlocSynchronisationActif || ZUBDataSet.ChampAutoInc.isEmpty()
        || ZUBDataSet.ChampAutoIncForce || !ZUBDataSet.Active())
        return false;
    const TField* compteur = ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc);
    if (!compteur)
        return false;
    const TInsertionPreparee& preparee = InsertionPreparee(ZUBDataSet, *compteur);
    if (preparee.Positions.empty())
        return false;
    TZUBQueryInfos insertion;
    insertion.Requete = preparee.Requete;
    insertion.Parametres.reserve(static_cast<qsizetype>(preparee.Positions.size()));
    for (std::size_t p = 0; p < preparee.Positions.size(); ++p) {
        const TField& champ = ZUBDataSet.Fields(preparee.Positions[p]);
        // A value the array does not give is the field's own, as in the built text.
        const int position = champ.Index();
        const Variant* donnee = position >= 0 && position < ValeurChamps.size() ? &ValeurChamps[position] : nullptr;
        const bool propre = !donnee || donnee->IsEmpty();
        Variant valeur;
        if (!propre && donnee->IsNull()) {
            valeur = Variant::Null();
        } else {
            const QString texte = propre ? (champ.IsNull() ? QString() : champ.AsString()) : ZUBVariant::ConvertirEnChaine(*donnee);
            // A text that is neither empty nor "null" has for literal the text escaped: no need
            // to build it.
            if (EstTexte(champ.DataType()) && !texte.isEmpty() && texte != u"null")
                valeur = Variant(texte);
            else if (!ValeurDuLitteral(champ, texte, ValeurChamp(champ, texte, true), valeur))
                return false;
        }
        insertion.Parametres.append({preparee.Marques[static_cast<qsizetype>(p)], QString(), std::move(valeur)});
    }
    Tracer(QStringLiteral("AjouterParInsertionPreparee"), ZUBDataSet.NomTable(false));
    SynchroEffectuee = false;
    ExecuterCommandeParametree(insertion, false);
    if (FLignesEcrites > 0)
        RelireAutoInc(ZUBDataSet);
    return true;
}

bool TZUBMoteurMySQL::AjouterApresPointEnAttente(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    if (!FMySQLDataBase)
        return false;
    QMutexLocker verrou(&FMySQLDataBase->Verrou());
    if (!FMySQLDataBase->PointEnAttente())
        return false;
    QString entete;
    QString ligne;
    if (!LigneInsertion(ZUBDataSet, entete, ligne, ValeurChamps))
        return false;
    Tracer(QStringLiteral("AjouterApresPointEnAttente"), ZUBDataSet.NomTable(false));
    SynchroEffectuee = false;
    ExecuterRequete(entete + ligne);
    if (FLignesEcrites > 0)
        RelireAutoInc(ZUBDataSet);
    return true;
}

const TZUBMoteurMySQL::TInsertionTexte* TZUBMoteurMySQL::InsertionLigne(TZUBDataSet& ZUBDataSet)
{
    if (FBlocTransactionnelActif || FBlocSynchronisationActif || ZUBDataSet.ChampAutoInc.isEmpty()
        || ZUBDataSet.ChampAutoIncForce || !ZUBDataSet.Active())
        return nullptr;
    const TInsertionTexte& texte = InsertionTexte(ZUBDataSet);
    return texte.Entete.isEmpty() ? nullptr : &texte;
}

bool TZUBMoteurMySQL::LigneInsertion(TZUBDataSet& ZUBDataSet, QString& Entete, QString& Ligne,
                                     const TValeursChamps& ValeurChamps)
{
    const TInsertionTexte* texte = InsertionLigne(ZUBDataSet);
    if (!texte)
        return false;
    Entete = texte->Entete;
    bool reecriture = false;
    Ligne = LigneLitteraux(ZUBDataSet, *texte, ValeurChamps, TFormeDate::Litterale, reecriture);
    // The text path adapts the whole statement to MySQL: a row with what that could rewrite
    // (brackets, comparisons, Jet date calls) is taken from it, else its literals are the row.
    if (reecriture)
        return LigneDuTexte(ZUBDataSet, Entete, Ligne, ValeurChamps);
    return true;
}

int TZUBMoteurMySQL::RangLitteralSimple(TZUBDataSet& ZUBDataSet, const QString& Champ)
{
    const TInsertionTexte& texte = InsertionTexte(ZUBDataSet);
    if (texte.Entete.isEmpty())
        return -1;
    for (std::size_t p = 0; p < texte.Positions.size(); ++p) {
        const TField& champ = ZUBDataSet.Fields(texte.Positions[p]);
        switch (champ.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftAutoInc:
        case ftBoolean:
            break;
        default:
            return -1;
        }
        if (champ.FieldName().compare(Champ, Qt::CaseInsensitive) == 0)
            return static_cast<int>(p);
    }
    return -1;
}

QString TZUBMoteurMySQL::LigneLitteraux(TZUBDataSet& ZUBDataSet, const TInsertionTexte& Texte,
                                        const TValeursChamps& ValeurChamps, TFormeDate Forme, bool& Reecriture,
                                        std::vector<TBorneLitteral>* Bornes)
{
    const std::vector<TInsertionTexte::TRegleVide>& regles = ReglesVide(ZUBDataSet, Texte);
    Reecriture = false;
    QString ligne;
    ligne.reserve(Texte.TailleLigne);
    ligne += u'(';
    for (std::size_t p = 0; p < Texte.Positions.size(); ++p) {
        if (p > 0)
            ligne += u',';
        const TField& champ = ZUBDataSet.Fields(Texte.Positions[p]);
        // A value the array does not give is the field's own, as in the text path.
        const int position = champ.Index();
        const Variant* donnee = position >= 0 && position < ValeurChamps.size() ? &ValeurChamps[position] : nullptr;
        const bool propre = !donnee || donnee->IsEmpty();
        const qsizetype debut = ligne.size();
        bool revoir = false;
        if (!propre && donnee->IsNull())
            ligne += QLatin1StringView("null");
        else if (propre && AjouterTexteStocke(ligne, ZUBDataSet, champ))
            revoir = ReecriturePossible(QStringView(ligne).sliced(debut));
        else
            revoir = AjouterLitteral(ligne, champ, propre ? champ.Value() : *donnee, regles.empty() ? nullptr : &regles[p],
                                     Forme);
        Reecriture = Reecriture || revoir;
        if (Bornes)
            Bornes->push_back({debut, revoir});
    }
    ligne += u')';
    Texte.TailleLigne = std::max(Texte.TailleLigne, ligne.size());
    return ligne;
}

// Only a text's literal, or one the text path made, may hold a bracket, an equals sign or
// "serial": those of numbers, truths, dates and null are not searched. No literal holds a comma or
// a quote inside such a word, so searching each literal finds what searching the row finds.
bool TZUBMoteurMySQL::AjouterLitteral(QString& Ligne, const TField& Champ, const Variant& Valeur,
                                      const TInsertionTexte::TRegleVide* Regle, TFormeDate Forme)
{
    const qsizetype debut = Ligne.size();
    if (!Valeur.IsNull() && AjouterLitteralValeur(Ligne, Champ, Valeur, Forme))
        return Valeur.Type() == varUString && ReecriturePossible(QStringView(Ligne).sliced(debut));
    // ValeurChamp of the value's text, the structure's answers for an empty one taken from the
    // rules (a field's own null value reads as an empty text).
    const QString texte = VarToStr(Valeur);
    if (!texte.isEmpty() || !Regle)
        Ligne += LitteralNonVide(Champ, texte, true);
    else if (VideEnNull(Champ, Regle->Cle, Regle->VideAutorise))
        Ligne += QLatin1StringView("null");
    else if (Champ.DataType() == Regle->Type)
        Ligne += Regle->LitteralVide;
    else
        Ligne += LitteralNonVide(Champ, texte, true);
    return ReecriturePossible(QStringView(Ligne).sliced(debut));
}

namespace {

bool EstEntierSQL(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

// A date's text under the usual formats gives back its day and its time to the second, which
// its literal is made of; under others (a two-digit year, a time without seconds) it need not.
bool FormatsDatesUsuels()
{
    const TFormatSettings& reglages = FormatSettings();
    return reglages.ShortDateFormat == u"dd/mm/yyyy" && reglages.LongTimeFormat == u"hh:nn:ss";
}

// From 1899-12-30 to the end of 9999: the dates whose text has four-digit years and whose time
// counts forwards. Avant, when not null, is written first, and only with the literal.
bool AjouterDate(QString& Ligne, TDateTime Date, TZUBMoteurMySQL::TFormeDate Forme, QChar Avant = QChar())
{
    static constexpr double FinAn9999 = 2958466.0;
    if (!(Date.Valeur >= 0.0 && Date.Valeur < FinAn9999) || !FormatsDatesUsuels())
        return false;
    // No date, the most frequent: its parts are all zero.
    if (Date.Valeur == 0.0 && Forme == TZUBMoteurMySQL::TFormeDate::Litterale) {
        TZUBMoteurMySQL::AjouterDateLitterale(Ligne, Avant, 0, 0, 0, 0, 0, 0);
        return true;
    }
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeDateTime(Date, annee, mois, jour, heure, minute, seconde, milli);
    if (annee == 1899 && mois == 12 && jour == 30)
        annee = mois = jour = 0;
    if (Forme == TZUBMoteurMySQL::TFormeDate::Litterale) {
        TZUBMoteurMySQL::AjouterDateLitterale(Ligne, Avant, annee, mois, jour, heure, minute, seconde);
        return true;
    }
    if (!Avant.isNull())
        Ligne += Avant;
    TZUBMoteurMySQL::AjouterDateSQL(Ligne, annee, mois, jour, heure, minute, seconde);
    return true;
}

} // namespace

namespace {

// The digits of Magnitude with a point before its last Decimales (trailing zeros of the decimals
// and a point left alone dropped), the sign and Avant (when not null) before them, written back
// from Fin: the text, which ends at Fin. Room for 24 characters before Fin is needed.
QStringView TexteDecimal(char16_t* Fin, QChar Avant, bool Negatif, quint64 Magnitude, int Decimales)
{
    char16_t* fin = Fin;
    char16_t* p = fin;
    for (int n = 0; n < Decimales; ++n, Magnitude /= 10)
        *--p = char16_t(u'0' + Magnitude % 10);
    while (p != fin && fin[-1] == u'0')
        --fin;
    if (p != fin)
        *--p = u'.';
    else
        p = fin;
    do {
        *--p = char16_t(u'0' + Magnitude % 10);
        Magnitude /= 10;
    } while (Magnitude != 0);
    if (Negatif)
        *--p = u'-';
    if (!Avant.isNull())
        *--p = Avant.unicode();
    return QStringView(p, fin - p);
}

quint64 Magnitude(qint64 Valeur)
{
    return Valeur < 0 ? quint64(0) - quint64(Valeur) : quint64(Valeur);
}

template <class TSortie>
void AjouterMonnaie(TSortie& Sortie, QChar Avant, Currency Valeur)
{
    char16_t tampon[32];
    Sortie += TexteDecimal(tampon + 32, Avant, Valeur.Raw() < 0, Magnitude(Valeur.Raw()), 4);
}

template <class TSortie>
void AjouterEntier(TSortie& Sortie, QChar Avant, qint64 Valeur)
{
    char16_t tampon[32];
    Sortie += TexteDecimal(tampon + 32, Avant, Valeur < 0, Magnitude(Valeur), 0);
}

// A whole real, or one of the short decimal form, written as FloatToStr writes it.
template <class TSortie>
bool AjouterReel(TSortie& Sortie, QChar Avant, double Valeur)
{
    const double absolue = std::fabs(Valeur);
    if (absolue < 1e15 && Valeur == std::trunc(Valeur)) {
        AjouterEntier(Sortie, Avant, static_cast<qint64>(Valeur));
        return true;
    }
    quint64 entier = 0;
    int k = 0;
    if (!DecimaleCourte(Valeur, entier, k))
        return false;
    char16_t tampon[32];
    Sortie += TexteDecimal(tampon + 32, Avant, Valeur < 0, entier, k);
    return true;
}

// A held row written in place: room taken once (grown when a literal needs more), each literal
// copied at the cursor rather than appended through the string's general append, which a row's
// forty literals paid for most of their cost. A writer that appends to a string writes into a
// string of the row's own (its room kept from literal to literal), then copied (Par).
class TTamponLigne {
public:
    explicit TTamponLigne(qsizetype Taille)
        : FTexte(std::max<qsizetype>(Taille, 64), Qt::Uninitialized), FDonnees(FTexte.data())
    {
    }
    TTamponLigne(const TTamponLigne&) = delete;
    TTamponLigne& operator=(const TTamponLigne&) = delete;
    TTamponLigne& operator+=(QStringView Texte)
    {
        Reserver(Texte.size());
        std::copy(Texte.begin(), Texte.end(), FDonnees + FFin);
        FFin += Texte.size();
        return *this;
    }
    TTamponLigne& operator+=(const QString& Texte) { return *this += QStringView(Texte); }
    TTamponLigne& operator+=(QChar Caractere)
    {
        Reserver(1);
        FDonnees[FFin++] = Caractere;
        return *this;
    }
    TTamponLigne& operator+=(QLatin1StringView Texte)
    {
        Reserver(Texte.size());
        QChar* p = FDonnees + FFin;
        for (const char c : Texte)
            *p++ = QChar(static_cast<uchar>(c));
        FFin += Texte.size();
        return *this;
    }
    // ZUBValSQL's literal of a text after Avant (none when null), written at the cursor.
    void AjouterTexteMySQL(QChar Avant, QStringView Texte)
    {
        // The room asked for a text escaped at worst may exceed what it takes: remembered for Pic.
        const qsizetype demande = 2 * Texte.size() + 3;
        FPic = std::max(FPic, FFin + demande);
        Reserver(demande);
        FFin = ZUBValSQL::EcrireTexteMySQL(FDonnees + FFin, Avant, Texte) - FDonnees;
    }
    qsizetype size() const { return FFin; }
    // The most room the row asked for: the next row is given that much at once.
    qsizetype Pic() const { return std::max(FPic, FFin); }
    // FormatsDatesUsuels, asked once for the row's dates.
    bool DatesUsuelles()
    {
        if (FDatesUsuelles < 0)
            FDatesUsuelles = FormatsDatesUsuels() ? 1 : 0;
        return FDatesUsuelles != 0;
    }
    QStringView Depuis(qsizetype Debut) const { return QStringView(FTexte).sliced(Debut, FFin - Debut); }
    // What Ecrivain (QString&) returns, having appended its literal.
    template <class TEcrivain>
    auto Par(TEcrivain Ecrivain)
    {
        FAuxiliaire.truncate(0);
        const auto resultat = Ecrivain(FAuxiliaire);
        *this += QStringView(FAuxiliaire);
        return resultat;
    }
    QString Prendre()
    {
        FTexte.truncate(FFin);
        return std::move(FTexte);
    }

private:
    void Reserver(qsizetype Nombre)
    {
        if (FFin + Nombre > FTexte.size()) {
            FTexte.resize(std::max(FTexte.size() * 2, FFin + Nombre));
            FDonnees = FTexte.data();
        }
    }
    QString FTexte;
    // FTexte's characters, which only this buffer holds: written without asking the string each
    // time whether it is shared.
    QChar* FDonnees;
    qsizetype FFin = 0;
    qsizetype FPic = 0;
    signed char FDatesUsuelles = -1;
    QString FAuxiliaire;
};

} // namespace

void TZUBMoteurMySQL::AjouterMonnaieSQL(QString& Sortie, QChar Avant, Currency Valeur)
{
    AjouterMonnaie(Sortie, Avant, Valeur);
}

bool TZUBMoteurMySQL::AjouterReelSQL(QString& Sortie, QChar Avant, double Valeur)
{
    return AjouterReel(Sortie, Avant, Valeur);
}

bool TZUBMoteurMySQL::AjouterLitteralValeur(QString& Ligne, const TField& Champ, const Variant& Valeur, TFormeDate Forme)
{
    const TFieldType type = Champ.DataType();
    switch (Valeur.Type()) {
    case varUString: {
        if (!EstTexte(type))
            return false;
        const QString texte = Valeur.AsString();
        if (texte.isEmpty() || texte == u"null")
            return false;
        ZUBValSQL::AjouterTexteMySQL(Ligne, texte);
        return true;
    }
    case varInteger:
    case varInt64:
        if (!EstEntierSQL(type))
            return false;
        AjouterEntierSQL(Ligne, Valeur.AsInt64());
        return true;
    case varBoolean:
        if (type != ftBoolean)
            return false;
        Ligne += Valeur.AsBoolean() ? QLatin1StringView("TRUE") : QLatin1StringView("FALSE");
        return true;
    case varCurrency:
        if (type != ftCurrency && type != ftBCD)
            return false;
        AjouterMonnaieSQL(Ligne, QChar(), Valeur.AsCurrency());
        return true;
    case varDouble:
        // Fifteen digits of a real read back give the same fifteen digits, but those of the
        // largest reals read back beyond the largest one.
        if (type != ftFloat || !(std::fabs(Valeur.AsDouble()) < 1e308))
            return false;
        if (!AjouterReelSQL(Ligne, QChar(), Valeur.AsDouble()))
            Ligne += ZUBValSQL::Double(Valeur.AsDouble());
        return true;
    case varDate:
        return (type == ftDate || type == ftDateTime) && AjouterDate(Ligne, Valeur.AsDateTime(), Forme);
    default:
        return false;
    }
}

namespace {

// What AjouterLitteralType did: the literal written, the row refused (a value its field refuses or
// a literal the rewrite could change), or nothing, the value's literal left to the general road.
enum class TLitteralType { Fait, Refuse, Inconnu };

bool EstNombre(TVarType Type)
{
    return Type == varInteger || Type == varInt64 || Type == varDouble || Type == varCurrency;
}

// A text's literal as a field of type Type and size Taille keeps it, cut to its size; its empty
// value's, "null"'s or its escaped form.
TLitteralType AjouterTexte(TTamponLigne& Ligne, QChar Avant, const QString& Texte, TFieldType Type, int Taille,
                           const TZUBMoteurMySQL::TModeleLigne::TLitteral& Modele)
{
    QStringView texte(Texte);
    if ((Type == ftString || Type == ftWideString) && Taille > 0 && texte.size() > Taille)
        texte = texte.first(Taille);
    if (texte.isEmpty()) {
        Ligne += Avant;
        Ligne += Modele.Vide;
        return Modele.VideReecriture ? TLitteralType::Refuse : TLitteralType::Fait;
    }
    if (texte == u"null") {
        Ligne += Avant;
        Ligne += QLatin1StringView("null");
        return TLitteralType::Fait;
    }
    const qsizetype debut = Ligne.size() + (Avant.isNull() ? 0 : 1);
    Ligne.AjouterTexteMySQL(Avant, texte);
    return ReecriturePossible(Ligne.Depuis(debut)) ? TLitteralType::Refuse : TLitteralType::Fait;
}

// The number of first fields sent whose literals are integers or truths, which hold no comma.
int LitterauxSimples(TZUBDataSet& ZUBDataSet, const std::vector<int>& Positions)
{
    int simples = 0;
    for (const int position : Positions) {
        const TFieldType type = ZUBDataSet.Fields(position).DataType();
        if (!EstEntierSQL(type) && type != ftLargeint && type != ftBoolean)
            break;
        ++simples;
    }
    return simples;
}

bool EntierDansSonChamp(TFieldType Type, qint64 Valeur)
{
    switch (Type) {
    case ftSmallint: return Valeur >= -32768 && Valeur <= 32767;
    case ftWord: return Valeur >= 0 && Valeur <= 65535;
    default: return Valeur >= std::numeric_limits<qint32>::min() && Valeur <= std::numeric_limits<qint32>::max();
    }
}

// AjouterDate's literal after Avant, the one of the date the model's literal met last written
// again as it was made.
bool AjouterDateModele(TTamponLigne& Ligne, QChar Avant, double Date,
                       const TZUBMoteurMySQL::TModeleLigne::TLitteral& Modele)
{
    if (Date == Modele.DateConnue && Ligne.DatesUsuelles()) {
        Ligne += Modele.DateAvecSeparateur;
        return true;
    }
    const qsizetype debut = Ligne.size();
    const bool fait = Ligne.Par([&](QString& Sortie) {
        return AjouterDate(Sortie, TDateTime(Date), TZUBMoteurMySQL::TFormeDate::Litterale, Avant);
    });
    if (!fait)
        return false;
    const QStringView litteral = Ligne.Depuis(debut);
    // Kept in the room it already has: no allocation once the dates' literals are known.
    Modele.DateAvecSeparateur.resize(litteral.size());
    std::copy(litteral.begin(), litteral.end(), Modele.DateAvecSeparateur.begin());
    Modele.DateConnue = Date;
    return true;
}

// The literal ValeurRelue then AjouterLitteral give a value, written straight from the value when
// its type and its field's decide it alone: a null, a text in a text field, an integer in an
// integer field other than a large one, a truth, a number in a real or amount field, a date in
// a date field. Each literal is written after its separator Avant, mostly in the same append.
// Inconnu, nothing written, not even the separator, for the others.
TLitteralType AjouterLitteralType(TTamponLigne& Ligne, QChar Avant, const TField& Champ, const Variant& Valeur,
                                  const TZUBMoteurMySQL::TModeleLigne::TLitteral& Modele)
{
    const TFieldType type = Champ.DataType();
    const TVarType genre = Valeur.Type();
    if (genre == varNull) {
        Ligne += Avant;
        if (Modele.SelonEnregistrement) {
            Ligne += QLatin1StringView("null");
            return TLitteralType::Fait;
        }
        Ligne += Modele.Vide;
        return Modele.VideReecriture ? TLitteralType::Refuse : TLitteralType::Fait;
    }
    if (genre == varUString)
        return EstTexte(type) ? AjouterTexte(Ligne, Avant, Valeur.AsString(), type, Champ.Size(), Modele) : TLitteralType::Inconnu;
    if ((genre == varInteger || genre == varInt64) && EstEntierSQL(type)) {
        const qint64 v = Valeur.AsInt64();
        if (!EntierDansSonChamp(type, v))
            return TLitteralType::Refuse;
        AjouterEntier(Ligne, Avant, v);
        return TLitteralType::Fait;
    }
    if (genre == varBoolean && type == ftBoolean) {
        Ligne += Avant;
        Ligne += Valeur.AsBoolean() ? QLatin1StringView("TRUE") : QLatin1StringView("FALSE");
        return TLitteralType::Fait;
    }
    if (EstNombre(genre) && type == ftCurrency) {
        AjouterMonnaie(Ligne, Avant, Valeur.AsCurrency());
        return TLitteralType::Fait;
    }
    if (EstNombre(genre) && type == ftFloat) {
        const double v = Valeur.AsDouble();
        if (!(std::fabs(v) < 1e308))
            return TLitteralType::Inconnu;
        // Whole reals and those of a few decimals, most of them, are written in place.
        if (!AjouterReel(Ligne, Avant, v)) {
            Ligne += Avant;
            Ligne += ZUBValSQL::Double(v);
        }
        return TLitteralType::Fait;
    }
    if (genre == varDate && (type == ftDate || type == ftDateTime))
        return AjouterDateModele(Ligne, Avant, Valeur.AsDateTime().Valeur, Modele) ? TLitteralType::Fait
                                                                                   : TLitteralType::Inconnu;
    return TLitteralType::Inconnu;
}

} // namespace

bool TZUBMoteurMySQL::ValeurRelue(const TField& Champ, const Variant& Valeur, Variant& Relue)
{
    const TFieldType type = Champ.DataType();
    const TStorageKind genre = StorageKindOf(type);
    if (Valeur.IsNull() || Valeur.IsEmpty()
        || (Valeur.Type() == varUString && genre != TStorageKind::Text && genre != TStorageKind::Blob
            && Valeur.AsString().isEmpty())) {
        Relue = Variant::Null();
        return true;
    }
    switch (genre) {
    case TStorageKind::Text: {
        QString texte = Valeur.AsString();
        if ((type == ftString || type == ftWideString) && Champ.Size() > 0 && texte.size() > Champ.Size())
            texte.truncate(Champ.Size());
        Relue = Variant(std::move(texte));
        return true;
    }
    case TStorageKind::Boolean: Relue = Variant(Valeur.AsBoolean()); return true;
    case TStorageKind::Float: Relue = Variant(Valeur.AsDouble()); return true;
    case TStorageKind::Currency: Relue = Variant(Valeur.AsCurrency()); return true;
    case TStorageKind::DateTime: Relue = Variant(TDateTime(Valeur.AsDateTime().Valeur)); return true;
    case TStorageKind::Blob: return false;
    case TStorageKind::Integer: break;
    }
    const qint64 v = Valeur.AsInt64();
    switch (type) {
    case ftSmallint: if (v < -32768 || v > 32767) return false; break;
    case ftWord: if (v < 0 || v > 65535) return false; break;
    case ftInteger:
    case ftAutoInc:
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            return false;
        break;
    default: break;
    }
    Relue = type == ftLargeint ? Variant(static_cast<long long>(v)) : Variant(static_cast<int>(v));
    return true;
}

bool TZUBMoteurMySQL::PrendreModeleLigne(TZUBDataSet& ZUBDataSet, TModeleLigne& Modele)
{
    Modele = {};
    const TInsertionTexte* insertion = InsertionLigne(ZUBDataSet);
    if (!insertion)
        return false;
    const TInsertionTexte& texte = *insertion;
    const std::vector<TInsertionTexte::TRegleVide>& regles = ReglesVide(ZUBDataSet, texte);
    std::vector<TBorneLitteral> bornes;
    bool reecriture = false;
    const QString ligne = LigneLitteraux(ZUBDataSet, texte, {}, TFormeDate::Litterale, reecriture, &bornes);
    for (std::size_t p = 0; p < bornes.size(); ++p) {
        const qsizetype fin = p + 1 < bornes.size() ? bornes[p + 1].Debut - 1 : ligne.size() - 1;
        const TField& champ = ZUBDataSet.Fields(texte.Positions[p]);
        // VideEnNull reads the record's own null there.
        const bool selonEnregistrement = !regles.empty() && !regles[p].Cle && regles[p].VideAutorise
                                         && UpperCase(champ.DefaultExpression) == u"NULL";
        // Elsewhere VideEnNull does not read the record: its answer holds for every row.
        QString vide;
        const TInsertionTexte::TRegleVide* regle = regles.empty() || selonEnregistrement ? nullptr : &regles[p];
        const bool videReecriture = AjouterLitteral(vide, champ, Variant::Null(), regle, TFormeDate::Litterale);
        TModeleLigne::TLitteral& litteral = Modele.Litteraux.emplace_back();
        litteral.AvecSeparateur = ligne.mid(bornes[p].Debut - 1, fin - bornes[p].Debut + 1);
        litteral.Reecriture = bornes[p].Reecriture;
        litteral.SelonEnregistrement = selonEnregistrement;
        litteral.Vide = std::move(vide);
        litteral.VideReecriture = videReecriture;
    }
    Modele.Texte = &texte;
    Modele.DataSet = &ZUBDataSet;
    Modele.MarqueChamps = ZUBDataSet.FieldsStamp();
    Modele.Base = texte.BaseRegles;
    Modele.GenerationRegles = texte.GenerationRegles;
    Modele.Entete = texte.Entete;
    Modele.Simples = LitterauxSimples(ZUBDataSet, texte.Positions);
    return true;
}

bool TZUBMoteurMySQL::LigneModele(TZUBDataSet& ZUBDataSet, const TModeleLigne& Modele, const TValeursChamps& Valeurs,
                                  QString& Ligne, TDefautsColonnesMySQL::TBornes* Bornes)
{
    if (Modele.DataSet != &ZUBDataSet || Modele.MarqueChamps != ZUBDataSet.FieldsStamp())
        return false;
    const TInsertionTexte* insertion = InsertionLigne(ZUBDataSet);
    if (!insertion || insertion != Modele.Texte || insertion->Entete != Modele.Entete
        || insertion->Positions.size() != Modele.Litteraux.size())
        return false;
    const TInsertionTexte& texte = *insertion;
    const std::vector<TInsertionTexte::TRegleVide>& regles = ReglesVide(ZUBDataSet, texte);
    if (texte.BaseRegles != Modele.Base || texte.GenerationRegles != Modele.GenerationRegles)
        return false;
    TTamponLigne ligne(texte.TailleLigne);
    if (texte.Positions.empty())
        ligne += u'(';
    if (Bornes) {
        Bornes->DepuisFin.resize(texte.Positions.size());
        Bornes->Simples = Modele.Simples;
    }
    for (std::size_t p = 0; p < texte.Positions.size(); ++p) {
        if (Bornes)
            Bornes->DepuisFin[p] = ligne.size() + 1;
        const TModeleLigne::TLitteral& modele = Modele.Litteraux[p];
        const int position = texte.Positions[p];
        const Variant* donnee = position < Valeurs.size() ? &Valeurs[position] : nullptr;
        // The model's literal comes with the comma before it: one append.
        if (!donnee || donnee->IsEmpty()) {
            if (modele.Reecriture)
                return false;
            ligne += modele.AvecSeparateur;
            continue;
        }
        const QChar separateur = p == 0 ? u'(' : u',';
        const TField& champ = ZUBDataSet.Fields(position);
        const TLitteralType fait = AjouterLitteralType(ligne, separateur, champ, *donnee, modele);
        if (fait == TLitteralType::Fait)
            continue;
        if (fait == TLitteralType::Refuse)
            return false;
        ligne += separateur;
        Variant relue;
        if (!ValeurRelue(champ, *donnee, relue))
            return false;
        // Where VideEnNull reads the record's own null, a null value is null and an empty one
        // has the empty value's literal, which the path without rules gives.
        if (modele.SelonEnregistrement && relue.IsNull()) {
            ligne += QLatin1StringView("null");
            continue;
        }
        const TInsertionTexte::TRegleVide* regle = regles.empty() || modele.SelonEnregistrement ? nullptr : &regles[p];
        const bool reecriture = ligne.Par([&](QString& Sortie) {
            return AjouterLitteral(Sortie, champ, relue, regle, TFormeDate::Litterale);
        });
        if (reecriture)
            return false;
    }
    ligne += u')';
    // A text's literal asks room for all its characters escaped: the rows after it get it at once.
    texte.TailleLigne = std::max(texte.TailleLigne, ligne.Pic());
    if (Bornes)
        for (qsizetype& debut : Bornes->DepuisFin)
            debut = ligne.size() - debut;
    Ligne = ligne.Prendre();
    return true;
}

const std::vector<TZUBMoteurMySQL::TInsertionTexte::TRegleVide>& TZUBMoteurMySQL::ReglesVide(TZUBDataSet& ZUBDataSet,
                                                                                            const TInsertionTexte& Texte)
{
    TZUBDataBase* base = ZUBDataBaseReliee;
    if (!base) {
        Texte.ReglesVide.clear();
        Texte.BaseRegles = nullptr;
        return Texte.ReglesVide;
    }
    const QString table = ZUBDataSet.NomTable(false);
    const quint64 generation = base->GenerationStructure();
    if (Texte.BaseRegles == base && Texte.GenerationRegles == generation && Texte.TableRegles == table
        && Texte.ReglesVide.size() == Texte.Positions.size())
        return Texte.ReglesVide;
    Texte.ReglesVide.clear();
    for (const int position : Texte.Positions) {
        const TField& champ = ZUBDataSet.Fields(position);
        const QString nom = champ.FieldName();
        Texte.ReglesVide.push_back({base->ChampClePrimaire(table, nom), base->ChaineVideAutorisee(table, nom),
                                    champ.DataType(), LitteralNonVide(champ, QString(), true)});
    }
    Texte.BaseRegles = base;
    Texte.TableRegles = table;
    Texte.GenerationRegles = generation;
    return Texte.ReglesVide;
}

bool TZUBMoteurMySQL::LigneDuTexte(TZUBDataSet& ZUBDataSet, QString& Entete, QString& Ligne,
                                   const TValeursChamps& ValeurChamps)
{
    QString requete;
    RequeteInsert(ZUBDataSet, ValeurChamps, requete);
    // The names hold no parenthesis: the first ") VALUES (" ends the list of names.
    static const QLatin1StringView Valeurs(") VALUES (");
    const qsizetype coupure = requete.indexOf(Valeurs, 0, Qt::CaseInsensitive);
    if (coupure < 0 || !requete.endsWith(u')'))
        return false;
    Entete = requete.left(coupure + Valeurs.size() - 1);
    Ligne = requete.mid(coupure + Valeurs.size() - 1);
    return true;
}

// The head of the dataset's table and fields, made again when the fields differ. It is the text
// path's own, and the first row made from the literals alone must be the text path's row, or the
// table keeps the text path (an empty head).
const TZUBMoteurMySQL::TInsertionTexte& TZUBMoteurMySQL::InsertionTexte(TZUBDataSet& ZUBDataSet)
{
    const QString table = ZUBDataSet.NomTable(false);
    // The head last used for this dataset and these fields: found among the few tables without
    // building the key of the table's name or comparing the fields' names.
    for (const auto& [cle, connue] : FInsertionsTexte)
        if (connue && connue->DataSet == &ZUBDataSet && connue->MarqueChamps == ZUBDataSet.FieldsStamp()
            && connue->Table == table)
            return *connue;
    std::unique_ptr<TInsertionTexte>& place = FInsertionsTexte[table.toUpper()];
    if (place && MemesChamps(ZUBDataSet, place->Champs)) {
        place->Table = table;
        place->DataSet = &ZUBDataSet;
        place->MarqueChamps = ZUBDataSet.FieldsStamp();
        return *place;
    }
    auto texte = std::make_unique<TInsertionTexte>();
    texte->Table = table;
    texte->DataSet = &ZUBDataSet;
    texte->MarqueChamps = ZUBDataSet.FieldsStamp();
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const TField& champ = ZUBDataSet.Fields(i);
        texte->Champs << champ.FieldName();
        if (!ZUBDataSet.EstChampCalcule(champ)
            && champ.FieldName().compare(ZUBDataSet.ChampAutoInc, Qt::CaseInsensitive) != 0)
            texte->Positions.push_back(i);
    }
    QString entete;
    QString ligne;
    bool reecriture = false;
    if (LigneDuTexte(ZUBDataSet, entete, ligne) && ligne == LigneLitteraux(ZUBDataSet, *texte, {}, TFormeDate::DuTexte, reecriture))
        texte->Entete = entete;
    place = std::move(texte);
    return *place;
}

namespace {

void VerifierInsertion(const TZUBConnexionMySQL::TEffetInstruction& Effet, qint64 Attendues)
{
    if (Effet.Lignes != Attendues)
        throw TZUBDALException(QStringLiteral("%1 lignes écrites sur %2 !")
                                   .arg(QString::number(Effet.Lignes), QString::number(Attendues)));
    if (Effet.Identifiant == 0)
        throw TZUBDALException(QStringLiteral("La valeur auto-incrémentée des lignes insérées est introuvable !"));
}

} // namespace

qint64 TZUBMoteurMySQL::InsererLignes(const QString& Entete, const QStringList& Lignes)
{
    return InsererLignesPuis(Entete, Lignes, QString(), 0).first;
}

std::pair<qint64, qint64> TZUBMoteurMySQL::InsererLignesPuis(const QString& Entete, const QStringList& Lignes,
                                                             const QString& Suite, qint64 NbSuite)
{
    std::vector<std::pair<QString, qint64>> instructions{{Entete + Lignes.join(QStringLiteral(", ")), Lignes.size()}};
    if (!Suite.isEmpty())
        instructions.emplace_back(Suite, NbSuite);
    const std::vector<qint64> premiers = InsererSuite(instructions);
    return {premiers.front(), Suite.isEmpty() ? 0 : premiers.back()};
}

std::vector<qint64> TZUBMoteurMySQL::InsererSuite(const std::vector<std::pair<QString, qint64>>& Instructions)
{
    std::vector<TInstructionRetenue> instructions;
    instructions.reserve(Instructions.size());
    for (const auto& [texte, nombre] : Instructions)
        instructions.push_back({texte, {}, nombre});
    return InsererSuite(instructions);
}

std::vector<qint64> TZUBMoteurMySQL::InsererSuite(const std::vector<TInstructionRetenue>& Instructions)
{
    if (FBlocTransactionnelActif || FBlocSynchronisationActif)
        throw TZUBDALException(QStringLiteral("Des lignes retenues ne peuvent être écrites dans un bloc !"));
    TZUBConnexionMySQL& connexion = Connexion();
    QMutexLocker verrou(&connexion.Verrou());
    QStringList textes;
    for (const TInstructionRetenue& instruction : Instructions)
        textes << (instruction.Lignes.empty() ? FDefautsColonnes.Alleger(connexion, instruction.Entete)
                                              : FDefautsColonnes.Alleger(connexion, instruction.Entete, instruction.Lignes));
    Tracer(QStringLiteral("InsererLignes"), textes.join(u';'));
    const std::vector<TZUBConnexionMySQL::TEffetInstruction> effets = connexion.ExecuterChacune(textes);
    FLignesEcrites = effets.back().Lignes;
    FDernierAutoInc = FLignesEcrites > 0 ? effets.back().Identifiant : 0;
    std::vector<qint64> premiers;
    for (std::size_t i = 0; i < Instructions.size(); ++i) {
        VerifierInsertion(effets.at(i), Instructions[i].Nombre);
        premiers.push_back(static_cast<qint64>(effets[i].Identifiant));
    }
    return premiers;
}
