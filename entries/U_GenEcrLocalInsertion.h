#pragma once
// The bulk writer of a synchronisation: rows of one table added in a transaction block as fast as
// the engine allows. On the file engines each row goes through one prepared statement, bound; on
// the server the rows are sent as multi-row INSERT statements, which leave out a column whose
// value is, in every row of the statement, the very literal the server gives as that column's
// default (read from its catalogue once per writer), so that the stored rows are the same. A
// writer may also tell the counter each row took, where the engine allows it. Also
// the SQL literal of a value, for the statements written as text.

#include "Variant.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TZUBDataBase;
class TZUBDataSet;

// A row to write: the names of its columns and their values, in the same order. A writer keeps
// one from row to row: a row that begins with the columns of the one before (the usual case)
// has its values replaced in place, without the lists being emptied and filled again; the
// columns left over from a longer row before are cut when the row is read.
class TLigneAEcrire {
public:
    // Starts a row.
    void Vider()
    {
        FColonnes = 0;
        FPrise = false;
    }
    TLigneAEcrire& operator<<(std::pair<const char*, Variant> Colonne)
    {
        // Read through the lists' own pointers: an index of a list the row may change checks at
        // each column whether it must be detached first.
        if (FColonnes < FNoms.size() && FNoms.constData()[FColonnes] == Colonne.first) [[likely]] {
            FValeurs.data()[FColonnes] = std::move(Colonne.second);
        } else {
            Couper();
            FNoms.push_back(Colonne.first);
            FValeurs.push_back(std::move(Colonne.second));
        }
        ++FColonnes;
        return *this;
    }
    const QList<const char*>& Noms() const
    {
        Couper();
        return FNoms;
    }
    const QList<Variant>& Valeurs() const
    {
        Couper();
        return FValeurs;
    }
    // Hands the row's values to Place and takes Place's in their stead, as many as the row has
    // columns: a writer keeps a row without copying its values. The row is then only to be
    // filled again.
    void EchangerValeurs(QList<Variant>& Place)
    {
        Couper();
        FValeurs.swap(Place);
        FValeurs.resize(FColonnes);
    }
    // A row a writer took (TInsertionEnMasse::Ajouter) may hold another row's values, or none:
    // it is refused until it is filled again from Vider, rather than written with them.
    void Prendre() { FPrise = true; }
    bool Prise() const { return FPrise; }

private:
    void Couper() const
    {
        if (FNoms.size() == FColonnes)
            return;
        FNoms.resize(FColonnes);
        FValeurs.resize(FColonnes);
    }

    mutable QList<const char*> FNoms;
    mutable QList<Variant> FValeurs;
    qsizetype FColonnes = 0;
    bool FPrise = false;
};

// Where a row puts its columns, one after the other in their order: into a TLigneAEcrire, each
// value as the Variant of its kind, or, where a writer binds its rows straight into the engine's
// statement, into its parameters without a value made for each.
class TSortieColonnes {
public:
    virtual ~TSortieColonnes() = default;
    virtual void Entier(const char* Nom, int Valeur) = 0;
    virtual void Booleen(const char* Nom, bool Valeur) = 0;
    virtual void Reel(const char* Nom, double Valeur) = 0;
    virtual void Montant(const char* Nom, Currency Valeur) = 0;
    virtual void Date(const char* Nom, TDateTime Valeur) = 0;
    virtual void Texte(const char* Nom, const QString& Valeur) = 0;
    // One character as a text; no character (QChar()) is the empty text.
    virtual void Lettre(const char* Nom, QChar Valeur) = 0;
};

// The columns put into a row (started with TLigneAEcrire::Vider by its caller).
class TColonnesDeLigne final : public TSortieColonnes {
public:
    explicit TColonnesDeLigne(TLigneAEcrire& Ligne) : FLigne(Ligne) {}
    void Entier(const char* Nom, int Valeur) override { FLigne << std::pair{Nom, Variant(Valeur)}; }
    void Booleen(const char* Nom, bool Valeur) override { FLigne << std::pair{Nom, Variant(Valeur)}; }
    void Reel(const char* Nom, double Valeur) override { FLigne << std::pair{Nom, Variant(Valeur)}; }
    void Montant(const char* Nom, Currency Valeur) override { FLigne << std::pair{Nom, Variant(Valeur)}; }
    void Date(const char* Nom, TDateTime Valeur) override { FLigne << std::pair{Nom, Variant(Valeur)}; }
    void Texte(const char* Nom, const QString& Valeur) override { FLigne << std::pair{Nom, Variant(Valeur)}; }
    void Lettre(const char* Nom, QChar Valeur) override
    {
        FLigne << std::pair{Nom, Variant(Valeur.isNull() ? QString() : QString(Valeur))};
    }

private:
    TLigneAEcrire& FLigne;
};

// A row given by what puts its columns; called when the row is written, which may be after
// later rows were given (the rows of one statement are bound together): what it reads must stay
// as it is until the writer's Terminer.
using TRangee = std::function<void(TSortieColonnes&)>;

// A value as a literal of the Jet dialect, which every engine adapts.
QString LitteralSQL(const Variant& Valeur);
// A value's literal in the server's own dialect appended to Texte, as the UTF-8 bytes sent: an
// amount exactly, four decimals; a date 'YYYY-MM-DD'; a text quoted with the server's escapes.
void AjouterLitteralMySQL(QByteArray& Texte, const Variant& Valeur);
// The same literal appended to a text.
void AjouterLitteralMySQL(QString& Texte, const Variant& Valeur);

class TInsertionEnMasse {
public:
    TInsertionEnMasse(TZUBDataBase& Base, const QString& Table);
    ~TInsertionEnMasse();
    TInsertionEnMasse(const TInsertionEnMasse&) = delete;
    TInsertionEnMasse& operator=(const TInsertionEnMasse&) = delete;

    // Every row of one writer has the same columns, in the same order (on the server a row of
    // another count is refused). The writer may take the row's values: the caller fills the row
    // again (Vider) before the next, and a row added again without it is refused.
    void Ajouter(TLigneAEcrire& Ligne);
    // The same for a row given by its columns: on the Jet engine, where rows go by groups, its
    // values are bound straight into the group's statement; elsewhere it is made into a row.
    void AjouterRangee(TRangee Rangee);
    // Whether the rows written on the database can be told the counter each takes as it is
    // inserted: on the file engines (one prepared statement per row, the connection's last
    // counter); on the server when one multi-row statement takes consecutive counters (its
    // auto-increment lock mode 0 or 1), the first given by the statement's own answer.
    static bool LitLesCompteurs(TZUBDataBase& Base);
    // The writer keeps the value of the counter column Compteur each row takes, in the order of
    // the rows (complete once Terminer ran); only where LitLesCompteurs. On the server the rows
    // must then be written outside a transaction block, where statements wait for its end, and
    // a row that gives the counter itself is refused.
    void LireLesCompteurs(const QString& Compteur);
    const std::vector<qint64>& Compteurs() const { return FCompteurs; }
    // Sends what is still waiting; call before the block ends.
    void Terminer();

    static constexpr int LignesParInstruction = 500;
    // On the files, in a block, rows sent together by one prepared statement of that many rows.
    static constexpr int LignesParGroupe = 8;

private:
    void PreparerJeuDeDonnees(const TLigneAEcrire& Ligne);
    void PreparerInstruction(const TLigneAEcrire& Ligne);
    void PreparerSurFichier(const TLigneAEcrire& Ligne);
    void AjouterSurFichier(TLigneAEcrire& Ligne);
    void AjouterUneLigne(const QList<Variant>& Valeurs);
    bool GroupeSurFichier();
    void GarderDansGroupe(TLigneAEcrire& Ligne);
    void EnvoyerGroupe();
    void EnvoyerRangees();

    // The row a TRangee is put into where it is not bound straight.
    TLigneAEcrire FLigneRangee;
    // The columns of the writer's dataset, in order, by the addresses of their names.
    std::vector<const char*> FNomsJeu;
    // On the Jet engine, the rows given by their columns waiting for their group's statement.
    std::vector<TRangee> FRangees;

    TZUBDataBase& FBase;
    QString FTable;
    bool FPreparee;
    // The engine is the Jet engine, whose blocks take rows by groups.
    bool FSurJet;
    std::unique_ptr<TZUBDataSet> FJeu;
    // On the server: the columns, the literal each one's default reads as (null: no default), the
    // literals of the waiting rows end to end (UTF-8, as sent; the first FTailleLitteraux bytes of
    // a buffer kept from statement to statement) with where each ends, and per column whether a
    // waiting row holds another value than its default.
    QStringList FNoms;
    QList<QByteArray> FDefauts;
    QByteArray FLitteraux;
    qsizetype FTailleLitteraux = 0;
    std::vector<qsizetype> FFins;
    std::vector<bool> FEcrite;
    int FNbLignes = 0;
    // The counters read: the column, the step between two rows of one statement on the server.
    QString FCompteur;
    qint64 FPas = 1;
    // On the files, whether the counter is the rowid (asked at the first row): each row's counter
    // is then the connection's last rowid.
    enum class TRowid : char { Inconnu, Oui, Non } FRowid = TRowid::Inconnu;
    std::vector<qint64> FCompteurs;
    // On the files, the rows waiting for their group's statement: the first FNbGroupe slots.
    std::vector<QList<Variant>> FGroupe;
    int FNbGroupe = 0;
};
