#pragma once
// The two protections of texts:
// - AES encryption with keys derived from a key text, results in Base64
//   (CryptageAES). The data web service and the connection strings handed
//   over by sibling programs depend on the exact bytes: AES-128 in CBC mode,
//   a zero initialisation vector, PKCS #7 padding, the key being the first 16
//   bytes of the SHA-256 digest of the key text's UTF-16LE bytes, and texts
//   encrypted as their UTF-16LE bytes.
// - The one-byte scrambling of stored passwords ("#" or "$" followed by two
//   lower-case hexadecimal digits per ANSI byte). The scrambled forms sit in
//   the shared databases and are read by the suite's other programs, so they
//   must not change.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

// The scrambling byte of stored passwords, shared by every program of the
// suite (collaborators, dossiers, the password switch handed to sibling
// programs, the EDI deposit, the electronic-signature launch).
inline constexpr quint8 CleCryptageMotDePasse = 0xA7;

// An AES-128 key derived from a key text. Owned by whoever created it; its
// bytes are wiped when it is freed. Immutable, so one key may serve several
// threads.
class TCleAES {
public:
    explicit TCleAES(const QString& CleTexte);
    ~TCleAES();
    TCleAES(const TCleAES&) = delete;
    TCleAES& operator=(const TCleAES&) = delete;

    static constexpr int Taille = 16;
    const unsigned char* Octets() const { return FOctets; }

private:
    unsigned char FOctets[Taille];
};

class CryptageAES {
public:
    CryptageAES() = delete;

    static std::unique_ptr<TCleAES> CreerCle(const QString& Cle);

    // Standard alphabet with "=" padding and no line breaks. A text that is
    // not Base64 raises EConvertError.
    static QString Base64_Encode(const QByteArray& Value);
    static QByteArray Base64_Decode(const QString& Value);

    // The Base64 of the AES encryption of Chaine's UTF-16LE bytes: one block
    // for up to 7 characters, a full block of padding more when the byte
    // length is a multiple of 16. With a key text an empty Chaine gives an
    // empty text; with a key it gives the Base64 of one block of padding.
    static QString Encrypter(const QString& Cle, const QString& Chaine);
    static QString Encrypter(const TCleAES& Cle, const QString& Chaine);

    // The reverse of Encrypter. With a key text an empty Chaine gives an empty
    // text; with a key it raises ERangeError. A cipher text that the key does
    // not open raises EOSError "Données incorrectes.".
    static QString Decrypter(const QString& Cle, const QString& Chaine);
    static QString Decrypter(const TCleAES& Cle, const QString& Chaine);

    // Chaine encrypted with CleFixe, that result encrypted again with CleUUID
    // (two layers of padding), in Base64; empty for an empty Chaine.
    static QString EncrypterDouble(const TCleAES& CleFixe, const TCleAES& CleUUID, const QString& Chaine);

    // Encrypter in the URL form of Base64 ("-" and "_" for "+" and "/",
    // padding kept).
    static QString EncrypterAES128Url(const TCleAES& Cle, const QString& Chaine);

    // The stream variant: AES-256 in ECB mode over the text's ANSI bytes,
    // preceded by their 4-byte little-endian count, the last block filled
    // with zeros, written as two upper-case hexadecimal digits per byte. The
    // key is the first n bytes (n = the key text's length in characters, at
    // most 32) of the key text's UTF-16LE form, zero-filled to 32 bytes.
    static QString EncrypterAES(const QString& Cle, const QString& Chaine);
    // The reverse, trimmed of blanks and control characters at both ends.
    // Malformed hexadecimal raises EConvertError.
    static QString DecrypterAES(const QString& Cle, const QString& Chaine);
};

// The scrambled form of a password: "#" and its ANSI bytes each combined with
// Cle by exclusive or, two lower-case hexadecimal digits per byte; for an
// administrator "$", the byte being Cle shifted right by one bit, and an empty
// password written as the marker "PWX_OKRA_BELTS". A password holding a
// character with no ANSI byte raises EConvertError, since it could not be
// read back.
QString CrypterMotDePasse(const QString& MotDePasse, quint8 Cle, bool Admin);

// The clear password; Chaine unchanged when it lacks the prefix of the form
// asked ("$" for Admin, "#" otherwise), so a password stored in clear stays
// readable. A digit pair that is not hexadecimal raises EConvertError.
QString DecrypterMotDePasse(const QString& Chaine, quint8 Cle, bool Admin);
// As above, Admin being true exactly when Chaine begins with "$".
QString DecrypterMotDePasse(const QString& Chaine, quint8 Cle);

// The value of a hexadecimal text (digits and letters A to F in either case);
// 0 for an empty text. Another character raises EConvertError, a value past
// the 32-bit signed range EIntOverflow.
int HexaVersEntier(const QString& Chaine);
