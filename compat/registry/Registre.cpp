/*
 * Implements registry keys over a SQLite file: a key is a row of table cle, its values are rows of
 * table valeur, and both are found by upper-cased path or name. Ouvrir and Creer build an Etat
 * with its own connection and hand it to the RegCle only once they have succeeded, so a failed
 * call leaves the key closed. Operations on the open key start a transaction through
 * Etat::Debuter, which also checks that the key still exists, and end it with Valider for a change
 * or Annuler for a reading. Failed statements mostly go through Etat::Echec, which rolls back and
 * translates SQLite's code.
 */
#include "Registre.h"

#include "RegistreBase.h"

#include <sqlite3.h>

#include <optional>

namespace {

// Counted in UTF-16 units by decouper, for one component and not for the whole path.
constexpr int LongueurMaxNomCle = 255;
const QChar Separateur = QLatin1Char('\\');

// Keys and value names compare as Windows compares them: each character
// upper-cased on its own, so the folded text keeps its length.
QString plier(const QString& texte)
{
    // "Société" gives "SOCIÉTÉ". The result is stored in the pli columns and looked up there, so
    // another folding would leave existing rows out of reach.
    QString pli = texte;
    for (QChar& c : pli)
        c = c.toUpper();
    return pli;
}

// The components of a key path, or nothing when the path is malformed.
std::optional<QStringList> decouper(const QString& chemin)
{
    // Two bounds move inward over the outer separators: "\Suite\Compta\" gives "Suite" and
    // "Compta", while "Suite\\Compta" is refused for its empty middle component.
    qsizetype debut = 0;
    qsizetype fin = chemin.size();
    while (debut < fin && chemin[debut] == Separateur)
        ++debut;
    while (fin > debut && chemin[fin - 1] == Separateur)
        --fin;
    // The root is an empty list, not a malformed path. It is answered before the split, which
    // would turn an empty text into one empty component.
    if (debut == fin)
        return QStringList();
    const QStringList composants = chemin.mid(debut, fin - debut).split(Separateur);
    for (const QString& composant : composants)
        if (composant.isEmpty() || composant.size() > LongueurMaxNomCle)
            return std::nullopt;
    return composants;
}

QString joindre(const QString& parent, const QString& enfant)
{
    // A child of the root gets no leading separator, so stored paths begin directly with their
    // first component.
    return parent.isEmpty() ? enfant : parent + Separateur + enfant;
}

QString dernierComposant(const QString& chemin)
{
    // Without a separator lastIndexOf gives -1, and mid(0) is the whole text.
    return chemin.mid(chemin.lastIndexOf(Separateur) + 1);
}

// The stored form of a value: text, integer or blob according to its type.
void lierDonnees(RegRequete& requete, int position, const RegValeur& valeur)
{
    // The type alone decides which member is stored; lireDonnees must keep the same cases, or
    // values would come back in the wrong member.
    switch (valeur.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        requete.Lier(position, valeur.Texte);
        break;
    case REG_MULTI_SZ:
        // A null character separates the texts and none follows the last: "a" and "b" become the
        // three bytes a, 0, b.
        requete.LierOctets(position, valeur.Textes.join(QChar(0)).toUtf8());
        break;
    case REG_DWORD:
        // Going through quint32 drops the high bits and keeps the number positive: 0xFFFFFFFF is
        // stored as 4294967295, not -1.
        requete.Lier(position, qint64(quint32(valeur.Nombre)));
        break;
    case REG_QWORD:
        // SQLite's integers are signed: the largest 64-bit number is stored as -1, and the cast in
        // lireDonnees gives it back unchanged.
        requete.Lier(position, qint64(valeur.Nombre));
        break;
    default:
        requete.LierOctets(position, valeur.Octets);
        break;
    }
}

RegValeur lireDonnees(const RegRequete& requete, int colType, int colDonnees)
{
    RegValeur valeur;
    // A number outside RegType's names is kept as it is and its data read as bytes by the default
    // case.
    valeur.Type = RegType(quint32(requete.Nombre(colType)));
    switch (valeur.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        valeur.Texte = requete.Texte(colDonnees);
        break;
    case REG_MULTI_SZ: {
        const QByteArray octets = requete.Octets(colDonnees);
        // Splitting an empty text would give one empty text, so empty data is left as an empty
        // list.
        if (!octets.isEmpty())
            valeur.Textes = QString::fromUtf8(octets).split(QChar(0));
        break;
    }
    case REG_DWORD:
        valeur.Nombre = quint32(requete.Nombre(colDonnees));
        break;
    case REG_QWORD:
        valeur.Nombre = quint64(requete.Nombre(colDonnees));
        break;
    default:
        valeur.Octets = requete.Octets(colDonnees);
        break;
    }
    return valeur;
}

} // namespace

RegValeur RegValeur::Chaine(const QString& texte, RegType type)
{
    RegValeur v;
    v.Type = type;
    v.Texte = texte;
    return v;
}

RegValeur RegValeur::Dword(std::uint32_t nombre)
{
    RegValeur v;
    v.Type = REG_DWORD;
    v.Nombre = nombre;
    return v;
}

RegValeur RegValeur::Qword(std::uint64_t nombre)
{
    RegValeur v;
    v.Type = REG_QWORD;
    v.Nombre = nombre;
    return v;
}

RegValeur RegValeur::Binaire(const QByteArray& octets, RegType type)
{
    // The type must be one whose data lives in Octets, since lierDonnees looks at no other member
    // for it.
    RegValeur v;
    v.Type = type;
    v.Octets = octets;
    return v;
}

RegValeur RegValeur::MultiChaine(const QStringList& textes)
{
    RegValeur v;
    v.Type = REG_MULTI_SZ;
    v.Textes = textes;
    return v;
}

// What an open key holds. Base owns the connection, so destroying the Etat closes it; statements
// search by Pli, and Chemin serves only to answer callers.
struct RegCle::Etat {
    RegistreBase Base;
    HKEY Racine = HKEY_CURRENT_USER;
    RegAcces Acces = RegAcces::Lecture;
    QString Chemin; // as stored
    QString Pli;    // folded

    sqlite3* Connexion() const { return Base.Connexion(); }

    // Whether the key still exists (another handle or process may delete it).
    std::optional<bool> Existe() const
    {
        // The root has no row in cle, so it cannot be looked up and counts as present.
        if (Pli.isEmpty())
            return true;
        RegRequete requete(Connexion(), "SELECT 1 FROM cle WHERE pli = ?");
        if (!requete.Valide())
            return std::nullopt;
        const int code = requete.Lier(1, Pli).Pas();
        if (code == SQLITE_ROW)
            return true;
        if (code == SQLITE_DONE)
            return false;
        // Neither a row nor the end: the lookup itself failed, which Debuter must not report as a
        // deleted key.
        return std::nullopt;
    }

    // Opens a transaction on a key that must still exist.
    LSTATUS Debuter(bool ecriture)
    {
        if (ecriture && Acces != RegAcces::Complet)
            return ERROR_ACCESS_DENIED;
        // The transaction comes before the existence check. For a write the lock is then already
        // held, so no other process can delete the key between the check and the caller's change;
        // for a reading, both see the same state of the file. After success the caller must end
        // the transaction.
        const LSTATUS statut = ecriture ? Base.Debuter() : Base.DebuterLecture();
        if (statut != ERROR_SUCCESS)
            return statut;
        const std::optional<bool> existe = Existe();
        if (existe == true)
            return ERROR_SUCCESS;
        // A refused start leaves no transaction open, so callers can return the status at once.
        Base.Annuler();
        return existe.has_value() ? ERROR_KEY_DELETED : ERROR_CANTREAD;
    }

    LSTATUS Echec(bool ecriture)
    {
        // Read before the rollback, whose own result would replace the code.
        const int code = sqlite3_errcode(Connexion());
        Base.Annuler();
        return RegErreurSqlite(code, ecriture);
    }

    // The names a statement lists for this key (its one parameter), each cut
    // to its last path component when asked; `noms` changes only on success.
    LSTATUS ListerNoms(const char* sql, bool dernierSeulement, QStringList& noms)
    {
        const LSTATUS statut = Debuter(false);
        if (statut != ERROR_SUCCESS)
            return statut;
        RegRequete requete(Connexion(), sql);
        if (!requete.Valide())
            return Echec(false);
        requete.Lier(1, Pli);
        QStringList resultat;
        int code;
        while ((code = requete.Pas()) == SQLITE_ROW)
            resultat << (dernierSeulement ? dernierComposant(requete.Texte(0)) : requete.Texte(0));
        // The loop also stops on an error; the partial list is then dropped.
        if (code != SQLITE_DONE)
            return Echec(false);
        // Nothing was written: the rollback only ends the read transaction.
        Base.Annuler();
        noms = resultat;
        return ERROR_SUCCESS;
    }

    // Removes the keys whose folded path begins with prefixe + "\", and their
    // values ("" as prefix: every key but the root).
    bool SupprimerDescendants(const QString& prefixe)
    {
        // Stored paths have no leading separator, so the range used below would match nothing for
        // the root. Both tables are emptied instead, the root's own values included.
        if (prefixe.isEmpty())
            return sqlite3_exec(Connexion(), "DELETE FROM valeur; DELETE FROM cle;", nullptr, nullptr, nullptr)
                   == SQLITE_OK;
        // "\" and "]" are consecutive characters: the range holds exactly the
        // paths below the prefix.
        const QString bas = prefixe + Separateur;
        // For "A" the range runs from "A\" up to, but not including, "A]": it takes "A\B" and
        // "A\B\C", and leaves "AB" and "A" itself.
        const QString haut = prefixe + QLatin1Char(']');
        RegRequete valeurs(Connexion(), "DELETE FROM valeur WHERE cle >= ? AND cle < ?");
        RegRequete cles(Connexion(), "DELETE FROM cle WHERE pli >= ? AND pli < ?");
        // Both statements are prepared before the first one deletes. On false, some rows may
        // already be gone, and the caller has to roll back.
        return valeurs.Valide() && cles.Valide() && valeurs.Lier(1, bas).Lier(2, haut).Pas() == SQLITE_DONE
               && cles.Lier(1, bas).Lier(2, haut).Pas() == SQLITE_DONE;
    }

    bool SupprimerCle(const QString& pli)
    {
        // The schema has no cascade from keys to values, so the values are deleted explicitly.
        // Deleting an absent key also ends with SQLITE_DONE and gives true; subkeys are left
        // alone, so callers deal with both cases first.
        RegRequete valeurs(Connexion(), "DELETE FROM valeur WHERE cle = ?");
        RegRequete cle(Connexion(), "DELETE FROM cle WHERE pli = ?");
        return valeurs.Valide() && cle.Valide() && valeurs.Lier(1, pli).Pas() == SQLITE_DONE
               && cle.Lier(1, pli).Pas() == SQLITE_DONE;
    }
};

// These are defaulted here and not in the header because unique_ptr needs the complete Etat to
// destroy it.
RegCle::RegCle() = default;
RegCle::~RegCle() = default;
RegCle::RegCle(RegCle&&) noexcept = default;
RegCle& RegCle::operator=(RegCle&&) noexcept = default;

LSTATUS RegCle::Ouvrir(HKEY racine, const QString& chemin, RegAcces acces)
{
    // The key held so far is given up even when the new opening fails.
    Fermer();
    const std::optional<QStringList> composants = decouper(chemin);
    if (!composants)
        return ERROR_INVALID_PARAMETER;
    auto etat = std::make_unique<Etat>();
    LSTATUS statut = etat->Base.Ouvrir(racine);
    if (statut != ERROR_SUCCESS)
        return statut;
    etat->Racine = racine;
    etat->Acces = acces;
    etat->Pli = plier(composants->join(Separateur));
    // The root needs no lookup, and its Chemin stays empty.
    if (!etat->Pli.isEmpty()) {
        RegRequete requete(etat->Connexion(), "SELECT chemin FROM cle WHERE pli = ?");
        const int code = requete.Valide() ? requete.Lier(1, etat->Pli).Pas() : SQLITE_ERROR;
        if (code == SQLITE_DONE)
            return ERROR_FILE_NOT_FOUND;
        if (code != SQLITE_ROW)
            return RegErreurSqlite(sqlite3_errcode(etat->Connexion()), false);
        // The stored spelling replaces the caller's, so Chemin() shows the letter case of
        // creation.
        etat->Chemin = requete.Texte(0);
    }
    d = std::move(etat);
    return ERROR_SUCCESS;
}

LSTATUS RegCle::Creer(HKEY racine, const QString& chemin, RegAcces acces, bool* creee)
{
    Fermer();
    if (creee)
        *creee = false;
    const std::optional<QStringList> composants = decouper(chemin);
    if (!composants)
        return ERROR_INVALID_PARAMETER;
    auto etat = std::make_unique<Etat>();
    LSTATUS statut = etat->Base.Ouvrir(racine);
    // The write lock is taken before the first lookup and kept for the whole path: no other
    // process can insert a component between its SELECT and its INSERT, and a failure midway
    // leaves none of the new parents behind.
    if (statut == ERROR_SUCCESS)
        statut = etat->Base.Debuter();
    if (statut != ERROR_SUCCESS)
        return statut;
    QString stocke;
    QString pli;
    // Speaks of the last component only, which is what the caller learns through creee.
    bool derniereCreee = false;
    // Walks down from the root, building the stored and the folded path side by side. With "Suite"
    // present, "suite\Compta\Plan" first takes over the spelling "Suite", then inserts
    // "Suite\Compta" under parent "SUITE" and "Suite\Compta\Plan" under parent "SUITE\COMPTA".
    for (const QString& composant : *composants) {
        const QString parent = pli;
        pli = joindre(pli, plier(composant));
        RegRequete lecture(etat->Connexion(), "SELECT chemin FROM cle WHERE pli = ?");
        const int code = lecture.Valide() ? lecture.Lier(1, pli).Pas() : SQLITE_ERROR;
        if (code == SQLITE_ROW) {
            stocke = lecture.Texte(0);
            derniereCreee = false;
            continue;
        }
        if (code != SQLITE_DONE)
            return etat->Echec(true);
        stocke = joindre(stocke, composant);
        RegRequete ajout(etat->Connexion(), "INSERT INTO cle(pli, chemin, parent) VALUES(?, ?, ?)");
        if (!ajout.Valide() || ajout.Lier(1, pli).Lier(2, stocke).Lier(3, parent).Pas() != SQLITE_DONE)
            return etat->Echec(true);
        derniereCreee = true;
    }
    // An empty path skips the loop, so this commits an empty transaction and the root is opened.
    statut = etat->Base.Valider();
    if (statut != ERROR_SUCCESS)
        return statut;
    etat->Racine = racine;
    etat->Acces = acces;
    etat->Chemin = stocke;
    etat->Pli = pli;
    d = std::move(etat);
    // Set only after the commit, so true means that the key is really in the file.
    if (creee)
        *creee = derniereCreee;
    return ERROR_SUCCESS;
}

void RegCle::Fermer()
{
    d.reset();
}

bool RegCle::EstOuverte() const
{
    return d != nullptr;
}

HKEY RegCle::Racine() const
{
    // A closed key also answers HKEY_CURRENT_USER; EstOuverte tells the two cases apart.
    return d ? d->Racine : HKEY_CURRENT_USER;
}

QString RegCle::Chemin() const
{
    return d ? d->Chemin : QString();
}

LSTATUS RegCle::Lire(const QString& nom, RegValeur& valeur) const
{
    if (!d)
        return ERROR_INVALID_HANDLE;
    LSTATUS statut = d->Debuter(false);
    if (statut != ERROR_SUCCESS)
        return statut;
    RegRequete requete(d->Connexion(), "SELECT type, donnees FROM valeur WHERE cle = ? AND pli = ?");
    const int code = requete.Valide() ? requete.Lier(1, d->Pli).Lier(2, plier(nom)).Pas() : SQLITE_ERROR;
    // The caller's valeur is touched only when a row was found; a failed reading leaves it as it
    // was.
    if (code == SQLITE_ROW)
        valeur = lireDonnees(requete, 0, 1);
    statut = code == SQLITE_ROW ? ERROR_SUCCESS : code == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ERROR_CANTREAD;
    d->Base.Annuler();
    return statut;
}

LSTATUS RegCle::Type(const QString& nom, RegType& type) const
{
    // Reads the whole value, data included, only to keep its type.
    RegValeur valeur;
    const LSTATUS statut = Lire(nom, valeur);
    if (statut == ERROR_SUCCESS)
        type = valeur.Type;
    return statut;
}

LSTATUS RegCle::LireChaine(const QString& nom, QString& texte) const
{
    RegValeur valeur;
    const LSTATUS statut = Lire(nom, valeur);
    if (statut != ERROR_SUCCESS)
        return statut;
    // A REG_EXPAND_SZ text is returned as stored, without replacing the variables it names.
    if (valeur.Type != REG_SZ && valeur.Type != REG_EXPAND_SZ)
        return ERROR_UNSUPPORTED_TYPE;
    texte = valeur.Texte;
    return ERROR_SUCCESS;
}

LSTATUS RegCle::LireDword(const QString& nom, std::uint32_t& nombre) const
{
    RegValeur valeur;
    const LSTATUS statut = Lire(nom, valeur);
    if (statut != ERROR_SUCCESS)
        return statut;
    // No conversion between sizes: a REG_QWORD is refused even when its number would fit.
    if (valeur.Type != REG_DWORD)
        return ERROR_UNSUPPORTED_TYPE;
    nombre = std::uint32_t(valeur.Nombre);
    return ERROR_SUCCESS;
}

LSTATUS RegCle::LireQword(const QString& nom, std::uint64_t& nombre) const
{
    RegValeur valeur;
    const LSTATUS statut = Lire(nom, valeur);
    if (statut != ERROR_SUCCESS)
        return statut;
    if (valeur.Type != REG_QWORD)
        return ERROR_UNSUPPORTED_TYPE;
    nombre = valeur.Nombre;
    return ERROR_SUCCESS;
}

LSTATUS RegCle::LireBinaire(const QString& nom, QByteArray& octets) const
{
    RegValeur valeur;
    const LSTATUS statut = Lire(nom, valeur);
    if (statut != ERROR_SUCCESS)
        return statut;
    // Types other than REG_BINARY are refused even where their data is also bytes; Lire gives
    // access to those.
    if (valeur.Type != REG_BINARY)
        return ERROR_UNSUPPORTED_TYPE;
    octets = valeur.Octets;
    return ERROR_SUCCESS;
}

LSTATUS RegCle::Ecrire(const QString& nom, const RegValeur& valeur)
{
    if (!d)
        return ERROR_INVALID_HANDLE;
    const LSTATUS statut = d->Debuter(true);
    if (statut != ERROR_SUCCESS)
        return statut;
    // A value rewritten keeps its row, hence its place and the letter case of
    // its first name.
    RegRequete requete(d->Connexion(),
                       "INSERT INTO valeur(cle, nom, pli, type, donnees) VALUES(?, ?, ?, ?, ?)"
                       " ON CONFLICT(cle, pli) DO UPDATE SET type = excluded.type, donnees = excluded.donnees");
    if (!requete.Valide())
        return d->Echec(true);
    requete.Lier(1, d->Pli).Lier(2, nom).Lier(3, plier(nom)).Lier(4, qint64(valeur.Type));
    lierDonnees(requete, 5, valeur);
    if (requete.Pas() != SQLITE_DONE)
        return d->Echec(true);
    // Valider rolls back by itself when the commit fails, so its status can be returned directly.
    return d->Base.Valider();
}

LSTATUS RegCle::EcrireChaine(const QString& nom, const QString& texte, RegType type)
{
    return Ecrire(nom, RegValeur::Chaine(texte, type));
}

LSTATUS RegCle::EcrireDword(const QString& nom, std::uint32_t nombre)
{
    return Ecrire(nom, RegValeur::Dword(nombre));
}

LSTATUS RegCle::EcrireQword(const QString& nom, std::uint64_t nombre)
{
    return Ecrire(nom, RegValeur::Qword(nombre));
}

LSTATUS RegCle::EcrireBinaire(const QString& nom, const QByteArray& octets)
{
    return Ecrire(nom, RegValeur::Binaire(octets));
}

LSTATUS RegCle::SupprimerValeur(const QString& nom)
{
    if (!d)
        return ERROR_INVALID_HANDLE;
    const LSTATUS statut = d->Debuter(true);
    if (statut != ERROR_SUCCESS)
        return statut;
    RegRequete requete(d->Connexion(), "DELETE FROM valeur WHERE cle = ? AND pli = ?");
    if (!requete.Valide() || requete.Lier(1, d->Pli).Lier(2, plier(nom)).Pas() != SQLITE_DONE)
        return d->Echec(true);
    // A DELETE that matches nothing still ends with SQLITE_DONE; only the number of changed rows
    // shows that the value was absent.
    if (sqlite3_changes(d->Connexion()) == 0) {
        d->Base.Annuler();
        return ERROR_FILE_NOT_FOUND;
    }
    return d->Base.Valider();
}

LSTATUS RegCle::ListerValeurs(QStringList& noms) const
{
    return d ? d->ListerNoms("SELECT nom FROM valeur WHERE cle = ? ORDER BY id", false, noms)
             : ERROR_INVALID_HANDLE;
}

LSTATUS RegCle::ListerSousCles(QStringList& noms) const
{
    // The listed keys share the same parent, so ordering their full folded paths orders them by
    // last component, which ListerNoms then cuts out.
    return d ? d->ListerNoms("SELECT chemin FROM cle WHERE parent = ? ORDER BY pli", true, noms)
             : ERROR_INVALID_HANDLE;
}

LSTATUS RegCle::SupprimerSousCle(const QString& sousChemin)
{
    if (!d)
        return ERROR_INVALID_HANDLE;
    const std::optional<QStringList> composants = decouper(sousChemin);
    // An empty path would mean the open key itself, which cannot be deleted through its own handle
    // here.
    if (!composants || composants->isEmpty())
        return ERROR_INVALID_PARAMETER;
    // Both halves are folded: open key "SUITE" and subpath "compta" give "SUITE\COMPTA".
    const QString cible = joindre(d->Pli, plier(composants->join(Separateur)));
    const LSTATUS statut = d->Debuter(true);
    if (statut != ERROR_SUCCESS)
        return statut;
    RegRequete existe(d->Connexion(), "SELECT 1 FROM cle WHERE pli = ?");
    RegRequete enfants(d->Connexion(), "SELECT 1 FROM cle WHERE parent = ? LIMIT 1");
    if (!existe.Valide() || !enfants.Valide())
        return d->Echec(true);
    const int codeExiste = existe.Lier(1, cible).Pas();
    const int codeEnfants = enfants.Lier(1, cible).Pas();
    // The two ordinary refusals come first, absence before the presence of subkeys; nothing has
    // been written yet.
    if (codeExiste == SQLITE_DONE || codeEnfants == SQLITE_ROW) {
        d->Base.Annuler();
        return codeExiste == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    }
    // Only the expected pair of codes, a key found and no child found, reaches the deletion.
    if (codeExiste != SQLITE_ROW || codeEnfants != SQLITE_DONE || !d->SupprimerCle(cible))
        return d->Echec(true);
    return d->Base.Valider();
}

LSTATUS RegCle::SupprimerArbre(const QString& sousChemin)
{
    if (!d)
        return ERROR_INVALID_HANDLE;
    const std::optional<QStringList> composants = decouper(sousChemin);
    if (!composants)
        return ERROR_INVALID_PARAMETER;
    const LSTATUS statut = d->Debuter(true);
    if (statut != ERROR_SUCCESS)
        return statut;
    // The open key's own row is kept, so this handle stays usable afterwards.
    if (composants->isEmpty()) {
        RegRequete valeurs(d->Connexion(), "DELETE FROM valeur WHERE cle = ?");
        if (!valeurs.Valide() || valeurs.Lier(1, d->Pli).Pas() != SQLITE_DONE || !d->SupprimerDescendants(d->Pli))
            return d->Echec(true);
        return d->Base.Valider();
    }
    const QString cible = joindre(d->Pli, plier(composants->join(Separateur)));
    // Asked explicitly because the two deletions below also succeed when they match nothing.
    RegRequete existe(d->Connexion(), "SELECT 1 FROM cle WHERE pli = ?");
    const int code = existe.Valide() ? existe.Lier(1, cible).Pas() : SQLITE_ERROR;
    if (code == SQLITE_DONE) {
        d->Base.Annuler();
        return ERROR_FILE_NOT_FOUND;
    }
    // Descendants and key go in one transaction, so other processes never see subkeys without
    // their parent.
    if (code != SQLITE_ROW || !d->SupprimerDescendants(cible) || !d->SupprimerCle(cible))
        return d->Echec(true);
    return d->Base.Valider();
}
