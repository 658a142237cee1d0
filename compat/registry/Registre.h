#pragma once
// A registry in the manner of the Windows one, for the settings the suite keeps
// there: two roots, keys addressed by "\"-separated paths compared without
// regard to letter case, typed named values, enumeration and deletion.
//
// Each root is one SQLite file in the registry folder (environment variable
// MELIX_REGISTRE, else ~/.config/melix-tuven/), shared by every process of the
// user. Every change is one transaction, so concurrent writers never lose each
// other's values and a crash never leaves half a key behind.
//
// Operations answer Windows' return codes; nothing here throws.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

using LSTATUS = long;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;     // key or value absent
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;      // write through a read-only key, key with subkeys
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;     // key not open
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87; // malformed path or name
inline constexpr LSTATUS ERROR_BADDB = 1009;           // registry file damaged
inline constexpr LSTATUS ERROR_CANTOPEN = 1011;        // registry file or folder cannot be opened
inline constexpr LSTATUS ERROR_CANTREAD = 1012;
inline constexpr LSTATUS ERROR_CANTWRITE = 1013;       // also: another process held the file too long
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;     // the open key was deleted meanwhile
inline constexpr LSTATUS ERROR_UNSUPPORTED_TYPE = 1630; // typed read of a value of another type

enum RegType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

enum class RegRacine { CurrentUser, LocalMachine };
using HKEY = RegRacine;
inline constexpr HKEY HKEY_CURRENT_USER = RegRacine::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = RegRacine::LocalMachine;

enum class RegAcces { Lecture, Complet };

// One value with its type. Only the member of its type is meaningful.
struct RegValeur {
    RegType Type = REG_NONE;
    QString Texte;       // REG_SZ, REG_EXPAND_SZ
    QStringList Textes;  // REG_MULTI_SZ
    std::uint64_t Nombre = 0; // REG_DWORD (low 32 bits), REG_QWORD
    QByteArray Octets;   // REG_BINARY, REG_NONE and any other type

    static RegValeur Chaine(const QString& texte, RegType type = REG_SZ);
    static RegValeur Dword(std::uint32_t nombre);
    static RegValeur Qword(std::uint64_t nombre);
    static RegValeur Binaire(const QByteArray& octets, RegType type = REG_BINARY);
    static RegValeur MultiChaine(const QStringList& textes);
    bool operator==(const RegValeur&) const = default;
};

// The folder holding the registry files, as the environment gives it now.
QString RegDossier();
// The file of one root in that folder.
QString RegFichier(HKEY racine);

// An open key. Paths are relative to the root; "" is the root itself. Leading
// and trailing "\" are ignored; an empty component or one longer than 255
// characters is ERROR_INVALID_PARAMETER. The value name "" is the key's
// default value.
class RegCle {
public:
    RegCle();
    ~RegCle();
    RegCle(RegCle&&) noexcept;
    RegCle& operator=(RegCle&&) noexcept;
    RegCle(const RegCle&) = delete;
    RegCle& operator=(const RegCle&) = delete;

    // Opens an existing key: ERROR_FILE_NOT_FOUND when it does not exist.
    LSTATUS Ouvrir(HKEY racine, const QString& chemin, RegAcces acces = RegAcces::Lecture);
    // Opens the key, creating it and its missing parents first.
    LSTATUS Creer(HKEY racine, const QString& chemin, RegAcces acces = RegAcces::Complet,
                  bool* creee = nullptr);
    void Fermer();
    bool EstOuverte() const;
    HKEY Racine() const;
    // The path as it is stored (letter case of creation), without leading "\".
    QString Chemin() const;

    LSTATUS Lire(const QString& nom, RegValeur& valeur) const;
    LSTATUS Type(const QString& nom, RegType& type) const;
    // Typed reads; a value of another type gives ERROR_UNSUPPORTED_TYPE.
    LSTATUS LireChaine(const QString& nom, QString& texte) const; // REG_SZ or REG_EXPAND_SZ
    LSTATUS LireDword(const QString& nom, std::uint32_t& nombre) const;
    LSTATUS LireQword(const QString& nom, std::uint64_t& nombre) const;
    LSTATUS LireBinaire(const QString& nom, QByteArray& octets) const;

    // A write replaces the value and its type; the value keeps its place in
    // the enumeration.
    LSTATUS Ecrire(const QString& nom, const RegValeur& valeur);
    LSTATUS EcrireChaine(const QString& nom, const QString& texte, RegType type = REG_SZ);
    LSTATUS EcrireDword(const QString& nom, std::uint32_t nombre);
    LSTATUS EcrireQword(const QString& nom, std::uint64_t nombre);
    LSTATUS EcrireBinaire(const QString& nom, const QByteArray& octets);
    LSTATUS SupprimerValeur(const QString& nom);

    // Value names in creation order; subkey names (one level) sorted without
    // regard to letter case, as Windows enumerates them.
    LSTATUS ListerValeurs(QStringList& noms) const;
    LSTATUS ListerSousCles(QStringList& noms) const;

    // Deletes a subkey that has no subkeys of its own (ERROR_ACCESS_DENIED
    // otherwise), with its values.
    LSTATUS SupprimerSousCle(const QString& sousChemin);
    // Deletes a subkey with everything below it; "" empties this key of its
    // subkeys and values and keeps the key.
    LSTATUS SupprimerArbre(const QString& sousChemin);

private:
    struct Etat;
    std::unique_ptr<Etat> d;
};
