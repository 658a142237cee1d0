#include "TStringList.h"

#include "CheminWindows.h"
#include "ErreurSysteme.h"
#include "FichierOrdinaire.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <numeric>

namespace {

const QCollator& collateur(bool sensibleCasse)
{
    // One per thread: a collator is not meant to be shared between threads.
    thread_local const QCollator sensible = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    thread_local const QCollator insensible = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return sensibleCasse ? sensible : insensible;
}

int signe(int valeur)
{
    return (valeur > 0) - (valeur < 0);
}

bool estBlancOuControle(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

QString citer(const QString& s, QChar guillemet)
{
    QString resultat = guillemet;
    for (QChar c : s) {
        resultat += c;
        if (c == guillemet)
            resultat += c;
    }
    return resultat + guillemet;
}

// A quoted element starting at `pos` (on the quote): its content with doubled
// quotes made single; `pos` ends after the closing quote, or at the end of the
// text when the quote is never closed.
QString extraireCite(const QString& texte, qsizetype& pos, QChar guillemet)
{
    QString resultat;
    ++pos;
    while (pos < texte.size()) {
        const QChar c = texte[pos++];
        if (c != guillemet) {
            resultat += c;
        } else if (pos < texte.size() && texte[pos] == guillemet) {
            resultat += c;
            ++pos;
        } else {
            break;
        }
    }
    return resultat;
}

QString raisonFichier(const QFileDevice& f)
{
    if (f.error() == QFileDevice::PermissionsError)
        return QStringLiteral("Accès refusé.");
    if (f.fileName().isEmpty() || !QFileInfo::exists(f.fileName()))
        return QStringLiteral("Le fichier spécifié est introuvable.");
    return f.errorString();
}

// Why a file could not be opened to be read, Cause being what the system said.
// Told by the open's own errno, never by a second look at the name (which a failing disk would
// answer "absent").
QString RaisonOuverture(int Erreur, const QString& Cause)
{
    if (Erreur == ENOENT) return QStringLiteral("Le fichier spécifié est introuvable.");
    if (Erreur == EACCES || Erreur == EPERM) return QStringLiteral("Accès refusé.");
    return Cause;
}

} // namespace

TStringList::TStringList() = default;
TStringList::~TStringList() = default;
TStringList::TStringList(TStringList&&) noexcept = default;
TStringList& TStringList::operator=(TStringList&&) noexcept = default;

TStringList::TStringList(const TStringList& autre)
    : FSorted(autre.FSorted), FDuplicates(autre.FDuplicates), FCaseSensitive(autre.FCaseSensitive),
      FNameValueSeparator(autre.FNameValueSeparator), FDelimiter(autre.FDelimiter),
      FQuoteChar(autre.FQuoteChar), FStrictDelimiter(autre.FStrictDelimiter), FEncodage(autre.FEncodage)
{
    FItems.reserve(autre.FItems.size());
    for (const auto& item : autre.FItems)
        FItems.push_back(std::make_unique<Item>(*item));
}

TStringList& TStringList::operator=(const TStringList& autre)
{
    if (this != &autre) {
        TStringList copie(autre);
        *this = std::move(copie);
    }
    return *this;
}

void TStringList::VerifierIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(QStringLiteral("Index de liste hors limites (%1)").arg(index));
}

void TStringList::VerifierNonTrie() const
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Opération non autorisée sur une liste triée"));
}

const QString& TStringList::Strings(int index) const
{
    VerifierIndex(index);
    return FItems[index]->texte;
}

void TStringList::SetStrings(int index, const QString& s)
{
    VerifierNonTrie();
    VerifierIndex(index);
    FItems[index]->texte = s;
}

int TStringList::AddItem(Item item)
{
    if (!FSorted) {
        FItems.push_back(std::make_unique<Item>(std::move(item)));
        return Count() - 1;
    }
    int index = 0;
    if (Find(item.texte, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EStringListError(QStringLiteral("Les doublons ne sont pas autorisés dans cette liste"));
    }
    FItems.insert(FItems.begin() + index, std::make_unique<Item>(std::move(item)));
    return index;
}

int TStringList::Add(const QString& s)
{
    return AddItem({s, nullptr});
}

int TStringList::AddObject(const QString& s, void* objet)
{
    return AddItem({s, std::shared_ptr<void>(objet, [](void*) {})});
}

int TStringList::AddPossede(const QString& s, std::shared_ptr<void> objet)
{
    return AddItem({s, std::move(objet)});
}

void TStringList::AddStrings(const TStringList& autre)
{
    if (&autre == this) {
        const TStringList copie = autre;
        AddStrings(copie);
        return;
    }
    for (const auto& item : autre.FItems)
        AddItem(*item);
}

void TStringList::AddStrings(const QStringList& textes)
{
    for (const QString& s : textes)
        Add(s);
}

void TStringList::InsererItem(int index, Item item)
{
    VerifierNonTrie();
    if (index < 0 || index > Count())
        throw EStringListError(QStringLiteral("Index de liste hors limites (%1)").arg(index));
    FItems.insert(FItems.begin() + index, std::make_unique<Item>(std::move(item)));
}

void TStringList::Insert(int index, const QString& s)
{
    InsererItem(index, {s, nullptr});
}

void TStringList::InsertObject(int index, const QString& s, void* objet)
{
    InsererItem(index, {s, std::shared_ptr<void>(objet, [](void*) {})});
}

void TStringList::Delete(int index)
{
    VerifierIndex(index);
    FItems.erase(FItems.begin() + index);
}

void TStringList::Clear()
{
    FItems.clear();
}

void TStringList::Exchange(int index1, int index2)
{
    VerifierNonTrie();
    VerifierIndex(index1);
    VerifierIndex(index2);
    std::swap(FItems[index1], FItems[index2]);
}

void TStringList::Move(int indexCourant, int nouvelIndex)
{
    if (indexCourant == nouvelIndex)
        return;
    VerifierNonTrie();
    VerifierIndex(indexCourant);
    VerifierIndex(nouvelIndex);
    std::unique_ptr<Item> item = std::move(FItems[indexCourant]);
    FItems.erase(FItems.begin() + indexCourant);
    FItems.insert(FItems.begin() + nouvelIndex, std::move(item));
}

QStringList TStringList::ToStringList() const
{
    QStringList textes;
    textes.reserve(Count());
    for (const auto& item : FItems)
        textes.append(item->texte);
    return textes;
}

void* TStringList::Objects(int index) const
{
    VerifierIndex(index);
    return FItems[index]->objet.get();
}

void TStringList::SetObjects(int index, void* objet)
{
    SetPossede(index, std::shared_ptr<void>(objet, [](void*) {}));
}

void TStringList::SetPossede(int index, std::shared_ptr<void> objet)
{
    VerifierIndex(index);
    FItems[index]->objet = std::move(objet);
}

int TStringList::IndexOfObject(const void* objet) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->objet.get() == objet)
            return i;
    return -1;
}

int TStringList::CompareStrings(const QString& s1, const QString& s2) const
{
    if (Egal(s1, s2))
        return 0;
    const Qt::CaseSensitivity casse = FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Texts the collation holds equal (ignorable characters) are still told
    // apart, so that equality stays exact and the order total.
    const int ordre = collateur(FCaseSensitive).compare(s1, s2);
    return ordre != 0 ? signe(ordre) : signe(QString::compare(s1, s2, casse));
}

bool TStringList::Find(const QString& s, int& index) const
{
    // Lower bound: the first item not before `s`.
    int bas = 0;
    int haut = Count() - 1;
    bool trouve = false;
    while (bas <= haut) {
        const int milieu = (bas + haut) / 2;
        const int c = CompareStrings(FItems[milieu]->texte, s);
        if (c < 0) {
            bas = milieu + 1;
        } else {
            haut = milieu - 1;
            trouve = trouve || c == 0;
        }
    }
    index = bas;
    return trouve;
}

bool TStringList::Egal(const QString& s1, const QString& s2) const
{
    return QString::compare(s1, s2, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int TStringList::IndexOf(const QString& s) const
{
    if (FSorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Egal(FItems[i]->texte, s))
            return i;
    return -1;
}

void TStringList::SetSorted(bool trie)
{
    if (trie && !FSorted)
        Sort();
    FSorted = trie;
}

void TStringList::SetCaseSensitive(bool sensible)
{
    if (sensible == FCaseSensitive)
        return;
    FCaseSensitive = sensible;
    if (FSorted)
        Sort();
}

void TStringList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(), [this](const auto& a, const auto& b) {
        return CompareStrings(a->texte, b->texte) < 0;
    });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& comparer)
{
    std::vector<int> ordre(FItems.size());
    std::iota(ordre.begin(), ordre.end(), 0);
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return comparer(*this, a, b) < 0; });
    std::vector<std::unique_ptr<Item>> tries;
    tries.reserve(FItems.size());
    for (int i : ordre)
        tries.push_back(std::move(FItems[i]));
    FItems = std::move(tries);
    FSorted = false;
}

int TStringList::PositionSeparateur(const QString& ligne) const
{
    return static_cast<int>(ligne.indexOf(FNameValueSeparator));
}

QString TStringList::Names(int index) const
{
    const QString& ligne = Strings(index);
    const int pos = PositionSeparateur(ligne);
    return pos >= 0 ? ligne.left(pos) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& ligne = Strings(index);
    const int pos = PositionSeparateur(ligne);
    return pos >= 0 ? ligne.mid(pos + 1) : QString();
}

void TStringList::SetValueFromIndex(int index, const QString& valeur)
{
    if (valeur.isEmpty()) {
        Delete(index);
        return;
    }
    SetStrings(index, Names(index) + FNameValueSeparator + valeur);
}

int TStringList::IndexOfName(const QString& nom) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& ligne = FItems[i]->texte;
        const int pos = PositionSeparateur(ligne);
        if (pos >= 0 && Egal(ligne.left(pos), nom))
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& nom) const
{
    const int index = IndexOfName(nom);
    return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStringList::SetValues(const QString& nom, const QString& valeur)
{
    const int index = IndexOfName(nom);
    if (valeur.isEmpty()) {
        if (index >= 0)
            Delete(index);
    } else if (index < 0) {
        Add(nom + FNameValueSeparator + valeur);
    } else {
        SetStrings(index, nom + FNameValueSeparator + valeur);
    }
}

QString TStringList::Text() const
{
    QString texte;
    for (const auto& item : FItems)
        texte += item->texte + QLatin1String("\r\n");
    return texte;
}

void TStringList::Remplir(const std::function<void()>& remplissage)
{
    std::vector<std::unique_ptr<Item>> anciens = std::move(FItems);
    FItems.clear();
    try {
        remplissage();
    } catch (...) {
        FItems = std::move(anciens);
        throw;
    }
}

void TStringList::SetText(const QString& texte)
{
    Remplir([&] {
        qsizetype pos = 0;
        const qsizetype n = texte.size();
        while (pos < n) {
            const qsizetype debut = pos;
            while (pos < n && texte[pos] != QLatin1Char('\r') && texte[pos] != QLatin1Char('\n'))
                ++pos;
            Add(texte.mid(debut, pos - debut));
            if (pos < n && texte[pos] == QLatin1Char('\r'))
                ++pos;
            if (pos < n && texte[pos] == QLatin1Char('\n'))
                ++pos;
        }
    });
}

QString TStringList::Delimite(const Delimitation& d) const
{
    if (Count() == 1 && FItems[0]->texte.isEmpty())
        return QString(2, d.guillemet);
    auto doitEtreCite = [&d](const QString& s) {
        for (QChar c : s)
            if (c == d.guillemet || c == d.delimiteur || (!d.strict && estBlancOuControle(c)))
                return true;
        return false;
    };
    QString texte;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            texte += d.delimiteur;
        const QString& s = FItems[i]->texte;
        texte += doitEtreCite(s) ? citer(s, d.guillemet) : s;
    }
    return texte;
}

void TStringList::LireDelimite(const QString& texte, const Delimitation& d)
{
    Remplir([&] { LireElements(texte, d); });
}

void TStringList::LireElements(const QString& texte, const Delimitation& d)
{
    const qsizetype n = texte.size();
    qsizetype pos = 0;
    auto sauterBlancs = [&] {
        if (!d.strict)
            while (pos < n && estBlancOuControle(texte[pos]))
                ++pos;
    };
    sauterBlancs();
    while (pos < n) {
        if (texte[pos] == d.guillemet) {
            Add(extraireCite(texte, pos, d.guillemet));
        } else {
            // Text after a closing quote and before the next delimiter makes
            // an item of its own. A character 0 is no blank: it stays in its
            // item (stopping on it would read the same place for ever).
            const qsizetype debut = pos;
            while (pos < n && texte[pos] != d.delimiteur && (d.strict || !estBlancOuControle(texte[pos])))
                ++pos;
            Add(texte.mid(debut, pos - debut));
        }
        sauterBlancs();
        if (pos < n && texte[pos] == d.delimiteur) {
            // A delimiter ending the text stands before one last empty item.
            if (pos + 1 == n)
                Add(QString());
            ++pos;
            sauterBlancs();
        }
    }
}

QString TStringList::DelimitedText() const
{
    return Delimite({FDelimiter, FQuoteChar, FStrictDelimiter});
}

void TStringList::SetDelimitedText(const QString& texte)
{
    LireDelimite(texte, {FDelimiter, FQuoteChar, FStrictDelimiter});
}

QString TStringList::CommaText() const
{
    return Delimite({QLatin1Char(','), QLatin1Char('"'), false});
}

void TStringList::SetCommaText(const QString& texte)
{
    LireDelimite(texte, {QLatin1Char(','), QLatin1Char('"'), false});
}

void TStringList::LoadFromFile(const QString& fichier, TEncodageTexte encodage)
{
    const QString local = CheminWindows::VersLocal(fichier);
    QFile f;
    QString cause;
    // A pipe or a device would block the open or be read without end: judged on what was opened,
    // a name swapped for a pipe after a look at it cannot block the reading.
    int erreur = 0;
    if (!OuvrirFichierOrdinaire(f, local, QIODevice::ReadOnly, cause, &erreur)) {
        if (cause == CausePasFichierOrdinaire())
            throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2.").arg(fichier, cause));
        throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2").arg(fichier, RaisonOuverture(erreur, cause)));
    }
    errno = 0;
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EFOpenError(QStringLiteral("Impossible de lire le fichier \"%1\" : %2.")
                              .arg(fichier, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
    TEncodageTexte lu = encodage;
    const QString texte = CodePage::DecoderFichier(octets, encodage, &lu);
    SetText(texte);
    FEncodage = lu;
}

void TStringList::SaveToFile(const QString& fichier, TEncodageTexte encodage) const
{
    QSaveFile f(CheminWindows::VersLocal(fichier));
    if (f.fileName().isEmpty() || !f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(fichier, raisonFichier(f)));
    const QByteArray octets = CodePage::Encoder(Text(), encodage);
    if (f.write(octets) != octets.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Impossible d'écrire le fichier \"%1\". %2").arg(fichier, f.errorString()));
}
