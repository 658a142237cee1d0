#include "U_TailleImageRTF.h"

#include "U_UnitesRTF.h"

#include <QRegularExpression>

QByteArray TailleImageRTF(const QByteArray& Groupe, const QSizeF& Taille)
{
    QString texte = QString::fromLatin1(Groupe);
    // The size words and the space that may end them; a picture's data is hexadecimal text or
    // "\bin" bytes that hold no backslash followed by these words in practice.
    static const QRegularExpression taille(QStringLiteral(R"(\\(picwgoal|pichgoal|picscalex|picscaley)-?\d+ ?)"));
    texte.remove(taille);
    const QString mots = QStringLiteral("\\picwgoal%1\\pichgoal%2").arg(QString::number(qRound(Taille.width() * TwipsParPixel)), QString::number(qRound(Taille.height() * TwipsParPixel)));
    static const QRegularExpression image(QStringLiteral(R"(\\pict(?![a-zA-Z]))"));
    qsizetype decalage = 0;
    for (auto it = image.globalMatch(texte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        texte.insert(m.capturedEnd() + decalage, mots);
        decalage += mots.size();
    }
    return texte.toLatin1();
}
