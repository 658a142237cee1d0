/*
 * Checks how a command line is cut into a program name and arguments by the Windows rules for
 * quotes and backslashes. No shell is involved: $( ), ; and | stay ordinary characters. The
 * program name follows simpler rules than the arguments, since a backslash does not escape a quote
 * there.
 */
#include "LigneCommande.h"

#include <gtest/gtest.h>

TEST(LigneCommande, CutsAsAWindowsProgramReadsItsCommandLine)
{
    const struct {
        const char* ligne;
        QStringList arguments;
    } cas[] = {
        {R"(prog a b)", {"prog", "a", "b"}},
        {R"(  prog   a	 b  )", {"prog", "a", "b"}},
        {R"("C:\Program Files\x.exe" /a)", {"C:\\Program Files\\x.exe", "/a"}},
        {R"("C:\Dossier\" suite)", {"C:\\Dossier\\", "suite"}},   // no escape in the program name
        {R"(p "a b" c)", {"p", "a b", "c"}},
        {R"(p "a\"b;c")", {"p", "a\"b;c"}},
        {R"(p a\\\"b)", {"p", "a\\\"b"}},                          // 2n+1 backslashes: literal quote
        {R"(p "a\\" b)", {"p", "a\\", "b"}},                       // 2n backslashes: group ends
        {R"(p a\b\\c)", {"p", "a\\b\\\\c"}},                       // backslashes alone stand
        {R"(p "a""b")", {"p", "a\"b"}},                            // doubled quote inside a group
        {R"(p "" x)", {"p", "", "x"}},
        {R"(p a"b c"d)", {"p", "ab cd"}},
        {R"(p $(rm -rf x);|&)", {"p", "$(rm", "-rf", "x);|&"}},
        {R"(p "ouvert)", {"p", "ouvert"}},
        {"", {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LigneCommande::Decouper(c.ligne), c.arguments) << c.ligne;
}

TEST(LigneCommande, ProgramFileAsTheExistenceTestReadsIt)
{
    EXPECT_EQ(LigneCommande::Programme(R"("C:\Program Files\x.exe" /a)"), "C:\\Program Files\\x.exe");
    // Without quotes the name ends at the first space, so a path with spaces must be quoted to be
    // found whole.
    EXPECT_EQ(LigneCommande::Programme(R"(C:\Program Files\x.exe /a)"), "C:\\Program");
    EXPECT_EQ(LigneCommande::Programme("prog"), "prog");
    // The text here has no program name: its first word is already an argument.
    EXPECT_EQ(LigneCommande::DecouperArguments(R"(/a "b c")"), (QStringList{"/a", "b c"}));
}
