/*
 * Wraps one prepared SQLite statement for a Jet-style caller: it binds typed values, steps through
 * the rows and turns each column back into a JetValeur. Every parameter remembers what it last
 * held, so binding the same value again costs no SQLite call. Clearing the bindings resets that
 * memory; resetting the statement does not. Column types come first from the declared type and
 * otherwise from what the current row stores. While the watcher of a long statement runs, binding,
 * resetting and stepping are refused with a message, and destroyed statements wait in a per-thread
 * list until a step returns.
 */
#include "JetRequete.h"

#include "JetDates.h"
#include "JetErreur.h"
#include "JetVersions.h"
#include "JetVeille.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

// Matches on the upper-cased prefix, so the case and anything after the type name do not matter.
// Taille, when asked for, receives the first number in the parentheses whatever the type:
// VARCHAR(50) gives 50, DECIMAL(10,2) gives 10, and a declaration with no parenthesis or no
// readable number gives 0. JetType::Null means the declaration was not recognised, and TypeColonne
// then falls back on the stored value.
JetType TypeDeclare(const QString& Declaration, int* Taille)
{
    const QString d = Declaration.toUpper();
    if (Taille) {
        const qsizetype ouverture = d.indexOf(QLatin1Char('('));
        *Taille = ouverture < 0 ? 0 : d.mid(ouverture + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).toInt();
    }
    if (d.startsWith(QLatin1String("LONGTEXT")))
        return JetType::Memo;
    if (d.startsWith(QLatin1String("VARCHAR")) || d.startsWith(QLatin1String("TEXT")) || d.startsWith(QLatin1String("CHAR")))
        return JetType::Texte;
    if (d.startsWith(QLatin1String("CURRENCY")))
        return JetType::Monnaie;
    if (d.startsWith(QLatin1String("DATETIME")))
        return JetType::DateHeure;
    // The SQLite engine declares Booleans BIT and words BYTES; Jet DDL says YESNO and BYTE.
    if (d.startsWith(QLatin1String("BOOLEAN")) || d == QLatin1String("BIT") || d.startsWith(QLatin1String("YESNO")))
        return JetType::Booleen;
    // "INT" is looked for anywhere in the name, which takes in INTEGER, SMALLINT and BIGINT alike;
    // the prefix tests above have already had their turn.
    if (d.contains(QLatin1String("INT")) || d.startsWith(QLatin1String("BYTE")))
        return JetType::Entier;
    if (d.startsWith(QLatin1String("DOUBLE")) || d.startsWith(QLatin1String("FLOAT")) || d.startsWith(QLatin1String("DECIMAL")))
        return JetType::Reel;
    if (d.startsWith(QLatin1String("BLOB")))
        return JetType::Binaire;
    return JetType::Null;
}

// One entry more than there are parameters, because SQLite numbers them from 1. The vector is
// sized here once: texts are bound by pointer into its entries, so it must not be resized later.
JetRequete::JetRequete(sqlite3* Base, sqlite3_stmt* Instruction, QString Texte)
    : FBase(Base), FInstruction(Instruction), FTexte(std::move(Texte)),
      FParametres(static_cast<std::size_t>(sqlite3_bind_parameter_count(Instruction)) + 1)
{
}

namespace {

// While the watcher of a long statement runs (JetVeille.h), SQLite is in the middle of one statement
// of the thread, which no call may reset, clear or free: the statements freed meanwhile are
// finalized once that statement's step has returned. EnCours: the statement whose step is under
// way, if it is one of these; null once it was freed during its own step.
thread_local std::vector<sqlite3_stmt*> FinalisationsDifferees;
thread_local const JetRequete* EnCours = nullptr;

} // namespace

// Does nothing while the watcher is still running, so a call made too early leaves the list intact
// for the next one.
void FinaliserInstructionsDifferees()
{
    if (DansVeilleInstruction())
        return;
    // The list is emptied into a local one before anything is finalized, so the shared list is
    // never walked while it could change.
    std::vector<sqlite3_stmt*> instructions;
    instructions.swap(FinalisationsDifferees);
    for (sqlite3_stmt* instruction : instructions)
        sqlite3_finalize(instruction);
}

JetRequete::~JetRequete()
{
    if (DansVeilleInstruction()) {
        FinalisationsDifferees.push_back(FInstruction);
        // Tells the Suivant still on the stack that its object is gone; it compares EnCours with
        // its own address before touching any member.
        if (EnCours == this)
            EnCours = nullptr;
        return;
    }
    sqlite3_finalize(FInstruction);
}

// True means refused, with the message already in FErreur: the caller has only to return its
// failure value.
bool JetRequete::RefuseeEnVeille()
{
    if (!DansVeilleInstruction())
        return false;
    FErreur = QStringLiteral("%1\nRequête : %2").arg(RefusEnVeille(), RequeteMontrable(FTexte));
    return true;
}

int JetRequete::NbParametres() const
{
    return sqlite3_bind_parameter_count(FInstruction);
}

QString JetRequete::NomParametre(int Index) const
{
    const char* nom = sqlite3_bind_parameter_name(FInstruction, Index);
    // Skips the prefix character (":" for ":Nom"), which Lier by name puts back. A parameter
    // without a name gives an empty string.
    return nom ? QString::fromUtf8(nom + 1) : QString();
}

bool JetRequete::Lier(int Index, const JetValeur& Valeur)
{
    switch (Valeur.Type) {
    case JetType::Null:
        return LierNull(Index);
    case JetType::Entier:
    case JetType::Booleen:
        return LierEntier(Index, Valeur.Entier);
    case JetType::Reel:
        return LierReel(Index, Valeur.Reel);
    // Entier holds the amount in ten-thousandths here, the same unit Valeur gives back: 12.3456
    // travels as 123456.
    case JetType::Monnaie:
        // The double nearest the four decimals: what the exact sums read back.
        return LierMonnaie(Index, Valeur.Entier);
    case JetType::DateHeure:
        return LierDate(Index, Valeur.Reel);
    case JetType::Texte:
    case JetType::Memo:
        return LierTexte(Index, Valeur.Texte);
    case JetType::Binaire:
        if (RefuseeEnVeille())
            return false;
        // Blobs are not remembered for comparison, so the entry is marked unknown. If it kept its
        // former state, say Null, a later LierNull would be skipped and the blob would stay bound.
        if (TParametre* p = Parametre(Index))
            p->Lie = TParametre::TLie::Inconnu;
        return Resultat(Index, sqlite3_bind_blob(FInstruction, Index, Valeur.Binaire.constData(),
                                                 static_cast<int>(Valeur.Binaire.size()), SQLITE_TRANSIENT));
    }
    return true;
}

// Turns a result code into the bool and message callers see. RefusVeille is this class's own code,
// not one of SQLite's, so it is answered before sqlite3_errmsg is consulted, which would describe
// something else.
bool JetRequete::Resultat(int Index, int Code)
{
    if (Code == SQLITE_OK)
        return true;
    if (Code == RefusVeille) {
        RefuseeEnVeille();
        return false;
    }
    NoterEchecSQLite(FBase, Code);
    FErreur = QStringLiteral("Paramètre %1 : %2").arg(QString::number(Index), QString::fromUtf8(sqlite3_errmsg(FBase)));
    return false;
}

bool JetRequete::Lier(const QString& Nom, const JetValeur& Valeur)
{
    const int index = sqlite3_bind_parameter_index(FInstruction, (QLatin1Char(':') + Nom).toUtf8().constData());
    // SQLite's parameter indexes start at 1, so 0 means the name was not found. No SQLite call has
    // failed, hence SQLITE_OK as the code noted.
    if (index == 0) {
        NoterEchecSQLite(FBase, SQLITE_OK);
        FErreur = QStringLiteral("Paramètre \"%1\" inconnu de la requête : %2").arg(Nom, FTexte);
        return false;
    }
    return Lier(index, Valeur);
}

int JetRequete::LierNullRc(int Index)
{
    if (DansVeilleInstruction())
        return RefusVeille;
    TParametre* p = Parametre(Index);
    if (p && p->Lie == TParametre::TLie::Null)
        return SQLITE_OK;
    const int rc = sqlite3_bind_null(FInstruction, Index);
    if (p)
        p->Lie = rc == SQLITE_OK ? TParametre::TLie::Null : TParametre::TLie::Inconnu;
    return rc;
}

namespace {

// Doubles are the same when their bits are: 0 and -0 are not.
qint64 Bits(double Valeur)
{
    qint64 bits = 0;
    // Comparing bits also lets a NaN match itself, whereas == would have it bound again each time.
    std::memcpy(&bits, &Valeur, sizeof bits);
    return bits;
}

// A parameter that already holds a value of this kind and key is not bound again; otherwise Lier
// binds it and the parameter remembers what it holds (nothing it can match when SQLite refused).
template <typename TParam, typename TLie, typename FLier>
int LierSiChange(TParam* P, TLie Sorte, qint64 Cle, FLier&& Lier)
{
    // Tested before the comparison: during the watch even an unchanged value is refused, so the
    // answer does not depend on what was bound earlier.
    if (DansVeilleInstruction())
        return JetRequete::RefusVeille;
    if (P && P->Lie == Sorte && P->Valeur == Cle)
        return SQLITE_OK;
    const int rc = Lier();
    if (P) {
        P->Lie = rc == SQLITE_OK ? Sorte : TLie::Inconnu;
        P->Valeur = Cle;
    }
    return rc;
}

} // namespace

int JetRequete::LierEntierRc(int Index, qint64 Valeur)
{
    return LierSiChange(Parametre(Index), TParametre::TLie::Entier, Valeur,
                        [&] { return sqlite3_bind_int64(FInstruction, Index, Valeur); });
}

int JetRequete::LierReelRc(int Index, double Valeur)
{
    return LierSiChange(Parametre(Index), TParametre::TLie::Reel, Bits(Valeur),
                        [&] { return sqlite3_bind_double(FInstruction, Index, Valeur); });
}

int JetRequete::LierDateRc(int Index, double Serie)
{
    // Two levels of memory are at work. The inner call marks the parameter as Entier or Texte,
    // then LierSiChange overwrites that with Date and the bits of the serial number. The same date
    // next time is recognised without being formatted again, while a text bound next finds a state
    // other than Texte and is compared with nothing.
    return LierSiChange(Parametre(Index), TParametre::TLie::Date, Bits(Serie), [&] {
        char texte[19];
        const int longueur = JetDates::Ecrire(Serie, texte);
        // A length of 0 from Ecrire means there is no text to bind, and the integer 0 is bound
        // instead; Valeur reads a date column that holds a number as the serial itself.
        return longueur == 0 ? LierEntierRc(Index, 0) : LierOctets(Index, texte, longueur);
    });
}

// Most bound texts are short and plain ASCII: they are compared with what the parameter holds and
// written into its buffer as they are, without the UTF-8 conversion's allocation.
int JetRequete::LierTexteRc(int Index, QStringView Texte)
{
    if (DansVeilleInstruction())
        return RefusVeille;
    TParametre* p = Parametre(Index);
    if (!p) {
        static constexpr char vide[] = "";
        return sqlite3_bind_text(FInstruction, Index, vide, 0, SQLITE_STATIC);
    }
    std::string& octets = p->Octets;
    const std::size_t longueur = static_cast<std::size_t>(Texte.size());
    const char16_t* source = reinterpret_cast<const char16_t*>(Texte.data());
    // The number of UTF-16 units can be compared with the number of bytes because the loop below
    // accepts only characters under 0x80, one byte each in UTF-8. A held text with accents
    // therefore never passes for equal here; LierOctets compares it after conversion.
    const bool memeLongueur = p->Lie == TParametre::TLie::Texte && octets.size() == longueur;
    std::size_t i = 0;
    if (memeLongueur) {
        while (i < longueur && source[i] < 0x80 && octets[i] == static_cast<char>(source[i]))
            ++i;
        if (i == longueur)
            return SQLITE_OK;
    }
    // The scan resumes at i, since everything before it is known to be ASCII. With "Paris" held
    // and "Parme" given, i stops at 3 and only "me" is checked and written.
    std::size_t fin = i;
    while (fin < longueur && source[fin] < 0x80)
        ++fin;
    // One character beyond ASCII sends the whole text through the conversion. The buffer has not
    // been touched yet, so LierOctets can still compare it with the converted bytes.
    if (fin < longueur) {
        const QByteArray utf8 = Texte.toUtf8();
        return LierOctets(Index, utf8.constData(), static_cast<int>(utf8.size()));
    }
    // From the first character that differs on: the ones before are the same.
    octets.resize(longueur);
    for (; i < longueur; ++i)
        octets[i] = static_cast<char>(source[i]);
    return LierTampon(Index, *p);
}

int JetRequete::LierOctets(int Index, const char* Octets, int Longueur)
{
    if (DansVeilleInstruction())
        return RefusVeille;
    TParametre* p = Parametre(Index);
    if (!p)
        return sqlite3_bind_text(FInstruction, Index, Octets, Longueur, SQLITE_TRANSIENT);
    const std::size_t longueur = static_cast<std::size_t>(Longueur);
    if (p->Lie == TParametre::TLie::Texte && p->Octets.size() == longueur && std::memcmp(p->Octets.data(), Octets, longueur) == 0)
        return SQLITE_OK;
    p->Octets.assign(Octets, longueur);
    return LierTampon(Index, *p);
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so Octets must stay in place and
// unchanged for as long as it is bound. Whoever changes the buffer must come through here
// afterwards: the address may have moved and SQLite has to learn the new length.
int JetRequete::LierTampon(int Index, TParametre& P)
{
    const int rc = sqlite3_bind_text(FInstruction, Index, P.Octets.data(), static_cast<int>(P.Octets.size()), SQLITE_STATIC);
    P.Lie = rc == SQLITE_OK ? TParametre::TLie::Texte : TParametre::TLie::Inconnu;
    return rc;
}

bool JetRequete::Reinitialiser()
{
    if (RefuseeEnVeille())
        return false;
    sqlite3_reset(FInstruction);
    // The schema may change between two runs, and the declared types with it, so they are read
    // again. The parameters keep their memory because sqlite3_reset leaves the bindings in place.
    FTypesDeclares.clear();
    return true;
}

bool JetRequete::EffacerParametres()
{
    if (RefuseeEnVeille())
        return false;
    sqlite3_reset(FInstruction);
    FTypesDeclares.clear();
    sqlite3_clear_bindings(FInstruction);
    // The bindings are now NULL in SQLite. Without this, binding the value held before would be
    // taken for a repeat and skipped, leaving the parameter NULL.
    for (TParametre& p : FParametres)
        p.Lie = TParametre::TLie::Inconnu;
    return true;
}

void JetRequete::SuivreEcritures(std::shared_ptr<JetVersions> Versions, QStringList Tables, bool Toutes)
{
    FVersions = std::move(Versions);
    FTablesEcrites = std::move(Tables);
    FToutEcrit = Toutes;
}

// True when a row is ready. False covers both the end of the statement and a failure: only
// FErreur, empty at a normal end, tells them apart.
bool JetRequete::Suivant()
{
    FErreur.clear();
    // A statement stepped while the windows repaint inside another one (JetVeille.h).
    if (RefuseeEnVeille())
        return false;
    // Versions are changed before the step and at each call, whether or not the step then
    // succeeds.
    if (FVersions) {
        if (FToutEcrit)
            FVersions->ToutChanger();
        for (const QString& table : FTablesEcrites)
            FVersions->Changer(table);
    }
    // A Suivant called by the watcher has already returned above, so it cannot replace this value
    // during the step.
    EnCours = this;
    const int rc = sqlite3_step(FInstruction);
    // Must be read before EnCours is cleared. Until the test on libere below, no member may be
    // used, since the object may no longer exist; the deferred statements, perhaps including this
    // one, are finalized first so that both ways out release them.
    const bool libere = EnCours != this;
    EnCours = nullptr;
    FinaliserInstructionsDifferees();
    // Freed by the watcher during its own step: nothing of it is left to read.
    if (libere)
        return false;
    // A call the watcher made on this statement was refused to that caller; the step says its own.
    FErreur.clear();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        FErreur = MessageErreurSQLite(FBase, QString::fromUtf8(sqlite3_errmsg(FBase)), FTexte);
    return false;
}

int JetRequete::NbColonnes() const
{
    return sqlite3_column_count(FInstruction);
}

QString JetRequete::NomColonne(int Index) const
{
    return QString::fromUtf8(sqlite3_column_name(FInstruction, Index));
}

// The declared type of a column is the statement's: it is read once, not at every row.
JetType JetRequete::TypeColonne(int Index) const
{
    if (Index >= 0 && Index < NbColonnes()) {
        if (static_cast<std::size_t>(Index) >= FTypesDeclares.size())
            FTypesDeclares.resize(static_cast<std::size_t>(Index) + 1, TypeInconnu);
        signed char& declare = FTypesDeclares[static_cast<std::size_t>(Index)];
        // TypeInconnu means not read yet, while Null means read but undeclared or unrecognised, as
        // for an expression. Null is cached too, so the declaration is not asked for again, and
        // the type then follows each row's stored value.
        if (declare == TypeInconnu) {
            const char* declaration = sqlite3_column_decltype(FInstruction, Index);
            declare = static_cast<signed char>(declaration ? TypeDeclare(QString::fromUtf8(declaration)) : JetType::Null);
        }
        if (static_cast<JetType>(declare) != JetType::Null)
            return static_cast<JetType>(declare);
    }
    switch (sqlite3_column_type(FInstruction, Index)) {
    case SQLITE_INTEGER: return JetType::Entier;
    case SQLITE_FLOAT: return JetType::Reel;
    case SQLITE_TEXT: return JetType::Texte;
    case SQLITE_BLOB: return JetType::Binaire;
    default: return JetType::Null;
    }
}

int JetRequete::TailleColonne(int Index) const
{
    const char* declaration = sqlite3_column_decltype(FInstruction, Index);
    int taille = 0;
    if (declaration)
        TypeDeclare(QString::fromUtf8(declaration), &taille);
    return taille;
}

JetValeur JetRequete::Valeur(int Index) const
{
    // Read before any sqlite3_column_ call that may convert the value, after which the stored type
    // can no longer be relied on.
    const int stocke = sqlite3_column_type(FInstruction, Index);
    if (stocke == SQLITE_NULL)
        return JetValeur::Null();
    const auto texte = [&] {
        // The byte count is passed along so that a text containing NUL is read to its end.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(FInstruction, Index)),
                                 sqlite3_column_bytes(FInstruction, Index));
    };
    switch (TypeColonne(Index)) {
    case JetType::Monnaie:
        // Rounded, not truncated: a decimal amount is rarely exact as a double, and a product
        // falling just under the integer would lose a ten-thousandth.
        return JetValeur::DeMonnaie(std::llround(sqlite3_column_double(FInstruction, Index) * 10000.0));
    case JetType::DateHeure: {
        if (stocke != SQLITE_TEXT)
            return JetValeur::DeDate(sqlite3_column_double(FInstruction, Index));
        double serie = 0;
        if (JetDates::Lire(texte(), serie))
            return JetValeur::DeDate(serie);
        // A text that cannot be read as a date is handed over as it is, with type Texte, so the
        // caller may get something other than a DateHeure from a date column.
        return JetValeur::DeTexte(texte());
    }
    case JetType::Booleen:
        return JetValeur::DeBooleen(sqlite3_column_int64(FInstruction, Index) != 0);
    case JetType::Entier:
        // SQLite lets an integer column hold a fraction: 2.5 comes back as a Reel instead of being
        // cut to 2.
        if (stocke == SQLITE_FLOAT)
            return JetValeur::DeReel(sqlite3_column_double(FInstruction, Index));
        return JetValeur::DeEntier(sqlite3_column_int64(FInstruction, Index));
    case JetType::Reel:
        return JetValeur::DeReel(sqlite3_column_double(FInstruction, Index));
    case JetType::Binaire: {
        JetValeur v{JetType::Binaire, 0, 0, {}, {}};
        // QByteArray copies the bytes, which SQLite keeps only until the next step or reset.
        v.Binaire = QByteArray(static_cast<const char*>(sqlite3_column_blob(FInstruction, Index)),
                               sqlite3_column_bytes(FInstruction, Index));
        return v;
    }
    case JetType::Memo: {
        JetValeur v = JetValeur::DeTexte(texte());
        v.Type = JetType::Memo;
        return v;
    }
    default:
        return JetValeur::DeTexte(texte());
    }
}
