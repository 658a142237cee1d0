#pragma once
// List of texts with the behaviour the system's code expects of a string list:
// name=value lines, delimited and comma texts with quoting, an optional sort
// with a duplicates rule, an object per item, and files in a chosen encoding.
//
// Indexes are 0-based; an index outside the list raises EStringListError.
// Comparisons follow the French collation (accents and case ordered as a
// French user expects), ignoring case unless CaseSensitive is set.

#include "CodePage.h"
#include "Exceptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList();
    virtual ~TStringList();
    TStringList(const TStringList& autre);
    TStringList& operator=(const TStringList& autre);
    TStringList(TStringList&&) noexcept;
    TStringList& operator=(TStringList&&) noexcept;

    // Items.
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QString& Strings(int index) const;
    const QString& operator[](int index) const { return Strings(index); }
    void SetStrings(int index, const QString& s);   // not on a sorted list
    // The position the text lands at: its sorted place on a sorted list, the
    // existing item's index when a duplicate is ignored.
    int Add(const QString& s);
    void AddStrings(const TStringList& autre);
    void AddStrings(const QStringList& textes);
    void Insert(int index, const QString& s);        // not on a sorted list
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int indexCourant, int nouvelIndex);
    // Copies the items, their objects and the settings of `source`.
    void Assign(const TStringList& source) { *this = source; }
    QStringList ToStringList() const;

    // Objects: one per item, null by default. A raw pointer is not owned; an
    // object handed over as unique_ptr belongs to the list (and to the copies
    // of the list that share it) and is freed with its last holder.
    int AddObject(const QString& s, void* objet);
    template <class T>
    int AddObject(const QString& s, std::unique_ptr<T> objet) { return AddPossede(s, std::shared_ptr<void>(std::move(objet))); }
    void InsertObject(int index, const QString& s, void* objet);
    void* Objects(int index) const;
    template <class T>
    T* Objet(int index) const { return static_cast<T*>(Objects(index)); }
    void SetObjects(int index, void* objet);
    template <class T>
    void SetObjects(int index, std::unique_ptr<T> objet) { SetPossede(index, std::shared_ptr<void>(std::move(objet))); }
    int IndexOfObject(const void* objet) const;

    // Search. IndexOf uses a binary search on a sorted list.
    int IndexOf(const QString& s) const;
    // Binary search of a sorted list: true when found; `index` receives the
    // first matching item or the place where `s` would be inserted.
    bool Find(const QString& s, int& index) const;

    // Sort.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool trie);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool sensible);
    void Sort();
    // Sorts with `comparer` (negative, 0, positive for the items at two
    // indexes); the list is left unsorted in the sense of Sorted().
    void CustomSort(const std::function<int(const TStringList&, int, int)>& comparer);
    // The order of a sorted list. Its 0 is Egal: texts equal exactly, or
    // ignoring case when CaseSensitive is not set.
    virtual int CompareStrings(const QString& s1, const QString& s2) const;
    bool Egal(const QString& s1, const QString& s2) const;

    // name=value lines.
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }
    QString Names(int index) const;            // empty when the line has no separator
    QString ValueFromIndex(int index) const;   // empty when the line has no separator
    void SetValueFromIndex(int index, const QString& valeur);
    int IndexOfName(const QString& nom) const;
    QString Values(const QString& nom) const;
    // An empty value deletes the line; an absent name adds one.
    void SetValues(const QString& nom, const QString& valeur);

    // Whole text: every item followed by CR LF. Setting it splits at CR LF,
    // LF or CR; a final line break gives no empty last item.
    QString Text() const;
    void SetText(const QString& texte);

    // Delimited forms.
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool strict) { FStrictDelimiter = strict; }
    QString DelimitedText() const;
    void SetDelimitedText(const QString& texte);
    // DelimitedText with "," and "\"" and blanks as separators.
    QString CommaText() const;
    void SetCommaText(const QString& texte);

    // Files, named as stored data names them (Windows paths go through
    // CheminWindows). Loading honours a byte-order mark at the start of the file,
    // whatever `encodage` says, and remembers the encoding read; saving
    // without an encoding uses the remembered one (ANSI by default). A file
    // that cannot be read or written raises EFOpenError or EFCreateError.
    void LoadFromFile(const QString& fichier, TEncodageTexte encodage = TEncodageTexte::Ansi);
    void SaveToFile(const QString& fichier) const { SaveToFile(fichier, FEncodage); }
    void SaveToFile(const QString& fichier, TEncodageTexte encodage) const;
    TEncodageTexte Encoding() const { return FEncodage; }

private:
    struct Item {
        QString texte;
        std::shared_ptr<void> objet;
    };

    int AddItem(Item item);
    int AddPossede(const QString& s, std::shared_ptr<void> objet);
    void SetPossede(int index, std::shared_ptr<void> objet);
    void InsererItem(int index, Item item);
    void VerifierIndex(int index) const;
    void VerifierNonTrie() const;
    int PositionSeparateur(const QString& ligne) const;
    struct Delimitation {
        QChar delimiteur;
        QChar guillemet;
        bool strict;
    };
    QString Delimite(const Delimitation& d) const;
    void LireDelimite(const QString& texte, const Delimitation& d);
    void LireElements(const QString& texte, const Delimitation& d);
    // Empties the list and fills it again; when filling fails the former
    // items come back, so that a refused text or file loses nothing.
    void Remplir(const std::function<void()>& remplissage);

    // Items stay where they are allocated, so that inserting into a long
    // sorted list only shifts pointers.
    std::vector<std::unique_ptr<Item>> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    QChar FNameValueSeparator = QLatin1Char('=');
    QChar FDelimiter = QLatin1Char(',');
    QChar FQuoteChar = QLatin1Char('"');
    bool FStrictDelimiter = false;
    TEncodageTexte FEncodage = TEncodageTexte::Ansi;
};
