/*
 * Carries a hyperlink between the bytes of an RTF field and a character format. Reading, the field
 * group is decoded to its instruction text, the text is split into words, and the words give the
 * target, which goes into the format as its anchor together with the instruction itself. Writing,
 * the kept instruction is parsed again and reused if it still gives the format's anchor; otherwise
 * a new one is built from the anchor, quoted so that the same splitting reads it back.
 */
#include "U_LienRTF.h"

#include "CodePage.h"
#include "U_ImageRTF.h"

#include <QStringList>
#include <QTextCharFormat>

#include <cctype>

namespace {

// Must stay distinct from the other custom format properties, such as UserProperty + 21 for joined
// tables.
constexpr int ProprieteInstructionLien = QTextFormat::UserProperty + 20;

bool EstLettre(char C)
{
    // The cast matters: std::isalpha is undefined for a negative char, which a byte above 127 can
    // be.
    return std::isalpha(static_cast<unsigned char>(C)) != 0;
}

// The words of an instruction: a quoted one without its quotes, "\\" and "\"" in it standing for
// '\' and '"'; a switch ("\l") as it stands.
QStringList MotsInstruction(const QString& Instruction)
{
    QStringList mots;
    for (qsizetype i = 0; i < Instruction.size();) {
        if (Instruction[i].isSpace()) {
            ++i;
            continue;
        }
        QString mot;
        if (Instruction[i] == u'"') {
            for (++i; i < Instruction.size() && Instruction[i] != u'"'; ++i) {
                if (Instruction[i] == u'\\' && i + 1 < Instruction.size() && (Instruction[i + 1] == u'\\' || Instruction[i + 1] == u'"'))
                    ++i;
                mot += Instruction[i];
            }
            // Steps over the closing quote. A quote never closed takes the rest of the text, and i
            // then passes the end, which the outer loop's test allows.
            ++i;
        } else {
            while (i < Instruction.size() && !Instruction[i].isSpace())
                mot += Instruction[i++];
        }
        mots << mot;
    }
    return mots;
}

QString Guillemets(QString Texte)
{
    // Backslashes are doubled first: done second, that would also double those put before the
    // quotes.
    return u'"' + Texte.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

} // namespace

QString InstructionGroupeChampRTF(QByteArrayView Groupe)
{
    const qsizetype debut = Groupe.indexOf(QByteArrayView("\\fldinst"));
    if (debut < 0)
        return {};
    qsizetype fin = FinGroupeRTF(Groupe, Groupe.lastIndexOf('{', debut));
    // The brace before the word may open a group closed before it: the instruction then runs to
    // the field's end.
    if (fin < debut + 8)
        fin = Groupe.size();
    QString texte;
    int sauts = 0;
    for (qsizetype i = debut + 8; i < fin;) {
        const char c = Groupe[i];
        if (c == '{' && Groupe.sliced(i).startsWith("{\\*")) {
            i = FinGroupeRTF(Groupe, i);
        } else if (c == '\\' && i + 1 < fin && EstLettre(Groupe[i + 1])) {
            qsizetype mot = i + 1;
            while (mot < fin && EstLettre(Groupe[mot]))
                ++mot;
            qsizetype nombre = mot;
            if (nombre < fin && Groupe[nombre] == '-')
                ++nombre;
            while (nombre < fin && std::isdigit(static_cast<unsigned char>(Groupe[nombre])))
                ++nombre;
            if (Groupe.sliced(i + 1, mot - i - 1) == "u" && nombre > mot) {
                const int code = QByteArrayView(Groupe.sliced(mot, nombre - mot)).toInt();
                texte += QChar(static_cast<char16_t>(code < 0 ? code + 65536 : code));
                sauts = 1;
            }
            i = nombre < fin && Groupe[nombre] == ' ' ? nombre + 1 : nombre;
            continue;
        } else if (c == '\\' && i + 3 < fin && Groupe[i + 1] == '\'') {
            if (sauts > 0)
                --sauts;
            else
                texte += CodePage::DepuisAnsi(char(QByteArrayView(Groupe.sliced(i + 2, 2)).toInt(nullptr, 16)));
            i += 4;
        } else if (c == '\\' && i + 1 < fin) {
            texte += QChar::fromLatin1(Groupe[i + 1]);
            i += 2;
        } else {
            if (sauts > 0)
                --sauts;
            else if (c != '{' && c != '}' && c != '\r' && c != '\n')
                texte += QChar::fromLatin1(c);
            ++i;
        }
        sauts = 0;
    }
    return texte.trimmed();
}

QString CibleLienRTF(const QString& Instruction)
{
    const QStringList mots = MotsInstruction(Instruction);
    if (mots.isEmpty() || mots[0].compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return {};
    QString cible, signet;
    for (qsizetype i = 1; i < mots.size(); ++i) {
        if (mots[i].startsWith(u'\\')) {
            // A switch with an argument takes it; "\l" names a place of the document.
            const bool argument = mots[i].size() == 2 && QStringLiteral("lotLOT").contains(mots[i][1]);
            if (argument && i + 1 < mots.size()) {
                if (mots[i][1].toLower() == u'l')
                    signet = mots[i + 1];
                // Passes over the argument, so that the tip in HYPERLINK \o "Tip" "a.htm" is not
                // taken for the target.
                ++i;
            }
        } else if (cible.isEmpty()) {
            cible = mots[i];
        }
    }
    // "a.htm" with the place "b" gives "a.htm#b"; a place alone gives "#b".
    return signet.isEmpty() ? cible : cible + u'#' + signet;
}

void SetLienRTF(QTextCharFormat& Format, const QString& Instruction)
{
    const QString cible = CibleLienRTF(Instruction);
    if (cible.isEmpty())
        return;
    Format.setAnchor(true);
    Format.setAnchorHref(cible);
    Format.setProperty(ProprieteInstructionLien, Instruction);
}

QString InstructionLienRTF(const QTextCharFormat& Format)
{
    const QString lue = Format.stringProperty(ProprieteInstructionLien);
    const QString cible = Format.anchorHref();
    // An anchor changed since the reading no longer matches, and the old instruction with its
    // switches is dropped.
    if (!lue.isEmpty() && CibleLienRTF(lue) == cible)
        return lue;
    const qsizetype diese = cible.indexOf(u'#');
    QString instruction = QStringLiteral("HYPERLINK");
    // At 0 the target is only a place: "#b" gives HYPERLINK \l "b", while "a.htm#b" gives
    // HYPERLINK "a.htm" \l "b".
    if (diese != 0)
        instruction += u' ' + Guillemets(diese < 0 ? cible : cible.left(diese));
    if (diese >= 0)
        instruction += QStringLiteral(" \\l ") + Guillemets(cible.mid(diese + 1));
    return instruction;
}
