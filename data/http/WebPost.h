#pragma once
// The form fields of an HTTP request: an ordered collection of name and value
// pairs. Both are kept as 8-bit ANSI text, so a character without a
// Windows-1252 byte reads back as "?".

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QObject;

class TWebPostItem {
public:
    QString Name() const;
    void SetName(const QString& Valeur);
    QString Value() const;
    void SetValue(const QString& Valeur);

private:
    QByteArray FName;
    QByteArray FValue;
};

class TWebPostItems {
public:
    explicit TWebPostItems(QObject* aOwner = nullptr);

    QObject* GetOwner() const { return fOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // A new empty item at the end, or before Index.
    TWebPostItem& Add();
    TWebPostItem& Insert(int Index);
    // An Index outside the collection raises EListError.
    TWebPostItem& GetItem(int Index);
    const TWebPostItem& GetItem(int Index) const;
    void SetItem(int Index, const TWebPostItem& Valeur);
    void Delete(int Index);
    void Clear();
    // Copies the items of Source; the owner stays.
    void Assign(const TWebPostItems& Source);

private:
    void Verifier(int Index) const;

    QObject* fOwner = nullptr;
    std::vector<std::unique_ptr<TWebPostItem>> FItems;
};
