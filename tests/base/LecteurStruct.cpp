#include "LecteurStruct.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Characters of bytes 0x80 to 0x9F in Windows-1252; the other bytes are Latin-1.
// The five unassigned bytes keep their C1 control value.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecoderWindows1252(const QByteArray& octets)
{
    QString texte;
    texte.reserve(octets.size());
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        texte.append(octet >= 0x80 && octet <= 0x9F ? QChar(kWindows1252[octet - 0x80]) : QChar(octet));
    }
    return texte;
}

enum class Section { Champs, Index, Tables };

// The text after the first "VERSION:", trimmed: an integer gives that number,
// no "VERSION:" gives 0, anything else -1.
int LireVersion(const QString& ligne)
{
    const int pos = ligne.indexOf(QLatin1String("VERSION:"));
    if (pos < 0)
        return 0;
    bool ok = false;
    const int version = ligne.mid(pos + 8).trimmed().toInt(&ok);
    return ok ? version : -1;
}

ChampStruct LireLigneChamp(const QString& ligne, int numero)
{
    QStringList elements = ligne.split(QLatin1Char(';'));
    while (elements.size() < 7)
        elements.append(QString());
    ChampStruct champ;
    champ.table = elements[0].toUpper();
    champ.champ = elements[1].toUpper();
    champ.type = elements[2].toUpper();
    champ.taille = elements[3].toUpper();
    champ.videAutorise = elements[4].toUpper();
    champ.nullInterdit = elements[5].toUpper();
    champ.defaut = elements[6];
    champ.ligne = numero;
    return champ;
}

bool LireLigneIndex(const QString& ligne, int numero, IndexStruct& index)
{
    QStringList elements = ligne.split(QLatin1Char(';'));
    while (elements.size() < 3)
        elements.append(QString());
    index.table = elements[0];
    index.nom = elements[1];
    index.prop = elements[2];
    index.ligne = numero;
    for (int i = 3; i < elements.size(); i += 2) {
        index.champs.append(elements[i]);
        index.tris.append(i + 1 < elements.size() ? elements[i + 1] : QString());
    }
    return !index.champs.isEmpty();
}

} // namespace

QString DecoderTexteStruct(const QByteArray& octets)
{
    if (octets.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(octets.mid(3));
    if (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF")) {
        QStringDecoder decodeur(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        QString texte = decodeur.decode(octets);
        if (texte.startsWith(QChar(0xFEFF)))
            texte.remove(0, 1);
        return texte;
    }
    return DecoderWindows1252(octets);
}

FichierStruct LireTexteStruct(const QString& texte)
{
    FichierStruct fichier;
    Section section = Section::Champs;
    const QStringList lignes = texte.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lignes.size(); ++i) {
        const QString ligne = lignes[i].trimmed();
        const int numero = i + 1;
        if (ligne.isEmpty())
            continue;
        if (ligne.contains(QLatin1String("#STRUCTURE"))) {
            section = Section::Champs;
            fichier.version = LireVersion(ligne);
        } else if (ligne.contains(QLatin1String("#INDEX"))) {
            section = Section::Index;
        } else if (ligne.contains(QLatin1String("#TABLES"))) {
            section = Section::Tables;
        } else if (section == Section::Champs) {
            fichier.champs.append(LireLigneChamp(ligne, numero));
        } else if (section == Section::Index) {
            IndexStruct index;
            if (!LireLigneIndex(ligne, numero, index)) {
                fichier.erreur = QStringLiteral("ligne %1 : index \"%2\" sans champ").arg(QString::number(numero), index.nom);
                return fichier;
            }
            fichier.index.append(index);
        } else {
            fichier.tables.append(ligne);
        }
    }
    return fichier;
}

FichierStruct LireFichierStruct(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        FichierStruct vide;
        vide.erreur = QStringLiteral("fichier \"%1\" illisible").arg(chemin);
        return vide;
    }
    return LireTexteStruct(DecoderTexteStruct(fichier.readAll()));
}
