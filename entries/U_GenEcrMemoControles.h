#pragma once
// What the checks of every line read from the data module's tables — the kind of an account, a
// journal's nature and blocking date, whether an account takes analytic rows, an account's VAT
// code — kept for the next
// lines while none of the tables read has changed since (their change stamps), and dropped as
// soon as one has. A search the stamps do not cover is made each time: on a table that is closed,
// not read yet or being edited, that fetches what it misses from the database, or filtered by a
// handler.
// A result taken from here does not move the tables' current record.

#include "TDateTime.h"
#include "TRecordStore.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>

class TZUBTable;

class TMemoControles {
public:
    enum class TGenreCompte { Collectif, Compte, Absent };
    struct TJournal {
        int Nature = 0;
        TDateTime Blocage;
    };

    // A collective account, an account, or none (COLLECTIF then COMPTE searched by key).
    TGenreCompte GenreCompte(const QString& CptCode);
    // The journal's nature and blocking date; none for a journal not found (never kept).
    std::optional<TJournal> Journal(const QString& JnlCode);
    // The analytic flag of the account in the dossier's analytic settings.
    bool Analytique(const QString& CptCode);
    // The account's TVA_CODE in the chart; empty for an account the chart lacks.
    QString CodeTVA(const QString& CptCode);

private:
    struct TEtatTable {
        const TZUBTable* Table = nullptr;
        TChangeStamp Tampon;
        RowId Courant = NoRow;
        bool operator==(const TEtatTable&) const = default;
    };
    // True when the results kept may be used; drops them first when a table read has changed.
    bool AJour();
    template <class V, class F>
    V Memoriser(QHash<QString, V>& Memo, const QString& Cle, F Calculer);

    std::array<TEtatTable, 4> FEtats{};
    QHash<QString, TGenreCompte> FGenres;
    QHash<QString, std::optional<TJournal>> FJournaux;
    QHash<QString, bool> FAnalytiques;
    QHash<QString, QString> FCodesTVA;
};
