#include "U_CodeCabinetDossier.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "FiltreCaracteres.h"
#include "TexteMontrable.h"
#include "TexteOutils.h"

#include <QFile>

#include <algorithm>

#include <climits>

QString CodeCabinetDossier(const QString& CabCode, const QString& DosCode)
{
    return CabCode.size() == 1 ? CabCode + DosCode : CabCode + QLatin1Char(' ') + DosCode;
}

bool SeparerCodeCabinetDossier(const QString& Code, QString& CabCode, QString& DosCode)
{
    CabCode.clear();
    DosCode.clear();
    if (Trim(Code).isEmpty())
        return false;
    const qsizetype blanc = Code.indexOf(QLatin1Char(' '));
    if (blanc >= 0) {
        CabCode = Code.left(blanc);
        DosCode = Code.mid(blanc + 1);
    } else {
        CabCode = Code.left(1);
        DosCode = Code.mid(1);
    }
    return true;
}

QString RefusCode(const QString& Nature, const QString& Code)
{
    if (Code.trimmed().isEmpty()) return QStringLiteral("Le code %1 est vide !").arg(Nature);
    if (Code.contains(u'/'))
        return QStringLiteral("Le code %1 \"%2\" contient \"/\", qui ne peut pas entrer dans un nom de fichier !").arg(Nature, Code);
    if (FiltrerCaracteres(Code) == Code) return QString();
    QString refuses;
    for (const QChar c : Code)
        if (FiltrerCaracteres(QStringView(&c, 1)).isEmpty() && !refuses.contains(c)) refuses += c;
    return QStringLiteral("Le code %1 \"%2\" contient des caractères que l'import des écritures ne garde pas : \"%3\" !")
        .arg(Nature, Code, refuses);
}

QString RefusCodeCabinet(const QString& Code)
{
    if (Code.trimmed().isEmpty()) return QStringLiteral("Le code cabinet est vide !");
    for (const QChar separateur : {u'/', u'\\'})
        if (Code.contains(separateur))
            return QStringLiteral("Le code cabinet \"%1\" contient \"%2\", qui ne peut pas entrer dans un nom de fichier !")
                .arg(Code, separateur);
    if (Code == QLatin1String(".") || Code == QLatin1String(".."))
        return QStringLiteral("Le code cabinet \"%1\" désigne un répertoire parent !").arg(Code);
    // The blank joins the firm code to its dossiers' in their folders' names: read back, a firm code
    // holding one would be cut there.
    const bool illisible = std::any_of(Code.cbegin(), Code.cend(), [](QChar c) {
        return c.isSpace() || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c.category() == QChar::Other_Format;
    });
    if (illisible)
        return QStringLiteral("Le code cabinet \"%1\" contient un blanc, un caractère de contrôle ou un caractère invisible, qui "
                              "couperait le nom des répertoires de ses dossiers ou le rendrait trompeur !")
            .arg(TexteMontrable(Code));
    return QString();
}

QString CodeMontre(const QString& Code)
{
    return Code.size() <= 40 ? Code : Code.left(40) + QStringLiteral("…");
}

QString RefusLongueurRepertoire(const QString& CabCode, const QString& DosCode)
{
    const qsizetype octets = QFile::encodeName(CodeCabinetDossier(CabCode, DosCode)).size();
    if (octets <= NAME_MAX) return QString();
    return QStringLiteral("Les codes cabinet \"%1\" (%2 caractères) et dossier \"%3\" (%4 caractères) sont trop longs : le nom du "
                          "répertoire du dossier aurait %5 octets, %6 au plus. Rien n'a été créé.")
        .arg(CodeMontre(CabCode), QString::number(CabCode.size()), CodeMontre(DosCode), QString::number(DosCode.size()),
             QString::number(octets), QString::number(NAME_MAX));
}

QString RepertoireCabinetDossier(const QString& Racine, const QString& CabCode, const QString& DosCode)
{
    const QString nom = CodeCabinetDossier(CabCode, DosCode);
    const auto separateur = [](const QString& Code) { return Code.contains(u'/') || Code.contains(u'\\'); };
    if (separateur(CabCode) || separateur(DosCode) || nom == QLatin1String(".") || nom == QLatin1String(".."))
        throw EGestion(QStringLiteral("Le code \"%1\" ne peut pas nommer un répertoire du cabinet : il contient \"/\" ou \"\\\" "
                                      "ou désigne un répertoire parent. Rien n'a été créé.")
                           .arg(nom));
    return CheminWindows::Joindre(Racine, nom);
}
