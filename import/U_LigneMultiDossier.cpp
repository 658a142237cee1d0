#include "U_LigneMultiDossier.h"

#include "CodePage.h"
#include "Currency.h"
#include "TexteNombre.h"
#include "Exceptions.h"
#include "TDateTime.h"
#include "TexteOutils.h"
#include "U_IntMelix.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int NbColonnes = 11;
// A twelve-digit amount field holds at most this many cents.
constexpr qint64 CentimesMax = 999'999'999'999LL;

const char* const NomsColonnes[NbColonnes] = {
    "dossier", "journal", "date d'écriture", "pièce", "compte", "libellé A", "libellé B",
    "débit", "crédit", "date d'échéance", "libre",
};

} // namespace

void RefuserValeurLigne(const QString& Fichier, int NumLigne, int Colonne, const QString& Detail)
{
    throw EConvertError(QStringLiteral("Fichier \"%1\", ligne %2, colonne %3 (%4) : %5")
                            .arg(Fichier, QString::number(NumLigne), QString::number(Colonne + 1),
                                 QString::fromUtf8(NomsColonnes[Colonne]), Detail));
}

namespace {

bool EstChiffreAscii(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of one to `maximum` digits; -1 when the text is not that.
int LireEntier(QStringView texte, int maximum)
{
    if (texte.isEmpty() || texte.size() > maximum)
        return -1;
    int valeur = 0;
    for (QChar c : texte) {
        if (!EstChiffreAscii(c))
            return -1;
        valeur = valeur * 10 + (c.unicode() - u'0');
    }
    return valeur;
}

// "dd/mm/yy" written into Date: two dates per line of the entries file.
void DateSixChiffres(int Jour, int Mois, int Annee, QString& Date)
{
    const int valeurs[3] = {Jour, Mois, Annee % 100};
    Date.resize(8);
    QChar* texte = Date.data();
    for (int i = 0; i < 3; ++i) {
        texte[3 * i] = QChar(u'0' + valeurs[i] / 10);
        texte[3 * i + 1] = QChar(u'0' + valeurs[i] % 10);
        if (i < 2)
            texte[3 * i + 2] = QChar(u'/');
    }
}

// "d/m/yyyy" or "d/m/yy" of a day of the calendar whose year the six-digit
// form can hold (1981 to 2080), as "dd/mm/yy" in Date; false when it is not one.
bool NormaliserDate(QStringView texte, QString& Date)
{
    texte = TrimVue(texte);
    // Both slashes found in one pass over the few characters rather than by a search each (a third
    // of the date's reading); a third slash refuses the date.
    qsizetype barres[2] = {-1, -1};
    int nbBarres = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] != u'/')
            continue;
        if (nbBarres == 2)
            return false;
        barres[nbBarres++] = i;
    }
    if (nbBarres < 2)
        return false;
    const qsizetype barre1 = barres[0], barre2 = barres[1];
    const QStringView annee = texte.mid(barre2 + 1);
    const int jour = LireEntier(texte.first(barre1), 2);
    const int mois = LireEntier(texte.mid(barre1 + 1, barre2 - barre1 - 1), 2);
    int a = (annee.size() == 2 || annee.size() == 4) ? LireEntier(annee, 4) : -1;
    if (jour < 0 || mois < 0 || a < 0)
        return false;
    if (annee.size() == 2)
        a += a <= 80 ? 2000 : 1900;
    TDateTime date;
    if (a < 1981 || a > 2080 || !TryEncodeDate(a, mois, jour, date))
        return false;
    DateSixChiffres(jour, mois, a, Date);
    return true;
}

void LireDate(QStringView texte, bool videAccepte, const QString& fichier, int numLigne, int colonne, QString& date)
{
    if (videAccepte && TrimVue(texte).isEmpty()) {
        date.resize(0);
        return;
    }
    if (!NormaliserDate(texte, date))
        RefuserValeurLigne(fichier, numLigne, colonne,
                QStringLiteral("\"%1\" n'est pas une date valide (jj/mm/aaaa ou jj/mm/aa, "
                               "années 1981 à 2080)").arg(texte));
}

// Digits with at most four decimals after a comma, the common form, read
// exactly; false for anything else.
bool LireMontantSimple(QStringView texte, Currency& montant)
{
    const bool negatif = texte.startsWith(u'-');
    if (negatif)
        texte = texte.mid(1);
    const qsizetype virgule = texte.indexOf(u',');
    const QStringView entiers = virgule < 0 ? texte : texte.first(virgule);
    const QStringView decimales = virgule < 0 ? QStringView() : texte.mid(virgule + 1);
    if (entiers.isEmpty() || entiers.size() > 14 || decimales.size() > 4 || (virgule >= 0 && decimales.isEmpty()))
        return false;
    qint64 brut = 0;
    for (QChar c : entiers) {
        if (!EstChiffreAscii(c))
            return false;
        brut = brut * 10 + (c.unicode() - u'0');
    }
    for (int i = 0; i < 4; ++i) {
        const QChar c = i < decimales.size() ? decimales[i] : QChar(u'0');
        if (!EstChiffreAscii(c))
            return false;
        brut = brut * 10 + (c.unicode() - u'0');
    }
    montant = Currency::FromRaw(negatif ? -brut : brut);
    return true;
}

[[noreturn]] void RefuserTropGrand(QStringView texte, const QString& fichier, int numLigne, int colonne)
{
    RefuserValeurLigne(fichier, numLigne, colonne,
            QStringLiteral("le montant \"%1\" dépasse les douze chiffres du fichier "
                           "d'interface (9999999999,99 au plus)").arg(texte));
}

// Digits, an optional leading "-" and decimals after a comma: a number,
// whatever its size.
bool FormeDeNombre(QStringView texte)
{
    texte = TrimVue(texte);
    if (texte.startsWith(u'-'))
        texte = texte.mid(1);
    const qsizetype virgule = texte.indexOf(u',');
    const QStringView entiers = virgule < 0 ? texte : texte.first(virgule);
    const QStringView decimales = virgule < 0 ? QStringView() : texte.mid(virgule + 1);
    if (entiers.isEmpty())
        return false;
    for (QStringView partie : {entiers, decimales})
        for (QChar c : partie)
            if (!EstChiffreAscii(c))
                return false;
    return true;
}

// Empty gives 0; any other text is read with the process-wide number settings
// (a comma as decimal separator, no thousands separator). A number too large
// for an amount is refused as too large, not as a text that is no number.
Currency LireMontant(QStringView texte, const QString& fichier, int numLigne, int colonne)
{
    if (texte.isEmpty())
        return Currency();
    Currency montant;
    if (LireMontantSimple(texte, montant))
        return montant;
    // The number reading takes "75e-1" for 7,50: a user never writes an amount so, a misread cell does.
    const bool exposant = texte.contains(u'e', Qt::CaseInsensitive);
    if (!exposant && TryStrToCurr(texte.toString(), montant))
        return montant;
    if (FormeDeNombre(texte))
        RefuserTropGrand(texte, fichier, numLigne, colonne);
    RefuserValeurLigne(fichier, numLigne, colonne,
            QStringLiteral("\"%1\" n'est pas un montant valide (virgule décimale, "
                           "sans séparateur de milliers)").arg(texte));
}

// Rounded to cents, halves away from zero.
qint64 Centimes(Currency montant)
{
    const qint64 brut = montant.Raw();
    return (brut + (brut < 0 ? -50 : 50)) / 100;
}

void VerifierTaille(Currency montant, QStringView texte, const QString& fichier, int numLigne, int colonne)
{
    const qint64 centimes = Centimes(montant);
    if (centimes > CentimesMax || centimes < -CentimesMax)
        RefuserTropGrand(texte, fichier, numLigne, colonne);
}

// The credit wins when both sides are given; a negative amount goes to the
// other side with its absolute value. Sides are judged on the cents the record
// holds: an amount that rounds to 0,00 is absent, so it neither writes an empty
// line nor takes the place of the other side.
void PlacerMontant(TLigneMultiDossier& ligne, Currency debit, Currency credit)
{
    const qint64 centimesCredit = Centimes(credit);
    const bool credite = centimesCredit != 0;
    const qint64 centimes = credite ? centimesCredit : Centimes(debit);
    ligne.AvecMontant = centimes != 0;
    ligne.Sens = (credite != (centimes < 0)) ? '1' : '0';
    ligne.Centimes = centimes < 0 ? -centimes : centimes;
}

// The code page 850 bytes of the characters below U+0100, asked of the code page once: every
// character of every record is encoded.
struct TTableOem {
    char Octets[256];
    TTableOem()
    {
        for (char16_t u = 0; u < 256; ++u)
            Octets[u] = CodePage::VersOem(QChar(u));
    }
};

// Writes the value at the field's place in code page 850, cut or padded with
// blanks to its width.
void Ecrire(char* enregistrement, TPositionLigne p, QStringView valeur)
{
    static const TTableOem table;
    char* d = enregistrement + (p.Debut - 1);
    const qsizetype n = qMin<qsizetype>(valeur.size(), p.Taille);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = valeur[i].unicode();
        d[i] = u < 256 ? table.Octets[u] : CodePage::VersOem(valeur[i]);
    }
    std::fill(d + n, d + p.Taille, ' ');
}

// Writes the value at Cible, a field no wider than Source where the same value is already written:
// each character is one byte of the record, so Cible's bytes are the start of Source's (a label
// written twice per record is encoded once).
void EcrirePartieDe(char* enregistrement, TPositionLigne Cible, TPositionLigne Source, QStringView valeur)
{
    if (Cible.Taille > Source.Taille) {
        Ecrire(enregistrement, Cible, valeur);
        return;
    }
    std::memcpy(enregistrement + (Cible.Debut - 1), enregistrement + (Source.Debut - 1), size_t(Cible.Taille));
}

// A positive number right-aligned with leading zeros over the field's width.
void EcrireNombre(char* enregistrement, TPositionLigne p, qint64 valeur)
{
    char* d = enregistrement + (p.Debut - 1);
    for (int i = p.Taille - 1; i >= 0; --i) {
        d[i] = char('0' + valeur % 10);
        valeur /= 10;
    }
}

// FormaterDateAAMMJJ of a normalised "dd/mm/yy" date, written in place; an
// empty date as "000000".
void EcrireDate(char* enregistrement, TPositionLigne p, const QString& date)
{
    char* d = enregistrement + (p.Debut - 1);
    if (date.isEmpty()) {
        std::fill(d, d + 6, '0');
        return;
    }
    const int ordre[6] = {6, 7, 3, 4, 0, 1};
    for (int i = 0; i < 6; ++i)
        d[i] = char(date[ordre[i]].unicode());
}

// The splitter writes the fields of type 2 up to INT_INT_50.
constexpr int NbChampsEcrits = 59;

// Positions of the written fields and the record with its constant values.
struct TModeleType2 {
    TDictionnairePositions Positions;
    QByteArray Octets;
    TPositionLigne Dat, Lib, Cpt, Dc, Mt, Ech, Int, Jal, Pie3, Lib2, Int50;

    TModeleType2()
    {
        const TEnregistrement champs = TEnregistrement(COMPTA_ENREG_TYPE_2).first(NbChampsEcrits);
        Positions = CreerDictionnairePositions(champs);
        Octets = QByteArray(LongueurEnregistrement(champs), ' ');
        const std::pair<const char*, const char16_t*> constantes[] = {
            {"INT_TYP", u"2"}, {"INT_JL", u"00"}, {"INT_REG", u"00"}, {"INT_LET", u"0"},
            {"INT_TJL", u"O"}, {"INT_DEVISE", u"E"}, {"INT_ANCIEN", u"0000"},
            {"INT_RAPDOR", u"000000"}, {"INT_DAAID", u"0000000000"},
            {"INT_QTE", u"000000000000"}, {"INT_TAUX", u"000000000000"},
            {"INT_NUM_FEC", u"000000000000"},
        };
        for (const auto& [champ, valeur] : constantes)
            Ecrire(Octets.data(), Position(champ), QStringView(valeur));
        Dat = Position("INT_DAT");
        Lib = Position("INT_LIB");
        Cpt = Position("INT_CPT");
        Dc = Position("INT_DC");
        Mt = Position("INT_MT");
        Ech = Position("INT_ECH");
        Int = Position("INT_INT");
        Jal = Position("INT_JAL");
        Pie3 = Position("INT_PIE3");
        Lib2 = Position("INT_LIB2");
        Int50 = Position("INT_INT_50");
    }
    TPositionLigne Position(const char* champ) const { return Positions.value(QString::fromLatin1(champ)); }
};

const TModeleType2& ModeleType2()
{
    static const TModeleType2 m;
    return m;
}

// The parts of a date split at "/", a missing part being "00".
void PartiesDate(QStringView date, QStringView& jour, QStringView& mois, QStringView& annee)
{
    QStringView parties[3] = {u"00", u"00", u"00"};
    int n = 0;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= date.size() && n < 3; ++i) {
        if (i == date.size() || date[i] == u'/') {
            parties[n++] = date.mid(debut, i - debut);
            debut = i + 1;
        }
    }
    if (date.isEmpty())
        parties[0] = u"00";
    jour = parties[0];
    mois = parties[1];
    annee = parties[2];
}

QString CompleterA2(QStringView partie)
{
    return partie.size() >= 2 ? partie.toString() : QString(2 - partie.size(), u'0') + partie.toString();
}

// Sets Cible to Valeur in the memory Cible holds when it is its own.
void Affecter(QString& Cible, QStringView Valeur)
{
    Cible.resize(Valeur.size());
    std::copy(Valeur.begin(), Valeur.end(), Cible.data());
}

// Room for every value of the line decoded, taken before the first one is, so that the views of
// the earlier values stay valid: a value is never longer than its text, twice a value at most
// when the text after its closing quote is joined to it.
void PreparerDecodes(QStringView Ligne, QString& Decodes)
{
    if (Decodes.isEmpty())
        Decodes.reserve(2 * Ligne.size() + 1);
}

// The value between the double quote at Debut and the quote that closes it, a doubled quote
// standing for one; Fin receives the place after the closing quote, -1 when none closes it.
QStringView EntreGuillemets(QStringView Ligne, qsizetype Debut, qsizetype& Fin, QString& Decodes)
{
    qsizetype suite = Debut + 1;
    qsizetype decode = -1; // where the value starts in Decodes, once a doubled quote was met
    for (;;) {
        const qsizetype guillemet = Ligne.indexOf(u'"', suite);
        if (guillemet < 0) {
            Fin = -1;
            return {};
        }
        const bool redouble = guillemet + 1 < Ligne.size() && Ligne[guillemet + 1] == u'"';
        if (!redouble && decode < 0) {
            Fin = guillemet + 1;
            return Ligne.mid(Debut + 1, guillemet - Debut - 1);
        }
        if (decode < 0) {
            PreparerDecodes(Ligne, Decodes);
            decode = Decodes.size();
        }
        // The text up to the quote, the quote itself kept once when it is doubled.
        Decodes.append(Ligne.mid(suite, guillemet - suite + (redouble ? 1 : 0)));
        if (!redouble) {
            Fin = guillemet + 1;
            return QStringView(Decodes).mid(decode);
        }
        suite = guillemet + 2;
    }
}

bool EstSeparateur(char16_t c)
{
    return c == u';' || c == u'\t';
}

// Cuts Ligne at ";", and at tabs too when Tabulee (every value then trimmed). False when Tabulee
// is not set and a tab stands outside the quoted values: the line is cut again at its tabs.
bool Couper(QStringView Ligne, bool Tabulee, TColonnes& Colonnes)
{
    const char16_t* texte = Ligne.utf16();
    const qsizetype taille = Ligne.size();
    qsizetype debut = 0;
    for (int n = 0; n < NbColonnes && debut <= taille; ++n) {
        qsizetype i = debut;
        // Blanks before a value's opening quote are trimmed with the value.
        while (Tabulee && i < taille && texte[i] <= u' ' && texte[i] != u'\t')
            ++i;
        QStringView valeur;
        qsizetype fin = i;
        if (i < taille && texte[i] == u'"') {
            valeur = EntreGuillemets(Ligne, i, fin, Colonnes.Decodes);
            if (fin < 0) {
                Colonnes.GuillemetOuvert = n;
                Colonnes.Valeurs[n] = Ligne.mid(i);
                return true;
            }
        }
        qsizetype separateur = fin;
        while (separateur < taille && !EstSeparateur(texte[separateur]))
            ++separateur;
        if (!Tabulee && separateur < taille && texte[separateur] == u'\t')
            return false;
        QStringView reste = Ligne.mid(fin, separateur - fin);
        // A tab-separated value is trimmed at its ends: text after a closing quote keeps the
        // blanks that part it from the quoted text, as a ";"-separated value does.
        if (Tabulee)
            reste = fin == i ? TrimVue(reste) : TrimRightVue(reste);
        if (fin == i) {
            Colonnes.Valeurs[n] = Tabulee ? reste : Ligne.mid(debut, separateur - debut);
        } else if (reste.isEmpty()) {
            Colonnes.Valeurs[n] = valeur;
        } else {
            // Text after the closing quote belongs to the value, as spreadsheets read it.
            PreparerDecodes(Ligne, Colonnes.Decodes);
            const qsizetype decode = Colonnes.Decodes.size();
            Colonnes.Decodes.append(valeur).append(reste);
            Colonnes.Valeurs[n] = QStringView(Colonnes.Decodes).mid(decode);
        }
        debut = separateur + 1;
    }
    // A tab after the last column read still makes the whole line cut at tabs.
    return Tabulee || debut >= taille || !Ligne.mid(debut).contains(u'\t');
}

} // namespace

QString FormaterDateAAMMJJ(const QString& Date)
{
    QStringView jour, mois, annee;
    PartiesDate(Date, jour, mois, annee);
    if (annee.size() == 4)
        annee = annee.last(2);
    return annee.toString() + CompleterA2(mois) + CompleterA2(jour);
}

namespace {

// "dd/mm/yy" with its two slashes only, as the entries lines' dates are kept.
bool DateNormalisee(const QString& Date)
{
    if (Date.size() != 8)
        return false;
    for (qsizetype i = 0; i < 8; ++i)
        if ((Date[i] == u'/') != (i == 2 || i == 5))
            return false;
    return true;
}

} // namespace

bool MoisAnneeDifferents(const QString& DateGroupe, const QString& DateLigne)
{
    // Every line of a group compares its date so: "mm/yy" compared where it lies.
    if (DateNormalisee(DateGroupe) && DateNormalisee(DateLigne))
        return QStringView(DateGroupe).mid(3) != QStringView(DateLigne).mid(3);
    QStringView j1, m1, a1, j2, m2, a2;
    PartiesDate(DateGroupe, j1, m1, a1);
    PartiesDate(DateLigne, j2, m2, a2);
    return m1 != m2 || a1 != a2;
}

TColonnes DecouperColonnes(QStringView Ligne)
{
    TColonnes colonnes;
    if (Couper(Ligne, false, colonnes))
        return colonnes;
    colonnes = TColonnes();
    Couper(Ligne, true, colonnes);
    return colonnes;
}

TLigneMultiDossier LireLigneMultiDossier(const TColonnes& Colonnes, const QString& Fichier, int NumLigne)
{
    TLigneMultiDossier ligne;
    LireLigneMultiDossier(Colonnes, Fichier, NumLigne, ligne);
    return ligne;
}

void LireLigneMultiDossier(const TColonnes& Colonnes, const QString& Fichier, int NumLigne, TLigneMultiDossier& Ligne)
{
    const QStringView* c = Colonnes.Valeurs;
    if (Colonnes.GuillemetOuvert >= 0)
        RefuserValeurLigne(Fichier, NumLigne, Colonnes.GuillemetOuvert,
                QStringLiteral("la valeur ouvre un guillemet qui ne se ferme pas sur la ligne (une valeur entre guillemets "
                               "ne peut pas contenir de retour à la ligne, un guillemet dans la valeur s'écrit doublé)"));
    FiltrerCaracteres(c[0], Ligne.Dossier);
    // The code names the dossier's interface file: a "/" would put that file
    // in another folder.
    if (Ligne.Dossier.contains(u'/'))
        RefuserValeurLigne(Fichier, NumLigne, 0,
                QStringLiteral("le code dossier \"%1\" contient \"/\", qui ne peut pas entrer "
                               "dans un nom de fichier").arg(Ligne.Dossier));
    Affecter(Ligne.Journal, c[1]);
    LireDate(c[2], false, Fichier, NumLigne, 2, Ligne.DateEcriture);
    Affecter(Ligne.Piece, c[3]);
    Affecter(Ligne.Compte, c[4]);
    if (Ligne.Compte.isEmpty())
        RefuserValeurLigne(Fichier, NumLigne, 4, QStringLiteral("le numéro de compte n'est pas renseigné"));
    Ligne.LibellesModifies = int(NettoyerLibelle(c[5], Ligne.LibelleA)) + int(NettoyerLibelle(c[6], Ligne.LibelleB));
    // A quoted label may hold the file's separator, which the interface file cannot.
    Ligne.SeparateurRetire = Ligne.LibellesModifies > 0
                             && (c[5].contains(u';') || c[5].contains(u'\t') || c[6].contains(u';') || c[6].contains(u'\t'));
    const Currency debit = LireMontant(c[7], Fichier, NumLigne, 7);
    const Currency credit = LireMontant(c[8], Fichier, NumLigne, 8);
    VerifierTaille(debit, c[7], Fichier, NumLigne, 7);
    VerifierTaille(credit, c[8], Fichier, NumLigne, 8);
    PlacerMontant(Ligne, debit, credit);
    LireDate(c[9], true, Fichier, NumLigne, 9, Ligne.Echeance);
}

void AjouterEnregistrementType2(QByteArray& Bloc, const TLigneMultiDossier& Ligne)
{
    if (!Ligne.AvecMontant)
        return;
    const TModeleType2& m = ModeleType2();
    const qsizetype debut = Bloc.size();
    Bloc.append(m.Octets);
    Bloc.append("\r\n", 2);
    char* e = Bloc.data() + debut;
    const QStringView libelleA = QStringView(Ligne.LibelleA).left(LongueurLibelleInterface);
    const QStringView libelleB = QStringView(Ligne.LibelleB).left(LongueurLibelleInterface);
    EcrireDate(e, m.Dat, Ligne.DateEcriture);
    Ecrire(e, m.Lib2, libelleB);
    EcrirePartieDe(e, m.Lib, m.Lib2, libelleB);
    // "C..." and "F..." stay as they are; any other code, digits included,
    // takes "G" in front.
    const QStringView compte = QStringView(Ligne.Compte).left(12);
    if (compte.startsWith(u'C') || compte.startsWith(u'F')) {
        Ecrire(e, m.Cpt, compte);
    } else {
        e[m.Cpt.Debut - 1] = 'G';
        Ecrire(e, {m.Cpt.Debut + 1, m.Cpt.Taille - 1}, compte);
    }
    e[m.Dc.Debut - 1] = Ligne.Sens;
    EcrireNombre(e, m.Mt, Ligne.Centimes);
    EcrireDate(e, m.Ech, Ligne.Echeance);
    Ecrire(e, m.Int50, libelleA);
    EcrirePartieDe(e, m.Int, m.Int50, libelleA);
    Ecrire(e, m.Jal, QStringView(Ligne.Journal).left(4));
    Ecrire(e, m.Pie3, QStringView(Ligne.Piece).left(16));
}

namespace {

QByteArrayView ChampType2(QByteArrayView Enregistrement, const TPositionLigne& Position)
{
    return Enregistrement.sliced(std::min<qsizetype>(Position.Debut - 1, Enregistrement.size()))
        .first(std::clamp<qsizetype>(Enregistrement.size() - (Position.Debut - 1), 0, Position.Taille));
}

} // namespace

void AjouterValeursType2(QByteArray& Valeurs, QByteArrayView Enregistrement)
{
    const TModeleType2& m = ModeleType2();
    const TPositionLigne* const champs[] = {&m.Jal, &m.Dat, &m.Pie3, &m.Cpt, &m.Dc, &m.Mt, &m.Ech, &m.Lib2, &m.Int50};
    // Every entry of an import goes through here: the values are copied at once into room made
    // for the longest they can be, rather than appended one by one.
    qsizetype place = 0;
    for (const TPositionLigne* champ : champs) place += champ->Taille + 1;
    const qsizetype debut = Valeurs.size();
    Valeurs.resize(debut + place);
    char* fin = Valeurs.data() + debut;
    for (const TPositionLigne* champ : champs) {
        const QByteArrayView valeur = ChampType2(Enregistrement, *champ);
        if (!valeur.isEmpty()) std::memcpy(fin, valeur.data(), size_t(valeur.size()));
        fin += valeur.size();
        // A separator, so that the values cannot slide from one field into the next.
        *fin++ = '\x1f';
    }
    Valeurs.resize(fin - Valeurs.constData());
}

QByteArrayView ReferenceType2(QByteArrayView Enregistrement)
{
    return ChampType2(Enregistrement, ModeleType2().Pie3);
}

bool MemeEcritureType2(QByteArrayView A, QByteArrayView B)
{
    const TModeleType2& m = ModeleType2();
    for (const TPositionLigne* champ : {&m.Jal, &m.Dat, &m.Pie3})
        if (ChampType2(A, *champ) != ChampType2(B, *champ)) return false;
    return true;
}
