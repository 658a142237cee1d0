#include "U_ZUBImportExport.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<bool, 256> CaracteresAutorises()
{
    std::array<bool, 256> autorises{};
    for (char16_t c : u" !$%'()+,-./=?_")
        if (c != 0)
            autorises[c] = true;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        autorises[c] = true;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        autorises[c] = true;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        autorises[c] = true;
    for (char16_t c : {0x80, 0x8C, 0x9C})
        autorises[c] = true;
    for (char16_t c : u"£ÀÂÄÇÈÉÊËÎÏÔÖÙÛàâäçèéêëîïôöùû")
        if (c != 0)
            autorises[c] = true;
    return autorises;
}

constexpr std::array<bool, 256> Autorises = CaracteresAutorises();

} // namespace

QString TZUBExportFEC::TraiterCaracSpeciauxFEC(const QString& Chaine)
{
    const auto refuse = [](QChar c) { return c.unicode() > 0xFF || !Autorises[c.unicode()]; };
    // A text without a character to replace is given back shared: writing through it would copy
    // it. A null text still comes back empty, as writing through it always made it.
    const auto premier = std::find_if(Chaine.cbegin(), Chaine.cend(), refuse);
    if (premier == Chaine.cend() && !Chaine.isNull())
        return Chaine;
    QString resultat = Chaine;
    for (auto c = resultat.begin() + (premier - Chaine.cbegin()); c != resultat.end(); ++c)
        if (refuse(*c))
            *c = u' ';
    return resultat;
}
