/*
 * Reads and writes registry values, either one string at a time through ZUBRegistre or a whole key
 * at once through TRegistre. Charger turns the values of the key into TValReg objects whose class
 * follows the registry type; callers get them from Champ and change them in memory, and
 * Enregistrer has each object write itself back through Ecrire. OuvrirCle opens the key for both,
 * from FRootKey and FChemin as they stand at that moment. Failures are raised as exceptions,
 * except the few cases answered with an empty text or a skipped value.
 */
#include "U_ZUBRegistre.h"

#include "SysUtils.h"

namespace {

QString messageTypeIncorrect(const QString& nom)
{
    return QStringLiteral("Type de données incorrect pour '%1'").arg(nom);
}

[[noreturn]] void leverEcriture(const QString& nom)
{
    throw ERegistryException(QStringLiteral("Impossible de définir les données pour '%1'").arg(nom));
}

// "TRUE" is the Jet literal, "VRAI" the French one; "1" as written.
bool texteVersBooleen(const QString& texte)
{
    // The text is not trimmed and no other number counts: "vrai" and "1" are true, "2" is false,
    // although the integer 2 reads as true in TValRegInteger.
    const QString majuscules = UpperCase(texte);
    return majuscules == QLatin1String("TRUE") || majuscules == QLatin1String("VRAI") || texte == QLatin1String("1");
}

QString booleenVersTexte(bool valeur)
{
    return valeur ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

QString ZUBRegistre::Lire(HKEY CleGlobale, const QString& CleLocale, const QString& Entree)
{
    RegCle cle;
    // The second attempt, with an empty path, opens the root itself. It happens only when the key
    // cannot be opened, not when the key lacks the value.
    if (cle.Ouvrir(CleGlobale, CleLocale, RegAcces::Lecture) != ERROR_SUCCESS
        && cle.Ouvrir(CleGlobale, QString(), RegAcces::Lecture) != ERROR_SUCCESS)
        return QString();
    QString valeur;
    const LSTATUS statut = cle.LireChaine(Entree, valeur);
    switch (statut) {
    case ERROR_SUCCESS:
        return valeur;
    case ERROR_FILE_NOT_FOUND:
        return QString();
    case ERROR_UNSUPPORTED_TYPE:
        throw ERegistryException(messageTypeIncorrect(Entree));
    default:
        throw ERegistryException(QStringLiteral("Impossible d'obtenir les données pour '%1'").arg(Entree));
    }
}

void ZUBRegistre::Ecrire(HKEY CleGlobale, const QString& CleLocale, const QString& Entree, const QString& Valeur)
{
    RegCle cle;
    // The write is attempted only once the key is open; either failure gives the same message,
    // naming the value and not the key.
    if (cle.Creer(CleGlobale, CleLocale, RegAcces::Complet) != ERROR_SUCCESS
        || cle.EcrireChaine(Entree, Valeur) != ERROR_SUCCESS)
        leverEcriture(Entree);
}

QString TValRegString::GetAsString() const
{
    return FValeur;
}

void TValRegString::SetAsString(const QString& Valeur)
{
    FValeur = Valeur;
}

int TValRegString::GetAsInteger() const
{
    int valeur = 0;
    if (!TryStrToInt(FValeur, valeur))
        throw EGestionRegistre(
            QStringLiteral("La clé de registre \"%1\" n'est pas une valeur entière correcte !").arg(FNom));
    return valeur;
}

void TValRegString::SetAsInteger(int Valeur)
{
    FValeur = QString::number(Valeur);
}

bool TValRegString::GetAsBoolean() const
{
    return texteVersBooleen(FValeur);
}

// Stores "TRUE" or "FALSE", a text that GetAsBoolean reads back as the same Boolean but that
// GetAsInteger cannot convert.
void TValRegString::SetAsBoolean(bool Valeur)
{
    FValeur = booleenVersTexte(Valeur);
}

void TValRegString::Ecrire(RegCle& Cle) const
{
    if (Cle.EcrireChaine(FNom, FValeur) != ERROR_SUCCESS)
        leverEcriture(FNom);
}

QString TValRegInteger::GetAsString() const
{
    return QString::number(FValeur);
}

void TValRegInteger::SetAsString(const QString& Valeur)
{
    // The conversion goes to a local variable, and FValeur is assigned only when it succeeds.
    int valeur = 0;
    if (TryStrToInt(Valeur, valeur))
        FValeur = valeur;
}

int TValRegInteger::GetAsInteger() const
{
    return FValeur;
}

void TValRegInteger::SetAsInteger(int Valeur)
{
    FValeur = Valeur;
}

bool TValRegInteger::GetAsBoolean() const
{
    // The mask keeps the low byte: 257 gives 1 and is true, -256 gives 0 and is false.
    return (FValeur & 0xFF) != 0;
}

void TValRegInteger::SetAsBoolean(bool Valeur)
{
    FValeur = Valeur ? 1 : 0;
}

void TValRegInteger::Ecrire(RegCle& Cle) const
{
    // The cast keeps the 32 bits of a negative number: -1 is written as 4294967295, and Charger
    // casts it back to -1.
    if (Cle.EcrireDword(FNom, static_cast<std::uint32_t>(FValeur)) != ERROR_SUCCESS)
        leverEcriture(FNom);
}

QString TValRegBoolean::GetAsString() const
{
    return booleenVersTexte(FValeur);
}

void TValRegBoolean::SetAsString(const QString& Valeur)
{
    FValeur = texteVersBooleen(Valeur);
}

int TValRegBoolean::GetAsInteger() const
{
    return FValeur ? 1 : 0;
}

void TValRegBoolean::SetAsInteger(int Valeur)
{
    // Uses the low-byte rule of TValRegInteger::GetAsBoolean, so 512 becomes false.
    FValeur = (Valeur & 0xFF) != 0;
}

bool TValRegBoolean::GetAsBoolean() const
{
    return FValeur;
}

void TValRegBoolean::SetAsBoolean(bool Valeur)
{
    FValeur = Valeur;
}

void TValRegBoolean::Ecrire(RegCle& Cle) const
{
    if (Cle.EcrireDword(FNom, FValeur ? 1 : 0) != ERROR_SUCCESS)
        leverEcriture(FNom);
}

// The key can be changed with SetRootKey and SetChemin before Charger. Changing it between Charger
// and Enregistrer writes the loaded values to the new key.
TRegistre::TRegistre() : FChemin(QStringLiteral("Software\\MELIX-TUVEN")), FRootKey(HKEY_CURRENT_USER) {}

// Returns the first match in list order. SetNom does not check for duplicates, so after a rename a
// later value of the same name is hidden. The list keeps ownership of the object.
TValReg* TRegistre::Trouver(const QString& Nom) const
{
    for (const auto& valeur : FValeurs)
        if (valeur->Nom() == Nom)
            return valeur.get();
    return nullptr;
}

bool TRegistre::Existe(const QString& Nom) const
{
    return Trouver(Nom) != nullptr;
}

// Defaut serves only when the name is absent; a value already listed keeps its class and content.
// The pointer stays valid when other values are added, since the vector moves its unique_ptr and
// not the objects, but Charger destroys them all.
TValReg* TRegistre::Champ(const QString& Nom, const QString& Defaut)
{
    if (TValReg* valeur = Trouver(Nom))
        return valeur;
    FValeurs.push_back(std::make_unique<TValRegString>(Nom, Defaut));
    return FValeurs.back().get();
}

TValReg* TRegistre::Champ(const QString& Nom, int Defaut)
{
    if (TValReg* valeur = Trouver(Nom))
        return valeur;
    FValeurs.push_back(std::make_unique<TValRegInteger>(Nom, Defaut));
    return FValeurs.back().get();
}

// The type of the default picks the overload: true creates a TValRegBoolean, 1 a TValRegInteger,
// and that class decides how the value is written.
TValReg* TRegistre::Champ(const QString& Nom, bool Defaut)
{
    if (TValReg* valeur = Trouver(Nom))
        return valeur;
    FValeurs.push_back(std::make_unique<TValRegBoolean>(Nom, Defaut));
    return FValeurs.back().get();
}

RegCle TRegistre::OuvrirCle() const
{
    RegCle cle;
    if (cle.Creer(FRootKey, FChemin, RegAcces::Complet) != ERROR_SUCCESS)
        throw EGestionRegistre(QStringLiteral("Imposible d'ouvrir le registre \"%1\" !").arg(FChemin));
    return cle;
}

void TRegistre::Charger()
{
    // The list is emptied before the key is opened, so a failure leaves it empty and pointers
    // obtained from Champ are no longer usable.
    FValeurs.clear();
    const RegCle cle = OuvrirCle();
    QStringList noms;
    if (cle.ListerValeurs(noms) != ERROR_SUCCESS)
        throw EGestionRegistre(QStringLiteral("Imposible d'ouvrir le registre \"%1\" !").arg(FChemin));
    for (const QString& nom : noms) {
        RegValeur valeur;
        // A value deleted by another process since the listing is skipped.
        if (cle.Lire(nom, valeur) != ERROR_SUCCESS)
            continue;
        switch (valeur.Type) {
        case REG_SZ:
            FValeurs.push_back(std::make_unique<TValRegString>(nom, valeur.Texte));
            break;
        case REG_DWORD:
            FValeurs.push_back(std::make_unique<TValRegInteger>(nom, static_cast<qint32>(valeur.Nombre)));
            break;
        // The values read before this one stay in the list when the exception leaves.
        case REG_BINARY:
            // Read as a Boolean, which only a 32-bit integer can be.
            throw ERegistryException(messageTypeIncorrect(nom));
        default:
            break;
        }
    }
}

void TRegistre::Enregistrer()
{
    RegCle cle = OuvrirCle();
    // Writes in list order and stops at the first failure; the values before it are already in the
    // registry.
    for (const auto& valeur : FValeurs)
        valeur->Ecrire(cle);
}
