#pragma once
// A prepared statement of a Jet connection: values bound by position (from
// 1) or by name (":NOM"), rows read one by one with typed columns. Column
// types come from the declared Jet types of the table columns; a computed
// column takes the type of its value.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <bit>
#include <memory>
#include <string>
#include <vector>

class JetVersions;

struct sqlite3;
struct sqlite3_stmt;

enum class JetType { Null, Entier, Reel, Monnaie, Texte, Memo, DateHeure, Booleen, Binaire };

// A value read or bound. Money is an integer of 1/10 000 (the program's
// Currency), a date a serial (days since 30/12/1899), a Boolean Jet's -1 or 0.
struct JetValeur {
    JetType Type = JetType::Null;
    qint64 Entier = 0;
    double Reel = 0;
    QString Texte;
    QByteArray Binaire;

    static JetValeur Null() { return {}; }
    static JetValeur DeEntier(qint64 v) { return {JetType::Entier, v, 0, {}, {}}; }
    static JetValeur DeReel(double v) { return {JetType::Reel, 0, v, {}, {}}; }
    static JetValeur DeMonnaie(qint64 DixMilliemes) { return {JetType::Monnaie, DixMilliemes, 0, {}, {}}; }
    static JetValeur DeTexte(const QString& v) { return {JetType::Texte, 0, 0, v, {}}; }
    static JetValeur DeDate(double Serie) { return {JetType::DateHeure, 0, Serie, {}, {}}; }
    static JetValeur DeBooleen(bool v) { return {JetType::Booleen, v ? -1 : 0, 0, {}, {}}; }
    bool EstNull() const { return Type == JetType::Null; }
};

class JetRequete {
public:
    JetRequete(sqlite3* Base, sqlite3_stmt* Instruction, QString Texte);
    ~JetRequete();
    JetRequete(const JetRequete&) = delete;
    JetRequete& operator=(const JetRequete&) = delete;

    const QString& Texte() const { return FTexte; }
    // A statement that writes marks the tables it writes (Toutes: every table) as changed at each
    // step, however many times it is run again.
    void SuivreEcritures(std::shared_ptr<JetVersions> Versions, QStringList Tables, bool Toutes);

    int NbParametres() const;
    QString NomParametre(int Index) const; // without its ":"
    bool Lier(int Index, const JetValeur& Valeur);
    bool Lier(const QString& Nom, const JetValeur& Valeur);
    // What Lier binds for a value of each type, without the value built first: a row's writer
    // binds each of its values straight from where it holds them.
    // A parameter that already holds the value is left as it is, without a call.
    bool LierNull(int Index) { return Deja(Index, TParametre::TLie::Null, 0) || Resultat(Index, LierNullRc(Index)); }
    bool LierEntier(int Index, qint64 Valeur)
    {
        return Deja(Index, TParametre::TLie::Entier, Valeur) || Resultat(Index, LierEntierRc(Index, Valeur));
    }
    bool LierReel(int Index, double Valeur)
    {
        return Deja(Index, TParametre::TLie::Reel, std::bit_cast<qint64>(Valeur)) || Resultat(Index, LierReelRc(Index, Valeur));
    }
    bool LierMonnaie(int Index, qint64 DixMilliemes) { return LierReel(Index, static_cast<double>(DixMilliemes) / 10000.0); }
    bool LierDate(int Index, double Serie)
    {
        return Deja(Index, TParametre::TLie::Date, std::bit_cast<qint64>(Serie)) || Resultat(Index, LierDateRc(Index, Serie));
    }
    bool LierTexte(int Index, QStringView Texte) { return Resultat(Index, LierTexteRc(Index, Texte)); }
    // Back before the first row, bindings kept (EffacerParametres: bindings cleared). Every call
    // that binds, resets, clears (false, DerniereErreur() set) or frees a statement is refused while
    // the watcher of a long statement runs (JetVeille.h): SQLite is then in the middle of one of the
    // thread's statements. A statement freed then is finalized once that statement's step is over.
    bool Reinitialiser();
    bool EffacerParametres();

    // Moves to the next row: true on a row, false at the end or on failure
    // (DerniereErreur() not empty then). A statement without rows runs on
    // its first call.
    bool Suivant();
    const QString& DerniereErreur() const { return FErreur; }

    int NbColonnes() const;
    QString NomColonne(int Index) const;
    // The Jet type of a column: declared type of a table column, else the
    // type of the current value.
    JetType TypeColonne(int Index) const;
    // Declared size of a text column, 0 otherwise.
    int TailleColonne(int Index) const;
    JetValeur Valeur(int Index) const;

    // What a binding returns, in place of SQLite's code, while the watcher runs.
    static constexpr int RefusVeille = -1;

private:
    // True, the refusal set, while the watcher of a long statement runs.
    bool RefuseeEnVeille();
    // What a parameter holds, as SQLite was given it: a value equal to it is not bound again
    // (SQLite keeps bindings across resets), and a text or a date is read by SQLite from Octets,
    // without its copy. Octets only changes when its parameter is bound again, and the vector is
    // sized once, so no buffer moves while SQLite points into it.
    struct TParametre {
        // Date: what a date bound as itself gives (its text, or 0 for the empty date), known by its
        // serial's bits without writing its text again.
        enum class TLie : char { Inconnu, Null, Entier, Reel, Texte, Date };
        TLie Lie = TLie::Inconnu;
        // The integer, or the bits of the double or of the date's serial.
        qint64 Valeur = 0;
        std::string Octets;
    };
    // An index out of range has no parameter: SQLite is given it, and refuses it.
    TParametre* Parametre(int Index)
    {
        return Index > 0 && static_cast<std::size_t>(Index) < FParametres.size() ? &FParametres[static_cast<std::size_t>(Index)]
                                                                                  : nullptr;
    }
    // Whether the parameter holds a value of this kind and key (any for null) as SQLite has it.
    bool Deja(int Index, TParametre::TLie Sorte, qint64 Cle)
    {
        const TParametre* p = Parametre(Index);
        return p && p->Lie == Sorte && (Sorte == TParametre::TLie::Null || p->Valeur == Cle);
    }
    // Each returns SQLite's code; Resultat turns it into the error of the parameter.
    int LierNullRc(int Index);
    int LierEntierRc(int Index, qint64 Valeur);
    int LierReelRc(int Index, double Valeur);
    int LierDateRc(int Index, double Serie);
    int LierTexteRc(int Index, QStringView Texte);
    int LierOctets(int Index, const char* Octets, int Longueur);
    bool Resultat(int Index, int Code);
    // Binds Index to its own buffer as text; the parameter holds it when SQLite took it.
    int LierTampon(int Index, TParametre& P);

    static constexpr signed char TypeInconnu = -1;

    sqlite3* FBase;
    sqlite3_stmt* FInstruction;
    QString FTexte;
    QString FErreur;
    std::shared_ptr<JetVersions> FVersions;
    QStringList FTablesEcrites;
    bool FToutEcrit = false;
    // Per column, its declared type once read (TypeInconnu before).
    mutable std::vector<signed char> FTypesDeclares;
    // Per parameter, from 1.
    std::vector<TParametre> FParametres;
};

// Finalizes the statements freed while the watcher of a long statement ran, once no step is under
// way any more; called after each step of a prepared statement or of a run of statements, and when
// a watcher's observation ends, so that none outlives the watcher.
void FinaliserInstructionsDifferees();

// The Jet type of a declared SQLite column type, and its size ("VARCHAR(20)").
JetType TypeDeclare(const QString& Declaration, int* Taille = nullptr);
