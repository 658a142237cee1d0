#pragma once
// SHA-256 through the C library's implementation, which takes the processor's SHA instructions
// where it has them: the same digest as any other SHA-256, several times faster on long inputs.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

class QIODevice;

class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Ajouter(QByteArrayView Octets);
    // The 32 bytes of the digest; the digest then starts again from nothing.
    QByteArray Resultat();

private:
    struct TContexte;
    std::unique_ptr<TContexte> FContexte;
};

// The digest of what remains to read of Source; none when reading failed.
std::optional<QByteArray> Sha256Lecture(QIODevice& Source);
