#include "U_TexteRTF.h"

#include "CodePage.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Groups whose content is never shown: font, colour and style tables, document information,
// pictures, objects, headers and footers, lists and the other tables of the document.
const QSet<QString>& DestinationsCachees()
{
    // Names are compared with their case. The code of a field, \fldinst, is listed but its result,
    // \fldrslt, is not, so the result shows.
    static const QSet<QString> noms = {
        QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
        QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("object"),
        QStringLiteral("header"), QStringLiteral("headerl"), QStringLiteral("headerr"),
        QStringLiteral("headerf"), QStringLiteral("footer"), QStringLiteral("footerl"),
        QStringLiteral("footerr"), QStringLiteral("footerf"), QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"), QStringLiteral("revtbl"), QStringLiteral("rsidtbl"),
        QStringLiteral("filetbl"), QStringLiteral("xmlnstbl"), QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"), QStringLiteral("datastore"),
        QStringLiteral("generator"), QStringLiteral("pntext"), QStringLiteral("pntxta"),
        QStringLiteral("pntxtb"), QStringLiteral("fldinst"), QStringLiteral("nonshppict"),
    };
    return noms;
}

// Control words that stand for a character or a break.
QString TexteDuMot(const QString& Mot)
{
    // A table row "a\cell b\cell\row" gives "a", tab, "b", tab, CR LF. A word not listed gives an
    // empty text, so formatting such as \b leaves no trace.
    static const QHash<QString, QString> textes = {
        {QStringLiteral("par"), QStringLiteral("\r\n")},   {QStringLiteral("line"), QStringLiteral("\r\n")},
        {QStringLiteral("sect"), QStringLiteral("\r\n")},  {QStringLiteral("page"), QStringLiteral("\r\n")},
        {QStringLiteral("row"), QStringLiteral("\r\n")},   {QStringLiteral("tab"), QStringLiteral("\t")},
        {QStringLiteral("cell"), QStringLiteral("\t")},    {QStringLiteral("emdash"), QStringLiteral("\u2014")},
        {QStringLiteral("endash"), QStringLiteral("\u2013")}, {QStringLiteral("bullet"), QStringLiteral("\u2022")},
        {QStringLiteral("lquote"), QStringLiteral("\u2018")}, {QStringLiteral("rquote"), QStringLiteral("\u2019")},
        {QStringLiteral("ldblquote"), QStringLiteral("\u201C")}, {QStringLiteral("rdblquote"), QStringLiteral("\u201D")},
        {QStringLiteral("emspace"), QStringLiteral(" ")},  {QStringLiteral("enspace"), QStringLiteral(" ")},
        {QStringLiteral("qmspace"), QStringLiteral(" ")},
    };
    return textes.value(Mot);
}

struct TEtatGroupe {
    bool Cache = false;
    int Repli = 1; // characters that follow a \uN in place of it (\ucN)
};

class TLecteurRTF {
public:
    explicit TLecteurRTF(const QString& Texte) : FTexte(Texte) {}
    QString Lire();

private:
    void LireControle();
    void AppliquerMot(const QString& Mot, bool AvecNombre, qint64 Nombre);
    void Ecrire(const QString& Texte);
    void EcrireOctet(char Octet);
    void ViderOctets();
    bool SauterRepli();
    qint64 LireNombre(bool& Present);

    // A reference, not a copy: the text must outlive the reader.
    const QString& FTexte;
    qsizetype FPos = 0;
    QString FSortie;
    QByteArray FOctets; // ANSI bytes of "\'hh", decoded together
    TEtatGroupe FEtat;
    std::vector<TEtatGroupe> FPile;
    int FASauter = 0;
};

QString TLecteurRTF::Lire()
{
    while (FPos < FTexte.size()) {
        const QChar c = FTexte[FPos++];
        if (c == u'{') {
            FPile.push_back(FEtat);
        } else if (c == u'}') {
            // An extra closing brace leaves the state as it is, since an empty stack cannot be
            // popped.
            if (!FPile.empty()) {
                FEtat = FPile.back();
                FPile.pop_back();
            }
            FASauter = 0;
        } else if (c == u'\\') {
            LireControle();
        } else if (c != u'\r' && c != u'\n' && !SauterRepli()) {
            Ecrire(QString(c));
        }
    }
    ViderOctets();
    return FSortie;
}

// A number after a control word: optional "-", digits; kept within a sane range.
qint64 TLecteurRTF::LireNombre(bool& Present)
{
    const bool negatif = FPos < FTexte.size() && FTexte[FPos] == u'-';
    if (negatif)
        ++FPos;
    qint64 valeur = 0;
    Present = false;
    while (FPos < FTexte.size() && FTexte[FPos] >= u'0' && FTexte[FPos] <= u'9') {
        // The cap keeps a long run of digits from overflowing; the remaining digits are still
        // consumed.
        valeur = qMin<qint64>(valeur * 10 + (FTexte[FPos].unicode() - u'0'), 1'000'000'000);
        Present = true;
        ++FPos;
    }
    return negatif ? -valeur : valeur;
}

void TLecteurRTF::LireControle()
{
    if (FPos >= FTexte.size())
        return;
    const QChar c = FTexte[FPos++];
    const bool lettre = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (!lettre) {
        if (c == u'\'') {
            bool ok = false;
            // Two characters are passed even when they are not hexadecimal. FPos may then go
            // beyond the end, which the "less than" tests elsewhere allow. A valid byte counts as
            // one fallback character.
            const int octet = FTexte.mid(FPos, 2).toInt(&ok, 16);
            FPos += 2;
            if (ok && !SauterRepli())
                EcrireOctet(static_cast<char>(octet));
        } else if (c == u'*') {
            // The rest of the group is hidden whatever word follows, known or not.
            FEtat.Cache = true;
        } else if (c == u'~') {
            Ecrire(QStringLiteral("\u00A0"));
        } else if (c == u'_') {
            Ecrire(QStringLiteral("\u2011"));
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            if (!SauterRepli())
                Ecrire(QString(c));
        } else if (c == u'\r' || c == u'\n') {
            Ecrire(QStringLiteral("\r\n"));
        }
        // Other symbols, such as the optional hyphen \-, write nothing.
        return;
    }
    const qsizetype debut = FPos - 1;
    while (FPos < FTexte.size() && ((FTexte[FPos] >= u'a' && FTexte[FPos] <= u'z') || (FTexte[FPos] >= u'A' && FTexte[FPos] <= u'Z')))
        ++FPos;
    const QString mot = FTexte.mid(debut, FPos - debut);
    bool avecNombre = false;
    const qint64 nombre = LireNombre(avecNombre);
    // One blank ends the word and is not text; a second one is shown.
    if (FPos < FTexte.size() && FTexte[FPos] == u' ')
        ++FPos;
    AppliquerMot(mot, avecNombre, nombre);
}

void TLecteurRTF::AppliquerMot(const QString& Mot, bool AvecNombre, qint64 Nombre)
{
    if (DestinationsCachees().contains(Mot)) {
        FEtat.Cache = true;
    } else if (Mot == u"uc") {
        FEtat.Repli = static_cast<int>(std::clamp<qint64>(Nombre, 0, 10));
    } else if (Mot == u"u" && AvecNombre) {
        const qint64 code = Nombre < 0 ? Nombre + 65536 : Nombre;
        if (code > 0 && code <= 0xFFFF)
            Ecrire(QString(QChar(static_cast<char16_t>(code))));
        FASauter = FEtat.Repli;
    } else {
        const QString texte = TexteDuMot(Mot);
        if (!texte.isEmpty())
            Ecrire(texte);
    }
}

// The characters a reader that knows "\uN" skips after it.
bool TLecteurRTF::SauterRepli()
{
    if (FASauter == 0)
        return false;
    --FASauter;
    return true;
}

void TLecteurRTF::Ecrire(const QString& Texte)
{
    if (FEtat.Cache)
        return;
    // Waiting bytes come before this text, so they are decoded first to keep the order.
    ViderOctets();
    FSortie += Texte;
}

void TLecteurRTF::EcrireOctet(char Octet)
{
    // Hidden bytes must be dropped here, because ViderOctets does not look at the state.
    if (!FEtat.Cache)
        FOctets.append(Octet);
}

void TLecteurRTF::ViderOctets()
{
    if (FOctets.isEmpty())
        return;
    FSortie += CodePage::DecoderAnsi(FOctets);
    FOctets.clear();
}

} // namespace

QString TexteDepuisRTF(const QString& RichText)
{
    if (!RichText.trimmed().startsWith(QLatin1String("{\\rtf")))
        return RichText;
    QString texte = TLecteurRTF(RichText).Lire();
    // The control's last paragraph mark is not part of its text.
    if (texte.endsWith(QLatin1String("\r\n")))
        texte.chop(2);
    // "{\rtf1 a\par\par}" ends as "a" and one CR LF, since only one mark is removed.
    return texte;
}
