#include "U_Cryptage.h"

#include "CodePage.h"
#include "Exceptions.h"

#include <limits>

namespace {

const QString MarqueurAdminVide = QStringLiteral("PWX_OKRA_BELTS");
constexpr QChar PrefixeNormal = u'#';
constexpr QChar PrefixeAdmin = u'$';

QChar Prefixe(bool admin)
{
    return admin ? PrefixeAdmin : PrefixeNormal;
}

quint8 OctetBrouillage(quint8 cle, bool admin)
{
    return admin ? quint8(cle >> 1) : cle;
}

int ChiffreHexa(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The password's text never goes into a message: messages reach the error
// report.
[[noreturn]] void PaireIncorrecte(qsizetype position)
{
    throw EConvertError(
        QStringLiteral("Mot de passe crypté incorrect : paire hexadécimale invalide en position %1").arg(position));
}

} // namespace

QString CrypterMotDePasse(const QString& MotDePasse, quint8 Cle, bool Admin)
{
    const QString texte = (Admin && MotDePasse.isEmpty()) ? MarqueurAdminVide : MotDePasse;
    const QByteArray ansi = CodePage::EncoderAnsi(texte);
    // A character with no ANSI byte would be stored as "?" and the password
    // could never be given back; refuse it rather than store another one.
    if (CodePage::DecoderAnsi(ansi) != texte)
        throw EConvertError(QStringLiteral("Le mot de passe contient un caractère qui ne peut pas être enregistré."));

    const quint8 octet = OctetBrouillage(Cle, Admin);
    static constexpr char Chiffres[] = "0123456789abcdef";
    QString resultat;
    resultat.reserve(1 + 2 * ansi.size());
    resultat += Prefixe(Admin);
    for (const char c : ansi) {
        const quint8 brouille = quint8(c) ^ octet;
        resultat += QLatin1Char(Chiffres[brouille >> 4]);
        resultat += QLatin1Char(Chiffres[brouille & 0x0F]);
    }
    return resultat;
}

QString DecrypterMotDePasse(const QString& Chaine, quint8 Cle, bool Admin)
{
    if (!Chaine.startsWith(Prefixe(Admin)))
        return Chaine;

    const quint8 octet = OctetBrouillage(Cle, Admin);
    QByteArray ansi;
    ansi.reserve(Chaine.size() / 2);
    for (qsizetype i = 1; i < Chaine.size(); i += 2) {
        if (i + 1 >= Chaine.size())
            PaireIncorrecte(i + 1);
        const int fort = ChiffreHexa(Chaine[i]);
        const int faible = ChiffreHexa(Chaine[i + 1]);
        if (fort < 0 || faible < 0)
            PaireIncorrecte(i + 1);
        ansi += char(quint8(fort * 16 + faible) ^ octet);
    }
    const QString resultat = CodePage::DecoderAnsi(ansi);
    if (Admin && resultat == MarqueurAdminVide)
        return QString();
    return resultat;
}

QString DecrypterMotDePasse(const QString& Chaine, quint8 Cle)
{
    return DecrypterMotDePasse(Chaine, Cle, Chaine.startsWith(PrefixeAdmin));
}

int HexaVersEntier(const QString& Chaine)
{
    qint64 valeur = 0;
    for (const QChar c : Chaine) {
        const int chiffre = ChiffreHexa(c);
        if (chiffre < 0)
            throw EConvertError(QStringLiteral("'%1' n'est pas une valeur hexadécimale correcte").arg(Chaine));
        valeur = valeur * 16 + chiffre;
        if (valeur > std::numeric_limits<int>::max())
            throw EIntOverflow(QStringLiteral("Débordement d'entier : '%1'").arg(Chaine));
    }
    return int(valeur);
}
