/*
 * Stores form fields as ANSI bytes, converting to and from QString at each access, in an ordered
 * list that checks each index it is given. Each item has its own heap allocation, so a reference
 * from Add, Insert or GetItem survives growth of the list and ends when its item is removed.
 */
#include "WebPost.h"

#include "CodePage.h"
#include "Exceptions.h"

QString TWebPostItem::Name() const
{
    return CodePage::DecoderAnsi(FName);
}

void TWebPostItem::SetName(const QString& Valeur)
{
    FName = CodePage::EncoderAnsi(Valeur);
}

QString TWebPostItem::Value() const
{
    return CodePage::DecoderAnsi(FValue);
}

void TWebPostItem::SetValue(const QString& Valeur)
{
    FValue = CodePage::EncoderAnsi(Valeur);
}

TWebPostItems::TWebPostItems(QObject* aOwner)
    : fOwner(aOwner)
{
}

TWebPostItem& TWebPostItems::Add()
{
    FItems.push_back(std::make_unique<TWebPostItem>());
    return *FItems.back();
}

TWebPostItem& TWebPostItems::Insert(int Index)
{
    // Index may equal Count(): with 3 items, 3 appends, while 4 or -1 reaches Verifier, which
    // throws.
    if (Index < 0 || Index > Count())
        Verifier(Index);
    return **FItems.insert(FItems.begin() + Index, std::make_unique<TWebPostItem>());
}

TWebPostItem& TWebPostItems::GetItem(int Index)
{
    Verifier(Index);
    return *FItems[Index];
}

const TWebPostItem& TWebPostItems::GetItem(int Index) const
{
    Verifier(Index);
    return *FItems[Index];
}

void TWebPostItems::SetItem(int Index, const TWebPostItem& Valeur)
{
    // Overwrites the item in place, so references to it stay valid and show the new content.
    GetItem(Index) = Valeur;
}

void TWebPostItems::Delete(int Index)
{
    Verifier(Index);
    FItems.erase(FItems.begin() + Index);
}

void TWebPostItems::Clear()
{
    FItems.clear();
}

void TWebPostItems::Assign(const TWebPostItems& Source)
{
    // Without this exit, clearing the list would empty Source before its items are copied.
    if (&Source == this)
        return;
    FItems.clear();
    for (const auto& item : Source.FItems)
        FItems.push_back(std::make_unique<TWebPostItem>(*item));
}

void TWebPostItems::Verifier(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Index));
}
