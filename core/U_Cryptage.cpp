#include "U_Cryptage.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace {

// The message the Windows provider gave for a cipher text it cannot open.
const QString DonneesIncorrectes = QStringLiteral("Données incorrectes.");

[[noreturn]] void ErreurFournisseur()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    QString detail;
    if (code != 0) {
        char texte[256];
        ERR_error_string_n(code, texte, sizeof texte);
        detail = QStringLiteral(" (%1)").arg(QString::fromLatin1(texte));
    }
    throw EOSError(QStringLiteral("Erreur du fournisseur de chiffrement") + detail);
}

struct LibererContexte {
    void operator()(EVP_CIPHER_CTX* contexte) const { EVP_CIPHER_CTX_free(contexte); }
};
using ContexteChiffrement = std::unique_ptr<EVP_CIPHER_CTX, LibererContexte>;

// One pass of `algorithme` over `donnees`, with a zero initialisation vector
// where the mode has one. Padding is PKCS #7 when `bourrage` is set.
QByteArray Appliquer(const EVP_CIPHER* algorithme, const unsigned char* cle, const QByteArray& donnees,
                     bool chiffrer, bool bourrage)
{
    ContexteChiffrement contexte(EVP_CIPHER_CTX_new());
    if (!contexte)
        ErreurFournisseur();
    const unsigned char vecteur[16] = {};
    if (EVP_CipherInit_ex(contexte.get(), algorithme, nullptr, cle, vecteur, chiffrer ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(contexte.get(), bourrage ? 1 : 0) != 1)
        ErreurFournisseur();

    QByteArray resultat(donnees.size() + EVP_CIPHER_CTX_block_size(contexte.get()), Qt::Uninitialized);
    auto* sortie = reinterpret_cast<unsigned char*>(resultat.data());
    int longueur = 0;
    int fin = 0;
    const bool reussi =
        EVP_CipherUpdate(contexte.get(), sortie, &longueur,
                         reinterpret_cast<const unsigned char*>(donnees.constData()), int(donnees.size())) == 1
        && EVP_CipherFinal_ex(contexte.get(), sortie + longueur, &fin) == 1;
    if (!reussi) {
        ERR_clear_error();
        throw EOSError(DonneesIncorrectes);
    }
    resultat.truncate(longueur + fin);
    return resultat;
}

QByteArray Chiffrer(const TCleAES& cle, const QByteArray& donnees)
{
    return Appliquer(EVP_aes_128_cbc(), cle.Octets(), donnees, true, true);
}

QByteArray Dechiffrer(const TCleAES& cle, const QByteArray& donnees)
{
    return Appliquer(EVP_aes_128_cbc(), cle.Octets(), donnees, false, true);
}

QByteArray VersUtf16LE(const QString& texte)
{
    QByteArray octets(texte.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(texte.utf16(), texte.size(), octets.data());
    return octets;
}

QString DepuisUtf16LE(const QByteArray& octets)
{
    // An odd byte count means the cipher text was not one of ours.
    if (octets.size() % 2 != 0)
        throw EOSError(DonneesIncorrectes);
    QString texte(octets.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(octets.constData(), texte.size(), texte.data());
    return texte;
}

} // namespace

TCleAES::TCleAES(const QString& CleTexte)
{
    const QByteArray octets = VersUtf16LE(CleTexte);
    unsigned char empreinte[SHA256_DIGEST_LENGTH];
    if (!SHA256(reinterpret_cast<const unsigned char*>(octets.constData()), size_t(octets.size()), empreinte))
        ErreurFournisseur();
    std::memcpy(FOctets, empreinte, Taille);
    OPENSSL_cleanse(empreinte, sizeof empreinte);
}

TCleAES::~TCleAES()
{
    OPENSSL_cleanse(FOctets, sizeof FOctets);
}

std::unique_ptr<TCleAES> CryptageAES::CreerCle(const QString& Cle)
{
    return std::make_unique<TCleAES>(Cle);
}

QString CryptageAES::Base64_Encode(const QByteArray& Value)
{
    return QString::fromLatin1(Value.toBase64());
}

QByteArray CryptageAES::Base64_Decode(const QString& Value)
{
    const auto decodage = QByteArray::fromBase64Encoding(Value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodage || Value.size() % 4 != 0)
        throw EConvertError(QStringLiteral("Texte Base64 incorrect : '%1'").arg(Value.left(64)));
    return *decodage;
}

QString CryptageAES::Encrypter(const QString& Cle, const QString& Chaine)
{
    if (Chaine.isEmpty())
        return QString();
    return Encrypter(*CreerCle(Cle), Chaine);
}

QString CryptageAES::Encrypter(const TCleAES& Cle, const QString& Chaine)
{
    return Base64_Encode(Chiffrer(Cle, VersUtf16LE(Chaine)));
}

QString CryptageAES::Decrypter(const QString& Cle, const QString& Chaine)
{
    if (Chaine.isEmpty())
        return QString();
    return Decrypter(*CreerCle(Cle), Chaine);
}

QString CryptageAES::Decrypter(const TCleAES& Cle, const QString& Chaine)
{
    if (Chaine.isEmpty())
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : texte crypté vide"));
    return DepuisUtf16LE(Dechiffrer(Cle, Base64_Decode(Chaine)));
}

QString CryptageAES::EncrypterDouble(const TCleAES& CleFixe, const TCleAES& CleUUID, const QString& Chaine)
{
    if (Chaine.isEmpty())
        return QString();
    return Base64_Encode(Chiffrer(CleUUID, Chiffrer(CleFixe, VersUtf16LE(Chaine))));
}

QString CryptageAES::EncrypterAES128Url(const TCleAES& Cle, const QString& Chaine)
{
    QString texte = Encrypter(Cle, Chaine);
    texte.replace(QLatin1Char('+'), QLatin1Char('-'));
    texte.replace(QLatin1Char('/'), QLatin1Char('_'));
    return texte;
}

// The stream variant.

namespace {

constexpr int TailleCleFlux = 32;
constexpr int TailleBlocCryptage = 16;
constexpr int TailleCompte = 4;

// n bytes of the UTF-16LE form, n being the length in characters: a key text
// of 16 characters gives its first 8 characters. Kept as it is, since texts
// encrypted elsewhere with this rule must stay readable.
QByteArray CleFlux(const QString& cle)
{
    QByteArray octets(TailleCleFlux, '\0');
    const QByteArray utf16 = VersUtf16LE(cle);
    const int n = int(std::min<qsizetype>(cle.size(), TailleCleFlux));
    std::memcpy(octets.data(), utf16.constData(), size_t(n));
    return octets;
}

QByteArray AppliquerFlux(const QString& cle, const QByteArray& donnees, bool chiffrer)
{
    const QByteArray octetsCle = CleFlux(cle);
    return Appliquer(EVP_aes_256_ecb(), reinterpret_cast<const unsigned char*>(octetsCle.constData()), donnees,
                     chiffrer, false);
}

QByteArray OctetsDepuisHexa(const QString& texte)
{
    if (texte.size() % 2 != 0)
        throw EConvertError(QStringLiteral("Texte crypté incorrect : nombre impair de chiffres hexadécimaux"));
    QByteArray octets(texte.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < octets.size(); ++i)
        octets[i] = char(HexaVersEntier(texte.mid(2 * i, 2)));
    return octets;
}

} // namespace

QString CryptageAES::EncrypterAES(const QString& Cle, const QString& Chaine)
{
    QByteArray clair = CodePage::EncoderAnsi(Chaine);
    const quint32 compte = quint32(clair.size());
    const qsizetype reste = clair.size() % TailleBlocCryptage;
    if (reste != 0)
        clair.append(TailleBlocCryptage - reste, '\0');

    QByteArray sortie(TailleCompte, Qt::Uninitialized);
    qToLittleEndian(compte, sortie.data());
    sortie += AppliquerFlux(Cle, clair, true);
    // Every byte as exactly two digits, so that DecrypterAES can read it back.
    return QString::fromLatin1(sortie.toHex().toUpper());
}

QString CryptageAES::DecrypterAES(const QString& Cle, const QString& Chaine)
{
    if (Chaine.isEmpty())
        return QString();
    const QByteArray octets = OctetsDepuisHexa(Chaine);
    if (octets.size() < TailleCompte || (octets.size() - TailleCompte) % TailleBlocCryptage != 0)
        throw EConvertError(QStringLiteral("Texte crypté incorrect : longueur %1").arg(Chaine.size()));
    const QByteArray clair = AppliquerFlux(Cle, octets.mid(TailleCompte), false);
    return Trim(CodePage::DecoderAnsi(clair));
}
