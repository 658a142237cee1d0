/*
 * Checks a list of strings that can also hold name=value pairs, delimited text, sorted items,
 * attached objects and the lines of a file. Most tests build a list, change it and compare its
 * whole content through ToStringList, so order and empty items count as well. Texts and files are
 * usually written and read back, which ties the two directions together. Refusals are checked for
 * their message and, in several tests, for leaving the former content in place.
 */
#include "TStringList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Fills a list that is not sorted, so order and duplicates stay as given; the test of refused
// duplicates relies on this to write its file.
TStringList liste(const QStringList& textes)
{
    TStringList l;
    l.AddStrings(textes);
    return l;
}

// Runs the action and returns the text of the EStringListError it raises. When nothing is raised,
// the placeholder returned matches no expected message, so the comparison fails and shows why.
// Exceptions of other types pass through to the test.
QString message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EStringListError& e) {
        return e.Message();
    }
    return QStringLiteral("<aucune exception>");
}

} // namespace

TEST(TStringList, NamesAndValues)
{
    TStringList l = liste({"Code=411", "LIBELLE=Clients = tiers", "sans separateur", "=vide"});
    EXPECT_EQ(l.Values("code"), "411");                       // names ignore case by default
    EXPECT_EQ(l.Values("Libelle"), "Clients = tiers");        // only the first "=" separates
    EXPECT_EQ(l.Values("absent"), "");
    // An item without a separator has neither name nor value, whereas "=vide" has an empty name
    // and a value. An empty name thus does not tell the two apart.
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.ValueFromIndex(2), "");
    EXPECT_EQ(l.Names(3), "");
    EXPECT_EQ(l.ValueFromIndex(3), "vide");
    EXPECT_EQ(l.IndexOfName("LIBELLE"), 1);

    // The item is found ignoring case, then rewritten whole, so its name takes the caller's
    // spelling: "Code" becomes "code".
    l.SetValues("code", "401");
    EXPECT_EQ(l.Strings(0), "code=401");
    // An unknown name is added at the end.
    l.SetValues("Nouveau", "x");
    EXPECT_EQ(l.Strings(4), "Nouveau=x");
    // Setting an empty value removes the item, so the count goes from 5 back to 4.
    l.SetValues("LIBELLE", "");
    EXPECT_EQ(l.IndexOfName("LIBELLE"), -1);
    EXPECT_EQ(l.Count(), 4);

    l.SetCaseSensitive(true);
    // The stored name is now "code", which no longer matches.
    EXPECT_EQ(l.Values("CODE"), "");
    // The new separator applies to the lookups that follow; items are stored as whole strings.
    l.SetNameValueSeparator(':');
    l.Add("cle:valeur");
    EXPECT_EQ(l.Values("cle"), "valeur");
}

TEST(TStringList, ReadingCommaText)
{
    struct Cas {
        const char* texte;
        QStringList elements;
    };
    // A final comma opens one more, empty item, but a comma followed only by blanks does not. A
    // closing quote ends its item even with no separator after it, and a quote left open takes the
    // rest of the text.
    const Cas cas[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\"a b\",c", {"a b", "c"}},
        {"a b,c", {"a", "b", "c"}},                    // blanks separate too
        {"  a , b  ", {"a", "b"}},
        {"\"dit \"\"oui\"\"\",x", {"dit \"oui\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},
        {"\"\"", {""}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"non fermé, x", {"non fermé, x"}},
        {"", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        TStringList l;
        l.SetCommaText(QString::fromUtf8(c.texte));
        EXPECT_EQ(l.ToStringList(), c.elements);
    }
}

TEST(TStringList, CharacterZeroStaysInItsItem)
{
    // Reading must go by the text's length: stopping at the zero character would lose "y" and "b".
    // The character does not cause quoting either, since the text written is the same as the one
    // read.
    const QString texte = QStringLiteral("a,x") + QChar(0) + QStringLiteral("y,b");
    TStringList l;
    l.SetCommaText(texte);
    EXPECT_EQ(l.ToStringList(), QStringList({"a", QStringLiteral("x") + QChar(0) + "y", "b"}));
    EXPECT_EQ(l.CommaText(), texte);
}

TEST(TStringList, WritingCommaText)
{
    struct Cas {
        QStringList elements;
        const char* texte;
    };
    // Blanks, tabs, commas and quotes make an item quoted, with inner quotes doubled. A lone empty
    // item is written as two quotes, because empty text stands for a list with no items.
    const Cas cas[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y"}, "\"x,y\""},
        {{"dit \"oui\""}, "\"dit \"\"oui\"\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{""}, "\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{}, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        const TStringList l = liste(c.elements);
        EXPECT_EQ(l.CommaText(), QString::fromUtf8(c.texte));
        // Each written form must read back to the same items, whatever quoting was chosen.
        TStringList relue;
        relue.SetCommaText(l.CommaText());
        EXPECT_EQ(relue.ToStringList(), c.elements);
    }
}

TEST(TStringList, StrictDelimiterKeepsBlanks)
{
    TStringList l;
    l.SetDelimiter(';');
    l.SetQuoteChar('\'');
    // Now only the delimiter separates, so blanks stay inside items and need no quoting when
    // written.
    l.SetStrictDelimiter(true);
    // The quotes protect the inner ";", and the final ";" opens an empty third item.
    l.SetDelimitedText(" a b ;'c;d';");
    EXPECT_EQ(l.ToStringList(), QStringList({" a b ", "c;d", ""}));
    EXPECT_EQ(l.DelimitedText(), " a b ;'c;d';");
    // The comma text ignores the list's own delimiter settings.
    EXPECT_EQ(l.CommaText(), "\" a b \",c;d,");
}

TEST(TStringList, TextSplitsAtEveryLineBreak)
{
    TStringList l;
    // "\r\n" is one break, not two, and the last break ends "d" without adding an empty item.
    // Writing uses "\r\n" after each item, the last included.
    l.SetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(l.ToStringList(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    l.SetText("\r\n\r\nx");
    EXPECT_EQ(l.ToStringList(), QStringList({"", "", "x"}));
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Text(), "");
}

TEST(TStringList, SortedListsFollowFrenchOrderAndDuplicateRule)
{
    TStringList l;
    // Sorting is on before the first Add, so each item goes straight to its place.
    l.SetSorted(true);
    for (const char* s : {"zèbre", "école", "Abricot", "banane", "Ecole"})
        l.Add(QString::fromUtf8(s));
    // Accents and case only decide between words that are otherwise alike: "école" sorts beside
    // "Ecole", not after "zèbre". The accent still makes them two different items, so neither is
    // dropped as a duplicate.
    EXPECT_EQ(l.ToStringList(), QStringList({"Abricot", "banane", "Ecole", "école", "zèbre"}));

    int index = -1;
    EXPECT_TRUE(l.Find("BANANE", index));
    EXPECT_EQ(index, 1);
    // When nothing is found, the index is where the item would go: "cerise" belongs between
    // "banane" (1) and "Ecole" (2).
    EXPECT_FALSE(l.Find("cerise", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(l.IndexOf("ZÈBRE"), 4);

    EXPECT_EQ(l.Add("Banane"), 1);   // dupIgnore: the existing item's index
    EXPECT_EQ(l.Count(), 5);

    l.SetDuplicates(dupError);
    EXPECT_EQ(message([&] { l.Add("banane"); }), "Les doublons ne sont pas autorisés dans cette liste");
    EXPECT_EQ(l.Count(), 5);

    l.SetDuplicates(dupAccept);
    l.Add("banane");
    EXPECT_EQ(l.Count(), 6);
    // Among equal items the first one is found.
    EXPECT_EQ(l.IndexOf("banane"), 1);

    // The order decides each item's position, so a caller can't choose one or overwrite an item in
    // place.
    EXPECT_EQ(message([&] { l.Insert(0, "x"); }), "Opération non autorisée sur une liste triée");
    EXPECT_EQ(message([&] { l.SetStrings(0, "x"); }), "Opération non autorisée sur une liste triée");
}

TEST(TStringList, CaseSensitiveListsTellCasesApart)
{
    TStringList l;
    // Must come before the additions: ignoring case, "B" would be dropped as a duplicate of "b".
    l.SetCaseSensitive(true);
    l.SetSorted(true);
    l.Add("b");
    l.Add("B");
    l.Add("a");
    EXPECT_EQ(l.ToStringList(), QStringList({"a", "b", "B"}));
    EXPECT_EQ(l.IndexOf("B"), 2);
    EXPECT_EQ(l.IndexOf("A"), -1);
    l.SetCaseSensitive(false);   // re-sorts; duplicates by the new rule stay
    EXPECT_EQ(l.IndexOf("A"), 0);
}

TEST(TStringList, IndexesOutsideTheListRaise)
{
    TStringList l = liste({"a"});
    EXPECT_EQ(message([&] { l.Strings(1); }), "Index de liste hors limites (1)");
    EXPECT_EQ(message([&] { l.Delete(-1); }), "Index de liste hors limites (-1)");
    EXPECT_EQ(message([&] { l.Objects(3); }), "Index de liste hors limites (3)");
    // Insert accepts one index more than the other methods, the one equal to the count, which
    // appends. With one item, 1 is valid and 2 is not.
    EXPECT_EQ(message([&] { l.Insert(2, "x"); }), "Index de liste hors limites (2)");
    l.Insert(1, "fin");
    EXPECT_EQ(l.Strings(1), "fin");
}

namespace {

// Counts its living instances in an integer owned by the test, which must outlive them; the test
// reads there when the list frees an object.
struct Compteur {
    explicit Compteur(int& vivants) : FVivants(vivants) { ++FVivants; }
    ~Compteur() { --FVivants; }
    int& FVivants;
};

} // namespace

TEST(TStringList, ObjectsOwnedOrBorrowed)
{
    int vivants = 0;
    Compteur emprunte(vivants);
    {
        TStringList l;
        l.SetSorted(true);
        // A unique_ptr hands the object over to the list; the plain pointer on the next line only
        // lends it.
        l.AddObject("b", std::make_unique<Compteur>(vivants));
        l.AddObject("a", &emprunte);
        EXPECT_EQ(vivants, 2);
        EXPECT_EQ(l.Objet<Compteur>(0), &emprunte);   // objects follow their items when sorted
        EXPECT_EQ(l.IndexOfObject(&emprunte), 0);

        TStringList copie = l;    // a copy shares the owned object
        // The copy still holds a share of the owned object, so clearing the first list frees
        // nothing.
        l.Clear();
        EXPECT_EQ(vivants, 2);
        // Item 1 is "b" in sorted order. Deleting it drops the last share and the count falls from
        // 2 to 1, the borrowed object alone.
        copie.Delete(1);
        EXPECT_EQ(vivants, 1);
    }
    EXPECT_EQ(vivants, 1);   // the borrowed object is never freed by the list
}

TEST(TStringList, FilesInEachEncoding)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString fichier = dossier.filePath("liste.txt");
    // Accents and the euro sign lie outside ASCII, so a wrong encoding on either side would show.
    const TStringList l = liste({"Société=Dupont & Fils", "Montant 12,50 €", "Ça"});

    for (TEncodageTexte encodage : {TEncodageTexte::Ansi, TEncodageTexte::Oem, TEncodageTexte::Utf8,
                                    TEncodageTexte::Utf8Bom}) {
        SCOPED_TRACE(static_cast<int>(encodage));
        // The order of the encodings matters: the last pass leaves a file with a byte-order mark,
        // which the next part reads.
        l.SaveToFile(fichier, encodage);
        TStringList relue;
        relue.LoadFromFile(fichier, encodage);
        EXPECT_EQ(relue.ToStringList(), l.ToStringList());
    }

    // A byte-order mark decides, whatever encoding the caller expects; saving
    // again keeps the encoding read.
    TStringList relue;
    relue.LoadFromFile(fichier, TEncodageTexte::Ansi);
    EXPECT_EQ(relue.ToStringList(), l.ToStringList());
    EXPECT_EQ(relue.Encoding(), TEncodageTexte::Utf8Bom);
    // Without an encoding argument, the one kept from the load is used, so the mark is written
    // again.
    relue.SaveToFile(fichier);
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF"));

    l.SaveToFile(fichier, TEncodageTexte::Ansi);
    QFile ansi(fichier);
    ASSERT_TRUE(ansi.open(QIODevice::ReadOnly));
    // The bytes are compared directly, since a round trip would not notice the same mistake made
    // in both directions. The literal is cut after "\xC7" because the "a" that follows would be
    // read as another hexadecimal digit.
    EXPECT_EQ(ansi.readAll(), QByteArray("Soci\xE9t\xE9=Dupont & Fils\r\nMontant 12,50 \x80\r\n\xC7""a\r\n"));
}

TEST(TStringList, MissingFileRaisesNamingIt)
{
    TStringList l = liste({"garde"});
    // The directory itself is absent, so neither opening nor creating the file can succeed.
    const QString fichier = QStringLiteral("/inexistant/liste.txt");
    try {
        l.LoadFromFile(fichier);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().contains(fichier));
    }
    EXPECT_EQ(l.Count(), 1);   // nothing lost
    EXPECT_THROW(l.SaveToFile(fichier), EFCreateError);
}

// A named pipe no program writes to, or a device, is refused as it is opened: never a reading that
// waits for a writer or never ends. An absent file keeps its own message.
TEST(TStringList, LoadFromFileRefusesWhatIsNoRegularFile)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString tube = dossier.filePath("tube.txt");
    // The owner may read and write the pipe, so a refusal comes from its type and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    const struct {
        QString Fichier;
        QString Message;
    } cas[] = {
        {tube, QStringLiteral("ce n'est pas un fichier ordinaire")},
        {QStringLiteral("/dev/zero"), QStringLiteral("ce n'est pas un fichier ordinaire")},
        {dossier.filePath("absent.txt"), QStringLiteral("Le fichier spécifié est introuvable.")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Fichier.toStdString());
        TStringList l;
        try {
            l.LoadFromFile(c.Fichier);
            // ADD_FAILURE records the error and goes on, so the remaining cases still run.
            ADD_FAILURE() << "lu";
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.Message().contains(c.Message)) << e.Message().toStdString();
        }
    }
}

TEST(TStringList, RefusedDuplicateLeavesTheListAsItWas)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString fichier = dossier.filePath("doublons.txt");
    // Written from an unsorted list, as the list under test would refuse the second "b".
    liste({"b", "a", "b"}).SaveToFile(fichier);
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(dupError);
    l.Add("garde");
    // The duplicate comes only on the third line, after "b" and "a" were acceptable. The list must
    // still hold "garde" alone, so nothing may be replaced until the whole content is accepted.
    // SetText and SetCommaText follow the same rule.
    EXPECT_THROW(l.LoadFromFile(fichier), EStringListError);
    EXPECT_EQ(l.ToStringList(), QStringList({"garde"}));
    EXPECT_THROW(l.SetText("x\r\ny\r\nx"), EStringListError);
    EXPECT_EQ(l.ToStringList(), QStringList({"garde"}));
    EXPECT_THROW(l.SetCommaText("x,y,x"), EStringListError);
    EXPECT_EQ(l.ToStringList(), QStringList({"garde"}));
}

TEST(TStringList, MoveExchangeAndCustomSort)
{
    TStringList l = liste({"c", "a", "b"});
    // The target index counts once the item is taken out: "c" leaves "a", "b" and goes in at 2,
    // the end.
    l.Move(0, 2);
    EXPECT_EQ(l.ToStringList(), QStringList({"a", "b", "c"}));
    l.Exchange(0, 2);
    EXPECT_EQ(l.ToStringList(), QStringList({"c", "b", "a"}));
    l = liste({"10", "9", "100"});
    // The function gets the list and two indexes and returns a negative, zero or positive number.
    // Comparing as numbers puts "9" first, where text order would put it last.
    l.CustomSort([](const TStringList& liste, int i, int j) {
        return liste[i].toInt() - liste[j].toInt();
    });
    EXPECT_EQ(l.ToStringList(), QStringList({"9", "10", "100"}));
}

TEST(TStringList, StoredWindowsNamesReachTheFile)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    liste({"ligne"}).SaveToFile(dossier.filePath("Liste.TXT"));
    TStringList relue;
    // Both the backslash and the letter case differ from the saved name, so on a case-sensitive
    // file system the load has to find the real file behind the Windows spelling.
    relue.LoadFromFile(dossier.path() + "\\LISTE.txt");
    EXPECT_EQ(relue.ToStringList(), QStringList({"ligne"}));
}
