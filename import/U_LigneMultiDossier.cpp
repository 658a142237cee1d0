#include "U_LigneMultiDossier.h"

#include "Exceptions.h"
#include "TDateTime.h"
#include "U_IntMelix.h"


namespace {

constexpr int NbColonnes = 11;
// A twelve-digit amount field holds at most this many cents.
constexpr qint64 CentimesMax = 999'999'999'999LL;

const char* const NomsColonnes[NbColonnes] = {
    "dossier", "journal", "date d'écriture", "pièce", "compte", "libellé A", "libellé B",
    "débit", "crédit", "date d'échéance", "libre",
};

[[noreturn]] void Refuser(const QString& fichier, int numLigne, int colonne, const QString& detail)
{
    throw EConvertError(QStringLiteral("Fichier \"%1\", ligne %2, colonne %3 (%4) : %5")
                            .arg(fichier).arg(numLigne).arg(colonne + 1)
                            .arg(QString::fromUtf8(NomsColonnes[colonne]), detail));
}

bool ChiffresSeulement(const QString& texte, int minimum, int maximum)
{
    if (texte.size() < minimum || texte.size() > maximum)
        return false;
    for (QChar c : texte)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "d/m/yyyy" or "d/m/yy" of a day of the calendar whose year the six-digit form
// can hold (1981 to 2080), as "dd/mm/yy"; empty when the text is not one.
QString NormaliserDate(const QString& texte)
{
    const QStringList parties = texte.trimmed().split(u'/');
    if (parties.size() != 3)
        return QString();
    const QString &jour = parties[0], &mois = parties[1], &annee = parties[2];
    if (!ChiffresSeulement(jour, 1, 2) || !ChiffresSeulement(mois, 1, 2)
        || !(ChiffresSeulement(annee, 2, 2) || ChiffresSeulement(annee, 4, 4)))
        return QString();
    int a = annee.toInt();
    if (annee.size() == 2)
        a += a <= 80 ? 2000 : 1900;
    TDateTime date;
    if (a < 1981 || a > 2080 || !TryEncodeDate(a, mois.toInt(), jour.toInt(), date))
        return QString();
    return jour.rightJustified(2, u'0') + u'/' + mois.rightJustified(2, u'0') + u'/' + annee.right(2);
}

QString LireDate(const QString& texte, bool videAccepte, const QString& fichier, int numLigne, int colonne)
{
    if (videAccepte && texte.trimmed().isEmpty())
        return QString();
    const QString date = NormaliserDate(texte);
    if (date.isEmpty())
        Refuser(fichier, numLigne, colonne,
                QStringLiteral("\"%1\" n'est pas une date valide (jj/mm/aaaa ou jj/mm/aa, "
                               "années 1981 à 2080)").arg(texte));
    return date;
}

// Empty or zero gives 0; anything StrToCurr refuses stops the run.
Currency LireMontant(const QString& texte, const QString& fichier, int numLigne, int colonne)
{
    if (texte.isEmpty())
        return Currency();
    Currency montant;
    if (!TryStrToCurr(texte, montant))
        Refuser(fichier, numLigne, colonne,
                QStringLiteral("\"%1\" n'est pas un montant valide (virgule décimale, "
                               "sans séparateur de milliers)").arg(texte));
    return montant;
}

// Rounded to cents, halves away from zero.
qint64 Centimes(Currency montant)
{
    const qint64 brut = montant.Raw();
    const qint64 demi = brut < 0 ? -50 : 50;
    return (brut + demi) / 100;
}

void VerifierTaille(Currency montant, const QString& texte, const QString& fichier, int numLigne,
                    int colonne)
{
    const qint64 centimes = Centimes(montant);
    if (centimes > CentimesMax || centimes < -CentimesMax)
        Refuser(fichier, numLigne, colonne,
                QStringLiteral("le montant \"%1\" dépasse les douze chiffres du fichier "
                               "d'interface (9999999999,99 au plus)").arg(texte));
}

// The credit wins when both sides are given; a negative amount goes to the
// other side with its absolute value.
void PlacerMontant(TLigneMultiDossier& ligne, Currency debit, Currency credit)
{
    const Currency montant = credit != Currency() ? credit : debit;
    bool auCredit = credit != Currency();
    if (montant < Currency())
        auCredit = !auCredit;
    ligne.Debit.clear();
    ligne.Credit.clear();
    if (montant == Currency())
        return;
    const QString texte = CurrToStr(montant < Currency() ? -montant : montant);
    (auCredit ? ligne.Credit : ligne.Debit) = texte;
}

// Writes the value at the field's place, cut or padded with blanks to its width.
void Ecrire(QString& texte, TPositionLigne p, QStringView valeur)
{
    QChar* d = texte.data() + (p.Debut - 1);
    const qsizetype n = qMin<qsizetype>(valeur.size(), p.Taille);
    std::copy(valeur.begin(), valeur.begin() + n, d);
    std::fill(d + n, d + p.Taille, QChar(u' '));
}

// The splitter writes the fields of type 2 up to INT_INT_50.
constexpr int NbChampsEcrits = 59;

// Positions of the written fields and the record with its constant values.
struct TModeleType2 {
    TDictionnairePositions Positions;
    QString Texte;
    TPositionLigne Dat, Lib, Cpt, Dc, Mt, Ech, Int, Jal, Pie3, Lib2, Int50;

    TModeleType2()
    {
        const TEnregistrement champs = TEnregistrement(COMPTA_ENREG_TYPE_2).first(NbChampsEcrits);
        Positions = CreerDictionnairePositions(champs);
        Texte = QString(LongueurEnregistrement(champs), u' ');
        const std::pair<const char*, const char16_t*> constantes[] = {
            {"INT_TYP", u"2"}, {"INT_JL", u"00"}, {"INT_REG", u"00"}, {"INT_LET", u"0"},
            {"INT_TJL", u"O"}, {"INT_DEVISE", u"E"}, {"INT_ANCIEN", u"0000"},
            {"INT_RAPDOR", u"000000"}, {"INT_DAAID", u"0000000000"},
            {"INT_QTE", u"000000000000"}, {"INT_TAUX", u"000000000000"},
            {"INT_NUM_FEC", u"000000000000"},
        };
        for (const auto& [champ, valeur] : constantes)
            Ecrire(Texte, Position(champ), QStringView(valeur));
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

} // namespace

QString TLigneMultiDossier::Joindre() const
{
    return QStringList{Dossier, Journal, DateEcriture, Piece, Compte, LibelleA, LibelleB,
                       Debit, Credit, Echeance, Libre}.join(u';');
}

TLigneMultiDossier TLigneMultiDossier::Separer(const QString& Ligne)
{
    QStringList c = Ligne.split(u';');
    while (c.size() < NbColonnes)
        c.append(QString());
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]};
}

QString FiltrerCaracteres(const QString& Texte)
{
    QString resultat;
    resultat.reserve(Texte.size());
    for (QChar c : Texte) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || u == u'\t' || u == u' ' || u == u'%' || u == u'\'' || u == u'-' || u == u'/'
            || u == u'_' || u == u'à' || u == u'ç' || u == u'è' || u == u'é' || u == u'ê'
            || u == u'€')
            resultat += c;
    }
    return resultat;
}

namespace {
void PartiesDate(const QString& date, QString& jour, QString& mois, QString& annee)
{
    const QStringList p = date.split(u'/');
    jour = p.size() > 0 && !p[0].isEmpty() ? p[0] : QStringLiteral("00");
    mois = p.size() > 1 ? p[1] : QStringLiteral("00");
    annee = p.size() > 2 ? p[2] : QStringLiteral("00");
}
} // namespace

QString FormaterDateAAMMJJ(const QString& Date)
{
    QString jour, mois, annee;
    PartiesDate(Date, jour, mois, annee);
    if (annee.size() == 4)
        annee = annee.right(2);
    return annee + mois.rightJustified(2, u'0') + jour.rightJustified(2, u'0');
}

bool MoisAnneeDifferents(const QString& DateGroupe, const QString& DateLigne)
{
    QString j1, m1, a1, j2, m2, a2;
    PartiesDate(DateGroupe, j1, m1, a1);
    PartiesDate(DateLigne, j2, m2, a2);
    return m1 != m2 || a1 != a2;
}

QStringList DecouperColonnes(const QString& Ligne)
{
    QStringList colonnes;
    if (Ligne.contains(u'\t')) {
        qsizetype debut = 0;
        for (qsizetype i = 0; i <= Ligne.size(); ++i) {
            if (i == Ligne.size() || Ligne[i] == u'\t' || Ligne[i] == u';') {
                colonnes.append(QStringView(Ligne).mid(debut, i - debut).trimmed().toString());
                debut = i + 1;
            }
        }
    } else {
        colonnes = Ligne.split(u';');
    }
    while (colonnes.size() < NbColonnes)
        colonnes.append(QString());
    if (colonnes.size() > NbColonnes)
        colonnes.resize(NbColonnes);
    return colonnes;
}

TLigneMultiDossier LireLigneMultiDossier(const QStringList& Colonnes, const QString& Fichier, int NumLigne)
{
    TLigneMultiDossier ligne;
    ligne.Dossier = FiltrerCaracteres(Colonnes[0]);
    ligne.Journal = Colonnes[1];
    ligne.DateEcriture = LireDate(Colonnes[2], false, Fichier, NumLigne, 2);
    ligne.Piece = Colonnes[3];
    ligne.Compte = Colonnes[4];
    if (ligne.Compte.isEmpty())
        Refuser(Fichier, NumLigne, 4, QStringLiteral("le numéro de compte n'est pas renseigné"));
    ligne.LibelleA = FiltrerCaracteres(Colonnes[5]);
    ligne.LibelleB = FiltrerCaracteres(Colonnes[6]);
    const Currency debit = LireMontant(Colonnes[7], Fichier, NumLigne, 7);
    const Currency credit = LireMontant(Colonnes[8], Fichier, NumLigne, 8);
    VerifierTaille(debit, Colonnes[7], Fichier, NumLigne, 7);
    VerifierTaille(credit, Colonnes[8], Fichier, NumLigne, 8);
    PlacerMontant(ligne, debit, credit);
    ligne.Echeance = LireDate(Colonnes[9], true, Fichier, NumLigne, 9);
    ligne.Libre = Colonnes[10];
    return ligne;
}

QString PrefixerCompte(const QString& Compte)
{
    const QString compte = Compte.left(12);
    if (compte.startsWith(u'C') || compte.startsWith(u'F'))
        return compte;
    return u'G' + compte;
}

QString EnregistrementType2(const TLigneMultiDossier& Ligne)
{
    const bool credit = !Ligne.Credit.isEmpty();
    const QString& texteMontant = credit ? Ligne.Credit : Ligne.Debit;
    if (texteMontant.isEmpty())
        return QString();
    static const TModeleType2 m;
    const QString libelleA = Ligne.LibelleA.left(50);
    const QString libelleB = Ligne.LibelleB.left(50);
    QString texte = m.Texte;
    Ecrire(texte, m.Dat, FormaterDateAAMMJJ(Ligne.DateEcriture));
    Ecrire(texte, m.Lib, libelleB);
    Ecrire(texte, m.Cpt, PrefixerCompte(Ligne.Compte));
    Ecrire(texte, m.Dc, credit ? u"1" : u"0");
    Ecrire(texte, m.Mt, QString::number(Centimes(StrToCurr(texteMontant))).rightJustified(12, u'0'));
    Ecrire(texte, m.Ech, Ligne.Echeance.isEmpty() ? QStringLiteral("000000")
                                                  : FormaterDateAAMMJJ(Ligne.Echeance));
    Ecrire(texte, m.Int, libelleA);
    Ecrire(texte, m.Jal, Ligne.Journal.left(4));
    Ecrire(texte, m.Pie3, Ligne.Piece.left(16));
    Ecrire(texte, m.Lib2, libelleB);
    Ecrire(texte, m.Int50, libelleA);
    return texte;
}
