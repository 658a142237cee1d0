#include "Sha256Api.h"

#include "Exceptions.h"

#include <QIODevice>

#include <openssl/evp.h>

#include <vector>

// The algorithm is fetched once per digest object: fetched at each start, it costs more than the
// digest of a short value.
struct TSha256::TContexte {
    EVP_MD* Algorithme = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX* Contexte = EVP_MD_CTX_new();
    ~TContexte()
    {
        EVP_MD_CTX_free(Contexte);
        EVP_MD_free(Algorithme);
    }
};

namespace {

[[noreturn]] void Echec()
{
    throw Exception(QStringLiteral("Calcul d'empreinte SHA-256 impossible"));
}

} // namespace

TSha256::TSha256() : FContexte(std::make_unique<TContexte>())
{
    if (!FContexte->Algorithme || !FContexte->Contexte || EVP_DigestInit_ex2(FContexte->Contexte, FContexte->Algorithme, nullptr) != 1)
        Echec();
}

TSha256::~TSha256() = default;

void TSha256::Ajouter(QByteArrayView Octets)
{
    if (!Octets.isEmpty() && EVP_DigestUpdate(FContexte->Contexte, Octets.data(), size_t(Octets.size())) != 1)
        Echec();
}

QByteArray TSha256::Resultat()
{
    QByteArray empreinte(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int taille = 0;
    if (EVP_DigestFinal_ex(FContexte->Contexte, reinterpret_cast<unsigned char*>(empreinte.data()), &taille) != 1
        || EVP_DigestInit_ex2(FContexte->Contexte, FContexte->Algorithme, nullptr) != 1)
        Echec();
    empreinte.truncate(taille);
    return empreinte;
}

std::optional<QByteArray> Sha256Lecture(QIODevice& Source)
{
    TSha256 empreinte;
    std::vector<char> tampon(1 << 18);
    qint64 lus = 0;
    while ((lus = Source.read(tampon.data(), qint64(tampon.size()))) > 0)
        empreinte.Ajouter(QByteArrayView(tampon.data(), lus));
    if (!Source.atEnd())
        return std::nullopt;
    return empreinte.Resultat();
}
